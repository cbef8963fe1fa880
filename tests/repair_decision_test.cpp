// SPDX-License-Identifier: GPL-3.0-or-later

#include "repair/repair_decision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mojibake_fixtures.h"
#include "repair/chain_application.h"

namespace runemill::repair {
namespace {

using fixtures::LostBytes;
using fixtures::MisRead;
using fixtures::Written;

const std::string kRussian =
    "Вчера вечером мы долго гуляли по набережной и говорили о том, куда поедем летом. "
    "Иван считает, что лучше всего отправиться на север.";
const std::string kRussianCapitals =
    "ВНИМАНИЕ! ЗАВТРА С ДЕВЯТИ УТРА ДО ПЯТИ ВЕЧЕРА В ДОМЕ НЕ БУДЕТ ГОРЯЧЕЙ ВОДЫ.";
const std::string kRussianCapitalsWithYo = "ЁМКОСТЬ ДИСКА ИСЧЕРПАНА, ОСВОБОДИТЕ МЕСТО.";
const std::string kRussianCapitalsWithManyYo =
    "УДАЛЁННЫЙ ФАЙЛ НЕ НАЙДЕН. ВСЁ ЕЩЁ ИДЁТ ЗАГРУЗКА, ПОДОЖДИТЕ. ОШИБКА ЧТЕНИЯ ЗАГОЛОВКОВ. "
    "ЁМКОСТЬ ДИСКА ИСЧЕРПАНА, ОСВОБОДИТЕ МЕСТО. ПРОВЕРЬТЕ ПАРОЛЬ И ИМЯ ПОЛЬЗОВАТЕЛЯ. СЧЁТЧИК "
    "ПЕРЕЗАПУЩЕН. ВВЕДЁН НЕВЕРНЫЙ АДРЕС.\n";
// Under two layers, UTF-8 read as Windows-1251 and that read as Windows-1252,
// "я", "Д", "Ш" and "—" lose a byte to the second reader.
const std::string kLostUnderTwoLayers =
    "Привет, как дела? Съешь же ещё этих мягких французских булок. Дядя Шура — моя семья.";
const std::string kUkrainian =
    "Ґрунтовна праця їхнього інституту з'єднала зусилля вчених, і тепер усі чекають "
    "на її продовження.";
// Capitals in headlines and in words among small letters, Latin and "ё".
const std::string kCapitalsAmongSmall =
    "ПРОГРАММА СОХРАНЯЕТ ФАЙЛЫ В ЕДИНЫЙ АРХИВ НА ЛЕНТУ ИЛИ НА ДИСК.\n\n"
    "Примеры:\n  tar -cf archive.tar foo bar  # создаёт архив из двух файлов\n"
    "  -V, --version   ПОКАЗАТЬ версию И ВЫЙТИ\n"
    "Все остальные ключи описаны ниже; ОБЯЗАТЕЛЬНЫЕ АРГУМЕНТЫ длинных ключей обязательны и для "
    "коротких. Её ещё никто не проверял, но ждём отчёта.\n";
// Nearly all in capitals, but for a few words in small letters that a
// reading which keeps the capitals can turn into others ("ПЁшьхЁ√").
const std::string kMostlyCapitals =
    "ПРОГРАММА ПРЕДНАЗНАЧЕНА ДЛЯ СОХРАНЕНИЯ ФАЙЛОВ В ЕДИНЫЙ АРХИВ НА МАГНИТНУЮ ЛЕНТУ ИЛИ НА "
    "ДИСК И ДЛЯ ВОССТАНОВЛЕНИЯ ОТДЕЛЬНЫХ ФАЙЛОВ ИЗ АРХИВА.\n\nПримеры:\n"
    "  tar -cf archive.tar foo bar  # Создаёт archive.tar\n";
// Ukrainian words beside small Latin ones: read as CP866, the KOI8-U bytes of
// its small letters make capitals only ("ФЕ УБНЕ, ЭП К").
const std::string kUkrainianBesideLatin =
    "  -B  те саме, що й -a\n              braceexpand  те саме, що й -B\n";

// Where a long output first differs from the text it should be, for a short
// failure message; npos where it is the same.
std::size_t FirstDifference(const std::string& output, const std::string& text) {
  if (output == text) return std::string::npos;
  const auto [at, unused] = std::mismatch(output.begin(), output.end(), text.begin(), text.end());
  return static_cast<std::size_t>(at - output.begin());
}

struct Case {
  const char* name;
  std::string file;
  std::string original;
  Outcome outcome = Outcome::kRepaired;
  std::string chain;  // in words; "" where several chains give the same output
};

std::vector<Case> Cases() {
  const std::string cp866 = Written(kRussian, "CP866");
  return {
      {"KOI8-R", Written(kRussian, "KOI8-R"), kRussian, Outcome::kRepaired, ""},
      {"CP866 in capitals", Written(kRussianCapitals, "CP866"), kRussianCapitals,
       Outcome::kRepaired, "CP866"},
      // MacCyrillic writes every capital as CP866 does but Ё, which it reads as "р".
      {"CP866 in capitals with Ё", Written(kRussianCapitalsWithYo, "CP866"), kRussianCapitalsWithYo,
       Outcome::kRepaired, "CP866"},
      {"Ukrainian in KOI8-U", Written(kUkrainian, "KOI8-U"), kUkrainian, Outcome::kRepaired,
       "KOI8-U"},
      {"MacCyrillic", Written(kRussian, "MAC-CYRILLIC"), kRussian, Outcome::kRepaired, ""},
      {"valid UTF-8", kRussian, kRussian, Outcome::kAlreadyRight, "UTF-8"},
      {"valid UTF-8 in capitals", kRussianCapitals, kRussianCapitals, Outcome::kAlreadyRight,
       "UTF-8"},
      {"UTF-8 read as Windows-1251", MisRead(kRussian, "CP1251", "UTF-8"), kRussian,
       Outcome::kRepaired, "UTF-8 read as Windows-1251, saved as UTF-8"},
      {"UTF-8 read as Windows-1251, И lost as ?",
       MisRead(kRussian, "CP1251", "UTF-8", LostBytes::kQuestionMark), kRussian, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8"},
      {"UTF-8 read as Windows-1252", MisRead(kRussian, "CP1252", "UTF-8"), kRussian,
       Outcome::kRepaired, "UTF-8 read as Windows-1252, saved as UTF-8"},
      {"UTF-8 read as Latin-1", MisRead(kRussian, "ISO-8859-1", "UTF-8"), kRussian,
       Outcome::kRepaired, ""},
      {"UTF-8 read as CP866", MisRead(kRussian, "CP866", "UTF-8"), kRussian, Outcome::kRepaired,
       "UTF-8 read as CP866, saved as UTF-8"},
      {"CP866 read as CP437", MisRead(cp866, "CP437", "UTF-8"), kRussian, Outcome::kRepaired,
       "CP866 read as CP437, saved as UTF-8"},
      {"Windows-1251 by a Western viewer", MisRead(Written(kRussian, "CP1251"), "CP1252", "UTF-8"),
       kRussian, Outcome::kRepaired, ""},
      {"KOI8-R read as Windows-1251, saved as CP866",
       MisRead(Written(kRussian, "KOI8-R"), "CP1251", "CP866"), kRussian, Outcome::kRepaired, ""},
      {"two UTF-8 layers", MisRead(MisRead(kRussian, "CP1251", "UTF-8"), "CP1252", "UTF-8"),
       kRussian, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8"},
      {"three mis-readings",
       MisRead(MisRead(MisRead(kRussian, "CP1251", "UTF-8"), "CP1252", "UTF-8"), "CP1252", "UTF-8"),
       kRussian, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8, read as "
       "Windows-1252, saved as UTF-8"},
      {"two UTF-8 layers, the second's lost bytes as U+FFFD",
       MisRead(MisRead(kLostUnderTwoLayers, "CP1251", "UTF-8"), "CP1252", "UTF-8",
               LostBytes::kReplacement),
       kLostUnderTwoLayers, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8"},
      {"two UTF-8 layers, the second's lost bytes as ?",
       MisRead(MisRead(kLostUnderTwoLayers, "CP1251", "UTF-8"), "CP1252", "UTF-8",
               LostBytes::kQuestionMark),
       kLostUnderTwoLayers, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8"},
      {"two UTF-8 layers, the second's lost bytes dropped",
       MisRead(MisRead(kLostUnderTwoLayers, "CP1251", "UTF-8"), "CP1252", "UTF-8",
               LostBytes::kDrop),
       kLostUnderTwoLayers, Outcome::kRepaired,
       "UTF-8 read as Windows-1251, saved as UTF-8, read as Windows-1252, saved as UTF-8"},
      {"two UTF-8 layers, the second read as Latin-1",
       MisRead(MisRead(kLostUnderTwoLayers, "CP1251", "UTF-8"), "ISO-8859-1", "UTF-8"),
       kLostUnderTwoLayers, Outcome::kRepaired, ""},
      {"KOI8-U read as Windows-1251, saved as CP866, beside small Latin words",
       MisRead(Written(kUkrainianBesideLatin, "KOI8-U"), "CP1251", "CP866"), kUkrainianBesideLatin,
       Outcome::kRepaired, ""},
      {"one word lost as ?", MisRead("Иванов", "CP1251", "UTF-8", LostBytes::kQuestionMark),
       "Иванов", Outcome::kRepaired, "UTF-8 read as Windows-1251, saved as UTF-8"},
      {"one word through CP437", MisRead(Written("Отчёт", "CP866"), "CP437", "UTF-8"), "Отчёт",
       Outcome::kRepaired, "CP866 read as CP437, saved as UTF-8"},
      {"ASCII", "Nothing to see here.\n", "Nothing to see here.\n", Outcome::kNoCyrillic, ""},
      {"French in Latin-1", Written("Le café était fermé, hélas; où aller?", "ISO-8859-1"),
       Written("Le café était fermé, hélas; où aller?", "ISO-8859-1"), Outcome::kNoCyrillic, ""},
      {"French in UTF-8", "Le café était fermé, hélas; où aller?",
       "Le café était fermé, hélas; où aller?", Outcome::kNoCyrillic, ""},
      {"symbols in UTF-8", "Price: 5 € — ±2 °C, © 2024", "Price: 5 € — ±2 °C, © 2024",
       Outcome::kNoCyrillic, ""},
      {"Greek in UTF-8", "Καλημέρα σας, τι κάνετε σήμερα;", "Καλημέρα σας, τι κάνετε σήμερα;",
       Outcome::kNoCyrillic, ""},
  };
}

TEST(RepairDecision, FindsTheChainAndItsOutputIsTheOriginal) {
  for (const Case& c : Cases()) {
    const RepairDecision decision = DecideRepair(c.file, TextEnd::kEnds);
    EXPECT_EQ(decision.outcome, c.outcome) << c.name;
    if (c.outcome == Outcome::kNoCyrillic) continue;
    ASSERT_FALSE(decision.candidates.empty()) << c.name;
    const ChainCandidate& best = decision.candidates.front();
    EXPECT_TRUE(IsSensibleChain(best.chain)) << c.name;
    if (!c.chain.empty()) {
      EXPECT_EQ(ChainInWords(best.chain), c.chain) << c.name;
    }
    EXPECT_EQ(ApplyChain(c.file, best.chain, OutputEncoding::kUtf8), c.original)
        << c.name << ": " << ChainInWords(best.chain);
    EXPECT_GT(decision.confidence, 0.5) << c.name;
    EXPECT_LE(decision.confidence, 1.0) << c.name;
    for (std::size_t k = 1; k < decision.candidates.size(); ++k) {
      const ChainCandidate& a = decision.candidates[k - 1];
      const ChainCandidate& b = decision.candidates[k];
      EXPECT_FALSE(RanksBefore(b.lost, b.score, a.lost, a.score)) << c.name << " at " << k;
      EXPECT_NE(a.output, b.output) << c.name << " at " << k;
    }
  }
}

// Over a long text, the statistics' slight doubt about capitals after
// capitals adds up; a road that makes the letters small and a few of them
// wrong must still lose to the plain reading.
TEST(RepairDecision, ALongTextInCapitalsKeepsItsCapitals) {
  std::string capitals;
  while (capitals.size() < 8000) capitals += kRussianCapitals + "\n";
  for (const char* page : {"KOI8-R", "CP866", "CP1251"}) {
    const std::string file = Written(capitals, page);
    const RepairDecision decision = DecideRepair(file, TextEnd::kEnds);
    ASSERT_EQ(decision.outcome, Outcome::kRepaired) << page;
    EXPECT_EQ(ApplyChain(file, decision.candidates[0].chain, OutputEncoding::kUtf8), capitals)
        << page << ": " << ChainInWords(decision.candidates[0].chain);
  }
}

// The statistics were counted from text that mostly writes "е" for "ё": over
// a long text in capitals with many "Ё", a road that makes each of them an
// "Е" would outweigh the mis-readings it needs, and valid UTF-8 would be
// taken for mojibake. Outputs that differ only in "ё" and "е" are one
// explanation, the simplest.
TEST(RepairDecision, ALongTextInCapitalsKeepsItsYo) {
  std::string text;
  while (text.size() < 8000) text += kRussianCapitalsWithManyYo;
  const RepairDecision right = DecideRepair(text, TextEnd::kEnds);
  EXPECT_EQ(right.outcome, Outcome::kAlreadyRight) << ChainInWords(right.candidates.at(0).chain);
  for (const char* page : {"CP1251", "ISO-8859-5"}) {
    const std::string file = Written(text, page);
    const RepairDecision decision = DecideRepair(file, TextEnd::kEnds);
    ASSERT_EQ(decision.outcome, Outcome::kRepaired) << page;
    EXPECT_EQ(FirstDifference(ApplyChain(file, decision.candidates[0].chain, OutputEncoding::kUtf8),
                              text),
              std::string::npos)
        << page << ": " << ChainInWords(decision.candidates[0].chain);
  }
}

// Words in capitals among small letters are judged as their small letters,
// word by word: otherwise a long text with a headline or a few such words
// now and then is better explained by a road that makes them small.
TEST(RepairDecision, CapitalsAmongSmallLettersKeepTheirCase) {
  std::string long_text;
  while (long_text.size() < 12000) long_text += kCapitalsAmongSmall;
  for (const std::string& text : {kCapitalsAmongSmall, kMostlyCapitals, long_text}) {
    const RepairDecision right = DecideRepair(text, TextEnd::kEnds);
    EXPECT_EQ(right.outcome, Outcome::kAlreadyRight)
        << text.size() << ": " << ChainInWords(right.candidates.at(0).chain);
    for (const char* page : {"KOI8-R", "CP866", "ISO-8859-5", "CP1251"}) {
      const std::string file = Written(text, page);
      const RepairDecision decision = DecideRepair(file, TextEnd::kEnds);
      ASSERT_EQ(decision.outcome, Outcome::kRepaired) << page << ", " << text.size();
      EXPECT_EQ(FirstDifference(
                    ApplyChain(file, decision.candidates[0].chain, OutputEncoding::kUtf8), text),
                std::string::npos)
          << page << ", " << text.size() << ": " << ChainInWords(decision.candidates[0].chain);
    }
  }
}

// Confidence is near 1 for a clean repair, lower where bytes were guessed,
// and low for bytes that no reading makes text of, however far ahead of the
// others the best reading is.
TEST(RepairDecision, ConfidenceSaysHowPlausibleTheOutputIs) {
  const double clean =
      DecideRepair(MisRead(kRussian, "CP1251", "UTF-8"), TextEnd::kEnds).confidence;
  const RepairDecision guessed =
      DecideRepair(MisRead(kRussian, "CP1252", "UTF-8", LostBytes::kQuestionMark), TextEnd::kEnds);
  ASSERT_GT(guessed.candidates.at(0).restoration.ambiguous, 0u);
  EXPECT_GT(clean, 0.99);
  EXPECT_LT(guessed.confidence, clean);
  std::mt19937 random(7);
  for (int size : {40, 200, 1000}) {
    std::string garbage;
    for (int k = 0; k < size; ++k) {
      garbage += static_cast<char>(k % 7 == 6 ? ' ' : 0x80 + random() % 128);
    }
    const RepairDecision decision = DecideRepair(garbage, TextEnd::kEnds);
    EXPECT_LT(decision.confidence, kLowConfidence) << size;
  }
}

TEST(RepairDecision, NamesTheLanguage) {
  EXPECT_EQ(DecideRepair(Written(kUkrainian, "KOI8-U"), TextEnd::kEnds).candidates[0].language,
            Language::kUkrainian);
  EXPECT_EQ(DecideRepair(Written(kRussian, "CP1251"), TextEnd::kEnds).candidates[0].language,
            Language::kRussian);
}

TEST(RepairDecision, SaysWhenSeveralBytesFitALostOne) {
  // Windows-1252 cannot read 0x81, 0x8D, 0x8F, 0x90 or 0x9D: "с" (D1 81) lost
  // as "?" could have been "э", "я", "ѐ" or "ѝ" as well.
  const RepairDecision decision =
      DecideRepair(MisRead(kRussian, "CP1252", "UTF-8", LostBytes::kQuestionMark), TextEnd::kEnds);
  ASSERT_EQ(decision.outcome, Outcome::kRepaired);
  const ChainCandidate& best = decision.candidates.front();
  EXPECT_EQ(ChainInWords(best.chain), "UTF-8 read as Windows-1252, saved as UTF-8");
  EXPECT_GT(best.restoration.ambiguous, 0u);
}

TEST(RepairDecision, RefusesBinaryInput) {
  std::string with_zero = Written(kRussian, "CP1251");
  with_zero[10] = '\0';
  EXPECT_EQ(DecideRepair(with_zero, TextEnd::kEnds).outcome, Outcome::kBinary);
  std::mt19937 random(7);
  std::string controls;
  for (int k = 0; k < 400; ++k) controls += static_cast<char>(k % 5 == 0 ? 1 + random() % 8 : 'a');
  EXPECT_EQ(DecideRepair(controls, TextEnd::kEnds).outcome, Outcome::kBinary);
  EXPECT_TRUE(DecideRepair(controls, TextEnd::kEnds).candidates.empty());
  // Tabs, line breaks and form feeds are text.
  EXPECT_NE(DecideRepair("a\tb\r\n\f" + Written(kRussian, "CP1251"), TextEnd::kEnds).outcome,
            Outcome::kBinary);
}

TEST(RepairDecision, ChoosesFromTheBeginningOfALongText) {
  std::string utf8;
  while (utf8.size() < 3 * kSampleLimit) utf8 += kRussian + "\n";
  const std::string file = MisRead(utf8, "CP1251", "UTF-8");
  const RepairDecision decision =
      DecideRepair(std::string_view(file).substr(0, kSampleLimit + 17), TextEnd::kGoesOn);
  ASSERT_EQ(decision.outcome, Outcome::kRepaired);
  EXPECT_EQ(ApplyChain(file, decision.candidates[0].chain, OutputEncoding::kUtf8), utf8);

  // The beginning of valid UTF-8 cut inside a letter is still valid UTF-8.
  for (std::size_t size : {kSampleLimit - 1, kSampleLimit}) {
    const std::string_view beginning = std::string_view(utf8).substr(0, size);
    EXPECT_EQ(DecideRepair(beginning, TextEnd::kGoesOn).outcome, Outcome::kAlreadyRight) << size;
  }
}

}  // namespace
}  // namespace runemill::repair
