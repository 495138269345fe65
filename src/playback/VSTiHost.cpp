/*
 * Hosts the software instrument's audio path, or falls back to a MIDI port. The pipeline is an
 * output mixer whose DSP callback runs per output block, a push stream feeding that mixer, and a
 * decoding mixer holding the instrument; PutNewData pulls rendered audio from the decoding mixer
 * into the push stream. The constructor picks a device and marks set-up due, SetupVSTi builds the
 * pipeline and picks the output, and PrepareForPlay then ArmDelayStart ready each Play. Threads
 * hand over through the song's chain mutex, atomics and a locked failure list.
 */
#include "playback/VSTiHost.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <span>

#include "base/Language.h"
#include "base/Notifier.h"
#include "model/SongModel.h"
#include "playback/MidiPlayerCore.h"
#include "playback/PlaybackWindow.h"
#include "playback/TransportDisplay.h"
#include "platform/SoftwareInstrument.h"

namespace {

constexpr std::uint32_t kFrameBytes = 8;
// 44,100 frames of two 4-byte floats make 352,800 bytes.
constexpr std::uint32_t kDrainBytes = 352800;  // one second at 44,100 Hz
constexpr std::int32_t kDspPriority = 1000;
constexpr int kMinWindowsMajor = 5;
// Floats of the buffers audio passes through a piece at a time.
constexpr std::size_t kPieceFloats = 4096;

enum TPutFailure { pfGetData = 0, pfShortRead = 1, pfPutData = 2 };

QString ErrorText() { return BassErrorText(AudioErrorGetCode()); }

// Queues `bytes` of silence into `stream` in pieces; false on a failing put.
bool QueueSilence(TAudioHandle stream, std::uint32_t bytes) {
  static const std::array<float, kPieceFloats> zeros{};
  while (bytes > 0) {
    const std::uint32_t piece = std::min<std::uint32_t>(bytes, kPieceFloats * sizeof(float));
    if (AudioStreamPutData(stream, zeros.data(), piece) < 0) return false;
    bytes -= piece;
  }
  return true;
}

}  // namespace

TVSTiHost::TVSTiHost(TSongModel& song, TMidiPlayerCore& player, IPlaybackWindow& window)
    : song_(song), player_(player), window_(window) {
  VSTinstrum.FileName = FirstSoundFont();
  VSTinstrum.fLeft = window_.ReadStoredInt(QStringLiteral("VSTiFormLeft"), 0);
  VSTinstrum.fTop = window_.ReadStoredInt(QStringLiteral("VSTiFormTop"), 0);
  // Without a sound font, or on a reported major version of 5 or less, no device list is built and
  // the port route is taken.
  if (VSTinstrum.FileName.isEmpty() || window_.ReportedWindowsMajorVersion() <= kMinWindowsMajor) {
    AudioOutDeviceListElm = 0;
    ChooseMidiPort();
    return;
  }
  AudioSetConfig(kAudioConfigFloatDsp, 1);
  AudioSetConfig(kAudioConfigDeviceFollow, 0);
  ProbeDevices();
  // If no device opens, the port route is taken, which switches the stored setting off too.
  if (AudioOutDeviceList.empty()) {
    ChooseMidiPort();
    return;
  }
  ChooseAudioDevice();
  // Set-up is left to SetupVSTi, and setupDue_ marks that it is pending.
  if (window_.VSTiEnabled)
    setupDue_ = true;
  else
    ChooseMidiPort();
}

TVSTiHost::~TVSTiHost() {
  // The output stops before its streams are freed.
  if (AudioPlaying) {
    AudioPlaying = false;
    AudioChannelStop(AudioMixerStreamHandle);
  }
  AudioStreamFree(AudioMixerStreamHandle);  // the output closes: its thread is out of its last block
  AudioMixerStreamHandle = 0;
  // The instrument leaves the decoding mixer before its handle is freed.
  if (VSTinstrum.Handle > kMissingFileHandle) {
    AudioMixerChannelRemove(VSTinstrum.Handle);
    AudioStreamFree(VSTinstrum.Handle);
  }
  AudioStreamFree(VSTiPutStreamHandle);
  AudioStreamFree(VSTiMixerStreamHandle);
  if (BASSisOK) {
    // The output device is selected first so that AudioFree releases it; BASSisOK is cleared only
    // when that succeeds.
    AudioSetDevice(AudioOutDeviceID);
    if (AudioFree())
      BASSisOK = false;
    else
      Notify(QStringLiteral("\"BASS_Free\": ") + ErrorText());
  }
}

QString TVSTiHost::GetBassError() const { return ErrorText(); }

// --- Devices ---------------------------------------------------------------------

void TVSTiHost::ProbeDevices() {
  TAudioDeviceInfo info;
  // Device numbers from 1 are read until the info call fails. Each enabled device is listed only
  // if it opens at the instrument's rate, and it is closed again at once.
  for (int device = 1; device <= kMaxAudioDevices && AudioGetDeviceInfo(device, info); ++device) {
    if (info.Enabled && AudioInit(device, kInstrumentRate))
      AudioOutDeviceList.push_back({false, device, info.Driver, 0, false, info.Name});
    AudioFree();
  }
  CleanAndSortDevices(AudioOutDeviceList);
  AudioOutDeviceListElm = std::int32_t(AudioOutDeviceList.size());
}

// The last entry of the stored name, else the first, whose name is stored.
void TVSTiHost::ChooseAudioDevice() {
  const QString stored = window_.StoredAudioOutDeviceName();
  // Searching from the back makes the last of several same-named devices win. The list is not
  // empty here, because the constructor checked it.
  const auto named = std::find_if(AudioOutDeviceList.rbegin(), AudioOutDeviceList.rend(),
                                  [&](const TDeviceList& entry) { return entry.Name == stored; });
  if (named != AudioOutDeviceList.rend()) {
    AudioOutDeviceID = named->DeviceID;
    return;
  }
  AudioOutDeviceID = AudioOutDeviceList.front().DeviceID;
  // Storing the fallback's name lets the next start find it.
  window_.StoreAudioOutDeviceName(AudioOutDeviceList.front().Name);
}

// The port route for this run; the next start reads the switch off too.
void TVSTiHost::ChooseMidiPort() {
  window_.VSTiEnabled = false;
  window_.VSTiEnabledSetting = false;
  player_.ChooseMidiPort();
}

// --- Set-up ----------------------------------------------------------------------

void TVSTiHost::SetupVSTi() {
  // The flag is cleared first, so set-up runs once however it ends.
  setupDue_ = false;
  ShowWaitWindow();
  SetupAudio();
  bool added = false;
  // The instrument is loaded only into a running pipeline and listed only once it is loaded;
  // ChooseOutput is told whether that happened.
  if (AudioPlaying) {
    LoadVSTInstrument();
    if (VSTiLoaded()) {
      AddInstrumentEntry();
      added = true;
    }
  }
  ChooseOutput(added);
  HideWaitWindow();
}

void TVSTiHost::AddInstrumentEntry() {
  ::TDeviceList entry;
  entry.DeviceHandle = 2000000 + QRandomGenerator::global()->bounded(99999u);
  entry.DeviceID = kVSTiDeviceID;
  entry.Name = VSTinstrum.Name;
  entry.VSTi = VSTinstrum.isOK;
  entry.VSTiHandle = VSTinstrum.Handle;
  entry.VSTiUniqueID = VSTinstrum.uniqueID;
  player_.MidiOutputList.push_back(entry);
  player_.MidiOutputListElm = std::int32_t(player_.MidiOutputList.size());
}

// The last entry of the stored name; else the instrument when it was just
// added (a first start plays through it), else the first entry.
void TVSTiHost::ChooseOutput(bool instrumentAdded) {
  // With no entries, the output is left unchanged.
  if (player_.MidiOutputListElm <= 0) return;
  // Only the counted entries are searched, from the back, so a duplicate name picks the last one.
  const auto entries = std::span(player_.MidiOutputList).first(std::size_t(player_.MidiOutputListElm));
  QString& stored = song_.Configuration.MidiOutputDeviceName;
  const auto named = std::find_if(entries.rbegin(), entries.rend(),
                                  [&](const ::TDeviceList& entry) { return entry.Name == stored; });
  const ::TDeviceList& chosen =
      named != entries.rend() ? *named : (instrumentAdded ? entries.back() : entries.front());
  // The stored name is rewritten to the chosen entry, so a name that is not found is replaced.
  stored = chosen.Name;
  player_.UseVSTi = chosen.VSTi;
  if (chosen.VSTi) {
    window_.ShowVolumeLabel();
    // With the instrument as output, events go out the buffer time ahead; a port needs no lead.
    window_.VSTiLatency = std::int32_t(AudioBufferTime);
  } else {
    player_.MidiOutput.SetDeviceID(chosen.DeviceID);
    window_.VSTiLatency = 0;
  }
}

bool TVSTiHost::SetupAudio() {
  QStringList messages;
  TAudioPipeline fresh;
  // The pipeline is built separately and copied in only when complete, so a failure keeps the
  // current one. Messages are shown either way.
  const bool up = BuildPipeline(AudioOutDeviceID, fresh, messages);
  if (up) static_cast<TAudioPipeline&>(*this) = fresh;
  for (const QString& text : messages) Notify(text);
  return up;
}

bool TVSTiHost::BuildPipeline(std::int32_t device, TAudioPipeline& p, QStringList& messages) {
  p.AudioOutDeviceID = device;
  // Each failure records its text with the library's error and frees what was built so far,
  // keeping only the device number.
  auto fail = [&](const QString& text) {
    messages << text + ErrorText();
    FreePipeline(p);
    return false;
  };
  if (!AudioInit(device, kInstrumentRate))
    return fail(QStringLiteral("Failed to init selected audio device: "));
  p.BASSisOK = true;
  p.AudioUpdatePeriod = std::uint32_t(std::max(0, AudioGetConfig(kAudioConfigUpdatePeriod)));
  if (AudioGetInfo(p.BASSInfo)) {
    // A reported latency of -1 counts as 0.
    p.AudioLatencyTime = p.BASSInfo.Latency == -1 ? 0 : std::uint32_t(p.BASSInfo.Latency);
  } else {
    p.AudioLatencyTime = 0;
    messages << QStringLiteral("Can't read \"BASSInfo\": ") + ErrorText();
  }
  // The requested buffer is the update period plus the minimum buffer plus 1, for example 10 + 40
  // + 1 = 51.
  p.AudioBufferTime = p.AudioUpdatePeriod + std::uint32_t(p.BASSInfo.MinBuf) + 1;
  if (!AudioSetConfig(kAudioConfigBuffer, int(p.AudioBufferTime)))
    messages << QStringLiteral("Can't set \"BASS_CONFIG_BUFFER\" to 60: ") + ErrorText();
  // The value read back is the one used; if it cannot be read, 500 is assumed.
  const int readBack = AudioGetConfig(kAudioConfigBuffer);
  if (readBack == -1) {
    p.AudioBufferTime = 500;
    messages << QStringLiteral("Can't read \"BASS_CONFIG_BUFFER\": ") + ErrorText();
  } else {
    p.AudioBufferTime = std::uint32_t(readBack);
  }
  p.AudioTotalLatencyTime = p.AudioBufferTime + p.AudioLatencyTime;
  p.DeviceSampleRate = std::uint32_t(ChooseDeviceSampleRate(p.BASSInfo));
  p.SampleRate = p.DeviceSampleRate;
  p.AudioLatencyBytes = LatencyBytes(p.AudioBufferTime, p.DeviceSampleRate);
  // One frame is two floats, so dividing the bytes by 8 gives frames.
  p.AudioLatencySamples = p.AudioLatencyBytes / kFrameBytes;
  p.AudioHintString = AudioHintText({p.BASSInfo.MinBuf, p.AudioLatencyTime, p.AudioUpdatePeriod,
                                     p.AudioBufferTime, p.DeviceSampleRate});

  p.AudioMixerStreamHandle = AudioMixerCreate(int(p.DeviceSampleRate), 2, TAudioMixerKind::Output);
  if (!p.AudioMixerStreamHandle) return fail(QStringLiteral("ERR: Creating mixer stream: "));
  // The DSP calls MixerDSPProc on the host, not on the pipeline, so it still reaches the host
  // after a swap.
  p.AudioMixerDSPHandle =
      AudioChannelSetDsp(p.AudioMixerStreamHandle, [this](std::uint32_t bytes) { MixerDSPProc(bytes); }, kDspPriority);
  if (!p.AudioMixerDSPHandle) return fail(QStringLiteral("ERR: Creating mixer DSP stream: "));
  p.VSTiPutStreamHandle = AudioPushStreamCreate(kInstrumentRate, 2);
  if (!p.VSTiPutStreamHandle) return fail(QStringLiteral("ERR: Creating VSTi put stream: "));
  if (!AudioMixerAddChannel(p.AudioMixerStreamHandle, p.VSTiPutStreamHandle))
    return fail(QStringLiteral("Adding VSTi mixer stream: "));
  p.VSTiMixerStreamHandle = AudioMixerCreate(kInstrumentRate, 2, TAudioMixerKind::Decoding);
  if (!p.VSTiMixerStreamHandle) return fail(QStringLiteral("ERR: Creating VSTi mixer stream: "));
  // The push stream starts with the latency's worth of silence, so the output has audio ahead of
  // the first instrument data.
  if (!QueueSilence(p.VSTiPutStreamHandle, p.AudioLatencyBytes))
    return fail(QStringLiteral("ERR: Putting \"VSTiPutStreamHandle\": "));
  if (!AudioChannelPlay(p.AudioMixerStreamHandle, true)) return fail(QStringLiteral("Error playing mixer stream: "));
  // AudioPlaying is set last, so FreePipeline stops only an output that actually started.
  p.AudioPlaying = true;
  return true;
}

// The output closes first, so that its thread reads nothing freed after it.
void TVSTiHost::FreePipeline(TAudioPipeline& p) {
  if (p.AudioPlaying) AudioChannelStop(p.AudioMixerStreamHandle);
  for (TAudioHandle handle : {p.AudioMixerStreamHandle, p.VSTiPutStreamHandle, p.VSTiMixerStreamHandle})
    if (handle) AudioStreamFree(handle);
  // The device is freed only if it was opened and can be selected.
  if (p.BASSisOK && AudioSetDevice(p.AudioOutDeviceID)) AudioFree();
  const std::int32_t device = p.AudioOutDeviceID;
  p = TAudioPipeline{};
  p.AudioOutDeviceID = device;
}

void TVSTiHost::LoadVSTInstrument() {
  loaded_ = false;
  TVSTiRec& vsti = VSTinstrum;
  if (QFileInfo(vsti.FileName).isFile())
    vsti.Handle = AudioInstrumentCreate(kInstrumentRate, 2, vsti.FileName);
  else
    vsti.Handle = kMissingFileHandle;
  // A missing file gets kMissingFileHandle and a notice. A zero handle from creation returns
  // without a notice.
  if (vsti.Handle == kMissingFileHandle) {
    Notify(QStringLiteral("File not found: \"") + vsti.FileName + u'"');
    return;
  }
  if (vsti.Handle == 0) return;
  // The volume starts from the stored value through VolumeGain; a failure here only notifies.
  if (!AudioChannelSetVolume(vsti.Handle, VolumeGain(window_.StoredVolumeValue())))
    Notify(Tr(QStringLiteral("\"BASS_ChannelSetAttribute\" Fehler: "),
              QStringLiteral("\"BASS_ChannelSetAttribute\" error: ")) + ErrorText());
  TInstrumentInfo info;
  // Only an instrument with the expected unique ID, an editor and flag 1 is named and attached.
  // Any other instrument keeps its handle but stays unattached, and loaded_ stays false.
  if (!AudioInstrumentGetInfo(vsti.Handle, info) || info.UniqueID != kInstrumentUniqueID || !info.HasEditor ||
      info.InstrumentFlag != 1)
    return;
  vsti.initDelay = info.InitialDelay;
  vsti.uniqueID = info.UniqueID;
  vsti.Name = QString::fromLatin1(kVSTiName);
  const TAudioHandle handle = vsti.Handle;
  const bool callbackSet = AudioInstrumentSetCallback(
      handle, [this, handle](std::int32_t action, std::int32_t opcode, std::int32_t, std::intptr_t) {
        bool reread = false;
        const std::intptr_t answer = HostCallbackAnswer(action, opcode, &reread);
        TInstrumentInfo again;
        if (reread && AudioInstrumentGetInfo(handle, again)) VSTinstrum.initDelay = again.InitialDelay;
        return answer;
      });
  if (!callbackSet) Notify(QStringLiteral("Fehler beim SetCallback von VSTinstrum"));
  // The instrument joins the decoding mixer, and loaded_ records whether that worked.
  AttachInstrument(VSTiMixerStreamHandle);
}

bool TVSTiHost::AttachInstrument(TAudioHandle mixer) {
  VSTinstrum.isOK = AudioMixerAddChannel(mixer, VSTinstrum.Handle);
  loaded_ = VSTinstrum.isOK;
  return VSTinstrum.isOK;
}

// --- The switch ------------------------------------------------------------------

// The new device opens while the player goes on; only the hand-over of the
// streams and the instrument holds the chain lock, and the old device closes
// after it.
bool TVSTiHost::SwitchAudioDevice(std::int32_t device) {
  QStringList messages;
  TAudioPipeline fresh;
  const bool up = BuildPipeline(device, fresh, messages);
  if (up) {
    {
      const std::lock_guard lock(song_.ChainMutex());
      // Only an attached instrument is moved: it leaves the old decoding mixer before the swap and
      // joins the new one after it.
      const bool instrument = VSTinstrum.Handle > kMissingFileHandle && loaded_;
      if (instrument) AudioMixerChannelRemove(VSTinstrum.Handle);
      std::swap(static_cast<TAudioPipeline&>(*this), fresh);
      if (instrument) AttachInstrument(VSTiMixerStreamHandle);
      // The lead time follows the new buffer only when the instrument is the output.
      if (player_.UseVSTi) window_.VSTiLatency = std::int32_t(AudioBufferTime);
    }
    FreePipeline(fresh);  // now the old device's
  }
  // The current device is selected again, because building opened another one; after a failure the
  // current device is still the old one.
  AudioSetDevice(AudioOutDeviceID);
  for (const QString& text : messages) Notify(text);
  return up;
}

// --- The player's side -------------------------------------------------------------

void TVSTiHost::SendMidiData(std::uint8_t command, std::uint8_t data1, std::uint8_t data2) {
  // The status byte goes in bits 16-23, then data1 and data2: 0x90, 60, 100 gives 0x903C64.
  AudioInstrumentProcessEventRaw(VSTinstrum.Handle, std::uint32_t(command) * 65536 + data1 * 256u + data2);
}

void TVSTiHost::SendSysex(QByteArrayView bytes) { AudioInstrumentProcessEventRaw(VSTinstrum.Handle, bytes); }

void TVSTiHost::PutNewData(std::uint32_t bytes) {
  if (!AudioPlaying) return;
  std::array<float, kPieceFloats> samples;
  while (bytes > 0) {
    // Pieces are at most 16,384 bytes, so 20,000 bytes go as 16,384 then 3,616.
    const std::uint32_t piece = std::min<std::uint32_t>(bytes, kPieceFloats * sizeof(float));
    const std::int64_t read = AudioChannelGetData(VSTiMixerStreamHandle, samples.data(), piece);
    // Any error or short read stops this call, and the remaining bytes are not put.
    if (read < 0) {
      QueueFailure(pfGetData, QStringLiteral("\"VSTi Mixer\" GetData Error: ") + ErrorText());
      return;
    }
    if (read < piece) {
      QueueFailure(pfShortRead, Tr(QStringLiteral("\"VSTi Mixer\" GetData nicht genug: BR/BTP = "),
                                   QStringLiteral("\"VSTi Mixer\" GetData not enough: BR/BTP = ")) +
                                    QString::number(read) + u'/' + QString::number(piece) + QStringLiteral(", ") +
                                    ErrorText());
      return;
    }
    if (AudioStreamPutData(VSTiPutStreamHandle, samples.data(), piece) < 0) {
      QueueFailure(pfPutData, QStringLiteral("\"VSTi Mixer\" PutData: ") + ErrorText());
      return;
    }
    bytes -= piece;
  }
}

// The first failure of each kind per Play; the player thread does not wait.
void TVSTiHost::QueueFailure(int kind, const QString& text) {
  // exchange lets only the first failure of each kind through until PrepareForPlay resets the
  // flags.
  if (reported_[std::size_t(kind)].exchange(true)) return;
  {
    const std::lock_guard lock(failuresMutex_);
    failures_ << text;
  }
  // ShowQueuedFailures later takes the list under the same mutex.
  showFailures_.Queue();
}

void TVSTiHost::ShowQueuedFailures() {
  QStringList texts;
  {
    const std::lock_guard lock(failuresMutex_);
    // Swapping empties the list under the lock, and the notices are shown after it is released.
    texts.swap(failures_);
  }
  for (const QString& text : texts) Notify(text);
}

QStringList TVSTiHost::PrepareForPlay() {
  QStringList messages;
  const std::lock_guard lock(song_.ChainMutex());
  player_.MidiPlayerFadeout = false;
  player_.PlayerTimer.Tag = psIdle;
  VSTiLastPutTime = 0;
  Drain(messages);
  // A zero-length put returns the bytes still queued. If there are any, resetting the position
  // clears them, and a second count checks the result.
  if (AudioStreamPutData(VSTiPutStreamHandle, nullptr, 0) > 0) {
    if (!AudioChannelSetPosition(VSTiPutStreamHandle, 0))
      messages << QStringLiteral("SetPos = 0 \"VSTiPutStreamHandle\" error: ") + ErrorText();
    if (AudioStreamPutData(VSTiPutStreamHandle, nullptr, 0) > 0)
      messages << QStringLiteral("BytesQueued > 0 \"VSTiPutStreamHandle\" = BAAAAAAAAAAAAD !!!!!");
  }
  for (std::atomic<bool>& reported : reported_) reported = false;
  return messages;
}

// One second of the instrument's stale audio, read and thrown away.
bool TVSTiHost::Drain(QStringList& messages) {
  std::array<float, kPieceFloats> samples;
  // One second is 21 full pieces of 16,384 bytes and a last piece of 8,736.
  for (std::uint32_t left = kDrainBytes; left > 0;) {
    const std::uint32_t piece = std::min<std::uint32_t>(left, kPieceFloats * sizeof(float));
    if (AudioChannelGetData(VSTiMixerStreamHandle, samples.data(), piece) < 0) {
      messages << Tr(QStringLiteral("\"VSTi Mixer\" GetData Fehler: "), QStringLiteral("\"VSTi Mixer\" GetData error: ")) +
                      ErrorText();
      return false;
    }
    left -= piece;
  }
  return true;
}

// The pre-roll and the count go in together: no block passes between them.
void TVSTiHost::ArmDelayStart(std::atomic<std::int32_t>& delayStart, std::int32_t blocks) {
  const bool armed = AudioMixerRunLocked(AudioMixerStreamHandle, [&] {
    QueueSilence(VSTiPutStreamHandle, AudioLatencyBytes);
    delayStart = blocks;
  });
  // If the lock cannot be taken, only the count is set and no pre-roll is queued.
  if (!armed) delayStart = blocks;
}

void TVSTiHost::SetVolumeGain(float gain) { AudioChannelSetVolume(VSTinstrum.Handle, gain); }

void TVSTiHost::MixerDSPProc(std::uint32_t bytes) {
  // This runs once per output block, on the output's thread.
  AudioMixerBytesCnt += bytes;
  std::atomic<std::int32_t>& count = player_.MidiPlayerDelayStart;
  std::int32_t blocks = count;
  // One is taken off only while the count is at least 1, and a failed exchange reloads blocks. The
  // call that takes the count from 1 to 0 starts the clock, so 3 armed blocks start it on the
  // third call.
  while (blocks >= 1 && !count.compare_exchange_weak(blocks, blocks - 1)) {
  }
  if (blocks == 1) player_.StartClock();
}
