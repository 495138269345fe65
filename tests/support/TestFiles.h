#pragma once
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <sys/types.h>
#include <vector>

// Small file helpers for tests on real files.

// The whole file, or "<unreadable>".
QByteArray ReadTestFile(const QString& path);
// Writes the file, making its folder first; fails the test when it cannot.
void WriteTestFile(const QString& path, const QByteArray& bytes);
// The permission bits of a file or folder.
mode_t ModeOf(const QString& path);

// The folder of the real MIDI test songs, its .mid files by name, and a test
// name made of a file name (letters and digits, "_" for the rest).
QDir TestFolder();
std::vector<std::string> MidiFiles();
std::string TestName(const testing::TestParamInfo<std::string>& info);
