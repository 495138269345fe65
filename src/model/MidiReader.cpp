// Reading a Standard MIDI File into the song model. The file is read twice with
// the same event reader: a counting pass sizes the tables and finds the song's
// end, a building pass creates the nodes.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "base/CheckedMath.h"
#include "base/MidiError.h"
#include "base/Win1252.h"
#include "model/MidiReadCursor.h"
#include "model/PatchNameLookup.h"
#include "model/PlaybackSpeed.h"
#include "model/SongModel.h"

namespace {

constexpr std::int16_t kNoMetaType = -1;
constexpr std::int16_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kSysex = 0xF0;
constexpr std::uint8_t kSysexContinuation = 0xF7;
constexpr std::uint8_t kNoRunningStatus = 0;

// One event as it stands in the file; the data of a meta or system-exclusive
// event stays in the file until the building pass copies it.
struct TFileEvent {
  std::int32_t Tick = 0;
  std::uint8_t Status = 0;  // channel status, $F0, $F7, $F8..$FC or $FF
  std::int16_t MetaType = kNoMetaType;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
  std::int32_t DataOffset = 0;
  std::int32_t DataLength = 0;
  std::int32_t EndOffset = 0;  // file offset just after the event

  bool IsChannelMessage() const { return Status < kSysex; }
  bool IsMeta(std::int16_t type) const { return Status == kMeta && MetaType == type; }
};

bool HasOneDataByte(std::uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

std::int32_t AddTicks(std::int32_t tick, std::int32_t delta) {
  try {
    return CheckedAdd(tick, delta);
  } catch (const std::overflow_error&) {
    RaiseMalformedMidiFile();
  }
}

// Reads the events of one track: delta times summed into ticks and running
// status, which starts as none in every track.
class TEventReader {
 public:
  TEventReader(TMidiReadCursor& cursor, bool runningStatusSurvivesOtherEvents)
      : cursor_(cursor), keepRunningStatus_(runningStatusSurvivesOtherEvents) {}

  TFileEvent Next() {
    TFileEvent event;
    tick_ = AddTicks(tick_, cursor_.ReadVarLen());
    event.Tick = tick_;
    const std::uint8_t first = cursor_.ReadByte();
    if (first < 0x80) {
      if (runningStatus_ == kNoRunningStatus)
        RaiseMidiError(QStringLiteral("Fehler in der MidiDatei!"),
                       QStringLiteral("Error in midifile!"));
      ReadChannelData(event, runningStatus_, first);
    } else if (first < kSysex) {
      runningStatus_ = first;
      ReadChannelData(event, first, cursor_.ReadByte());
    } else if (first == kSysex || first == kSysexContinuation) {
      event.Status = first;
      ReadDataBlock(event);
    } else if (first == kMeta) {
      event.Status = first;
      event.MetaType = cursor_.ReadByte();
      ReadDataBlock(event);
      if (event.MetaType == kEndOfTrack && event.DataLength != 0) RaiseMalformedMidiFile();
    } else if (first >= 0xF8 && first <= 0xFC) {
      event.Status = first;
      EndRunningStatus();
    } else {
      RaiseMalformedMidiFile();  // $F1..$F6, $FD, $FE
    }
    event.EndOffset = cursor_.Position();
    return event;
  }

 private:
  void ReadChannelData(TFileEvent& event, std::uint8_t status, std::uint8_t data1) {
    event.Status = status;
    event.Data1 = data1;
    if (!HasOneDataByte(status)) event.Data2 = cursor_.ReadByte();
  }

  void ReadDataBlock(TFileEvent& event) {
    event.DataLength = cursor_.ReadVarLen();
    event.DataOffset = cursor_.SkipBlock(event.DataLength);
    EndRunningStatus();
  }

  void EndRunningStatus() {
    if (!keepRunningStatus_) runningStatus_ = kNoRunningStatus;
  }

  TMidiReadCursor& cursor_;
  bool keepRunningStatus_;
  std::uint8_t runningStatus_ = kNoRunningStatus;
  std::int32_t tick_ = 0;
};

// Reads one track chunk and hands each event up to its end-of-track to
// `onEvent`. The chunk's declared length decides where the next chunk starts
// once the end-of-track is met; bytes in between are skipped.
template <class OnEvent>
void ReadTrackChunk(TMidiReadCursor& cursor, bool keepRunningStatus, OnEvent&& onEvent) {
  const std::int64_t chunkStart = cursor.Position();
  if (!cursor.ReadTag("MTrk"))
    RaiseMidiError(QStringLiteral("Fehler im TrackHeader - 1!"),
                   QStringLiteral("Error in TrackHeader - 1!"));
  const std::int64_t chunkEnd = chunkStart + cursor.ReadChunkLength() + 8;
  TEventReader events(cursor, keepRunningStatus);
  while (cursor.Position() < chunkEnd) {
    const TFileEvent event = events.Next();
    onEvent(event);
    if (event.MetaType == kEndOfTrack) {
      cursor.Seek(chunkEnd);
      return;
    }
  }
}

// The XF note byte of a root or bass spelled with an accidental that lands on a
// natural note: C flat is B, F flat is E, E sharp is F, B sharp is C.
char RespelledXFNote(char note) {
  switch (static_cast<std::uint8_t>(note)) {
    case 0x21: return 0x37;
    case 0x24: return 0x33;
    case 0x43: return 0x34;
    case 0x47: return 0x31;
    default: return note;
  }
}

bool StartsWith(const QByteArray& data, std::initializer_list<std::uint8_t> prefix) {
  if (data.size() < qsizetype(prefix.size())) return false;
  qsizetype i = 0;
  for (const std::uint8_t b : prefix)
    if (static_cast<std::uint8_t>(data.at(i++)) != b) return false;
  return true;
}

// Channels whose first program is a bass sound: every General MIDI bass and
// these bank and program combinations.
bool IsBassProgram(std::int32_t msb, std::int32_t lsb, std::int32_t prog) {
  struct TVoice { std::int32_t Msb, Lsb, Prog; };
  static constexpr TVoice kBassVoices[] = {
      {8, 0, 16},  {8, 0, 17},  {8, 0, 18},  {8, 0, 19},  {8, 1, 17},
      {8, 1, 18},  {8, 2, 17},  {8, 32, 16}, {8, 32, 17}, {8, 32, 18},
      {8, 32, 19}, {8, 33, 16}, {8, 33, 17}, {104, 3, 80}, {104, 17, 81}};
  if (prog >= 32 && prog <= 39) return true;
  return std::any_of(std::begin(kBassVoices), std::end(kBassVoices), [&](const TVoice& v) {
    return v.Msb == msb && v.Lsb == lsb && v.Prog == prog;
  });
}

class TMidiDecoder {
 public:
  explicit TMidiDecoder(TSongModel& song)
      : song_(song),
        cursor_(song.SourceData, song.SourceDataPointer),
        keepRunningStatus_(song.Configuration.PrevCommandMode != 0) {}

  void Decode() {
    ResetChannelsAndCursor();
    ReadHeader();
    CountingPass();
    StartTablesAndChains();
    BuildingPass();
    EndChains();
    if (song_.XF_IHDCommonEvent || song_.XF_IHDLangEvent) song_.ReadXFInfoHeader();
    NameChannels();
    song_.UpdateMelodyTrack = true;
  }

 private:
  TMyTrack& LyricsTrack() { return song_.MidiTrack.back(); }

  void ResetChannelsAndCursor() {
    song_.BassOnChannel.fill(false);
    song_.Ctrl00Arr.fill(-1);
    song_.Ctrl32Arr.fill(-1);
    song_.ProgChangeArr.fill(-1);
    song_.ProgChangeNames.fill(QString());
    cursor_.Seek(0);
  }

  void ReadHeader() {
    if (!cursor_.ReadTag("MThd"))
      RaiseMidiError(QStringLiteral("Fehler im MidiDateiHeader - 1!"),
                     QStringLiteral("Error in MidiDateiHeader - 1!"));
    if (cursor_.ReadUInt32() != 6)
      RaiseMidiError(QStringLiteral("Fehler im MidiDateiHeader - 2!"),
                     QStringLiteral("Error in MidiDateiHeader - 2!"));
    song_.MaxSongPosition = 0;
    song_.MidiFileFormat = CheckedNarrow<std::uint8_t>(cursor_.ReadUInt16());
    song_.NumberOfSourceTracks = cursor_.ReadUInt16();
    song_.SourceTimeBase = cursor_.ReadUInt16();
    // Nothing can be timed without ticks per quarter note.
    if (song_.SourceTimeBase == 0) RaiseMalformedMidiFile();
    RefuseTracksBeyondTheBytes();

    const std::size_t tracks = std::size_t(song_.NumberOfSourceTracks) + 1;
    song_.MidiTrack.assign(tracks, TMyTrack{});
    song_.KeySignArray.assign(tracks, TKeySignArray{});
    song_.HyphenArrayElements = 0;
    song_.TempoArrayElements = 0;
    song_.TimeSignElements = 0;
    song_.XF_Counter = 0;
    song_.XF_Present = false;
    song_.XF_TrackNb = -1;
  }

  // Every track needs its chunk header: a header that counts more tracks than
  // the bytes behind it can hold (up to 65,535 of them) cannot load, and is
  // refused before the per-track tables are sized for that many.
  void RefuseTracksBeyondTheBytes() const {
    constexpr std::int64_t kChunkHeaderBytes = 8;
    const std::int64_t behind = std::int64_t(song_.SourceData.size()) - cursor_.Position();
    if (std::int64_t(song_.NumberOfSourceTracks) * kChunkHeaderBytes > behind) RaiseMalformedMidiFile();
  }

  void CountingPass() {
    for (std::int32_t t = 0; t < song_.NumberOfSourceTracks; ++t) {
      std::int32_t& keySignatures = song_.KeySignArray[std::size_t(t)].Elements;
      ReadTrackChunk(cursor_, keepRunningStatus_, [&](const TFileEvent& e) {
        // The song lasts as long as the file says: up to the last End of
        // Track, or to a later event of a chunk that ends without one. Nothing
        // lies behind it, so the saved song opens as long as it was.
        song_.MaxSongPosition = std::max(song_.MaxSongPosition, e.Tick);
        if (t == 0 && e.IsMeta(0x51) && e.DataLength == 3) ++song_.TempoArrayElements;
        if (t == 0 && e.IsMeta(0x58) && e.DataLength == 4) ++song_.TimeSignElements;
        if (e.IsMeta(0x59)) ++keySignatures;
      });
    }
  }

  // Sizes a table from its count: one entry more for the sentinel that loading
  // puts behind the song, all marked unfilled, and a spare entry behind them for
  // the entry the tempo map may put in front at tick 0.
  template <class Table>
  static void SizeTable(Table& table, std::int32_t& elements) {
    elements = std::max(elements, 1) + 1;
    table.assign(std::size_t(elements) + 1, {});
    for (std::int32_t i = 0; i < elements; ++i) table[std::size_t(i)].SongPosition = -1;
  }

  void StartTablesAndChains() {
    for (std::size_t t = 0; t < song_.MidiTrack.size(); ++t) {
      TKeySignArray& keys = song_.KeySignArray[t];
      keys.ValArray.assign(std::size_t(keys.Elements), TKeySigns{});
      StartChain(song_.MidiTrack[t]);
    }
    AppendMeta(LyricsTrack(), 0x03, QByteArrayLiteral("Lyrics"), 0, false);

    SizeTable(song_.TempoArray, song_.TempoArrayElements);
    SizeTable(song_.TimeSignature, song_.TimeSignElements);
    song_.SongMetaName.clear();
    cursor_.Seek(14);  // behind the header, for the building pass
    song_.TempoArrayCounter = 0;
    song_.TimeSignCounter = 0;
  }

  // Every chain begins with a port event.
  void StartChain(TMyTrack& track) {
    PtrMidiEvent port = song_.NewEvent();
    FillMeta(*port, 0x21, QByteArray(1, '\0'), 0);
    track.TrkFirstEvent = port;
    track.TrkLastEvent = port;
    track.TrkEventCounter = 1;
  }

  static void FillMeta(TypMidiEvent& node, std::int16_t type, const QByteArray& data,
                       std::int32_t tick) {
    node.Command = kMeta;
    node.DLength = std::int32_t(data.size());
    node.DType = 2;
    node.MType = type;
    node.Meta = data;
    node.Position = tick;
  }

  PtrMidiEvent Append(TMyTrack& track, bool counted) {
    PtrMidiEvent node = song_.NewEvent();
    track.TrkLastEvent->NextEvent = node;
    track.TrkLastEvent = node;
    if (counted) ++track.TrkEventCounter;
    return node;
  }

  PtrMidiEvent AppendMeta(TMyTrack& track, std::int16_t type, const QByteArray& data,
                          std::int32_t tick, bool counted) {
    PtrMidiEvent node = Append(track, counted);
    FillMeta(*node, type, data, tick);
    return node;
  }

  void BuildingPass() {
    for (std::int32_t t = 0; t < song_.NumberOfSourceTracks; ++t) {
      track_ = t;
      keySignature_ = 0;
      lyricsInsertPoint_ = LyricsTrack().TrkFirstEvent->NextEvent;
      ReadTrackChunk(cursor_, keepRunningStatus_, [&](const TFileEvent& e) { Store(e); });
    }
  }

  TMyTrack& Track() { return song_.MidiTrack[std::size_t(track_)]; }

  void Store(const TFileEvent& e) {
    if (e.IsChannelMessage()) return StoreChannelMessage(e);
    if (e.Status == kSysex && e.DataLength > 0) return StoreSysex(e);
    if (e.Status == kMeta && e.DataLength > 0) StoreMeta(e);
  }

  void StoreChannelMessage(const TFileEvent& e) {
    std::uint8_t status = e.Status;
    std::uint8_t data1 = e.Data1;
    std::uint8_t data2 = e.Data2;
    const std::uint8_t channel = status & 0x0F;
    if ((status & 0xF0) == 0x90 && data2 == 0) {  // note-on with velocity 0
      status = 0x80 | channel;
      data2 = 17;
    }
    if (data1 > 127)
      RaiseMidiError(QStringLiteral("Fehler im Midifile bei Position: %1\rWert1 = %2\r"
                                    "Es dürfte nicht größer als 127 sein!")
                         .arg(e.EndOffset)
                         .arg(data1),
                     QStringLiteral("Error in Midifile at position: %1\rValue1 = %2\r"
                                    "shouldn't be greater than 127!")
                         .arg(e.EndOffset)
                         .arg(data1));
    if (data2 > 127) data2 = (status & 0xF0) == 0x80 ? 64 : 127;

    PtrMidiEvent node = Append(Track(), true);
    node->Command = status;
    node->DLength = HasOneDataByte(status) ? 2 : 3;
    node->DType = 1;
    node->MType = kNoMetaType;
    node->Position = e.Tick;
    node->Value = node->ValueOrg = {data1, data2};

    const auto takeFirst = [](std::int32_t& slot, std::uint8_t value) {
      if (slot == -1) slot = value;
    };
    if ((status & 0xF0) == 0xB0 && data1 == 0) takeFirst(song_.Ctrl00Arr[channel], data2);
    if ((status & 0xF0) == 0xB0 && data1 == 32) takeFirst(song_.Ctrl32Arr[channel], data2);
    if ((status & 0xF0) == 0xC0) takeFirst(song_.ProgChangeArr[channel], data1);
  }

  void StoreSysex(const TFileEvent& e) {
    PtrMidiEvent node = Append(Track(), true);
    node->Command = kSysex;
    node->DLength = e.DataLength;
    node->DType = 2;
    node->MType = kNoMetaType;
    node->Meta = cursor_.Block(e.DataOffset, e.DataLength);
    node->Position = e.Tick;
    // The chord message F0 43 7E 02 cr ct bn bt F7 becomes an XF chord event
    // in place (it stays counted as the system-exclusive event it was).
    if (node->DLength == 8 && StartsWith(node->Meta, {0x43, 0x7E, 0x02})) {
      node->Command = kMeta;
      node->DLength = 7;
      node->MType = 0x7F;
      node->Meta.truncate(7);
      node->Meta[1] = char(0x7B);
      node->Meta[2] = char(0x01);
      TakeXFChord(*node);
    }
  }

  void StoreMeta(const TFileEvent& e) {
    const std::int16_t type = e.MetaType;
    const auto data = [&] { return cursor_.Block(e.DataOffset, e.DataLength); };
    const auto append = [&](bool counted) {
      return AppendMeta(Track(), type, data(), e.Tick, counted);
    };
    switch (type) {
      case 0x00: case 0x02: case 0x04: case 0x06: case 0x08: case 0x09: case 0x4B:
        append(false);
        break;
      case 0x54:
        append(true);
        break;
      case 0x01: {
        PtrMidiEvent node = append(false);
        if (node->Meta.startsWith("XFhd")) song_.XF_IHDCommonEvent = node;
        if (node->Meta.startsWith("XFln")) song_.XF_IHDLangEvent = node;
        break;
      }
      case 0x03: {
        PtrMidiEvent node = append(false);
        if (song_.SongMetaName.isEmpty() && (song_.MidiFileFormat == 0 || track_ == 0))
          song_.SongMetaName = DecodeWin1252(node->Meta);
        break;
      }
      case 0x05:
        InsertLyric(e.Tick, data());
        break;
      case 0x07: {
        PtrMidiEvent node = append(false);
        if (node->Meta.startsWith("$Lyrc:")) song_.XF_LyrHeaderEvent = node;
        break;
      }
      case 0x51:
        if (e.DataLength == 3) StoreTempo(*append(true));
        break;
      case 0x58:
        if (e.DataLength == 4) StoreTimeSignature(*append(true));
        break;
      case 0x59:
        StoreKeySignature(append(true));
        break;
      case 0x7F:
        StoreSequencerSpecific(append(false));
        break;
      default:
        break;  // end-of-track comes with the chain's own end; other types are dropped
    }
  }

  // The "Lyrics" track stays in time order: each lyric goes behind the last
  // node that is not later, file order breaking ties. The walk starts at the
  // lyric this track inserted last, so it passes each node once per track.
  void InsertLyric(std::int32_t tick, const QByteArray& text) {
    TMyTrack& lyrics = LyricsTrack();
    PtrMidiEvent before = lyricsInsertPoint_;
    while (before->NextEvent && before->NextEvent->Position <= tick) before = before->NextEvent;
    PtrMidiEvent node = song_.NewEvent();
    FillMeta(*node, 0x05, text, tick);
    node->NextEvent = before->NextEvent;
    before->NextEvent = node;
    if (lyrics.TrkLastEvent == before) lyrics.TrkLastEvent = node;
    ++lyrics.TrkEventCounter;
    ++song_.HyphenArrayElements;
    lyricsInsertPoint_ = node;
  }

  // Tempo and metre count in the first track only, but are refused in any:
  // a save that merges the tracks makes them count.
  void StoreTempo(const TypMidiEvent& node) {
    const std::int32_t value = std::uint8_t(node.Meta.at(0)) << 16 |
                               std::uint8_t(node.Meta.at(1)) << 8 | std::uint8_t(node.Meta.at(2));
    // A tempo of 0 cannot be timed; below 916 microseconds the beats per
    // minute do not fit 16 bits (BeatsPerMinute throws).
    if (value == 0) RaiseMalformedMidiFile();
    const std::uint16_t bpm = BeatsPerMinute(value);
    if (track_ != 0) return;
    TTempo& entry = song_.TempoArray.at(std::size_t(song_.TempoArrayCounter++));
    entry.SongPosition = node.Position;
    entry.TempoLongInt = entry.OriginalTempoLongint = entry.OldTempoLongInt = value;
    entry.Tempo = bpm;
  }

  void StoreTimeSignature(const TypMidiEvent& node) {
    const int exponent = std::uint8_t(node.Meta.at(1)) & 31;
    if (exponent > 7) RaiseMalformedMidiFile();  // the note value must fit a byte
    if (track_ != 0) return;
    TTimeSign& entry = song_.TimeSignature.at(std::size_t(song_.TimeSignCounter++));
    entry.Numerator = std::uint8_t(node.Meta.at(0));
    entry.Denominator = std::uint8_t(1u << exponent);
    entry.TicksInMClick = std::uint8_t(node.Meta.at(2));
    entry._32NotesInQNote = std::uint8_t(node.Meta.at(3));
    entry.SongPosition = node.Position;
  }

  // The k-th key signature of a track fills entry k; one shorter than two
  // bytes is malformed.
  void StoreKeySignature(PtrMidiEvent node) {
    TKeySignArray& keys = song_.KeySignArray[std::size_t(track_)];
    if (keySignature_ >= keys.Elements) return;
    if (node->Meta.size() < 2) RaiseMalformedMidiFile();
    keys.ValArray.at(std::size_t(keySignature_++)) = {node, std::uint8_t(node->Meta.at(0)),
                                                      std::uint8_t(node->Meta.at(1))};
  }

  void StoreSequencerSpecific(PtrMidiEvent node) {
    if (node->DLength >= 7 && StartsWith(node->Meta, {0x43, 0x7B, 0x01})) TakeXFChord(*node);
    if (node->DLength == 9 && node->Meta == song_.XF_VersionStr) song_.XF_VersionEvent = node;
  }

  void TakeXFChord(TypMidiEvent& node) {
    node.Meta[3] = RespelledXFNote(node.Meta.at(3));
    node.Meta[5] = RespelledXFNote(node.Meta.at(5));
    song_.XF_Present = true;
    song_.XF_TrackNb = track_;
    ++song_.XF_Counter;
  }

  // Every chain ends with one end-of-track event at the song's end.
  void EndChains() {
    for (TMyTrack& track : song_.MidiTrack)
      AppendMeta(track, kEndOfTrack, QByteArray(), song_.MaxSongPosition, true);
  }

  void NameChannels() {
    song_.YamahaFile = song_.Ctrl00Arr[9] == 127;
    const IPatchNameLookup* names = PatchNameLookup();
    for (std::size_t n = 0; n < 16; ++n) {
      const std::int32_t msb = song_.Ctrl00Arr[n];
      const std::int32_t lsb = song_.Ctrl32Arr[n];
      const std::int32_t prog = song_.ProgChangeArr[n];
      if (names) song_.ProgChangeNames[n] = ChannelName(*names, n, msb, lsb, prog);
      song_.BassOnChannel[n] = IsBassProgram(msb, lsb, prog);
    }
  }

  QString ChannelName(const IPatchNameLookup& names, std::size_t channel, std::int32_t msb,
                      std::int32_t lsb, std::int32_t prog) const {
    const auto b = [](std::int32_t v) { return static_cast<std::int8_t>(v); };  // -1..127
    const bool bothBanks = msb != -1 && lsb != -1;
    if (!song_.YamahaFile) {
      if (channel == 9) return names.DrumName(b(msb), b(lsb), b(prog));
      return bothBanks ? names.PatchName(b(msb), b(lsb), b(prog)) : names.PatchName(0, 0, b(prog));
    }
    if (msb == 127) return names.DrumName(b(msb), b(lsb), b(prog));
    if (!bothBanks) return names.PatchName(0, 0, b(prog));
    const QString none = QStringLiteral("-");
    QString name = names.Tyros4PatchName(b(msb), b(lsb), b(prog));
    if (name == none) name = names.Tyros3PatchName(b(msb), b(lsb), b(prog));
    if (name == none) name = names.PatchName(b(msb), b(lsb), b(prog));
    return name;
  }

  TSongModel& song_;
  TMidiReadCursor cursor_;
  bool keepRunningStatus_;
  std::int32_t track_ = 0;
  std::int32_t keySignature_ = 0;
  PtrMidiEvent lyricsInsertPoint_ = nullptr;
};

}  // namespace

void TSongModel::DecodeMidiFile() {
  // Values that do not fit their fields are malformed input, as are indexes
  // beyond a table.
  try {
    TMidiDecoder(*this).Decode();
  } catch (const std::range_error&) {
    RaiseMalformedMidiFile();
  } catch (const std::overflow_error&) {
    RaiseMalformedMidiFile();
  } catch (const std::out_of_range&) {
    RaiseMalformedMidiFile();
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
}
