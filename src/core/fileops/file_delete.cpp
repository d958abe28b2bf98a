#include "core/fileops/file_delete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/posix_file.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

std::string deleteQuestion(std::string_view name) {
  return base::formatText(base::translate("本当に %1 を削除してもいいですか？"), {name});
}

std::string deleteFailedMessage(std::string_view name, int err) {
  if (err == ENOENT)
    return base::formatText(base::translate("%1 は存在しません\n削除処理を中止します！"), {name});
  return base::formatText(base::translate("%1 を削除できません (%2)\n削除処理を中止します！"),
                          {name, ioReason(err)});
}

std::uint64_t wipedSize(std::uint64_t size) {
  std::uint64_t blocks = std::max<std::uint64_t>(1, (size + kWipeBlock - 1) / kWipeBlock);
  return blocks * kWipeBlock;
}

void wipeFile(const std::string& name, const ProgressFn& progress) {
  const std::string openMsg =
      base::formatText(base::translate("ファイル %1 を消去できません"), {name});
  int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return;  // a symbolic link: only the link goes
    throwIo(openMsg, errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throwIo(openMsg, errno);
  if (!S_ISREG(st.st_mode)) throwIo(openMsg, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (st.st_nlink > 1) return;

  const std::string failed =
      base::formatText(base::translate("ファイル %1 の消去に失敗しました"), {name});
  const std::uint64_t total = wipedSize(static_cast<std::uint64_t>(st.st_size));
  // Whole blocks at a time; the bytes on disk are the same as block by block.
  std::vector<unsigned char> blanks(kWipeBlock * 2048, kWipeByte);
  std::uint64_t pos = 0;
  while (pos < total) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(blanks.size(), total - pos));
    ssize_t w = ::pwrite(fd, blanks.data(), n, static_cast<off_t>(pos));
    if (w < 0) {
      if (errno == EINTR) continue;
      throwIo(failed, errno);
    }
    if (w == 0) throwIo(failed, ENOSPC);
    pos += static_cast<std::uint64_t>(w);
    reportProgress(progress, pos, total);
  }
  // The blanks must reach the disk before the name goes, or the old data
  // would stay there.
  if (::fsync(fd) != 0) throwIo(failed, errno);
}

bool hasOtherNames(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

void FileDelete(const std::string& name, const DeleteOptions& options) {
  // The lists of a ".SEC" file: its own and one an interrupted commit left aside.
  std::vector<std::string> lists;
  if (options.withCompanion && text::extensionIs(name, text::kSecExt))
    lists = {text::changeExtension(name, text::kZeroListExt),
             text::changeExtension(name, kOldListExt)};
  if (options.wipe) {
    wipeFile(name, options.progress);
    // The positions of the zero bytes are the file's too.
    for (const std::string& list : lists) {
      struct stat st {};
      if (::lstat(list.c_str(), &st) == 0 && S_ISREG(st.st_mode)) wipeFile(list);
    }
  }
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw UserError(deleteFailedMessage(name, EISDIR));
  // The list aside first, the file, then the lists: no instant shows a
  // ".SCX" beside no file.
  std::function<void()> putBack = [] {};
  if (!lists.empty()) putBack = putListAsideForRemoval(name);
  crashPoint(5);
  if (::unlink(name.c_str()) != 0) {
    const int err = errno;
    putBack();
    throw UserError(deleteFailedMessage(name, err));
  }
  crashPoint(6);
  for (const std::string& list : lists) ::unlink(list.c_str());
}

}  // namespace rokuza::fileops
