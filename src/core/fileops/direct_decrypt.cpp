#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/piece_pipeline.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/stream_io.h"
#include "core/fileops/zero_map.h"
#include "core/passwords/password_state.h"
#include "core/secfile/integrity.h"
#include "core/secfile/title_read.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// Body bytes read into a slot: 384 slices of types 1 and 2.  With the carry
// room and the decoded bytes, the four slots stay under 11 MB.
constexpr std::size_t kReadBytes = 384 * kGroupSliceSize;
constexpr std::size_t kCarryRoom = kMaxPieceBytes + 2 * 256;
constexpr std::size_t kTailKeep = 2 + 255;  // the longest record: 0xFF, password, 0xFF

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

// A run with one candidate list whose outcome says the list may be the
// wrong one: the caller may try the other.
struct ListRefused {
  std::string message;
};

struct Source {
  std::string input;
  const DecryptOptions* options;
  int type = 0;
  secfile::HeaderReadResult head;
  std::vector<unsigned char> first;  // the bytes read for the header
  // Set by a first pass that only checked the file: the pass that writes
  // must read the very same file.
  std::optional<InputIdentity::Stamp> checked;
};

// Shared: a caller may look at a sink after the conversion that used it threw.
using SinkFactory = std::function<std::shared_ptr<ConversionSink>()>;

DecryptResult decodeWithList(Source& src, const SinkFactory& makeSink, const std::string& listPath,
                             bool fallbackLeft) {
  const DecryptOptions& options = *src.options;
  const int type = src.type;
  InputFile in(src.input);
  InputIdentity identity(in);
  if (src.checked && !(*src.checked == identity.stamp())) identity.changed();
  const std::uint64_t total = identity.size();
  DecryptResult result;
  result.header = src.head.fields;
  result.hadHeader = src.head.hasHeader();
  const bool integrity = result.hadHeader && result.header.integrity;
  result.integrityChecked = integrity;

  // The body starts in the bytes already read; the rest follows from the file.
  std::vector<unsigned char> pending(
      src.first.begin() + static_cast<std::ptrdiff_t>(src.head.bodyOffset), src.first.end());
  std::uint64_t offset = src.first.size();
  if (offset > total) identity.changed();
  {
    // Skip what was read for the header.
    std::vector<unsigned char> skip(src.first.size());
    if (in.read(skip.data(), skip.size()) != skip.size() || skip != src.first) identity.changed();
  }

  ZeroMapRestore zeros(listPath);
  std::shared_ptr<ConversionSink> sink = makeSink();
  ConversionSink& out = *sink;
  TailWatch tail;
  secfile::IntegrityVerifier verify;
  // A record held in the header: the whole body is the content.
  const bool recordInHeader = integrity && !result.header.integrityRecordText.empty();
  secfile::IntegrityHasher whole;

  PiecePipeline::Layout layout;
  layout.type = type;
  layout.readBytes = kReadBytes;
  if (type == 1 || type == 2) {
    layout.pieceIn = kGroupSliceSize;
    layout.outStride = cipher::decodedBound(type, kGroupSliceSize) + 1;
  } else {
    layout.walk = true;
    layout.prefixBytes = kCarryRoom;
    const std::size_t all = kCarryRoom + kReadBytes;
    // The bound of the whole is at least the sum of its pieces' bounds; each
    // piece has room for its terminating zero.
    layout.outBytes = cipher::decodedBound(type, all) + walkPieceLimit(all) + 1;
  }
  const unsigned threads =
      options.threads ? options.threads : defaultWorkerCount(type, /*encrypt=*/false);
  PiecePipeline pipeline(layout, threads, /*oneEmptyPiece=*/false);

  auto read = [&](unsigned char* dst, std::size_t cap, bool& last) {
    std::size_t n = std::min(cap, pending.size());
    if (n) std::memcpy(dst, pending.data(), n);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    if (n < cap) {
      const std::size_t got = in.read(dst + n, cap - n);
      offset += got;
      if (offset > total) identity.changed();
      last = got < cap - n;
      n += got;
      if (last) {
        if (offset != total) identity.changed();
        identity.checkUnchanged();
      }
    }
    return n;
  };
  auto code = [type](cipher::Engine& engine, const unsigned char* p, std::size_t n,
                     unsigned char* dst) {
    if (std::memchr(p, 0, n)) throw UserError(kDamagedBodyMessage, ErrorKind::Damaged);
    auto len = engine.SecDecode(type, p, n, dst);
    if (!len || std::memchr(dst, 0, *len)) throw UserError(kDamagedBodyMessage, ErrorKind::Damaged);
    return *len;
  };
  std::vector<struct iovec> iov;
  std::uint64_t consumed = src.head.bodyOffset;
  auto write = [&](PipelineSlot& slot) {
    iov.clear();
    std::uint64_t at = out.size();
    for (const PipelinePiece& p : slot.pieces) {
      unsigned char* d = slot.out.data() + p.outAt;
      zeros.apply(at, d, p.outLen);
      if (recordInHeader)
        whole.update(d, p.outLen);
      else if (integrity)
        verify.update(d, p.outLen);
      else if (!result.hadHeader)
        tail.see(at, d, p.outLen);
      iov.push_back({d, p.outLen});
      at += p.outLen;
      consumed += p.len;
    }
    out.writeBlocks(iov.data(), iov.size());
    result.pieces += slot.pieces.size();
    reportProgress(options.progress, std::min(consumed, total), total);
  };
  try {
    pipeline.run(read, code, write);
  } catch (const UserError& e) {
    // A list that does not fit this file may be the other candidate's.
    if (fallbackLeft && zeros.active()) throw ListRefused{e.what()};
    throw;
  }

  std::uint64_t length = out.size();
  if (recordInHeader) {
    if (!secfile::matchesHeaderRecord(result.header.integrityRecordText, whole.length(),
                                      whole.digest())) {
      if (fallbackLeft) throw ListRefused{secfile::kIntegrityMismatchMessage};
      throw UserError(secfile::kIntegrityMismatchMessage, ErrorKind::Damaged);
    }
  } else if (integrity) {
    const secfile::IntegrityVerifier::Outcome o = verify.finish();
    if (!o.present) throw UserError(secfile::kIntegrityMissingMessage, ErrorKind::Damaged);
    if (!o.matches) {
      if (fallbackLeft) throw ListRefused{secfile::kIntegrityMismatchMessage};
      throw UserError(secfile::kIntegrityMismatchMessage, ErrorKind::Damaged);
    }
    out.truncate(o.contentLength);
    length = o.contentLength;
  } else if (!result.hadHeader) {
    if (auto rec = tail.record(length)) {
      if (!rec->fits || !secfile::PassKnownChk(rec->password, *options.list))
        throw UserError(kTailRefusedMessage, ErrorKind::WrongPassword);
      out.truncate(rec->start);
      length = rec->start;
      result.recordCut = true;
    }
  }
  try {
    zeros.finish(length);
  } catch (const UserError& e) {
    if (fallbackLeft) throw ListRefused{e.what()};
    throw;
  }
  result.zeroBytes = zeros.restored();
  result.outputBytes = length;
  out.finish();
  if (options.beforeCommit) options.beforeCommit();
  identity.checkUnchanged();
  out.commit();
  src.checked = identity.stamp();
  if (!options.keepInput) {
    if (identity.nameStillLeadsHere()) {
      DeleteOptions del;
      del.wipe = options.wipeDeletedInput;
      FileDelete(src.input, del);
    } else {
      result.inputReplaced = true;
    }
  }
  return result;
}

}  // namespace

namespace {

// Reads the type byte and the header and checks its password: all of it
// before a byte of output exists.
Source openSource(const std::string& input, const DecryptOptions& options) {
  if (!options.list) throw UserError(passwords::kNotCheckedMessage);
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);
  Source src;
  src.input = input;
  src.options = &options;
  {
    InputFile in(input);
    src.first.resize(1 + secfile::kTitleWindow);
    src.first.resize(in.read(src.first.data(), src.first.size()));
  }
  if (src.first.empty()) throw UserError(secfile::badTypeMessage(0));
  src.type = src.first[0];
  if (!cipher::validType(src.type)) throw UserError(secfile::badTypeMessage(src.type));
  src.head = secfile::SecTitleRead(
      src.type,
      std::string_view(reinterpret_cast<const char*>(src.first.data()) + 1, src.first.size() - 1),
      *options.list);
  switch (src.head.status) {
    case secfile::HeaderStatus::NoHeader:
    case secfile::HeaderStatus::Ok:
      break;
    case secfile::HeaderStatus::UnknownPassword:
      throw UserError(kPasswordMismatchMessage, ErrorKind::WrongPassword);
    case secfile::HeaderStatus::Damaged:
      throw UserError(std::string(secfile::kTitleDamagedMessage) + "\n" + kPasswordMismatchMessage,
                      ErrorKind::Damaged);
    case secfile::HeaderStatus::BadType:
      throw UserError(src.head.message);
  }
  if (src.head.bodyOffset > src.first.size())
    throw UserError(kDamagedBodyMessage, ErrorKind::Damaged);
  return src;
}

bool asideListExists(const std::string& input) {
  struct stat st {};
  return ::lstat(oldListPath(input).c_str(), &st) == 0;
}

}  // namespace

DecryptResult directDecrypt(const std::string& input, const std::string& output,
                            const DecryptOptions& options) {
  if (!options.list) throw UserError(passwords::kNotCheckedMessage);
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);
  if (samePlace(input, output)) throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(input, text::kZeroListExt);
  const std::string asidePath = oldListPath(input);
  if (samePlace(output, listPath))
    throw UserError("変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです");
  if (samePlace(output, asidePath))
    throw UserError("変換先が変換元のゼロバイト一覧ファイル(.SCO)と同じファイルです");

  Source src = openSource(input, options);
  const SinkFactory toFile = [&output] { return std::make_shared<FileSink>(output); };
  // An interrupted encryption left the old list aside (see pair_commit.h).
  if (!asideListExists(input)) return decodeWithList(src, toFile, listPath, false);
  const bool verifiable = src.head.hasHeader() && src.head.fields.integrity;
  if (!verifiable) return decodeWithList(src, toFile, asidePath, false);
  try {
    return decodeWithList(src, toFile, listPath, true);
  } catch (const ListRefused&) {
    return decodeWithList(src, toFile, asidePath, false);
  }
}

DecryptResult directDecryptToStream(const std::string& input, int outputFd,
                                    const std::string& outputLabel,
                                    const DecryptOptions& optionsIn) {
  // What went down a pipe cannot be taken back: the input stays.
  DecryptOptions options = optionsIn;
  options.keepInput = true;
  Source src = openSource(input, options);
  const std::string listPath = text::changeExtension(input, text::kZeroListExt);
  const std::string asidePath = oldListPath(input);
  const SinkFactory discard = [] { return std::make_shared<DiscardSink>(); };

  std::string list = listPath;
  if (asideListExists(input)) {
    if (src.head.hasHeader() && src.head.fields.integrity) {
      // Which list is this file's is known only at the end: a first pass
      // that writes nothing finds out.
      try {
        decodeWithList(src, discard, listPath, true);
      } catch (const ListRefused&) {
        list = asidePath;
        src.checked.reset();
      }
    } else {
      list = asidePath;
    }
  }
  if (!src.head.hasHeader() && !src.checked) {
    // Without a header the password is in a record at the very end: it is
    // checked by a first pass before a byte goes out.
    decodeWithList(src, discard, list, false);
  }
  // Held back: the integrity record or a trailing password record, cut off
  // at the end.
  const std::size_t holdBack = std::max<std::size_t>(secfile::kMaxIntegrityRecordBytes, kTailKeep);
  std::shared_ptr<StreamOutput> stream;
  const SinkFactory toStream = [&] {
    stream = std::make_shared<StreamOutput>(outputFd, outputLabel, holdBack);
    return stream;
  };
  try {
    return decodeWithList(src, toStream, list, false);
  } catch (const UserError& e) {
    // The reader has part of the content already: it must not take it for
    // the whole or for sound.
    if (stream && stream->sent() > 0)
      throw UserError(std::string(e.what()) + "\n" + outputLabel + kStreamedOutputUnsound,
                      e.kind());
    throw;
  }
}

}  // namespace rokuza::fileops
