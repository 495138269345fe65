/*
 * Runs the transpose window, which changes the song live. Each step of the up-down, and each
 * toggle of Intelligent, calls TransposeTo, which pauses playback, has TransposeSong set the song
 * to the given offset with the current Options, and has the host refresh its views. TransposeVal
 * holds the offset now applied. OK transposes once more with the choices as they stand, while
 * Cancel, Escape and the window's close send the up-down and the song back to 0. Open refuses
 * while any of three windows is shown, and the Tempo item stays off while this window is shown.
 */
#include "model/forms/LRB_EditTranspose.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Language.h"
#include "base/Notifier.h"
#include "model/forms/EditDialogHost.h"
#include "model/SongModel.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/UpDown.h"

namespace {

constexpr int kClientWidth = 180;
constexpr int kFontSize = 8;  // the size the window was designed for
constexpr int kClientHeight = 190;

using TWindow = IEditDialogHost::TWindow;

// One window that blocks Open, with its message in both languages.
struct TOpenWindowMessage {
  TWindow Window;
  const char* German;
  const char* English;
};

// The windows that hold chords or text the transposition would change under them.
constexpr TOpenWindowMessage kOpenWindowMessages[] = {
    {TWindow::ImportChords, "Bitte zuerst das Fenster \"Akkorde importieren\" schliessen!",
     "Please, first close the \"Import chords\" window!"},
    {TWindow::TextEditor, "Bitte zuerst das Fenster \"Text bearbeiten\" schliessen!",
     "Please, first close the \"Edit text\" window!"},
    {TWindow::XFChords, "Bitte zuerst das Fenster \"XF-Akkorde bearbeiten\" schliessen!",
     "Please, first close the \"Edit XF chords\" window!"},
};

}  // namespace

TEditTransposeForm::TEditTransposeForm(TSongModel& song, IEditDialogHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("EditTransposeForm"));
  setModal(false);
  SetFormFont(this, "Tahoma", kFontSize, true);

  Box1 = new QGroupBox(this);
  L_Transpose = new QLabel(QStringLiteral("Transponierung:"), Box1);
  Transpose_UpDown = new TUpDown(Box1);
  // The up-down holds the offset within MinTranspose to MaxTranspose from Transpose.h.
  Transpose_UpDown->SetRange(MinTranspose, MaxTranspose);
  E_Transpose = Transpose_UpDown->Text();
  E_Transpose->setText(QStringLiteral("0"));
  connect(Transpose_UpDown, &TUpDown::ChangingEx, this, &TEditTransposeForm::Transpose_UpDownChangingEx);
  CB_OnlyChords = new QCheckBox(QStringLiteral("nur die Akkorde"), Box1);
  CB_Intelligent = new QCheckBox(QStringLiteral("Intelligent"), Box1);
  CB_Intelligent->setChecked(true);
  // clicked reports the user's every toggle, by mouse or keyboard, and no setChecked.
  connect(CB_OnlyChords, &QCheckBox::clicked, this, &TEditTransposeForm::CB_OnlyChordsMouseUp);
  connect(CB_Intelligent, &QCheckBox::clicked, this, &TEditTransposeForm::CB_IntelligentClick);

  GB_Modes = new QGroupBox(Box1);
  RB_Mode1 = new QRadioButton(QStringLiteral("Mode 1"), GB_Modes);
  RB_Mode2 = new QRadioButton(QStringLiteral("Mode 2"), GB_Modes);
  RB_Mode3 = new QRadioButton(QStringLiteral("Mode 3"), GB_Modes);
  RB_Mode4 = new QRadioButton(QStringLiteral("Mode 4"), GB_Modes);
  RB_Mode1->setChecked(true);
  auto* modes = new QGridLayout(GB_Modes);
  modes->setContentsMargins(4, 0, 4, 0);
  modes->setSpacing(0);
  modes->addWidget(RB_Mode1, 0, 0);
  modes->addWidget(RB_Mode2, 0, 1);
  modes->addWidget(RB_Mode3, 1, 0);
  modes->addWidget(RB_Mode4, 1, 1);

  auto* offsetRow = new QHBoxLayout;
  offsetRow->addWidget(L_Transpose);
  offsetRow->addWidget(Transpose_UpDown);
  auto* box = new QVBoxLayout(Box1);
  box->setContentsMargins(3, 2, 3, 2);
  box->setSpacing(2);
  box->addLayout(offsetRow);
  box->addWidget(CB_OnlyChords);
  box->addWidget(CB_Intelligent);
  box->addWidget(GB_Modes);

  Btn_OK = new QPushButton(QStringLiteral("OK"), this);
  Btn_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  connect(Btn_OK, &QPushButton::clicked, this, &TEditTransposeForm::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TEditTransposeForm::Btn_CancelClick);
  LayOutAboveButtons(this, Box1, {Btn_OK, Btn_Cancel});
  SetUpDialogForm(this, kClientWidth, kClientHeight);
  FormCreate();
}

void TEditTransposeForm::FormCreate() {
  TransposeVal = 0;
  if (IsGerman()) return;
  L_Transpose->setText(QStringLiteral("Transpose"));
  CB_OnlyChords->setText(QStringLiteral("Only the chords"));
  Btn_Cancel->setText(QStringLiteral("Cancel"));
}

bool TEditTransposeForm::Open() {
  // The first visible window in table order gives the message, and only that one is shown.
  for (const TOpenWindowMessage& open : kOpenWindowMessages) {
    if (!host_.WindowVisible(open.Window)) continue;
    Notify(Tr(QString::fromUtf8(open.German), QString::fromUtf8(open.English)));
    return false;
  }
  // Tempo is turned off only once the window is really shown; a refusal leaves it as it was.
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Tempo, false);
  setWindowTitle(QString());
  SetClientSize(this, kClientWidth, kClientHeight);
  ShowWithActiveControl(this, Btn_Cancel);
  return true;
}

void TEditTransposeForm::ResetTransposition() {
  E_Transpose->setText(QStringLiteral("0"));
  CB_Intelligent->setChecked(true);
  RB_Mode1->setChecked(true);
  TransposeVal = 0;
  Transpose_UpDown->SetPosition(0);
  EnableChoices();
}

std::array<QRadioButton*, 4> TEditTransposeForm::ModeButtons() const {
  return {RB_Mode1, RB_Mode2, RB_Mode3, RB_Mode4};
}

TTransposeOptions TEditTransposeForm::Options() const {
  TTransposeOptions options;
  options.OnlyChords = CB_OnlyChords->isChecked();
  options.Intelligent = CB_Intelligent->isChecked();
  const auto buttons = ModeButtons();
  // Mode is the 1-based index of the checked button, so RB_Mode3 gives 3; with none checked, Mode
  // keeps the default of TTransposeOptions.
  for (std::size_t m = 0; m < buttons.size(); ++m)
    if (buttons[m]->isChecked()) options.Mode = int(m) + 1;
  return options;
}

// "Only the chords" leaves the notes alone, so neither the intelligent mode nor
// its modes apply; the modes apply only to the intelligent mode.
void TEditTransposeForm::EnableChoices() {
  // With "Only the chords" checked, Intelligent and all four modes are disabled; with it unchecked
  // and Intelligent off, only the modes are. The check states themselves are left as they are, so
  // Options still reports them.
  const bool notes = !CB_OnlyChords->isChecked();
  CB_Intelligent->setEnabled(notes);
  for (QRadioButton* button : ModeButtons()) button->setEnabled(notes && CB_Intelligent->isChecked());
}

void TEditTransposeForm::TransposeTo(int semitones) {
  // The pause is released only after SongTransposed, so playback resumes with the views already
  // refreshed.
  const TPlaybackPause pause(host_);
  TransposeSong(song_, semitones, Options());
  host_.SongTransposed();
}

void TEditTransposeForm::Transpose_UpDownChangingEx(int NewValue) {
  E_Transpose->setText(QString::number(NewValue));
  // Without a song only the text follows the up-down, and TransposeVal keeps its value.
  if (!host_.SongLoaded()) return;
  TransposeVal = NewValue;
  TransposeTo(NewValue);
}

void TEditTransposeForm::CB_IntelligentClick() {
  EnableChoices();
  // The current offset is applied again at once, so the Intelligent choice takes effect right
  // away, unlike "Only the chords" and the modes.
  if (host_.SongLoaded()) TransposeTo(TransposeVal);
}

// A new choice takes effect at the next change of the offset.
void TEditTransposeForm::CB_OnlyChordsMouseUp() { EnableChoices(); }

void TEditTransposeForm::Btn_OKClick() {
  QDialog::accept();
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Tempo, true);
  // Transposing again to TransposeVal makes choices changed since the last step take effect; this
  // happens only with a loaded song whose HyphenArrayElements is above zero.
  if (host_.SongLoaded() && song_.HyphenArrayElements > 0) TransposeTo(TransposeVal);
  // OK clears the import preview every time, whether the offset moved or not.
  host_.ClearImportPreview();
  if (host_.WindowVisible(TWindow::XFChords)) host_.EndChordEditorDisplayOnly();
}

// Back to the pitch as read, whatever mix of steps and choices came before.
// Chords imported at the offset taken back would be written at the wrong pitch.
void TEditTransposeForm::Btn_CancelClick() {
  QDialog::reject();
  if (host_.WindowVisible(TWindow::XFChords)) host_.EndChordEditorDisplayOnly();
  // This must be read before the handler below, which sets TransposeVal to 0 when a song is
  // loaded: TransposeVal 3 clears the preview, TransposeVal 0 keeps it.
  const bool pitchChanges = TransposeVal != 0;
  Transpose_UpDown->SetPosition(0);
  // The handler is called directly, so the song goes back to offset 0 with the current choices.
  Transpose_UpDownChangingEx(0);
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Tempo, true);
  if (pitchChanges) host_.ClearImportPreview();
}

void TEditTransposeForm::reject() { Btn_CancelClick(); }
