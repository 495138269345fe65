/*
 * Runs the chord detector over each of sixteen channels and stores each channel's segments as
 * records, with their count and summed length; it also guesses the bass channel and builds
 * check-box captions. AnalyseChannels writes song.ChordMidiChannel before each detection, so the
 * detector reads the channel through that shared field. When detection fails, the records from the
 * failing channel on are emptied and the error is rethrown.
 */
#include "chords/xf/ChannelAnalysis.h"

#include <algorithm>
#include <limits>

#include "base/MidiError.h"
#include "model/Transpose.h"

namespace {

constexpr std::int32_t kTubaProgram = 58;

TChordsArr SegmentRecord(const TSChords& segment) {
  TChordsArr chord;
  chord.Chord = segment.Name;
  chord.Text = QStringLiteral("yyyy");
  chord.TicksLeft = segment.TicksLeft;
  chord.TicksLength = segment.TicksLength;
  chord.TicksRight = segment.TicksRight;
  chord.Topology = segment.Topology;
  return chord;
}

// The segments the detector left in the song, summed up; a sum beyond 32 bits
// (impossible for segments that do not overlap) counts as the most there is.
TChordsOnChannel RecordOfDetection(const TSongModel& song) {
  TChordsOnChannel record;
  std::int64_t coverage = 0;
  for (std::int32_t i = 0; i < song.ChordsArrayElements; ++i) {
    record.ChordsArray.push_back(SegmentRecord(song.ChordsArray.at(std::size_t(i))));
    coverage += song.ChordsArray[std::size_t(i)].TicksLength;
  }
  record.Count = song.ChordsArrayElements;
  record.Coverage = std::int32_t(std::clamp<std::int64_t>(coverage, 0, std::numeric_limits<std::int32_t>::max()));
  return record;
}

TChordsOnChannel AnalyseChannel(TSongModel& song, int channel, const TChordDetector& detect) {
  // A drum channel returns before ChordMidiChannel is set; the bass channel sets it but is never
  // passed to the detector.
  if (IsDrumChannel(song, channel)) return {};
  song.ChordMidiChannel = channel;
  if (channel == song.BassChannel || !detect(song)) return {};
  return RecordOfDetection(song);
}

}  // namespace

std::int32_t GuessBassChannel(const TSongModel& song) {
  for (std::int32_t channel = 0; channel < 16; ++channel)
    if (song.BassOnChannel[std::size_t(channel)]) return channel;
  for (std::int32_t channel = 0; channel < 16; ++channel)
    if (song.ProgChangeArr[std::size_t(channel)] == kTubaProgram) return channel;
  return -1;
}

void AnalyseChannels(TSongModel& song, AChordsOnChannel& records, const TChordDetector& detect,
                     const std::function<void(int channel)>& channelDone) {
  for (int channel = 0; channel < 16; ++channel) {
    try {
      records[std::size_t(channel)] = AnalyseChannel(song, channel, detect);
    } catch (const EMidiError&) {
      // The failing channel's slot is reset too, because the assignment never happened and the
      // slot may still hold a record from an earlier run.
      std::fill(records.begin() + channel, records.end(), TChordsOnChannel{});
      throw;
    }
    // This runs only after a channel succeeds, so the channel that throws never reports done.
    if (channelDone) channelDone(channel);
  }
}

// Zero-padded and one-based, for example channel 0 gives "01" and channel 15 gives "16".
QString ChannelNumberText(int channel) { return QStringLiteral("%1").arg(channel + 1, 2, 10, QLatin1Char('0')); }

QString ChannelCaption(const TSongModel& song, int channel, const TChordsOnChannel& record) {
  const auto ch = std::size_t(channel);
  QString caption = ChannelNumberText(channel);
  // A program of -1 adds no name to the caption.
  if (song.ProgChangeArr[ch] != -1) caption += u' ' + song.ProgChangeNames[ch];
  if (record.Count > 0)
    caption += QStringLiteral(" - %1").arg(record.Count) +
               (song.BassOnChannel[ch] ? QStringLiteral(" Noten") : QStringLiteral(" Akkorde"));
  return caption;
}
