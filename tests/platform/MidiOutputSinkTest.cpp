/*
 * Tests TMidiOutputSink through TMidiOutput. The sink sends MIDI messages as frames over a local
 * socket to a listener at its path, one connection from each Open to its Close, and these tests
 * play the listener with a QLocalServer.
 */
#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "platform/MidiOutput.h"
#include "platform/MidiOutputSink.h"
#include "support/SinkFrames.h"

namespace {


// Everything the next connection carries, until its end.
QByteArray ReadConnection(QLocalServer& server) {
  EXPECT_TRUE(server.waitForNewConnection(5000));
  QLocalSocket* connection = server.nextPendingConnection();
  if (!connection) return {};
  QByteArray all;
  // Reads until the client closes or 5 s pass with no data; the readAll after the loop takes the
  // bytes that came with the close.
  while (connection->state() == QLocalSocket::ConnectedState && connection->waitForReadyRead(5000))
    all += connection->readAll();
  all += connection->readAll();
  return all;
}

}  // namespace

TEST(MidiOutputSink, EachOpenIsOneConnectionOfFramesEndedByClose) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sink"));
  QLocalServer server;
  ASSERT_TRUE(server.listen(path));
  TMidiOutput output(std::make_shared<TMidiOutputSink>(path));
  EXPECT_EQ(output.NumDevs(), 1);
  EXPECT_EQ(output.ProductName(), "Test sink");
  ASSERT_TRUE(output.Open());
  output.PutShort(0xC2, 5, 0);
  output.PutShort(0x92, 60, 100);
  output.PutLong(QByteArray("\xF0\x7E\x7F\x09\x01\xF7", 6));
  output.Close();
  // Each short message keeps only its own length. The 0xC2 program change sends two bytes and
  // drops the third argument, a note-on sends three, and SysEx goes as given.
  EXPECT_EQ(SinkFrames(ReadConnection(server)),
            (std::vector<QByteArray>{QByteArray("\xC2\x05"), QByteArray("\x92\x3C\x64"),
                                     QByteArray("\xF0\x7E\x7F\x09\x01\xF7", 6)}));
  ASSERT_TRUE(output.Open());  // the port test of the settings dialog: an empty connection
  output.Close();
  EXPECT_EQ(ReadConnection(server), QByteArray());
}

TEST(MidiOutputSink, WithoutAListenerOpenFailsAndSendsAreDropped) {
  QTemporaryDir folder;
  TMidiOutput output(std::make_shared<TMidiOutputSink>(folder.filePath(QStringLiteral("nobody"))));
  EXPECT_EQ(output.NumDevs(), 1);
  EXPECT_FALSE(output.Open());
  output.PutShort(0x90, 60, 100);
  TMidiOutput tooLong(std::make_shared<TMidiOutputSink>(QString(200, u'x')));
  // A 200-character path is longer than a local socket address can hold, so Open fails.
  EXPECT_FALSE(tooLong.Open());
}

TEST(MidiOutputSink, AnObserverThatGoesEndsTheConnectionQuietly) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sink"));
  QLocalServer server;
  ASSERT_TRUE(server.listen(path));
  TMidiOutput output(std::make_shared<TMidiOutputSink>(path));
  ASSERT_TRUE(output.Open());
  ASSERT_TRUE(server.waitForNewConnection(5000));
  // The listener closes its end of the first connection at once.
  delete server.nextPendingConnection();
  for (int k = 0; k < 1000; ++k) output.PutShort(0x90, 60, 100);  // no SIGPIPE, no throw
  output.Close();
  // A new Open makes a new connection, which ReadConnection picks up as the next pending one.
  ASSERT_TRUE(output.Open());
  output.PutShort(0x80, 60, 0);
  output.Close();
  // The note-off's 0x00 velocity needs the explicit length of 3.
  EXPECT_EQ(SinkFrames(ReadConnection(server)), std::vector<QByteArray>{QByteArray("\x80\x3C\x00", 3)});
}
