#include "lyrics/forms/LRB_EditText.h"

TTextEditForm::TTextEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextEditForm"));
  setWindowTitle(QStringLiteral(" Text bearbeiten"));
}
