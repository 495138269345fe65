/*
 * A new main window shows the program's title and has no MIDI file loaded.
 */
#include <gtest/gtest.h>

#include "shell/LRB_Main.h"

TEST(MainForm, StartsWithTitleAndNoSong) {
  TLRB_MainForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" Lyrabel 3 x64"));
  EXPECT_FALSE(form.MidiFileLoaded);
}
