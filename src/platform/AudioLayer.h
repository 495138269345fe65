#pragma once
// The audio layer the software instrument plays through: output devices, a
// push stream the player fills, mixers, the instrument as a source, and a
// procedure called once per output block. All audio is interleaved float
// stereo; a frame is 8 bytes.
//
// Objects are reached by 32-bit handles, never 0 or 1 and never reused within
// a run; an unknown or freed handle fails with aeHandle and touches nothing.
// Every call sets its thread's last error code (AudioErrorGetCode), 0 on
// success. Devices are numbered from 1 in the backend's order; a thread's
// current device is the one it last initialised or selected, and output
// mixers are made on it. Several devices can be initialised at once.
//
// Sources render on the thread that asks: a decoding channel on the caller of
// AudioChannelGetData, the output mixer on its device's own thread. That
// thread takes no lock but the mixer's and the push stream's, both held only
// for one block.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/AudioBackend.h"
#include "platform/AudioErrors.h"
#include "platform/SoftwareInstrument.h"

using TAudioHandle = std::uint32_t;

// Options of AudioSetConfig and AudioGetConfig.
inline constexpr int kAudioConfigBuffer = 0;        // playback buffer in ms, 1..5000
inline constexpr int kAudioConfigUpdatePeriod = 1;  // ms per output block, always 10
inline constexpr int kAudioConfigFloatDsp = 9;      // accepted, floats throughout anyway
inline constexpr int kAudioConfigDeviceFollow = 36; // accepted, no effect

std::int32_t AudioErrorGetCode();

bool AudioSetConfig(int option, int value);
int AudioGetConfig(int option);  // -1 on failure

// Device `device` (from 1); past the last, false with aeDevice.
bool AudioGetDeviceInfo(int device, TAudioDeviceInfo& info);
// Checks that the device opens as float stereo at `rate` and closes it again:
// a device may refuse a second open while it plays. It then is the thread's
// current device.
bool AudioInit(int device, int rate);
// Releases the current device and closes the output mixers on it.
bool AudioFree();
bool AudioSetDevice(int device);
bool AudioGetInfo(TAudioInfo& info);  // of the current device

// A push stream at `rate`: a ring of at least 10 s of frames, never less than
// the largest lead-in of silence a set-up queues (5,000 ms at 192,000 Hz). It
// resumes after running dry once it holds the buffer length configured when
// it was made.
TAudioHandle AudioPushStreamCreate(int rate, int channels);
// Appends `bytes` (a multiple of 8), failing with aeMem when they do not fit;
// returns the bytes queued, -1 on failure. Without data it only returns them.
std::int64_t AudioStreamPutData(TAudioHandle stream, const float* data, std::uint32_t bytes);
std::int64_t AudioStreamUnderruns(TAudioHandle stream);  // -1 on failure
// Position 0 empties a push stream at once.
bool AudioChannelSetPosition(TAudioHandle stream, std::uint64_t position);

// Renders `bytes` of a decoding channel into `data`; returns the bytes, -1 on failure.
std::int64_t AudioChannelGetData(TAudioHandle channel, float* data, std::uint32_t bytes);
// The output mixer plays or pauses. An output that will not start fails with aeStart.
bool AudioChannelPlay(TAudioHandle mixer, bool restart);
bool AudioChannelStop(TAudioHandle mixer);
// Frees any object; a source leaves its mixer, a mixer lets its sources go and
// an output mixer closes its output first.
bool AudioStreamFree(TAudioHandle handle);
// The gain a mixer applies to the channel (1 unchanged, 0 silent).
bool AudioChannelSetVolume(TAudioHandle channel, float gain);
// No effect: every source can play into any mixer.
bool AudioChannelSetDevice(TAudioHandle channel, int device);

enum class TAudioMixerKind { Output, Decoding };
// An output mixer opens the current device at `rate`, paused; it plays silence
// without sources and converts sources of another rate. A decoding mixer
// renders whenever it is asked, zeros without sources.
TAudioHandle AudioMixerCreate(int rate, int channels, TAudioMixerKind kind);
// `proc` is called on the output's thread once per block, after mixing, with
// the block's bytes (frames x 8); the higher priority first. It must only touch atomics.
using TAudioDspProc = std::function<void(std::uint32_t bytes)>;
TAudioHandle AudioChannelSetDsp(TAudioHandle mixer, TAudioDspProc proc, int priority);
// A channel already in a mixer fails with aeAlready.
bool AudioMixerAddChannel(TAudioHandle mixer, TAudioHandle channel);
TAudioHandle AudioMixerChannelGetMixer(TAudioHandle channel);  // 0 when in none
// Waits until the mixer is out of the block it may be rendering.
bool AudioMixerChannelRemove(TAudioHandle channel);
// Runs `step` on the calling thread while `mixer` renders no block, so that
// what it puts into the mixer's sources and the words it stores reach the
// output's thread together. `step` may put into and flush push streams; it
// must not add, remove or free anything.
bool AudioMixerRunLocked(TAudioHandle mixer, const std::function<void()>& step);

// The software instrument of the SoundFont at `path` as a decoding source;
// aeFileOpen when the file cannot be read, aeFileForm when it is not a SoundFont.
TAudioHandle AudioInstrumentCreate(int rate, int channels, const QString& path);
bool AudioInstrumentGetInfo(TAudioHandle instrument, TInstrumentInfo& info);
// Accepted; the instrument asks nothing of its host, so it is never called.
using TAudioInstrumentCallback =
    std::function<std::intptr_t(std::int32_t action, std::int32_t opcode, std::int32_t index, std::intptr_t value)>;
bool AudioInstrumentSetCallback(TAudioHandle instrument, TAudioInstrumentCallback callback);
// A channel message packed as status x 65536 + data1 x 256 + data2.
bool AudioInstrumentProcessEventRaw(TAudioHandle instrument, std::uint32_t packed);
// A message as bytes: a system-exclusive one starting with F0, or a channel message.
bool AudioInstrumentProcessEventRaw(TAudioHandle instrument, QByteArrayView bytes);
