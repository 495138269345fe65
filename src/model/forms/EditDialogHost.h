#pragma once
// What the tempo and transpose dialogs need of the main window. The main window
// implements it; tests use a fake that records the calls.

class IEditDialogHost {
 public:
  enum class TEditItem { Tempo, Transpose };  // the Edit menu items of the two dialogs
  enum class TWindow { ImportChords, TextEditor, XFChords };

  virtual ~IEditDialogHost() = default;

  // Stops playback; true when the song was playing.
  virtual bool StopPlayback() = 0;
  // Starts playback again where it stopped.
  virtual void ResumePlayback() = 0;
  virtual bool SongLoaded() const = 0;
  virtual void SetEditItemEnabled(TEditItem item, bool enabled) = 0;
  virtual bool WindowVisible(TWindow window) const = 0;

  // After the tempo events, zones and times were rewritten: the player at time 0,
  // the current syllable 0, the position display at "1:01" with the hint "Tempo: "
  // and the first zone's tempo, the position slider at 0 up to the new song
  // length with its hint, and the highlight on the syllable at 0 ms.
  virtual void TempoChanged() = 0;
  // After notes, key signatures and chords were transposed: the XF chord editor
  // shows the new chord names when it is visible and the song has chords, and the
  // lyrics view redraws its chord lines when it shows them.
  virtual void SongTransposed() = 0;
  // The XF chord editor, while visible, leaves its display-only state.
  virtual void EndChordEditorDisplayOnly() = 0;
  // The pitch changed under the chord import: its window is reset as for a new
  // song (preview, channel records and the chords found all go), so that no
  // chord found at another pitch can be written.
  virtual void ClearImportPreview() = 0;
};

// Stops playback for the lifetime of a change and resumes it afterwards when
// the song was playing.
class TPlaybackPause {
 public:
  explicit TPlaybackPause(IEditDialogHost& host) : host_(host), wasPlaying_(host.StopPlayback()) {}
  ~TPlaybackPause() {
    if (wasPlaying_) host_.ResumePlayback();
  }
  TPlaybackPause(const TPlaybackPause&) = delete;
  TPlaybackPause& operator=(const TPlaybackPause&) = delete;

 private:
  IEditDialogHost& host_;
  bool wasPlaying_;
};
