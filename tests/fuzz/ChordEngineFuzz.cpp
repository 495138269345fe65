// libFuzzer target of the chord engine. Bytes that load as a song have every
// channel go through the song chord detection, whose segments must be well
// formed. Any other bytes are key sets for chord recognition (each byte a key,
// 0 to 127; a byte with the top bit set ends its set), each recognised by the
// engine and by the literal string reference, which must agree.
#include <QByteArray>

#include "FuzzChecks.h"
#include "chords/engine/ChordRecognition.h"
#include "chords/engine/ChordsTable.h"
#include "chords/engine/StringReference.h"
#include "model/SongModel.h"

namespace {

constexpr int kKeys = 128;
constexpr char kNoBass = 0x7F;

QString Describe(const TChord& chord, const QByteArray& pattern) {
  return QStringLiteral("\"%1\" code %2 bass %3 pattern %4")
      .arg(chord.Name, QString::fromLatin1(chord.Code.toHex()))
      .arg(chord.Bass)
      .arg(QString::fromLatin1(pattern));
}

void CheckRecognition(const QByteArray& keyMap) {
  TChord engine, reference;
  engine.Topology = reference.Topology = keyMap;
  const QByteArray pattern = RecognizeChord(engine);
  const QByteArray referencePattern = ReferenceRecognizeChord(reference);
  if (engine.Name != reference.Name || engine.Code != reference.Code ||
      engine.Bass != reference.Bass || pattern != referencePattern)
    Fail("recognition", QString::fromLatin1(keyMap) + QStringLiteral("\nengine: ") +
                            Describe(engine, pattern) + QStringLiteral("\nreference: ") +
                            Describe(reference, referencePattern));
  const bool known = engine.Code != kUnknownChordCode;
  if ((known && (engine.Code.size() != 2 || engine.Name.isEmpty())) ||
      (!known && (!engine.Name.isEmpty() || engine.Bass != 0)) ||
      (!pattern.isEmpty() && pattern.size() != kChordPatternLength))
    Fail("recognition",
         QString::fromLatin1(keyMap) + QLatin1Char('\n') + Describe(engine, pattern));
}

// The first sets only: the string reference takes its time, and a few sets
// of any size reach every step of the recognition.
void RecogniseKeySets(const QByteArray& bytes) {
  constexpr int kMostSets = 64;
  QByteArray keyMap(kKeys, '0');
  int sets = 0;
  for (const char byte : bytes) {
    keyMap[byte & 0x7F] = '1';
    if (!(byte & 0x80)) continue;
    CheckRecognition(keyMap);
    if (++sets == kMostSets) return;
    keyMap.fill('0');
  }
}

// A channel's segments: in time order within the song, each a recognised
// chord whose text is its code and its bass note.
void CheckSegments(const TSongModel& song) {
  const auto count = std::size_t(song.ChordsArrayElements);
  if (count == 0 || count > song.ChordsArray.size())
    Fail("detection",
         QStringLiteral("%1 segments in %2 entries").arg(count).arg(song.ChordsArray.size()));
  std::int32_t previousEnd = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TSChords& s = song.ChordsArray[i];
    // Written only for a failure: a song has many segments on every channel.
    const auto where = [&] {
      return QStringLiteral("channel %1 segment %2 \"%3\" %4-%5: ")
          .arg(song.ChordMidiChannel)
          .arg(i)
          .arg(s.Name)
          .arg(s.TicksLeft)
          .arg(s.TicksRight);
    };
    if (s.Text.size() != 3 || s.Name.isEmpty() || (s.Bass == 0) != (s.Text[2] == kNoBass))
      Fail("detection", where() + QStringLiteral("text %1 bass %2")
                                      .arg(QString::fromLatin1(s.Text.toHex()))
                                      .arg(s.Bass));
    if (s.TicksLeft < previousEnd || s.TicksRight < s.TicksLeft ||
        s.TicksRight > song.MaxSongPosition || s.TicksLength != s.TicksRight - s.TicksLeft)
      Fail("detection",
           where() + QStringLiteral("after %1, length %2").arg(previousEnd).arg(s.TicksLength));
    previousEnd = s.TicksRight;
  }
}

void DetectOnEveryChannel(TSongModel& song) {
  constexpr std::int32_t kUntouched = -1;
  for (std::int32_t channel = 0; channel < 16; ++channel) {
    song.ChordMidiChannel = channel;
    song.ChordsArrayElements = kUntouched;
    if (song.DetectSongChords())
      CheckSegments(song);
    else if (song.ChordsArrayElements != kUntouched)
      Fail("detection",
           QStringLiteral("channel %1 found nothing but changed the count").arg(channel));
    if (song.XF_Track.TrkFirstEvent || song.XF_Track.TrkEventCounter != 0)
      Fail("detection", QStringLiteral("channel %1 left its scratch chain").arg(channel));
  }
  CheckInvariants(song, "detection");
}

}  // namespace

// The engine's chord table and the reference's tables are built on their
// first use, which takes most of a second under the sanitizers: once per
// process here, not in the first input, which would otherwise be reported slow.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RecogniseKeySets(QByteArray("\x3C\x40\xC3", 3));  // C E G
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = InputBytes(data, size);
  TSongModel song;
  if (LoadsAsSong(song, bytes))
    DetectOnEveryChannel(song);
  else
    RecogniseKeySets(bytes);
  return 0;
}
