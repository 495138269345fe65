#include "lyrics/forms/LRB_Hyphenation.h"

THyphenationForm::THyphenationForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HyphenationForm"));
  setWindowTitle(QStringLiteral(" Silbentrennung"));
}
