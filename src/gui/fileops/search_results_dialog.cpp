#include "gui/fileops/search_results_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/text/filename.h"
#include "gui/fileops/search_texts.h"
#include "gui/platform/help.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {

bool isSecExactly(const QString& path) {
  return text::extensionIsExact(path.toStdString(), text::kSecExt);
}

// A long path loses its middle, so the file's name stays readable.
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

}  // namespace

SearchResultsDialog::SearchResultsDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  using namespace searchtext;
  setObjectName("SecShHitDlg");
  setWindowTitle(QString::fromUtf8(kResultsCaption));
  setModal(true);
  setProperty("helpContext", kHelpContext);

  HitGrid = new QTableView(this);
  HitGrid->setObjectName("HitGrid");
  HitGrid->setModel(&model_);
  HitGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  HitGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  HitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HitGrid->setWordWrap(false);
  HitGrid->setItemDelegateForColumn(0, new PathDelegate(HitGrid));
  HitGrid->verticalHeader()->hide();
  // Fixed row heights keep any number of rows cheap to lay out.
  HitGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  HitGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = HitGrid->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  for (int c = 0; c < SearchResultsModel::kColumns; ++c)
    HitGrid->setColumnWidth(c, kColumnWidths[c]);
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  connect(header, &QHeaderView::sectionClicked, this, &SearchResultsDialog::sortByHeader);
  connect(HitGrid, &QTableView::doubleClicked, this, &SearchResultsDialog::OKBtnClick);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  OKBtn = button("OKBtn", kOpen);
  OKBtn->setDefault(true);
  DirectBtn = button("DirectBtn", kDirect);
  DelBtn = button("DelBtn", kDelete);
  CancelBtn = button("CancelBtn", kCancel);
  HelpBtn = button("HelpBtn", kHelp);
  connect(OKBtn, &QPushButton::clicked, this, &SearchResultsDialog::OKBtnClick);
  connect(DirectBtn, &QPushButton::clicked, this, &SearchResultsDialog::DirectBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &SearchResultsDialog::DelBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &SearchResultsDialog::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &SearchResultsDialog::HelpBtnClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, DirectBtn, DelBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(HitGrid, 1);
  top->addLayout(buttons);

  int gridWidth = 2 * HitGrid->frameWidth() + 20;  // room for the vertical scroll bar
  for (int w : kColumnWidths) gridWidth += w;
  const QMargins m = top->contentsMargins();
  setFixedSize(gridWidth + m.left() + m.right(), 420);
}

void SearchResultsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  HitGrid->setFocus(Qt::OtherFocusReason);
}

void SearchResultsDialog::showNewResults(std::vector<SearchResultRow> rows) {
  sortColumn_ = -1;
  sortOrder_ = Qt::AscendingOrder;
  HitGrid->horizontalHeader()->setSortIndicatorShown(false);
  model_.setRows(std::move(rows));
  HitGrid->scrollToTop();
  selectRow(0);
}

int SearchResultsDialog::selectedRow() const {
  const QModelIndexList rows = HitGrid->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  int top = rows.first().row();
  for (const QModelIndex& i : rows) top = std::min(top, i.row());
  return top;
}

void SearchResultsDialog::selectRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    HitGrid->clearSelection();
    return;
  }
  HitGrid->selectRow(row);
  HitGrid->setCurrentIndex(model_.index(row, 0));
}

void SearchResultsDialog::sortByHeader(int column) {
  // The first click on a column sorts upwards, the next one turns it round.
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder;
  sortColumn_ = column;
  QHeaderView* header = HitGrid->horizontalHeader();
  header->setSortIndicator(column, sortOrder_);
  header->setSortIndicatorShown(true);
  model_.sort(column, sortOrder_);
  const int row = selectedRow();
  if (row >= 0) HitGrid->scrollTo(model_.index(row, 0));
}

QString SearchResultsDialog::selectedPathOrNotice() {
  const int row = selectedRow();
  if (row < 0) {
    ui_.notice(QString::fromUtf8(searchtext::kSelectFile));
    return {};
  }
  return model_.hit(row).path;
}

void SearchResultsDialog::OKBtnClick() {
  const QString path = selectedPathOrNotice();
  if (!path.isEmpty()) emit openRequested(path, isSecExactly(path));
  accept();
}

void SearchResultsDialog::DirectBtnClick() {
  const QString path = selectedPathOrNotice();
  if (!path.isEmpty())
    emit convertRequested(path, QString::fromUtf8(searchtext::kDirectOutputMarker),
                          isSecExactly(path) ? 1 : 0);
  done(kAbortResult);
}

void SearchResultsDialog::DelBtnClick() {
  const int row = selectedRow();
  const QString path = selectedPathOrNotice();
  if (path.isEmpty() || !deleteFile_) return;
  if (deleteFile_(path)) HitRowRemove(row);
}

void SearchResultsDialog::HitRowRemove(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  model_.removeHit(row);
  // The selection stays where it was: on the next hit, or the new last one.
  selectRow(std::min(row, model_.rowCount() - 1));
}

void SearchResultsDialog::CancelBtnClick() {
  reject();
}

void SearchResultsDialog::HelpBtnClick() {
  showHelp(searchtext::kHelpContext);
}

}  // namespace rokuza::gui
