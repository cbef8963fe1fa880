// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/text_classification.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill::repair {
namespace {

TEST(CountMixedCaseWords, CountsWordsWhoseCaseNoWordHas) {
  const struct {
    std::u32string text;
    int expected;
  } cases[] = {
      {U"Мы долго гуляли. ВНИМАНИЕ, Иван!", 0},
      {U"Мы долго гулЯли", 1},            // MacCyrillic "я" read as Windows-1251
      {U"рМКОСТЬ ДИСКА ЗЕЛрНЫЕ ЕЩр", 3},  // CP866 "Ё" read as MacCyrillic
      {U"Тип ОК, а Ок и оК", 1},
      {U"iPhone и McDonald's", 0},  // Latin words are none of these
      {U"ПРИВЕТ-пока", 0},          // a hyphen ends a word
      {U"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountMixedCaseWords(c.text), c.expected);
  }
}

}  // namespace
}  // namespace runemill::repair
