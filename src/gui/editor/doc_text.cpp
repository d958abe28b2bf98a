/*
 * Turns stored bytes into the editor's text and back, keeping enough of the file's form to write
 * it again the same way. Decoding refuses zero bytes, notes the line-end style and whether the
 * last line was closed, strips that closing line end, then picks UTF-8 or CP932. Encoding checks
 * the characters first, converts them, and adds CRs last. Between the two, lines end in '\n'
 * alone, so the decoders and the raw document text share one normalising step.
 */
#include "gui/editor/doc_text.h"

#include <algorithm>

#include "core/text/cp932.h"
#include "gui/editor/editor_texts.h"

namespace rokuza::gui {

namespace {

// CR LF and a lone CR both end a line.
QString toEditorLines(QString s) {
  // CR LF must go first: replacing lone CRs before it would turn each CR LF into two line ends.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

}  // namespace

std::size_t lastLineEndBytes(std::string_view bytes) {
  // CR and LF are never part of a character in CP932 or UTF-8.
  if (bytes.ends_with("\r\n")) return 2;
  return bytes.ends_with('\n') || bytes.ends_with('\r') ? 1 : 0;
}

std::optional<DecodedFile> decodeTextFile(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  DecodedFile out;
  // Judged before the closing line end is stripped, so "abc\n" counts as LF. Text without any LF,
  // such as "abc", gets CR LF, and so does a file that mixes both styles.
  out.format.crlf =
      bytes.find("\r\n") != std::string_view::npos || bytes.find('\n') == std::string_view::npos;
  const std::size_t end = lastLineEndBytes(bytes);
  out.lastLineEnded = end != 0;
  bytes.remove_suffix(end);
  // Pure ASCII goes on to CP932, so Japanese typed into such a file later is saved as CP932.
  if (text::hasNonAscii(bytes) && text::isValidUtf8(bytes)) {
    out.format.encoding = TextEncoding::Utf8;
    out.text = toEditorLines(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return out;
  }
  auto t = decodeCp932Text(bytes);
  if (!t) return std::nullopt;
  out.text = *t;
  return out;
}

std::optional<QString> decodeCp932Text(std::string_view bytes) {
  auto utf8 = text::fromCp932(bytes);
  if (!utf8) return std::nullopt;
  return toEditorLines(QString::fromStdString(*utf8));
}

EncodedText encodeText(const QString& text, TextFormat format, bool endLastLine) {
  EncodedText out;
  auto failAt = [&](qsizetype index) {
    out.ok = false;
    out.bytes.clear();
    out.line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < index; ++i)
      if (text.at(i) == QChar('\n')) {
        ++out.line;
        lineStart = i + 1;
      }
    out.column = static_cast<int>(index - lineStart) + 1;
    bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size();
    out.badChar =
        text.at(index).unicode() == 0 ? QStringLiteral("\\0") : text.mid(index, pair ? 2 : 1);
    return out;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text.at(i);
    if (c.unicode() == 0) return failAt(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return failAt(i);  // half of a pair
  }
  std::string utf8 = text.toStdString();
  std::string bytes;
  if (format.encoding == TextEncoding::Utf8) {
    bytes = std::move(utf8);
  } else {
    auto r = text::utf8ToCp932(utf8);
    if (!r.ok) {
      // badOffset counts UTF-8 bytes; decoding the bytes before it gives the UTF-16 index. After
      // "aあ" the offset 4 becomes index 2.
      qsizetype index = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(r.badOffset)).size();
      return failAt(std::min(index, text.size() - 1));
    }
    bytes = std::move(r.bytes);
  }
  // Added before the CR pass, so this line end becomes CR LF too when the format asks for it.
  if (endLastLine) bytes += '\n';
  if (!format.crlf) {
    out.bytes = std::move(bytes);
    return out;
  }
  out.bytes.reserve(bytes.size() + bytes.size() / 16);
  // '\n' is a single byte in CP932 and UTF-8 alike, never part of a character.
  for (char b : bytes) {
    if (b == '\n') out.bytes += '\r';
    out.bytes += b;
  }
  return out;
}

QString unencodableMessage(const EncodedText& e, bool encrypted) {
  return editor_texts::text(encrypted ? editor_texts::kUnencodableSec : editor_texts::kUnencodable)
      .arg(e.line)
      .arg(e.column)
      .arg(e.badChar);
}

QString plainFromDocumentRaw(const QString& raw) {
  QString s = toEditorLines(raw);  // pasted text may bring its own CRs
  s.replace(QChar::ParagraphSeparator, QChar('\n'));
  s.replace(QChar::LineSeparator, QChar('\n'));
  return s;
}

}  // namespace rokuza::gui
