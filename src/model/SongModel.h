#pragma once
// The song in memory: event chains, tempo and time-signature tables, zone table,
// syllable lists, per-channel data and counters, under the names the program
// uses. The main window derives from it; the reader, the writers, the tempo map,
// the lyrics and the chord code work on it with no window at all.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/EventPool.h"
#include "model/PlainLyricsView.h"
#include "model/PlaybackSpeed.h"
#include "model/PlayerHost.h"
#include "model/SongRecords.h"
#include "model/SysexMessages.h"
#include "model/TempoMap.h"
#include "model/XFChordRecords.h"
#include "model/XFInfoHeader.h"

class TSongModel {
 public:
  TSongModel() = default;
  virtual ~TSongModel() = default;
  TSongModel(TSongModel&&) = default;
  TSongModel& operator=(TSongModel&&) = default;
  TSongModel(const TSongModel&) = delete;
  TSongModel& operator=(const TSongModel&) = delete;

  // --- Memory -------------------------------------------------------------
  // A zero-filled node from the song's pool (raises EMidiError when memory runs out).
  PtrMidiEvent NewEvent() { return Pool.New(); }
  // Frees every chain and syllable of the song; see SongModel.cpp.
  void ClearMidiMemory();
  // The same when the next song is read in at once: its nodes may take all of
  // the memory of this one's. Once it is loaded, ReleaseSpareMemory gives back
  // what it did not take.
  void ClearMidiMemoryForNextSong();
  void ReleaseSpareMemory() { Pool.ReleaseSpareBlocks(); }

  // --- Reading and loading --------------------------------------------------
  // Decodes SourceData into the chains and tables (MidiReader.cpp).
  void DecodeMidiFile();
  // The model half of opening a song: clears the model, reads the file and builds
  // the tempo map and event times. Raises EMidiError with the load message; on
  // any failure the model is left cleared (SongLoading.cpp).
  void LoadSongFile(const QString& path);
  void LoadSongData(const QByteArray& bytes, const QString& fileName);

  // --- Saving (SongSaving.cpp, MidiFileWriters.h) ----------------------------
  // Write the song as a Standard MIDI File of format 0 or format 1 and replace
  // NewFileName with it once it is complete. True when the file was replaced;
  // false without a song, or after the failure message with the old file left
  // as it was. An event that cannot be encoded raises EMidiError before
  // anything is written.
  bool SaveToFileFormat0(const QString& NewFileName);
  bool SaveToFileFormat1(const QString& NewFileName);

  // --- XF information header (XFInfoHeader.cpp) -------------------------------
  // The XF defaults every load starts from (today's date), with no XF event.
  void SetXFDefaults();
  // Splits the data of the song's "XFhd" and "XFln" events into the two records.
  void ReadXFInfoHeader();
  // The header window's OK: rebuilds both headers from its texts and writes them
  // into the song's header events where it has them; adds no event.
  void WriteXFInfoHeader(const TXFInfoTexts& texts);

  // --- Tempo map (TempoMap.cpp) ----------------------------------------------
  void SetTimeZones();
  void SetTimePositions();
  QString SongPositionToMTC(std::int32_t songPos) const;
  std::int32_t TickToMs(std::int32_t tick) const;
  // Both of those at once, the zone found once: a load places every syllable
  // and display entry.
  struct TTickPlace {
    QString MTC;
    std::int32_t Ms = 0;
  };
  TTickPlace PlaceOfTick(std::int32_t tick) const;
  std::int32_t MsToTick(std::int32_t ms) const;
  TBarPosition TickToBarPosition(std::int32_t tick) const;
  // The tick of a bar position, counted in the metre of the last zone that
  // starts at or before it (of the last zone when it lies before them all).
  // Beats beyond the metre and ticks beyond the beat count on. Nothing when
  // the tick does not fit 32 bits.
  std::optional<std::int32_t> BarPositionToTick(const TBarPosition& position) const;
  // The zone that holds a tick: the last one starting at or before it.
  const TTimeZone& ZoneAtTick(std::int32_t tick) const;
  // The index of the zone that holds a bar position: the one whose start is not
  // after it while its successor's start is; -1 when there is none (from the
  // start of the closing zone on).
  std::int32_t ZoneOfBarPosition(const TBarPosition& position) const;
  // The tick of measure.beat.ticks (all counted from 1 but ticks), counted in
  // the zone of measure.beat.0; -1 for a measure or beat below 1, ticks outside
  // 0 .. SourceTimeBase, no zone, or a tick outside 0 .. MaxSongPosition - 1.
  std::int32_t MBTToTicks(std::int32_t measure, std::int32_t beat, std::int32_t ticks) const;
  std::int32_t BeatToTicks(std::int32_t measure, std::int32_t beat) const { return MBTToTicks(measure, beat, 0); }
  // The number of beats of measure index + 1; 0 when it has no zone.
  std::int32_t BeatsInMeasure(std::int32_t index) const;

  // --- Playback speed (PlaybackSpeed.cpp) -------------------------------------
  void SetTempoOnLoad();
  void SlowDownTempo();
  void RestoreTempo();
  // Gives every tempo event of track 0, and the TempoArray entry made from it,
  // the tempo that newTempo returns for the event's current value and that entry.
  // zonesBuilt: SetTimeZones has run, so an entry may stand in front of the
  // events' entries. Nothing changes when any value cannot be written.
  using TTempoRule = std::function<TTempoValue(std::int32_t eventTempoLongInt, const TTempo& entry)>;
  void RewriteTempoEvents(const TTempoRule& newTempo, bool zonesBuilt);
  // The time of every syllable of HyphenArray and dHyphenArray (closing entries
  // included) from its tick; an entry whose time cannot be computed keeps its time.
  void RecomputeSyllableTimes();

  // --- XF chords (XFChordList.cpp) ---------------------------------------------
  // Rebuilds XF_ChordsArray and XF_Counter from the chord events of every
  // source track, in tick order (XF_TrackNb is where new chords go).
  void ReadXFChords();
  // Names the chords of XF_ChordsArray, in German spelling when the setting says so.
  void SetXFChordNames();

  // --- Syllables and lyric events (LyricsReading.cpp, LyricsWriting.cpp) -------
  // Builds HyphenArray from the lyric events, or from the karaoke text events of
  // one track, and cleans those events in place. Part of loading.
  void ReadLyrics();
  // Rewrites the song's lyric events from HyphenArray (and removes the karaoke
  // text events the list was read from), then puts a stopped player back to its
  // time.
  void InsertLyrics();
  // Called by loading once the syllable list is complete and before it is
  // written back: HyphensOnlyMemo from the syllables, then the lyrics view laid
  // out, which may add entries (LyricsLayout.cpp).
  virtual void ShowLoadedLyrics();

  // --- Lyrics view (LyricsLayout.cpp) -------------------------------------------
  // The syllables are timed to the music (see the free function).
  bool CheckLyricsSync() const;
  // The view shows chord lines: timed syllables, chords no import is about to
  // replace, and the chord display on.
  bool ChordLinesShown() const;
  // The longest gap within a line and the length of a measure at a tick.
  std::int32_t MaxLineTicks(std::int32_t tick) const;
  std::int32_t TicksPerMeasure(std::int32_t tick) const;
  // Chord lines over lyric lines: the syllables, HyphensOnlyMemo, the view lines
  // and the display list as a whole, or nothing at all when a value does not fit
  // (the error is raised).
  void LayOutLyricsWithChords();
  // The lyrics view after a change of the syllables or chords: with chord lines
  // when they are shown, else the lines of HyphensOnlyMemo, which the caller
  // has set, and a display list copied from the syllables.
  void LayOutLyricsView(TClosingSlot closing = TClosingSlot::Empty);

  // --- Settings -----------------------------------------------------------
  TConfiguration Configuration;

  // --- The file ------------------------------------------------------------
  QString MidiFileName;
  std::uint8_t MidiFileFormat = 0;
  bool MidiFileLoaded = false;
  QByteArray SourceData;
  std::int32_t SourceDataPointer = 0;
  std::uint16_t SourceTimeBase = 0;
  std::uint16_t NumberOfSourceTracks = 0;
  QString SongMetaName;

  // --- Chains --------------------------------------------------------------
  std::vector<TMyTrack> MidiTrack;  // source tracks, then the "Lyrics" track
  // The system-exclusive events ready to send: made by loading and by every
  // rewrite that adds such events.
  TSysexMessages SysexMessages;

  // --- Tempo map -----------------------------------------------------------
  ATempo TempoArray;
  std::int32_t TempoArrayElements = 0;
  std::int32_t TempoArrayCounter = 0;
  ATimeSign TimeSignature;
  std::int32_t TimeSignElements = 0;
  std::int32_t TimeSignCounter = 0;
  ATimeZone TimeZone;
  std::int32_t TimeZoneElements = 0;
  std::int32_t TimeZoneCounter = 0;
  std::uint16_t CurrentTempo = 0;
  std::int32_t CurrentTimeZone = 0;
  std::int32_t MaxSongPosition = 0;
  std::int32_t MaxSongPositionMeasure = 0;
  std::int32_t MaxSongPositionBeat = 0;
  std::int32_t MaxSongPositionTicks = 0;
  std::int32_t MaxSongPositionTime = 0;
  QString MaxSongPositionMTC;
  std::int32_t SongLength = 0;  // ms: the latest event time within the song

  // --- Per track and per channel ------------------------------------------
  std::vector<TKeySignArray> KeySignArray;
  std::array<std::int32_t, 16> Ctrl00Arr{};
  std::array<std::int32_t, 16> Ctrl32Arr{};
  std::array<std::int32_t, 16> ProgChangeArr{};
  std::array<QString, 16> ProgChangeNames;
  std::array<bool, 16> BassOnChannel{};
  bool YamahaFile = false;
  // The semitones TransposeSong has moved the song by from its pitch as read.
  std::int32_t TransposeOffset = 0;

  // --- Melody, chord scratch and hidden notes ------------------------------
  // A zero-filled node for the melody copy, from a pool of its own.
  PtrMidiEvent NewMelodyEvent() { return MelodyPool.New(); }
  // Frees the melody copy whole, and forgets the hidden note that lies in it.
  void ClearMelodyTrack();
  bool UpdateMelodyTrack = false;
  TMyTrack MelodyTrack;  // copies of the melody's note-ons, never played
  TMyTrack XF_Track;
  PtrMidiEvent LastHiddenNote = nullptr;

  // --- XF events -----------------------------------------------------------
  std::int32_t XF_Counter = 0;
  // The chord import has a result that is not written yet: until a chord write
  // the lyrics view lays out no chord lines.
  bool ChordImportPending = false;
  std::int32_t XF_TrackNb = -1;
  bool XF_Present = false;
  AXF_Chords XF_ChordsArray;
  PtrMidiEvent XF_VersionEvent = nullptr;
  QByteArray XF_VersionStr;
  PtrMidiEvent XF_LyrHeaderEvent = nullptr;
  QByteArray XF_LyrHeaderStr;
  PtrMidiEvent XF_IHDCommonEvent = nullptr;
  PtrMidiEvent XF_IHDLangEvent = nullptr;
  TXF_IHDCommonData XF_IHDCommonData;
  QByteArray XF_IHDCommonAStr;  // the joined "XFhd" text in the system code page
  TXF_IHDLangData XF_IHDLangData;
  QByteArray XF_IHDLangAStr;    // the joined "XFln" text

  // --- Chord detection (defined with the chord engine) -------------------
  // Finds the chord segments that channel ChordMidiChannel plays into ChordsArray
  // and ChordsArrayElements; false, leaving both as they were, when there are
  // none. Only reads the song; raises EMidiError when memory runs out.
  bool DetectSongChords();
  std::int32_t ChordMidiChannel = 0;
  std::int32_t BassChannel = -1;  // the channel the chord import takes as bass; -1 none
  ASChords ChordsArray;
  std::int32_t ChordsArrayElements = 0;

  // --- Syllables -----------------------------------------------------------
  AHyphens HyphenArray;
  std::int32_t HyphenArrayElements = 0;
  std::int32_t HyphenArrayCounter = 0;
  AHyphens dHyphenArray;
  std::int32_t dHyphenArrayElements = 0;

  // --- Lyrics view ---------------------------------------------------------
  QStringList HyphensOnlyMemo;  // the plain lyric lines
  QStringList LyricsViewLines;  // what the view shows
  bool ShowXFChords = true;     // the chord display is on

  // The lock of the chains (see TChainMutex).
  std::mutex& ChainMutex() const { return chainMutex_.Get(); }

  std::int32_t LyricsTrack = 0;
  std::int32_t LyricsMetaType = 0;
  bool LyricsOnlyLines = false;
  bool TextChanged = false;  // the syllables differ from the song's lyric events

  IPlayerHost* Player = nullptr;  // not owned; null while there is no player

 private:
  void RemoveLyricEvents();
  void ForgetChainsAndSyllables();
  TEventPool Pool;
  TEventPool MelodyPool;
  TChainMutex chainMutex_;
};
