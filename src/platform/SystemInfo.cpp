/*
 * Supplies the build's version text and the about box's system line; the Linux text has a
 * three-argument form that can be fed any values, and a wrapper that feeds it from QSysInfo.
 */
#include "platform/SystemInfo.h"

#include <QSysInfo>

#include "Version.h"

QString ProgramVersion() { return QStringLiteral(LRB_VERSION_TEXT); }

QString LinuxVersionText(const QString& productType, const QString& prettyProductName,
                         const QString& kernelVersion) {
  // QSysInfo reports "unknown" as the product type when it cannot name the distribution.
  if (productType == QLatin1String("unknown")) return QStringLiteral("Linux ") + kernelVersion;
  return prettyProductName + QStringLiteral(", Linux ") + kernelVersion;
}

QString LinuxVersionText() {
  return LinuxVersionText(QSysInfo::productType(), QSysInfo::prettyProductName(),
                          QSysInfo::kernelVersion());
}
