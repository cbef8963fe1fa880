// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/chain_search.h"

#include <gtest/gtest.h>

#include <string_view>

#include "repair/utf8.h"

namespace runemill::repair {
namespace {

// Words written all in capitals become small letters when the text also has small Cyrillic
// letters. A one-letter capital becomes small only when it stands among or before such words.
// Before small letters it is kept, as a sentence's start. Latin words in capitals are lowered too.
TEST(CapitalWordsInSmall, PutsOnlyWordsInCapitalsInSmallLetters) {
  struct Case {
    const char* name;
    std::u32string_view text;
    std::u32string_view expected;
  };
  // The last two cases keep a text with no small Cyrillic letter as it is. Whether the whole text
  // has small letters decides, not each word alone.
  const Case cases[] = {
      {"a headline before a sentence", U"ВНИМАНИЕ, ЖИЛЬЦЫ! Завтра нет воды.",
       U"внимание, жильцы! Завтра нет воды."},
      {"capitals at the start of sentences stay", U"Иван пришёл. Он устал.",
       U"Иван пришёл. Он устал."},
      {"a capital alone among words in capitals", U"Вот ЗАВТРА В ДОМЕ и всё.",
       U"Вот завтра в доме и всё."},
      {"a capital alone before a word in capitals", U"Он сказал: В ДОМЕ тихо.",
       U"Он сказал: в доме тихо."},
      {"a capital alone before small letters", U"Вот В доме тихо.", U"Вот В доме тихо."},
      {"Latin words in capitals too", U"Команда GNU TAR пишет архив.",
       U"Команда gnu tar пишет архив."},
      {"words of mixed case stay", U"ПоКаЗаТь версию", U"ПоКаЗаТь версию"},
      {"Ukrainian and Belarusian capitals", U"ЇЖАК І ЄНОТ ЎСЁ бачать.", U"їжак і єнот ўсё бачать."},
      // Judged as a whole: no reading gains by making every Cyrillic letter a
      // capital beside small Latin words.
      {"no small Cyrillic letter", U"ФЕ УБНЕ, ЭП К -a braceexpand",
       U"ФЕ УБНЕ, ЭП К -a braceexpand"},
      {"all in capitals", U"ВНИМАНИЕ! В ДОМЕ НЕТ ВОДЫ.", U"ВНИМАНИЕ! В ДОМЕ НЕТ ВОДЫ."},
  };
  for (const Case& c : cases) {
    // Both sides are compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(EncodeUtf8(CapitalWordsInSmall(c.text)), EncodeUtf8(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace runemill::repair
