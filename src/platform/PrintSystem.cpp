#include "platform/PrintSystem.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/Environment.h"
#include "platform/ModalHost.h"
#include "platform/Timer.h"

namespace Platform {

bool RunPrintDialog(QDialog* dialog, const QString& title, QWidget* parent) {
  ModalRequest r;
  r.kind = ModalKind::Print;
  r.title = title;
  r.dialog = dialog;
  r.parent = parent;
  r.sheet = parent != nullptr;
  return ModalHost::Run(r).toBool();
}

namespace {

// The print engine's key for the printing system's options chosen in the print dialog (Qt keeps them
// under the first key of its own range): pairs of name and value.
const auto kDialogOptions = QPrintEngine::PrintEnginePropertyKey(QPrintEngine::PPK_CustomBase);

// What a talk with the printing system tells its caller while it goes on: that the printing system
// answered a request whole, so that the wait starts again from there; and, once the outcome is known
// and only tidying up is left (cancelling a refused job), that outcome, which stands even if the tidying
// up runs out of time.
struct Progress {
  std::function<void()> answered;
  std::function<void(const QString&)> settled;
};

// The caller's end of a conversation while it waits, in its own thread: the conversation's thread posts
// its news here.
struct Listener : QObject {
  std::function<void()> answered;
  std::function<void()> ended;
};

// One conversation with the printing system, shared by the thread that holds it and the caller that
// waits for it. The caller may stop waiting before the thread ends: the thread then ends by itself.
struct Conversation {
  std::mutex lock;
  int socket = -1;     // the connection's socket while the talk goes on
  bool abandoned = false;
  int cancel = 0;      // stops a connection still being made
  QString server;      // the printing system's address, as the thread found it
  bool addressed = false;  // the thread has found the address
  std::condition_variable found;
  Listener* listener = nullptr;  // while the caller waits
  QString settled;     // the outcome, once only tidying up is left
  bool finished = false;  // the talk has ended, with this answer
  QString answer;
  std::atomic<bool> done{false};  // set once the end has been posted to the caller

  // Posts news to the waiting caller; nothing once it has stopped waiting.
  void Tell(bool end) {
    if (!listener) return;
    Listener* l = listener;
    QMetaObject::invokeMethod(
        l, [l, end] { end ? l->ended() : l->answered(); }, Qt::QueuedConnection);
  }
};

// No password can be asked for from the conversation's thread: a printing system that wants one refuses.
const char* No_Password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

QString Did_Not_Answer(const QString& server, int ms) {
  const double seconds = ms / 1000.0;
  return QStringLiteral("The printing system at \u201C%1\u201D did not answer within %2 %3.")
      .arg(server.isEmpty() ? QStringLiteral("localhost") : server, QString::number(seconds, 'g', 3),
           seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

struct Outcome {
  bool inTime = false;  // the conversation ended within the wait
  QString answer;
};

// Runs the talk on a connection of its own to the printing system, in a thread of its own, and waits for
// it, the windows repainting and the busy cursor showing meanwhile (user input waits until the end). The
// wait is the printing system's wait from the last answer it gave whole: from the start, then again from
// the connection made and from each answer the talk reports; bytes of an answer still coming do not count,
// so a printing system that trickles cannot keep it going. The answer is the talk's, or why no connection
// could be made; when the wait runs out, the outcome the talk had settled on, or that the printing system
// did not answer: the connection is then shut, which ends the talk, and the thread ends by itself. The
// thread runs `done` as it ends, whether it talked or not.
Outcome Converse(std::function<QString(http_t*, const Progress&)> talk, std::function<void()> done = {}) {
  const int wait = Environment::PrintSystemWaitMs();
  auto c = std::make_shared<Conversation>();
  QEventLoop loop;
  Timer limit(nullptr, QStringLiteral("PrintSystem.wait"));
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  Listener listener;
  listener.answered = [&limit, wait] { limit.start(wait); };
  listener.ended = [&loop] { loop.quit(); };
  c->listener = &listener;

  // A thread that cannot start takes what it was given with it: the tidying up is kept apart for then.
  const std::function<void()> tidy = done;
  auto conversation = [c, talk = std::move(talk), done = std::move(done), wait] {
    cupsSetPasswordCB2(No_Password, nullptr);
    {
      const std::lock_guard<std::mutex> hold(c->lock);
      // A local socket's path, or a host and the port the program asks there.
      const QString server = QString::fromUtf8(cupsServer());
      c->server = server.startsWith(QLatin1Char('/')) ? server : QStringLiteral("%1:%2").arg(server).arg(ippPort());
      c->addressed = true;
    }
    c->found.notify_all();
    const Progress progress{[&c] {
                              const std::lock_guard<std::mutex> hold(c->lock);
                              c->Tell(false);
                            },
                            [&c](const QString& outcome) {
                              const std::lock_guard<std::mutex> hold(c->lock);
                              c->settled = outcome;
                              c->Tell(false);
                            }};
    QString answer;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, wait, &c->cancel);
    if (!http) {
      const char* why = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsLastErrorString() : nullptr;
      answer = why && *why ? QString::fromUtf8(why)
                           : QStringLiteral("The printing system at \u201C%1\u201D could not be reached.").arg(c->server);
    } else {
      bool talking = false;
      {
        const std::lock_guard<std::mutex> hold(c->lock);
        if (!c->abandoned) {
          c->socket = httpGetFd(http);
          talking = true;
          c->Tell(false);  // it took the connection
        }
      }
      if (talking) answer = talk(http, progress);
      {
        const std::lock_guard<std::mutex> hold(c->lock);
        c->socket = -1;
      }
      httpClose(http);
    }
    if (done) done();
    {
      const std::lock_guard<std::mutex> hold(c->lock);
      c->answer = answer;
      c->finished = true;
      c->Tell(true);
    }
    c->done = true;
  };
  try {
    std::thread(std::move(conversation)).detach();
  } catch (const std::system_error&) {
    // The system refused the conversation its thread: the printing system is not asked, and no one waits.
    if (tidy) tidy();
    return {false, QStringLiteral("The system refused the program a thread to talk to the printing system with.")};
  }

  // Finding the address reads the settings alone, at once; the wait starts once it is known, so that
  // the message names the printing system however short the wait.
  {
    std::unique_lock<std::mutex> hold(c->lock);
    c->found.wait(hold, [&c] { return c->addressed; });
  }
  const bool wasBusy = Environment::BusyCursor();
  Environment::SetBusyCursor(true);
  limit.start(wait);
  limit.Wait(loop, [&c] { return !c->done; });
  Environment::SetBusyCursor(wasBusy);
  const std::lock_guard<std::mutex> hold(c->lock);
  c->listener = nullptr;
  if (c->finished) return {true, c->answer};
  c->abandoned = true;
  c->cancel = 1;
  if (c->socket >= 0) ::shutdown(c->socket, SHUT_RDWR);
  return {false, c->settled.isEmpty() ? Did_Not_Answer(c->server, wait) : c->settled};
}

}  // namespace

QString PrintSystemResponds() {
  const Outcome outcome = Converse([](http_t* http, const Progress&) {
    ippDelete(cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    return QString();
  });
  // Any answer will do; and a printing system that is not there keeps no one waiting.
  return outcome.inTime ? QString() : outcome.answer;
}

PrintJob::~PrintJob() {
  if (!file_.isEmpty()) QFile::remove(file_);
}

bool PrintJob::Goes_To_Print_System(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}

bool PrintJob::Divert(const QPrinter& printer, QString& reason) {
  // The print system knows a printer by its name without the instance ("queue/instance").
  printer_ = printer.printerName().section(QLatin1Char('/'), 0, 0);
  if (printer_.isEmpty()) {
    reason = QStringLiteral("No printer was chosen.");
    return false;
  }
  {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/pixmura-print-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
      reason = QStringLiteral("No file for the print job could be made: ") + file.errorString();
      return false;
    }
    file_ = file.fileName();
  }
  title_ = printer.docName();
  const QPageLayout layout = printer.pageLayout();
  options_.clear();
  const auto option = [this](const QByteArray& name, const QByteArray& value) { options_.append(qMakePair(name, value)); };
  option("media", layout.pageSize().key().toLocal8Bit());
  const int copies = printer.copyCount();
  if (copies > 1) option("copies", QByteArray::number(copies));
  if (copies > 1 && printer.collateCopies()) option("Collate", "True");
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: option("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      option("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: option("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: option("sides", "two-sided-short-edge"); break;
  }
  // Said outright: the printing system takes an option without a value for false.
  if (!portrait) option("landscape", "true");
  const QStringList chosen = printer.printEngine()->property(kDialogOptions).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) option(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
  return true;
}

namespace {

QString System_Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// An open file that takes what Qt's PDF writer writes and keeps the first failure of the file system,
// with its reason; nothing is written after a failure. It writes in pieces of its own size, each to the
// last byte (a write that takes only part of a piece goes on with the rest).
class Checked_File : public QIODevice {
 public:
  explicit Checked_File(int fd) : fd_(fd) { QIODevice::open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  // Writes what is kept and syncs the file to disk. Empty when all of it succeeded, else the system's
  // reason for the first failure.
  QString Finish() {
    Push();
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    return error_ == 0 ? QString() : System_Reason(error_);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (error_ != 0) return -1;
    kept_.append(data, size);
    if (kept_.size() >= kPiece) Push();
    return error_ == 0 ? size : -1;
  }

 private:
  static constexpr qsizetype kPiece = 1 << 16;
  void Push() {
    const char* p = kept_.constData();
    qsizetype left = kept_.size();
    while (left > 0 && error_ == 0) {
      const ssize_t n = ::write(fd_, p, size_t(left));
      if (n < 0 && errno != EINTR) error_ = errno;
      if (n > 0) {
        p += n;
        left -= n;
      }
    }
    kept_.clear();
  }

  int fd_;
  int error_ = 0;
  QByteArray kept_;
};

// Writes the page into the open file as a PDF with the printer's page layout, resolution and document
// name, and syncs the file to disk. Empty when all of it succeeded; else why not: `unwritten` and the
// system's reason when the file system failed (which is why the writer failed, if it did), else what
// failed in the drawing.
QString Write_Page(int fd, const QPrinter& printer, const PageDrawing& draw, const QString& unwritten) {
  QString reason;
  Checked_File file(fd);
  {
    QPdfWriter writer(&file);
    writer.setPdfVersion(printer.pdfVersion());
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer)) {
      reason = QStringLiteral("The page could not be started.");
    } else {
      draw(painter, writer);
      if (!painter.end()) reason = QStringLiteral("The page could not be finished.");
    }
  }
  if (const QString failed = file.Finish(); !failed.isEmpty()) reason = unwritten + failed;
  return reason;
}

}  // namespace

QString PrintJob::Write(const QPrinter& printer, const PageDrawing& draw) {
  const QString unwritten = QStringLiteral("The file of the print job could not be written: ");
  QString reason;
  try {
    Descriptor fd(::open(QFile::encodeName(file_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
      reason = unwritten + System_Reason(errno);
    } else {
      reason = Write_Page(fd.get(), printer, draw, unwritten);
      if (::close(fd.Release()) != 0 && errno != EINTR && reason.isEmpty()) reason = unwritten + System_Reason(errno);
    }
  } catch (...) {
    // The drawing threw (short of memory): the file is closed, and goes, so that nothing is submitted.
    QFile::remove(std::exchange(file_, QString()));
    throw;
  }
  if (!reason.isEmpty()) QFile::remove(std::exchange(file_, QString()));
  return reason;
}

QString PrintIntoFile(const QPrinter& printer, const PageDrawing& draw) {
  const QString path = printer.outputFileName();
  const QString unwritten = QStringLiteral("The file \u201C%1\u201D could not be written").arg(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return unwritten + QLatin1Char('.');
  const QString reason = Write_Page(int(file.handle()), printer, draw, unwritten + QStringLiteral(": "));
  if (!reason.isEmpty()) {
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return unwritten + QStringLiteral(": ") + file.errorString();
  return QString();
}

namespace {

// Why a step of the hand-over failed: the end of the connection where that is what failed, else the
// printing system's own reason where it answered with one (its status message, or the library's word for
// its status). Its library may keep the status of an earlier, successful request, or lose the
// connection's error, when a later request fails on the connection: the connection itself is asked, and
// a success status is no reason.
QString Hand_Over_Failure(http_t* http, bool answered, ipp_t* answer = nullptr) {
  const int err = httpError(http);
  pollfd end{httpGetFd(http), POLLIN | POLLRDHUP, 0};
  if (err == EPIPE || err == ECONNRESET || err == ENOTCONN || err == ECONNABORTED ||
      (end.fd >= 0 && ::poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLRDHUP | POLLERR))))
    return QStringLiteral("The printing system closed the connection while the job was being sent.");
  if (answer && ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_attribute_t* message = ippFindAttribute(answer, "status-message", IPP_TAG_ZERO);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (text && *text) return QString::fromUtf8(text);
  }
  const char* why = answered && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? cupsLastErrorString() : nullptr;
  if (why && *why) return QString::fromUtf8(why);
  return QStringLiteral("The printer did not take the job.");
}

// Hands the file over as a job of one document, a step at a time so that each step's failure is seen
// where it happens: the job is made, its document sent, and the printing system's answer to the
// document read. Each answer that comes whole is reported, so that the wait starts again from it. Empty
// when the printing system took the job.
QString Hand_Over(http_t* http, const Progress& progress, const QByteArray& printer, const QString& file,
                  const QByteArray& title, const QList<QPair<QByteArray, QByteArray>>& options) {
  cups_option_t* list = nullptr;
  int count = 0;
  for (const auto& [name, value] : options) count = cupsAddOption(name.constData(), value.constData(), count, &list);
  const int id = cupsCreateJob(http, printer.constData(), title.constData(), count, list);
  cupsFreeOptions(count, list);
  // The job is refused with the printing system's reason, or for want of an answer.
  if (id <= 0) return Hand_Over_Failure(http, httpGetStatus(http) != HTTP_STATUS_ERROR);
  progress.answered();

  const QByteArray resource = "/printers/" + printer;
  // A job left without its document is cancelled while the connection still serves; that the printing
  // system said why it failed stands, however the cancelling goes.
  const auto cancel = [&](const QString& why) {
    progress.settled(why);
    cupsCancelJob2(http, printer.constData(), id, 0);
    return why;
  };
  const auto unreadable = [](const QFile& f) {
    return QStringLiteral("The file of the print job could not be read: ") + f.errorString();
  };
  QFile document(file);
  if (!document.open(QIODevice::ReadOnly)) return cancel(unreadable(document));
  http_status_t status = cupsStartDocument(http, printer.constData(), id, title.constData(), CUPS_FORMAT_AUTO, 1);
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  qint64 n = 0;
  while (status == HTTP_STATUS_CONTINUE && (n = document.read(buffer.data(), buffer.size())) > 0)
    status = cupsWriteRequestData(http, buffer.constData(), size_t(n));
  // A document cut short by its own file is not finished: the printing system drops it with the
  // connection.
  if (n < 0) return unreadable(document);
  // The answer to the document tells whether the job was taken; without one it was not. The printing
  // system may give it before the document has come whole (a refusal): it is read all the same.
  ipp_t* answer = status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK ? cupsGetResponse(http, resource.constData())
                                                                            : nullptr;
  // An answer of the web server's own (a refusal without the printing system's answer) is an answer too,
  // whether it came in place of the document or after it.
  if (!answer && (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK)) status = httpGetStatus(http);
  const bool answered = answer != nullptr || (status >= HTTP_STATUS_MULTIPLE_CHOICES && status != HTTP_STATUS_ERROR);
  const bool taken = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  const QString why = taken ? QString() : Hand_Over_Failure(http, answered, answer);
  ippDelete(answer);
  if (taken) return QString();
  if (answered && httpError(http) == 0) {
    progress.answered();
    return cancel(why);
  }
  return why;
}

}  // namespace

QString PrintJob::Submit() {
  // The thread may outlive this job: it takes copies of what it needs, and removes the file as it ends.
  const QString file = std::exchange(file_, QString());
  return Converse([file, printer = printer_.toLocal8Bit(), title = title_.toLocal8Bit(),
                   options = options_](http_t* http, const Progress& progress) {
                    return Hand_Over(http, progress, printer, file, title, options);
                  },
                  [file] { QFile::remove(file); })
      .answer;
}

}  // namespace Platform
