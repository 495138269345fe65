// Every MIDI file of the test-song folder (real files written by other
// programs, some broken on purpose) either loads into a sound model or is
// refused with the load message.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "base/MidiError.h"
#include "model/PlaybackSpeed.h"
#include "support/ChainImage.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/TestFiles.h"

namespace {

const QSet<QString> kRefused = {
    "test-corrupt-file-missing-byte.mid", "test-empty-file.mid",
    "test-illegal-message-all.mid",       "test-illegal-message-f1-xx.mid",
    "test-illegal-message-f2-xx-xx.mid",  "test-illegal-message-f3-xx.mid",
    "test-illegal-message-f4.mid",        "test-illegal-message-f5.mid",
    "test-illegal-message-f6.mid",        "test-illegal-message-fd.mid",
    "test-illegal-message-fe.mid",        "test-non-midi-track.mid",
    "test-not-a-midi-file.mid"};

// Refused too when meta, system-exclusive and real-time events end running status.
const QSet<QString> kRefusedWithoutLastingRunningStatus = {"test-running-status-metaevent.mid",
                                                           "test-running-status-sysex.mid"};

// Every event's tick and time, chain by chain.
std::vector<std::pair<std::int32_t, std::int32_t>> EventTimes(const TSongModel& song) {
  std::vector<std::pair<std::int32_t, std::int32_t>> times;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e : ChainNodes(track)) times.emplace_back(e->Position, e->TimePosition);
  return times;
}

}  // namespace

TEST(TestFiles, FolderHoldsTheMidiFiles) {
  ASSERT_TRUE(TestFolder().exists()) << LRB_TESTDATA_DIR;
  const std::vector<std::string> files = MidiFiles();
  ASSERT_FALSE(files.empty()) << "no .mid file in " << LRB_TESTDATA_DIR;
  for (const QString& name : kRefused + kRefusedWithoutLastingRunningStatus)
    EXPECT_NE(std::find(files.begin(), files.end(), name.toStdString()), files.end())
        << name.toStdString();
}

class TestFile : public testing::TestWithParam<std::string> {};

TEST_P(TestFile, LoadsSoundlyOrIsRefusedWithTheLoadMessage) {
  const QString name = QString::fromStdString(GetParam());
  // The refusal text is compared with its English wording, so the language is set for the whole
  // test.
  TLanguageScope english(QStringLiteral("Englisch"));
  // Each file loads twice, on a fresh song each time: first with PrevCommandMode 1, then with 0.
  for (const std::uint8_t prevCommandMode : {1, 0}) {
    SCOPED_TRACE(prevCommandMode);
    // With mode 0 the two running-status files join the refused ones.
    const bool refused = kRefused.contains(name) ||
                         (prevCommandMode == 0 && kRefusedWithoutLastingRunningStatus.contains(name));
    TSongModel song;
    // The mode is set before LoadSongFile, because whether the running-status files are refused
    // depends on it.
    song.Configuration.PrevCommandMode = prevCommandMode;
    try {
      song.LoadSongFile(TestFolder().filePath(name));
    } catch (const EMidiError& e) {
      EXPECT_TRUE(refused) << e.what();
      // The message is the fixed text, a carriage return and the bare file name, without its
      // folder.
      EXPECT_EQ(e.Text(), QStringLiteral("Error opening midi file\r") + name);
      EXPECT_FALSE(song.MidiFileLoaded);
      // A refused file ends this mode's round, since the remaining checks need a loaded song.
      continue;
    }
    ASSERT_FALSE(refused);
    ASSERT_TRUE(SongInvariantsHold(song));
    const auto loaded = EventTimes(song);

    // Slowing down at speed 5 and restoring must bring back every tick and millisecond time
    // exactly as loaded.
    song.Configuration.PlaybackSpeed = 5;
    song.SlowDownTempo();
    EXPECT_TRUE(SongInvariantsHold(song));
    song.RestoreTempo();
    EXPECT_TRUE(SongInvariantsHold(song));
    EXPECT_EQ(EventTimes(song), loaded);

    // The practice speed and back: every tempo event holds its bytes as read.
    const std::vector<QByteArray> chains = ChainImages(song);
    // Going to speed 5 and back to 0 must leave the chain bytes and the event times equal to the
    // loaded song, not only close to them.
    ApplyPlaybackSpeed(song, 5);
    EXPECT_TRUE(SongInvariantsHold(song));
    ApplyPlaybackSpeed(song, 0);
    EXPECT_EQ(ChainImages(song), chains);
    EXPECT_EQ(EventTimes(song), loaded);
  }
}

// One test runs for each .mid file that MidiFiles finds, named by TestName.
INSTANTIATE_TEST_SUITE_P(TestSongs, TestFile, testing::ValuesIn(MidiFiles()), TestName);

TEST(TestFiles, KaraokeFile) {
  const QString path = TestFolder().filePath(QStringLiteral("test-karaoke-kar.mid"));
  TSongModel song;
  song.LoadSongFile(path);
  EXPECT_EQ(song.SourceTimeBase, 100);
  EXPECT_EQ(song.MidiTrack.size(), 4u);
  EXPECT_EQ(song.TempoArray[0].Tempo, 90);
  EXPECT_EQ(song.SongMetaName, QStringLiteral("Karaoke .KAR Test"));
  EXPECT_EQ(song.MaxSongPosition, 1590);
  EXPECT_EQ(song.SongLength, 10600);

  // PlaybackSpeed is used while loading, so the same file is loaded again with speed 1.
  song.Configuration.PlaybackSpeed = 1;
  song.LoadSongFile(path);
  EXPECT_TRUE(SongInvariantsHold(song));
  const std::vector<PtrMidiEvent> conductor = ChainNodes(song.MidiTrack[0]);
  // This looks for the first set-tempo meta event (FF 51) of the conductor track.
  const auto tempo = std::find_if(conductor.begin(), conductor.end(),
                                  [](PtrMidiEvent e) { return e->Command == 0xFF && e->MType == 0x51; });
  ASSERT_NE(tempo, conductor.end());
  EXPECT_EQ((*tempo)->Meta, QByteArray("\x0B\x4D\x85", 3));
  // 81 is 90 × 9/10 and 11778 is 10600 × 10/9 rounded, so the tempo slows and the length grows by
  // the same factor.
  EXPECT_EQ(song.TempoArray[0].Tempo, 81);
  EXPECT_EQ(song.SongLength, 11778);
}
