/*
 * Checks how scanPiece finds the end of the first encoded piece in a run of bytes. Types 3 to 8
 * are measured against real encoder output, types 1 and 2 are cut by size, and malformed data must
 * be reported as damaged.
 */
#include "core/fileops/piece_walker.h"

#include "core/cipher/cipher.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;

namespace {
// atEnd tells the scanner that nothing follows s, which decides between asking for more and giving
// a final answer.
PieceScan scan(int type, const std::string& s, bool atEnd = true) {
  return scanPiece(type, reinterpret_cast<const unsigned char*>(s.data()), s.size(), atEnd);
}
}  // namespace

TEST(PieceWalker, FindsEachSeparatelyEncodedPiece) {
  cipher::Engine engine(7);
  for (int type = 3; type <= 8; ++type) {
    std::vector<std::string> pieces;
    std::string body;
    // The zero length makes sure that an empty piece still has an extent of its own and does not
    // swallow its neighbour.
    for (std::size_t len : {3500u, 0u, 1u, 3500u, 248u, 249u}) {
      pieces.push_back(engine.SecEncode(type, std::string(len, 'a' + static_cast<char>(len % 26))));
      body += pieces.back();
    }
    std::size_t pos = 0;
    for (const auto& p : pieces) {
      PieceScan s = scan(type, body.substr(pos));
      ASSERT_EQ(s.status, PieceStatus::Complete) << type;
      EXPECT_EQ(s.length, p.size()) << type;
      // Cut anywhere inside, the piece asks for more, or at the end is damaged.
      EXPECT_EQ(scan(type, body.substr(pos, p.size() - 1), false).status, PieceStatus::NeedMore);
      EXPECT_EQ(scan(type, body.substr(pos, p.size() - 1), true).status, PieceStatus::Damaged);
      pos += p.size();
    }
  }
}

TEST(PieceWalker, GroupTypesSliceBy4000) {
  // Of 9000 bytes the first 4000 form a piece. A rest of 1000 is a whole piece at the end of the
  // data, but incomplete before it.
  EXPECT_EQ(scan(1, std::string(9000, 'x')).length, 4000u);
  EXPECT_EQ(scan(2, std::string(1000, 'x')).length, 1000u);
  EXPECT_EQ(scan(2, std::string(1000, 'x'), false).status, PieceStatus::NeedMore);
}

TEST(PieceWalker, DamagedBlocks) {
  EXPECT_EQ(scan(4, "\x03\x01").status, PieceStatus::Damaged);              // length byte below 4
  EXPECT_EQ(scan(4, "\x08\x05\x05\x05\x05").status, PieceStatus::Damaged);  // cut short
  EXPECT_EQ(scan(0, "abc").status, PieceStatus::Damaged);
  // Blocks that never end: stopped at the longest piece, not at the end of memory.
  std::string endless;
  while (endless.size() < kMaxPieceBytes + 1000)
    endless += std::string("\x07\x02\x03\x05\x02\x03\x04\x05", 8);
  // atEnd is false, so Damaged cannot come from running out of data.
  EXPECT_EQ(scan(5, endless, false).status, PieceStatus::Damaged);
}
