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

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rokuza::fileops {

namespace {

// Each worker's generator starts from a fixed state of its own.
constexpr std::uint64_t kWorkerSeedBase = 0x52C0'5EC0'0000'0000ull;
// Fixed pieces are dealt to the workers in rounds of this many, as the
// conversions of before did (their batches held 128 pieces).
constexpr std::size_t kAssignPeriod = 128;
// The walk reads a slot in steps of this many bytes and finds the blocks of
// each step while they are still in the cache.
constexpr std::size_t kScanStep = 256 * 1024;
// A thread that finds nothing to do looks again for a few microseconds before
// it sleeps: the next slot is often that close, and waking a sleeper costs
// the waker more than the spin.
constexpr int kSpinRounds = 300;  // about 10 µs

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins on ready() for a while, then waits on cv until pred() holds under the
// lock.  ready() reads only atomics; pred() is the real condition.
template <class Ready, class Pred>
void spinThenWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                  const Ready& ready, const Pred& pred) {
  if (pred()) return;
  lock.unlock();
  for (int i = 0; i < kSpinRounds && !ready(); ++i) relax();
  lock.lock();
  cv.wait(lock, pred);
}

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
    bool coded = false;
    unsigned workersLeft = 0;  // Fixed: workers not yet done with the slot
    // Workers inside the slot's lock-free loop: the reader refills the state
    // only when none is left, so no worker ever takes a later slot's piece
    // believing it its own.
    unsigned active = 0;
    // The walk: pieces are claimed one by one without a lock.
    std::atomic<std::size_t> taken{0}, decoded{0};
    void reset(std::uint64_t index) {
      coded = false;
      workersLeft = 0;
      taken = 0;
      decoded = 0;
      slot.index = index;
      slot.pieces.clear();
    }
  };
  std::vector<State> ring;
  std::mutex mu;
  std::condition_variable workCv, writeCv, freeCv;
  // Under the lock, and mirrored in the atomics for the spinning threads.
  std::uint64_t filledCount = 0;
  std::uint64_t writtenCount = 0;
  std::uint64_t endSlots = UINT64_MAX;
  bool failed = false;
  std::atomic<std::uint64_t> filledSeen{0}, writtenSeen{0}, codedSeen{0};
  std::atomic<bool> stop{false};  // failed, or finished: nothing more comes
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
  // Under the lock.
  void markCoded(State& st) {
    st.coded = true;
    codedSeen.fetch_add(1);
    writeCv.notify_all();
  }
};

PiecePipeline::PiecePipeline(const Layout& layout, unsigned workers, bool oneEmptyPiece)
    : layout_(layout),
      workers_(std::clamp(workers == 0 ? defaultWorkerCount() : workers, 1u, kMaxWorkers)),
      oneEmptyPiece_(oneEmptyPiece) {}

std::size_t walkPieceLimit(std::size_t slotInputBytes) {
  return slotInputBytes / 2 / 64 + 16;  // pieces under 128 bytes: damaged
}

void PiecePipeline::run(const ReadFn& read, const CodeFn& code, const WriteFn& write) {
  const Layout L = layout_;
  const unsigned W = workers_;
  Shared sh;
  sh.ring = std::vector<Shared::State>(std::max(2u, L.slots));
  const std::size_t maxPieces = L.walk ? walkPieceLimit(L.prefixBytes + L.readBytes)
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

  // The walk: reads the slot step by step and finds its pieces as it goes.
  // A piece cut by the end of the slot moves to the front of the next one.
  const unsigned char* carry = nullptr;
  std::size_t carryLen = 0;
  auto readWalked = [&](PipelineSlot& sl, bool& last) {
    sl.bodyAt = L.prefixBytes - carryLen;
    if (carryLen) std::memcpy(sl.in.data() + sl.bodyAt, carry, carryLen);
    const std::size_t cap = L.prefixBytes + L.readBytes;
    std::size_t end = L.prefixBytes, cursor = sl.bodyAt, outCursor = 0;
    for (;;) {
      if (!last && end < cap) {
        end += read(sl.in.data() + end, std::min(kScanStep, cap - end), last);
      }
      const bool slotFull = last || end == cap;
      while (cursor < end) {
        const PieceScan sc = scanPiece(L.type, sl.in.data() + cursor, end - cursor, last);
        if (sc.status == PieceStatus::Damaged)
          throw UserError(kDamagedBodyMessage, ErrorKind::Damaged);
        if (sc.status == PieceStatus::NeedMore) break;
        const std::size_t need = cipher::decodedBound(L.type, sc.length) + 1;
        if (sl.pieces.size() == sl.pieces.capacity() || outCursor + need > sl.out.size())
          throw UserError(kDamagedBodyMessage,
                          ErrorKind::Damaged);  // pieces far shorter than any encoder makes
        sl.pieces.push_back({cursor, sc.length, outCursor, 0});
        cursor += sc.length;
        outCursor += need;
      }
      if (slotFull) break;
    }
    sl.bodyEnd = end;
    carry = sl.in.data() + cursor;
    carryLen = end - cursor;
    if (carryLen > L.prefixBytes) throw UserError(kDamagedBodyMessage, ErrorKind::Damaged);
  };

  auto reader = [&] {
    try {
      for (std::uint64_t s = 0;; ++s) {
        Shared::State* st;
        {
          std::unique_lock<std::mutex> lock(sh.mu);
          // The state of slot s - ring served slot s - ring before: it must
          // be written out and left by every worker.
          auto pred = [&] {
            return sh.failed || (sh.writtenCount + sh.ring.size() > s && sh.at(s).active == 0);
          };
          spinThenWait(
              lock, sh.freeCv,
              [&] { return sh.stop || sh.writtenSeen.load() + sh.ring.size() > s; }, pred);
          if (sh.failed) return;
          st = &sh.at(s);
          st->reset(s);
        }
        bool last = false;
        PipelineSlot& sl = st->slot;
        if (L.walk) {
          readWalked(sl, last);
        } else {
          const std::size_t n = read(sl.in.data() + L.prefixBytes, L.readBytes, last);
          sl.bodyAt = L.prefixBytes;
          sl.bodyEnd = L.prefixBytes + n;
          std::size_t count = (n + L.pieceIn - 1) / L.pieceIn;
          if (count == 0 && s == 0 && oneEmptyPiece_) count = 1;
          for (std::size_t i = 0; i < count; ++i) {
            const std::size_t start = i * L.pieceIn;
            sl.pieces.push_back({sl.bodyAt + start, std::min(L.pieceIn, n - std::min(n, start)),
                                 i * L.outStride, 0});
          }
        }
        sl.last = last;
        {
          std::lock_guard<std::mutex> lock(sh.mu);
          st->workersLeft = W;
          if (L.walk && sl.pieces.empty()) sh.markCoded(*st);
          sh.filledCount = s + 1;
          sh.filledSeen = s + 1;
          if (last) sh.endSlots = s + 1;
        }
        sh.workCv.notify_all();
        if (last) return;
      }
    } catch (...) {
      sh.fail(std::current_exception());
    }
  };

  auto worker = [&](unsigned w) {
    cipher::Engine& engine = *engines[w];
    try {
      for (std::uint64_t s = 0;; ++s) {
        std::unique_lock<std::mutex> lock(sh.mu);
        spinThenWait(
            lock, sh.workCv, [&] { return sh.stop || sh.filledSeen.load() > s; },
            [&] { return sh.failed || sh.filledCount > s || sh.endSlots <= s; });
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
          if (--st.workersLeft == 0) sh.markCoded(st);
          continue;
        }
        // The walk: pieces go to whoever is free.  A worker that comes late
        // may find the slot written and its state serving a later one.
        if (sl.index != s || st.coded) continue;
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
        const std::size_t count = sl.pieces.size();
        for (;;) {
          if (sh.stop) return;
          const std::size_t t = st.taken.fetch_add(1);
          if (t >= count) break;
          PipelinePiece& p = sl.pieces[t];
          p.outLen = code(engine, sl.in.data() + p.at, p.len, sl.out.data() + p.outAt);
          if (st.decoded.fetch_add(1) + 1 == count) {
            std::lock_guard<std::mutex> relock(sh.mu);
            sh.markCoded(st);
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
        spinThenWait(
            lock, sh.writeCv, [&] { return sh.stop || sh.codedSeen.load() > s; },
            [&] {
              return sh.failed || sh.endSlots <= s || (sh.at(s).slot.index == s && sh.at(s).coded);
            });
        if (sh.failed || sh.endSlots <= s) break;
        st = &sh.at(s);
      }
      write(st->slot);
      {
        std::lock_guard<std::mutex> lock(sh.mu);
        sh.writtenCount = s + 1;
        sh.writtenSeen = s + 1;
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
    sh.stop = true;
  }
  sh.workCv.notify_all();
  sh.freeCv.notify_all();
  readerThread.join();
  for (auto& t : threads) t.join();
  if (W == 1) cipher::engine() = *engines[0];
  if (sh.error) std::rethrow_exception(sh.error);
}

}  // namespace rokuza::fileops
