/*
 * Reduces a loaded song model to plain value lists that tests can compare, and names the first
 * place where two such lists differ. ContentOf walks every track's event chain for channel
 * messages and kept meta events, and sorts both lists so that a save which moves events between
 * tracks still compares equal. It copies the counted entries of the syllable, chord, tempo and
 * time-signature arrays in array order. ContentDifference then checks the lists one kind at a time
 * through ListDifference, whose Describe overloads turn the first unequal entry into a line of
 * text.
 */
#include "support/SongContent.h"

#include <algorithm>

#include "model/SongModel.h"

namespace {

// Status is shown in hex and the data bytes in decimal, e.g. a note-on at tick 480 reads "tick 480
// status 90 data 60 100".
QString Describe(const TChannelMessage& m) {
  return QStringLiteral("tick %1 status %2 data %3 %4")
      .arg(m.Tick)
      .arg(m.Status, 2, 16)
      .arg(m.Data1)
      .arg(m.Data2);
}
// A text with its control characters as \uXXXX.
QString Printable(const QString& text) {
  QString printable;
  for (const QChar c : text)
    printable += c.unicode() < 0x20
                     ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                     : QString(c);
  return printable;
}

QString Describe(const TSyllable& s) {
  return QStringLiteral("tick %1 \"%2\"").arg(s.Tick).arg(Printable(s.Text));
}
QString Describe(const TChordEntry& c) {
  return QStringLiteral("tick %1 chord %2 %3 bass %4 %5")
      .arg(c.Tick)
      .arg(c.Root, 2, 16)
      .arg(c.Type)
      .arg(c.BassNote, 2, 16)
      .arg(c.BassType);
}
QString Describe(const TMetaEntry& m) {
  return QStringLiteral("tick %1 meta %2 %3")
      .arg(m.Tick)
      .arg(m.Type, 2, 16)
      .arg(QString::fromLatin1(m.Data.toHex(' ')));
}
QString Describe(const TTempoEntry& t) {
  return QStringLiteral("tick %1 tempo %2").arg(t.Tick).arg(t.MicrosecondsPerQuarter);
}
QString Describe(const TMeterEntry& m) {
  return QStringLiteral("tick %1 metre %2/%3 %4 %5")
      .arg(m.Tick)
      .arg(m.Numerator)
      .arg(m.Denominator)
      .arg(m.ClocksPerClick)
      .arg(m.ThirtySecondsPerQuarter);
}
template <class T>
QString ListDifference(const char* what, const std::vector<T>& expected,
                       const std::vector<T>& found) {
  // The four-iterator mismatch stops at the end of the shorter list, so an extra or missing entry
  // shows as "nothing" on one side. Example: three tempo entries are expected and the two found
  // equal the first two; e points at index 2 and f at the end, giving "tempo entry 2 of 3/2:
  // expected tick ..., found nothing".
  const auto [e, f] = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
  if (e == expected.end() && f == found.end()) return QString();
  const QString name = QLatin1String(what);
  const auto index = e - expected.begin();
  const QString wanted = e == expected.end() ? QStringLiteral("nothing") : Describe(*e);
  const QString got = f == found.end() ? QStringLiteral("nothing") : Describe(*f);
  return QStringLiteral("%1 %2 of %3/%4: expected %5, found %6")
      .arg(name)
      .arg(index)
      .arg(expected.size())
      .arg(found.size())
      .arg(wanted, got);
}

bool IsKeptMeta(const TypMidiEvent& e) {
  // Requires DType 2, command 0xFF and at least one data byte, so an event of a kept type with no
  // data is left out.
  if (e.DType != 2 || e.Command != 0xFF || e.DLength == 0) return false;
  switch (e.MType) {
    case 0x51: case 0x54: case 0x58: case 0x59: case 0x7F: return true;
    default: return false;
  }
}

}  // namespace

TSongContent ContentOf(const TSongModel& song) {
  TSongContent content;
  // Only DType 1 events become messages; when DLength is not 3, Data2 is stored as 0, so a second
  // value byte is not compared for such a message.
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      if (e->DType == 1)
        content.Messages.push_back({e->Position, e->Command, e->Value[0],
                                    std::uint8_t(e->DLength == 3 ? e->Value[1] : 0)});
  // Sorting by tick, status and data makes the order independent of which track held a message and
  // of how events at equal ticks were chained.
  std::sort(content.Messages.begin(), content.Messages.end());
  // Only the first DLength bytes of Meta are taken, so anything held beyond the event's length
  // plays no part in the comparison.
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      if (IsKeptMeta(*e)) content.Metas.push_back({e->Position, e->MType, e->Meta.left(e->DLength)});
  // Metas sort by tick, then type, then bytes, as TMetaEntry's ordering defines.
  std::sort(content.Metas.begin(), content.Metas.end());
  // Only the counted entries 0 .. HyphenArrayElements - 1 are read, and elements past that count
  // are not compared; syllables, chords, tempi and metres keep their array order and are not
  // sorted.
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray.at(std::size_t(i));
    content.Syllables.push_back({entry.SongPosition, entry.Text});
  }
  for (std::int32_t i = 0; i < song.XF_Counter; ++i) {
    const TXF_Chords& chord = song.XF_ChordsArray.at(std::size_t(i));
    content.Chords.push_back(
        {chord.Position, chord.ChordOrgTone, chord.ChordIndex, chord.BassOrgTone, chord.BassIndex});
  }
  // The tempo that plays: an entry put in front at tick 0 of a first tempo
  // change far from the start plays at 120 BPM, though it keeps that change's
  // value as read.
  for (std::int32_t i = 0; i < song.TempoArrayElements; ++i) {
    const TTempo& tempo = song.TempoArray.at(std::size_t(i));
    content.Tempi.push_back({tempo.SongPosition, tempo.TempoLongInt});
  }
  for (std::int32_t i = 0; i < song.TimeSignElements; ++i) {
    const TTimeSign& meter = song.TimeSignature.at(std::size_t(i));
    content.Meters.push_back({meter.SongPosition, meter.Numerator, meter.Denominator,
                              meter.TicksInMClick, meter._32NotesInQNote});
  }
  // End is compared only after every list matches.
  content.End = song.MaxSongPosition;
  return content;
}

QString ContentDifference(const TSongContent& expected, const TSongContent& found) {
  // All six differences are built before any is checked; the first non-empty one in this order is
  // returned, so a song whose messages differ reports only that.
  for (const QString& difference :
       {ListDifference("channel message", expected.Messages, found.Messages),
        ListDifference("syllable", expected.Syllables, found.Syllables),
        ListDifference("XF chord", expected.Chords, found.Chords),
        ListDifference("tempo entry", expected.Tempi, found.Tempi),
        ListDifference("time signature", expected.Meters, found.Meters),
        ListDifference("meta event", expected.Metas, found.Metas)})
    if (!difference.isEmpty()) return difference;
  if (expected.End != found.End)
    return QStringLiteral("the song ends at %1, not at %2").arg(found.End).arg(expected.End);
  return QString();
}
