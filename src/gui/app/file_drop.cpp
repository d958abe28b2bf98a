/*
 * Turns file URIs and drags into local paths. withLocalPaths handles arguments, while
 * FileDropFilter watches drag events for the whole application and passes dropped paths to its
 * callback.
 */
#include "gui/app/file_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace rokuza::gui {

QStringList withLocalPaths(const QStringList& args) {
  QStringList out = args;
  for (QString& a : out) {
    if (!a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) continue;
    const QUrl url(a);
    if (url.isValid() && url.isLocalFile()) a = url.toLocalFile();
  }
  return out;
}

QStringList droppedFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
  return files;
}

FileDropFilter::FileDropFilter(QWidget* window, std::function<bool()> accepting,
                               std::function<void(const QStringList&)> open)
    : QObject(window), window_(window), accepting_(std::move(accepting)), open_(std::move(open)) {
  window_->setAcceptDrops(true);
  // Drag events go to the child widget under the pointer, so a filter on the window alone would
  // miss them.
  qApp->installEventFilter(this);
}

FileDropFilter::~FileDropFilter() {
  qApp->removeEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // isAncestorOf is false for the window itself, hence the separate comparison.
  if (!w || (w != window_ && !window_->isAncestorOf(w))) return false;
  // Drag-enter and drag-move events derive from QDropEvent, so this cast fits all three types.
  auto* drop = static_cast<QDropEvent*>(e);
  const QStringList files = droppedFiles(drop->mimeData());
  if (files.isEmpty()) return false;  // text and the like: the widget's own business
  if (!accepting_()) {
    // Returning true keeps the refused drag from the child widget, which might take it as text.
    drop->ignore();
    return true;
  }
  // Copy, so that the file manager does not treat the drop as a move and remove its files.
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (t == QEvent::Drop) open_(files);
  return true;
}

}  // namespace rokuza::gui
