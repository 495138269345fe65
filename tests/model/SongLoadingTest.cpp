/*
 * Builds small standard MIDI files with TSmfFile, writes some into a temporary folder and loads
 * them through LoadSongFile (from a path) or LoadSongData (from bytes plus a name), then checks
 * the decoded song. The checks cover model invariants, tick and millisecond timing, the closing
 * zones, system exclusive events and the file left untouched. SmallSong, WriteFile, LoadError and
 * ExpectCleared are shared by the tests. Refused inputs must raise EMidiError with a localized
 * text ending in the file name. Each failing load must leave the song cleared, and the next load
 * must then work as if nothing had failed.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "base/MidiError.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"

namespace {

// A song of two tracks: notes, a lyric, a key signature and the XF version event.
QByteArray SmallSong() {
  // Format 1 at 480 ticks per quarter; the timing checks below divide by this number.
  TSmfFile file(1, 480);
  // A tempo of 500000 µs per quarter makes each quarter 500 ms in the expected lengths.
  file.AddTrack().Tempo(500000).TimeSig(3, 2).KeySig(1, 0)
      .SeqSpecific(Bytes({0x43, 0x7B, 0x00, 0x58, 0x46, 0x30, 0x32, 0x00, 0x11})).End();
  // The last event is the note off at 1440, which sets MaxSongPosition in the first test.
  file.AddTrack().Lyric("Hel").NoteOn(0, 60, 100).At(480).Lyric("lo ").NoteOff(0, 60)
      .At(960).NoteOn(0, 62, 100).At(1440).NoteOff(0, 62).End();
  return file.Bytes();
}

// Writes bytes to a file in the folder; a failed open or short write records a non-fatal failure
// but still returns the path, so the test goes on.
QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write " << name.toStdString();
  return path;
}

// The text of the EMidiError that a load raises; empty when it loads.
QString LoadError(const std::function<void()>& load) {
  try {
    load();
  } catch (const EMidiError& e) {
    // Only EMidiError is caught; any other exception leaves the test.
    return e.Text();
  }
  return QString();
}

// Checks the state a failed load or a clear must leave: no loaded flag, every track chain empty,
// no key signatures, no source bytes, every XF event pointer and LastHiddenNote null. The track
// entries themselves stay.
void ExpectCleared(const TSongModel& song) {
  EXPECT_FALSE(song.MidiFileLoaded);
  for (const TMyTrack& track : song.MidiTrack) {
    EXPECT_EQ(track.TrkFirstEvent, nullptr);
    EXPECT_EQ(track.TrkEventCounter, 0);
  }
  EXPECT_TRUE(song.KeySignArray.empty());
  EXPECT_TRUE(song.SourceData.isEmpty());
  for (PtrMidiEvent p : {song.XF_VersionEvent, song.XF_LyrHeaderEvent, song.XF_IHDCommonEvent,
                         song.XF_IHDLangEvent, song.LastHiddenNote})
    EXPECT_EQ(p, nullptr);
}

}  // namespace

TEST(SongLoading, LoadsAFileAndLeavesItAsItWas) {
  QTemporaryDir folder;
  const QByteArray bytes = SmallSong();
  const QString path = WriteFile(folder, QStringLiteral("small.mid"), bytes);
  // A read-only file makes any write attempt during loading fail, and the modification time is
  // read right after.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  const QDateTime modified = QFileInfo(path).lastModified();

  TSongModel song;
  song.LoadSongFile(path);
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_TRUE(song.MidiFileLoaded);
  EXPECT_EQ(song.MidiFileName, path);
  // No copy of the file's bytes is expected in SourceData after loading from a path.
  EXPECT_TRUE(song.SourceData.isEmpty());
  EXPECT_EQ(song.XF_VersionStr, Bytes({0x43, 0x7B, 0x00, 0x58, 0x46, 0x30, 0x32, 0x00, 0x11}));
  // The file holds no lyric header event, yet this header text is expected.
  EXPECT_EQ(song.XF_LyrHeaderStr, QByteArray("$Lyrc:1:0:L1"));
  ASSERT_NE(song.XF_VersionEvent, nullptr);  // the expected bytes are set before decoding
  EXPECT_EQ(song.CurrentTimeZone, 0);
  for (const TMyTrack& track : song.MidiTrack) EXPECT_EQ(track.TrkPlayEvent, track.TrkFirstEvent);
  // 1440 ticks are 1440 / 480 = 3 quarters, and 3 × 500 ms gives the 1500 ms song length checked
  // next.
  EXPECT_EQ(song.MaxSongPosition, 1440);
  EXPECT_EQ(song.SongLength, 1500);
  // The closing zone sits one tick past the end (1441) and one millisecond past the length (1501);
  // the check runs only if such a zone exists.
  for (std::int32_t z = 0; z < song.TimeZoneElements; ++z)
    if (song.TimeZone[z].SongPosition == song.MaxSongPosition + 1) {
      EXPECT_EQ(song.TimeZone[z].Time, 1501);
    }

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Content and modification time must be as before the load.
  EXPECT_EQ(file.readAll(), bytes);
  EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST(SongLoading, FillsInTempoAndMetreOfASongWithoutThem) {
  // No tempo or time signature event at all; the only event is a note at tick 192 of 96 per
  // quarter.
  TSmfFile file(0, 96);
  file.AddTrack().At(192).NoteOn(0, 60, 1).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("plain.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
  // Two entries are filled in: one at the start and one closing entry at MaxSongPosition + 1 =
  // 193.
  ASSERT_EQ(song.TempoArrayElements, 2);
  for (const TTempo& e : {song.TempoArray[0], song.TempoArray[1]}) {
    EXPECT_EQ(e.Tempo, 120);
    EXPECT_EQ(e.TempoLongInt, 500000);
    EXPECT_EQ(e.OriginalTempoLongint, 500000);
    EXPECT_EQ(e.OldTempoLongInt, 500000);
  }
  EXPECT_EQ(song.TempoArray[1].SongPosition, 193);
  ASSERT_EQ(song.TimeSignElements, 2);
  for (const TTimeSign& e : {song.TimeSignature[0], song.TimeSignature[1]}) {
    EXPECT_EQ(e.Numerator, 4);
    EXPECT_EQ(e.Denominator, 4);
    // The filled-in metre leaves these two fields at zero.
    EXPECT_EQ(e._32NotesInQNote, 0);
    EXPECT_EQ(e.TicksInMClick, 0);
  }
  EXPECT_EQ(song.TimeSignature[1].SongPosition, 193);
  // 192 ticks / 96 = 2 quarters at the default 500 ms each, so 1000 ms.
  EXPECT_EQ(song.SongLength, 1000);
}

// The song lasts as long as its tracks say: a tempo change and a closing
// silence after the last note are part of it.
TEST(SongLoading, SongEndsWithItsLastEndOfTrack) {
  TSmfFile file(1, 480);
  // Track 0 ends at 5000, later than the note track's End at 3000, so the song lasts until 5000.
  file.AddTrack().Tempo(500000).At(960).XFChord(0x31, 0).At(1440).Tempo(250000)
      .At(1920).KeySig(0, 0).At(5000).End();
  file.AddTrack().NoteOn(0, 60, 100).At(480).NoteOff(0, 60).At(3000).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("end.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(song.MaxSongPosition, 5000);
  EXPECT_EQ(song.SongLength, 1500 + 1854);  // 1440 ticks at 120 BPM, 3560 at 240
}

// A chunk without an End of Track ends at its last event, a key signature
// too: the closing zones start behind it, timed by the song's length.
TEST(SongLoading, TheClosingZonesStartBehindTheLastEvent) {
  TSmfFile file(0, 24);  // 20.833 ms per tick
  // No End() call, so the chunk has no End of Track and its last event is the key signature at
  // tick 48.
  file.AddTrack().Tempo(500000).NoteOn(0, 60, 1).At(24).NoteOff(0, 60).At(48).KeySig(0, 0);
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("late.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(song.MaxSongPosition, 48);
  // 48 ticks / 24 = 2 quarters of 500 ms each, so 1000 ms.
  EXPECT_EQ(song.SongLength, 1000);
  ASSERT_EQ(song.TimeZoneElements, 2);
  EXPECT_EQ(song.TimeZone[1].SongPosition, 49);
  // The closing zone starts one tick after the last event (49) and one millisecond after the
  // length (1001).
  EXPECT_EQ(song.TimeZone[1].Time, 1001);
  const std::vector<PtrMidiEvent> events = StoredEvents(song, 0);
  // The key signature at tick 48 is the last stored event, at 1000 ms.
  EXPECT_EQ(events.back()->MType, 0x59);
  EXPECT_EQ(events.back()->TimePosition, 1000);
}

// Each case first loads a good song, so ExpectCleared shows that the refused load also threw away
// the song it replaced.
TEST(SongLoading, RefusesWithTheLoadMessage) {
  QTemporaryDir folder;
  const QByteArray good = SmallSong();
  // 14 header bytes and an 8-byte chunk header leave a single byte of track data.
  const QString shortFile = WriteFile(folder, QStringLiteral("short.mid"), good.left(23));
  // Only the first four bytes, the header signature, differ from a good file.
  const QString badHeader = WriteFile(folder, QStringLiteral("header.mid"), "MThx" + good.mid(4));
  const QString pipe = folder.filePath(QStringLiteral("pipe.mid"));
  // A named pipe that nobody writes to; the case list expects it to be refused, and the test would
  // hang if the load waited for a writer.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString subfolder = folder.filePath(QStringLiteral("folder.mid"));
  ASSERT_TRUE(QDir().mkdir(subfolder));
  // 8 × 268435455 = 2147483640 ticks, and the last delta of 7 brings the end to 2147483647.
  TSmfFile endless(0, 96);
  TSmfTrack& endlessTrack = endless.AddTrack();
  for (int i = 0; i < 8; ++i) endlessTrack.Delta(0x0FFFFFFF).NoteOn(0, 60, 1);  // the largest deltas
  endlessTrack.Delta(7).NoteOn(0, 61, 1).End();  // at 2^31 - 1: nothing fits behind it
  // What no save could write back: a delta of five bytes, a chunk length beyond 31 bits.
  TSmfFile fiveByteDelta(0, 96);
  fiveByteDelta.AddTrack().Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}).End();
  TSmfFile hugeChunk(0, 96);
  // The chunk length field claims 0xFFFFFFFF bytes, whatever the data holds.
  hugeChunk.AddTrack().NoteOn(0, 60, 100).End().LengthOverride = 0xFFFFFFFF;

  struct Case {
    const char* what;
    std::function<void(TSongModel&)> load;
    QString fileName;
  };
  // Each case has a trace label, a load action and the name that must end the message; even a full
  // path given to LoadSongData shows only its file name.
  const Case cases[] = {
      {"23 bytes", [&](TSongModel& s) { s.LoadSongFile(shortFile); }, QStringLiteral("short.mid")},
      {"23 bytes of data", [&](TSongModel& s) { s.LoadSongData(good.left(23), shortFile); },
       QStringLiteral("short.mid")},
      {"bad header", [&](TSongModel& s) { s.LoadSongFile(badHeader); }, QStringLiteral("header.mid")},
      {"missing file", [&](TSongModel& s) { s.LoadSongFile(folder.filePath("none.mid")); },
       QStringLiteral("none.mid")},
      {"pipe without writer", [&](TSongModel& s) { s.LoadSongFile(pipe); }, QStringLiteral("pipe.mid")},
      {"folder", [&](TSongModel& s) { s.LoadSongFile(subfolder); }, QStringLiteral("folder.mid")},
      {"song ends at 2^31 - 1", [&](TSongModel& s) { s.LoadSongData(endless.Bytes(), "/x/endless.mid"); },
       QStringLiteral("endless.mid")},
      {"delta of five bytes", [&](TSongModel& s) { s.LoadSongData(fiveByteDelta.Bytes(), "/x/five.mid"); },
       QStringLiteral("five.mid")},
      {"chunk length FFFFFFFF", [&](TSongModel& s) { s.LoadSongData(hugeChunk.Bytes(), "/x/huge.mid"); },
       QStringLiteral("huge.mid")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message is the language's text, then "\r", then the file name.
    for (const auto& [language, message] : {std::pair{"Englisch", "Error opening midi file\r"},
                                           std::pair{"Deutsch", "Fehler beim Öffnen des Midifiles\r"}}) {
      TLanguageScope scope(QString::fromUtf8(language));
      TSongModel song;
      song.LoadSongData(good, QStringLiteral("good.mid"));
      EXPECT_EQ(LoadError([&] { c.load(song); }), QString::fromUtf8(message) + c.fileName);
      ExpectCleared(song);
    }
  }
}

// A file larger than the memory kept for the next song is read into memory of
// its own; the song keeps copies of its data, and a cut file is refused.
TEST(SongLoading, AFileLargerThanTheKeptMemoryLoadsAndACutOneIsRefused) {
  // A payload more than kKeptBytes long, each byte i % 127, so every byte stays below 0x80.
  QByteArray big(qsizetype(TEventPool::kKeptBytes) + 1000, '\0');
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i % 127);
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).SeqSpecific(big).End();
  file.AddTrack().NoteOn(0, 60, 100).At(480).NoteOff(0, 60).End();
  const QByteArray bytes = file.Bytes();
  ASSERT_GT(std::size_t(bytes.size()), TEventPool::kKeptBytes);
  QTemporaryDir folder;
  const QString path = WriteFile(folder, QStringLiteral("big.mid"), bytes);
  // Half the file ends inside the big sequencer-specific event, which starts within the first few
  // dozen bytes.
  const QString cut = WriteFile(folder, QStringLiteral("cut.mid"), bytes.left(bytes.size() / 2));

  TSongModel song;
  song.LoadSongFile(path);
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_TRUE(song.SourceData.isEmpty());
  // The chain holds one event before the tempo, so the sequencer-specific event is the third; its
  // data must equal the payload byte for byte.
  const PtrMidiEvent port = song.MidiTrack.at(0).TrkFirstEvent;
  ASSERT_TRUE(port && port->NextEvent && port->NextEvent->NextEvent);
  EXPECT_EQ(port->NextEvent->NextEvent->Meta, big);
  EXPECT_EQ(song.MaxSongPosition, 480);

  const TLanguageScope english(QStringLiteral("Englisch"));
  // The same model loads the cut file, so the big song loaded before must be cleared as well.
  EXPECT_EQ(LoadError([&] { song.LoadSongFile(cut); }), QStringLiteral("Error opening midi file\rcut.mid"));
  ExpectCleared(song);
}

TEST(SongLoading, AFailedLoadClearsTheSongBeforeAndTheNextLoadWorks) {
  TSongModel song;
  const QByteArray good = SmallSong();
  song.LoadSongData(good, QStringLiteral("good.mid"));
  std::vector<std::pair<std::int32_t, std::int32_t>> firstTimes;
  // Tick and millisecond time of every event of the note track in the first load, compared after
  // the failed one.
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack[1])) firstTimes.emplace_back(e->Position, e->TimePosition);

  QByteArray broken = good;
  // Dropping the last three bytes leaves the final chunk shorter than its length field says.
  broken.chop(3);
  EXPECT_FALSE(LoadError([&] { song.LoadSongData(broken, QStringLiteral("broken.mid")); }).isEmpty());
  ExpectCleared(song);
  // Three track entries remain after the clear.
  EXPECT_EQ(song.MidiTrack.size(), 3u);

  song.LoadSongData(good, QStringLiteral("good.mid"));
  EXPECT_TRUE(SongInvariantsHold(song));
  std::vector<std::pair<std::int32_t, std::int32_t>> times;
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack[1])) times.emplace_back(e->Position, e->TimePosition);
  // Equal times show that nothing left over from the failed load changes the next decode.
  EXPECT_EQ(times, firstTimes);
}

TEST(SongLoading, ClearMidiMemoryTwiceAfterALoad) {
  TSongModel song;
  song.LoadSongData(SmallSong(), QStringLiteral("good.mid"));
  // A second clear on an already cleared song must work and leave the same state.
  song.ClearMidiMemory();
  song.ClearMidiMemory();
  ExpectCleared(song);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_EQ(song.dHyphenArrayElements, 0);
}

TEST(SongLoading, MakesEverySystemExclusiveEventReadyToSendAndTheNextSongForgetsThem) {
  TSmfFile file(1, 480);
  // One system exclusive body ends in F7, the other does not.
  file.AddTrack().Tempo(500000).Sysex(Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})).End();
  file.AddTrack().NoteOn(0, 60, 100).At(480).Sysex(Bytes({0x43, 0x10})).NoteOff(0, 60).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("sysex.mid"));
  QStringList ready;
  for (const TMyTrack& track : song.MidiTrack) {
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) {
      const TSysexMessage* message = song.SysexMessages.Find(*e);
      // Exactly the events with command F0 have a ready message, and every event is checked.
      EXPECT_EQ(message != nullptr, e->Command == 0xF0) << int(e->Command);
      if (message) ready << QString::fromLatin1(message->Port.toHex(' ')) + u'/' + QString::fromLatin1(message->Instrument.toHex(' '));
    }
  }
  // Port and Instrument forms both hold F0 followed by the stored bytes; the body stored without
  // F7 gets no F7 added.
  EXPECT_EQ(ready, QStringList({"f0 7e 7f 09 01 f7/f0 7e 7f 09 01 f7", "f0 43 10/f0 43 10"}));

  // After the next song loads, none of its events finds a message.
  song.LoadSongData(SmallSong(), QStringLiteral("small.mid"));
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) EXPECT_FALSE(song.SysexMessages.Find(*e));
}
