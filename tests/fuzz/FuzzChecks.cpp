/*
 * Helpers the fuzz targets share. InputBytes wraps the raw input as a QByteArray, and LoadsAsSong
 * turns a load refused with EMidiError into false. CheckInvariants passes any broken model
 * invariants to Fail, which writes the step and reason to stderr and aborts.
 */
#include "FuzzChecks.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "base/MidiError.h"
#include "model/SongModel.h"
#include "support/ModelInvariants.h"

QByteArray InputBytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

bool LoadsAsSong(TSongModel& song, const QByteArray& bytes) {
  try {
    song.LoadSongData(bytes, QStringLiteral("fuzz.mid"));
    return true;
  } catch (const EMidiError&) {
    return false;
  }
}

void Fail(const char* step, const QString& what) {
  std::fprintf(stderr, "%s: %s\n", step, qPrintable(what));
  std::abort();
}

void CheckInvariants(const TSongModel& song, const char* step) {
  const QStringList violations = SongViolations(song);
  if (!violations.isEmpty()) Fail(step, violations.join(QLatin1Char('\n')));
}
