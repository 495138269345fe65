#include "model/XFChordCodes.h"

const std::array<QString, 38> XFChordTypeNames = {
    QString(),          QStringLiteral("6"),      QStringLiteral("M7"),
    QStringLiteral("M7(#11)"), QStringLiteral("9"), QStringLiteral("M7(9)"),
    QStringLiteral("6(9)"),    QStringLiteral("aug"), QStringLiteral("m"),
    QStringLiteral("m6"),      QStringLiteral("m7"),  QStringLiteral("m7(b5)"),
    QStringLiteral("m(9)"),    QStringLiteral("m7(9)"), QStringLiteral("m7(11)"),
    QStringLiteral("mM7"),     QStringLiteral("mM7(9)"), QStringLiteral("dim"),
    QStringLiteral("dim7"),    QStringLiteral("7"),   QStringLiteral("7sus4"),
    QStringLiteral("7(b5)"),   QStringLiteral("7(9)"), QStringLiteral("7(#11)"),
    QStringLiteral("7(13)"),   QStringLiteral("7(b9)"), QStringLiteral("7(b13)"),
    QStringLiteral("7(#9)"),   QStringLiteral("M7aug"), QStringLiteral("7aug"),
    QStringLiteral("1+8"),     QStringLiteral("1+5"), QStringLiteral("sus4"),
    QStringLiteral("sus2"),    QStringLiteral("cc"),  QStringLiteral("M7(b5)"),
    QStringLiteral("(b5)"),    QStringLiteral("mM7(b5)")};
