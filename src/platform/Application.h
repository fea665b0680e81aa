#pragma once
// The application object: a QApplication that catches what escapes an event handler and hands it to the
// program's unhandled-exception handler, so that the program goes on.
#include <QApplication>
#include <functional>

#include "platform/RuntimeError.h"

namespace Platform {

class Application : public QApplication {
  Q_OBJECT
 public:
  // Starts the threads Qt's platform needs, then the threads Qt draws with, before anything draws
  // (DrawingThreads::StartOrEnd): when they cannot be had, the program ends here, saying why.
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Called with the failure; by default it is written to standard error.
  static std::function<void(const RuntimeException&)> UnhandledException;
  // The program's answer to a shortage of memory (OutOfMemoryException or std::bad_alloc) that escaped
  // the handler of an event of the main thread: it puts back what it can and tells the user, and the
  // failure goes no further. `note` is what NoteEvent gave as that event began. When unset, such a
  // failure goes to UnhandledException as any other.
  static std::function<void(quint64 note)> ShortOfMemory;
  // Asked as each event of the main thread begins, for ShortOfMemory: it runs for every event, so it
  // must take no memory and next to no time.
  static std::function<quint64()> NoteEvent;
  // Turns any escaped exception into the program's own runtime exception form.
  static void Report(std::exception_ptr e);
};

}  // namespace Platform
