#pragma once
// A step run in a process of its own, so that a step that waits without end, or reads without end, fails
// the test instead of holding it forever.
#include <QByteArray>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace Fixture {

// Runs the step in a process of its own and gives what it returned; nothing when it was stopped: once it
// has used ten seconds of processor time (the system stops it then) or grown by more than 512 MB, or
// once it has waited without end (on a pipe, say) for the test's limit for events. A busy machine, which
// only delays the process, does not stop it.
std::optional<QByteArray> Bounded(const std::function<QByteArray()>& step);

// The resident memory of a process, in bytes.
qint64 Resident(pid_t process);

}  // namespace Fixture
