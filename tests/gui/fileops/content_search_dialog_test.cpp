/*
 * Runs the search command with a text to look for and checks the rows, the notices and what the
 * results window passes on. Each test writes its encrypted files, queues scripts for the search
 * and results dialogs, and only then starts the command, which plays them in that order. What the
 * dialogs hand out is caught by a connected signal or a handler and compared after the command
 * returns.
 */
#include <QItemSelectionModel>
#include <QPoint>
#include <QTableView>
#include <vector>

#include "core/fileops/content_search.h"
#include "core/fileops/sec_search.h"
#include "gui/fileops/search_texts.h"
#include "search_fixture.h"

namespace rokuza::gui::searchtest {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// A type 3 text whose header is recorded under the known password.
void writeSecText(const fs::path& p, const std::string& text) {
  secfile::HeaderFields f{kKnown, "a.txt", "d", "2026-12-21"};
  // The type stands in the leading byte, in the header and in the encoding of the body; the three
  // must agree.
  writeBytes(p, std::string(1, '\x03') + secfile::makeHeaderSegment(3, f) +
                    cipher::engine().SecEncode(3, text));
}

class ContentSearchTest : public SearchTest {
 protected:
  // Only queues the script. The lambda copies its arguments because it runs later, when the dialog
  // opens, and it waits for the search to end before giving the result.
  void scriptContentSearch(const QString& contains, bool matchCase = false) {
    sui.dialog([=, this](QDialog& d) {
      auto& s = dynamic_cast<SearchDialog&>(d);
      s.setDirectory(dir(root));
      s.setContainsText(contains);
      s.setMatchCase(matchCase);
      s.startSearch();
      waitForSearch(s);
      return s.result();
    });
  }
};

}  // namespace

TEST_F(ContentSearchTest, OnlyFilesHoldingTheTextAreListedWithTheirFirstMatchingLine) {
  // The search text differs in case, the hit has spaces around its line, and a later line matches
  // as well, so one file covers case, trimming and the choice of the first match.
  writeSecText(root / "yes.SEC", "first line\r\n  the Contract is here  \r\nand a contract again");
  writeSecText(root / "no.SEC", "nothing to see");
  writeSec(root / "theirs.SEC", kForeign);
  scriptContentSearch("contract");
  struct Opened {
    QString path;
    qint64 line = -1, column = -1;
    int length = -1;
  };
  std::vector<Opened> opened;
  QObject::connect(&dialog->resultsDialog(), &SearchResultsDialog::openAtHitRequested,
                   [&](const QString& p, bool, qint64 line, qint64 column, int length) {
                     opened.push_back({p, line, column, length});
                   });
  scriptResults([this](SearchResultsDialog& r) {
    r.selectRow(static_cast<int>(rowsOf(r).indexOf(path("yes.SEC"))));
    r.openSelected();
  });
  runSearchCommand(session, sui, *dialog);
  ASSERT_TRUE(sui.scriptDone());
  // The file that could not be read is listed with why; the other is not.
  ASSERT_EQ(shownRows.size(), 2);
  auto& r = dialog->resultsDialog();
  const int yes = shownRows.indexOf(path("yes.SEC"));
  ASSERT_GE(yes, 0);
  EXPECT_EQ(r.model().columnCount(), 5);
  EXPECT_EQ(r.model().headerData(4, Qt::Horizontal).toString(), u("一致した行"));
  // The cell drops the spaces around the line, and the range counts within the cell: "the " puts
  // the hit at 4, and "Contract" is 8 long.
  EXPECT_EQ(cell(r, yes, 4), "the Contract is here");
  EXPECT_EQ(r.model().index(yes, 4).data(SearchResultsModel::kHitRangeRole).toPoint(),
            QPoint(4, 8));
  // With two rows, 1 - yes is the other one, whatever their order.
  EXPECT_EQ(cell(r, 1 - yes, 4), u(fileops::kMismatchMark));
  // Opening the row puts the editor's cursor on the hit: line 2, after "  the ".
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].path, path("yes.SEC"));
  // Line and column count from 0, and the column counts in the untrimmed line: two spaces and "the
  // " make 6.
  EXPECT_EQ(opened[0].line, 1);
  EXPECT_EQ(opened[0].column, 6);
  EXPECT_EQ(opened[0].length, 8);
}

TEST_F(ContentSearchTest, MatchCaseNoHitAndAOneByteTextGiveTheirNotices) {
  writeSecText(root / "yes.SEC", "the Contract");
  scriptContentSearch("contract", true);
  runSearchCommand(session, sui, *dialog);
  EXPECT_EQ(sui.texts(), QStringList{u(fileops::kNoContentMatchMessage)});
  sui.clear();
  scriptContentSearch("c");
  runSearchCommand(session, sui, *dialog);
  EXPECT_EQ(sui.texts(), QStringList{u(fileops::kContentOneByteMessage)});
}

TEST_F(ContentSearchTest, SeveralRowsGoToTheReEncryptionOnlyAfterTheQuestion) {
  writeSecText(root / "a.SEC", "word");
  writeSecText(root / "b.SEC", "word");
  QStringList asked;
  dialog->resultsDialog().setRekeyHandler([&](const QStringList& p) { asked = p; });
  auto run = [&](Answer answer) {
    scriptContentSearch("word");
    scriptResults([](SearchResultsDialog& r) {
      auto* grid = r.findChild<QTableView*>("HitGrid");
      grid->selectAll();
      r.rekeySelected();
      // Closes the results if they are still up, so that the command can return.
      if (r.isVisible()) r.cancelClicked();
    });
    sui.answer(answer);
    runSearchCommand(session, sui, *dialog);
  };
  // No comes first, while the list is still empty, so a handler called too early would show.
  run(Answer::No);
  EXPECT_TRUE(asked.isEmpty());
  run(Answer::Yes);
  // Sorted because the order of the rows is not what is tested.
  asked.sort();
  EXPECT_EQ(asked, (QStringList{path("a.SEC"), path("b.SEC")}));
}

}  // namespace rokuza::gui::searchtest
