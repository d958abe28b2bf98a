#pragma once
// A scratch directory with one file of random bytes for the conversion
// benchmarks; ROKUZA_BENCH_MIB sets its size.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace rokuza::benchfiles {

inline std::size_t fileMiB(std::size_t fallback) {
  const char* v = std::getenv("ROKUZA_BENCH_MIB");
  return v ? std::strtoul(v, nullptr, 10) : fallback;
}

// The process's peak resident memory so far.
inline long peakKb() {
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

struct ScratchFiles {
  std::filesystem::path dir;
  std::string plain, sec, out;  // the input, the encrypted file, the decrypted one
  std::uint64_t bytes = 0;
  ScratchFiles(const char* prefix, std::size_t defaultMiB) {
    std::string tmpl = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    plain = (dir / "in.bin").string();
    sec = (dir / "in.SEC").string();
    out = (dir / "out.bin").string();
    bytes = fileMiB(defaultMiB) << 20;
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
  ~ScratchFiles() { std::filesystem::remove_all(dir); }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
};

}  // namespace rokuza::benchfiles
