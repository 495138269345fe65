/*
 * Moves the settings dialog's values between the song's configuration and the host.
 * CurrentOptionValues fills the dialog from the configuration and the host's stored switches.
 * ApplyOptions takes each differing value back with its follow-up, then writes all settings once
 * through the host. The melody-channel pair converts between a channel value and its list item.
 * ApplyOptions stops playback itself before any change that moves event times.
 */
#include "base/Language.h"
#include "model/PlaybackSpeed.h"
#include "model/SongModel.h"
#include "shell/OptionsHost.h"

// Example: value 12 (channel 13) is item 11, and item 11 stores 12 again; values 0..8 keep their
// number.
int MelodyChannelItem(std::uint8_t channel) { return channel < 9 ? channel : channel - 1; }

std::uint8_t MelodyChannelOfItem(int item) { return std::uint8_t(item < 9 ? item : item + 1); }

TOptionValues CurrentOptionValues(IOptionsHost& host) {
  const TConfiguration& configuration = host.Song().Configuration;
  TOptionValues values;
  values.CopyrightString = configuration.CopyrightString;
  values.MelodyChannel = configuration.MelodyChannel;
  values.QuantizeFactor = configuration.QuantizeFactor;
  values.PlaybackSpeed = configuration.PlaybackSpeed;
  values.MidiOutputDeviceName = configuration.MidiOutputDeviceName;
  // The audio device and the instrument switch come from the host's stored settings rather than
  // from the configuration.
  values.AudioOutDeviceName = host.StoredAudioDeviceName();
  values.MP11Chords = configuration.MP11Chords;
  values.UseGermanChords = configuration.UseGermanChords;
  values.XF_DeleteChordHelper = configuration.XF_DeleteChordHelper;
  values.VSTiEnabled = host.VSTiEnabledSetting();
  values.English = !IsGerman();
  return values;
}

namespace {

// A copyright text ends with one blank, as the lyric write-back puts it.
QString WithClosingBlank(const QString& text) {
  return text.isEmpty() || text.endsWith(QLatin1Char(' ')) ? text : text + QLatin1Char(' ');
}

// Takes `edited` into `stored` when they differ; true then.
template <typename T>
bool TakeOver(T& stored, const T& edited) {
  if (stored == edited) return false;
  stored = edited;
  return true;
}

// The player stays where it was in the music: its time, read before, is the
// same place once the event times are recomputed at unchanged tempos.
void RecomputeEventTimes(TSongModel& song, IOptionsHost& host) {
  host.StopPlayback();
  // The position is taken before SetTimePositions rewrites the times; with no player the time is 0
  // and nothing is moved.
  const std::int32_t time = song.Player ? song.Player->TimePosition() : 0;
  song.SetTimePositions();
  if (song.Player) song.Player->MoveToTimePosition(time);
}

}  // namespace

TOptionValues ApplyOptions(const TOptionValues& edited, IOptionsHost& host) {
  TSongModel& song = host.Song();
  TConfiguration& configuration = song.Configuration;
  TOptionValues applied = edited;
  bool changed = false;
  bool speedChanged = false;

  // Compared before the blank is added: stored "Foo " and edited "Foo" differ, so "Foo " is stored
  // again and counts as a change.
  if (edited.CopyrightString != configuration.CopyrightString) {
    applied.CopyrightString = WithClosingBlank(edited.CopyrightString);
    configuration.CopyrightString = applied.CopyrightString;
    changed = true;
  }
  if (TakeOver(configuration.MelodyChannel, edited.MelodyChannel)) {
    song.UpdateMelodyTrack = true;
    changed = true;
  }
  changed |= TakeOver(configuration.QuantizeFactor, edited.QuantizeFactor);
  if (edited.PlaybackSpeed != configuration.PlaybackSpeed) {
    changed = true;
    host.StopPlayback();
    speedChanged = ApplyPlaybackSpeed(song, edited.PlaybackSpeed);
    // A refused speed puts the configuration's speed into the returned values; the playback
    // stopped above stays stopped.
    if (!speedChanged)
      applied.PlaybackSpeed = configuration.PlaybackSpeed;
    else if (song.MidiFileLoaded)
      host.PlaybackSpeedChanged();
  }
  changed |= TakeOver(configuration.MidiOutputDeviceName, edited.MidiOutputDeviceName);
  changed |= TakeOver(configuration.MP11Chords, edited.MP11Chords);
  if (edited.VSTiEnabled != host.VSTiEnabledSetting()) {
    host.SetVSTiEnabledSetting(edited.VSTiEnabled);
    changed = true;
  }
  if (TakeOver(configuration.UseGermanChords, edited.UseGermanChords)) {
    changed = true;
    // Chord names are rebuilt only when the song has XF chords to rename.
    if (song.XF_Counter > 0) {
      song.SetXFChordNames();
      host.ChordNamesChanged();
    }
  }
  // The language is stored only when it differs from the running one, and it does not set
  // `changed`, so a language-only edit skips UpdateConfiguration.
  if (edited.English && IsGerman()) host.WriteLanguage(QStringLiteral("en"));
  if (!edited.English && !IsGerman()) host.WriteLanguage(QStringLiteral("de"));

  if (!changed) return applied;
  host.UpdateConfiguration();
  // A new speed has recomputed the times already and put the player at 0.
  if (song.MidiFileLoaded && song.HyphenArrayElements > 0 && !speedChanged) RecomputeEventTimes(song, host);
  return applied;
}
