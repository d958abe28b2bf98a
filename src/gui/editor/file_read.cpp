#include "gui/editor/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "gui/editor/editor_texts.h"

namespace rokuza::gui {

namespace {

QString reason(int err) {
  return QString::fromStdString(base::ioReason(err));
}

[[noreturn]] void fail(const QString& path, int err) {
  throw UserError(QString::fromUtf8(editor_texts::kReadError).arg(path, reason(err)).toStdString());
}

}  // namespace

std::uint64_t fileSizeOf(const QString& path) {
  struct stat st {};
  if (::stat(path.toLocal8Bit().constData(), &st) != 0) fail(path, errno);
  if (S_ISDIR(st.st_mode)) fail(path, EISDIR);
  return static_cast<std::uint64_t>(st.st_size);
}

std::string readWholeFile(const QString& path) {
  int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  std::string out;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      fail(path, err);
    }
    if (n == 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace rokuza::gui
