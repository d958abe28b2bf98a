#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cipher/cipher.h"
#include "fileops/direct_convert.h"
#include "fileops/file_copy.h"
#include "fileops/file_delete.h"
#include "fileops/piece_walker.h"
#include "fileops/piece_workers.h"
#include "fileops/posix_file.h"
#include "fileops/zero_map.h"
#include "passwords/password_state.h"
#include "secfile/title_read.h"
#include "text/error.h"
#include "text/filename.h"

namespace rokuza::fileops {

namespace {

constexpr std::size_t kBodyBuffer = 4u << 20;  // holds many pieces, and the longest one
constexpr std::size_t kMaxBatchPieces = 2048;
constexpr std::size_t kTailKeep = 2 + 255;  // the longest record: 0xFF, password, 0xFF

struct Piece {
  std::size_t at = 0, len = 0;      // in the body buffer
  std::size_t outAt = 0, outLen = 0;  // in the decode buffer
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

[[noreturn]] void damagedBody() { throw UserError(kDamagedBodyMessage); }

}  // namespace

DecryptResult directDecrypt(const std::string& input, const std::string& output,
                            const DecryptOptions& options) {
  if (!options.list) throw UserError(passwords::kNotCheckedMessage);
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);
  if (samePlace(input, output))
    throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(input, text::kZeroListExt);
  if (samePlace(output, listPath))
    throw UserError("変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです");

  InputFile in(input);
  std::vector<unsigned char> body(kBodyBuffer);
  std::size_t fill = in.read(body.data(), 1 + secfile::kTitleWindow);
  bool eof = fill < 1 + secfile::kTitleWindow;
  if (fill == 0) throw UserError(secfile::badTypeMessage(0));
  const int type = body[0];
  if (!cipher::validType(type)) throw UserError(secfile::badTypeMessage(type));
  const secfile::HeaderReadResult head = secfile::SecTitleRead(
      type, std::string_view(reinterpret_cast<const char*>(body.data()) + 1, fill - 1),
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
  std::memmove(body.data(), body.data() + head.bodyOffset, fill - head.bodyOffset);
  fill -= head.bodyOffset;
  std::uint64_t consumed = head.bodyOffset;

  ZeroMapRestore zeros(listPath);
  AtomicOutput out(output);
  PieceWorkers workers(options.threads);
  TailWatch tail;
  std::vector<unsigned char> decoded(kBodyBuffer + kMaxBatchPieces * 2);
  std::vector<Piece> batch;
  batch.reserve(kMaxBatchPieces);
  const std::uint64_t total = in.size();

  for (;;) {
    if (!eof && fill < body.size()) {
      std::size_t want = body.size() - fill;
      std::size_t got = in.read(body.data() + fill, want);
      fill += got;
      eof = got < want;
    }
    batch.clear();
    std::size_t pos = 0, outPos = 0;
    while (pos < fill && batch.size() < kMaxBatchPieces) {
      PieceScan s = scanPiece(type, body.data() + pos, fill - pos, eof);
      if (s.status == PieceStatus::Damaged) damagedBody();
      if (s.status == PieceStatus::NeedMore) break;
      Piece p;
      p.at = pos;
      p.len = s.length;
      p.outAt = outPos;
      outPos += cipher::decodedBound(type, s.length) + 1;
      batch.push_back(p);
      pos += s.length;
    }
    if (batch.empty()) {
      if (pos >= fill && eof) break;
      damagedBody();  // a piece longer than the buffer: no encoder made it
    }
    workers.run(batch.size(), [&](unsigned w, std::size_t i) {
      Piece& p = batch[i];
      const unsigned char* src = body.data() + p.at;
      if (std::memchr(src, 0, p.len)) damagedBody();
      unsigned char* dst = decoded.data() + p.outAt;
      auto n = workers.engine(w).SecDecode(type, src, p.len, dst);
      if (!n || std::memchr(dst, 0, *n)) damagedBody();
      p.outLen = *n;
    });
    for (const Piece& p : batch) {
      unsigned char* d = decoded.data() + p.outAt;
      const std::uint64_t at = out.size();
      zeros.apply(at, d, p.outLen);
      if (!result.hadHeader) tail.see(at, d, p.outLen);
      out.write(d, p.outLen);
    }
    result.pieces += batch.size();
    consumed += pos;
    std::memmove(body.data(), body.data() + pos, fill - pos);
    fill -= pos;
    reportProgress(options.progress, consumed, total);
  }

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
