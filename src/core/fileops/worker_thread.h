#pragma once
// One piece of long work at a time on a thread of its own, for an owner
// that has an event loop (the desktop program's jobs).  No Qt here, so the
// threading is tested as it is under ThreadSanitizer; the owner says how a
// task reaches its thread (post) and keeps what the work reports.
//
// - start() runs the body on a new thread; when the body returns, `ended`
//   is posted to the owner and runs there after the thread was joined.
// - A stop request is a flag the body looks at; stopAndWait() sets it,
//   joins and runs `ended` at once (the posted one is then dropped).
// - askOwner() from the body runs a question on the owner's thread and
//   waits for it, or gives up when a stop is requested meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace rokuza::fileops {

class WorkerThread {
 public:
  // Runs a task on the owner's thread, later; a task posted to an owner
  // that is gone may be dropped.
  using Post = std::function<void(std::function<void()> task)>;

  explicit WorkerThread(Post post);
  // Requests a stop and waits for the thread; `ended` does not run.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Owner thread.  False (and nothing runs) while a body runs.
  bool start(std::function<void()> body, std::function<void()> ended);
  bool running() const { return running_; }
  void requestStop() { stop_ = true; }
  bool stopRequested() const { return stop_.load(); }
  // Owner thread: stops the body, waits for it and runs its `ended`.
  void stopAndWait();

  // From the body: runs question on the owner's thread and waits for it.
  // False when a stop came first; the question is then not asked, or its
  // end is not waited for, so it must keep its results in memory of its own
  // (a shared pointer), never on the worker's stack.  On the owner's thread
  // itself it simply runs the question.
  bool askOwner(std::function<void()> question);

 private:
  void end(std::uint64_t generation);

  Post post_;
  std::thread thread_;
  std::thread::id owner_;
  std::function<void()> ended_;
  std::atomic<bool> stop_{false};
  bool running_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace rokuza::fileops
