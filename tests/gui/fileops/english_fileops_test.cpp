// The file-pair dialog, the description dialog, the status panel and the
// delete question in English: no Japanese left but the core's own texts,
// which come from the core's catalogue.
#include <unistd.h>

#include <QToolButton>

#include "../english_walk.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_checks.h"
#include "fileops_fixture.h"

namespace rokuza::gui::test {
namespace {

using fileops::PairMode;

// The member english is built after the base's members but before SetUp creates the widgets, and
// TearDown drops the window before the member is destroyed, so widgets made in SetUp live within
// its lifetime.
class FileOpsEnglish : public FileOpsTest {
 protected:
  // Made before the fixture's windows, gone after them.
  English english;
};

// Texts are collected while the dialog is open, because ask fills in the captions of the mode as
// it shows the dialog.
TEST_F(FileOpsEnglish, PairDialogInEveryModeWithItsBrowseTitles) {
  ASSERT_TRUE(english.installed());
  for (PairMode mode : {PairMode::Encrypt, PairMode::Decrypt, PairMode::Copy, PairMode::Move}) {
    SCOPED_TRACE(static_cast<int>(mode));
    QStringList texts;
    sui.clear();
    // Two cancelled picks are queued, one for browseInput and one for browseOutput in the script
    // below.
    sui.fileName(std::nullopt);
    sui.fileName(std::nullopt);
    sui.dialog([&texts](QDialog& d) {
      auto& dlg = dynamic_cast<FilePairDialog&>(d);
      texts = visibleTexts(dlg);
      dlg.browseInput();
      dlg.browseOutput();
      dlg.cancelClicked();
      return dlg.result();
    });
    EXPECT_FALSE(pair().ask(mode));
    // The browse titles exist only after ask has run the script, so they are added here and not
    // inside it.
    texts << sui.fileDialogTitles();
    const fileops::PairCaptions c = fileops::pairCaptions(mode);
    // The captions in the second argument are the core's own and are excused from the check.
    EXPECT_TRUE(
        noJapanese(texts, {fileops::kPairDialogCaption, c.modename, c.label1, c.label2, c.label3}));
    EXPECT_TRUE(texts.contains("CancelBtn.text: Cancel")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("sansyou2.accessibleName: Browse for the output file"));
  }
  // Before its first showing the fields bear the core's first names.
  FilePairDialog fresh(session, sui);
  EXPECT_TRUE(noJapanese(
      visibleTexts(fresh),
      {fileops::kPairDialogCaption, fileops::kInitialInputLabel, fileops::kInitialOutputLabel}));
}

TEST_F(FileOpsEnglish, ConversionShowsItsDescriptionDialogAndProgressInEnglish) {
  ASSERT_TRUE(english.installed());
  // The size is 3145728 bytes. The gate holds the job only at a report below the total, so the
  // copy has to report before its last byte.
  writeBytes(path("a.txt"), sampleBytes(3 << 20));
  Gate gate;
  // The hook has to be in place before directEncrypt starts the job.
  gate.install(ops->job());
  scriptPair(path("a.txt"), path("a.SEC"));
  QStringList texts;
  // This script is queued after the pair dialog's, in the order in which the two dialogs appear.
  sui.dialog([&texts](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    // The note a Type9 file shows is looked at too, hidden or not.
    texts = visibleTexts(dlg);
    child<QPushButton>(dlg, "OKBtn")->click();
    return dlg.result();
  });
  ops->directEncrypt();
  ASSERT_TRUE(waitFor([&] { return gate.reached.load(); }));
  QCoreApplication::processEvents();
  QToolButton* stop = ops->attachStatus(progressp, window->statusBar()).stopButton();
  // The prefixes tell the texts apart, and the filter for "progressp: Encrypting" below relies on
  // them.
  texts << "progressp: " + progressp->text() << "stop: " + stop->text()
        << "stopTip: " + stop->toolTip();
  // Without the release the job would stay in the gate's loop and waitIdle would fail after its
  // minute.
  gate.release = true;
  waitIdle();
  EXPECT_TRUE(noJapanese(texts));
  EXPECT_TRUE(texts.contains("orfilelbl.text: Original file:")) << texts.join('\n').toStdString();
  EXPECT_TRUE(progressp->text().isEmpty() || !holdsJapanese(progressp->text()));
  // One match shows that the label was read while the job was held, not after it had ended.
  EXPECT_TRUE(texts.filter("progressp: Encrypting").size() == 1) << texts.join('\n').toStdString();
  EXPECT_TRUE(sui.texts().isEmpty()) << sui.texts().join('\n').toStdString();
}

TEST_F(FileOpsEnglish, DescriptionRefusalsAndTheNameOnlyDeleteQuestion) {
  ASSERT_TRUE(english.installed());
  titleDlg->setSourceName(QString());
  // "abcdef" has six characters and is refused against this limit of 4.
  titleDlg->setDescriptionLimit(4);
  sui.dialog([](QDialog& d) {
    auto& dlg = dynamic_cast<DescriptionDialog&>(d);
    auto* title = child<QLineEdit>(dlg, "Title");
    title->setText("abcdef");
    child<QPushButton>(dlg, "OKBtn")->click();
    title->setText(QString::fromUtf8("a\xF0\x9F\x98\x80"));  // CP932 holds no emoji
    child<QPushButton>(dlg, "OKBtn")->click();
    const QString caption = child<QLabel>(dlg, "orfilelbl")->text();
    // Both refusals left the dialog open, so it takes a Cancel to end it.
    child<QPushButton>(dlg, "CancelBtn")->click();
    EXPECT_FALSE(holdsJapanese(caption)) << caption.toStdString();
    return dlg.result();
  });
  sui.execDialog(*titleDlg);
  // One text for each refused OK.
  ASSERT_EQ(sui.texts().size(), 2);
  EXPECT_TRUE(noJapanese(sui.texts()));

  // Wiping cannot erase a file with a second name: the user is asked.
  session.settings.completedelchk = true;
  writeBytes(path("x.txt"), "data");
  ASSERT_EQ(
      ::link(path("x.txt").toLocal8Bit().constData(), path("y.txt").toLocal8Bit().constData()), 0);
  sui.clear();
  sui.fileName(path("x.txt"));
  sui.answer(Answer::Yes);
  // The Yes agrees to the deletion, and this No answers the second question, whether the name
  // alone should go.
  sui.answer(Answer::No);
  ops->deleteFiles();
  // There is no wait for the job here: both questions are expected by the time deleteFiles
  // returns.
  ASSERT_EQ(sui.texts().size(), 2);
  EXPECT_TRUE(
      noJapanese({sui.fileDialogTitles().value(0), sui.texts()[1]}, {fileops::kOtherNamesNotice}));
  EXPECT_TRUE(exists(path("x.txt")));
}

}  // namespace
}  // namespace rokuza::gui::test
