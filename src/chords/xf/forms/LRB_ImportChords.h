#pragma once
#include <QDialog>
#include <cstdint>

// The chord-import window. Its analysis and results belong to one song.
class TImportChordsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TImportChordsForm(QWidget* parent = nullptr);

  // A new song (or none) is there: the next import analyses it afresh, and the
  // chords found for the previous song can never be saved into it.
  void ResetForNewSong();
  // Empties the preview of the chords found (the window has no preview yet).
  void ClearPreview() {}

  std::int32_t XFNewArrayElements = 0;  // chords waiting to be written
  int Tag = 0;                          // 1 once the song's channels were analysed
};
