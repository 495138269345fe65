/*
 * Checks TSongModel on its own: the settings of a fresh model, the patch name table, moving a
 * decoded song with its event chains intact, and ClearMidiMemory resetting every pointer into
 * those chains, including a melody copy, when called twice.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

TEST(SongModel, FreshModelHasNoSongAndTheStartSettings) {
  const TSongModel song;
  EXPECT_FALSE(song.MidiFileLoaded);
  EXPECT_EQ(song.Configuration.PrevCommandMode, 1);
  EXPECT_EQ(song.Configuration.PlaybackSpeed, 0);
  EXPECT_EQ(song.XF_TrackNb, -1);
  EXPECT_TRUE(song.MidiTrack.empty());
}

TEST(SongModel, PatchNames) {
  // 128 names, one for each program number 0 to 127.
  ASSERT_EQ(PatchNames.size(), 128u);
  EXPECT_EQ(PatchNames[0], "Piano 1");
  EXPECT_EQ(PatchNames[94], "Helo Pad");
  EXPECT_EQ(PatchNames[127], "Gun Shot");
}

TEST(SongModel, MovesWithItsChainsAndIsNeverCopied) {
  // Copying is refused at compile time; only moves are allowed, and these keep the very same event
  // objects.
  static_assert(!std::is_copy_constructible_v<TSongModel> && !std::is_copy_assignable_v<TSongModel>);
  TSmfFile file(1, 96);
  file.AddTrack().KeySig(1, 0).End();
  file.AddTrack().Lyric("la").NoteOn(0, 60, 1).At(96).NoteOff(0, 60).End();
  TSongModel first = DecodedSong(file.Bytes());
  const PtrMidiEvent note = StoredEvents(first, 1).front();
  TSongModel moved = std::move(first);
  EXPECT_TRUE(ChainInvariantsHold(moved));
  // The same event address after the move shows the chains were handed over, not rebuilt.
  EXPECT_EQ(StoredEvents(moved, 1).front(), note);
  // The key signature entry still points at the first event of track 0 after the move.
  EXPECT_EQ(moved.KeySignArray[0].ValArray[0].MidiEvent, StoredEvents(moved, 0).front());
  TSongModel assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(ChainInvariantsHold(assigned));
  EXPECT_EQ(StoredEvents(assigned, 1).front(), note);
}

TEST(SongModel, ClearMidiMemoryLeavesNothingBehind) {
  TSmfFile file(1, 96);
  file.AddTrack().KeySig(1, 0).Text(7, "$Lyrc:1:0:L1").Text(1, "XFhd:x").Text(1, "XFln:y").End();
  file.AddTrack().Lyric("la").NoteOn(0, 60, 1).End();
  TSongModel song = DecodedSong(file.Bytes());
  // State set by hand so that the clear has arrays, counters and pointers to reset that a plain
  // decode would not set.
  song.MidiFileLoaded = true;
  song.HyphenArray.resize(3);
  song.HyphenArrayElements = 2;
  song.dHyphenArray.resize(3);
  song.dHyphenArrayElements = 2;
  const PtrMidiEvent note = StoredEvents(song, 1).back();
  song.LastHiddenNote = note;
  song.MidiTrack[0].TrkPlayEvent = song.MidiTrack[0].TrkFirstEvent;
  song.MelodyTrack = {1, note, note, 0, note};  // a melody copy pointing into the chains
  song.UpdateMelodyTrack = false;
  // Two rounds, so the second clear also runs on an already cleared song.
  for (int round = 0; round < 2; ++round) {
    song.ClearMidiMemory();
    EXPECT_EQ(song.MidiTrack.size(), 3u);
    for (const TMyTrack& track : song.MidiTrack) {
      EXPECT_EQ(track.TrkFirstEvent, nullptr);
      EXPECT_EQ(track.TrkLastEvent, nullptr);
      EXPECT_EQ(track.TrkPlayEvent, nullptr);
      EXPECT_EQ(track.TrkEventCounter, 0);
    }
    EXPECT_FALSE(song.MidiFileLoaded);
    EXPECT_EQ(song.HyphenArrayElements, 0);
    EXPECT_TRUE(song.HyphenArray.empty());
    EXPECT_EQ(song.dHyphenArrayElements, 0);
    EXPECT_TRUE(song.dHyphenArray.empty());
    EXPECT_TRUE(song.KeySignArray.empty());
    for (PtrMidiEvent p : {song.XF_VersionEvent, song.XF_LyrHeaderEvent, song.XF_IHDCommonEvent,
                           song.XF_IHDLangEvent, song.LastHiddenNote, song.MelodyTrack.TrkFirstEvent,
                           song.MelodyTrack.TrkLastEvent, song.MelodyTrack.TrkPlayEvent})
      EXPECT_EQ(p, nullptr);
    EXPECT_EQ(song.MelodyTrack.TrkEventCounter, 0);
    // The clear sets this flag back to true.
    EXPECT_TRUE(song.UpdateMelodyTrack);
  }
}
