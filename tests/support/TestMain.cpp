#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "app/App.h"
#include "platform/DrawingThreads.h"
#include "platform/Environment.h"
#include "platform/ModalHost.h"
#include "platform/RuntimeError.h"
#include "support/AddressLimit.h"
#include "support/Fixture.h"

namespace TestSupport {
std::vector<std::pair<const char*, Factory>>& Registry() {
  static std::vector<std::pair<const char*, Factory>> r;
  return r;
}
}  // namespace TestSupport

namespace {

// The test class that runs, for the report of a crash.
const char* volatile runningClass = nullptr;

void Write(const char* text) {
  if (!text) return;
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

// A crash (a bad access, an abort after the heap was found damaged) ends the test program at once, with
// the test it happened in. Only what is safe in a signal handler: no allocation, no lock; a second
// fault in here ends the program with the signal's default action.
void Crashed(int signal) {
  Write("FATAL: the test program crashed with signal ");
  Write(signal == SIGSEGV ? "SIGSEGV" : signal == SIGBUS ? "SIGBUS" : signal == SIGILL ? "SIGILL"
        : signal == SIGFPE ? "SIGFPE" : signal == SIGABRT ? "SIGABRT" : "?");
  if (const char* test = runningClass) {
    Write(" in ");
    Write(test);
    Write("::");
    Write(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag()) {
      Write("(");
      Write(tag);
      Write(")");
    }
  }
  Write("\n");
  ::_exit(128 + signal);
}

// Ends the program on a crash as above, where the sanitizers have not taken the signal for a report of
// their own. The test library's own crash handler is left off: after a damaged heap it can report the
// crash over and over, and it would attach a debugger for a stack trace, either of which keeps the
// program from ending.
void EndAtOnceOnACrash() {
  static char stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  ::sigaltstack(&alternate, nullptr);  // so that a stack overflow is reported too
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction act {};
    act.sa_handler = Crashed;
    act.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&act.sa_mask);
    ::sigaction(signal, &act, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing a test does may touch the real settings: the whole run gets a home of its own.
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/pixmura-test-XXXXXX"));
  Fixture::SetRoot(root.path());
  Fixture::UseFreshHome();
  Fixture::ShareDataFolder();
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));

  // A crash ends the test program at once, with the sanitizer's report where it has one; the test
  // library would attach a debugger for a stack trace first, which can take longer than the whole run.
  qputenv("QTEST_DISABLE_STACK_DUMP", "1");
  EndAtOnceOnACrash();

  // A child that a test runs under a limit on its address space has it before the program starts.
  AddressLimit::LimitAtStart();
  App app(argc, argv);
  Platform::Environment::SetTesting(true);
  Platform::ModalHost::SetScripted(true);
  Fixture::GuardTheRun();

  // Arguments: an optional test class name first selects one class; the rest go to QtTest.
  QStringList args = app.arguments();
  QString only;
  if (args.size() > 1 && !args[1].startsWith(QLatin1Char('-'))) {
    bool known = false;
    for (auto& [name, f] : TestSupport::Registry()) known = known || args[1] == QLatin1String(name);
    if (known) only = args.takeAt(1);
  }
  args.insert(1, QStringLiteral("-nocrashhandler"));
  int failures = 0;
  for (auto& [name, factory] : TestSupport::Registry()) {
    if (!only.isEmpty() && only != QLatin1String(name)) continue;
    std::unique_ptr<QObject> test(factory());
    runningClass = name;
    // A failure thrown straight into a test function ends its class (the test library has reported it
    // and cleaned up); the other classes still run.
    try {
      if (QTest::qExec(test.get(), args) != 0) ++failures;
    } catch (const std::exception& e) {
      std::printf("%s stopped on a failure thrown into the test: %s\n", name, e.what());
      if (auto* r = dynamic_cast<const Platform::RuntimeException*>(&e))
        std::printf("Stack:\n%s\n", qPrintable(r->Stack()));
      ++failures;
    } catch (...) {
      std::printf("%s stopped on a failure thrown into the test\n", name);
      ++failures;
    }
  }
  std::printf("%d test class(es) failed\n", failures);
  // Qt's end would wait for good for a thread the system refused it.
  Platform::DrawingThreads::EndIfRefused(failures ? 1 : 0);
  return failures ? 1 : 0;
}
