// The desktop program's job threading without Qt, so ThreadSanitizer sees
// all of it: the owner's event loop is a queue drained by the test thread.
#include "core/fileops/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

using rokuza::fileops::WorkerThread;

namespace {

class OwnerLoop {
 public:
  WorkerThread::Post post() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(m_);
      tasks_.push_back(std::move(task));
    };
  }
  // Runs the posted tasks until done() holds; false after 30 s.
  template <class Done>
  bool runUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::function<void()> task;
      {
        std::lock_guard lock(m_);
        if (!tasks_.empty()) {
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      if (task)
        task();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void drain() {
    runUntil([this] {
      std::lock_guard lock(m_);
      return tasks_.empty();
    });
  }

 private:
  std::mutex m_;
  std::deque<std::function<void()>> tasks_;
};

TEST(WorkerThread, EndsOnTheOwnerThreadOnceAfterTheWork) {
  OwnerLoop loop;
  WorkerThread worker(loop.post());
  const auto owner = std::this_thread::get_id();
  int result = 0;  // written by the work, read at its end without a lock
  int ended = 0;
  std::thread::id workThread;
  ASSERT_TRUE(worker.start(
      [&] {
        workThread = std::this_thread::get_id();
        result = 42;
      },
      [&] {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        EXPECT_FALSE(worker.running());
        EXPECT_EQ(result, 42);
        ++ended;
      }));
  EXPECT_TRUE(worker.running());
  EXPECT_FALSE(worker.start([] {}, [] {}));  // one at a time
  ASSERT_TRUE(loop.runUntil([&] { return ended == 1; }));
  EXPECT_NE(workThread, owner);
  // The next one starts with no stop request left from before.
  worker.requestStop();
  bool sawStop = true;
  ASSERT_TRUE(worker.start([&] { sawStop = worker.stopRequested(); }, [&] { ++ended; }));
  ASSERT_TRUE(loop.runUntil([&] { return ended == 2; }));
  EXPECT_FALSE(sawStop);
}

TEST(WorkerThread, QuestionsRunOnTheOwnerThreadWhileTheWorkWaits) {
  OwnerLoop loop;
  WorkerThread worker(loop.post());
  const auto owner = std::this_thread::get_id();
  auto answer = std::make_shared<int>(0);
  bool asked = false;
  int seen = 0;
  bool ended = false;
  worker.start(
      [&, answer] {
        asked = worker.askOwner([answer, owner] {
          EXPECT_EQ(std::this_thread::get_id(), owner);
          *answer = 7;
        });
        seen = *answer;
      },
      [&] { ended = true; });
  ASSERT_TRUE(loop.runUntil([&] { return ended; }));
  EXPECT_TRUE(asked);
  EXPECT_EQ(seen, 7);
  // On the owner's thread the question simply runs.
  EXPECT_TRUE(worker.askOwner([answer] { *answer = 8; }));
  EXPECT_EQ(*answer, 8);
}

TEST(WorkerThread, AStopWhileAQuestionWaitsAbandonsIt) {
  OwnerLoop loop;
  WorkerThread worker(loop.post());
  std::atomic<bool> questionPosted{false};
  auto askedAnyway = std::make_shared<std::atomic<bool>>(false);
  bool answered = true;
  int ended = 0;
  worker.start(
      [&, askedAnyway] {
        questionPosted = true;
        answered = worker.askOwner([askedAnyway] { *askedAnyway = true; });
      },
      [&] { ++ended; });
  while (!questionPosted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The owner stops and waits (a window closing) before it turns to the
  // queued question: the work gives up, its end runs at once.
  worker.stopAndWait();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(worker.running());
  loop.drain();  // the question and the posted end come too late
  EXPECT_FALSE(*askedAnyway);
  EXPECT_EQ(ended, 1);
}

TEST(WorkerThread, StopAndWaitAndTheDestructorJoinTheWork) {
  OwnerLoop loop;
  int ended = 0;
  std::atomic<bool> inside{false};
  {
    WorkerThread worker(loop.post());
    worker.start(
        [&] {
          inside = true;
          while (!worker.stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] { ++ended; });
    while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.stopAndWait();
    EXPECT_EQ(ended, 1);
    // A second run left to the destructor: joined, its end never runs.
    inside = false;
    worker.start(
        [&] {
          inside = true;
          while (!worker.stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&] { ++ended; });
    while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(ended, 1);
}

}  // namespace
