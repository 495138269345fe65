#include <gtest/gtest.h>

#include "shell/forms/SongFileDialogs.h"

TEST(SongFileDialogs, SaveFiltersChooseTheFormat) {
  EXPECT_EQ(SaveFilterFor(0), "Midi Format 0 (*.mid)");
  EXPECT_EQ(SaveFilterFor(1), "Midi Format 1 (*.mid)");
  EXPECT_EQ(SaveFilterFor(2), "Midi Format 1 (*.mid)");
  EXPECT_EQ(FormatOfSaveFilter("Midi Format 0 (*.mid)"), 0);
  EXPECT_EQ(FormatOfSaveFilter("Midi Format 1 (*.mid)"), 1);
  EXPECT_EQ(FormatOfSaveFilter("Alle Dateien (*.*)"), std::nullopt);
}
