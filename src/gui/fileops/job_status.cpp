/*
 * Shows the running job's text in a label and offers two ways to stop it, a button and Esc. The
 * job's started and finished signals switch the button and a polling timer; in between, refresh()
 * reads the text and cancel state from the job. Short notes share the label, so they are accepted
 * only while no job runs, and a second timer removes them.
 */
#include "gui/fileops/job_status.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "gui/fileops/file_job.h"
#include "gui/fileops/fileops_texts.h"

namespace rokuza::gui {

// The job is the parent, so the panel is deleted with it and the reference job_ stays valid.
JobStatusPanel::JobStatusPanel(FileJob& job, QLabel* panel, QStatusBar* bar, QWidget* window)
    : QObject(&job), job_(job), panel_(panel), window_(window) {
  stop_ = new QToolButton(bar ? static_cast<QWidget*>(bar) : window);
  stop_->setObjectName(QStringLiteral("progressstop"));
  stop_->setText(fileops_texts::text(fileops_texts::kStopCaption));
  stop_->setToolTip(fileops_texts::text(fileops_texts::kStopHint));
  // A click must not take the keyboard focus from where the user is typing.
  stop_->setFocusPolicy(Qt::NoFocus);
  stop_->setVisible(false);
  // Right after progressp, the bar's first panel.
  if (bar) bar->insertWidget(1, stop_);
  connect(stop_, &QToolButton::clicked, &job_, &FileJob::cancel);
  connect(&job_, &FileJob::started, this, &JobStatusPanel::onStarted);
  connect(&job_, &FileJob::finished, this, &JobStatusPanel::onFinished);
  tick_.setInterval(200);
  connect(&tick_, &QTimer::timeout, this, &JobStatusPanel::refresh);
  noteTimer_.setSingleShot(true);
  connect(&noteTimer_, &QTimer::timeout, this, [this] {
    if (!job_.running() && panel_) panel_->clear();
  });
  if (window_) window_->installEventFilter(this);
}

void JobStatusPanel::onStarted() {
  // Also keeps onFinished() from taking an old note's timer for a new note.
  noteTimer_.stop();
  // refresh() disabled the button if the previous job was cancelled.
  stop_->setEnabled(true);
  stop_->setVisible(true);
  refresh();
  tick_.start();
}

void JobStatusPanel::onFinished() {
  tick_.stop();
  stop_->setVisible(false);
  if (panel_) panel_->setToolTip(QString());
  // An active timer here means a note was set since the job stopped running; it keeps its full
  // time.
  if (panel_ && !noteTimer_.isActive()) panel_->clear();
}

void JobStatusPanel::refresh() {
  if (!panel_) return;
  // The panel is narrow; the whole text is in its tooltip as well.
  const QString text = job_.statusText();
  panel_->setText(text);
  panel_->setToolTip(text);
  // One request is enough; the button stays visible but disabled until the job has ended.
  if (job_.cancelRequested()) stop_->setEnabled(false);
}

void JobStatusPanel::showNote(const QString& text) {
  if (!panel_ || job_.running()) return;
  panel_->setText(text);
  // A further note restarts the time in full.
  noteTimer_.start(kNoteMs);
}

bool JobStatusPanel::eventFilter(QObject* watched, QEvent* e) {
  // A key no child took comes up to the window; an editor's text keeps its
  // own Esc (the screen pause).
  if (watched == window_ && e->type() == QEvent::KeyPress && job_.running() &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // Shows the request at once instead of at the next tick; the key is then used up. With no job
    // running, Esc goes on to the window.
    job_.cancel();
    refresh();
    return true;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace rokuza::gui
