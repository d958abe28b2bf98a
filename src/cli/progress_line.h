#pragma once
// A progress line on stderr for long file operations, shown only when stderr
// is a terminal; redrawn at most a few times a second.  Any other output
// ends it first (printError does so itself), so no message starts behind it.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/fileops/progress.h"

namespace rokuza::cli {

class ProgressLine {
 public:
  explicit ProgressLine(std::string label);
  ~ProgressLine();  // ends the line when one was drawn
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // The callback for the core; never asks to stop.
  fileops::ProgressFn callback();
  // Clears the line from the terminal; a later callback draws it again.
  void end();

 private:
  void draw(std::uint64_t done, std::uint64_t total);
  std::string label_;
  bool enabled_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, last_;
  std::mutex mutex_;
};

// Clears the progress line being shown, if any: called before other output.
void endProgressLine();

}  // namespace rokuza::cli
