#include "support/ModelInvariants.h"

#include <unordered_map>
#include <unordered_set>

namespace {

bool IsUncountedMetaType(std::int16_t type) {
  return (type >= 0 && type <= 4) || (type >= 6 && type <= 9) || type == 0x4B || type == 0x7F;
}

bool IsXFChordEvent(const TypMidiEvent& e) {
  return e.Command == 0xFF && e.MType == 0x7F && e.Meta.size() >= 7 &&
         e.Meta.startsWith(QByteArray("\x43\x7B\x01", 3));
}

bool IsPortEvent(const TypMidiEvent& e) {
  return e.Command == 0xFF && e.MType == 0x21 && e.DLength == 1 && e.DType == 2 &&
         e.Meta == QByteArray(1, '\0') && e.Position == 0;
}

bool IsEndOfTrack(const TypMidiEvent& e) { return e.Command == 0xFF && e.MType == 0x2F; }

// Which chain links each node, for the pointers that must point into one.
class TChainIndex {
 public:
  void Add(PtrMidiEvent node, std::size_t track) { owner_.emplace(node, track); }
  bool Contains(PtrMidiEvent node) const { return owner_.count(node) != 0; }
  bool InTrack(PtrMidiEvent node, std::size_t track) const {
    const auto it = owner_.find(node);
    return it != owner_.end() && it->second == track;
  }

 private:
  std::unordered_map<PtrMidiEvent, std::size_t> owner_;
};

class TChainChecker {
 public:
  explicit TChainChecker(const TSongModel& song) : song_(song) {}

  QStringList Run() {
    const std::size_t tracks = std::size_t(song_.NumberOfSourceTracks) + 1;
    if (song_.MidiTrack.size() != tracks)
      return {QStringLiteral("MidiTrack has %1 entries, expected %2")
                  .arg(song_.MidiTrack.size())
                  .arg(tracks)};
    for (std::size_t t = 0; t < tracks; ++t) CheckChain(t, t + 1 == tracks);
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
    for (PtrMidiEvent node : nodes) {
      if (index_.Contains(node)) Fail(t, QStringLiteral("a node is linked by two chains"));
      index_.Add(node, t);
    }
    if (nodes.back()->NextEvent) return Fail(t, QStringLiteral("the chain has a cycle"));
    if (!IsPortEvent(*nodes.front())) Fail(t, QStringLiteral("does not start with a port event"));
    CheckEnd(t, track, nodes);
    for (PtrMidiEvent node : nodes) CheckLengths(t, *node);
    if (lyricsTrack)
      CheckLyricsChain(t, nodes);
    else
      CheckOrder(t, nodes);
    CheckCounter(t, track);
    if (track.TrkPlayEvent && !index_.InTrack(track.TrkPlayEvent, t))
      Fail(t, QStringLiteral("TrkPlayEvent points outside its chain"));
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
    if (e.DType == 2) {
      if (e.DLength != e.Meta.size() || e.Command < 0xF0)
        Fail(t, QStringLiteral("meta or sysex node at %1 with DLength %2 and %3 bytes")
                    .arg(e.Position)
                    .arg(e.DLength)
                    .arg(e.Meta.size()));
      return;
    }
    const bool oneDataByte = e.Command >= 0xC0 && e.Command <= 0xDF;
    if (e.DType != 1 || e.Command < 0x80 || e.Command >= 0xF0 || e.MType != -1 ||
        e.DLength != (oneDataByte ? 2 : 3) || e.Value[0] > 127 || e.Value[1] > 127)
      Fail(t, QStringLiteral("malformed channel message at %1").arg(e.Position));
  }

  void CheckOrder(std::size_t t, const std::vector<PtrMidiEvent>& nodes) {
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
    for (std::size_t i = 2; i + 1 < nodes.size(); ++i) {
      if (nodes[i]->Command != 0xFF || nodes[i]->MType != 5)
        Fail(t, QStringLiteral("node %1 of the lyrics chain is no lyric event").arg(i));
      if (nodes[i]->Position < nodes[i - 1]->Position)
        Fail(t, QStringLiteral("lyrics go back in time at node %1").arg(i));
    }
  }

  void CheckCounter(std::size_t t, const TMyTrack& track) {
    const TEventRecount recount = RecountEvents(track);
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
        {song_.XF_IHDLangEvent, "XF_IHDLangEvent"},
        {song_.LastHiddenNote, "LastHiddenNote"}};
    for (const auto& [pointer, name] : pointers)
      if (pointer && !index_.Contains(pointer))
        violations_ << QStringLiteral("%1 points outside the chains").arg(QLatin1String(name));
  }

  const TSongModel& song_;
  TChainIndex index_;
  QStringList violations_;
};

}  // namespace

std::vector<PtrMidiEvent> ChainNodes(const TMyTrack& track) {
  std::vector<PtrMidiEvent> nodes;
  std::unordered_set<PtrMidiEvent> seen;
  for (PtrMidiEvent e = track.TrkFirstEvent; e && seen.insert(e).second; e = e->NextEvent)
    nodes.push_back(e);
  return nodes;
}

TEventRecount RecountEvents(const TMyTrack& track) {
  TEventRecount recount;
  for (PtrMidiEvent e : ChainNodes(track)) {
    if (e->Command != 0xFF || !IsUncountedMetaType(e->MType))
      ++recount.Counted;
    else if (IsXFChordEvent(*e))
      ++recount.XFChords;
  }
  return recount;
}

QStringList ChainViolations(const TSongModel& song) { return TChainChecker(song).Run(); }

::testing::AssertionResult ChainInvariantsHold(const TSongModel& song) {
  const QStringList violations = ChainViolations(song);
  if (violations.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << violations.join(QLatin1Char('\n')).toStdString();
}
