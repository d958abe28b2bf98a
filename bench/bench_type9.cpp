// Type9 in-process: the key derivation alone, the stream both ways (a key
// already made, so only the chunks and their I/O are timed), and the peak
// memory of a conversion, which must not depend on the file size.
//   ROKUZA_BENCH_MIB=256 build/bench_type9
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <string>

#include "core/fileops/type9_convert.h"
#include "scratch_files.h"

using namespace rokuza;

namespace {

constexpr std::size_t kDefaultMiB = 64;

// The files, and a key made once (no Argon2id in the timed loops).
struct Scratch : benchfiles::ScratchFiles {
  fileops::KeyedWriteKey key;
  Scratch() : ScratchFiles("rokuza-bench9", kDefaultMiB) {
    key.salt = secfile::newKeyedSalt();
    std::string k(secfile::kKeyedKeyBytes, '\0');
    randombytes_buf(k.data(), k.size());
    key.key.assign(k);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

fileops::KeyedUnlock unlock() {
  return [](const secfile::KeyedKdf&, int attempt) -> std::optional<passwords::GuardedSecret> {
    if (attempt > 0) return std::nullopt;
    return scratch().key.key.copy();
  };
}

fileops::KeyedEncryptOptions enc() {
  fileops::KeyedEncryptOptions o;
  o.header = {"", "in.bin", "bench", ""};
  return o;
}

void BM_Type9KeyDerivation(benchmark::State& state) {
  const passwords::GuardedSecret pw("bench-password");
  for (auto _ : state) benchmark::DoNotOptimize(fileops::makeKeyedWriteKey(pw));
}

void BM_Type9Encrypt(benchmark::State& state) {
  Scratch& s = scratch();
  for (auto _ : state) fileops::type9Encrypt(s.plain, s.sec, s.key, enc());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}

void BM_Type9Decrypt(benchmark::State& state) {
  Scratch& s = scratch();
  fileops::type9Encrypt(s.plain, s.sec, s.key, enc());
  for (auto _ : state) fileops::type9Decrypt(s.sec, s.out, unlock(), {});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}

// Both ways on the whole file, before any key derivation (whose 256 MiB
// are the same for every size and would hide the stream's own).
void BM_Type9PeakMemory(benchmark::State& state) {
  Scratch& s = scratch();
  const long before = benchfiles::peakKb();
  for (auto _ : state) {
    fileops::type9Encrypt(s.plain, s.sec, s.key, enc());
    fileops::type9Decrypt(s.sec, s.out, unlock(), {});
  }
  state.counters["file_MiB"] = static_cast<double>(benchfiles::fileMiB(kDefaultMiB));
  state.counters["peak_rss_KB_before"] = static_cast<double>(before);
  state.counters["peak_rss_KB"] = static_cast<double>(benchfiles::peakKb());
}

}  // namespace

// First: the peak is measured before anything else has grown the process.
BENCHMARK(BM_Type9PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Type9Encrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Type9Decrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Type9KeyDerivation)->Unit(benchmark::kMillisecond)->UseRealTime();
