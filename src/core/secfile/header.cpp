/*
 * Builds the encoded title of a file: the fields are joined with 0xFF, encoded under the file's
 * type and set between two tags. makeHeaderSegment checks the fields, asks maxDescriptionBytes
 * what room the worst-case encoding leaves, and then encodes the output of headerText until it
 * holds no end tag. Both size checks use segmentFits and integrityFieldRoom, so the limit named in
 * the message is the limit enforced.
 */
#include "core/secfile/header.h"

#include <ctime>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/secfile/integrity.h"
#include "core/text/cp932_cut.h"

namespace rokuza::secfile {

namespace {

// Random types practically never produce the end tag twice in a row; the
// bound only keeps a broken random source from looping for ever.
constexpr int kMaxEncodeAttempts = 1000;
constexpr std::size_t kTagBytes = 4;

bool holdsSeparatorOrZero(std::string_view s) {
  return s.find(kFieldSeparator) != std::string_view::npos ||
         s.find('\0') != std::string_view::npos;
}

bool segmentFits(int type, std::size_t textLen) {
  // The two tags take 8 of the 3000 bytes, which leaves 2992 for the encoded text.
  return 2 * kTagBytes + cipher::encodedBound(type, textLen) <= kTitleWindow;
}

}  // namespace

Date today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string dateText(Date d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

std::string cutSourceName(std::string_view name) {
  return std::string(text::cp932Prefix(name, kMaxFieldBytes));
}

std::string headerText(const HeaderFields& f) {
  std::string t;
  t.reserve(f.password.size() + f.sourceName.size() + f.description.size() + f.date.size() + 3);
  t += f.password;
  t += kFieldSeparator;
  t += f.sourceName;
  t += kFieldSeparator;
  t += f.description;
  t += kFieldSeparator;
  t += f.date;
  if (f.integrity) {
    t += kFieldSeparator;
    if (!f.integrityRecordText.empty()) {
      if (f.sealed) {
        t += kSealedIntegrityTag;
        // Only the tag is exchanged; the length and checksum behind it stay as they were recorded.
        t += std::string_view(f.integrityRecordText).substr(kIntegrityTag.size());
      } else {
        t += f.integrityRecordText;
      }
    } else {
      t += f.sealed                 ? kSealedIntegrityTag
           : f.integrityCoversFront ? kFrontIntegrityTag
                                    : kIntegrityTag;
    }
  }
  return t;
}

namespace {
// The fourth field in its longest form (a record held in the header), so one
// limit serves both forms.
std::size_t integrityFieldRoom(bool integrity) {
  // One separator plus the longest record without the two 0xFF bytes that frame it in a body.
  return integrity ? 1 + kMaxIntegrityRecordBytes - 2 : 0;
}
}  // namespace

std::size_t maxDescriptionBytes(int type, std::string_view password, std::string_view sourceName,
                                std::string_view date, bool integrity) {
  if (!cipher::validType(type)) return 0;
  std::size_t fixed =
      password.size() + sourceName.size() + date.size() + 3 + integrityFieldRoom(integrity);
  if (!segmentFits(type, fixed)) return 0;
  // encodedBound grows with the length: search the largest length that fits.
  std::size_t lo = 0, hi = kMaxFieldBytes;
  // A description of lo bytes is known to fit, and none above hi is possible. Rounding mid up
  // keeps the search moving: with lo 4 and hi 5 it tries 5, where rounding down would try 4 for
  // ever.
  while (lo < hi) {
    std::size_t mid = (lo + hi + 1) / 2;
    if (segmentFits(type, fixed + mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

std::string descriptionTooLongMessage(std::size_t maxBytes) {
  // A full-width character takes two bytes, and an odd limit rounds down: 255 bytes are 127 of
  // them.
  return base::formatText(
      base::translate("ファイルの説明が長すぎます。半角%1文字(全角%2文字)以内で入力してください"),
      {std::to_string(maxBytes), std::to_string(maxBytes / 2)});
}

std::string makeHeaderSegment(int type, const HeaderFields& in, cipher::Engine& engine) {
  if (!cipher::validType(type))
    throw UserError(base::formatText(base::translate("暗号化ﾀｲﾌﾟが正しくありません(ﾀｲﾌﾟ番号 %1)"),
                                     {std::to_string(type)}));
  // The checks and the room left for the description must use the name as it will be written, so
  // the cut comes first.
  HeaderFields f = in;
  f.sourceName = cutSourceName(in.sourceName);
  if (f.password.size() > kMaxFieldBytes || holdsSeparatorOrZero(f.password))
    throw UserError(base::translate("記録するパスワードが正しくありません"));
  if (holdsSeparatorOrZero(f.sourceName))
    throw UserError(base::translate("元ﾌｧｲﾙ名に使えない文字が含まれています"));
  if (holdsSeparatorOrZero(f.description))
    throw UserError(base::translate("ファイルの説明に使えない文字が含まれています"));
  if (f.date.empty() || f.date.size() > kMaxFieldBytes || holdsSeparatorOrZero(f.date))
    throw UserError(base::translate("日付が正しくありません"));
  std::size_t maxDesc = maxDescriptionBytes(type, f.password, f.sourceName, f.date, f.integrity);
  // A maximum of 0 can mean that the other fields just fit or that they are already too long. This
  // test tells the two apart; without it an empty description would pass in both cases.
  if (!segmentFits(type, f.password.size() + f.sourceName.size() + f.date.size() + 3 +
                             integrityFieldRoom(f.integrity)))
    throw UserError(base::translate("元ﾌｧｲﾙ名が長すぎて、ファイルの説明を記録できません"));
  if (f.description.size() > maxDesc) throw UserError(descriptionTooLongMessage(maxDesc));

  const std::string text = headerText(f);
  // These two types encode the same text to the same bytes, so a second attempt could not lose the
  // end tag.
  const bool deterministic = type == 1 || type == 2;
  for (int attempt = 0; attempt < kMaxEncodeAttempts; ++attempt) {
    std::string encoded = engine.SecEncode(type, text);
    // The reader takes the first end tag as the end of the header.
    if (encoded.find(kEndTag) == std::string::npos) {
      // Measures the real encoding as well, since the earlier checks rest on the bound alone.
      if (2 * kTagBytes + encoded.size() > kTitleWindow)
        throw UserError(descriptionTooLongMessage(maxDesc));
      std::string segment(kStartTag);
      segment += encoded;
      segment += kEndTag;
      return segment;
    }
    if (deterministic) break;
  }
  // Types 1 and 2 arrive here after one attempt, the others after 1000 that all contained the end
  // tag.
  throw UserError(base::translate(
      "このファイルの説明と元ﾌｧｲﾙ名の組み合わせは、この暗号化ﾀｲﾌﾟでは記録できません。"
      "説明を少し変えるか、Type3以上で暗号化してください"));
}

}  // namespace rokuza::secfile
