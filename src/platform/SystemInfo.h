#pragma once
// Facts about the program and the system it runs on.
#include <QString>

// The program's version as the build names it ("3.0.0"); empty when it has none.
QString ProgramVersion();

// The system's description shown in the about box: the distribution's name and
// the kernel ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0"), or only the kernel
// ("Linux 6.1.0") when the distribution is not known.
QString LinuxVersionText();
QString LinuxVersionText(const QString& productType, const QString& prettyProductName,
                         const QString& kernelVersion);

// The version numbers reported where Windows' major and minor version were
// read: the one reader only asks for "newer than 5", which Linux always is.
inline constexpr int kReportedMajorVersion = 10;
inline constexpr int kReportedMinorVersion = 0;
