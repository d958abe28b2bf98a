// The search, results and folder dialogs in English: no Japanese left but
// the core's own texts, which come from the core's catalogue.
#include <QTableView>

#include "../english_walk.h"
#include "core/fileops/sec_search.h"
#include "gui/fileops/folder_dialog.h"
#include "search_fixture.h"

namespace rokuza::gui::searchtest {
namespace {

using test::English;
using test::holdsJapanese;
using test::noJapanese;
using test::visibleTexts;

class SearchEnglish : public SearchTest {
 protected:
  // Made before the fixture's dialog, gone after it.
  English english;
};

TEST_F(SearchEnglish, DialogsBeforeAnySearch) {
  ASSERT_TRUE(english.installed());
  QStringList texts = visibleTexts(*dialog) + visibleTexts(dialog->resultsDialog()) +
                      visibleTexts(dialog->folderDialog());
  const QList<FolderPlace> places = folderPlaces();
  ASSERT_GE(places.size(), 2);
  texts << places[0].label << places[1].label;
  const auto& cols = fileops::kHitColumnCaptions;
  EXPECT_TRUE(noJapanese(texts, {cols[1], cols[2], cols[3]}));
  EXPECT_TRUE(texts.contains("HitGrid.header: Files")) << texts.join('\n').toStdString();
  EXPECT_TRUE(texts.contains("OldDspBtn.text: Show Last &Results"));
}

TEST_F(SearchEnglish, ContentSearchResultsAndTheirNotices) {
  ASSERT_TRUE(english.installed());
  writeSec(root / "A.SEC");
  writeSec(root / "B.SEC");
  writeDamaged(root / "BAD.SEC");
  QStringList texts;
  sui.dialog([&](QDialog& d) {
    auto& s = dynamic_cast<SearchDialog&>(d);
    s.setDirectory(dir(root));
    s.setContainsText("abc");
    s.startSearch();
    texts << visibleTexts(s);  // while it runs: the stop caption, the progress
    waitForSearch(s);
    return s.result();
  });
  bool shown = false;
  scriptResults([&](SearchResultsDialog& r) {
    shown = true;
    texts << visibleTexts(r);
    r.setRekeyHandler([](const QStringList&) {});
    r.findChild<QTableView*>("HitGrid")->clearSelection();
    r.rekeySelected();  // nothing chosen
    r.selectRow(0);
    sui.answer(Answer::No);
    r.rekeySelected();
    r.cancelClicked();
  });
  runSearchCommand(session, sui, *dialog);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(sui.scriptDone());
  // The damaged file's notice, nothing chosen, the re-encryption question.
  ASSERT_EQ(sui.texts().size(), 3) << sui.texts().join('\n').toStdString();
  texts << sui.texts();
  const auto& cols = fileops::kHitColumnCaptions;
  EXPECT_TRUE(
      noJapanese(texts, {cols[0], cols[1], cols[2], cols[3], fileops::kContentColumnCaption}));
  EXPECT_TRUE(texts.contains("CancelBtn.text: &Cancel Search")) << texts.join('\n').toStdString();
}

TEST_F(SearchEnglish, StoppedSearchSaysSoInEnglish) {
  ASSERT_TRUE(english.installed());
  // Enough directories that the walk is still going when Cancel comes.
  for (int i = 0; i < 1000; ++i) writeBytes(root / ("D" + std::to_string(i)) / "a.SEC", "");
  dialog->setDirectory(dir(root));
  dialog->show();
  dialog->startSearch();
  ASSERT_TRUE(dialog->searching());
  dialog->cancelClicked();
  waitForSearch(*dialog);
  EXPECT_FALSE(dialog->progressText().isEmpty());
  EXPECT_FALSE(holdsJapanese(dialog->progressText())) << dialog->progressText().toStdString();
  dialog->cancelClicked();
}

}  // namespace
}  // namespace rokuza::gui::searchtest
