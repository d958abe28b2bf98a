#include "gui/platform/message_lines.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace rokuza::gui {

namespace {

bool isWide(QChar c) {
  return c.unicode() >= 0x2E80;
}

bool isSentenceEnd(QChar c) {
  return QStringLiteral("。、，．！？").contains(c);
}

// A break is allowed between a and b.
bool canBreakBetween(QChar a, QChar b) {
  if (mayNotStartLine(b) || mayNotEndLine(a)) return false;
  if (isWide(a) || isWide(b)) return true;
  // Latin text breaks at spaces and after path separators only.
  return a == ' ' || a == '/' || a == '\\';
}

QStringList breakParagraph(const QString& p, const QFontMetrics& fm, int maxWidth) {
  QStringList lines;
  QString rest = p;
  while (fm.horizontalAdvance(rest) > maxWidth) {
    // The longest start of rest that fits (at least one character).
    int fit = 1;
    while (fit < rest.size() && fm.horizontalAdvance(rest.left(fit + 1)) <= maxWidth) ++fit;
    if (fit < rest.size() && rest[fit - 1].isHighSurrogate()) --fit;
    if (fit <= 0) fit = 1;
    int cut = -1, soft = -1;
    for (int i = fit; i >= 1; --i) {
      if (i < rest.size() && !canBreakBetween(rest[i - 1], rest[i])) continue;
      if (cut < 0) cut = i;
      if (isSentenceEnd(rest[i - 1])) {
        soft = i;
        break;
      }
    }
    // A sentence end in the second half of the line reads better than the
    // last place a break is allowed.
    if (soft > 0 && fm.horizontalAdvance(rest.left(soft)) >= maxWidth / 2) cut = soft;
    if (cut < 0) cut = fit;  // nothing allowed: a long name breaks where it must
    QString line = rest.left(cut);
    while (line.endsWith(' ')) line.chop(1);
    lines << line;
    rest = rest.mid(cut);
    while (rest.startsWith(' ')) rest.remove(0, 1);
  }
  lines << rest;
  return lines;
}

}  // namespace

bool mayNotStartLine(QChar c) {
  static const QString chars = QStringLiteral(
      "、。，．・：；？！ー―‐〜）」』】〕〉》〙〗｝］”’゛゜々〻ゝゞヽヾ"
      "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
      "｡､｣ｧｨｩｪｫｬｭｮｯｰﾞﾟ)]},.:;!?%");
  return chars.contains(c);
}

bool mayNotEndLine(QChar c) {
  static const QString chars = QStringLiteral("（「『【〔〈《〘〖｛［“‘｢([{");
  return chars.contains(c);
}

QString breakMessageLines(const QString& text, const QFontMetrics& fm, int maxWidth) {
  QStringList out;
  for (const QString& p : text.split('\n')) out << breakParagraph(p, fm, std::max(maxWidth, 1));
  return out.join('\n');
}

int messageLineWidth(const QFontMetrics& fm, int screenWidth) {
  const int forty = fm.horizontalAdvance(QChar(0x3042)) * 40;
  return screenWidth > 0 ? std::min(forty, screenWidth * 7 / 10) : forty;
}

}  // namespace rokuza::gui
