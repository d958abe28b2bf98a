// Direct conversion in-process: throughput of every type, and the peak memory
// of a conversion, which must not depend on the file size.
//   ROKUZA_BENCH_MIB=256 build/bench_fileops --benchmark_filter=Peak
#include <benchmark/benchmark.h>

#include <string>

#include "core/fileops/direct_convert.h"
#include "core/passwords/password_list.h"
#include "scratch_files.h"

using namespace rokuza;

namespace {

// 32 MiB unless ROKUZA_BENCH_MIB says otherwise.
constexpr std::size_t kDefaultMiB = 32;
using Scratch = benchfiles::ScratchFiles;

// Made on the first call and shared by the benchmarks here. Each calls it before its timed loop,
// so writing the input file is not timed; the directory is removed when the static is destroyed at
// exit.
Scratch& scratch() {
  static Scratch s("rokuza-bench", kDefaultMiB);
  return s;
}

// Static because dec() hands out its address. The one entry is the same string that enc() puts
// first in the header, so change both together.
const passwords::PasswordList& list() {
  static passwords::PasswordList l({"RZ1$bench"});
  return l;
}

fileops::EncryptOptions enc(int type) {
  fileops::EncryptOptions o;
  o.type = type;
  o.header = {"RZ1$bench", "in.bin", "bench", ""};
  return o;
}

fileops::DecryptOptions dec() {
  fileops::DecryptOptions o;
  o.list = &list();
  return o;
}

void BM_Encrypt(benchmark::State& state) {
  Scratch& s = scratch();
  const int type = static_cast<int>(state.range(0));
  for (auto _ : state) fileops::directEncrypt(s.plain, s.sec, enc(type));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}

void BM_Decrypt(benchmark::State& state) {
  Scratch& s = scratch();
  const int type = static_cast<int>(state.range(0));
  // s.sec is shared with the other benchmarks and may hold another type, so a file of this type is
  // written first, untimed.
  fileops::directEncrypt(s.plain, s.sec, enc(type));
  for (auto _ : state) fileops::directDecrypt(s.sec, s.out, dec());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}

// Every type both ways; the process's peak resident memory after them.
void BM_PeakMemory(benchmark::State& state) {
  Scratch& s = scratch();
  // The peak never falls, so after BM_Encrypt and BM_Decrypt in the same run this figure already
  // includes theirs, and only growth beyond it shows.
  const long before = benchfiles::peakKb();
  for (auto _ : state)
    for (int type = 1; type <= 8; ++type) {
      fileops::directEncrypt(s.plain, s.sec, enc(type));
      fileops::directDecrypt(s.sec, s.out, dec());
    }
  state.counters["file_MiB"] = static_cast<double>(benchfiles::fileMiB(kDefaultMiB));
  state.counters["peak_rss_KB_before"] = static_cast<double>(before);
  state.counters["peak_rss_KB"] = static_cast<double>(benchfiles::peakKb());
}

}  // namespace

BENCHMARK(BM_Encrypt)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decrypt)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
// One iteration already covers all eight types, and the counters are peaks, not averages.
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
