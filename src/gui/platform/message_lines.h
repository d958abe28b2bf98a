#pragma once
// Line breaking for the program's message boxes: a sentence stays on one
// line up to a reasonable width, longer texts break by the Japanese rules
// (no small kana, long vowel mark or closing punctuation at the start of a
// line, no opening bracket at its end, no break inside a Latin word), at a
// sentence or clause end when one is near.
#include <QString>

class QFontMetrics;

namespace rokuza::gui {

// The text with line breaks where lines would be wider than maxWidth.
// Its own line breaks stay; spaces at a break are dropped.
QString breakMessageLines(const QString& text, const QFontMetrics& fm, int maxWidth);

// The widest line a message box shows: about forty full-width characters,
// never more than most of the screen.
int messageLineWidth(const QFontMetrics& fm, int screenWidth);

// The characters a line may not start with, and those it may not end with.
bool mayNotStartLine(QChar c);
bool mayNotEndLine(QChar c);

}  // namespace rokuza::gui
