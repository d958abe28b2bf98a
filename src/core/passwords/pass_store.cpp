#include "core/passwords/pass_store.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <system_error>

#include "core/base/atomic_write.h"
#include "core/base/datadir.h"
#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "core/base/input_file.h"
#include "core/base/io_reason.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/passwords/verifier.h"

namespace fs = std::filesystem;

namespace rokuza::passwords {

namespace {

constexpr int kStoreType = 8;
constexpr char kMarker = '\xFF';
constexpr char kSeparator = '\x01';
// Between a verifier and its date; no verifier holds it.
constexpr char kDateMark = '@';
// Twenty entries of 255 bytes encode to well under this; anything larger
// was not written by this program.
constexpr std::uintmax_t kMaxStoreFileBytes = 1 << 20;

ParseResult bad(std::string reason) {
  ParseResult r;
  r.reason = std::move(reason);
  return r;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path keepAside(const fs::path& path) {
  std::string base = path.string() + ".damaged-" + timestamp();
  fs::path target = base;
  std::error_code ec;
  for (int i = 2; fs::exists(target, ec) || ec; ++i) {
    if (ec) break;
    target = base + "-" + std::to_string(i);
  }
  if (::rename(path.c_str(), target.c_str()) != 0)
    throw UserError(
        base::translate("パスワード保管ファイルが壊れていますが、退避できませんでした: ") +
        path.string() + " (" + base::ioReason(errno) + ")");
  return target;
}

}  // namespace

fs::path defaultStorePath() {
  return base::dataFile(".PWD");
}

std::string storeText(const PasswordList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.entries().size(); ++i) {
    out += list.entries()[i];
    if (auto when = list.setAt(i)) out += kDateMark + when->digits();
    out += kSeparator;
  }
  return out;
}

std::string storeBytes(const PasswordList& list) {
  // An engine of its own: the store is read and written beside other work
  // (a check while a file is encoded), never through another's buffers.
  cipher::Engine engine;
  std::string encoded = engine.SecEncode(kStoreType, storeText(list));
  // Type8 never yields 0x00 or 0xFF; a marker inside would make the store unreadable.
  if (encoded.find(kMarker) != std::string::npos || encoded.find('\0') != std::string::npos)
    throw UserError(base::translate("パスワード保管ファイルを作成できません(内部エラー)"));
  std::string out(1, kMarker);
  out += encoded;
  out += kMarker;
  return out;
}

ParseResult parseStore(std::string_view bytes) {
  if (bytes.empty()) return bad("empty file");
  if (bytes.size() > kMaxStoreFileBytes) return bad("too large");
  if (bytes.back() != kMarker) return bad("no end marker");
  std::size_t end = bytes.size() - 1;
  std::size_t start = bytes.substr(0, end).rfind(kMarker);
  if (start == std::string_view::npos) return bad("no start marker");
  std::string_view encoded = bytes.substr(start + 1, end - start - 1);
  if (encoded.empty()) return bad("no encoded text");
  if (encoded.find('\0') != std::string_view::npos) return bad("zero byte in encoded text");
  cipher::Engine engine;
  std::optional<std::string> text = engine.SecDecode(kStoreType, encoded);
  if (!text) return bad("encoded text does not decode");

  // Entries each end with 0x01; the reading goes on while two bytes are left.
  std::vector<std::string> entries;
  std::vector<std::optional<SetTime>> setAt;
  std::size_t p = 0;
  const std::string& t = *text;
  while (true) {
    std::size_t sep = t.find(kSeparator, p);
    if (sep == std::string::npos) break;
    entries.emplace_back(t, p, sep - p);
    p = sep + 1;
    if (p + 2 > t.size()) break;
  }
  // Only a complete list of verifiers is a store: a piece left over, an
  // entry of another form or too many entries mean the text was damaged,
  // and taking part of it could make an old password the current one.
  if (p != t.size()) return bad("bytes after the last entry");
  if (entries.empty()) return bad("no entry");
  if (entries.size() > static_cast<std::size_t>(kMaxPasswords)) return bad("too many entries");
  for (auto& e : entries) {
    // A verifier, with the time it was set behind it in stores that keep it.
    std::optional<SetTime> when;
    if (std::size_t mark = e.find(kDateMark); mark != std::string::npos) {
      when = SetTime::fromDigits(std::string_view(e).substr(mark + 1));
      if (!when) return bad("entry with a bad date");
      e.resize(mark);
    }
    if (!isVerifier(e)) return bad("entry is not a verifier");
    setAt.push_back(when);
  }
  ParseResult r;
  r.ok = true;
  r.list = PasswordList(std::move(entries), std::move(setAt));
  return r;
}

std::string damagedStoreMessage(const fs::path& keptAside) {
  return base::formatText(
      base::translate("パスワード保管ファイルが壊れています。壊れたファイルは %1 "
                      "として残しました。新しいパスワードを設定します。"),
      {keptAside.string()});
}

namespace {

// The bytes of the store file, or why there are none.
struct StoreBytes {
  bool present = false;
  bool tooLarge = false;
  std::string bytes;
};

StoreBytes readStore(const fs::path& path) {
  StoreBytes r;
  base::InputFile in(path.string());
  if (in.missing()) return r;  // no store
  const auto unreadable = [&] {
    throw UserError(base::translate("パスワード保管ファイルを読み込めません: ") + path.string() +
                    " (" + in.reason() + ")");
  };
  if (!in.ok()) unreadable();
  r.present = true;
  if (!in.readAll(r.bytes, kMaxStoreFileBytes + 1)) unreadable();
  if (r.bytes.size() > kMaxStoreFileBytes) {
    r.bytes.clear();
    r.tooLarge = true;
  }
  return r;
}

ParseResult parseRead(const StoreBytes& b) {
  return b.tooLarge ? bad("too large") : parseStore(b.bytes);
}

void saveLocked(const PasswordList& list, const fs::path& path) {
  if (list.empty()) throw UserError(base::translate("パスワードが設定されていません"));
  std::string bytes = storeBytes(list);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  base::writeFileAtomic(path, bytes, 0600, /*forceMode=*/true);
}

}  // namespace

fs::path storeLockPath(const fs::path& store) {
  return store.string() + ".lock";
}

base::FileLock lockStore(const fs::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  return base::FileLock(storeLockPath(path), /*wait=*/true);
}

StoreLoadResult PassStoreLoad(const fs::path& path) {
  StoreLoadResult result;
  StoreBytes read = readStore(path);
  if (!read.present) return result;  // NoStore
  ParseResult parsed = parseRead(read);
  if (!parsed.ok) {
    // Judged again under the lock, from the disk, before anything is moved:
    // a store being replaced at this moment is not damaged.
    base::FileLock lock = lockStore(path);
    read = readStore(path);
    if (!read.present) return result;
    parsed = parseRead(read);
    if (!parsed.ok) {
      result.status = StoreStatus::Damaged;
      result.keptAside = keepAside(path);
      result.message = damagedStoreMessage(result.keptAside);
      return result;
    }
  }
  result.status = StoreStatus::Loaded;
  result.list = std::move(parsed.list);
  return result;
}

void PassStoreSave(const PasswordList& list, const fs::path& path) {
  base::FileLock lock = lockStore(path);
  saveLocked(list, path);
}

PasswordList updateStore(const fs::path& path,
                         const std::function<PasswordList(std::optional<PasswordList>)>& change) {
  base::FileLock lock = lockStore(path);
  StoreBytes read = readStore(path);
  std::optional<PasswordList> onDisk;
  if (read.present) {
    ParseResult parsed = parseRead(read);
    if (parsed.ok) onDisk = std::move(parsed.list);
  }
  PasswordList next = change(std::move(onDisk));
  saveLocked(next, path);
  return next;
}

}  // namespace rokuza::passwords
