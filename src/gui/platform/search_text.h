#pragma once
// The bytes the find engine compares, for a text the user sees: CP932, a line
// end as one byte, a character CP932 cannot hold as one foreign unit of its
// own (core/text/find_bytes.h).  Keeps the way back from bytes to positions.
#include <QString>
#include <string>
#include <vector>

namespace rokuza::gui {

class SearchText {
 public:
  // raw: a document's raw text, whose indices are the document's positions
  // (paragraph and line separators end lines).
  explicit SearchText(const QString& raw);

  const std::string& bytes() const { return bytes_; }
  // The byte offset of a position (0 to the text's length).
  std::size_t byteOffset(int position) const;
  // The position of a byte offset that begins a character (or the end).
  int position(std::size_t byteOffset) const;

 private:
  std::string bytes_;
  std::vector<std::size_t> offsets_;  // offsets_[pos]; the size is length + 1
};

// The search bytes of a find or replace text.
std::string searchBytes(const QString& text);
// Their length: the byte count the find and replace dialogs limit.
int searchByteLength(const QString& text);

}  // namespace rokuza::gui
