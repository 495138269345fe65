#include "lyrics/forms/LRB_LyricsOffset.h"

#include "platform/widgets/Scaling.h"

namespace {

constexpr int kNotSet = -9998;  // this or less: no stored position
constexpr int kDesignWidth = 720;
constexpr int kClientHeight = 60;

}  // namespace

TLyricsOffsetForm::TLyricsOffsetForm(const TLyricsOffsetPlace& stored, TStorePlace store,
                                     QWidget* parent)
    : QDialog(parent), store_(std::move(store)) {
  setObjectName(QStringLiteral("LyricsOffsetForm"));
  setWindowTitle(QStringLiteral(" Versatz: 0 ms"));
  FormCreate(stored);
}

TLyricsOffsetForm::~TLyricsOffsetForm() {
  if (store_) store_(x(), y(), width(), Factor());
}

void TLyricsOffsetForm::FormCreate(const TLyricsOffsetPlace& stored) {
  if (stored.Left < kNotSet || stored.Top < kNotSet) {
    const double f = Factor();
    resize(ScaledSize(kDesignWidth, f), ScaledSize(kClientHeight, f));
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner) move(owner->frameGeometry().center() - rect().center());
    return;
  }
  move(stored.Left, stored.Top);
  const double f = Factor();
  resize(ScaledSize(stored.Width, f), ScaledSize(kClientHeight, f));
}

double TLyricsOffsetForm::Factor() const { return DpiFactor(ScreenAt(pos())); }
