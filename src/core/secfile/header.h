#pragma once
// The header segment of an encrypted file: "QKFR", SecEncode of the header
// text under the file's type, "QKTO".  The header text is password, source
// file name, description and date, separated by one 0xFF each.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/cipher/cipher.h"

namespace rokuza::secfile {

inline constexpr std::string_view kStartTag = "QKFR";
inline constexpr std::string_view kEndTag = "QKTO";
inline constexpr char kFieldSeparator = '\xFF';
inline constexpr std::size_t kMaxFieldBytes = 255;
// The reader looks for the end tag only within this many bytes after the type byte.
inline constexpr std::size_t kTitleWindow = 3000;

// All four are CP932 byte strings.  password is a verifier or empty.
struct HeaderFields {
  std::string password;
  std::string sourceName;
  std::string description;
  std::string date;
  // Announces the integrity record that ends the body (core/secfile/integrity.h):
  // a fourth 0xFF and "RZI1" after the date, or "RZI2" with the next member.
  bool integrity = false;
  // The record's checksum covers the front too (type byte and header segment
  // as stored): "RZI2".  New direct conversions write this form.
  bool integrityCoversFront = false;
  // A text small enough to be held whole (the editor's) keeps its record in
  // the header instead: "RZI1<length>:<checksum>" as the fourth field, and
  // the body is the content alone.  Empty: the record ends the body.
  std::string integrityRecordText = {};
  // The file ends with a seal over every byte before it ("RZI3" in place of
  // "RZI2", or of "RZI1" in a record held in the header); the members above
  // say the record as before.
  bool sealed = false;
  friend bool operator==(const HeaderFields&, const HeaderFields&) = default;
};

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
};
Date today();                  // local date
std::string dateText(Date d);  // 1997-5-3: no leading zeros

// The source name is only a label: cut to 255 bytes at a character boundary.
std::string cutSourceName(std::string_view cp932Name);

// The header text, fields joined by 0xFF (no terminating separator), then
// 0xFF "RZI1" (or the whole record held in the header) when the record is
// announced.
std::string headerText(const HeaderFields& f);

// The longest description (in CP932 bytes, at most 255) that still keeps the
// segment inside the reader's window in the worst case of the type, given the
// other fields (sourceName as it will be written, i.e. after cutSourceName).
std::size_t maxDescriptionBytes(int type, std::string_view password, std::string_view sourceName,
                                std::string_view date, bool integrity = false);

// Builds the segment.  The source name is cut with cutSourceName; everything
// else is written as given.  Throws UserError (Japanese message) when the
// type is not 1..8, a field holds 0x00 or 0xFF or is too long, the
// description does not fit (see maxDescriptionBytes), or under types 1 and 2
// the encoded header would contain the end tag.  Under the other types it
// encodes again until the end tag does not appear.
std::string makeHeaderSegment(int type, const HeaderFields& fields,
                              cipher::Engine& engine = cipher::engine());

// The message for a description longer than maxBytes.
std::string descriptionTooLongMessage(std::size_t maxBytes);

}  // namespace rokuza::secfile
