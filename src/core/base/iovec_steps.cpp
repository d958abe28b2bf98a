/*
 * Pushes a list of memory blocks through writev until the list is used up, moving its front
 * forward after each call; the caller's vector is trimmed in place.
 */
#include "core/base/iovec_steps.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace rokuza::base {

int writeAllBlocks(int fd, std::vector<struct iovec>& iov, std::uint64_t& written) {
  std::size_t first = 0;
  while (first < iov.size() && iov[first].iov_len == 0) ++first;
  while (first < iov.size()) {
    // writev rejects more than IOV_MAX entries, so a longer list goes out over several calls.
    const int n = static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX));
    ssize_t w = ::writev(fd, iov.data() + first, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor left non-blocking by whoever opened it.
        struct pollfd p {
          fd, POLLOUT, 0
        };
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        continue;
      }
      return errno;
    }
    // The block at `first` is never empty here, so 0 means no progress and looping would not end.
    if (w == 0) return ENOSPC;
    written += static_cast<std::uint64_t>(w);
    advanceBlocks(iov, first, static_cast<std::size_t>(w));
  }
  return 0;
}

}  // namespace rokuza::base
