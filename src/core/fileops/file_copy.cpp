#include "core/fileops/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/pair_commit.h"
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
    throwIo(base::formatText(base::translate("移動元ファイル %1 を削除できません"), {name}), errno);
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

[[noreturn]] void sourceChanged(const std::string& src, bool move) {
  throw UserError(
      move ? base::formatText(base::translate("移動元ファイル %1 が移動中に変更されました。"
                                              "移動を中止します(何も変更していません)"),
                              {src})
           : base::formatText(base::translate("複写元ファイル %1 が複写中に変更されました。"
                                              "複写を中止します(何も変更していません)"),
                              {src}));
}

// One copied file: its content complete and on the disk, not yet named, and
// the source as it was read, for the checks before the commit and the delete.
struct CopiedFile {
  std::string src;
  std::unique_ptr<AtomicOutput> out;
  std::unique_ptr<InputIdentity> source;
  // The same file, unchanged, still under its name (what a move deletes).
  void checkSource(bool move) const {
    try {
      source->checkUnchanged();
    } catch (const UserError&) {
      sourceChanged(src, move);
    }
    if (move && !source->nameStillLeadsHere()) sourceChanged(src, move);
  }
};

// The source's bytes into an output that is complete and on the disk, not
// yet named.  noFollow: the destination is a companion the user did not name.
// listMode: a companion list takes its file's permissions (none: a new copy
// takes its source's, as cp).
CopiedFile copyContent(const std::string& src, const std::string& dst, bool noFollow,
                       const ProgressFn& progress, bool move, std::optional<mode_t> listMode = {}) {
  const std::string full = fullName(dst);
  InputFile in(src, base::formatText(base::translate("ファイル %1 は開けません"), {src}));
  CopiedFile c;
  c.src = src;
  c.source = std::make_unique<InputIdentity>(in);
  struct stat st {};
  if (::stat(full.c_str(), &st) == 0 && st.st_dev == in.device() && st.st_ino == in.inode())
    throw UserError(
        base::formatText(base::translate("ファイル %1 は複写元と同じファイルです"), {full}));
  OutputOptions o;
  o.createMessage = base::formatText(base::translate("ファイル %1 を作成できません"), {full});
  o.noFollow = noFollow;
  o.mode = listMode ? *listMode : base::outputMode(src);
  o.applyUmask = !listMode;
  o.keepExistingMode = !listMode;
  c.out = std::make_unique<AtomicOutput>(full, o);
  std::vector<unsigned char> buf(kCopyBufferSize);
  const std::uint64_t total = c.source->size();
  std::uint64_t done = 0;
  for (;;) {
    std::size_t n = in.read(buf.data(), buf.size());
    if (n > 0) c.out->write(buf.data(), n);
    done += n;
    if (done > total) sourceChanged(src, move);
    if ((done & ((1u << 20) - 1)) < n) reportProgress(progress, done, total);
    if (n < buf.size()) break;
  }
  // Cut short or grown meanwhile: the copy is not the file that was chosen.
  if (done != total) sourceChanged(src, move);
  c.out->finish();
  c.checkSource(move);
  reportProgress(progress, done, total);
  return c;
}

// Both copies complete before either name changes: a companion that does
// not fit leaves the destination as it was, with no file of the pair.  The
// sources are checked once more just before the names change.
std::vector<CopiedFile> copyPair(const std::string& src, const std::string& dst,
                                 const CopyOptions& options, bool move) {
  std::vector<CopiedFile> files;
  files.push_back(copyContent(src, dst, false, options.progress, move));
  AtomicOutput& main = *files[0].out;
  if (!text::isEncryptedFileName(dst)) {
    files[0].checkSource(move);
    main.commit();
    return files;
  }
  // An interrupted commit may have left the source's list aside.
  const std::string from = currentListPath(src), to = companionOf(dst);
  if (exists(from)) {
    files.push_back(copyContent(from, to, /*noFollow=*/true, {}, move, main.finalMode()));
    for (const CopiedFile& f : files) f.checkSource(move);
    // A new list goes in before its file, the old one kept aside meanwhile,
    // as direct encryption does.
    commitPair(main, files[1].out.get(), to);
  } else {
    // The destination's old list belonged to the replaced file; a link there
    // is refused, not followed.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      removeRegularFile(to, base::translate("ゼロバイト一覧ファイル"));
    files[0].checkSource(move);
    commitPair(main, nullptr, to);
  }
  return files;
}

}  // namespace

void FileCopy(const std::string& src, const std::string& dst, const CopyOptions& options) {
  CopiedFile c = copyContent(src, dst, false, options.progress, false);
  c.checkSource(false);
  c.out->commit();
}

void copyWithCompanion(const std::string& src, const std::string& dst, const CopyOptions& options) {
  copyPair(src, dst, options, false);
}

void moveWithCompanion(const std::string& src, const std::string& dst, const CopyOptions& options) {
  std::vector<CopiedFile> files = copyPair(src, dst, options, true);
  // Only what was copied is deleted: a source replaced or changed since
  // stays, and the move says so.
  for (const CopiedFile& f : files) {
    if (!f.source->nameStillLeadsHere())
      throw UserError(base::formatText(
          base::translate("移動元ファイル %1 が移動中に変更されたため、削除していません"
                          "(移動先には変更前の内容を複写しました)"),
          {f.src}));
  }
  // The list aside, the file, then its lists: no instant shows a ".SCX"
  // beside no file.
  if (files.size() == 1) {
    deleteSource(src);
    return;
  }
  std::function<void()> putBack = putListAsideForRemoval(src);
  crashPoint(5);
  try {
    deleteSource(src);
  } catch (...) {
    putBack();
    throw;
  }
  crashPoint(6);
  for (const std::string& list : {companionOf(src), oldListPath(src)}) ::unlink(list.c_str());
}

}  // namespace rokuza::fileops
