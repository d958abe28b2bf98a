#pragma once
// Worker threads for the pieces of a direct conversion.  The pieces are
// independent, so each worker encodes or decodes its share with an engine of
// its own; the caller writes the results in order.  Piece i always goes to
// worker i % count(), so a given worker count gives the same output every run.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/cipher/cipher.h"

namespace rokuza::fileops {

class PieceWorkers {
 public:
  // threads 0: one per processor, at most 16.  With one, everything runs on
  // the calling thread with the program-wide engine.
  explicit PieceWorkers(unsigned threads);
  ~PieceWorkers();
  PieceWorkers(const PieceWorkers&) = delete;
  PieceWorkers& operator=(const PieceWorkers&) = delete;

  unsigned count() const { return count_; }
  cipher::Engine& engine(unsigned worker);
  // Runs fn(worker, i) for every i < n and returns when all are done; the
  // first exception thrown by fn is thrown again here.
  void run(std::size_t n, const std::function<void(unsigned, std::size_t)>& fn);
  // The same in two halves, so the caller can read and write meanwhile:
  // start() returns at once (with one worker it does the work itself), and
  // wait() returns when all is done.  fn must live until wait() returns.
  void start(std::size_t n, const std::function<void(unsigned, std::size_t)>& fn);
  void wait();

 private:
  void loop(unsigned worker);
  void share(unsigned worker);

  unsigned count_ = 1;
  std::vector<std::unique_ptr<cipher::Engine>> engines_;
  std::vector<std::thread> threads_;
  std::mutex mu_;
  std::condition_variable wake_, done_;
  const std::function<void(unsigned, std::size_t)>* job_ = nullptr;
  std::size_t jobSize_ = 0;
  unsigned long generation_ = 0;
  unsigned busy_ = 0;
  bool running_ = false;
  bool stop_ = false;
  std::exception_ptr error_;
};

unsigned defaultWorkerCount();

}  // namespace rokuza::fileops
