/*
 * Checks that TGuiThreadCall runs its function on the thread that made it, once per event pass
 * however many Queue calls came before, and not at all once the object is gone.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "platform/GuiThreadCall.h"

TEST(GuiThreadCall, QueuesFromAnotherThreadRunOnTheMakingThreadOnceForAllQueuedBefore) {
  int runs = 0;
  std::thread::id ranOn;
  TGuiThreadCall call([&] {
    ++runs;
    ranOn = std::this_thread::get_id();
  });
  std::thread([&] {
    call.Queue();
    call.Queue();
  }).join();
  EXPECT_EQ(runs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  QCoreApplication::processEvents();
  // A second pass finds nothing queued.
  EXPECT_EQ(runs, 1);
  call.Queue();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2);
}

TEST(GuiThreadCall, ACallGoneBeforeItRanNeverRuns) {
  int runs = 0;
  {
    TGuiThreadCall call([&] { ++runs; });
    call.Queue();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}
