#pragma once
#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "chords/xf/forms/ImportChordsHost.h"
#include "chords/xf/XFChordCommands.h"
#include "lyrics/forms/LRB_LyricsOffset.h"
#include "lyrics/forms/TextEditHost.h"
#include "model/ChordNameTables.h"
#include "model/forms/EditDialogHost.h"
#include "model/SongModel.h"
#include "platform/widgets/ManualLauncher.h"
#include "playback/PlaybackWindow.h"
#include "shell/MainMenuTables.h"
#include "shell/MyRegistry.h"
#include "shell/Settings.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TApplicationWindows;
class TKeyHook;
class TMidiPlayer;
class TNewTrackBar;
class TPlusMemo;
class TStyleMenus;
struct THighlightPlace;
class TVrTimer;
class TVrUserLed;
struct TLyricsTransport;

// The main window and owner of the song model; every other window reaches the
// song through the one main window object.
class TLRB_MainForm : public QMainWindow,
                     public TSongModel,
                     public IEditDialogHost,
                     public IPlaybackWindow,
                     public ITextEditHost,
                     public ILyricsOffsetHost,
                     public IImportChordsHost,
                     public IXFChordsHost {
  Q_OBJECT

 public:
  // `store` holds the user's settings (not owned). Creating the window runs its
  // start-up: settings, language, recent files, geometry, styles and font.
  explicit TLRB_MainForm(ISettingsStore& store, QWidget* parent = nullptr);
  ~TLRB_MainForm() override;

  // Every window of the program exists: hand-overs kept since start-up are
  // opened now, and dropped files are taken from here on.
  void StartUpComplete(TApplicationWindows* windows);
  // The other windows are being destroyed at the program's end: nothing more is opened.
  void WindowsGone();

  // Opens a song; never raises. A failure leaves no song and says so.
  void DateiOeffnen(const QString& fileToOpen);

  // --- The File menu ------------------------------------------------------
  // File - Open; true when a file was chosen.
  bool PM_FileOpenClick();
  void MMF_Midifile1Click(int index);
  // File - Save: the loaded file in SaveFormat, as Save as when that cannot be written.
  void PM_FileSaveClick();
  // File - Save as; true when a file was chosen.
  bool PM_FileSaveAsClick();
  // Open and save at once: File - Open, then Save as after a good load.
  void PM_FileMultiClick();
  void PM_FileExitClick();
  void WMDropFiles(const QList<QUrl>& urls);
  void OpenHandedOverFile(const QString& handOverText);

  void PM_HelpManualClick();
  void PM_HelpInfoClick();

  // --- The lyric text editor's commands --------------------------------------
  // Text - Edit: the plain form in the editor, the caret behind the current syllable.
  void PM_TextEditClick();
  // Text - Edit with positions: one line per entry, the current one selected.
  void PM_TextEditMTCClick();
  // Text - Remove punctuation: every syllable cleaned in one step, without the editor.
  void PM_TextRemovePunctuationClick();
  void PopupMenu_TextEditClick() { PM_TextEditClick(); }
  void PopupMenu_TextEditMTCClick() { PM_TextEditMTCClick(); }

  // XF chords - Recognize and insert chords.
  void PM_XFChordsInsertClick();

  // --- Settings -----------------------------------------------------------
  // Writes the settings held in Configuration with the current client sizes.
  void UpdateConfiguration();
  // The close query of every way of closing the main window.
  bool FormCloseQuery();

  // --- Transport (the buttons, the position slider and their timers) -------
  // Starts playback; lights the play light only when it plays.
  virtual void Btn_PlayClick();
  // Stops playback, writing tapped times back; when stopped, rewinds to the start.
  virtual void Btn_StopClick();
  // Starts tap-timing recording with playback.
  void Btn_RecClick();
  void Btn_PlayMouseUp();
  void Btn_RewMouseDown() { StartSeek(-1); }
  void Btn_RewMouseUp() { EndSeek(true); }
  void Btn_FrwdMouseDown() { StartSeek(+1); }
  void Btn_FrwdMouseUp() { EndSeek(false); }
  void TransportTimerTimer();
  void PosSliderChange();
  void PosSliderMouseDown(int x);
  void PosSliderMouseUp();
  void UpdatePosSliderHint();
  void DisplayTimerTimer();
  void L_VolumeClick();
  void VolSliderChange();
  // The keys of the transport and of tap timing, whichever window has the focus.
  void KeyHookAppKeyDown(std::uint16_t key, bool repeatedKeypress);
  void KeyHookAppKeyUp(std::uint16_t key);

  // --- Connection points of the lyrics view and lyric import ------------------
  // Reads a lyrics document into the text editor, tidied, for the user to
  // hyphenate and confirm; the song changes only with the editor's OK.
  virtual void LoadLyricsText(const QString& FileName);

  // --- The lyrics view --------------------------------------------------------
  // Refreshes the view after a change of the syllables or chords: chord lines
  // when they are shown (under the hourglass), else the plain lines.
  void RefreshLyricsView(TClosingSlot closing = TClosingSlot::Empty);
  // Lays out chord lines over lyric lines and shows them.
  void ShowLyricsWithChords();
  // Redraws the chord lines when the view shows them; leaves a plain view alone.
  void RedrawChordLines();
  // Highlights the display entry current at a time in ms; CurrentHyphen follows
  // it unless RecordingTiming.
  void SelectHyphenAtPosition(std::int32_t NewTimePosition) override;
  // Highlights the display entry CurrentHyphen, clamped to the last one.
  void SelectCurrentHyphen();

  // The lyric line tests, with the chord names of the chosen spelling and the
  // keyword lists (isBlankLine is model/Syllables.h's).
  bool ChordExists(const QString& Chord) const;
  bool IsChordLine(const QString& TextString) const;
  bool IsInfoLine(const QString& TextString) const;
  std::int32_t ExtChordExists(const QString& Chord) const;
  std::int32_t IsExtChordLine(const QString& TextString) const;
  bool IsChordLineText(const QString& TextString) const;

  // --- The Text menu (TextMenuCommands.cpp) -----------------------------------
  // Text - Load: a lyrics document chosen in LastTextPath goes to the editor.
  void PM_TextLoadClick();
  // Text - Save: the plain text into TextFileName, as Save as while there is none.
  void PM_TextSaveClick();
  // Text - Save as; true when a file was chosen.
  bool PM_TextSaveAsClick();
  void PM_TextHideNoteClick();
  void PM_TextUndoHideNoteClick();
  void PM_TextAssignClick();
  void PM_TextQuantizeClick();
  void PM_TextUndoQuantizeClick();
  // Text - Move lyrics: opens the offset strip.
  void PM_TextMoveClick();
  void PM_TextDeleteClick();
  void PM_TextSelectFontClick();

  // --- What the offset strip needs of the main window ---------------------------
  void SetLyricsOffset(std::int32_t ms) override { LyricsOffset = ms; }
  void LyricsMoved() override;

  // --- What the tempo and transpose dialogs need of the main window -----------
  bool StopPlayback() override;
  void ResumePlayback() override;
  bool SongLoaded() const override { return MidiFileLoaded; }
  void SetEditItemEnabled(TEditItem item, bool enabled) override;
  bool WindowVisible(TWindow window) const override;
  void TempoChanged() override;
  // The chord lines show the new names; the chord editor's half comes with it.
  void SongTransposed() override;
  void EndChordEditorDisplayOnly() override;
  // The chord-import window's full reset: its result was found at another pitch.
  void ClearImportPreview() override;

  // --- What the lyric text editor needs of the main window -------------------
  bool EditingLyrics() const override { return EditingText; }
  bool RulesQuestionPending() const override { return QuerryForRules; }
  void RulesQuestionAnswered() override { QuerryForRules = false; }
  void EndLyricsEdit(TEditEnd end) override;
  void RefreshEditedLyricsView() override;
  void ShowLyricsViewLines() override;
  void ClearImportPreviewText() override;
  QFont DisplayFont() const override;
  THyphenationForm* HyphenationDialog() const override;

  // --- What the chord-import window needs of the main window ------------------
  void HideChordEditor() override;
  // The chord editor's command comes with the editor.
  void OpenChordEditor() override { PM_XFChordsEditClick(); }
  void ChordsWritten() override;
  void SupportingLyricsAdded() override;

  // --- The XF chords menu and the settings dialog ------------------------------
  void PM_XFChordsEditClick();
  void PM_XFChordsEditMTCClick();
  void PM_XFChordsConvertBHClick();
  void PM_XFChordsConvertHBClick();
  void PM_XFChordsShowClick();
  void PM_XFInfoHeaderClick();
  void MainMenu_OptionsClick();
  // The lyrics view and an open chord editor follow new chords or chord names.
  void ChordsRewritten() override;
  // --- What the instrument's host needs of the main window --------------------
  QString StoredAudioOutDeviceName() const override { return AudioOutDeviceName; }
  void StoreAudioOutDeviceName(const QString& name) override;
  std::int32_t StoredVolumeValue() const override { return VolumeValue; }
  int ReportedWindowsMajorVersion() const override { return WindowsMajorVersion; }
  std::int32_t ReadStoredInt(const QString& name, std::int32_t defValue) override;
  void ShowVolumeLabel() override;
  void ShowPlaybackStopped() override;
  // A MIDI port is the output: the volume label and its slider go.
  void HideVolumeControls();

  // The client area (below the menu bar) and the factor of the window's screen.
  QSize ClientSize() const;
  double MonitorFactor() const;

  // --- Fields ---------------------------------------------------------------
  TMyRegistry MyRegistry;
  bool CtrlKeyDown = false;
  bool ShiftKeyDown = false;
  bool IgnorePlayerCommands = false;
  bool EditingText = false;
  bool QuerryForRules = false;
  QString TextFileName;
  std::int32_t LyricsSpotLine = 4;
  std::int32_t FirstVisibleLine = 0;  // the highlight last shown
  std::int32_t MemoSelectLine = 0;
  std::int32_t MemoSelectLength = 0;
  int WindowsMajorVersion = 0;
  int WindowsMinorVersion = 0;
  QString WindowsVersion;
  QString XFChordHelperString;
  std::int32_t SaveFormat = 0;  // the loaded file's format, then the format last saved in

  // Stored values that live outside Configuration.
  QString AudioOutDeviceName;
  TLyricsOffsetPlace LyricsOffsetPlace;
  float LyricsOffsetFormHeight = 70;
  bool TitleArtistInText = true;
  std::int32_t VolumeValue = 100;

  // --- Playback and tap timing ----------------------------------------------
  std::int32_t CurrentHyphen = -1;  // the display entry highlighted or tapped last
  bool RecordingTiming = false;     // Space taps syllable times
  std::int32_t LyricsOffset = 0;    // ms the highlight runs ahead of the music
  bool PlayBeforeSeek = false;      // playback resumes when the seek ends
  std::int32_t TransportDirection = 1;  // -1 rewind, +1 forward
  std::int32_t PrevMeasure = 1;
  std::int32_t PrevBeat = 1;
  std::int32_t SongPositionTicks = 0;
  bool PosSliderFollows = true;        // the slider's changes move the display
  QAction* fCurrSelMenuItem = nullptr;  // the main-menu item chosen last, until its menu closes

  TKeywordList ChordTextArray;
  std::int32_t ChordTextArrayElm = 0;
  TKeywordList InfoTextArray;
  std::int32_t InfoTextArrayElm = 0;

  // Opens the manual; tests replace it.
  TUrlOpener ManualOpener = OpenWithDesktop;

  // --- Controls ---------------------------------------------------------------
  QMenu* MainMenu_File;
  QMenu* PM_FileHistory;
  std::vector<QAction*> MMF_Midifile;  // MMF_Midifile1 .. MMF_Midifile9
  QMenu* MainMenu_Text;
  QMenu* MainMenu_Edit;
  QMenu* MainMenu_XFChords;
  QAction* MainMenu_Options;
  QMenu* MainMenu_Styles;
  QMenu* MainMenu_StylesDark;
  QMenu* MainMenu_StylesLight;
  QMenu* MainMenu_Help;
  QMenu* PopupMenu_Text;
  QAction* PM_HelpInfo;
  TStyleMenus* StyleMenus = nullptr;
  QFrame* PanelTop;
  QLabel* L_SongPosition;
  QPushButton* Btn_Play;
  QPushButton* Btn_Stop;
  QPushButton* Btn_Rew;
  QPushButton* Btn_Frwd;
  QPushButton* Btn_Rec;
  TVrUserLed* PlayLED;
  TVrUserLed* RecLED;
  QLabel* L_Volume;
  QFrame* PanelVolume;
  TNewTrackBar* VolSlider;
  QFrame* PanelSlider;
  TNewTrackBar* PosSlider;
  TPlusMemo* DisplayMemo;
  TKeyHook* KeyHook;
  TVrTimer* DisplayTimer;
  TVrTimer* TransportTimer;
  TVrTimer* VolumeStoreTimer;  // stores the volume once its slider rests

  // An item of the menu bar or the popup menu by its object name.
  QAction* Item(const QString& name) const;
  const QStringList& RecentFiles() const { return LastMidifilesList; }

 signals:
  // The window was closed: the program ends, whatever else is open.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // A modal window closed: the work that waited for it follows.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The lyrics view of a song being loaded, once its syllables are complete.
  void ShowLoadedLyrics() override;

 private:
  void BuildMenus();
  void ConnectXFChordsMenu();
  void BuildPanels();
  void FormCreate();
  void SetEnglishCaptions();
  void ReadSettings();
  TFormChecks DesktopChecks() const;
  void ShowRecentFiles();
  void RestoreGeometry();
  void SetClientSize(const QSize& client);
  void SetDisplayFont();
  void WriteStyleName(const QString& valueName, const QString& text);

  void LayOutPanelTop();
  void LayOutTransport(int left, int top, double factor);
  void Panel_TopDblClick();
  void BuildTransport();
  void ConnectTransport();
  void TrackMenuSelection(QMenu* menu, bool topLevel);

  // The player, once every window exists.
  TMidiPlayer* MidiPlayer() const;
  void StartSeek(int direction);
  void EndSeek(bool rewind);
  void KeySeek(int direction);
  void ShowPlaying(bool playing, bool recording);
  // The position display for time t: tempo hint, ticks, highlight, measure:beat.
  void UpdateSongPosition(std::int32_t t, bool hintOnTempoChangeOnly, std::optional<std::int32_t> highlightAt);
  void ShowTempoHint(std::uint16_t tempo);
  void EndOfSong();
  // Stop's end once the player stopped: lights out, the slider free, tapping written back.
  void ShowStopped();
  void WriteBackTapping();
  void TapSyllable();
  bool FocusTakesText() const;
  void StoreVolumeValue();

  void CloseSongWindows();
  void ResetEditDialogs();
  void ShowSongPosition();
  void ResetImportChordsForm();
  void ShowLoadedSong();
  void ApplyMenuStates(const std::vector<TMenuState>& states);
  bool RefusedWhileXFChordsOpen() const;
  std::int32_t EditorCaretSyllable() const;
  void StartLyricsEdit(TTextEditColumn column);
  void ShowHighlight(const THighlightPlace& place);
  void SetTextEditCaptions();
  void SetSongCaption();
  void AddToRecentFiles(const QString& file);
  void LeaveNoSong();
  void NoteFolderOfSong(const QString& file);
  bool SaveSong(const QString& path, int format);
  TClientSize XFChordsClientSize() const;

  // Work that must wait for a complete start-up, for any running load and for
  // every modal window to close, done in arrival order.
  void WhenReady(std::function<void()> work);
  bool ReadyForDeferred() const;
  void RunDeferred();
  // RunDeferred from the event loop, once the current event is done.
  void RunDeferredLater();

  bool PlayerPlaying() const;
  std::int32_t PlayerTime() const;

  // The Text menu's parts (TextMenuCommands.cpp).
  void ConnectTextMenu();
  bool ImportAllowed();
  void ShowImportInEditor(const QStringList& lines);
  bool SaveLyricsText(const QString& path);
  void ShowMovedSyllables();
  // Runs a syllable command, telling its failure; the view follows when it moved them.
  void RunSyllableCommand(const std::function<bool()>& command);
  TLyricsTransport Transport();
  void ShowUndoHideNoteState();

  bool volumeStorePending_ = false;

  QStringList LastMidifilesList;
  QString storedDarkStyle_;   // the stored style choice, applied once the style menus exist
  QString storedLightStyle_;
  TApplicationWindows* windows_ = nullptr;
  bool loading_ = false;
  bool runningDeferred_ = false;
  std::deque<std::function<void()>> deferred_;
};

extern TLRB_MainForm* LRB_MainForm;
