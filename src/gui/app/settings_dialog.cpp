#include "gui/app/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/text/cp932.h"
#include "gui/app/app_state.h"
#include "gui/app/main_window.h"
#include "gui/platform/help.h"
#include "gui/platform/ui.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
const char* kCaption = "Rokuza　環境設定";
const char* kBadTitleMessage =
    "ｼｽﾃﾑﾀｲﾄﾙに使えない文字が含まれています。別の文字に置き換えてください";
}  // namespace

void applySystemTitle(const QString& title) {
  app().applicationTitle = title;
  if (app().form1) app().form1->setWindowTitle(title);
}

void applyBars(bool toolbarShown, bool statusBarShown) {
  MainWindow* f = app().form1;
  if (!f) return;
  f->toolpanel->setVisible(toolbarShown);
  f->StatusPanel->setVisible(statusBarShown);
}

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setProperty("helpContext", 13000);

  auto* page1 = new QWidget;
  kidoupasschk = new QCheckBox(QStringLiteral("システム起動時、パスワードをチェックする"));
  kidoupasschk->setChecked(true);
  kidoupasschk->setEnabled(false);
  passoutchk = new QCheckBox(QStringLiteral("暗号化ファイルにパスワードを記録する"));
  auto* l1 = new QVBoxLayout(page1);
  l1->addWidget(kidoupasschk);
  l1->addWidget(passoutchk);
  l1->addStretch();

  auto* page2 = new QWidget;
  directinfilechk = new QCheckBox(QStringLiteral("ダイレクト変換時、変換元ファイルを残す"));
  CompleteDelChk = new QCheckBox(QStringLiteral("ファイル削除時、データを完全消去する"));
  auto* l2 = new QVBoxLayout(page2);
  l2->addWidget(directinfilechk);
  l2->addWidget(CompleteDelChk);
  l2->addStretch();

  auto* page3 = new QWidget;
  toolbar = new QCheckBox(QStringLiteral("ツールバーを表示する"));
  StatusBar = new QCheckBox(QStringLiteral("ステータスバーを表示する"));
  WinSizeKeep = new QCheckBox(QStringLiteral("終了時、ウインドウサイズを保存する"));
  PauseMinimize = new QCheckBox(QStringLiteral("画面非表示時、ウインドウを最小化する"));
  Label1 = new QLabel(QStringLiteral("ｼｽﾃﾑﾀｲﾄﾙ"));
  TitleText = new QLineEdit;
  QFont tf(QStringLiteral("Noto Sans CJK JP"));
  tf.setStyleHint(QFont::SansSerif);
  TitleText->setFont(tf);
  TitleText->setStyleSheet(QStringLiteral("color: navy;"));
  Label1->setBuddy(TitleText);
  auto* l3 = new QVBoxLayout(page3);
  l3->addWidget(toolbar);
  l3->addWidget(StatusBar);
  l3->addWidget(WinSizeKeep);
  l3->addWidget(PauseMinimize);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(Label1);
  titleRow->addWidget(TitleText, 1);
  l3->addLayout(titleRow);
  l3->addStretch();

  notebook = new QTabWidget;
  notebook->addTab(page1, QStringLiteral("パスワード"));
  notebook->addTab(page2, QStringLiteral("ファイル"));
  notebook->addTab(page3, QStringLiteral("画面"));

  OKcmd = new QPushButton(QStringLiteral("OK(&O)"));
  OKcmd->setDefault(true);
  Helpcmd = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  Cancelcmd = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"));
  iniwrtcmd = new QPushButton(QStringLiteral("この内容を既定値として登録(&W)"));

  auto* bevel = new QFrame;
  bevel->setFrameShape(QFrame::StyledPanel);
  bevel->setFrameShadow(QFrame::Raised);
  auto* bl = new QGridLayout(bevel);
  bl->addWidget(OKcmd, 0, 0);
  bl->addWidget(Helpcmd, 0, 1);
  bl->addWidget(Cancelcmd, 0, 2);
  bl->addWidget(iniwrtcmd, 1, 0, 1, 3);

  auto* root = new QVBoxLayout(this);
  root->addWidget(notebook);
  root->addWidget(bevel);

  connect(OKcmd, &QPushButton::clicked, this, &SettingsDialog::OKcmdClick);
  connect(Cancelcmd, &QPushButton::clicked, this, &SettingsDialog::CancelcmdClick);
  connect(Helpcmd, &QPushButton::clicked, this, &SettingsDialog::HelpcmdClick);
  connect(iniwrtcmd, &QPushButton::clicked, this, &SettingsDialog::iniwrtcmdClick);

  // Before iniload the boxes show the defaults.
  settings::Settings d;
  passoutchk->setChecked(d.passoutchk);
  directinfilechk->setChecked(d.directinfilechk);
  CompleteDelChk->setChecked(d.completedelchk);
  toolbar->setChecked(d.toolbar);
  StatusBar->setChecked(d.statusbar);
  WinSizeKeep->setChecked(d.winsizekeep);
  PauseMinimize->setChecked(d.pauseminimize);
  TitleText->setText(QString::fromStdString(d.systitle));

  adjustSize();
  setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

std::array<QCheckBox*, 8> SettingsDialog::boxes() const {
  return {kidoupasschk, passoutchk, directinfilechk, CompleteDelChk,
          toolbar,      StatusBar,  WinSizeKeep,     PauseMinimize};
}

void SettingsDialog::iniload(const std::filesystem::path& iniPath) {
  iniPath_ = iniPath;
  settings::Settings s = settings::loadSettings(iniPath_);
  passoutchk->setChecked(s.passoutchk);
  directinfilechk->setChecked(s.directinfilechk);
  CompleteDelChk->setChecked(s.completedelchk);
  toolbar->setChecked(s.toolbar);
  StatusBar->setChecked(s.statusbar);
  WinSizeKeep->setChecked(s.winsizekeep);
  PauseMinimize->setChecked(s.pauseminimize);
  TitleText->setText(QString::fromStdString(s.systitle));
  applySystemTitle(TitleText->text());
  applyBars(toolbar->isChecked(), StatusBar->isChecked());
}

settings::Settings SettingsDialog::current() const {
  settings::Settings s;
  s.passoutchk = passoutchk->isChecked();
  s.directinfilechk = directinfilechk->isChecked();
  s.completedelchk = CompleteDelChk->isChecked();
  s.toolbar = toolbar->isChecked();
  s.statusbar = StatusBar->isChecked();
  s.winsizekeep = WinSizeKeep->isChecked();
  s.pauseminimize = PauseMinimize->isChecked();
  s.systitle = TitleText->text().toStdString();
  return s;
}

settings::WindowRect SettingsDialog::WinSizeGet() const {
  return settings::loadWindowRect(iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
}

void SettingsDialog::WinSizePut(const settings::WindowRect& r) {
  if (!WinSizeKeep->isChecked()) return;
  settings::saveWindowRect(current(), r, iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
}

bool SettingsDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(e);
}

void SettingsDialog::showEvent(QShowEvent* e) {
  // The states are recorded when the dialog opens, even where the window
  // system reports no activation (offscreen).
  setResult(0);
  FormActivate();
  centerOnScreen(this);
  OKcmd->setFocus();
  QDialog::showEvent(e);
}

void SettingsDialog::FormActivate() {
  auto b = boxes();
  for (std::size_t i = 0; i < b.size(); ++i) recorded_[i] = b[i]->isChecked();
  recordedTitle_ = app().applicationTitle;
}

bool SettingsDialog::apply() {
  // A title is kept as the file keeps it: CP932, at most 99 bytes.
  if (!text::toCp932(TitleText->text().toStdString())) {
    ui().notice(QString::fromUtf8(kBadTitleMessage));
    notebook->setCurrentIndex(2);
    TitleText->setFocus();
    return false;
  }
  QString kept = QString::fromStdString(settings::cutTitle(TitleText->text().toStdString()));
  if (kept != TitleText->text()) TitleText->setText(kept);
  applyBars(toolbar->isChecked(), StatusBar->isChecked());
  applySystemTitle(TitleText->text());
  return true;
}

void SettingsDialog::OKcmdClick() {
  if (apply()) accept();
}

void SettingsDialog::CancelcmdClick() {
  reject();
}

void SettingsDialog::reject() {
  auto b = boxes();
  for (std::size_t i = 0; i < b.size(); ++i) b[i]->setChecked(recorded_[i]);
  kidoupasschk->setChecked(true);
  applySystemTitle(recordedTitle_);
  // The field goes back too, so a later OK does not bring back what was cancelled.
  TitleText->setText(recordedTitle_);
  QDialog::reject();
}

void SettingsDialog::HelpcmdClick() {
  showHelp(13000);
}

void SettingsDialog::iniwrtcmdClick() {
  if (!apply()) return;
  try {
    settings::saveSwitchesAndTitle(current(),
                                   iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
  } catch (const UserError& e) {
    ui().notice(QString::fromUtf8(e.what()));
    return;
  }
  ui().notice(QString::fromUtf8(settings::kRegisteredMessage));
  accept();
}

}  // namespace rokuza::gui
