#include <sys/uio.h>

#include <functional>
#include <future>
#include <vector>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_checks.h"
#include "core/fileops/piece_walker.h"
#include "core/fileops/piece_workers.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/zero_map.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// Pieces read, encoded and written together.  Two batches are in hand at a
// time (one being encoded while the other is read or written): about 5 MB of
// buffers under the longest types, whatever the file size.
constexpr std::size_t kBatchPieces = 128;

struct Batch {
  std::vector<unsigned char> plain;
  std::vector<unsigned char> coded;
  std::vector<std::size_t> codedLen;
  std::size_t bytes = 0;  // plain bytes read
  std::size_t pieces = 0;
  std::uint64_t end = 0;  // source offset after them
  std::function<void(unsigned, std::size_t)> job;
};

}  // namespace

EncryptResult directEncrypt(const std::string& input, const std::string& output,
                            const EncryptOptions& options) {
  const int type = options.type;
  if (!cipher::validType(type)) throw UserError(kNoTypeMessage);
  if (samePlace(input, output)) throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(output, text::kZeroListExt);
  if (samePlace(input, listPath))
    throw UserError("変換先のゼロバイト一覧ファイル(.SCX)が変換元と同じファイルです");

  secfile::HeaderFields fields = options.header;
  if (fields.date.empty()) fields.date = secfile::dateText(secfile::today());
  const std::string segment = secfile::makeHeaderSegment(type, fields);

  InputFile in(input);
  EncryptResult result;
  result.inputBytes = in.size();
  AtomicOutput out(output);
  ZeroMapMake zeros(listPath);
  const unsigned char typeByte = static_cast<unsigned char>(type);
  out.write(&typeByte, 1);
  out.write(segment.data(), segment.size());

  const std::size_t stride = cipher::encodedBound(type, kPlainPieceSize) + 1;
  Batch batches[2];
  for (Batch& b : batches) {
    b.plain.resize(kBatchPieces * kPlainPieceSize + 1);
    b.coded.resize(kBatchPieces * stride);
    b.codedLen.resize(kBatchPieces);
  }
  // Declared after the buffers: destroyed first, it waits for its workers.
  PieceWorkers workers(options.threads);
  std::uint64_t offset = 0;
  bool sourceDone = false;
  // Reads the next batch; false when the source has nothing more to give.
  auto readBatch = [&](Batch& b) {
    b.pieces = 0;
    if (sourceDone) return false;
    b.bytes = in.read(b.plain.data(), kBatchPieces * kPlainPieceSize);
    sourceDone = b.bytes < kBatchPieces * kPlainPieceSize;
    // An empty source still gives one (empty) piece; a source that ends on
    // a piece boundary gives no empty piece after it.
    if (b.bytes == 0 && result.pieces > 0) return false;
    zeros.scan(offset, b.plain.data(), b.bytes);
    offset += b.bytes;
    b.end = offset;
    b.pieces = b.bytes == 0 ? 1 : (b.bytes + kPlainPieceSize - 1) / kPlainPieceSize;
    result.pieces += b.pieces;
    return true;
  };
  auto startBatch = [&](Batch& b) {
    b.job = [&b, &workers, type, stride](unsigned w, std::size_t i) {
      const std::size_t start = i * kPlainPieceSize;
      const std::size_t len = std::min(kPlainPieceSize, b.bytes - std::min(b.bytes, start));
      b.codedLen[i] = workers.engine(w).SecEncode(type, b.plain.data() + start, len,
                                                  b.coded.data() + i * stride);
    };
    workers.start(b.pieces, b.job);
  };
  std::vector<struct iovec> iov(kBatchPieces);
  // Writes encoded pieces; the batch's plain buffer may already take the next read.
  auto writeBatch = [&](Batch& b, std::size_t pieces) {
    for (std::size_t i = 0; i < pieces; ++i) iov[i] = {b.coded.data() + i * stride, b.codedLen[i]};
    out.writeBlocks(iov.data(), pieces);
  };

  // Three stages at once on two batches.  A batch's plain bytes are free once
  // they are encoded, so the next read goes into them (on a thread of its
  // own) while the encoded bytes are written and the workers encode the
  // other batch.
  int cur = 0;
  bool have = readBatch(batches[cur]);
  if (have) startBatch(batches[cur]);
  std::future<bool> reading;
  if (have)
    reading = std::async(std::launch::async, [&, n = 1 - cur] { return readBatch(batches[n]); });
  while (have) {
    Batch& now = batches[cur];
    Batch& next = batches[1 - cur];
    workers.wait();
    const bool haveNext = reading.get();
    if (haveNext) startBatch(next);
    const std::size_t pieces = now.pieces;
    const std::uint64_t done = now.end;
    if (haveNext)
      reading = std::async(std::launch::async, [&, n = cur] { return readBatch(batches[n]); });
    writeBatch(now, pieces);
    reportProgress(options.progress, done, result.inputBytes);
    cur = 1 - cur;
    have = haveNext;
  }
  workers.wait();
  result.outputBytes = out.size();

  // Both files complete on disk before either name changes.  A new list goes
  // in before the output, an old one goes after it: a crash in between
  // leaves a list the decryption recognises as not its own.
  out.finish();
  zeros.finish();
  if (options.beforeCommit) options.beforeCommit();
  if (zeros.found()) {
    zeros.commit();
    out.commit();
  } else {
    out.commit();
    zeros.commit();
  }
  result.zeroBytes = zeros.count();
  if (!options.keepInput) {
    DeleteOptions del;
    del.wipe = options.wipeDeletedInput;
    del.withCompanion = false;  // "x.sec" in, "x.SEC" out: the list is the output's
    FileDelete(input, del);
  }
  return result;
}

}  // namespace rokuza::fileops
