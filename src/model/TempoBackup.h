#pragma once
// The tempo events of the first track and the tempo map before a rewrite, put
// back when the song cannot be timed at the new tempos.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/SongModel.h"

class TTempoBackup {
 public:
  explicit TTempoBackup(const TSongModel& song);

  std::size_t TempoEvents() const { return data_.size(); }
  // Events, tables and zones as they were; the event times follow from those zones.
  void Restore(TSongModel& song) const;

 private:
  std::vector<std::pair<PtrMidiEvent, QByteArray>> data_;
  ATempo tempos_;
  std::int32_t tempoElements_;
  std::int32_t tempoCounter_;
  ATimeSign metres_;
  std::int32_t metreElements_;
  ATimeZone zones_;
  std::int32_t zoneElements_;
  std::uint16_t currentTempo_;
  std::int32_t endTime_;
  std::int32_t endMeasure_;
  std::int32_t endBeat_;
  std::int32_t endTicks_;
  QString endMTC_;
};

// The message of a tempo change the song cannot take.
void NotifyTempoRefused();
