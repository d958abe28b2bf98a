#include <sys/uio.h>

#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/piece_workers.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/zero_map.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// Two slots of body and decoded bytes are in hand at a time (one decoded
// while the other is read or written): at most about 7.5 MB whatever the
// file size.
// A slot holds many pieces, and always the longest one.
constexpr std::size_t kBodyBuffer = 2u << 20;
constexpr std::size_t kMaxBatchPieces = 1024;
static_assert(kBodyBuffer >= kMaxPieceBytes + 2 * 252);
constexpr std::size_t kTailKeep = 2 + 255;  // the longest record: 0xFF, password, 0xFF

struct Piece {
  std::size_t at = 0, len = 0;        // in the body buffer
  std::size_t outAt = 0, outLen = 0;  // in the decode buffer
};

struct Slot {
  std::vector<unsigned char> body = std::vector<unsigned char>(kBodyBuffer);
  std::vector<unsigned char> decoded;  // grown to what the type's pieces need
  std::vector<Piece> pieces;
  std::size_t fill = 0;  // body bytes held
  std::size_t used = 0;  // body bytes in the pieces
  std::size_t decodedNeed = 0;
  std::function<void(unsigned, std::size_t)> job;
};

// Where the last two 0xFF bytes of the output stand, and its last bytes: a
// trailing record is found without reading the output back.
class TailWatch {
 public:
  void see(std::uint64_t at, const unsigned char* p, std::size_t n) {
    bool foundOne = false;
    for (std::size_t i = n; i-- > 0;) {
      if (p[i] != 0xFF) continue;
      // Found from the end: the later of the chunk's 0xFF bytes comes first.
      if (!foundOne) {
        second_ = last_;
        secondValid_ = lastValid_;
        last_ = at + i;
        lastValid_ = true;
        foundOne = true;
      } else {
        second_ = at + i;
        secondValid_ = true;
        break;
      }
    }
    tail_.append(reinterpret_cast<const char*>(p), n);
    if (tail_.size() > 2 * kTailKeep) tail_.erase(0, tail_.size() - kTailKeep);
  }
  // nullopt: no record.  Otherwise where the record starts and its password;
  // fits is false when it is longer than any password can be.
  struct Record {
    std::uint64_t start = 0;
    bool fits = false;
    std::string password;
  };
  std::optional<Record> record(std::uint64_t total) const {
    if (total == 0 || !lastValid_ || last_ != total - 1 || !secondValid_) return std::nullopt;
    Record r;
    r.start = second_;
    const std::uint64_t len = total - 2 - second_;
    r.fits = len <= kTailKeep - 2;
    if (r.fits) r.password = tail_.substr(tail_.size() - 1 - len, len);
    return r;
  }

 private:
  std::uint64_t last_ = 0, second_ = 0;
  bool lastValid_ = false, secondValid_ = false;
  std::string tail_;
};

[[noreturn]] void damagedBody() {
  throw UserError(kDamagedBodyMessage);
}

}  // namespace

DecryptResult directDecrypt(const std::string& input, const std::string& output,
                            const DecryptOptions& options) {
  if (!options.list) throw UserError(passwords::kNotCheckedMessage);
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);
  if (samePlace(input, output)) throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(input, text::kZeroListExt);
  if (samePlace(output, listPath))
    throw UserError("変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです");

  InputFile in(input);
  Slot slots[2];
  std::vector<unsigned char>& first = slots[0].body;
  std::size_t fill = in.read(first.data(), 1 + secfile::kTitleWindow);
  bool eof = fill < 1 + secfile::kTitleWindow;
  if (fill == 0) throw UserError(secfile::badTypeMessage(0));
  const int type = first[0];
  if (!cipher::validType(type)) throw UserError(secfile::badTypeMessage(type));
  const secfile::HeaderReadResult head = secfile::SecTitleRead(
      type, std::string_view(reinterpret_cast<const char*>(first.data()) + 1, fill - 1),
      *options.list);
  switch (head.status) {
    case secfile::HeaderStatus::NoHeader:
    case secfile::HeaderStatus::Ok:
      break;
    case secfile::HeaderStatus::UnknownPassword:
      throw UserError(kPasswordMismatchMessage);
    case secfile::HeaderStatus::Damaged:
      throw UserError(std::string(secfile::kTitleDamagedMessage) + "\n" + kPasswordMismatchMessage);
    case secfile::HeaderStatus::BadType:
      throw UserError(head.message);
  }
  DecryptResult result;
  result.header = head.fields;
  result.hadHeader = head.hasHeader();
  if (head.bodyOffset > fill) damagedBody();
  std::memmove(first.data(), first.data() + head.bodyOffset, fill - head.bodyOffset);
  slots[0].fill = fill - head.bodyOffset;
  std::uint64_t consumed = head.bodyOffset;

  ZeroMapRestore zeros(listPath);
  AtomicOutput out(output);
  TailWatch tail;
  const std::uint64_t total = in.size();
  // Declared after the buffers: destroyed first, it waits for its workers.
  PieceWorkers workers(options.threads);

  // Tops the slot up from the file and cuts it into whole pieces; false when
  // the body is at its end.
  auto scanSlot = [&](Slot& sl) {
    if (!eof && sl.fill < sl.body.size()) {
      std::size_t want = sl.body.size() - sl.fill;
      std::size_t got = in.read(sl.body.data() + sl.fill, want);
      sl.fill += got;
      eof = got < want;
    }
    sl.pieces.clear();
    std::size_t pos = 0, outPos = 0;
    while (pos < sl.fill && sl.pieces.size() < kMaxBatchPieces) {
      PieceScan sc = scanPiece(type, sl.body.data() + pos, sl.fill - pos, eof);
      if (sc.status == PieceStatus::Damaged) damagedBody();
      if (sc.status == PieceStatus::NeedMore) break;
      sl.pieces.push_back({pos, sc.length, outPos, 0});
      outPos += cipher::decodedBound(type, sc.length) + 1;
      pos += sc.length;
    }
    sl.used = pos;
    sl.decodedNeed = outPos;
    if (!sl.pieces.empty()) return true;
    if (pos >= sl.fill && eof) return false;
    damagedBody();  // a piece longer than the slot: no encoder made it
  };
  auto startSlot = [&](Slot& sl) {
    if (sl.decoded.size() < sl.decodedNeed) sl.decoded.resize(sl.decodedNeed);
    sl.job = [&sl, &workers, type](unsigned w, std::size_t i) {
      Piece& p = sl.pieces[i];
      const unsigned char* src = sl.body.data() + p.at;
      if (std::memchr(src, 0, p.len)) damagedBody();
      unsigned char* dst = sl.decoded.data() + p.outAt;
      auto n = workers.engine(w).SecDecode(type, src, p.len, dst);
      if (!n || std::memchr(dst, 0, *n)) damagedBody();
      p.outLen = *n;
    };
    workers.start(sl.pieces.size(), sl.job);
  };
  std::vector<struct iovec> iov(kMaxBatchPieces);
  // Writes decoded pieces; the slot's body may already take the next read.
  auto writeSlot = [&](const std::vector<Piece>& pieces, std::vector<unsigned char>& decoded,
                       std::size_t used) {
    std::uint64_t at = out.size();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      unsigned char* d = decoded.data() + p.outAt;
      zeros.apply(at, d, p.outLen);
      if (!result.hadHeader) tail.see(at, d, p.outLen);
      iov[i] = {d, p.outLen};
      at += p.outLen;
    }
    out.writeBlocks(iov.data(), pieces.size());
    result.pieces += pieces.size();
    consumed += used;
  };
  // What follows the slot's pieces begins the other slot.
  auto carry = [](const Slot& from, Slot& to) {
    to.fill = from.fill - from.used;
    std::memcpy(to.body.data(), from.body.data() + from.used, to.fill);
  };

  // Three stages at once on two slots.  A slot's body is free once it is
  // decoded, so the next read goes into it (on a thread of its own) while
  // its decoded bytes are written and the workers decode the other slot.
  int cur = 0;
  bool have = scanSlot(slots[cur]);
  if (have) startSlot(slots[cur]);
  std::future<bool> reading;
  if (have) {
    carry(slots[cur], slots[1 - cur]);
    reading = std::async(std::launch::async, [&, n = 1 - cur] { return scanSlot(slots[n]); });
  }
  std::vector<Piece> toWrite;
  while (have) {
    Slot& now = slots[cur];
    Slot& next = slots[1 - cur];
    workers.wait();
    const bool haveNext = reading.get();
    if (haveNext) startSlot(next);
    toWrite.swap(now.pieces);
    const std::size_t used = now.used;
    if (haveNext) {
      carry(next, now);
      reading = std::async(std::launch::async, [&, n = cur] { return scanSlot(slots[n]); });
    }
    writeSlot(toWrite, now.decoded, used);
    reportProgress(options.progress, consumed, total);
    cur = 1 - cur;
    have = haveNext;
  }
  workers.wait();

  std::uint64_t length = out.size();
  if (!result.hadHeader) {
    if (auto rec = tail.record(length)) {
      if (!rec->fits || !secfile::PassKnownChk(rec->password, *options.list))
        throw UserError(kTailRefusedMessage);
      out.truncate(rec->start);
      length = rec->start;
      result.recordCut = true;
    }
  }
  zeros.finish(length);
  result.zeroBytes = zeros.restored();
  result.outputBytes = length;
  out.commit();
  if (!options.keepInput) {
    DeleteOptions del;
    del.wipe = options.wipeDeletedInput;
    FileDelete(input, del);
  }
  return result;
}

}  // namespace rokuza::fileops
