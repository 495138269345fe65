#pragma once
// Sound names for a channel's bank select and program: the General MIDI
// programs, the General MIDI and XG drum kits and the voices of two arranger
// keyboards, read from text lists.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/PatchNameLookup.h"

struct TPatch {
  std::int8_t Ctrl00 = 0;  // bank select MSB
  std::int8_t Ctrl32 = 0;  // bank select LSB
  QString Name;
  std::int8_t Patch = 0;  // program 0..127
};

// The five name lists, one item a line.
struct TPatchListTexts {
  QString PatchNames;  // the names of programs 0, 1, ... 127
  QString DrumsGM;     // kit program, a blank, the kit name
  QString DrumsXG;     // likewise
  QString Tyros3;      // name TAB MSB TAB LSB TAB program counted from 1 [TAB category]
  QString Tyros4;      // name TAB MSB TAB LSB TAB program counted from 0
};

// The lists that ship with the program.
TPatchListTexts ShippedPatchLists();

class TPatches : public IPatchNameLookup {
 public:
  TPatches();  // from the shipped lists
  explicit TPatches(const TPatchListTexts& lists);

  // With MSB 127 an XG kit, else a General MIDI kit; an unknown kit gives the
  // first kit of its list. The LSB is not used.
  QString DrumName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const override;
  // The General MIDI name, except that MSB 8 looks in the first keyboard list first.
  QString PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const override;
  // The voice of that keyboard with exactly these three values, else "-".
  QString Tyros3PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const override;
  QString Tyros4PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const override;

  std::vector<TPatch> Drums_GM;
  std::vector<TPatch> Drums_XG;
  std::array<QString, 129> Map;  // entries 0..127: the General MIDI program names
  std::vector<TPatch> YamahaTyros3;
  std::int32_t YamahaTyros3Elm = 0;
  std::vector<TPatch> YamahaTyros4;
  std::int32_t YamahaTyros4Elm = 0;

 private:
  QString GeneralMidiName(std::int8_t prog) const;
};
