// The invariant check that the tests and the fuzz targets rely on finds the
// broken chains it is there for.
#include <gtest/gtest.h>

#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"

namespace {

// Track 1's chain holds six nodes, which the cycle test indexes up to 5.
TSongModel TwoTrackSong() {
  TSmfFile file(1, 96);
  file.AddTrack().Tempo(500000).End();
  file.AddTrack().NoteOn(0, 60, 100).At(96).NoteOff(0, 60).NoteOn(0, 62, 90).At(192).NoteOff(0, 62).End();
  return DecodedSong(file.Bytes());
}

bool Mentions(const QStringList& violations, const char* text) {
  // Joins all violations, so a text matches whichever entry reports it.
  return violations.join(QLatin1Char('\n')).contains(QLatin1String(text));
}

}  // namespace

TEST(ModelInvariants, AnIntactSongHasNone) {
  const TSongModel song = TwoTrackSong();
  EXPECT_TRUE(ChainInvariantsHold(song));
}

TEST(ModelInvariants, ACycleIsWalkedOnceAndReported) {
  // The last node is pointed back at the chain's head, at a middle node, and at itself.
  for (const std::size_t back : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
    SCOPED_TRACE(back);
    TSongModel song = TwoTrackSong();
    const std::vector<PtrMidiEvent> nodes = ChainNodes(song.MidiTrack[1]);
    ASSERT_EQ(nodes.size(), 6u);
    nodes.back()->NextEvent = nodes[back];
    // ChainNodes must stop at the cycle and return each node once, in its original order.
    EXPECT_EQ(ChainNodes(song.MidiTrack[1]), nodes);
    EXPECT_TRUE(Mentions(ChainViolations(song), "the chain has a cycle"));
  }
}

TEST(ModelInvariants, NodesAndPointersOutsideTheirChainAreReported) {
  TSongModel shared = TwoTrackSong();
  const std::vector<PtrMidiEvent> notes = ChainNodes(shared.MidiTrack[1]);
  // Track 0's second node is relinked into track 1's chain, so one node now belongs to both
  // chains.
  ChainNodes(shared.MidiTrack[0])[1]->NextEvent = notes[1];
  EXPECT_TRUE(Mentions(ChainViolations(shared), "a node is linked by two chains"));

  TSongModel cursor = TwoTrackSong();
  cursor.MidiTrack[0].TrkPlayEvent = ChainNodes(cursor.MidiTrack[1])[2];
  EXPECT_TRUE(Mentions(ChainViolations(cursor), "TrkPlayEvent points outside its chain"));

  TSongModel version = TwoTrackSong();
  // A local event linked into no chain. It must outlive the check below.
  TypMidiEvent stray;
  version.XF_VersionEvent = &stray;
  EXPECT_TRUE(Mentions(ChainViolations(version), "XF_VersionEvent points outside the chains"));
}
