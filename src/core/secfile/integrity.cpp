#include "core/secfile/integrity.h"

#include <xxhash.h>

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

bool parseHex64(std::string_view s, std::uint64_t& out) {
  out = 0;
  for (char c : s) {
    int v = hexValue(c);
    if (v < 0) return false;
    out = out << 4 | static_cast<std::uint64_t>(v);
  }
  return true;
}

}  // namespace

IntegrityHasher::IntegrityHasher() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_128bits_reset(state(state_));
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
  XXH128_hash_t h = XXH3_128bits_digest(state(state_));
  return {h.high64, h.low64};
}

std::string IntegrityHasher::record() const {
  const Checksum128 c = digest();
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(c.high),
                static_cast<unsigned long long>(c.low));
  std::string r;
  r += '\xFF';
  r += kIntegrityTag;
  r += std::to_string(length_);
  r += ':';
  r += hex;
  r += '\xFF';
  return r;
}

std::string integrityRecord(std::string_view plain) {
  IntegrityHasher h;
  h.update(plain.data(), plain.size());
  return h.record();
}

std::optional<IntegrityRecord> parseIntegrityRecordAtEnd(std::string_view tail) {
  if (tail.size() < 2 || tail.back() != '\xFF') return std::nullopt;
  const std::size_t open = tail.rfind('\xFF', tail.size() - 2);
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view inner = tail.substr(open + 1, tail.size() - open - 2);
  if (!inner.starts_with(kIntegrityTag)) return std::nullopt;
  inner.remove_prefix(kIntegrityTag.size());
  const std::size_t colon = inner.find(':');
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
  r.bytes = tail.size() - open;
  return r;
}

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
  return rec && rec->bytes == framed.size() && rec->length == length && rec->checksum == checksum;
}

std::optional<std::string_view> checkIntegrity(std::string_view body) {
  const std::string_view tail =
      body.substr(body.size() - std::min(body.size(), kMaxIntegrityRecordBytes));
  auto rec = parseIntegrityRecordAtEnd(tail);
  if (!rec) return std::nullopt;
  std::string_view content = body.substr(0, body.size() - rec->bytes);
  if (content.size() != rec->length) return std::nullopt;
  IntegrityHasher h;
  h.update(content.data(), content.size());
  if (!(h.digest() == rec->checksum)) return std::nullopt;
  return content;
}

void IntegrityVerifier::update(const unsigned char* data, std::size_t n) {
  if (n >= kMaxIntegrityRecordBytes) {
    hash_.update(held_.data(), held_.size());
    held_.clear();
    hash_.update(data, n - kMaxIntegrityRecordBytes);
    held_.assign(reinterpret_cast<const char*>(data) + n - kMaxIntegrityRecordBytes,
                 kMaxIntegrityRecordBytes);
    return;
  }
  held_.append(reinterpret_cast<const char*>(data), n);
  if (held_.size() > kMaxIntegrityRecordBytes) {
    const std::size_t extra = held_.size() - kMaxIntegrityRecordBytes;
    hash_.update(held_.data(), extra);
    held_.erase(0, extra);
  }
}

IntegrityVerifier::Outcome IntegrityVerifier::finish() {
  Outcome o;
  auto rec = parseIntegrityRecordAtEnd(held_);
  if (!rec) return o;
  o.present = true;
  hash_.update(held_.data(), held_.size() - rec->bytes);
  o.contentLength = hash_.length();
  o.matches = hash_.length() == rec->length && hash_.digest() == rec->checksum;
  return o;
}

}  // namespace rokuza::secfile
