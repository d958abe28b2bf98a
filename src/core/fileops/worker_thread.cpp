/*
 * Runs one body at a time on its own thread and brings its end back to the owner's thread. start()
 * gives each run a number, and end() joins the thread and calls the ended callback, reached by the
 * posted task or directly from stopAndWait(). The atomic stop_ carries a stop request to the body
 * and to a waiting askOwner().
 */
#include "core/fileops/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace rokuza::fileops {

WorkerThread::WorkerThread(Post post)
    : post_(std::move(post)), owner_(std::this_thread::get_id()) {}

WorkerThread::~WorkerThread() {
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
  }
}

bool WorkerThread::start(std::function<void()> body, std::function<void()> ended) {
  if (running_) return false;
  running_ = true;
  stop_ = false;
  ended_ = std::move(ended);
  const std::uint64_t generation = ++generation_;
  thread_ = std::thread([this, generation, body = std::move(body)] {
    body();
    post_([this, generation] { end(generation); });
  });
  return true;
}

void WorkerThread::end(std::uint64_t generation) {
  // Once per run: posted from the worker, or at once by stopAndWait.
  if (generation != generation_ || !thread_.joinable()) return;
  thread_.join();
  running_ = false;
  // Moved out and cleared before the call, with running_ already false, so the callback may itself
  // call start() without its new ended_ being overwritten.
  std::function<void()> ended = std::move(ended_);
  ended_ = nullptr;
  if (ended) ended();
}

void WorkerThread::stopAndWait() {
  if (!running_) return;
  stop_ = true;
  end(generation_);
}

bool WorkerThread::askOwner(std::function<void()> question) {
  if (std::this_thread::get_id() == owner_) {
    if (stop_) return false;
    question();
    return true;
  }
  struct Pending {
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    bool abandoned = false;
  };
  auto pending = std::make_shared<Pending>();
  post_([this, pending, question = std::move(question)] {
    {
      // abandoned is tested before stop_, so a task that runs after the worker gave up does not
      // touch this object. The lock is released before the question, which lets the worker still
      // leave while it is open.
      std::lock_guard lock(pending->m);
      if (pending->abandoned || stop_) return;
    }
    question();
    {
      std::lock_guard lock(pending->m);
      pending->answered = true;
    }
    pending->cv.notify_all();
  });
  // The owner may stop and wait for this work while the question is open
  // or queued (the window closing): look at the stop request often.
  std::unique_lock lock(pending->m);
  while (!pending->answered) {
    if (stop_) {
      pending->abandoned = true;
      return false;
    }
    pending->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace rokuza::fileops
