// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/language_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "charsets/iconv_conversion.h"

namespace runemill::repair {
namespace {

// iconv gives four little-endian bytes per character; the inner loop takes them from the highest
// down, so the bytes 14 04 00 00 give 0x414. On a failed conversion the result is empty after the
// failed expectation.
std::u32string FromUtf8(std::string_view utf8) {
  const std::optional<std::string> utf32 =
      Iconv(utf8, "UTF-8", "UTF-32LE", IconvStrictness::kStrict);
  EXPECT_TRUE(utf32.has_value()) << utf8;
  std::u32string text;
  for (std::size_t i = 0; utf32 && i + 4 <= utf32->size(); i += 4) {
    char32_t c = 0;
    for (int k = 3; k >= 0; --k) c = (c << 8) | static_cast<std::uint8_t>((*utf32)[i + k]);
    text += c;
  }
  return text;
}

// What a reader that takes bytes in `read_as` shows of text written in `written_in`.
std::u32string Misread(std::string_view utf8, const char* written_in, const char* read_as) {
  const std::optional<std::string> bytes =
      Iconv(utf8, "UTF-8", written_in, IconvStrictness::kStrict);
  EXPECT_TRUE(bytes.has_value()) << utf8;
  std::u32string shown;
  // If writing failed the loop runs over nothing and an empty text is returned.
  for (const char byte : bytes.value_or("")) {
    const std::optional<std::string> one =
        Iconv(std::string_view(&byte, 1), read_as, "UTF-8", IconvStrictness::kStrict);
    // A byte the reader has no character for is kept as the C1 control of its value.
    shown += one ? FromUtf8(*one) : std::u32string(1, static_cast<std::uint8_t>(byte));
  }
  return shown;
}

// For a random byte-to-character map, scoring byte pair counts must give the same totals as
// scoring the decoded text, compared exactly and not within a tolerance.
TEST(LanguageModelTest, ScoringADecodingEqualsScoringItsText) {
  // Characters of every kind the model tells apart, and some it lumps together.
  const std::u32string pool =
      U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      U"іїєґІЇЄҐўЎђјљњћџЂЈЉЊЋЏѓѕќѣ"
      U"abcxyzABCXYZàÐşŸ019 \t\r\n.,:;!?-\"'()/[]«»„“”’–—…№¡¿×αβΓ─║█\x01\x7F\u0080\u0098"
      U"\uFFFD€™\U0001F600";
  // A fixed seed keeps the 200 rounds the same on every run.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    std::array<char32_t, 256> map;
    for (char32_t& c : map) c = pool[random() % pool.size()];
    // 0 to 299 bytes, so some rounds score an empty text.
    std::string bytes(random() % 300, '\0');
    // Few distinct bytes in some rounds, so that pairs repeat many times.
    const unsigned spread = round % 2 == 0 ? 256 : 7;
    for (char& b : bytes) b = static_cast<char>(random() % spread);
    std::u32string text;
    for (const char b : bytes) text += map[static_cast<std::uint8_t>(b)];

    const LanguageScores by_pairs = ScoreDecoding(CountBytePairs(bytes), map);
    const LanguageScores by_text = ScoreText(text);
    EXPECT_EQ(by_pairs.total, by_text.total) << "round " << round;
    EXPECT_EQ(by_pairs.characters, text.size());
    EXPECT_EQ(by_text.characters, text.size());
  }
}

TEST(LanguageModelTest, LongTextsScoreAlikeByPairs) {
  // Above the size where the pairs are counted in a table rather than sorted.
  std::string bytes;
  std::mt19937 random(866);
  for (int k = 0; k < 70000; ++k) bytes += static_cast<char>(0xC0 + random() % 64);
  std::array<char32_t, 256> map{};
  // Bytes 0xC0 to 0xFF map onto the 32 letters from 'а', so 0xC0 and 0xE0 give the same letter;
  // all other bytes map to '?', though none occur here.
  for (int b = 0; b < 256; ++b) map[b] = b >= 0xC0 ? U'а' + (b - 0xC0) % 32 : U'?';
  std::u32string text;
  for (const char b : bytes) text += map[static_cast<std::uint8_t>(b)];
  EXPECT_EQ(ScoreDecoding(CountBytePairs(bytes), map).total, ScoreText(text).total);
}

TEST(LanguageModelTest, TheEmptyTextScoresNothing) {
  // An empty text gives a total of zero in every language.
  EXPECT_EQ(ScoreText(U"").total, (std::array<double, kLanguageCount>{}));
  EXPECT_EQ(ScoreDecoding(CountBytePairs(""), {}).characters, 0u);
}

TEST(LanguageModelTest, ShortSentencesAreToldApartByLanguage) {
  struct Case {
    const char* utf8;
    Language language;
  };
  const std::vector<Case> cases = {
      {"Мы вышли из дома, когда уже стемнело.", Language::kRussian},
      {"Съешь же ещё этих мягких французских булок.", Language::kRussian},
      {"Вчора ввечері ми ходили до театру.", Language::kUkrainian},
      {"Їжак з'їв яблуко і ґудзик.", Language::kUkrainian},
      {"Файл не знайдено у вказаному каталозі.", Language::kUkrainian},
      {"Учора ўвечары мы хадзілі ў тэатр.", Language::kBelarusian},
      {"Файл не знойдзены ў пазначаным каталогу.", Language::kBelarusian},
      {"Файлът не е намерен в посочената директория.", Language::kBulgarian},
      {"Вчера вечерта ходихме на театър с приятели.", Language::kBulgarian},
      {"Датотека није пронађена у задатом директоријуму.", Language::kSerbian},
      {"Јуче увече смо ишли у позориште.", Language::kSerbian},
  };
  for (const Case& c : cases) {
    // Comparing names rather than enum values makes a failure print which language won.
    EXPECT_EQ(LanguageName(ScoreText(FromUtf8(c.utf8)).Best()), LanguageName(c.language)) << c.utf8;
  }
}

TEST(LanguageModelTest, TextInAnyCaseBeatsItsMojibake) {
  struct Case {
    const char* written_in;
    const char* read_as;
  };
  // Each mistake turns the letters into other letters in mixed case, into
  // Latin letters with diacritics, or into box drawing.
  const std::vector<Case> mistakes = {
      {"UTF-8", "CP1251"},      {"UTF-8", "CP1252"},  {"CP1251", "KOI8-R"},
      {"KOI8-R", "CP1251"},     {"CP1251", "CP1252"}, {"CP866", "CP437"},
      {"ISO-8859-5", "CP1251"}, {"CP1251", "CP866"},  {"MAC-CYRILLIC", "CP1251"},
  };
  const std::vector<const char*> texts = {
      "Привет, как дела? Всё хорошо.",
      "ПРИВЕТ, КАК ДЕЛА? ВСЁ ХОРОШО.",
      "Иванов",
      "ИВАНОВ",
      "Отчёт за март",
  };
  for (const char* utf8 : texts) {
    // The right text's best total is computed once and compared with each mistake's reading.
    const double right = ScoreText(FromUtf8(utf8)).BestTotal();
    for (const Case& mistake : mistakes) {
      const std::u32string wrong = Misread(utf8, mistake.written_in, mistake.read_as);
      EXPECT_GT(right, ScoreText(wrong).BestTotal())
          << utf8 << " written in " << mistake.written_in << ", read as " << mistake.read_as;
    }
  }
}

TEST(LanguageModelTest, LettersLostAsQuestionMarksCostMore) {
  // A reader without a character for a byte writes "?": the text that keeps
  // the letter must win, in capitals too.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Иван Петров", "?ван Петров"},
      {"ИВАН ПЕТРОВ", "?ВАН ПЕТРОВ"},
      {"ВЕДЬ ЗА ЭТИ ОБЪЯТИЯ МЫ ПЛАТИМ", "???? ?? ??? ??????? ?? ??????"},
      {"Привіт, як справи?", "Прив?т, як справи?"},
  };
  // Each pair is the same text with and without the letters a reader turned into '?'; the kept one
  // must score higher.
  for (const auto& [kept, lost] : cases) {
    EXPECT_GT(ScoreText(FromUtf8(kept)).BestTotal(), ScoreText(FromUtf8(lost)).BestTotal()) << kept;
  }
}

TEST(LanguageModelTest, TellsCyrillicLettersOfTheFiveLanguages) {
  for (const char32_t c : std::u32string(U"аЯёЁіІїЇєЄґҐўЎђЂјЈљЉњЊћЋџЏъЪ")) {
    EXPECT_TRUE(IsCyrillicLetter(c)) << static_cast<unsigned>(c);
  }
  // Latin letters, digits, punctuation, a Greek letter and the Cyrillic letters ѓ, ѕ, ќ and ѣ must
  // not count; the code point is printed on a failure.
  for (const char32_t c : std::u32string(U"aZ0 ?«ѓЃѕЅќЌѣ\u0098\uFFFDα")) {
    EXPECT_FALSE(IsCyrillicLetter(c)) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace runemill::repair
