#include "playback/forms/LRB_VSTInstruments.h"

TVSTiForm::TVSTiForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("VSTiForm"));
  setWindowTitle(QStringLiteral(" VST Instrumente"));
}
