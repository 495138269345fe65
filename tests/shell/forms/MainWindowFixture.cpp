/*
 * Test doubles and fixture setup for the main window tests. TRecordingMainForm logs Play and Stop
 * calls and, without RealTransport, only sets the player's Playing flag. TTemporaryFolderVariable
 * points an environment variable at a temporary folder and restores it afterwards. MainWindowTest
 * sets process-wide state in its constructor (audio sink, MIDI output, timer threads, style,
 * language) and undoes it in its destructor. StartProgram builds the windows from the in-memory
 * store. Two builders write standard MIDI files byte by byte for the tests.
 */
#include "shell/forms/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "base/Language.h"
#include "base/Notifier.h"
#include "platform/VrTimer.h"
#include "platform/widgets/StyleManager.h"
#include "shell/Settings.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"

#include "playback/forms/LRB_MidiPlayer.h"

// Logs "play " plus the file name. Without RealTransport only the player's flag is set, and before
// StartProgram sets Windows nothing is set at all.
void TRecordingMainForm::Btn_PlayClick() {
  Calls << QStringLiteral("play ") + MidiFileName;
  if (RealTransport)
    TLRB_MainForm::Btn_PlayClick();
  else if (Windows)
    Windows->MidiPlayer->Playing = true;
}

void TRecordingMainForm::Btn_StopClick() {
  Calls << QStringLiteral("stop");
  if (RealTransport)
    TLRB_MainForm::Btn_StopClick();
  else if (Windows)
    Windows->MidiPlayer->Playing = false;
}

// hadValue_ tells an unset variable apart from one set to an empty value, so the destructor can
// restore either case.
TTemporaryFolderVariable::TTemporaryFolderVariable(const char* name)
    : name_(name), hadValue_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
  qputenv(name_, QFile::encodeName(dir_.path()));
}

// Puts back the earlier value, or removes the variable if there was none.
TTemporaryFolderVariable::~TTemporaryFolderVariable() {
  if (hadValue_)
    qputenv(name_, previous_);
  else
    qunsetenv(name_);
}

// Timer threads are turned off while the fixture lives, and "en" is stored so that every start
// reads English unless a test stores another language.
MainWindowTest::MainWindowTest() : previousFolder_(QDir::currentPath()) {
  qputenv("LYRABEL_AUDIO_SINK", "none");  // and for the copies of the program the tests start
  UseMidiOutputForTests(midiOutput_);
  TVrTimer::SetThreadsForTests(false);
  SetStyle(QStringLiteral("Sapphire Kamri"));  // as the program starts
  Stored().Set(QStringLiteral("Lang"), TSettingsValue::String(QStringLiteral("en")));
}

// The windows go first, while the MIDI output and the store they use are still alive, since
// members are destroyed only after this body. Then the process-wide language, title, timer mode
// and working folder are reset for the next test.
MainWindowTest::~MainWindowTest() {
  EndProgram();
  TVrTimer::SetThreadsForTests(true);
  UseMidiOutputForTests(nullptr);
  CurrLanguage = QStringLiteral("Englisch");
  ApplyLanguageToQtTexts();
  ApplicationTitle = QStringLiteral(" Lyrabel 3 x64");
  QDir::setCurrent(previousFolder_);
}

TSettingsValues& MainWindowTest::Stored() { return store_.Key(kSettingsRegPath); }

// Empty when the value is absent; a dword comes back as decimal text, so Dword(0) gives "0".
QString MainWindowTest::StoredString(const QString& name) {
  const TSettingsValue* value = Stored().Find(name);
  if (!value) return {};
  return value->Kind == TSettingsKind::String ? value->Text : QString::number(value->Number);
}

// The log is cleared on each call, so every call reports only the writes and deletes since the
// last one.
QStringList MainWindowTest::TakeWrittenNames() {
  QStringList names;
  for (const TSettingsOp& op : store_.Operations) names << op.Name;
  store_.Operations.clear();
  return names;
}

// The factory makes the recording form in place of the plain main form. Windows is set after
// construction so Play and Stop can reach the player, and processEvents lets the work queued
// during start-up run before the test checks anything.
void MainWindowTest::StartProgram() {
  windows_ = std::make_unique<TApplicationWindows>(store_, [](ISettingsStore& store) {
    return std::make_unique<TRecordingMainForm>(store);
  });
  Main().Windows = windows_.get();
  Main().show();
  QCoreApplication::processEvents();
}

void MainWindowTest::EndProgram() { windows_.reset(); }

// The cast holds because StartProgram's factory always makes a TRecordingMainForm.
TRecordingMainForm& MainWindowTest::Main() const {
  return static_cast<TRecordingMainForm&>(*windows_->MainForm);
}

QString MainWindowTest::WriteSong(const QString& name, const QByteArray& bytes) {
  const QString path = songs_.filePath(name);
  WriteTestFile(path, bytes);
  return path;
}

// The drop is sent only if the drag-enter was accepted; otherwise the result is false and no drop
// is sent.
bool MainWindowTest::Drop(const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = Main().rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main(), &drop);
  return drop.isAccepted();
}

// 600000 microseconds per quarter note is 100 beats per minute. The title sits at tick 0 and its
// line break at tick 4; the 11 syllables follow from tick 480, 240 ticks apart, each on a note 200
// ticks long except the line break, and the track ends at tick 480 + 11 * 240 = 3120.
QByteArray SongWithLyrics() {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.Tempo(600000).At(0).Lyric("Song ").At(4).Lyric("\r");
  std::uint32_t tick = 480;
  for (const char* syllable : kSongSyllables) {
    track.At(tick).Lyric(syllable);
    if (QByteArray(syllable) != "\r") track.NoteOn(0, 60, 100).At(tick + 200).NoteOff(0, 60);
    tick += 240;
  }
  track.At(tick).End();
  return file.Bytes();
}

// The first track holds a time signature and an XF chord at tick 0; the second holds one note on
// channel 1 that lasts 384 ticks, four quarter notes at 96 ticks each.
QByteArray SongWithXFChord() {
  TSmfFile file(1, 96);
  file.AddTrack().TimeSig(3, 2).At(0).XFChord(0x31, 0x00).End();
  file.AddTrack().At(0).NoteOn(1, 48, 90).At(384).NoteOff(1, 48).End();
  return file.Bytes();
}
