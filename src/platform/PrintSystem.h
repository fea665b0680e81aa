#pragma once
// Qt's print dialogs, the program's own writing of a printed page (Qt's writes the page without looking
// whether its writes succeed), and the program's own conversations with the printing system. A printing
// system that accepts a connection and then never answers, or answers a byte at a time, would hold every
// call of Qt's printing for minutes; so the program asks it first whether it answers at all, and hands a
// finished job over itself. Each conversation runs on a connection of its own in a thread of its own
// while the windows go on repainting, and waits at most Environment::PrintSystemWaitMs for each answer:
// it ends one wait after the last answer that came whole, however the printing system stalls or
// trickles.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QDialog;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace Platform {

// Shows one of Qt's print dialogs (print, page set-up) through the modal host; true when the user
// confirmed it.
bool RunPrintDialog(QDialog* dialog, const QString& title, QWidget* parent);

// Draws a printed page on the painter, which paints on the page.
using PageDrawing = std::function<void(QPainter& painter, QPaintDevice& page)>;

// Prints into the printer's output file, as a PDF of one page with the printer's page layout, resolution
// and document name, drawn by `draw`. The file is replaced only when the whole of it reached the file
// system (every write and the sync to disk checked); else it stays as it was. Empty when it was written;
// else why not ("The file “…” could not be written: " and the system's reason where it gave one). What
// the drawing throws (OutOfMemoryException, std::bad_alloc) goes on to the caller, the file as it was.
QString PrintIntoFile(const QPrinter& printer, const PageDrawing& draw);

// Asks the printing system for its default printer. Empty when it answered in time, whatever it
// answered, and also when there is no printing system to ask (nothing then waits on it); otherwise the
// reason, such as "The printing system at “localhost” did not answer within 5 seconds."
QString PrintSystemResponds();

// A job for a printer of the printing system. Qt would hand the printed page over itself as the page
// ends, and wait for the printing system as long as it takes, and it writes the page's file without
// looking whether the writes succeed; so the job writes the page into a file of its own, checked to the
// last byte, which Submit hands over within the wait.
class PrintJob {
 public:
  PrintJob() = default;
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // True for a printer whose page would go to the printing system as it ends.
  static bool Goes_To_Print_System(const QPrinter& printer);
  // Takes the printer's job over: makes the job's file, and keeps the printer's name, the document's name
  // and the options that Qt would have handed over (paper, copies, sides, orientation and the choices of
  // the print dialog). False with the reason when there is no file to write to or no printer named.
  bool Divert(const QPrinter& printer, QString& reason);
  // Writes the job's file: a PDF of one page with the printer's page layout, resolution and document
  // name, drawn by `draw` on `page`. Empty when the whole file reached the file system, every write, the
  // sync to disk and the close having succeeded; else why not, with the system's own reason where it
  // gave one ("No space left on device"), and the file is gone: nothing is then to be submitted. What
  // the drawing throws (OutOfMemoryException, std::bad_alloc) goes on to the caller, the file closed and
  // gone all the same.
  QString Write(const QPrinter& printer, const PageDrawing& draw);
  // Hands the written file to the printer: the job is made, its document sent and the printing
  // system's answer to it read, each step within the wait from the last answer. Empty when the printing
  // system answered that it took the job; else its reason (its own status message where it gave one,
  // also for a document it refused before it had come whole; the web server's refusal of the document
  // where that came without an answer of the printing system's), that the connection closed, that it did
  // not answer in time, or "The printer did not take the job." when nothing better is known. The file
  // goes in either case.
  QString Submit();

 private:
  QString file_;
  QString printer_;
  QString title_;
  QList<QPair<QByteArray, QByteArray>> options_;
};

}  // namespace Platform
