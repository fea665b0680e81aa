#include "platform/Application.h"

#include <QImageReader>
#include <QThread>
#include <cstdio>
#include <new>

#include <unistd.h>

#include "platform/DrawingThreads.h"
#include "platform/HeapSettings.h"

namespace Platform {

namespace {

// Before the application object: the allocator's settings, then the watch for threads the system refuses
// Qt, whose platform may start threads as the application object is made.
int& BeforeTheApplication(int& argc) {
  HeapSettings::UseProgramSettings();
  DrawingThreads::Watch();
  return argc;
}

}  // namespace

std::function<void(const RuntimeException&)> Application::UnhandledException;
std::function<void(quint64)> Application::ShortOfMemory;
std::function<quint64()> Application::NoteEvent;

Application::Application(int& argc, char** argv) : QApplication(BeforeTheApplication(argc), argv) {
  DrawingThreads::StartOrEnd(argc > 0 && argv[0] ? argv[0] : nullptr);
  // Ordinary photographs of 100 megapixels and more must open; the program checks sizes itself.
  QImageReader::setAllocationLimit(2048);
  // The X11 platform merges pointer moves that wait together into the last one; a quick stroke would
  // lose its corners. Every move is handled. (The platform switches the merging on as the application
  // is made, so it is switched off here, afterwards.)
  setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

void Application::Report(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const RuntimeException& r) {
    if (UnhandledException) UnhandledException(r);
    else std::fprintf(stderr, "%s\n%s\n", r.what(), qPrintable(r.Stack()));
  } catch (const std::bad_alloc& b) {
    Report(std::make_exception_ptr(OutOfMemoryException(QString::fromLatin1(b.what()))));
  } catch (const std::exception& x) {
    Report(std::make_exception_ptr(RuntimeException(QString::fromLocal8Bit(x.what()))));
  } catch (...) {
    Report(std::make_exception_ptr(RuntimeException(QStringLiteral("unknown failure"))));
  }
}

namespace {

// True for a shortage of memory.
bool Memory_Failure(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const OutOfMemoryException&) {
    return true;
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  const bool eventThread = QThread::currentThread() == thread();
  const quint64 note = eventThread && NoteEvent ? NoteEvent() : 0;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    try {
      const std::exception_ptr failure = std::current_exception();
      if (eventThread && ShortOfMemory && Memory_Failure(failure)) ShortOfMemory(note);
      else Report(failure);
    } catch (...) {
      // The report itself could not be made (the Error window and its message need memory, which is
      // what ran out as a rule): said on the standard error without asking for any, and the program
      // goes on, as it would after the Error window.
      static const char kUnreported[] = "A failure could not be reported: not enough memory.\n";
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kUnreported, sizeof kUnreported - 1);
    }
    return false;
  }
}

}  // namespace Platform
