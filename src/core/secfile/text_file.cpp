#include "core/secfile/text_file.h"

#include <algorithm>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/secfile/integrity.h"
#include "core/secfile/tail_pass.h"
#include "core/secfile/title_read.h"

namespace rokuza::secfile {

namespace {

TextFileContents failed(TextFileStatus status, std::string message) {
  TextFileContents c;
  c.status = status;
  c.message = std::move(message);
  return c;
}

// Zeroes the plain side after use: no copy of a secret lingers in memory.
struct WipeOnExit {
  std::vector<std::uint8_t>& buf;
  std::size_t& used;
  ~WipeOnExit() { std::fill_n(buf.begin(), std::min(used + 1, buf.size()), 0); }
};

}  // namespace

TextFileContents readTextFile(std::string_view bytes, const passwords::PasswordList& list,
                              cipher::WorkBuffers* buffers) {
  const int type = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  if (textFileTooLarge(bytes.size(), type))
    return failed(TextFileStatus::TooLarge, base::translate(kTextFileTooLargeMessage));
  // Its key is a password: the Type9 reader opens it (fileops/type9_convert.h).
  if (type == cipher::kKeyedType)
    return failed(TextFileStatus::BadType, base::translate(kKeyedTextMessage));
  HeaderReadResult head = SecTitleRead(type, bytes.substr(bytes.empty() ? 0 : 1), list);
  if (head.status == HeaderStatus::BadType) return failed(TextFileStatus::BadType, head.message);
  if (!head.opens()) {
    if (head.status == HeaderStatus::Damaged) {
      TextFileContents c =
          failed(TextFileStatus::DamagedHeader, base::translate(kPasswordMismatchMessage));
      c.headerNotice = head.message;
      return c;
    }
    return failed(TextFileStatus::PasswordMismatch, base::translate(kPasswordMismatchMessage));
  }
  // Sealed by its header or by its end (secfile/integrity.h): every byte
  // before the seal is checked first, the markers no decoder reads too.
  const std::size_t front =
      static_cast<std::size_t>(std::min<std::uint64_t>(head.bodyOffset, bytes.size()));
  if ((head.hasHeader() && head.fields.sealed) ||
      (bytes.size() >= kSealBytes && isSeal(bytes.substr(bytes.size() - kSealBytes)))) {
    SealCheck seal(bytes.size());
    seal.feed(bytes.data(), bytes.size());
    if (bytes.size() < front + kSealBytes || !seal.present())
      return failed(TextFileStatus::DamagedBody, base::translate(kIntegrityMissingMessage));
    if (!seal.sound())
      return failed(TextFileStatus::DamagedBody, base::translate(kSealMismatchMessage));
    bytes.remove_suffix(kSealBytes);
  }
  std::string_view body = bytes.substr(front);
  // A short header leaves room for a body larger than the type's largest,
  // which the work buffers need not hold.  Types 1 and 2 barely shrink: a
  // large body would overrun the plain buffer.
  if (body.size() > maxTextBodyBytes(type) ||
      cipher::decodedBound(type, body.size()) > kMaxTextBytes)
    return failed(TextFileStatus::TooLarge, base::translate(kTextFileTooLargeMessage));
  if (body.find('\0') != std::string_view::npos)
    return failed(TextFileStatus::DamagedBody, base::translate(kBodyDamagedMessage));

  TextFileContents c;
  // No body holds the empty text: so reads a file of the type byte alone
  // (the block codes write a block even for an empty text; they never
  // decode nothing).
  if (!body.empty()) {
    cipher::WorkBuffers local;
    cipher::WorkBuffers& buf = buffers ? *buffers : local;
    std::copy(body.begin(), body.end(), buf.cipher.begin());
    buf.cipher[body.size()] = 0;
    std::size_t plainLen = 0;
    WipeOnExit wipe{buf.plain, plainLen};
    auto decoded =
        cipher::engine().SecDecode(type, buf.cipher.data(), body.size(), buf.plain.data());
    if (!decoded) return failed(TextFileStatus::DamagedBody, base::translate(kBodyDamagedMessage));
    plainLen = *decoded;
    c.text.assign(reinterpret_cast<const char*>(buf.plain.data()), plainLen);
  }
  // The record is in the header (the editor's files) or ends the body (a
  // direct conversion of a small file); a body that ends with one is
  // checked whatever the header says.
  const BodyCheck check =
      checkBodyRecord(bytes.substr(0, std::min<std::uint64_t>(head.bodyOffset, bytes.size())),
                      integrityAnnouncement(head), c.text);
  if (check.status == BodyCheck::Missing || check.status == BodyCheck::Mismatch) {
    std::fill(c.text.begin(), c.text.end(), '\0');
    return failed(TextFileStatus::DamagedBody, check.status == BodyCheck::Missing
                                                   ? base::translate(kIntegrityMissingMessage)
                                                   : base::translate(kIntegrityMismatchMessage));
  }
  const bool recordChecked = check.status == BodyCheck::Sound;
  if (recordChecked) c.text.resize(check.contentLength);
  TailCheckResult tail = SecTailPassChk(c.text, list, head.hasHeader() || recordChecked);
  if (!tail.ok) {
    std::fill(c.text.begin(), c.text.end(), '\0');
    return failed(TextFileStatus::PasswordMismatch, base::translate(kTailMismatchMessage));
  }
  c.type = type;
  c.hasHeader = head.hasHeader();
  c.fields = std::move(head.fields);
  c.password = tail.hadRecord ? tail.password : c.fields.password;
  return c;
}

std::string buildTextFile(int type, const HeaderFields& fields, std::string_view text,
                          cipher::WorkBuffers* buffers) {
  if (!cipher::validType(type)) throw UserError(badTypeMessage(type));
  if (auto refusal = cipher::inputLimitMessage(type, text.size())) throw UserError(*refusal);
  if (text.size() > kMaxTextBytes)
    throw UserError(base::translate("テキストが長すぎるため暗号化できません"));
  // The record goes into the header, so the text keeps every limit it had.
  HeaderFields withRecord = fields;
  withRecord.integrity = true;
  withRecord.integrityRecordText = headerRecordText(text);
  withRecord.sealed = true;
  std::string segment = makeHeaderSegment(type, withRecord);
  cipher::WorkBuffers local;
  cipher::WorkBuffers& buf = buffers ? *buffers : local;
  std::size_t n = text.size();
  std::copy(text.begin(), text.end(), buf.plain.begin());
  buf.plain[n] = 0;
  WipeOnExit wipe{buf.plain, n};
  const std::size_t len = cipher::engine().SecEncode(type, buf.plain.data(), n, buf.cipher.data());
  std::string file;
  file.reserve(1 + segment.size() + len + kSealBytes);
  file += static_cast<char>(type);
  file += segment;
  file.append(reinterpret_cast<const char*>(buf.cipher.data()), len);
  IntegrityHasher all;
  all.update(file.data(), file.size());
  file += sealText(all.digest());
  return file;
}

}  // namespace rokuza::secfile
