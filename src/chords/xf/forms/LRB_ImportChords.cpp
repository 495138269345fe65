#include "chords/xf/forms/LRB_ImportChords.h"

TImportChordsForm::TImportChordsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ImportChordsForm"));
  setWindowTitle(QStringLiteral(" Akkorde importieren"));
}

void TImportChordsForm::ResetForNewSong() {
  Tag = 0;
  XFNewArrayElements = 0;
}
