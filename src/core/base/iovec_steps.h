#pragma once
// Walking a gathered write forward: a writev may take fewer bytes than
// asked, also part of a block.
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rokuza::base {

// Steps `first` past `written` bytes (and past empty blocks) and trims the
// block a short write ended in.
inline void advanceBlocks(std::vector<struct iovec>& iov, std::size_t& first, std::size_t written) {
  while (first < iov.size() && written >= iov[first].iov_len) written -= iov[first++].iov_len;
  if (first < iov.size() && written > 0) {
    iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + written;
    iov[first].iov_len -= written;
  }
  while (first < iov.size() && iov[first].iov_len == 0) ++first;
}

// Writes every block, again after short writes, interruptions and (on a
// non-blocking descriptor) until it is ready; `written` grows by what went
// out, also when it fails part way.  0, or the errno (ENOSPC when the
// system takes nothing).
int writeAllBlocks(int fd, std::vector<struct iovec>& iov, std::uint64_t& written);

}  // namespace rokuza::base
