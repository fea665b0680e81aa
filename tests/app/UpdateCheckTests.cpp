/*
 * Drives the update check end to end against a LoopbackServer on the local machine. It covers the
 * web addresses built from the website option, every alert the version file can lead to, error
 * statuses, refused, silent and stalled connections, the download that replaces a desktop file,
 * and the automatic check at start. Site gives each test a fresh server and resets the program
 * name, version, mounted volumes and document-opening hook, and opened collects what the program
 * asks to open. The fixture's queued expectations answer the alerts, and ModalHost's history shows
 * what appeared. Timers found by name are ticked by hand, so time-outs pass without waiting.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QTest>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ProgramIdentity.h"
#include "app/UpdateCheck.h"
#include "app/modOptions.h"
#include "mainwindow/winMAIN.h"
#include "platform/Environment.h"
#include "platform/FolderItem.h"
#include "platform/Timer.h"
#include "support/Fixture.h"
#include "support/TestMain.h"
#include "support/LoopbackServer.h"

using Platform::Environment;

namespace {

// The path the server is expected to receive for the version file.
const QString kVersionPath = QStringLiteral("/pixmura/pixmura.ver");
// The update alert's buttons when version 2.6 is offered; the third names the offered version.
const QStringList kUpdateButtons{QStringLiteral("Skip it for now"), QStringLiteral("View Release Notes"),
                                 QStringLiteral("Download version 2.6")};
// The explanation shown with every failed download.
const QString kErrorExplanation =
    QStringLiteral("Make sure any previously downloaded images for this application have been ejected.");

QString Desktop() { return Platform::FolderItem::Desktop()->ShellPath(); }

// Lists everything on the desktop, hidden entries included and sorted by name, so a file left over
// from a download would show up.
QStringList DesktopEntries() {
  return QDir(Desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class UpdateCheckTests : public FixtureTest {
  Q_OBJECT

  std::unique_ptr<LoopbackServer> server;
  // Paths the program asked to open, filled by the hook Site installs; no document is really
  // opened.
  QStringList opened;

  // A web site on the loopback address whose version file holds the answer.
  void Site(const QByteArray& versionFile, int status = 200) {
    opened.clear();
    // Puts back the 30000 ms download idle time-out, since the stall row of failedDownload lowers
    // it to 500.
    Platform::HTTPSocket::SetDownloadIdleTimeout(30000);
    // A new server per call drops the previous one's answers and request log.
    server = std::make_unique<LoopbackServer>();
    server->Serve(kVersionPath, versionFile, status);
    modOptions::option_Website = server->Host();
    PGM_Name = QStringLiteral("Pixmura");
    PGM_Version = QStringLiteral("2.5");
    // Only the root volume is mounted, so the already-mounted text appears only where a test adds
    // a volume.
    Environment::OverrideMountedVolumes(QStringList{QStringLiteral("/")});
    // Opening is recorded and reported as done, so nothing is launched.
    Environment::OverrideOpenDocument([this](const QString& path) {
      opened << path;
      return true;
    });
  }

  // The address as the check shows it in its messages: an HTTP scheme in capitals, then the
  // program's folder and file in their own case.
  QString VersionAddress() const {
    return QStringLiteral("HTTP://") + server->Host() + QStringLiteral("/Pixmura/Pixmura.ver");
  }

 private slots:
  void webAddresses_data() {
    QTest::addColumn<QString>("website");
    QTest::addColumn<QString>("root");
    QTest::newRow("bare host") << "www.pixmura.example" << "HTTP://www.pixmura.example/";
    QTest::newRow("closing slash") << "www.pixmura.example/" << "HTTP://www.pixmura.example/";
    QTest::newRow("scheme in other case") << "hTtP://www.pixmura.example" << "hTtP://www.pixmura.example/";
    QTest::newRow("other scheme") << "https://www.pixmura.example/" << "HTTP://https://www.pixmura.example/";
    QTest::newRow("empty setting: the update site") << "" << "http://127.0.0.1:9/";
  }
  void webAddresses() {
    QFETCH(QString, website);
    QFETCH(QString, root);
    // A known update site root is set first, so the empty row has a fixed expected value.
    Environment::SetUpdateSiteRoot(QStringLiteral("http://127.0.0.1:9"));
    modOptions::option_Website = website;
    QCOMPARE(modMAIN::web_Main_Root(), root);
    // The program root adds the program name and a slash, and the download site is the same
    // address.
    QCOMPARE(modMAIN::web_PGM_Root(), root + PGM_Name + QLatin1Char('/'));
    QCOMPARE(modMAIN::web_Download_Site(), modMAIN::web_PGM_Root());
  }

  // Every outcome as the user meets it. An empty message: nothing is shown. "%VER%" stands for the address
  // of the version file as the check builds it.
  void outcomes_data() {
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<QString>("programVersion");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QStringList>("buttons");
    const QString upToDate = QStringLiteral("You are up to date...");
    const QString latest = QStringLiteral("Pixmura v2.5 is currently the latest version available.");
    const QString update = QStringLiteral("An update to Pixmura is available");
    const QString noConnection = QStringLiteral("Unable to connect to remote server");
    const QString noConnectionWhy = QStringLiteral("In order to obtain current version information\n%VER%");
    const QStringList ok{QStringLiteral("Ok")};

    // The same version gives an up-to-date alert when checked by hand, and nothing at all when the
    // check is automatic.
    QTest::newRow("same version, manual") << QByteArray("2.5 20091231") << "2.5" << true << upToDate << latest << ok;
    QTest::newRow("same version, automatic") << QByteArray("2.5 20091231") << "2.5" << false << "" << "" << QStringList();
    // Versions compare as decimal numbers, so 2.50 equals 2.5, and the later rows show 2.60
    // printed as 2.6.
    QTest::newRow("2.50 is 2.5") << QByteArray("2.50 20091231") << "2.5" << true << upToDate << latest << ok;
    QTest::newRow("newer, manual")
        << QByteArray("2.6 20091231") << "2.5" << true << update
        << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload file is in DMG format."
        << kUpdateButtons;
    QTest::newRow("newer, automatic too")
        << QByteArray("2.60 20091231") << "2.5" << false << update
        << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload file is in DMG format."
        << kUpdateButtons;
    // Only the third field is read as the format; any fields after it are dropped.
    QTest::newRow("newer, zip, fields after the third ignored")
        << QByteArray("2.6 20091231 zip more") << "2.5" << true << update
        << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload file is in zip format."
        << kUpdateButtons;
    QTest::newRow("format trimmed") << QByteArray("2.6 20091231 ZIP\n") << "2.5" << true << update
                                    << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload "
                                       "file is in ZIP format."
                                    << kUpdateButtons;
    // A format holding a path, or one of eleven letters, falls back to the default format.
    QTest::newRow("format with a path falls back")
        << QByteArray("2.6 20091231 ../../.bashrc") << "2.5" << true << update
        << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload file is in DMG format."
        << kUpdateButtons;
    QTest::newRow("format too long falls back")
        << QByteArray("2.6 20091231 abcdefghijk") << "2.5" << true << update
        << "You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload file is in DMG format."
        << kUpdateButtons;
    // A program version with no number compares below 0.1, so the server's version is offered as
    // newer.
    QTest::newRow("program version without a number")
        << QByteArray("0.1 20091231") << "beta" << false << update
        << "You currently have beta and 0.1 was made\navailable on 20091231\nDownload file is in DMG format."
        << QStringList{QStringLiteral("Skip it for now"), QStringLiteral("View Release Notes"),
                       QStringLiteral("Download version 0.1")};
    // An older server version gets the Oops alert only when checked by hand; the automatic row
    // shows nothing.
    QTest::newRow("older, manual") << QByteArray("2.4 20091231") << "2.5" << true
                                   << QStringLiteral("Somebody screwed up....")
                                   << "You currently have 2.5, but the Server has version 2.4 made on 20091231"
                                   << QStringList{QStringLiteral("Oops")};
    // The server's 2.10 is shown as 2.1, which shows it is read as a number and then printed.
    QTest::newRow("decimal, not dotted: 2.10 < 2.9")
        << QByteArray("2.10 20091231") << "2.9" << true << QStringLiteral("Somebody screwed up....")
        << "You currently have 2.9, but the Server has version 2.1 made on 20091231" << QStringList{QStringLiteral("Oops")};
    QTest::newRow("older, automatic") << QByteArray("2.4 20091231") << "2.5" << false << "" << "" << QStringList();
    // Answers lacking a positive version and a date count as no connection, and the caution alert
    // appears even for automatic checks.
    QTest::newRow("error page of two words") << QByteArray("Not Found") << "2.5" << true << noConnection
                                             << noConnectionWhy << ok;
    QTest::newRow("error page, automatic") << QByteArray("<html>Server error</html>") << "2.5" << false
                                           << noConnection << noConnectionWhy << ok;
    QTest::newRow("version without its date") << QByteArray("2.6") << "2.5" << true << noConnection
                                              << noConnectionWhy << ok;
    QTest::newRow("zero version") << QByteArray("0 20091231") << "2.5" << true << noConnection << noConnectionWhy << ok;
    QTest::newRow("empty answer, automatic") << QByteArray() << "2.5" << false << noConnection << noConnectionWhy << ok;
  }
  void outcomes() {
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, programVersion);
    QFETCH(bool, manual);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    QFETCH(QStringList, buttons);
    Site(versionFile);
    PGM_Version = programVersion;
    // Puts this server's real address into the expected explanation.
    explanation.replace(QStringLiteral("%VER%"), VersionAddress());
    // An expectation is queued only where an alert should appear, with the full button list it
    // must show.
    if (!message.isEmpty()) Fixture::ExpectAlert(message, explanation, buttons.first(), buttons);
    Check_for_Update(manual);
    // The address is lower-cased whole; the first button ends the check without a download.
    QCOMPARE(server->Requests(), QStringList{kVersionPath});
    QCOMPARE(Platform::ModalHost::History().size(), size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) {
      const Platform::ModalRequest& r = Platform::ModalHost::History().front();
      // Each alert is a sheet on the main window; the connection failure uses the caution icon and
      // every other alert the note icon.
      QVERIFY(r.sheet);
      QCOMPARE(r.parent, static_cast<QWidget*>(winMAIN::existing()));
      QCOMPARE(r.icon, QString(message == QStringLiteral("Unable to connect to remote server") ? "caution" : "note"));
    }
    // An empty desktop shows that nothing was downloaded.
    QVERIFY(DesktopEntries().isEmpty());
  }

  // An error page is no version file, even when it starts with a number.
  void errorStatusIsNoAnswer_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404 page not found") << 404 << QByteArray("404 page not found");
    QTest::newRow("503 Service Unavailable") << 503 << QByteArray("503 Service Unavailable");
    QTest::newRow("500 with a version's text") << 500 << QByteArray("2.6 20091231");
  }
  // A 500 whose body looks like a valid version file still gives the connection failure, so the
  // status alone rules the body out.
  void errorStatusIsNoAnswer() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Site(body, status);
    Fixture::ExpectAlert(QStringLiteral("Unable to connect to remote server"),
                         QStringLiteral("In order to obtain current version information\n") + VersionAddress(),
                         QStringLiteral("Ok"), {QStringLiteral("Ok")});
    Check_for_Update(false);
    QCOMPARE(server->Requests(), QStringList{kVersionPath});
    QVERIFY(DesktopEntries().isEmpty());
  }

  void releaseNotesButtonOnlyCloses() {
    Site("2.6 20091231");
    Fixture::ExpectAlert(QStringLiteral("An update to Pixmura is available"),
                         QStringLiteral("You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload "
                                        "file is in DMG format."),
                         QStringLiteral("View Release Notes"), kUpdateButtons);
    Check_for_Update(true);
    // No download runs: the check's connection goes with the check (a downloading one would stay).
    Fixture::DeleteDeferred();
    QVERIFY(!Platform::Timer::Find(QStringLiteral("HTTPSocket.idle")));
    QCOMPARE(server->Requests(), QStringList{kVersionPath});
    QVERIFY(DesktopEntries().isEmpty());
    // The window stays open, unlike after a completed download.
    QVERIFY(winMAIN::existing()->isVisible());
  }

  void mountedOldCopyOffersNoDownload() {
    Site("2.6 20091231 zip");
    // With a volume named after the program mounted, the alert offers only Ok. The mounted text
    // comes before the format line, and no download is offered.
    Environment::OverrideMountedVolumes(QStringList{QStringLiteral("/"), QStringLiteral("PIXMURA")});
    Fixture::ExpectAlert(QStringLiteral("An update to Pixmura is available"),
                         QStringLiteral("You currently have 2.5 and 2.6 was made\navailable on 20091231\n\n'Pixmura' "
                                        "is already mounted on your desktop, please\neject this file and try "
                                        "again.\nDownload file is in zip format."),
                         QStringLiteral("Ok"), {QStringLiteral("Ok")});
    Check_for_Update(false);
  }

  void refusedConnection_data() {
    QTest::addColumn<bool>("manual");
    QTest::newRow("manual") << true;
    QTest::newRow("automatic") << false;
  }
  void refusedConnection() {
    QFETCH(bool, manual);
    Site("2.5 20091231");
    // Refuse makes the server turn connections away; both the manual and the automatic row get the
    // connection failure.
    server->Refuse();
    Fixture::ExpectAlert(QStringLiteral("Unable to connect to remote server"),
                         QStringLiteral("In order to obtain current version information\n") + VersionAddress(),
                         QStringLiteral("Ok"), {QStringLiteral("Ok")});
    Check_for_Update(manual);
  }

  // A site that never answers: the check gives up when its 4-second time-out passes; the program goes
  // on handling events meanwhile, and a check asked for while it waits does nothing.
  void silentSiteTimesOutAndCannotBeReentered() {
    Site("2.6 20091231");
    LoopbackServer::Answer silent;
    silent.silent = true;
    server->Serve(kVersionPath, silent);
    Fixture::ExpectAlert(QStringLiteral("Unable to connect to remote server"),
                         QStringLiteral("In order to obtain current version information\n") + VersionAddress(),
                         QStringLiteral("Ok"));
    // Results are recorded inside the Requested callback and checked after the outer check
    // returns.
    bool nestedReturned = false, timedOut = false;
    int requestsAfterNested = -1, timeOut = -1;
    // Runs as each request reaches the server, while the outer check is still waiting for its
    // answer.
    server->Requested = [&](const QString&) {
      // A request of a check that should not have started: its own time-out passes at once.
      if (server->Requests().size() > 1) {
        if (Platform::Timer* t = Platform::Timer::Find(QStringLiteral("HTTPSocket.answer"))) t->Tick();
        return;
      }
      // The site has the request and keeps quiet; the check waits, handling events, and this is one.
      Check_for_Update(true);
      nestedReturned = true;
      // A count of 1 shows that the nested check sent nothing.
      requestsAfterNested = int(server->Requests().size());
      Platform::Timer* answer = Platform::Timer::Find(QStringLiteral("HTTPSocket.answer"));
      // The answer timer's interval is recorded to check the 4000 ms time-out, and Tick fires it
      // at once, ending the outer wait.
      if (answer) timeOut = answer->interval();
      timedOut = answer && answer->Tick();
      // Without a running time-out the wait would never end: the site hangs up instead.
      if (!timedOut) server->HangUp();
    };
    Check_for_Update(true);
    QVERIFY(timedOut);
    QVERIFY(nestedReturned);
    QCOMPARE(requestsAfterNested, 1);
    QCOMPARE(timeOut, 4000);
    QCOMPARE(server->Requests(), QStringList{kVersionPath});
  }

  void noSheetWithoutMainWindow() {
    Site("2.5 20091231");
    winMAIN::existing()->hide();
    // With the main window hidden, even a manual check shows no alert.
    Check_for_Update(true);
    QCOMPARE(Platform::ModalHost::History().size(), size_t(0));
  }

  // The download replaces a file of the same name on the desktop only once it has arrived whole; then the
  // file is opened and the main window closes. The server's format names the file, and only a plain
  // extension is taken.
  void downloadOpensTheFileAndClosesTheWindow_data() {
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("zip") << QByteArray("2.6 20091231 zip") << "zip" << "pixmura.zip";
    QTest::newRow("upper case") << QByteArray("2.6 20091231 ZIP") << "ZIP" << "pixmura.zip";
    QTest::newRow("default") << QByteArray("2.6 20091231") << "DMG" << "pixmura.dmg";
    QTest::newRow("hostile") << QByteArray("2.6 20091231 /../../../tmp/x") << "DMG" << "pixmura.dmg";
  }
  void downloadOpensTheFileAndClosesTheWindow() {
    QFETCH(QByteArray, versionFile);
    QFETCH(QString, format);
    QFETCH(QString, fileName);
    Site(versionFile);
    // The new file is served under the expected lower-case name, and an older file of that name is
    // put on the desktop.
    server->Serve(QStringLiteral("/pixmura/") + fileName, QByteArray("new version"));
    const QString target = Desktop() + QLatin1Char('/') + fileName;
    Fixture::WriteFile(QStringLiteral("Desktop/") + fileName, "old version");
    Fixture::ExpectAlert(QStringLiteral("An update to Pixmura is available"),
                         QStringLiteral("You currently have 2.5 and 2.6 was made\navailable on 20091231\nDownload "
                                        "file is in ") + format + QStringLiteral(" format."),
                         QStringLiteral("Download version 2.6"), kUpdateButtons);
    Check_for_Update(true);
    // Right after Check_for_Update returns, the old content is still there: the download goes on
    // after the call, and only its complete result replaces the file.
    QCOMPARE(Fixture::ReadFile(target), QByteArray("old version"));
    QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{target}, Fixture::kEventLimitMs);
    QCOMPARE(Fixture::ReadFile(target), QByteArray("new version"));
    // Only the final file is left, and no temporary file remains beside it.
    QCOMPARE(DesktopEntries(), QStringList{fileName});
    QCOMPARE(server->Requests(), (QStringList{kVersionPath, QStringLiteral("/pixmura/") + fileName}));
    // The main window is hidden once the file has been opened.
    QVERIFY(!winMAIN::existing()->isVisible());
  }

  void failedDownload_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("code");
    QTest::newRow("not found") << "404" << "404";
    QTest::newRow("server error") << "500" << "500";
    QTest::newRow("empty body") << "empty" << "299";
    QTest::newRow("connection refused") << "refused" << "001";
    QTest::newRow("stalls halfway") << "stall" << "004";
    QTest::newRow("a folder stands where the file goes") << "folder" << "202";
  }
  // Each row breaks the download in a different way and expects the error alert with that row's
  // code. In every row the old file, the desktop listing and the visible window must stay as they
  // were.
  void failedDownload() {
    QFETCH(QString, failure);
    QFETCH(QString, code);
    Site("2.6 20091231");
    const QString path = QStringLiteral("/pixmura/pixmura.dmg");
    LoopbackServer::Answer answer;
    // 4000 bytes, so the stalling server has part of a body to send.
    answer.body = QByteArray(4000, 'x');
    if (failure == QLatin1String("404")) answer.status = 404;
    if (failure == QLatin1String("500")) answer.status = 500;
    if (failure == QLatin1String("empty")) answer.body.clear();
    const bool stall = failure == QLatin1String("stall");
    if (stall) {
      answer.stall = true;
      Platform::HTTPSocket::SetDownloadIdleTimeout(500);
    }
    server->Serve(path, answer);
    const QString target = Desktop() + QStringLiteral("/pixmura.dmg");
    // In the folder row a non-empty folder stands at the target path, so the finished file cannot
    // take its place.
    if (failure == QLatin1String("folder")) QDir().mkpath(target + QStringLiteral("/inside"));
    else Fixture::WriteFile(QStringLiteral("Desktop/pixmura.dmg"), "old version");
    const QStringList before = DesktopEntries();

    // This answers the update alert. In the refused row the server starts refusing only here,
    // after the version file has already been fetched.
    Platform::ModalHost::Enqueue([&](Platform::ModalRequest&) -> QVariant {
      if (failure == QLatin1String("refused")) server->Refuse();
      return QStringLiteral("Download version 2.6");
    });
    Fixture::ExpectAlert(QStringLiteral("An Error occurred [#") + code + QLatin1Char(']'), kErrorExplanation,
                         QStringLiteral("OK"), {QStringLiteral("OK")});
    Check_for_Update(true);
    // The idle time-out was lowered to 500 ms above. Once the server has stalled, that timer must
    // be running with that interval while the error alert is still pending, and ticking it ends
    // the download.
    if (stall) {
      // Half the file has gone out and nothing more comes: the idle time-out passes.
      QTRY_VERIFY_WITH_TIMEOUT(server->Stalled(), Fixture::kEventLimitMs);
      Platform::Timer* idle = Platform::Timer::Find(QStringLiteral("HTTPSocket.idle"));
      QVERIFY(idle && idle->isActive());
      QCOMPARE(idle->interval(), 500);
      QCOMPARE(Platform::ModalHost::Pending(), 1);
      QVERIFY(idle->Tick());
    }
    QTRY_COMPARE_WITH_TIMEOUT(Platform::ModalHost::Pending(), 0, Fixture::kEventLimitMs);
    QCOMPARE(Platform::ModalHost::History().back().icon, QStringLiteral("caution"));
    QVERIFY(Platform::ModalHost::History().back().sheet);
    QCOMPARE(DesktopEntries(), before);
    if (failure != QLatin1String("folder")) QCOMPARE(Fixture::ReadFile(target), QByteArray("old version"));
    QVERIFY(opened.isEmpty());
    QVERIFY(winMAIN::existing()->isVisible());
  }

  // A server that announces 1 MB and closes the connection after 300 KB: the partial file never
  // replaces the old one, in any of 20 runs, and the user is told each time.
  void cutShortDownloadKeepsTheOldFile() {
    Site("2.6 20091231");
    LoopbackServer::Answer answer;
    // 1,000,000 bytes are announced, and the server stops after 300,000 of them.
    answer.body = QByteArray(1000 * 1000, 'n');
    answer.cutAfter = 300 * 1000;
    server->Serve(QStringLiteral("/pixmura/pixmura.dmg"), answer);
    Fixture::WriteFile(QStringLiteral("Desktop/pixmura.dmg"), "old version");
    const QStringList before = DesktopEntries();
    for (int run = 0; run < 20; ++run) {
      Platform::ModalHost::Enqueue([](Platform::ModalRequest&) -> QVariant { return QStringLiteral("Download version 2.6"); });
      QString error;
      // The error alert's text is captured, and only its prefix is checked.
      Fixture::ExpectAny([&](Platform::ModalRequest& r) -> QVariant {
        error = r.message;
        return QStringLiteral("OK");
      });
      Check_for_Update(true);
      QTRY_COMPARE_WITH_TIMEOUT(Platform::ModalHost::Pending(), 0, Fixture::kEventLimitMs);
      QVERIFY2(error.startsWith(QLatin1String("An Error occurred [#")), qPrintable(error));
      QCOMPARE(DesktopEntries(), before);
      QCOMPARE(Fixture::ReadFile(Desktop() + QStringLiteral("/pixmura.dmg")), QByteArray("old version"));
      QVERIFY(opened.isEmpty());
    }
    // The whole body is taken.
    answer.cutAfter = -1;
    server->Serve(QStringLiteral("/pixmura/pixmura.dmg"), answer);
    Platform::ModalHost::Enqueue([](Platform::ModalRequest&) -> QVariant { return QStringLiteral("Download version 2.6"); });
    Check_for_Update(true);
    // The full body arrives, is opened, and replaces the old file byte for byte.
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, Fixture::kEventLimitMs);
    QCOMPARE(Fixture::ReadFile(Desktop() + QStringLiteral("/pixmura.dmg")), answer.body);
  }

  // The automatic check at start follows the settings file: only when it is switched on and its time has
  // come, and it never moves its own schedule.
  void automaticCheckAtStart_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("checks");
    const QString next = QStringLiteral("200912310000");
    const QDateTime due(QDate(2009, 12, 31), QTime(0, 0));
    QTest::newRow("on, time has come") << "True" << next << due << true;
    QTest::newRow("on, later") << "True" << next << QDateTime(QDate(2013, 2, 1), QTime(9, 5)) << true;
    QTest::newRow("on, a minute early") << "True" << next << QDateTime(QDate(2009, 12, 30), QTime(23, 59)) << false;
    QTest::newRow("off") << "False" << next << due << false;
  }
  void automaticCheckAtStart() {
    QFETCH(QString, setting);
    QFETCH(QString, next);
    QFETCH(QDateTime, now);
    QFETCH(bool, checks);
    // Version 99 is newer than the program's own, so any check that runs shows the update alert.
    Site("99 20091231");
    // The settings file goes into the fixture's data folder before the start, with the website
    // pointing at this server; OverrideLocalNow fixes the time the start compares against.
    Fixture::WriteFile(QStringLiteral("data/pixmura/Config.INI"),
                       QStringLiteral("[Options]\nAutoCheckUpdates=%1\nAutoCheckNext=%2\nWebsite=%3\n")
                           .arg(setting, next, server->Host())
                           .toUtf8());
    Environment::OverrideLocalNow(now);
    // The expected text names the program's version as Cut_Version(Long_Version_Text()) gives it,
    // and Skip it for now ends the check without a download.
    if (checks)
      Fixture::ExpectAlert(QStringLiteral("An update to Pixmura is available"),
                           QStringLiteral("You currently have ") + Cut_Version(Long_Version_Text()) +
                               QStringLiteral(" and 99 was made\navailable on 20091231\nDownload file is in DMG format."),
                           QStringLiteral("Skip it for now"));
    Fixture::StartProgram();
    QCOMPARE(server->Requests().size(), checks ? 1 : 0);
    QCOMPARE(modOptions::option_Autocheck_Next, next);
  }

  // The placeholder address of the default settings can never answer: a start asks nobody and shows
  // nothing, and Check for Updates still asks and reports that it could not.
  void placeholderSiteIsNotAskedAtStart() {
    // Every request goes to a proxy on the loopback address: none leaves this machine.
    LoopbackServer proxy;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.Port()));
    // The guard puts back direct connections when the test ends, even after a failed comparison,
    // so later tests do not go through this proxy.
    const auto direct = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); });
    Environment::OverrideLocalNow(QDateTime(QDate(2013, 2, 1), QTime(9, 5)));
    Fixture::StartProgram();
    // With the default settings the check is due, yet the start sends no request and shows no
    // alert.
    QCOMPARE(modOptions::option_Website, QStringLiteral("www.pixmura.example"));
    QVERIFY(App::Update_Check_Due(Environment::LocalNow()));
    QCOMPARE(proxy.Requests(), QStringList());
    QCOMPARE(Platform::ModalHost::History().size(), size_t(0));

    Fixture::ExpectAlert(QStringLiteral("Unable to connect to remote server"),
                         QStringLiteral("In order to obtain current version information\n"
                                        "HTTP://www.pixmura.example/Pixmura/Pixmura.ver"),
                         QStringLiteral("Ok"), {QStringLiteral("Ok")});
    // The menu item asks anyway. The proxy sees the address lower-cased, while the failure alert
    // shows it in its displayed case.
    MenuBar1::instance()->Item(QStringLiteral("menu_Updates"))->trigger();
    QCOMPARE(proxy.Requests(), QStringList{QStringLiteral("http://www.pixmura.example/pixmura/pixmura.ver")});
  }

  void checkForUpdatesItem() {
    Site("2.5 20091231");
    Fixture::ExpectAlert(QStringLiteral("You are up to date..."),
                         QStringLiteral("Pixmura v2.5 is currently the latest version available."), QStringLiteral("Ok"));
    // The Check for Updates item, found by its name in the menu bar, runs a manual check that
    // reports being up to date.
    QAction* item = MenuBar1::instance()->Item(QStringLiteral("menu_Updates"));
    QVERIFY(item);
    item->trigger();
    QCOMPARE(server->Requests(), QStringList{kVersionPath});
  }
};

PIXMURA_TEST_CLASS(UpdateCheckTests)
#include "UpdateCheckTests.moc"
