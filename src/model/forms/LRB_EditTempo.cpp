/*
 * Drives the tempo offset window with two offsets: TempoDiff, the offset the up-down last showed,
 * and PrevTempoDiff, the offset the last OK applied to the song. OK applies only the difference
 * between the two through ApplyTempoOffset, with playback paused, and then has the host refresh
 * its views. Cancel, Escape and the window's close only hide it. Open turns the host's Transpose
 * item off, and both ways of closing turn it back on.
 */
#include "model/forms/LRB_EditTempo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "base/Language.h"
#include "components/AMEdit.h"
#include "model/forms/EditDialogHost.h"
#include "model/SongModel.h"
#include "model/TempoOffset.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/UpDown.h"

namespace {

constexpr int kClientWidth = 180;
constexpr int kFontSize = 8;  // the size the window was designed for
constexpr int kClientHeight = 80;
constexpr int kMaxOffset = 40;

// The first tempo as read, in beats per minute; the tempo in use when the file's
// value gives none.
QString FirstTempoText(const TSongModel& song) {
  // A song without tempo events shows an empty tempo.
  if (song.TempoArray.empty()) return QString();
  const TTempo& first = song.TempoArray.front();
  try {
    return QString::number(BeatsPerMinute(first.OriginalTempoLongint));
  } catch (const std::range_error&) {
    return QString::number(first.Tempo);
  }
}

QString SignedOffsetText(int offset) {
  // 5 gives "+5", 0 gives "+0" and -3 gives "-3".
  return offset >= 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset);
}

}  // namespace

TEditTempoForm::TEditTempoForm(TSongModel& song, IEditDialogHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("EditTempoForm"));
  setModal(false);
  SetFormFont(this, "Tahoma", kFontSize, true);

  MidiBox = new QGroupBox(this);
  L_Tempo = new QLabel(QStringLiteral("Tempo:"), MidiBox);
  E_Tempo = new TAMEdit(MidiBox);
  E_Tempo->SetAlignment(taRightJustify);
  E_Tempo->setReadOnly(true);
  Tempo_UpDown = new TUpDown(MidiBox);
  // The up-down itself keeps the offset within -40 to +40.
  Tempo_UpDown->SetRange(-kMaxOffset, kMaxOffset);
  E_TempoDiff = Tempo_UpDown->Text();
  E_TempoDiff->setText(QStringLiteral("0"));
  connect(Tempo_UpDown, &TUpDown::ChangingEx, this, &TEditTempoForm::Tempo_UpDownChangingEx);
  auto* row = new QHBoxLayout(MidiBox);
  row->setContentsMargins(6, 4, 6, 4);
  row->addWidget(L_Tempo);
  row->addWidget(E_Tempo, 1);
  row->addWidget(Tempo_UpDown, 1);

  Btn_OK = new QPushButton(QStringLiteral("OK"), this);
  Btn_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  connect(Btn_OK, &QPushButton::clicked, this, &TEditTempoForm::Btn_OKClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TEditTempoForm::Btn_CancelClick);
  LayOutAboveButtons(this, MidiBox, {Btn_OK, Btn_Cancel});
  SetUpDialogForm(this, kClientWidth, kClientHeight);
  FormCreate();
}

void TEditTempoForm::FormCreate() {
  if (!IsGerman()) Btn_Cancel->setText(QStringLiteral("Cancel"));
}

void TEditTempoForm::Open() {
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Transpose, false);
  setWindowTitle(QString());
  // The text is refreshed at each Open, so it always shows the first tempo as read and not the
  // offset applied.
  E_Tempo->setText(FirstTempoText(song_));
  SetClientSize(this, kClientWidth, kClientHeight);
  ShowWithActiveControl(this, Btn_Cancel);
}

void TEditTempoForm::ResetOffset() {
  E_TempoDiff->setText(QStringLiteral("0"));
  PrevTempoDiff = 0;
  Tempo_UpDown->SetPosition(0);
}

void TEditTempoForm::ShowTempoDiff(int offset) {
  TempoDiff = std::int16_t(offset);
  E_TempoDiff->setText(SignedOffsetText(offset));
}

void TEditTempoForm::Tempo_UpDownChangingEx(int NewValue) { ShowTempoDiff(NewValue); }

void TEditTempoForm::Btn_OKClick() {
  QDialog::accept();
  // The Transpose item comes back on before any change is applied, whichever way the rest of OK
  // goes.
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Transpose, true);
  const int position = Tempo_UpDown->Position();
  // Only the step since the last OK is applied: with PrevTempoDiff 5 and position 8, the song gets
  // +3. An unchanged position, or a missing song, applies nothing and leaves PrevTempoDiff as it
  // was.
  if (position == PrevTempoDiff || !host_.SongLoaded()) return;
  // The pause lasts until the method returns, on the failure path too, so playback resumes only
  // after TempoChanged has run.
  const TPlaybackPause pause(host_);
  if (!ApplyTempoOffset(song_, std::int16_t(position - PrevTempoDiff))) {
    // When the offset could not be applied, the up-down and its text go back to the last applied
    // offset, so the shown value matches the song again.
    Tempo_UpDown->SetPosition(PrevTempoDiff);
    ShowTempoDiff(PrevTempoDiff);
    return;
  }
  // PrevTempoDiff is recorded only after a successful apply, so the next OK applies its step from
  // here.
  PrevTempoDiff = std::int16_t(position);
  host_.TempoChanged();
}

void TEditTempoForm::Btn_CancelClick() {
  QDialog::reject();
  host_.SetEditItemEnabled(IEditDialogHost::TEditItem::Transpose, true);
}

void TEditTempoForm::reject() { Btn_CancelClick(); }
