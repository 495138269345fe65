/*
 * Checks the XF information header of TSongModel: the defaults from SetXFDefaults,
 * ReadXFInfoHeader splitting the common and language header events into their field records,
 * WriteXFInfoHeader joining edited texts back, and XFInfoTextsShown choosing the credits to
 * display. Tests that depend on the date pin today through TTodayScope so the written headers can
 * be predicted. Songs come from the shared builders, and the karaoke chain is compared before and
 * after a write.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "base/Clock.h"
#include "base/Win1252.h"
#include "model/SongModel.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/XFHeaderSong.h"

namespace {

// Injects the date that the header writes as today's.
class TTodayScope {
 public:
  // Sets today's date for the life of the object and clears it with a null QDate on destruction,
  // so the date cannot leak into later tests.
  explicit TTodayScope(const QDate& date) { SetTodayForTests(date); }
  ~TTodayScope() { SetTodayForTests(QDate()); }
};

// Copies the values behind the record's field pointers into a list in field order, so a whole
// record can be compared with one colon-joined string.
template <std::size_t N>
QStringList FieldValues(const std::array<QString*, N>& fields) {
  QStringList values;
  for (const QString* field : fields) values.append(*field);
  return values;
}

QStringList Split(const char* joined) { return QString::fromLatin1(joined).split(QLatin1Char(':')); }

// A full common header ending with the keyword KW, and a language header in L2 with every credit
// set, used to see which fields a write keeps.
const QByteArray KaraokeCommon = QByteArrayLiteral("XFhd:1999/12/31:JP:Pop:4/4:Piano:female:A:B:C:D:E:KW");
const QByteArray KaraokeLang = QByteArrayLiteral("XFln:L2:Old title:A:B:C:D:E");

}  // namespace

// Pointers aimed at a stale local event and a country of JP must all be reset: each header pointer
// becomes null, and the strings and records return to their defaults with today's date.
TEST(XFInfoHeader, DefaultsOfEveryLoad) {
  const TTodayScope today(QDate(2024, 3, 7));
  TSongModel song;
  TypMidiEvent stale;
  song.XF_IHDCommonEvent = song.XF_IHDLangEvent = song.XF_LyrHeaderEvent = song.XF_VersionEvent = &stale;
  song.XF_IHDCommonData.Country = QStringLiteral("JP");
  song.SetXFDefaults();

  EXPECT_EQ(song.XF_IHDCommonAStr, QByteArrayLiteral("XFhd:2024/03/07:DE:-:-:1:no:-:-:-:-:-:-"));
  EXPECT_EQ(song.XF_IHDLangAStr, QByteArrayLiteral("XFln:L1:Song name:-:-:-:-:-"));
  EXPECT_EQ(FieldValues(song.XF_IHDCommonData.Fields()), Split("XFhd:2024/03/07:DE:-:-:1:no:-:-:-:-:-:-"));
  EXPECT_EQ(FieldValues(song.XF_IHDLangData.Fields()), Split("XFln:L1:Song name:-:-:-:-:-"));
  EXPECT_EQ(song.XF_LyrHeaderStr, QByteArrayLiteral("$Lyrc:1:0:L1"));
  EXPECT_EQ(song.XF_VersionStr, Bytes({0x43, 0x7B, 0x00, 0x58, 0x46, 0x30, 0x32, 0x00, 0x11}));
  EXPECT_EQ(song.XF_IHDCommonEvent, nullptr);
  EXPECT_EQ(song.XF_IHDLangEvent, nullptr);
  EXPECT_EQ(song.XF_LyrHeaderEvent, nullptr);
  EXPECT_EQ(song.XF_VersionEvent, nullptr);
}

TEST(XFInfoHeader, DateAlwaysUsesSlashes) {
  // The default locale is saved and restored because setDefault changes it for the whole process;
  // years below 1000 are zero-padded to four digits.
  const QLocale previous;
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Dutch),
                               QLocale(QLocale::C)}) {
    QLocale::setDefault(locale);
    EXPECT_EQ(XFHeaderDate(QDate(2024, 5, 1)), QStringLiteral("2024/05/01")) << locale.name().toStdString();
    EXPECT_EQ(XFHeaderDate(QDate(987, 12, 31)), QStringLiteral("0987/12/31"));
  }
  QLocale::setDefault(previous);
}

// Only the language event is set, so the common record must stay as it was. Data fields fill the
// record in order, record fields past the data keep their old values, and the raw bytes decode as
// Windows-1252, so 0xE9 becomes é.
TEST(XFInfoHeader, ReadSplitsEachEventIntoItsRecord) {
  struct Case {
    const char* data;
    const char* fields;  // the language record afterwards; "old" fields were not touched
  };
  const Case cases[] = {
      {"XFln:L1:Title", "XFln:L1:Title:old:old:old:old:old"},
      {"XFln:L2:Song:", "XFln:L2:Song:old:old:old:old:old"},     // a trailing ":" adds no field
      {"XFln::Song::", "XFln::Song::old:old:old:old"},            // empty fields inside are fields
      {"XFln:L1:S:C:L:A:P:G:extra:more", "XFln:L1:S:C:L:A:P:G"},  // fields beyond the record
      {"XFln:L1:Caf\xE9", "XFln:L1:Caf\u00E9:old:old:old:old:old"},
  };
  for (const Case& c : cases) {
    TSongModel song;
    for (QString* field : song.XF_IHDLangData.Fields()) *field = QStringLiteral("old");
    song.XF_IHDCommonData.Country = QStringLiteral("kept");
    TypMidiEvent event;
    event.Meta = QByteArray(c.data);
    song.XF_IHDLangEvent = &event;
    song.ReadXFInfoHeader();
    EXPECT_EQ(FieldValues(song.XF_IHDLangData.Fields()), QString::fromUtf8(c.fields).split(u':')) << c.data;
    EXPECT_EQ(song.XF_IHDLangAStr, event.Meta);
    EXPECT_EQ(song.XF_IHDCommonData.Country, QStringLiteral("kept"));
  }

  // With the common event set, its thirteen colon-separated parts fill the common record in order.
  TSongModel song;
  TypMidiEvent common;
  common.Meta = QByteArrayLiteral("XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F");
  song.XF_IHDCommonEvent = &common;
  song.ReadXFInfoHeader();
  EXPECT_EQ(song.XF_IHDCommonData.Country, QStringLiteral("JP"));
  EXPECT_EQ(song.XF_IHDCommonData.Composer, QStringLiteral("A"));
  EXPECT_EQ(song.XF_IHDCommonData.Keyword, QStringLiteral("F"));
  EXPECT_EQ(FieldValues(song.XF_IHDCommonData.Fields()), Split("XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F"));
}

// The first load reads the file's headers, and the fields missing after "Title" show "-" because
// the load starts from defaults. The second load has no header events and must keep nothing from
// the first: the pointers return to null and the defaults come back.
TEST(XFInfoHeader, EveryLoadStartsFromTheDefaultsAndReadsTheFilesHeader) {
  const TTodayScope today(QDate(2024, 3, 7));
  TSongModel song;
  LoadKaraokeSong(song, KaraokeCommon, QByteArrayLiteral("XFln:L2:Title"));
  EXPECT_EQ(song.XF_IHDCommonAStr, KaraokeCommon);
  EXPECT_EQ(FieldValues(song.XF_IHDCommonData.Fields()), QString::fromLatin1(KaraokeCommon).split(u':'));
  EXPECT_EQ(song.XF_IHDLangAStr, QByteArrayLiteral("XFln:L2:Title"));
  EXPECT_EQ(FieldValues(song.XF_IHDLangData.Fields()), Split("XFln:L2:Title:-:-:-:-:-"));
  EXPECT_EQ(song.XF_IHDCommonEvent->Meta, KaraokeCommon);

  LoadKaraokeSong(song, {}, {});
  EXPECT_EQ(song.XF_IHDCommonEvent, nullptr);
  EXPECT_EQ(song.XF_IHDLangEvent, nullptr);
  EXPECT_EQ(song.XF_IHDCommonAStr, QByteArrayLiteral("XFhd:2024/03/07:DE:-:-:1:no:-:-:-:-:-:-"));
  EXPECT_EQ(FieldValues(song.XF_IHDLangData.Fields()), Split("XFln:L1:Song name:-:-:-:-:-"));
  EXPECT_TRUE(SongInvariantsHold(song));
}

// With no header events in the song, a write updates only the song's strings and records, so no
// event is inserted and the karaoke chain stays the same. Empty texts become "-", including the
// song name that the default had set to "Song name".
TEST(XFInfoHeader, OkWithoutHeaderEventsWritesTheStandardHeader) {
  const TTodayScope today(QDate(2024, 3, 7));
  TSongModel song;
  LoadKaraokeSong(song, {}, {});
  const QByteArrayList before = ChainData(song.MidiTrack[1]);

  TXFInfoTexts texts;
  texts.Composer = QStringLiteral("Composer name");
  texts.Performer = QStringLiteral("Performer name");
  song.WriteXFInfoHeader(texts);
  EXPECT_EQ(song.XF_IHDCommonAStr,
            QByteArrayLiteral("XFhd:2024/03/07:DE:-:-:-:no:Composer name:-:-:Performer name:-:-"));
  EXPECT_EQ(song.XF_IHDLangAStr, QByteArrayLiteral("XFln:L1:-:Composer name:-:-:Performer name:-"));

  song.WriteXFInfoHeader(TXFInfoTexts{});
  EXPECT_EQ(song.XF_IHDCommonAStr, QByteArrayLiteral("XFhd:2024/03/07:DE:-:-:-:no:-:-:-:-:-:-"));
  EXPECT_EQ(song.XF_IHDLangAStr, QByteArrayLiteral("XFln:L1:-:-:-:-:-:-"));

  EXPECT_EQ(song.XF_IHDCommonEvent, nullptr);  // no event is added
  EXPECT_EQ(song.XF_IHDLangEvent, nullptr);
  EXPECT_EQ(ChainData(song.MidiTrack[1]), before);
}

// The existing events are kept and their data replaced, with DLength updated to match, so each
// node stays linked once in the karaoke track. Texts map by position to song name, composer,
// lyricist, arranger, performer and programmer, and empty ones become "-". The date becomes
// today's, while L2 and the common fields outside the texts, from JP through female and the
// keyword KW, are kept.
TEST(XFInfoHeader, OkRewritesTheSongsOwnEventsInPlaceAndKeepsTheirDescription) {
  const TTodayScope today(QDate(2024, 3, 7));
  TSongModel song;
  LoadKaraokeSong(song, KaraokeCommon, KaraokeLang);
  const PtrMidiEvent common = song.XF_IHDCommonEvent;
  const PtrMidiEvent lang = song.XF_IHDLangEvent;

  song.WriteXFInfoHeader(TXFInfoTexts{QStringLiteral("New title"), QStringLiteral("Comp"), {},
                                      {}, QStringLiteral("Singer"), {}});
  const QByteArray newCommon = QByteArrayLiteral("XFhd:2024/03/07:JP:Pop:4/4:Piano:female:Comp:-:-:Singer:-:KW");
  const QByteArray newLang = QByteArrayLiteral("XFln:L2:New title:Comp:-:-:Singer:-");
  EXPECT_EQ(song.XF_IHDCommonAStr, newCommon);
  EXPECT_EQ(song.XF_IHDLangAStr, newLang);
  EXPECT_EQ(song.XF_IHDCommonEvent, common);
  EXPECT_EQ(song.XF_IHDLangEvent, lang);
  EXPECT_EQ(common->Meta, newCommon);
  EXPECT_EQ(common->DLength, newCommon.size());
  EXPECT_EQ(lang->Meta, newLang);
  EXPECT_EQ(lang->DLength, newLang.size());
  const std::vector<PtrMidiEvent> karaoke = ChainNodes(song.MidiTrack[1]);
  EXPECT_EQ(std::count(karaoke.begin(), karaoke.end(), common), 1);  // still linked in its track
  EXPECT_EQ(std::count(karaoke.begin(), karaoke.end(), lang), 1);
  EXPECT_TRUE(SongInvariantsHold(song));
}

// A colon would split the field, so it becomes a semicolon. An empty text becomes "-", a blank
// stays, and characters are encoded in Windows-1252 with "?" for those it lacks and 0x80 for the
// euro sign. The same text goes to song name and composer, which are checked in language field 2
// and common field 7. Reading back decodes the written field and leaves the programmer as written.
TEST(XFInfoHeader, EditTextsBecomeSingleFieldsInTheCodePage) {
  struct Case {
    QString edit;
    QByteArray field;
  };
  const Case cases[] = {
      {QStringLiteral("Live: Berlin"), QByteArrayLiteral("Live; Berlin")},
      {QStringLiteral("a:b::c"), QByteArrayLiteral("a;b;;c")},
      {QString(), QByteArrayLiteral("-")},
      {QStringLiteral(" "), QByteArrayLiteral(" ")},
      {QStringLiteral("\u00E9t\u00E9"), QByteArrayLiteral("\xE9t\xE9")},
      {QStringLiteral("\u0141\u00F3d\u017A"), QByteArrayLiteral("?\xF3""d?")},
      {QStringLiteral("\u20AC 5"), QByteArrayLiteral("\x80 5")},
  };
  for (const Case& c : cases) {
    TSongModel song;
    LoadKaraokeSong(song, KaraokeCommon, KaraokeLang);
    song.WriteXFInfoHeader(TXFInfoTexts{c.edit, c.edit, {}, {}, {}, {}});
    const QByteArray joined = song.XF_IHDLangEvent->Meta;
    EXPECT_EQ(joined.split(':').value(2), c.field) << c.edit.toStdString();
    EXPECT_EQ(song.XF_IHDCommonAStr.split(':').value(7), c.field) << c.edit.toStdString();

    const TXF_IHDLangData written = song.XF_IHDLangData;
    song.ReadXFInfoHeader();  // read back, the header has the same fields
    EXPECT_EQ(song.XF_IHDLangData.SongName, DecodeWin1252(c.field));
    EXPECT_EQ(song.XF_IHDLangData.Programmer, written.Programmer);
  }
}

// A credit in the language header wins. A "-" there falls back to the common header, and "-" in
// both shows as empty. An empty language credit is not "-", so it stays empty without falling
// back.
TEST(XFInfoHeader, ShownCreditsFallBackToTheCommonHeader) {
  struct Case {
    const char* lang;
    const char* common;
    const char* shown;
  };
  const Case cases[] = {{"-", "-", ""}, {"-", "A", "A"}, {"B", "A", "B"}, {"", "A", ""}};
  for (const Case& c : cases) {
    TXF_IHDLangData lang;
    TXF_IHDCommonData common;
    lang.SongName = QStringLiteral("-");
    for (QString* field : {&lang.Composer, &lang.Lyricist, &lang.Arranger, &lang.Performer, &lang.Programmer})
      *field = QString::fromUtf8(c.lang);
    for (QString* field :
         {&common.Composer, &common.Lyricist, &common.Arranger, &common.Performer, &common.Programmer})
      *field = QString::fromUtf8(c.common);
    const TXFInfoTexts shown = XFInfoTextsShown(lang, common);
    EXPECT_EQ(shown.SongName, "-") << c.lang << "/" << c.common;  // copied as it is
    for (const QString& credit : {shown.Composer, shown.Lyricist, shown.Arranger, shown.Performer, shown.Programmer})
      EXPECT_EQ(credit, QString::fromUtf8(c.shown)) << c.lang << "/" << c.common;
  }
}
