#pragma once
#include <QWidget>
#include <atomic>

// The player of the song's event chains; a window that is never shown.
class TMidiPlayer : public QWidget {
  Q_OBJECT

 public:
  explicit TMidiPlayer(QWidget* parent = nullptr);

  // Playback or tap-timing recording runs.
  std::atomic<bool> Playing{false};
};
