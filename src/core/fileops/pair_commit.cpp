#include "core/fileops/pair_commit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

void crashPoint(int n) {
  // Read each time: a test sets it in a child process just before the run.
  const char* at = std::getenv("ROKUZA_TEST_CRASH_AT");
  if (at && std::atoi(at) == n) ::_exit(86);
}

void commitPair(AtomicOutput& sec, ZeroMapMake& list) {
  const std::string& listName = list.listPath();
  const std::string aside = oldListPath(sec.target());
  // A list reached through a symbolic link stays where it is: the new one is
  // written through the link as before.
  const bool moveAside = isPlainFile(listName);
  if (moveAside) {
    if (::rename(listName.c_str(), aside.c_str()) != 0)
      throwIo("ゼロバイト一覧ファイル " + listName + " を置き換えられません", errno);
    syncDirectoryOf(aside);
  }
  crashPoint(1);
  list.commit();  // the new list, or nothing (the old one is aside already)
  crashPoint(2);
  sec.commit();
  crashPoint(3);
  if (moveAside || isPlainFile(aside)) {
    ::unlink(aside.c_str());
    syncDirectoryOf(aside);
  }
  crashPoint(4);
}

}  // namespace rokuza::fileops
