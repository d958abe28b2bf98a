#pragma once
// The boundary between the editor's text (QString, lines ended by '\n') and
// the bytes stored on disk: CP932 with CR LF in encrypted files, CP932 or
// UTF-8 with the file's own line ends in plain text files.
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rokuza::gui {

enum class TextEncoding { Cp932, Utf8 };

// How a plain text file is written back.  New documents: CP932, CR LF.
struct TextFormat {
  TextEncoding encoding = TextEncoding::Cp932;
  bool crlf = true;
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

struct DecodedFile {
  QString text;
  TextFormat format;
  // The bytes ended with a line end: it closed the last line, and is not in
  // text (no empty line follows the last one).
  bool lastLineEnded = false;
};

// A plain text file's bytes: valid UTF-8 holding non-ASCII is UTF-8, any other
// is CP932.  nullopt when the bytes are not text in either (a zero byte, or a
// sequence CP932 does not have).
std::optional<DecodedFile> decodeTextFile(std::string_view bytes);

// The length of the line end the bytes end with (CR LF 2, LF or CR 1, none 0).
std::size_t lastLineEndBytes(std::string_view bytes);

// Stored CP932 (CR LF, LF or CR line ends) into editor text; nullopt when the
// bytes are not CP932 text.
std::optional<QString> decodeCp932Text(std::string_view bytes);

struct EncodedText {
  bool ok = true;
  std::string bytes;
  // Where the first character that cannot be stored stands (1-based).
  int line = 0;
  int column = 0;
  QString badChar;
};

// The editor's text in the given form, with the form's line end after the
// last line when endLastLine.  Fails on a character the encoding cannot hold
// and on U+0000 (stored texts never hold a zero byte).
EncodedText encodeText(const QString& text, TextFormat format, bool endLastLine = false);

// The refusal for a failed encodeText, naming where the character stands.
QString unencodableMessage(const EncodedText& e, bool encrypted);

// The text of a QPlainTextEdit's document as the user typed it: paragraph
// and line separators become '\n', nothing else changes.
QString plainFromDocumentRaw(const QString& raw);

}  // namespace rokuza::gui
