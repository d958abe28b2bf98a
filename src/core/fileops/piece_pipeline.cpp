#include "core/fileops/piece_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/piece_walker.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rokuza::fileops {

namespace {

// Piece i of a run draws from a stream of its own, started from the run's
// seed and i: whoever codes it, in whatever order, makes the same bytes.
inline std::uint64_t pieceSeed(std::uint64_t runSeed, std::uint64_t piece) {
  return runSeed + piece * 0xD1B5'4A32'D192'ED03ull;
}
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

namespace {

// The processors of a CPU quota "QUOTA PERIOD" (cgroup v2 cpu.max), rounded
// up; 0 when there is none.
unsigned quotaProcessors(const std::string& line) {
  std::istringstream in(line);
  std::string quota;
  long long period = 0;
  if (!(in >> quota >> period) || quota == "max" || period <= 0) return 0;
  const long long q = std::atoll(quota.c_str());
  if (q <= 0) return 0;
  return static_cast<unsigned>((q + period - 1) / period);
}

// The tightest quota of this process's cgroup and the groups above it.
unsigned cgroupProcessors() {
  std::ifstream self("/proc/self/cgroup");
  std::string line, path;
  while (std::getline(self, line))
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  if (path.empty() || path.find("..") != std::string::npos) return 0;
  unsigned best = 0;
  for (;;) {
    std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
    std::string text;
    if (max && std::getline(max, text)) {
      const unsigned n = quotaProcessors(text);
      if (n != 0 && (best == 0 || n < best)) best = n;
    }
    if (path.empty() || path == "/") break;
    const std::size_t cut = path.rfind('/');
    path = cut == 0 || cut == std::string::npos ? std::string("/") : path.substr(0, cut);
  }
  return best;
}

}  // namespace

unsigned usableProcessors() {
  unsigned n = 0;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = static_cast<unsigned>(CPU_COUNT(&set));
  if (n == 0) n = std::thread::hardware_concurrency();
  const unsigned quota = cgroupProcessors();
  if (quota != 0) n = std::min(n, quota);
  return std::max(n, 1u);
}

unsigned defaultWorkerCount() {
  return std::clamp(usableProcessors(), 1u, kMaxWorkers);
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

PiecePipeline::PiecePipeline(const Layout& layout, unsigned workers, bool oneEmptyPiece)
    : layout_(layout),
      workers_(layout.sequential
                   ? 1u
                   : std::clamp(workers == 0 ? defaultWorkerCount() : workers, 1u, kMaxWorkers)),
      oneEmptyPiece_(oneEmptyPiece) {}

std::size_t walkPieceLimit(std::size_t slotInputBytes) {
  return slotInputBytes / 2 / 64 + 16;  // pieces under 128 bytes: damaged
}

// The state of one run, shared by its threads: the reader fills the slots,
// the workers code them, the calling thread writes them out in order.
class PiecePipeline::Run {
 public:
  Run(const PiecePipeline& p, const ReadFn& read, const CodeFn& code, const WriteFn& write);
  void reader();
  void worker(unsigned w);
  void writer();
  // After the writer: wakes every thread that still waits, so that all leave.
  void end();
  // After every thread has left.
  void finish();

 private:
  struct State {
    PipelineSlot slot;
    // Under the lock.
    bool coded = false;
    // Workers inside the slot's lock-free loop: the reader refills the state
    // only when none is left, so no worker ever takes a later slot's piece
    // believing it its own.
    unsigned active = 0;
    // Pieces are claimed one by one without a lock.
    std::atomic<std::size_t> taken{0}, decoded{0};
    void reset(std::uint64_t index) {
      coded = false;
      taken = 0;
      decoded = 0;
      slot.index = index;
      slot.pieces.clear();
    }
  };

  State& at(std::uint64_t s) { return ring_[s % ring_.size()]; }
  void fail(std::exception_ptr e);
  // Under the lock.
  void markCoded(State& st);
  // The reader's parts: a slot of fixed pieces, or of walked ones.
  void readFixed(PipelineSlot& sl, bool& last);
  void readWalked(PipelineSlot& sl, bool& last);
  // A worker's part: claims the slot's pieces one by one and codes them.
  void codePieces(cipher::Engine& engine, State& st);

  const Layout L_;
  const unsigned W_;
  const bool oneEmptyPiece_;
  const ReadFn& read_;
  const CodeFn& code_;
  const WriteFn& write_;
  std::vector<std::unique_ptr<cipher::Engine>> engines_;
  std::uint64_t runSeed_ = 0;
  std::uint64_t piecesBefore_ = 0;  // the reader's: pieces of the earlier slots

  std::vector<State> ring_;
  std::mutex mu_;
  std::condition_variable workCv_, writeCv_, freeCv_;
  // Under the lock, and mirrored in the atomics for the spinning threads.
  std::uint64_t filledCount_ = 0;
  std::uint64_t writtenCount_ = 0;
  std::uint64_t endSlots_ = UINT64_MAX;
  bool failed_ = false;
  std::atomic<std::uint64_t> filledSeen_{0}, writtenSeen_{0}, codedSeen_{0};
  std::atomic<bool> stop_{false};  // failed, or finished: nothing more comes
  std::exception_ptr error_;

  // The reader's own: a walked piece cut by the end of a slot, to go to the
  // front of the next one.
  const unsigned char* carry_ = nullptr;
  std::size_t carryLen_ = 0;
};

PiecePipeline::Run::Run(const PiecePipeline& p, const ReadFn& read, const CodeFn& code,
                        const WriteFn& write)
    : L_(p.layout_),
      W_(p.workers_),
      oneEmptyPiece_(p.oneEmptyPiece_),
      read_(read),
      code_(code),
      write_(write),
      ring_(std::max(2u, p.layout_.slots)) {
  const std::size_t maxPieces = L_.walk ? walkPieceLimit(L_.prefixBytes + L_.readBytes)
                                        : (L_.readBytes + L_.pieceIn - 1) / L_.pieceIn + 1;
  for (auto& st : ring_) {
    st.slot.in.resize(L_.prefixBytes + L_.readBytes);
    st.slot.out.resize(L_.walk ? L_.outBytes : maxPieces * L_.outStride);
    st.slot.pieces.reserve(maxPieces);
  }
  // The run's seed is the program-wide engine's next draw, so the runs of
  // one process differ and a fresh process repeats its first.  A sequential
  // stream draws nothing.
  if (!L_.sequential) runSeed_ = cipher::engine().random().next64();
  for (unsigned w = 0; w < W_; ++w) engines_.push_back(std::make_unique<cipher::Engine>());
}

void PiecePipeline::Run::fail(std::exception_ptr e) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!error_) error_ = e;
    failed_ = true;
    stop_ = true;
  }
  workCv_.notify_all();
  writeCv_.notify_all();
  freeCv_.notify_all();
}

void PiecePipeline::Run::markCoded(State& st) {
  st.coded = true;
  codedSeen_.fetch_add(1);
  writeCv_.notify_all();
}

void PiecePipeline::Run::readFixed(PipelineSlot& sl, bool& last) {
  const std::size_t n = read_(sl.in.data() + L_.prefixBytes, L_.readBytes, last);
  sl.bodyAt = L_.prefixBytes;
  sl.bodyEnd = L_.prefixBytes + n;
  std::size_t count = (n + L_.pieceIn - 1) / L_.pieceIn;
  if (count == 0 && sl.index == 0 && oneEmptyPiece_) count = 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = i * L_.pieceIn;
    sl.pieces.push_back(
        {sl.bodyAt + start, std::min(L_.pieceIn, n - std::min(n, start)), i * L_.outStride, 0});
  }
}

// Reads the slot step by step and finds its pieces as it goes.
void PiecePipeline::Run::readWalked(PipelineSlot& sl, bool& last) {
  sl.bodyAt = L_.prefixBytes - carryLen_;
  if (carryLen_) std::memcpy(sl.in.data() + sl.bodyAt, carry_, carryLen_);
  const std::size_t cap = L_.prefixBytes + L_.readBytes;
  std::size_t end = L_.prefixBytes, cursor = sl.bodyAt, outCursor = 0;
  for (;;) {
    if (!last && end < cap) {
      end += read_(sl.in.data() + end, std::min(kScanStep, cap - end), last);
    }
    const bool slotFull = last || end == cap;
    while (cursor < end) {
      const PieceScan sc = scanPiece(L_.type, sl.in.data() + cursor, end - cursor, last);
      if (sc.status == PieceStatus::Damaged)
        throw UserError(base::translate(kDamagedBodyMessage), ErrorKind::Damaged);
      if (sc.status == PieceStatus::NeedMore) break;
      const std::size_t need = cipher::decodedBound(L_.type, sc.length) + 1;
      if (sl.pieces.size() == sl.pieces.capacity() || outCursor + need > sl.out.size())
        throw UserError(base::translate(kDamagedBodyMessage),
                        ErrorKind::Damaged);  // pieces far shorter than any encoder makes
      sl.pieces.push_back({cursor, sc.length, outCursor, 0});
      cursor += sc.length;
      outCursor += need;
    }
    if (slotFull) break;
  }
  sl.bodyEnd = end;
  carry_ = sl.in.data() + cursor;
  carryLen_ = end - cursor;
  if (carryLen_ > L_.prefixBytes)
    throw UserError(base::translate(kDamagedBodyMessage), ErrorKind::Damaged);
}

void PiecePipeline::Run::reader() {
  try {
    for (std::uint64_t s = 0;; ++s) {
      State* st;
      {
        std::unique_lock<std::mutex> lock(mu_);
        // The state of slot s - ring served slot s - ring before: it must
        // be written out and left by every worker.
        auto pred = [&] {
          return failed_ || (writtenCount_ + ring_.size() > s && at(s).active == 0);
        };
        spinThenWait(
            lock, freeCv_, [&] { return stop_ || writtenSeen_.load() + ring_.size() > s; }, pred);
        if (failed_) return;
        st = &at(s);
        st->reset(s);
      }
      bool last = false;
      PipelineSlot& sl = st->slot;
      if (L_.walk)
        readWalked(sl, last);
      else
        readFixed(sl, last);
      sl.last = last;
      sl.firstPiece = piecesBefore_;
      piecesBefore_ += sl.pieces.size();
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (sl.pieces.empty()) markCoded(*st);
        filledCount_ = s + 1;
        filledSeen_ = s + 1;
        if (last) endSlots_ = s + 1;
      }
      workCv_.notify_all();
      if (last) return;
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

// Pieces go to whoever is free: a worker the system put aside holds up only
// the piece it took.
void PiecePipeline::Run::codePieces(cipher::Engine& engine, State& st) {
  struct Leave {
    Run& run;
    State& st;
    ~Leave() {
      std::lock_guard<std::mutex> relock(run.mu_);
      if (--st.active == 0) run.freeCv_.notify_all();
    }
  } leave{*this, st};
  PipelineSlot& sl = st.slot;
  const std::size_t count = sl.pieces.size();
  for (;;) {
    if (stop_) return;
    const std::size_t t = st.taken.fetch_add(1);
    if (t >= count) break;
    PipelinePiece& p = sl.pieces[t];
    if (!L_.sequential) engine.random() = cipher::Random(pieceSeed(runSeed_, sl.firstPiece + t));
    p.outLen = code_(engine, sl.in.data() + p.at, p.len, sl.out.data() + p.outAt,
                     sl.last && t + 1 == count);
    if (st.decoded.fetch_add(1) + 1 == count) {
      std::lock_guard<std::mutex> relock(mu_);
      markCoded(st);
    }
  }
}

void PiecePipeline::Run::worker(unsigned w) {
  cipher::Engine& engine = *engines_[w];
  try {
    for (std::uint64_t s = 0;; ++s) {
      std::unique_lock<std::mutex> lock(mu_);
      spinThenWait(
          lock, workCv_, [&] { return stop_ || filledSeen_.load() > s; },
          [&] { return failed_ || filledCount_ > s || endSlots_ <= s; });
      if (failed_ || endSlots_ <= s) return;
      State& st = at(s);
      // A worker that comes late may find the slot written and its state
      // serving a later one.
      if (st.slot.index != s || st.coded) continue;
      ++st.active;
      lock.unlock();
      codePieces(engine, st);
      if (stop_) return;
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

void PiecePipeline::Run::writer() {
  try {
    for (std::uint64_t s = 0;; ++s) {
      State* st;
      {
        std::unique_lock<std::mutex> lock(mu_);
        spinThenWait(
            lock, writeCv_, [&] { return stop_ || codedSeen_.load() > s; },
            [&] { return failed_ || endSlots_ <= s || (at(s).slot.index == s && at(s).coded); });
        if (failed_ || endSlots_ <= s) break;
        st = &at(s);
      }
      write_(st->slot);
      {
        std::lock_guard<std::mutex> lock(mu_);
        writtenCount_ = s + 1;
        writtenSeen_ = s + 1;
      }
      freeCv_.notify_all();
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

void PiecePipeline::Run::end() {
  // A finished run wakes nobody: say so, so that every thread leaves.
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!failed_ && endSlots_ == UINT64_MAX) failed_ = true;
    stop_ = true;
  }
  workCv_.notify_all();
  freeCv_.notify_all();
}

void PiecePipeline::Run::finish() {
  if (error_) std::rethrow_exception(error_);
}

void PiecePipeline::run(const ReadFn& read, const CodeFn& code, const WriteFn& write) {
  Run r(*this, read, code, write);
  std::thread readerThread([&r] { r.reader(); });
  std::vector<std::thread> workers;
  workers.reserve(workers_);
  for (unsigned w = 0; w < workers_; ++w) workers.emplace_back([&r, w] { r.worker(w); });
  r.writer();
  r.end();
  readerThread.join();
  for (auto& t : workers) t.join();
  r.finish();
}

}  // namespace rokuza::fileops
