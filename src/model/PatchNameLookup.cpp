/*
 * Keeps the program-wide lookup in one file-local pointer, not owned.
 */
#include "model/PatchNameLookup.h"

namespace {
const IPatchNameLookup* g_lookup = nullptr;
}

void SetPatchNameLookup(const IPatchNameLookup* lookup) { g_lookup = lookup; }

const IPatchNameLookup* PatchNameLookup() { return g_lookup; }
