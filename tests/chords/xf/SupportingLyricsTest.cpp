/*
 * Tests PutSupportingLyrics. It fills the hyphen array with a title block of file name, break,
 * artist word and break, then one placeholder per beat from measure 3 on, with a break after each
 * measure and a closing break. InsertLyrics then writes these entries as lyric events. Each song
 * is one note of chosen length in a chosen metre, and the language scope picks the words of the
 * title block and of the question.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "chords/xf/ImportMessages.h"
#include "chords/xf/SupportingLyrics.h"
#include "model/Syllables.h"
#include "support/ModelInvariants.h"
#include "support/NoteSongs.h"
#include "support/NotifyRecorder.h"

namespace {

// A song of one note on channel 1 up to `end`, in the frame's metre.
TSongModel Song(int end, const TNoteSongFrame& frame = {}, const char* file = "/songs/FourBars.mid") {
  // A single key-60 note from tick 0 to end sets the song's length.
  return LoadSong(NoteSongBytes(Strike({60}, 0, end), frame), QString::fromUtf8(file));
}

// The denominator is 2 to the power given: 2 is a quarter and 3 an eighth. Division is ticks per
// quarter.
TNoteSongFrame Metre(int numerator, int denominatorPower, int division = 480) {
  TNoteSongFrame frame;
  frame.Division = division;
  frame.Numerator = numerator;
  frame.DenominatorPower = denominatorPower;
  return frame;
}

struct TEntry {
  int Tick;
  QString Text;
  bool operator==(const TEntry&) const = default;
};
// Lets gtest print a mismatched entry as a tick and a quoted text, so breaks and trailing spaces
// show.
void PrintTo(const TEntry& e, std::ostream* out) { *out << e.Tick << " \"" << e.Text.toStdString() << "\""; }

std::vector<TEntry> Entries(const TSongModel& song) {
  std::vector<TEntry> entries;
  // HyphenArrayElements is the last index, not a count, so the loop runs to it inclusive; 18
  // entries give 17.
  for (std::int32_t i = 0; i <= song.HyphenArrayElements; ++i)
    entries.push_back({song.HyphenArray.at(std::size_t(i)).SongPosition, song.HyphenArray[std::size_t(i)].Text});
  return entries;
}

// The ticks of the "**** " entries in each line after the title block.
std::vector<std::vector<int>> PlaceholderLines(const TSongModel& song) {
  std::vector<std::vector<int>> lines(1);
  // Starting at 4 skips the four title entries. Stopping before the last index keeps the closing
  // break from opening an empty line.
  for (std::int32_t i = 4; i < song.HyphenArrayElements; ++i) {
    const THyphens& e = song.HyphenArray[std::size_t(i)];
    if (IsLineBreak(e))
      lines.emplace_back();
    else
      lines.back().push_back(e.SongPosition);
  }
  return lines;
}

// The lyric events of the "Lyrics" track.
QStringList WrittenLyrics(const TSongModel& song) {
  QStringList texts;
  // Meta type 0x05 is the lyric event. The track indexed NumberOfSourceTracks comes right after
  // the source tracks.
  for (PtrMidiEvent e : StoredEvents(song, song.NumberOfSourceTracks))
    if (e->Command == 0xFF && e->MType == 0x05) texts << QString::fromLatin1(e->Meta) + "@" + QString::number(e->Position);
  return texts;
}

}  // namespace

TEST(SupportingLyrics, FourMeasuresOfFourFour) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song = Song(7679);
  ASSERT_TRUE(PutSupportingLyrics(song));
  // A measure's last beat ends its line, and no word ends before a line break.
  const QString p = QStringLiteral("**** "), last = QStringLiteral("****"), br = QStringLiteral("\r");
  // Title entries sit 4 ticks apart. The last beat of a measure has no trailing space and its
  // break follows 4 ticks later (5280, then 5284). The closing break is the song end plus 100000
  // (7679 gives 107679).
  EXPECT_EQ(Entries(song), (std::vector<TEntry>{
                               {108, "FourBars"}, {112, br}, {116, "Artist"}, {120, br},
                               {3840, p}, {4320, p}, {4800, p}, {5280, last}, {5284, br},
                               {5760, p}, {6240, p}, {6720, p}, {7200, last}, {7204, br},
                               {7680, p}, {8160, p}, {8640, p}, {107679, br}}));
  EXPECT_EQ(song.HyphenArrayElements, 17);
  for (const THyphens& e : song.HyphenArray) {
    EXPECT_EQ(e.MTC, song.SongPositionToMTC(e.SongPosition));
    EXPECT_EQ(e.UndoSongPosition, e.SongPosition);
    EXPECT_EQ(e.TimePosition, song.TickToMs(e.SongPosition));
    EXPECT_EQ(e.OrgIndex, 0);
    EXPECT_FALSE(e.XInsertBeatLyric);
  }
  EXPECT_EQ(song.HyphenArray[4].MTC, "003.01.000");
  // 3840 ticks at 480 a quarter are 8 quarters, which at 500 ms each make 4000 ms.
  EXPECT_EQ(song.HyphenArray[4].TimePosition, 4000);

  song.InsertLyrics();  // the entries behind the song's end too: the saved song shows what the view did
  EXPECT_EQ(WrittenLyrics(song), (QStringList{"FourBars@108", "\r@112", "Artist@116", "\r@120", "**** @3840",
                                              "**** @4320", "**** @4800", "****@5280", "\r@5284", "**** @5760",
                                              "**** @6240", "**** @6720", "****@7200", "\r@7204", "**** @7680",
                                              "**** @8160", "**** @8640"}));
  EXPECT_EQ(song.HyphenArrayElements, 17);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(SupportingLyrics, TheTitleIsTheFileNameWithoutItsFolderAndLastExtension) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {{"/a/Song.mid", "Song"}, {"/a/Song.midi", "Song"}, {"/a/Song", "Song"}, {"/a.b/My.Song.mid", "My.Song"}};
  for (const auto& c : cases) {
    TSongModel song = Song(7679, {}, c.file);
    ASSERT_TRUE(PutSupportingLyrics(song)) << c.file;
    EXPECT_EQ(song.HyphenArray[0].Text.toStdString(), c.title);
  }
  const TLanguageScope german(QStringLiteral("Deutsch"));
  TSongModel song = Song(7679);
  ASSERT_TRUE(PutSupportingLyrics(song));
  // Under the German language scope the artist word at index 2 becomes "Interpret".
  EXPECT_EQ(song.HyphenArray[2].Text, "Interpret");
}

TEST(SupportingLyrics, EveryBeatOfEveryMeasureGetsOne) {
  struct Case {
    const char* name;
    TNoteSongFrame frame;
    int end;
    std::vector<int> firstLine;
    std::size_t lines;
  };
  // A 6/8 measure is 1440 ticks with six eighths 240 apart, so measure 3 starts at 2880. At one
  // tick a quarter, a 2/2 measure is 4 ticks, so measure 3 starts at 8 with entries one tick
  // apart. Four measures give three lines, as in 4/4.
  const Case cases[] = {
      {"6/8: six of half a quarter", Metre(6, 3), 4 * 1440 - 1, {2880, 3120, 3360, 3600, 3840, 4080}, 3},
      {"3/4", Metre(3, 2), 4 * 1440 - 1, {2880, 3360, 3840}, 3},
      {"2/2 at one tick a quarter", Metre(2, 1, 1), 4 * 4 - 1, {8, 9, 10, 11}, 3},
  };
  for (const Case& c : cases) {
    TSongModel song = Song(c.end, c.frame);
    ASSERT_TRUE(PutSupportingLyrics(song)) << c.name;
    const auto lines = PlaceholderLines(song);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    EXPECT_EQ(lines[0], c.firstLine) << c.name;
    EXPECT_EQ(lines[1].size(), c.firstLine.size()) << c.name;
  }
}

TEST(SupportingLyrics, NoneForASongThatEndsBeforeMeasureThree) {
  // The song ends at 3839, one tick before measure 3, so nothing is added and the array stays
  // empty.
  TSongModel song = Song(2 * 1920 - 1);
  EXPECT_FALSE(PutSupportingLyrics(song));
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_TRUE(song.HyphenArray.empty());
}

TEST(SupportingLyrics, NoneWhenTheListWouldGrowBeyondItsLimit) {
  // 65,536 measures of one quarter each: a beat and a line break per measure.
  TSongModel song = Song(32768 * 480 - 1, Metre(1, 2));
  EXPECT_FALSE(PutSupportingLyrics(song));
  EXPECT_EQ(song.HyphenArrayElements, 0);
  TSongModel shorter = Song(32000 * 480 - 1, Metre(1, 2));
  EXPECT_TRUE(PutSupportingLyrics(shorter));
  // With about two entries per measure, 32768 one-quarter measures are refused while 32000 stay
  // within kMostEntries.
  EXPECT_LE(std::size_t(shorter.HyphenArrayElements), kMostEntries);
}

TEST(SupportingLyrics, TheQuestion) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  EXPECT_EQ(SupportingLyricsQuestion(),
            "There are no lyrics in this midifile, therefor the XF chords will not be displayed.\r"
            "Insert supporting lyrics in order for the XF chords to be displayed?");
  const TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(SupportingLyricsQuestion(),
            QString::fromUtf8("Dieses Midifile hat keine Lyrics. Ohne Lyrics können die Akkorde nicht angezeigt "
                              "werden.\rSollen Hilfs-Lyrics für die Unterstützung zur Anzeige der Akkorde "
                              "eingefügt werden?"));
}
