#include "chords/xf/forms/LRB_XFChords.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <stdexcept>

#include "base/Language.h"
#include "base/Notifier.h"
#include "chords/xf/XFChordCommands.h"
#include "chords/xf/XFChordList.h"
#include "model/SongModel.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/Scaling.h"

namespace {

constexpr int kDesignWidth = 584;
constexpr int kDesignHeight = 462;
constexpr int kButtonsHeight = 40;

QPushButton* Button(const QString& caption, int width, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setFixedSize(width, 25);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = button->font();
  font.setFamilies({QStringLiteral("Tahoma")});
  font.setBold(true);
  button->setFont(font);
  return button;
}

}  // namespace

TXFChordsForm::TXFChordsForm(TSongModel& song, IXFChordsHost& host, QWidget* parent)
    : QDialog(parent), song_(song), host_(host) {
  setObjectName(QStringLiteral("XFChordsForm"));
  setModal(false);
  RemoveBorderIcons(this);
  setWindowTitle(QStringLiteral(" XF Akkorde bearbeiten"));

  Memo = new TPlusMemo(this);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setTabChangesFocus(true);
  QFont memoFont(QStringLiteral("Courier New"), 12);
  memoFont.setBold(true);
  memoFont.setStyleHint(QFont::TypeWriter);
  memoFont.setFixedPitch(true);
  Memo->setFont(memoFont);
  PM_Custom = new QMenu(this);
  PM_CustomSelectAll = PM_Custom->addAction(QStringLiteral("Alles selektieren"));
  PM_CustomCopyToClipboard = PM_Custom->addAction(QStringLiteral("In Zwischenablage kopieren"));
  connect(PM_CustomSelectAll, &QAction::triggered, this, &TXFChordsForm::PM_CustomSelectAllClick);
  connect(PM_CustomCopyToClipboard, &QAction::triggered, this, &TXFChordsForm::PM_CustomCopyToClipboardClick);
  Memo->SetPopupMenu(PM_Custom);

  ButtonsPanel = new QFrame(this);
  ButtonsPanel->setFixedHeight(kButtonsHeight);
  Btn_DeleteChords = Button(QStringLiteral("alle Löschen"), 100, ButtonsPanel);
  Btn_DeleteChords->hide();
  Btn_Save = Button(QStringLiteral("OK"), 75, ButtonsPanel);
  Btn_Cancel = Button(QStringLiteral("Abbrechen"), 75, ButtonsPanel);
  connect(Btn_Save, &QPushButton::clicked, this, &TXFChordsForm::Btn_SaveClick);
  connect(Btn_Cancel, &QPushButton::clicked, this, &TXFChordsForm::Btn_CancelClick);
  connect(Btn_DeleteChords, &QPushButton::clicked, this, &TXFChordsForm::Btn_DeleteChordsClick);
  auto* buttons = new QHBoxLayout(ButtonsPanel);
  buttons->setContentsMargins(30, 6, 34, 6);
  buttons->addWidget(Btn_DeleteChords);
  buttons->addStretch(1);
  buttons->addWidget(Btn_Save);
  buttons->addSpacing(13);
  buttons->addWidget(Btn_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo, 1);
  layout->addWidget(ButtonsPanel);

  const TConfiguration& configuration = song.Configuration;
  const QPoint place(configuration.XFChordsFormLeft, configuration.XFChordsFormTop);
  move(place);
  const double f = DpiFactor(ScreenAt(place));
  try {
    resize(ScaledSize(configuration.XFChordsFormWidth, f), ScaledSize(configuration.XFChordsFormHeight, f));
  } catch (const std::range_error&) {
    // A stored size no screen can have: the design size.
    resize(ScaledSize(kDesignWidth, f), ScaledSize(kDesignHeight, f));
  }
  FormCreate();
}

void TXFChordsForm::FormCreate() {
  if (IsGerman()) return;
  Btn_Cancel->setText(QStringLiteral("Cancel"));
  Btn_Save->setText(QStringLiteral("Save"));
  PM_CustomCopyToClipboard->setText(QStringLiteral("Copy to clipboard"));
  PM_CustomSelectAll->setText(QStringLiteral("Select all"));
  setWindowTitle(QStringLiteral(" Edit XF chords"));
}

void TXFChordsForm::OpenChordList() {
  Btn_DeleteChords->show();
  Memo->setReadOnly(false);
  FillChordList();
  Tag = 2;
  ShowInFront();
}

void TXFChordsForm::FillChordList() {
  filledLines_ = ChordListLines(song_);
  Memo->SetText(filledLines_.join(QLatin1Char('\n')));
  Memo->moveCursor(QTextCursor::Start);
  Memo->ensureCursorVisible();
}

void TXFChordsForm::ShowInFront() {
  if (!isVisible()) show();
  raise();
  activateWindow();
}

// Unsaved typing gives way to the song's chords.
void TXFChordsForm::RefreshChords() {
  if (!isVisible() || song_.XF_Counter <= 0 || Tag != 2) return;
  FillChordList();
}

void TXFChordsForm::ConvertBH() { RespellSongChords(song_, host_, TChordSpelling::Sharps); }

void TXFChordsForm::ConvertHB() { RespellSongChords(song_, host_, TChordSpelling::Flats); }

void TXFChordsForm::Btn_SaveClick() {
  if (Tag == 2) {
    const TChordListReading reading = ReadChordList(song_, filledLines_, Memo->Lines());
    if (!reading.Message.isEmpty()) {
      Notify(reading.Message);
      return;
    }
    if (!reading.Unchanged) RewriteSongChords(song_, host_, reading.Entries);
  }
  close();
}

void TXFChordsForm::Btn_CancelClick() { close(); }

void TXFChordsForm::Btn_DeleteChordsClick() { Memo->Clear(); }

void TXFChordsForm::PM_CustomSelectAllClick() { Memo->selectAll(); }

void TXFChordsForm::PM_CustomCopyToClipboardClick() {
  if (!Memo->textCursor().hasSelection()) {
    Notify(Tr(QStringLiteral("Es ist kein Text selektiert!"), QStringLiteral("There is no text selected!")));
    return;
  }
  Memo->copy();
}
