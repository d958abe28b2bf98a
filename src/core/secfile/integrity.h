#pragma once
// The integrity record of a plain text: 0xFF, "RZI1", the text's length in
// decimal, ":", the XXH3-128 checksum of the text in 32 lowercase hex digits,
// 0xFF.  It is appended to the plain text before encoding, so it ends the
// decoded body; a header that announces it (see HeaderFields::integrity)
// makes it required.  It holds no zero byte and no inner 0xFF.
//
// The form "RZI2" is the same record whose checksum also covers the file's
// front (the type byte and the header segment as stored, fed before the
// content): a flip anywhere in the header then fails the check as well.
//
// A header that announces "RZI3" (or holds an "RZI3" record) marks a sealed
// file: the record is as in "RZI2" (or "RZI1" in the header), and after the
// body the file ends with the seal, 0xFF "RZS1" <32 hex digits> 0xFF, the
// XXH3-128 of every byte before it.  It covers the bytes no decoder reads
// (the markers of the block frame), so no changed bit decodes unnoticed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/translation.h"

namespace rokuza::secfile {

inline constexpr std::string_view kIntegrityTag = "RZI1";
inline constexpr std::string_view kFrontIntegrityTag = "RZI2";
inline constexpr std::string_view kSealedIntegrityTag = "RZI3";
inline constexpr std::string_view kSealTag = "RZS1";
// 0xFF, tag, 32 hex digits, 0xFF.
inline constexpr std::size_t kSealBytes = 1 + 4 + 32 + 1;
// Every fourth header field that begins so is an integrity field: a sound
// announcement or record, or damage.
inline constexpr std::string_view kIntegrityFieldPrefix = "RZI";
// 0xFF, tag, at most 20 digits, ":", 32 hex digits, 0xFF (either form).
inline constexpr std::size_t kMaxIntegrityRecordBytes = 1 + 4 + 20 + 1 + 32 + 1;

// Pass them through translate() where shown.
inline constexpr const char* kIntegrityMissingMessage = base::translatable(
    "ファイルが不正です(整合性情報がありません)。ファイルが途中で切れているか壊れています");
inline constexpr const char* kIntegrityMismatchMessage = base::translatable(
    "ファイルが不正です(内容が整合性情報と一致しません)。ファイルが壊れているか、"
    "ゼロバイト一覧ファイル(.SCX)がこのファイルのものではありません");

inline constexpr const char* kSealMismatchMessage =
    base::translatable("ファイルが不正です(データが壊れているか、書き換えられています)");

struct Checksum128 {
  std::uint64_t high = 0, low = 0;
  friend bool operator==(const Checksum128&, const Checksum128&) = default;
};

// The seal of a file whose bytes before it have this checksum.
std::string sealText(const Checksum128& before);
// Whether `bytes` (a file's last kSealBytes) are a well-formed seal.
bool isSeal(std::string_view bytes);

// Checks a sealed file read in order from its first byte: every byte is
// fed, the last kSealBytes are the seal.
class SealCheck {
 public:
  explicit SealCheck(std::uint64_t fileSize);
  ~SealCheck();
  SealCheck(const SealCheck&) = delete;
  SealCheck& operator=(const SealCheck&) = delete;
  // Where the seal starts (0 for a file too short to hold one).
  std::uint64_t sealAt() const { return sealAt_; }
  void feed(const void* data, std::size_t n);
  // All fileSize bytes fed, and the seal is that of the bytes before it.
  bool sound() const;
  // The last bytes have the form of a seal (else the file lost its end).
  bool present() const;

 private:
  std::unique_ptr<class IntegrityHasher> hash_;
  std::uint64_t size_, sealAt_, fed_ = 0;
  std::string seal_;
};

// The checksum of a text fed in order, in slices of any size.
class IntegrityHasher {
 public:
  IntegrityHasher();
  // The "RZI2" form: the front is fed first and not counted in length().
  explicit IntegrityHasher(std::string_view front);
  ~IntegrityHasher();
  IntegrityHasher(const IntegrityHasher&) = delete;
  IntegrityHasher& operator=(const IntegrityHasher&) = delete;
  void update(const void* data, std::size_t n);
  std::uint64_t length() const { return length_; }
  Checksum128 digest() const;
  // The record of everything fed so far.
  std::string record() const;

 private:
  void* state_;
  std::uint64_t length_ = 0;
  bool coversFront_ = false;
};

// The record of a whole text (for a writer that holds it in memory).
std::string integrityRecord(std::string_view plain);
// The same record without its two 0xFF, as a header holds it.
std::string headerRecordText(std::string_view plain);
// Whether a record held in a header is that of this content (length and
// checksum).
bool matchesHeaderRecord(std::string_view recordText, std::uint64_t length,
                         const Checksum128& checksum);

struct IntegrityRecord {
  std::uint64_t length = 0;
  Checksum128 checksum;
  std::size_t bytes = 0;     // the record's own length
  bool coversFront = false;  // "RZI2"
};

// The record that ends `tail` (the last bytes of a decoded body), in either
// form, or nullopt when it does not end with a well-formed one.
std::optional<IntegrityRecord> parseIntegrityRecordAtEnd(std::string_view tail);

// For a reader holding the whole decoded body (zero bytes restored) of an
// "RZI1" file: the content without its record, or nullopt when the record
// is missing or the length or checksum differ.
std::optional<std::string_view> checkIntegrity(std::string_view decodedBody);

// What the header says of the record: none, "RZI1" or "RZI2" ending the
// body, or "RZI1" held in the header itself.
struct IntegrityAnnouncement {
  bool announced = false;
  bool coversFront = false;
  std::string_view headerRecord;  // the record held in the header, if any
};

// The check of a whole decoded body (zero bytes restored), whatever the
// header announced: a body that ends with a well-formed record is checked
// by it.  front: the file's bytes before the body.
struct BodyCheck {
  enum Status { NoRecord, Sound, Missing, Mismatch } status = NoRecord;
  std::size_t contentLength = 0;  // Sound: the content without its record
};
BodyCheck checkBodyRecord(std::string_view front, const IntegrityAnnouncement& announced,
                          std::string_view decodedBody);

// Feeds a decoded body in order and checks its record at the end, holding
// back the last bytes from the checksum until it is known where the content
// ends.  O(1) memory.
class IntegrityVerifier {
 public:
  // Content only: the "RZI1" record.
  IntegrityVerifier();
  // A body after this front, whose header announced (or did not announce)
  // a record: either form is checked; an announced form must be the one found.
  IntegrityVerifier(std::string_view front, const IntegrityAnnouncement& announced);
  ~IntegrityVerifier();
  IntegrityVerifier(const IntegrityVerifier&) = delete;
  IntegrityVerifier& operator=(const IntegrityVerifier&) = delete;
  void update(const unsigned char* data, std::size_t n);
  struct Outcome {
    bool present = false;  // the body ends with a well-formed record
    bool matches = false;  // and its length and checksum are the content's
    std::uint64_t contentLength = 0;
  };
  Outcome finish();

 private:
  void hash(const char* p, std::size_t n);
  std::unique_ptr<IntegrityHasher> plain_, fronted_;  // as many as may be needed
  bool announced_ = false, coversFront_ = false;
  std::string held_;  // the last bytes seen, not yet hashed
};

}  // namespace rokuza::secfile
