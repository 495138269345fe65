#pragma once
#include <QByteArray>
#include <QString>

// The system code page of the song's byte strings is Windows-1252. Decoding maps
// every byte to one character (the five unassigned bytes to the C1 controls of the
// same number), so any byte string round-trips exactly. Encoding writes "?" for a
// character the code page lacks; a surrogate pair counts as one character.
QString DecodeWin1252(const QByteArray& bytes);
QByteArray EncodeWin1252(const QString& text);

// The byte of one character (a code point), or -1 when the code page lacks it.
int Win1252ByteOf(char32_t c);
