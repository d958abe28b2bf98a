#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/pair_checks.h"
#include "core/fileops/piece_pipeline.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/stream_io.h"
#include "core/fileops/zero_map.h"
#include "core/secfile/integrity.h"

namespace rokuza::fileops {

namespace {

// In-memory bytes of one slot (plain and encoded), and of the whole ring:
// with the workers' own buffers under 13 MiB, whatever the file size.
constexpr std::size_t kSlotBudget = 3u << 20;
constexpr std::size_t kRingBudget = 12u << 20;
constexpr std::size_t kPiecesRound = 128;

std::size_t slotPieces(std::size_t stride) {
  std::size_t n = kSlotBudget / (kPlainPieceSize + stride) / kPiecesRound * kPiecesRound;
  return std::max(n, kPiecesRound);
}

// Decodes a piece just encoded and compares it with its source: a fault of
// the encoder or of the machine never reaches the disk as a file that does
// not decrypt to what was given.
void proveEncoding(cipher::Engine& engine, int type, const unsigned char* plain, std::size_t n,
                   const unsigned char* coded, std::size_t len) {
  thread_local std::vector<unsigned char> back;
  const std::size_t need = cipher::decodedBound(type, len) + 1;
  if (back.size() < need) back.resize(need);
  auto got = engine.SecDecode(type, coded, len, back.data());
  if (!got || *got != n || (n != 0 && std::memcmp(back.data(), plain, n) != 0))
    throw UserError(base::translate(kEncodingProofFailedMessage));
}

// The source of an encryption: a file of ours, watched to the end, or a
// stream of unknown size.
struct EncryptSource {
  InputFile* file = nullptr;
  InputIdentity* identity = nullptr;
  StreamInput* stream = nullptr;
  std::size_t read(unsigned char* dst, std::size_t n) {
    return file ? file->read(dst, n) : stream->read(dst, n);
  }
};

PiecePipeline::Layout encryptLayout(int type) {
  const std::size_t stride = cipher::encodedBound(type, kPlainPieceSize) + 1;
  PiecePipeline::Layout layout;
  layout.pieceIn = kPlainPieceSize;
  layout.outStride = stride;
  layout.readBytes = slotPieces(stride) * kPlainPieceSize;
  // A deeper ring where slots are small: the writer never waits on a worker
  // that is a little late.
  layout.slots = static_cast<unsigned>(std::clamp<std::size_t>(
      kRingBudget / (slotPieces(stride) * (kPlainPieceSize + stride)), 3, 6));
  return layout;
}

EncryptResult encryptFrom(EncryptSource& in, const std::string& output,
                          const EncryptOptions& options) {
  const int type = options.type;
  secfile::HeaderFields fields = options.header;
  if (fields.date.empty()) fields.date = secfile::dateText(secfile::today());
  fields.integrity = options.integrityRecord;
  fields.integrityCoversFront = options.integrityRecord;
  fields.sealed = options.integrityRecord;
  const std::string segment = secfile::makeHeaderSegment(type, fields);

  InputIdentity* identity = in.identity;
  EncryptResult result;
  // A stream's size is known only at its end: progress goes without a total.
  result.inputBytes = identity ? identity->size() : 0;
  // A new output is as private as its source (as cp makes it); its list
  // takes the output's permissions.
  EncryptedOutput out(output, in.file ? base::outputLike(in.file->path()) : OutputOptions{});
  ZeroMapMake& zeros = out.zeros();
  const unsigned char typeByte = static_cast<unsigned char>(type);
  // Over every byte written: also those no decoder reads.
  if (fields.sealed) out.startSeal();
  out.write(&typeByte, 1);
  out.write(segment.data(), segment.size());

  const unsigned threads =
      options.threads ? options.threads : defaultWorkerCount(type, /*encrypt=*/true);
  // An empty source still gives one (empty) piece; a source that ends on a
  // piece boundary gives no empty piece after it.
  PiecePipeline pipeline(encryptLayout(type), threads, /*oneEmptyPiece=*/true);

  // The record covers the front too: a flip in the header fails the check.
  secfile::IntegrityHasher hash(std::string(1, static_cast<char>(typeByte)) + segment);
  std::string record;
  std::size_t recordSent = 0;
  bool sourceDone = false;
  std::uint64_t offset = 0;
  // The reader's count as the writer may read it (a stream's progress).
  std::atomic<std::uint64_t> offsetSeen{0};
  auto read = [&](unsigned char* dst, std::size_t cap, bool& last) {
    std::size_t n = 0;
    if (!sourceDone) {
      n = in.read(dst, cap);
      sourceDone = n < cap;
      hash.update(dst, n);
      zeros.scan(offset, dst, n);
      offset += n;
      offsetSeen.store(offset, std::memory_order_relaxed);
      if (identity) identity->checkRead(offset, sourceDone);
      if (sourceDone && options.integrityRecord) record = hash.record();
    }
    if (sourceDone) {
      // The record ends the content, in the last piece (or pieces).
      const std::size_t take = std::min(cap - n, record.size() - recordSent);
      std::memcpy(dst + n, record.data() + recordSent, take);
      recordSent += take;
      n += take;
      last = recordSent == record.size();
    }
    return n;
  };
  auto code = [type](cipher::Engine& engine, const unsigned char* src, std::size_t n,
                     unsigned char* dst, bool) {
    const std::size_t len = engine.SecEncode(type, src, n, dst);
    proveEncoding(engine, type, src, n, dst, len);
    return len;
  };
  std::uint64_t plainDone = 0;
  auto write = [&](PipelineSlot& slot) {
    out.writeSlot(slot);
    for (const PipelinePiece& p : slot.pieces) plainDone += p.len;
    result.pieces += slot.pieces.size();
    if (identity)
      reportProgress(options.progress, std::min(plainDone, result.inputBytes), result.inputBytes);
    else
      reportProgress(options.progress,
                     std::min(plainDone, offsetSeen.load(std::memory_order_relaxed)), 0);
  };
  pipeline.run(read, code, write);
  if (fields.sealed) out.writeSeal();
  result.outputBytes = out.size();
  if (!identity) result.inputBytes = offset;

  InputRemoval removal;
  removal.wanted = !options.keepInput;
  removal.wipe = options.wipeDeletedInput;
  // "x.sec" in, "x.SEC" out: the list is the output's.
  removal.withCompanion = false;
  result.inputReplaced = out.commit(identity, options.beforeCommit, removal);
  result.zeroBytes = zeros.count();
  return result;
}

}  // namespace

EncryptResult directEncrypt(const std::string& input, const std::string& output,
                            const EncryptOptions& options) {
  if (!cipher::validType(options.type)) throw UserError(base::translate(kNoTypeMessage));
  refuseEncryptionOntoInput(input, output);
  InputFile file(input);
  InputIdentity identity(file);
  EncryptSource src;
  src.file = &file;
  src.identity = &identity;
  return encryptFrom(src, output, options);
}

EncryptResult directEncryptStream(int inputFd, const std::string& inputLabel,
                                  const std::string& output, const EncryptOptions& options) {
  if (!cipher::validType(options.type)) throw UserError(base::translate(kNoTypeMessage));
  StreamInput stream(inputFd, inputLabel);
  EncryptSource src;
  src.stream = &stream;
  return encryptFrom(src, output, options);
}

}  // namespace rokuza::fileops
