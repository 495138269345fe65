/*
 * Drives the MIDI player through the PlayerTest fixture: songs are built in memory, the player's
 * tick is called by hand through TickAt, work queued for the GUI thread runs only in RunQueued,
 * and whatever is sent is captured by the recording port or a fake instrument. The tests cover the
 * output list and port choice; play, stop and seek with the chase of channel state; the exact
 * bytes sent; the instrument route with its delayed clock start and rendered tail; and a sweep
 * that plays every loadable test song to its end.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <numeric>

#include "base/Language.h"
#include "base/MidiError.h"
#include "model/ChainEdit.h"
#include "playback/PlayerFixture.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"

namespace {


// Builds the chase expected at Play after a seek: for each of the 16 channels in order, a program
// change and then controllers 07, 0A, 0B, 5B and 5D. Every channel takes the start values 00, 64,
// 40, 7F, 28, 00 except `channel`, which takes `values`, and the channel digit is upper-case hex.
QStringList ChaseOf(int channel, const QStringList& values) {
  QStringList chase;
  for (int c = 0; c < 16; ++c) {
    const QString n = QString::number(c, 16).toUpper();
    const QStringList v = c == channel ? values : QStringList{"00", "64", "40", "7F", "28", "00"};
    chase << "C" + n + " " + v[0] << "B" + n + " 07 " + v[1] << "B" + n + " 0A " + v[2]
          << "B" + n + " 0B " + v[3] << "B" + n + " 5B " + v[4] << "B" + n + " 5D " + v[5];
  }
  return chase;
}

// Each track's channel messages as the port gets them, in chain order.
std::vector<std::vector<QByteArray>> ChannelMessagesOfTracks(const TSongModel& song) {
  // The bound is inclusive, so tracks 0 through NumberOfSourceTracks are all read.
  std::vector<std::vector<QByteArray>> tracks;
  for (std::size_t t = 0; t <= song.NumberOfSourceTracks; ++t) {
    std::vector<QByteArray>& messages = tracks.emplace_back();
    // Only status bytes 0x80 to 0xEF are kept; each message is its status plus as many data bytes
    // as ShortMessageLength allows, so a program change keeps one data byte and a note on keeps
    // two.
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent)
      if (e->Command >= 0x80 && e->Command < 0xF0)
        messages.push_back(QByteArray(reinterpret_cast<const char*>(&e->Command), 1) +
                           QByteArray(reinterpret_cast<const char*>(e->Value.data()), 2).left(ShortMessageLength(e->Command) - 1));
  }
  return tracks;
}

// Tells whether `part` appears in `whole` in the same order with gaps allowed; each search starts
// just after the previous match, so one message cannot match twice, and an empty part always
// passes.
bool IsSubsequence(const std::vector<QByteArray>& part, const std::vector<QByteArray>& whole) {
  auto at = whole.begin();
  for (const QByteArray& m : part) {
    at = std::find(at, whole.end(), m);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

std::vector<TRecordedMidi::TKind> Kinds(const std::vector<TRecordedMidi>& events) {
  std::vector<TRecordedMidi::TKind> kinds;
  for (const TRecordedMidi& e : events) kinds.push_back(e.Kind);
  return kinds;
}

}  // namespace

// --- The output list ------------------------------------------------------------------

TEST_F(PlayerTest, ListsTheOutputsSortedByNameIgnoringCaseAndSkipsANameThatCannotBeRead) {
  // The second device is flagged as unreadable and must be left out of the list.
  output_ = std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{
      {QStringLiteral("beta")}, {QStringLiteral("broken"), true}, {QStringLiteral("Alpha")}});
  UseMidiOutputForTests(output_);
  MakePlayer();
  ASSERT_EQ(Player().MidiOutputListElm, 2);
  ASSERT_EQ(Player().MidiOutputList.size(), 2u);
  EXPECT_EQ(Player().MidiOutputList[0].Name, "Alpha");
  // DeviceID keeps the position in the device list, so after sorting Alpha is 2 and beta 0.
  EXPECT_EQ(Player().MidiOutputList[0].DeviceID, 2);
  EXPECT_EQ(Player().MidiOutputList[1].Name, "beta");
  EXPECT_EQ(Player().MidiOutputList[1].DeviceID, 0);
  for (const TDeviceList& entry : Player().MidiOutputList) {
    EXPECT_GE(entry.DeviceHandle, 2'000'000u);
    EXPECT_LE(entry.DeviceHandle, 2'099'998u);
    EXPECT_FALSE(entry.VSTi);
  }
  EXPECT_TRUE(notes_.Messages.empty());
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_TRUE(Player().PlayerTimer.Enabled());
}

TEST_F(PlayerTest, WithoutAnyOutputItSaysSoForgetsTheStoredNameAndIsStillReady) {
  for (const char* language : {"Deutsch", "Englisch"}) {
    TLanguageScope scope(QString::fromLatin1(language));
    output_ = std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{});
    UseMidiOutputForTests(output_);
    notes_.Messages.clear();
    song_.Configuration.MidiOutputDeviceName = QStringLiteral("Gone");
    MakePlayer();
    ASSERT_EQ(notes_.Messages.size(), 1u);
    EXPECT_EQ(notes_.Messages[0].Caption, ApplicationTitle);
    EXPECT_EQ(notes_.Messages[0].Buttons, TMsgButtons::Ok);
    EXPECT_EQ(notes_.Messages[0].Text,
              IsGerman() ? "Sie haben keine Midi-Schnittstelle in Ihrem Conputer!\r\nEs ist keine Midi-Ausgabe möglich!"
                         : "You have no midi interface!\r\nTherefore no midi playback posible!");
    // A stored name that no port carries is cleared.
    EXPECT_TRUE(song_.Configuration.MidiOutputDeviceName.isEmpty());
    EXPECT_EQ(Player().MidiOutputListElm, 0);
    EXPECT_TRUE(Player().PlayerTimer.Enabled());
    EXPECT_EQ(Player().State(), psIdle);
  }
  // Play on the port route then returns without playing.
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100); }));
  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_TRUE(output_->Events().empty());
}

TEST_F(PlayerTest, TheStoredPortIsTheLastEntryOfItsNameElseTheFirstWhoseNameIsStored) {
  struct TCase {
    QString Stored;
    QString ChosenName;
    int ChosenDevice;
  };
  // Twin is listed twice and the last, device 2, is picked; a missing or empty stored name falls
  // back to the first entry, Solo at 0, and that name is written back.
  for (const TCase& c : {TCase{"Twin", "Twin", 2}, TCase{"Solo", "Solo", 0}, TCase{"Missing", "Solo", 0},
                         TCase{"", "Solo", 0}}) {
    output_ = std::make_shared<TMidiOutputRecording>(
        std::vector<TRecordingDevice>{{QStringLiteral("Solo")}, {QStringLiteral("Twin")}, {QStringLiteral("Twin")}});
    UseMidiOutputForTests(output_);
    song_.Configuration.MidiOutputDeviceName = c.Stored;
    window_.VSTiLatency = 41;
    MakePlayer();
    Player().UseVSTi = true;
    Player().ChooseMidiPort();
    EXPECT_EQ(song_.Configuration.MidiOutputDeviceName, c.ChosenName) << c.Stored.toStdString();
    EXPECT_EQ(Player().MidiOutput.DeviceID(), c.ChosenDevice) << c.Stored.toStdString();
    // Choosing a port also turns UseVSTi off and zeroes the window's VSTiLatency.
    EXPECT_FALSE(Player().UseVSTi);
    EXPECT_EQ(window_.VSTiLatency, 0);
    EXPECT_TRUE(window_.VSTiEnabled);  // the switch is the caller's
  }
}

// With no entries ChooseMidiPort leaves the stored name and the latency alone; the name is set
// after MakePlayer because construction without outputs would clear it.
TEST_F(PlayerTest, WithAnEmptyListNoPortIsChosen) {
  output_ = std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{});
  UseMidiOutputForTests(output_);
  MakePlayer();
  song_.Configuration.MidiOutputDeviceName = QStringLiteral("Kept");
  window_.VSTiLatency = 41;
  Player().ChooseMidiPort();
  EXPECT_EQ(song_.Configuration.MidiOutputDeviceName, "Kept");
  EXPECT_EQ(window_.VSTiLatency, 41);
}

// --- Play ------------------------------------------------------------------------------

TEST_F(PlayerTest, PlayWithoutASongOrWithAPortThatWillNotOpenPlaysNothing) {
  MakePlayer();
  Player().Play();
  EXPECT_FALSE(Player().Playing);

  // This port is listed but will not open, so Play must leave the player idle, send nothing and
  // show no message.
  output_ = std::make_shared<TMidiOutputRecording>(
      std::vector<TRecordingDevice>{{QStringLiteral("Port"), false, true}});
  UseMidiOutputForTests(output_);
  player_.reset();
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100); }));
  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_TRUE(output_->Events().empty());
  EXPECT_TRUE(notes_.Messages.empty());
}

// Playing from 0 needs no chase; the events at 0 go out with the first tick instead, as program 5
// and controller 7 at 90 (5A) on channel 2.
TEST_F(PlayerTest, PlayAtZeroSendsNoChaseAndAnywhereElseTheChasedStateOfEveryChannel) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).Program(2, 5).Control(2, 7, 90).At(100).NoteOn(2, 60, 100); }));
  Player().Play();
  EXPECT_TRUE(Player().Playing);
  EXPECT_EQ(Player().State(), psReady);
  EXPECT_TRUE(TakeMessages().isEmpty());
  TickAt(0);
  EXPECT_EQ(TakeMessages(), QStringList({"C2 05", "B2 07 5A"}));
  Player().Stop();
  Player().Stop();  // rewind

  // After a seek to 1 ms, the program and volume already passed are sent by Play inside a full
  // chase, and tick 1 does not send them again.
  Player().MoveToTimePosition(1);
  output_->Clear();
  Player().Play();
  EXPECT_EQ(TakeMessages(), ChaseOf(2, {"05", "5A", "40", "7F", "28", "00"}));
  TickAt(1);
  EXPECT_TRUE(TakeMessages().isEmpty());
  TickAt(100);
  EXPECT_EQ(TakeMessages(), QStringList{"92 3C 64"});
}

// Channel 0 has only a note before 250 ms, so its chase sends the start values and its chased
// state equals a default TChasedChannel.
TEST_F(PlayerTest, WithNothingChasedTheChaseSendsTheStartValues) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100).At(500).NoteOff(0, 60); }));
  Player().MoveToTimePosition(250);
  Player().Play();
  EXPECT_EQ(TakeMessages().mid(0, 6), QStringList({"C0 00", "B0 07 64", "B0 0A 40", "B0 0B 7F", "B0 5B 28", "B0 5D 00"}));
  EXPECT_EQ(Player().ChasedData[0], TChasedChannel{});
}

// --- Stop ------------------------------------------------------------------------------

TEST_F(PlayerTest, StopSilencesEveryChannelSendsNothingMoreAndClosesTheport10MsLater) {
  // Fifty notes, one every 2 ms, keep the port busy when Stop comes at 10 ms.
  Load(MsSong([](TSmfTrack& t) {
    for (int ms = 0; ms < 100; ms += 2) t.At(std::uint32_t(ms)).NoteOn(0, 60, 100).At(std::uint32_t(ms + 1)).NoteOff(0, 60);
  }));
  Player().Play();
  TickAt(10);
  output_->Clear();
  Player().Stop();
  const std::vector<TRecordedMidi> events = output_->Events();
  // After Stop the port sees the 32 messages of the stop burst and then the close, at least 10 ms
  // after the last burst message.
  ASSERT_EQ(events.size(), 33u);
  EXPECT_EQ(Hex(output_->Messages()), StopBurst());
  EXPECT_EQ(events.back().Kind, TRecordedMidi::TKind::Close);
  EXPECT_GE(events.back().StampNs - events[31].StampNs, 10'000'000);
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_EQ(Player().TimePosition(), 10);
  output_->Clear();
  for (int ms = 11; ms < 100; ++ms) TickAt(ms);
  EXPECT_TRUE(output_->Events().empty());
}

// Stop while stopped sends nothing, rewinds the position and each track's play cursor to its first
// event, and keeps channel 3's program as the seek to 500 chased it.
TEST_F(PlayerTest, StopWhileStoppedRewindsAndKeepsTheChasedData) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).Program(3, 9).At(400).NoteOn(3, 60, 100).At(800).NoteOff(3, 60); }));
  Player().MoveToTimePosition(500);
  ASSERT_EQ(Player().ChasedData[3].Program, 9);
  output_->Clear();
  Player().Stop();
  EXPECT_TRUE(output_->Events().empty());
  EXPECT_EQ(Player().TimePosition(), 0);
  for (const TMyTrack& track : song_.MidiTrack) EXPECT_EQ(track.TrkPlayEvent, track.TrkFirstEvent);
  EXPECT_EQ(Player().ChasedData[3].Program, 9);
}

// The 10000 ms song plays on through 12500, its length plus 2500, and stops itself at the first
// tick past that; the tick sends the burst, while the close waits for RunQueued.
TEST_F(PlayerTest, TheSongStopsItselfAtTheFirstTickAfterItsLengthAnd2500Ms) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100).At(10000).NoteOff(0, 60); }));
  ASSERT_EQ(Player().SongLength, 10000);
  Player().Play();
  TickAt(10000);
  TickAt(12500);
  EXPECT_TRUE(Player().Playing);
  output_->Clear();
  TickAt(12501);
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_EQ(Hex(output_->Messages()), StopBurst());
  EXPECT_TRUE(Player().MidiOutput.IsOpen());  // closed on the GUI thread
  const std::int64_t burstEnd = output_->Events().back().StampNs;
  RunQueued();
  const std::vector<TRecordedMidi> events = output_->Events();
  ASSERT_EQ(events.back().Kind, TRecordedMidi::TKind::Close);
  EXPECT_GE(events.back().StampNs - burstEnd, 10'000'000);
  EXPECT_FALSE(Player().MidiOutput.IsOpen());
  EXPECT_EQ(Player().TimePosition(), 12501);
  TickAt(12502);
  EXPECT_EQ(output_->Events().size(), events.size());
}

// Tick 2601 is past the 100 ms song plus 2500, so the song has stopped itself and queued the
// close; a rewind and Play before that close runs keep the port open, and the last recorded event
// is a message.
TEST_F(PlayerTest, APlayBeforeTheQueuedCloseKeepsThePortOpen) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100).At(100).NoteOff(0, 60); }));
  Player().Play();
  TickAt(2601);
  ASSERT_FALSE(Player().Playing);
  Player().Stop();  // the rewind
  Player().Play();
  RunQueued();
  EXPECT_TRUE(Player().Playing);
  EXPECT_TRUE(Player().MidiOutput.IsOpen());
  EXPECT_EQ(Kinds(output_->Events()).back(), TRecordedMidi::TKind::Message);
}

// --- Seek ------------------------------------------------------------------------------

TEST_F(PlayerTest, ASeekChasesOnlyWhatLiesBeforeItAndTheNextPlaySendsTheRestWhenDue) {
  // The seek to 5000 chases only program 11 (0B) and leaves channel 1's cursor on the program 22
  // at 6000 ms, which then goes out as C1 16 exactly when the tick reaches 6000.
  Load(MsSong([](TSmfTrack& t) { t.At(4000).Program(1, 11).At(6000).Program(1, 22).At(7000).NoteOn(1, 60, 1); }));
  Player().MoveToTimePosition(5000);
  EXPECT_EQ(Player().ChasedData[1].Program, 11);
  EXPECT_EQ(Player().TimePosition(), 5000);
  const PtrMidiEvent cursor = song_.MidiTrack[1].TrkPlayEvent;
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->TimePosition, 6000);
  EXPECT_EQ(cursor->Value[0], 22);
  output_->Clear();
  Player().Play();
  EXPECT_EQ(TakeMessages(), ChaseOf(1, {"0B", "64", "40", "7F", "28", "00"}));
  TickAt(5999);
  EXPECT_TRUE(TakeMessages().isEmpty());
  TickAt(6000);
  EXPECT_EQ(TakeMessages(), QStringList{"C1 16"});
}

TEST_F(PlayerTest, ASeekBeyondTheSongWithoutASongOrWhilePlayingChangesNothing) {
  MakePlayer();
  Player().MoveToTimePosition(10);
  EXPECT_EQ(Player().TimePosition(), 0);
  Load(MsSong([](TSmfTrack& t) { t.At(0).Program(0, 7).At(1000).NoteOn(0, 60, 100); }));
  // 1001 lies past the 1000 ms song, so the seek is ignored and nothing is chased.
  Player().MoveToTimePosition(1001);
  EXPECT_EQ(Player().TimePosition(), 0);
  EXPECT_EQ(Player().ChasedData[0].Program, 0);
  Player().Play();
  TickAt(10);
  // While playing a seek is ignored: the position stays at 10 and the chased program stays the 7
  // that playing reached.
  Player().MoveToTimePosition(500);
  EXPECT_EQ(Player().TimePosition(), 10);
  EXPECT_EQ(Player().ChasedData[0].Program, 7);
}

// --- Sending ---------------------------------------------------------------------------

TEST_F(PlayerTest, ChannelMessagesGoOutWithTheirCurrentBytesAndTwoBytesWherePortsTakeTwo) {
  // Notes are sent from the event's current Value, not the file's bytes, and a Hidden event is
  // still sent; C and D status messages carry one data byte, the others two.
  Load(MsSong([](TSmfTrack& t) {
    t.At(0).NoteOn(0, 60, 100).Program(1, 33).Channel(0xD2, 70).Channel(0xE3, 1, 64).Control(4, 10, 0)
        .Channel(0xA5, 60, 9).At(10).NoteOff(0, 60);
  }));
  PtrMidiEvent note = song_.MidiTrack[1].TrkFirstEvent;
  while (note->Command != 0x90) note = note->NextEvent;
  note->Value = {62, 90};  // transposed; the file's bytes stay in ValueOrg
  note->Hidden = true;
  Player().Play();
  TickAt(10);
  EXPECT_EQ(TakeMessages(), QStringList({"90 3E 5A", "C1 21", "D2 46", "E3 01 40", "B4 0A 00", "A5 3C 09", "80 3C 40"}));
}

// A stored sysex goes out with F0 before its bytes whether or not it ends in F7, and lyric and
// text meta events are never sent.
TEST_F(PlayerTest, SystemExclusiveGoesOutAsStoredAndMetaEventsNever) {
  Load(MsSong([](TSmfTrack& t) {
    t.At(0).Sysex(Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})).Lyric("Hel").Text(0x01, "text").At(5).Sysex(Bytes({0x43, 0x10}));
  }));
  Player().Play();
  TickAt(5);
  EXPECT_EQ(TakeMessages(), QStringList({"F0 7E 7F 09 01 F7", "F0 43 10"}));
}

TEST_F(PlayerTest, AHandMadeF7NodeReachesThePortAsF7AndTheInstrumentAsF0AndEmptyOnesNothing) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 1).At(20).NoteOff(0, 60); }));
  TMyTrack& track = song_.MidiTrack[1];
  // Three hand-made nodes go in after the track's first event: an F7 with two bytes, an empty F7
  // and an empty F0.
  for (const auto& [status, data] : {std::pair{0xF7, QByteArray("\x01\x02", 2)}, std::pair{0xF7, QByteArray()},
                                     std::pair{0xF0, QByteArray()}}) {
    const PtrMidiEvent node = song_.NewEvent();
    node->Command = std::uint8_t(status);
    node->DType = 2;
    node->MType = -1;
    node->Meta = data;
    node->DLength = std::int32_t(data.size());
    node->Position = node->TimePosition = 0;
    LinkEventAfter(track, track.TrkFirstEvent, node);
  }
  song_.SysexMessages.Prepare(song_.MidiTrack);  // as a rewrite that adds such events does
  track.TrkPlayEvent = track.TrkFirstEvent;
  Player().Play();
  TickAt(0);
  // The port gets the F7 node under its own status, and the empty nodes send nothing.
  EXPECT_EQ(TakeMessages(), QStringList({"F7 01 02", "90 3C 01"}));

  // Switching to the instrument route needs a stop and a rewind before Play; the instrument then
  // gets the same bytes under F0.
  TInstrumentFake instrument;
  Player().SetInstrumentHost(&instrument);
  Player().Stop();
  Player().Stop();
  Player().UseVSTi = true;
  Player().Play();
  Player().StartClock();
  TickAt(0);
  Player().Shutdown();
  Player().SetInstrumentHost(nullptr);
  EXPECT_EQ(Hex(instrument.Messages).mid(0, 2), QStringList({"F0 01 02", "90 3C 01"}));
}

// Track 0 has no cursor, and the other tracks still play their notes.
TEST_F(PlayerTest, ACursorWithoutAnEventSkipsItsTrack) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 1).At(20).NoteOff(0, 60); }));
  song_.MidiTrack[0].TrkPlayEvent = nullptr;
  Player().Play();
  TickAt(20);
  EXPECT_EQ(TakeMessages(), QStringList({"90 3C 01", "80 3C 40"}));
}

// --- The instrument route ---------------------------------------------------------------

class InstrumentRouteTest : public PlayerTest {
 protected:
  // Each instrument-route test starts from program 4 at 0 and a note from 200 to 5000 ms on
  // channel 0, with UseVSTi on and a 41 ms latency.
  void SetUp() override {
    Load(MsSong([](TSmfTrack& t) { t.At(0).Program(0, 4).At(200).NoteOn(0, 60, 100).At(5000).NoteOff(0, 60); }));
    Player().SetInstrumentHost(&instrument_);
    Player().UseVSTi = true;
    window_.VSTiLatency = 41;
  }
  void TearDown() override { Player().Shutdown(); }
  // The output blocks that start the clock.
  void StartTheClock() {
    // fetch_sub returns the value before the decrement, so the loop ends once the count went from
    // 1 to 0: a count of 2 takes two passes.
    while (Player().MidiPlayerDelayStart.fetch_sub(1) > 1) {
    }
    Player().StartClock();
  }
  TInstrumentFake instrument_;
};

TEST_F(InstrumentRouteTest, PlayArmsTheClockStartAndTheFirstBlocksStartIt) {
  // A total latency of 99 arms one block and 100 arms two; the player stays idle until the blocks
  // run out and StartClock is called.
  for (const auto& [latency, blocks] : {std::pair{99u, 1}, std::pair{100u, 2}}) {
    instrument_.TotalLatency = latency;
    instrument_.Arms.clear();
    Player().Play();
    EXPECT_EQ(instrument_.Arms, std::vector<std::int32_t>{blocks});
    EXPECT_EQ(Player().MidiPlayerDelayStart, blocks);
    EXPECT_EQ(Player().State(), psIdle);  // until the audio starts the clock
    StartTheClock();
    EXPECT_EQ(Player().State(), psReady);
    // Stop, a tick, clearing the fadeout by hand, another tick and a second Stop leave the player
    // idle and rewound for the next case.
    Player().Stop();
    TickAt(1);
    Player().MidiPlayerFadeout = false;
    TickAt(2);
    Player().Stop();
  }
}

// One put per ms: ninety of 352 bytes and ten of 360 make 31680 + 3600 = 35280 bytes over 100 ms.
TEST_F(InstrumentRouteTest, EventsGoOutVSTiLatencyAheadAndEveryMsIsRenderedIn352Or360Bytes) {
  Player().Play();
  StartTheClock();
  for (int ms = 1; ms <= 100; ++ms) TickAt(ms);
  EXPECT_EQ(instrument_.Puts.size(), 100u);
  EXPECT_EQ(std::accumulate(instrument_.Puts.begin(), instrument_.Puts.end(), 0u), 35280u);
  EXPECT_EQ(std::count(instrument_.Puts.begin(), instrument_.Puts.end(), 360u), 10);
  // Instrument messages carry three bytes, so the program change is C0 04 00.
  EXPECT_EQ(Hex(instrument_.Messages), QStringList{"C0 04 00"});
  TickAt(159);
  EXPECT_EQ(instrument_.Messages.size(), 2u);  // the note at 200 went out at 159 + 41
  EXPECT_TRUE(output_->Events().empty());
}

// A gap of 99 ms is filled with one put per ms; a gap of 100 ms renders nothing and only moves
// VSTiLastPutTime forward.
TEST_F(InstrumentRouteTest, AGapOf100MsOrMoreIsSkippedWithoutRendering) {
  Player().Play();
  StartTheClock();
  TickAt(10);
  instrument_.Puts.clear();
  TickAt(109);  // 99 ms
  EXPECT_EQ(instrument_.Puts.size(), 99u);
  instrument_.Puts.clear();
  TickAt(209);  // 100 ms
  EXPECT_TRUE(instrument_.Puts.empty());
  EXPECT_EQ(instrument_.VSTiLastPutTime, 209);
}

// Stop sends the burst to the instrument and starts the fadeout; 3499 puts follow, one per ms, and
// 3500 ms after the stop the tick goes idle without another put.
TEST_F(InstrumentRouteTest, AfterStopTheTailRendersFor3500MsThenTheTickIsIdle) {
  Player().Play();
  StartTheClock();
  TickAt(300);
  output_->Clear();
  instrument_.Messages.clear();
  instrument_.Puts.clear();
  Player().Stop();
  EXPECT_EQ(Hex(instrument_.Messages), StopBurst());
  EXPECT_TRUE(Player().MidiPlayerFadeout);
  const std::int64_t stopped = clock_.Now();
  Player().PlayerTimerTimer();  // the playing tick ends in the tail
  EXPECT_EQ(Player().State(), psFadeOut);
  for (std::int64_t ms = 1; ms < 3500; ++ms) {
    clock_.Set(stopped + ms);
    Player().PlayerTimerTimer();
  }
  EXPECT_EQ(instrument_.Puts.size(), 3499u);
  EXPECT_EQ(Player().State(), psFadeOut);
  clock_.Set(stopped + 3500);
  Player().PlayerTimerTimer();
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_FALSE(Player().MidiPlayerFadeout);
  EXPECT_EQ(instrument_.Puts.size(), 3499u);
  EXPECT_TRUE(output_->Events().empty());  // the port is never touched
}

// A Play during the tail polls eleven times with a sleep of 2, ends the fadeout, prepares the
// instrument a second time, resets VSTiLastPutTime to 0 and waits again for the clock start.
TEST_F(InstrumentRouteTest, APlayDuringTheTailEndsItWithinElevenPolls) {
  Player().Play();
  StartTheClock();
  TickAt(300);
  Player().Stop();
  Player().PlayerTimerTimer();
  ASSERT_EQ(Player().State(), psFadeOut);
  Player().Stop();  // rewind
  const std::size_t sleepsBefore = clock_.Sleeps().size();
  Player().Play();
  const std::vector<std::int32_t> sleeps = clock_.Sleeps();
  EXPECT_EQ(std::vector<std::int32_t>(sleeps.begin() + std::ptrdiff_t(sleepsBefore), sleeps.end()),
            std::vector<std::int32_t>(11, 2));
  EXPECT_FALSE(Player().MidiPlayerFadeout);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_EQ(instrument_.Prepares, 2);
  EXPECT_EQ(instrument_.VSTiLastPutTime, 0);
  StartTheClock();
  EXPECT_EQ(Player().State(), psReady);
}

// A clock start arriving after Stop must not bring the player back to ready.
TEST_F(InstrumentRouteTest, AClockStartAfterStopLeavesThePlayerIdle) {
  Player().Play();
  Player().Stop();
  Player().StartClock();
  EXPECT_EQ(Player().State(), psIdle);
}

TEST_F(InstrumentRouteTest, ThePreparationsTextsAreShownOncePlayHasStarted) {
  instrument_.PrepareTexts = {QStringLiteral("\"VSTi Mixer\" GetData error: Error \"BASS_ERROR_MEM\"")};
  Player().Play();
  EXPECT_EQ(notes_.Texts(), instrument_.PrepareTexts);
  EXPECT_TRUE(Player().Playing);
}

// With VSTiEnabled off the clock starts at once and the instrument still receives the events, but
// nothing is rendered and the port stays untouched.
TEST_F(InstrumentRouteTest, WithTheSwitchOffOrNothingLoadedEventsStillGoToTheInstrumentButNothingRenders) {
  window_.VSTiEnabled = false;
  Player().Play();
  EXPECT_EQ(Player().State(), psReady);  // not the instrument route: the clock starts at once
  TickAt(5);
  EXPECT_EQ(Hex(instrument_.Messages), QStringList{"C0 04 00"});
  EXPECT_TRUE(instrument_.Puts.empty());
  EXPECT_TRUE(output_->Events().empty());
}

// --- Every test file ---------------------------------------------------------------------

TEST_F(PlayerTest, EveryTestFileThatLoadsPlaysToItsEndEachChannelEventOnceInOrderThenOneBurst) {
  MakePlayer();
  // For each test song that loads, the expected channel messages are read first, Stop rewinds, and
  // the song is ticked every 7 ms until it stops itself; RunQueued then lets the close happen.
  const int played = ForEachLoadableTestSong(song_, [&](const QString& name) {
    std::vector<std::vector<QByteArray>> tracks = ChannelMessagesOfTracks(song_);
    output_->Clear();
    Player().Stop();
    Player().Play();
    ASSERT_TRUE(Player().Playing) << name.toStdString();
    for (std::int32_t ms = 0; Player().Playing; ms += 7) TickAt(ms);
    RunQueued();
    std::vector<QByteArray> sent = output_->Messages();
    ASSERT_GE(sent.size(), 32u) << name.toStdString();
    // The last 32 messages must be the stop burst. With those and all sysex removed, each track's
    // messages must appear in their own order, and once both sides are sorted the sent list must
    // equal all tracks' messages, so none is sent twice or left out.
    EXPECT_EQ(Hex(std::vector<QByteArray>(sent.end() - 32, sent.end())), StopBurst()) << name.toStdString();
    sent.resize(sent.size() - 32);
    std::erase_if(sent, [](const QByteArray& m) { return m.startsWith(char(0xF0)) || m.startsWith(char(0xF7)); });
    for (const std::vector<QByteArray>& track : tracks)
      EXPECT_TRUE(IsSubsequence(track, sent)) << name.toStdString();
    std::vector<QByteArray> all;
    for (const std::vector<QByteArray>& track : tracks) all.insert(all.end(), track.begin(), track.end());
    std::sort(all.begin(), all.end());
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, all) << name.toStdString();
    EXPECT_EQ(output_->Events().back().Kind, TRecordedMidi::TKind::Close) << name.toStdString();
    EXPECT_TRUE(SongInvariantsHold(song_)) << name.toStdString();
  });
  // More than 40 songs must have loaded and played.
  EXPECT_GT(played, 40);
}
