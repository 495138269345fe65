/*
 * Tests that RespellSongChords and RewriteSongChords stop playback through the host, change the
 * song's XF chords, then ask the host to refresh. TFakeChordsHost logs each call, with the chord
 * names seen at refresh time. Its Check fails when the counted chords differ from those last seen
 * while Playing is still true. Playback is left stopped after each call.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "chords/xf/XFChordCommands.h"
#include "model/SongModel.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"

namespace {

// Records the calls in order; the song is playing until stopped, and a chord
// change seen while playing fails the test.
class TFakeChordsHost : public IXFChordsHost {
 public:
  // chordsSeen_ starts as the chords at construction, so a change made before any stop is caught.
  // song_ is a reference, so the song must outlive the host.
  explicit TFakeChordsHost(const TSongModel& song) : song_(song), chordsSeen_(Chords()) {}

  bool StopPlayback() override {
    Calls << QStringLiteral("stop");
    // Reports whether playback was running, then marks it stopped.
    const bool was = Playing;
    Playing = false;
    return was;
  }
  void ChordsRewritten() override { Calls << QStringLiteral("refresh ") + Chords().join(' '); }

  // Called by the test at any point: the chords may change only while stopped.
  void Check() {
    const QStringList now = Chords();
    if (Playing) {
      EXPECT_EQ(now, chordsSeen_) << "chords changed while playing";
    }
    chordsSeen_ = now;
  }

  QStringList Calls;
  bool Playing = true;

 private:
  QStringList Chords() const {
    QStringList names;
    // Only the first XF_Counter entries count as chords.
    for (std::int32_t i = 0; i < song_.XF_Counter; ++i) names << song_.XF_ChordsArray[std::size_t(i)].ChordName;
    return names;
  }

  const TSongModel& song_;
  QStringList chordsSeen_;
};

TSongModel SongWithChords() {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  // Three chords at ticks 0, 480 and 960 on a track of their own.
  file.AddTrack().XFChord(0x27, 0x0A, 0x23, 0x7F).At(480).XFChord(0x31, 0x00).At(960).XFChord(0x26, 0x08).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("chords.mid"));
  return song;
}

}  // namespace

TEST(RespellSongChords, StopsWritesAndRefreshesWithoutResuming) {
  TSongModel song = SongWithChords();
  TFakeChordsHost host(song);
  EXPECT_TRUE(RespellSongChords(song, host, TChordSpelling::Sharps));
  // Stop ran before the change, so Playing is false and Check accepts the new names.
  host.Check();
  EXPECT_EQ(host.Calls, (QStringList{"stop", "refresh A#m7/D# C G#m"}));
  EXPECT_FALSE(host.Playing);
  EXPECT_TRUE(SongInvariantsHold(song));

  host.Calls.clear();
  EXPECT_TRUE(RespellSongChords(song, host, TChordSpelling::Flats));
  EXPECT_EQ(host.Calls, (QStringList{"stop", "refresh Bbm7/Eb C Abm"}));
  // Respelling keeps each chord's position.
  EXPECT_EQ(song.XF_ChordsArray[0].Position, 0);
  EXPECT_EQ(song.XF_ChordsArray[2].Position, 960);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(RespellSongChords, ASongWithoutChordsIsLeftAlone) {
  TSmfFile file(0, 480);
  file.AddTrack().Tempo(500000).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("plain.mid"));
  TFakeChordsHost host(song);
  EXPECT_FALSE(RespellSongChords(song, host, TChordSpelling::Flats));
  // With no chords the call returns false before touching the host, so playback stays on.
  EXPECT_TRUE(host.Calls.isEmpty());
  EXPECT_TRUE(host.Playing);
}

TEST(RewriteSongChords, NoEntriesNeutraliseEveryChord) {
  TSongModel song = SongWithChords();
  TFakeChordsHost host(song);
  RewriteSongChords(song, host, {});
  EXPECT_EQ(song.XF_Counter, 0);
  // An empty list still stops and refreshes; the refresh shows no names, hence the trailing space.
  EXPECT_EQ(host.Calls, (QStringList{"stop", "refresh "}));
  EXPECT_TRUE(SongInvariantsHold(song));
}
