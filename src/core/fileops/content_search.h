#pragma once
// The content search: whether a file's content holds a text by the editor's
// find rules (CP932 bytes, hits on character boundaries, single-byte letters
// folded unless case must match).  Encrypted bodies are decoded in memory
// piece by piece, with bounded memory, and nothing is ever written: no
// output, no temporary, no list.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_list.h"
#include "core/secfile/keyed_stream.h"

namespace rokuza::fileops {

enum class ContentState {
  NotSearched,    // no content search ran on the file
  Found,          // the content holds the text
  NotFound,       // read to its end: it does not
  OtherPassword,  // Type9 under a password other than the program's: skipped
  Mismatch,       // a recorded password not in the list: not decoded
  Damaged,        // the body does not decode or fails its integrity record
  Unreadable,     // the file could not be read
  Cancelled,
};

// Column 4 of a Type9 file that the program password does not open.
inline constexpr const char* kOtherPasswordMark = base::translatable("(別のパスワード)");
inline constexpr const char* kContentEmptyMessage =
    base::translatable("検索文字列が指定されていません");
inline constexpr const char* kContentOneByteMessage =
    base::translatable("半角１文字の検索は行いません。２文字以上を指定してください。");
inline constexpr const char* kContentTooLongMessage =
    base::translatable("内容に含む文字列は 255 バイトまでです");
inline constexpr const char* kContentNotCp932Message =
    base::translatable("内容に含む文字列に、シフトJIS(CP932)で表せない文字があります");
inline constexpr std::size_t kMaxContentKeyBytes = 255;

struct ContentQuery {
  std::string text;  // CP932
  bool matchCase = false;
  // The same text in UTF-8 when it holds more than ASCII: plain texts on
  // Linux (and encrypted ones made from them) are often UTF-8, and are
  // searched for this form too (hits on UTF-8 character boundaries).
  std::string utf8Text = {};
};

// Throws UserError with the message above when the editor's find would
// refuse the text (empty, one single-byte character, too long).
void checkContentQuery(const ContentQuery& q);
// From UTF-8 (the command line, the dialog); throws UserError.
ContentQuery contentQueryFromUtf8(std::string_view utf8, bool matchCase);

struct ContentHit {
  std::uint64_t offset = 0;  // first byte of the hit in the content
  std::uint64_t line = 0;    // line ends before the hit (CR LF counts once)
  std::uint64_t column = 0;  // characters between the line's start and the hit
  // The hit's line, trimmed and cut around the hit (CP932); the hit is
  // lineText[hitAt, hitAt + hitBytes).
  std::string lineText;
  std::size_t hitAt = 0, hitBytes = 0;
  bool cutBefore = false, cutAfter = false;  // the line goes on beyond lineText
  bool utf8 = false;                         // the content (and lineText) is UTF-8
};

struct ContentResult {
  ContentState state = ContentState::NotSearched;
  ContentHit hit;       // when Found
  std::string message;  // UTF-8: why a file is Damaged or Unreadable
};

// The find rules on a stream: the content is fed in pieces of any size; a
// hit across two pieces is found, and only the tail a hit could still begin
// in is kept between them.
class ContentMatcher {
 public:
  // utf8: the content is taken as UTF-8 (every byte that is not a
  // continuation byte begins a character) instead of CP932.
  ContentMatcher(std::string_view key, bool matchCase, bool utf8 = false);
  // Both forms of the query: the hit that comes first.
  explicit ContentMatcher(const ContentQuery& q);
  void feed(const unsigned char* p, std::size_t n);
  void feed(std::string_view s) {
    feed(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  }
  // The content ended.
  void finish();
  bool found() const { return found_ || (twin_ && twin_->found_); }
  // Found, and the rest of its line is known: more content changes nothing.
  bool settled() const {
    return (found_ && afterDone_) || (twin_ && twin_->found_ && twin_->afterDone_);
  }
  // Valid once found(); complete after finish() or settled().
  ContentHit hit() const;

 private:
  void walkTo(const std::string& buf, std::size_t end);
  // False when buf cannot hold a hit (a quick look before the find's own).
  bool mayHold(const std::string& buf);
  void keepLineHead(const std::string& buf, std::size_t from, std::size_t to);
  void takeAfter(const unsigned char* p, std::size_t n);
  void feedOwn(const unsigned char* p, std::size_t n);
  ContentHit ownHit() const;
  std::size_t charLength(std::string_view s, std::size_t i) const;
  bool startsChar(unsigned char b) const { return !utf8_ || (b & 0xC0) != 0x80; }

  std::string key_;
  bool matchCase_;
  bool utf8_ = false;
  std::unique_ptr<ContentMatcher> twin_;  // the UTF-8 form of the query
  std::string anyFoldedKey_, folded_;
  std::string carry_;               // from a character boundary
  std::uint64_t carryAt_ = 0;       // content offset of carry_[0]
  std::uint64_t line_ = 0;          // at carry_[0]
  std::uint64_t headCutChars_ = 0;  // characters of the line cut from lineHead_
  bool afterCr_ = false;            // the byte before carry_[0] was CR
  std::string lineHead_;            // the current line before carry_[0], from a boundary
  bool lineHeadCut_ = false;        // lineHead_ does not reach the line's start
  bool found_ = false;
  bool afterDone_ = false;
  ContentHit hit_;
  std::string before_, matched_, after_;  // the hit's line
};

// What decrypting needs besides the file, shared by the threads of one
// search: the password list, the program password (Type9's key) and the
// keys already derived from it, by salt.
class ContentKeyring {
 public:
  // password: null or empty when there is none; Type9 files are then
  // OtherPassword.
  ContentKeyring(passwords::PasswordList list, const passwords::GuardedSecret* password);
  const passwords::PasswordList& list() const { return list_; }
  // The key of the program password under this salt; nullopt without one.
  // At most a few derivations run at once (each takes 256 MiB).
  std::optional<passwords::GuardedSecret> keyFor(const secfile::KeyedKdf& kdf);

 private:
  passwords::PasswordList list_;
  const passwords::GuardedSecret* password_;
  std::mutex mu_;
  // By salt: the limits are the file's own, kept beside its key.
  std::map<secfile::KeyedSalt, std::pair<secfile::KeyedKdf, passwords::GuardedSecret>> keys_;
  std::counting_semaphore<16> derivations_;
};

// Searches one file.  encrypted: the name ends in ".SEC" exactly (its type
// byte decides the decoding); otherwise the bytes are searched as they are.
ContentResult searchFileContent(const std::string& path, bool encrypted, const ContentQuery& q,
                                ContentKeyring& keys, cipher::Engine& engine,
                                const std::atomic<bool>* cancel = nullptr);

}  // namespace rokuza::fileops
