#pragma once
// The error codes of the audio layer. Every call of the layer sets its thread's
// last code, 0 on success; the numbers and their names are the ones the
// program's messages show.
#include <QString>
#include <cstdint>

enum TAudioError : std::int32_t {
  aeOk = 0,
  aeMem = 1,        // out of memory, or a push stream that is full
  aeFileOpen = 2,   // a file that cannot be read
  aeDriver = 3,     // a device that will not open
  aeHandle = 5,     // a handle that is unknown or freed
  aeInit = 8,       // no current device
  aeStart = 9,      // an output that will not start
  aeAlready = 14,   // a channel already in a mixer, a device already initialised
  aeIllParam = 20,  // a buffer length out of range
  aeDevice = 23,    // a device number that names no device
  aeFileForm = 41,  // a file that is not a SoundFont
  aeUnknown = -1,   // anything else
};

// The name of a code: "BASS_OK", "BASS_ERROR_DEVICE", ..., and for a code
// without a name "BASS_ERROR_UNKNOWN: " with the number.
QString AudioErrorName(std::int32_t code);
