/*
 * Checks how raw Standard MIDI File bytes decode into a TSongModel. Each test builds its input
 * with the TSmfFile and TSmfTrack helpers or from literal byte lists, decodes it through
 * DecodedSong, DecodeError or DecodeMidiFile, and then inspects the tracks, tables, counters and
 * error texts that result. Error texts are compared inside a TLanguageScope, because the same
 * failure reads differently per language. Successful loads are usually also passed through
 * ChainInvariantsHold. TNameRecorder replaces the global patch-name lookup only while it lives, so
 * it must exist before the song is decoded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "base/MidiError.h"
#include "model/PatchNameLookup.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

namespace {

// A format 0 file of one track with these events (each with its delta).
QByteArray OneTrackFile(std::initializer_list<int> events, int division = 96) {
  TSmfFile file(0, division);
  // Raw writes the bytes exactly as listed, so each list must carry its own end-of-track when the
  // case needs one.
  file.AddTrack().Raw(events);
  return file.Bytes();
}

// Division is fixed at 96 here. The filler alone decides whether an End event is written.
QByteArray OneTrackFile(const std::function<void(TSmfTrack&)>& fill, int format = 0) {
  TSmfFile file(format, 96);
  fill(file.AddTrack());
  return file.Bytes();
}

// Takes the bytes by value, so the source array, such as kMinimalFile, stays intact. Offset 3 is
// the last letter of the header ID, offset 7 is the low byte of the header length 6, and offset 17
// is the last letter of the track ID, which starts after the 14-byte header.
QByteArray WithByte(QByteArray bytes, int offset, int value) {
  bytes[offset] = char(value);
  return bytes;
}

// The smallest file that decodes: a header and one track holding only an end-of-track.
const QByteArray kMinimalFile = OneTrackFile([](TSmfTrack& t) { t.End(); });

// A file whose one track declares this chunk length; its events end in time.
QByteArray OneTrackFileOfLength(std::uint32_t length) {
  TSmfFile file(0, 96);
  // The track holds a note at tick 5 and then an End. LengthOverride replaces the chunk length
  // that would otherwise be computed from the events.
  file.AddTrack().At(5).NoteOn(0, 60, 100).End().LengthOverride = length;
  return file.Bytes();
}

// Events whose deltas, each of four bytes, sum to `ticks`.
void DeltasOfFourBytesUpTo(TSmfTrack& track, std::uint32_t ticks) {
  // 0x0FFFFFFF is the largest value that fits four 7-bit bytes. For ticks 0x7FFFFFFF, the loop
  // emits eight full deltas (0x7FFFFFF8) with key 60, then a delta of 7 with key 61.
  constexpr std::uint32_t kLargestDelta = 0x0FFFFFFF;
  for (; ticks > kLargestDelta; ticks -= kLargestDelta) track.Delta(kLargestDelta).NoteOn(0, 60, 1);
  track.Delta(ticks).NoteOn(0, 61, 1);
}

}  // namespace

// The English texts differ in wording between cases ("midifile" against "midi file"), so each text
// is pinned per case rather than shared.
TEST(MidiReader, FailuresCarryTheTextsOfBothLanguages) {
  struct Case {
    const char* what;
    QByteArray file;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {"MThx", WithByte(kMinimalFile, 3, 'x'), "Error in MidiDateiHeader - 1!",
       "Fehler im MidiDateiHeader - 1!"},
      {"header length 7", WithByte(kMinimalFile, 7, 7), "Error in MidiDateiHeader - 2!",
       "Fehler im MidiDateiHeader - 2!"},
      {"MTrX", WithByte(kMinimalFile, 17, 'X'), "Error in TrackHeader - 1!",
       "Fehler im TrackHeader - 1!"},
      {"data byte without running status", OneTrackFile({0x00, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
       "Error in midifile!", "Fehler in der MidiDatei!"},
      {"status F1", OneTrackFile({0x00, 0xF1, 0x00, 0xFF, 0x2F, 0x00}), "Error in midi file!",
       "Fehler in der MidiDatei!"},
      {"end-of-track of length 1", OneTrackFile({0x00, 0xFF, 0x2F, 0x01, 0x00}),
       "Error in midi file!", "Fehler in der MidiDatei!"},
      {"key above 127", OneTrackFile({0x00, 0x90, 0xC8, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
       "Error in Midifile at position: 26\rValue1 = 200\rshouldn't be greater than 127!",
       "Fehler im Midifile bei Position: 26\rWert1 = 200\rEs dürfte nicht größer als 127 sein!"},
  };
  for (const Case& c : cases) {
    {
      // The inner braces end the English scope before the German one opens, so the two scopes
      // never nest.
      TLanguageScope english(QStringLiteral("Englisch"));
      EXPECT_EQ(DecodeError(c.file), QString::fromUtf8(c.english)) << c.what;
    }
    TLanguageScope german(QStringLiteral("Deutsch"));
    EXPECT_EQ(DecodeError(c.file), QString::fromUtf8(c.german)) << c.what;
  }
}

TEST(MidiReader, RefusesHostileInput) {
  // Only the first chunk's length is overridden. The second track is there so that a wrong length
  // lands on bytes that really follow.
  const auto twoTracks = [](std::uint32_t firstLength) {
    TSmfFile file(1, 96);
    file.AddTrack().NoteOn(0, 60, 100).End().LengthOverride = firstLength;
    file.AddTrack().End();
    return file.Bytes();
  };
  // Chopping one byte cuts into the last note's data. No End is written, so the data stops inside
  // the event.
  const auto cutInsideAnEvent = [] {
    QByteArray bytes = OneTrackFile([](TSmfTrack& t) { t.At(10).NoteOn(0, 60, 100); });
    bytes.chop(1);
    return bytes;
  };
  // The header's track count is set apart from the chunks actually written.
  const auto announced = [](int tracks) {
    TSmfFile file(1, 96);
    file.AddTrack().End();
    file.AnnouncedTracks = tracks;
    return file.Bytes();
  };
  const auto withFile = [](int format, int division) {
    TSmfFile file(format, division);
    file.AddTrack().NoteOn(0, 60, 100).End();
    return file.Bytes();
  };
  // Appends End after the event, so only the event under test can make the load fail.
  const auto withEvent = [](const std::function<void(TSmfTrack&)>& event) {
    return OneTrackFile([&](TSmfTrack& t) {
      event(t);
      t.End();
    });
  };
  // Puts the event into the second track, after a note, behind an empty first track.
  const auto inTrack1 = [](const std::function<void(TSmfTrack&)>& event) {
    TSmfFile file(1, 96);
    file.AddTrack().End();
    TSmfTrack& track = file.AddTrack().NoteOn(0, 60, 1);
    event(track);
    track.End();
    return file.Bytes();
  };
  // Every case must fail with the same English text, whatever stage detects the fault.
  const std::pair<const char*, QByteArray> cases[] = {
      // Five bytes are too many for a variable-length quantity, whatever its value.
      {"delta 81 80 80 80 00 (2^28)", OneTrackFile({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100,
                                                    0x00, 0xFF, 0x2F, 0x00})},
      {"delta 80 80 80 80 00 (0)", OneTrackFile({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100,
                                                 0x00, 0xFF, 0x2F, 0x00})},
      {"delta FF FF FF FF 7F", OneTrackFile({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100})},
      {"meta length 80 80 80 80 03 (3)", OneTrackFile({0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x03,
                                                       'a', 'b', 'c', 0x00, 0xFF, 0x2F, 0x00})},
      {"end-of-track length 80 80 80 80 00", OneTrackFile({0x00, 0xFF, 0x2F, 0x80, 0x80, 0x80, 0x80, 0x00})},
      {"sysex length 80 80 80 80 02 (2)", OneTrackFile({0x00, 0xF0, 0x80, 0x80, 0x80, 0x80, 0x02,
                                                        0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00})},
      {"sysex length 87 FF FF FF 7F", OneTrackFile({0x00, 0xF0, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0xF7})},
      {"meta length beyond the data", OneTrackFile({0x00, 0xFF, 0x01, 0x7F, 'a', 'b'})},
      {"tick sum above 2^31 - 1",
       withEvent([](TSmfTrack& t) { DeltasOfFourBytesUpTo(t, 0x7FFFFFFF); t.Delta(1).NoteOn(0, 62, 1); })},
      // Chunk lengths beyond 31 bits.
      {"chunk length 80000000 of the only track", OneTrackFileOfLength(0x80000000)},
      {"chunk length FFFFFFFF of the only track", OneTrackFileOfLength(0xFFFFFFFF)},
      {"chunk length FFFFFFFF in track 0 of 2", twoTracks(0xFFFFFFFF)},
      {"cut inside an event", cutInsideAnEvent()},
      {"65535 tracks announced, one present", announced(65535)},
      {"division 0", withFile(1, 0)},
      {"format 256", withFile(256, 96)},
      {"track-0 tempo 0", withEvent([](TSmfTrack& t) { t.Tempo(0); })},
      {"track-0 tempo 915", withEvent([](TSmfTrack& t) { t.Tempo(915); })},
      {"time-signature exponent 8", withEvent([](TSmfTrack& t) { t.TimeSig(4, 8); })},
      // Tempo and metre of a later track count once a save merges the tracks.
      {"track-1 tempo 0", inTrack1([](TSmfTrack& t) { t.Tempo(0); })},
      {"track-1 time-signature exponent 8", inTrack1([](TSmfTrack& t) { t.TimeSig(4, 8); })},
      {"key signature of length 1", withEvent([](TSmfTrack& t) { t.Meta(0x59, Bytes({1})); })},
      {"empty data", QByteArray()},
  };
  // One English scope covers the whole loop. The check is made in English only.
  TLanguageScope english(QStringLiteral("Englisch"));
  for (const auto& [what, file] : cases)
    EXPECT_EQ(DecodeError(file), QStringLiteral("Error in midi file!")) << what;
}

// A header that claims more tracks than the file holds fails before any table
// is sized for them: the bytes, not the header, bound a load's memory.
TEST(MidiReader, TrackCountBeyondTheBytesSizesNoTable) {
  // MThd, length 6, format 1, 65535 tracks, 96 ticks; one empty track chunk.
  const QByteArray file = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0xFF, 0xFF, 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00});
  // DecodeMidiFile is called on the model directly, so its tables can still be inspected after the
  // throw.
  TSongModel song;
  song.SourceData = file;
  TLanguageScope english(QStringLiteral("Englisch"));
  try {
    song.DecodeMidiFile();
    // Reached only when decoding did not throw.
    ADD_FAILURE() << "a file without the tracks its header counts decoded";
  } catch (const EMidiError& e) {
    EXPECT_EQ(e.Text(), QStringLiteral("Error in midi file!"));
  }
  // Empty tables after the throw show that nothing was sized from the header's count of 65535.
  EXPECT_TRUE(song.MidiTrack.empty());
  EXPECT_TRUE(song.KeySignArray.empty());
}

// Each case must decode without throwing and keep the chain invariants before its own check runs.
TEST(MidiReader, ReadsLenientInput) {
  struct Case {
    const char* what;
    QByteArray file;
    std::function<void(const TSongModel&)> check;
  };
  // The two F1 bytes sit inside the first chunk but after its end-of-track. The second track's
  // note at tick 7 must still be read.
  const auto junkAfterEndOfTrack = [] {
    TSmfFile file(1, 96);
    file.AddTrack().End().Raw({0xF1, 0xF1});
    file.AddTrack().At(7).NoteOn(1, 60, 100).End();
    return file.Bytes();
  };
  // The first chunk stops without an end-of-track, and unrelated bytes follow the last chunk.
  const auto chunkWithoutEndOfTrack = [] {
    TSmfFile file(1, 96);
    file.AddTrack().At(3).NoteOn(0, 60, 100);
    file.AddTrack().At(9).NoteOn(1, 60, 100).End();
    file.Trailer = QByteArray("garbage after the last chunk");
    return file.Bytes();
  };
  // Tempo 916 is the edge case: 60,000,000 / 916 = 65502 fits the 16-bit tempo field, while 915
  // would give 65573, and that file is refused above.
  const Case cases[] = {
      {"tempo 916", OneTrackFile([](TSmfTrack& t) { t.Tempo(916).End(); }),
       [](const TSongModel& s) { EXPECT_EQ(s.TempoArray[0].Tempo, 65502); }},
      {"last chunk's length 1000, past the data", OneTrackFileOfLength(1000),
       [](const TSongModel& s) { EXPECT_EQ(s.MaxSongPosition, 5); }},
      {"last chunk's length 7FFFFFFF, past the data", OneTrackFileOfLength(0x7FFFFFFF),
       [](const TSongModel& s) { EXPECT_EQ(s.MaxSongPosition, 5); }},
      {"F1 F1 between end-of-track and chunk end", junkAfterEndOfTrack(),
       [](const TSongModel& s) {
         EXPECT_TRUE(StoredEvents(s, 0).empty());
         EXPECT_EQ(StoredEvents(s, 1).front()->Position, 7);
       }},
      {"chunk without end-of-track", chunkWithoutEndOfTrack(),
       [](const TSongModel& s) {
         EXPECT_EQ(StoredEvents(s, 0).size(), 1u);
         EXPECT_EQ(s.MaxSongPosition, 9);
       }},
      {"delta 80 80 80 00", OneTrackFile({0x80, 0x80, 0x80, 0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}),
       [](const TSongModel& s) { EXPECT_EQ(StoredEvents(s, 0).front()->Position, 0); }},
      {"delta FF FF FF 7F (0x0FFFFFFF)", OneTrackFile({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100}),
       [](const TSongModel& s) { EXPECT_EQ(StoredEvents(s, 0).front()->Position, 0x0FFFFFFF); }},
      {"meta and sysex lengths of four bytes",
       OneTrackFile({0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x03, 'a', 'b', 'c',
                     0x00, 0xF0, 0x80, 0x80, 0x80, 0x02, 0x7E, 0xF7, 0x00, 0xFF, 0x2F, 0x00}),
       [](const TSongModel& s) {
         const auto events = StoredEvents(s, 0);
         ASSERT_EQ(events.size(), 2u);
         EXPECT_EQ(events[0]->Meta, QByteArray("abc"));
         EXPECT_EQ(events[1]->Meta, Bytes({0x7E, 0xF7}));
       }},
      {"ticks summed to 2^31 - 1 from deltas of four bytes",
       OneTrackFile([](TSmfTrack& t) { DeltasOfFourBytesUpTo(t, 0x7FFFFFFF); }),
       [](const TSongModel& s) { EXPECT_EQ(s.MaxSongPosition, 2147483647); }},
      {"format 2, division with its top bit set",
       [] {
         TSmfFile file(2, 0x8078);
         file.AddTrack().NoteOn(0, 60, 1).End();
         return file.Bytes();
       }(),
       [](const TSongModel& s) {
         EXPECT_EQ(s.MidiFileFormat, 2);
         EXPECT_EQ(s.SourceTimeBase, 0x8078);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSongModel song;
    // ASSERT_NO_THROW ends only this case when decoding throws. SCOPED_TRACE names the case in the
    // failure output.
    ASSERT_NO_THROW(song = DecodedSong(c.file));
    EXPECT_TRUE(ChainInvariantsHold(song));
    c.check(song);
  }
}

// Velocities and values above 127 are clamped to 127, except a note-off velocity, which becomes
// 64. A note-on with velocity 0 is stored as note-off 0x83 with velocity 17.
TEST(MidiReader, StoresChannelMessagesAsUsed) {
  struct Case {
    QByteArray message;
    int command, length, value1, value2;
  };
  const Case cases[] = {
      {Bytes({0x93, 60, 0}), 0x83, 3, 60, 17},     // note-on with velocity 0 is a note-off
      {Bytes({0x93, 60, 200}), 0x93, 3, 60, 127},  // too loud
      {Bytes({0x85, 60, 200}), 0x85, 3, 60, 64},   // note-off velocity
      {Bytes({0xB0, 7, 200}), 0xB0, 3, 7, 127},    // controller value
      {Bytes({0xE2, 0, 200}), 0xE2, 3, 0, 127},    // pitch bend
      {Bytes({0xA1, 60, 30}), 0xA1, 3, 60, 30},
      {Bytes({0xC5, 16}), 0xC5, 2, 16, 0},
      {Bytes({0xDF, 80}), 0xDF, 2, 80, 0},
  };
  for (const Case& c : cases) {
    // A zero delta, then the message, then End: the one stored event is the message itself.
    const QByteArray events = VarLen(0) + c.message;
    TSmfFile file(0, 96);
    file.AddTrack().Raw(events).End();
    const TSongModel song = DecodedSong(file.Bytes());
    ASSERT_EQ(StoredEvents(song, 0).size(), 1u);
    const TypMidiEvent& e = *StoredEvents(song, 0).front();
    SCOPED_TRACE(c.command);
    EXPECT_EQ(e.Command, c.command);
    EXPECT_EQ(e.DLength, c.length);
    // Channel messages keep DType 1 and MType -1. ValueOrg starts equal to Value after the read.
    EXPECT_EQ(e.DType, 1);
    EXPECT_EQ(e.MType, -1);
    EXPECT_EQ(e.Value, (std::array<std::uint8_t, 2>{std::uint8_t(c.value1), std::uint8_t(c.value2)}));
    EXPECT_EQ(e.ValueOrg, e.Value);
  }
}

TEST(MidiReader, RunningStatusContinuesTheLastChannelMessage) {
  const TSongModel song = DecodedSong(OneTrackFile([](TSmfTrack& t) {
    // 62 0 reuses status 0x92, so as a velocity-0 note-on it becomes note-off 0x82 at tick 10. The
    // program change at tick 10 sets 0xC3, and data byte 6 at delta 5 lands at tick 15.
    t.NoteOn(2, 60, 100).Delta(10).RunningData(62, 0).Program(3, 5).Delta(5).RunningData(6).End();
  }));
  const std::vector<PtrMidiEvent> nodes = StoredEvents(song, 0);
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[1]->Command, 0x82);
  EXPECT_EQ(nodes[1]->Value, (std::array<std::uint8_t, 2>{62, 17}));
  EXPECT_EQ(nodes[1]->Position, 10);
  EXPECT_EQ(nodes[3]->Command, 0xC3);
  EXPECT_EQ(nodes[3]->Value[0], 6);
  EXPECT_EQ(nodes[3]->Position, 15);
}

TEST(MidiReader, RunningStatusAcrossOtherEventsFollowsPrevCommandMode) {
  const std::pair<const char*, QByteArray> between[] = {
      {"meta event", Bytes({0x00, 0xFF, 0x01, 0x01, 'a'})},
      {"system exclusive", Bytes({0x00, 0xF0, 0x01, 0xF7})},
      {"continuation", Bytes({0x00, 0xF7, 0x01, 0x00})},
      {"real-time byte", Bytes({0x00, 0xF8})},
  };
  // Data bytes 62 90 follow an event that is not a channel message. With the second argument 0 the
  // file fails, and with 1 they are read under the earlier 0x91.
  for (const auto& [what, event] : between) {
    SCOPED_TRACE(what);
    QByteArray events = Bytes({0x00, 0x91, 60, 100});
    events.append(event);
    events.append(Bytes({0x00, 62, 90, 0x00, 0xFF, 0x2F, 0x00}));
    TSmfFile file(0, 96);
    file.AddTrack().Raw(events);
    TLanguageScope english(QStringLiteral("Englisch"));
    EXPECT_EQ(DecodeError(file.Bytes(), 0), QStringLiteral("Error in midifile!"));
    const TSongModel song = DecodedSong(file.Bytes(), 1);
    // rbegin()[1] is the node just before the chain's last node, that is, the last event read from
    // the file.
    const TypMidiEvent& last = *ChainNodes(song.MidiTrack[0]).rbegin()[1];
    EXPECT_EQ(last.Command, 0x91);
    EXPECT_EQ(last.Value, (std::array<std::uint8_t, 2>{62, 90}));
  }
}

// Only the first bank select and program per channel are kept. The first bank value 200 is stored
// clamped to 127, and the later values 5 and 9 are ignored. Channel 4 has only an LSB, so its MSB
// and program stay -1.
TEST(MidiReader, FirstBankAndProgramOfEachChannelAsStored) {
  const TSongModel song = DecodedSong(OneTrackFile([](TSmfTrack& t) {
    t.Control(0, 0, 200).Control(0, 0, 5).Control(0, 32, 3).Program(0, 7).Program(0, 9);
    t.Program(15, 127).Control(4, 32, 1).End();
  }));
  EXPECT_EQ(song.Ctrl00Arr[0], 127);
  EXPECT_EQ(song.Ctrl32Arr[0], 3);
  EXPECT_EQ(song.ProgChangeArr[0], 7);
  EXPECT_EQ(song.ProgChangeArr[15], 127);
  EXPECT_EQ(song.Ctrl32Arr[4], 1);
  EXPECT_EQ(song.Ctrl00Arr[4], -1);
  EXPECT_EQ(song.ProgChangeArr[4], -1);
  // Bank 127 on channel 0 does not mark the file, which BankSong(false) also shows.
  EXPECT_FALSE(song.YamahaFile);
  EXPECT_TRUE(song.UpdateMelodyTrack);
}

TEST(MidiReader, SizesTheTempoAndTimeSignatureTables) {
  // With no tempo or time signature, each table holds two entries at position -1 followed by an
  // entry at position 0.
  const TSongModel empty = DecodedSong(OneTrackFile([](TSmfTrack& t) { t.NoteOn(0, 60, 1).End(); }));
  EXPECT_EQ(empty.TempoArrayElements, 2);
  EXPECT_EQ(empty.TimeSignElements, 2);
  ASSERT_EQ(empty.TempoArray.size(), 3u);
  ASSERT_EQ(empty.TimeSignature.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(empty.TempoArray[i].SongPosition, -1);
    EXPECT_EQ(empty.TimeSignature[i].SongPosition, -1);
  }
  EXPECT_EQ(empty.TempoArray[2].SongPosition, 0);
  EXPECT_EQ(empty.TimeSignature[2].SongPosition, 0);

  TSmfFile file(1, 480);
  // Denominators are stored as powers of two: exponent 3 gives 8 and exponent 2 gives 4. The tempo
  // meta of four bytes at tick 960 is not taken into the table.
  file.AddTrack()
      .Tempo(500000).TimeSig(6, 3, 36, 8)
      .At(960).Tempo(960000).Meta(0x51, Bytes({1, 2, 3, 4}))
      .At(1920).TimeSig(3, 2).Tempo(400000).End();
  file.AddTrack().End();
  // A tempo and time signature in track 2 do not enter the tables. They stay in that track's
  // chain.
  file.AddTrack().At(100).Tempo(300000).TimeSig(5, 2).NoteOn(0, 60, 1).End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  EXPECT_EQ(song.TempoArrayElements, 4);
  ASSERT_EQ(song.TempoArray.size(), 5u);
  struct Tempo { std::int32_t tick, us; std::uint16_t bpm; };
  // The tempo field is 60,000,000 divided by the microseconds per quarter, truncated: 500000 gives
  // 120, 960000 gives 62.5 truncated to 62, and 400000 gives 150.
  const Tempo tempos[] = {{0, 500000, 120}, {960, 960000, 62}, {1920, 400000, 150}};
  for (std::size_t i = 0; i < 3; ++i) {
    const TTempo& e = song.TempoArray[i];
    EXPECT_EQ(e.SongPosition, tempos[i].tick);
    EXPECT_EQ(e.TempoLongInt, tempos[i].us);
    EXPECT_EQ(e.OriginalTempoLongint, tempos[i].us);
    EXPECT_EQ(e.OldTempoLongInt, tempos[i].us);
    EXPECT_EQ(e.Tempo, tempos[i].bpm);
  }
  EXPECT_EQ(song.TempoArray[3].SongPosition, -1);
  EXPECT_EQ(song.TimeSignElements, 3);
  const TTimeSign& sixEight = song.TimeSignature[0];
  EXPECT_EQ(sixEight.Numerator, 6);
  EXPECT_EQ(sixEight.Denominator, 8);
  EXPECT_EQ(sixEight.TicksInMClick, 36);
  EXPECT_EQ(sixEight._32NotesInQNote, 8);
  EXPECT_EQ(song.TimeSignature[1].SongPosition, 1920);
  EXPECT_EQ(song.TimeSignature[1].Denominator, 4);
  EXPECT_EQ(song.TimeSignature[2].SongPosition, -1);
  // A tempo event of length 4 is dropped; those of other tracks stay in their chains.
  EXPECT_EQ(StoredEvents(song, 0).size(), 5u);
  EXPECT_EQ(StoredEvents(song, 2).front()->MType, 0x51);
  // Three bytes 04 93 E0 hold 300000, the tempo written at tick 100.
  EXPECT_EQ(StoredEvents(song, 2).front()->Meta, Bytes({0x04, 0x93, 0xE0}));
}

TEST(MidiReader, LyricsTrackGathersEveryLyricInTimeOrder) {
  TSmfFile file(1, 96);
  file.AddTrack().End();
  // The empty lyric at tick 100 adds no text, so the joined string shows only the order. Both
  // tracks hold a lyric at tick 300, and "d" from the earlier track comes before "e".
  file.AddTrack().Lyric("a").At(100).Lyric("c").Lyric("").At(300).Lyric("d").At(500).Lyric("g").End();
  file.AddTrack().At(200).NoteOn(0, 60, 1).End();
  file.AddTrack().At(50).Lyric("b").At(300).Lyric("e").At(400).Lyric("f").End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  // The lyrics gather in a track appended after the four tracks of the file.
  ASSERT_EQ(song.MidiTrack.size(), 5u);
  QByteArray texts;
  for (PtrMidiEvent e : StoredEvents(song, 4)) texts += e->Meta;
  EXPECT_EQ(texts, QByteArray("Lyricsabcdefg"));
  EXPECT_EQ(song.HyphenArrayElements, 7);
  EXPECT_EQ(song.MidiTrack[4].TrkEventCounter, 9);
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 2);
  // The lyrics leave track 1, which had nothing else, with no stored events.
  EXPECT_TRUE(StoredEvents(song, 1).empty());
}

TEST(MidiReader, LyricsTrackOfASongWithoutLyrics) {
  const TSongModel song = DecodedSong(OneTrackFile([](TSmfTrack& t) { t.Text(1, "x").End(); }));
  // A lyrics track is created even when there are no lyrics. Its chain has three nodes, and the
  // middle one carries the name "Lyrics".
  const std::vector<PtrMidiEvent> nodes = ChainNodes(song.MidiTrack.at(1));
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1]->Meta, "Lyrics");
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 2);
  EXPECT_EQ(song.MidiTrack[0].TrkEventCounter, 2);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_TRUE(ChainInvariantsHold(song));
}

TEST(MidiReader, ChordMessagesBecomeXFChordEvents) {
  struct Case {
    QByteArray sysex;
    bool becomesChord;
    QByteArray meta;
  };
  // Only the first two messages become chord events. The third is one byte shorter, and the fourth
  // has a different second byte, so both stay as system-exclusive with their bytes unchanged.
  const Case cases[] = {
      {Bytes({0x43, 0x7E, 0x02, 0x23, 0x00, 0x7F, 0x00, 0xF7}), true,
       Bytes({0x43, 0x7B, 0x01, 0x23, 0x00, 0x7F, 0x00})},
      {Bytes({0x43, 0x7E, 0x02, 0x21, 0x00, 0x47, 0x00, 0xF7}), true,
       Bytes({0x43, 0x7B, 0x01, 0x37, 0x00, 0x31, 0x00})},
      {Bytes({0x43, 0x7E, 0x02, 0x23, 0x00, 0x7F, 0xF7}), false,
       Bytes({0x43, 0x7E, 0x02, 0x23, 0x00, 0x7F, 0xF7})},
      {Bytes({0x43, 0x10, 0x02, 0x23, 0x00, 0x7F, 0x00, 0xF7}), false,
       Bytes({0x43, 0x10, 0x02, 0x23, 0x00, 0x7F, 0x00, 0xF7})},
  };
  for (const Case& c : cases) {
    const TSongModel song =
        DecodedSong(OneTrackFile([&](TSmfTrack& t) { t.At(40).Sysex(c.sysex).End(); }));
    EXPECT_TRUE(ChainInvariantsHold(song));
    const TypMidiEvent& e = *StoredEvents(song, 0).at(0);
    EXPECT_EQ(e.Meta, c.meta);
    EXPECT_EQ(e.DLength, c.meta.size());
    EXPECT_EQ(e.Command, c.becomesChord ? 0xFF : 0xF0);
    EXPECT_EQ(e.MType, c.becomesChord ? 0x7F : -1);
    EXPECT_EQ(song.XF_Counter, c.becomesChord ? 1 : 0);
    EXPECT_EQ(song.XF_Present, c.becomesChord);
    // Stored as a system-exclusive message, it counts and extends the song.
    EXPECT_EQ(song.MidiTrack[0].TrkEventCounter, 3);
    EXPECT_EQ(song.MaxSongPosition, 40);
  }
}

TEST(MidiReader, XFChordEventsAreRespelledAndCounted) {
  TSmfFile file(1, 96);
  // The chord in track 0 is rewritten to new bytes. In track 1, the sequencer-specific event of
  // only four bytes after the chord does not count, which leaves XF_Counter at 2.
  file.AddTrack().At(10).NoteOn(0, 60, 1).At(20).XFChord(0x24, 0, 0x43, 0).End();
  file.AddTrack().At(30).XFChord(0x31, 1).SeqSpecific(Bytes({0x43, 0x7B, 0x01, 0x31})).End();
  file.AddTrack().End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  EXPECT_EQ(StoredEvents(song, 0)[1]->Meta, Bytes({0x43, 0x7B, 0x01, 0x33, 0x00, 0x34, 0x00}));
  EXPECT_EQ(song.XF_Counter, 2);
  EXPECT_TRUE(song.XF_Present);
  EXPECT_EQ(song.XF_TrackNb, 1);
  EXPECT_EQ(song.MaxSongPosition, 30);  // the last End of Track
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 2);
  EXPECT_EQ(StoredEvents(song, 1).size(), 2u);
}

TEST(MidiReader, AChunkWithoutAnEndOfTrackEndsAtItsLastEvent) {
  // Each of these events ends a chunk that has no end-of-track. All of them must still count
  // toward the song length.
  const QByteArray events[] = {
      Bytes({0xF7, 0x01, 0x00}), Bytes({0xF0, 0x00}), Bytes({0xFC}), Bytes({0xFF, 0x20, 0x01, 0x00}),
      Bytes({0xFF, 0x01, 0x00}), Bytes({0xFF, 0x06, 0x01, 'm'}), Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}),
      Bytes({0xFF, 0x58, 0x04, 4, 2, 24, 8}), Bytes({0xFF, 0x59, 0x02, 0, 0}),
      Bytes({0xFF, 0x7F, 0x07, 0x43, 0x7B, 0x01, 0x31, 0, 0x7F, 0x7F})};
  for (const QByteArray& event : events) {
    SCOPED_TRACE(event.toHex(' ').toStdString());
    TSmfFile file(0, 96);
    // The note-off at 960 plus a delta of 5000 puts the final event at 5960.
    file.AddTrack().At(960).NoteOff(0, 60).Raw(VarLen(5000) + event);
    const TSongModel song = DecodedSong(file.Bytes());
    EXPECT_TRUE(ChainInvariantsHold(song));
    EXPECT_EQ(song.MaxSongPosition, 5960);
  }
}

// Every track lasts up to its End of Track, sounding or not: the song ends at
// the last one, and a saved song opens again as long as it was.
TEST(MidiReader, SongEndsAtTheLastEndOfTrack) {
  TSmfFile file(1, 96);
  // Track 0's last real event is at tick 10, but its End at 2000 outlasts track 1's End at 1500.
  file.AddTrack().At(10).Tempo(500000).At(2000).End();
  file.AddTrack().NoteOn(0, 60, 100).At(960).NoteOff(0, 60).At(1500).End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  EXPECT_EQ(song.MaxSongPosition, 2000);
}

TEST(MidiReader, KeySignaturesFillTheirEntriesInOrder) {
  TSmfFile file(1, 96);
  file.AddTrack().End();
  // The second key signature's sharps/flats byte 0xFD is stored unsigned as 253. The empty
  // key-signature meta is not stored as an event, yet the table has three entries, and the third
  // entry points to no event.
  file.AddTrack().KeySig(2, 0).At(480).KeySig(0xFD, 1).At(960).Meta(0x59, QByteArray()).End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  ASSERT_EQ(song.KeySignArray.size(), 3u);
  EXPECT_EQ(song.KeySignArray[0].Elements, 0);
  const TKeySignArray& keys = song.KeySignArray[1];
  ASSERT_EQ(keys.Elements, 3);
  const std::vector<PtrMidiEvent> nodes = StoredEvents(song, 1);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(keys.ValArray[0].MidiEvent, nodes[0]);
  EXPECT_EQ(keys.ValArray[0].SF, 2);
  EXPECT_EQ(keys.ValArray[0].MI, 0);
  EXPECT_EQ(keys.ValArray[1].MidiEvent, nodes[1]);
  EXPECT_EQ(keys.ValArray[1].SF, 253);
  EXPECT_EQ(keys.ValArray[1].MI, 1);
  EXPECT_EQ(keys.ValArray[2].MidiEvent, nullptr);
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 4);
}

TEST(MidiReader, SongNameIsTheFirstNameOfTheFirstTrack) {
  struct Case {
    const char* what;
    int format;
    QByteArray track0Names, track1Names;  // names joined by '|'
    QString expected;
  };
  // In format 1, only track 0 supplies the name. In format 0, the first name of track 1 is taken.
  // Byte 0x80 must come out as the euro sign, which rules out reading it as Latin-1.
  const Case cases[] = {
      {"two names in track 0", 1, "First|Second", "Other", QStringLiteral("First")},
      {"name only in track 1", 1, "", "Other", QString()},
      {"format 0, name in track 1", 0, "", "Other|More", QStringLiteral("Other")},
      {"code page byte", 1, "\x80 x", "", QStringLiteral("€ x")},
  };
  for (const Case& c : cases) {
    TSmfFile file(c.format, 96);
    for (const QByteArray& names : {c.track0Names, c.track1Names}) {
      TSmfTrack& track = file.AddTrack();
      for (const QByteArray& name : names.split('|'))
        if (!name.isEmpty()) track.Name(name);
      track.End();
    }
    EXPECT_EQ(DecodedSong(file.Bytes()).SongMetaName, c.expected) << c.what;
  }
}

TEST(MidiReader, XFEventPointersTakeTheLastMatch) {
  const QByteArray version = Bytes({0x43, 0x7B, 0x00, 0x58, 0x46, 0x30, 0x32, 0x00, 0x11});
  TSmfFile file(1, 96);
  file.AddTrack()
      .Text(1, "XFhd:first").Text(1, "XFhd:second").Text(1, "XFln:L1").Text(1, "other")
      .Text(7, "$Lyrc:1:0:L1").Text(7, "cue")
      .SeqSpecific(version).SeqSpecific(Bytes({0x43, 0x7B, 0x00, 0x58, 0x46, 0x30, 0x31, 0x00, 0x11}))
      .End();
  TSongModel song;
  // XF_VersionStr is set before DecodeMidiFile, so the sequencer-specific event with exactly these
  // bytes becomes XF_VersionEvent. The second one differs in one byte and is not taken.
  song.XF_VersionStr = version;
  song.SourceData = file.Bytes();
  song.DecodeMidiFile();
  EXPECT_TRUE(ChainInvariantsHold(song));
  ASSERT_TRUE(song.XF_IHDCommonEvent && song.XF_IHDLangEvent && song.XF_LyrHeaderEvent &&
              song.XF_VersionEvent);
  EXPECT_EQ(song.XF_IHDCommonEvent->Meta, "XFhd:second");
  EXPECT_EQ(song.XF_IHDLangEvent->Meta, "XFln:L1");
  EXPECT_EQ(song.XF_LyrHeaderEvent->Meta, "$Lyrc:1:0:L1");
  EXPECT_EQ(song.XF_VersionEvent->Meta, version);
  EXPECT_EQ(song.XF_Counter, 0);
}

TEST(MidiReader, StoresAndCountsByEventKind) {
  TSmfFile file(0, 96);
  // Each kind appears once in order. The 0x20, 0x21 and 0x0A metas, the F7 continuation, the empty
  // text, the 0x60 meta, the empty sysex and the FA real-time byte are left out of the stored
  // list.
  file.AddTrack()
      .Text(1, "t").Text(2, "c").Name("n").Text(4, "i").Text(6, "m").Text(7, "q").Text(8, "p")
      .Text(9, "d").Meta(0x4B, "x").Meta(0x54, Bytes({1, 2, 3, 4, 5})).Tempo(500000)
      .TimeSig(4, 2).KeySig(0, 0).Sysex(Bytes({0x7E, 0xF7})).NoteOn(0, 60, 1).XFChord(0x31, 0)
      .Meta(0x20, Bytes({0})).Meta(0x21, Bytes({0})).Sysex(Bytes({1}), 0xF7).Meta(0x0A, "z")
      .Text(1, "").Meta(0x60, "u").Sysex(QByteArray()).Raw({0x00, 0xFA})
      .End();
  const TSongModel song = DecodedSong(file.Bytes());
  EXPECT_TRUE(ChainInvariantsHold(song));
  std::vector<int> kinds;
  for (PtrMidiEvent e : StoredEvents(song, 0)) kinds.push_back(e->Command == 0xFF ? e->MType : e->Command);
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 0x4B, 0x54, 0x51, 0x58, 0x59, 0xF0,
                                     0x90, 0x7F}));
  EXPECT_EQ(song.MidiTrack[0].TrkEventCounter, 8);
  // DLength is the payload length, plus 3 for a channel message.
  for (PtrMidiEvent e : StoredEvents(song, 0)) EXPECT_EQ(e->DLength, e->Meta.size() + (e->DType == 1 ? 3 : 0));
}

namespace {

// Names every look-up by its list and arguments; lists named in Unknown answer "-".
class TNameRecorder : public IPatchNameLookup {
 public:
  // Installs itself as the global lookup and keeps the previous one, which the destructor puts
  // back. The recorder must therefore outlive every decode that should use it.
  TNameRecorder() : previous_(PatchNameLookup()) { SetPatchNameLookup(this); }
  ~TNameRecorder() override { SetPatchNameLookup(previous_); }
  QString DrumName(std::int8_t m, std::int8_t l, std::int8_t p) const override { return Name("Drum", m, l, p); }
  QString PatchName(std::int8_t m, std::int8_t l, std::int8_t p) const override { return Name("GM", m, l, p); }
  QString Tyros3PatchName(std::int8_t m, std::int8_t l, std::int8_t p) const override { return Name("T3", m, l, p); }
  QString Tyros4PatchName(std::int8_t m, std::int8_t l, std::int8_t p) const override { return Name("T4", m, l, p); }
  std::set<QString> Unknown;

 private:
  QString Name(const char* list, int m, int l, int p) const {
    const QString name = QString::fromLatin1(list);
    // Answers "-" for a list in Unknown, which makes the reader fall back to another list.
    return Unknown.count(name) ? QStringLiteral("-") : QStringLiteral("%1(%2,%3,%4)").arg(name).arg(m).arg(l).arg(p);
  }
  const IPatchNameLookup* previous_;
};

QByteArray BankSong(bool yamaha) {
  return OneTrackFile([&](TSmfTrack& t) {
    // Channel 9's bank MSB alone decides YamahaFile here: 127 sets it and 0 does not. Channels 0
    // to 3 cover bank 127, MSB with LSB, MSB alone, and no bank at all.
    t.Control(9, 0, yamaha ? 127 : 0).Program(9, 16);
    t.Control(0, 0, 127).Program(0, 1);
    t.Control(1, 0, 8).Control(1, 32, 0).Program(1, 16);
    t.Control(2, 0, 8).Program(2, 7);
    t.Program(3, 33).End();
  });
}

}  // namespace

TEST(MidiReader, NamesEachChannelsFirstProgram) {
  struct Case {
    bool yamaha;
    std::set<QString> unknown;
    std::array<const char*, 4> names;  // channels 0 to 3
    const char* drums;
  };
  // In a Yamaha file, bank 127 is looked up as a drum kit with LSB -1. Bank 8/0 tries T4, then T3,
  // then GM as each list answers "-". An unused channel is still asked of GM with program -1.
  const Case cases[] = {
      {false, {}, {"GM(0,0,1)", "GM(8,0,16)", "GM(0,0,7)", "GM(0,0,33)"}, "Drum(0,-1,16)"},
      {true, {}, {"Drum(127,-1,1)", "T4(8,0,16)", "GM(0,0,7)", "GM(0,0,33)"}, "Drum(127,-1,16)"},
      {true, {"T4"}, {"Drum(127,-1,1)", "T3(8,0,16)", "GM(0,0,7)", "GM(0,0,33)"}, "Drum(127,-1,16)"},
      {true, {"T4", "T3"}, {"Drum(127,-1,1)", "GM(8,0,16)", "GM(0,0,7)", "GM(0,0,33)"}, "Drum(127,-1,16)"},
  };
  for (const Case& c : cases) {
    TNameRecorder names;
    names.Unknown = c.unknown;
    const TSongModel song = DecodedSong(BankSong(c.yamaha));
    EXPECT_EQ(song.YamahaFile, c.yamaha);
    for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(song.ProgChangeNames[n], QString::fromLatin1(c.names[n]));
    EXPECT_EQ(song.ProgChangeNames[9], QString::fromLatin1(c.drums));
    EXPECT_EQ(song.ProgChangeNames[4], QStringLiteral("GM(0,0,-1)"));
  }
}

TEST(MidiReader, WithoutNameLookupNamesStayEmptyAndBassIsFound) {
  const IPatchNameLookup* previous = PatchNameLookup();
  // With no lookup installed, every name stays empty, but YamahaFile and bass detection are still
  // worked out.
  SetPatchNameLookup(nullptr);
  const TSongModel song = DecodedSong(BankSong(true));
  SetPatchNameLookup(previous);
  for (const QString& name : song.ProgChangeNames) EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(song.YamahaFile);
  EXPECT_TRUE(song.BassOnChannel[3]);
  EXPECT_TRUE(song.BassOnChannel[1]);
}

TEST(MidiReader, FindsBassChannels) {
  struct Case { int msb, lsb, prog; bool bass; };
  // Without a bank, programs 32 to 39 count as bass. With a bank, only the listed MSB/LSB/program
  // triples do. An LSB without an MSB, or no program at all, gives no bass.
  const Case cases[] = {
      {-1, -1, 32, true},  {-1, -1, 39, true},  {-1, -1, 40, false}, {-1, -1, 31, false},
      {8, 0, 16, true},    {8, 0, 20, false},   {8, 33, 17, true},   {8, 33, 18, false},
      {104, 3, 80, true},  {104, 17, 81, true}, {104, 17, 80, false}, {-1, 0, 16, false},
      {-1, -1, -1, false},
  };
  for (const Case& c : cases) {
    const TSongModel song = DecodedSong(OneTrackFile([&](TSmfTrack& t) {
      if (c.msb >= 0) t.Control(5, 0, c.msb);
      if (c.lsb >= 0) t.Control(5, 32, c.lsb);
      if (c.prog >= 0) t.Program(5, c.prog);
      t.End();
    }));
    EXPECT_EQ(song.BassOnChannel[5], c.bass) << c.msb << ' ' << c.lsb << ' ' << c.prog;
    // Channel 6 is never written, so it guards against a result spilling over from channel 5.
    EXPECT_FALSE(song.BassOnChannel[6]);
  }
}
