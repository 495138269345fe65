#include "lyrics/forms/LRB_EditText.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "lyrics/forms/LRB_Hyphenation.h"
#include "platform/widgets/PlusMemo.h"

TTextEditForm::TTextEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextEditForm"));
  setWindowTitle(QStringLiteral(" Text bearbeiten"));
  Memo = new TPlusMemo(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Btn_Hyphenate = new QPushButton(QStringLiteral("Silbentrennung"), this);
  Btn_Hyphenate->setObjectName(QStringLiteral("Btn_Hyphenate"));
  Btn_Hyphenate->hide();
  connect(Btn_Hyphenate, &QPushButton::clicked, this, &TTextEditForm::Btn_HyphenateClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo, 1);
  layout->addWidget(Btn_Hyphenate, 0, Qt::AlignLeft);
}

void TTextEditForm::Btn_HyphenateClick() {
  if (HyphenationForm && !HyphenationForm->isVisible()) HyphenationForm->ShowForEditor(this, Memo);
}
