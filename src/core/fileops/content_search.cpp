#include "core/fileops/content_search.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/sec_search.h"
#include "core/fileops/type9_convert.h"
#include "core/fileops/zero_map.h"
#include "core/secfile/integrity.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"
#include "core/text/cp932_cut.h"
#include "core/text/filename.h"
#include "core/text/find_bytes.h"

namespace rokuza::fileops {

namespace {

// The line shown for a hit: this many characters before it and bytes after.
constexpr std::size_t kBeforeChars = 30;
constexpr std::size_t kAfterBytes = 120;
// Bytes of the hit's line kept from before the piece being searched.
constexpr std::size_t kLineHeadKeep = 512;
// The last bytes of a decoded body held back until its end is known: a
// trailing record (integrity or password, at most 257 bytes) is no content.
constexpr std::size_t kHoldBack = 512;
constexpr std::size_t kReadStep = 256 * 1024;
constexpr std::ptrdiff_t kParallelDerivations = 4;

// Character lengths by their first byte, as the find counts them
// (text::searchCharLength): a CP932 lead byte 2, the foreign mark 4, any
// other byte 1.  A table: this runs over every byte searched.
constexpr std::array<unsigned char, 256> kCharLength = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<std::size_t>(b)] = b == text::kForeignCharMark ? text::kForeignCharBytes
                                     : ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2
                                                                                              : 1;
  return t;
}();

// The length of the character at s[i], not cut by the end of s.
inline std::size_t fullCharLength(std::string_view s, std::size_t i) {
  return kCharLength[static_cast<unsigned char>(s[i])];
}

// Every letter a to z in capitals, wherever it stands: a match under the
// find's folding (single-byte letters only) is a match of these, so a
// buffer without one needs no closer look.
inline char foldAny(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Eight bytes at a time (these loops run over every byte searched).
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t load8(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
// The high bit of each byte of w that equals c, and no other bit.
inline std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kOnes * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// foldAny over n bytes.
void foldAll(const unsigned char* in, unsigned char* out, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t w = load8(in + i);
    const std::uint64_t low = w & kLow7;
    const std::uint64_t atLeastA = (low + kOnes * (0x80 - 'a')) & kHigh;
    const std::uint64_t aboveZ = (low + kOnes * (0x7F - 'z')) & kHigh;
    const std::uint64_t letters = atLeastA & ~aboveZ & ~w & kHigh;
    const std::uint64_t folded = w - (letters >> 2);  // 0x80 >> 2 == 0x20
    std::memcpy(out + i, &folded, 8);
  }
  for (; i < n; ++i) out[i] = static_cast<unsigned char>(foldAny(static_cast<char>(in[i])));
}

// Line ends in b[0, n): LF, CR, and CR LF pairs (counted once in all).
struct LineEnds {
  std::size_t lf = 0, cr = 0, crlf = 0;
};
LineEnds countLineEnds(const unsigned char* b, std::size_t n) {
  LineEnds e;
  std::size_t i = 0;
  for (; i + 9 <= n; i += 8) {
    const std::uint64_t w = load8(b + i);
    const std::uint64_t lf = bytesEqual(w, '\n');
    const std::uint64_t cr = bytesEqual(w, '\r');
    e.lf += static_cast<std::size_t>(__builtin_popcountll(lf));
    e.cr += static_cast<std::size_t>(__builtin_popcountll(cr));
    e.crlf +=
        static_cast<std::size_t>(__builtin_popcountll(cr & bytesEqual(load8(b + i + 1), '\n')));
  }
  for (; i < n; ++i) {
    e.lf += b[i] == '\n';
    e.cr += b[i] == '\r';
    e.crlf += b[i] == '\r' && i + 1 < n && b[i + 1] == '\n';
  }
  return e;
}

bool isBlankAt(std::string_view s, std::size_t i, std::size_t& len) {
  len = fullCharLength(s, i);
  if (i + len > s.size()) return false;
  if (len == 1) return s[i] == ' ' || s[i] == '\t';
  return len == 2 && s[i] == '\x81' && s[i + 1] == '\x40';  // full-width space
}

}  // namespace

// --- the query ---

void checkContentQuery(const ContentQuery& q) {
  if (q.text.empty()) throw UserError(base::translate(kContentEmptyMessage));
  if (q.text.size() == 1) throw UserError(base::translate(kContentOneByteMessage));
  if (q.text.size() > kMaxContentKeyBytes) throw UserError(base::translate(kContentTooLongMessage));
}

ContentQuery contentQueryFromUtf8(std::string_view utf8, bool matchCase) {
  auto bytes = text::toCp932(utf8);
  if (!bytes) throw UserError(base::translate(kContentNotCp932Message));
  ContentQuery q{std::move(*bytes), matchCase};
  if (text::hasNonAscii(utf8)) q.utf8Text = std::string(utf8);
  checkContentQuery(q);
  return q;
}

// --- the matcher ---

ContentMatcher::ContentMatcher(std::string_view key, bool matchCase, bool utf8)
    : key_(key), matchCase_(matchCase), utf8_(utf8) {
  for (char c : key_) anyFoldedKey_ += matchCase_ ? c : foldAny(c);
}

ContentMatcher::ContentMatcher(const ContentQuery& q) : ContentMatcher(q.text, q.matchCase) {
  if (!q.utf8Text.empty() && q.utf8Text != q.text)
    twin_ = std::make_unique<ContentMatcher>(q.utf8Text, q.matchCase, true);
}

std::size_t ContentMatcher::charLength(std::string_view s, std::size_t i) const {
  if (!utf8_) return fullCharLength(s, i);
  std::size_t n = 1;
  while (i + n < s.size() && !startsChar(static_cast<unsigned char>(s[i + n]))) ++n;
  return n;
}

bool ContentMatcher::mayHold(const std::string& buf) {
  const char* hay = buf.data();
  if (!matchCase_) {
    folded_.resize(buf.size());
    foldAll(reinterpret_cast<const unsigned char*>(buf.data()),
            reinterpret_cast<unsigned char*>(folded_.data()), buf.size());
    hay = folded_.data();
  }
  return ::memmem(hay, buf.size(), anyFoldedKey_.data(), anyFoldedKey_.size()) != nullptr;
}

void ContentMatcher::keepLineHead(const std::string& buf, std::size_t from, std::size_t to) {
  lineHead_.append(buf, from, to - from);
  if (lineHead_.size() <= 2 * kLineHeadKeep) return;
  // Cut the front at a character boundary (lineHead_ begins on one),
  // counting the characters that go for the column.
  std::size_t i = 0;
  const std::size_t want = lineHead_.size() - kLineHeadKeep;
  while (i < want) {
    i += charLength(lineHead_, i);
    ++headCutChars_;
  }
  lineHead_.erase(0, std::min(i, lineHead_.size()));
  lineHeadCut_ = true;
}

namespace {

// The first character boundary at or after end in buf (which begins on
// one), or the start of a character the bytes do not hold whole.  A byte
// below 0x40 is never a trail byte, so the place after it is a boundary
// unless a foreign mark (0xFF) in the three bytes before it could have taken
// it in: the walk starts there instead of at the front.
std::size_t boundaryAtOrAfter(const std::string& buf, std::size_t end) {
  const auto* b = reinterpret_cast<const unsigned char*>(buf.data());
  std::size_t from = 0;
  for (std::size_t q = end; q > 0 && end - q < 4096; --q) {
    if (b[q - 1] >= 0x40) continue;
    bool marked = false;
    for (std::size_t k = 2; k <= 4 && k <= q; ++k) marked = marked || b[q - k] == 0xFF;
    if (marked) continue;
    from = q;
    break;
  }
  std::size_t i = from;
  while (i < end) {
    const std::size_t len = kCharLength[b[i]];
    if (i + len > buf.size()) break;
    i += len;
  }
  return i;
}

}  // namespace

// Moves the carry to the first boundary at or after buf[end] (buf begins at
// carry_'s boundary) and keeps the line count, the current line's bytes
// before it and whether a CR came last; the rest becomes the carry.
void ContentMatcher::walkTo(const std::string& buf, std::size_t end) {
  std::size_t c = end;
  if (utf8_) {
    while (c < buf.size() && !startsChar(static_cast<unsigned char>(buf[c]))) ++c;
  } else {
    c = boundaryAtOrAfter(buf, end);
  }
  // CR LF, LF and CR each end one line.
  std::size_t lastEnd = std::string::npos;
  const LineEnds e = countLineEnds(reinterpret_cast<const unsigned char*>(buf.data()), c);
  line_ += e.lf + e.cr - e.crlf;
  if (c > 0 && afterCr_ && buf[0] == '\n') --line_;  // the CR came in the piece before
  for (std::size_t i = c; i-- > 0;)
    if (buf[i] == '\n' || buf[i] == '\r') {
      lastEnd = i;
      break;
    }
  if (lastEnd != std::string::npos) {
    lineHead_.clear();
    lineHeadCut_ = false;
    headCutChars_ = 0;
    keepLineHead(buf, lastEnd + 1, c);
  } else {
    keepLineHead(buf, 0, c);
  }
  if (c > 0) afterCr_ = buf[c - 1] == '\r';
  carryAt_ += c;
  carry_ = buf.substr(c);
}

void ContentMatcher::takeAfter(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && !afterDone_; ++i) {
    if (p[i] == '\r' || p[i] == '\n') {
      afterDone_ = true;
      break;
    }
    after_ += static_cast<char>(p[i]);
    if (after_.size() > kAfterBytes) {
      afterDone_ = true;
      hit_.cutAfter = true;
    }
  }
}

void ContentMatcher::feed(const unsigned char* p, std::size_t n) {
  if (settled() || n == 0) return;
  feedOwn(p, n);
  if (twin_) twin_->feedOwn(p, n);
}

void ContentMatcher::feedOwn(const unsigned char* p, std::size_t n) {
  if ((found_ && afterDone_) || n == 0) return;
  if (found_) {
    takeAfter(p, n);
    return;
  }
  std::string buf;
  buf.reserve(carry_.size() + n);
  buf = carry_;
  buf.append(reinterpret_cast<const char*>(p), n);
  // buf begins on a character boundary, so the find's boundaries are the
  // content's.
  std::optional<std::size_t> at;
  if (mayHold(buf)) {
    if (!utf8_) {
      at = text::findForward(buf, key_, 0, matchCase_);
    } else {
      // In UTF-8 only ASCII letters fold, so the quick look's own match is
      // the hit; a key that begins a character meets only boundaries.
      const char* hay = matchCase_ ? buf.data() : folded_.data();
      const void* hit = ::memmem(hay, buf.size(), anyFoldedKey_.data(), anyFoldedKey_.size());
      if (hit) at = static_cast<std::size_t>(static_cast<const char*>(hit) - hay);
    }
  }
  if (at) {
    walkTo(buf, *at);
    found_ = true;
    hit_.offset = carryAt_;
    hit_.line = line_;
    std::uint64_t column = headCutChars_;
    for (std::size_t i = 0; i < lineHead_.size(); i += charLength(lineHead_, i)) ++column;
    hit_.column = column;
    before_ = lineHead_;
    hit_.cutBefore = lineHeadCut_;
    matched_ = buf.substr(*at, key_.size());
    takeAfter(reinterpret_cast<const unsigned char*>(buf.data()) + *at + key_.size(),
              buf.size() - *at - key_.size());
    carry_.clear();
    return;
  }
  // A hit can still begin in the last key-size-minus-one bytes.
  walkTo(buf, buf.size() >= key_.size() ? buf.size() - key_.size() + 1 : 0);
}

void ContentMatcher::finish() {
  if (found_) afterDone_ = true;
  if (twin_) twin_->finish();
}

ContentHit ContentMatcher::hit() const {
  const bool mine = found_ && !(twin_ && twin_->found_ && twin_->hit_.offset < hit_.offset);
  return mine ? ownHit() : twin_->ownHit();
}

ContentHit ContentMatcher::ownHit() const {
  ContentHit h = hit_;
  h.utf8 = utf8_;
  // Before the hit: its line from the start, blanks trimmed, at most
  // kBeforeChars characters.
  std::size_t from = 0, len = 0;
  if (!hit_.cutBefore)
    while (from < before_.size() && isBlankAt(before_, from, len)) from += len;
  std::vector<std::size_t> starts;
  for (std::size_t i = from; i < before_.size(); i += charLength(before_, i)) starts.push_back(i);
  if (starts.size() > kBeforeChars) {
    from = starts[starts.size() - kBeforeChars];
    h.cutBefore = true;
  }
  const std::string before = before_.substr(std::min(from, before_.size()));
  // After it: to the line's end, cut on a boundary, blanks trimmed.
  std::string after(text::cp932Prefix(after_, kAfterBytes));
  if (utf8_) {
    std::size_t cut = std::min(after_.size(), kAfterBytes);
    while (cut > 0 && cut < after_.size() && !startsChar(static_cast<unsigned char>(after_[cut])))
      --cut;
    after = after_.substr(0, cut);
  }
  if (after.size() < after_.size()) h.cutAfter = true;
  if (!h.cutAfter) {
    std::size_t end = 0, lastSolid = 0;
    while (end < after.size()) {
      const bool blank = isBlankAt(after, end, len);
      end += std::min(len, after.size() - end);
      if (!blank) lastSolid = end;
    }
    after.resize(lastSolid);
  }
  h.lineText = before + matched_ + after;
  h.hitAt = before.size();
  h.hitBytes = matched_.size();
  return h;
}

// --- keys ---

ContentKeyring::ContentKeyring(passwords::PasswordList list,
                               const passwords::GuardedSecret* password)
    : list_(std::move(list)), password_(password), derivations_(kParallelDerivations) {}

std::optional<passwords::GuardedSecret> ContentKeyring::keyFor(const secfile::KeyedKdf& kdf) {
  if (!password_ || password_->empty()) return std::nullopt;
  {
    std::lock_guard lock(mu_);
    auto it = keys_.find(kdf.salt);
    if (it != keys_.end() && it->second.first == kdf) return it->second.second.copy();
  }
  derivations_.acquire();
  passwords::GuardedSecret key;
  try {
    key = secfile::deriveKeyedKey(*password_, kdf);
  } catch (...) {
    derivations_.release();
    throw;
  }
  derivations_.release();
  std::lock_guard lock(mu_);
  keys_.insert_or_assign(kdf.salt, std::make_pair(kdf, key.copy()));
  return key;
}

// --- one file ---

namespace {

ContentResult state(ContentState s, std::string message = {}) {
  ContentResult r;
  r.state = s;
  r.message = std::move(message);
  return r;
}

ContentResult outcome(const ContentMatcher& m) {
  ContentResult r;
  r.state = m.found() ? ContentState::Found : ContentState::NotFound;
  if (m.found()) r.hit = m.hit();
  return r;
}

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

ContentResult searchPlain(const std::string& path, const ContentQuery& q,
                          const std::atomic<bool>* cancel) {
  InputFile in(path);
  thread_local std::vector<unsigned char> buf(kReadStep);
  ContentMatcher m(q);
  for (;;) {
    if (cancelled(cancel)) return state(ContentState::Cancelled);
    const std::size_t got = in.read(buf.data(), buf.size());
    m.feed(buf.data(), got);
    if (m.settled() || got < buf.size()) break;
  }
  m.finish();
  return outcome(m);
}

// A decoded body on its way to the matcher: the last bytes are held back
// until the end shows whether they are a record, and everything released is
// hashed for a record held in the header; the whole body goes through the
// verifier of a record that ends it.
class HeldContent {
 public:
  HeldContent(ContentMatcher& m, std::string_view front,
              const secfile::IntegrityAnnouncement& announced)
      : m_(m), verify_(front, announced) {}
  void push(const unsigned char* p, std::size_t n) {
    verify_.update(p, n);
    held_.append(reinterpret_cast<const char*>(p), n);
    if (held_.size() > 2 * kHoldBack) release(held_.size() - kHoldBack);
  }
  void release(std::size_t n) {
    if (!ffReleased_ && std::memchr(held_.data(), 0xFF, n)) ffReleased_ = true;
    m_.feed(reinterpret_cast<const unsigned char*>(held_.data()), n);
    hash_.update(held_.data(), n);
    held_.erase(0, n);
  }
  std::uint64_t total() const { return hash_.length() + held_.size(); }
  const std::string& held() const { return held_; }
  bool ffReleased() const { return ffReleased_; }
  const secfile::IntegrityHasher& hash() const { return hash_; }
  secfile::IntegrityVerifier::Outcome endRecord() { return verify_.finish(); }

 private:
  ContentMatcher& m_;
  secfile::IntegrityVerifier verify_;
  std::string held_;
  bool ffReleased_ = false;
  secfile::IntegrityHasher hash_;
};

// Thrown inside the decoding of one body.
struct BodyRefused {
  ContentState state;
  std::string message;
};

[[noreturn]] void damaged(std::string message = base::translate(kDamagedBodyMessage)) {
  throw BodyRefused{ContentState::Damaged, std::move(message)};
}

// A zero-byte list that does not belong to the body makes it damaged.
template <class Fn>
void withList(Fn&& fn) {
  try {
    fn();
  } catch (const UserError& e) {
    damaged(e.what());
  }
}

struct SecSource {
  std::string path;
  int type = 0;
  secfile::HeaderReadResult head;
  std::string first;  // the bytes read for the header
  bool sealed = false;
};

// Decodes the body of a type 1 to 8 file with one zero-byte list and ends
// the content as the conversion does.
// `open`: the file as searchSec read its first bytes, or null to open it again.
ContentResult searchSecBody(const SecSource& src, InputFile* open, const std::string& listPath,
                            const ContentQuery& q, const passwords::PasswordList& list,
                            cipher::Engine& engine, const std::atomic<bool>* cancel) {
  std::optional<InputFile> reopened;
  if (!open) open = &reopened.emplace(src.path);
  InputFile& in = *open;
  const int type = src.type;
  const bool hasHeader = src.head.hasHeader();
  const bool integrity = hasHeader && src.head.fields.integrity;
  const bool recordInHeader = integrity && !src.head.fields.integrityRecordText.empty();

  thread_local std::vector<unsigned char> buf;
  thread_local std::vector<unsigned char> out;
  buf.resize(kMaxPieceBytes + kReadStep);
  std::size_t beg = 0, end = 0;
  bool atEnd = false;
  // A sealed file: the body ends where the seal starts, and every byte
  // before it is checked by it.
  std::optional<secfile::SealCheck> seal;
  std::uint64_t bodyLeft = UINT64_MAX;
  auto checkSeal = [&] {
    unsigned char rest[secfile::kSealBytes + 1];
    seal->feed(rest, in.read(rest, sizeof rest));
    if (!seal->present()) damaged(base::translate(secfile::kIntegrityMissingMessage));
    if (!seal->sound()) damaged(base::translate(secfile::kSealMismatchMessage));
  };
  {
    if (reopened) {
      std::vector<unsigned char> skip(src.first.size());
      if (in.read(skip.data(), skip.size()) != skip.size() ||
          std::memcmp(skip.data(), src.first.data(), skip.size()) != 0)
        damaged(base::formatText(base::translate("ファイル %1 が読み込み中に変更されました"),
                                 {src.path}));
    }
    const std::size_t bodyAt = static_cast<std::size_t>(src.head.bodyOffset);
    if (bodyAt > src.first.size()) damaged();
    end = src.first.size() - bodyAt;
    atEnd = src.first.size() < 1 + secfile::kTitleWindow;
    if (src.sealed) {
      seal.emplace(in.size());
      if (seal->sealAt() < bodyAt) damaged(base::translate(secfile::kSealMismatchMessage));
      seal->feed(src.first.data(), src.first.size());
      bodyLeft = seal->sealAt() - bodyAt;
      if (end >= bodyLeft) {
        end = static_cast<std::size_t>(bodyLeft);
        atEnd = true;
        checkSeal();
      }
      bodyLeft -= end;
    }
    std::memcpy(buf.data(), src.first.data() + bodyAt, end);
  }
  auto refill = [&] {
    if (beg > 0) {
      std::memmove(buf.data(), buf.data() + beg, end - beg);
      end -= beg;
      beg = 0;
    }
    if (atEnd || end == buf.size()) return;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buf.size() - end, bodyLeft));
    const std::size_t got = in.read(buf.data() + end, want);
    atEnd = got < want;
    end += got;
    if (seal) {
      seal->feed(buf.data() + end - got, got);
      bodyLeft -= got;
      if (bodyLeft == 0 || atEnd) {
        atEnd = true;
        checkSeal();
      }
    }
  };

  ContentMatcher m(q);
  HeldContent content(
      m, std::string_view(src.first).substr(0, static_cast<std::size_t>(src.head.bodyOffset)),
      secfile::integrityAnnouncement(src.head));
  std::unique_ptr<ZeroMapRestore> zeros;
  withList([&] { zeros = std::make_unique<ZeroMapRestore>(listPath); });
  std::uint64_t at = 0;
  for (;;) {
    if (cancelled(cancel)) return state(ContentState::Cancelled);
    if (!atEnd && end - beg < kMaxPieceBytes) refill();
    if (beg == end) break;
    std::size_t len = 0;
    if (type == 1 || type == 2) {
      len = std::min(kGroupSliceSize, end - beg);
    } else {
      const PieceScan s = scanPiece(type, buf.data() + beg, end - beg, atEnd);
      if (s.status != PieceStatus::Complete) damaged();
      len = s.length;
    }
    const unsigned char* p = buf.data() + beg;
    if (std::memchr(p, 0, len)) damaged();
    out.resize(cipher::decodedBound(type, len) + 1);
    auto n = engine.SecDecode(type, p, len, out.data());
    if (!n || std::memchr(out.data(), 0, *n)) damaged();
    withList([&] { zeros->apply(at, out.data(), *n); });
    content.push(out.data(), *n);
    at += *n;
    beg += len;
  }

  // Where the content ends: before its integrity record, before a trailing
  // password record (files without header), or at the end.
  const std::string& held = content.held();
  std::uint64_t length = content.total();
  // A body that ends with a well-formed record is checked whatever the
  // header says, as the conversion does.
  const secfile::IntegrityVerifier::Outcome rec =
      recordInHeader ? secfile::IntegrityVerifier::Outcome{} : content.endRecord();
  if (recordInHeader) {
    content.release(held.size());
    if (!secfile::matchesHeaderRecord(src.head.fields.integrityRecordText, content.hash().length(),
                                      content.hash().digest()))
      damaged(base::translate(secfile::kIntegrityMismatchMessage));
  } else if (rec.present) {
    if (!rec.matches) damaged(base::translate(secfile::kIntegrityMismatchMessage));
    length = rec.contentLength;
    content.release(static_cast<std::size_t>(length - content.hash().length()));
  } else if (integrity) {
    damaged(base::translate(secfile::kIntegrityMissingMessage));
  } else if (!hasHeader && !held.empty() && held.back() == '\xFF') {
    const std::size_t open = held.size() >= 2 ? held.rfind('\xFF', held.size() - 2) : held.npos;
    if (open == held.npos) {
      // A record longer than any password: the file is refused.
      if (content.ffReleased()) throw BodyRefused{ContentState::Mismatch, {}};
      content.release(held.size());
    } else {
      const std::size_t recLen = held.size() - 2 - open;
      if (recLen > secfile::kMaxFieldBytes ||
          !secfile::PassKnownChk(std::string_view(held).substr(open + 1, recLen), list))
        throw BodyRefused{ContentState::Mismatch, {}};
      length = content.total() - (held.size() - open);
      content.release(open);
    }
  } else {
    content.release(held.size());
  }
  withList([&] { zeros->finish(length); });
  m.finish();
  return outcome(m);
}

ContentResult searchKeyed(const std::string& path, const ContentQuery& q, ContentKeyring& keys,
                          const std::atomic<bool>* cancel);

// Opens the file once: its type byte decides the reader.
ContentResult searchSec(const std::string& path, const ContentQuery& q, ContentKeyring& keys,
                        cipher::Engine& engine, const std::atomic<bool>* cancel) {
  const passwords::PasswordList& list = keys.list();
  SecSource src;
  src.path = path;
  auto in = std::make_unique<InputFile>(path);
  src.first.resize(1 + secfile::kTitleWindow);
  src.first.resize(in->read(src.first.data(), src.first.size()));
  if (src.first.empty()) return state(ContentState::Damaged, secfile::badTypeMessage(0));
  src.type = static_cast<unsigned char>(src.first[0]);
  if (src.type == secfile::kKeyedType) {
    in.reset();
    return searchKeyed(path, q, keys, cancel);
  }
  src.head = secfile::SecTitleRead(src.type, std::string_view(src.first).substr(1), list, engine);
  src.sealed = (src.head.hasHeader() && src.head.fields.sealed) ||
               secfile::isSeal(in->tail(secfile::kSealBytes));
  switch (src.head.status) {
    case secfile::HeaderStatus::NoHeader:
    case secfile::HeaderStatus::Ok:
      break;
    case secfile::HeaderStatus::UnknownPassword:
      return state(ContentState::Mismatch);
    case secfile::HeaderStatus::Damaged:
    case secfile::HeaderStatus::BadType:
      return state(ContentState::Damaged, src.head.message);
  }
  if (!cipher::validType(src.type))
    return state(ContentState::Damaged, secfile::badTypeMessage(src.type));
  const std::string listPath = text::changeExtension(path, text::kZeroListExt);
  const std::string asidePath = oldListPath(path);
  struct stat st {};
  const bool aside = ::lstat(asidePath.c_str(), &st) == 0;
  // An interrupted encryption left the old list aside (see pair_commit.h):
  // a file with a record takes the list its checksum confirms.
  const bool verifiable = src.head.hasHeader() && src.head.fields.integrity;
  if (!aside || !verifiable)
    return searchSecBody(src, in.get(), aside && asideIsCurrentList(path) ? asidePath : listPath, q,
                         list, engine, cancel);
  try {
    return searchSecBody(src, in.get(), listPath, q, list, engine, cancel);
  } catch (const BodyRefused& e) {
    if (e.state != ContentState::Damaged) throw;
  }
  return searchSecBody(src, nullptr, asidePath, q, list, engine, cancel);
}

// Type9: the conversion's own reader decodes into a pipe that this thread
// reads; the key is the program password's, never a question.
ContentResult searchKeyed(const std::string& path, const ContentQuery& q, ContentKeyring& keys,
                          const std::atomic<bool>* cancel) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throwIo(base::translate("パイプを作成できません"), errno);
  std::string failure;
  bool failed = false;
  std::thread writer([&] {
    // A reader that stops early must give this thread an error, not end the
    // process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    try {
      KeyedDecryptOptions o;
      o.keepInput = true;
      o.progress = [cancel](std::uint64_t, std::uint64_t) { return !cancelled(cancel); };
      type9DecryptToStream(
          path, fds[1], path,
          [&keys](const secfile::KeyedKdf& kdf,
                  int attempt) -> std::optional<passwords::GuardedSecret> {
            if (attempt > 0) return std::nullopt;
            return keys.keyFor(kdf);
          },
          o);
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    }
    ::close(fds[1]);
  });
  ContentMatcher m(q);
  thread_local std::vector<unsigned char> buf(secfile::kKeyedChunkBytes);
  for (;;) {
    if (cancelled(cancel)) break;
    const ssize_t got = ::read(fds[0], buf.data(), buf.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    m.feed(buf.data(), static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  writer.join();
  if (cancelled(cancel)) return state(ContentState::Cancelled);
  if (failed) {
    if (failure == base::translate(kKeyedWrongPasswordMessage))
      return state(ContentState::OtherPassword);
    return state(ContentState::Damaged, failure);
  }
  m.finish();
  return outcome(m);
}

}  // namespace

ContentResult searchFileContent(const std::string& path, bool encrypted, const ContentQuery& q,
                                ContentKeyring& keys, cipher::Engine& engine,
                                const std::atomic<bool>* cancel) {
  try {
    if (!encrypted) return searchPlain(path, q, cancel);
    return searchSec(path, q, keys, engine, cancel);
  } catch (const BodyRefused& e) {
    return state(e.state, e.message);
  } catch (const UserError& e) {
    return state(ContentState::Unreadable, e.what());
  } catch (const std::bad_alloc&) {
    return state(ContentState::Unreadable, base::translate("メモリが足りないため読めません"));
  }
}

namespace {

// What a row's header search already says about its content.
std::optional<ContentResult> knownBeforeReading(const SearchHit& h) {
  switch (h.state) {
    case HitState::Plain:
    case HitState::Header:
      return std::nullopt;
    case HitState::Mismatch:
      return state(ContentState::Mismatch);
    case HitState::Damaged:
      return state(ContentState::Damaged, h.message);
    case HitState::Unreadable:
      return state(ContentState::Unreadable, h.message);
  }
  return std::nullopt;
}

}  // namespace

void searchHitContents(std::vector<SearchHit>& hits, const ContentQuery& query,
                       ContentKeyring& keys, SearchControl* control, ContentProgress* progress) {
  checkContentQuery(query);
  if (progress) progress->total.store(hits.size(), std::memory_order_relaxed);
  const std::atomic<bool>* cancel = control ? &control->cancel : nullptr;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    cipher::Engine engine;  // decoding only: each thread its own stage buffer
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < hits.size();) {
      SearchHit& h = hits[i];
      if (cancelled(cancel)) {
        h.content = state(ContentState::Cancelled);
        continue;
      }
      if (auto known = knownBeforeReading(h))
        h.content = std::move(*known);
      else
        h.content =
            searchFileContent(h.path, h.state == HitState::Header, query, keys, engine, cancel);
      if (progress) {
        progress->searched.fetch_add(1, std::memory_order_relaxed);
        if (h.content.state == ContentState::Found)
          progress->found.fetch_add(1, std::memory_order_relaxed);
      }
    }
  };
  // Decoding is the work here: one thread per processor, within reason.
  const unsigned threads =
      hits.size() < 8 ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

bool shownByContentSearch(const SearchHit& hit) {
  switch (hit.content.state) {
    case ContentState::NotSearched:
    case ContentState::NotFound:
    case ContentState::Cancelled:
      return false;
    default:
      return true;
  }
}

void keepContentRows(std::vector<SearchHit>& hits) {
  std::erase_if(hits, [](const SearchHit& h) { return !shownByContentSearch(h); });
}

}  // namespace rokuza::fileops
