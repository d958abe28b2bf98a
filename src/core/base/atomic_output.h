#pragma once
// The one file layer: every file the program writes for the user (editor
// save, conversion output, copy, settings, store) gets its new content
// through AtomicOutput.
//
// - The content is written to an unnamed temporary (O_TMPFILE, mode 0600)
//   in the target's directory and gets a name only at commit(), after it is
//   complete and on the disk: a failure or a kill leaves the old file as it
//   was and nothing else.  A temporary that needs a name (replacing a file,
//   or a file system without O_TMPFILE) is ".rz" + 8 characters of a-z0-9,
//   mode 0600 until it has the target's name, flocked by its writer for as
//   long as it lives.  One that outlived a killed writer is removed by the
//   next output in that directory (only the user's own, only of that
//   pattern, only when no writer holds it), and by removePendingOutputs().
// - The final permissions are set as the name appears: a replaced file
//   keeps its owner (where permitted) and mode; a new one gets the
//   requested mode (outputMode() gives a new output its input's).  A file
//   system without Unix modes (FAT) refusing a chmod is no error.
// - A target that is a symbolic link is written through: the link stays,
//   the file it leads to (also a missing one) gets the content; but never a
//   link that neither the user nor root owns, nor in a sticky
//   world-writable directory one the user does not own (another user may
//   have planted it).  With noFollow a link is refused instead (companions,
//   lists: outputs the user did not name).
// - One writer per target: while an output is open, a second one for the
//   same file (from any process, whatever its environment) is refused.  The
//   lock is an abstract socket name made of the target's directory (device,
//   inode) and name: the kernel frees it when the writer ends, also by kill,
//   and it leaves nothing on any disk.
//
// writeFileAtomic (atomic_write.h) writes a whole file through it.
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rokuza::base {

struct OutputOptions {
  // The error text when the output cannot be made ("ファイル <target> を作成
  // できません" when empty); the system's reason follows it.
  std::string createMessage;
  mode_t mode = 0666;      // a new file's permissions
  bool applyUmask = true;  // ...less the process's umask
  // A replaced file keeps its permissions; false: it gets `mode` too.
  bool keepExistingMode = true;
  // A target that is a symbolic link is refused rather than written through.
  bool noFollow = false;
};

class AtomicOutput {
 public:
  explicit AtomicOutput(const std::string& target, const std::string& createMessage = {},
                        mode_t mode = 0666);
  AtomicOutput(const std::string& target, const OutputOptions& options);
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  void write(const void* data, std::size_t n);
  // Many blocks at once, without copying them.
  void writeBlocks(const struct iovec* blocks, std::size_t count);
  std::uint64_t size() const { return written_ + used_; }
  // Cuts the content to len bytes (len <= size()).
  void truncate(std::uint64_t len);
  // Flushes and syncs; after it only the naming is left.
  void finish();
  // finish() when not yet done, then gives the content the target's name.
  void commit();
  // The same under another name in the target's directory (a name that
  // stands for the target until a later rename).
  void commitAs(const std::string& name);
  // The file that gets the content (a symbolic link followed).
  const std::string& target() const { return target_; }
  // The named temporary's path; empty while the content has no name.
  const std::string& tempPath() const { return temp_; }
  // The open content, for writeback hints; -1 after commit.
  int descriptor() const { return fd_; }
  // The permissions the file gets at commit (a companion takes them too).
  mode_t finalMode() const { return finalMode_; }

 private:
  void flushBuffer();
  void writeRaw(const unsigned char* p, std::size_t n);
  void lockTarget();
  void openTemporary(const std::string& msg);
  void releaseLock() noexcept;
  int linkInto(const std::string& name);
  [[noreturn]] void fail(int err);

  std::string target_;
  std::string name_;  // target_'s last component
  std::string temp_;  // named temporary (fallback), full path
  int dirFd_ = -1;
  int fd_ = -1;
  int lockFd_ = -1;
  bool unnamed_ = false;  // O_TMPFILE
  bool existed_ = false;
  uid_t oldUid_ = 0;
  gid_t oldGid_ = 0;
  mode_t finalMode_ = 0600;
  std::vector<unsigned char> buf_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  bool finished_ = false;
  bool committed_ = false;
};

// The path a write to `path` fills: symbolic links followed one by one to
// the file they lead to, also one that does not exist yet; `path` itself
// when it is no link or the chain cannot be followed.
std::string writeTarget(const std::string& path);

// Removes the file at `path` when it is a regular file; a symbolic link is
// never followed: with removeLinks false it is refused, with true only the
// link goes.  False when nothing is there.  Throws UserError (message
// beginning with `what`, e.g. "ゼロバイト一覧ファイル", then the path; the
// English names only the path) for a directory, another kind of file, a
// refused link or a failed unlink.
bool removeRegularFile(const std::string& path, const std::string& what = "ファイル",
                       bool removeLinks = false);

// Makes a completed rename durable.
void syncDirectoryOf(const std::string& path);

// Removes the named temporaries of every output not yet committed or
// destroyed.  Async-signal-safe: for a handler that ends the
// process.  (Unnamed temporaries vanish with the process by themselves.)
void removePendingOutputs() noexcept;

// The process's umask, read without changing it.
mode_t currentUmask();

// The mode a new output made from the file `input` gets: the input's
// permission bits, as cp gives them (the umask then applies); 0666 when
// the input cannot be read (a stream).
mode_t outputMode(const std::string& input);
mode_t outputMode(int inputFd);
OutputOptions outputLike(const std::string& input);

// Why a write through the symbolic link `link` is refused, or "" when it
// is not: a link neither the user nor root owns, or one in a sticky
// world-writable directory (such as /tmp) that is not the user's.
std::string untrustedLinkReason(const std::string& link);

// For tests: make every new output use a named temporary, as on a file
// system without O_TMPFILE.
void useNamedTemporariesForTests(bool on);
// For tests: called with the named temporary's path just before it is
// renamed to the target (null: none).
void setBeforeRenameForTests(void (*hook)(const char* tempPath));

}  // namespace rokuza::base
