#pragma once
// A call that any thread can queue to the thread that made it (the GUI
// thread). The call itself is fixed when the object is made, so a queued run
// carries no data from the thread that queued it; what it needs it reads from
// atomic words.
//
// Queueing allocates nothing and takes no lock, so the player's thread may
// queue in the middle of real time: it counts up an eventfd that the making
// thread's event loop watches. The count is also the hand-over that
// ThreadSanitizer sees between the two threads.
#include <QSocketNotifier>
#include <functional>

class TGuiThreadCall {
 public:
  explicit TGuiThreadCall(std::function<void()> call);
  ~TGuiThreadCall();
  TGuiThreadCall(const TGuiThreadCall&) = delete;
  TGuiThreadCall& operator=(const TGuiThreadCall&) = delete;

  // One run of the call, later, on the making thread; the queues made before
  // it runs are that one run.
  void Queue();

 private:
  void Run();

  const std::function<void()> call_;
  const int fd_;
  QSocketNotifier notifier_;
};
