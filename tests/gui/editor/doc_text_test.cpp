// The editor's text against the bytes on disk.
#include "gui/editor/doc_text.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace rokuza::gui {
namespace {

// CR LF, LF and a lone CR each become one line feed. CR LF must not count twice, or an empty line
// would appear between a and b.
TEST(DocText, LineEndsOfEveryKindAreRead) {
  auto d = decodeTextFile("a\r\nb\nc\rd");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->text, "a\nb\nc\nd");
  EXPECT_TRUE(d->format.crlf);  // any CR LF: written back with CR LF
}

TEST(DocText, EncodingIsChosenByTheBytes) {
  EXPECT_EQ(decodeTextFile("abc")->format.encoding, TextEncoding::Cp932);
  // These three bytes would also decode as CP932, so this shows that UTF-8 is preferred where both
  // fit.
  EXPECT_EQ(decodeTextFile("\xE6\x97\xA5")->format.encoding, TextEncoding::Utf8);  // 日 in UTF-8
  // 0x93 cannot start a UTF-8 character, which leaves CP932.
  auto sjis = decodeTextFile("\x93\xFA");                                          // 日 in CP932
  ASSERT_TRUE(sjis);
  EXPECT_EQ(sjis->format.encoding, TextEncoding::Cp932);
  EXPECT_EQ(sjis->text, QString::fromUtf8("日"));
}

TEST(DocText, EncodeReportsTheFirstCharacterThatCannotBeStored) {
  struct Case {
    QString text;
    TextEncoding enc;
    int line, column;
    // Holds the whole character, both surrogates of the emoji included; a zero character is
    // reported as the two visible characters \0.
    QString bad;
  } cases[] = {
      {QString::fromUtf8("ab\nc😀d"), TextEncoding::Cp932, 2, 2, QString::fromUtf8("😀")},
      {QString::fromUtf8("x\n\ny€"), TextEncoding::Cp932, 3, 2, QString::fromUtf8("€")},
      {QString("a") + QChar(0) + "b", TextEncoding::Utf8, 1, 2, "\\0"},
      {QString("a") + QChar(0xD800), TextEncoding::Utf8, 1, 2, QString(QChar(0xD800))},
  };
  for (auto& c : cases) {
    EncodedText e = encodeText(c.text, {c.enc, true});
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.line, c.line) << c.text.toStdString();
    EXPECT_EQ(e.column, c.column) << c.text.toStdString();
    EXPECT_EQ(e.badChar, c.bad);
  }
}

TEST(DocText, EncodeWritesTheChosenLineEnds) {
  QString t = QString::fromUtf8("日本\n語\n");
  EXPECT_EQ(encodeText(t, {TextEncoding::Cp932, true}).bytes, *text::toCp932("日本\r\n語\r\n"));
  EXPECT_EQ(encodeText(t, {TextEncoding::Utf8, false}).bytes, "日本\n語\n");
  // Qt's paragraph and line separators become line feeds, as CR LF does.
  EXPECT_EQ(plainFromDocumentRaw(QString("a") + QChar::ParagraphSeparator + "b" +
                                 QChar::LineSeparator + "c\r\nd"),
            "a\nb\nc\nd");
}

}  // namespace
}  // namespace rokuza::gui
