// Preloaded into rokuza-cli by the tests: a file system like FAT over FUSE,
// without Unix modes or owners (fchmod: ENOSYS, fchown: EPERM) and without
// O_TMPFILE.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

int refuseTmpfile(const char* name, int dirfd, const char* path, int flags, va_list ap) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(ap, mode_t);
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name));
  return real(dirfd, path, flags, mode);
}

}  // namespace

extern "C" {

int fchmod(int, mode_t) {
  errno = ENOSYS;
  return -1;
}

int fchown(int, uid_t, gid_t) {
  errno = EPERM;
  return -1;
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  int r = refuseTmpfile("openat", dirfd, path, flags, ap);
  va_end(ap);
  return r;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  int r = refuseTmpfile("openat64", dirfd, path, flags, ap);
  va_end(ap);
  return r;
}
}
