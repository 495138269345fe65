// The syllable list written back into the song: one lyric event per entry in
// the "Lyrics" track, behind the copyright line when one is set.
#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "base/CheckedMath.h"
#include "base/Win1252.h"
#include "model/ChainEdit.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

constexpr std::int32_t kUnplaced = -1;

template <class Removes>
void RemoveEvents(TMyTrack& track, Removes&& removes) {
  PtrMidiEvent before = track.TrkFirstEvent;
  while (before && before->NextEvent) {
    const PtrMidiEvent node = before->NextEvent;
    if (removes(*node))
      UnlinkEvent(track, before, node);
    else
      before = node;
  }
}

// An artist line (entries 2 and 3) without a place goes to the start of the
// second bar, or right behind the title when the lyrics begin before that.
void PlaceArtistLine(TSongModel& song) {
  AHyphens& list = song.HyphenArray;
  if (song.HyphenArrayElements <= 5 || list.at(0).SongPosition != kTitleTick ||
      list.at(1).SongPosition != kTitleTick + kSyllableGap || list.at(2).SongPosition != kUnplaced ||
      list.at(3).SongPosition != kUnplaced)
    return;
  const std::int32_t secondBar = CheckedMul(song.TimeZone.at(0).TS_Numerator, song.SourceTimeBase);
  const bool lyricsFirst = list.at(4).SongPosition < CheckedAdd(secondBar, kSyllableGap);
  list[2].SongPosition = lyricsFirst ? kTitleTick + 2 * kSyllableGap : secondBar;
  list[3].SongPosition = CheckedAdd(list[2].SongPosition, kSyllableGap);
  for (std::size_t i : {2, 3}) list[i].MTC = song.SongPositionToMTC(list[i].SongPosition);
}

// The lyric events to be written, made before the chains are locked so that
// the lock is held only to link them: the hidden copyright line (its text and
// a line break at tick 0) and one event per entry, an entry without a text
// giving none.
struct TLyricEvents {
  std::vector<PtrMidiEvent> Copyright;
  std::vector<PtrMidiEvent> Entries;  // per entry of HyphenArray
};

PtrMidiEvent NewLyricEvent(TSongModel& song, const QString& text, std::int32_t tick, bool hidden) {
  const PtrMidiEvent node = song.NewEvent();
  node->Command = 0xFF;
  node->DType = 2;
  node->MType = kLyricMetaType;
  node->Meta = EncodeWin1252(text);
  node->DLength = std::int32_t(node->Meta.size());
  node->Position = tick;
  node->TimePosition = song.TickToMs(tick);
  node->Hidden = hidden;
  return node;
}

TLyricEvents MakeLyricEvents(TSongModel& song) {
  TLyricEvents events;
  const QString& copyright = song.Configuration.CopyrightString;
  if (!copyright.isEmpty())
    events.Copyright = {NewLyricEvent(song, copyright, 0, true), NewLyricEvent(song, kLineBreakText, 0, true)};
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& syllable = song.HyphenArray.at(std::size_t(i));
    events.Entries.push_back(syllable.Text.isEmpty() ? nullptr
                                                     : NewLyricEvent(song, syllable.Text, syllable.SongPosition, false));
  }
  return events;
}

// Links the events into the "Lyrics" track, which holds no lyric event yet:
// each before the first node later than itself, and every one at or behind
// the end of the song right before the end-of-track event, which stays last.
// A syllable placed behind the end is the user's still: the writers keep it.
class TLyricEventWriter {
 public:
  TLyricEventWriter(TSongModel& song, const TLyricEvents& events)
      : song_(song), track_(song.MidiTrack.at(song.NumberOfSourceTracks)), events_(events) {}

  void Write() {
    bool copyrightPending = !events_.Copyright.empty();
    std::int32_t& entry = song_.HyphenArrayCounter;
    entry = NextWritten(0);
    for (PtrMidiEvent before = track_.TrkFirstEvent; before && before->NextEvent;) {
      const PtrMidiEvent next = before->NextEvent;
      const bool endOfTrack = !next->NextEvent;
      if (endOfTrack && next->Position < song_.MaxSongPosition) EndSongAt(*next, song_.MaxSongPosition);
      PtrMidiEvent current = next;
      if (copyrightPending) {
        if (next->Position > 0) {
          current = Link(Link(before, events_.Copyright[0]), events_.Copyright[1]);
          copyrightPending = false;
        }
      } else if (entry < song_.HyphenArrayElements &&
                 GoesBefore(*events_.Entries[std::size_t(entry)], *next, endOfTrack)) {
        current = Link(before, events_.Entries[std::size_t(entry)]);
        entry = NextWritten(entry + 1);
      }
      if (!current->NextEvent || entry >= song_.HyphenArrayElements) break;
      before = current;
    }
  }

 private:
  // The next entry from `from` on that has an event, or HyphenArrayElements.
  std::int32_t NextWritten(std::int32_t from) const {
    while (from < song_.HyphenArrayElements && !events_.Entries[std::size_t(from)]) ++from;
    return from;
  }

  static bool GoesBefore(const TypMidiEvent& syllable, const TypMidiEvent& next, bool endOfTrack) {
    return endOfTrack || syllable.Position < next.Position;
  }

  void EndSongAt(TypMidiEvent& endOfTrack, std::int32_t tick) const {
    endOfTrack.Position = tick;
    endOfTrack.TimePosition = song_.TickToMs(tick);
  }

  PtrMidiEvent Link(PtrMidiEvent before, PtrMidiEvent node) {
    LinkEventAfter(track_, before, node);
    return node;
  }

  TSongModel& song_;
  TMyTrack& track_;
  const TLyricEvents& events_;
};

}  // namespace

void TSongModel::RemoveLyricEvents() {
  if (LyricsMetaType == kTextMetaType)
    RemoveEvents(MidiTrack.at(std::size_t(LyricsTrack)),
                 [](const TypMidiEvent& e) { return IsMetaEvent(e, kTextMetaType) && !IsXFHeaderEvent(e); });
  RemoveEvents(MidiTrack.at(NumberOfSourceTracks),
               [](const TypMidiEvent& e) { return IsMetaEvent(e, kLyricMetaType); });
}

void TSongModel::InsertLyrics() {
  if (MidiTrack.size() <= NumberOfSourceTracks) return;  // no song
  if (HyphenArrayElements > 0) PlaceArtistLine(*this);
  // The list the song holds is the one its saved file opens with.
  const auto entries = std::min(HyphenArray.size(), std::size_t(std::max(HyphenArrayElements, 0)));
  DropBlanksBeforeLineBreaks(std::span(HyphenArray).first(entries));
  const TLyricEvents events = HyphenArrayElements > 0 ? MakeLyricEvents(*this) : TLyricEvents{};
  const std::int32_t playerTime = Player ? Player->TimePosition() : 0;
  {
    std::lock_guard lock(ChainMutex());
    RemoveLyricEvents();
    if (HyphenArrayElements <= 0) return;
    TLyricEventWriter(*this, events).Write();
    TextChanged = false;
  }
  // A playing player walks on by itself; a seek now would resend the events
  // in between.
  if (Player && !Player->Playing()) Player->MoveToTimePosition(playerTime);
}
