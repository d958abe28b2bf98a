// The search's walk and header reads against find | xargs head over the same
// tree, in one run so the ratio is fair (warm page cache for both).
//   ROKUZA_BENCH_FILES=100000 build/bench_search
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cipher/cipher.h"
#include "core/fileops/file_list.h"
#include "core/fileops/sec_search.h"
#include "core/secfile/header.h"

namespace fs = std::filesystem;
using namespace rokuza;

namespace {

std::size_t fileCount() {
  const char* v = std::getenv("ROKUZA_BENCH_FILES");
  return v ? std::strtoul(v, nullptr, 10) : 10000;
}

// fileCount() ".SEC" files in 100 directories, and one plain file per directory.
struct Tree {
  fs::path dir;
  std::size_t files = fileCount();
  Tree() {
    std::string tmpl = (fs::temp_directory_path() / "rokuza-bench-search-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    secfile::HeaderFields f{"RZ1$bench", "source.txt", "bench", "2026-12-20"};
    // Type 3 stands in the lead byte, the header and the encoded body, so the three change
    // together. The bytes are made once and each .SEC file gets the same ones.
    const std::string sec = std::string(1, '\x03') + secfile::makeHeaderSegment(3, f) +
                            cipher::engine().SecEncode(3, std::string(2000, 'b'));
    // The directories come first, since an ofstream does not create them.
    for (int d = 0; d < 100; ++d) {
      fs::path sub = dir / ("dir" + std::to_string(d));
      fs::create_directories(sub);
      std::ofstream(sub / "note.txt") << "plain";
    }
    // Spread in turn: f250.SEC lands in dir50, and 10,000 files make 100 per directory.
    for (std::size_t i = 0; i < files; ++i)
      std::ofstream(dir / ("dir" + std::to_string(i % 100)) / ("f" + std::to_string(i) + ".SEC"),
                    std::ios::binary)
          << sec;
  }
  ~Tree() { fs::remove_all(dir); }
};

Tree& tree() {
  static Tree t;
  return t;
}

void BM_SearchWalkAndHeaders(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    std::vector<std::string> paths;
    fileops::findMatchingFiles(t.dir.string(), "*.SEC", true, paths);
    auto hits = fileops::readHitHeaders(paths);
    // The .SEC files lie one level down beside a note.txt, so the count is right only if the walk
    // descends, skips the notes, and readHitHeaders returns one hit per path.
    if (hits.size() != t.files) state.SkipWithError("wrong hit count");
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["files"] = static_cast<double>(t.files);
}

void BM_SearchWalkOnly(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    std::vector<std::string> paths;
    fileops::findMatchingFiles(t.dir.string(), "*.SEC", true, paths);
    benchmark::DoNotOptimize(paths.data());
  }
}

void BM_FindOnly(benchmark::State& state) {
  // tree() is called before the loop, so building the files is not timed; starting the shell and
  // find is, on each iteration.
  const std::string cmd = "find '" + tree().dir.string() + "' -name '*.SEC' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
}

void BM_FindAndHead(benchmark::State& state) {
  // NUL separators keep unusual paths whole, -q drops head's file name lines, and at most 3,001
  // bytes of each file are passed on.
  const std::string cmd = "find '" + tree().dir.string() +
                          "' -name '*.SEC' -print0 | xargs -0 head -q -c 3001 > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
}

}  // namespace

// Wall time is what makes the four comparable: the CPU time of the find and head processes does
// not count as this process's own.
BENCHMARK(BM_SearchWalkAndHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindAndHead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchWalkOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
