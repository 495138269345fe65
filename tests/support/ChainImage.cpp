/*
 * Serializes each track's event chain into its own byte array, so tests can compare chains before
 * and after an operation.
 */
#include "support/ChainImage.h"

#include <QDataStream>
#include <QIODevice>

#include "support/ModelInvariants.h"

std::vector<QByteArray> ChainImages(const TSongModel& song) {
  std::vector<QByteArray> images;
  for (const TMyTrack& track : song.MidiTrack) {
    QByteArray image;
    QDataStream out(&image, QIODevice::WriteOnly);
    // Hidden is written too, so hiding an event alone changes the image.
    for (const TypMidiEvent* e : ChainNodes(track))
      out << e->Position << e->Command << e->MType << e->DLength << e->Value[0] << e->Value[1] << e->Meta
          << e->Hidden;
    images.push_back(image);
  }
  return images;
}
