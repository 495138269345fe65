/*
 * Turns an error code of the audio layer into the name that messages show. It searches a fixed
 * table of code and name pairs, and a code missing from the table gets a generic unknown name
 * followed by its number.
 */
#include "platform/AudioErrors.h"

#include <algorithm>
#include <iterator>

namespace {
struct TErrorName {
  std::int32_t Code;
  const char* Name;
};

// Codes with no entry here, such as 10 to 13 or 15, fall through to the unknown text below.
constexpr TErrorName kErrorNames[] = {
    {0, "BASS_OK"},
    {1, "BASS_ERROR_MEM"},
    {2, "BASS_ERROR_FILEOPEN"},
    {3, "BASS_ERROR_DRIVER"},
    {4, "BASS_ERROR_BUFLOST"},
    {5, "BASS_ERROR_HANDLE"},
    {6, "BASS_ERROR_FORMAT"},
    {7, "BASS_ERROR_POSITION"},
    {8, "BASS_ERROR_INIT"},
    {9, "BASS_ERROR_START"},
    {14, "BASS_ERROR_ALREADY"},
    {16, "BASS_ERROR_NOPAUSE"},
    {18, "BASS_ERROR_NOCHAN"},
    {19, "BASS_ERROR_ILLTYPE"},
    {20, "BASS_ERROR_ILLPARAM"},
    {21, "BASS_ERROR_NO3D"},
    {22, "BASS_ERROR_NOEAX"},
    {23, "BASS_ERROR_DEVICE"},
    {24, "BASS_ERROR_NOPLAY"},
    {25, "BASS_ERROR_FREQ"},
    {27, "BASS_ERROR_NOTFILE"},
    {29, "BASS_ERROR_NOHW"},
    {31, "BASS_ERROR_EMPTY"},
    {32, "BASS_ERROR_NONET"},
    {33, "BASS_ERROR_CREATE"},
    {34, "BASS_ERROR_NOFX"},
    {35, "BASS_ERROR_PLAYING"},
    {37, "BASS_ERROR_NOTAVAIL"},
    {38, "BASS_ERROR_DECODE"},
    {39, "BASS_ERROR_DX"},
    {40, "BASS_ERROR_TIMEOUT"},
    {41, "BASS_ERROR_FILEFORM"},
    {42, "BASS_ERROR_SPEAKER"},
    {43, "BASS_ERROR_VERSION"},
    {44, "BASS_ERROR_CODEC"},
    {45, "BASS_ERROR_ENDED"},
    {46, "BASS_ERROR_BUSY"},
    {5000, "BASS_ERROR_WASAPI"},
    {5001, "BASS_ERROR_WASAPI_BUFFER"},
};
}  // namespace

QString AudioErrorName(std::int32_t code) {
  // This is a linear scan of the 39 entries, and the first matching entry wins.
  const auto found = std::find_if(std::begin(kErrorNames), std::end(kErrorNames),
                                  [code](const TErrorName& entry) { return entry.Code == code; });
  if (found != std::end(kErrorNames)) return QString::fromLatin1(found->Name);
  // For example, code 10 is absent and gives the unknown prefix followed by 10, and aeUnknown
  // gives the prefix followed by -1.
  return QStringLiteral("BASS_ERROR_UNKNOWN: %1").arg(code);
}
