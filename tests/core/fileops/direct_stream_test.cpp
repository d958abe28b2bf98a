/*
 * Checks output that goes to a file descriptor, where bytes once written can't be taken back. The
 * first test drives StreamOutput directly, with a tail of 256 bytes held back; the others run
 * directDecryptToStream over whole files, one with a password in its tail and one with a misplaced
 * zero list. A regular file takes the place of standard output, so each test can compare what got
 * out with what was allowed out.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/stream_io.h"
#include "core/fileops/zero_map.h"
#include "core/passwords/password_list.h"
#include "fixture.h"

using namespace rokuza;
using namespace rokuza::fileops;
using namespace fotest;

namespace {

const std::string kKnown = "RZ1$the-current-verifier";
const passwords::PasswordList& list() {
  static passwords::PasswordList l({kKnown});
  return l;
}

DecryptOptions dec() {
  DecryptOptions o;
  // Only the address is stored, so the list must outlive the options; the function-local static in
  // list() ensures that.
  o.list = &list();
  return o;
}

// A file standing in for standard output: what reached it can be read back.
class StreamFile {
 public:
  // O_TRUNC lets one path serve several runs: each new StreamFile starts empty, with nothing left
  // of the run before.
  explicit StreamFile(const std::string& path)
      : path_(path), fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
  ~StreamFile() { ::close(fd_); }
  int fd() const { return fd_; }
  std::string bytes() const { return readFile(path_); }

 private:
  std::string path_;
  int fd_;
};

}  // namespace

TEST(StreamOutput, HoldsBackTheTailUntilFinish) {
  TempDir d;
  const std::string content = randomBytes(5000, 3);
  struct Case {
    const char* what;
    std::vector<std::size_t> blocks;  // sizes, summing to the content
    std::size_t cutTo;                // truncate before finish
  };
  const Case cases[] = {
      {"one large block", {5000}, 5000},
      {"small blocks only", {10, 20, 30, 4940}, 4990},
      {"blocks smaller than what is held", {1, 1, 1, 4997}, 4900},
      {"many blocks in one call", {100, 200, 300, 400, 4000}, 4744},
      {"everything held", {50}, 0},
      {"cut into what went out", {3000, 2000}, 4743},
  };
  for (const Case& c : cases) {
    StreamFile f(d / "out");
    StreamOutput out(f.fd(), "標準出力", 256);
    std::size_t at = 0;
    // Feed the blocks two at a time, as slots of several pieces arrive.
    for (std::size_t i = 0; i < c.blocks.size(); i += 2) {
      std::vector<struct iovec> iov;
      for (std::size_t j = i; j < std::min(i + 2, c.blocks.size()); ++j) {
        iov.push_back({const_cast<char*>(content.data()) + at, c.blocks[j]});
        at += c.blocks[j];
      }
      out.writeBlocks(iov.data(), iov.size());
      EXPECT_EQ(out.size(), at) << c.what;
      EXPECT_EQ(f.bytes(), content.substr(0, out.sent())) << c.what;
      // With blocks 1, 1, 1, 4997 the first call brings 2 bytes and nothing goes out; after the
      // second, 5000 are taken and 4744 sent.
      EXPECT_EQ(out.size() - out.sent(), std::min<std::uint64_t>(at, 256)) << c.what;
    }
    // A cut at 4744 of 5000 still falls in the held tail, but 4743 is already out and must throw.
    // Testing `at > 256` first keeps the unsigned subtraction from wrapping in the 50-byte case.
    if (at > 256 && c.cutTo < at - 256) {
      EXPECT_THROW(out.truncate(c.cutTo), UserError) << c.what;
      continue;
    }
    out.truncate(c.cutTo);
    out.finish();
    EXPECT_EQ(f.bytes(), content.substr(0, std::min(c.cutTo, at))) << c.what;
  }
}

TEST(DirectDecryptToStream, TrailingPasswordIsCheckedBeforeAnyOutput) {
  TempDir d;
  cipher::Engine engine;
  std::string clean = randomBytes(20000, 5);
  // No zero bytes, so no list is needed, and no 0xFF but those put around the password below.
  for (char& c : clean)
    if (c == 0 || c == '\xFF') c = 'z';
  for (int type : {1, 7}) {
    auto headerless = [&](const std::string& text) {
      writeFile(d / "h.SEC",
                std::string(1, static_cast<char>(type)) + engine.SecEncode(type, text));
    };
    headerless(clean + "\xFF" + kKnown + "\xFF");
    {
      StreamFile f(d / "stdout");
      DecryptResult r = directDecryptToStream(d / "h.SEC", f.fd(), "標準出力", dec());
      EXPECT_TRUE(r.recordCut);
      EXPECT_TRUE(f.bytes() == clean) << type;
    }
    headerless(clean + "\xFF" + "RZ1$stranger" + "\xFF");
    StreamFile f(d / "stdout");
    try {
      directDecryptToStream(d / "h.SEC", f.fd(), "標準出力", dec());
      ADD_FAILURE();
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), kTailRefusedMessage);
    }
    // The body is far longer than a held tail, so an empty file shows the refusal came before the
    // first write.
    EXPECT_EQ(f.bytes(), "") << type;
  }
}

TEST(DirectDecryptToStream, InterruptedEncryptionTakesTheListThatFits) {
  TempDir d;
  std::string plain = randomBytes(30000, 9);
  plain[100] = plain[7000] = plain[29999] = '\0';
  writeFile(d / "in.bin", plain);
  EncryptOptions o;
  o.type = 6;
  o.header = {kKnown, "in.bin", "", ""};
  directEncrypt(d / "in.bin", d / "c.SEC", o);
  // As a crash between the renames leaves it: this file's list aside, and
  // in its place one that belongs to another file.
  fs::rename(d / "c.SCX", oldListPath(d / "c.SEC"));
  // Two positions can't fit a body that lost at least three zeros, so only the list set aside
  // restores the content.
  writeFile(d / "c.SCX", encodeZeroMap({3, 5}));
  StreamFile f(d / "stdout");
  DecryptResult r = directDecryptToStream(d / "c.SEC", f.fd(), "標準出力", dec());
  // Counted from the input, since the random bytes may hold zeros besides the three set above.
  EXPECT_EQ(r.zeroBytes, static_cast<std::uint64_t>(std::count(plain.begin(), plain.end(), '\0')));
  EXPECT_TRUE(f.bytes() == plain);
}
