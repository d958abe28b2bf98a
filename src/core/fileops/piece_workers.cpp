/*
 * Spreads numbered jobs over threads that live as long as the object. start() publishes a job
 * under the mutex and raises the generation, each thread runs its own stride of the indices, and
 * the last one to finish wakes wait(), which rethrows the first stored failure. With a count of
 * one there are no threads and start() does the work itself.
 */
#include "core/fileops/piece_workers.h"

#include <algorithm>
#include <utility>

namespace rokuza::fileops {

namespace {
constexpr unsigned kMaxWorkers = 16;
// Each worker's generator starts from a fixed state of its own.
constexpr std::uint64_t kWorkerSeedBase = 0x52C0'5EC0'0000'0000ull;
}  // namespace

unsigned defaultWorkerCount() {
  unsigned hw = std::thread::hardware_concurrency();
  return std::clamp(hw == 0 ? 1u : hw, 1u, kMaxWorkers);
}

PieceWorkers::PieceWorkers(unsigned threads) {
  count_ = std::clamp(threads == 0 ? defaultWorkerCount() : threads, 1u, kMaxWorkers);
  if (count_ == 1) return;
  for (unsigned w = 0; w < count_; ++w)
    engines_.push_back(std::make_unique<cipher::Engine>(kWorkerSeedBase + w));
  for (unsigned w = 0; w < count_; ++w) threads_.emplace_back([this, w] { loop(w); });
}

PieceWorkers::~PieceWorkers() {
  // A job nobody waited for finishes first: loop() looks at stop_ before the generation, so a
  // worker not yet awake would drop its share.
  if (running_ && count_ > 1) {
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return busy_ == 0; });
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

cipher::Engine& PieceWorkers::engine(unsigned worker) {
  return count_ == 1 ? cipher::engine() : *engines_[worker];
}

void PieceWorkers::share(unsigned worker) {
  try {
    // Worker 1 of 4 takes 1, 5, 9 and so on. An exception ends this worker's share only; the
    // others run to their end.
    for (std::size_t i = worker; i < jobSize_; i += count_) (*job_)(worker, i);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!error_) error_ = std::current_exception();
  }
}

void PieceWorkers::loop(unsigned worker) {
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      // Comparing generations makes a worker run each job once despite spurious wakeups, and lets
      // it find a job published before it began to wait.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    share(worker);
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void PieceWorkers::start(std::size_t n, const std::function<void(unsigned, std::size_t)>& fn) {
  if (count_ == 1) {
    // One worker: the calling thread with the program-wide engine.
    error_ = nullptr;
    try {
      for (std::size_t i = 0; i < n; ++i) fn(0, i);
    } catch (...) {
      error_ = std::current_exception();
    }
    // Set after a failure too, so that wait() gets past its first check and rethrows it.
    running_ = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    job_ = &fn;
    jobSize_ = n;
    error_ = nullptr;
    busy_ = count_;
    ++generation_;
  }
  running_ = true;
  wake_.notify_all();
}

void PieceWorkers::wait() {
  if (!running_) return;
  running_ = false;
  if (count_ > 1) {
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
  }
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void PieceWorkers::run(std::size_t n, const std::function<void(unsigned, std::size_t)>& fn) {
  start(n, fn);
  wait();
}

}  // namespace rokuza::fileops
