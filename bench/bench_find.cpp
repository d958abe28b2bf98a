// Replace-all on the largest text an editor holds: 31,999 bytes with 3,000
// hits of a double-byte word (goal: well under 50 ms).
//   build/bench_find
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/find_bytes.h"

using namespace rokuza;

namespace {

// "あいう秘密" (10 bytes) 3,000 times, padded with letters to 31,999 bytes.
std::string benchText() {
  const std::string segment = "\x82\xA0\x82\xA2\x82\xA4\x94\xE9\x96\xA7";
  std::string t;
  for (int i = 0; i < 3000; ++i) t += segment;
  t.append(31999 - t.size(), 'x');
  return t;
}

const std::string kKey = "\x94\xE9\x96\xA7";                          // 秘密
const std::string kReplacement = "\x8B\x40\x96\xA7\x8F\xEE\x95\xF1";  // 機密情報

void BM_ReplaceAll(benchmark::State& state) {
  const std::string text = benchText();
  for (auto _ : state) {
    auto r = text::replaceAllForward(text, kKey, kReplacement, 0, false);
    if (r.count != 3000) state.SkipWithError("wrong hit count");
    benchmark::DoNotOptimize(r.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_FindNextFromStart(benchmark::State& state) {
  const std::string text = benchText();
  for (auto _ : state) benchmark::DoNotOptimize(text::findForward(text, "xx", 0, false));
}
BENCHMARK(BM_FindNextFromStart)->Unit(benchmark::kMicrosecond);

}  // namespace
