#include <gtest/gtest.h>

#include <QCoreApplication>

// Test programs of the logic run without a window system.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
