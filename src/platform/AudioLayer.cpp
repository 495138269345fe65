/*
 * Implements the audio layer's free functions on one process-wide table of channels and
 * initialised devices, guarded by a mutex held only for lookups and changes. Most public calls
 * first ask the test backend whether to fail (Injected), then run their body inside Guarded, which
 * turns exceptions into error codes, and end in Succeed or Fail to set the thread's last code.
 * Objects are shared channels looked up by handle and cast down to the kind each call needs. A
 * second, topology mutex lets only one change of mixer membership or freeing happen at a time. The
 * current device is kept per thread.
 */
#include "platform/AudioLayer.h"

#include <cmath>
#include <map>
#include <mutex>
#include <new>

#include "platform/AudioChannels.h"

namespace {
// NextHandle only ever increments, so handles are not reused within a run.
constexpr TAudioHandle kFirstHandle = 0x10000;  // far from device numbers and the host's marks 0 and 1
constexpr int kDefaultBufferMs = 500;
constexpr int kMaxBufferMs = 5000;
// This is integer division, so the period is truncated if the block rate does not divide 1000.
constexpr int kUpdatePeriodMs = 1000 / kAudioBlocksPerSecond;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
// 5000 ms at 192000 Hz gives 5000 x 192000 / 1000 = 960000 frames, the most that any buffer
// setting can ask for at any accepted rate.
constexpr std::size_t kLargestLeadInFrames = std::size_t(kMaxBufferMs) * kMaxRate / 1000;
constexpr std::size_t kPushStreamSeconds = 10;

struct TInitialisedDevice {
  std::shared_ptr<IAudioBackend> Backend;
  int Index = 0;
};

// Channels of every kind, including push streams, mixers and instruments, share the one handle
// table.
struct TLayer {
  std::mutex Mutex;          // the tables; held only to look up or change them
  std::mutex TopologyMutex;  // one change of who plays into which mixer at a time
  std::map<TAudioHandle, std::shared_ptr<TAudioChannel>> Channels;
  std::map<int, TInitialisedDevice> Devices;
  TAudioHandle NextHandle = kFirstHandle;
  // This is atomic because AudioSetConfig stores it without Mutex while stream creation reads it.
  std::atomic<int> BufferMs{kDefaultBufferMs};
};

// A function-local static is built on first use, and the language makes that initialisation
// thread-safe.
TLayer& Layer() {
  static TLayer layer;
  return layer;
}

// Each thread sees only the code of its own last call.
thread_local std::int32_t t_lastError = aeOk;
// Devices are numbered from 1, so 0 never matches an entry in Devices.
thread_local int t_currentDevice = 0;  // 0: none

// These helpers set the code and return the call's failure value, so a body can write return
// Fail(code).
bool Fail(std::int32_t code) {
  t_lastError = code;
  return false;
}

bool Succeed() {
  t_lastError = aeOk;
  return true;
}

// 0 serves as the failure handle, and real handles start at kFirstHandle.
TAudioHandle NoHandle(std::int32_t code) {
  Fail(code);
  return 0;
}

std::int64_t NoBytes(std::int32_t code) {
  Fail(code);
  return -1;
}

// Fails the call when the test backend asks it to.
bool Injected(TAudioCall call) {
  const std::int32_t code = CurrentAudioBackend()->InjectedFailure(call);
  if (code == aeOk) return false;
  Fail(code);
  return true;
}

// Runs a call's body; an exception fails it with aeMem or aeUnknown.
template <class R, class F>
R Guarded(R failed, F body) {
  // A code set before a throw is overwritten; a bad_alloc, for example while building a push
  // stream's ring, becomes aeMem.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    t_lastError = aeMem;
  } catch (...) {
    t_lastError = aeUnknown;
  }
  return failed;
}

// AudioInit passes 2 as the channel count, so for that call only the rate is tested.
bool IsStereoAt(int rate, int channels) { return channels == 2 && rate >= kMinRate && rate <= kMaxRate; }

TAudioHandle NewHandle() {
  TLayer& layer = Layer();
  // The lock makes sure that two threads never receive the same number.
  std::lock_guard lock(layer.Mutex);
  return layer.NextHandle++;
}

// The key is the handle the channel was built with, from NewHandle. If construction throws, that
// number is skipped and no entry is added.
TAudioHandle Register(std::shared_ptr<TAudioChannel> channel) {
  TLayer& layer = Layer();
  std::lock_guard lock(layer.Mutex);
  layer.Channels[channel->Handle] = channel;
  Succeed();
  return channel->Handle;
}

// The object of `handle` as a T; null, with the thread's code set, when there
// is none (aeHandle) or it is of another kind (aeUnknown).
template <class T = TAudioChannel>
std::shared_ptr<T> Lookup(TAudioHandle handle) {
  // The table lock covers only the map access, and the cast runs after it is released. The
  // returned pointer keeps the object alive even if another thread frees the handle meanwhile.
  std::shared_ptr<TAudioChannel> channel;
  {
    TLayer& layer = Layer();
    std::lock_guard lock(layer.Mutex);
    const auto found = layer.Channels.find(handle);
    if (found != layer.Channels.end()) channel = found->second;
  }
  if (!channel) {
    Fail(aeHandle);
    return nullptr;
  }
  std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(channel);
  if (!typed) Fail(aeUnknown);
  return typed;
}

// Hands the removed object back so that the caller can tear it down outside Mutex. It returns null
// when the handle is absent and sets no code.
std::shared_ptr<TAudioChannel> Unregister(TAudioHandle handle) {
  TLayer& layer = Layer();
  std::lock_guard lock(layer.Mutex);
  const auto found = layer.Channels.find(handle);
  if (found == layer.Channels.end()) return nullptr;
  std::shared_ptr<TAudioChannel> channel = found->second;
  layer.Channels.erase(found);
  return channel;
}

// Takes `channel` out of the mixer it is in, if any; the topology lock must be held.
void LeaveMixer(TAudioChannel& channel) {
  // Mixer holds the handle of the owning mixer, 0 for none. If that mixer is gone, Lookup sets
  // aeHandle, which callers that go on to Succeed overwrite.
  if (channel.Mixer == 0) return;
  if (std::shared_ptr<TAudioMixer> mixer = Lookup<TAudioMixer>(channel.Mixer)) mixer->Remove(channel);
}

// Copies the entry so that the backend pointer stays usable after the lock is released. Returns
// false when the thread has no current device or it was freed.
bool CurrentDevice(TInitialisedDevice& device) {
  TLayer& layer = Layer();
  std::lock_guard lock(layer.Mutex);
  const auto found = layer.Devices.find(t_currentDevice);
  if (found == layer.Devices.end()) return false;
  device = found->second;
  return true;
}

// Lets AudioSetDevice tell a listed but uninitialised device (aeInit) from a number that names no
// device (aeDevice).
bool IsListed(int device) {
  return device >= 1 && std::size_t(device) <= CurrentAudioBackend()->Devices().size();
}
}  // namespace

std::int32_t AudioErrorGetCode() { return t_lastError; }

bool AudioSetConfig(int option, int value) {
  // The injection check runs before validation, so an injected failure wins even for an invalid
  // option.
  if (Injected(TAudioCall::SetConfig)) return false;
  switch (option) {
    case kAudioConfigBuffer:
      if (value < 1 || value > kMaxBufferMs) return Fail(aeIllParam);
      // Only push streams made afterwards see the new length, because each one computes its resume
      // level once, when it is created.
      Layer().BufferMs = value;
      return Succeed();
    case kAudioConfigFloatDsp:
    case kAudioConfigDeviceFollow:
      return Succeed();
    default:
      return Fail(aeUnknown);
  }
}

// This call has no injection check; an unknown option returns -1 with aeUnknown.
int AudioGetConfig(int option) {
  switch (option) {
    case kAudioConfigBuffer: Succeed(); return Layer().BufferMs;
    case kAudioConfigUpdatePeriod: Succeed(); return kUpdatePeriodMs;
    default: Fail(aeUnknown); return -1;
  }
}

bool AudioGetDeviceInfo(int device, TAudioDeviceInfo& info) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::GetDeviceInfo)) return false;
    // The backend's list is copied on every call, and device 3 reads element 2.
    const std::vector<TAudioDeviceInfo> devices = CurrentAudioBackend()->Devices();
    if (device < 1 || std::size_t(device) > devices.size()) return Fail(aeDevice);
    info = devices[std::size_t(device) - 1];
    return Succeed();
  });
}

bool AudioInit(int device, int rate) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::Init)) return false;
    // With the channel count fixed at 2, 44100 passes and 4000 fails with aeUnknown.
    if (!IsStereoAt(rate, 2)) return Fail(aeUnknown);
    const std::shared_ptr<IAudioBackend> backend = CurrentAudioBackend();
    const std::vector<TAudioDeviceInfo> devices = backend->Devices();
    if (device < 1 || std::size_t(device) > devices.size() || !devices[std::size_t(device) - 1].Enabled)
      return Fail(aeDevice);
    TLayer& layer = Layer();
    {
      std::lock_guard lock(layer.Mutex);
      // This early check fails fast. The check at insertion is still needed, because the lock is
      // dropped during Open and another thread may initialise the same device meanwhile.
      if (layer.Devices.count(device)) return Fail(aeAlready);
    }
    // Opening can take a while: no table is locked meanwhile.
    if (!backend->Open(device - 1, rate, [](float* frames, std::size_t count) {
          // Writes two zero floats per frame, which is silence.
          std::fill(frames, frames + 2 * count, 0.0f);
          return false;
        }))
      return Fail(aeDriver);
    std::lock_guard lock(layer.Mutex);
    // emplace reports whether this call inserted the entry; a concurrent initialisation of the
    // same device makes this call fail with aeAlready.
    if (!layer.Devices.emplace(device, TInitialisedDevice{backend, device - 1}).second) return Fail(aeAlready);
    // Only the calling thread's current device changes.
    t_currentDevice = device;
    return Succeed();
  });
}

bool AudioFree() {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::Free)) return false;
    TLayer& layer = Layer();
    // The topology lock comes first and Mutex is taken inside it, the same order as in every other
    // call that holds both. This stops adds and removes from racing with the outputs being taken
    // away.
    std::lock_guard topology(layer.TopologyMutex);
    std::vector<std::shared_ptr<TOutputMixer>> outputs;
    {
      std::lock_guard lock(layer.Mutex);
      // erase returns the number of entries removed, and 0 means the thread has no initialised
      // current device.
      if (!layer.Devices.erase(t_currentDevice)) return Fail(aeInit);
      // Output mixers on this device are unlinked while Mutex is held, so their handles become
      // unknown at once.
      for (auto it = layer.Channels.begin(); it != layer.Channels.end();) {
        auto output = std::dynamic_pointer_cast<TOutputMixer>(it->second);
        if (output && output->Device == t_currentDevice) {
          outputs.push_back(output);
          it = layer.Channels.erase(it);
        } else {
          ++it;
        }
      }
    }
    // Closing outputs and releasing their sources happens after Mutex is released, so table
    // lookups by other threads are not held up by backend work.
    for (const std::shared_ptr<TOutputMixer>& output : outputs) {
      output->Close();
      output->RemoveAll();
    }
    // The thread is left with no current device, even if other devices are still initialised.
    t_currentDevice = 0;
    return Succeed();
  });
}

bool AudioSetDevice(int device) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::SetDevice)) return false;
    {
      TLayer& layer = Layer();
      std::lock_guard lock(layer.Mutex);
      if (layer.Devices.count(device)) {
        t_currentDevice = device;
        return Succeed();
      }
    }
    // The device is reached here only when it is not initialised.
    return Fail(IsListed(device) ? aeInit : aeDevice);
  });
}

bool AudioGetInfo(TAudioInfo& info) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::GetInfo)) return false;
    TInitialisedDevice device;
    if (!CurrentDevice(device)) return Fail(aeInit);
    info = device.Backend->Info(device.Index);
    return Succeed();
  });
}

TAudioHandle AudioPushStreamCreate(int rate, int channels) {
  return Guarded<TAudioHandle>(0, [&]() -> TAudioHandle {
    if (Injected(TAudioCall::StreamCreate)) return 0;
    if (!IsStereoAt(rate, channels)) return NoHandle(aeUnknown);
    // The capacity is in frames. At 48000 Hz it is 960000 + 10 x 48000 = 1440000 frames.
    const std::size_t capacity = kLargestLeadInFrames + kPushStreamSeconds * std::size_t(rate);
    // The resume level is also in frames. 500 ms at 48000 Hz gives 500 x 48000 / 1000 = 24000
    // frames.
    const std::size_t resume = std::size_t(Layer().BufferMs) * std::size_t(rate) / 1000;
    return Register(std::make_shared<TPushStream>(NewHandle(), rate, capacity, resume));
  });
}

std::int64_t AudioStreamPutData(TAudioHandle stream, const float* data, std::uint32_t bytes) {
  return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
    if (Injected(TAudioCall::StreamPutData)) return -1;
    const std::shared_ptr<TPushStream> push = Lookup<TPushStream>(stream);
    if (!push) return -1;
    // A null pointer or a zero length only queries the queue.
    if (data && bytes > 0) {
      // A frame is two floats, 8 bytes. So 12 bytes fails with aeUnknown, and 16 bytes puts 2
      // frames.
      if (bytes % 8 != 0) return NoBytes(aeUnknown);
      if (!push->Put(data, bytes / 8)) return NoBytes(aeMem);
    }
    Succeed();
    // Queued counts frames, and multiplying by 8 turns them into bytes.
    return std::int64_t(push->Queued()) * 8;
  });
}

// This call is neither guarded nor injectable.
std::int64_t AudioStreamUnderruns(TAudioHandle stream) {
  const std::shared_ptr<TPushStream> push = Lookup<TPushStream>(stream);
  if (!push) return -1;
  Succeed();
  return push->Underruns();
}

bool AudioChannelSetPosition(TAudioHandle stream, std::uint64_t position) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::ChannelSetPosition)) return false;
    const std::shared_ptr<TPushStream> push = Lookup<TPushStream>(stream);
    if (!push) return false;
    // Only a rewind to 0 is supported, and it drops every queued frame.
    if (position != 0) return Fail(aeUnknown);
    push->Flush();
    return Succeed();
  });
}

std::int64_t AudioChannelGetData(TAudioHandle channel, float* data, std::uint32_t bytes) {
  return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
    if (Injected(TAudioCall::ChannelGetData)) return -1;
    const std::shared_ptr<TAudioChannel> source = Lookup(channel);
    if (!source) return -1;
    // Output mixers render on their device's thread, so pulling them here is refused. Any other
    // source renders synchronously into the caller's buffer.
    if (std::dynamic_pointer_cast<TOutputMixer>(source) || !data || bytes % 8 != 0) return NoBytes(aeUnknown);
    source->Render(data, bytes / 8);
    Succeed();
    // The requested byte count is returned as it is.
    return bytes;
  });
}

// The restart flag is ignored.
bool AudioChannelPlay(TAudioHandle mixer, bool) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::ChannelPlay)) return false;
    const std::shared_ptr<TOutputMixer> output = Lookup<TOutputMixer>(mixer);
    if (!output) return false;
    return output->Play() ? Succeed() : Fail(aeStart);
  });
}

// This call has no injection check; it succeeds for any output mixer handle.
bool AudioChannelStop(TAudioHandle mixer) {
  return Guarded(false, [&] {
    const std::shared_ptr<TOutputMixer> output = Lookup<TOutputMixer>(mixer);
    if (!output) return false;
    output->Stop();
    return Succeed();
  });
}

bool AudioStreamFree(TAudioHandle handle) {
  return Guarded(false, [&] {
    TLayer& layer = Layer();
    // The handle leaves the table first, so no new lookup can find it. Then the object leaves its
    // mixer, an output is closed and a mixer lets its sources go.
    std::lock_guard topology(layer.TopologyMutex);
    const std::shared_ptr<TAudioChannel> channel = Unregister(handle);
    if (!channel) return Fail(aeHandle);
    // LeaveMixer may set aeHandle when the owning mixer is already gone; the Succeed below
    // overwrites it.
    LeaveMixer(*channel);
    if (auto output = std::dynamic_pointer_cast<TOutputMixer>(channel)) output->Close();
    // For an output mixer, Close on the line above runs before RemoveAll.
    if (auto mixer = std::dynamic_pointer_cast<TAudioMixer>(channel)) mixer->RemoveAll();
    return Succeed();
  });
}

bool AudioChannelSetVolume(TAudioHandle channel, float gain) {
  if (Injected(TAudioCall::ChannelSetVolume)) return false;
  const std::shared_ptr<TAudioChannel> source = Lookup(channel);
  if (!source) return false;
  // NaN, infinite and negative gains fail, and 0 is accepted.
  if (!std::isfinite(gain) || gain < 0) return Fail(aeUnknown);
  source->Volume = gain;
  return Succeed();
}

// Succeeds for any known handle, and the device argument is ignored.
bool AudioChannelSetDevice(TAudioHandle channel, int) { return Lookup(channel) && Succeed(); }

TAudioHandle AudioMixerCreate(int rate, int channels, TAudioMixerKind kind) {
  return Guarded<TAudioHandle>(0, [&]() -> TAudioHandle {
    if (Injected(TAudioCall::MixerCreate)) return 0;
    if (!IsStereoAt(rate, channels)) return NoHandle(aeUnknown);
    // A decoding mixer needs no device.
    if (kind == TAudioMixerKind::Decoding) return Register(std::make_shared<TAudioMixer>(NewHandle(), rate));
    TInitialisedDevice device;
    if (!CurrentDevice(device)) return NoHandle(aeInit);
    // The device number is recorded so that AudioFree can find and close the outputs on it.
    auto output = std::make_shared<TOutputMixer>(NewHandle(), rate, t_currentDevice, device.Backend);
    if (!output->Open(device.Index)) return NoHandle(aeDriver);
    return Register(output);
  });
}

TAudioHandle AudioChannelSetDsp(TAudioHandle mixer, TAudioDspProc proc, int priority) {
  return Guarded<TAudioHandle>(0, [&]() -> TAudioHandle {
    if (Injected(TAudioCall::ChannelSetDsp)) return 0;
    const std::shared_ptr<TOutputMixer> output = Lookup<TOutputMixer>(mixer);
    if (!output) return 0;
    if (!proc) return NoHandle(aeUnknown);
    output->AddDsp(std::move(proc), priority);
    Succeed();
    // The returned number is fresh but is not put in the table, so looking it up fails with
    // aeHandle.
    return NewHandle();
  });
}

bool AudioMixerAddChannel(TAudioHandle mixer, TAudioHandle channel) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::MixerAddChannel)) return false;
    std::lock_guard topology(Layer().TopologyMutex);
    const std::shared_ptr<TAudioMixer> target = Lookup<TAudioMixer>(mixer);
    // The channel is looked up only when the mixer exists, so a bad mixer handle leaves the
    // mixer's error code, not the channel's.
    const std::shared_ptr<TAudioChannel> source = target ? Lookup(channel) : nullptr;
    if (!source) return false;
    if (std::dynamic_pointer_cast<TAudioMixer>(source)) return Fail(aeUnknown);  // no mixer in a mixer
    // Mixer is read under the topology lock, so it cannot change between this test and Add.
    if (source->Mixer != 0) return Fail(aeAlready);
    target->Add(source);
    return Succeed();
  });
}

// Not guarded. It returns 0 both for a channel in no mixer and, with aeHandle, for an unknown
// handle, so the caller must check the code to tell the two apart.
TAudioHandle AudioMixerChannelGetMixer(TAudioHandle channel) {
  const std::shared_ptr<TAudioChannel> source = Lookup(channel);
  if (!source) return 0;
  Succeed();
  return source->Mixer;
}

bool AudioMixerChannelRemove(TAudioHandle channel) {
  return Guarded(false, [&] {
    if (Injected(TAudioCall::MixerChannelRemove)) return false;
    std::lock_guard topology(Layer().TopologyMutex);
    const std::shared_ptr<TAudioChannel> source = Lookup(channel);
    if (!source) return false;
    // Removing a channel that is in no mixer fails with aeUnknown.
    if (source->Mixer == 0) return Fail(aeUnknown);
    LeaveMixer(*source);
    return Succeed();
  });
}

// There is no topology lock and no injection check here; only the mixer's own lock is held while
// step runs.
bool AudioMixerRunLocked(TAudioHandle mixer, const std::function<void()>& step) {
  return Guarded(false, [&] {
    const std::shared_ptr<TAudioMixer> target = Lookup<TAudioMixer>(mixer);
    if (!target) return false;
    target->RunLocked(step);
    return Succeed();
  });
}

TAudioHandle AudioInstrumentCreate(int rate, int channels, const QString& path) {
  return Guarded<TAudioHandle>(0, [&]() -> TAudioHandle {
    if (Injected(TAudioCall::InstrumentCreate)) return 0;
    if (!IsStereoAt(rate, channels)) return NoHandle(aeUnknown);
    // The code starts as aeUnknown, so a creator that returns null without setting a code still
    // fails with one.
    std::int32_t error = aeUnknown;
    std::unique_ptr<ISoftwareInstrument> instrument = CreateSoftwareInstrument(rate, path, error);
    if (!instrument) return NoHandle(error);
    return Register(std::make_shared<TInstrumentChannel>(NewHandle(), rate, std::move(instrument)));
  });
}

bool AudioInstrumentGetInfo(TAudioHandle instrument, TInstrumentInfo& info) {
  if (Injected(TAudioCall::InstrumentGetInfo)) return false;
  const std::shared_ptr<TInstrumentChannel> channel = Lookup<TInstrumentChannel>(instrument);
  if (!channel) return false;
  info = channel->Instrument->Info();
  return Succeed();
}

// The callback is discarded, and only the handle's kind is checked.
bool AudioInstrumentSetCallback(TAudioHandle instrument, TAudioInstrumentCallback) {
  if (Injected(TAudioCall::InstrumentSetCallback)) return false;
  return Lookup<TInstrumentChannel>(instrument) && Succeed();
}

bool AudioInstrumentProcessEventRaw(TAudioHandle instrument, std::uint32_t packed) {
  return Guarded(false, [&] {
    const std::shared_ptr<TInstrumentChannel> channel = Lookup<TInstrumentChannel>(instrument);
    if (!channel) return false;
    // The bytes are taken from bits 16 to 23, 8 to 15 and 0 to 7. For example, 0x903C64 gives
    // 0x90, 0x3C and 0x64.
    channel->Instrument->ShortEvent(std::uint8_t(packed >> 16), std::uint8_t(packed >> 8), std::uint8_t(packed));
    return Succeed();
  });
}

bool AudioInstrumentProcessEventRaw(TAudioHandle instrument, QByteArrayView bytes) {
  return Guarded(false, [&] {
    const std::shared_ptr<TInstrumentChannel> channel = Lookup<TInstrumentChannel>(instrument);
    if (!channel) return false;
    // A first byte of 0xF0 sends the whole view through SysexBody.
    if (bytes.startsWith(char(0xF0))) {
      channel->Instrument->Sysex(SysexBody(bytes));
    } else {
      // Any other message must be 1 to 3 bytes, and missing data bytes are padded with 0. For
      // example, C0 05 is sent as C0, 05, 00.
      if (bytes.isEmpty() || bytes.size() > 3) return Fail(aeUnknown);
      const auto byte = [&](qsizetype i) { return std::uint8_t(i < bytes.size() ? bytes[i] : 0); };
      channel->Instrument->ShortEvent(byte(0), byte(1), byte(2));
    }
    return Succeed();
  });
}
