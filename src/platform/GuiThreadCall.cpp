/*
 * An eventfd counter watched by a QSocketNotifier on the making thread. Queue adds one to the
 * counter from any thread. The notifier then wakes Run there, which reads the count and runs the
 * call.
 */
#include "platform/GuiThreadCall.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace {
int NewEventFd() {
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::runtime_error("no eventfd for a call to the GUI thread");
  return fd;
}
}  // namespace

TGuiThreadCall::TGuiThreadCall(std::function<void()> call)
    : call_(std::move(call)), fd_(NewEventFd()), notifier_(fd_, QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Run(); });
}

TGuiThreadCall::~TGuiThreadCall() {
  notifier_.setEnabled(false);
  ::close(fd_);
}

void TGuiThreadCall::Queue() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);  // only a full count refuses it
}

void TGuiThreadCall::Run() {
  std::uint64_t queued = 0;
  // A plain eventfd read returns the whole count and zeroes it, so many queues become one call. A
  // read that finds the count already zero fails on this non-blocking fd and skips the call.
  if (::read(fd_, &queued, sizeof queued) == sizeof queued) call_();
}
