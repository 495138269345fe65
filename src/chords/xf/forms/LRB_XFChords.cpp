#include "chords/xf/forms/LRB_XFChords.h"

#include <QPoint>
#include <stdexcept>

#include "model/SongRecords.h"
#include "platform/widgets/Scaling.h"

namespace {

constexpr int kDesignWidth = 584;
constexpr int kDesignHeight = 462;

}  // namespace

TXFChordsForm::TXFChordsForm(const TConfiguration& configuration, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("XFChordsForm"));
  setWindowTitle(QStringLiteral(" XF Akkorde bearbeiten"));
  const QPoint place(configuration.XFChordsFormLeft, configuration.XFChordsFormTop);
  move(place);
  const double f = DpiFactor(ScreenAt(place));
  try {
    resize(ScaledSize(configuration.XFChordsFormWidth, f),
           ScaledSize(configuration.XFChordsFormHeight, f));
  } catch (const std::range_error&) {
    // A stored size no screen can have: the design size.
    resize(ScaledSize(kDesignWidth, f), ScaledSize(kDesignHeight, f));
  }
}
