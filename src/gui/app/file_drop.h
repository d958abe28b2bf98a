#pragma once
// Files from a file manager: "file://" URIs on the command line, and files
// dropped anywhere on the main window (also on an editor's text, which would
// otherwise take the file's name as text).
#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace rokuza::gui {

// args with each "file:" URI of a local file turned into its path; other
// arguments stay as they are.
QStringList withLocalPaths(const QStringList& args);

// The local files a drag carries, in their order; empty when it carries none.
QStringList droppedFiles(const QMimeData* mime);

// Watches the drags over `window` and its children (installed on the
// application).  A drag carrying local files is accepted while accepting()
// is true; its drop calls open(paths).
class FileDropFilter : public QObject {
 public:
  FileDropFilter(QWidget* window, std::function<bool()> accepting,
                 std::function<void(const QStringList&)> open);
  ~FileDropFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* window_;
  std::function<bool()> accepting_;
  std::function<void(const QStringList&)> open_;
};

}  // namespace rokuza::gui
