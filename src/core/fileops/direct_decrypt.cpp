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
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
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

// A failure that a wrong list explains as well as a damaged file.
[[noreturn]] void refuse(const std::string& message, bool fallbackLeft,
                         ErrorKind kind = ErrorKind::Damaged) {
  if (fallbackLeft) throw ListRefused{message};
  throw UserError(message, kind);
}

struct Source {
  std::string input;
  const DecryptOptions* options;
  int type = 0;
  secfile::HeaderReadResult head;
  std::vector<unsigned char> first;  // the bytes read for the header
  std::string tail;                  // the last bytes, where a seal would be
  bool sealed = false;
  // Set by a first pass that only checked the file: the pass that writes
  // must read the very same file.
  std::optional<InputIdentity::Stamp> checked;
};

// Shared: a caller may look at a sink after the conversion that used it threw.
using SinkFactory = std::function<std::shared_ptr<ConversionSink>()>;

// The input opened again for a pass over its body: the very file the header
// came from, read past the header.
class BodyInput {
 public:
  explicit BodyInput(const Source& src)
      : file_(src.input),
        identity_(file_),
        pending_(src.first.begin() + static_cast<std::ptrdiff_t>(src.head.bodyOffset),
                 src.first.end()),
        offset_(src.first.size()) {
    if (src.checked && !(*src.checked == identity_.stamp())) identity_.changed();
    identity_.checkRead(offset_, false);
    std::vector<unsigned char> skip(src.first.size());
    if (file_.read(skip.data(), skip.size()) != skip.size() || skip != src.first)
      identity_.changed();
    if (src.sealed) {
      seal_ = std::make_unique<secfile::SealCheck>(identity_.size());
      if (seal_->sealAt() < src.head.bodyOffset) sealBroken();
      seal_->feed(src.first.data(), src.first.size());
      bodyLeft_ = seal_->sealAt() - src.head.bodyOffset;
    }
  }
  const InputIdentity& identity() const { return identity_; }

  // The body from where the header ends, up to the seal of a sealed file;
  // the pipeline's reader.
  std::size_t read(unsigned char* dst, std::size_t cap, bool& last) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(cap, bodyLeft_));
    std::size_t n = std::min(want, pending_.size());
    if (n) std::memcpy(dst, pending_.data(), n);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    bool fileEnd = false;
    if (n < want) {
      const std::size_t got = file_.read(dst + n, want - n);
      if (seal_) seal_->feed(dst + n, got);
      offset_ += got;
      fileEnd = got < want - n;
      if (!seal_) {
        last = fileEnd;
        identity_.checkRead(offset_, last);
      }
      n += got;
    }
    if (seal_) {
      bodyLeft_ -= n;
      last = fileEnd || bodyLeft_ == 0;
      if (last) checkSeal();
    }
    return n;
  }

 private:
  [[noreturn]] static void sealBroken() {
    throw UserError(base::translate(secfile::kSealMismatchMessage), ErrorKind::Damaged);
  }
  // The rest of the file is the seal (read with the header when the file is
  // short); it must be that of every byte before it.
  void checkSeal() {
    unsigned char rest[secfile::kSealBytes + 1];
    const std::size_t got = file_.read(rest, sizeof rest);
    seal_->feed(rest, got);
    offset_ += got;
    identity_.checkRead(offset_, true);
    if (!seal_->present())
      throw UserError(base::translate(secfile::kIntegrityMissingMessage), ErrorKind::Damaged);
    if (!seal_->sound()) sealBroken();
  }

  std::unique_ptr<secfile::SealCheck> seal_;
  std::uint64_t bodyLeft_ = UINT64_MAX;
  InputFile file_;
  InputIdentity identity_;
  std::vector<unsigned char> pending_;  // the body's start, read with the header
  std::uint64_t offset_;
};

// How the decoded content is judged, by what its file holds for it.
class ContentCheck {
 public:
  virtual ~ContentCheck() = default;
  // The decoded bytes at output offset `at`, in order.
  virtual void see(std::uint64_t at, const unsigned char* p, std::size_t n) = 0;
  // At the end, the output `length` bytes long: throws when the content is
  // refused; returns the content's length (what follows it is cut).
  virtual std::uint64_t finish(std::uint64_t length, DecryptResult& result) = 0;
};

// The editor's files: a record in the header covers the whole body.
class HeaderRecordCheck final : public ContentCheck {
 public:
  HeaderRecordCheck(std::string record, bool fallbackLeft)
      : record_(std::move(record)), fallbackLeft_(fallbackLeft) {}
  void see(std::uint64_t, const unsigned char* p, std::size_t n) override { whole_.update(p, n); }
  std::uint64_t finish(std::uint64_t length, DecryptResult&) override {
    if (!secfile::matchesHeaderRecord(record_, whole_.length(), whole_.digest()))
      refuse(base::translate(secfile::kIntegrityMismatchMessage), fallbackLeft_);
    return length;
  }

 private:
  std::string record_;
  bool fallbackLeft_;
  secfile::IntegrityHasher whole_;
};

// Files without a header: a password record may end the content, and a
// record with a password not on the list refuses the file.
class PasswordRecordCheck final : public ContentCheck {
 public:
  explicit PasswordRecordCheck(const passwords::PasswordList& list) : list_(list) {}
  void see(std::uint64_t at, const unsigned char* p, std::size_t n) override {
    tail_.see(at, p, n);
  }
  std::uint64_t finish(std::uint64_t length, DecryptResult& result) override {
    const std::optional<TailWatch::Record> rec = tail_.record(length);
    if (!rec) return length;
    if (!rec->fits || !secfile::PassKnownChk(rec->password, list_))
      throw UserError(base::translate(kTailRefusedMessage), ErrorKind::WrongPassword);
    result.recordCut = true;
    return rec->start;
  }

 private:
  const passwords::PasswordList& list_;
  TailWatch tail_;
};

// Direct encryptions: a record ends the content.  A body that ends with a
// well-formed record is checked whatever the header says (a flipped bit
// there must not switch the check off); without one, `required` refuses the
// file and otherwise `orElse` judges it.
class EndRecordCheck final : public ContentCheck {
 public:
  EndRecordCheck(const Source& src, bool fallbackLeft, bool required,
                 std::unique_ptr<PasswordRecordCheck> orElse = nullptr)
      : fallbackLeft_(fallbackLeft),
        required_(required),
        orElse_(std::move(orElse)),
        verify_(
            std::string_view(reinterpret_cast<const char*>(src.first.data()), src.head.bodyOffset),
            secfile::integrityAnnouncement(src.head)) {}
  void see(std::uint64_t at, const unsigned char* p, std::size_t n) override {
    verify_.update(p, n);
    if (orElse_) orElse_->see(at, p, n);
  }
  std::uint64_t finish(std::uint64_t length, DecryptResult& result) override {
    const secfile::IntegrityVerifier::Outcome o = verify_.finish();
    if (!o.present) {
      if (required_)
        throw UserError(base::translate(secfile::kIntegrityMissingMessage), ErrorKind::Damaged);
      return orElse_ ? orElse_->finish(length, result) : length;
    }
    if (!o.matches) refuse(base::translate(secfile::kIntegrityMismatchMessage), fallbackLeft_);
    result.integrityChecked = true;
    return o.contentLength;
  }

 private:
  bool fallbackLeft_;
  bool required_;
  std::unique_ptr<PasswordRecordCheck> orElse_;
  secfile::IntegrityVerifier verify_;
};

// A file with a header but no record (written before records were) has
// nothing to be checked by, unless its body ends with one.
std::unique_ptr<ContentCheck> contentCheck(const Source& src, bool fallbackLeft) {
  const secfile::HeaderFields& h = src.head.fields;
  if (!src.head.hasHeader())
    return std::make_unique<EndRecordCheck>(
        src, fallbackLeft, false, std::make_unique<PasswordRecordCheck>(*src.options->list));
  if (h.integrity && !h.integrityRecordText.empty())
    return std::make_unique<HeaderRecordCheck>(h.integrityRecordText, fallbackLeft);
  return std::make_unique<EndRecordCheck>(src, fallbackLeft, h.integrity);
}

PiecePipeline::Layout decryptLayout(int type) {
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
  return layout;
}

DecryptResult decodeWithList(Source& src, const SinkFactory& makeSink, const std::string& listPath,
                             bool fallbackLeft) {
  const DecryptOptions& options = *src.options;
  const int type = src.type;
  BodyInput in(src);
  const std::uint64_t total = in.identity().size();
  DecryptResult result;
  result.header = src.head.fields;
  result.hadHeader = src.head.hasHeader();
  result.integrityChecked = result.hadHeader && result.header.integrity;
  const std::unique_ptr<ContentCheck> check = contentCheck(src, fallbackLeft);

  ZeroMapRestore zeros(listPath);
  std::shared_ptr<ConversionSink> sink = makeSink();
  ConversionSink& out = *sink;
  const unsigned threads =
      options.threads ? options.threads : defaultWorkerCount(type, /*encrypt=*/false);
  PiecePipeline pipeline(decryptLayout(type), threads, /*oneEmptyPiece=*/false);

  auto read = [&in](unsigned char* dst, std::size_t cap, bool& last) {
    return in.read(dst, cap, last);
  };
  auto code = [type](cipher::Engine& engine, const unsigned char* p, std::size_t n,
                     unsigned char* dst, bool) {
    if (std::memchr(p, 0, n))
      throw UserError(base::translate(kDamagedBodyMessage), ErrorKind::Damaged);
    auto len = engine.SecDecode(type, p, n, dst);
    if (!len || std::memchr(dst, 0, *len))
      throw UserError(base::translate(kDamagedBodyMessage), ErrorKind::Damaged);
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
      if (check) check->see(at, d, p.outLen);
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
  } catch (const Cancelled&) {
    throw;
  } catch (const UserError& e) {
    // A list that does not fit this file may be the other candidate's.
    if (fallbackLeft && zeros.active()) throw ListRefused{e.what()};
    throw;
  }

  std::uint64_t length = out.size();
  if (check) {
    const std::uint64_t content = check->finish(length, result);
    if (content != length) out.truncate(content);
    length = content;
  }
  try {
    zeros.finish(length);
  } catch (const UserError& e) {
    refuse(e.what(), fallbackLeft, e.kind());
  }
  result.zeroBytes = zeros.restored();
  result.outputBytes = length;
  out.finish();
  InputRemoval removal;
  removal.wanted = !options.keepInput;
  removal.wipe = options.wipeDeletedInput;
  removal.withCompanion = true;  // the input's list goes with it
  result.inputReplaced = commitConversion(
      &in.identity(), options.beforeCommit, [&out] { out.commit(); }, removal);
  src.checked = in.identity().stamp();
  return result;
}

// Reads the type byte and the header and checks its password: all of it
// before a byte of output exists.
Source openSource(const std::string& input, const DecryptOptions& options) {
  if (!options.list) throw UserError(base::translate(passwords::kNotCheckedMessage));
  if (!options.startPassChecked) throw UserError(base::translate(passwords::kNotCheckedMessage));
  Source src;
  src.input = input;
  src.options = &options;
  {
    InputFile in(input);
    src.first.resize(1 + secfile::kTitleWindow);
    src.first.resize(in.read(src.first.data(), src.first.size()));
    src.tail = in.tail(secfile::kSealBytes);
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
      throw UserError(base::translate(kPasswordMismatchMessage), ErrorKind::WrongPassword);
    case secfile::HeaderStatus::Damaged:
      throw UserError(std::string(base::translate(secfile::kTitleDamagedMessage)) + "\n" +
                      base::translate(kPasswordMismatchMessage));
    case secfile::HeaderStatus::BadType:
      throw UserError(src.head.message);
  }
  if (src.head.bodyOffset > src.first.size())
    throw UserError(base::translate(kDamagedBodyMessage), ErrorKind::Damaged);
  // Sealed by its header or by its end: a flip in the header must not take
  // the seal's check away.
  src.sealed = (src.head.hasHeader() && src.head.fields.sealed) || secfile::isSeal(src.tail);
  return src;
}

bool asideListExists(const std::string& input) {
  struct stat st {};
  return ::lstat(oldListPath(input).c_str(), &st) == 0;
}

}  // namespace

DecryptResult directDecrypt(const std::string& input, const std::string& output,
                            const DecryptOptions& options) {
  if (!options.list) throw UserError(base::translate(passwords::kNotCheckedMessage));
  if (!options.startPassChecked) throw UserError(base::translate(passwords::kNotCheckedMessage));
  refuseSameFile(input, output);
  const std::string listPath = text::changeExtension(input, text::kZeroListExt);
  const std::string asidePath = oldListPath(input);
  if (samePlace(output, listPath))
    throw UserError(
        base::translate("変換先が変換元のゼロバイト一覧ファイル(.SCX)と同じファイルです"));
  if (samePlace(output, asidePath))
    throw UserError(
        base::translate("変換先が変換元のゼロバイト一覧ファイル(.SCO)と同じファイルです"));

  Source src = openSource(input, options);
  const SinkFactory toFile = [&output, &input] {
    return std::make_shared<FileSink>(output, base::outputLike(input));
  };
  // An interrupted encryption left the old list aside (see pair_commit.h).
  if (!asideListExists(input)) return decodeWithList(src, toFile, listPath, false);
  const bool verifiable = src.head.hasHeader() && src.head.fields.integrity;
  if (!verifiable) {
    // Nothing confirms either list: the ".SCO" only when it is current.
    if (!asideIsCurrentList(input)) return decodeWithList(src, toFile, listPath, false);
    DecryptResult r = decodeWithList(src, toFile, asidePath, false);
    r.unverifiedAsideList = asidePath;
    return r;
  }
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
    } else if (asideIsCurrentList(input)) {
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
    DecryptResult r = decodeWithList(src, toStream, list, false);
    if (list == asidePath && !(src.head.hasHeader() && src.head.fields.integrity))
      r.unverifiedAsideList = asidePath;
    return r;
  } catch (const UserError& e) {
    // The reader has part of the content already: it must not take it for
    // the whole or for sound.
    rethrowStreamed(e, stream.get(), outputLabel);
  }
}

}  // namespace rokuza::fileops
