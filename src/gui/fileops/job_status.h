#pragma once
// The status bar's view of the running file job: its progress in the panel
// "progressp", a stop button beside it, and Esc in the window (where no
// editor's text takes the key) to stop it.
#include <QObject>
#include <QTimer>

class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

namespace rokuza::gui {

class FileJob;

class JobStatusPanel : public QObject {
  Q_OBJECT
 public:
  // panel is progressp; the stop button goes into bar (when given) after it.
  // Belongs to the job, so it never outlives it.
  JobStatusPanel(FileJob& job, QLabel* panel, QStatusBar* bar, QWidget* window);

  QToolButton* stopButton() const { return stop_; }
  // The last word of a stopped job stays this long in the panel.
  static constexpr int kNoteMs = 5000;

  // Shows a short note in the panel while no job runs.
  void showNote(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void refresh();
  void onStarted();
  void onFinished();

  FileJob& job_;
  QLabel* panel_;
  QToolButton* stop_;
  QWidget* window_;
  QTimer tick_;
  QTimer noteTimer_;
};

}  // namespace rokuza::gui
