#pragma once
// A progress line on stderr for long file operations, shown only when stderr
// is a terminal; redrawn at most a few times a second.
#include <chrono>
#include <cstdint>
#include <string>

#include "core/fileops/progress.h"

namespace rokuza::cli {

class ProgressLine {
 public:
  explicit ProgressLine(std::string label);
  ~ProgressLine();  // ends the line when one was drawn
  // The callback for the core; never asks to stop.
  fileops::ProgressFn callback();

 private:
  void draw(std::uint64_t done, std::uint64_t total);
  std::string label_;
  bool enabled_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace rokuza::cli
