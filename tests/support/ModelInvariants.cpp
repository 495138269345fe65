/*
 * Checks a song model against the rules that decoding and loading keep, and collects each broken
 * rule as a readable line instead of stopping at the first. TChainChecker walks each track's
 * linked chain through ChainNodes, which stops on a cycle, and records which chain owns each node
 * in a TChainIndex. Only after sealing that index does it check the pointers into the chains.
 * SongViolations adds the tempo and metre tables, the zones, the event times and the syllable
 * lists, running each stage only when the earlier ones found nothing. Holds turns a list into a
 * googletest assertion result.
 */
#include "support/ModelInvariants.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/Win1252.h"
#include "model/ChainEdit.h"
#include "model/Syllables.h"

namespace {

// These are the meta types that the track's event counter leaves out, the same set HandBuiltSong's
// Append skips; type 5, the lyric event, is counted.
bool IsUncountedMetaType(std::int16_t type) {
  return (type >= 0 && type <= 4) || (type >= 6 && type <= 9) || type == 0x4B || type == 0x7F;
}

// Matches a sequencer-specific meta event whose data starts with the three-byte prefix. The meta
// chords that KaraokeSongs writes, the prefix plus four chord bytes, are exactly 7 bytes.
bool IsXFChordEvent(const TypMidiEvent& e) {
  return e.Command == 0xFF && e.MType == 0x7F && e.Meta.size() >= 7 &&
         e.Meta.startsWith(QByteArray("\x43\x7B\x01", 3));
}

// Matches exactly the port event that Decode puts first: one zero byte at tick 0, stored as meta
// data.
bool IsPortEvent(const TypMidiEvent& e) {
  return e.Command == 0xFF && e.MType == 0x21 && e.DLength == 1 && e.DType == 2 &&
         e.Meta == QByteArray(1, '\0') && e.Position == 0;
}

bool IsEndOfTrack(const TypMidiEvent& e) { return e.Command == 0xFF && e.MType == 0x2F; }

// XF chords fall under the uncounted types, yet a counter may include them, so they are tallied
// separately to give CheckCounter a range.
TEventRecount RecountNodes(const std::vector<PtrMidiEvent>& nodes) {
  TEventRecount recount;
  for (PtrMidiEvent e : nodes) {
    if (e->Command != 0xFF || !IsUncountedMetaType(e->MType))
      ++recount.Counted;
    else if (IsXFChordEvent(*e))
      ++recount.XFChords;
  }
  return recount;
}

// How many nodes a chain has up to the first one met again: Brent's cycle
// finding, linear in time and without remembering the nodes.
std::size_t DistinctNodes(PtrMidiEvent first) {
  if (!first) return 0;
  // The tortoise jumps to the hare whenever the hare has gone power steps since the last jump, and
  // power then doubles. count is the number of nodes the hare has passed, so a chain A, B, C
  // ending in null returns 3.
  std::size_t power = 1, cycle = 1, count = 1;
  PtrMidiEvent tortoise = first, hare = first->NextEvent;
  for (; hare && hare != tortoise; hare = hare->NextEvent, ++cycle, ++count) {
    if (cycle == power) {
      tortoise = hare;
      power *= 2;
      cycle = 0;
    }
  }
  if (!hare) return count;
  // The cycle is `cycle` nodes long; the nodes before it are found by walking
  // two pointers that far apart until they meet.
  PtrMidiEvent behind = first, ahead = first;
  for (std::size_t i = 0; i < cycle; ++i) ahead = ahead->NextEvent;
  std::size_t lead = 0;
  for (; behind != ahead; behind = behind->NextEvent, ahead = ahead->NextEvent) ++lead;
  // Example: A, B, C with C linking back to B ends the first loop with cycle 2. ahead starts at C,
  // and one step brings both pointers to B, so lead is 1 and the result is 3.
  return lead + cycle;
}

// Which chain links each node, for the pointers that must point into one: a
// sorted table, built once all chains are known.
class TChainIndex {
 public:
  void Add(const std::vector<PtrMidiEvent>& nodes, std::size_t track) {
    for (PtrMidiEvent node : nodes) owners_.emplace_back(node, track);
  }
  // Sorts the table; true when no node is linked by two chains.
  bool Seal() {
    // Pairs sort by node and then by track, so a node linked twice sits in adjacent pairs.
    std::sort(owners_.begin(), owners_.end());
    return std::adjacent_find(owners_.begin(), owners_.end(), [](const auto& a, const auto& b) {
             return a.first == b.first;
           }) == owners_.end();
  }
  bool Contains(PtrMidiEvent node) const { return Owner(node) != owners_.end(); }
  bool InTrack(PtrMidiEvent node, std::size_t track) const {
    const auto it = Owner(node);
    return it != owners_.end() && it->second == track;
  }

 private:
  using TOwners = std::vector<std::pair<PtrMidiEvent, std::size_t>>;
  TOwners::const_iterator Owner(PtrMidiEvent node) const {
    // Contains and InTrack rely on the sorted order, so they answer correctly only after Seal. The
    // probe with track 0 finds a node's first pair.
    const auto it = std::lower_bound(owners_.begin(), owners_.end(), std::pair{node, std::size_t{0}});
    return it != owners_.end() && it->first == node ? it : owners_.end();
  }
  TOwners owners_;
};

class TChainChecker {
 public:
  explicit TChainChecker(const TSongModel& song) : song_(song) {}

  QStringList Run() {
    const std::size_t tracks = std::size_t(song_.NumberOfSourceTracks) + 1;
    // Later checks index MidiTrack, whose last entry is the lyrics chain, so a wrong size ends the
    // run here.
    if (song_.MidiTrack.size() != tracks)
      return {QStringLiteral("MidiTrack has %1 entries, expected %2")
                  .arg(song_.MidiTrack.size())
                  .arg(tracks)};
    for (std::size_t t = 0; t < tracks; ++t) CheckChain(t, t + 1 == tracks);
    // Seal comes after every chain is added and before the checks that look nodes up.
    if (!index_.Seal()) violations_ << QStringLiteral("a node is linked by two chains");
    CheckPlayCursors();
    CheckKeySignatures();
    CheckPointers();
    return violations_;
  }

 private:
  void Fail(std::size_t track, const QString& what) {
    violations_ << QStringLiteral("track %1: %2").arg(track).arg(what);
  }

  void CheckChain(std::size_t t, bool lyricsTrack) {
    const TMyTrack& track = song_.MidiTrack[t];
    if (!track.TrkFirstEvent) return Fail(t, QStringLiteral("no first node"));
    const std::vector<PtrMidiEvent> nodes = ChainNodes(track);
    // Nodes are indexed before the cycle test, so a cyclic chain still claims its nodes.
    index_.Add(nodes, t);
    // ChainNodes stops at the first repeated node, so only a cycle leaves the last collected node
    // linked onward. When that happens, the remaining checks of this chain are skipped.
    if (nodes.back()->NextEvent) return Fail(t, QStringLiteral("the chain has a cycle"));
    if (!IsPortEvent(*nodes.front())) Fail(t, QStringLiteral("does not start with a port event"));
    CheckEnd(t, track, nodes);
    for (PtrMidiEvent node : nodes) CheckLengths(t, *node);
    if (lyricsTrack)
      CheckLyricsChain(t, nodes);
    else
      CheckOrder(t, nodes);
    CheckCounter(t, nodes);
  }

  void CheckPlayCursors() {
    for (std::size_t t = 0; t < song_.MidiTrack.size(); ++t) {
      const PtrMidiEvent cursor = song_.MidiTrack[t].TrkPlayEvent;
      if (cursor && !index_.InTrack(cursor, t))
        Fail(t, QStringLiteral("TrkPlayEvent points outside its chain"));
    }
  }

  void CheckEnd(std::size_t t, const TMyTrack& track, const std::vector<PtrMidiEvent>& nodes) {
    const TypMidiEvent& last = *nodes.back();
    if (track.TrkLastEvent != nodes.back()) Fail(t, QStringLiteral("TrkLastEvent is not the last node"));
    if (!IsEndOfTrack(last) || last.DLength != 0 || !last.Meta.isEmpty() || last.DType != 2)
      Fail(t, QStringLiteral("does not end with an end-of-track event"));
    if (last.Position != song_.MaxSongPosition)
      Fail(t, QStringLiteral("end-of-track at %1, song ends at %2")
                  .arg(last.Position)
                  .arg(song_.MaxSongPosition));
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
      if (IsEndOfTrack(*nodes[i])) Fail(t, QStringLiteral("end-of-track before the last node"));
  }

  void CheckLengths(std::size_t t, const TypMidiEvent& e) {
    // DType 2 marks meta or system-exclusive data, whose length must equal its byte count and
    // whose status must be 0xF0 or above.
    if (e.DType == 2) {
      if (e.DLength != e.Meta.size() || e.Command < 0xF0)
        Fail(t, QStringLiteral("meta or sysex node at %1 with DLength %2 and %3 bytes")
                    .arg(e.Position)
                    .arg(e.DLength)
                    .arg(e.Meta.size()));
      return;
    }
    // DLength counts the status byte. Program change and channel pressure (0xC0 to 0xDF) carry one
    // data byte, so their DLength is 2; other channel messages have 3.
    const bool oneDataByte = e.Command >= 0xC0 && e.Command <= 0xDF;
    if (e.DType != 1 || e.Command < 0x80 || e.Command >= 0xF0 || e.MType != -1 ||
        e.DLength != (oneDataByte ? 2 : 3) || e.Value[0] > 127 || e.Value[1] > 127)
      Fail(t, QStringLiteral("malformed channel message at %1").arg(e.Position));
  }

  void CheckOrder(std::size_t t, const std::vector<PtrMidiEvent>& nodes) {
    // The last node is left out, since events behind the song may sit before the end-of-track with
    // larger ticks.
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i)
      if (nodes[i]->Position < nodes[i - 1]->Position)
        Fail(t, QStringLiteral("positions go back at node %1").arg(i));
  }

  void CheckLyricsChain(std::size_t t, const std::vector<PtrMidiEvent>& nodes) {
    if (nodes.size() < 3) return Fail(t, QStringLiteral("lyrics chain without its name event"));
    const TypMidiEvent& name = *nodes[1];
    if (name.Command != 0xFF || name.MType != 3 || name.Meta != "Lyrics" || name.DLength != 6 ||
        name.Position != 0)
      Fail(t, QStringLiteral("the second node is not the name \"Lyrics\""));
    // Every node from index 2 up to the one before the end must be a lyric. Node 2 is also
    // compared with the name event at tick 0.
    for (std::size_t i = 2; i + 1 < nodes.size(); ++i) {
      if (nodes[i]->Command != 0xFF || nodes[i]->MType != 5)
        Fail(t, QStringLiteral("node %1 of the lyrics chain is no lyric event").arg(i));
      if (nodes[i]->Position < nodes[i - 1]->Position)
        Fail(t, QStringLiteral("lyrics go back in time at node %1").arg(i));
    }
  }

  void CheckCounter(std::size_t t, const std::vector<PtrMidiEvent>& nodes) {
    const TMyTrack& track = song_.MidiTrack[t];
    const TEventRecount recount = RecountNodes(nodes);
    // Either way of counting XF chords is accepted, from none of them to all of them on top of the
    // recount.
    if (track.TrkEventCounter < recount.Counted ||
        track.TrkEventCounter > recount.Counted + recount.XFChords)
      Fail(t, QStringLiteral("TrkEventCounter %1, recount %2 (+%3 XF chords)")
                  .arg(track.TrkEventCounter)
                  .arg(recount.Counted)
                  .arg(recount.XFChords));
  }

  void CheckKeySignatures() {
    if (song_.KeySignArray.size() != song_.MidiTrack.size())
      return Fail(0, QStringLiteral("KeySignArray has %1 entries").arg(song_.KeySignArray.size()));
    for (std::size_t t = 0; t < song_.KeySignArray.size(); ++t) {
      const TKeySignArray& keys = song_.KeySignArray[t];
      if (std::size_t(keys.Elements) != keys.ValArray.size())
        Fail(t, QStringLiteral("key signature count %1 for %2 entries")
                    .arg(keys.Elements)
                    .arg(keys.ValArray.size()));
      // Null entries pass. The rest must point to a key signature (meta type 0x59) in the same
      // track, which is checked by type only.
      for (const TKeySigns& key : keys.ValArray)
        if (key.MidiEvent && (!index_.InTrack(key.MidiEvent, t) || key.MidiEvent->MType != 0x59))
          Fail(t, QStringLiteral("a key signature entry points to no key signature of its track"));
    }
  }

  void CheckPointers() {
    const std::pair<PtrMidiEvent, const char*> pointers[] = {
        {song_.XF_VersionEvent, "XF_VersionEvent"},
        {song_.XF_LyrHeaderEvent, "XF_LyrHeaderEvent"},
        {song_.XF_IHDCommonEvent, "XF_IHDCommonEvent"},
        {song_.XF_IHDLangEvent, "XF_IHDLangEvent"}};
    // These pointers may point into any chain, and a null pointer passes.
    for (const auto& [pointer, name] : pointers)
      if (pointer && !index_.Contains(pointer))
        violations_ << QStringLiteral("%1 points outside the chains").arg(QLatin1String(name));
    if (!song_.LastHiddenNote) return;
    // LastHiddenNote must lie in MelodyTrack's chain, not in MidiTrack, and must be marked Hidden.
    const std::vector<PtrMidiEvent> melody = ChainNodes(song_.MelodyTrack);
    if (std::find(melody.begin(), melody.end(), song_.LastHiddenNote) == melody.end() ||
        !song_.LastHiddenNote->Hidden)
      violations_ << QStringLiteral("LastHiddenNote is no hidden note of the melody copy");
  }

  const TSongModel& song_;
  TChainIndex index_;
  QStringList violations_;
};

// A table of tempo or time-signature changes: filled from tick 0 up to its
// sentinel behind the song.
template <class Table>
void CheckChangeTable(QStringList& violations, const char* name, const Table& table,
                      std::int32_t elements, std::int64_t behindTheSong) {
  const QString tableName = QLatin1String(name);
  // elements counts the entries in use: at least two, the first at tick 0 and the last at
  // behindTheSong. A table sized by SizeAsRead with nothing read has elements 2 and both slots at
  // -1, so it fails here until loading fills them.
  if (elements < 2 || table.size() < std::size_t(elements))
    return void(violations << QStringLiteral("%1 has %2 entries in use of %3")
                                  .arg(tableName)
                                  .arg(elements)
                                  .arg(table.size()));
  if (table[0].SongPosition != 0) violations << QStringLiteral("%1 does not start at tick 0").arg(tableName);
  if (table[std::size_t(elements) - 1].SongPosition != behindTheSong)
    violations << QStringLiteral("%1 ends at %2, not behind the song")
                      .arg(tableName)
                      .arg(table[std::size_t(elements) - 1].SongPosition);
  for (std::int32_t i = 0; i < elements; ++i)
    if (table[std::size_t(i)].SongPosition < 0)
      violations << QStringLiteral("%1 entry %2 is not filled").arg(tableName).arg(i);
}

void CheckZones(QStringList& violations, const TSongModel& song) {
  const ATimeZone& zones = song.TimeZone;
  const std::int32_t n = song.TimeZoneElements;
  // The zone array keeps at least one slot beyond the n zones in use.
  if (n < 2 || zones.size() < std::size_t(n) + 1)
    return void(violations << QStringLiteral("TimeZone has %1 zones in use of %2").arg(n).arg(zones.size()));
  const TTimeZone& first = zones[0];
  if (first.SongPosition != 0 || first.Measure != 1 || first.Beat != 1 || first.Ticks != 0 || first.Time != 0)
    violations << QStringLiteral("zone 0 does not start the song at 001.01.0 and 0 ms");
  for (std::int32_t z = 1; z < n; ++z) {
    const TTimeZone& zone = zones[std::size_t(z)];
    const TTimeZone& before = zones[std::size_t(z) - 1];
    // Equal starts pass, so neighbouring zones may begin at the same tick or the same time.
    if (zone.SongPosition < before.SongPosition || zone.Time < before.Time)
      violations << QStringLiteral("zone %1 starts before zone %2").arg(z).arg(z - 1);
  }
  // The closing zone starts one tick past MaxSongPosition, where the tables also end.
  if (zones[std::size_t(n) - 1].SongPosition != std::int64_t(song.MaxSongPosition) + 1)
    violations << QStringLiteral("the last zone is not behind the song");
}

// Every event's time within the song is its tick in ms; the song lasts until
// its latest event there. Events behind the song (tempo, key signatures, XF
// chords) were timed before loading gave the closing zones the song's length
// as their time, so only their order among themselves is checked: the closing
// zone's start is timed by the running sum of the zones, the event before it
// by its zone's rounded start, and the two may differ by a millisecond.
void CheckTimes(QStringList& violations, const TSongModel& song) {
  std::int32_t longest = 0;
  for (std::size_t t = 0; t < song.MidiTrack.size(); ++t) {
    const std::vector<PtrMidiEvent> nodes = ChainNodes(song.MidiTrack[t]);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const TypMidiEvent& e = *nodes[i];
      // An event behind the song is compared only with the node before it, and only when that node
      // also lies behind the song at no later tick.
      if (e.Position > song.MaxSongPosition) {
        const TypMidiEvent* before = i > 0 ? nodes[i - 1] : nullptr;
        if (before && before->Position > song.MaxSongPosition && before->Position <= e.Position &&
            e.TimePosition < before->TimePosition)
          violations << QStringLiteral("track %1: time goes back at tick %2").arg(t).arg(e.Position);
        continue;
      }
      // The port event and anything at tick 0 must sit at 0 ms; every other event must sit at
      // TickToMs of its tick.
      const std::int32_t expected = (i == 0 || e.Position == 0) ? 0 : song.TickToMs(e.Position);
      if (e.TimePosition != expected)
        violations << QStringLiteral("track %1: event at tick %2 has time %3, not %4")
                          .arg(t)
                          .arg(e.Position)
                          .arg(e.TimePosition)
                          .arg(expected);
      // Each chain's end-of-track lies at MaxSongPosition, so its time takes part in the maximum
      // that SongLength must equal.
      if (e.Position <= song.MaxSongPosition) longest = std::max(longest, e.TimePosition);
    }
  }
  if (song.SongLength != longest)
    violations << QStringLiteral("SongLength %1, latest event at %2 ms").arg(song.SongLength).arg(longest);
}

// The time of a tick, unless it does not fit (a syllable far behind the song
// at a slow tempo keeps the time it had).
std::optional<std::int32_t> TimeOf(const TSongModel& song, std::int32_t tick) {
  try {
    return song.TickToMs(tick);
  } catch (const std::range_error&) {
  } catch (const std::overflow_error&) {
  }
  return std::nullopt;
}

// The syllable list: the closing entry behind it, entries 4 ticks apart or more,
// each timed at its tick.
void CheckSyllableList(QStringList& violations, const TSongModel& song) {
  const AHyphens& list = song.HyphenArray;
  const auto count = std::size_t(song.HyphenArrayElements);
  if (list.size() != count + 1)
    return void(violations << QStringLiteral("HyphenArray has %1 slots for %2 entries")
                                  .arg(list.size())
                                  .arg(count));
  const THyphens& closing = list[count];
  // The closing tick is computed in 64 bits because it lies past MaxSongPosition.
  const std::int64_t closingTick = std::int64_t(song.MaxSongPosition) + kClosingEntryDistance;
  if (!IsLineBreak(closing) || closing.SongPosition != closingTick)
    violations << QStringLiteral("the closing entry is \"%1\" at %2")
                      .arg(closing.Text)
                      .arg(closing.SongPosition);
  for (std::size_t i = 0; i < count; ++i) {
    const THyphens& entry = list[i];
    // The spacing test also adds in 64 bits, and the first entry has no predecessor to keep its
    // distance from.
    if (i > 0 && std::int64_t(entry.SongPosition) < std::int64_t(list[i - 1].SongPosition) + kSyllableGap)
      violations << QStringLiteral("entry %1 at %2 lies less than %3 ticks after the one before")
                        .arg(i)
                        .arg(entry.SongPosition)
                        .arg(kSyllableGap);
    // A tick that cannot be converted makes the entry's time be compared with itself, so that
    // entry passes.
    const std::int32_t time = TimeOf(song, entry.SongPosition).value_or(entry.TimePosition);
    if (entry.TimePosition != time)
      violations << QStringLiteral("entry %1 at tick %2 has time %3")
                        .arg(i)
                        .arg(entry.SongPosition)
                        .arg(entry.TimePosition);
  }
}

// A song whose syllables are written back: the "Lyrics" track holds, besides
// the hidden copyright line, one lyric event per entry with a text, also one
// behind the end of the song, in list order, and karaoke text events are gone.
void CheckWrittenSyllables(QStringList& violations, const TSongModel& song) {
  std::vector<std::pair<QByteArray, std::int32_t>> written, expected;
  // Written lyrics are looked for in the last chain, and hidden ones are skipped.
  const std::vector<PtrMidiEvent> nodes = ChainNodes(song.MidiTrack.back());
  for (PtrMidiEvent e : nodes)
    if (IsMetaEvent(*e, kLyricMetaType) && !e->Hidden) written.emplace_back(e->Meta, e->Position);
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray[std::size_t(i)];
    // Entries with empty text are not expected in the track. Text is compared as its Win1252
    // bytes.
    if (!entry.Text.isEmpty())
      expected.emplace_back(EncodeWin1252(entry.Text), entry.SongPosition);
  }
  // Pairs are compared as text and tick in sequence, so a missing, extra, moved or reordered lyric
  // fails the check.
  if (written != expected)
    violations << QStringLiteral("the \"Lyrics\" track holds %1 lyric events for %2 written entries, "
                                 "or in another order")
                      .arg(written.size())
                      .arg(expected.size());
  // The karaoke-text check applies only when the lyrics came from text events of a valid track,
  // and XF header events there may remain.
  if (song.LyricsMetaType != kTextMetaType || std::size_t(song.LyricsTrack) >= song.MidiTrack.size())
    return;
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack[std::size_t(song.LyricsTrack)]))
    if (IsMetaEvent(*e, kTextMetaType) && !IsXFHeaderEvent(*e))
      violations << QStringLiteral("a karaoke text event is left at %1").arg(e->Position);
}

void CheckSyllables(QStringList& violations, const TSongModel& song) {
  if (song.HyphenArrayElements <= 0) return;
  CheckSyllableList(violations, song);
  // The written form is checked only when the list passed and TextChanged is false.
  if (violations.isEmpty() && !song.TextChanged) CheckWrittenSyllables(violations, song);
}

::testing::AssertionResult Holds(const QStringList& violations) {
  // Violations are joined one per line into the failure message.
  if (violations.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << violations.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

std::vector<PtrMidiEvent> ChainNodes(const TMyTrack& track) {
  const std::size_t count = DistinctNodes(track.TrkFirstEvent);
  std::vector<PtrMidiEvent> nodes;
  nodes.reserve(count);
  // Exactly count nodes are taken, so the walk stops before repeating a node even on a cyclic
  // chain. An empty chain gives an empty vector.
  for (PtrMidiEvent e = track.TrkFirstEvent; nodes.size() < count; e = e->NextEvent)
    nodes.push_back(e);
  return nodes;
}

std::vector<PtrMidiEvent> StoredEvents(const TSongModel& song, std::size_t track) {
  const std::vector<PtrMidiEvent> nodes = ChainNodes(song.MidiTrack.at(track));
  // Strips the port and end-of-track nodes, leaving the name event in the lyrics chain. A chain
  // with fewer than two nodes gives an empty result.
  if (nodes.size() < 2) return {};
  return {nodes.begin() + 1, nodes.end() - 1};
}

TEventRecount RecountEvents(const TMyTrack& track) { return RecountNodes(ChainNodes(track)); }

QStringList ChainViolations(const TSongModel& song) { return TChainChecker(song).Run(); }

QStringList SongViolations(const TSongModel& song) {
  QStringList violations = ChainViolations(song);
  // Chain faults or an unloaded song end the check here, since the later stages walk the chains.
  if (!song.MidiFileLoaded) violations << QStringLiteral("MidiFileLoaded is False");
  if (!violations.isEmpty()) return violations;
  // Both tables must end one tick past the song.
  const std::int64_t behind = std::int64_t(song.MaxSongPosition) + 1;
  CheckChangeTable(violations, "TempoArray", song.TempoArray, song.TempoArrayElements, behind);
  CheckChangeTable(violations, "TimeSignature", song.TimeSignature, song.TimeSignElements, behind);
  CheckZones(violations, song);
  // Times and syllables are checked only when every earlier stage passed.
  if (violations.isEmpty()) CheckTimes(violations, song);
  if (violations.isEmpty()) CheckSyllables(violations, song);
  return violations;
}

::testing::AssertionResult ChainInvariantsHold(const TSongModel& song) {
  // Meant for EXPECT_TRUE(ChainInvariantsHold(song)) in googletest, where the message lists every
  // violation.
  return Holds(ChainViolations(song));
}

::testing::AssertionResult SongInvariantsHold(const TSongModel& song) {
  return Holds(SongViolations(song));
}
