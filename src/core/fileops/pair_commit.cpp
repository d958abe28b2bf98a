#include "core/fileops/pair_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "core/base/atomic_output.h"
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

bool changedBefore(const struct stat& a, const struct stat& b) {
  return a.st_ctim.tv_sec != b.st_ctim.tv_sec ? a.st_ctim.tv_sec < b.st_ctim.tv_sec
                                              : a.st_ctim.tv_nsec < b.st_ctim.tv_nsec;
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
  if (asideThere && !asideIsCurrentList(secTarget)) {
    removeAside(aside);
    asideThere = false;
  }
  if (asideThere) return true;  // it holds the old file's list already
  // A list reached through a symbolic link (written through as before), or
  // no list before or after: nothing to keep aside.
  if ((exists(listName) && !oldList) || (!oldList && !newList)) return false;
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

// Into a name that holds no file: the new list waits as ".SCO" (beside no
// file it serves nothing), the file goes in and finds its list there, and
// the list takes its own name last.  No instant shows a ".SCX" beside no
// file.  A ".SCO" or ".SCX" already there serves no file: they go first.
void commitIntoFreeName(AtomicOutput& sec, const std::string& listPath,
                        const std::function<void(const std::string&)>& commitListAs) {
  // Beside the list, in its directory (a ".SEC" named through a link may
  // lie elsewhere): where readers look for it.
  const std::string aside = oldListPath(listPath);
  removeRegularFile(aside, "ゼロバイト一覧ファイル");
  removeRegularFile(listPath, "ゼロバイト一覧ファイル");
  crashPoint(1);
  if (commitListAs) commitListAs(aside);
  crashPoint(2);
  sec.commit();
  crashPoint(3);
  if (commitListAs) {
    if (::rename(aside.c_str(), listPath.c_str()) != 0)
      throwIo(base::formatText(base::translate("ゼロバイト一覧ファイル %1 を作成できません"),
                               {listPath}),
              errno);
    syncDirectoryOf(listPath);
  }
  crashPoint(4);
}

void finishPair(AtomicOutput& sec, bool aside) {
  crashPoint(2);
  sec.commit();
  crashPoint(3);
  if (aside) removeAside(oldListPath(sec.target()));
  crashPoint(4);
}

}  // namespace

bool asideIsCurrentList(const std::string& secPath) {
  struct stat sec {
  }, list{}, aside{};
  if (::lstat(oldListPath(secPath).c_str(), &aside) != 0 || !S_ISREG(aside.st_mode)) return false;
  if (::stat(secPath.c_str(), &sec) != 0) return false;
  if (::lstat(text::changeExtension(secPath, text::kZeroListExt).c_str(), &list) != 0) return true;
  // The ".SEC" went in after its list: removing the old one was all that
  // was left.  A ".SCO" newer than the ".SCX" was not put aside before it.
  return changedBefore(sec, list) && !changedBefore(list, aside);
}

std::function<void()> putListAsideForRemoval(const std::string& secPath) {
  const std::string list = text::changeExtension(secPath, text::kZeroListExt);
  const std::string aside = oldListPath(secPath);
  if (!isPlainFile(list)) return [] {};
  if (asideIsCurrentList(secPath)) {
    // The ".SCO" is the file's list already; the ".SCX" is not.
    if (::unlink(list.c_str()) != 0 && errno != ENOENT)
      throwIo(
          base::formatText(base::translate("ゼロバイト一覧ファイル %1 を削除できません"), {list}),
          errno);
    syncDirectoryOf(list);
    return [] {};
  }
  if (::rename(list.c_str(), aside.c_str()) != 0)
    throwIo(base::formatText(base::translate("ゼロバイト一覧ファイル %1 を削除できません"), {list}),
            errno);
  syncDirectoryOf(list);
  return [list, aside] {
    if (::rename(aside.c_str(), list.c_str()) == 0) syncDirectoryOf(list);
  };
}

std::string currentListPath(const std::string& secPath) {
  return asideIsCurrentList(secPath) ? oldListPath(secPath)
                                     : text::changeExtension(secPath, text::kZeroListExt);
}

void commitPair(AtomicOutput& sec, ZeroMapMake& list) {
  if (!exists(sec.target())) {
    commitIntoFreeName(sec, list.listPath(),
                       list.found() ? std::function<void(const std::string&)>(
                                          [&list](const std::string& p) { list.commitAs(p); })
                                    : nullptr);
    return;
  }
  const bool aside = putOldListAside(sec.target(), list.listPath(), list.found());
  crashPoint(1);
  list.commit();  // the new list, or none (an old one there goes)
  finishPair(sec, aside);
}

void commitPair(AtomicOutput& sec, AtomicOutput* list, const std::string& listPath) {
  if (!exists(sec.target())) {
    commitIntoFreeName(sec, listPath,
                       list ? std::function<void(const std::string&)>(
                                  [list](const std::string& p) { list->commitAs(p); })
                            : nullptr);
    return;
  }
  const bool aside = putOldListAside(sec.target(), listPath, list != nullptr);
  crashPoint(1);
  if (list)
    list->commit();
  else
    removeRegularFile(listPath, base::translate("ゼロバイト一覧ファイル"));
  finishPair(sec, aside);
}

}  // namespace rokuza::fileops
