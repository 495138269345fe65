#pragma once
#include <QWidget>

#include "playback/MidiPlayerCore.h"

// The player of the song's event chains: a window that is never shown, made
// fourth at start-up; everything it does is its core's.
class TMidiPlayer : public QWidget, public TMidiPlayerCore {
  Q_OBJECT

 public:
  TMidiPlayer(TSongModel& song, IPlaybackWindow& window, QWidget* parent = nullptr);
};
