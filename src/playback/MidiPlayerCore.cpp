/*
 * Plays the song's event chains across two threads. The GUI thread's Play, Stop and seek set the
 * clock origin, the Playing word and the state. The tick claims the state by compare-and-swap and,
 * under the chain lock, advances each track's play pointer, sends due events to the port or the
 * instrument and renders the instrument's audio one slice per ms. After Stop on the instrument
 * route it renders a release tail before going idle. Failures on the player thread land in atomic
 * fields and are reported through queued GUI-thread calls that check the Play count.
 */
#include "playback/MidiPlayerCore.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>
#include <utility>

#include "base/Clock.h"
#include "base/Language.h"
#include "base/Notifier.h"
#include "model/SongModel.h"
#include "playback/InstrumentHost.h"
#include "playback/PlaybackWindow.h"

namespace {

constexpr std::int32_t kHandleBase = 2'000'000;
constexpr std::int32_t kHandleSpread = 99'999;
constexpr int kTailPolls = 11;
constexpr std::int32_t kTailPollMs = 2;
constexpr std::int32_t kCloseDelayMs = 10;
constexpr std::int32_t kRenderGapLimitMs = 100;

std::uint32_t NewDeviceHandle() {
  return std::uint32_t(kHandleBase + QRandomGenerator::global()->bounded(kHandleSpread));
}

QString SortKey(const TDeviceList& entry) {
  return entry.Name + u'\t' + QString::number(entry.DeviceID) + u'\t' + QString::number(entry.DeviceHandle);
}

// 44 or 45 stereo float frames: 441 frames every 10 ms.
std::uint32_t SliceBytes(std::int64_t ms) { return ms % 10 == 0 ? 360 : 352; }

QString UnreachableText(const QString& output) {
  return Tr(QStringLiteral("Die Midi-Ausgabe \"%1\" ist nicht erreichbar."),
            QStringLiteral("The midi output \"%1\" cannot be reached."))
      .arg(output);
}

QString LostPortText(const QString& output) {
  return Tr(QStringLiteral("Die Midi-Ausgabe \"%1\" ist nicht mehr erreichbar. Die Wiedergabe wurde angehalten."),
            QStringLiteral("The midi output \"%1\" can no longer be reached. Playback has stopped."))
      .arg(output);
}

QString TickFaultText(const char* what) {
  return Tr(QStringLiteral("Fehler bei der Wiedergabe: %1"), QStringLiteral("Playback failure: %1"))
      .arg(QString::fromUtf8(what));
}

}  // namespace

TMidiPlayerCore::TMidiPlayerCore(TSongModel& song, IPlaybackWindow& window)
    : song_(song), window_(window) {
  SongLength = song.SongLength;
  // Sleeping reports psIdle to the timer, and Play and StartClock call Wake after leaving that
  // state.
  PlayerTimer.SetInterval(1);
  PlayerTimer.Priority = TThreadPriority::tpTimeCritical;
  PlayerTimer.SyncEvent = false;
  PlayerTimer.Name = QStringLiteral("PlayerTimer");
  PlayerTimer.Tag = psIdle;
  PlayerTimer.OnTimer = [this] { PlayerTimerTimer(); };
  PlayerTimer.Sleeping = [this] { return PlayerTimer.Tag == psIdle; };
  ListMidiOutputs();
  ReadyThePlayer();
}

TMidiPlayerCore::~TMidiPlayerCore() { Shutdown(); }

void TMidiPlayerCore::ListMidiOutputs() {
  const int count = MidiOutput.NumDevs();
  MidiOutputList.clear();
  if (count == 0) {
    Notify(Tr(QStringLiteral("Sie haben keine Midi-Schnittstelle in Ihrem Conputer!\r\nEs ist keine "
                             "Midi-Ausgabe möglich!"),
              QStringLiteral("You have no midi interface!\r\nTherefore no midi playback posible!")));
    song_.Configuration.MidiOutputDeviceName.clear();
  }
  // At most 256 ports are listed; one whose ProductName throws is skipped, leaving a gap in the
  // DeviceIDs.
  for (int device = 0; device < std::min(count, kMaxMidiOutputs); ++device) {
    MidiOutput.SetDeviceID(device);
    try {
      MidiOutputList.push_back({NewDeviceHandle(), device, MidiOutput.ProductName()});
    } catch (...) {
      // a device whose name cannot be read is left out
    }
  }
  std::stable_sort(MidiOutputList.begin(), MidiOutputList.end(), [](const TDeviceList& a, const TDeviceList& b) {
    return QString::compare(SortKey(a), SortKey(b), Qt::CaseInsensitive) < 0;
  });
  MidiOutputListElm = std::int32_t(MidiOutputList.size());
}

// Also without any MIDI output: the instrument route needs the running timer.
void TMidiPlayerCore::ReadyThePlayer() {
  MidiPlayerFadeout = false;
  Playing = false;
  PlayerTimer.Tag = psIdle;
  PlayerTimer.SetEnabled(true);
  InitializeChasedData();
}

void TMidiPlayerCore::InitializeChasedData() { ChasedData.fill(TChasedChannel{}); }

bool TMidiPlayerCore::VSTRouteActive() const {
  const IInstrumentHost* host = host_;
  // host_ is read once, so the null test and VSTiLoaded see the same pointer.
  return window_.VSTiEnabled && host && host->VSTiLoaded() && UseVSTi;
}

bool TMidiPlayerCore::TakeTransition(TPlayerState from, TPlayerState to) {
  int expected = from;
  // The state moves only if it still holds `from`: after AutoStop or LoseThePort stored psIdle
  // mid-tick, AfterTick's psBusy to psReady fails and the player stays idle.
  return PlayerTimer.Tag.compare_exchange_strong(expected, to);
}

// --- Sending ----------------------------------------------------------------------

// A failing send to the port is noted; the caller holds the chain lock.
void TMidiPlayerCore::SendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  // The route follows UseVSTi: with no host set the message is dropped, and a port failure is only
  // flagged for the caller to handle.
  if (UseVSTi) {
    if (IInstrumentHost* host = host_) host->SendMidiData(status, data1, data2);
  } else if (!MidiOutput.PutShort(status, data1, data2)) {
    sendFailed_ = true;
  }
}

// The messages made with the song: the instrument's starts with $F0, the
// port's with the event's own status. One not made ready counts as a fault.
void TMidiPlayerCore::SendSysex(const TypMidiEvent& event) {
  const TSysexMessage* message = song_.SysexMessages.Find(event);
  if (!message) {
    NoteTickFault("a system-exclusive event was not ready to send");
    return;
  }
  if (UseVSTi) {
    if (IInstrumentHost* host = host_) host->SendSysex(message->Instrument);
  } else if (!MidiOutput.PutLong(message->Port)) {
    sendFailed_ = true;
  }
}

void TMidiPlayerCore::SendChasedData() {
  for (std::uint8_t c = 0; c < 16; ++c) {
    const TChasedChannel& chased = ChasedData[c];
    const std::uint8_t control = 0xB0 + c;
    SendShort(0xC0 + c, chased.Program, 0);
    SendShort(control, 7, chased.Volume);
    SendShort(control, 10, chased.Pan);
    SendShort(control, 11, chased.Expression);
    SendShort(control, 91, chased.Reverb);
    SendShort(control, 93, chased.Chorus);
  }
}

void TMidiPlayerCore::Chase(const TypMidiEvent& event) {
  TChasedChannel& chased = ChasedData[event.Command & 0x0F];
  const std::uint8_t first = event.Value[0];
  const std::uint8_t second = event.Value[1];
  switch (event.Command & 0xF0) {
    case 0xB0:
      switch (first) {
        case 0: chased.BankMSB = std::int8_t(second); break;
        case 7: chased.Volume = second; break;
        case 10: chased.Pan = second; break;
        case 11: chased.Expression = second; break;
        case 32: chased.BankLSB = std::int8_t(second); break;
        case 91: chased.Reverb = second; break;
        case 93: chased.Chorus = second; break;
        default: break;
      }
      break;
    case 0xC0: chased.Program = first; break;
    case 0xE0:
      chased.PitchBendLSB = first;
      chased.PitchBendMSB = second;
      break;
    default: break;
  }
}

void TMidiPlayerCore::HandleEvent(const TypMidiEvent& event) {
  const std::uint8_t status = event.Command;
  if (status == 0xF0 || status == 0xF7) {
    if (event.DLength > 0) SendSysex(event);
    return;
  }
  // Statuses from F1 up other than F7, and statuses below 80 hex, are dropped; each sent channel
  // event is then chased, so a later mid-song Play resends it.
  if (status < 0x80 || status > 0xEF) return;  // meta events and the head node
  SendShort(status, event.Value[0], event.Value[1]);
  Chase(event);
}

// --- Play, Stop, seek --------------------------------------------------------------

void TMidiPlayerCore::Play() {
  if (!song_.MidiFileLoaded) return;
  if (!UseVSTi && !OpenThePort()) return;
  // Starting mid-song first resends the chased program and controllers; a port that fails this is
  // marked lost and nothing plays.
  if (timePosition_ != 0 && !SentTheChase()) {
    portLost_ = true;
    Notify(UnreachableText(OutputName()));
    return;
  }
  const bool instrument = VSTRouteActive();
  QStringList failures;
  if (instrument) {
    WaitForTheTail();
    failures = host_.load()->PrepareForPlay();
  }
  // StartTime is the clock reading at position 0, in wrapping 32-bit ms: at NowMs 50,000 and
  // position 12,000 it is 38,000, and the tick's NowMs - StartTime gives 12,000 back.
  StartTime = std::uint32_t(NowMs()) - std::uint32_t(timePosition_.load());
  Playing = true;
  // plays_ lets calls queued from the player thread see that a newer Play came after them.
  ++plays_;
  if (instrument) {
    IInstrumentHost* host = host_;
    // The state is not set to ready here; StartClock does that after 1 output block, or 2 when the
    // total latency is 100 ms or more.
    host->ArmDelayStart(MidiPlayerDelayStart, host->AudioTotalLatencyTime() >= 100 ? 2 : 1);
  } else {
    PlayerTimer.Tag = psReady;
    PlayerTimer.Wake();
  }
  for (const QString& text : failures) Notify(text);
}

// Under the lock, which a tail tick may hold for a while.
bool TMidiPlayerCore::SentTheChase() {
  const std::lock_guard lock(song_.ChainMutex());
  SendChasedData();
  return !std::exchange(sendFailed_, false);
}

// A Play during the instrument's tail ends the tail, within 11 polls.
void TMidiPlayerCore::WaitForTheTail() {
  // Clearing the flag makes the tail's next pass go idle; up to 11 sleeps of 2 ms, about 22 ms,
  // are spent before the state is forced idle.
  if (!MidiPlayerFadeout.exchange(false)) return;
  for (int polls = 0; State() != psIdle; ++polls) {
    if (polls == kTailPolls) {
      ForceIdle();
      return;
    }
    SleepMs(kTailPollMs);
  }
}

// Under the lock, so that a tail tick still rendering finishes first.
void TMidiPlayerCore::ForceIdle() {
  const std::lock_guard lock(song_.ChainMutex());
  MidiPlayerFadeout = false;
  PlayerTimer.Tag = psIdle;
}

void TMidiPlayerCore::StartClock() {
  if (!Playing) return;
  // Resetting StartTime keeps the wait for the first output blocks out of the played time; no Wake
  // comes if the tick already left idle.
  StartTime = std::uint32_t(NowMs()) - std::uint32_t(timePosition_.load());
  if (TakeTransition(psIdle, psReady)) PlayerTimer.Wake();
}

void TMidiPlayerCore::Stop() {
  if (!song_.MidiFileLoaded) return;
  if (!Playing.exchange(false)) {
    Rewind();
    return;
  }
  {
    const std::lock_guard lock(song_.ChainMutex());
    SilenceLocked();
  }
  // The 10 ms pause comes between the burst and closing the port; the instrument route has no port
  // to close.
  SleepMs(kCloseDelayMs);
  if (!UseVSTi) MidiOutput.Close();
}

void TMidiPlayerCore::SilenceLocked() {
  // On the instrument route the state is left to the next tick's AfterTick, which moves psBusy to
  // psFadeOut; on the port route idle is stored at once.
  if (VSTRouteActive())
    MidiPlayerFadeout = true;  // the tick renders the instrument's release tail
  else
    PlayerTimer.Tag = psIdle;
  for (std::uint8_t c = 0; c < 16; ++c) {
    SendShort(0xB0 + c, 120, 0);  // all sound off
    SendShort(0xB0 + c, 123, 0);  // all notes off
  }
  if (std::exchange(sendFailed_, false)) portLost_ = true;  // playback ends anyway; the next Play says so
}

void TMidiPlayerCore::Rewind() {
  const std::lock_guard lock(song_.ChainMutex());
  timePosition_ = 0;
  for (TMyTrack& track : song_.MidiTrack) track.TrkPlayEvent = track.TrkFirstEvent;
}

void TMidiPlayerCore::MoveToTimePosition(std::int32_t ms) {
  if (Playing || !song_.MidiFileLoaded || ms > SongLength) return;
  const std::lock_guard lock(song_.ChainMutex());
  InitializeChasedData();
  const std::size_t tracks = std::min<std::size_t>(song_.NumberOfSourceTracks + 1u, song_.MidiTrack.size());
  for (std::size_t t = 0; t < tracks; ++t) {
    TMyTrack& track = song_.MidiTrack[t];
    PtrMidiEvent event = track.TrkFirstEvent;
    if (!event) continue;
    // The first node is stepped over when it has a successor, so chasing starts at the first real
    // event.
    if (event->NextEvent) event = event->NextEvent;
    // With events at 0, 500 and 1000 ms and a seek to 1000, the first two are chased and the
    // pointer rests on 1000, which the tick sends when due.
    while (event->TimePosition < ms) {  // what lies ahead is sent when it is due
      Chase(*event);
      if (!event->NextEvent) break;
      event = event->NextEvent;
    }
    track.TrkPlayEvent = event;
  }
  timePosition_ = ms;
}

void TMidiPlayerCore::ChooseMidiPort() {
  if (MidiOutputListElm <= 0) return;
  const auto entries = std::span(MidiOutputList).first(std::size_t(MidiOutputListElm));
  QString& stored = song_.Configuration.MidiOutputDeviceName;
  // The search runs from the end, so of two entries with the stored name the later one in the
  // sorted list wins.
  const auto named = std::find_if(entries.rbegin(), entries.rend(),
                                  [&](const TDeviceList& entry) { return entry.Name == stored; });
  const TDeviceList& chosen = named != entries.rend() ? *named : entries.front();
  stored = chosen.Name;
  window_.VSTiLatency = 0;
  UseVSTi = false;
  MidiOutput.SetDeviceID(chosen.DeviceID);
}

void TMidiPlayerCore::Shutdown() {
  if (Playing) Stop();
  PlayerTimer.Shutdown();
}

// --- The tick ---------------------------------------------------------------------

// A fault ends the tick; the next one carries on.
void TMidiPlayerCore::PlayerTimerTimer() {
  // Claiming psReady to psBusy means a tick plays only from the ready state; exceptions are caught
  // so AfterTick still moves the state on.
  if (TakeTransition(psReady, psBusy)) {
    const std::lock_guard lock(song_.ChainMutex());
    if (Playing) {
      try {
        PlayDueEvents();
      } catch (const std::exception& fault) {
        NoteTickFault(fault.what());
      } catch (...) {
        NoteTickFault("unknown");
      }
    }
    AfterTick();
  }
  // This test follows AfterTick in the same call, so a tick that just entered psFadeOut renders
  // the tail's first slice at once.
  if (TakeTransition(psFadeOut, psFadeOutBusy)) {
    const std::lock_guard lock(song_.ChainMutex());
    RenderTail();
  }
}

void TMidiPlayerCore::PlayDueEvents() {
  timePosition_ = std::int32_t(std::uint32_t(NowMs()) - StartTime);
  // At SongLength 60,000 the first tick past 62,500 ms calls AutoStop.
  if (std::int64_t(timePosition_) > std::int64_t(SongLength) + kAutoStopAfterMs) {
    AutoStop();
    return;
  }
  // On the instrument route events go out VSTiLatency ms early: at position 10,000 with latency
  // 30, events up to 10,030 are sent.
  const std::int64_t sendTime = std::int64_t(timePosition_) + (UseVSTi ? window_.VSTiLatency.load() : 0);
  const std::size_t tracks = std::min<std::size_t>(song_.NumberOfSourceTracks + 1u, song_.MidiTrack.size());
  for (std::size_t t = 0; t < tracks; ++t) SendTrack(t, sendTime);
  // A port failure in any track ends playback once all tracks were tried; no audio is rendered for
  // that tick.
  if (std::exchange(sendFailed_, false)) {
    LoseThePort();
    return;
  }
  RenderSong();
}

void TMidiPlayerCore::SendTrack(std::size_t t, std::int64_t sendTime) {
  TMyTrack& track = song_.MidiTrack[t];
  PtrMidiEvent event = track.TrkPlayEvent;
  if (!event) return;
  while (event->TimePosition <= sendTime) {
    HandleEvent(*event);
    if (!event->NextEvent) break;  // the chain's last event: passed over again later
    event = event->NextEvent;
  }
  track.TrkPlayEvent = event;
}

void TMidiPlayerCore::Render(std::int32_t from, std::int32_t to) {
  IInstrumentHost* host = host_;
  // One slice per ms from from+1 to `to`: from 0 to 10, ms 1 to 9 give 352 bytes each and ms 10
  // gives 360, 3528 bytes or 441 frames.
  for (std::int64_t ms = std::int64_t(from) + 1; ms <= to; ++ms) host->PutNewData(SliceBytes(ms));
}

// A gap of 100 ms or more (a stalled thread, a seek) is skipped, not rendered in a burst.
void TMidiPlayerCore::RenderSong() {
  if (!VSTRouteActive()) return;
  IInstrumentHost* host = host_;
  const std::int32_t last = host->VSTiLastPutTime;
  const std::int32_t now = timePosition_;
  if (last >= now) return;
  // At last 5,000 and now 5,150 nothing is rendered and VSTiLastPutTime jumps to 5,150.
  if (std::int64_t(now) - last < kRenderGapLimitMs) Render(last, now);
  host->VSTiLastPutTime = now;
}

void TMidiPlayerCore::AfterTick() {
  if (MidiPlayerFadeout) {
    if (IInstrumentHost* host = host_) {
      // The tail gets its own clock: VSTiStartCounter marks its start and VSTiLastPutTime restarts
      // at 0, so RenderTail counts ms since Stop.
      host->VSTiStartCounter = NowMs();
      host->VSTiLastPutTime = 0;
    }
    TakeTransition(psBusy, psFadeOut);
  } else {
    TakeTransition(psBusy, psReady);
  }
}

void TMidiPlayerCore::RenderTail() {
  if (!VSTRouteActive()) {
    MidiPlayerFadeout = false;
    TakeTransition(psFadeOutBusy, psIdle);
    return;
  }
  IInstrumentHost* host = host_;
  const std::int64_t elapsed = NowMs() - host->VSTiStartCounter;
  host->VSTiTimeCounter = elapsed;
  // A cleared flag means Play ended the tail in WaitForTheTail; going idle lets its poll finish.
  if (!MidiPlayerFadeout) {
    TakeTransition(psFadeOutBusy, psIdle);
  } else if (elapsed >= kTailMs) {
    MidiPlayerFadeout = false;
    TakeTransition(psFadeOutBusy, psIdle);
  } else {
    // Unlike RenderSong there is no gap limit, so a late tail tick renders every missed ms; the
    // state returns to psFadeOut for the next tick.
    Render(host->VSTiLastPutTime, std::int32_t(elapsed));
    host->VSTiLastPutTime = std::int32_t(elapsed);
    TakeTransition(psFadeOutBusy, psFadeOut);
  }
}

// The song ended: Stop's sequence on the player thread, which holds the lock;
// the port closes on the GUI thread at least 10 ms later, unless a Play came first.
void TMidiPlayerCore::AutoStop() {
  // exchange lets only the first of AutoStop, Stop and LoseThePort act on one playback.
  if (!Playing.exchange(false)) return;
  SilenceLocked();
  autoStopPlays_ = plays_.load();
  closeAfterAutoStop_.Queue();
}

void TMidiPlayerCore::CloseAfterAutoStop() {
  SleepMs(kCloseDelayMs);
  // The port closes only if no Play happened since the auto stop, playback is still off and the
  // port route is in use.
  if (plays_ == autoStopPlays_ && !Playing && !UseVSTi) MidiOutput.Close();
}

// --- Failures on the player thread ------------------------------------------------

// Nothing more goes to the dead port: no burst; it was closed by the failing send.
void TMidiPlayerCore::LoseThePort() {
  if (!Playing.exchange(false)) return;
  PlayerTimer.Tag = psIdle;
  portLost_ = true;
  lostPlays_ = plays_.load();
  reportLostPort_.Queue();
}

// The window shows the stop unless a Play came first.
void TMidiPlayerCore::ReportLostPort() {
  // The lost-port text is always shown; only the window's stopped display depends on no newer
  // Play.
  if (plays_ == lostPlays_ && !Playing) window_.ShowPlaybackStopped();
  Notify(LostPortText(OutputName()));
}

// A Play after a lost port tries it again and says so when it still fails.
bool TMidiPlayerCore::OpenThePort() {
  if (MidiOutput.NumDevs() > 0 && MidiOutput.Open()) {
    portLost_ = false;
    return true;
  }
  // A failed open is announced only after a lost port; otherwise Play returns without a message.
  if (portLost_) Notify(UnreachableText(OutputName()));
  return false;
}

// The chosen port's name as listed.
QString TMidiPlayerCore::OutputName() const {
  const std::int32_t device = MidiOutput.DeviceID();
  for (const TDeviceList& entry : MidiOutputList)
    if (!entry.VSTi && entry.DeviceID == device) return entry.Name;
  return song_.Configuration.MidiOutputDeviceName;
}

// Counted always; the first one's text is kept without allocating and shown.
void TMidiPlayerCore::NoteTickFault(const char* what) {
  // The post-increment lets only the first fault through; later ones only raise the count.
  if (tickFaults_++ > 0) return;
  // At most 255 bytes are copied and the zeroed last byte stays, so the text always ends in a
  // terminator.
  std::strncpy(tickFaultText_.data(), what, tickFaultText_.size() - 1);
  // The release store pairs with the acquire load in ReportTickFault, so the GUI thread reads the
  // finished text.
  tickFaultTold_.store(true, std::memory_order_release);
  reportTickFault_.Queue();
}

void TMidiPlayerCore::ReportTickFault() {
  if (!tickFaultTold_.load(std::memory_order_acquire)) return;
  Notify(TickFaultText(tickFaultText_.data()));
}
