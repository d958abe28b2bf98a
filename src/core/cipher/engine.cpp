// SecEncode / SecDecode: the stage chains of the eight types.
#include <cstring>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/bounds.h"
#include "core/cipher/cipher.h"

namespace rokuza::cipher {

std::size_t encodedBound(int type, std::size_t plainLen) {
  return bounds::encoded(type, plainLen);
}

std::size_t decodedBound(int type, std::size_t encodedLen) {
  return bounds::decoded(type, encodedLen);
}

Engine::Engine() : stage_(kStageBufSize) {}
Engine::Engine(std::uint64_t seed) : rng_(seed), stage_(kStageBufSize) {}

namespace {

[[noreturn]] void badType(int type) {
  throw UserError(base::formatText(base::translate("暗号化ﾀｲﾌﾟが正しくありません (%1)"),
                                   {std::to_string(type)}));
}

// Length of the text between the first and the second encode stage.
std::size_t encodeStageLen(int type, std::size_t n) {
  switch (type) {
    case 1:
    case 4:
    case 5:
      return n;  // after SecInvert
    case 2:
    case 3:
      return bounds::groupAddEncoded(n);
    case 6:
    case 8:
      return bounds::randOffsetEncoded(n);
    case 7:
      return bounds::randOffsetEncoded(n);  // after SecInvert, RandOffsetEnc
    default:
      return 0;
  }
}

}  // namespace

std::size_t Engine::SecEncode(int type, const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  if (!validType(type)) badType(type);
  if (n != 0 && std::memchr(src, 0, n) != nullptr)
    throw UserError(base::translate("暗号化するﾃﾞｰﾀに0のﾊﾞｲﾄが含まれています"));
  // Grows only for texts longer than the program's own buffers hold.
  const std::size_t need = encodeStageLen(type, n) + 1;
  if (stage_.size() < need) stage_.resize(need);
  std::uint8_t* t = stage_.data();
  std::size_t m = 0;
  switch (type) {
    // Two stages: source -> stage -> result.
    case 1:
      m = SecInvert(src, n, t);
      return GroupAddEnc(t, m, dst);
    case 2:
      m = GroupAddEnc(src, n, t);
      return SecInvert(t, m, dst);
    case 4:
      m = SecInvert(src, n, t);
      return ShuffleEnc(rng_, t, m, dst);
    case 5:
      m = SecInvert(src, n, t);
      return RandOffsetEnc(rng_, t, m, dst);
    case 6:
      m = RandOffsetEnc(rng_, src, n, t);
      return ShuffleEnc(rng_, t, m, dst);
    // Three stages: source -> result -> stage -> result.  Every middle text
    // is shorter than the final one, so the result buffer holds it.
    case 3:
      m = GroupAddEnc(src, n, dst);
      m = SecInvert(dst, m, t);
      return ShuffleEnc(rng_, t, m, dst);
    case 7:
      m = SecInvert(src, n, dst);
      m = RandOffsetEnc(rng_, dst, m, t);
      return ShuffleEnc(rng_, t, m, dst);
    case 8:
      m = RandOffsetEnc(rng_, src, n, dst);
      m = SecInvert(dst, m, t);
      return ShuffleEnc(rng_, t, m, dst);
  }
  return 0;
}

namespace {

// SecInvert works byte by byte, so it may run in place.
void invertInPlace(std::uint8_t* buf, std::size_t n) {
  SecInvert(buf, n, buf);
}

}  // namespace

std::optional<std::size_t> Engine::SecDecode(int type, const std::uint8_t* src, std::size_t n,
                                             std::uint8_t* dst) {
  dst[0] = 0;
  if (!validType(type)) return std::nullopt;
  // No encoder ever writes a zero byte.
  if (n != 0 && std::memchr(src, 0, n) != nullptr) return std::nullopt;
  // The first stage never lengthens the text.
  if (stage_.size() < n + 1) stage_.resize(n + 1);
  std::uint8_t* t = stage_.data();
  // Only the final text goes to dst, so dst needs room for that alone (a
  // middle text can be longer than the final one).
  std::optional<std::size_t> m;
  switch (type) {
    case 1:
      m = GroupAddDecChecked(src, n, t);
      if (!m) return std::nullopt;
      return SecInvert(t, *m, dst);
    case 2:
      m = SecInvert(src, n, t);
      return GroupAddDecChecked(t, *m, dst);
    case 3:
      m = ShuffleDec(src, n, t);
      if (!m) return std::nullopt;
      invertInPlace(t, *m);
      return GroupAddDecChecked(t, *m, dst);
    case 4:
      m = ShuffleDec(src, n, t);
      if (!m) return std::nullopt;
      return SecInvert(t, *m, dst);
    case 5:
      m = RandOffsetDec(src, n, t);
      if (!m) return std::nullopt;
      return SecInvert(t, *m, dst);
    case 6:
      m = ShuffleDec(src, n, t);
      if (!m) return std::nullopt;
      return RandOffsetDec(t, *m, dst);
    case 7:
      m = ShuffleDec(src, n, t);
      if (!m) return std::nullopt;
      m = RandOffsetDec(t, *m, dst);
      if (!m) return std::nullopt;
      invertInPlace(dst, *m);
      return m;
    case 8:
      m = ShuffleDec(src, n, t);
      if (!m) return std::nullopt;
      invertInPlace(t, *m);
      return RandOffsetDec(t, *m, dst);
  }
  return std::nullopt;
}

std::string Engine::SecEncode(int type, std::string_view plain) {
  if (!validType(type)) badType(type);
  std::string out(encodedBound(type, plain.size()) + 1, '\0');
  const std::size_t len = SecEncode(type, reinterpret_cast<const std::uint8_t*>(plain.data()),
                                    plain.size(), reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(len);
  return out;
}

std::optional<std::string> Engine::SecDecode(int type, std::string_view encoded) {
  if (!validType(type)) return std::nullopt;
  std::string out(decodedBound(type, encoded.size()) + 1, '\0');
  const auto len = SecDecode(type, reinterpret_cast<const std::uint8_t*>(encoded.data()),
                             encoded.size(), reinterpret_cast<std::uint8_t*>(out.data()));
  if (!len) return std::nullopt;
  out.resize(*len);
  return out;
}

Engine& engine() {
  // One per thread: its generator and stage buffer are never shared, so
  // work on two threads cannot mix their draws or their middle texts.
  thread_local Engine e;
  return e;
}

}  // namespace rokuza::cipher
