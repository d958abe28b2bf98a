// A direct encryption run as the desktop program runs it, on a worker thread
// while the GUI thread's event loop keeps turning: its throughput beside the
// core called directly, and the longest stretch the event loop was held up
// (what a user would feel as a frozen window).
//   ROKUZA_BENCH_MIB=1024 build/bench_gui_jobs
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/fileops/direct_convert.h"
#include "gui/fileops/file_job.h"

namespace fs = std::filesystem;
using namespace rokuza;

namespace {

struct Scratch {
  fs::path dir;
  std::string plain, sec;
  std::uint64_t bytes = 0;
  Scratch() {
    const char* v = std::getenv("ROKUZA_BENCH_MIB");
    bytes = static_cast<std::uint64_t>(v ? std::strtoul(v, nullptr, 10) : 64) << 20;
    std::string tmpl = (fs::temp_directory_path() / "rokuza-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    plain = (dir / "in.bin").string();
    sec = (dir / "in.SEC").string();
    std::mt19937_64 g(1);
    std::string chunk(1 << 20, '\0');
    std::ofstream f(plain, std::ios::binary);
    for (std::uint64_t done = 0; done < bytes; done += chunk.size()) {
      for (std::size_t i = 0; i < chunk.size(); i += 8) {
        std::uint64_t x = g();
        std::memcpy(chunk.data() + i, &x, 8);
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

fileops::EncryptOptions options() {
  fileops::EncryptOptions o;
  o.type = 6;
  o.header.description = "bench";
  return o;
}

void BM_EncryptDirect(benchmark::State& state) {
  Scratch& s = scratch();
  for (auto _ : state) fileops::directEncrypt(s.plain, s.sec, options());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_EncryptDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncryptAsJob(benchmark::State& state) {
  Scratch& s = scratch();
  double worstGapMs = 0;
  for (auto _ : state) {
    gui::FileJob job;
    QEventLoop loop;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      worstGapMs = std::max(worstGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
    });
    job.start(
        "暗号化中",
        [&s](const fileops::ProgressFn& p) {
          fileops::EncryptOptions o = options();
          o.progress = p;
          fileops::directEncrypt(s.plain, s.sec, o);
        },
        [&loop](const gui::FileJob::Outcome&) { loop.quit(); });
    sinceTick.start();
    tick.start();
    loop.exec();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
  // The timer asks every 5 ms; a gap far above it is a stall of the window.
  state.counters["worst_event_gap_ms"] = worstGapMs;
}
BENCHMARK(BM_EncryptAsJob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
