#pragma once
// A call that any thread can queue to the thread that made it (the GUI
// thread). The call itself is fixed when the object is made, so a queued run
// carries no data from the thread that queued it; what it needs it reads from
// atomic words.
#include <QObject>
#include <functional>

class TGuiThreadCall : public QObject {
  Q_OBJECT

 public:
  explicit TGuiThreadCall(std::function<void()> call) : call_(std::move(call)) {}

  // One run of the call, later, on this object's thread.
  void Queue() { QMetaObject::invokeMethod(this, "Run", Qt::QueuedConnection); }

 private:
  Q_INVOKABLE void Run() { call_(); }

  const std::function<void()> call_;
};
