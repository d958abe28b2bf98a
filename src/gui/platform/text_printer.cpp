/*
 * Turns an editor's document into display lines and draws them on a printer, page by page.
 * displayedLines collects the wrapped pieces; printTextLines opens the painter and hands each line
 * to a PageWriter, which breaks it at form feeds and at the page width. The writer carries the
 * vertical position y_ from line to line and starts a page when the next line would pass the
 * bottom. A page that cannot be begun sends false back up through its methods, which ends the loop
 * in printTextLines.
 */
#include "gui/platform/text_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

namespace rokuza::gui {

// The printer is built on the first call and returned by reference, so a setting changed through
// it holds for later prints.
QPrinter& currentPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

QStringList displayedLines(const QPlainTextEdit& edit) {
  QStringList out;
  QTextDocument* doc = edit.document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    // Plain text blocks are laid out on demand; without this a block not yet laid out could have
    // no lines and would go out unwrapped.
    if (layout) layout->ensureBlockLayout(b);
    const QString text = b.text();
    QTextLayout* tl = b.layout();
    if (!tl || tl->lineCount() == 0) {
      out << text;
      continue;
    }
    for (int i = 0; i < tl->lineCount(); ++i) {
      QTextLine line = tl->lineAt(i);
      out << text.mid(line.textStart(), line.textLength());
    }
  }
  return out;
}

QFont printerFont(const QFont& screenFont, double screenDpi, const QPrinter& printer) {
  QFont f = screenFont;
  // A font sized in points has pixelSize -1 and is returned as it is. A pixel size is scaled by
  // the resolutions: 16 pixels at 96 dpi become 200 on a 1200 dpi printer.
  if (screenFont.pixelSize() > 0 && screenDpi > 0)
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(screenFont.pixelSize() *
                                                            printer.logicalDpiY() / screenDpi))));
  return f;
}

namespace {

class PageWriter {
 public:
  // The metrics are made for the printer, so widths and heights are in the same device units as
  // the page size.
  PageWriter(QPainter& p, QPrinter& printer, const QFont& font)
      : p_(p), printer_(printer), fm_(font, &printer) {
    width_ = printer.width();
    height_ = printer.height();
    // At least 1, because printed() divides by it.
    tab_ = std::max(1.0, 8 * fm_.averageCharWidth());
  }

  // One line of the document; false when a new page could not be begun.
  bool line(const QString& text) {
    // "a", form feed, "b" prints a, begins a page and prints b. A form feed at the end leaves an
    // empty last part, which takes one empty line on the new page.
    const QStringList pages = text.split(QChar(12));
    for (qsizetype k = 0; k < pages.size(); ++k) {
      if (k > 0 && !newPage()) return false;
      if (!printed(pages[k])) return false;
    }
    return true;
  }

  int pages() const { return pages_; }

 private:
  // A line of the document's page-free text, continued on further printed
  // lines while it is wider than the page.
  bool printed(const QString& text) {
    if (text.isEmpty()) return put({}, fm_.height());
    struct Run {
      double x;
      QString text;
    };
    // The pieces of one printed line, split at tabs, each with its own left edge. They are drawn
    // only once the line is full or the text ends.
    QList<Run> runs;
    double x = 0;
    QString run;
    double runX = 0;
    auto flush = [&] {
      if (!run.isEmpty()) runs.push_back({runX, run});
      run.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
      qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString ch = text.mid(i, n);
      if (ch == QStringLiteral("\t")) {
        flush();
        // Moves to the next stop even when x is already on one: with stops every 80 units, both 80
        // and 85 go to 160.
        x = (std::floor(x / tab_) + 1) * tab_;
        runX = x;
        i += n;
        continue;
      }
      const double w = fm_.horizontalAdvance(ch);
      // With a width of 100, a character 10 wide at x 95 starts the next printed line. The test
      // for x > 0 lets a character wider than the page print anyway, without an empty line before
      // it.
      if (x + w > width_ && x > 0) {
        flush();
        if (!putRuns(runs)) return false;
        runs.clear();
        x = 0;
        runX = 0;
      }
      if (run.isEmpty()) runX = x;
      run += ch;
      x += w;
      i += n;
    }
    flush();
    return putRuns(runs);
  }

  template <typename Runs>
  bool putRuns(const Runs& runs) {
    // Room comes before drawing, since a new page sets y_ back to 0. The ascent is added below
    // because drawText takes the baseline.
    if (!room(fm_.height() + 2)) return false;
    for (const auto& r : runs) p_.drawText(QPointF(r.x, y_ + fm_.ascent()), r.text);
    y_ += fm_.height() + 2;
    return true;
  }

  bool put(const QString&, double h) {
    if (!room(h)) return false;
    y_ += h;
    return true;
  }

  // Begins a new page when a line of height h does not fit on this one.
  bool room(double h) {
    // At the top of a page the line is accepted whatever its height, so a line taller than the
    // page does not leave an empty page behind.
    if (y_ > 0 && y_ + h > height_) return newPage();
    return true;
  }

  bool newPage() {
    if (!printer_.newPage()) return false;
    ++pages_;
    y_ = 0;
    return true;
  }

  QPainter& p_;
  QPrinter& printer_;
  QFontMetricsF fm_;
  double width_ = 0, height_ = 0, tab_ = 1, y_ = 0;
  // Starts at 1 because beginning the painter already opens the first page.
  int pages_ = 1;
};

}  // namespace

PrintResult printTextLines(QPrinter& printer, const QStringList& lines, const QFont& font) {
  PrintResult r;
  QPainter p;
  if (!p.begin(&printer)) {
    r.ok = false;
    return r;
  }
  // Must be the font PageWriter measures with, or the wrapping would not match what is drawn.
  p.setFont(font);
  p.setPen(Qt::black);
  PageWriter w(p, printer, font);
  for (const QString& l : lines)
    if (!w.line(l)) {
      r.ok = false;
      break;
    }
  // Pages begun before a failure are counted too; only a job that could not start reports 0.
  r.pages = w.pages();
  if (!p.end()) r.ok = false;
  return r;
}

}  // namespace rokuza::gui
