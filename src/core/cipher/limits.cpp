// Input limits of the types for a text saved from the editor.
#include "core/base/translation.h"
#include "core/cipher/buffers.h"
#include "core/cipher/cipher.h"

namespace rokuza::cipher {

namespace {
const char* const kUseType2 = base::translatable(
    "この暗号化ﾀｲﾌﾟではﾃﾞｰﾀｻｲｽﾞが大きすぎて暗号化できません。Type2以下で行って下さい");
const char* const kUseType5 = base::translatable(
    "この暗号化ﾀｲﾌﾟではﾃﾞｰﾀｻｲｽﾞが大きすぎて暗号化できません。Type5以下で行って下さい");
}  // namespace

std::optional<std::string> inputLimitMessage(int type, std::size_t len) {
  switch (type) {
    case 3:
    case 4:
    case 5:
      if (len > kTypeLimitLong) return base::translate(kUseType2);
      return std::nullopt;
    case 6:
    case 7:
    case 8:
      if (len > kTypeLimitLong) return base::translate(kUseType2);
      if (len > kTypeLimitShort) return base::translate(kUseType5);
      return std::nullopt;
    default:  // types 1 and 2: bounded only by the plain buffer
      return std::nullopt;
  }
}

}  // namespace rokuza::cipher
