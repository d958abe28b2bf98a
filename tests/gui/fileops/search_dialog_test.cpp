/*
 * Drives the search for encrypted files through a scripted user interface, from the form with its
 * pattern and directory to the results list with its open, convert, delete and sort actions. Tests
 * that search put files into a scratch tree first, then compare rows, notices and dialog results.
 * Opening leaves the results dialog as a signal, converting and deleting through handlers, and the
 * tests put recorders in their place. Scripts and answers have to be queued before the call that
 * shows the dialog or question. A search goes on after startSearch returns, so a test that stops
 * one waits for its end before it reads the final progress text.
 */
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/fileops/sec_search.h"
#include "core/passwords/password_texts.h"
#include "gui/fileops/folder_dialog.h"
#include "gui/fileops/search_texts.h"
#include "search_fixture.h"

namespace rokuza::gui::searchtest {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// The lists are held by reference for as long as the dialog keeps the connection and the handler,
// so they have to outlive each action that a test triggers.
void record(SearchResultsDialog& r, QList<QVariantList>& opened, QList<QVariantList>& converted) {
  QObject::connect(&r, &SearchResultsDialog::openRequested, [&](const QString& p, bool encrypted) {
    opened << QVariantList{p, encrypted};
  });
  r.setConvertHandler([&](const QString& in, const QString& out, int mode) {
    converted << QVariantList{in, out, mode};
  });
}

TEST_F(SearchTest, DialogStartsWithThePatternTheHomeDirectoryAndSubdirectories) {
  EXPECT_EQ(dialog->windowTitle(), u("暗号化ﾌｧｲﾙ検索・表示ダイアログ"));
  EXPECT_EQ(dialog->pattern(), "*.SEC");
  // The directory is shown with a slash at the end.
  EXPECT_EQ(dialog->directory(), QDir::homePath() + "/");
  EXPECT_TRUE(dialog->withSubdirectories());
  EXPECT_EQ(dialog->findChild<QPushButton*>("OldDspBtn")->text(), u("結果再表示(&R)"));
  EXPECT_EQ(dialog->property("helpContext").toInt(), 3001);
  // Before the first search the list is empty and the first column says so.
  auto& r = dialog->resultsDialog();
  // The results dialog can be reached before any search, with an empty model behind it.
  EXPECT_EQ(r.model().rowCount(), 0);
  EXPECT_EQ(r.model().headerData(0, Qt::Horizontal).toString(), u("対象ファイル"));
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(r.findChild<QTableView*>("HitGrid")->columnWidth(c),
              SearchResultsDialog::kColumnWidths[c]);
}

TEST_F(SearchTest, DirectoryFirstThenItsSubdirectoryWithOrWithoutSubdirectories) {
  writeSec(root / "A.SEC");
  writeSec(root / "SUB/B.SEC");
  // The file in the directory itself comes before the one in SUB.
  EXPECT_EQ(searchPaths(dir(root)), (QStringList{path("A.SEC"), path("SUB/B.SEC")}));
  auto& r = dialog->resultsDialog();
  // The heading of the first column changes from 対象ファイル once a *.SEC search has run.
  EXPECT_EQ(r.model().headerData(0, Qt::Horizontal).toString(), u("暗号化ファイル"));
  EXPECT_EQ(cell(r, 0, 1), u("元.txt"));
  EXPECT_EQ(cell(r, 0, 2), u("説明"));
  // Month and day carry no leading zeros.
  EXPECT_EQ(cell(r, 0, 3), "1997-5-3");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);  // closed with the results
  // The slash at the end of the directory makes no difference, and false leaves out SUB/B.SEC.
  EXPECT_EQ(searchPaths(dir(root) + "/", "*.SEC", false), QStringList{path("A.SEC")});
  EXPECT_TRUE(sui.texts().isEmpty());
}

TEST_F(SearchTest, PlainFilesAndSmallLetterExtensionsHaveNoHeaderColumns) {
  writeSec(root / "A.SEC");
  // Written by the same helper as A.SEC, so its content has a header too; the small letters alone
  // make it count as a plain file.
  writeSec(root / "x.sec");
  writeBytes(root / "note.txt", "text");
  QStringList rows = searchPaths(dir(root), "*.*");
  ASSERT_EQ(rows.size(), 3);
  auto& r = dialog->resultsDialog();
  for (int i = 0; i < 3; ++i) {
    // The rows are judged by their own path, so the test does not depend on their order.
    const bool sec = rows[i].endsWith(".SEC");
    EXPECT_EQ(cell(r, i, 2).isEmpty(), !sec) << rows[i].toStdString();
    if (!sec) {
      EXPECT_TRUE(cell(r, i, 1).isEmpty() && cell(r, i, 3).isEmpty());
    }
  }
}

TEST_F(SearchTest, ForeignDamagedAndUnreadableFilesKeepTheirRowsAndOneNoticeNamesTheDamaged) {
  writeSec(root / "a.SEC");
  writeSec(root / "foreign.SEC", kForeign);
  makeUnreadable(root / "locked.SEC");
  for (int i = 0; i < 6; ++i) writeDamaged(root / ("D" + std::to_string(i) + "/bad.SEC"));
  QStringList rows = searchPaths(dir(root));
  // One each of a, foreign and locked, and six damaged ones: a file that cannot be shown in full
  // still keeps its row.
  ASSERT_EQ(rows.size(), 9);
  auto& r = dialog->resultsDialog();
  // Looks the row up by path, because the order of the hits is not assumed.
  auto rowOf = [&](const char* rel) { return static_cast<int>(rows.indexOf(path(rel))); };
  const QString mark = u("(パスワード不一致)");
  // A foreign and a damaged file carry the same mark in the list; the notice below names the
  // damaged ones alone.
  for (const char* rel : {"foreign.SEC", "D0/bad.SEC"}) {
    const int i = rowOf(rel);
    EXPECT_EQ(cell(r, i, 2), mark) << rel;
    EXPECT_TRUE(cell(r, i, 1).isEmpty() && cell(r, i, 3).isEmpty()) << rel;
  }
  const int locked = rowOf("locked.SEC");
  EXPECT_TRUE(cell(r, locked, 2).startsWith(u("(読み込めません: ")))
      << cell(r, locked, 2).toStdString();
  // The tooltip gives the full path of the file.
  EXPECT_TRUE(
      r.model().index(locked, 0).data(Qt::ToolTipRole).toString().contains(path("locked.SEC")));
  EXPECT_EQ(cell(r, rowOf("a.SEC"), 2), u("説明"));

  // One notice, before the results: the count, the first five names, the rest counted.
  ASSERT_EQ(sui.texts().size(), 1);
  const QString notice = sui.texts()[0];
  EXPECT_TRUE(notice.startsWith(u("ファイルが不正です(タイトル情報): 6 件\n")))
      << notice.toStdString();
  // The six damaged files share the name bad.SEC, so counting it counts the listed paths: five are
  // named and the sixth falls under "ほか 1 件".
  EXPECT_EQ(notice.count("bad.SEC"), 5);
  EXPECT_TRUE(notice.endsWith(u("ほか 1 件")));
  // The notice does not keep the results dialog from following.
  EXPECT_EQ(sui.dialogTitles(),
            (QStringList{u("暗号化ﾌｧｲﾙ検索・表示ダイアログ"), u("ファイル検索結果")}));
}

TEST_F(SearchTest, MissingDirectoryOrNoMatchGivesItsNoticeAndCloses) {
  writeBytes(root / "note.txt", "");
  fs::create_directory(root / "empty");
  struct Case {
    QString where;
    const char* notice;
  } cases[] = {{path("nowhere"), fileops::kNoDirectoryMessage},
               {path("note.txt"), fileops::kNoDirectoryMessage},
               {dir(root / "empty"), fileops::kNoMatchMessage},
               {dir(root), fileops::kNoMatchMessage}};
  // A path to a file is treated like a missing directory. The root holds just note.txt and an
  // empty directory, so it exists but has no match.
  for (const Case& c : cases) {
    sui.clear();
    scriptSearch(c.where);
    runSearchCommand(session, sui, *dialog);
    EXPECT_EQ(sui.texts(), QStringList{u(c.notice)}) << c.where.toStdString();
    EXPECT_EQ(sui.dialogTitles().size(), 1);  // no results dialog
    // The search dialog closes as accepted even when nothing was found, so its result does not
    // tell whether there were hits.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
  }
}

TEST_F(SearchTest, CancelStopsARunningSearchAndKeepsTheDialogOpen) {
  // Enough directories that the walk is still going when Cancel comes.
  for (int i = 0; i < 1000; ++i) writeBytes(root / ("D" + std::to_string(i)) / "a.SEC", "");
  // The dialog is shown directly and not through runSearchCommand, so the test itself can press
  // Cancel in the middle of the search.
  dialog->setDirectory(dir(root));
  dialog->show();
  dialog->startSearch();
  // If the search had already ended, the first Cancel would close the dialog and the test would
  // prove nothing.
  ASSERT_TRUE(dialog->searching());
  dialog->cancelClicked();
  EXPECT_TRUE(dialog->isVisible());  // the first Cancel only stops the search
  // Cancel only asks for the stop; the final progress text is there once the search has really
  // ended.
  waitForSearch(*dialog);
  EXPECT_EQ(dialog->progressText(), u("検索を中止しました"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(sui.texts().isEmpty());
  // A stopped search shows no results dialog, even for files found until then.
  EXPECT_TRUE(sui.dialogTitles().isEmpty());
  // With no search running, the same button closes the dialog as rejected.
  dialog->cancelClicked();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(SearchTest, RefusedWhileThePasswordWasNotChecked) {
  session.passwords.StartPassChecked = false;
  // No dialog is scripted, because the refusal has to come before the first one is shown.
  runSearchCommand(session, sui, *dialog);
  EXPECT_EQ(sui.texts(), QStringList{u(passwords::kNotCheckedMessage)});
  EXPECT_TRUE(sui.dialogTitles().isEmpty());
}

TEST_F(SearchTest, OpenAndConvertChooseByTheExactExtensionAndClose) {
  writeSec(root / "A.SEC");
  writeSec(root / "x.sec");
  writeBytes(root / "y.txt", "");
  auto& r = dialog->resultsDialog();
  QList<QVariantList> opened, converted;
  record(r, opened, converted);
  const QStringList rows = searchPaths(dir(root), "*.*");
  ASSERT_EQ(rows.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const bool sec = rows[i].endsWith(".SEC");
    r.selectRow(i);
    // Opening closes the dialog as accepted, converting with kAbortResult, so a caller can tell
    // the two apart. The row is selected again in between, so that the second action does not rely
    // on what the first left.
    r.openSelected();
    EXPECT_EQ(r.result(), QDialog::Accepted);
    r.selectRow(i);
    r.convertSelected();
    EXPECT_EQ(r.result(), SearchResultsDialog::kAbortResult);
    ASSERT_EQ(opened.size(), i + 1);
    // The flag is true for A.SEC alone; x.sec is opened as a plain file.
    EXPECT_EQ(opened[i], (QVariantList{rows[i], sec}));
    // The output argument is a fixed marker and not a file name. The mode is 1 for a .SEC row and
    // 0 for the others.
    EXPECT_EQ(converted[i], (QVariantList{rows[i], "form secshhidlg", sec ? 1 : 0}));
  }
  EXPECT_TRUE(sui.texts().isEmpty());
}

TEST_F(SearchTest, EveryButtonWithoutASelectionAsksForOne) {
  writeSec(root / "A.SEC");
  searchPaths(dir(root));
  auto& r = dialog->resultsDialog();
  QList<QVariantList> opened, converted;
  record(r, opened, converted);
  int deletes = 0;
  // If this handler were called by mistake, done(true) would also remove the row, which the row
  // count at the end would show.
  r.setDeleteHandler([&](const QString&, auto done) {
    ++deletes;
    done(true);
  });
  struct Case {
    void (SearchResultsDialog::*press)();
    int result;
  } cases[] = {{&SearchResultsDialog::openSelected, QDialog::Accepted},
               {&SearchResultsDialog::convertSelected, SearchResultsDialog::kAbortResult},
               {&SearchResultsDialog::deleteSelected, 0}};
  for (const Case& c : cases) {
    sui.clear();
    // Cleared each time, so that the result of the previous case cannot pass for the one expected
    // here.
    r.setResult(0);
    // Row -1 clears the selection.
    r.selectRow(-1);
    (r.*c.press)();
    EXPECT_EQ(sui.texts(), QStringList{u("ファイルを選択してください")});
    // Open and convert end the dialog even when nothing is selected, after the notice; delete
    // leaves the result untouched.
    EXPECT_EQ(r.result(), c.result);
  }
  EXPECT_TRUE(opened.isEmpty() && converted.isEmpty());
  EXPECT_EQ(deletes, 0);
  EXPECT_EQ(r.model().rowCount(), 1);
}

TEST_F(SearchTest, DeleteRemovesTheRowOnlyWhenDoneAndRedisplayShowsTheRest) {
  for (const char* n : {"A.SEC", "B.SEC", "C.SEC"}) writeSec(root / n);
  auto& r = dialog->resultsDialog();
  QStringList asked;
  bool agree = false;
  // The handler reads agree by reference, so the script can change its answer between two presses.
  r.setDeleteHandler([&](const QString& p, auto done) {
    asked << p;
    // While agree is false the file is not touched, since the right side of && does not run.
    done(agree && fs::remove(p.toStdString()));
  });
  scriptSearch(dir(root), "*.SEC", false);
  scriptResults([&](SearchResultsDialog& d) {
    d.selectRow(1);
    // The path is noted now, because row 1 belongs to another hit after the deletion.
    const QString second = d.model().hit(1).path;
    d.deleteSelected();  // declined: the row stays
    agree = true;
    d.deleteSelected();
    EXPECT_EQ(asked, (QStringList{second, second}));
    EXPECT_FALSE(rowsOf(d).contains(second));
    // Of rows 0, 1 and 2 the middle one is gone, so the former row 2 now stands at 1 and is
    // selected.
    EXPECT_EQ(d.selectedRow(), 1);  // on the next hit
    EXPECT_TRUE(d.isVisible());     // delete leaves the dialog open
    d.cancelClicked();
  });
  runSearchCommand(session, sui, *dialog);
  // shownRows still holds the three rows from before the deletion; the expected list for the
  // second showing is derived from it.
  ASSERT_EQ(shownRows.size(), 3);
  const QString deleted = asked.value(0);
  EXPECT_FALSE(fs::exists(deleted.toStdString()));

  // "結果再表示(&R)" shows the same rows without the deleted one.
  QStringList again;
  sui.dialog([](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    // Shows the kept hits without searching again.
    s.showLastResults();
    return s.result();
  });
  scriptResults([&](SearchResultsDialog& d) {
    again = rowsOf(d);
    d.cancelClicked();
  });
  runSearchCommand(session, sui, *dialog);
  QStringList expected = shownRows;
  expected.removeAll(deleted);
  EXPECT_EQ(again, expected);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  // A new search replaces them.
  writeSec(root / "SUB/D.SEC");
  // Just the hit from SUB is left, nothing of the earlier search.
  EXPECT_EQ(searchPaths(dir(root / "SUB")), QStringList{path("SUB/D.SEC")});
}

TEST_F(SearchTest, ADeleteThatEndsLaterRemovesItsOwnRowAfterASort) {
  writeSec(root / "a.SEC", kKnown, "x", "2001-1-1");
  writeSec(root / "b.SEC", kKnown, "y", "1999-1-1");
  writeSec(root / "c.SEC", kKnown, "z", "2000-1-1");
  searchPaths(dir(root));
  auto& r = dialog->resultsDialog();
  std::function<void(bool)> finish;
  // Keeps the callback and does not call it, which stands for a deletion that is still running.
  r.setDeleteHandler([&](const QString&, auto done) { finish = done; });
  r.selectRow(static_cast<int>(rowsOf(r).indexOf(path("a.SEC"))));
  r.deleteSelected();
  ASSERT_TRUE(finish);
  // By date the order is b (1999), c (2000), a (2001), so the file being deleted moves to the last
  // row.
  r.model().sort(3);  // the wipe is still running while the user sorts
  r.selectRow(0);     // b.SEC
  // The row to remove is found by its file and not by the position or selection of the moment, so
  // a.SEC goes although b.SEC is selected.
  finish(true);
  EXPECT_EQ(rowsOf(r), (QStringList{path("b.SEC"), path("c.SEC")}));
  EXPECT_EQ(r.model().hit(r.selectedRow()).path, path("b.SEC"));
}

TEST_F(SearchTest, AColumnClickSortsAndTheNextTurnsItRound) {
  // The dates are chosen so that text order would be wrong: as text 1997-12-1 comes before
  // 1997-5-3, as a date after it.
  writeSec(root / "a.SEC", kKnown, "x", "1997-12-1");
  writeSec(root / "b.SEC", kKnown, "y", "1997-5-3");
  writeSec(root / "c.SEC", kKnown, "z", "2001-1-1");
  const QStringList found = searchPaths(dir(root));
  auto& r = dialog->resultsDialog();
  auto dates = [&] {
    QStringList out;
    for (int i = 0; i < r.model().rowCount(); ++i) out << cell(r, i, 3);
    return out;
  };
  r.selectRow(static_cast<int>(found.indexOf(path("c.SEC"))));
  QHeaderView* header = r.findChild<QTableView*>("HitGrid")->horizontalHeader();
  // Emitting the header's signal stands for a click on the date column.
  emit header->sectionClicked(3);
  EXPECT_EQ(dates(), (QStringList{"1997-5-3", "1997-12-1", "2001-1-1"}));
  EXPECT_EQ(r.model().hit(r.selectedRow()).path, path("c.SEC"));  // the selection follows
  emit header->sectionClicked(3);
  EXPECT_EQ(dates(), (QStringList{"2001-1-1", "1997-12-1", "1997-5-3"}));
  // Column -1 brings back the order in which the search found the files.
  r.model().sort(-1);
  EXPECT_EQ(rowsOf(r), found);
}

TEST_F(SearchTest, FolderDialogChoosesTheDirectoryToSearch) {
  writeSec(root / "A.SEC");
  writeSec(root / "SUB/B.SEC");
  FolderDialog& f = dialog->folderDialog();
  EXPECT_EQ(f.windowTitle(), u("ディレクトリ選択ダイアログ"));
  f.refreshPlaces();
  ASSERT_GE(f.places().size(), 2);
  EXPECT_EQ(f.places()[0].path, QDir::cleanPath(QDir::homePath()));
  EXPECT_EQ(f.places()[1].path, "/");
  QStringList paths;
  for (const auto& p : f.places()) paths << p.path;
  // removeDuplicates returns how many entries it took out, so 0 means that no path is listed
  // twice.
  EXPECT_EQ(paths.removeDuplicates(), 0);
  EXPECT_FALSE(paths.contains("/proc") || paths.contains("/sys"));

  // Cancel keeps the field; OK takes the directory chosen in the tree.
  const QString before = dialog->directory();
  sui.dialog([](QDialog& d) {
    auto& fd = dynamic_cast<FolderDialog&>(d);
    fd.cancelClicked();
    return fd.result();
  });
  // browse shows the folder dialog and runs the script queued above.
  dialog->browse();
  EXPECT_EQ(dialog->directory(), before);
  sui.dialog([this](QDialog& d) {
    auto& fd = dynamic_cast<FolderDialog&>(d);
    // path gives no slash at the end; the search dialog adds it when it takes the directory over.
    fd.setCurrentDirectory(path("SUB"));
    fd.okClicked();
    return fd.result();
  });
  dialog->browse();
  EXPECT_EQ(dialog->directory(), path("SUB") + "/");
  // Searches with the text just as the field holds it, so a chosen directory is shown to work
  // without editing.
  EXPECT_EQ(searchPaths(dialog->directory()), QStringList{path("SUB/B.SEC")});

  // Choosing a place shows it from its top.
  f.showPlace(1);
  EXPECT_EQ(f.currentDirectory(), "/");
}

}  // namespace

}  // namespace rokuza::gui::searchtest
