/*
 * Checks that each errno from 1 to 133 has a Japanese reason without Latin letters, and that an
 * unknown number is shown.
 */
#include "core/base/io_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

using rokuza::base::ioReason;

namespace {
// Bytes of multibyte UTF-8 characters are all above 0x7F, so Japanese text cannot match by
// accident.
bool hasLatinLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}
}  // namespace

TEST(IoReason, EveryReasonIsJapanese) {
  for (int err = 1; err < 134; ++err) {
    const std::string r = ioReason(err);
    EXPECT_FALSE(r.empty()) << err;
    EXPECT_FALSE(hasLatinLetter(r)) << err << ": " << r;
  }
  EXPECT_EQ(ioReason(ENOENT), "ファイルまたはディレクトリが見つかりません");
  EXPECT_NE(ioReason(EINVAL), ioReason(12345));
  EXPECT_NE(ioReason(12345).find("12345"), std::string::npos);
}
