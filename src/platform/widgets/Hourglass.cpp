/*
 * Pushes the wait cursor on construction; destruction pops that one push.
 */
#include "platform/widgets/Hourglass.h"

#include <QApplication>

THourglass::THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }

THourglass::~THourglass() { QApplication::restoreOverrideCursor(); }
