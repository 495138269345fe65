/*
 * The lyrics offset strip. The constructor creates the slider, the range box and the buttons, and
 * FormCreate sizes and places the strip from the stored place. Moving the slider sends the offset
 * to the host as a live preview, and "Move lyrics" hands it to ApplyLyricsOffset with callbacks
 * that stop and resume playback. Close, Escape and reject all set the preview back to 0. Resizing
 * lays out the button row from the right edge, and the destructor hands the strip's place to the
 * store callback.
 */
#include "lyrics/forms/LRB_LyricsOffset.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <exception>
#include <stdexcept>

#include "base/Language.h"
#include "lyrics/SyllableCommands.h"
#include "platform/widgets/FormUtil.h"
#include "platform/widgets/Scaling.h"

namespace {

constexpr int kNotSet = -9998;  // this or less: no stored position
constexpr int kDesignWidth = 720;
constexpr int kClientHeight = 60;
constexpr int kMinimumWidth = 360;  // keeps every left of the row below positive
constexpr int kMargin = 5;
constexpr int kRowTop = 32;
constexpr int kRowHeight = 23;
constexpr int kPanelHeight = 24;

// Lefts from the right edge and widths of the row under the slider.
struct TRowPlace {
  int FromRight;
  int Width;
};
// At the minimum width of 360 units the label starts at 5, the range box at 90, the move button at
// 165 and Close at 270, ending at 355.
constexpr TRowPlace kRangeLabel{355, 80};
constexpr TRowPlace kRangeBox{270, 65};
constexpr TRowPlace kMoveButton{195, 100};
constexpr TRowPlace kCloseButton{90, 85};

// The range items: "  100" (any other), "1000" and "9000".
int RangeOfItem(int index) {
  switch (index) {
    case 1: return 1000;
    case 2: return 9000;
    default: return 100;
  }
}

}  // namespace

TLyricsOffsetForm::TLyricsOffsetForm(TSongModel& song, ILyricsOffsetHost& host,
                                     const TLyricsOffsetPlace& stored, TStorePlace store,
                                     QWidget* parent)
    : QDialog(parent), song_(song), host_(host), store_(std::move(store)), storedWidth_(stored.Width) {
  setObjectName(QStringLiteral("LyricsOffsetForm"));
  setModal(false);
  setWindowTitle(QStringLiteral(" Versatz: 0 ms"));
  RemoveBorderIcons(this);

  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  OffsetSlider = new QSlider(Qt::Horizontal, Panel);
  OffsetSlider->setObjectName(QStringLiteral("OffsetSlider"));
  OffsetSlider->setTickPosition(QSlider::NoTicks);
  OffsetSlider->setRange(-150, 150);
  connect(OffsetSlider, &QSlider::valueChanged, this, &TLyricsOffsetForm::OffsetSliderChange);

  L_Range = new QLabel(QStringLiteral("Bereich (+/-)"), this);
  L_Range->setObjectName(QStringLiteral("L_Range"));
  L_Range->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  CB_Range = new QComboBox(this);
  CB_Range->setObjectName(QStringLiteral("CB_Range"));
  CB_Range->setEditable(false);
  CB_Range->addItems({QStringLiteral("  100"), QStringLiteral("1000"), QStringLiteral("9000")});
  // The item is set before the signal is connected, so the slider keeps ±150 until Open calls
  // CB_RangeChange.
  CB_Range->setCurrentIndex(1);
  connect(CB_Range, &QComboBox::currentIndexChanged, this, &TLyricsOffsetForm::CB_RangeChange);
  Btn_OK = new QPushButton(QStringLiteral("Übernehmen"), this);
  Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
  Btn_OK->setAutoDefault(false);
  connect(Btn_OK, &QPushButton::clicked, this, &TLyricsOffsetForm::Btn_OKClick);
  Btn_Close = new QPushButton(QStringLiteral("Schliessen"), this);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setAutoDefault(false);
  connect(Btn_Close, &QPushButton::clicked, this, &TLyricsOffsetForm::Btn_CloseClick);
  FormCreate(stored);
}

TLyricsOffsetForm::~TLyricsOffsetForm() {
  // The store callback is used only when one was given. It receives the left, top and width in
  // pixels with the current screen's factor, so the caller can turn them back into 96-dpi units.
  if (store_) store_(x(), y(), width(), Factor());
}

void TLyricsOffsetForm::FormCreate(const TLyricsOffsetPlace& stored) {
  const double f = Factor();
  setMinimumWidth(ScaledSize(kMinimumWidth, f));
  setFixedHeight(ScaledSize(kClientHeight, f));
  if (!IsGerman()) {
    Btn_Close->setText(QStringLiteral("Close"));
    Btn_OK->setText(QStringLiteral("Move lyrics"));
    L_Range->setText(QStringLiteral("Range (+/-)"));
  }
  // The default of -9999 from TLyricsOffsetPlace lies below kNotSet, so an unset left or top gives
  // the design width, centred on the parent's window.
  if (stored.Left < kNotSet || stored.Top < kNotSet) {
    resize(ScaledSize(kDesignWidth, f), height());
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner) move(owner->frameGeometry().center() - rect().center());
    return;
  }
  // The strip is moved first because SetClientWidth scales with the factor of the screen at pos(),
  // which must be the stored screen.
  move(stored.Left, stored.Top);
  SetClientWidth(stored.Width);
}

// A width no screen can have gives the design width.
void TLyricsOffsetForm::SetClientWidth(float width96) {
  const double f = Factor();
  try {
    // Only the width changes; the fixed height is kept.
    resize(ScaledSize(width96, f), height());
  } catch (const std::range_error&) {
    resize(ScaledSize(kDesignWidth, f), height());
  }
}

double TLyricsOffsetForm::Factor() const { return DpiFactor(ScreenAt(pos())); }

void TLyricsOffsetForm::Open() {
  // setValue(0) sends the preview a zero only when the value was not already 0. CB_RangeChange is
  // called explicitly because setting the same index emits no change. The height and the width are
  // scaled again for the current screen, in case the strip moved to another one.
  OffsetSlider->setValue(0);
  CB_Range->setCurrentIndex(1);
  CB_RangeChange();
  setFixedHeight(ScaledSize(kClientHeight, Factor()));
  SetClientWidth(storedWidth_);
  show();
  raise();
  activateWindow();
}

void TLyricsOffsetForm::CB_RangeChange() {
  const int range = RangeOfItem(CB_Range->currentIndex());
  OffsetSlider->setRange(-range, range);
}

void TLyricsOffsetForm::OffsetSliderChange() {
  const int offset = OffsetSlider->value();
  // Every slider step reaches the host at once; the window title shows the value in ms.
  host_.SetLyricsOffset(offset);
  setWindowTitle(QStringLiteral("Lyrics-Versatz: %1 ms").arg(offset));
}

// A failure leaves the song, the slider and the preview as they were.
void TLyricsOffsetForm::Btn_OKClick() {
  const int offset = OffsetSlider->value();
  // A zero offset leaves everything alone. Playback control goes through the host: stopping
  // reports whether the song was playing, so that it can be resumed.
  if (offset == 0) return;
  const TLyricsTransport transport{[this] { return host_.StopPlayback(); },
                                   [this] { host_.ResumePlayback(); }};
  try {
    if (!ApplyLyricsOffset(song_, offset, transport)) return;
  } catch (const std::exception&) {
    return;
  }
  // After a successful move the slider returns to 0, and the preview is set to 0 as well.
  host_.LyricsMoved();
  OffsetSlider->setValue(0);
  host_.SetLyricsOffset(0);
}

void TLyricsOffsetForm::Btn_CloseClick() {
  host_.SetLyricsOffset(0);
  close();
}

void TLyricsOffsetForm::reject() {
  host_.SetLyricsOffset(0);
  QDialog::reject();
}

void TLyricsOffsetForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TLyricsOffsetForm::FormResize() {
  const double f = Factor();
  const int clientWidth = width();
  const int margin = ScaledSize(kMargin, f);
  Panel->setGeometry(margin, margin, clientWidth - 2 * margin, ScaledSize(kPanelHeight, f));
  // The slider extends one pixel past the panel on each side. At factor 1 and width 720, the panel
  // is 5,5,710,24 and the slider is -1,0,712,24.
  OffsetSlider->setGeometry(-1, 0, Panel->width() + 2, Panel->height());
  const int top = ScaledSize(kRowTop, f);
  const int rowHeight = ScaledSize(kRowHeight, f);
  // Lefts are counted from the current width, so the row follows the right edge when the strip is
  // resized.
  const auto place = [&](QWidget* control, TRowPlace at) {
    control->setGeometry(clientWidth - ScaledSize(at.FromRight, f), top, ScaledSize(at.Width, f),
                         rowHeight);
  };
  place(L_Range, kRangeLabel);
  place(CB_Range, kRangeBox);
  place(Btn_OK, kMoveButton);
  place(Btn_Close, kCloseButton);
}
