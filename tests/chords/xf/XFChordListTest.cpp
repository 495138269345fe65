/*
 * Tests ChordListLines, which lists the song's XF chords as "measure.beat.tick name" lines. It
 * also tests ReadChordList, which takes the lines as filled and the edited lines and returns
 * entries to write, an Unchanged flag or an error Message. Positions are read in the metre of
 * their measure, and a bad field is refused with its line number. Lines left as filled keep their
 * ticks and stored bytes, checked against the nameless-chords fixture.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "base/Language.h"
#include "chords/xf/XFChordList.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "support/NamelessChordsSong.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"

namespace {

// TB 480, 4/4 for measures 1 and 2, 6/8 from measure 3 (tick 3840) on.
TSongModel MetreSong() {
  TSmfFile file(1, 480);
  // The late note at 30000 keeps the song long enough for measure 12 to exist.
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(3840).TimeSig(6, 3).At(30000).NoteOn(0, 48, 90).At(30010).NoteOff(0, 48).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("metres.mid"));
  return song;
}

// TB 480, 4/4, chords Am at 0, "no chord" at 1920 and Bb7 at 3840.
TSongModel ChordSong() {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(30000).NoteOn(0, 48, 90).At(30010).NoteOff(0, 48).End();
  file.AddTrack().XFChord(0x36, 0x08).At(1920).XFChord(0x31, 0x7F).At(3840).XFChord(0x27, 0x13).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("chords.mid"));
  return song;
}

using TTicks = std::vector<std::pair<std::int32_t, QString>>;

TTicks TicksOf(const TChordListReading& reading) {
  TTicks ticks;
  for (const TXFArrayRec& entry : reading.Entries) ticks.emplace_back(entry.TickPosition, entry.Chord);
  return ticks;
}

// Per chord to write: its tick and its data bytes in hex.
using TWritten = std::vector<std::string>;

std::string Written(std::int32_t tick, const QByteArray& bytes) {
  return std::to_string(tick) + ": " + bytes.toHex(' ').toStdString();
}

TWritten WrittenOf(const TChordListReading& reading) {
  TWritten written;
  for (const TXFArrayRec& entry : reading.Entries) written.push_back(Written(entry.TickPosition, entry.NewMeta));
  return written;
}

// The expected bytes come from kNamelessSongChords through the same XFChordData encoder.
TWritten StoredNamelessChords() {
  TWritten written;
  for (const TStoredChord& c : kNamelessSongChords)
    written.push_back(Written(c.Tick, XFChordData(c.Root, c.Type, c.BassNote, c.BassType)));
  return written;
}

TSongModel NamelessSong() {
  TSongModel song;
  song.LoadSongData(NamelessChordsSong(), QStringLiteral("nameless.mid"));
  return song;
}

}  // namespace

TEST(ReadChordList, PositionsInTheirMetre) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const TSongModel song = MetreSong();
  struct Case {
    const char* position;
    std::int32_t tick;  // -1: refused
  };
  // For example, measure 12 is two 4/4 measures (3840) plus nine 6/8 measures of 1440, which gives
  // 16800. Refused are a zero measure or beat, beat 5 in 4/4, tick 480 in a 480-tick beat, beat 7
  // or tick 240 in 6/8, an overflowing measure, a missing field and a non-digit.
  const Case cases[] = {
      {"012.01.000", 3840 + 9 * 1440}, {"1.1.0", 0}, {"003.06.239", 3840 + 5 * 240 + 239},
      {"002.04.479", 1920 + 3 * 480 + 479},
      {"001.00.000", -1}, {"000.01.000", -1}, {"001.05.000", -1}, {"001.01.480", -1}, {"003.07.000", -1},
      {"003.01.240", -1}, {"99999999999.01.000", -1}, {"012.01", -1}, {"x12.01.000", -1},
  };
  for (const Case& c : cases) {
    const QString line = QString::fromUtf8(c.position) + QStringLiteral(" Am");
    const TChordListReading reading = ReadChordList(song, {}, {QStringLiteral("001.01.000 C"), line});
    if (c.tick < 0) {
      EXPECT_EQ(reading.Message, "The MTC entry in line 2 is invalid!\rPlease correct...\r\r" + line) << c.position;
      continue;
    }
    EXPECT_TRUE(reading.Message.isEmpty()) << c.position << ": " << reading.Message.toStdString();
    EXPECT_EQ(TicksOf(reading), (TTicks{{0, "C"}, {c.tick, "Am"}})) << c.position;
  }
}

TEST(ReadChordList, TheWorkedExampleOfOneFourFourZone) {
  TSmfFile file(0, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(30000).NoteOn(0, 48, 90).At(30010).NoteOff(0, 48).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("plain.mid"));
  // In one 4/4 zone, measure 12 starts after 11 measures of 1920: 21120.
  const TChordListReading reading = ReadChordList(song, {}, {QStringLiteral("012.01.000 Am7")});
  EXPECT_EQ(TicksOf(reading), (TTicks{{21120, "Am7"}}));
}

TEST(ReadChordList, LinesAsFilledKeepTheirChords) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const TSongModel song = ChordSong();
  const QStringList filled = ChordListLines(song);
  // The "no chord" entry is listed with an empty name after the space.
  ASSERT_EQ(filled, (QStringList{"001.01.000 Am", "002.01.000 ", "003.01.000 Bb7"}));

  EXPECT_TRUE(ReadChordList(song, filled, filled).Unchanged);
  // A trailing empty line added to the filled lines still reads as unchanged.
  EXPECT_TRUE(ReadChordList(song, filled, filled + QStringList{""}).Unchanged);

  struct Case {
    const char* what;
    QStringList lines;
    TTicks ticks;
    const char* message;
  };
  const Case cases[] = {
      {"one line edited", {"001.01.000 Am", "002.01.000 ", "003.01.000 C/E"},
       {{0, "Am"}, {1920, ""}, {3840, "C/E"}}, ""},
      {"out of order", {"003.01.000 Bb7", "002.03.000 G", "001.01.000 Am"},
       {{3840, "Bb7"}, {2880, "G"}, {0, "Am"}}, ""},
      {"a spaced chord is one chord", {"002.01.000 C / G"}, {{1920, "C / G"}}, ""},
      {"H is no English chord", {"001.01.000 Am", "002.01.000 H7"}, {}, "Invalid chord in line 2\r002.01.000 H7"},
      {"blank lines from the third on", {"001.01.000 Am", "", "", "x", "0x3.01.000 Am", "003.01.000 "}, {},
       "The MTC entry in line 3 is invalid!\rPlease correct...\r\r0x3.01.000 Am"},
      {"short lines from the third on", {"001.01.000 Am", "", "x", "003.01.000 "}, {{0, "Am"}}, ""},
      {"every line deleted", {}, {}, ""},
      {"only blanks", {"", "  "}, {}, ""},
  };
  for (const Case& c : cases) {
    const TChordListReading reading = ReadChordList(song, filled, c.lines);
    EXPECT_FALSE(reading.Unchanged) << c.what;
    EXPECT_EQ(reading.Message, QString::fromUtf8(c.message)) << c.what;
    if (reading.Message.isEmpty()) {
      EXPECT_EQ(TicksOf(reading), c.ticks) << c.what;
    }
  }
  // The "no chord" line keeps its bytes; a typed chord is encoded.
  const TChordListReading edited = ReadChordList(song, filled, {"002.01.000 ", "001.01.000 C / G"});
  ASSERT_EQ(edited.Entries.size(), 2u);
  EXPECT_EQ(edited.Entries[0].NewMeta, XFChordData(0x31, 0x7F, 0x7F, 0x7F));
  EXPECT_EQ(edited.Entries[1].NewMeta, XFChordData(0x31, 0x00, 0x35, 0x00));
}

TEST(ReadChordList, NamelessChordsAsFilledWriteNothing) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const TSongModel song = NamelessSong();
  const QStringList filled = ChordListLines(song);
  // Sixteen lines, starting with a nameless one and including a bass-only "/E", with two identical
  // last lines.
  ASSERT_EQ(filled.size(), 16);
  ASSERT_EQ(filled[0], "001.01.000 ");
  ASSERT_EQ(filled[12], "004.01.000 /E");
  ASSERT_EQ(filled[14], filled[15]);

  for (const QStringList& lines : {filled, filled + QStringList{"", " "}}) {
    const TChordListReading reading = ReadChordList(song, filled, lines);
    EXPECT_TRUE(reading.Unchanged) << lines.join('|').toStdString();
    EXPECT_TRUE(reading.Message.isEmpty());
  }
}

TEST(ReadChordList, AnEditKeepsEveryOtherChordsTickAndBytes) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const TSongModel song = NamelessSong();
  const QStringList filled = ChordListLines(song);
  const TWritten stored = StoredNamelessChords();
  const QByteArray g7 = XFChordData(0x35, 0x13, 0x7F, 0x7F);
  struct Case {
    const char* what;
    qsizetype line;
    const char* text;  // nullptr: the line deleted
    std::int32_t tick;
  };
  // At 480 ticks a beat in 4/4: 002.04.000 is 1920 + 3×480 = 3360, 004.03.000 is 3×1920 + 2×480 =
  // 6720, and 001.02.240 is 480 + 240 = 720.
  const Case cases[] = {
      {"the first line named", 0, "001.01.000 G7", 0},
      {"a middle line named", 7, "002.04.000 G7", 3360},
      {"the last line named", 15, "004.03.000 G7", 6720},
      {"a named line moved", 9, "001.02.240 G7", 720},
      {"a named line deleted", 9, nullptr, 0},
      {"a nameless line deleted", 5, nullptr, 0},
  };
  for (const Case& c : cases) {
    QStringList lines = filled;
    TWritten expected = stored;
    if (c.text) {
      lines[c.line] = QString::fromUtf8(c.text);
      // Only the edited line changes, to G7's bytes at its new tick; every other line keeps its
      // stored tick and bytes.
      expected[std::size_t(c.line)] = Written(c.tick, g7);
    } else {
      lines.removeAt(c.line);
      // A deleted line removes just its own entry from the expected list.
      expected.erase(expected.begin() + c.line);
    }
    const TChordListReading reading = ReadChordList(song, filled, lines);
    EXPECT_FALSE(reading.Unchanged) << c.what;
    EXPECT_TRUE(reading.Message.isEmpty()) << c.what << ": " << reading.Message.toStdString();
    EXPECT_EQ(WrittenOf(reading), expected) << c.what;
  }
}

TEST(ReadChordList, NamelessLinesFromTheThirdOnDoNotCountInTheMessages) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const TSongModel song = NamelessSong();
  QStringList lines = ChordListLines(song);
  lines[5] = QStringLiteral("002.0x.000 Cm7");
  // Of the lines before it only the third, "001.03.000 ", does not count.
  EXPECT_EQ(ReadChordList(song, ChordListLines(song), lines).Message,
            "The MTC entry in line 5 is invalid!\rPlease correct...\r\r002.0x.000 Cm7");
}
