#pragma once
#include "model/PatchNameLookup.h"
#include "model/Patches.h"

// The shipped patch-name service as the reader's name look-up, for the scope
// of a test.
class TShippedPatchesScope {
 public:
  TShippedPatchesScope() : previous_(PatchNameLookup()) { SetPatchNameLookup(&patches_); }
  ~TShippedPatchesScope() { SetPatchNameLookup(previous_); }
  TShippedPatchesScope(const TShippedPatchesScope&) = delete;
  TShippedPatchesScope& operator=(const TShippedPatchesScope&) = delete;

 private:
  TPatches patches_;
  const IPatchNameLookup* previous_;
};
