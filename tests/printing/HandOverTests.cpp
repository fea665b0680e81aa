// A printing system that fails while it takes the job and its document: File > Print says what failed,
// never with a success status, and the hand-over ends one wait after the printing system's last whole
// answer, however it stalls or trickles. A hand-over the system refuses its thread leaves no file.
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/ThreadLimit.h"
#include "platform/Timer.h"
#include "printing/Printing.h"
#include "support/Fixture.h"
#include "support/Loopback.h"
#include "support/MemoryShortage.h"
#include "support/TestMain.h"
#include "PrintHelpers.h"

using namespace modMAIN;
using namespace PrintChecks;

namespace {

// A printing system on loopback that knows one printer, "Loopback", and takes jobs for it, each
// connection served by a thread of its own. What it does once a job's document comes is the test's
// choice. It keeps what it was asked (the operations, in order) and the documents it took whole.
class Ipp_Server {
 public:
  enum class Document {
    HangUpAtJob,     // (no document comes:) hangs up when the job is asked for
    NoAnswerToJob,   // (no document comes:) answers the job's request with a reply that holds no answer
    RefuseJob,       // (no document comes:) refuses the job with a reason
    StallAtJob,      // (no document comes:) says nothing more to anyone once the job is asked for
    TrickleAtJob,    // (no document comes:) answers the job's request a byte at a time, without end
    Take,            // reads it and says it took it
    HangUpAtStart,   // hangs up as it starts to come
    HangUpPartWay,   // hangs up after its first kilobyte
    HangUpAfter,     // reads all of it and hangs up without an answer
    StallAtStart,    // stops reading as it starts to come, and says nothing more to anyone
    StallAfter,      // reads all of it, and says nothing more to anyone
    StallPartWay,    // stops reading after its first kilobyte, and says nothing more to anyone
    TrickleAfter,    // reads all of it and answers a byte at a time, without end
    Refuse,          // reads it and refuses it with a reason
    RefuseEarly,     // refuses it with a reason in place of letting it come, then reads what comes
    StallAtCancel,   // reads it and refuses it with a reason, then says nothing more to anyone
    NoAnswer,        // reads it and answers with a reply that holds no answer
    BareRefusal,     // the web server refuses it in place of letting it come: an HTTP error, no IPP answer
    BareRefusalAfter,  // reads it, and the web server answers with an HTTP error, no IPP answer
  };

  explicit Ipp_Server(Document document) : document_(document) {
    listener_ = ListenOnLoopback(port_);
    accepting_ = std::thread([this] { Accept(); });
  }
  ~Ipp_Server() {
    stop_ = true;
    accepting_.join();
    {
      const std::lock_guard<std::mutex> hold(lock_);
      for (const int fd : clients_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : talks_) t.join();
    ::close(listener_);
  }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  // The operations asked for, by their names here, in order.
  QStringList Operations() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return operations_;
  }
  QList<QByteArray> Documents() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return documents_;
  }
  // Whether it has stopped answering, or started to trickle, once the stall has come.
  bool Stalled() const { return silent_; }
  // The answer to the job's request waits until the test lets it go: whether one waits now.
  void HoldTheJob() { hold_ = true; }
  bool Holding() const { return holding_; }
  void Release() { hold_ = false; }
  // Ends a silence by hanging up.
  void HangUp() { hangUp_ = true; }

 private:
  enum Operation { kPrintJob = 0x0002, kCreateJob = 0x0005, kSendDocument = 0x0006, kCancelJob = 0x0008,
                   kGetPrinterAttributes = 0x000B, kGetDefault = 0x4001, kGetPrinters = 0x4002 };

  void Accept() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      const std::lock_guard<std::mutex> hold(lock_);
      clients_.push_back(fd);
      talks_.emplace_back([this, fd] {
        Talk(fd);
        const std::lock_guard<std::mutex> hold(lock_);
        clients_.removeOne(fd);
        ::close(fd);
      });
    }
  }

  // Reads more of the connection into the buffer; false when it has ended.
  static bool More(int fd, QByteArray& in) {
    char c[4096];
    const ssize_t n = ::recv(fd, c, sizeof c, 0);
    if (n <= 0) return false;
    in.append(c, n);
    return true;
  }
  static void Send(int fd, const QByteArray& bytes) { ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
  void Silence() {
    silent_ = true;
    while (!stop_ && !hangUp_) QThread::msleep(20);
  }
  // An answer whose head never ends, a byte every 20 ms.
  void Trickle(int fd) {
    static const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nX-Slow: ";
    silent_ = true;
    for (size_t sent = 0; !stop_; ++sent) {
      const char byte = sent < sizeof head - 1 ? head[sent] : 'a';
      if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return;
      QThread::msleep(20);
    }
  }

  // The body of a request as it comes: whole (a length given) or in chunks. Takes what has come and
  // is complete; false when the connection ended first.
  struct Body {
    bool chunked = false;
    qint64 left = 0;      // bytes still to come when a length was given
    qint64 chunkLeft = 0;  // of the chunk being read
    bool ended = false;
    QByteArray data;
    bool Take(QByteArray& in) {
      while (!ended) {
        if (!chunked) {
          const qint64 n = qMin<qint64>(left, in.size());
          data.append(in.left(n));
          in.remove(0, n);
          left -= n;
          ended = left == 0;
          if (!ended) return true;
        } else if (chunkLeft > 0) {
          const qint64 n = qMin<qint64>(chunkLeft, in.size());
          data.append(in.left(n));
          in.remove(0, n);
          chunkLeft -= n;
          if (chunkLeft > 0) return true;
        } else {
          // "\r\n" after the last chunk's data, then the next size line.
          if (in.startsWith("\r\n")) in.remove(0, 2);
          const qsizetype eol = in.indexOf("\r\n");
          if (eol < 0) return true;
          const qint64 size = in.left(eol).trimmed().toLongLong(nullptr, 16);
          in.remove(0, eol + 2);
          if (size == 0) {
            if (in.size() < 2) return true;  // the blank line after the last chunk is yet to come
            in.remove(0, 2);
            ended = true;
          }
          chunkLeft = size;
        }
      }
      return true;
    }
  };

  void Talk(int fd) {
    QByteArray in;
    while (!stop_) {
      while (!in.contains("\r\n\r\n"))
        if (!More(fd, in)) return;
      if (silent_) return Silence();
      const qsizetype headEnd = in.indexOf("\r\n\r\n") + 4;
      const QList<QByteArray> lines = in.left(headEnd).split('\n');
      in.remove(0, headEnd);
      Body body;
      bool expect = false;
      for (const QByteArray& l : lines) {
        const QByteArray line = l.trimmed().toLower();
        if (line.startsWith("content-length:")) body.left = line.mid(15).trimmed().toLongLong();
        if (line.startsWith("transfer-encoding:") && line.contains("chunked")) body.chunked = true;
        if (line.startsWith("expect:") && line.contains("100-continue")) expect = true;
      }
      if (!lines.value(0).startsWith("POST")) {  // the printer's description file: there is none
        Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        continue;
      }
      // The request's head: version, operation and request id; then its attributes up to their end
      // tag (3), which none of the values asked here holds, and the document.
      for (;;) {
        if (!body.Take(in)) return;
        if (body.ended || body.data.indexOf('\x03', 8) >= 0) break;
        if (!More(fd, in)) return;
      }
      const int op = uchar(body.data[2]) << 8 | uchar(body.data[3]);
      const QByteArray id = body.data.mid(4, 4);
      const qsizetype documentStart = body.data.indexOf('\x03', 8) + 1;
      {
        const std::lock_guard<std::mutex> hold(lock_);
        operations_ << Name(op);
      }
      // The body goes on once the request's head is allowed, unless the refusal comes in its place.
      const bool refuseEarly =
          op == kSendDocument && (document_ == Document::RefuseEarly || document_ == Document::BareRefusal);
      if (expect && !refuseEarly) Send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
      if (op == kCreateJob && document_ == Document::HangUpAtJob) return;
      if (op == kCreateJob && document_ == Document::StallAtJob) return Silence();
      if (op == kCancelJob && document_ == Document::StallAtCancel) return Silence();
      if (op == kSendDocument) {
        if (document_ == Document::HangUpAtStart) return;
        if (document_ == Document::StallAtStart) return Silence();
        if (document_ == Document::HangUpPartWay || document_ == Document::StallPartWay) {
          while (body.data.size() - documentStart < 1024 && !body.ended) {
            if (!More(fd, in) || !body.Take(in)) return;
          }
          return document_ == Document::StallPartWay ? Silence() : void();
        }
        if (document_ == Document::BareRefusal) Send(fd, kBareRefusal);
        else if (refuseEarly) Send(fd, Reply(Answer(op, id)));
      }
      while (!body.ended)
        if (!More(fd, in) || !body.Take(in)) return;
      if (op == kCreateJob && document_ == Document::NoAnswerToJob) {
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 0\r\n\r\n");
        continue;
      }
      if (op == kCreateJob && document_ == Document::TrickleAtJob) return Trickle(fd);
      if (op == kCreateJob) {
        holding_ = hold_.load();
        while (hold_ && !stop_) QThread::msleep(5);
        holding_ = false;
      }
      if (op == kSendDocument) {
        if (refuseEarly) continue;  // answered already
        if (document_ == Document::BareRefusalAfter) {
          Send(fd, kBareRefusal);
          continue;
        }
        if (document_ == Document::HangUpAfter) return;
        if (document_ == Document::StallAfter) return Silence();
        if (document_ == Document::TrickleAfter) return Trickle(fd);
        if (document_ == Document::NoAnswer) {
          Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 0\r\n\r\n");
          continue;
        }
        if (document_ == Document::Take) {
          const std::lock_guard<std::mutex> hold(lock_);
          documents_ << body.data.mid(documentStart);
        }
      }
      Send(fd, Reply(Answer(op, id)));
    }
  }
  static constexpr char kBareRefusal[] = "HTTP/1.1 413 Request Entity Too Large\r\nContent-Length: 0\r\n\r\n";
  static QByteArray Reply(const QByteArray& answer) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(answer.size()) +
           "\r\n\r\n" + answer;
  }

  static QString Name(int op) {
    switch (op) {
      case kPrintJob: return QStringLiteral("Print-Job");
      case kCreateJob: return QStringLiteral("Create-Job");
      case kSendDocument: return QStringLiteral("Send-Document");
      case kCancelJob: return QStringLiteral("Cancel-Job");
      case kGetPrinterAttributes: return QStringLiteral("Get-Printer-Attributes");
      case kGetDefault: return QStringLiteral("Get-Default");
      case kGetPrinters: return QStringLiteral("Get-Printers");
      default: return QStringLiteral("0x%1").arg(op, 4, 16, QLatin1Char('0'));
    }
  }

  static QByteArray Attribute(char tag, const QByteArray& name, const QByteArray& value) {
    QByteArray a(1, tag);
    a.append(char(name.size() >> 8)).append(char(name.size())).append(name);
    a.append(char(value.size() >> 8)).append(char(value.size())).append(value);
    return a;
  }
  static QByteArray Integer(int v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
  }
  QByteArray Answer(int op, const QByteArray& id) const {
    const bool refuseJob = op == kCreateJob && document_ == Document::RefuseJob;
    const bool refuse = op == kSendDocument && (document_ == Document::Refuse || document_ == Document::RefuseEarly ||
                                                document_ == Document::StallAtCancel);
    // Version 2.0, the status (client-error-document-format-not-supported when refusing the document,
    // server-error-not-accepting-jobs when refusing the job), the request's id.
    QByteArray a = QByteArray("\x02\x00", 2) +
                   (refuse ? QByteArray("\x04\x0A", 2) : refuseJob ? QByteArray("\x05\x06", 2) : QByteArray(2, 0)) + id;
    a.append('\x01');  // the operation's attributes
    a.append(Attribute('\x47', "attributes-charset", "utf-8"));
    a.append(Attribute('\x48', "attributes-natural-language", "en"));
    if (refuse) a.append(Attribute('\x41', "status-message", "The loopback printer prints no such document."));
    if (refuseJob) a.append(Attribute('\x41', "status-message", "The loopback printer takes no jobs now."));
    if ((op == kCreateJob || op == kPrintJob) && !refuseJob) {
      a.append('\x02');  // the job's
      a.append(Attribute('\x21', "job-id", Integer(7)));
      a.append(Attribute('\x23', "job-state", Integer(3)));
    } else if (op == kGetDefault || op == kGetPrinters || op == kGetPrinterAttributes) {
      a.append('\x04');  // the printer's
      a.append(Attribute('\x42', "printer-name", "Loopback"));
      a.append(Attribute('\x45', "printer-uri-supported",
                         QStringLiteral("ipp://127.0.0.1:%1/printers/Loopback").arg(port_).toLatin1()));
      a.append(Attribute('\x23', "printer-type", Integer(0)));
      a.append(Attribute('\x23', "printer-state", Integer(3)));
      a.append(Attribute('\x22', "printer-is-accepting-jobs", QByteArray(1, 1)));
    }
    a.append('\x03');
    return a;
  }

  const Document document_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<bool> hangUp_{false};
  std::atomic<bool> hold_{false};
  std::atomic<bool> holding_{false};
  mutable std::mutex lock_;
  QList<int> clients_;
  QStringList operations_;
  QList<QByteArray> documents_;
  std::thread accepting_;
  std::vector<std::thread> talks_;
};

}  // namespace

class HandOverTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // The connection ends while the job's document is on its way, or the printing system answers the
  // document with no success: the print says what failed, never with a status of success. Both a
  // picture whose document fits in one piece of the connection and one whose document takes many. Also
  // when the job's file cannot be written, or the memory for drawing its page cannot be had: nothing is
  // sent. Whatever became of the job, neither its file nor a descriptor of it is left.
  void aFailedHandOverSaysWhatFailed_data() {
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<qint64>("room");  // the largest file the program may write meanwhile; -1: no limit
    QTest::addColumn<bool>("shortOfMemory");  // every picture the page's drawing asks for is refused
    const QString closed = QStringLiteral("The printing system closed the connection while the job was being sent.");
    const QStringList job{QStringLiteral("Create-Job"), QStringLiteral("Send-Document")};
    const QStringList noDocument{QStringLiteral("Create-Job")};
    QTest::newRow("hang-up as the job is asked for") << int(Ipp_Server::Document::HangUpAtJob) << 40 << closed << noDocument << kAnyRoom << false;
    QTest::newRow("a reply to the job without an answer") << int(Ipp_Server::Document::NoAnswerToJob) << 40
                                                          << QStringLiteral("The printer did not take the job.") << noDocument << kAnyRoom << false;
    QTest::newRow("the job refused") << int(Ipp_Server::Document::RefuseJob) << 40
                                     << QStringLiteral("The loopback printer takes no jobs now.") << noDocument << kAnyRoom << false;
    for (const int size : {40, 600}) {
      const auto row = [size](const char* what) -> QTestData& { return QTest::addRow("%s, %d pixels", what, size); };
      row("taken") << int(Ipp_Server::Document::Take) << size << QString() << job << kAnyRoom << false;
      row("hang-up as the document starts") << int(Ipp_Server::Document::HangUpAtStart) << size << closed << job << kAnyRoom << false;
      row("hang-up part way") << int(Ipp_Server::Document::HangUpPartWay) << size << closed << job << kAnyRoom << false;
      row("hang-up after the document") << int(Ipp_Server::Document::HangUpAfter) << size << closed << job << kAnyRoom << false;
      // A refused document's job is cancelled; the printing system's own reason is shown.
      row("refused") << int(Ipp_Server::Document::Refuse) << size
                     << QStringLiteral("The loopback printer prints no such document.")
                     << job + QStringList{QStringLiteral("Cancel-Job")} << kAnyRoom << false;
      row("a reply without an answer") << int(Ipp_Server::Document::NoAnswer) << size
                                       << QStringLiteral("The printer did not take the job.") << job << kAnyRoom << false;
      // The web server's own refusal, with no answer of the printing system's, is an answer too: its
      // HTTP status says why (413, "Request Entity Too Large"), and the job is cancelled.
      row("refused by the web server after the document") << int(Ipp_Server::Document::BareRefusalAfter) << size
                                                           << QStringLiteral("Request Entity Too Large")
                                                           << job + QStringList{QStringLiteral("Cancel-Job")} << kAnyRoom << false;
    }
    // Also when the printing system refuses the document before it has come whole.
    QTest::newRow("refused as it starts, 600 pixels") << int(Ipp_Server::Document::RefuseEarly) << 600
                                                      << QStringLiteral("The loopback printer prints no such document.")
                                                      << job + QStringList{QStringLiteral("Cancel-Job")} << kAnyRoom << false;
    QTest::newRow("refused by the web server as it starts, 600 pixels")
        << int(Ipp_Server::Document::BareRefusal) << 600 << QStringLiteral("Request Entity Too Large")
        << job + QStringList{QStringLiteral("Cancel-Job")} << kAnyRoom << false;
    // A temporary folder too small for the job's file (the 600 pixels' document takes well over 4 KB): the
    // job is never sent, and the system's reason is shown.
    const QString tooLarge = QStringLiteral("The file of the print job could not be written: File too large");
    QTest::newRow("no room for the job's file") << int(Ipp_Server::Document::Take) << 600 << tooLarge << QStringList()
                                                << qint64(0) << false;
    QTest::newRow("room for 4 KB of the job's file") << int(Ipp_Server::Document::Take) << 600 << tooLarge
                                                     << QStringList() << qint64(4096) << false;
    // A printer set to grey has its page drawn from a grey copy of the picture, which cannot be had: the
    // user is told of the memory, as by any command short of it, and the program goes on.
    QTest::newRow("no memory for the page's drawing") << int(Ipp_Server::Document::Take) << 600
                                                      << MemoryShortage::kOutOfMemory << QStringList() << kAnyRoom << true;
  }
  void aFailedHandOverSaysWhatFailed() {
    QFETCH(int, document);
    QFETCH(int, size);
    QFETCH(QString, reason);
    QFETCH(QStringList, operations);
    QFETCH(qint64, room);
    QFETCH(bool, shortOfMemory);
    const Ipp_Server server{Ipp_Server::Document(document)};
    const Server_Address address(server.Address());
    Platform::Environment::OverridePrintSystemWait(kWait);
    Noise_Picture(size, size);

    QString printer;
    // Memory is refused from the print dialog's answer on, so the page's drawing is refused it.
    Answer_Print(QString(), true, [&printer, shortOfMemory](QPrinter* p) {
      printer = p->printerName();
      if (!shortOfMemory) return;
      p->setColorMode(QPrinter::GrayScale);
      MemoryShortage::ShortOfMemoryAfter(0, 0);
    });
    if (shortOfMemory) Fixture::ExpectMessageBox(reason, QStringLiteral("Ok"));
    else if (!reason.isEmpty())
      Fixture::ExpectMessageBox(QStringLiteral("ERROR^The picture could not be printed.^") + reason, QStringLiteral("Ok"));
    {
      std::optional<Fixture::FileSizeLimit> limit;
      if (room >= 0) limit.emplace(room);
      const bool handled = winMAIN::instance()->Handle_Menu(QStringLiteral("menu_Print"), 0);
      Platform::SetAllocationRefusal(nullptr);
      QVERIFY(handled);
    }
    QCOMPARE(printer, QStringLiteral("Loopback"));
    // The hand-over's requests, after those of the print dialog.
    QStringList asked = server.Operations();
    asked.erase(asked.begin(), std::find(asked.begin(), asked.end(), QStringLiteral("Create-Job")));
    QCOMPARE(asked, operations);
    const QList<QByteArray> documents = server.Documents();
    if (reason.isEmpty()) {
      QCOMPARE(documents.size(), 1);
      QVERIFY2(documents[0].startsWith("%PDF-") && documents[0].trimmed().endsWith("%%EOF"),
               documents[0].left(40).constData());
    } else {
      QCOMPARE(documents.size(), 0);
    }
    // The job's file goes, whatever became of the job.
    QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("pixmura-print-*")}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(Open_Files(QStringLiteral("pixmura-print-")), QStringList());
  }

  // The job's page is in the printer's colours: a printer set to grey gets the picture in grey, each
  // pixel as bright as (11 red + 16 green + 5 blue) / 32 makes it. A 600 x 300 picture at 300 dpi, centred
  // on Letter with quarter-inch margins, stands at 975, 1500 (as printingToPdf works out).
  void theJobIsInThePrintersColours_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRgb>("left");
    QTest::addColumn<QRgb>("right");
    QTest::newRow("colour") << int(QPrinter::Color) << qRgb(255, 0, 0) << qRgb(0, 0, 255);
    // Red: 255 x 11 / 32 = 87; blue: 255 x 5 / 32 = 39.
    QTest::newRow("grey") << int(QPrinter::GrayScale) << qRgb(87, 87, 87) << qRgb(39, 39, 39);
  }
  void theJobIsInThePrintersColours() {
    QFETCH(int, mode);
    QFETCH(QRgb, left);
    QFETCH(QRgb, right);
    const Ipp_Server server{Ipp_Server::Document::Take};
    const Server_Address address(server.Address());
    Platform::Environment::OverridePrintSystemWait(kWait);
    Use_Resolution(300, 300);
    Printer_SetupString = Letter(false, 300, 300);
    modOptions::option_Printer_Center[0] = modOptions::option_Printer_Center[1] = true;
    Two_Colour_Picture(600, 300);
    Answer_Print(QString(), true, [mode](QPrinter* p) { p->setColorMode(QPrinter::ColorMode(mode)); });
    QVERIFY(winMAIN::instance()->Handle_Menu(QStringLiteral("menu_Print"), 0));
    QCOMPARE(server.Documents().size(), 1);
    const QString pdf = Fixture::WriteFile(QStringLiteral("job.pdf"), server.Documents()[0]);
    const QImage page = Rasterise(pdf, 300, 300);
    QCOMPARE(page.size(), QSize(2550, 3300));
    for (const auto& [x, expected] : {std::pair{975 + 150, left}, std::pair{975 + 450, right}}) {
      const QRgb c = page.pixel(x, 1650);
      QVERIFY2(Near(c, expected), qPrintable(QStringLiteral("#%1 at %2").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).arg(x)));
    }
  }

  // The printing system stops answering, or answers a byte at a time without end, at a step of the
  // hand-over: the hand-over ends within one wait from the last answer the printing system gave whole.
  // Once the printing system has stalled, the wait the hand-over is in gets its tick; a second wait after
  // it fails the test (it gets its tick too, so that the command ends). A document refused before its
  // job's cancelling stalls keeps its reason. A job answered late, when its wait had run down (the test
  // stops the wait's timer there), gets a whole wait again for its document.
  void aStalledHandOverEndsWithinTheWait_data() {
    QTest::addColumn<int>("document");
    QTest::addColumn<bool>("late");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("reason");
    const QString job = QStringLiteral("Create-Job"), document = QStringLiteral("Send-Document");
    const auto row = [](const char* name, Ipp_Server::Document d, const QString& operation, bool late = false) -> QTestData& {
      return QTest::newRow(name) << int(d) << late << operation;
    };
    row("stall at the job", Ipp_Server::Document::StallAtJob, job) << QString();
    row("trickle at the job", Ipp_Server::Document::TrickleAtJob, job) << QString();
    row("stall as the document starts", Ipp_Server::Document::StallAtStart, document) << QString();
    row("stall part way", Ipp_Server::Document::StallPartWay, document) << QString();
    row("stall after the document", Ipp_Server::Document::StallAfter, document) << QString();
    row("trickle after the document", Ipp_Server::Document::TrickleAfter, document) << QString();
    row("stall after a late job", Ipp_Server::Document::StallAfter, document, true) << QString();
    row("stall at the cancel of a refused document", Ipp_Server::Document::StallAtCancel, QStringLiteral("Cancel-Job"))
        << QStringLiteral("The loopback printer prints no such document.");
  }
  void aStalledHandOverEndsWithinTheWait() {
    QFETCH(int, document);
    QFETCH(bool, late);
    QFETCH(QString, operation);
    QFETCH(QString, reason);
    Ipp_Server server{Ipp_Server::Document(document)};
    if (late) server.HoldTheJob();
    const Server_Address address(server.Address());
    Platform::Environment::OverridePrintSystemWait(kWait);
    Noise_Picture(600, 600);
    Answer_Print(QString(), true);
    if (reason.isEmpty())
      reason = QStringLiteral("The printing system at \u201C%1\u201D did not answer within 2 seconds.").arg(server.Address());
    Fixture::ExpectMessageBox(QStringLiteral("ERROR^The picture could not be printed.^") + reason, QStringLiteral("Ok"));
    // On every pass of a wait's event loop: the waits that ran out after the printing system fell
    // silent, and the length each was given.
    QList<int> waits;
    bool stopped = false, restarted = false;
    QElapsedTimer since;  // only the limit for a stall that never comes
    since.start();
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
      Platform::Timer* wait = Platform::Timer::Find(QStringLiteral("PrintSystem.wait"));
      if (!wait) return;
      if (late && !stopped && server.Holding()) {
        wait->stop();
        stopped = true;
        server.Release();
        return;
      }
      if (!server.Stalled() && since.elapsed() < Fixture::kEventLimitMs) return;
      if (stopped && !restarted) {
        restarted = wait->isActive();
        // Else only the printing system can end the hand-over now: it hangs up.
        if (!restarted) server.HangUp();
      }
      if (!wait->isActive()) return;
      waits << wait->interval();
      wait->Tick();
    });
    pass.start();
    QVERIFY(winMAIN::instance()->Handle_Menu(QStringLiteral("menu_Print"), 0));
    pass.stop();
    QVERIFY2(server.Stalled(), "the printing system never took the job as far as its stall");
    QCOMPARE(server.Operations().last(), operation);
    QCOMPARE(stopped, late);
    QCOMPARE(restarted, late);
    // One wait, of the length given, and the command ended on its tick.
    QCOMPARE(waits, QList<int>{kWait});
  }

  // A user at the limit of threads: the system refuses the hand-over its thread. The print says so, the
  // printing system is asked nothing, and the job's file is not left in the temporary folder.
  void aHandOverRefusedItsThreadLeavesNoFile() {
    const Ipp_Server server{Ipp_Server::Document::Take};
    const Server_Address address(server.Address());
    Platform::Environment::OverridePrintSystemWait(kWait);
    Noise_Picture(40, 40);
    QPrinter printer;
    printer.setPrinterName(QStringLiteral("Loopback"));
    QCOMPARE(printer.printerName(), QStringLiteral("Loopback"));
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    const QStringList before = server.Operations();
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    // In a child that may start no thread besides its own: the reason, and whether it printed.
    const ThreadLimit::Outcome child = ThreadLimit::Run(0, [&] {
      qputenv("TMPDIR", QFile::encodeName(temporary.path()));
      QString reason;
      const bool printed = Print_Working_Picture(printer, reason);
      std::printf("%s: %s\n", printed ? "printed" : "not printed", qPrintable(reason));
      return 0;
    });
    QVERIFY2(child.ended && child.code == 0, child.output.constData());
    QVERIFY2(child.output.contains("not printed: The system refused the program a thread to talk to the printing system with."),
             child.output.constData());
    QCOMPARE(server.Operations(), before);
    const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left in the temporary folder: ") + left.join(QStringLiteral(", "))));
  }

 private:
  static constexpr qint64 kAnyRoom = -1;
  // The wait the tests give the printing system.
  static constexpr int kWait = 2000;
};

PIXMURA_TEST_CLASS(HandOverTests)
#include "HandOverTests.moc"
