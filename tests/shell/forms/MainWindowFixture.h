#pragma once
// The program's windows in the test process: the main window with recording
// connection points, the settings in memory, messages recorded, and the user's
// folders (config home, runtime folder) temporary for each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/MidiOutputRecording.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "support/AudioFixtures.h"
#include "support/NotifyRecorder.h"

// Records the calls of the connection points that playback and the lyric import
// fill; with RealTransport, Play and Stop also do what they do, else they set
// the player's Playing as the player would. The import runs only with ImportLyrics.
class TRecordingMainForm : public TLRB_MainForm {
 public:
  using TLRB_MainForm::TLRB_MainForm;

  void Btn_PlayClick() override;
  void Btn_StopClick() override;
  void LoadLyricsText(const QString& fileName) override {
    Calls << QStringLiteral("lyrics ") + fileName;
    if (ImportLyrics) TLRB_MainForm::LoadLyricsText(fileName);
  }
  void SelectHyphenAtPosition(std::int32_t ms) override {
    Highlights.push_back(ms);
    if (FailInWindowStep) throw std::range_error("forced");
    TLRB_MainForm::SelectHyphenAtPosition(ms);
  }

  QStringList Calls;
  std::vector<std::int32_t> Highlights;  // the times SelectHyphenAtPosition was called with
  bool FailInWindowStep = false;
  bool RealTransport = false;
  bool ImportLyrics = false;
  TApplicationWindows* Windows = nullptr;
};

// Points an environment variable at a fresh temporary folder for its lifetime.
class TTemporaryFolderVariable {
 public:
  explicit TTemporaryFolderVariable(const char* name);
  ~TTemporaryFolderVariable();
  QString Folder() const { return dir_.path(); }

 private:
  const char* name_;
  QTemporaryDir dir_;
  bool hadValue_;
  QByteArray previous_;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // The program's settings key in the store, for filling it before a start.
  TSettingsValues& Stored();
  // A stored string or dword; empty / nothing when absent.
  QString StoredString(const QString& name);
  // The names of the values written or deleted since the last call.
  QStringList TakeWrittenNames();

  // Creates the fourteen windows with the store and shows the main window.
  void StartProgram();
  // Destroys the windows, as the end of the program does.
  void EndProgram();
  TRecordingMainForm& Main() const;
  TApplicationWindows& Windows() const { return *windows_; }

  // Writes a song file into the test's song folder; returns its full path.
  QString WriteSong(const QString& name, const QByteArray& bytes);
  QString SongFolder() const { return songs_.path(); }

  // Sends a drop of these URLs to the main window; false when it was refused.
  bool Drop(const QList<QUrl>& urls);

  // No sound device, as on a machine without one: the instrument's host chooses the port.
  TAudioBackendScope audio_{std::make_shared<TManualAudioBackend>()};
  // The player's output, chosen before the windows are made; its timers tick by hand.
  std::shared_ptr<TMidiOutputRecording> midiOutput_ =
      std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{{QStringLiteral("Recorder")}});
  TTemporaryFolderVariable configHome_{"XDG_CONFIG_HOME"};
  TTemporaryFolderVariable runtime_{"XDG_RUNTIME_DIR"};
  TMemorySettingsStore store_;
  TNotifyRecorder notes_;
  QTemporaryDir songs_;
  QString previousFolder_;
  std::unique_ptr<TApplicationWindows> windows_;
};

// Calls `open`, which opens a modal dialog of type T, and hands the dialog to
// `look` once it is up; then closes it, so that a test never waits on it.
template <class T>
void LookAtModalDialog(const std::function<void()>& open, const std::function<void(T&)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal)) {
      seen = true;
      look(*dialog);
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  open();
  EXPECT_TRUE(seen) << "no dialog of the type opened";
}

// Songs built byte by byte.
// Format 0, 480 ticks, tempo 100: the title "Song " and a line break, then
// these syllables from tick 480 on, 240 ticks apart, each but the line break on a note.
inline constexpr const char* kSongSyllables[] = {"Hel", "lo ", "this ", "is ", "a ", "song ",
                                                "\r", "with ", "words ", "to ", "sing "};
QByteArray SongWithLyrics();
// Format 1, 96 ticks, no tempo event, an XF chord and no lyrics.
QByteArray SongWithXFChord();
