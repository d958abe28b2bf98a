#include "core/secfile/title_read.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/base/error.h"
#include "core/base/input_file.h"
#include "core/base/translation.h"
#include "core/secfile/integrity.h"

namespace rokuza::secfile {

namespace {

HeaderReadResult damaged(HeaderReadResult r) {
  r.status = HeaderStatus::Damaged;
  r.fields = {};
  r.bodyOffset = 0;
  r.message = base::translate(kTitleDamagedMessage);
  return r;
}

// The decoded text split at its first three 0xFF bytes; a fourth one after
// the date starts the announcements of later writers.  nullopt: a fourth
// field that begins like an integrity field but is no sound one (the check
// it stood for must not go quietly).
std::optional<HeaderFields> splitFields(std::string_view text) {
  std::string_view parts[4];
  for (int i = 0; i < 3; ++i) {
    std::size_t sep = text.find(kFieldSeparator);
    if (sep == std::string_view::npos) {
      parts[i] = text;
      text = {};
      break;
    }
    parts[i] = text.substr(0, sep);
    text.remove_prefix(sep + 1);
  }
  bool integrity = false, coversFront = false, sealed = false;
  std::string recordText;
  if (std::size_t sep = text.find(kFieldSeparator); sep != std::string_view::npos) {
    std::string_view rest = text.substr(sep + 1);
    const std::string_view fourth = rest.substr(0, rest.find(kFieldSeparator));
    if (fourth == kIntegrityTag || fourth == kFrontIntegrityTag || fourth == kSealedIntegrityTag) {
      integrity = true;
      sealed = fourth == kSealedIntegrityTag;
      coversFront = fourth != kIntegrityTag;
    } else if (fourth.starts_with(kIntegrityFieldPrefix)) {
      // A record held in a header: "RZI1", or "RZI3" for a sealed file (the
      // same record), kept in its "RZI1" form.
      std::string record(fourth);
      if (fourth.starts_with(kSealedIntegrityTag)) {
        sealed = true;
        record.replace(0, kSealedIntegrityTag.size(), kIntegrityTag);
      }
      auto rec =
          parseIntegrityRecordAtEnd(std::string(1, kFieldSeparator) + record + kFieldSeparator);
      if (!rec || rec->coversFront) return std::nullopt;
      integrity = true;
      recordText = record;
    }
    text = text.substr(0, sep);
  }
  if (!text.empty()) parts[3] = text;
  auto field = [](std::string_view s) { return std::string(s.substr(0, kMaxFieldBytes)); };
  HeaderFields f{field(parts[0]), field(parts[1]), field(parts[2]), field(parts[3])};
  f.integrity = integrity;
  f.integrityCoversFront = coversFront;
  f.integrityRecordText = recordText;
  f.sealed = sealed;
  return f;
}

}  // namespace

std::string badTypeMessage(int type) {
  return base::formatText(
      base::translate("暗号化ファイルではないか、対応していない暗号化ﾀｲﾌﾟです(ﾀｲﾌﾟ番号 %1)"),
      {std::to_string(type)});
}

IntegrityAnnouncement integrityAnnouncement(const HeaderReadResult& head) {
  IntegrityAnnouncement a;
  if (!head.hasHeader() || !head.fields.integrity) return a;
  a.announced = true;
  a.coversFront = head.fields.integrityCoversFront;
  a.headerRecord = head.fields.integrityRecordText;
  return a;
}

bool PassKnownChk(std::string_view password, const passwords::PasswordList& list) {
  return list.known(password);
}

HeaderReadResult SecTitleRead(int type, std::string_view firstBytes,
                              const passwords::PasswordList& list, cipher::Engine& engine) {
  HeaderReadResult r;
  r.type = type;
  // Type9 keeps its header readable under Type8; its key, not a recorded
  // password, decides who reads the body, and it always has a header.
  const bool keyed = type == cipher::kKeyedType;
  if (!cipher::validType(type) && !keyed) {
    r.status = HeaderStatus::BadType;
    r.bodyOffset = 0;
    r.message = badTypeMessage(type);
    return r;
  }
  std::string_view block = firstBytes.substr(0, std::min(firstBytes.size(), kTitleWindow));
  // A header segment always starts right after the type byte; a start tag
  // further on is body data of a file without header.
  if (!block.starts_with(kStartTag)) {
    if (keyed) return damaged(r);
    r.status = HeaderStatus::NoHeader;
    r.bodyOffset = 1;
    return r;
  }
  std::size_t end = block.find(kEndTag, kStartTag.size());
  if (end == std::string_view::npos) return damaged(r);
  std::string_view encoded = block.substr(kStartTag.size(), end - kStartTag.size());
  if (encoded.find('\0') != std::string_view::npos) return damaged(r);
  std::optional<std::string> decoded = engine.SecDecode(keyed ? 8 : type, encoded);
  if (!decoded) return damaged(r);
  std::optional<HeaderFields> fields = splitFields(*decoded);
  if (!fields) return damaged(r);
  r.fields = std::move(*fields);
  r.bodyOffset = 1 + end + kEndTag.size();
  r.status = keyed || PassKnownChk(r.fields.password, list) ? HeaderStatus::Ok
                                                            : HeaderStatus::UnknownPassword;
  return r;
}

HeaderReadResult SecTitleReadFile(const std::filesystem::path& path,
                                  const passwords::PasswordList& list, cipher::Engine& engine) {
  const std::string name = path.string();
  base::InputFile in(name);
  if (!in.ok())
    throw UserError(base::translate("ファイルを開けません: ") + name + " (" + in.reason() + ")");
  std::string bytes(1 + kTitleWindow, '\0');
  std::size_t got = 0;
  if (!in.read(bytes.data(), bytes.size(), got))
    throw UserError(base::translate("ファイルを読み込めません: ") + name + " (" + in.reason() +
                    ")");
  bytes.resize(got);
  if (bytes.empty()) {
    HeaderReadResult r;
    r.status = HeaderStatus::BadType;
    r.bodyOffset = 0;
    r.message = base::translate("暗号化ファイルではありません(空のファイルです)");
    return r;
  }
  int type = static_cast<unsigned char>(bytes[0]);
  return SecTitleRead(type, std::string_view(bytes).substr(1), list, engine);
}

}  // namespace rokuza::secfile
