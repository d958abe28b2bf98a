#pragma once
// Plain text printing as the old platform's printer text output did it: the
// lines from the top left corner of the printable area down, each advancing
// by its height plus 2 device units (an empty line by the font's height), a
// new page when the next line does not fit, a line wider than the page
// continued on the next printed line, tabs at multiples of eight average
// character widths, and a form feed starting a new page.  No header, footer,
// page number or margin of our own.
#include <QString>
#include <QStringList>

class QFont;
class QPlainTextEdit;
class QPrinter;

namespace rokuza::gui {

// The printer every print of this run goes to; the printer setup dialog
// changes it.
QPrinter& currentPrinter();

// The lines as the editor shows them: a line it wraps gives its pieces.
QStringList displayedLines(const QPlainTextEdit& edit);

// The text output's font: the screen font at the same physical size.
QFont printerFont(const QFont& screenFont, double screenDpi, const QPrinter& printer);

struct PrintResult {
  bool ok = true;
  int pages = 0;
};

// Prints the lines as one job.  Fails when the job cannot start or a page
// cannot be begun; the job is closed on every path.
PrintResult printTextLines(QPrinter& printer, const QStringList& lines, const QFont& font);

}  // namespace rokuza::gui
