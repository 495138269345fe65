/*
 * Runs the XF header window, which edits six texts. Any text change in any edit sets
 * MadeSomeChanges, and OK hands the texts to WriteXFInfoHeader only when that flag is set, then
 * closes. ShowTexts fills the edits from the caller's texts and sets the flag itself. Cancel never
 * writes, and "Delete all" only empties the edits, so the empty state is written by a later OK as
 * "-" fields.
 */
#include "model/forms/LRB_XFInfoHeader.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "base/Language.h"
#include "model/SongModel.h"
#include "platform/widgets/FormUtil.h"

namespace {

// QLineEdit cuts typed or pasted text in each edit at 249 characters.
constexpr int MaxFieldLength = 249;

QPushButton* NewButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(false);  // Enter in an edit presses no button
  return button;
}

}  // namespace

TXFInfoForm::TXFInfoForm(TSongModel& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("XFInfoForm"));
  setModal(false);
  setWindowTitle(QStringLiteral(" XF Information Header"));

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  // Each call adds its label and edit as a new row below the earlier ones. Every edit reports to
  // E_SongNameChange, so a change in any of the six sets the flag, despite the handler's name.
  const auto addRow = [&](QLabel*& label, const QString& caption, QLineEdit*& edit) {
    label = new QLabel(caption, this);
    edit = new QLineEdit(this);
    edit->setMaxLength(MaxFieldLength);
    label->setBuddy(edit);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::textChanged, this, &TXFInfoForm::E_SongNameChange);
  };
  addRow(L_SongName, QStringLiteral("Songname"), E_SongName);
  addRow(L_Composer, QStringLiteral("Komponist"), E_Composer);
  addRow(L_LyrAuthor, QStringLiteral("Lyrics Author"), E_LyrAuthor);
  addRow(L_Arrangement, QStringLiteral("Arrangement"), E_Arranger);
  addRow(L_Performer, QStringLiteral("Interpret"), E_Performer);
  addRow(L_Programmer, QStringLiteral("Programmierung"), E_Programmer);

  Btn_Delete = NewButton(QStringLiteral("Alles löschen"), this);
  Btn_Ok = NewButton(QStringLiteral("Ok"), this);
  Btn_Cancel = NewButton(QStringLiteral("Abbrechen"), this);
  connect(Btn_Delete, &QPushButton::clicked, this, &TXFInfoForm::Btn_DeleteClick);
  connect(Btn_Ok, &QPushButton::clicked, this, &TXFInfoForm::Btn_OkClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TXFInfoForm::Btn_CancelClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Btn_Delete);
  buttons->addStretch();
  buttons->addWidget(Btn_Ok);
  buttons->addWidget(Btn_Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);

  // Client size 310 by 190.
  SetUpDialogForm(this, 310, 190);
  FormCreate();
}

// The window is made in German; other languages get the English captions.
void TXFInfoForm::FormCreate() {
  if (IsGerman()) return;
  L_SongName->setText(QStringLiteral("Song name"));
  L_Composer->setText(QStringLiteral("Composer"));
  L_LyrAuthor->setText(QStringLiteral("Lyrics author"));
  L_Arrangement->setText(QStringLiteral("Arranger"));
  L_Performer->setText(QStringLiteral("Performer"));
  L_Programmer->setText(QStringLiteral("Programmer"));
  Btn_Delete->setText(QStringLiteral("Delete all"));
}

QList<QLineEdit*> TXFInfoForm::Edits() const {
  return {E_SongName, E_Composer, E_LyrAuthor, E_Arranger, E_Performer, E_Programmer};
}

TXFInfoTexts TXFInfoForm::EditTexts() const {
  // The order follows the members of TXFInfoTexts, so the lyrics author edit fills Lyricist.
  return TXFInfoTexts{E_SongName->text(), E_Composer->text(),  E_LyrAuthor->text(),
                      E_Arranger->text(), E_Performer->text(), E_Programmer->text()};
}

void TXFInfoForm::ShowTexts(const TXFInfoTexts& texts) {
  const QStringList values{texts.SongName,  texts.Composer,  texts.Lyricist,
                           texts.Arranger,  texts.Performer, texts.Programmer};
  const QList<QLineEdit*> edits = Edits();
  // The values and Edits() share one order and hold six entries each, so index i pairs each text
  // with its edit.
  for (qsizetype i = 0; i < edits.size(); ++i) edits[i]->setText(values[i]);
  MadeSomeChanges = true;  // filled edits count as edited, so the next OK writes them
  // A window already shown is brought to the front rather than shown again; show() keeps it
  // non-modal.
  if (isVisible()) {
    raise();
    activateWindow();
  } else {
    show();
  }
}

void TXFInfoForm::Btn_DeleteClick() {
  // Clearing a non-empty edit changes its text and so sets MadeSomeChanges, which lets the next OK
  // write the emptied fields.
  for (QLineEdit* edit : Edits()) edit->clear();
}

void TXFInfoForm::E_SongNameChange() { MadeSomeChanges = true; }

void TXFInfoForm::Btn_OkClick() {
  // An OK with no change closes without writing. Since the flag is never cleared, every OK after
  // the first change writes.
  if (MadeSomeChanges) song_.WriteXFInfoHeader(EditTexts());
  close();
}

void TXFInfoForm::Btn_CancelClick() { close(); }
