#include "gui/fileops/file_pair_dialog.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/fileops/fileops_texts.h"
#include "gui/platform/help.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

using fileops::PairMode;

namespace {

QString u8(const char* s) {
  return QString::fromUtf8(s);
}
QString u8(const std::string& s) {
  return QString::fromStdString(s);
}

bool isCopyOrMove(PairMode m) {
  return m == PairMode::Copy || m == PairMode::Move;
}

}  // namespace

FilePairDialog::FilePairDialog(Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("DirectDlg"));
  setWindowTitle(u8(fileops::kPairDialogCaption));
  setModal(true);
  setProperty("helpContext", 16000);

  modename = new QLabel(this);
  modename->setObjectName(QStringLiteral("modename"));
  QFont bold = modename->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  modename->setFont(bold);
  modename->setAlignment(Qt::AlignCenter);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(u8(fileops::kInitialInputLabel), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(u8(fileops::kInitialOutputLabel), this);
  Label3->setObjectName(QStringLiteral("Label3"));

  InFileName = new QLineEdit(this);
  InFileName->setObjectName(QStringLiteral("InFileName"));
  OutFileName = new QLineEdit(this);
  OutFileName->setObjectName(QStringLiteral("OutFileName"));
  for (QLineEdit* e : {InFileName, OutFileName}) e->setMinimumWidth(360);
  Label2->setBuddy(InFileName);
  Label3->setBuddy(OutFileName);
  InFileName->installEventFilter(this);

  sansyou1 = new QPushButton(u8(fileops_texts::kBrowseCaption), this);
  sansyou1->setObjectName(QStringLiteral("sansyou1"));
  sansyou2 = new QPushButton(u8(fileops_texts::kBrowseCaption), this);
  sansyou2->setObjectName(QStringLiteral("sansyou2"));
  OKBtn = new QPushButton(u8(fileops_texts::kOkCaption), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = new QPushButton(u8(fileops_texts::kCancelCaption), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = new QPushButton(u8(fileops_texts::kHelpCaption), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  for (QPushButton* b : {sansyou1, sansyou2, CancelBtn, HelpBtn}) b->setAutoDefault(false);
  OKBtn->setDefault(true);

  connect(sansyou1, &QPushButton::clicked, this, &FilePairDialog::sansyou1Click);
  connect(sansyou2, &QPushButton::clicked, this, &FilePairDialog::sansyou2Click);
  connect(OKBtn, &QPushButton::clicked, this, &FilePairDialog::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &FilePairDialog::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &FilePairDialog::HelpBtnClick);

  auto* fields = new QGridLayout;
  fields->addWidget(Label2, 0, 0);
  fields->addWidget(InFileName, 0, 1);
  fields->addWidget(sansyou1, 0, 2);
  fields->addWidget(Label3, 1, 0);
  fields->addWidget(OutFileName, 1, 1);
  fields->addWidget(sansyou2, 1, 2);
  fields->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);

  auto* top = new QVBoxLayout(this);
  top->addWidget(modename);
  top->addWidget(Label1);
  top->addLayout(fields);
  top->addSpacing(8);
  top->addLayout(buttons);
}

bool FilePairDialog::ask(PairMode mode) {
  setMode(mode);
  return ui_.execDialog(*this) == QDialog::Accepted;
}

void FilePairDialog::prepareFromSearch(const QString& input) {
  InFileName->setText(input);
  OutFileName->setText(u8(fileops::kFromSearchMarker));
}

bool FilePairDialog::openFromSearch(PairMode mode, const QString& input) {
  prepareFromSearch(input);
  return ask(mode);
}

bool FilePairDialog::checkWithoutShowing(PairMode mode) {
  setMode(mode);
  return checksPass();
}

QString FilePairDialog::inputName() const {
  return InFileName->text();
}
QString FilePairDialog::outputName() const {
  return OutFileName->text();
}

int FilePairDialog::helpContext() const {
  return isCopyOrMove(mode_) ? 3001 : 16000;
}

void FilePairDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  FormActivate();
}

void FilePairDialog::FormActivate() {
  if (session_.commandLineMode == 1 && !InFileName->text().isEmpty()) {
    OutFileName->clear();
    OutFileName->setFocus(Qt::OtherFocusReason);
  } else if (OutFileName->text() == u8(fileops::kFromSearchMarker)) {
    OutFileName->clear();
    proposeOutput();
    InFileName->setFocus(Qt::OtherFocusReason);
  } else {
    if (session_.commandLineMode == 0) {
      InFileName->clear();
      OutFileName->clear();
    }
    InFileName->setFocus(Qt::OtherFocusReason);
  }
  const fileops::PairCaptions c = fileops::pairCaptions(mode_);
  modename->setText(u8(c.modename));
  Label1->setText(u8(c.label1));
  Label2->setText(u8(c.label2));
  Label3->setText(u8(c.label3));
  setProperty("helpContext", helpContext());
}

bool FilePairDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == InFileName && e->type() == QEvent::FocusOut) InFileNameExit();
  return QDialog::eventFilter(watched, e);
}

void FilePairDialog::proposeOutput() {
  if (InFileName->text().isEmpty() || !OutFileName->text().isEmpty()) return;
  std::string name = fileops::proposeOutputName(mode_, InFileName->text().toStdString());
  if (!name.empty()) OutFileName->setText(u8(name));
}

void FilePairDialog::InFileNameExit() {
  proposeOutput();
}

void FilePairDialog::sansyou1Click() {
  const QString initial = QString::fromLatin1(mode_ == PairMode::Decrypt ? "*.SEC" : "*.*");
  auto name = ui_.openFileName(this, Label2->text() + u8(fileops_texts::kBrowseTitleSuffix),
                               u8(fileops::kPairFileFilter), initial);
  if (!name || name->isEmpty()) return;
  InFileName->setText(*name);
  proposeOutput();
}

void FilePairDialog::sansyou2Click() {
  // The output usually does not exist yet: a dialog that takes new names.
  const QString initial = QString::fromLatin1(mode_ == PairMode::Encrypt ? "*.SEC" : "*.*");
  auto name =
      ui_.saveFileName(this, Label3->text() + u8(fileops_texts::kBrowseTitleSuffix), initial);
  if (!name || name->isEmpty()) return;
  OutFileName->setText(*name);
}

QString FilePairDialog::withOwnCaptions(const std::string& message) const {
  // The messages begin with the field names as the labels show them, which
  // before the first showing are still "変換前" and "変換後".
  const fileops::PairCaptions c = fileops::pairCaptions(mode_);
  const QString text = u8(message), l2 = u8(c.label2), l3 = u8(c.label3);
  QString out;
  for (qsizetype i = 0; i < text.size();) {
    if (QStringView(text).sliced(i).startsWith(l2)) {
      out += Label2->text();
      i += l2.size();
    } else if (QStringView(text).sliced(i).startsWith(l3)) {
      out += Label3->text();
      i += l3.size();
    } else {
      out += text.at(i++);
    }
  }
  return out;
}

bool FilePairDialog::checksPass() {
  const fileops::PairCheck c = fileops::checkFilePair(mode_, InFileName->text().toStdString(),
                                                      OutFileName->text().toStdString());
  if (!c.ok()) {
    ui_.notice(withOwnCaptions(c.error));
    return false;
  }
  if (c.outputExists && ui_.question(u8(c.overwriteQuestion)) != Answer::Yes) return false;
  return true;
}

void FilePairDialog::OKBtnClick() {
  if (checksPass()) accept();
}

void FilePairDialog::CancelBtnClick() {
  reject();
}

void FilePairDialog::HelpBtnClick() {
  showHelp(helpContext());
}

}  // namespace rokuza::gui
