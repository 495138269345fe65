// libFuzzer target: a song that loads is saved in format 0 and in format 1 (in
// memory: the bytes the save would write). Each saved file opens again, in the
// model that held the song as opening another file does, with the same music,
// and saving it once more gives the same bytes.
#include <algorithm>
#include <optional>

#include "FuzzChecks.h"
#include "support/SongContent.h"
#include "base/MidiError.h"
#include "model/ChainEdit.h"
#include "model/MidiFileWriters.h"
#include "model/SongModel.h"

namespace {

// The largest time distance a file can hold: four bytes of seven bits.
constexpr std::int32_t kLargestDelta = 0x0FFFFFFF;

// Opening reads fewer lyric events as no lyrics.
constexpr std::size_t kFewestSyllables = 5;

const char* StepName(int format) { return format == 0 ? "format 0" : "format 1"; }

std::int32_t LatestTick(const TSongModel& song) {
  std::int32_t latest = 0;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      latest = std::max(latest, e->Position);
  return latest;
}

// The bytes a save writes, or none when the writer refuses the song with its
// message. It may only refuse a song that no file can hold: one with an event
// farther from the start than the largest time distance, which a track holding
// nothing before that event would need.
std::optional<QByteArray> Saved(TSongModel& song, int format) {
  try {
    return format == 0 ? EncodeFormat0(song, QStringLiteral("fuzz.mid"))
                       : EncodeFormat1AsSaved(song);
  } catch (const EMidiError& error) {
    if (LatestTick(song) <= kLargestDelta) Fail(StepName(format), error.Text());
    return std::nullopt;
  }
}

// What a saved song must give again of the music it was saved from. The
// writers write the chains, whose lyric events end with the song: a syllable
// behind its end (a closing line break) has no event, and a "_" that joins two
// words of a syllable is written as the blank it stands for; fewer than five
// lyric events are no lyrics when the song is opened. Every track ends at the
// song's end, but opening measures a song by the events the file holds, so
// one whose end came from events the model does not keep (an F7 packet, an
// empty message) comes back shorter; chords, tempo and time signatures are
// compared up to the end both songs have.
TSongContent Comparable(TSongContent content, std::int32_t sharedEnd) {
  const auto behind = [](std::int32_t end) {
    return [end](const auto& entry) { return entry.Tick > end; };
  };
  std::erase_if(content.Syllables, behind(content.End));
  if (content.Syllables.size() < kFewestSyllables) content.Syllables.clear();
  for (TSyllable& syllable : content.Syllables)
    syllable.Text.replace(QLatin1Char('_'), QLatin1Char(' '));
  std::erase_if(content.Chords, behind(sharedEnd));
  std::erase_if(content.Tempi, behind(sharedEnd));
  std::erase_if(content.Meters, behind(sharedEnd));
  content.End = sharedEnd;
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

void Reopen(TSongModel& song, const QByteArray& saved, int format) {
  try {
    song.LoadSongData(saved, QStringLiteral("saved.mid"));
  } catch (const EMidiError& error) {
    Fail(StepName(format), QStringLiteral("the saved song does not open: ") + error.Text());
  }
  CheckInvariants(song, StepName(format));
}

// What a file that gathers the tracks' events (format 0, or format 1 spread over
// channel tracks) may give that the song did not: syllables from the text
// events of several tracks, tempo and metre from tracks after the first.
struct TMerged {
  bool TextsMayBecomeSyllables = false;
  bool TimingOutsideTheFirstTrack = false;
};

void CheckSavedSong(TSongModel& song, int format, QByteArray saved, const TSongContent& original,
                    const TMerged& merged) {
  Reopen(song, saved, format);
  const TSongContent found = ContentOf(song);
  if (found.End > original.End)
    Fail(StepName(format),
         QStringLiteral("the song ends at %1, not at %2").arg(found.End).arg(original.End));
  TSongContent expected = Comparable(original, found.End);
  TSongContent reopened = Comparable(found, found.End);
  const bool gainedSyllables = merged.TextsMayBecomeSyllables && !reopened.Syllables.empty();
  if (gainedSyllables) reopened.Syllables.clear();
  if (merged.TimingOutsideTheFirstTrack) {
    expected.Tempi = reopened.Tempi = {};
    expected.Meters = reopened.Meters = {};
  }
  const QString difference = ContentDifference(expected, reopened);
  if (!difference.isEmpty()) Fail(StepName(format), difference);
  std::optional<QByteArray> again = Saved(song, format);
  // Shorter once, or with syllables gained once, it keeps that form.
  if (again && (found.End != original.End || gainedSyllables)) {
    saved = *again;
    Reopen(song, saved, format);
    again = Saved(song, format);
  }
  if (again != saved) Fail(StepName(format), QStringLiteral("saved again, the bytes differ"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSongModel song;
  if (!LoadsAsSong(song, InputBytes(data, size))) return 0;
  const TSongContent content = ContentOf(song);
  const std::optional<QByteArray> format0 = Saved(song, 0);
  const std::optional<QByteArray> format1 = Saved(song, 1);
  const TMerged merged{TextsMayBecomeSyllables(song, content), TimingOutsideTheFirstTrack(song)};
  const bool spread = Format1FormOf(song) == TFormat1Form::Spread;
  if (format0) CheckSavedSong(song, 0, *format0, content, merged);
  if (format1) CheckSavedSong(song, 1, *format1, content, spread ? merged : TMerged{});
  return 0;
}
