/*
 * Checks how XF chord events get into and out of a song: they are read on load into XF_ChordsArray
 * and XF_Counter, inserted from a chord list into the chosen chord track, and neutralised in
 * place. When that option is set, an MP11 chord message is written beside each chord. Songs are
 * built with TSmfFile, mostly through TwoTracks, and loaded through Loaded. They are then compared
 * node by node with NodesOf and ChainOf, or as (tick, name) lists with ChordsIn and ChordList.
 * WriteXFChords replaces the chords and rereads the list, so its tests check the list, the
 * counter, a pending import and transposition together.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <mutex>
#include <ostream>
#include <thread>
#include <utility>
#include <vector>

#include "model/MidiFileWriters.h"
#include "model/SongModel.h"
#include "model/Transpose.h"
#include "model/XFChordEvents.h"
#include "model/XFChordNames.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"

namespace {

// Builds the data of a sequencer-specific meta event holding one XF chord: three fixed bytes, then
// root, type, bass note and bass type, with 0x7F for no bass. ChordsIn reads the four chord bytes
// back at indices 3 to 6.
QByteArray ChordMeta(int root, int type, int bassNote = 0x7F, int bassType = 0x7F) {
  return Bytes({0x43, 0x7B, 0x01, root, type, bassNote, bassType});
}

// The chord system-exclusive message F0 08 43 7E 02 cr ct bn bt F7.
QByteArray ChordSysex(int root, int type, int bassNote = 0x7F, int bassType = 0x7F) {
  return Bytes({0x43, 0x7E, 0x02, root, type, bassNote, bassType, 0xF7});
}

// Builds the data of an MP11 chord message as MP11ChordSysEx makes it: a fixed five-byte head, the
// chord text, 0A and the closing F7.
QByteArray MP11Sysex(const QByteArray& text) {
  return Bytes({0x00, 0x20, 0x24, 0x00, 0x01}) + text + Bytes({0x0A, 0xF7});
}

// The chord options are set before loading, because the list's chord names are made during the
// load.
TSongModel Loaded(const TSmfFile& file, bool germanChords = false, bool mp11 = false) {
  TSongModel song;
  song.Configuration.UseGermanChords = germanChords;
  song.Configuration.MP11Chords = mp11;
  song.LoadSongData(file.Bytes(), QStringLiteral("chords.mid"));
  return song;
}

// at() throws for a track index past the song's tracks.
std::vector<PtrMidiEvent> NodesOf(const TSongModel& song, int track) {
  return ChainNodes(song.MidiTrack.at(std::size_t(track)));
}

// What a node is, for comparing chains.
struct TNodeView {
  std::uint8_t Command;
  std::int16_t MType;
  std::int32_t DLength;
  QByteArray Meta;
  std::int32_t Position;
  bool operator==(const TNodeView&) const = default;
  friend void PrintTo(const TNodeView& v, std::ostream* os) {
    *os << std::hex << int(v.Command) << std::dec << " type " << v.MType << " length " << v.DLength
        << " [" << v.Meta.toHex(' ').toStdString() << "] at " << v.Position;
  }
};

std::vector<TNodeView> ChainOf(const TSongModel& song, int track) {
  std::vector<TNodeView> chain;
  for (const PtrMidiEvent node : NodesOf(song, track))
    chain.push_back({node->Command, node->MType, node->DLength, node->Meta, node->Position});
  return chain;
}

TXFArrayRec Entry(const char* chord, int tick) {
  TXFArrayRec entry;
  entry.Chord = QString::fromUtf8(chord);
  // ChordToXFMeta fills NewMeta, and a chord text it cannot convert fails the test here.
  EXPECT_TRUE(ChordToXFMeta(entry.Chord, false, entry.NewMeta)) << chord;
  entry.TickPosition = tick;
  return entry;
}

using TChordList = std::vector<std::pair<int, QString>>;

// Positions and names of the XF chord events of a chain.
TChordList ChordsIn(const TSongModel& song, int track) {
  TChordList chords;
  for (const PtrMidiEvent node : NodesOf(song, track))
    if (IsXFChordEvent(*node))
      chords.emplace_back(node->Position,
                          XFChordName(std::uint8_t(node->Meta[3]), std::uint8_t(node->Meta[4]),
                                      std::uint8_t(node->Meta[5]), std::uint8_t(node->Meta[6]), false));
  return chords;
}

TChordList ChordList(const TSongModel& song) {
  TChordList chords;
  // Only the first XF_Counter entries count, and at() throws if the counter exceeds the list.
  for (std::int32_t i = 0; i < song.XF_Counter; ++i)
    chords.emplace_back(song.XF_ChordsArray.at(std::size_t(i)).Position,
                        song.XF_ChordsArray.at(std::size_t(i)).ChordName);
  return chords;
}

int MP11MessagesIn(const TSongModel& song, int track) {
  int messages = 0;
  for (const PtrMidiEvent node : NodesOf(song, track)) messages += IsMP11ChordMessage(*node);
  return messages;
}

void WriteChords(TSongModel& song, const AXFArrayRec& chords) {
  WriteXFChords(song, chords, std::int32_t(chords.size()));
}

// Track 0 holds the tempo and a note-off that ends the song at 1920; track 1
// the events given.
TSmfFile TwoTracks(const std::function<void(TSmfTrack&)>& track1) {
  // The file has 480 ticks per quarter at 500000 µs per quarter (120 beats per minute), so 480
  // ticks are 500 ms.
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).NoteOn(0, 48, 90).At(1920).NoteOff(0, 48).End();
  track1(file.AddTrack());
  return file;
}

TEST(XFChordsOnLoad, ChordsOfTheChordTrackAreNamedWithTheirPositions) {
  const TSmfFile file = TwoTracks([](TSmfTrack& t) {
    t.NoteOn(1, 60, 100).XFChord(0x27, 0x13).At(480).Sysex(ChordSysex(0x23, 0x00))
        .At(960).SeqSpecific(ChordMeta(0x31, 0) + "x")  // 8 bytes: counted on reading, no chord
        .At(1440).XFChord(0x31, 0, 0x33, 0).At(1500).NoteOff(1, 60).End();
  });
  TSongModel song = Loaded(file);
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(song.XF_TrackNb, 1);
  EXPECT_EQ(song.XF_Counter, 3);
  // 0x27 with type 0x13 is named Bb7. The system-exclusive chord at 480 counts like the meta
  // events, while the eight-byte event at 960 does not, which makes three.
  EXPECT_EQ(ChordList(song), (TChordList{{0, "Bb7"}, {480, "Eb"}, {1440, "C/E"}}));
  ASSERT_EQ(song.XF_ChordsArray.size(), 3u);
  // These are bar, beat and tick in 4/4: tick 480 is beat 2 and tick 1440 is beat 4 of bar 1.
  EXPECT_EQ(song.XF_ChordsArray[0].MTC, "001.01.000");
  EXPECT_EQ(song.XF_ChordsArray[1].MTC, "001.02.000");
  EXPECT_EQ(song.XF_ChordsArray[2].MTC, "001.04.000");
  const TXF_Chords& slash = song.XF_ChordsArray[2];
  // For the slash chord as read, current and original root and bass are equal, and both indices
  // are 0.
  EXPECT_EQ(std::vector<int>({slash.ChordTone, slash.ChordOrgTone, slash.ChordIndex, slash.BassTone,
                              slash.BassOrgTone, slash.BassIndex}),
            std::vector<int>({0x31, 0x31, 0, 0x33, 0x33, 0}));

  // With German names the same byte 0x27 is named B7.
  const TSongModel german = Loaded(file, true);
  EXPECT_EQ(ChordList(german), (TChordList{{0, "B7"}, {480, "Eb"}, {1440, "C/E"}}));
}

TEST(XFChordsOnLoad, ASongWithoutChordsHasNone) {
  const TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.NoteOn(1, 60, 100).End(); }));
  EXPECT_EQ(song.XF_Counter, 0);
  EXPECT_EQ(song.XF_TrackNb, -1);
  EXPECT_TRUE(song.XF_ChordsArray.empty());
}

TEST(InsertXFChordEvents, PutsEachChordAfterTheEventsOfItsTick) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) {
    t.NoteOn(1, 60, 100).At(480).NoteOn(1, 62, 100).Text(1, "text").At(960).NoteOn(1, 64, 100).End();
  }));
  const auto before = NodesOf(song, 1);  // port, 3 notes, text, end of track at 1920
  ASSERT_EQ(before.size(), 6u);

  // Ticks 1920 and 2500 lie at or after the end of track, so of these five entries only three are
  // inserted.
  const AXFArrayRec entries = {Entry("C", 0), Entry("Am", 480), Entry("F", 1919),
                               Entry("G", 1920), Entry("E", 2500)};
  EXPECT_EQ(InsertXFChordEvents(song, entries, 5), 3);
  EXPECT_TRUE(SongInvariantsHold(song));

  const auto after = NodesOf(song, 1);
  ASSERT_EQ(after.size(), 9u);
  // Each chord goes after all events of its tick: C after the port and note at 0, Am after the
  // note and text at 480, and F just before the end of track.
  EXPECT_EQ(after, (std::vector<PtrMidiEvent>{before[0], before[1], after[2], before[2], before[3],
                                              after[5], before[4], after[7], before[5]}));
  EXPECT_EQ(ChordsIn(song, 1), (TChordList{{0, "C"}, {480, "Am"}, {1919, "F"}}));
  for (const int i : {2, 5, 7}) {
    EXPECT_EQ(after[i]->Meta, entries[std::size_t(i == 2 ? 0 : i == 5 ? 1 : 2)].NewMeta);
    // Each inserted event gets the millisecond time of its tick.
    EXPECT_EQ(after[i]->TimePosition, song.TickToMs(after[i]->Position));
  }
  EXPECT_EQ(after[7]->TimePosition, 1999);  // 1919 ticks at 120 beats per minute, 480 per quarter
  // The end of track stays the last node.
  EXPECT_EQ(song.MidiTrack[1].TrkLastEvent, before[5]);
  EXPECT_EQ(song.XF_TrackNb, 1);
}

TEST(InsertXFChordEvents, ChainWithOnlyItsEndOfTrack) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.End(); }));
  ASSERT_EQ(NodesOf(song, 1).size(), 2u);
  // Entries need not come sorted. D at 1920 meets the end of track and is dropped, while C goes
  // between the two nodes.
  EXPECT_EQ(InsertXFChordEvents(song, {Entry("D", 1920), Entry("C", 0)}, 2), 1);
  EXPECT_EQ(ChordsIn(song, 1), (TChordList{{0, "C"}}));
  EXPECT_EQ(NodesOf(song, 1).size(), 3u);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertXFChordEvents, DropsChordsBeforeTheStart) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.End(); }));
  // A negative tick is dropped like one past the end.
  EXPECT_EQ(InsertXFChordEvents(song, {Entry("D", -5), Entry("C", 0)}, 2), 1);
  EXPECT_EQ(ChordsIn(song, 1), (TChordList{{0, "C"}}));
  EXPECT_EQ(NodesOf(song, 1).size(), 3u);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertXFChordEvents, TakesTheEntriesInTickOrder) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.At(480).NoteOn(1, 60, 100).End(); }));
  const AXFArrayRec entries = {Entry("G", 960), Entry("C", 0), Entry("Am", 480), Entry("F", 480),
                               Entry("E", 100), Entry("D", 200)};
  EXPECT_EQ(InsertXFChordEvents(song, entries, 5), 5);  // the sixth entry is not taken
  // Entries are sorted by tick, with equal ticks kept in list order: Am, then F, at 480.
  EXPECT_EQ(ChordsIn(song, 1), (TChordList{{0, "C"}, {100, "E"}, {480, "Am"}, {480, "F"}, {960, "G"}}));
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(InsertXFChordEvents, ChoosesTheChordTrack) {
  struct Case { int format, sourceTracks, trackNb, expected; };
  // Without a usable XF_TrackNb, format 0 takes track 0; other formats take track 1 when there are
  // two or more source tracks, and track 0 otherwise. An index of a source track (2 or 0 of 3) is
  // kept, while one outside them (2 of 2, or 7) is replaced. A song with no source tracks gives -1
  // and nothing is inserted.
  for (const Case c : {Case{1, 3, -1, 1}, Case{1, 2, -1, 1}, Case{1, 1, -1, 0}, Case{0, 1, -1, 0},
                       Case{0, 3, -1, 0}, Case{2, 3, -1, 1}, Case{1, 3, 2, 2}, Case{1, 3, 0, 0},
                       Case{1, 2, 2, 1}, Case{0, 2, 7, 0}, Case{1, 0, -1, -1}}) {
    TSmfFile file(c.format, 480);
    for (int t = 0; t < c.sourceTracks; ++t) file.AddTrack().NoteOn(0, 60, 100).At(960).NoteOff(0, 60).End();
    file.Trailer = QByteArray(10, '\0');  // a file without tracks is still long enough to read
    TSongModel song = Loaded(file);
    song.XF_TrackNb = c.trackNb;
    // This is the track after the source tracks; reading it before and after shows it never gets
    // the chord.
    const auto lyrics = ChainOf(song, c.sourceTracks);
    EXPECT_EQ(InsertXFChordEvents(song, {Entry("C", 0)}, 1), c.expected < 0 ? 0 : 1);
    EXPECT_EQ(song.XF_TrackNb, c.expected);
    for (int t = 0; t < c.sourceTracks; ++t)
      EXPECT_EQ(ChordsIn(song, t).size(), t == c.expected ? 1u : 0u)
          << c.format << ' ' << c.sourceTracks << ' ' << c.trackNb;
    EXPECT_EQ(ChainOf(song, c.sourceTracks), lyrics);  // never the "Lyrics" track
    EXPECT_TRUE(SongInvariantsHold(song));
  }
}

TEST(InsertXFChordEvents, NoEntriesOnlyNeutralises) {
  // A count of zero or less inserts nothing, but the chord already in the chain is still
  // neutralised: the nodes stay, the chord is gone.
  for (const int elements : {0, -1}) {
    TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.XFChord(0x31, 0).End(); }));
    song.XF_TrackNb = -1;
    const auto nodes = NodesOf(song, 1);
    EXPECT_EQ(InsertXFChordEvents(song, {Entry("C", 0)}, elements), 0);
    EXPECT_EQ(NodesOf(song, 1), nodes);
    EXPECT_TRUE(ChordsIn(song, 1).empty());
    EXPECT_EQ(song.XF_TrackNb, -1);
    EXPECT_TRUE(SongInvariantsHold(song));
  }
}

TEST(InsertXFChordEvents, WaitsForTheChainLock) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.End(); }));
  // Holding ChainMutex keeps the writer thread away from the chain until the unlock.
  std::unique_lock lock(song.ChainMutex());
  std::thread writer([&] { InsertXFChordEvents(song, {Entry("C", 0)}, 1); });
  // The pause gives the writer time to reach the lock before the chain is checked unchanged.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(NodesOf(song, 1).size(), 2u);  // still waiting
  lock.unlock();
  writer.join();
  EXPECT_EQ(NodesOf(song, 1).size(), 3u);
}

TEST(ClearXFChordEvents, NeutralisesChordsInPlace) {
  // Each round runs with MP11 off, then on, and clearing must neutralise MP11 chord messages in
  // both.
  for (const bool mp11 : {false, true}) {
    TSmfFile file(1, 480);
    file.AddTrack().Tempo(500000).XFChord(0x31, 0).At(1920).NoteOff(0, 48).End();
    // Track 1 has an MP11 message and a chord at 480, an eight-byte meta event that is no chord at
    // 600, and a system-exclusive chord at 700.
    file.AddTrack().NoteOn(1, 60, 100).At(480).Sysex(MP11Sysex("Am7")).XFChord(0x36, 8)
        .At(600).SeqSpecific(ChordMeta(0x31, 0) + "x").At(700).Sysex(ChordSysex(0x35, 0)).End();
    // Track 2 has a slash chord and a system-exclusive message whose head differs from an MP11
    // chord message, so that message stays.
    file.AddTrack().At(960).XFChord(0x35, 19, 0x37, 0)
        .Sysex(Bytes({0x00, 0x20, 0x24, 0x00, 0x02, 0x41, 0xF7})).End();
    TSongModel song = Loaded(file, false, mp11);
    // A chord in the "Lyrics" track, which is no chord track.
    TMyTrack& lyrics = song.MidiTrack[3];
    // A full copy of track 0's chord node is linked in as the lyrics chain's second node, and it
    // must come through clearing unchanged.
    const PtrMidiEvent lyricsChord = song.NewEvent();
    *lyricsChord = *NodesOf(song, 0)[2];
    lyricsChord->NextEvent = lyrics.TrkFirstEvent->NextEvent;
    lyrics.TrkFirstEvent->NextEvent = lyricsChord;

    std::vector<std::vector<PtrMidiEvent>> nodes;
    for (int t = 0; t <= 3; ++t) nodes.push_back(NodesOf(song, t));
    const auto chains = [&] {
      std::vector<std::vector<TNodeView>> views;
      for (int t = 0; t <= 3; ++t) views.push_back(ChainOf(song, t));
      return views;
    };
    auto expected = chains();
    // A neutralised node keeps its Command and Position and gets MType 1, length 0 and no data.
    const auto neutralise = [&](int track, std::size_t node) {
      TNodeView& view = expected[std::size_t(track)][node];
      view = {view.Command, 1, 0, {}, view.Position};
    };
    // These are the chord nodes: track 0's chord, track 1's MP11 message, chord and
    // system-exclusive chord, and track 2's chord.
    for (const auto& [track, node] : std::initializer_list<std::pair<int, std::size_t>>{
             {0, 2}, {1, 2}, {1, 3}, {1, 5}, {2, 1}})
      neutralise(track, node);

    ClearXFChordEvents(song);

    EXPECT_EQ(chains(), expected) << "MP11 option " << mp11;
    // Nodes are changed in place, so every chain keeps the same pointers in the same order.
    for (int t = 0; t <= 3; ++t) EXPECT_EQ(NodesOf(song, t), nodes[std::size_t(t)]);
    EXPECT_EQ(expected[1][2].Command, 0xF0);  // the MP11 message keeps its status
    ClearXFChordEvents(song);  // finds nothing left
    EXPECT_EQ(chains(), expected);

    // The copied node is unlinked before the invariants are checked.
    lyrics.TrkFirstEvent->NextEvent = lyricsChord->NextEvent;
    EXPECT_TRUE(SongInvariantsHold(song));  // the chord read from F0 43 7E 02 is counted no more
  }
}

TEST(MP11ChordSysEx, TextCutAndPrintable) {
  struct Case { const char* chord; QByteArray text; };
  // Text is cut to nine characters, and each character outside printable ASCII becomes one '?',
  // whether it is a tab, an accented letter or a four-byte UTF-8 character. An empty name gives an
  // empty text.
  for (const Case& c : {Case{"Am7", "Am7"}, Case{"F#m7(b5)/C", "F#m7(b5)/"}, Case{"é7", "?7"},
                        Case{"C\tm", "C?m"}, Case{"Ab\xF0\x9F\x8E\xB5", "Ab?"}, Case{"", ""}}) {
    EXPECT_EQ(MP11ChordSysEx(QString::fromUtf8(c.chord)).toHex(' '), MP11Sysex(c.text).toHex(' '))
        << c.chord;
  }
}

TEST(InsertXFChordEvents, WritesAnMP11MessageBesideEachChord) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.NoteOn(1, 60, 100).End(); }), false, true);
  TXFArrayRec unnamed = Entry("G", 960);
  // An entry with its chord text cleared still gets an XF event, but no MP11 message.
  unnamed.Chord.clear();
  EXPECT_EQ(InsertXFChordEvents(song, {Entry("Am7", 480), unnamed}, 2), 2);
  EXPECT_TRUE(SongInvariantsHold(song));

  const auto nodes = NodesOf(song, 1);
  ASSERT_EQ(nodes.size(), 6u);  // port, note, Am7, its MP11 message, G, end of track
  const TypMidiEvent& message = *nodes[3];
  EXPECT_TRUE(IsXFChordEvent(*nodes[2]));
  EXPECT_EQ(message.Command, 0xF0);
  // Ten data bytes: the five-byte head, the three letters of Am7, then 0A and F7.
  EXPECT_EQ(message.DLength, 10);
  EXPECT_EQ(message.DType, 2);
  EXPECT_EQ(message.MType, -1);
  EXPECT_FALSE(message.Hidden);
  EXPECT_EQ(message.Position, 480);
  // 480 ticks at 120 beats per minute give 500 ms.
  EXPECT_EQ(message.TimePosition, 500);
  EXPECT_EQ(message.Meta.toHex(' '), QByteArray("00 20 24 00 01 41 6d 37 0a f7"));
  EXPECT_TRUE(IsMP11ChordMessage(message));
  EXPECT_TRUE(IsXFChordEvent(*nodes[4]));  // an empty name gets no message
  // Ready for the player as it stands.
  const TSysexMessage* ready = song.SysexMessages.Find(message);
  ASSERT_TRUE(ready);
  // The ready message puts F0 before the stored bytes, and the instrument copy is identical.
  EXPECT_EQ(ready->Port.toHex(' '), QByteArray("f0 00 20 24 00 01 41 6d 37 0a f7"));
  EXPECT_EQ(ready->Instrument, ready->Port);
}

TEST(InsertXFChordEvents, ReplacingTwiceKeepsOnlyTheLastChords) {
  for (const bool mp11 : {false, true}) {
    TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) {
      t.NoteOn(1, 60, 100).XFChord(0x32, 8).Sysex(MP11Sysex("Dm")).End();
    }), false, mp11);
    // The loaded song starts with one chord, Dm, and its MP11 message.
    ASSERT_EQ(ChordList(song), (TChordList{{0, "Dm"}}));
    WriteChords(song, {Entry("C", 0), Entry("F", 960)});
    EXPECT_EQ(ChordList(song), (TChordList{{0, "C"}, {960, "F"}}));
    EXPECT_TRUE(SongInvariantsHold(song));
    // The second write replaces the first, so only Am at 480 is left in the chain and in the list.
    WriteChords(song, {Entry("Am", 480)});
    EXPECT_EQ(ChordsIn(song, 1), (TChordList{{480, "Am"}}));
    EXPECT_EQ(ChordList(song), (TChordList{{480, "Am"}}));
    EXPECT_EQ(MP11MessagesIn(song, 1), mp11 ? 1 : 0);  // the old messages are neutralised either way
    EXPECT_TRUE(SongInvariantsHold(song));
  }
}

TEST(ReadXFChords, SizesTheListByTheChordsFound) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) {
    t.XFChord(0x31, 0).At(480).XFChord(0x36, 8).At(960).XFChord(0x37, 8, 0x27, 0).End();
  }));
  song.XF_Counter = 1;  // fewer than the track holds
  // Rereading counts the chords actually in the track and resizes the list to three.
  song.ReadXFChords();
  EXPECT_EQ(ChordList(song), (TChordList{{0, "C"}, {480, "Am"}, {960, "Bm/Bb"}}));
  EXPECT_EQ(song.XF_ChordsArray.size(), 3u);

  song.Configuration.UseGermanChords = true;
  // SetXFChordNames renames from the setting without reloading, so Bm/Bb becomes Hm/B.
  song.SetXFChordNames();
  EXPECT_EQ(ChordList(song), (TChordList{{0, "C"}, {480, "Am"}, {960, "Hm/B"}}));
}

TEST(ReadXFChords, CountAndTrackGuards) {
  struct Case { int counter, trackNb, expectedCounter; bool untouched; };
  // A counter of 0 or -1 leaves counter and list alone. With a track index that is negative or not
  // a source track (2, 9), the counter drops to 0 but the two old entries stay.
  for (const Case c : {Case{0, 1, 0, true}, Case{-1, 1, -1, true}, Case{5, -1, 0, true},
                       Case{5, 2, 0, true}, Case{5, 9, 0, true},
                       Case{5, 0, 1, false}}) {  // the chords of every track, not only XF_TrackNb's
    TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.XFChord(0x31, 0).End(); }));
    TXF_Chords old;
    old.ChordName = "old";
    song.XF_ChordsArray = {old, old};
    song.XF_Counter = c.counter;
    song.XF_TrackNb = c.trackNb;
    song.ReadXFChords();
    EXPECT_EQ(song.XF_Counter, c.expectedCounter) << c.counter << ' ' << c.trackNb;
    EXPECT_EQ(song.XF_ChordsArray.size(), c.untouched ? 2u : std::size_t(c.expectedCounter))
        << c.counter << ' ' << c.trackNb;
    if (c.untouched) {
      EXPECT_EQ(song.XF_ChordsArray[0].ChordName, "old");
    }
  }
}

}  // namespace

TEST(WriteXFChords, ReadsTheChordsBackAndEndsAPendingImport) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.NoteOn(1, 60, 100).XFChord(0x32, 8).End(); }));
  song.ChordImportPending = true;
  EXPECT_EQ(WriteXFChords(song, {Entry("C", 0), Entry("F", 960), Entry("G", 1920)}, 3), 2);  // G at the end
  EXPECT_EQ(ChordList(song), (TChordList{{0, "C"}, {960, "F"}}));
  EXPECT_EQ(song.XF_Counter, 2);
  // A write ends a pending chord import.
  EXPECT_FALSE(song.ChordImportPending);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(WriteXFChords, ChordsWrittenIntoATransposedSongMoveWithTheNotes) {
  // C E G as read; at +2 the notes play D F# A and the chord found there is D.
  const auto song = [] {
    return Loaded(TwoTracks([](TSmfTrack& t) {
      t.NoteOn(1, 60, 100).NoteOn(1, 64, 100).NoteOn(1, 67, 100).At(960).NoteOff(1, 60).NoteOff(1, 64)
          .NoteOff(1, 67).End();
    }));
  };
  const auto chordBytes = [](const TSongModel& s) {
    const TXF_Chords& c = s.XF_ChordsArray.at(0);
    return std::vector<int>{c.ChordTone, c.ChordOrgTone, c.BassTone, c.BassOrgTone};
  };
  const auto firstKey = [](const TSongModel& s) {
    // Returns the first note-on of track 1, which comes after its port event.
    return int(s.MidiTrack.at(1).TrkFirstEvent->NextEvent->Value[0]);
  };
  TSongModel transposed = song();
  TransposeSong(transposed, 2, {});
  EXPECT_EQ(transposed.TransposeOffset, 2);
  // D/E written at +2 is kept as C/D as read: ChordTone 0x32 with ChordOrgTone 0x31, and BassTone
  // 0x33 with BassOrgTone 0x32.
  WriteChords(transposed, {Entry("D/E", 0)});
  EXPECT_EQ(ChordsIn(transposed, 1), (TChordList{{0, "D/E"}}));
  EXPECT_EQ(chordBytes(transposed), (std::vector<int>{0x32, 0x31, 0x33, 0x32}));
  // Back at offset 0, the chain and the list hold C/D and the note is back at key 60.
  TransposeSong(transposed, 0, {});
  EXPECT_EQ(ChordsIn(transposed, 1), (TChordList{{0, "C/D"}}));
  EXPECT_EQ(ChordList(transposed), (TChordList{{0, "C/D"}}));
  EXPECT_EQ(firstKey(transposed), 60);

  TSongModel asRead = song();
  WriteChords(asRead, {Entry("C/E", 0)});
  // Untransposed, the written and original bytes are the same.
  EXPECT_EQ(chordBytes(asRead), (std::vector<int>{0x31, 0x31, 0x33, 0x33}));
}

TEST(WriteXFChords, LoadingForgetsTheTranspositionAndAPendingImport) {
  TSongModel song = Loaded(TwoTracks([](TSmfTrack& t) { t.NoteOn(1, 60, 100).End(); }));
  TransposeSong(song, 3, {});
  song.ChordImportPending = true;
  // Loading another song resets both the offset and the pending import.
  song.LoadSongData(TwoTracks([](TSmfTrack& t) { t.End(); }).Bytes(), QStringLiteral("next.mid"));
  EXPECT_EQ(song.TransposeOffset, 0);
  EXPECT_FALSE(song.ChordImportPending);
}

// A file may hold chords in several tracks. They are all the song's: read in
// tick order, moved by a transposition, and the same after a save that merges
// the tracks into one.
TEST(ReadXFChords, ChordsOfSeveralTracksAreAllTheSongs) {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(480).XFChord(0x35, 0).At(1440).XFChord(0x37, 8).At(1920).End();
  file.AddTrack().NoteOn(1, 60, 100).XFChord(0x31, 0).At(960).XFChord(0x35, 0).At(1500).NoteOff(1, 60).End();
  TSongModel song = Loaded(file);
  EXPECT_EQ(song.XF_TrackNb, 1);
  // Chords of both tracks merge in tick order: 0 and 960 come from track 1, 480 and 1440 from
  // track 0.
  EXPECT_EQ(ChordList(song), (TChordList{{0, "C"}, {480, "G"}, {960, "G"}, {1440, "Bm"}}));

  TransposeSong(song, 2, {});
  // Every chord moves by 2 whichever track holds it, and B up 2 is spelled Db.
  EXPECT_EQ(ChordList(song), (TChordList{{0, "D"}, {480, "A"}, {960, "A"}, {1440, "Dbm"}}));
  TSongModel merged;
  // The format 0 writer merges both tracks, and reloading the result must give the same list.
  merged.LoadSongData(EncodeFormat0(song, QStringLiteral("merged.mid")), QStringLiteral("merged.mid"));
  EXPECT_EQ(ChordList(merged), ChordList(song));
  EXPECT_TRUE(SongInvariantsHold(song));
}
