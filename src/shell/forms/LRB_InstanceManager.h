#pragma once
// One running copy per user. The first start owns the instance lock and the
// channel; a later start hands its command line to it and ends.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The last hand-over received: its text (every argument followed by CR LF) and
// its dwData (a sender always sends 0).
extern QString HandOverText;
extern std::uint32_t HandOverData;
// Called on the GUI thread for each hand-over, after the sender has had its
// answer, in arrival order; HandOverText holds that hand-over's text meanwhile.
extern std::function<void()> OnHandOver;

// How long a later start tries to reach the running copy, and then waits for its answer.
struct TInstanceWaits {
  int ReachMs = 5000;
  int AnswerMs = 5000;
};

// Runs at the top of main, after the application object and before any window.
// True: this copy goes on starting (the first copy, or a later one that the
// running copy answered with 0). False: it ends now with exitCode, which is 0
// after a hand-over, with nothing to hand over or when the hand-over failed (one
// line on stderr says why), and 1 when the guard cannot be set up at all.
bool InitInstanceManager(const QStringList& arguments, int& exitCode,
                         const TInstanceWaits& waits = {});
// Closes the channel and gives up the lock; clears the texts. The first copy
// calls it before its application object ends.
void DoneInstanceManager();

// The hand-over text of the arguments (without the program path): each one
// followed by CR LF. A relative path of an existing file is made absolute,
// because the running copy resolves paths from its own folder.
QString HandOverTextOf(const QStringList& arguments);

// Answers one hand-over frame: stores it, queues OnHandOver and answers 1.
std::int32_t InstanceWndProc(std::uint32_t dwData, const QString& text);

// Where the lock and the channel live: the per-user runtime folder.
QString InstanceLockPath();
QString InstanceSocketPath();
