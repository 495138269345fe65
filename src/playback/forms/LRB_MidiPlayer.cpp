#include "playback/forms/LRB_MidiPlayer.h"

TMidiPlayer::TMidiPlayer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("MidiPlayer"));
}
