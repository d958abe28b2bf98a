#include "core/fileops/pair_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/base/translation.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/zero_map.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

bool isPlainFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string oldListPath(const std::string& secPath) {
  return text::changeExtension(secPath, kOldListExt);
}

std::string asideListUsedNotice(const std::string& asidePath) {
  return base::formatText(
      base::translate("ゼロバイト一覧ファイル %1 (中断された暗号化で残された一覧) を使って"
                      "復元しました。このファイルには整合性情報がないため、"
                      "この一覧がこのファイルのものかは確かめられません"),
      {asidePath});
}

void crashPoint(int n) {
  // Read each time: a test sets it in a child process just before the run.
  const char* at = std::getenv("ROKUZA_TEST_CRASH_AT");
  if (at && std::atoi(at) == n) ::_exit(86);
}

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether the ".SEC" went in after the ".SCX" beside it (by their change
// times): then a ".SCO" there is what an interrupted commit failed to remove.
bool secNewerThanList(const std::string& sec, const std::string& list) {
  struct stat a {
  }, b{};
  if (::stat(sec.c_str(), &a) != 0 || ::lstat(list.c_str(), &b) != 0) return false;
  return a.st_ctim.tv_sec != b.st_ctim.tv_sec ? a.st_ctim.tv_sec > b.st_ctim.tv_sec
                                              : a.st_ctim.tv_nsec >= b.st_ctim.tv_nsec;
}

void removeAside(const std::string& aside) {
  if (::unlink(aside.c_str()) != 0 && errno != ENOENT)
    throwIo(
        base::formatText(base::translate("ゼロバイト一覧ファイル %1 を削除できません"), {aside}),
        errno);
  syncDirectoryOf(aside);
}

// The first steps: the old list (or an empty marker) aside.  False when no
// ".SCO" is needed.
bool putOldListAside(const std::string& secTarget, const std::string& listName, bool newList) {
  const std::string aside = oldListPath(secTarget);
  const bool oldList = isPlainFile(listName);
  bool asideThere = isPlainFile(aside);
  if (asideThere && oldList && secNewerThanList(secTarget, listName)) {
    removeAside(aside);
    asideThere = false;
  }
  if (asideThere) return true;  // it holds the old file's list already
  // No replaced file, or a list reached through a symbolic link (written
  // through as before), or no list before or after: nothing to keep aside.
  if (!exists(secTarget) || (exists(listName) && !oldList) || (!oldList && !newList)) return false;
  if (oldList) {
    if (::rename(listName.c_str(), aside.c_str()) != 0)
      throwIo(base::formatText(base::translate("ゼロバイト一覧ファイル %1 を置き換えられません"),
                               {listName}),
              errno);
  } else {
    // The replaced file had no list: an empty one aside says so, or the new
    // list would be taken for its own.
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
      throwIo(
          base::formatText(base::translate("ゼロバイト一覧ファイル %1 を作成できません"), {aside}),
          errno);
    ::fsync(fd);
    ::close(fd);
  }
  syncDirectoryOf(aside);
  return true;
}

void finishPair(AtomicOutput& sec, bool aside) {
  crashPoint(2);
  sec.commit();
  crashPoint(3);
  if (aside) removeAside(oldListPath(sec.target()));
  crashPoint(4);
}

}  // namespace

void commitPair(AtomicOutput& sec, ZeroMapMake& list) {
  const bool aside = putOldListAside(sec.target(), list.listPath(), list.found());
  crashPoint(1);
  list.commit();  // the new list, or none (an old one there goes)
  finishPair(sec, aside);
}

void commitPair(AtomicOutput& sec, AtomicOutput* list, const std::string& listPath) {
  const bool aside = putOldListAside(sec.target(), listPath, list != nullptr);
  crashPoint(1);
  if (list)
    list->commit();
  else
    removeRegularFile(listPath, base::translate("ゼロバイト一覧ファイル"));
  finishPair(sec, aside);
}

}  // namespace rokuza::fileops
