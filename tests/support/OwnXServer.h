#pragma once
// Runs one test function of this executable again on an X server of its own (Xvfb), for what only the
// X11 platform shows. The test calls it when it does not run on X11 yet and fails with its output.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "support/Fixture.h"

namespace OwnXServer {

inline bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// An X server of the test's own (Xvfb) while the object lives; display() is empty, and why() says
// why, when it could not be started.
class Server {
 public:
  Server() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      why_ = "Xvfb is not installed";
      return;
    }
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1200x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(Fixture::kEventLimitMs)) {
      why_ = "the X server did not start";
      return;
    }
    // The server writes its display number once it is ready.
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(Fixture::kEventLimitMs))
      number += server_.readAllStandardOutput();
    if (!number.contains('\n')) {
      why_ = "the X server did not start";
      return;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~Server() {
    if (server_.state() == QProcess::NotRunning) return;
    if (display_.isEmpty()) server_.kill();
    else server_.terminate();
    server_.waitForFinished(5000);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The DISPLAY of the server, as ":N".
  const QString& display() const { return display_; }
  const QByteArray& why() const { return why_; }

 private:
  QProcess server_;
  QString display_;
  QByteArray why_;
};

// Starts the server, runs the test class's function on it and stops the server again. Returns true
// when the function passed there; *output receives what the run printed, or why it could not run.
inline bool Run(const QString& testClass, const QString& function, QByteArray* output) {
  const Server server;
  if (server.display().isEmpty()) {
    *output = server.why();
    return false;
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), server.display());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {testClass, function});
  const bool finished = child.waitForFinished(120000);
  *output = child.readAll();
  if (!finished) {
    // Where each of its threads stands, when a debugger is at hand: a run that never ends says why.
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (!gdb.isEmpty()) {
      QProcess stacks;
      stacks.setProcessChannelMode(QProcess::MergedChannels);
      stacks.start(gdb, {QStringLiteral("-p"), QString::number(child.processId()), QStringLiteral("-batch"),
                         QStringLiteral("-nx"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
      if (!stacks.waitForFinished(Fixture::kEventLimitMs)) stacks.kill();
      *output += "\nThe run did not end; its threads stood here:\n" + stacks.readAll();
    }
    child.kill();
    child.waitForFinished(5000);
  }
  return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace OwnXServer
