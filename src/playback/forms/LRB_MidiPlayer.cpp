/*
 * Makes the player a top-level window named MidiPlayer; its playback belongs to its core.
 */
#include "playback/forms/LRB_MidiPlayer.h"

TMidiPlayer::TMidiPlayer(TSongModel& song, IPlaybackWindow& window, QWidget* parent)
    : QWidget(parent, Qt::Window), TMidiPlayerCore(song, window) {
  setObjectName(QStringLiteral("MidiPlayer"));
}
