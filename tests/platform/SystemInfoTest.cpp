/*
 * Checks the platform text the program reports: a Linux version line built from a distribution
 * type, pretty name and kernel, and a program version made of dotted decimal numbers.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/SystemInfo.h"

TEST(SystemInfo, LinuxTextNamesTheDistributionWhenKnown) {
  struct Case {
    const char *type, *pretty, *kernel, *text;
  } cases[] = {
      {"debian", "Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64",
       "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"},
      {"unknown", "Linux 6.1.0", "6.1.0", "Linux 6.1.0"},
  };
  // A known type puts the pretty name before the kernel, while the "unknown" case expects only
  // "Linux 6.1.0", not the pretty name joined to the kernel.
  for (const Case& c : cases) EXPECT_EQ(LinuxVersionText(c.type, c.pretty, c.kernel), c.text);
  // The call without arguments must at least name the running kernel as Qt reports it.
  EXPECT_TRUE(LinuxVersionText().contains("Linux " + QSysInfo::kernelVersion()));
}

TEST(SystemInfo, VersionFromTheBuild) {
  // The pattern needs two or more dot-separated numbers, e.g. 3.1 or 3.1.4, with nothing before or
  // after them.
  EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+(\.\d+)*$)").match(ProgramVersion()).hasMatch())
      << ProgramVersion().toStdString();
}
