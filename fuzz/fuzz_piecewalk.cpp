// The decryption's piece walker on arbitrary bodies: the first byte picks the
// type.  Pieces must tile the body exactly, never reach past it, and each
// piece must go through the decoder without harm.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cipher/cipher.h"
#include "core/fileops/piece_walker.h"

using namespace rokuza;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int type = data[0] % 10;  // 0 and 9 are no types: always damaged
  const std::uint8_t* body = data + 1;
  const std::size_t n = size - 1;
  static cipher::Engine engine(1);
  std::vector<std::uint8_t> out;
  std::size_t pos = 0;
  while (pos < n) {
    fileops::PieceScan s = fileops::scanPiece(type, body + pos, n - pos, true);
    // Seen without its end, a piece is either found the same or wants more.
    fileops::PieceScan partial = fileops::scanPiece(type, body + pos, n - pos, false);
    if (s.status == fileops::PieceStatus::NeedMore) __builtin_trap();
    if (partial.status == fileops::PieceStatus::Complete &&
        (s.status != fileops::PieceStatus::Complete || partial.length != s.length))
      __builtin_trap();
    if (s.status == fileops::PieceStatus::Damaged) break;
    if (s.length == 0 || s.length > n - pos) __builtin_trap();
    if (type >= 3 && s.length > fileops::kMaxPieceBytes + 2 * 252) __builtin_trap();
    if (cipher::validType(type)) {
      out.resize(cipher::decodedBound(type, s.length) + 1);
      engine.SecDecode(type, body + pos, s.length, out.data());
    }
    pos += s.length;
  }
  if (pos > n) __builtin_trap();
  return 0;
}
