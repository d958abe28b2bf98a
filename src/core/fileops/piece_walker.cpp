/*
 * Measures the piece at the front of a buffer by hopping from block to block, without decoding
 * anything.
 */
#include "core/fileops/piece_walker.h"

namespace rokuza::fileops {

PieceScan scanPiece(int type, const unsigned char* p, std::size_t avail, bool atEnd) {
  if (avail == 0) return {atEnd ? PieceStatus::Damaged : PieceStatus::NeedMore, 0};
  if (type == 1 || type == 2) {
    if (avail >= kGroupSliceSize) return {PieceStatus::Complete, kGroupSliceSize};
    if (atEnd) return {PieceStatus::Complete, avail};
    return {PieceStatus::NeedMore, 0};
  }
  if (type < 3 || type > 8) return {PieceStatus::Damaged, 0};
  const PieceScan needMore{atEnd ? PieceStatus::Damaged : PieceStatus::NeedMore, 0};
  std::size_t a = 0;
  for (;;) {
    if (a >= avail) return needMore;
    const unsigned b = p[a];
    if (b < 4) return {PieceStatus::Damaged, 0};
    const std::size_t len = b - 3;
    // A first byte of 10 gives len 7: the block takes 14 bytes, so having all of them also keeps
    // the marker read at offset 7 inside the buffer.
    if (avail - a < 2 * len) return needMore;
    const unsigned marker = p[a + len];
    a += 2 * len;
    if (marker == 1) return {PieceStatus::Complete, a};
    if (a >= kMaxPieceBytes) return {PieceStatus::Damaged, 0};
  }
}

}  // namespace rokuza::fileops
