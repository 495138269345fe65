/*
 * Places the XF chord dialog at the point the configuration stores and sizes it for that screen.
 */
#include "chords/xf/LRB_XFChords.h"

#include <QPoint>

#include "model/SongRecords.h"
#include "platform/Scaling.h"

TXFChordsForm::TXFChordsForm(const TConfiguration& configuration, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("XFChordsForm"));
  setWindowTitle(QStringLiteral(" XF Akkorde bearbeiten"));
  const QPoint place(configuration.XFChordsFormLeft, configuration.XFChordsFormTop);
  move(place);
  // The factor is taken at the stored point, so the stored size is scaled for the screen the
  // dialog opens on.
  const double f = DpiFactor(ScreenAt(place));
  resize(ScaledSize(configuration.XFChordsFormWidth, f),
         ScaledSize(configuration.XFChordsFormHeight, f));
}
