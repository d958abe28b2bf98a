#include "core/fileops/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/base/error.h"
#include "core/fileops/posix_file.h"
#include "core/text/filename.h"

namespace fs = std::filesystem;

namespace rokuza::fileops {

namespace {

std::string companionOf(const std::string& name) {
  return text::changeExtension(name, text::kZeroListExt);
}

bool exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}

void deleteSource(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT)
    throwIo("移動元ファイル " + name + " を削除できません", errno);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool samePlace(const std::string& a, const std::string& b) {
  if (sameFile(a, b)) return true;
  std::error_code ea, eb;
  fs::path pa = fs::absolute(fs::path(writeTarget(a)), ea).lexically_normal();
  fs::path pb = fs::absolute(fs::path(writeTarget(b)), eb).lexically_normal();
  return !ea && !eb && pa == pb;
}

namespace {

// The destination's full name (a relative one against the current directory).
std::string fullName(const std::string& dst) {
  std::error_code ec;
  std::string full = fs::absolute(fs::path(dst), ec).string();
  return ec ? dst : full;
}

// The source's bytes into an output that is complete and on the disk, not
// yet named.  noFollow: the destination is a companion the user did not name.
// listMode: a companion list takes its file's permissions (none: a new copy
// takes its source's, as cp).
std::unique_ptr<AtomicOutput> copyContent(const std::string& src, const std::string& dst,
                                          bool noFollow, const ProgressFn& progress,
                                          std::optional<mode_t> listMode = {}) {
  const std::string full = fullName(dst);
  InputFile in(src, "ファイル " + src + " は開けません");
  struct stat st {};
  if (::stat(full.c_str(), &st) == 0 && st.st_dev == in.device() && st.st_ino == in.inode())
    throw UserError("ファイル " + full + " は複写元と同じファイルです");
  OutputOptions o;
  o.createMessage = "ファイル " + full + " を作成できません";
  o.noFollow = noFollow;
  o.mode = listMode ? *listMode : base::outputMode(src);
  o.applyUmask = !listMode;
  o.keepExistingMode = !listMode;
  auto out = std::make_unique<AtomicOutput>(full, o);
  std::vector<unsigned char> buf(kCopyBufferSize);
  const std::uint64_t total = in.size();
  std::uint64_t done = 0;
  for (;;) {
    std::size_t n = in.read(buf.data(), buf.size());
    if (n > 0) out->write(buf.data(), n);
    done += n;
    if ((done & ((1u << 20) - 1)) < n) reportProgress(progress, done, total);
    if (n < buf.size()) break;
  }
  out->finish();
  reportProgress(progress, done, total);
  return out;
}

}  // namespace

void FileCopy(const std::string& src, const std::string& dst, const CopyOptions& options) {
  copyContent(src, dst, false, options.progress)->commit();
}

void copyWithCompanion(const std::string& src, const std::string& dst, const CopyOptions& options) {
  // Both copies complete before either name changes: a companion that does
  // not fit leaves the destination as it was, with no file of the pair.
  auto main = copyContent(src, dst, false, options.progress);
  if (!text::isEncryptedFileName(dst)) {
    main->commit();
    return;
  }
  const std::string from = companionOf(src), to = companionOf(dst);
  if (exists(from)) {
    auto list = copyContent(from, to, /*noFollow=*/true, {}, main->finalMode());
    // A new list goes in before its file, as direct encryption does.
    list->commit();
    main->commit();
  } else {
    // The destination's old list belonged to the replaced file; a link there
    // is refused, not followed.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      removeRegularFile(to, "ゼロバイト一覧ファイル");
    main->commit();
    removeRegularFile(to, "ゼロバイト一覧ファイル");
  }
}

void moveWithCompanion(const std::string& src, const std::string& dst, const CopyOptions& options) {
  copyWithCompanion(src, dst, options);
  deleteSource(src);
  if (text::isEncryptedFileName(dst)) {
    const std::string from = companionOf(src);
    if (exists(from)) deleteSource(from);
  }
}

}  // namespace rokuza::fileops
