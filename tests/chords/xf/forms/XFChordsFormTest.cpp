#include <gtest/gtest.h>

#include "chords/xf/forms/LRB_XFChords.h"
#include "model/SongRecords.h"

TEST(XFChordsForm, TakesItsPlaceAndSizeFromTheSettings) {
  TConfiguration configuration;
  configuration.XFChordsFormLeft = 120;
  configuration.XFChordsFormTop = 70;
  configuration.XFChordsFormWidth = 640.8f;
  configuration.XFChordsFormHeight = 480.5f;
  TXFChordsForm form(configuration);
  EXPECT_EQ(form.pos(), QPoint(120, 70));
  EXPECT_EQ(form.size(), QSize(640, 480));
  EXPECT_FALSE(form.isVisible());
}

TEST(XFChordsForm, AStoredSizeNoScreenCanHaveGivesTheDesignSize) {
  TConfiguration configuration;
  configuration.XFChordsFormLeft = -9999;  // not checked against the desktop at start-up
  configuration.XFChordsFormWidth = 1e30f;
  configuration.XFChordsFormHeight = 500;
  TXFChordsForm form(configuration);
  EXPECT_EQ(form.size(), QSize(584, 462));
}
