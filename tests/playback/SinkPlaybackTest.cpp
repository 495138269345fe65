// Playback observed from outside through the test sink, as by the program
// started with LYRABEL_MIDI_SINK.
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "base/Language.h"
#include "playback/PlayerFixture.h"
#include "support/SinkFrames.h"
#include "support/SmfBuilder.h"

namespace {

// The fixture swaps the recording output installed by PlayerTest for the sink. The player's port
// choice then finds only the output named by LYRABEL_MIDI_SINK, a socket path inside a temporary
// folder.
class SinkPlayback : public PlayerTest {
 protected:
  SinkPlayback() {
    // PlayerTest's constructor has already installed the recording output; this removes it again.
    UseMidiOutputForTests(nullptr);
    qputenv("LYRABEL_MIDI_SINK", QFile::encodeName(path_));
  }
  ~SinkPlayback() override {
    // The player is destroyed while the variable is still set. The base destructor's second reset
    // then does nothing.
    player_.reset();
    qunsetenv("LYRABEL_MIDI_SINK");
  }
  QTemporaryDir folder_;
  // path_ is declared after folder_, so the folder exists when the path is built.
  QString path_ = folder_.filePath(QStringLiteral("sink"));
};

}  // namespace

TEST_F(SinkPlayback, TheObserverGetsTheChaseTheSongAndTheBurstByteForByteThenEndOfFile) {
  QLocalServer observer;
  // The observer listens before Play, because Play without a listener does not start.
  ASSERT_TRUE(observer.listen(path_));
  TSmfFile file(1, kMsTicks);
  file.AddTrack().Tempo(500000).End();
  file.AddTrack().At(0).Program(2, 5).Control(2, 7, 90).At(10).NoteOn(2, 60, 100).End();
  Load(file.Bytes());
  ASSERT_EQ(Player().MidiOutputListElm, 1);
  EXPECT_EQ(Player().MidiOutputList[0].Name, "Test sink");
  EXPECT_EQ(song_.Configuration.MidiOutputDeviceName, "Test sink");
  EXPECT_TRUE(notes_.Messages.empty());

  // Starting at 1 ms makes the player chase the state at time 0 before the note. For each channel
  // this means a program, then controllers 7, 10, 11, 91 and 93. Channel 2 takes program 5 and
  // volume 90 (0x5A) from the song.
  Player().MoveToTimePosition(1);
  Player().Play();
  ASSERT_TRUE(Player().Playing);
  // At 10 ms the note-on goes out: 92 3C 64 is channel 2, key 60, velocity 100.
  TickAt(10);
  Player().Stop();
  ASSERT_TRUE(observer.waitForNewConnection(5000));
  QLocalSocket* connection = observer.nextPendingConnection();
  QByteArray stream;
  while (connection->waitForReadyRead(5000)) stream += connection->readAll();
  stream += connection->readAll();
  EXPECT_EQ(connection->state(), QLocalSocket::UnconnectedState);  // end of file after Close

  QStringList expected;
  for (int c = 0; c < 16; ++c) {
    const QString n = QString::number(c, 16).toUpper();
    expected << (c == 2 ? "C2 05" : "C" + n + " 00") << "B" + n + (c == 2 ? " 07 5A" : " 07 64") << "B" + n + " 0A 40"
             << "B" + n + " 0B 7F" << "B" + n + " 5B 28" << "B" + n + " 5D 00";
  }
  expected << "92 3C 64" << StopBurst();
  EXPECT_EQ(Hex(SinkFrames(stream)), expected);
}

TEST_F(SinkPlayback, WithNobodyListeningPlayDoesNotPlay) {
  TSmfFile file(1, kMsTicks);
  file.AddTrack().Tempo(500000).End();
  file.AddTrack().At(0).NoteOn(0, 60, 100).At(10).NoteOff(0, 60).End();
  Load(file.Bytes());
  EXPECT_EQ(Player().MidiOutputListElm, 1);
  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
}

TEST_F(SinkPlayback, AListenerThatEndsMidSongStopsTheSongWithAMessageAndPlayThenSaysItIsGone) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  QLocalServer observer;
  ASSERT_TRUE(observer.listen(path_));
  // Each 10 ms step holds a note-on at ms and its note-off at ms + 5.
  Load(MsSong([](TSmfTrack& t) {
    for (std::uint32_t ms = 0; ms < 1000; ms += 10) t.At(ms).NoteOn(0, 60, 100).At(ms + 5).NoteOff(0, 60);
  }));
  Player().Play();
  ASSERT_TRUE(Player().Playing);
  ASSERT_TRUE(observer.waitForNewConnection(5000));
  QLocalSocket* connection = observer.nextPendingConnection();
  // By 15 ms the song has four events due: on at 0, off at 5, on at 10 and off at 15.
  TickAt(15);
  QByteArray stream;
  while (SinkFrames(stream).size() < 4 && connection->waitForReadyRead(5000)) stream += connection->readAll();
  EXPECT_EQ(SinkFrames(stream).size(), 4u);
  delete connection;  // the listener ends after four messages

  // The next tick finds the listener gone, and the player stops at that tick's time, 30.
  TickAt(30);
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().State(), psIdle);
  EXPECT_EQ(Player().TimePosition(), 30);
  // The stopped window and the message are queued to the GUI thread, so they only show after
  // RunQueued.
  RunQueued();
  EXPECT_EQ(window_.StoppedShown, 1);
  EXPECT_EQ(notes_.Texts(),
            QStringList("The midi output \"Test sink\" can no longer be reached. Playback has stopped."));

  // With the server closed, the second Play cannot connect and reports the output as unreachable.
  observer.close();
  notes_.Messages.clear();
  Player().Play();
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(notes_.Texts(), QStringList("The midi output \"Test sink\" cannot be reached."));
}
