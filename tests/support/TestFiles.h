#pragma once
#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Small file helpers for tests on real files.

// The whole file, or "<unreadable>".
QByteArray ReadTestFile(const QString& path);
// Writes the file, making its folder first; fails the test when it cannot.
void WriteTestFile(const QString& path, const QByteArray& bytes);
// The permission bits of a file or folder.
mode_t ModeOf(const QString& path);
