#pragma once
// The software instrument over FluidSynth: 44,100 Hz or the rate asked, GS bank
// select, one core, reverb and chorus on, a gain of 0.5 (FluidSynth's 0.2
// leaves ordinary songs far too quiet). Its thread-safe API lets the GUI and
// the player thread send while the player thread renders.
//
// A SoundFont without a bank-0 program-0 preset is a supplement (the GS set
// holds only variations and a kit): it is stacked over the next SoundFont of
// the list, so that what it lacks falls through to the one below.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/SoftwareInstrument.h"

// Null with aeFileOpen when `path` cannot be read, aeFileForm when it is not a
// SoundFont, aeMem when the synthesizer cannot be made.
std::unique_ptr<ISoftwareInstrument> LoadFluidInstrument(int rate, const QString& path,
                                                         std::int32_t& error);
