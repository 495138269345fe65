/*
 * Builds the wait dialog as a text-less progress bar in a margin-free layout. It is shown with a
 * caption at a size scaled to the screen.
 */
#include "playback/forms/LRB_Wait.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 26;
constexpr int kBaseDpi = 96;
}  // namespace

TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WaitForm"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ProgressBar1);
}

void TWaitForm::ShowWaiting(const QString& caption) {
  setWindowTitle(caption);
  ProgressBar1->setMaximum(100);
  ProgressBar1->setValue(0);
  // Integer division gives whole steps only: 144 dpi gives 1, 192 gives 2 (800 x 52), and below 96
  // the max keeps it at 1.
  const int steps = std::max(1, logicalDpiX() / kBaseDpi);
  setFixedSize(kClientWidth * steps, kClientHeight * steps);
  show();
}
