/*
 * Checks how TPatches turns bank MSB, bank LSB and program numbers into names. The four lookups
 * are run against the shipped lists, and the exact rows those lists hold are counted. A TPatches
 * built from hand-written TPatchListTexts shows which rows parsing keeps. Emptied keyboard lists
 * show the fall-back to General MIDI. One test reads a whole song, so the names it stores per
 * channel come from the same lookups. Case tables go through LookUp, which picks the lookup by
 * TLookup, and through ExpectNames, which reports each mismatch with its lookup and numbers.
 */
#include <gtest/gtest.h>

#include "model/Patches.h"
#include "model/SongModel.h"
#include "support/ShippedPatches.h"
#include "support/SmfBuilder.h"

namespace {

// Picks which of the four TPatches lookups a case goes through; ExpectNames prints it as its
// number.
enum class TLookup { Drum, Patch, Tyros3, Tyros4 };

// One row of a name table: the three numbers as handed to the lookup, including -1, and the name
// expected back.
struct TNameCase {
  TLookup Lookup;
  int Msb, Lsb, Prog;
  const char* Name;
};

QString LookUp(const TPatches& patches, const TNameCase& c) {
  // The lookups take std::int8_t, so each int narrows here; every value the cases use is -1 or
  // lies in 0..127, so none wraps.
  const auto msb = static_cast<std::int8_t>(c.Msb);
  const auto lsb = static_cast<std::int8_t>(c.Lsb);
  const auto prog = static_cast<std::int8_t>(c.Prog);
  switch (c.Lookup) {
    case TLookup::Drum: return patches.DrumName(msb, lsb, prog);
    case TLookup::Patch: return patches.PatchName(msb, lsb, prog);
    case TLookup::Tyros3: return patches.Tyros3PatchName(msb, lsb, prog);
    case TLookup::Tyros4: return patches.Tyros4PatchName(msb, lsb, prog);
  }
  // Reached only for a TLookup value outside the four; the empty string then fails the comparison.
  return {};
}

void ExpectNames(const TPatches& patches, std::initializer_list<TNameCase> cases) {
  for (const TNameCase& c : cases) {
    // Goes on after a mismatch, so one run lists every wrong row.
    EXPECT_EQ(LookUp(patches, c), QString::fromUtf8(c.Name))
        << "lookup " << int(c.Lookup) << " (" << c.Msb << ", " << c.Lsb << ", " << c.Prog << ")";
  }
}

// A song whose channels choose their sounds: channel 1 a voice of both keyboard
// lists, 2 one of the first list only, 3 one of the second only, 4 a program
// without banks, 5 banks no list knows, 6 nothing, and the drums on channel 10,
// with bank MSB 127 when the file is made for the keyboards.
QByteArray ChannelSoundsFile(bool keyboardFile) {
  // Format 0 at 480 ticks a quarter; the builder counts channels from 0, so channel 0 here is
  // channel 1 of the comment above.
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.Control(0, 0, 8).Control(0, 32, 32).Program(0, 112);
  track.Control(1, 0, 0).Control(1, 32, 115).Program(1, 0);
  track.Control(2, 0, 0).Control(2, 32, 126).Program(2, 16);
  track.Program(3, 33);
  track.Control(4, 0, 104).Control(4, 32, 3).Program(4, 80);
  // This bank select is the only difference between the two files, so both the reader's keyboard
  // flag and the kit name rest on it.
  if (keyboardFile) track.Control(9, 0, 127);
  // One note after the settings gives the song a length.
  track.Program(9, 25).At(480).NoteOn(0, 60, 100).At(960).NoteOff(0, 60).End();
  return file.Bytes();
}

}  // namespace

TEST(Patches, ReaderNamesEachChannelThroughTheService) {
  // Held for the whole loop, so every song loaded below names its channels with the shipped lists.
  const TShippedPatchesScope patches;
  struct Case {
    bool keyboardFile;
    std::array<const char*, 6> names;  // channels 1 to 6
    const char* drums;
  };
  // With the keyboard flag, a voice both lists know takes the second list's name (channel 1),
  // while channel 2 takes the first list's name; channels 4 to 6 read the same either way.
  const Case cases[] = {
      {false, {"Harpsichord", "Piano 1", "Organ 1", "Fingered Bs", "Square Wave", "-"}, "TR-808"},
      {true,
       {"Harpsichord (S.Articulation!)", "ConcertGrand", "OrganFlutes (OrganFlutes)", "Fingered Bs",
        "Square Wave", "-"},
       "Analog Kit"},
  };
  for (const Case& c : cases) {
    TSongModel song;
    song.LoadSongData(ChannelSoundsFile(c.keyboardFile), QStringLiteral("sounds.mid"));
    EXPECT_EQ(song.YamahaFile, c.keyboardFile);
    // Index n is channel n + 1.
    for (std::size_t n = 0; n < c.names.size(); ++n)
      EXPECT_EQ(song.ProgChangeNames[n], QString::fromLatin1(c.names[n])) << c.keyboardFile << " channel " << n + 1;
    // Index 9 is channel 10, the drum channel.
    EXPECT_EQ(song.ProgChangeNames[9], QString::fromLatin1(c.drums)) << c.keyboardFile;
  }
}

TEST(Patches, ShippedListsGiveTheKnownNames) {
  const TPatches patches;
  using enum TLookup;
  // Drum lookups use the XG list for MSB 127 and the GM list otherwise, each falling back to its
  // first kit; Patch prefers a keyboard voice, else the General MIDI name, and "-" for program -1;
  // the Tyros lookups answer "-" where their list has no row.
  ExpectNames(patches, {
      {Drum, 127, 0, 0, "Standard Kit 1 (Live!)"},
      {Drum, 127, 0, 3, "Standard Kit 1 (Live!)"},  // unknown XG kit: the first one
      {Drum, 127, 5, 88, "Power Kit 2 (Live!)"},    // the LSB plays no part
      {Drum, 0, 0, 25, "TR-808"},
      {Drum, 0, 0, 3, "Standard"},                  // unknown GM kit: the first one
      {Drum, 0, 0, 16, "Powe"},
      {Drum, -1, -1, -1, "Standard"},
      {Patch, 0, 0, 0, "Piano 1"},
      {Patch, 0, 0, -1, "-"},
      {Patch, 0, 0, 94, "Halo Pad"},
      {Patch, 0, 0, 127, "Gun Shot"},
      {Patch, 8, 32, 112, "Harpsichord"},           // the keyboard voice, read as program 113
      {Patch, 8, 32, 113, "Agogo"},                 // no voice: the General MIDI name
      {Patch, 8, -1, 6, "Harpsichord"},
      {Patch, 121, 0, 0, "Piano 1"},
      {Patch, 8, 32, -1, "-"},
      {Tyros3, 0, 115, 0, "ConcertGrand"},
      {Tyros3, 8, 32, 112, "Harpsichord"},
      {Tyros3, 121, 0, 0, "GrandPiano"},
      {Tyros3, 121, 3, 127, "Explosion"},
      {Tyros3, 0, 115, 1, "-"},
      {Tyros3, 8, 32, 113, "-"},
      {Tyros3, -1, -1, -1, "-"},
      {Tyros4, 0, 122, 0, "ConcertGrand (S.Articulation!)"},
      {Tyros4, 8, 32, 112, "Harpsichord (S.Articulation!)"},
      {Tyros4, 121, 0, 0, "GrandPiano (GM2)"},
      {Tyros4, 0, 126, 16, "OrganFlutes (OrganFlutes)"},
      {Tyros4, 121, 3, 127, "Explosion (GM2)"},
      {Tyros4, 0, 126, 17, "-"},
      {Tyros4, 0, 0, 0, "-"},
  });
}

TEST(Patches, ShippedListsHoldExactlyTheirRows) {
  const TPatches patches;
  // Map has room past the 128 programs: slots 0 to 127 are filled and slot 128 stays empty.
  for (int i = 0; i < 128; ++i) EXPECT_FALSE(patches.Map[i].isEmpty()) << i;
  EXPECT_TRUE(patches.Map[128].isEmpty());
  EXPECT_EQ(patches.Map[21], QStringLiteral("Accordion F"));
  // Row counts of the shipped kit lists; any row added or dropped fails here.
  EXPECT_EQ(patches.Drums_GM.size(), 9u);
  EXPECT_EQ(patches.Drums_XG.size(), 20u);
  EXPECT_EQ(patches.Drums_XG.back().Name, QStringLiteral("Rock Kit (Live!)"));
  EXPECT_EQ(patches.Drums_XG.back().Patch, 90);
  // For the first list this count equals YamahaTyros3.size(), as the next check shows.
  EXPECT_EQ(patches.YamahaTyros3Elm, 4);
  EXPECT_EQ(patches.YamahaTyros4Elm, 5);
  ASSERT_EQ(patches.YamahaTyros3.size(), 4u);
  const TPatch& last = patches.YamahaTyros3.back();
  EXPECT_EQ(last.Name, QStringLiteral("Explosion"));
  // Compared as ints, so a failure prints numbers rather than bytes.
  EXPECT_EQ(std::tuple(int(last.Ctrl00), int(last.Ctrl32), int(last.Patch)), std::tuple(121, 3, 127));
}

TEST(Patches, ParserSkipsBadLinesAndTheFirstOfEqualVoicesWins) {
  TPatchListTexts lists;
  // CR LF endings are trimmed and the trailing line break adds no row, so slot 2 stays empty.
  lists.PatchNames = QStringLiteral("Zero\r\nOne\r\n");
  // Only "number blank name" rows with a number in range are kept: Five Kit at 5 and Seven at 7,
  // hence the size 2 below.
  lists.DrumsGM = QStringLiteral("5 Five Kit\nnoblank\nx Bad\n200 Too High\n7 Seven");
  lists.DrumsXG = QString();
  // Rows need four tab-separated numeric fields, with programs counted from 1 into 0..127; only
  // Highest and Lowest pass.
  lists.Tyros3 = QStringLiteral(
      "TooFew\t8\t0\n"
      "NotANumber\t8\tx\t1\n"
      "ZeroProgram\t8\t0\t0\n"          // program 0 counted from 1 is -1
      "Highest\t8\t0\t128\tCategory\n"  // program 127; the category is ignored
      "Beyond\t8\t1\t129\n"
      "Lowest\t8\t0\t1\r\n");
  // Programs here are read as written: 0, 0, 127 below finds Last and not Program128.
  lists.Tyros4 = QStringLiteral(
      "First (Pad)\t0\t126\t16\n"
      "Second (Pad)\t0\t126\t16\n"
      "Program128\t0\t0\t128\n"
      "Msb128\t128\t0\t0\n"
      "Negative\t0\t-1\t0\n"
      "Last\t0\t0\t127\n");
  const TPatches patches(lists);

  // Rows kept from each keyboard list, as traced in the texts above.
  EXPECT_EQ(patches.YamahaTyros3Elm, 2);
  EXPECT_EQ(patches.YamahaTyros4Elm, 3);
  EXPECT_EQ(patches.YamahaTyros3.size(), 2u);
  EXPECT_EQ(patches.Drums_GM.size(), 2u);
  using enum TLookup;
  // Drum 0, 0, 9 has no row and falls to the first kit kept; Patch 8, 0, 0 finds the keyboard row
  // Lowest, while 8, 0, 1 finds none and takes Map's name.
  ExpectNames(patches, {
      {Tyros3, 8, 0, 127, "Highest"},
      {Tyros3, 8, 0, 0, "Lowest"},
      {Tyros3, 8, 1, 127, "-"},
      {Tyros4, 0, 126, 16, "First (Pad)"},
      {Tyros4, 0, 0, 127, "Last"},
      {Tyros4, 0, 0, 0, "-"},
      {Drum, 0, 0, 7, "Seven"},
      {Drum, 0, 0, 9, "Five Kit"},
      {Drum, 127, 0, 0, "-"},  // an empty kit list names nothing
      {Patch, 0, 0, 1, "One"},
      {Patch, 8, 0, 0, "Lowest"},
      {Patch, 8, 0, 1, "One"},
  });
  EXPECT_TRUE(patches.Map[2].isEmpty());
}

TEST(Patches, EmptyKeyboardListsFallBackToGeneralMidi) {
  // Starts from the shipped texts and empties only the two keyboard lists.
  TPatchListTexts lists = ShippedPatchLists();
  lists.Tyros3.clear();
  lists.Tyros4.clear();
  const TPatches patches(lists);
  using enum TLookup;
  // The voice that read Harpsichord with the shipped lists now gives Map's name for program 112.
  ExpectNames(patches, {
      {Patch, 8, 32, 112, "Tinkle Bell"},
      {Tyros3, 121, 3, 127, "-"},
      {Tyros4, 0, 126, 16, "-"},
  });
}
