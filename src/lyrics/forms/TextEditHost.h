#pragma once
// What the lyric text editor needs of the main window. The main window
// implements it; tests use a fake that records the calls.
#include <QFont>
#include <cstdint>

class QWidget;

class THyphenationForm;

class ITextEditHost {
 public:
  // How an edit ends: its OK replaced the syllables, or it was cancelled.
  enum class TEditEnd { Applied, Cancelled };

  virtual ~ITextEditHost() = default;

  // A text command filled the editor and neither OK nor Cancel has ended it.
  virtual bool EditingLyrics() const = 0;
  // The question about the plain form's three rules is still to be asked for
  // this song or import; answering Yes settles it.
  virtual bool RulesQuestionPending() const = 0;
  virtual void RulesQuestionAnswered() = 0;
  // The edit is over: the editing commands are enabled again (undoing a hidden
  // note only when one exists). A cancelled edit also gives the edit commands
  // their captions back.
  virtual void EndLyricsEdit(TEditEnd end) = 0;

  // Stops playback; true when the song was playing.
  virtual bool StopPlayback() = 0;
  // The lyrics view shows the new syllables; its display list ends with a copy
  // of the syllable list's closing entry, so the last syllable stays lit.
  virtual void RefreshEditedLyricsView() = 0;
  // The lyrics view shows the song's view lines as they stand, laid out as
  // they are: an OK that failed has put the old ones back.
  virtual void ShowLyricsViewLines() = 0;
  // Highlights the syllable current at a time in ms.
  virtual void SelectHyphenAtPosition(std::int32_t NewTimePosition) = 0;
  // The chord-import window's preview text is cleared.
  virtual void ClearImportPreviewText() = 0;
  // The font of the lyrics view.
  virtual QFont DisplayFont() const = 0;
  // The hyphenation dialog; nullptr when there is none.
  virtual THyphenationForm* HyphenationDialog() const = 0;
};
