// The syllable list written back into the song's lyric events.
#include <gtest/gtest.h>

#include <mutex>

#include "LyricsSong.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/RecordingPlayer.h"

namespace {

// L is the lyric meta type.
constexpr int L = kLyricType;

// A loaded song without lyrics: 480 ticks per quarter, 120 BPM, 4/4, ending at 1920.
TSongModel SongWithoutLyrics() {
  TSongModel song;
  // One empty list gives a track with a note and no text events.
  song.LoadSongData(LyricsTestFile({{}}), QStringLiteral("plain.mid"));
  return song;
}

// A loaded song whose lyrics came from five lyric events.
TSongModel SongWithLyrics() {
  TSongModel song;
  song.LoadSongData(LyricsTestFile({EventsOf(L, {"Song", "la ", "li ", "lo ", "lu"})}),
                    QStringLiteral("la.mid"));
  return song;
}

// Lyric events are written to the last track.
const TMyTrack& LyricsChain(const TSongModel& song) { return song.MidiTrack.back(); }

}  // namespace

TEST(InsertLyrics, WritesOneTimedLyricEventPerEntry) {
  TSongModel song = SongWithoutLyrics();
  // Before writing, the last track counts 2 events and holds no lyric event.
  ASSERT_EQ(LyricsChain(song).TrkEventCounter, 2);
  SetSyllableLists(song, {{480, "Hel"}, {600, "lo "}, {604, "\r"}, {960, "world "}});
  // Set so the test can see InsertLyrics clear it.
  song.TextChanged = true;
  song.InsertLyrics();
  // At 120 BPM and 480 ticks per quarter, tick 604 gives 604 × 500 / 480 = 629.17, written as 629
  // ms, and 1920 gives 2000. The chain opens with a port event and the "Lyrics" name, both at tick
  // 0.
  const std::vector<TNodeView> expected = {{0xFF, 0x21, QByteArray(1, '\0'), 0, 0, false},
                                           {0xFF, 0x03, "Lyrics", 0, 0, false},
                                           {0xFF, L, "Hel", 480, 500, false},
                                           {0xFF, L, "lo", 600, 625, false},  // no word ends before a line break
                                           {0xFF, L, "\r", 604, 629, false},
                                           {0xFF, L, "world ", 960, 1000, false},
                                           {0xFF, 0x2F, "", 1920, 2000, false}};
  EXPECT_EQ(NodeViews(LyricsChain(song)), expected);
  // Six is the four lyric events plus two.
  EXPECT_EQ(LyricsChain(song).TrkEventCounter, 6);
  EXPECT_FALSE(song.TextChanged);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, PlacesEachEventAfterTheNodesOfItsTick) {
  struct Case {
    const char* what;
    QString copyright;
    std::vector<THandSyllable> syllables;
    std::vector<std::tuple<QByteArray, std::int32_t, bool>> events;
  };
  const Case cases[] = {
      {"the copyright line behind the tick-0 nodes, then the syllables",
       QStringLiteral("(c) Me"),
       {{0, "a"}, {480, "b"}},
       {{"(c) Me", 0, true}, {"\r", 0, true}, {"a", 0, false}, {"b", 480, false}}},
      {"a syllable at tick 0 behind the name",
       {},
       {{0, "a"}, {480, "b"}},
       {{"a", 0, false}, {"b", 480, false}}},
      {"at the end of the song and behind it, before the end-of-track event",
       {},
       {{480, "a"}, {1920, "end"}, {1924, "behind"}},
       {{"a", 480, false}, {"end", 1920, false}, {"behind", 1924, false}}},
      {"entries without a text", {}, {{480, ""}, {600, "b"}, {700, ""}}, {{"b", 600, false}}},
      {"in the code page",
       {},
       {{480, QStringLiteral("é")}, {600, QStringLiteral("Ł")}},
       {{"\xE9", 480, false}, {"?", 600, false}}},
  };
  for (const Case& c : cases) {
    TSongModel song = SongWithoutLyrics();
    song.Configuration.CopyrightString = c.copyright;
    SetSyllableLists(song, c.syllables);
    song.InsertLyrics();
    const std::vector<PtrMidiEvent> nodes = ChainNodes(LyricsChain(song));
    // Three nodes beyond the lyric events: the port event, the "Lyrics" name and the end-of-track
    // event.
    ASSERT_EQ(nodes.size(), c.events.size() + 3) << c.what;
    EXPECT_EQ(nodes[1]->Meta, "Lyrics") << c.what;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      const auto& [data, tick, hidden] = c.events[i];
      EXPECT_EQ(nodes[i + 2]->Meta, data) << c.what << " " << i;
      EXPECT_EQ(nodes[i + 2]->Position, tick) << c.what << " " << i;
      EXPECT_EQ(nodes[i + 2]->Hidden, hidden) << c.what << " " << i;
    }
    EXPECT_EQ(nodes.back()->MType, 0x2F) << c.what;
    EXPECT_EQ(LyricsChain(song).TrkEventCounter, std::int32_t(c.events.size()) + 2) << c.what;
    EXPECT_TRUE(SongInvariantsHold(song)) << c.what;
  }
}

TEST(InsertLyrics, MovesAnEarlyEndOfTrackToTheSongsEnd) {
  TSongModel song = SongWithoutLyrics();
  // The end-of-track event is put at 1000, before the last syllable at 1500.
  LyricsChain(song).TrkLastEvent->Position = 1000;
  SetSyllableLists(song, {{480, "a"}, {1500, "b"}});
  song.InsertLyrics();
  EXPECT_EQ(LyricEvents(song), (std::vector<std::pair<QByteArray, std::int32_t>>{{"a", 480}, {"b", 1500}}));
  // It ends at the song's end, 1920 ticks or 2000 ms, not right behind the syllable at 1500.
  EXPECT_EQ(LyricsChain(song).TrkLastEvent->Position, 1920);
  EXPECT_EQ(LyricsChain(song).TrkLastEvent->TimePosition, 2000);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, AnEmptyListRemovesEveryLyricEvent) {
  TSongModel song = SongWithLyrics();
  ASSERT_EQ(LyricEvents(song).size(), 5u);
  SetSyllableLists(song, {});
  song.InsertLyrics();
  EXPECT_TRUE(LyricEvents(song).empty());
  // Back to the 2 events of a track without lyrics.
  EXPECT_EQ(LyricsChain(song).TrkEventCounter, 2);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, TwoCallsLeaveTheSongAsOne) {
  TSongModel song;
  song.Configuration.CopyrightString = QStringLiteral("(c) Me");
  song.LoadSongData(LyricsTestFile({EventsOf(kTextType, {"@TSong", "/la ", "li ", "lo ", "lu"})}),
                    QStringLiteral("kar.mid"));
  ASSERT_EQ(song.LyricsMetaType, kTextType);
  // Every track's nodes right after loading are the reference for the second write.
  std::vector<std::vector<TNodeView>> once;
  for (const TMyTrack& track : song.MidiTrack) once.push_back(NodeViews(track));
  const std::int32_t counter = LyricsChain(song).TrkEventCounter;
  song.InsertLyrics();
  std::vector<std::vector<TNodeView>> twice;
  for (const TMyTrack& track : song.MidiTrack) twice.push_back(NodeViews(track));
  EXPECT_EQ(twice, once);
  EXPECT_EQ(LyricsChain(song).TrkEventCounter, counter);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, PlacesAnUnplacedArtistLine) {
  struct Case {
    std::int32_t lyricsStart;
    std::int32_t artist;
    const char* mtc;
  };
  // An artist line at tick -1 is placed: with lyrics from 2000 it goes to 1920, with lyrics from
  // 1923 right behind the title's break at 112 + 4 = 116; MTC gives bar, beat and tick, so 1920
  // (one 4/4 bar of 4 × 480) is bar 2, beat 1, tick 0.
  for (const Case& c : {Case{2000, 1920, "002.01.000"}, Case{1923, 116, "001.01.116"}}) {
    TSongModel song = SongWithoutLyrics();
    SetSyllableLists(song, {{108, "Title"},
                            {112, "\r"},
                            {-1, "Artist"},
                            {-1, "\r"},
                            {c.lyricsStart, "la "},
                            {c.lyricsStart + 4, "lu"}});
    song.InsertLyrics();
    EXPECT_EQ(song.HyphenArray[2].SongPosition, c.artist) << c.lyricsStart;
    // The artist's break follows 4 ticks after it.
    EXPECT_EQ(song.HyphenArray[3].SongPosition, c.artist + 4) << c.lyricsStart;
    EXPECT_EQ(song.HyphenArray[2].MTC, QString::fromLatin1(c.mtc)) << c.lyricsStart;
    EXPECT_EQ(LyricEvents(song)[2], std::make_pair(QByteArray("Artist"), c.artist)) << c.lyricsStart;
  }
}

TEST(InsertLyrics, PutsThePlayerBackToItsTimeWithTheChainsUnlocked) {
  TSongModel song = SongWithoutLyrics();
  TRecordingPlayer player(song, 1234);
  song.Player = &player;
  SetSyllableLists(song, {{480, "a"}, {600, "b"}});
  song.InsertLyrics();
  // Writing moves the player once, back to 1234, and the chains are not locked at that moment.
  EXPECT_EQ(player.Moves, std::vector<std::int32_t>{1234});
  EXPECT_EQ(player.ChainsFree, std::vector<bool>{true});

  SetSyllableLists(song, {});
  song.InsertLyrics();  // nothing written, the player stays
  EXPECT_EQ(player.Moves.size(), 1u);

  song.LoadSongData(LyricsTestFile({EventsOf(L, {"Song", "la ", "li ", "lo ", "lu"})}),
                    QStringLiteral("la.mid"));
  EXPECT_EQ(player.Moves, (std::vector<std::int32_t>{1234, 0}));  // loading starts the player at 0
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, LeavesAPlayingPlayerWhereItIs) {
  TSongModel song = SongWithoutLyrics();
  TRecordingPlayer player(song, 1234);
  player.SetPlaying(true);
  song.Player = &player;
  SetSyllableLists(song, {{480, "a"}, {600, "b"}});
  song.InsertLyrics();
  // A playing player is not moved, yet the lyrics are still written.
  EXPECT_TRUE(player.Moves.empty());
  EXPECT_EQ(LyricEvents(song).size(), 2u);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertLyrics, WithoutASongDoesNothing) {
  // A song never loaded has no tracks, and InsertLyrics must not create any.
  TSongModel song;
  SetSyllableLists(song, {});
  song.InsertLyrics();
  EXPECT_TRUE(song.MidiTrack.empty());
}
