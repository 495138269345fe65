// What the player does when something fails under it: a port that goes away
// stops the song with a message, and a fault in a tick is counted and shown
// once while playback goes on.
#include <stdexcept>

#include "base/Language.h"
#include "playback/PlayerFixture.h"
#include "support/SmfBuilder.h"

namespace {

// A note every 10 ms for a second on channel 0.
QByteArray NotesSong() {
  return MsSong([](TSmfTrack& t) {
    for (std::uint32_t ms = 0; ms < 1000; ms += 10) t.At(ms).NoteOn(0, 60, 100).At(ms + 5).NoteOff(0, 60);
  });
}

class PlayerFailures : public PlayerTest {
 protected:
  TLanguageScope english_{QStringLiteral("Englisch")};
};

class LostPort : public PlayerFailures {
 protected:
  // The port goes away once it took `messages`.
  void LoseAfter(int messages) {
    output_ = std::make_shared<TMidiOutputRecording>(
        std::vector<TRecordingDevice>{{QStringLiteral("Port"), false, false, messages}});
    UseMidiOutputForTests(output_);
    MakePlayer();
    Load(NotesSong());
  }
};

// Throws where the instrument renders.
class TFailingInstrument : public TInstrumentFake {
 public:
  void PutNewData(std::uint32_t) override { throw std::runtime_error("the instrument broke"); }
};

}  // namespace

TEST_F(LostPort, ASendThatFailsStopsWhereTheSongIsWithoutTheBurstAndSaysWhichOutput) {
  for (const char* language : {"Deutsch", "Englisch"}) {
    TLanguageScope scope(QString::fromLatin1(language));
    notes_.Messages.clear();
    window_.StoppedShown = 0;
    LoseAfter(4);  // the notes at 0 and 5 ms, and at 10 and 15 ms
    Player().Play();
    TickAt(15);
    ASSERT_TRUE(Player().Playing);
    TickAt(27);
    EXPECT_FALSE(Player().Playing);
    EXPECT_EQ(Player().State(), psIdle);
    EXPECT_EQ(Player().TimePosition(), 27);
    EXPECT_EQ(output_->Events().back().Kind, TRecordedMidi::TKind::Close);
    EXPECT_EQ(TakeMessages(), QStringList({"90 3C 64", "80 3C 40", "90 3C 64", "80 3C 40"}));
    TickAt(40);  // the tick plays no more
    EXPECT_TRUE(TakeMessages().isEmpty());
    EXPECT_TRUE(notes_.Messages.empty());

    RunQueued();
    EXPECT_EQ(window_.StoppedShown, 1);
    EXPECT_EQ(notes_.Texts(),
              QStringList(IsGerman() ? "Die Midi-Ausgabe \"Port\" ist nicht mehr erreichbar. Die Wiedergabe wurde angehalten."
                                     : "The midi output \"Port\" can no longer be reached. Playback has stopped."));
    EXPECT_EQ(Player().TimePosition(), 27);
  }
}

TEST_F(LostPort, TheNextPlayTriesThePortAgainAndSaysSoWhileItIsGone) {
  LoseAfter(2);
  Player().Play();
  TickAt(10);
  ASSERT_FALSE(Player().Playing);
  RunQueued();
  notes_.Messages.clear();

  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(notes_.Texts(), QStringList("The midi output \"Port\" cannot be reached."));

  output_->Reconnect(0);
  notes_.Messages.clear();
  output_->Clear();
  Player().Play();
  ASSERT_TRUE(Player().Playing);
  EXPECT_TRUE(notes_.Messages.empty());
  TickAt(20);
  // The chase at 10 ms, then the song from where it stopped: the note that
  // met the lost port is not sent again.
  const QStringList sent = TakeMessages();
  ASSERT_EQ(sent.size(), 96 + 2);
  EXPECT_EQ(sent.mid(96), QStringList({"80 3C 40", "90 3C 64"}));
  Player().Stop();
  ASSERT_FALSE(Player().Playing);
  Player().Play();  // a port that opens again says nothing
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(LostPort, APortThatFailsTheChaseOfPlayDoesNotPlay) {
  LoseAfter(5);
  Player().MoveToTimePosition(500);
  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_EQ(notes_.Texts(), QStringList("The midi output \"Port\" cannot be reached."));
  EXPECT_EQ(Player().TimePosition(), 500);
}

TEST_F(LostPort, APlayBeforeTheReportKeepsTheWindowPlayingAndTheLossIsStillSaid) {
  LoseAfter(2);
  Player().Play();
  TickAt(10);
  ASSERT_FALSE(Player().Playing);
  output_->Reconnect(0);
  Player().Play();  // before the report reached the window
  ASSERT_TRUE(Player().Playing);
  RunQueued();
  EXPECT_EQ(window_.StoppedShown, 0);
  EXPECT_EQ(notes_.Messages.size(), 1u);  // the loss is still said
}

TEST_F(PlayerFailures, AFaultInTheTickIsCountedShownOnceAndPlaybackGoesOn) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 1).At(50).NoteOff(0, 60); }));
  TFailingInstrument instrument;
  Player().SetInstrumentHost(&instrument);
  Player().UseVSTi = true;
  Player().Play();
  Player().StartClock();
  for (std::int32_t ms : {1, 2, 3}) TickAt(ms);
  EXPECT_EQ(Player().TickFaults(), 3);
  EXPECT_EQ(Player().State(), psReady);
  EXPECT_TRUE(Player().Playing);
  EXPECT_TRUE(notes_.Messages.empty());  // shown on the GUI thread
  RunQueued();
  TickAt(50);
  RunQueued();
  EXPECT_EQ(Player().TickFaults(), 4);
  EXPECT_EQ(notes_.Texts(), QStringList("Playback failure: the instrument broke"));
  EXPECT_EQ(Hex(instrument.Messages).mid(0, 2), QStringList({"90 3C 01", "80 3C 40"}));
  Player().Shutdown();
  Player().SetInstrumentHost(nullptr);
}

TEST_F(PlayerFailures, ASystemExclusiveEventNotMadeReadyIsAFaultAndNotSent) {
  Load(MsSong([](TSmfTrack& t) { t.At(0).Sysex(Bytes({0x43, 0x10})).NoteOn(0, 60, 1); }));
  song_.SysexMessages.Clear();
  Player().Play();
  TickAt(0);
  EXPECT_EQ(TakeMessages(), QStringList("90 3C 01"));
  EXPECT_EQ(Player().TickFaults(), 1);
  RunQueued();
  EXPECT_EQ(notes_.Texts(), QStringList("Playback failure: a system-exclusive event was not ready to send"));
}
