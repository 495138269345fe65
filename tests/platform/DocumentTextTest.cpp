// The text of lyrics documents: each format's rules on documents built in the
// test, and damaged documents that must be refused, quickly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "DocumentBuilders.h"
#include "platform/DocumentText.h"
#include "support/QtPrinters.h"

namespace {

// Expects the Lines outcome; on any other outcome the test fails and whatever Lines holds is
// returned.
QStringList LinesOf(const QByteArray& bytes, TDocumentFormat format) {
  const TDocumentText text = DocumentTextOf(bytes, format);
  EXPECT_EQ(text.Outcome, TDocumentOutcome::Lines);
  return text.Lines;
}

TDocumentOutcome OutcomeOf(const QByteArray& bytes, TDocumentFormat format) {
  return DocumentTextOf(bytes, format).Outcome;
}

// Single-member archives; the "no document.xml" case below shows that another member name is
// refused.
QByteArray Docx(const QByteArray& body) { return ZipArchive({{"word/document.xml", WordXml(body)}}); }
QByteArray Odt(const QByteArray& text) { return ZipArchive({{"content.xml", OpenDocumentXml(text)}}); }

}  // namespace

// Bytes that are not valid UTF-8, such as E4 and 80 in the first case, still read as Windows-1252
// ä and €.
TEST(PlainText, EncodingsAndLineEnds) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList lines;
  };
  // CRLF and a lone CR each count as one break. In "a\rb\r\rc" the doubled CR yields an empty
  // line, while in "a\n\n" only the final break adds no line, leaving "a" and one empty line.
  const Case cases[] = {
      {"Windows-1252", "K\xE4se \x80", {u"Käse €"_qs}},
      {"UTF-8", "K\xC3\xA4se\r\n\xE2\x82\xAC", {u"Käse"_qs, u"€"_qs}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF\xC3\xA4\n", {u"ä"_qs}},
      {"UTF-16LE", QByteArray("\xFF\xFE\xE4\0\n\0b\0", 8), {u"ä"_qs, u"b"_qs}},
      {"UTF-16BE", QByteArray("\xFE\xFF\0\xE4\0\r\0b", 8), {u"ä"_qs, u"b"_qs}},
      {"CR alone ends a line", "a\rb\r\rc", {u"a"_qs, u"b"_qs, QString(), u"c"_qs}},
      {"a final break adds no line", "a\n\n", {u"a"_qs, QString()}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.bytes, TDocumentFormat::Txt), c.lines) << c.what;
  // Empty input gives NoText rather than an empty list.
  EXPECT_EQ(OutcomeOf("", TDocumentFormat::Txt), TDocumentOutcome::NoText);
}

TEST(RtfText, VisibleTextLineByLine) {
  struct Case {
    const char* what;
    QByteArray rtf;
    QStringList lines;
  };
  const Case cases[] = {
      {"hex bytes and paragraphs", "{\\rtf1\\ansi S\\'e4nger\\par\r\nzwei}", {u"Sänger"_qs, u"zwei"_qs}},
      {"Unicode with a fallback", "{\\rtf1 Heut\\u8217? ist}", {u"Heut’ ist"_qs}},
      {"two fallback bytes", "{\\rtf1\\uc2 a\\u8364\\'80\\'80b}", {u"a€b"_qs}},
      {"a negative code unit", "{\\rtf1 \\u-4064?x}", {QString(QChar(0xF020)) + u"x"_qs}},
      {"a surrogate pair", "{\\rtf1 a\\u-10179?\\u-8704?b}", {u"a\U0001F600b"_qs}},
      {"ignorable and skipped destinations",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}{\\info{\\title T}}{\\header H}A}",
       {u"A"_qs}},
      {"a field shows its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}}",
       {u"shown"_qs}},
      {"tab, line, page, cell and symbols",
       "{\\rtf1 a\\tab b\\line c\\page d\\cell e\\row\\~f\\_g\\-h\\{\\}\\\\}",
       {u"a\tb"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"\u00A0f-gh{}\\"_qs}},
      {"binary data is skipped", "{\\rtf1 a\\bin3 {}\\b}", {u"ab"_qs}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.rtf, TDocumentFormat::Rtf), c.lines) << c.what;
}

// \ansicpg1251 makes \' bytes use code page 1251, where E4 is U+0434; the test is skipped when Qt
// lacks that codec.
TEST(RtfText, DecodesTheDocumentsCodePage) {
  if (!QStringDecoder("windows-1251").isValid()) GTEST_SKIP() << "Qt knows no windows-1251 here";
  EXPECT_EQ(LinesOf("{\\rtf1\\ansi\\ansicpg1251 \\'e4a}", TDocumentFormat::Rtf), QStringList{u"\u0434a"_qs});
}

TEST(RtfText, DamagedDocumentsAreUnreadable) {
  const QByteArray cases[] = {
      "{\\rtf1 " + QByteArray(100000, '{'),
      "{\\rtf1 a}}",
      "{\\rtf1 a\\bin999999999 b}",
      "{\\rtf1 cut off",
      "plain text",
      "{\\rtf1 \\'zz}",
      "{\\rtf1 \\u12345678901234}",
  };
  for (const QByteArray& rtf : cases)
    EXPECT_EQ(OutcomeOf(rtf, TDocumentFormat::Rtf), TDocumentOutcome::Unreadable) << rtf.left(40).toStdString();
}

// Tab stops give no text, and runs join within a paragraph; w:tab is a tab, w:br ends a line and
// noBreakHyphen is "-". Deleted text and the field instruction are dropped while the result 7
// stays. The text box appears once although it is in both mc:Choice and mc:Fallback, and its
// enclosing paragraph still adds an empty line.
TEST(DocxText, ParagraphsRunsAndWhatIsLeftOut) {
  const QByteArray body =
      "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
      "<w:r><w:t>Heut</w:t></w:r><w:r><w:t xml:space=\"preserve\">\xE2\x80\x99 ist</w:t></w:r>"
      "<w:r><w:tab/><w:t>Tag</w:t><w:br/><w:t>A</w:t><w:noBreakHyphen/><w:t>B</w:t></w:r>"
      "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r></w:p>"
      "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx><w:txbxContent>"
      "<w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent></wps:txbx></w:drawing></mc:Choice>"
      "<mc:Fallback><w:pict><v:textbox><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p>"
      "</w:txbxContent></v:textbox></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>one</w:t></w:r></w:p></w:tc>"
      "<w:tc><w:p><w:r><w:t>two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  EXPECT_EQ(LinesOf(Docx(body), TDocumentFormat::Docx),
            (QStringList{u"Heut’ ist\tTag"_qs, u"A-B7"_qs, u"Box"_qs, QString(), u"one"_qs, u"two"_qs}));
}

// text:s with c="3" gives three spaces and without c gives one. The annotation with its creator,
// the note body and the tracked changes are all dropped, so e and f join as "ef"; each table cell
// is its own line.
TEST(OdtText, ParagraphsHeadingsAndWhatIsLeftOut) {
  const QByteArray text =
      "<text:h>Titel</text:h>"
      "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d<text:line-break/>"
      "<text:span>e</text:span>"
      "<office:annotation><dc:creator>X</dc:creator><text:p>comment</text:p></office:annotation>"
      "<text:note><text:note-body><text:p>note</text:p></text:note-body></text:note>f</text:p>"
      "<text:tracked-changes><text:changed-region><text:p>old</text:p></text:changed-region></text:tracked-changes>"
      "<table:table><table:table-row><table:table-cell><text:p>one</text:p></table:table-cell>"
      "<table:table-cell><text:p>two</text:p></table:table-cell></table:table-row></table:table>";
  EXPECT_EQ(LinesOf(Odt(text), TDocumentFormat::Odt),
            (QStringList{u"Titel"_qs, u"a   b c\td"_qs, u"ef"_qs, u"one"_qs, u"two"_qs}));
}

TEST(ZipDocuments, DamagedDocumentsAreUnreadable) {
  const QByteArray docx = Docx("<w:p><w:r><w:t>a</w:t></w:r></w:p>");
  // 64 MiB plus one byte of spaces, just over the limit named by the first case, although it
  // compresses to little.
  const QByteArray bomb(64 * 1024 * 1024 + 1, ' ');
  struct Case {
    const char* what;
    QByteArray bytes;
    TDocumentFormat format;
  };
  // The entities expand 100 x's by 10, 10 and 10, then 8 uses of e, to 800,000 characters.
  // "PK\x03\x04" begins like a zip local header, but no archive follows it.
  const Case cases[] = {
      {"a member beyond 64 MiB", ZipArchive({{"word/document.xml", bomb}}), TDocumentFormat::Docx},
      {"a truncated archive", docx.left(docx.size() / 2), TDocumentFormat::Docx},
      {"no document.xml", ZipArchive({{"word/other.xml", "<a/>"}}), TDocumentFormat::Docx},
      {"an encrypted document", ZipArchive({{"word/document.xml", WordXml("<w:p/>"), true}}),
       TDocumentFormat::Docx},
      {"damaged XML", ZipArchive({{"word/document.xml", "<w:document><w:p>"}}), TDocumentFormat::Docx},
      {"entities beyond the limit",
       ZipArchive({{"content.xml", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"" + QByteArray(100, 'x') +
                                       "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                                       "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY e \"&c;&c;&c;&c;&c;&c;&c;&c;&c;"
                                       "&c;\">]><d>&e;&e;&e;&e;&e;&e;&e;&e;</d>"}}),
       TDocumentFormat::Odt},
      {"a space count of a billion", Odt("<text:p>a<text:s text:c=\"1000000000\"/></text:p>"),
       TDocumentFormat::Odt},
      {"no zip at all", "PK\x03\x04 not really", TDocumentFormat::Odt},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcomeOf(c.bytes, c.format), TDocumentOutcome::Unreadable) << c.what;
}

namespace {

// A Word document of a compressed piece and a UTF-16 piece in the given table
// stream, its WordDocument stream in sectors or in the mini stream.
QByteArray WordDocument(const std::vector<TWordPiece>& pieces, const TWordOptions& options = {}) {
  // The table stream's name follows bit 0x0200 of Flags, the same value WordStreams writes into
  // the FIB, so the name and the FIB agree.
  const TWordStreams streams = WordStreams(pieces, options);
  TCompoundFileBuilder file;
  file.Stream(QStringLiteral("WordDocument"), streams.Document)
      .Stream(options.Flags & 0x0200 ? QStringLiteral("1Table") : QStringLiteral("0Table"), streams.Table);
  return file.Bytes();
}

// The first piece is Windows-1252 with marks: 0x07 and 0x0B end lines, 0x1E becomes "-", 0x1F
// vanishes and \r ends the paragraph. The second is UTF-16 with a field (0x13, 0x14, 0x15) nesting
// another field in its instruction, of which only the outer result 7 is kept. The third lies
// beyond the main text length the tests set.
const std::vector<TWordPiece> kPieces = {
    {u"\u2019€ä\u0007Zelle\u000Bneu\u001Ezeile\u001Fweich\r"_qs, true},
    {u"Feld \u0013 PAGE \u0013 inner \u0014x\u0015 \u00147\u0015 \u0141\u00F3d\u017A\r"_qs, false},
    {u"not main text"_qs, false}};

}  // namespace

// Covers both table stream names and both storage paths: unpadded, WordDocument stays under 4096
// bytes and goes into the mini stream; at 6000 bytes it gets regular sectors.
TEST(WordDocText, PiecesFieldsAndMarks) {
  const QStringList expected = {u"\u2019€ä"_qs, u"Zelle"_qs, u"neu-zeileweich"_qs, u"Feld 7 Łódź"_qs};
  const std::int64_t mainText = kPieces[0].Text.size() + kPieces[1].Text.size();
  for (const std::uint16_t flags : {0x0000, 0x0200}) {
    for (const std::int64_t size : {std::int64_t(0), std::int64_t(6000)}) {
      const TWordOptions options{.Flags = flags, .MainTextLength = mainText, .DocumentSize = size};
      EXPECT_EQ(LinesOf(WordDocument(kPieces, options), TDocumentFormat::Doc), expected)
          << "flags " << flags << ", stream of " << size << " bytes";
    }
  }
}

TEST(WordDocText, DamagedDocumentsAreUnreadable) {
  const std::int64_t mainText = kPieces[0].Text.size() + kPieces[1].Text.size();
  // 6000 bytes take 12 regular sectors (6144 bytes), so FAT and size damage reach its chain.
  const TWordOptions inSectors{.MainTextLength = mainText, .DocumentSize = 6000};
  const TWordStreams streams = WordStreams(kPieces, inSectors);
  TCompoundFileBuilder builder;
  builder.Stream(QStringLiteral("WordDocument"), streams.Document).Stream(QStringLiteral("1Table"), streams.Table);
  const QByteArray good = builder.Bytes();
  // The undamaged file must read, so each refusal below comes from its own damage.
  ASSERT_EQ(OutcomeOf(good, TDocumentFormat::Doc), TDocumentOutcome::Lines);
  const std::uint32_t first = builder.FirstSector(QStringLiteral("WordDocument"));
  auto patched = [&](std::int64_t at, QByteArray bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
  auto u32 = [](std::uint32_t v) {
    const char bytes[] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    return QByteArray(bytes, 4);
  };
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The FAT entry for first + 1 points back to first, forming a loop, or to sector 100000 beyond
  // the file. 6200 exceeds the 6144 bytes of the chain, and 0x0300 adds bit 0x0100 to the table
  // flag. Cutting 600 bytes removes more than a sector of WordDocument, which Bytes writes last.
  const Case cases[] = {
      {"a FAT loop", patched(builder.FatEntryOffset(first + 1), u32(first))},
      {"a sector past the file", patched(builder.FatEntryOffset(first + 1), u32(100000))},
      {"a stream longer than its chain", patched(builder.SizeFieldOffset(QStringLiteral("WordDocument")), u32(6200))},
      {"encrypted", WordDocument(kPieces, {.Flags = 0x0300, .MainTextLength = mainText})},
      {"Word 6 (nFib 101)", WordDocument(kPieces, {.NFib = 101, .MainTextLength = mainText})},
      {"main text past the pieces", WordDocument(kPieces, {.MainTextLength = 1000})},
      {"no table stream", [&] {
         TCompoundFileBuilder file;
         return file.Stream(QStringLiteral("WordDocument"), streams.Document).Bytes();
       }()},
      {"truncated", good.left(good.size() - 600)},
      {"no compound file", QByteArray(2048, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(OutcomeOf(c.bytes, TDocumentFormat::Doc), TDocumentOutcome::Unreadable) << c.what;

  // Unpadded, the third piece (13 UTF-16 units, 26 bytes) ends the stream, so cutting 40 bytes
  // also removes the last 14 bytes of the second piece.
  TWordStreams shortDocument = WordStreams(kPieces, {.MainTextLength = mainText});
  shortDocument.Document.truncate(shortDocument.Document.size() - 40);  // into the second piece
  TCompoundFileBuilder file;
  file.Stream(QStringLiteral("WordDocument"), shortDocument.Document).Stream(QStringLiteral("1Table"), shortDocument.Table);
  EXPECT_EQ(OutcomeOf(file.Bytes(), TDocumentFormat::Doc), TDocumentOutcome::Unreadable) << "a piece past the stream";
}

TEST(ReadDocumentText, ChoosesTheReaderByTheExtension) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  // Extensions match regardless of case.
  EXPECT_EQ(ReadDocumentText(write(u"a.TXT"_qs, "eins\nzwei")).Lines, (QStringList{u"eins"_qs, u"zwei"_qs}));
  EXPECT_EQ(ReadDocumentText(write(u"b.Rtf"_qs, "{\\rtf1 r}")).Lines, QStringList{u"r"_qs});
  EXPECT_EQ(ReadDocumentText(write(u"c.docx"_qs, Docx("<w:p><w:r><w:t>d</w:t></w:r></w:p>"))).Lines,
            QStringList{u"d"_qs});
  EXPECT_EQ(ReadDocumentText(write(u"d.odt"_qs, Odt("<text:p>o</text:p>"))).Lines, QStringList{u"o"_qs});
  EXPECT_EQ(ReadDocumentText(write(u"e.txt"_qs, "")).Outcome, TDocumentOutcome::NoText);
  // An unknown extension gives NoText even for a file with text, while garbage named .doc is
  // Unreadable.
  EXPECT_EQ(ReadDocumentText(write(u"f.pdf"_qs, "text")).Outcome, TDocumentOutcome::NoText);
  EXPECT_EQ(ReadDocumentText(write(u"g.doc"_qs, "not a document")).Outcome, TDocumentOutcome::Unreadable);
  // A missing path and a directory named like a text file are both Unreadable.
  EXPECT_EQ(ReadDocumentText(folder.filePath(u"missing.txt"_qs)).Outcome, TDocumentOutcome::Unreadable);
  ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.txt"_qs));
  EXPECT_EQ(ReadDocumentText(folder.filePath(u"folder.txt"_qs)).Outcome, TDocumentOutcome::Unreadable);
  // A file of 64 MiB plus one byte must be refused.
  QFile big(folder.filePath(u"big.txt"_qs));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(64 * 1024 * 1024 + 1));  // sparse: nothing large is written
  big.close();
  EXPECT_EQ(ReadDocumentText(big.fileName()).Outcome, TDocumentOutcome::Unreadable);
}
