// The format 0 writer: every track of the song merged into one, in time order.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/MidiFileWriters.h"
#include "model/XFChordEvents.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"
#include "support/WrittenFile.h"

namespace {

// These are the XF version data the writer adds when a song lacks them; a song already holding
// exactly these bytes gets no second copy.
const QByteArray kXFVersion = Bytes({0x43, 0x7B, 0x00, 'X', 'F', '0', '2', 0x00, 0x11});

// The four meta events the writer adds at tick 0, right after the track name, to a song without
// its own XF header. Each is written as Described() renders them: tick, then status and type, then
// text or hex data.
const QStringList kAddedXFHeader = {
    QStringLiteral("0 FF7F 437b00584630320011"), QStringLiteral("0 FF01 ") + kFixtureCommonHeader,
    QStringLiteral("0 FF01 ") + kFixtureLangHeader, QStringLiteral("0 FF07 ") + kFixtureLyricsHeader};

// Encodes the song as format 0 and expects exactly one chunk. If none was written it returns an
// empty chunk instead of reading past the end, so a failing test reports the fault rather than
// crashing.
TWrittenChunk Format0Track(const TSongModel& song,
                           const QString& fileName = QStringLiteral("x.mid")) {
  const TWrittenFile file = ParseWrittenFile(EncodeFormat0(song, fileName));
  EXPECT_EQ(file.Format, 0);
  EXPECT_EQ(file.Chunks.size(), 1u);
  return file.Chunks.empty() ? TWrittenChunk{} : file.Chunks.front();
}

// Walks the track's event chain and returns the first event with this status and type. Channel
// events such as notes are found with type -1.
PtrMidiEvent FindEvent(const TMyTrack& track, std::uint8_t command, std::int16_t type) {
  for (PtrMidiEvent e : ChainNodes(track))
    if (e->Command == command && e->MType == type) return e;
  ADD_FAILURE() << "no event " << int(command) << "/" << type;
  return nullptr;
}

}  // namespace

TEST(Format0Writer, WritesTheTestSongByteForByte) {
  // The header gives format 0, one track and division 0x01E0 = 480. The chunk length 0x88 = 136 is
  // the 158 bytes less the 14-byte header and the 8-byte chunk head. The tempo 0x07A120 is 500000.
  const QByteArray expected =
      QByteArray::fromHex("4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00 00 88"
                          "00 FF 21 01 00  00 FF 03 04") + "Test" +
      QByteArray::fromHex("00 FF 7F 09 43 7B 00 58 46 30 32 00 11") +
      QByteArray::fromHex("00 FF 01 27") + kFixtureCommonHeader +
      QByteArray::fromHex("00 FF 01 1B") + kFixtureLangHeader +
      QByteArray::fromHex("00 FF 07 0C") + kFixtureLyricsHeader +
      QByteArray::fromHex("00 FF 51 03 07 A1 20  00 90 3C 64  87 40 80 3C 40  00 FF 2F 00");
  // The delta 87 40 before the note off is a variable-length number: 7 * 128 + 64 = 960 ticks.
  ASSERT_EQ(expected.size(), 158);
  EXPECT_EQ(SavedTestSong(&TSongModel::SaveToFileFormat0).toHex(' '), expected.toHex(' '));
}

// The file already carries the version event, the XFhd and XFln texts and the lyrics header. The
// writer keeps them in place and adds none of kAddedXFHeader.
TEST(Format0Writer, ASongWithItsOwnXFHeaderGetsNoSecondOne) {
  TSmfFile file(0, 480);
  file.AddTrack()
      .Name("Own")
      .SeqSpecific(kXFVersion)
      .Text(0x01, "XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F")
      .Text(0x01, "XFln:L1:Title:A:B:C:D:E")
      .Text(0x07, "$Lyrc:1:0:L1")
      .NoteOn(0, 60, 100)
      .At(480)
      .NoteOff(0, 60)
      .End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  EXPECT_EQ(Lines(Format0Track(song).Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 Own", "0 FF7F 437b00584630320011",
                               "0 FF01 XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F",
                               "0 FF01 XFln:L1:Title:A:B:C:D:E", "0 FF07 $Lyrc:1:0:L1", "0 90 3c64",
                               "480 80 3c40", "480 FF2F"})));
}

// Only the exact expected version counts as present. An XF01 version event is kept, and the
// expected one is written before it.
TEST(Format0Writer, AnOtherXFVersionGetsTheExpectedOneBesideIt) {
  TSmfFile file(0, 480);
  file.AddTrack()
      .SeqSpecific(Bytes({0x43, 0x7B, 0x00, 'X', 'F', '0', '1', 0x00, 0x11}))
      .NoteOn(0, 60, 100)
      .At(480)
      .NoteOff(0, 60)
      .End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  const TWrittenChunk track = Format0Track(song);
  ASSERT_EQ(track.Metas(0x7F).size(), 2u);
  EXPECT_EQ(track.Metas(0x7F)[0].Data, kXFVersion);
  EXPECT_EQ(track.Metas(0x7F)[1].Data.mid(3, 4), QByteArray("XF01"));
}

TEST(Format0Writer, AnAddedHeaderEventWithoutTextIsNotWritten) {
  TSongModel song;
  LoadFixture(song, TestSongFile());
  // With the lyrics header and the language header emptied, only the common header text is
  // written, and no FF07 event at all.
  song.XF_LyrHeaderStr.clear();
  song.XF_IHDLangAStr.clear();
  const TWrittenChunk track = Format0Track(song);
  EXPECT_TRUE(track.Metas(0x07).empty());
  ASSERT_EQ(track.Metas(0x01).size(), 1u);
  EXPECT_EQ(track.Metas(0x01)[0].Data, kFixtureCommonHeader);
}

TEST(Format0Writer, MergesTracksInTimeOrderAndTrackOrder) {
  TSmfFile file(1, 480);
  file.AddTrack()
      .Name("Song")
      .Tempo(500000)
      .Text(0x01, "t0")
      .At(480)
      .NoteOn(0, 60, 100)
      .At(960)
      .NoteOff(0, 60)
      .End();
  file.AddTrack()
      .Name("Bass")
      .Program(1, 33)
      .Lyric("la")
      .At(480)
      .NoteOn(1, 40, 100)
      .Lyric("li")
      .At(960)
      .NoteOff(1, 40)
      .End();
  file.AddTrack().Program(2, 5).At(480).NoteOn(2, 70, 100).At(960).NoteOff(2, 70).End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  // At equal ticks, events follow track order. Tempo and text of the first track come before the
  // other tracks' program changes and lyric at tick 0, and the three notes at 480 come in track
  // order. Only the first track's name is written.
  EXPECT_EQ(Lines(Format0Track(song).Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 Song"}) + kAddedXFHeader +
                  QStringList({"0 FF51 07a120", "0 FF01 t0", "0 C1 21", "0 C2 05", "0 FF05 la",
                               "480 90 3c64", "480 91 2864", "480 92 4664", "480 FF05 li",
                               "960 80 3c40", "960 81 2840", "960 82 4640", "960 FF2F"})));
}

TEST(Format0Writer, TracksAddingNothingAndLeadingNamesStayOut) {
  TSmfFile file(1, 480);
  file.AddTrack()
      .Name("Head")
      .Text(0x04, "Piano")
      .Meta(0x20, Bytes({0}))
      .Text(0x02, "(c) Me")
      .NoteOn(0, 60, 100)
      .At(480)
      .NoteOff(0, 60)
      .End();
  file.AddTrack().End();                     // port and End of Track only
  file.AddTrack().Name("Named only").End();  // and a name
  file.AddTrack()
      .Text(0x02, "(c) Other")
      .Name("Lead")
      .Text(0x01, "x")
      .Name("Late name")
      .At(240)
      .NoteOn(1, 50, 90)
      .End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  const QStringList events = Format0Track(song).Described();
  EXPECT_EQ(Lines(events),
            Lines(QStringList({"0 FF21 00", "0 FF03 Head"}) + kAddedXFHeader +
                  QStringList({"0 FF02 (c) Me", "0 90 3c64", "0 FF01 x", "0 FF03 Late name",
                               "240 91 325a", "480 80 3c40", "480 FF2F"})));
}

TEST(Format0Writer, ATrackOfOnlyAChordAndAMarkerIsKept) {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).NoteOn(0, 60, 100).At(960).NoteOff(0, 60).End();
  file.AddTrack().Name("Chords").At(480).XFChord(0x31, 0x00).Text(0x06, "Verse").End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  ASSERT_EQ(song.MidiTrack[1].TrkEventCounter, 2);
  const QStringList events = Format0Track(song).Described();
  // Unlike a name-only track, a track holding just a chord and a marker is merged: both events
  // appear at tick 480.
  EXPECT_TRUE(events.contains("480 FF7F 437b0131007f7f")) << events.join('\n').toStdString();
  EXPECT_TRUE(events.contains("480 FF06 Verse")) << events.join('\n').toStdString();
}

// Even with no other event, the output keeps the port, the name, the added header and exactly one
// End of Track at tick 0.
TEST(Format0Writer, ATrackOfOnlyItsNameGivesOneEndOfTrack) {
  TSmfFile file(0, 96);
  file.AddTrack().Name("Nothing").End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  EXPECT_EQ(Lines(Format0Track(song).Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 Nothing"}) + kAddedXFHeader +
                  QStringList({"0 FF2F"})));
}

TEST(Format0Writer, LyricsGetBlanksInTheFileOnly) {
  TSmfFile file(0, 480);
  file.AddTrack().NoteOn(0, 60, 100).Lyric("Hel_lo").At(480).NoteOff(0, 60).End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  const std::vector<TWrittenEvent> lyrics = Format0Track(song).Metas(0x05);
  ASSERT_EQ(lyrics.size(), 1u);
  // The underscore becomes a blank only in the written bytes; the event in the song still holds
  // Hel_lo.
  EXPECT_EQ(lyrics[0].Data, QByteArray("Hel lo"));
  EXPECT_EQ(FindEvent(song.MidiTrack.back(), 0xFF, 0x05)->Meta, QByteArray("Hel_lo"));
}

TEST(Format0Writer, EmptiedEventsAreLeftOut) {
  TSmfFile file(0, 480);
  file.AddTrack()
      .NoteOn(0, 60, 100)
      .Lyric("la")
      .At(240)
      .XFChord(0x31, 0x00)
      .At(480)
      .NoteOff(0, 60)
      .End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  // What deleting the lyrics and replacing a chord leave behind.
  FindEvent(song.MidiTrack.back(), 0xFF, 0x05)->DLength = 0;
  // Neither the zero-length lyric nor the cleared chord shows up below. The name X comes from the
  // default file name x.mid, since this song has no name of its own.
  ClearXFChordEvents(song);
  EXPECT_EQ(Lines(Format0Track(song).Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 X"}) + kAddedXFHeader +
                  QStringList({"0 90 3c64", "480 80 3c40", "480 FF2F"})));
}

// A file's track ends where its End of Track says, also when nothing sounds
// there any more: the song lasts as long, and so does its saved file.
TEST(Format0Writer, TheSongEndsAtTheEndOfItsTracks) {
  TSmfFile file(1, 480);
  file.AddTrack().At(95).Tempo(666667).End();
  file.AddTrack().NoteOn(0, 60, 100).At(90).NoteOff(0, 60).At(120).End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  EXPECT_EQ(song.MaxSongPosition, 120);
  const QStringList events = Format0Track(song).Described();
  // Track 0 ends at 95 and track 1 at 120, though its note stops at 90. The song therefore lasts
  // to 120, the tempo 0x0A2C2B = 666667 lands between the note off and End of Track, and End of
  // Track is written at 120.
  EXPECT_EQ(Lines(events.mid(events.size() - 4)), Lines({"0 90 3c64", "90 80 3c40", "95 FF51 0a2c2b", "120 FF2F"}));
}

// The second note of 100, 150, 200 moved by an edit: before the first, it
// keeps the later events in place; behind the song's end, it ends its track.
TEST(Format0Writer, AnEventMovedInAnEditedChain) {
  struct TCase {
    std::int32_t movedTo;
    QStringList tail;
  };
  const TCase cases[] = {
      {50, {"100 90 3c64", "100 90 3e64", "200 80 3c40", "200 FF2F"}},
      {300, {QStringLiteral("0 FF07 ") + kFixtureLyricsHeader, "100 90 3c64", "200 FF2F"}},
  };
  for (const TCase& c : cases) {
    TSmfFile file(0, 480);
    file.AddTrack()
        .At(100)
        .NoteOn(0, 60, 100)
        .At(150)
        .NoteOn(0, 62, 100)
        .At(200)
        .NoteOff(0, 60)
        .End();
    TSongModel song;
    LoadFixture(song, file.Bytes());
    // FindEvent returns the note on at 100, and its NextEvent is the note on at 150, whose
    // Position is changed. Moved to 50, it is written at 100 beside the first note, and the note
    // off keeps tick 200. Moved to 300, past the song's end, neither it nor the note off is
    // written, and End of Track stays at 200.
    FindEvent(song.MidiTrack[0], 0x90, -1)->NextEvent->Position = c.movedTo;
    const QStringList events = Format0Track(song).Described();
    EXPECT_EQ(Lines(events.mid(events.size() - c.tail.size())), Lines(c.tail)) << c.movedTo;
  }
}

TEST(Format0Writer, TrackNameFromTheFileName) {
  struct TCase {
    const char* FileName;
    const char* Name;
  };
  // The folder and a trailing .mid in any case are cut, then a leading ASCII letter is
  // capitalized: my song.mid gives My song, zz gives Zz. A leading ü and a leading digit stay as
  // they are, and a bare .mid gives an empty name.
  for (const TCase& c :
       {TCase{"my song.mid", "My song"}, TCase{"/any/folder/my song.mid", "My song"},
        TCase{"a.mid.b.mid", "A.mid.b"}, TCase{"Song.MID", "Song"}, TCase{"zz", "Zz"},
        TCase{"\u00fcber.mid", "\u00fcber"}, TCase{"7 up.mid", "7 up"}, TCase{".mid", ""}}) {
    EXPECT_EQ(TrackNameFromFileName(QString::fromUtf8(c.FileName)), QString::fromUtf8(c.Name))
        << c.FileName;
  }
}

TEST(Format0Writer, ASongWithoutNameIsNamedAfterItsFile) {
  TSmfFile file(0, 96);
  file.AddTrack().NoteOn(0, 60, 100).At(96).NoteOff(0, 60).End();
  TSongModel song;
  LoadFixture(song, file.Bytes());
  ASSERT_TRUE(song.SongMetaName.isEmpty());
  EXPECT_EQ(Format0Track(song, QStringLiteral("/tmp/a.mid.b.mid")).Name(), QByteArray("A.mid.b"));
  // The derived name is written one byte per character, so é becomes the single byte 0xE9.
  EXPECT_EQ(Format0Track(song, QStringLiteral("/tmp/\u00e9t\u00e9.mid")).Name(),
            QByteArray("\xe9t\xe9"));
  // An empty derived name means no FF03 event is written at all.
  const TWrittenChunk unnamed = Format0Track(song, QStringLiteral("/tmp/.mid"));
  EXPECT_TRUE(unnamed.Metas(0x03).empty());
}
