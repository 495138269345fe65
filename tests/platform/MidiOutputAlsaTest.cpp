/*
 * Tests the ALSA output: port names lose their trailing numbers, and listing and opening ports
 * print nothing on standard error, even where no sequencer exists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>

#include "platform/MidiOutputAlsa.h"

namespace {

// What the code run inside prints on standard error.
QByteArray StandardErrorOf(const std::function<void()>& run) {
  QTemporaryFile capture;
  EXPECT_TRUE(capture.open());
  // Flushing before and after keeps buffered output on the stream it was written to; descriptor 2
  // points at the file only while run executes.
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(capture.handle(), STDERR_FILENO);
  run();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  capture.seek(0);
  return capture.readAll();
}

}  // namespace

TEST(MidiOutputAlsa, PortNamesLoseTheClientAndPortNumbersRtMidiAppends) {
  // Only the final client:port pair is cut; numbers inside the name, such as 1234:0 in
  // parentheses, stay.
  EXPECT_EQ(PortNameWithoutNumbers("Midi Through:Midi Through Port-0 14:0"), "Midi Through:Midi Through Port-0");
  EXPECT_EQ(PortNameWithoutNumbers("FLUID Synth (1234):Synth input port (1234:0) 128:0"),
            "FLUID Synth (1234):Synth input port (1234:0)");
  EXPECT_EQ(PortNameWithoutNumbers("No numbers"), "No numbers");
}

// Also on machines without a sequencer (CI): an empty list, and nothing printed.
TEST(MidiOutputAlsa, TheSequencersPortsAreListedQuietly) {
  std::unique_ptr<TMidiOutputAlsa> alsa;
  int count = -1;
  const QByteArray printed = StandardErrorOf([&] {
    alsa = std::make_unique<TMidiOutputAlsa>();
    count = alsa->DeviceCount();
    // Index count is one past the last port, so Open must fail.
    alsa->Open(count);  // past the list
  });
  EXPECT_EQ(printed, QByteArray());
  if (!QFile::exists(QStringLiteral("/dev/snd/seq"))) {
    EXPECT_EQ(count, 0);
  }
  EXPECT_GE(count, 0);
  EXPECT_FALSE(alsa->Open(count));
  for (int port = 0; port < count; ++port) EXPECT_FALSE(alsa->ProductName(port).isEmpty());
}
