#pragma once
// What a direct conversion watches on its files besides their bytes: that
// the input stays the file it is reading, and that the output's pages go to
// the disk as they are written, so the final flush is short.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace rokuza::base {
class AtomicOutput;
}

namespace rokuza::fileops {

using base::AtomicOutput;
class InputFile;

inline constexpr const char* kInputChangedSuffix =
    " が変換中に変更されました。変換を中止します(出力は作成されていません)";

// The input as it was when the conversion opened it.
class InputIdentity {
 public:
  explicit InputIdentity(const InputFile& in);
  ~InputIdentity();
  InputIdentity(const InputIdentity&) = delete;
  InputIdentity& operator=(const InputIdentity&) = delete;
  std::uint64_t size() const { return size_; }
  // Throws UserError when the open file's size or modification time changed.
  void checkUnchanged() const;
  // True when the name still leads to the same, unchanged file: the only
  // case in which the input may be deleted.
  bool nameStillLeadsHere() const;
  [[noreturn]] void changed() const;
  // Which file, in which state: two reads of one name can be told to have
  // read the same bytes.
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t size = 0;
    struct timespec mtime {};
    bool operator==(const Stamp& o) const {
      return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
             mtime.tv_nsec == o.mtime.tv_nsec;
    }
  };
  Stamp stamp() const { return {dev_, ino_, size_, mtime_}; }

 private:
  std::string path_;
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::uint64_t size_ = 0;
  struct timespec mtime_ {};
};

// Starts writeback of what an AtomicOutput has written, in large steps, so
// that the flush at its end is short.  The requests go out from a thread of
// their own: one can wait on a busy disk queue, and the writer must not.
class OutputWriteback {
 public:
  explicit OutputWriteback(const AtomicOutput& out);
  ~OutputWriteback();
  OutputWriteback(const OutputWriteback&) = delete;
  OutputWriteback& operator=(const OutputWriteback&) = delete;
  // The output has `end` bytes now.
  void written(std::uint64_t end);

 private:
  void run();
  int fd_ = -1;
  std::uint64_t asked_ = 0;  // the writer's
  std::mutex mu_;
  std::condition_variable cv_;
  std::uint64_t end_ = 0;  // under mu_
  bool stop_ = false;      // under mu_
  std::thread thread_;
};

}  // namespace rokuza::fileops
