#include "core/fileops/piece_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/base/error.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/piece_walker.h"

namespace rokuza::fileops {

namespace {

// Each worker's generator starts from a fixed state of its own.
constexpr std::uint64_t kWorkerSeedBase = 0x52C0'5EC0'0000'0000ull;
// Fixed pieces are dealt to the workers in rounds of this many, as the
// conversions of before did (their batches held 128 pieces).
constexpr std::size_t kAssignPeriod = 128;
// A walking worker takes pieces until it holds this many body bytes.
constexpr std::size_t kClaimBytes = 64 * 1024;

}  // namespace

unsigned defaultWorkerCount() {
  unsigned hw = std::thread::hardware_concurrency();
  return std::clamp(hw == 0 ? 1u : hw, 1u, kMaxWorkers);
}

unsigned defaultWorkerCount(int type, bool encrypt) {
  const unsigned all = defaultWorkerCount();
  // GroupAdd (types 1, 2) and RandOffset alone (type 5) run at several
  // hundred MB/s a core, and every decoder is cheaper than its encoder: past
  // these counts the reader and the writer set the pace and more workers
  // only wait on each other.
  unsigned want = all;
  if (type == 1 || type == 2)
    want = 2;
  else if (type == 5)
    want = encrypt ? 4 : 2;
  else if (!encrypt)
    want = type <= 4 ? 4 : 8;
  return std::min(all, want);
}

struct PiecePipeline::Shared {
  struct State {
    PipelineSlot slot;
    bool filled = false;
    bool coded = false;
    unsigned workersLeft = 0;
    // the walk
    bool begun = false;
    bool scanDone = false;
    bool carryTaken = false;
    unsigned inFlight = 0;
    std::size_t cursor = 0, outCursor = 0;
    std::size_t carryAt = 0, carryLen = 0;
  };
  std::vector<State> ring;
  std::mutex mu;
  std::condition_variable workCv, writeCv, freeCv;
  std::uint64_t filledCount = 0;
  std::uint64_t writtenCount = 0;
  std::uint64_t endSlots = UINT64_MAX;
  bool failed = false;
  std::exception_ptr error;

  State& at(std::uint64_t s) { return ring[s % ring.size()]; }
  void fail(std::exception_ptr e) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (!error) error = e;
      failed = true;
    }
    workCv.notify_all();
    writeCv.notify_all();
    freeCv.notify_all();
  }
};

PiecePipeline::PiecePipeline(const Layout& layout, unsigned workers, bool oneEmptyPiece)
    : layout_(layout),
      workers_(std::clamp(workers == 0 ? defaultWorkerCount() : workers, 1u, kMaxWorkers)),
      oneEmptyPiece_(oneEmptyPiece) {}

void PiecePipeline::run(const ReadFn& read, const CodeFn& code, const WriteFn& write) {
  const Layout L = layout_;
  const unsigned W = workers_;
  Shared sh;
  sh.ring.resize(std::max(2u, L.slots));
  const std::size_t maxPieces =
      L.walk ? (L.prefixBytes + L.readBytes) / 2 / 64 + 16  // pieces under 128 bytes: damaged
             : (L.readBytes + L.pieceIn - 1) / L.pieceIn + 1;
  for (auto& st : sh.ring) {
    st.slot.in.resize(L.prefixBytes + L.readBytes);
    st.slot.out.resize(L.walk ? L.outBytes : maxPieces * L.outStride);
    st.slot.pieces.reserve(maxPieces);
  }

  std::vector<std::unique_ptr<cipher::Engine>> engines;
  if (W == 1) {
    engines.push_back(std::make_unique<cipher::Engine>(cipher::engine()));
  } else {
    for (unsigned w = 0; w < W; ++w)
      engines.push_back(std::make_unique<cipher::Engine>(kWorkerSeedBase + w));
  }

  auto reader = [&] {
    try {
      for (std::uint64_t s = 0;; ++s) {
        Shared::State* st;
        {
          std::unique_lock<std::mutex> lock(sh.mu);
          sh.freeCv.wait(lock, [&] { return sh.failed || sh.writtenCount + sh.ring.size() > s; });
          if (sh.failed) return;
          st = &sh.at(s);
          *st = Shared::State{std::move(st->slot)};
          st->slot.index = s;
          st->slot.pieces.clear();
        }
        bool last = false;
        const std::size_t n = read(st->slot.in.data() + L.prefixBytes, L.readBytes, last);
        PipelineSlot& sl = st->slot;
        sl.bodyAt = L.prefixBytes;
        sl.bodyEnd = L.prefixBytes + n;
        sl.last = last;
        if (!L.walk) {
          std::size_t count = (n + L.pieceIn - 1) / L.pieceIn;
          if (count == 0 && s == 0 && oneEmptyPiece_) count = 1;
          for (std::size_t i = 0; i < count; ++i) {
            const std::size_t start = i * L.pieceIn;
            sl.pieces.push_back({sl.bodyAt + start, std::min(L.pieceIn, n - std::min(n, start)),
                                 i * L.outStride, 0});
          }
        }
        {
          std::lock_guard<std::mutex> lock(sh.mu);
          st->filled = true;
          st->workersLeft = W;
          sh.filledCount = s + 1;
          if (last) sh.endSlots = s + 1;
        }
        sh.workCv.notify_all();
        if (last) return;
      }
    } catch (...) {
      sh.fail(std::current_exception());
    }
  };

  // Under the lock: a walked slot is coded once its pieces are all decoded and
  // the piece it cut short has moved on to the next slot.
  auto walkComplete = [&](Shared::State& st) {
    if (st.coded || !st.scanDone || st.inFlight != 0) return;
    if (!st.carryTaken && !st.slot.last) return;
    st.coded = true;
    sh.writeCv.notify_all();
  };

  auto worker = [&](unsigned w) {
    cipher::Engine& engine = *engines[w];
    try {
      for (std::uint64_t s = 0;; ++s) {
        std::unique_lock<std::mutex> lock(sh.mu);
        sh.workCv.wait(lock, [&] { return sh.failed || sh.filledCount > s || sh.endSlots <= s; });
        if (sh.failed || sh.endSlots <= s) return;
        Shared::State& st = sh.at(s);
        PipelineSlot& sl = st.slot;
        if (!L.walk) {
          lock.unlock();
          for (std::size_t i = 0; i < sl.pieces.size(); ++i) {
            if ((i % kAssignPeriod) % W != w) continue;
            PipelinePiece& p = sl.pieces[i];
            p.outLen = code(engine, sl.in.data() + p.at, p.len, sl.out.data() + p.outAt);
          }
          lock.lock();
          if (--st.workersLeft == 0) {
            st.coded = true;
            sh.writeCv.notify_all();
          }
          continue;
        }
        // The walk: the slot before must have found where its last piece ends.
        // A worker that comes late may find either slot already written and
        // its place taken by a later one; then there is nothing left for it.
        if (s > 0) {
          sh.workCv.wait(lock, [&] {
            const Shared::State& prev = sh.at(s - 1);
            return sh.failed || prev.slot.index != s - 1 || prev.scanDone;
          });
          if (sh.failed) return;
        }
        if (sl.index != s) continue;
        if (!st.begun) {
          st.begun = true;
          if (s > 0) {
            Shared::State& prev = sh.at(s - 1);
            sl.bodyAt = L.prefixBytes - prev.carryLen;
            std::memcpy(sl.in.data() + sl.bodyAt, prev.slot.in.data() + prev.carryAt,
                        prev.carryLen);
            prev.carryTaken = true;
            walkComplete(prev);
          }
          st.cursor = sl.bodyAt;
        }
        while (!st.scanDone) {
          const std::size_t first = sl.pieces.size();
          std::size_t bytes = 0;
          while (bytes < kClaimBytes && !st.scanDone) {
            if (st.cursor == sl.bodyEnd) {
              st.scanDone = true;
              break;
            }
            PieceScan sc =
                scanPiece(L.type, sl.in.data() + st.cursor, sl.bodyEnd - st.cursor, sl.last);
            if (sc.status == PieceStatus::Damaged) throw UserError(kDamagedBodyMessage);
            if (sc.status == PieceStatus::NeedMore) {
              st.carryAt = st.cursor;
              st.carryLen = sl.bodyEnd - st.cursor;
              if (st.carryLen > L.prefixBytes) throw UserError(kDamagedBodyMessage);
              st.scanDone = true;
              break;
            }
            const std::size_t need = cipher::decodedBound(L.type, sc.length) + 1;
            if (sl.pieces.size() == sl.pieces.capacity() || st.outCursor + need > sl.out.size())
              throw UserError(kDamagedBodyMessage);  // pieces far shorter than any encoder makes
            sl.pieces.push_back({st.cursor, sc.length, st.outCursor, 0});
            st.cursor += sc.length;
            st.outCursor += need;
            bytes += sc.length;
          }
          const std::size_t count = sl.pieces.size() - first;
          st.inFlight += static_cast<unsigned>(count);
          if (st.scanDone) sh.workCv.notify_all();
          // The vector never grows past its reserve: these stay put.
          PipelinePiece* mine = sl.pieces.data() + first;
          lock.unlock();
          for (std::size_t k = 0; k < count; ++k) {
            PipelinePiece& p = mine[k];
            p.outLen = code(engine, sl.in.data() + p.at, p.len, sl.out.data() + p.outAt);
          }
          lock.lock();
          st.inFlight -= static_cast<unsigned>(count);
        }
        walkComplete(st);
      }
    } catch (...) {
      sh.fail(std::current_exception());
    }
  };

  std::thread readerThread(reader);
  std::vector<std::thread> threads;
  threads.reserve(W);
  for (unsigned w = 0; w < W; ++w) threads.emplace_back(worker, w);

  try {
    for (std::uint64_t s = 0;; ++s) {
      Shared::State* st;
      {
        std::unique_lock<std::mutex> lock(sh.mu);
        sh.writeCv.wait(lock, [&] {
          return sh.failed || sh.endSlots <= s || (sh.at(s).slot.index == s && sh.at(s).coded);
        });
        if (sh.failed || sh.endSlots <= s) break;
        st = &sh.at(s);
      }
      write(st->slot);
      {
        std::lock_guard<std::mutex> lock(sh.mu);
        sh.writtenCount = s + 1;
      }
      sh.freeCv.notify_one();
    }
  } catch (...) {
    sh.fail(std::current_exception());
  }
  // A finished run wakes nobody: say so, so that every thread leaves.
  {
    std::lock_guard<std::mutex> lock(sh.mu);
    if (!sh.failed && sh.endSlots == UINT64_MAX) sh.failed = true;
  }
  sh.workCv.notify_all();
  sh.freeCv.notify_all();
  readerThread.join();
  for (auto& t : threads) t.join();
  if (W == 1) cipher::engine() = *engines[0];
  if (sh.error) std::rethrow_exception(sh.error);
}

}  // namespace rokuza::fileops
