// Throughput of each transform and each type, encode and decode, on 1 MiB of
// text-like bytes.  Bytes are counted on the plain side, for decoders too.
// "vs_memcpy" is the rate divided by that of a memcpy of 1 MiB measured at
// the start of the run (best of 20 rounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "core/cipher/bounds.h"
#include "core/cipher/cipher.h"
#include "core/cipher/cpu_avx512.h"
#include "core/cipher/cpu_path.h"

namespace {

using namespace rokuza::cipher;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSize = 1 << 20;

// ASCII words, spaces, CR LF and CP932 double-byte characters; no zero.
const Bytes& text() {
  static const Bytes t = [] {
    Random rng(2024);
    Bytes out;
    while (out.size() < kSize) {
      std::uint32_t k = rng.rand(100);
      if (k < 55) {
        out.push_back(static_cast<std::uint8_t>('a' + rng.rand(26)));
      } else if (k < 67) {
        out.push_back(' ');
      } else if (k < 72) {
        out.push_back('\r');
        out.push_back('\n');
      } else {
        out.push_back(static_cast<std::uint8_t>(0x82 + rng.rand(2)));
        out.push_back(static_cast<std::uint8_t>(0x40 + rng.rand(0xBC)));
      }
    }
    out.resize(kSize);
    return out;
  }();
  return t;
}

// Best of several timed rounds, so that a slow first touch does not count.
double memcpyRate() {
  static const double rate = [] {
    Bytes src(kSize, 'a'), dst(kSize);
    double best = 0;
    for (int round = 0; round < 20; ++round) {
      const int reps = 50;
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < reps; ++i) {
        std::memcpy(dst.data(), src.data(), kSize);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      }
      std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
      best = std::max(best, reps * static_cast<double>(kSize) / dt.count());
    }
    return best;
  }();
  return rate;
}

// Runs the timed loop and reports bytes per second and the ratio to memcpy
// (timed here too, as the library's rate counters are per second).
template <typename Body>
void timed(benchmark::State& state, Body body) {
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
  const double bytes = static_cast<double>(state.iterations()) * kSize;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  if (dt.count() > 0) state.counters["vs_memcpy"] = bytes / dt.count() / memcpyRate();
}

void BM_memcpy(benchmark::State& state) {
  const Bytes& in = text();
  Bytes out(kSize);
  timed(state, [&] {
    std::memcpy(out.data(), in.data(), kSize);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_memcpy);

template <typename F>
void runTransform(benchmark::State& state, const Bytes& in, std::size_t room, F f) {
  Bytes out(room + 1);
  timed(state, [&] {
    benchmark::DoNotOptimize(f(in.data(), in.size(), out.data()));
    benchmark::ClobberMemory();
  });
}

void BM_SecInvert(benchmark::State& state) {
  runTransform(state, text(), kSize, SecInvert);
}
BENCHMARK(BM_SecInvert);

void BM_GroupAddEnc(benchmark::State& state) {
  runTransform(state, text(), bounds::groupAddEncoded(kSize), GroupAddEnc);
}
BENCHMARK(BM_GroupAddEnc);

void BM_GroupAddDec(benchmark::State& state) {
  Bytes enc(bounds::groupAddEncoded(kSize) + 1);
  enc.resize(GroupAddEnc(text().data(), kSize, enc.data()));
  runTransform(state, enc, kSize, GroupAddDec);
}
BENCHMARK(BM_GroupAddDec);

void BM_GroupAddDecChecked(benchmark::State& state) {
  Bytes enc(bounds::groupAddEncoded(kSize) + 1);
  enc.resize(GroupAddEnc(text().data(), kSize, enc.data()));
  runTransform(state, enc, kSize, GroupAddDecChecked);
}
BENCHMARK(BM_GroupAddDecChecked);

// One byte per draw; 120 is the bound of RandOffsetEnc, 150 to 249 those of
// ShuffleEnc.
void BM_RandomFill(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  Random rng;
  Bytes out(kSize);
  timed(state, [&] {
    rng.fill(n, kSize, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_RandomFill)->Arg(120)->Arg(150)->Arg(249);

void BM_RandOffsetEnc(benchmark::State& state) {
  Random rng;
  runTransform(state, text(), bounds::randOffsetEncoded(kSize),
               [&](auto s, auto n, auto d) { return RandOffsetEnc(rng, s, n, d); });
}
BENCHMARK(BM_RandOffsetEnc);

void BM_RandOffsetDec(benchmark::State& state) {
  Random rng;
  Bytes enc(bounds::randOffsetEncoded(kSize) + 1);
  enc.resize(RandOffsetEnc(rng, text().data(), kSize, enc.data()));
  runTransform(state, enc, kSize, RandOffsetDec);
}
BENCHMARK(BM_RandOffsetDec);

void BM_ShuffleEnc(benchmark::State& state) {
  Random rng;
  runTransform(state, text(), bounds::shuffleEncoded(kSize),
               [&](auto s, auto n, auto d) { return ShuffleEnc(rng, s, n, d); });
}
BENCHMARK(BM_ShuffleEnc);

// ShuffleEnc on each code path in one run, so that a busy machine slows
// them alike: 0 the widest the processor has, 1 at most AVX2, 2 portable.
void BM_ShuffleEncPath(benchmark::State& state) {
  const auto path = state.range(0);
  cpu::limitToAvx2(path == 1);
  cpu::forcePortable(path == 2);
  Random rng;
  runTransform(state, text(), bounds::shuffleEncoded(kSize),
               [&](auto s, auto n, auto d) { return ShuffleEnc(rng, s, n, d); });
  cpu::limitToAvx2(false);
  cpu::forcePortable(false);
}
BENCHMARK(BM_ShuffleEncPath)->DenseRange(0, 2);

void BM_ShuffleDec(benchmark::State& state) {
  Random rng;
  Bytes enc(bounds::shuffleEncoded(kSize) + 1);
  enc.resize(ShuffleEnc(rng, text().data(), kSize, enc.data()));
  runTransform(state, enc, kSize, ShuffleDec);
}
BENCHMARK(BM_ShuffleDec);

void BM_SecEncode(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  Engine engine;
  runTransform(state, text(), encodedBound(type, kSize),
               [&](auto s, auto n, auto d) { return engine.SecEncode(type, s, n, d); });
}
BENCHMARK(BM_SecEncode)->DenseRange(1, 8);

void BM_SecDecode(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  Engine engine;
  Bytes enc(encodedBound(type, kSize) + 1);
  enc.resize(engine.SecEncode(type, text().data(), kSize, enc.data()));
  runTransform(state, enc, kSize,
               [&](auto s, auto n, auto d) { return engine.SecDecode(type, s, n, d); });
}
BENCHMARK(BM_SecDecode)->DenseRange(1, 8);

}  // namespace
