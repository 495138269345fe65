#include "playback/forms/LRB_Wait.h"

TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WaitForm"));
}
