// The file-pair dialog: captions per mode, activation, the output name
// proposal, browsing, and the checks on OK with their texts.
#include <unistd.h>

#include <QApplication>
#include <QDir>

#include "fileops_fixture.h"

namespace rokuza::gui::test {
namespace {

using fileops::PairMode;
using FilePair = FileOpsTest;

// A copy of the dialog's texts as they stood while it was open, used both for what was seen and
// for what a mode should show.
struct Shown {
  QString modename, label1, label2, label3;
  int help;
};

// Shows the dialog in a mode, records what it shows, and cancels.
Shown showAndCancel(ScriptedUi& sui, FilePairDialog& dlg, PairMode mode) {
  Shown s;
  // The script runs inside ask below, so the reference to s stays valid. The labels have to be
  // read there, since ask sets them for the mode.
  sui.dialog([&s](QDialog& d) {
    auto& p = dynamic_cast<FilePairDialog&>(d);
    s = {on(p).modename->text(), on(p).Label1->text(), on(p).Label2->text(), on(p).Label3->text(),
         p.helpContext()};
    on(p).CancelBtn->click();
    return p.result();
  });
  // Cancel makes ask return false.
  EXPECT_FALSE(dlg.ask(mode));
  return s;
}

TEST_F(FilePair, EachModeShowsItsCaptionsAndHelp) {
  // These checks come before the first ask, which replaces the neutral names with those of the
  // mode.
  EXPECT_EQ(pair().windowTitle(), "ダイレクト変換");
  // Before the first showing the field names are the neutral ones.
  EXPECT_EQ(on(pair()).Label2->text(), "変換前");
  EXPECT_EQ(on(pair()).Label3->text(), "変換後");

  const struct {
    PairMode mode;
    Shown want;
  } rows[] = {
      {PairMode::Encrypt,
       {"一般ファイル　→　暗号化ファイル", "変換元、変換先のファイルを指定してください", "変換元",
        "変換先", 16000}},
      {PairMode::Decrypt,
       {"暗号化ファイル　→　一般ファイル", "変換元、変換先のファイルを指定してください", "変換元",
        "変換先", 16000}},
      {PairMode::Copy,
       {"ファイル複写", "複写元、複写先のファイルを指定してください", "複写元", "複写先", 3001}},
      {PairMode::Move,
       {"ファイル移動", "移動元、移動先のファイルを指定してください", "移動元", "移動先", 3001}},
  };
  // The same dialog object serves the four rows, so each showing also has to replace the captions
  // of the mode before it. Encrypt and Decrypt differ in modename alone.
  for (const auto& r : rows) {
    Shown s = showAndCancel(sui, pair(), r.mode);
    EXPECT_EQ(s.modename, r.want.modename);
    EXPECT_EQ(s.label1, r.want.label1);
    EXPECT_EQ(s.label2, r.want.label2);
    EXPECT_EQ(s.label3, r.want.label3);
    EXPECT_EQ(s.help, r.want.help);
  }
}

TEST_F(FilePair, ActivationClearsFillsOrProposesByCaller) {
  // Shows the dialog in a mode and returns what activation left: the input, the output, and "out"
  // if the focus is on the output field, otherwise "in".
  auto fields = [this](PairMode mode) {
    QStringList got;
    sui.dialog([&got](QDialog& d) {
      auto& p = dynamic_cast<FilePairDialog&>(d);
      got << on(p).InFileName->text() << on(p).OutFileName->text()
          << (p.focusWidget() == on(p).OutFileName ? "out" : "in");
      on(p).CancelBtn->click();
      return p.result();
    });
    pair().ask(mode);
    return got;
  };
  // A normal showing starts empty.
  on(pair()).InFileName->setText("/x/old.txt");
  // Old names are put in on purpose, so that empty fields afterwards prove a clearing.
  on(pair()).OutFileName->setText("/x/old.SEC");
  EXPECT_EQ(fields(PairMode::Encrypt), QStringList({"", "", "in"}));

  // Command line with one name: the input stays, the output is asked.
  session.commandLineMode = 1;
  on(pair()).InFileName->setText("/x/memo.txt");
  // The stale output has to go while the input stays, and the focus moves to the field still to be
  // filled.
  on(pair()).OutFileName->setText("/x/stale.SEC");
  EXPECT_EQ(fields(PairMode::Encrypt), QStringList({"/x/memo.txt", "", "out"}));
  // Back to normal, so that the search cases below are not taken for a command line start.
  session.commandLineMode = 0;

  // From the search results: the marker becomes a proposed name.
  pair().prepareFromSearch("/x/memo.txt");
  EXPECT_EQ(fields(PairMode::Encrypt), QStringList({"/x/memo.txt", "/x/memo.SEC", "in"}));
  pair().prepareFromSearch("/x/data.SEC");
  // The proposed extension follows the mode: memo.txt becomes memo.SEC for encryption, data.SEC
  // becomes data.TXT for decryption.
  EXPECT_EQ(fields(PairMode::Decrypt), QStringList({"/x/data.SEC", "/x/data.TXT", "in"}));
}

// The dialog is never shown here; setMode and inputLeft are called directly, in the place of a
// showing and of the focus leaving the input field.
TEST_F(FilePair, OutputIsProposedOnlyIntoAnEmptyFieldOfAConversion) {
  FilePairDialog& p = pair();
  const struct {
    PairMode mode;
    QString output, want;
  } rows[] = {
      {PairMode::Encrypt, "", "/d/a.SEC"},
      {PairMode::Decrypt, "", "/d/a.TXT"},
      {PairMode::Encrypt, "/d/mine.SEC", "/d/mine.SEC"},
      {PairMode::Copy, "", ""},
      {PairMode::Move, "", ""},
  };
  for (const auto& r : rows) {
    // The mode has to be set before inputLeft, which picks the extension by it or, for Copy and
    // Move, proposes nothing.
    p.setMode(r.mode);
    on(p).InFileName->setText("/d/a.txt");
    // A name already in the field, such as /d/mine.SEC, has to survive.
    on(p).OutFileName->setText(r.output);
    p.inputLeft();
    EXPECT_EQ(on(p).OutFileName->text(), r.want) << static_cast<int>(r.mode);
  }
  // Leaving an empty input proposes nothing.
  p.setMode(PairMode::Encrypt);
  on(p).InFileName->clear();
  on(p).OutFileName->clear();
  p.inputLeft();
  EXPECT_EQ(on(p).OutFileName->text(), "");
}

TEST_F(FilePair, BrowsingStartsAtTheModesPatternAndFillsTheField) {
  FilePairDialog& p = pair();
  const struct {
    PairMode mode;
    QString inPattern, outPattern;
  } rows[] = {
      {PairMode::Encrypt, "*.*", "*.SEC"},
      {PairMode::Decrypt, "*.SEC", "*.*"},
      {PairMode::Copy, "*.*", "*.*"},
  };
  for (const auto& r : rows) {
    p.setMode(r.mode);
    on(p).InFileName->clear();
    // The output has to be empty, or the Decrypt row would get no proposal from the browsed input.
    on(p).OutFileName->clear();
    // The pick is queued before the browse call that uses it up.
    sui.fileName(QString("/d/picked.SEC"));
    p.browseInput();
    EXPECT_EQ(sui.lastInitialFileName(), r.inPattern);
    EXPECT_EQ(on(p).InFileName->text(), "/d/picked.SEC");
    // The proposal follows a browsed input in decryption.
    if (r.mode == PairMode::Decrypt) {
      EXPECT_EQ(on(p).OutFileName->text(), "/d/picked.TXT");
    }
    sui.fileName(QString("/d/out.bin"));
    p.browseOutput();
    // In the Decrypt row the field already holds /d/picked.TXT, yet browsing starts at the pattern
    // *.* and the picked name replaces the proposal.
    EXPECT_EQ(sui.lastInitialFileName(), r.outPattern);
    EXPECT_EQ(on(p).OutFileName->text(), "/d/out.bin");
  }
  // A cancelled browse keeps the field.
  sui.fileName(std::nullopt);
  p.browseInput();
  // The name is the one picked in the last row of the loop.
  EXPECT_EQ(on(p).InFileName->text(), "/d/picked.SEC");
}

// Each message starts with the field name of the mode, so the same check speaks of 変換元 in a
// conversion and of 複写元 in a copy.
TEST_F(FilePair, OkRunsTheChecksWithTheFieldNamesInFront) {
  const QString plain = path("a.txt"), sec = path("b.SEC");
  // The sources exist, so the rows that use them get past the existence check and fail at the one
  // they are meant for.
  writeBytes(plain, "abc");
  writeBytes(sec, "x");
  const struct {
    PairMode mode;
    QString in, out, message;
  } rows[] = {
      {PairMode::Encrypt, "", path("o.SEC"), "変換元ファイルを指定してください"},
      {PairMode::Encrypt, plain, "", "変換先ファイルを指定してください"},
      {PairMode::Copy, path("none.txt"), path("o.txt"), "複写元ファイルが存在しません"},
      // Letter case counts in these checks.
      {PairMode::Encrypt, plain, path("o.sec"), "変換先が暗号化ファイルではありません"},
      {PairMode::Decrypt, sec, path("o.SEC"), "変換先が暗号化ファイルです"},
      {PairMode::Move, sec, path("o.txt"), "移動先の拡張子を SEC にしてください"},
  };
  for (const auto& r : rows) {
    sui.clear();
    sui.dialog([&r](QDialog& d) {
      auto& p = dynamic_cast<FilePairDialog&>(d);
      on(p).InFileName->setText(r.in);
      on(p).OutFileName->setText(r.out);
      on(p).OKBtn->click();
      EXPECT_TRUE(p.isVisible());  // the dialog stays for a correction
      on(p).CancelBtn->click();
      return p.result();
    });
    EXPECT_FALSE(pair().ask(r.mode));
    // Exactly one text: the first check that fails ends the run. For instance o.sec as the target
    // of an encryption is refused as not being an encrypted file, because its extension is in
    // small letters.
    EXPECT_EQ(sui.texts(), QStringList({r.message}));
  }
}

TEST_F(FilePair, ExistingOutputIsReplacedOnlyAfterYes) {
  const QString in = path("a.txt"), out = path("a.SEC");
  writeBytes(in, "abc");
  writeBytes(out, "old");
  // The dialog only checks the names and writes nothing, so a.SEC still exists for the second
  // round.
  for (Answer a : {Answer::No, Answer::Yes}) {
    sui.clear();
    sui.answer(a);
    bool stayed = false;
    sui.dialog([&](QDialog& d) {
      auto& p = dynamic_cast<FilePairDialog&>(d);
      on(p).InFileName->setText(in);
      on(p).OutFileName->setText(out);
      on(p).OKBtn->click();
      // After No the dialog is not accepted and waits for another try; after Yes it has accepted.
      stayed = p.result() != QDialog::Accepted;
      // Cancel is needed just in the No round to end the dialog; after Yes the accepted result has
      // to stand.
      if (stayed) on(p).CancelBtn->click();
      return p.result();
    });
    EXPECT_EQ(pair().ask(PairMode::Encrypt), a == Answer::Yes);
    EXPECT_EQ(stayed, a == Answer::No);
    EXPECT_EQ(sui.texts(), QStringList({out + " はすでに存在します。上書きしてもいいですか？"}));
  }
}

// The labels still read 変換前 and 変換後 here, because the names of the mode arrive with a showing.
TEST_F(FilePair, ChecksWithoutShowingUseTheCaptionsNotYetReplaced) {
  // A command-line conversion never shows the dialog.
  on(pair()).InFileName->setText(path("missing.txt"));
  on(pair()).OutFileName->setText(path("o.SEC"));
  EXPECT_FALSE(pair().checkWithoutShowing(PairMode::Encrypt));
  // The message says 変換前, where a shown dialog would say 変換元.
  EXPECT_EQ(sui.texts(), QStringList({"変換前ファイルが存在しません"}));

  // A name quoted in a message keeps its own text, field names and all.
  const QString in = path("a.txt"), out = path("変換先/b.SEC"), list = path("変換先/b.SCX");
  writeBytes(in, "abc");
  QDir(dirPath()).mkdir("変換先");
  // A link to a target that does not exist takes the place of the companion list b.SCX, which
  // makes the check refuse the output.
  ASSERT_EQ(::symlink("elsewhere", list.toStdString().c_str()), 0);
  sui.clear();
  on(pair()).InFileName->setText(in);
  on(pair()).OutFileName->setText(out);
  EXPECT_FALSE(pair().checkWithoutShowing(PairMode::Encrypt));
  ASSERT_EQ(sui.texts().size(), 1);
  // The field name in front is 変換後, while 変換先 inside the path stays as it is.
  EXPECT_TRUE(sui.texts()[0].startsWith("変換後のゼロバイト一覧ファイル " + list + " が"))
      << sui.texts()[0].toStdString();
}

}  // namespace
}  // namespace rokuza::gui::test
