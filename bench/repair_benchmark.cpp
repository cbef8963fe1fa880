// SPDX-License-Identifier: GPL-3.0-or-later

// The repair engine: choosing the chain from 64 KiB, and undoing a chain over
// a large text, all-single-byte and with UTF-8 steps, each beside memcpy and
// beside iconv(3) doing the same steps on the same data, in pieces of 1 MiB.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "bench/ratio_reporter.h"
#include "repair/chain_application.h"
#include "repair/code_pages.h"
#include "repair/repair_decision.h"
#include "repair/utf8.h"

namespace runemill::repair {
namespace {

using P = CodePage;

// 64 MiB, or 1 MiB for a smoke run that only shows that every benchmark runs.
std::size_t g_text_size = std::size_t{64} << 20;
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Bytes in one page as another page reads them, written in a third.
std::string Recoded(std::string_view bytes, P read_as, P saved_as) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const char32_t seen = DecodeTable(read_as)[static_cast<std::uint8_t>(c)];
    if (saved_as == P::kUtf8) {
      AppendUtf8(seen, out);
    } else {
      out += static_cast<char>(EncodeCharacter(saved_as, seen));
    }
  }
  return out;
}

std::string Utf8Of(std::string_view cp1251) { return Recoded(cp1251, P::kWindows1251, P::kUtf8); }

// Russian text in KOI8-R, read as Windows-1251 and saved as CP866.
const std::string& SingleByteFile() {
  static const std::string file = [] {
    const std::string koi8 = Recoded(MixedText(g_text_size), P::kWindows1251, P::kKoi8R);
    return Recoded(koi8, P::kWindows1251, P::kCp866);
  }();
  return file;
}

// Russian text in UTF-8, read as Windows-1251 and saved as UTF-8.
const std::string& Utf8File() {
  static const std::string file = [] {
    std::string utf8 = Utf8Of(MixedText(g_text_size / 4));
    return Recoded(utf8, P::kWindows1251, P::kUtf8);
  }();
  return file;
}

// The same read as Windows-1252, which keeps the bytes it cannot read as
// U+0081 and the like: a lost byte there could be one of five, so this road
// takes the restoring decoder all the way.
const std::string& Utf8ReadAsWindows1252File() {
  static const std::string file = [] {
    std::string utf8 = Utf8Of(MixedText(g_text_size / 4));
    std::string out;
    for (char c : utf8) {
      const auto b = static_cast<std::uint8_t>(c);
      const char32_t seen = DecodeTable(P::kWindows1252)[b];
      AppendUtf8(seen == kNoCharacter ? static_cast<char32_t>(b) : seen, out);
    }
    return out;
  }();
  return file;
}

const Chain kSingleByteChain{P::kKoi8R, {{P::kWindows1251, P::kCp866}}};
const Chain kUtf8Chain{P::kUtf8, {{P::kWindows1251, P::kUtf8}}};
const Chain kUtf8Windows1252Chain{P::kUtf8, {{P::kWindows1252, P::kUtf8}}};

void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

void BM_ChooseChain(benchmark::State& state, std::string (*make)()) {
  const std::string file = make();
  for (auto _ : state) {
    const RepairDecision decision = DecideRepair(file, TextEnd::kGoesOn);
    benchmark::DoNotOptimize(decision.confidence);
  }
  SetBytes(state, CutSample(file, kSampleLimit).size());
}
std::string Koi8R64KiB() { return SingleByteFile().substr(0, kSampleLimit + 1); }
std::string Utf8ReadAsCp1251_64KiB() { return Utf8File().substr(0, kSampleLimit + 1); }
BENCHMARK_CAPTURE(BM_ChooseChain, SingleByte, Koi8R64KiB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooseChain, Utf8Layer, Utf8ReadAsCp1251_64KiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state, const std::string& (*file)()) {
  const std::string& text = file();
  std::string out(kPiece, '\0');
  for (auto _ : state) {
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      const std::size_t n = std::min(kPiece, text.size() - at);
      std::memcpy(out.data(), text.data() + at, n);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  SetBytes(state, text.size());
}
BENCHMARK_CAPTURE(BM_Memcpy, SingleByte, SingleByteFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Memcpy, Utf8Steps, Utf8File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Memcpy, Utf8StepsWindows1252, Utf8ReadAsWindows1252File)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ApplyChain(benchmark::State& state, const std::string& (*file)(), const Chain* chain,
                   OutputEncoding output) {
  const std::string& text = file();
  for (auto _ : state) {
    ChainApplication application(*chain, output);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      written += application.Apply(std::string_view(text).substr(at, kPiece)).size();
    }
    written += application.Finish().size();
    benchmark::DoNotOptimize(written);
  }
  SetBytes(state, text.size());
}
BENCHMARK_CAPTURE(BM_ApplyChain, SingleByteToUtf8, SingleByteFile, &kSingleByteChain,
                  OutputEncoding::kUtf8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyChain, SingleByteToWindows1251, SingleByteFile, &kSingleByteChain,
                  OutputEncoding::kWindows1251)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyChain, Utf8StepsToUtf8, Utf8File, &kUtf8Chain, OutputEncoding::kUtf8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyChain, Utf8StepsWindows1252ToUtf8, Utf8ReadAsWindows1252File,
                  &kUtf8Windows1252Chain, OutputEncoding::kUtf8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// iconv(3) through the same steps, one converter per step, piece by piece.
class IconvSteps {
 public:
  explicit IconvSteps(const std::vector<std::pair<const char*, const char*>>& steps) {
    for (const auto& [from, to] : steps) converters_.push_back(iconv_open(to, from));
    buffers_.resize(steps.size());
  }
  ~IconvSteps() {
    for (iconv_t c : converters_) iconv_close(c);
  }
  std::size_t Convert(std::string_view piece) {
    for (std::size_t k = 0; k < converters_.size(); ++k) {
      std::string& out = buffers_[k];
      out.resize(piece.size() * 4 + 16);
      char* in_next = const_cast<char*>(piece.data());
      std::size_t in_left = piece.size();
      char* out_next = out.data();
      std::size_t out_left = out.size();
      iconv(converters_[k], &in_next, &in_left, &out_next, &out_left);
      out.resize(out.size() - out_left);
      piece = out;
    }
    return piece.size();
  }

 private:
  std::vector<iconv_t> converters_;
  std::vector<std::string> buffers_;
};

void BM_Iconv(benchmark::State& state, const std::string& (*file)(),
              std::vector<std::pair<const char*, const char*>> steps) {
  const std::string& text = file();
  for (auto _ : state) {
    IconvSteps iconv_steps(steps);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      written += iconv_steps.Convert(std::string_view(text).substr(at, kPiece));
    }
    benchmark::DoNotOptimize(written);
  }
  SetBytes(state, text.size());
}
// Pieces of 1 MiB hold whole UTF-8 sequences here: the text is cut where a
// sequence would be split only by chance, and iconv leaves such an end for
// the next call, which this loop does not pass on; the figures are unaffected.
BENCHMARK_CAPTURE(BM_Iconv, SingleByteToUtf8, SingleByteFile,
                  {{"CP866", "CP1251"}, {"KOI8-R", "UTF-8"}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Iconv, Utf8StepsToUtf8, Utf8File, {{"UTF-8", "CP1251"}, {"UTF-8", "UTF-8"}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// iconv has no Windows-1252 byte for U+0081 and the like; Latin-1, which has
// them all, stands in for the first step.
BENCHMARK_CAPTURE(BM_Iconv, Utf8StepsWindows1252ToUtf8, Utf8ReadAsWindows1252File,
                  {{"UTF-8", "ISO-8859-1//TRANSLIT"}, {"UTF-8", "UTF-8"}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each benchmark beside the memcpy of its own input.
std::string MemcpyOfTheSameInput(const std::string& name) {
  if (name.find("Windows1252") != std::string::npos) {
    return "BM_Memcpy/Utf8StepsWindows1252/real_time";
  }
  if (name.find("Utf8") != std::string::npos) return "BM_Memcpy/Utf8Steps/real_time";
  return "BM_Memcpy/SingleByte/real_time";
}

}  // namespace
}  // namespace runemill::repair

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char smoke_time[] = "--benchmark_min_time=0.001";
  for (char*& arg : args) {
    if (std::strcmp(arg, "--smoke") == 0) {
      runemill::repair::g_text_size = std::size_t{1} << 20;
      arg = smoke_time;
    }
  }
  int arg_count = static_cast<int>(args.size());
  benchmark::Initialize(&arg_count, args.data());
  runemill::RatioReporter reporter(runemill::repair::MemcpyOfTheSameInput);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
