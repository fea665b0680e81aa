#include "platform/Application.h"

#include <QImageReader>
#include <cstdio>
#include <new>

#include "platform/DrawingThreads.h"
#include "platform/HeapSettings.h"

namespace Platform {

namespace {

// Before the application object: the allocator's settings, then the threads Qt draws with, which the
// application object may use as it is made.
int& BeforeTheApplication(int& argc, char** argv) {
  HeapSettings::UseProgramSettings();
  DrawingThreads::ReserveOrEnd(argc > 0 && argv[0] ? argv[0] : nullptr);
  return argc;
}

}  // namespace

std::function<void(const RuntimeException&)> Application::UnhandledException;

Application::Application(int& argc, char** argv) : QApplication(BeforeTheApplication(argc, argv), argv) {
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

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    Report(std::current_exception());
    return false;
  }
}

}  // namespace Platform
