// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace runemill::message {
namespace {

// A translation may put the places in any order, and a place it leaves out
// or a "%" that names none must not disturb the rest.
TEST(Fill, PutsEachArgumentInItsPlace) {
  const struct {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"%1: %2", "a.txt: UTF-8"},
      {"%2 (%1)", "UTF-8 (a.txt)"},
      {"%1 and %1", "a.txt and a.txt"},
      {"100% of %1", "100% of a.txt"},
      {"%3 is not given, %0 neither", "%3 is not given, %0 neither"},
      {"ends in %", "ends in %"},
      {"%12", "a.txt2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fill(c.pattern, {"a.txt", "UTF-8"}), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace runemill::message
