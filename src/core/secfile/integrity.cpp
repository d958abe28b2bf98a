/*
 * Computes, writes and checks the XXH3 128-bit checksums that reveal damage to a file's content.
 * IntegrityHasher gathers hash and length and prints them as a record, which
 * parseIntegrityRecordAtEnd reads back from the end of a text. For data that comes in pieces,
 * IntegrityVerifier holds the last bytes back until finish(), as they may be the record, while
 * SealCheck knows the file size and so where the seal begins. checkBodyRecord chooses between a
 * record held in the header and one that ends the body.
 */
#include "core/secfile/integrity.h"

#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace rokuza::secfile {

namespace {

XXH3_state_t* state(void* p) {
  return static_cast<XXH3_state_t*>(p);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper case is not what writers make
}

// The callers pass 16 digits, which fill the 64 bits exactly; a longer text would shift its first
// digits out.
bool parseHex64(std::string_view s, std::uint64_t& out) {
  out = 0;
  for (char c : s) {
    int v = hexValue(c);
    if (v < 0) return false;
    out = out << 4 | static_cast<std::uint64_t>(v);
  }
  return true;
}

std::string hex128(const Checksum128& c) {
  // Each half is padded to 16 digits, so the text has the fixed 32 characters that the parsers
  // expect; the 33rd byte is the terminating zero.
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(c.high),
                static_cast<unsigned long long>(c.low));
  return hex;
}

}  // namespace

IntegrityHasher::IntegrityHasher() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_128bits_reset(state(state_));
}

IntegrityHasher::IntegrityHasher(std::string_view front) : IntegrityHasher() {
  // Fed to the hash directly and not through update(), so that length_ counts the content alone
  // while the checksum covers both.
  XXH3_128bits_update(state(state_), front.data(), front.size());
  coversFront_ = true;
}

IntegrityHasher::~IntegrityHasher() {
  XXH3_freeState(state(state_));
}

void IntegrityHasher::update(const void* data, std::size_t n) {
  if (n == 0) return;
  XXH3_128bits_update(state(state_), data, n);
  length_ += n;
}

Checksum128 IntegrityHasher::digest() const {
  // Taking the digest leaves the state unchanged, so more data may follow and digest() may be
  // called again.
  XXH128_hash_t h = XXH3_128bits_digest(state(state_));
  return {h.high64, h.low64};
}

// For the content "abc" with no front the record is 0xFF, "RZI1", "3", a colon, 32 digits and
// 0xFF: 40 bytes.
std::string IntegrityHasher::record() const {
  const std::string hex = hex128(digest());
  std::string r;
  r += '\xFF';
  r += coversFront_ ? kFrontIntegrityTag : kIntegrityTag;
  r += std::to_string(length_);
  r += ':';
  r += hex;
  r += '\xFF';
  return r;
}

std::string sealText(const Checksum128& before) {
  std::string s(1, '\xFF');
  s += kSealTag;
  s += hex128(before);
  s += '\xFF';
  return s;
}

bool isSeal(std::string_view b) {
  // The size is tested first, so front() and back() are not reached for an empty text.
  if (b.size() != kSealBytes || b.front() != '\xFF' || b.back() != '\xFF' ||
      b.substr(1, kSealTag.size()) != kSealTag)
    return false;
  for (char c : b.substr(1 + kSealTag.size(), 32))
    if (hexValue(c) < 0) return false;
  return true;
}

// A file too short for a seal gets position 0: nothing is hashed and its bytes go to seal_, where
// sound() refuses them by size.
SealCheck::SealCheck(std::uint64_t fileSize)
    : hash_(std::make_unique<IntegrityHasher>()),
      size_(fileSize),
      sealAt_(fileSize >= kSealBytes ? fileSize - kSealBytes : 0) {}

SealCheck::~SealCheck() = default;

void SealCheck::feed(const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  // A piece may straddle the start of the seal. With the seal at 1000 and 990 bytes fed, a piece
  // of 30 gives 10 to the hash and 20 to seal_.
  if (fed_ < sealAt_) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, sealAt_ - fed_));
    hash_->update(p, take);
    p += take;
    n -= take;
    fed_ += take;
  }
  // Keeps seal_ from growing without limit. The wrong size it is given here is lasting, because
  // later pieces enter this branch again.
  if (seal_.size() + n > kSealBytes) {
    seal_.assign(kSealBytes + 1, '\0');  // more than the file held: never sound
    fed_ += n;
    return;
  }
  seal_.append(p, n);
  fed_ += n;
}

bool SealCheck::present() const {
  return isSeal(seal_);
}

bool SealCheck::sound() const {
  // The count must equal the announced size, so a file that was read only in part, or that changed
  // its length meanwhile, is not sound.
  return size_ >= kSealBytes && fed_ == size_ && isSeal(seal_) &&
         seal_ == sealText(hash_->digest());
}

std::string integrityRecord(std::string_view plain) {
  IntegrityHasher h;
  h.update(plain.data(), plain.size());
  return h.record();
}

std::optional<IntegrityRecord> parseIntegrityRecordAtEnd(std::string_view tail) {
  if (tail.size() < 2 || tail.back() != '\xFF') return std::nullopt;
  // The search starts just before the closing 0xFF. Tag, digits and colon contain no such byte, so
  // the nearest one found must open the record.
  const std::size_t open = tail.rfind('\xFF', tail.size() - 2);
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view inner = tail.substr(open + 1, tail.size() - open - 2);
  const bool coversFront = inner.starts_with(kFrontIntegrityTag);
  if (!coversFront && !inner.starts_with(kIntegrityTag)) return std::nullopt;
  inner.remove_prefix(kIntegrityTag.size());
  const std::size_t colon = inner.find(':');
  // Twenty digits are the most a 64-bit length can have; a larger value of that width is refused
  // by from_chars below.
  if (colon == std::string_view::npos || colon == 0 || colon > 20) return std::nullopt;
  if (inner.size() - colon - 1 != 32) return std::nullopt;
  IntegrityRecord r;
  std::string_view digits = inner.substr(0, colon);
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), r.length);
  if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
  std::string_view hex = inner.substr(colon + 1);
  if (!parseHex64(hex.substr(0, 16), r.checksum.high) ||
      !parseHex64(hex.substr(16), r.checksum.low))
    return std::nullopt;
  // Counts both framing bytes. After the content "abc" the opening 0xFF is at 3 in a text of 43
  // bytes, so the record has 40 and the caller cuts there.
  r.bytes = tail.size() - open;
  r.coversFront = coversFront;
  return r;
}

// Strips the framing 0xFF bytes, since 0xFF separates the fields of a header; matchesHeaderRecord
// puts them back to use the same parser.
std::string headerRecordText(std::string_view plain) {
  std::string r = integrityRecord(plain);
  return r.substr(1, r.size() - 2);
}

bool matchesHeaderRecord(std::string_view recordText, std::uint64_t length,
                         const Checksum128& checksum) {
  std::string framed(1, '\xFF');
  framed += recordText;
  framed += '\xFF';
  auto rec = parseIntegrityRecordAtEnd(framed);
  // The size test demands that the record is the whole text: one with a 0xFF of its own would
  // otherwise be judged by its last part alone.
  return rec && !rec->coversFront && rec->bytes == framed.size() && rec->length == length &&
         rec->checksum == checksum;
}

std::optional<std::string_view> checkIntegrity(std::string_view body) {
  const std::string_view tail =
      body.substr(body.size() - std::min(body.size(), kMaxIntegrityRecordBytes));
  auto rec = parseIntegrityRecordAtEnd(tail);
  // A checksum that covers the front cannot be recomputed here, because only the body is given.
  if (!rec || rec->coversFront) return std::nullopt;
  std::string_view content = body.substr(0, body.size() - rec->bytes);
  // Comparing the lengths first spares the hashing of a body that cannot match.
  if (content.size() != rec->length) return std::nullopt;
  IntegrityHasher h;
  h.update(content.data(), content.size());
  if (!(h.digest() == rec->checksum)) return std::nullopt;
  return content;
}

BodyCheck checkBodyRecord(std::string_view front, const IntegrityAnnouncement& announced,
                          std::string_view body) {
  BodyCheck c;
  // With the record in the header the whole body is content, even when its last bytes happen to
  // look like a record.
  if (announced.announced && !announced.headerRecord.empty()) {
    IntegrityHasher h;
    h.update(body.data(), body.size());
    c.status = matchesHeaderRecord(announced.headerRecord, h.length(), h.digest())
                   ? BodyCheck::Sound
                   : BodyCheck::Mismatch;
    c.contentLength = body.size();
    return c;
  }
  IntegrityVerifier v(front, announced);
  v.update(reinterpret_cast<const unsigned char*>(body.data()), body.size());
  const IntegrityVerifier::Outcome o = v.finish();
  // The same lack of a record is a fault only when the header announced one.
  if (!o.present) {
    c.status = announced.announced ? BodyCheck::Missing : BodyCheck::NoRecord;
    return c;
  }
  c.status = o.matches ? BodyCheck::Sound : BodyCheck::Mismatch;
  c.contentLength = static_cast<std::size_t>(o.contentLength);
  return c;
}

IntegrityVerifier::IntegrityVerifier() : plain_(std::make_unique<IntegrityHasher>()) {
  announced_ = true;
}

IntegrityVerifier::IntegrityVerifier(std::string_view front, const IntegrityAnnouncement& a)
    : announced_(a.announced), coversFront_(a.coversFront) {
  // Unannounced, a record found at the end is checked in the form it has:
  // both checksums run.
  if (!announced_ || !coversFront_) plain_ = std::make_unique<IntegrityHasher>();
  if (!announced_ || coversFront_) fronted_ = std::make_unique<IntegrityHasher>(front);
}

IntegrityVerifier::~IntegrityVerifier() = default;

void IntegrityVerifier::hash(const char* p, std::size_t n) {
  if (plain_) plain_->update(p, n);
  if (fronted_) fronted_->update(p, n);
}

void IntegrityVerifier::update(const unsigned char* data, std::size_t n) {
  // Such a piece alone holds every byte that could still belong to the record, so all that was
  // held back is content. It must be hashed before the new bytes to keep the order of the stream.
  if (n >= kMaxIntegrityRecordBytes) {
    hash(held_.data(), held_.size());
    held_.clear();
    hash(reinterpret_cast<const char*>(data), n - kMaxIntegrityRecordBytes);
    held_.assign(reinterpret_cast<const char*>(data) + n - kMaxIntegrityRecordBytes,
                 kMaxIntegrityRecordBytes);
    return;
  }
  held_.append(reinterpret_cast<const char*>(data), n);
  // The oldest bytes can no longer be part of a record once more than its greatest length follows
  // them: with held_ full, 10 new bytes push the first 10 into the hash.
  if (held_.size() > kMaxIntegrityRecordBytes) {
    const std::size_t extra = held_.size() - kMaxIntegrityRecordBytes;
    hash(held_.data(), extra);
    held_.erase(0, extra);
  }
}

IntegrityVerifier::Outcome IntegrityVerifier::finish() {
  Outcome o;
  auto rec = parseIntegrityRecordAtEnd(held_);
  if (!rec) return o;
  o.present = true;
  // The held bytes before the record are content that update() had not hashed yet. A second call
  // of finish() would hash them twice, so call it once, after the last piece.
  hash(held_.data(), held_.size() - rec->bytes);
  // The form found picks the checksum; the pointer is null when the constructor did not set that
  // one up.
  IntegrityHasher* h = rec->coversFront ? fronted_.get() : plain_.get();
  // An announced form that is not the one found: the header or the record is damaged.
  if (!h || (announced_ && rec->coversFront != coversFront_)) return o;
  o.contentLength = h->length();
  o.matches = h->length() == rec->length && h->digest() == rec->checksum;
  return o;
}

}  // namespace rokuza::secfile
