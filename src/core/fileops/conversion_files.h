#pragma once
// What a conversion watches on its files besides their bytes: that the
// input stays the file it is reading, that the output's pages go to the disk
// as they are written, so the final flush is short, and the end all
// conversions share: the last checks, the renames, the input's removal.
#include <sys/types.h>
#include <sys/uio.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/translation.h"

namespace rokuza::base {
class AtomicOutput;
struct OutputOptions;
}  // namespace rokuza::base

namespace rokuza::secfile {
class IntegrityHasher;
}

namespace rokuza::fileops {

using base::AtomicOutput;
class InputFile;
class ZeroMapMake;
struct PipelineSlot;

inline constexpr const char* kSameFileMessage =
    base::translatable("変換元と変換先に同じファイルが指定されています");

// Throws UserError when output is the input's own file.
void refuseSameFile(const std::string& input, const std::string& output);
// The same, and when the output's ".SCX" list would be the input.
void refuseEncryptionOntoInput(const std::string& input, const std::string& output);

inline constexpr const char* kInputChangedSuffix =
    base::translatable(" が変換中に変更されました。変換を中止します(出力は作成されていません)");

// The input as it was when the conversion opened it.
class InputIdentity {
 public:
  explicit InputIdentity(const InputFile& in);
  ~InputIdentity();
  InputIdentity(const InputIdentity&) = delete;
  InputIdentity& operator=(const InputIdentity&) = delete;
  std::uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }
  // Throws UserError when the open file's size or modification time changed.
  void checkUnchanged() const;
  // After a read that brought the input to `offset` bytes: throws when the
  // file holds more than it did, or, at its end, other than its size.
  void checkRead(std::uint64_t offset, bool atEnd) const;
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

// What becomes of the input once the output took its name.
struct InputRemoval {
  bool wanted = false;         // the user did not ask to keep it
  bool wipe = true;            // "completedelchk"
  bool withCompanion = false;  // its ".SCX" list goes with it
};

// The end of every conversion, once its outputs are complete and flushed:
// beforeCommit (the caller's last check; may throw), the input still the
// very file that was read, commit (the renames), and then the input's
// removal, when wanted, only while its name still leads to that file.
// input: null for a stream, which is never removed.  True when the input was
// to go but its name leads to another file now: it was kept.
bool commitConversion(const InputIdentity* input, const std::function<void()>& beforeCommit,
                      const std::function<void()>& commit, const InputRemoval& removal);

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

// An encrypted file and its zero-byte list on their way: both written
// beside their targets, the file with writeback, and put in place as a pair
// (pair_commit.h).
class EncryptedOutput {
 public:
  // The list takes the file's permissions.
  EncryptedOutput(const std::string& target, const base::OutputOptions& options);
  ~EncryptedOutput();
  EncryptedOutput(const EncryptedOutput&) = delete;
  EncryptedOutput& operator=(const EncryptedOutput&) = delete;
  // Every byte written from now on goes into the file's seal
  // (secfile/integrity.h); before the first write.
  void startSeal();
  // Ends the file with the seal of everything written.
  void writeSeal();
  // The bytes in front of the body; before the first slot.
  void write(const void* data, std::size_t n);
  // A coded slot's pieces in order.
  void writeSlot(const PipelineSlot& slot);
  ZeroMapMake& zeros() { return *zeros_; }
  std::uint64_t size() const;
  // Flushes both, then commitConversion() with the pair's renames.
  bool commit(const InputIdentity* input, const std::function<void()>& beforeCommit,
              const InputRemoval& removal);

 private:
  std::unique_ptr<AtomicOutput> file_;
  std::unique_ptr<ZeroMapMake> zeros_;
  std::unique_ptr<OutputWriteback> writeback_;
  std::vector<struct iovec> iov_;
  std::unique_ptr<secfile::IntegrityHasher> seal_;
};

}  // namespace rokuza::fileops
