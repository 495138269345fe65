#pragma once
// The record types of the song model.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// One MIDI event: one node of a singly linked chain. The fields are ordered
// so that a node takes 56 bytes: a song holds millions of them.
struct TypMidiEvent {
  TypMidiEvent* NextEvent = nullptr;
  QByteArray Meta;                 // data of a meta or system-exclusive event
  std::int32_t DLength = 0;        // channel message: 3 (2 for $Cn, $Dn); else the length of Meta
  std::int32_t Position = 0;       // ticks
  std::int32_t TimePosition = 0;   // ms
  std::int16_t MType = 0;          // meta type 0..127; -1 for channel messages and system exclusive
  std::uint8_t Command = 0;        // status: $80..$EF channel message, $F0 system exclusive, $FF meta
  std::uint8_t DType = 0;          // 1 channel message, 2 meta event or system exclusive
  std::array<std::uint8_t, 2> Value{};     // data bytes as used
  std::array<std::uint8_t, 2> ValueOrg{};  // data bytes as read
  bool Hidden = false;             // a note hidden by the lyric commands
};
static_assert(sizeof(TypMidiEvent) <= 56);
using PtrMidiEvent = TypMidiEvent*;

struct TMyTrack {
  std::int32_t TrkEventCounter = 0;
  PtrMidiEvent TrkFirstEvent = nullptr;
  PtrMidiEvent TrkLastEvent = nullptr;
  std::int16_t TrkPatchNumber = 0;
  PtrMidiEvent TrkPlayEvent = nullptr;  // the player's cursor
};

struct TTempo {
  std::int32_t OldTempoLongInt = 0;
  std::int32_t OriginalTempoLongint = 0;  // microseconds per quarter as read
  std::int32_t SongPosition = 0;          // ticks; -1 = slot not filled
  std::uint16_t Tempo = 0;                // beats per minute
  std::int32_t TempoLongInt = 0;          // microseconds per quarter in use
};
using ATempo = std::vector<TTempo>;

struct TTimeSign {
  std::uint8_t _32NotesInQNote = 0;
  std::uint8_t Denominator = 0;  // the note value: 2, 4, 8 ...
  std::uint8_t Numerator = 0;
  std::int32_t SongPosition = 0;  // ticks; -1 = slot not filled
  std::uint8_t TicksInMClick = 0;
};
using ATimeSign = std::vector<TTimeSign>;

// One stretch of constant tempo and metre. The bar-position fields are 32-bit so
// that long songs and wide tick counts never fail on a field width.
struct TTimeZone {
  std::int32_t Measure = 0;  // 1-based
  std::int32_t Beat = 0;     // 1-based
  std::int32_t Ticks = 0;
  std::int32_t SongPosition = 0;  // tick of the start
  std::uint8_t TS_Denominator = 0;
  std::uint8_t TS_Numerator = 0;
  std::uint16_t Tempo = 0;
  float TempoComp = 0;  // milliseconds per tick
  std::int32_t TempoLongInt = 0;
  std::int32_t Time = 0;  // ms at the start
};
using ATimeZone = std::vector<TTimeZone>;

// One syllable or line-break entry.
struct THyphens {
  QString MTC;  // position text
  std::int32_t OrgIndex = 0;
  std::int32_t SongPosition = 0;
  QString Text;  // the syllable, or "\r" alone for a line break
  std::int32_t TimePosition = 0;
  std::int32_t UndoSongPosition = 0;
  std::int32_t UVertLine = 0;
  bool XInsertBeatLyric = false;
};
using AHyphens = std::vector<THyphens>;

struct TKeySigns {
  PtrMidiEvent MidiEvent = nullptr;  // the key-signature event in its chain
  std::int32_t SF = 0;               // sharps/flats byte as read (0..255)
  std::int32_t MI = 0;               // 0 major, 1 minor
};

struct TKeySignArray {
  std::int32_t Elements = 0;
  std::vector<TKeySigns> ValArray;
};

// The user settings (defaults are the settings store's start values where the
// model depends on them).
struct TConfiguration {
  QString CopyrightString;
  bool FontBold = false;
  std::int32_t FontCharset = 0;
  std::int32_t FontHeight = 0;
  bool FontItalic = false;
  QString FontName;
  std::int32_t FontSize = 0;
  bool FontStrikeOut = false;
  bool FontUnderline = false;
  std::int32_t ImportChordsFormLeft = 0;
  std::int32_t ImportChordsFormTop = 0;
  QString LastMidiPathSource;
  QString LastTextPath;
  float MainFormHeight = 0;
  std::int32_t MainFormLeft = 0;
  std::int32_t MainFormTop = 0;
  float MainFormWidth = 0;
  std::uint8_t MelodyChannel = 0;
  QString MidiOutputDeviceName;
  bool MP11Chords = false;
  std::uint8_t QuantizeFactor = 0;
  std::uint8_t PlaybackSpeed = 0;    // 0 as read, 1..5 = 90..50 per cent
  std::uint8_t PrevCommandMode = 1;  // 0: meta, sysex and real-time events end running status
  bool UseGermanChords = false;
  bool VirtualKovrant = false;
  bool XF_DeleteChordHelper = false;
  bool XF_Quantize = false;
  std::int32_t XF_QuantizeWindow = 0;
  float XFChordsFormHeight = 0;
  std::int32_t XFChordsFormLeft = 0;
  std::int32_t XFChordsFormTop = 0;
  float XFChordsFormWidth = 0;
};

// The chord being recognised. Key maps and patterns are strings of '0' and '1'.
struct TChord {
  std::uint8_t Bass = 0;
  QByteArray Code;  // XF root byte and XF type byte, or "???"
  std::int32_t Duration = 0;
  std::int32_t EndPosition = 0;
  QString Name;
  std::uint8_t Note = 0;
  std::int32_t StartPosition = 0;
  QByteArray Topology;  // key map, up to 128 characters
  std::uint32_t Value = 0;
};

// One chord segment detected on a channel.
struct TSChords {
  std::uint8_t Bass = 0;
  QString Name;
  std::int32_t SongPosition = 0;
  QByteArray Text;  // XF root, type and bass-note bytes
  std::int32_t TicksLeft = 0;
  std::int32_t TicksLength = 0;
  std::int32_t TicksRight = 0;
  QByteArray Topology;  // the 48-character pattern of the first recognition
};
using ASChords = std::vector<TSChords>;

// The 128 short program names used as track names ("Piano 1" ... "Gun Shot").
extern const std::array<QByteArray, 128> PatchNames;

// The program's folder, set at start-up; data files lie beside the program.
extern QString ProgramFolder;
