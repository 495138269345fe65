#pragma once
// The player of the song's event chains. Its timer's thread runs the tick about
// every millisecond: it sends every due event to the MIDI port or to the
// software instrument and renders the instrument's audio. Play, Stop and the
// seek run on the GUI thread.
//
// The threads meet in a few atomic words and the song's chain lock:
// - the state (PlayerTimer.Tag) moves on the player thread only by
//   compare-and-swap, so a store by Stop or Play is never overwritten;
// - the tick holds ChainMutex() while it reads the chains, sends and renders,
//   and tests Playing only once it holds it;
// - Stop clears Playing first, then makes the tick idle, then takes the lock
//   (which waits out a running tick) and sends the all-off burst under it, so
//   nothing follows the burst.
// The tick allocates nothing while it plays: system-exclusive events were made
// ready to send with the song, and whatever goes wrong is handed to the GUI
// thread as a fixed call reading atomic words.
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/PlayerHost.h"
#include "platform/GuiThreadCall.h"
#include "platform/MidiOutput.h"
#include "platform/VrTimer.h"

class IInstrumentHost;
class IPlaybackWindow;
class TSongModel;
struct TypMidiEvent;

// The player state, kept in PlayerTimer.Tag.
enum TPlayerState : int { psReady = 0, psBusy = 1, psFadeOut = 2, psFadeOutBusy = 3, psIdle = 99 };

// The last program and controller values of one channel, resent when playback
// starts inside the song.
struct TChasedChannel {
  std::uint8_t Chorus = 0;      // controller 93
  std::int8_t BankMSB = -1;     // controller 0, -1 none
  std::int8_t BankLSB = -1;     // controller 32, -1 none
  std::uint8_t Expression = 127;  // controller 11
  std::uint8_t Reverb = 40;     // controller 91
  std::uint8_t Pan = 64;        // controller 10
  std::uint8_t Program = 0;
  std::uint8_t PitchBendLSB = 0;
  std::uint8_t PitchBendMSB = 64;
  std::uint8_t Volume = 100;    // controller 7
  bool operator==(const TChasedChannel&) const = default;
};

// One entry of the output list: a MIDI port, or the software instrument.
struct TDeviceList {
  std::uint32_t DeviceHandle = 0;  // 2,000,000 + a random number below 99,999
  std::int32_t DeviceID = 0;       // the port's index; 100 for the instrument
  QString Name;
  bool VSTi = false;
  std::uint32_t VSTiHandle = 0;
  std::uint32_t VSTiUniqueID = 0;
};

// The most output devices listed.
inline constexpr int kMaxMidiOutputs = 256;
// The tick stops the song this long after its last event.
inline constexpr std::int32_t kAutoStopAfterMs = 2500;
// The longest release tail the instrument renders after Stop.
inline constexpr std::int64_t kTailMs = 3500;

class TMidiPlayerCore {
 public:
  // Lists the MIDI outputs (a message when there is none) and readies the
  // player; its timer runs from here on.
  TMidiPlayerCore(TSongModel& song, IPlaybackWindow& window);
  ~TMidiPlayerCore();
  TMidiPlayerCore(const TMidiPlayerCore&) = delete;
  TMidiPlayerCore& operator=(const TMidiPlayerCore&) = delete;

  void InitializeChasedData();
  // Starts playback at TimePosition; on the port route nothing plays without a
  // device or when it does not open, which is said when the port was lost.
  void Play();
  // Stops playback with every note silenced; when stopped, rewinds to 0.
  void Stop();
  // Seeks while stopped, chasing what lies before `ms`; nothing beyond SongLength.
  void MoveToTimePosition(std::int32_t ms);
  std::int32_t TimePosition() const { return timePosition_; }
  void SetTimePosition(std::int32_t ms) { timePosition_ = ms; }
  // The player as the song sees it (TSongModel::Player).
  IPlayerHost& SongSide() { return songSide_; }
  // One tick of the player thread.
  void PlayerTimerTimer();
  // The instrument route's clock start (the audio thread, after the first output
  // blocks): StartTime from now and idle to ready, only while Playing.
  void StartClock();
  // The output chosen at start-up: the last entry named as the stored MIDI
  // output, else the first, whose name is stored; the port route.
  void ChooseMidiPort();
  // Stops as Stop does, then ends and joins the player thread.
  void Shutdown();

  // The faults the tick caught; the first is shown, the tick goes on.
  std::int64_t TickFaults() const { return tickFaults_; }

  void SetInstrumentHost(IInstrumentHost* host) { host_ = host; }
  IInstrumentHost* InstrumentHost() const { return host_; }
  // Events go to the instrument and its audio is rendered.
  bool VSTRouteActive() const;
  TPlayerState State() const { return TPlayerState(PlayerTimer.Tag.load()); }

  std::array<TChasedChannel, 16> ChasedData;  // under the chain lock
  std::vector<TDeviceList> MidiOutputList;
  std::int32_t MidiOutputListElm = 0;
  std::atomic<std::int32_t> MidiPlayerDelayStart{0};
  std::atomic<bool> MidiPlayerFadeout{false};
  std::atomic<bool> Playing{false};
  std::atomic<std::int32_t> SongLength{0};
  std::atomic<std::uint32_t> StartTime{0};
  std::atomic<bool> UseVSTi{false};
  TMidiOutput MidiOutput;
  TVrTimer PlayerTimer;

 private:
  void ListMidiOutputs();
  void ReadyThePlayer();
  bool TakeTransition(TPlayerState from, TPlayerState to);
  void ForceIdle();
  void WaitForTheTail();
  // Under the chain lock: steps of a playing tick.
  void PlayDueEvents();
  void SendTrack(std::size_t track, std::int64_t sendTime);
  void HandleEvent(const TypMidiEvent& event);
  void Chase(const TypMidiEvent& event);
  void Render(std::int32_t from, std::int32_t to);
  void RenderSong();
  void RenderTail();
  void AfterTick();
  // Stop's sequence once Playing was cleared: the tick made idle (or the tail
  // started), then the burst; the chain lock must be held.
  void SilenceLocked();
  void SendChasedData();
  // Play's resend of the chased state; false when the port failed it.
  bool SentTheChase();
  void SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  void SendSysex(const TypMidiEvent& event);
  void AutoStop();
  void CloseAfterAutoStop();
  void Rewind();
  // The port failed a send: Stop's sequence without the burst, under the lock.
  void LoseThePort();
  void ReportLostPort();
  bool OpenThePort();
  QString OutputName() const;
  void NoteTickFault(const char* what);
  void ReportTickFault();

  // The song's view of the player: the core's Playing word is a field, the
  // song asks for it through a call.
  class TSongSide final : public IPlayerHost {
   public:
    explicit TSongSide(TMidiPlayerCore& core) : core_(core) {}
    std::int32_t TimePosition() const override { return core_.TimePosition(); }
    void SetTimePosition(std::int32_t ms) override { core_.SetTimePosition(ms); }
    bool Playing() const override { return core_.Playing; }
    void MoveToTimePosition(std::int32_t ms) override { core_.MoveToTimePosition(ms); }
    void SetSongLength(std::int32_t ms) override { core_.SongLength = ms; }

   private:
    TMidiPlayerCore& core_;
  };

  TSongModel& song_;
  IPlaybackWindow& window_;
  TSongSide songSide_{*this};
  std::atomic<IInstrumentHost*> host_{nullptr};
  std::atomic<std::int32_t> timePosition_{0};
  std::atomic<std::uint32_t> plays_{0};          // counts Play calls
  std::atomic<std::uint32_t> autoStopPlays_{0};  // plays_ when the song stopped itself
  TGuiThreadCall closeAfterAutoStop_{[this] { CloseAfterAutoStop(); }};
  bool sendFailed_ = false;                      // under the chain lock: a send to the port failed, not yet handled
  std::atomic<bool> portLost_{false};            // since then not opened again
  std::atomic<std::uint32_t> lostPlays_{0};      // plays_ when the port was lost
  TGuiThreadCall reportLostPort_{[this] { ReportLostPort(); }};
  std::atomic<std::int64_t> tickFaults_{0};
  std::array<char, 256> tickFaultText_{};        // the first fault's, written before tickFaultTold_
  std::atomic<bool> tickFaultTold_{false};
  TGuiThreadCall reportTickFault_{[this] { ReportTickFault(); }};
};
