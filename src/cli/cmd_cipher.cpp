// rokuza-cli cipher encode|decode --type N: the cipher engine on a byte
// stream, stdin to stdout, in bounded memory whatever the length.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/usage_text.h"
#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/piece_walker.h"

namespace rokuza::cli {

namespace {

// Must stay above registered, whose initializer copies this text: the statics of one file are set
// up in the order they are written.
const std::string kSynopsis =
    usageEntry(
        "  rokuza-cli cipher encode --type N",
        base::translatable("標準入力を TypeN (N は 1 から 8) で暗号化して標準出力に書きます")) +
    "\n" +
    usageEntry("  rokuza-cli cipher decode --type N",
               base::translatable("TypeN の暗号化データを標準入力から復号して標準出力に書きます\n"
                                  "(Type9 は鍵がパスワードなので、ここでは使えません。encrypt "
                                  "--type 9 を使ってください)"));

constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kFlushAt = 1 << 20;

// Reads standard input in parts and remembers its end, which shows only as a read of 0 bytes. The
// caller therefore gets one last round that adds nothing.
class Input {
 public:
  // Appends up to `max` bytes to buf; false at the end of the input.
  bool readSome(std::vector<std::uint8_t>& buf, std::size_t max) {
    // Without this, a terminal could be asked for more after its end-of-file key.
    if (eof_) return false;
    const std::size_t old = buf.size();
    buf.resize(old + max);
    ssize_t got;
    do {
      got = ::read(STDIN_FILENO, buf.data() + old, max);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
      throw UserError(base::translate("標準入力を読めません (") + base::ioReason(errno) + ")");
    buf.resize(old + static_cast<std::size_t>(got));
    if (got == 0) eof_ = true;
    return got > 0;
  }
  bool eof() const { return eof_; }

 private:
  bool eof_ = false;
};

// Gathers output into writes of about 1 MiB. Nothing is flushed on destruction: the caller must
// call flush() at the end, and after an exception the bytes still held are not written.
class Output {
 public:
  void append(const std::uint8_t* p, std::size_t n) {
    buf_.insert(buf_.end(), p, p + n);
    if (buf_.size() >= kFlushAt) flush();
  }
  void flush() {
    std::size_t done = 0;
    while (done < buf_.size()) {
      // A write may take only a part, so done moves on by what was taken; an interrupted call is
      // repeated.
      ssize_t w = ::write(STDOUT_FILENO, buf_.data() + done, buf_.size() - done);
      if (w < 0 && errno == EINTR) continue;
      // A result of 0 sets no errno, so it is reported as EIO; trying again could loop forever.
      if (w <= 0) base::throwIo(base::translate("標準出力に書き込めません"), w < 0 ? errno : EIO);
      done += static_cast<std::size_t>(w);
    }
    buf_.clear();
  }

 private:
  std::vector<std::uint8_t> buf_;
};

// message: the refusal in the words of the direction.
void refuseZeroBytes(const std::uint8_t* p, std::size_t n, const char* message) {
  // An empty vector may give a null pointer, which memchr must not get even for a length of 0.
  if (n != 0 && std::memchr(p, 0, n) != nullptr) throw UserError(message);
}

[[noreturn]] void damaged() {
  throw UserError(base::translate("暗号化データが壊れているため復号できません"));
}

// Pieces of 3500 bytes, a multiple of 28, so that types 1 to 3 decode the
// concatenation in one run just as types 4 to 8 do.
int encodeStream(int type) {
  cipher::Engine& engine = cipher::engine();
  Input in;
  Output out;
  // enc is sized once for a full piece, so encodePiece must not be given more than kPlainPieceSize
  // bytes.
  std::vector<std::uint8_t> buf, enc(cipher::encodedBound(type, fileops::kPlainPieceSize) + 1);
  std::size_t total = 0;
  auto encodePiece = [&](const std::uint8_t* p, std::size_t n) {
    const std::size_t len = engine.SecEncode(type, p, n, enc.data());
    out.append(enc.data(), len);
  };
  for (;;) {
    const bool more = in.readSome(buf, kReadChunk);
    refuseZeroBytes(buf.data(), buf.size(),
                    base::translate("入力に 0 のバイトが含まれているため暗号化できません"));
    std::size_t at = 0;
    // While input goes on, only whole pieces are encoded: a full first read of 1048576 bytes gives
    // 299 pieces and leaves 2076 bytes for the next round. A short piece may come only at the very
    // end, as one in the middle would break the multiple of 28.
    while (buf.size() - at >= fileops::kPlainPieceSize || (!more && at < buf.size())) {
      const std::size_t n = std::min(fileops::kPlainPieceSize, buf.size() - at);
      encodePiece(buf.data() + at, n);
      at += n;
    }
    total += at;
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
    if (!more) break;
  }
  if (total == 0) encodePiece(nullptr, 0);  // an empty text has an encoding too
  out.flush();
  return kOk;
}

// Cuts the input into pieces with scanPiece and decodes each on its own. Output leaves as it
// gathers, so when damage is found late, earlier text may already have been written.
int decodeStream(int type) {
  cipher::Engine& engine = cipher::engine();
  Input in;
  Output out;
  std::vector<std::uint8_t> buf, dec;
  std::size_t start = 0;
  for (;;) {
    // Bytes before this point were searched for zeros in an earlier round.
    const std::size_t before = buf.size();
    in.readSome(buf, kReadChunk);
    refuseZeroBytes(buf.data() + before, buf.size() - before,
                    base::translate("入力に 0 のバイトが含まれているため復号できません"));
    // True only in the round whose read added nothing. scanPiece then judges the leftover as the
    // last piece and must not answer NeedMore, which fuzz_piecewalk checks.
    const bool atEnd = in.eof();
    while (start < buf.size()) {
      const fileops::PieceScan scan =
          fileops::scanPiece(type, buf.data() + start, buf.size() - start, atEnd);
      if (scan.status == fileops::PieceStatus::Damaged) damaged();
      if (scan.status == fileops::PieceStatus::NeedMore) break;
      dec.resize(cipher::decodedBound(type, scan.length) + 1);
      const auto len = engine.SecDecode(type, buf.data() + start, scan.length, dec.data());
      if (!len) damaged();
      out.append(dec.data(), *len);
      start += scan.length;
    }
    // Keep only the unfinished piece.
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(start));
    start = 0;
    if (atEnd) break;
  }
  out.flush();
  return kOk;
}

int parseType(const std::optional<std::string>& v) {
  if (!v) throw UsageError{base::translate("--type で暗号化ﾀｲﾌﾟ (1 から 8) を指定してください")};
  int type = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), type);
  if (ec == std::errc() && p == v->data() + v->size() && type == cipher::kKeyedType)
    throw UsageError{
        base::translate("Type9 は鍵がパスワードのため、データだけの変換には使えません。ファイルは "
                        "rokuza-cli encrypt --type 9 で暗号化してください")};
  // from_chars stops at the first byte that does not fit a number, so the end is compared too:
  // "3x" is refused, and so is a number too large for int.
  if (ec != std::errc() || p != v->data() + v->size() || !cipher::validType(type))
    throw UsageError{base::translate("--type は 1 から 8 の数で指定してください: ") + *v};
  return type;
}

int run(const std::vector<std::string>& args) {
  ArgList a(args, {"--help", "-h"}, {"--type"});
  // Help is answered before the operand check, so "--help" works without a verb.
  if (a.has("--help") || a.has("-h")) {
    std::cout << localizedSynopsis(kSynopsis) << "\n";
    return kOk;
  }
  a.expectOperands(1, base::translate("encode か decode"));
  const std::string& verb = a.operands()[0];
  if (verb != "encode" && verb != "decode")
    throw UsageError{base::translate("encode か decode を指定してください: ") + verb};
  const int type = parseType(a.value("--type"));
  return verb == "encode" ? encodeStream(type) : decodeStream(type);
}

const bool registered = registerCommand({"cipher", kSynopsis, run});

}  // namespace

}  // namespace rokuza::cli
