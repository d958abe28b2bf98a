#include "fileops/direct_convert.h"

#include <vector>

#include "cipher/cipher.h"
#include "fileops/file_copy.h"
#include "fileops/file_delete.h"
#include "fileops/pair_checks.h"
#include "fileops/piece_walker.h"
#include "fileops/piece_workers.h"
#include "fileops/posix_file.h"
#include "fileops/zero_map.h"
#include "text/error.h"
#include "text/filename.h"

namespace rokuza::fileops {

namespace {
// Pieces read, encoded and written together: about 4.7 MB of buffers under
// the longest types, whatever the file size.
constexpr std::size_t kBatchPieces = 256;
}  // namespace

EncryptResult directEncrypt(const std::string& input, const std::string& output,
                            const EncryptOptions& options) {
  const int type = options.type;
  if (!cipher::validType(type)) throw UserError(kNoTypeMessage);
  if (samePlace(input, output))
    throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(output, text::kZeroListExt);
  if (samePlace(input, listPath))
    throw UserError("変換先のゼロバイト一覧ファイル(.SCX)が変換元と同じファイルです");

  secfile::HeaderFields fields = options.header;
  if (fields.date.empty()) fields.date = secfile::dateText(secfile::today());
  PieceWorkers workers(options.threads);
  const std::string segment = secfile::makeHeaderSegment(type, fields, workers.engine(0));

  InputFile in(input);
  EncryptResult result;
  result.inputBytes = in.size();
  AtomicOutput out(output);
  ZeroMapMake zeros(listPath);
  const unsigned char typeByte = static_cast<unsigned char>(type);
  out.write(&typeByte, 1);
  out.write(segment.data(), segment.size());

  const std::size_t stride = cipher::encodedBound(type, kPlainPieceSize) + 1;
  std::vector<unsigned char> plain(kBatchPieces * kPlainPieceSize + 1);
  std::vector<unsigned char> coded(kBatchPieces * stride);
  std::vector<std::size_t> codedLen(kBatchPieces);
  std::uint64_t offset = 0;
  for (;;) {
    const std::size_t n = in.read(plain.data(), kBatchPieces * kPlainPieceSize);
    // An empty source still gives one (empty) piece; a source that ends on a
    // piece boundary gives no empty piece after it.
    if (n == 0 && result.pieces > 0) break;
    zeros.scan(offset, plain.data(), n);
    const std::size_t pieces = n == 0 ? 1 : (n + kPlainPieceSize - 1) / kPlainPieceSize;
    workers.run(pieces, [&](unsigned w, std::size_t i) {
      const std::size_t start = i * kPlainPieceSize;
      const std::size_t len = std::min(kPlainPieceSize, n - std::min(n, start));
      codedLen[i] = workers.engine(w).SecEncode(type, plain.data() + start, len,
                                                coded.data() + i * stride);
    });
    for (std::size_t i = 0; i < pieces; ++i) out.write(coded.data() + i * stride, codedLen[i]);
    result.pieces += pieces;
    offset += n;
    reportProgress(options.progress, offset, result.inputBytes);
    if (n < kBatchPieces * kPlainPieceSize) break;
  }
  result.outputBytes = out.size();

  // Both files complete on disk before either name changes.  A new list goes
  // in before the output, an old one goes after it: a crash in between
  // leaves a list the decryption recognises as not its own.
  out.finish();
  zeros.finish();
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
