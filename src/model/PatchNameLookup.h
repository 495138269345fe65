#pragma once
#include <QString>
#include <cstdint>

// The name look-ups the reader uses to name each channel's first program. Each
// takes bank select MSB, bank select LSB and program as signed 8-bit values
// (-1 = none) and gives "-" when its list has no entry.
class IPatchNameLookup {
 public:
  virtual ~IPatchNameLookup() = default;
  virtual QString DrumName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const = 0;
  virtual QString PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const = 0;
  virtual QString Tyros3PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const = 0;
  virtual QString Tyros4PatchName(std::int8_t msb, std::int8_t lsb, std::int8_t prog) const = 0;
};

// The program-wide patch-name service, created at start-up before any song is
// loaded (not owned). Without one, the reader leaves the channel names empty.
void SetPatchNameLookup(const IPatchNameLookup* lookup);
const IPatchNameLookup* PatchNameLookup();
