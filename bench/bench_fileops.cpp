// Direct conversion in-process: throughput of every type, and the peak memory
// of a conversion, which must not depend on the file size.
//   ROKUZA_BENCH_MIB=256 build/bench_fileops --benchmark_filter=Peak
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/fileops/direct_convert.h"
#include "core/passwords/password_list.h"

namespace fs = std::filesystem;
using namespace rokuza;

namespace {

std::size_t fileMiB() {
  const char* v = std::getenv("ROKUZA_BENCH_MIB");
  return v ? std::strtoul(v, nullptr, 10) : 32;
}

struct Scratch {
  fs::path dir;
  std::string plain, sec, out;
  std::uint64_t bytes = 0;
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "rokuza-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    plain = (dir / "in.bin").string();
    sec = (dir / "in.SEC").string();
    out = (dir / "out.bin").string();
    bytes = fileMiB() << 20;
    // Written a MiB at a time, so making it costs the process no memory.
    std::mt19937_64 g(1);
    std::string chunk(1 << 20, '\0');
    std::ofstream f(plain, std::ios::binary);
    for (std::uint64_t done = 0; done < bytes; done += chunk.size()) {
      for (std::size_t i = 0; i < chunk.size(); i += 8) {
        std::uint64_t v = g();
        std::memcpy(chunk.data() + i, &v, 8);
      }
      f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  ~Scratch() { fs::remove_all(dir); }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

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

long peakKb() {
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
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
  fileops::directEncrypt(s.plain, s.sec, enc(type));
  for (auto _ : state) fileops::directDecrypt(s.sec, s.out, dec());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}

// Every type both ways; the process's peak resident memory after them.
void BM_PeakMemory(benchmark::State& state) {
  Scratch& s = scratch();
  const long before = peakKb();
  for (auto _ : state)
    for (int type = 1; type <= 8; ++type) {
      fileops::directEncrypt(s.plain, s.sec, enc(type));
      fileops::directDecrypt(s.sec, s.out, dec());
    }
  state.counters["file_MiB"] = static_cast<double>(fileMiB());
  state.counters["peak_rss_KB_before"] = static_cast<double>(before);
  state.counters["peak_rss_KB"] = static_cast<double>(peakKb());
}

}  // namespace

BENCHMARK(BM_Encrypt)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decrypt)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
