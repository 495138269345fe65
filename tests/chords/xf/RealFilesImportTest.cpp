// The chord import on every real file of the test-song folder: analysis,
// Import with all channels, and the chords written when there are any.
#include <gtest/gtest.h>

#include <QDir>
#include <map>

#include "base/MidiError.h"
#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ChannelAnalysis.h"
#include "model/XFChordEvents.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"

namespace {

// Totals for one file, kept so the test can check named files after the whole folder has run.
struct TFileImport {
  std::int32_t Segments = 0;       // on all channels
  std::int32_t ChannelsWithChords = 0;
  std::int32_t LargestCoverage = 0;
  std::int32_t SongEnd = 0;
  TImportOutcome Outcome = TImportOutcome::NoChannelChosen;
};

// Each loadable file of the folder, imported; the ones the load refuses are left out.
std::map<QString, TFileImport> ImportEveryFile() {
  TNotifyRecorder messages;
  std::map<QString, TFileImport> results;
  const QDir folder(QStringLiteral(LRB_TESTDATA_DIR));
  for (const QString& name : folder.entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name)) {
    TSongModel song;
    // A file the loader rejects with EMidiError gets no entry in the map, so results.at on its
    // name would throw.
    try {
      song.LoadSongFile(folder.filePath(name));
    } catch (const EMidiError&) {
      continue;
    }
    // The entry is created by operator[] only once the load has succeeded.
    TFileImport& result = results[name];
    song.BassChannel = GuessBassChannel(song);
    AChordsOnChannel records;
    AnalyseChannels(song, records);
    for (const TChordsOnChannel& r : records) {
      result.Segments += r.Count;
      // The bool adds 1 for each channel with at least one segment.
      result.ChannelsWithChords += r.Count > 0;
      result.LargestCoverage = std::max(result.LargestCoverage, r.Coverage);
    }
    result.SongEnd = song.MaxSongPosition;
    TImportChoice choice;
    choice.Channels.fill(true);
    choice.BassButton = song.BassChannel;
    AXFArrayRec chords;
    std::int32_t count = 0;
    result.Outcome = ImportChords(song, records, choice, chords, count);
    // Chords are written only on ChordsFound, and the count Import reported must equal both what
    // WriteXFChords returns and the new XF_Counter.
    if (result.Outcome == TImportOutcome::ChordsFound) {
      EXPECT_EQ(WriteXFChords(song, chords, count), count) << name.toStdString();
      EXPECT_EQ(song.XF_Counter, count) << name.toStdString();
    }
    EXPECT_TRUE(SongInvariantsHold(song)) << name.toStdString();
  }
  return results;
}

}  // namespace

TEST(RealFilesImport, EveryLoadableFileIsAnalysedImportedAndWritten) {
  const std::map<QString, TFileImport> results = ImportEveryFile();
  // More than 50 loaded files shows the folder was found and read.
  ASSERT_GT(results.size(), 50u);
  for (const char* name : {"test-multichannel-chords-0.mid", "test-multichannel-chords-1.mid",
                           "test-multichannel-chords-2.mid", "test-multichannel-chords-3.mid"}) {
    const TFileImport& r = results.at(QString::fromLatin1(name));
    EXPECT_EQ(r.Segments, 0) << name;
    EXPECT_EQ(r.Outcome, TImportOutcome::NoUsableChords) << name;
  }
  for (const char* name : {"test-all-gm-sounds.mid", "test-all-gm2-sounds.mid", "test-all-gs-sounds.mid",
                           "test-all-microsoft-gs-wavetable-synth-sounds.mid", "test-all-xg-sounds.mid"}) {
    const TFileImport& r = results.at(QString::fromLatin1(name));
    EXPECT_EQ(r.Segments, 1) << name;
    // Coverage must exceed nine tenths of the song end in integer ticks; for example, an end of
    // 10000 needs more than 9000.
    EXPECT_GT(r.LargestCoverage, r.SongEnd * 9 / 10) << name;
    EXPECT_EQ(r.Outcome, TImportOutcome::ChordsFound) << name;
  }
  const TFileImport& karaoke = results.at(QStringLiteral("test-karaoke-kar.mid"));
  EXPECT_EQ(karaoke.Segments, 1);
  EXPECT_EQ(karaoke.LargestCoverage, 90);
  EXPECT_EQ(karaoke.SongEnd, 1590);
  // A single segment of 90 ticks in a song ending at 1590 gives TooFewChords rather than
  // ChordsFound.
  EXPECT_EQ(karaoke.Outcome, TImportOutcome::TooFewChords);
}
