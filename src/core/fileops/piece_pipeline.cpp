#include "core/fileops/piece_pipeline.h"

#include <algorithm>
#include <atomic>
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
    // Under the lock.
    bool filled = false;
    bool coded = false;
    unsigned workersLeft = 0;
    bool begun = false;
    bool carryTaken = false;
    // Workers in the lock-free loop of this state: the reader refills it
    // only when none is left, so no worker ever acts on a later slot's
    // counters believing they are its own.
    unsigned active = 0;
    // The walk: one worker at a time holds the scan token and publishes the
    // pieces it found; the others take published pieces without a lock.
    // The token is (index + 1) * 2 when free, + 1 when held: a worker still
    // spinning on this state's earlier use can neither take nor give back
    // the token of a later one.
    std::atomic<std::uint64_t> token{1};
    std::atomic<bool> scanDone{false};
    std::atomic<std::size_t> published{0}, taken{0}, decoded{0};
    std::size_t cursor = 0, outCursor = 0;  // the scanner's
    std::size_t carryAt = 0, carryLen = 0;  // set before scanDone
    void reset(std::uint64_t index) {
      filled = coded = begun = carryTaken = false;
      workersLeft = 0;
      // Held until the carry of the slot before is in (see begin).
      token = (index + 1) * 2 + 1;
      scanDone = false;
      published = 0;
      taken = 0;
      decoded = 0;
      cursor = outCursor = carryAt = carryLen = 0;
      slot.index = index;
      slot.pieces.clear();
    }
  };
  std::vector<State> ring;
  std::mutex mu;
  std::condition_variable workCv, writeCv, freeCv;
  std::uint64_t filledCount = 0;
  std::uint64_t writtenCount = 0;
  std::uint64_t endSlots = UINT64_MAX;
  bool failed = false;
  std::atomic<bool> stop{false};  // failed, for the loops that take no lock
  std::exception_ptr error;

  State& at(std::uint64_t s) { return ring[s % ring.size()]; }
  void fail(std::exception_ptr e) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (!error) error = e;
      failed = true;
      stop = true;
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
  sh.ring = std::vector<Shared::State>(std::max(2u, L.slots));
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
          sh.freeCv.wait(lock, [&] {
            return sh.failed || (sh.writtenCount + sh.ring.size() > s && sh.at(s).active == 0);
          });
          if (sh.failed) return;
          st = &sh.at(s);
          st->reset(s);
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
    if (st.coded || !st.scanDone || st.decoded != st.published) return;
    if (!st.carryTaken && !st.slot.last) return;
    st.coded = true;
    sh.writeCv.notify_all();
  };

  // The scanner's turn: finds the next pieces of the slot and publishes them.
  auto scanSome = [&](Shared::State& st) {
    PipelineSlot& sl = st.slot;
    std::size_t bytes = 0;
    bool done = false;
    while (bytes < kClaimBytes) {
      if (st.cursor == sl.bodyEnd) {
        done = true;
        break;
      }
      PieceScan sc = scanPiece(L.type, sl.in.data() + st.cursor, sl.bodyEnd - st.cursor, sl.last);
      if (sc.status == PieceStatus::Damaged) throw UserError(kDamagedBodyMessage);
      if (sc.status == PieceStatus::NeedMore) {
        st.carryAt = st.cursor;
        st.carryLen = sl.bodyEnd - st.cursor;
        if (st.carryLen > L.prefixBytes) throw UserError(kDamagedBodyMessage);
        done = true;
        break;
      }
      const std::size_t need = cipher::decodedBound(L.type, sc.length) + 1;
      if (sl.pieces.size() == sl.pieces.capacity() || st.outCursor + need > sl.out.size())
        throw UserError(kDamagedBodyMessage);  // pieces far shorter than any encoder makes
      // Within the reserve: the pieces already published stay where they are.
      sl.pieces.push_back({st.cursor, sc.length, st.outCursor, 0});
      st.cursor += sc.length;
      st.outCursor += need;
      bytes += sc.length;
    }
    st.published.store(sl.pieces.size());
    if (done) {
      st.scanDone = true;
      std::lock_guard<std::mutex> lock(sh.mu);
      sh.workCv.notify_all();  // the next slot may begin
      walkComplete(st);
    }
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
          st.token = (s + 1) * 2;
        }
        ++st.active;
        lock.unlock();
        struct Leave {
          Shared& sh;
          Shared::State& st;
          ~Leave() {
            std::lock_guard<std::mutex> relock(sh.mu);
            if (--st.active == 0) sh.freeCv.notify_all();
          }
        } leave{sh, st};
        PipelinePiece* pieces = sl.pieces.data();
        for (;;) {
          if (sh.stop) return;
          std::size_t t = st.taken.load();
          if (t < st.published.load()) {
            if (!st.taken.compare_exchange_weak(t, t + 1)) continue;
            PipelinePiece& p = pieces[t];
            p.outLen = code(engine, sl.in.data() + p.at, p.len, sl.out.data() + p.outAt);
            const std::size_t d = st.decoded.fetch_add(1) + 1;
            if (st.scanDone && d == st.published) {
              std::lock_guard<std::mutex> relock(sh.mu);
              walkComplete(st);
            }
            continue;
          }
          if (st.scanDone) {
            if (st.taken.load() >= st.published.load()) break;
            continue;
          }
          const std::uint64_t free = (s + 1) * 2;
          std::uint64_t expected = free;
          if (st.token.compare_exchange_strong(expected, free + 1)) {
            if (!st.scanDone) {
              try {
                scanSome(st);
              } catch (...) {
                expected = free + 1;
                st.token.compare_exchange_strong(expected, free);
                throw;
              }
            }
            expected = free + 1;
            st.token.compare_exchange_strong(expected, free);
          } else if (expected >> 1 != s + 1) {
            break;  // this state serves a later slot now
          } else {
            std::this_thread::yield();  // the scanner publishes in microseconds
          }
        }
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
      sh.freeCv.notify_all();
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
