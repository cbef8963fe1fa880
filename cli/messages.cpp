#include "messages.h"

#include <cstdio>

namespace runemill::message {
namespace {

std::string Number(std::size_t n) { return std::to_string(n); }

std::string Decimal(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

}  // namespace

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string filled;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const std::size_t index = static_cast<std::size_t>(next - '1');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
      filled += *(arguments.begin() + index);
      ++i;
    } else {
      filled += pattern[i];
    }
  }
  return filled;
}

std::string OutputIsInput(std::string_view output, std::string_view input) {
  return Fill("%1: is also the input %2; refusing to overwrite it", {output, input});
}

std::string SplitBelowOne(std::string_view split) {
  return Fill("--split: the line length must be 1 or more, not \"%1\"", {split});
}

std::string NoGuessTables(std::string_view folder, std::string_view suffix) {
  return Fill("%1: no *%2 tables", {folder, suffix});
}

std::string NoGuessTablesBecause(std::string_view folder, std::string_view suffix,
                                 std::string_view reason) {
  return Fill("%1: no *%2 tables (%3)", {folder, suffix, reason});
}

std::string OneFileAtMost(std::string_view option) {
  return Fill("%1: one FILE at most", {option});
}

std::string NoHighBytes() {
  return "The text has no byte of 128 or more: every table and code page leaves it as it is.";
}

std::string TooShortToTell(int deciding, int needed) {
  return Fill(
      "Too short to tell: %1 bytes of 128 or more, at least %2 needed. Scores for what they are "
      "worth:",
      {std::to_string(deciding), std::to_string(needed)});
}

std::string Candidate(std::size_t rank, std::string_view names, std::string_view language,
                      double score, std::size_t lost) {
  if (lost == 0) {
    return Fill("%1. %2: %3, score %4", {Number(rank), names, language, Decimal(score, 1)});
  }
  return Fill("%1. %2: %3, score %4, characters lost: %5",
              {Number(rank), names, language, Decimal(score, 1), Number(lost)});
}

std::string NotSingleBytes(std::string_view table, std::string_view entries) {
  return Fill("%1: entries %2 are not single bytes, so the table has no inverse", {table, entries});
}

std::string SharedByte(int byte, std::string_view entries) {
  return Fill("byte %1 is given by entries %2", {std::to_string(byte), entries});
}

std::string Repaired(std::string_view name, std::string_view chain, std::string_view language,
                     double confidence) {
  return Fill("%1: %2; %3, confidence %4", {name, chain, language, Decimal(confidence, 2)});
}

std::string AlreadyRight(std::string_view name, std::string_view language) {
  return Fill("%1: already right (UTF-8, %2); nothing to undo", {name, language});
}

std::string NoCyrillic(std::string_view name) {
  return Fill("%1: no Cyrillic text found; left as it is", {name});
}

std::string Binary(std::string_view name) {
  return Fill("%1: binary data (zero bytes or many control codes), not text; nothing written",
              {name});
}

std::string AmbiguousLostBytes(std::size_t count) {
  return Fill("lost bytes that several bytes could fill: %1, the likeliest taken", {Number(count)});
}

std::string Unrecovered(std::size_t count) {
  return Fill("characters that could not be recovered: %1, written as \"?\" or U+FFFD",
              {Number(count)});
}

std::string NotInWindows1251(std::size_t count) {
  return Fill("characters that Windows-1251 lacks: %1, written as \"?\"", {Number(count)});
}

std::string TableWritten(std::string_view table, std::string_view chain,
                         std::string_view language) {
  return Fill("%1: the table of %2 (%3)", {table, chain, language});
}

std::string NoTableForUtf8Steps(std::string_view name, std::string_view chain) {
  return Fill(
      "%1: %2 has a UTF-8 step, which no table of bytes can undo; no table written (--repair "
      "undoes it)",
      {name, chain});
}

std::string NoTableAlreadyRight(std::string_view name) {
  return Fill("%1: already right UTF-8, nothing to undo; no table written", {name});
}

std::string NoTableNoCyrillic(std::string_view name) {
  return Fill("%1: no Cyrillic text found, nothing to undo; no table written", {name});
}

std::string WrittenTwice(std::string_view output, std::string_view earlier_input) {
  return Fill("%1: already written from %2 in this run; not written again",
              {output, earlier_input});
}

std::string Progress(std::size_t done, std::size_t total, std::string_view name) {
  return Fill("repairing %1 of %2: %3", {Number(done), Number(total), name});
}

}  // namespace runemill::message
