#pragma once
// Finding the separately encoded pieces of an encrypted body.
//  - Types 3 to 8 end each piece with the one outermost block whose marker is
//    1: walk the blocks (byte 0 = L + 3, the block is 2L long, its marker at
//    offset L) until that block.
//  - Types 1 and 2 have no blocks: a 3500-byte plain piece is exactly 4000
//    encoded bytes, and any 4000-byte slice decodes on its own.
#include <cstddef>
#include <cstdint>

namespace rokuza::fileops {

inline constexpr std::size_t kPlainPieceSize = 3500;
inline constexpr std::size_t kGroupSliceSize = 4000;
// No encoder of ours makes a longer piece (the editor's whole text under
// "Type3" stays below 80 KB); a longer walk means a damaged body, and the
// bound keeps a decryption's memory small whatever the file holds.
inline constexpr std::size_t kMaxPieceBytes = 256 * 1024;

enum class PieceStatus {
  Complete,  // length holds the piece's length
  NeedMore,  // the piece goes on past the bytes given
  Damaged,   // no encoder made these bytes
};

struct PieceScan {
  PieceStatus status = PieceStatus::Damaged;
  std::size_t length = 0;
};

// p[0, avail): the body from the first byte of a piece; atEnd: nothing
// follows these bytes.  avail must be at least 1.  Never reads outside them.
PieceScan scanPiece(int type, const unsigned char* p, std::size_t avail, bool atEnd);

}  // namespace rokuza::fileops
