#include "gui/platform/dialog_frame.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace rokuza::gui {

namespace {

// Keeps a dialog's buttons and size right each time it is shown.
class DialogKeeper : public QObject {
 public:
  explicit DialogKeeper(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("dialogKeeper"));
    dialog->installEventFilter(this);
  }
  QPointer<QPushButton> okButton;
  bool fit = false;

  void applyDefault() {
    for (QPushButton* b : dialog_->findChildren<QPushButton*>()) {
      if (b->window() != dialog_) continue;
      b->setAutoDefault(false);
      if (b != okButton) b->setDefault(false);
    }
    if (okButton) okButton->setDefault(true);
  }

  void applySize() {
    QLayout* l = dialog_->layout();
    if (!l) return;
    l->setSizeConstraint(QLayout::SetDefaultConstraint);
    l->activate();
    QSize hint = l->totalSizeHint();
    int w = std::max({hint.width(), l->totalMinimumSize().width(), captionWidth(dialog_)});
    int h =
        l->hasHeightForWidth() ? std::max(l->totalHeightForWidth(w), hint.height()) : hint.height();
    h = std::max(h, l->totalMinimumSize().height());
    if (dialog_->minimumSize() != QSize(w, h) || dialog_->maximumSize() != QSize(w, h))
      dialog_->setFixedSize(w, h);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == dialog_) {
      switch (e->type()) {
        case QEvent::Show:
          if (okButton) applyDefault();
          if (fit) applySize();
          break;
        case QEvent::WindowStateChange:
          // Some window managers give every dialog a minimise button; a
          // minimised dialog would leave the program waiting for nothing it
          // shows (the start-up password has no window behind it).
          if (dialog_->isMinimized())
            QTimer::singleShot(0, dialog_, [d = dialog_] {
              d->showNormal();
              d->raise();
              d->activateWindow();
            });
          break;
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
        case QEvent::WindowTitleChange:
          if (fit && dialog_->isVisible()) applySize();
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  QDialog* dialog_;
};

DialogKeeper* keeperOf(QDialog* dialog) {
  // No meta-object of its own: found by name, checked by type.
  for (QObject* o : dialog->children())
    if (auto* k = dynamic_cast<DialogKeeper*>(o); k && o->objectName() == "dialogKeeper") return k;
  return new DialogKeeper(dialog);
}

}  // namespace

void setDialogFrame(QWidget* window) {
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void makeOnlyDefault(QDialog* dialog, QPushButton* okButton) {
  DialogKeeper* k = keeperOf(dialog);
  k->okButton = okButton;
  k->applyDefault();
}

void fitToContents(QDialog* dialog) {
  DialogKeeper* k = keeperOf(dialog);
  k->fit = true;
  k->applySize();
}

void setUpDialog(QDialog* dialog, QPushButton* okButton) {
  setDialogFrame(dialog);
  makeOnlyDefault(dialog, okButton);
  fitToContents(dialog);
}

int captionWidth(const QWidget* window) {
  // The window manager's title font is not known here: allow for a bold,
  // somewhat larger face, the window icon, the close button and margins.
  QFont f = QApplication::font();
  f.setBold(true);
  QFontMetrics fm(f);
  const int text = fm.horizontalAdvance(window->windowTitle());
  return text + text / 5 + fm.height() * 7;
}

}  // namespace rokuza::gui
