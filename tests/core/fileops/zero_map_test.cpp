/*
 * Checks the list of zero-byte offsets kept beside a file, from its encoding up to its use on
 * data. The encoder and decoder are tested on exact bytes, including the switch from 4-byte to
 * 8-byte values. The file-based pair is then run on pieces of a stream: one side turns zeros into
 * 0x01 and records where, the other puts them back and refuses a list that does not fit.
 */
#include "core/fileops/zero_map.h"

#include "core/base/error.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

TEST(ZeroMap, NarrowListIsPlainInt32LittleEndian) {
  // 0x7FFFFFFF is the largest offset that stays narrow. The explicit length is needed because the
  // bytes contain zeros.
  EXPECT_EQ(encodeZeroMap({0, 1, 0x01020304, 0x7FFFFFFF}),
            std::string("\0\0\0\0\1\0\0\0\x04\x03\x02\x01\xFF\xFF\xFF\x7F", 16));
  EXPECT_EQ(encodeZeroMap({}), "");
}

TEST(ZeroMap, OffsetsPast2GiBGoOnWideAfterTheEscape) {
  std::vector<std::uint64_t> offsets{5, 0x7FFFFFFF, 0x80000000ull, 0x123456789Aull};
  std::string bytes = encodeZeroMap(offsets);
  // Two narrow values (8 bytes), the escape (4) and two wide values (16) make 28.
  EXPECT_EQ(bytes.size(), 4u * 2 + 4 + 8 * 2);
  EXPECT_EQ(bytes.substr(8, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(bytes.substr(12, 8), std::string("\0\0\0\x80\0\0\0\0", 8));
  EXPECT_EQ(decodeZeroMap(bytes), offsets);
  // Fed a byte at a time, the same.
  ZeroMapDecoder dec;
  std::vector<std::uint64_t> got;
  for (char c : bytes) dec.feed(std::string_view(&c, 1), got);
  // finish is where a value cut short at the end would be noticed; feed can only wait for more
  // bytes.
  dec.finish();
  EXPECT_EQ(got, offsets);
}

TEST(ZeroMap, RefusesWhatNoWriterMade) {
  for (std::string bad : {std::string("\1\0\0\0\1\0\0\0", 8),          // not increasing
                          std::string("\2\0\0\0\1\0\0\0", 8),          // decreasing
                          std::string("\0\0\0\x80", 4),                // negative
                          std::string("\1\0\0", 3),                    // cut short
                          std::string("\xFF\xFF\xFF\xFF\1\0\0\0", 8),  // wide value cut short
                          std::string("\xFF\xFF\xFF\xFF\5\0\0\0\0\0\0\0", 12),  // needless wide
                          std::string("\xFF\xFF\xFF\xFF", 4),                   // escape alone
                          std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12)})
    EXPECT_THROW(decodeZeroMap(bad), UserError) << bad.size();
}

TEST(ZeroMap, RestoreChecksTheListBelongsToTheData) {
  TempDir d;
  auto restore = [&](std::vector<std::uint64_t> offsets, std::string data) {
    writeFile(d / "x.SCX", encodeZeroMap(offsets));
    ZeroMapRestore r(d / "x.SCX");
    // In two slices, as the pieces stream past.
    std::size_t half = data.size() / 2;
    // For the 8-byte sample the slices are 0 to 3 and 4 to 7, so offset 7 must be matched against
    // the second slice's start, not its local index.
    r.apply(0, reinterpret_cast<unsigned char*>(data.data()), half);
    r.apply(half, reinterpret_cast<unsigned char*>(data.data()) + half, data.size() - half);
    // Catches offsets that no slice reached, such as 9 in a 4-byte text.
    r.finish(data.size());
    return data;
  };
  EXPECT_EQ(restore({0, 3, 7}, "\1ab\1cde\1"), std::string("\0ab\0cde\0", 8));
  EXPECT_THROW(restore({1}, "\1ab"), UserError);       // no 0x01 there
  EXPECT_THROW(restore({0, 9}, "\1ab\1"), UserError);  // past the end
  ZeroMapRestore none(d / "absent.SCX");
  EXPECT_FALSE(none.active());
}

TEST(ZeroMap, WriterAndRestorerAcrossThe2GiBBoundary) {
  TempDir d;
  // The bytes around offset 2^31 of a large source, as the pieces stream past.
  const std::uint64_t at = kNarrowLimit - 3;
  std::string data("a\0\0b\0\0c", 7);  // zeros at 2^31-2, 2^31-1, 2^31+1, 2^31+2
  {
    ZeroMapMake make(d / "x.SCX");
    make.scan(5, reinterpret_cast<unsigned char*>(data.data()), 1);  // a piece without zeros
    make.scan(at, reinterpret_cast<unsigned char*>(data.data()), data.size());
    make.commit();
  }
  EXPECT_EQ(data, "a\1\1b\1\1c");
  // at + 2 is the last narrow offset and at + 4 the first wide one, so the list crosses the
  // escape.
  EXPECT_EQ(decodeZeroMap(readFile(d / "x.SCX")),
            (std::vector<std::uint64_t>{at + 1, at + 2, at + 4, at + 5}));
  ZeroMapRestore restore(d / "x.SCX");
  restore.apply(at, reinterpret_cast<unsigned char*>(data.data()), data.size());
  restore.finish(at + data.size());
  EXPECT_EQ(data, std::string("a\0\0b\0\0c", 7));
  EXPECT_EQ(restore.restored(), 4u);
}
