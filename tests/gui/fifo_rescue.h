#pragma once
// A guard for tests that open FIFOs: should the code under test wait in a
// blocking open(), each FIFO is opened for writing after a while, so that
// the reader comes free and the test fails rather than hangs.
#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rokuza::test {

class FifoRescue {
 public:
  explicit FifoRescue(QStringList fifos) : fifos_(std::move(fifos)) {
    thread_ = std::thread([this] {
      std::unique_lock lock(m_);
      while (!done_) {
        if (cv_.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout && !done_) {
          for (const QString& f : fifos_) {
            int fd = ::open(f.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
              rescued_ = true;
              ::close(fd);
            }
          }
        }
      }
    });
  }
  ~FifoRescue() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool rescued() const { return rescued_; }

 private:
  QStringList fifos_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> rescued_{false};
  std::thread thread_;
};

}  // namespace rokuza::test
