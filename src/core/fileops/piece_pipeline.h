#pragma once
// The read / code / write pipeline of every conversion of a file, both
// directions, types 1 to 8 and Type9.  One reader thread fills a ring of
// slots, long-lived workers code the pieces of each slot with engines of
// their own, and the calling thread writes the slots out in order.  Type9's
// stream is sequential: one worker codes its chunks in order.  Hand-offs
// happen once per slot (some MiB), never per piece, and a thread with nothing
// to do spins a little before it sleeps.
//
// Pieces are found in one of two ways:
//  - Fixed: every piece but the last of the input is `pieceIn` bytes.
//  - Walk (the bodies of types 3 to 8): the reader walks the blocks of each
//    step it reads while they are in the cache, so the slot reaches the
//    workers with its pieces found.  A piece cut by the end of a slot is
//    carried to the front of the next one.
// Either way the workers take the pieces one by one without a lock.  Piece i
// of the run is coded with a random source of its own, seeded from one draw
// of the program-wide engine and i, so the output is the same for any
// number of workers and any order of work.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/cipher/cipher.h"

namespace rokuza::fileops {

// Workers for a type when the user did not choose: the cheap types gain
// nothing from more threads than the reader and writer can feed.
unsigned defaultWorkerCount(int type, bool encrypt);
unsigned defaultWorkerCount();  // one per usable processor, at most kMaxWorkers
// The processors this process may run on: its affinity mask, bounded by the
// CPU quota of its cgroup.
unsigned usableProcessors();
inline constexpr unsigned kMaxWorkers = 16;
// The most pieces a walked slot of this many input bytes may hold; more
// means a damaged body.
std::size_t walkPieceLimit(std::size_t slotInputBytes);

struct PipelinePiece {
  std::size_t at = 0, len = 0;        // in the slot's input
  std::size_t outAt = 0, outLen = 0;  // in the slot's output
};

struct PipelineSlot {
  std::vector<unsigned char> in;   // [0, prefix) carry room, then the read area
  std::vector<unsigned char> out;  // coded pieces, each at its outAt
  std::vector<PipelinePiece> pieces;
  std::size_t bodyAt = 0;   // first input byte of this slot's pieces
  std::size_t bodyEnd = 0;  // end of the bytes read
  bool last = false;        // nothing follows in the input
  std::uint64_t index = 0;
  std::uint64_t firstPiece = 0;  // the run's number of this slot's first piece
};

class PiecePipeline {
 public:
  struct Layout {
    bool walk = false;            // types 3 to 8 in decryption
    int type = 0;                 // for the walk
    std::size_t pieceIn = 0;      // Fixed: input bytes of a full piece
    std::size_t outStride = 0;    // Fixed: output room of each piece
    std::size_t readBytes = 0;    // read area of a slot
    std::size_t prefixBytes = 0;  // Walk: carry room before it
    std::size_t outBytes = 0;     // Walk: output room of a slot
    unsigned slots = 4;
    // One worker codes every piece in order and the cipher's engines are
    // not used: a stream whose state runs from piece to piece (Type9).
    bool sequential = false;
  };
  // Reader thread: fills dst[0, cap) and returns how many bytes it put
  // there; sets last when the input has nothing more.  Never called again
  // after last.
  using ReadFn = std::function<std::size_t(unsigned char* dst, std::size_t cap, bool& last)>;
  // A worker: codes one piece into dst (room: the layout's stride or the
  // type's bound) and returns the coded length; final: no piece follows it.
  // Throws to fail the run.
  using CodeFn = std::function<std::size_t(cipher::Engine&, const unsigned char* src, std::size_t n,
                                           unsigned char* dst, bool final)>;
  // The calling thread: writes a coded slot (its pieces in order).
  using WriteFn = std::function<void(PipelineSlot&)>;

  PiecePipeline(const Layout& layout, unsigned workers, bool oneEmptyPiece);
  // Runs to the end of the input; rethrows the first failure of any thread
  // after all of them have stopped.
  void run(const ReadFn& read, const CodeFn& code, const WriteFn& write);

  unsigned workers() const { return workers_; }

 private:
  class Run;
  Layout layout_;
  unsigned workers_;
  bool oneEmptyPiece_;
};

}  // namespace rokuza::fileops
