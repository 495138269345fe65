/*
 * Checks that chord detection leaves the song unchanged, keeps the previous result when it returns
 * false or runs out of memory, and yields well-formed segments on every channel of each test file
 * that loads.
 */
#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>

#include "base/Language.h"
#include "base/MidiError.h"
#include "ChannelSongs.h"
#include "chords/engine/ChordsTable.h"
#include "FailingAllocations.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"

namespace {

// Writes counters, link pointers and every event field along the list, so any change to the list,
// its links or its events changes the image.
void WriteTrack(QDataStream& out, const TMyTrack& track) {
  out << track.TrkEventCounter << quintptr(track.TrkFirstEvent) << quintptr(track.TrkLastEvent)
      << track.TrkPatchNumber << quintptr(track.TrkPlayEvent);
  for (const TypMidiEvent* e = track.TrkFirstEvent; e; e = e->NextEvent) {
    out << e->Command << e->DLength << e->DType << e->Hidden << e->Meta << e->MType << e->Position
        << e->TimePosition << e->Value[0] << e->Value[1] << e->ValueOrg[0] << e->ValueOrg[1];
  }
}

// Everything of the song that detection reads or could disturb.
QByteArray SongImage(const TSongModel& song) {
  QByteArray image;
  QDataStream out(&image, QIODevice::WriteOnly);
  out << song.NumberOfSourceTracks << song.SourceTimeBase << song.MaxSongPosition << qint64(song.MidiTrack.size());
  for (const TMyTrack& track : song.MidiTrack) WriteTrack(out, track);
  WriteTrack(out, song.XF_Track);
  WriteTrack(out, song.MelodyTrack);
  return image;
}

// A recognisable prior result; comparing against it shows whether detection overwrote anything.
TSChords Sentinel() {
  TSChords s;
  s.Name = "sentinel";
  s.Text = "abc";
  s.TicksLeft = 11;
  s.TicksRight = 22;
  return s;
}

// Compares name, text, ticks and topology of each segment; TicksLength is not compared.
bool SameSegments(const ASChords& a, const ASChords& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Name != b[i].Name || a[i].Text != b[i].Text || a[i].TicksLeft != b[i].TicksLeft ||
        a[i].TicksRight != b[i].TicksRight || a[i].Topology != b[i].Topology)
      return false;
  }
  return true;
}

const TNotes kRestruck = Ons({60, 64, 67}, 0) + Ons({60}, 480) + Offs({60, 64, 67}, 960) +
                         Ons({52, 60, 64, 67}, 960) + Offs({52, 60, 64, 67}, 1920, 0, true) +
                         Strike({41, 45, 48}, 2000, 3000, 3) + Ons({62, 65, 69}, 2400);

}  // namespace

TEST(DetectSongChords, OnlyReadsTheSong) {
  // The same song is detected on all 16 channels and compared once at the end.
  TSongModel song = LoadSong(ChannelSongBytes(kRestruck));
  song.XF_Track.TrkEventCounter = 3;
  const QByteArray before = SongImage(song);
  for (int channel = 0; channel < 16; ++channel) {
    song.ChordMidiChannel = channel;
    song.DetectSongChords();
  }
  EXPECT_EQ(SongImage(song), before);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(DetectSongChords, FalseKeepsThePreviousResult) {
  struct TCase {
    const char* Label;
    TNotes Notes;
    int Channel;
  };
  // Each case gives detection nothing it accepts: a two-note fifth, notes on another channel,
  // notes 15 ticks long, or a channel outside 0 to 15.
  const TCase cases[] = {
      {"a fifth only", Strike({60, 67}, 0, 960), 0},
      {"no notes on the channel", Strike({60, 64, 67}, 0, 960, 2), 0},
      {"only short notes", Strike({60, 64, 67}, 0, 15), 0},
      {"no such channel", Strike({60, 64, 67}, 0, 960), 16},
      {"negative channel", Strike({60, 64, 67}, 0, 960), -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TSongModel song = LoadSong(ChannelSongBytes(c.Notes));
    song.ChordsArray = {Sentinel()};
    // The count 7 differs from the array's single element, so a reset of either one shows.
    song.ChordsArrayElements = 7;
    song.ChordMidiChannel = c.Channel;
    EXPECT_FALSE(song.DetectSongChords());
    EXPECT_EQ(song.ChordsArrayElements, 7);
    EXPECT_TRUE(SameSegments(song.ChordsArray, {Sentinel()}));
  }
}

TEST(DetectSongChords, RunningOutOfMemoryRaisesTheAllocationErrorAndKeepsTheResult) {
  struct TLanguageText {
    const char* Language;
    const char* Text;
  };
  for (const TLanguageText& lt : {TLanguageText{"Englisch", "Error allocating memory!"},
                                  TLanguageText{"Deutsch", "Speicherzuordnungsfehler: Bitte mehr Speicher!"}}) {
    SCOPED_TRACE(lt.Language);
    TLanguageScope language(QString::fromLatin1(lt.Language));
    // The table is built before allocations start failing.
    BuildChordsTable();
    TSongModel song = LoadSong(ChannelSongBytes(kRestruck));
    song.ChordMidiChannel = 0;
    int failures = 0;
    for (long k = 0;; ++k) {
      song.ChordsArray = {Sentinel()};
      song.ChordsArrayElements = 7;
      QString text;
      bool detected = false;
      // With failures injected from step k on, k grows until detection completes; each failed run
      // must raise the allocation error in the current language and leave the sentinel result.
      FailAllocationAfter(k);
      try {
        detected = song.DetectSongChords();
      } catch (const EMidiError& e) {
        text = e.Text();
      }
      StopFailingAllocations();
      if (detected) break;
      ++failures;
      ASSERT_EQ(text, QString::fromLatin1(lt.Text)) << "allocation " << k;
      ASSERT_EQ(song.ChordsArrayElements, 7);
      ASSERT_TRUE(SameSegments(song.ChordsArray, {Sentinel()}));
    }
    // There must be more than three failing runs, and the final result has three segments.
    EXPECT_GT(failures, 3);
    EXPECT_EQ(song.ChordsArrayElements, 3);
  }
}

// Real files written by other programs, some broken on purpose.
TEST(DetectSongChords, EveryTestFileLoadsOrFailsCleanlyAndEveryChannelIsDetected) {
  const QDir folder(QStringLiteral(LRB_TESTDATA_DIR));
  const QStringList files = folder.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  int loaded = 0;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TSongModel song;
    try {
      // Files that throw EMidiError are skipped; any other exception fails the test.
      song.LoadSongFile(folder.filePath(name));
    } catch (const EMidiError&) {
      continue;
    }
    ++loaded;
    for (int channel = 0; channel < 16; ++channel) {
      song.ChordMidiChannel = channel;
      // -1 marks the count, so a false return must leave it untouched.
      song.ChordsArrayElements = -1;
      if (!song.DetectSongChords()) {
        EXPECT_EQ(song.ChordsArrayElements, -1);
        continue;
      }
      ASSERT_EQ(song.ChordsArrayElements, int(song.ChordsArray.size()));
      int previousRight = 0;
      for (const TSChords& s : song.ChordsArray) {
        // Segments are ordered and do not overlap: each starts at or after the previous end, and
        // its length equals right minus left.
        EXPECT_LE(previousRight, s.TicksLeft);
        EXPECT_LE(s.TicksLeft, s.TicksRight);
        EXPECT_EQ(s.TicksLength, s.TicksRight - s.TicksLeft);
        EXPECT_EQ(s.Text.size(), 3);
        EXPECT_EQ(s.Topology.size(), 48);
        EXPECT_FALSE(s.Name.isEmpty());
        previousRight = s.TicksRight;
      }
    }
  }
  EXPECT_GT(loaded, 0);
}
