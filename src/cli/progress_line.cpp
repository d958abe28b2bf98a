#include "cli/progress_line.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace rokuza::cli {

namespace {
// Short operations finish before a line would help.
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedraw = std::chrono::milliseconds(200);

// The line of the operation running now (one at a time in this program).
std::atomic<ProgressLine*> current{nullptr};
}  // namespace

ProgressLine::ProgressLine(std::string label) : label_(std::move(label)) {
  enabled_ = ::isatty(STDERR_FILENO) == 1;
  start_ = last_ = std::chrono::steady_clock::now();
  if (enabled_) current.store(this);
}

ProgressLine::~ProgressLine() {
  ProgressLine* self = this;
  current.compare_exchange_strong(self, nullptr);
  end();
}

void ProgressLine::end() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void endProgressLine() {
  if (ProgressLine* line = current.load()) line->end();
}

fileops::ProgressFn ProgressLine::callback() {
  if (!enabled_) return {};
  return [this](std::uint64_t done, std::uint64_t total) {
    draw(done, total);
    return true;
  };
}

void ProgressLine::draw(std::uint64_t done, std::uint64_t total) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuietStart || now - last_ < kRedraw) return;
  last_ = now;
  const double mib = 1024.0 * 1024.0;
  if (total == 0) {
    // A stream: its size is not known before its end.
    std::fprintf(stderr, "\r%s (%.1f MiB)\033[K", label_.c_str(), done / mib);
  } else {
    const int pct = static_cast<int>(100.0 * static_cast<double>(done) / total);
    std::fprintf(stderr, "\r%s %3d%% (%.1f / %.1f MiB)\033[K", label_.c_str(), pct, done / mib,
                 total / mib);
  }
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace rokuza::cli
