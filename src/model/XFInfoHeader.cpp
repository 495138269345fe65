/*
 * Keeps the song's two XF information header events and their field records in step. SetXFDefaults
 * fills both records with standard values, joins them into the byte texts and detaches the events.
 * ReadXFInfoHeader splits the data of whichever events are attached into the records.
 * WriteXFInfoHeader rebuilds the records from the window's texts, rejoins them and, holding
 * ChainMutex, puts the new bytes into the attached events. XFInfoTextsShown goes the other way,
 * from the records to the six texts the window shows, and every field passes through Win1252
 * between text and bytes.
 */
#include <QStringList>
#include <algorithm>
#include <mutex>

#include "base/CheckedMath.h"
#include "base/Clock.h"
#include "base/Win1252.h"
#include "model/SongModel.h"

namespace {

const QChar FieldSeparator = QLatin1Char(':');
const QString NoEntry = QStringLiteral("-");

// The fields are joined in array order, so N fields always give N-1 separators and an empty field
// keeps its slot: "XFln", "L1" and "-" give "XFln:L1:-".
template <std::size_t N>
QByteArray JoinedFields(const std::array<QString*, N>& fields) {
  QStringList texts;
  for (const QString* field : fields) texts.append(*field);
  return EncodeWin1252(texts.join(FieldSeparator));
}

// Field i of the record takes the i-th piece of the text, as far as both go; a
// trailing ":" starts no further piece.
template <std::size_t N>
void SplitIntoFields(const QByteArray& data, const std::array<QString*, N>& fields) {
  // Empty data splits into one empty piece, which the next line drops, so no field changes.
  QStringList pieces = DecodeWin1252(data).split(FieldSeparator);
  if (pieces.last().isEmpty()) pieces.removeLast();
  // Pieces past the record's end are ignored, and fields past the text's end keep their earlier
  // values: 15 pieces fill all 13 common fields, while 10 pieces leave fields 10 to 12 as they
  // were.
  const std::size_t count = std::min<std::size_t>(N, pieces.size());
  for (std::size_t i = 0; i < count; ++i) *fields[i] = pieces[qsizetype(i)];
}

// An edit's text as a header field: "-" when empty, and ":" turned into ";" so
// that the text stays one field when the header is read back.
QString FieldFromEdit(const QString& text) {
  // "-" is what XFInfoTextsShown reads back as no entry, so an emptied edit comes back as an empty
  // edit.
  if (text.isEmpty()) return NoEntry;
  QString field = text;
  field.replace(FieldSeparator, QLatin1Char(';'));
  return field;
}

void ReplaceEventData(TypMidiEvent& event, const QByteArray& data) {
  // DLength is kept equal to the new data's byte count, narrowed to 32 bits through CheckedNarrow.
  event.Meta = data;
  event.DLength = CheckedNarrow<std::int32_t>(data.size());
}

}  // namespace

QString XFHeaderDate(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

void TSongModel::SetXFDefaults() {
  // The date is today's, and the descriptive fields get the same standard values that
  // WriteXFInfoHeader uses for a song without a common header event.
  XF_IHDCommonData = TXF_IHDCommonData{
      QStringLiteral("XFhd"), XFHeaderDate(Today()), QStringLiteral("DE"), NoEntry, NoEntry,
      QStringLiteral("1"), QStringLiteral("no"), NoEntry, NoEntry, NoEntry, NoEntry, NoEntry,
      NoEntry};
  XF_IHDLangData = TXF_IHDLangData{QStringLiteral("XFln"), QStringLiteral("L1"),
                                   QStringLiteral("Song name"), NoEntry, NoEntry, NoEntry,
                                   NoEntry, NoEntry};
  XF_IHDCommonAStr = JoinedFields(XF_IHDCommonData.Fields());
  XF_IHDLangAStr = JoinedFields(XF_IHDLangData.Fields());
  XF_LyrHeaderStr = QByteArrayLiteral("$Lyrc:1:0:L1");
  // QByteArrayLiteral takes its size from the literal, so the embedded zero bytes are kept.
  XF_VersionStr = QByteArrayLiteral("\x43\x7B\x00" "XF02" "\x00\x11");
  // With no events attached, ReadXFInfoHeader leaves the records alone, and WriteXFInfoHeader
  // fills in the standard descriptive values and writes no event data.
  XF_IHDCommonEvent = nullptr;
  XF_IHDLangEvent = nullptr;
  XF_LyrHeaderEvent = nullptr;
  XF_VersionEvent = nullptr;
}

void TSongModel::ReadXFInfoHeader() {
  // A header without an event keeps its record and byte text as they were.
  if (XF_IHDCommonEvent) {
    XF_IHDCommonAStr = XF_IHDCommonEvent->Meta;
    SplitIntoFields(XF_IHDCommonAStr, XF_IHDCommonData.Fields());
  }
  if (XF_IHDLangEvent) {
    XF_IHDLangAStr = XF_IHDLangEvent->Meta;
    SplitIntoFields(XF_IHDLangAStr, XF_IHDLangData.Fields());
  }
}

// The descriptive fields a song's own header holds (country, category, beat,
// instrument, vocal gender, keyword, language) are kept; a song without that
// header gets the standard values.
void TSongModel::WriteXFInfoHeader(const TXFInfoTexts& texts) {
  TXF_IHDCommonData& common = XF_IHDCommonData;
  common.HeaderID = QStringLiteral("XFhd");
  // Each write stamps the current date, whatever date the song's header held.
  common.Date = XFHeaderDate(Today());
  if (!XF_IHDCommonEvent) {
    common.Country = QStringLiteral("DE");
    common.Category = NoEntry;
    common.Beat = NoEntry;
    common.Instrument = NoEntry;
    common.VocalGender = QStringLiteral("no");
    common.Keyword = NoEntry;
  }
  common.Composer = FieldFromEdit(texts.Composer);
  common.Lyricist = FieldFromEdit(texts.Lyricist);
  common.Arranger = FieldFromEdit(texts.Arranger);
  common.Performer = FieldFromEdit(texts.Performer);
  common.Programmer = FieldFromEdit(texts.Programmer);
  XF_IHDCommonAStr = JoinedFields(common.Fields());

  TXF_IHDLangData& lang = XF_IHDLangData;
  lang.HeaderID = QStringLiteral("XFln");
  // An existing language header keeps its language field; only a song without one gets "L1".
  if (!XF_IHDLangEvent) lang.Language = QStringLiteral("L1");
  lang.SongName = FieldFromEdit(texts.SongName);
  // These copies are the values already converted by FieldFromEdit, so both headers carry the same
  // credit text.
  lang.Composer = common.Composer;
  lang.Lyricist = common.Lyricist;
  lang.Arranger = common.Arranger;
  lang.Performer = common.Performer;
  lang.Programmer = common.Programmer;
  XF_IHDLangAStr = JoinedFields(lang.Fields());

  // Only the replacement of the events' data happens under the lock; the records and byte texts
  // are built before it is taken.
  const std::lock_guard lock(ChainMutex());
  if (XF_IHDCommonEvent) ReplaceEventData(*XF_IHDCommonEvent, XF_IHDCommonAStr);
  if (XF_IHDLangEvent) ReplaceEventData(*XF_IHDLangEvent, XF_IHDLangAStr);
}

TXFInfoTexts XFInfoTextsShown(const TXF_IHDLangData& lang, const TXF_IHDCommonData& common) {
  // A credit is taken from the language header first: lang "-" and common "X" give "X", and both
  // "-" give an empty text. The song name is shown as stored, even when it is "-".
  const auto credit = [](const QString& langField, const QString& commonField) {
    if (langField != NoEntry) return langField;
    return commonField != NoEntry ? commonField : QString();
  };
  TXFInfoTexts texts;
  texts.SongName = lang.SongName;
  texts.Composer = credit(lang.Composer, common.Composer);
  texts.Lyricist = credit(lang.Lyricist, common.Lyricist);
  texts.Arranger = credit(lang.Arranger, common.Arranger);
  texts.Performer = credit(lang.Performer, common.Performer);
  texts.Programmer = credit(lang.Programmer, common.Programmer);
  return texts;
}
