// Syllables on the melody's notes: Assign, Hide note and Undo hide note on
// songs built byte by byte, and their rewrite while the song plays.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "MelodySong.h"
#include "lyrics/SyllableCommands.h"
#include "support/ModelInvariants.h"
#include "support/RecordingPlayer.h"

namespace {

using TEntryTicks = std::vector<std::pair<std::string, std::int32_t>>;

// Channel 1 plays a pick-up at 96 and a note every 480 ticks from 480, a chord
// at 1920; channel 0 a decoy at 240.
TMelodyLayout FixtureMelody() {
  TMelodyLayout melody;
  melody.Notes = {96};
  // From 480 through 7200 inclusive this adds 15 notes, so with the pick-up and the chord's second
  // note channel 1 has 17 note-ons.
  for (std::uint32_t tick = 480; tick <= 7200; tick += 480) melody.Notes.push_back(tick);
  // A second note-on at 1920 forms a chord, and kAssigned gives it only one syllable.
  melody.Notes.push_back(1920);
  // The decoy lies on channel 0, so no syllable may land on it.
  melody.Decoys = {240};
  return melody;
}

// Each "\r" is a line break; "4_Takte" is the bar marker, followed by three breaks before the
// second verse.
const std::vector<QString> kFixtureText = {
    u"Song"_qs, u"\r"_qs, u"Singer"_qs, u"\r"_qs, u"Hel"_qs, u"lo "_qs, u"world "_qs, u"big"_qs, u"\r"_qs,
    u"4_Takte"_qs, u"\r"_qs, u"\r"_qs, u"\r"_qs, u"Sing "_qs, u"a "_qs, u"song"_qs, u"\r"_qs};

// The title block lies from 108 to 124, the pick-up at 96 takes no syllable and "Hel" lies at 128,
// 4 ticks after the title's last break; each later syllable takes the next note, and breaks and
// the bar marker are packed 4 ticks apart, after "big" at 1440 or just before the chord's syllable
// at 1920 (1904 to 1916).
const TEntryTicks kAssigned = {{"Song", 108},    {"\r", 112},  {"Singer", 120}, {"\r", 124},   {"Hel", 128},
                               {"lo ", 480},     {"world ", 960}, {"big", 1440}, {"\r", 1444},  {"4_Takte", 1904},
                               {"\r", 1908},     {"\r", 1912}, {"\r", 1916},    {"Sing ", 1920}, {"a ", 2400},
                               {"song", 2880},   {"\r", 2884}};

TSongModel FixtureSong() {
  TSongModel song;
  LoadMelodySong(song, FixtureMelody(), kFixtureText);
  return song;
}

}  // namespace

TEST(AssignHyphensToNotes, PutsEachSyllableOnTheNextMelodyNote) {
  TSongModel song = FixtureSong();
  ASSERT_TRUE(AssignHyphensToNotes(song));
  EXPECT_EQ(EntryTicks(song), kAssigned);
  // The melody track has been rebuilt, so the flag is cleared.
  EXPECT_FALSE(song.UpdateMelodyTrack);
  // The 17 counts the melody channel's note-ons, the decoy excluded; with no matching note-on the
  // track holds only the 2 other events, as the channel test shows.
  EXPECT_EQ(song.MelodyTrack.TrkEventCounter, 2 + 17);
  // The assignment is a new baseline: each undo tick equals the new tick, and time and MTC are
  // recomputed from it.
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray[std::size_t(i)];
    EXPECT_EQ(entry.UndoSongPosition, entry.SongPosition);
    EXPECT_EQ(entry.TimePosition, song.TickToMs(entry.SongPosition));
    EXPECT_EQ(entry.MTC, song.SongPositionToMTC(entry.SongPosition));
  }
  EXPECT_EQ(song.dHyphenArrayElements, song.HyphenArrayElements);
  // The display copy mirrors the list; entry 13 is "Sing " on the chord.
  EXPECT_EQ(song.dHyphenArray.at(13).SongPosition, 1920);
  EXPECT_TRUE(SongInvariantsHold(song));

  // Both save formats must give the assigned ticks back through a reload.
  for (bool (TSongModel::*save)(const QString&) : {&TSongModel::SaveToFileFormat0, &TSongModel::SaveToFileFormat1}) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"assigned.mid"_qs);
    ASSERT_TRUE((song.*save)(path));
    TSongModel reloaded;
    reloaded.LoadSongFile(path);
    EXPECT_EQ(EntryTicks(reloaded), kAssigned);  // the bar marker, too, is one again
  }
}

TEST(AssignHyphensToNotes, ParksTheSyllablesTheMelodyHasNoNoteFor) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> notes;
    std::size_t syllables;  // after the title block
  };
  // In the first case two syllables have no note; in the second 250 have none, and 4 ticks apart
  // up to end - 8 they need 996 ticks, more than the 952 left after the note at 6720, so the
  // parked run reaches back past that note.
  const Case cases[] = {{"10 notes, 12 syllables", {480, 960, 1440, 1920, 2400, 2880, 3360, 3840, 4320, 4800}, 12},
                        {"250 syllables behind a note 960 ticks before the end", {480, 960, 1440, 1920, 2400, 2880,
                                                                                  3360, 6720}, 258}};
  for (const Case& c : cases) {
    TMelodyLayout melody;
    melody.Notes = c.notes;
    std::vector<QString> text = {u"Song"_qs, u"\r"_qs, u"Singer"_qs, u"\r"_qs};
    for (std::size_t i = 0; i < c.syllables; ++i) text.push_back(u"la "_qs);
    TSongModel song;
    LoadMelodySong(song, melody, text);
    ASSERT_TRUE(AssignHyphensToNotes(song)) << c.what;
    const std::vector<std::int32_t> ticks = Ticks(song);
    const auto n = std::int32_t(ticks.size());
    const std::int32_t end = song.MaxSongPosition;
    // Syllables without a note are parked at the song's end: the last at end - 8, the one before
    // at end - 12.
    EXPECT_EQ(ticks[std::size_t(n - 1)], end - 8) << c.what;
    EXPECT_EQ(ticks[std::size_t(n - 2)], end - 12) << c.what;
    // Every entry stays at least 4 ticks after the one before, parked ones included.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i], ticks[i - 1] + 4) << c.what << " " << i;
    // Each parked syllable is still written as a lyric event.
    EXPECT_EQ(LyricEventsOf(song).size(), ticks.size()) << c.what;
    EXPECT_TRUE(SongInvariantsHold(song)) << c.what;
  }
}

TEST(AssignHyphensToNotes, CloseNotesEmptyEntriesAndTooShortMelodies) {
  TMelodyLayout close;
  // Ten notes only 2 ticks apart, from 480 to 498.
  for (std::uint32_t k = 0; k < 10; ++k) close.Notes.push_back(480 + 2 * k);
  TSongModel song;
  LoadMelodySong(song, close,
                 {u"Song"_qs, u"\r"_qs, u"Singer"_qs, u"\r"_qs, u"a"_qs, u"b"_qs, u""_qs, u"c"_qs, u"d"_qs});
  ASSERT_TRUE(AssignHyphensToNotes(song));
  // The syllables are spread 4 ticks apart from 480 instead of landing on notes 2 apart, and the
  // empty entry still takes a tick (488).
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 120, 124, 480, 484, 488, 492, 496}));
  EXPECT_EQ(LyricEventsOf(song).size(), 8u);  // the empty entry is not written
  EXPECT_TRUE(SongInvariantsHold(song));

  // A melody of seven notes is refused even for three syllables, and the refused call changes
  // neither the entries nor the lyric events.
  TMelodyLayout seven;
  seven.Notes = {480, 960, 1440, 1920, 2400, 2880, 3360};
  TSongModel shortSong;
  LoadMelodySong(shortSong, seven, {u"Song"_qs, u"\r"_qs, u"a"_qs, u"b"_qs, u"c"_qs});
  const auto before = EntryTicks(shortSong);
  const auto events = LyricEventsOf(shortSong);
  EXPECT_FALSE(AssignHyphensToNotes(shortSong));
  EXPECT_EQ(EntryTicks(shortSong), before);
  EXPECT_EQ(LyricEventsOf(shortSong), events);
}

TEST(AssignHyphensToNotes, TheMelodyChannelMatchesAsANumber) {
  TMelodyLayout melody = FixtureMelody();
  TSongModel song;
  LoadMelodySong(song, melody, kFixtureText);
  song.Configuration.MelodyChannel = 16;  // 0x90 + 16 is no note-on status
  song.UpdateMelodyTrack = true;
  // With nothing on the melody channel the rebuilt track holds only its 2 other events and the
  // call fails.
  EXPECT_FALSE(AssignHyphensToNotes(song));
  EXPECT_EQ(song.MelodyTrack.TrkEventCounter, 2);
}

TEST(HideNote, HidesTheNextNoteAndUndoPutsItBack) {
  TSongModel song = FixtureSong();
  ASSERT_TRUE(AssignHyphensToNotes(song));
  ASSERT_TRUE(HideNote(song, 700));  // between the notes at 500 and 1000 ms
  ASSERT_NE(song.LastHiddenNote, nullptr);
  // The hidden note is the first after 700 ms: tick 960, which is 1000 ms at 120 BPM and TB 480.
  EXPECT_EQ(song.LastHiddenNote->Position, 960);
  // Every entry from "world " on moves to the following note: "world " from 960 to 1440, the
  // chord's syllable from 1920 to 2400, with the breaks and the bar marker moving along.
  const TEntryTicks hidden = {{"Song", 108},    {"\r", 112},   {"Singer", 120}, {"\r", 124},    {"Hel", 128},
                              {"lo ", 480},     {"world ", 1440}, {"big", 1920}, {"\r", 1924},   {"4_Takte", 2384},
                              {"\r", 2388},     {"\r", 2392},  {"\r", 2396},    {"Sing ", 2400}, {"a ", 2880},
                              {"song", 3360},   {"\r", 3364}};
  EXPECT_EQ(EntryTicks(song), hidden);
  EXPECT_TRUE(SongInvariantsHold(song));

  ASSERT_TRUE(UndoHideNote(song));
  EXPECT_EQ(song.LastHiddenNote, nullptr);
  EXPECT_EQ(EntryTicks(song), kAssigned);
  // The undo is spent, so a second one fails.
  EXPECT_FALSE(UndoHideNote(song));
  EXPECT_FALSE(HideNote(song, 60000));  // behind the last note
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(HideNote, AChannelChangeForgetsTheHiddenNote) {
  TSongModel song = FixtureSong();
  ASSERT_TRUE(HideNote(song, 700));
  song.UpdateMelodyTrack = true;  // what the settings dialog does for a new melody channel
  // Rebuilding the melody track brings the hidden note back, so the assignment gives kAssigned and
  // no hidden note is left to undo.
  ASSERT_TRUE(AssignHyphensToNotes(song));
  EXPECT_EQ(song.LastHiddenNote, nullptr);
  EXPECT_EQ(EntryTicks(song), kAssigned);
  EXPECT_FALSE(UndoHideNote(song));
  EXPECT_EQ(EntryTicks(song), kAssigned);

  // Hidden again and then marked for rebuild: the undo fails, forgets the note and leaves the
  // entries as they were.
  ASSERT_TRUE(HideNote(song, 700));
  song.UpdateMelodyTrack = true;
  const TEntryTicks before = EntryTicks(song);
  EXPECT_FALSE(UndoHideNote(song));  // the note lies in a copy of another melody
  EXPECT_EQ(song.LastHiddenNote, nullptr);
  EXPECT_EQ(EntryTicks(song), before);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(MelodyCommands, RewriteWhilePlayingWithoutASeek) {
  TSongModel song = FixtureSong();
  // HideNote gets the player's current time while it plays; Moves staying empty shows that none of
  // the three commands moved the playback position.
  TRecordingPlayer player(song, 700);
  player.SetPlaying(true);
  song.Player = &player;
  ASSERT_TRUE(AssignHyphensToNotes(song));
  ASSERT_TRUE(HideNote(song, player.TimePosition()));
  ASSERT_TRUE(UndoHideNote(song));
  EXPECT_TRUE(player.Moves.empty());
  EXPECT_EQ(EntryTicks(song), kAssigned);
  EXPECT_TRUE(SongInvariantsHold(song));
  // The song is declared before the player and outlives it, so its pointer is cleared before the
  // player goes.
  song.Player = nullptr;
}

TEST(MelodyCommands, TheRewriteWaitsForTheChainLock) {
  TSongModel song = FixtureSong();
  TRecordingPlayer player(song, 0);
  player.SetPlaying(true);
  song.Player = &player;
  const auto before = LyricEventsOf(song);
  std::unique_lock lock(song.ChainMutex());  // the player's tick
  // Assign runs on another thread and must block on the held lock; if it did not, the 200 ms wait
  // would find it finished.
  std::future<bool> assign = std::async(std::launch::async, [&] { return AssignHyphensToNotes(song); });
  EXPECT_EQ(assign.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // Nothing is written while the lock is held.
  EXPECT_EQ(LyricEventsOf(song), before);
  lock.unlock();
  // Once unlocked the assignment completes and rewrites the lyric events without a seek.
  EXPECT_TRUE(assign.get());
  EXPECT_NE(LyricEventsOf(song), before);
  EXPECT_TRUE(player.Moves.empty());
  song.Player = nullptr;
}

TEST(MelodyCommands, DoNothingWithoutSyllables) {
  TSongModel song = FixtureSong();
  ASSERT_TRUE(HideNote(song, 700));
  // DeleteLyrics empties the syllable list but leaves the hidden note recorded.
  DeleteLyrics(song);
  const PtrMidiEvent hidden = song.LastHiddenNote;
  song.UpdateMelodyTrack = true;
  EXPECT_FALSE(AssignHyphensToNotes(song));
  EXPECT_FALSE(HideNote(song, 0));
  EXPECT_FALSE(UndoHideNote(song));
  // Each command returns before doing any work, so the pending rebuild and the hidden note are
  // left as they were.
  EXPECT_TRUE(song.UpdateMelodyTrack);  // not even rebuilt
  EXPECT_EQ(song.LastHiddenNote, hidden);
  EXPECT_TRUE(SongInvariantsHold(song));
}
