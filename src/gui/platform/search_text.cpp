#include "gui/platform/search_text.h"

#include <QHash>
#include <algorithm>

#include "core/text/cp932.h"
#include "core/text/cp932_cut.h"
#include "core/text/find_bytes.h"

namespace rokuza::gui {

namespace {

bool endsLine(char16_t c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The CP932 bytes of one character, empty when it has none.  Distinct
// characters are few, so each is converted once.
const std::string& charBytes(char32_t cp) {
  static QHash<char32_t, std::string> cache;
  auto it = cache.constFind(cp);
  if (it != cache.constEnd()) return *it;
  std::string out;
  char32_t one[1] = {cp};
  if (auto b = text::toCp932(QString::fromUcs4(one, 1).toStdString())) out = std::move(*b);
  return *cache.insert(cp, std::move(out));
}

// Every character by itself: for texts that hold characters CP932 lacks.
void encodeEach(const QString& s, std::string& bytes, std::vector<std::size_t>* offsets) {
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (offsets) offsets->push_back(bytes.size());
    char16_t c = s.at(i).unicode();
    if (endsLine(c)) {
      bytes += '\n';
    } else if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
      char32_t cp = QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
      if (offsets) offsets->push_back(bytes.size());  // the pair's second half
      ++i;
      const std::string& b = charBytes(cp);
      if (b.empty())
        text::appendForeignChar(bytes, cp);
      else
        bytes += b;
    } else {
      const std::string& b = QChar::isSurrogate(c) ? std::string() : charBytes(c);
      if (b.empty())
        text::appendForeignChar(bytes, c);
      else
        bytes += b;
    }
  }
  if (offsets) offsets->push_back(bytes.size());
}

// The usual case, a text CP932 holds whole: one conversion, then the
// characters are matched to their one or two bytes.
bool encodeWhole(const QString& s, std::string& bytes, std::vector<std::size_t>* offsets) {
  QString lines = s;
  for (QChar& c : lines)
    if (endsLine(c.unicode())) c = QChar(u'\n');
  auto r = text::utf8ToCp932(lines.toStdString());
  if (!r.ok) return false;
  bytes = std::move(r.bytes);
  if (!offsets) return true;
  std::size_t o = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    offsets->push_back(o);
    if (o >= bytes.size()) return false;  // cannot happen: one character, one or two bytes
    o += text::isCp932LeadByte(static_cast<unsigned char>(bytes[o])) ? 2 : 1;
  }
  offsets->push_back(o);
  return o == bytes.size();
}

}  // namespace

SearchText::SearchText(const QString& raw) {
  offsets_.reserve(static_cast<std::size_t>(raw.size()) + 1);
  if (!encodeWhole(raw, bytes_, &offsets_)) {
    bytes_.clear();
    offsets_.clear();
    encodeEach(raw, bytes_, &offsets_);
  }
}

std::size_t SearchText::byteOffset(int position) const {
  position = std::clamp(position, 0, static_cast<int>(offsets_.size()) - 1);
  return offsets_[static_cast<std::size_t>(position)];
}

int SearchText::position(std::size_t byteOffset) const {
  auto it = std::lower_bound(offsets_.begin(), offsets_.end(), byteOffset);
  if (it == offsets_.end()) return static_cast<int>(offsets_.size()) - 1;
  return static_cast<int>(it - offsets_.begin());
}

std::string searchBytes(const QString& text) {
  std::string bytes;
  if (!encodeWhole(text, bytes, nullptr)) {
    bytes.clear();
    encodeEach(text, bytes, nullptr);
  }
  return bytes;
}

int searchByteLength(const QString& text) {
  return static_cast<int>(searchBytes(text).size());
}

}  // namespace rokuza::gui
