/*
 * Builds the tabbed settings dialog and carries its values between the widgets, the ini file and
 * the session. The widgets hold the working values: loadIni() fills them from the file, current()
 * reads them back into a Settings, and publish() puts that into session_.settings and emits
 * settingsChanged. OK and the register button both pass through apply(), which checks the title
 * before publishing; registering also writes the file. recordStates() takes a snapshot that
 * reject() puts back and publishes again. The stored window rectangle goes through the same ini
 * path.
 */
#include "gui/app/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/text/cp932.h"
#include "gui/app/main_window.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/help.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
// The display languages as the setting keeps them, and their captions: each
// language under its own name, so that it is found whatever is shown.
struct LanguageChoice {
  // The value kept in the settings; it becomes the combo item's data, which current() reads back.
  const char* setting;
  const char* caption;
  // True when the caption goes through tr(); the language names are shown as they stand.
  bool translated;
};
// The first entry doubles as the fallback: setLanguageChoice() picks index 0 for a value it does
// not find.
constexpr LanguageChoice kLanguageChoices[] = {
    {"auto", QT_TRANSLATE_NOOP("rokuza::gui::SettingsDialog", "自動"), true},
    {"ja", "日本語", false},
    {"en", "English", false},
};
}  // namespace

SettingsDialog::SettingsDialog(Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setWindowTitle(tr("Rokuza　環境設定"));
  // helpClicked() opens the same number, so change the two together.
  setProperty("helpContext", 13000);

  // The pages are made without a parent; addTab() further down hands them to the tab widget, which
  // then owns them.
  auto* page1 = new QWidget;
  checkPasswordAtStartBox = new QCheckBox(tr("システム起動時、パスワードをチェックする"));
  checkPasswordAtStartBox->setObjectName(QStringLiteral("kidoupasschk"));
  // Shown ticked and greyed out. The box has no field in current(), so its state does not reach
  // the session or the file.
  checkPasswordAtStartBox->setChecked(true);
  checkPasswordAtStartBox->setEnabled(false);
  recordPasswordBox = new QCheckBox(tr("暗号化ファイルにパスワードを記録する"));
  recordPasswordBox->setObjectName(QStringLiteral("passoutchk"));
  auto* l1 = new QVBoxLayout(page1);
  l1->addWidget(checkPasswordAtStartBox);
  l1->addWidget(recordPasswordBox);
  l1->addStretch();

  auto* page2 = new QWidget;
  keepSourceBox = new QCheckBox(tr("ダイレクト変換時、変換元ファイルを残す"));
  keepSourceBox->setObjectName(QStringLiteral("directinfilechk"));
  wipeOnDeleteBox = new QCheckBox(tr("ファイル削除時、データを完全消去する"));
  wipeOnDeleteBox->setObjectName(QStringLiteral("CompleteDelChk"));
  auto* l2 = new QVBoxLayout(page2);
  l2->addWidget(keepSourceBox);
  l2->addWidget(wipeOnDeleteBox);
  l2->addStretch();

  auto* page3 = new QWidget;
  toolBarBox = new QCheckBox(tr("ツールバーを表示する"));
  toolBarBox->setObjectName(QStringLiteral("toolbar"));
  statusBarBox = new QCheckBox(tr("ステータスバーを表示する"));
  statusBarBox->setObjectName(QStringLiteral("StatusBar"));
  keepWindowSizeBox = new QCheckBox(tr("終了時、ウインドウサイズを保存する"));
  keepWindowSizeBox->setObjectName(QStringLiteral("WinSizeKeep"));
  minimizeOnPauseBox = new QCheckBox(tr("画面非表示時、ウインドウを最小化する"));
  minimizeOnPauseBox->setObjectName(QStringLiteral("PauseMinimize"));
  auto* idleLabel = new QLabel(tr("操作がないとき自動で画面を消去する(&A)"));
  idlePauseMinutes = new QSpinBox;
  idlePauseMinutes->setObjectName(QStringLiteral("autopause"));
  idlePauseMinutes->setRange(0, settings::kAutopauseMaxMinutes);
  idlePauseMinutes->setSuffix(tr(" 分後"));
  // Qt shows this text in place of the number at the minimum, so 0 reads "しない" and 5 reads "5 分後".
  idlePauseMinutes->setSpecialValueText(tr("しない"));
  idleLabel->setBuddy(idlePauseMinutes);
  clearClipboardBox = new QCheckBox(tr("画面消去時と終了時にクリップボードを消去する"));
  clearClipboardBox->setObjectName(QStringLiteral("clipclear"));
  titleLabel = new QLabel(tr("ｼｽﾃﾑﾀｲﾄﾙ"));
  titleLabel->setObjectName(QStringLiteral("Label1"));
  titleEdit = new QLineEdit;
  titleEdit->setObjectName(QStringLiteral("TitleText"));
  QFont tf(QStringLiteral("Noto Sans CJK JP"));
  tf.setStyleHint(QFont::SansSerif);
  titleEdit->setFont(tf);
  titleEdit->setStyleSheet(QStringLiteral("color: navy;"));
  titleLabel->setBuddy(titleEdit);
  auto* l3 = new QVBoxLayout(page3);
  l3->addWidget(toolBarBox);
  l3->addWidget(statusBarBox);
  l3->addWidget(keepWindowSizeBox);
  l3->addWidget(minimizeOnPauseBox);
  auto* idleRow = new QHBoxLayout;
  idleRow->addWidget(idleLabel);
  idleRow->addWidget(idlePauseMinutes);
  idleRow->addStretch();
  l3->addLayout(idleRow);
  l3->addWidget(clearClipboardBox);
  auto* languageLabel = new QLabel(tr("表示言語"));
  languageLabel->setObjectName(QStringLiteral("Label2"));
  languageCombo = new QComboBox;
  languageCombo->setObjectName(QStringLiteral("hyoujigengo"));
  // The item data stays the same whatever language the captions are shown in, so a choice is
  // stored as "ja", not as its caption.
  for (const LanguageChoice& c : kLanguageChoices)
    languageCombo->addItem(c.translated ? tr(c.caption) : QString::fromUtf8(c.caption),
                           QString::fromLatin1(c.setting));
  languageLabel->setBuddy(languageCombo);
  auto* languageRow = new QHBoxLayout;
  languageRow->addWidget(languageLabel);
  languageRow->addWidget(languageCombo);
  languageRow->addStretch();
  l3->addLayout(languageRow);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(titleLabel);
  titleRow->addWidget(titleEdit, 1);
  l3->addLayout(titleRow);
  l3->addStretch();

  tabs = new QTabWidget;

  tabs->setObjectName(QStringLiteral("notebook"));
  tabs->addTab(page1, tr("パスワード"));
  tabs->addTab(page2, tr("ファイル"));
  // This page has index 2, which apply() uses to bring the title field into view; a tab inserted
  // before it moves that index.
  tabs->addTab(page3, tr("画面"));

  okButton = new QPushButton(tr("OK(&O)"));

  okButton->setObjectName(QStringLiteral("OKcmd"));
  helpButton = new QPushButton(tr("ﾍﾙﾌﾟ(&H)"));
  helpButton->setObjectName(QStringLiteral("Helpcmd"));
  cancelButton = new QPushButton(tr("ｷｬﾝｾﾙ(&C)"));
  cancelButton->setObjectName(QStringLiteral("Cancelcmd"));
  registerButton = new QPushButton(tr("この内容を既定値として登録(&W)"));
  registerButton->setObjectName(QStringLiteral("iniwrtcmd"));

  auto* bevel = new QFrame;
  bevel->setFrameShape(QFrame::StyledPanel);
  bevel->setFrameShadow(QFrame::Raised);
  auto* bl = new QGridLayout(bevel);
  bl->addWidget(okButton, 0, 0);
  bl->addWidget(helpButton, 0, 1);
  bl->addWidget(cancelButton, 0, 2);
  bl->addWidget(registerButton, 1, 0, 1, 3);

  auto* root = new QVBoxLayout(this);
  root->addWidget(tabs);
  root->addWidget(bevel);

  connect(okButton, &QPushButton::clicked, this, &SettingsDialog::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::cancelClicked);
  connect(helpButton, &QPushButton::clicked, this, &SettingsDialog::helpClicked);
  connect(registerButton, &QPushButton::clicked, this, &SettingsDialog::registerClicked);

  // Before loadIni the boxes show the defaults.
  settings::Settings d;
  recordPasswordBox->setChecked(d.passoutchk);
  keepSourceBox->setChecked(d.directinfilechk);
  wipeOnDeleteBox->setChecked(d.completedelchk);
  toolBarBox->setChecked(d.toolbar);
  statusBarBox->setChecked(d.statusbar);
  keepWindowSizeBox->setChecked(d.winsizekeep);
  minimizeOnPauseBox->setChecked(d.pauseminimize);
  clearClipboardBox->setChecked(d.clipclear);
  idlePauseMinutes->setValue(d.autopause);
  titleEdit->setText(QString::fromStdString(d.systitle));
  // Nothing is published from the constructor: session_.settings keeps what it had until loadIni()
  // or a button does so.
  setLanguageChoice(d.language);

  setUpDialog(this, okButton);
}

// recordStates() and reject() match these boxes to recorded_ by position alone, so both must see
// the same order, and recorded_ needs a slot for each box.
std::array<QCheckBox*, 9> SettingsDialog::boxes() const {
  return {checkPasswordAtStartBox, recordPasswordBox,  keepSourceBox,
          wipeOnDeleteBox,         toolBarBox,         statusBarBox,
          keepWindowSizeBox,       minimizeOnPauseBox, clearClipboardBox};
}

// Remembers the path for later saves, then publishes by way of the widgets, so the session
// receives what the widgets accepted. A language value not in the list, for example, shows as
// "auto" and is published as "auto".
void SettingsDialog::loadIni(const std::filesystem::path& iniPath) {
  iniPath_ = iniPath;
  settings::Settings s = settings::loadSettings(iniPath_);
  recordPasswordBox->setChecked(s.passoutchk);
  keepSourceBox->setChecked(s.directinfilechk);
  wipeOnDeleteBox->setChecked(s.completedelchk);
  toolBarBox->setChecked(s.toolbar);
  statusBarBox->setChecked(s.statusbar);
  keepWindowSizeBox->setChecked(s.winsizekeep);
  minimizeOnPauseBox->setChecked(s.pauseminimize);
  clearClipboardBox->setChecked(s.clipclear);
  // The spin box limits the value to its range, so a number above kAutopauseMaxMinutes is
  // published as that maximum.
  idlePauseMinutes->setValue(s.autopause);
  titleEdit->setText(QString::fromStdString(s.systitle));
  setLanguageChoice(s.language);
  publish();
}

void SettingsDialog::publish() {
  session_.settings = current();
  emit settingsChanged();
}

// Starts from a default Settings and fills in what the widgets hold. A new setting without a line
// here would fall back to its default at each publish; it also needs its place in the constructor,
// loadIni(), recordStates() and reject().
settings::Settings SettingsDialog::current() const {
  settings::Settings s;
  s.passoutchk = recordPasswordBox->isChecked();
  s.directinfilechk = keepSourceBox->isChecked();
  s.completedelchk = wipeOnDeleteBox->isChecked();
  s.toolbar = toolBarBox->isChecked();
  s.statusbar = statusBarBox->isChecked();
  s.winsizekeep = keepWindowSizeBox->isChecked();
  s.pauseminimize = minimizeOnPauseBox->isChecked();
  s.clipclear = clearClipboardBox->isChecked();
  s.autopause = idlePauseMinutes->value();
  s.systitle = titleEdit->text().toStdString();
  s.language = languageCombo->currentData().toString().toStdString();
  return s;
}

// Reads the file at each call. Until loadIni() has given a path, the default one is used.
settings::WindowRect SettingsDialog::storedWindowRect() const {
  return settings::loadWindowRect(iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
}

// Follows the published switch, not the check box, which may hold a change not yet applied. An
// error from the save is not caught here; MainWindow::storeWindowRect() catches UserError and
// shows it.
void SettingsDialog::saveWindowRect(const settings::WindowRect& r) {
  if (!session_.settings.winsizekeep) return;
  settings::saveWindowRect(session_.settings, r,
                           iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
}

void SettingsDialog::setLanguageChoice(const std::string& setting) {
  const int i = languageCombo->findData(QString::fromStdString(setting));
  // findData() gives -1 for an unknown value, which selects entry 0, "auto"; "en" gives 2.
  languageCombo->setCurrentIndex(i < 0 ? 0 : i);
}

bool SettingsDialog::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) recordStates();
  return QDialog::event(e);
}

void SettingsDialog::showEvent(QShowEvent* e) {
  // The states are recorded when the dialog opens, even where the window
  // system reports no activation (offscreen).
  setResult(0);
  recordStates();
  centerOnScreen(this);
  okButton->setFocus();
  QDialog::showEvent(e);
}

void SettingsDialog::recordStates() {
  auto b = boxes();
  for (std::size_t i = 0; i < b.size(); ++i) recorded_[i] = b[i]->isChecked();
  recordedIdleMinutes_ = idlePauseMinutes->value();
  recordedLanguage_ = languageCombo->currentIndex();
  // Taken from the session, not from the field, so text typed but not applied does not become the
  // title that Cancel restores.
  recordedTitle_ = QString::fromStdString(session_.settings.systitle);
}

// Returns false, with nothing published, when the title has a character CP932 cannot hold; the
// callers then leave the dialog open.
bool SettingsDialog::apply() {
  // A title is kept as the file keeps it: CP932, at most 99 bytes.
  if (!text::toCp932(titleEdit->text().toStdString())) {
    ui_.notice(tr("ｼｽﾃﾑﾀｲﾄﾙに使えない文字が含まれています。別の文字に置き換えてください"));
    tabs->setCurrentIndex(2);
    titleEdit->setFocus();
    return false;
  }
  QString kept = QString::fromStdString(settings::cutTitle(titleEdit->text().toStdString()));
  // publish() reads the field, so the shortened title has to be in it first. The user also sees
  // what is really kept.
  if (kept != titleEdit->text()) titleEdit->setText(kept);
  publish();
  return true;
}

void SettingsDialog::okClicked() {
  if (apply()) accept();
}

void SettingsDialog::cancelClicked() {
  reject();
}

// Qt calls this for Esc and for the window's close button too, so the restoring is done here and
// not in cancelClicked().
void SettingsDialog::reject() {
  auto b = boxes();
  for (std::size_t i = 0; i < b.size(); ++i) b[i]->setChecked(recorded_[i]);
  idlePauseMinutes->setValue(recordedIdleMinutes_);
  languageCombo->setCurrentIndex(recordedLanguage_);
  checkPasswordAtStartBox->setChecked(true);
  // The field goes back too, so a later OK does not bring back what was cancelled.
  titleEdit->setText(recordedTitle_);
  // Puts the restored values in force again, so the session and the receivers of settingsChanged
  // agree with the widgets. The signal goes out even when nothing was changed.
  publish();
  QDialog::reject();
}

void SettingsDialog::helpClicked() {
  showHelp(13000);
}

// apply() comes first because the save takes its values from session_.settings. If the save fails,
// the dialog stays open, but the choices are already in force for this session.
void SettingsDialog::registerClicked() {
  if (!apply()) return;
  try {
    settings::saveSwitchesAndTitle(session_.settings,
                                   iniPath_.empty() ? settings::defaultIniPath() : iniPath_);
  } catch (const UserError& e) {
    ui_.notice(QString::fromUtf8(e.what()));
    return;
  }
  ui_.notice(QString::fromUtf8(base::translate(settings::kRegisteredMessage)));
  accept();
}

}  // namespace rokuza::gui
