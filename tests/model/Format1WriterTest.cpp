// The format 1 writer: a song read from a format 1 file keeps its tracks; any
// other song is spread over a conductor track, channel tracks and a lyrics track.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/MidiFileWriters.h"
#include "model/XFChordEvents.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"
#include "support/WrittenFile.h"

namespace {

// System exclusive body used by the conductor test, which expects the conductor chunk to show it
// after an F0 status, as "F0 " followed by its hex.
const QByteArray kGMReset = Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7});

// Encodes the song with EncodeFormat1 and parses the bytes back into chunks. The format check is
// non-fatal, so a wrong header is reported and the test still continues with the parsed file.
TWrittenFile Format1File(const TSongModel& song) {
  const TWrittenFile file = ParseWrittenFile(EncodeFormat1(song).Bytes);
  EXPECT_EQ(file.Format, 1);
  return file;
}

// The channels (1 to 16) whose messages a chunk holds.
QList<int> ChannelsOf(const TWrittenChunk& chunk) {
  // Status bytes below 0xF0 are channel messages, and their low nibble is the zero-based channel,
  // so 0x99 counts as channel 10. Each channel is listed once, in the order it first appears; meta
  // and system exclusive events add nothing.
  QList<int> channels;
  for (const TWrittenEvent& e : chunk.Events)
    if (e.Status < 0xF0 && !channels.contains((e.Status & 0x0F) + 1))
      channels.append((e.Status & 0x0F) + 1);
  return channels;
}

// The chunk holding the messages of one channel; fails when there is none.
TWrittenChunk ChunkOfChannel(const TWrittenFile& file, int channel) {
  // Takes the first chunk in file order whose messages include the channel. When no chunk matches,
  // the failure is recorded and an empty chunk is returned, so the calling test keeps running and
  // fails on its own checks.
  for (const TWrittenChunk& chunk : file.Chunks)
    if (ChannelsOf(chunk).contains(channel)) return chunk;
  ADD_FAILURE() << "no chunk for channel " << channel;
  return TWrittenChunk{};
}

// One name per chunk in file order. A chunk without a track name gives an empty entry, which the
// track-by-track test expects for an unnamed source track.
QByteArrayList Names(const TWrittenFile& file) {
  QByteArrayList names;
  for (const TWrittenChunk& chunk : file.Chunks) names.append(chunk.Name());
  return names;
}

// Collects the data of each event, for comparing meta texts such as instrument names and lyrics.
QByteArrayList TextsOf(const std::vector<TWrittenEvent>& events) {
  QByteArrayList texts;
  for (const TWrittenEvent& e : events) texts.append(e.Data);
  return texts;
}

// Channels 1, 2 and 10 on programs 0, 33 and 25.
QByteArray ThreeChannelSong(bool withLyrics) {
  // Builds a format 0 source at 480 ticks a quarter, so the spread form has to split its single
  // track. Programs go to zero-based channels 0, 1 and 9, which the written chunks show as
  // channels 1, 2 and 10.
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.Name("Three").Tempo(500000).Program(0, 0).Program(1, 33).Program(9, 25);
  // With lyrics on, two syllables stand at tick 0 and "world" at tick 480, after the move below.
  // With them off, no lyrics chunk is written.
  if (withLyrics) track.Lyric("Hel").Lyric("lo ");
  track.NoteOn(0, 60, 100).NoteOn(1, 36, 100).NoteOn(9, 36, 100).At(480);
  if (withLyrics) track.Lyric("world");
  track.NoteOff(0, 60).NoteOff(1, 36).NoteOff(9, 36).End();
  return file.Bytes();
}

// Walks the event chain of the song's last track and returns the first lyric meta (type 0x05), so
// tests can read or change that event in place. When there is none, it records a failure and
// returns null.
PtrMidiEvent LyricEvent(const TSongModel& song) {
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack.back()))
    if (e->MType == 0x05) return e;
  ADD_FAILURE() << "no lyric event";
  return nullptr;
}

}  // namespace

// Every byte of the saved test song is checked, including the fixture header constants spliced
// between the hex pieces and the track name "Test".
TEST(SpreadForm, WritesTheTestSongByteForByte) {
  const QByteArray expected =
      QByteArray::fromHex("4D 54 68 64 00 00 00 06 00 01 00 02 01 E0"
                          "4D 54 72 6B 00 00 00 19  00 FF 21 01 00  00 FF 03 04") + "Test" +
      QByteArray::fromHex("00 FF 51 03 07 A1 20  87 40 FF 2F 00") +
      QByteArray::fromHex("4D 54 72 6B 00 00 00 79  00 FF 21 01 00") +
      QByteArray::fromHex("00 FF 7F 09 43 7B 00 58 46 30 32 00 11") +
      QByteArray::fromHex("00 FF 01 27") + kFixtureCommonHeader +
      QByteArray::fromHex("00 FF 01 1B") + kFixtureLangHeader +
      QByteArray::fromHex("00 FF 07 0C") + kFixtureLyricsHeader +
      QByteArray::fromHex("00 90 3C 64  87 40 80 3C 40  00 FF 2F 00");
  // Guards the hand-assembled expectation: a slip in the hex pieces shows up as a size failure
  // before the long comparison. Both sides are compared as spaced hex, so a mismatch prints
  // readable bytes.
  ASSERT_EQ(expected.size(), 176);
  EXPECT_EQ(SavedTestSong(&TSongModel::SaveToFileFormat1).toHex(' '), expected.toHex(' '));
}

// A format 0 song is spread into a conductor chunk and then one chunk per used channel, in channel
// order. Each channel chunk is named after that channel's program, and channel 10 takes the drum
// kit name of program 25.
TEST(SpreadForm, OneChunkPerChannelNamedAfterItsProgram) {
  TSongModel song;
  LoadFixture(song, ThreeChannelSong(false));
  const TWrittenFile file = Format1File(song);
  // Three used channels plus the conductor give four chunks, and the header's track count must
  // agree with the number of chunks actually written.
  ASSERT_EQ(file.Chunks.size(), 4u);
  EXPECT_EQ(file.TrackCount, 4);
  EXPECT_EQ(Names(file), QByteArrayList({"Three", "Piano 1", "Fingered Bs.", "TR-808"}));
  EXPECT_EQ(ChannelsOf(file.Chunks[1]), QList<int>{1});
  EXPECT_EQ(ChannelsOf(file.Chunks[2]), QList<int>{2});
  EXPECT_EQ(ChannelsOf(file.Chunks[3]), QList<int>{10});
  // The conductor holds no channel messages but carries the song's one tempo meta (type 0x51).
  EXPECT_TRUE(ChannelsOf(file.Chunks[0]).isEmpty());
  EXPECT_EQ(file.Chunks[0].Metas(0x51).size(), 1u);
}

// Lyrics move out of the channel chunks into a fifth chunk placed after every channel chunk.
TEST(SpreadForm, LyricsGetAChunkOfTheirOwnLast) {
  TSongModel song;
  LoadFixture(song, ThreeChannelSong(true));
  const TWrittenFile file = Format1File(song);
  ASSERT_EQ(file.Chunks.size(), 5u);
  // The lyrics chunk opens with a port meta and the name "Lyrics", keeps each syllable at its
  // tick, and ends at 480, the tick of the last lyric and the note offs.
  EXPECT_EQ(Lines(file.Chunks[4].Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 Lyrics", "0 FF05 Hel", "0 FF05 lo ",
                               "480 FF05 world", "480 FF2F"})));
  // Only the lyrics chunk may hold lyric metas; the loop index names any chunk that breaks this
  // rule.
  for (std::size_t c = 0; c < 4; ++c) EXPECT_TRUE(file.Chunks[c].Metas(0x05).empty()) << c;
}

// Only channel 1 gets a program change (48). Channel 5, zero-based 4, plays notes without one, and
// its chunk has no track name meta (type 0x03).
TEST(SpreadForm, AChannelWithoutProgramChangeHasNoName) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .Program(0, 48)
      .NoteOn(0, 60, 100)
      .NoteOn(4, 60, 100)
      .At(96)
      .NoteOff(0, 60)
      .NoteOff(4, 60)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  EXPECT_EQ(ChunkOfChannel(file, 1).Name(), QByteArray("Strings"));
  EXPECT_TRUE(ChunkOfChannel(file, 5).Metas(0x03).empty());
}

// DrumKitName maps the listed kit programs to names. Programs 1 and 26, which lie between listed
// ones, come back as "Standard".
TEST(SpreadForm, DrumKitsNameTheDrumChannel) {
  struct TCase {
    int Program;
    const char* Name;
  };
  for (const TCase& c :
       {TCase{0, "Standard"}, TCase{8, "Room"}, TCase{16, "Power"}, TCase{24, "Electronic"},
        TCase{25, "TR-808"}, TCase{32, "Jazz"}, TCase{40, "Brush"}, TCase{48, "Orchestra"},
        TCase{56, "SFX"}, TCase{127, "CM-64/32L"}, TCase{1, "Standard"}, TCase{26, "Standard"}}) {
    EXPECT_EQ(DrumKitName(c.Program), QByteArray(c.Name)) << c.Program;
  }
  // The same program on another channel takes its instrument name.
  TSmfFile source(0, 96);
  // Program 16 goes to channel 10 (zero-based 9) and to channel 4 (zero-based 3). Only the drum
  // channel takes the kit name; channel 4 takes the instrument name.
  source.AddTrack().Program(9, 16).Program(3, 16).NoteOn(9, 36, 90).NoteOn(3, 60, 90).At(96).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  EXPECT_EQ(ChunkOfChannel(file, 10).Name(), QByteArray("Power"));
  EXPECT_EQ(ChunkOfChannel(file, 4).Name(), QByteArray("Organ 1"));
}

// Instrument name metas (type 0x04) that name a channel with "_ch." go to that channel's chunk. A
// number from 1 to 16 followed by a blank is accepted, leading zero included ("03" is channel 3).
// A missing blank, 0, 17, "1a", no number at all and a plain name are not accepted.
TEST(SpreadForm, InstrumentNamesWithAChannelPrefixGoToThatChannel) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .Text(0x04, "KQ2A_ch.12 Strings")
      .Text(0x04, "KQ5_ch.3 Piano")
      .Text(0x04, "KQ8A_ch.03 Organ")
      .Text(0x04, "KQ3A_ch.12")  // no blank
      .Text(0x04, "KQ7_ch.0 None")
      .Text(0x04, "KQ7_ch.17 None")
      .Text(0x04, "KQ6_ch.1a None")
      .Text(0x04, "KQ4A_ch. None")
      .Text(0x04, "Plain name")
      .NoteOn(2, 60, 100)
      .NoteOn(11, 60, 100)
      .At(96)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  EXPECT_EQ(TextsOf(ChunkOfChannel(file, 12).Metas(0x04)), QByteArrayList({"KQ2A_ch.12 Strings"}));
  EXPECT_EQ(TextsOf(ChunkOfChannel(file, 3).Metas(0x04)),
            QByteArrayList({"KQ5_ch.3 Piano", "KQ8A_ch.03 Organ"}));
  int instrumentNames = 0;
  for (const TWrittenChunk& chunk : file.Chunks) instrumentNames += int(chunk.Metas(0x04).size());
  // Across all chunks only the three accepted names are written, so none of the six other texts
  // lands anywhere.
  EXPECT_EQ(instrumentNames, 3);
}

// The song name, SMPTE offset (0x54), time signature and key signature go to the conductor. Text,
// marker, cue, the 0x4B meta and the XF chord go to the chunk after it.
TEST(SpreadForm, EventsGoWhereTheirKindBelongs) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .Name("Song")
      .Meta(0x00, Bytes({0, 1}))
      .Text(0x02, "(c)")
      .Meta(0x20, Bytes({0}))
      .Meta(0x21, Bytes({1}))
      .Text(0x08, "prog")
      .Text(0x09, "dev")
      .Meta(0x54, Bytes({0x60, 0, 0, 0, 0}))
      .TimeSig(3, 2)
      .KeySig(2, 0)
      .Text(0x01, "text")
      .Text(0x06, "marker")
      .Text(0x07, "cue")
      .Text(0x4B, "tag")
      .XFChord(0x31, 0x00)
      .NoteOn(1, 60, 100)
      .At(96)
      .NoteOff(1, 60)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  // Three chunks: the conductor, the chunk holding the texts and chord, and the channel 2 chunk
  // (zero-based 1) where the notes play.
  ASSERT_EQ(file.Chunks.size(), 3u);
  EXPECT_EQ(Lines(file.Chunks[0].Described()),
            Lines(QStringList({"0 FF21 00", "0 FF03 Song", "0 FF54 6000000000", "0 FF58 03021808",
                               "0 FF59 0200", "96 FF2F"})));
  // Only the last six entries of this chunk are compared, so whatever it holds before them is not
  // checked.
  QStringList first = file.Chunks[1].Described();
  EXPECT_EQ(Lines(first.mid(first.size() - 6)),
            Lines(QStringList({"0 FF01 text", "0 FF06 marker", "0 FF07 cue", "0 FF4B 746167",
                               "0 FF7F 437b0131007f7f", "96 FF2F"})));
  EXPECT_EQ(ChannelsOf(file.Chunks[2]), QList<int>{2});
}

TEST(SpreadForm, SystemExclusiveGoesToTheConductor) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .Program(0, 0)
      .Program(9, 0)
      .Sysex(kGMReset)
      .NoteOn(0, 60, 100)
      .NoteOn(9, 36, 100)
      .At(96)
      .NoteOff(0, 60)
      .NoteOff(9, 36)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  // The conductor holds exactly the port meta, the system exclusive message and End of Track.
  EXPECT_EQ(Lines(file.Chunks[0].Described()),
            Lines(QStringList({"0 FF21 00", "0 F0 " + kGMReset.toHex(), "96 FF2F"})));
  // No chunk after the conductor may carry an F0 status, so the message is written exactly once.
  for (std::size_t c = 1; c < file.Chunks.size(); ++c)
    for (const TWrittenEvent& e : file.Chunks[c].Events) EXPECT_NE(e.Status, 0xF0) << c;
}

// After ClearXFChordEvents runs with MP11Chords set, neither the XF chord meta nor the system
// exclusive message at tick 48 is written anywhere.
TEST(SpreadForm, NeutralisedChordMessagesWriteNothing) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .NoteOn(0, 60, 100)
      .At(48)
      .XFChord(0x31, 0x00)
      .Sysex(Bytes({0x00, 0x20, 0x24, 0x00, 0x01, 'C', 0x0A, 0xF7}))
      .At(96)
      .NoteOff(0, 60)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  song.Configuration.MP11Chords = true;
  ClearXFChordEvents(song);
  const TWrittenFile file = Format1File(song);
  // Only the conductor and the channel 1 chunk remain, and the conductor is down to its port meta
  // and End of Track at 96.
  ASSERT_EQ(file.Chunks.size(), 2u);
  EXPECT_EQ(Lines(file.Chunks[0].Described()), Lines(QStringList({"0 FF21 00", "96 FF2F"})));
  EXPECT_EQ(ChannelsOf(file.Chunks[1]), QList<int>{1});
}

// The notes play on channel 2 (zero-based 1). With nothing on channel 1, no chunk gets a
// sequencer-specific (0x7F), text (0x01) or cue (0x07) meta.
TEST(SpreadForm, WithoutAnEventOnChannelOneTheXFHeaderStaysOut) {
  TSmfFile source(0, 96);
  source.AddTrack().NoteOn(1, 60, 100).At(96).NoteOff(1, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  ASSERT_EQ(file.Chunks.size(), 2u);
  for (const TWrittenChunk& chunk : file.Chunks) {
    EXPECT_TRUE(chunk.Metas(0x7F).empty());
    EXPECT_TRUE(chunk.Metas(0x01).empty());
    EXPECT_TRUE(chunk.Metas(0x07).empty());
  }
}

// Clearing the syllable list leaves the lyric events in the track, and the writer still takes them
// from there. It writes "c_d" as "c d" in the file, while the song's own event keeps the
// underscore.
TEST(SpreadForm, LyricsWithoutSyllablesSurviveAndEmptiedLyricsGiveNoChunk) {
  TSmfFile source(0, 96);
  source.AddTrack()
      .NoteOn(0, 60, 100)
      .Lyric("a")
      .At(24)
      .Lyric("b")
      .At(48)
      .Lyric("c_d")
      .At(96)
      .NoteOff(0, 60)
      .End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  song.HyphenArrayElements = 0;  // as three lyric events that formed no syllables leave it
  song.HyphenArray.clear();
  TWrittenFile file = Format1File(song);
  ASSERT_EQ(file.Chunks.size(), 3u);
  EXPECT_EQ(TextsOf(file.Chunks[2].Metas(0x05)), QByteArrayList({"a", "b", "c d"}));
  // The third lyric is two links on from the first in the chain, and encoding must not have
  // rewritten it.
  EXPECT_EQ(LyricEvent(song)->NextEvent->NextEvent->Meta, QByteArray("c_d"));

  // Deleting the lyrics empties the events in place.
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack.back()))
    if (e->MType == 0x05) e->DLength = 0;
  // With every lyric's data length at 0, the lyrics chunk is left out and the header counts two
  // tracks.
  file = Format1File(song);
  EXPECT_EQ(file.Chunks.size(), 2u);
  EXPECT_EQ(file.TrackCount, 2);
}

// A format 2 source is also spread. Each written event must keep the tick it had in its source
// track.
TEST(SpreadForm, AFormat2SongKeepsEveryEventAtItsTick) {
  TSongModel song;
  LoadFixture(
      song,
      ReadTestFile(QDir(QStringLiteral(LRB_TESTDATA_DIR)).filePath("test-2-tracks-type-2.mid")));
  ASSERT_EQ(song.MidiFileFormat, 2);
  const TWrittenFile file = Format1File(song);
  ASSERT_EQ(file.Chunks.size(), 3u);
  const TWrittenChunk first = ChunkOfChannel(file, 1);
  bool found = false;
  std::uint32_t previous = 0;
  // Ticks must never decrease within the chunk, and the text "Track 2" from the second source
  // track must sit at tick 0.
  for (const TWrittenEvent& e : first.Events) {
    EXPECT_GE(e.Tick, previous) << "out of time order";
    previous = e.Tick;
    if (e.IsMeta(0x01) && e.Data == "Track 2") {
      found = true;
      EXPECT_EQ(e.Tick, 0u);
    }
  }
  EXPECT_TRUE(found);
  // The second source track's notes keep their ticks too.
  const TWrittenChunk second = ChunkOfChannel(file, 2);
  // The event after the first one in the channel 2 chunk must lie at tick 96.
  EXPECT_EQ(second.Events[1].Tick, 96u);
}

// A format 1 source is written track by track in source order, names included, exactly as the song
// holds it.
TEST(TrackByTrackForm, WritesEverySourceTrackInOrderButNotAnEmptyLyricsTrack) {
  TSmfFile source(1, 96);
  source.AddTrack().Name("Conductor").Tempo(600000).End();
  source.AddTrack().Name("Piano").NoteOn(0, 60, 100).At(96).NoteOff(0, 60).End();
  source.AddTrack().End();  // nothing but its port and End of Track: written all the same
  source.AddTrack().Name("Strings").NoteOn(1, 60, 100).At(96).NoteOff(1, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const TWrittenFile file = Format1File(song);
  // The third source track has no name, so its entry is empty.
  EXPECT_EQ(Names(file), QByteArrayList({"Conductor", "Piano", "", "Strings"}));
  // The empty track keeps a port meta, and its End of Track is written at 96, where the other
  // tracks end.
  EXPECT_EQ(Lines(file.Chunks[2].Described()), Lines(QStringList({"0 FF21 00", "96 FF2F"})));
  EXPECT_EQ(
      Lines(file.Chunks[1].Described()),
      Lines(QStringList({"0 FF21 00", "0 FF03 Piano", "0 90 3c64", "96 80 3c40", "96 FF2F"})));
  // Written exactly as the song holds it: no XF header is added.
  for (const TWrittenChunk& chunk : file.Chunks) {
    EXPECT_TRUE(chunk.Metas(0x7F).empty());
    EXPECT_TRUE(chunk.Metas(0x01).empty());
  }
}

// Four source tracks become two: the unnamed track with tempo and notes, and a single "Lyrics"
// track. Here the first "Lyrics" track carries a marker at 48.
TEST(TrackByTrackForm, LyricsTracksAreLeftOutOnlyWhenTheyAddNothing) {
  TSmfFile source(1, 96);
  source.AddTrack().Tempo(500000).NoteOn(0, 60, 100).At(96).NoteOff(0, 60).End();
  source.AddTrack().Name("Lyrics").At(48).Text(0x06, "Chorus").End();
  source.AddTrack().Name("Koevrant").End();
  source.AddTrack().Name("Lyrics").End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  EXPECT_EQ(Names(Format1File(song)), QByteArrayList({"", "Lyrics"}));
}

// An empty "Lyrics" track at the front stays at the front, and the song's tempo stays 500000.
// Reopening the written bytes keeps both the order and the tempo.
TEST(TrackByTrackForm, AnEmptyLyricsTrackInFrontStaysAndTheSongKeepsItsTempo) {
  TSmfFile source(1, 96);
  source.AddTrack().Name("Lyrics").End();
  source.AddTrack().Tempo(600000).NoteOn(0, 60, 100).At(96).NoteOff(0, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  ASSERT_EQ(song.TempoArray[0].TempoLongInt, 500000);  // the second track's tempo does not count
  const QByteArray bytes = EncodeFormat1(song).Bytes;
  EXPECT_EQ(Names(ParseWrittenFile(bytes)), QByteArrayList({"Lyrics", ""}));
  TSongModel reopened;
  LoadFixture(reopened, bytes);
  EXPECT_EQ(reopened.TempoArray[0].TempoLongInt, 500000);
  // Encoding the reopened song gives the same bytes, so the round trip is stable.
  EXPECT_EQ(EncodeFormat1(reopened).Bytes, bytes);
}

// Saving to a file with SaveToFileFormat1 writes "Hel lo" to the file and also rewrites the song's
// own lyric event. The spread-form encoding test, by contrast, left its event's underscore in
// place.
TEST(TrackByTrackForm, ASavedLyricTakesTheBlankItsFileHolds) {
  TSmfFile source(1, 96);
  source.AddTrack().Tempo(500000).NoteOn(0, 60, 100).Lyric("Hel_lo").At(96).NoteOff(0, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tracks.mid"));
  ASSERT_TRUE(song.SaveToFileFormat1(path));
  const TWrittenFile file = ParseWrittenFile(ReadTestFile(path));
  // The source's single track is followed by a chunk named "Lyrics" that carries the lyric with
  // its blank.
  ASSERT_EQ(file.Chunks.size(), 2u);
  EXPECT_EQ(file.Chunks[1].Name(), QByteArray("Lyrics"));
  EXPECT_EQ(TextsOf(file.Chunks[1].Metas(0x05)), QByteArrayList({"Hel lo"}));
  EXPECT_EQ(LyricEvent(song)->Meta, QByteArray("Hel lo"));
}

// Emptying the only lyric (data length 0) drops the lyrics chunk, so two chunks become one.
TEST(TrackByTrackForm, EmptiedLyricsLeaveTheLyricsTrackOut) {
  TSmfFile source(1, 96);
  source.AddTrack().NoteOn(0, 60, 100).Lyric("la").At(96).NoteOff(0, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  EXPECT_EQ(Format1File(song).Chunks.size(), 2u);
  LyricEvent(song)->DLength = 0;
  EXPECT_EQ(Format1File(song).Chunks.size(), 1u);
}

// 300 tracks need both count bytes: header bytes 10 and 11 hold the track count big-endian, and
// 0x012C is 300.
TEST(TrackByTrackForm, CountsEveryTrackInTheHeader) {
  TSmfFile source(1, 96);
  // Channels cycle through 0 to 15, so every track plays notes.
  for (int t = 0; t < 300; ++t)
    source.AddTrack().NoteOn(t % 16, 60, 100).At(96).NoteOff(t % 16, 60).End();
  TSongModel song;
  LoadFixture(song, source.Bytes());
  const QByteArray bytes = EncodeFormat1(song).Bytes;
  EXPECT_EQ(bytes.mid(10, 2).toHex(' '), QByteArray("01 2c"));
  EXPECT_EQ(ParseWrittenFile(bytes).Chunks.size(), 300u);
}

TEST(TrackByTrackForm, ASongWithoutTracksKeepsItsLyricsTrackAndOpensAgain) {
  // A header without tracks, padded to the shortest file that opens.
  TSongModel song;
  LoadFixture(song, TSmfFile(1, 96).Bytes() + QByteArray(10, '\0'));
  // There are no source tracks, yet the written file has a "Lyrics" chunk, and reopening and
  // encoding again gives the same bytes.
  ASSERT_EQ(song.NumberOfSourceTracks, 0);
  const QByteArray bytes = EncodeFormat1(song).Bytes;
  EXPECT_EQ(Names(ParseWrittenFile(bytes)), QByteArrayList({"Lyrics"}));
  TSongModel reopened;
  LoadFixture(reopened, bytes);
  EXPECT_EQ(EncodeFormat1(reopened).Bytes, bytes);
}
