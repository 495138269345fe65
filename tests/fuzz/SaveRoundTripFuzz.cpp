// libFuzzer target: a song that loads, with the chord display on and off, is
// saved in format 0 and in format 1 (in memory: the bytes the save would
// write). Each saved file opens again with the same music, and saving it once
// more gives the same bytes.
#include <algorithm>
#include <optional>

#include "FuzzChecks.h"
#include "base/MidiError.h"
#include "model/ChainEdit.h"
#include "model/MidiFileWriters.h"
#include "model/SongModel.h"
#include "model/Syllables.h"
#include "support/SongContent.h"

namespace {

// The largest time distance a file can hold: four bytes of seven bits.
constexpr std::int32_t kLargestDelta = 0x0FFFFFFF;

// Opening reads fewer lyric events as no lyrics.
constexpr std::size_t kFewestSyllables = 5;

const char* StepName(int format) { return format == 0 ? "format 0" : "format 1"; }

std::int32_t LatestTick(const TSongModel& song) {
  std::int32_t latest = song.MaxSongPosition;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      latest = std::max(latest, e->Position);
  return latest;
}

// The bytes a save writes, or none when the writer refuses the song with its
// message. It may only refuse a song that no file can hold: one whose end lies
// farther from the start than the largest time distance, which a track holding
// nothing before it would need.
std::optional<QByteArray> Saved(TSongModel& song, int format) {
  try {
    return format == 0 ? EncodeFormat0(song, QStringLiteral("fuzz.mid"))
                       : EncodeFormat1AsSaved(song);
  } catch (const EMidiError& error) {
    if (LatestTick(song) <= kLargestDelta) Fail(StepName(format), error.Text());
    return std::nullopt;
  }
}

// What a saved song must give again of the music it was saved from. Every
// event is written, behind the song's end too, and every track ends at one
// tick behind them all, so the saved song opens at least as long; the tempo
// and metre tables are compared without the entries loading puts behind the
// song. A "_" that joins two words of a syllable is written as the blank it
// stands for, a bar marker's is kept; fewer than five lyric events are no
// lyrics when the song is opened.
TSongContent Comparable(TSongContent content) {
  const auto sentinel = [&](const auto& entry) { return entry.Tick == content.End + 1; };
  std::erase_if(content.Tempi, sentinel);
  std::erase_if(content.Meters, sentinel);
  if (content.Syllables.size() < kFewestSyllables) content.Syllables.clear();
  for (TSyllable& syllable : content.Syllables)
    if (!IsBarMarker(syllable.Text)) syllable.Text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return content;
}

// Opening reads the text events of one track as karaoke lyrics when it has
// five or more and the song has no lyric events. Format 0 writes every track
// into one, and the spread form every track's texts into the first channel's,
// so a song without syllables whose text events lie in several tracks may open
// again with syllables made of all of them; saved once more, they are the
// song's lyric events and stay.
bool TextsMayBecomeSyllables(const TSongModel& song, const TSongContent& content) {
  if (!content.Syllables.empty()) return false;
  std::size_t tracks = 0, texts = 0;
  for (const TMyTrack& track : song.MidiTrack) {
    std::size_t inTrack = 0;
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      if (IsMetaEvent(*e, kTextMetaType) && !IsXFHeaderEvent(*e)) ++inTrack;
    tracks += inTrack > 0 ? 1 : 0;
    texts += inTrack;
  }
  return tracks > 1 && texts >= kFewestSyllables;
}

// Opening takes tempo and time signatures from the first track alone. Format 0
// writes every track into one, and the spread form every track's tempo and
// metre into its conductor track, so those that other tracks hold count once
// the saved song opens again: its tempo and metre are not the ones compared.
bool TimingOutsideTheFirstTrack(const TSongModel& song) {
  constexpr std::int16_t kTempo = 0x51, kTimeSignature = 0x58;
  for (std::size_t t = 1; t < song.MidiTrack.size(); ++t)
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent)
      if (IsMetaEvent(*e, kTempo) || IsMetaEvent(*e, kTimeSignature)) return true;
  return false;
}

// What a file that gathers the tracks' events (format 0, or format 1 spread over
// channel tracks) may give that the song did not: syllables from the text
// events of several tracks, tempo and metre from tracks after the first, and
// the XF version event of a song without one (when the file has a track for it).
struct TMerged {
  bool TextsMayBecomeSyllables = false;
  bool TimingOutsideTheFirstTrack = false;
  std::optional<TMetaEntry> AddedXFVersion;
};

TMerged MergedOf(const TSongModel& song, const TSongContent& content) {
  TMerged merged{TextsMayBecomeSyllables(song, content), TimingOutsideTheFirstTrack(song), {}};
  if (!song.XF_VersionEvent && !song.XF_VersionStr.isEmpty())
    merged.AddedXFVersion = TMetaEntry{0, 0x7F, song.XF_VersionStr};
  return merged;
}

void Reopen(TSongModel& song, const QByteArray& saved, int format) {
  try {
    song.LoadSongData(saved, QStringLiteral("saved.mid"));
  } catch (const EMidiError& error) {
    Fail(StepName(format), QStringLiteral("the saved song does not open: ") + error.Text());
  }
  CheckInvariants(song, StepName(format));
}

void CheckSavedSong(TSongModel& song, int format, const QByteArray& saved, const TSongContent& original,
                    const TMerged& merged) {
  Reopen(song, saved, format);
  const TSongContent found = ContentOf(song);
  if (found.End < original.End)
    Fail(StepName(format),
         QStringLiteral("the song ends at %1, not at %2").arg(found.End).arg(original.End));
  TSongContent expected = Comparable(original);
  TSongContent reopened = Comparable(found);
  expected.End = reopened.End;
  if (merged.AddedXFVersion) {  // not in a spread file without events on the first channel
    const auto added = std::find(reopened.Metas.begin(), reopened.Metas.end(), *merged.AddedXFVersion);
    if (added != reopened.Metas.end()) reopened.Metas.erase(added);
  }
  const bool gainedSyllables = merged.TextsMayBecomeSyllables && !reopened.Syllables.empty();
  if (gainedSyllables) reopened.Syllables.clear();
  if (merged.TimingOutsideTheFirstTrack) {
    expected.Tempi = reopened.Tempi = {};
    expected.Meters = reopened.Meters = {};
  }
  const QString difference = ContentDifference(expected, reopened);
  if (!difference.isEmpty()) Fail(StepName(format), difference);
  // Syllables gained from the texts of several tracks are lyric events from
  // the next save on; every other song saves again to the same bytes.
  if (gainedSyllables) return;
  if (Saved(song, format) != saved) Fail(StepName(format), QStringLiteral("saved again, the bytes differ"));
}

void CheckBothFormats(const QByteArray& input, bool chordDisplay) {
  TSongModel song;
  song.ShowXFChords = chordDisplay;
  if (!LoadsAsSong(song, input)) return;
  const TSongContent content = ContentOf(song);
  const std::optional<QByteArray> format0 = Saved(song, 0);
  const std::optional<QByteArray> format1 = Saved(song, 1);
  const TMerged merged = MergedOf(song, content);
  const bool spread = Format1FormOf(song) == TFormat1Form::Spread;
  if (format0) CheckSavedSong(song, 0, *format0, content, merged);
  if (format1) CheckSavedSong(song, 1, *format1, content, spread ? merged : TMerged{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = InputBytes(data, size);
  for (const bool chordDisplay : {true, false}) CheckBothFormats(input, chordDisplay);
  return 0;
}
