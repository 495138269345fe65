// The chord import's road without its window, on a song built byte by byte:
// analysis, Import with every channel, the chords written, saved and read back.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <tuple>
#include <vector>

#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ChannelAnalysis.h"
#include "chords/xf/SupportingLyrics.h"
#include "ImportRecords.h"
#include "model/Transpose.h"
#include "model/XFChordEvents.h"
#include "support/ChordImportSongs.h"
#include "support/ModelInvariants.h"
#include "support/NoteSongs.h"
#include "support/NotifyRecorder.h"
#include "support/ShippedPatches.h"
#include "support/TestFiles.h"
#include "support/WrittenFile.h"

namespace {

// Collects what one pass gives: the sixteen channel captions, the chord entries Import stages for
// writing, and Import's outcome. Outcome starts as NoChannelChosen, so a run that never reached
// ImportChords does not read as ChordsFound.
struct TImportRun {
  QStringList Captions;
  AXFArrayRec Chords;
  TImportOutcome Outcome = TImportOutcome::NoChannelChosen;
};

// The menu command's analysis, then All channels and Import with the guessed bass.
TImportRun AnalyseAndImport(TSongModel& song, bool flats = true) {
  TImportRun run;
  // The guessed bass channel is set on the song before AnalyseChannels runs, and the same value
  // goes to BassButton, so the analysis and Import work from one bass channel.
  song.BassChannel = GuessBassChannel(song);
  AChordsOnChannel records;
  AnalyseChannels(song, records);
  // One caption per channel index 0 to 15, each built from that channel's own record.
  for (int ch = 0; ch < 16; ++ch) run.Captions << ChannelCaption(song, ch, records[std::size_t(ch)]);
  TImportChoice choice;
  choice.Channels.fill(true);
  choice.BassButton = song.BassChannel;
  choice.Flats = flats;
  // ImportChords also reports a count here; the tests use run.Chords.size() instead, so the value
  // is dropped.
  std::int32_t count = 0;
  run.Outcome = ImportChords(song, records, choice, run.Chords, count);
  return run;
}

// Each call builds the song anew from the same bytes, so a changed song can be compared with a
// fresh LoadedFourBars().
TSongModel LoadedFourBars(const QString& path = QStringLiteral("/songs/FourBars.mid")) {
  const TShippedPatchesScope patches;
  TSongModel song;
  LoadFixture(song, FourBarsSong(), path);
  return song;
}

// Tick, name and the new meta bytes as spaced hex, the same form as kFourBarsChords, so a mismatch
// prints readably.
std::vector<std::tuple<int, QString, QByteArray>> Entries(const AXFArrayRec& chords) {
  std::vector<std::tuple<int, QString, QByteArray>> entries;
  for (const TXFArrayRec& c : chords) entries.emplace_back(c.TickPosition, c.Chord, c.NewMeta.toHex(' '));
  return entries;
}

QByteArray Saved(TSongModel& song, const QTemporaryDir& dir, const char* name) {
  // Fixes the date the writer sees to FixtureDate, so two saves of one song can be compared byte
  // for byte.
  const TTodayScope today(FixtureDate());
  const QString path = dir.filePath(QString::fromLatin1(name));
  // EXPECT rather than ASSERT: a failed save still reaches the read, and the caller carries on.
  EXPECT_TRUE(song.SaveToFileFormat0(path));
  return ReadTestFile(path);
}

// Tick, status and key of every note event of the source tracks.
std::vector<std::tuple<int, int, int>> NoteEvents(const TSongModel& song) {
  std::vector<std::tuple<int, int, int>> notes;
  for (std::size_t t = 0; t < song.NumberOfSourceTracks; ++t)
    for (PtrMidiEvent e : StoredEvents(song, t))
      if (e->Command >= 0x80 && e->Command <= 0x9F) notes.emplace_back(e->Position, e->Command, e->Value[0]);
  // Status bytes 0x80 to 0x9F are note off and note on on any channel. Sorting makes the
  // comparison independent of track order and of event order within a tick.
  std::ranges::sort(notes);
  return notes;
}

// Expected Import result with flat spelling. At 480 ticks a beat, 960 is beat 3 of measure 1. Only
// the slash chord ends in bytes other than the 7f 7f of the others.
const std::vector<std::tuple<int, QString, QByteArray>> kFourBarsChords = {
    {0, "C", "43 7b 01 31 00 7f 7f"},      {960, "Bb", "43 7b 01 27 00 7f 7f"},
    {1920, "Am7", "43 7b 01 36 0a 7f 7f"}, {3840, "F9", "43 7b 01 34 04 7f 7f"},
    {5760, "G7/C", "43 7b 01 35 13 31 00"}};

}  // namespace

TEST(FourBarsImport, AnalysisImportAndSave) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder messages;
  TSongModel song = LoadedFourBars();
  const TImportRun run = AnalyseAndImport(song);
  // Index 2 is the third channel, shown as "03" in the captions below.
  EXPECT_EQ(song.BassChannel, 2);
  // Captions number channels from 01. A channel with chords shows its count, while the bass
  // channel shows only its sound name.
  EXPECT_EQ(run.Captions.mid(0, 4), (QStringList{"01 Piano 1 - 4 Akkorde", "02 Strings - 1 Akkorde", "03 Fingered Bs", "04"}));
  for (int ch = 3; ch < 16; ++ch) EXPECT_EQ(run.Captions[ch], ChannelNumberText(ch));
  ASSERT_EQ(run.Outcome, TImportOutcome::ChordsFound);
  EXPECT_EQ(Entries(run.Chords), kFourBarsChords);  // the bass A of bar 2 is dropped
  // Import only stages the chords: the pending flag is set and XF_Counter stays 0 until
  // WriteXFChords runs.
  EXPECT_TRUE(song.ChordImportPending);
  EXPECT_EQ(song.XF_Counter, 0);

  QTemporaryDir dir;
  // WriteXFChords returns the number it wrote, 5 here, and clears the pending flag.
  EXPECT_EQ(WriteXFChords(song, run.Chords, std::int32_t(run.Chords.size())), 5);
  EXPECT_EQ(song.XF_Counter, 5);
  QStringList names;
  for (const TXF_Chords& c : song.XF_ChordsArray) names << c.ChordName;
  EXPECT_EQ(names, (QStringList{"C", "Bb", "Am7", "F9", "G7/C"}));
  EXPECT_FALSE(song.ChordImportPending);
  EXPECT_TRUE(SongInvariantsHold(song));

  const QByteArray saved = Saved(song, dir, "FourBars.mid");
  const TWrittenFile file = ParseWrittenFile(saved);
  // A format-0 save holds every event in one chunk, so all chords must turn up in Chunks[0].
  ASSERT_EQ(file.Chunks.size(), 1u);
  std::vector<std::pair<int, QByteArray>> chordEvents;
  // Meta type 0x7F is the sequencer-specific meta event. Only those starting with the prefix
  // shared by the five chords above are kept.
  for (const TWrittenEvent& e : file.Chunks[0].Metas(0x7F))
    if (e.Data.startsWith(QByteArray("\x43\x7B\x01", 3))) chordEvents.emplace_back(int(e.Tick), e.Data.toHex(' '));
  EXPECT_EQ(chordEvents, (std::vector<std::pair<int, QByteArray>>{{0, "43 7b 01 31 00 7f 7f"},
                                                                  {960, "43 7b 01 27 00 7f 7f"},
                                                                  {1920, "43 7b 01 36 0a 7f 7f"},
                                                                  {3840, "43 7b 01 34 04 7f 7f"},
                                                                  {5760, "43 7b 01 35 13 31 00"}}));
  // Counting the prefix over the whole file shows no sixth copy exists anywhere else in it.
  EXPECT_EQ(saved.count(QByteArray("\x43\x7B\x01", 3)), 5);

  TSongModel reloaded;
  {
    const TShippedPatchesScope patches;
    reloaded.LoadSongFile(dir.filePath(QStringLiteral("FourBars.mid")));
  }
  QStringList positions;
  for (const TXF_Chords& c : reloaded.XF_ChordsArray) positions << c.ChordName + "@" + c.MTC;
  // MTC is measure.beat.tick from 1. For example, tick 960 is beat 3 of measure 1, and 1920 starts
  // measure 2, so a measure here is 1920 ticks.
  EXPECT_EQ(positions, (QStringList{"C@001.01.000", "Bb@001.03.000", "Am7@002.01.000", "F9@003.01.000",
                                    "G7/C@004.01.000"}));
  EXPECT_EQ(NoteEvents(reloaded), NoteEvents(LoadedFourBars()));
  // With chords now stored in the file, the analysis gives the same captions and the same chords
  // as before.
  const TImportRun again = AnalyseAndImport(reloaded);
  EXPECT_EQ(again.Captions, run.Captions);
  EXPECT_EQ(Entries(again.Chords), kFourBarsChords);
  EXPECT_TRUE(messages.Messages.empty());
}

TEST(FourBarsImport, ImportAloneLeavesTheSongAsItWas) {
  TSongModel song = LoadedFourBars();
  QTemporaryDir first, second;  // the writer names the track after the file
  const QByteArray before = Saved(song, first, "FourBars.mid");
  // Though the run sets BassChannel and stages chords, the bytes saved afterwards must equal those
  // saved before.
  AnalyseAndImport(song);
  EXPECT_EQ(Saved(song, second, "FourBars.mid"), before);
}

TEST(FourBarsImport, SpelledWithSharpsOrInGermanWithMP11Messages) {
  TSongModel sharps = LoadedFourBars();
  // Spelling with sharps changes the data bytes as well as the name.
  EXPECT_EQ(Entries(AnalyseAndImport(sharps, false).Chords)[1],
            std::make_tuple(960, QString("A#"), QByteArray("43 7b 01 46 00 7f 7f")));

  TSongModel german = LoadedFourBars();
  german.Configuration.UseGermanChords = true;
  german.Configuration.MP11Chords = true;
  const TImportRun run = AnalyseAndImport(german);
  // With German names the chord at 960 is called B, yet its bytes equal those of the English Bb.
  EXPECT_EQ(Entries(run.Chords)[1], std::make_tuple(960, QString("B"), QByteArray("43 7b 01 27 00 7f 7f")));
  WriteXFChords(german, run.Chords, std::int32_t(run.Chords.size()));
  QTemporaryDir dir;
  const QByteArray saved = Saved(german, dir, "german.mid");
  EXPECT_TRUE(saved.contains(QByteArray::fromHex("ff7f07437b0127007f7f00f008002024000142 0af7")));
  EXPECT_TRUE(saved.contains(QByteArray::fromHex("f00b0020240001 47372f43 0af7")));
  // One occurrence of this sequence per written chord, five in all.
  EXPECT_EQ(saved.count(QByteArray::fromHex("0020240001")), 5);
}

// Transposed by +2, the notes play D, C, Bm7, G with A, A7 over D: the chords
// found there go back with the notes to the pitch as read.
TEST(FourBarsImport, ChordsFoundInATransposedSongMoveBackWithIt) {
  TSongModel song = LoadedFourBars();
  TransposeSong(song, 2, {});
  const TImportRun run = AnalyseAndImport(song);
  QStringList found;
  for (const TXFArrayRec& c : run.Chords) found << c.Chord;
  EXPECT_EQ(found, (QStringList{"D", "C", "Bm7", "G9", "A7/D"}));
  WriteXFChords(song, run.Chords, std::int32_t(run.Chords.size()));
  // Passing 0 rather than -2 brings the notes back to the pitch as read, and the written chords
  // are renamed along with them.
  TransposeSong(song, 0, {});
  QStringList names;
  for (const TXF_Chords& c : song.XF_ChordsArray) names << c.ChordName;
  EXPECT_EQ(names, (QStringList{"C", "Bb", "Am7", "F9", "G7/C"}));
  EXPECT_EQ(NoteEvents(song), NoteEvents(LoadedFourBars()));
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(FourBarsImport, SupportingLyricsCarryTheSongsName) {
  TSongModel song = LoadedFourBars();
  ASSERT_EQ(song.HyphenArrayElements, 0);
  ASSERT_TRUE(PutSupportingLyrics(song));
  // The title entry is the file name of the fixture path without its folder and extension.
  EXPECT_EQ(song.HyphenArray[0].Text, "FourBars");
  // The same value as for four measures of 4/4 in the supporting-lyrics tests.
  EXPECT_EQ(song.HyphenArrayElements, 17);
}
