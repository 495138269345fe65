#pragma once
// What the chord-import window needs of the main window. The main window
// implements it; tests use a fake that records the calls.

class IImportChordsHost {
 public:
  virtual ~IImportChordsHost() = default;

  // Stops playback; true when the song was playing.
  virtual bool StopPlayback() = 0;
  // The XF chord editor is hidden while the channels are analysed.
  virtual void HideChordEditor() = 0;
  // Opens the XF chord editor on the song's chords.
  virtual void OpenChordEditor() = 0;
  // The chords were written into the song: the lyrics view is refreshed, with
  // chord lines when it shows them, else from HyphensOnlyMemo.
  virtual void ChordsWritten() = 0;
  // Placeholder lyrics became the song's syllables and HyphensOnlyMemo (not
  // yet written as lyric events): the lyrics view shows them, the syllable
  // highlight starts afresh at the player's time and the text commands are
  // enabled.
  virtual void SupportingLyricsAdded() = 0;
};
