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

// Starts the server, runs the test class's function on it and stops the server again. Returns true
// when the function passed there; *output receives what the run printed, or why it could not run.
inline bool Run(const QString& testClass, const QString& function, QByteArray* output) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    *output = "Xvfb is not installed";
    return false;
  }
  QProcess server;
  server.setProcessChannelMode(QProcess::SeparateChannels);
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1200x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server.waitForStarted(Fixture::kEventLimitMs)) {
    *output = "the X server did not start";
    return false;
  }
  // The server writes its display number once it is ready.
  QByteArray number;
  while (!number.contains('\n') && server.waitForReadyRead(Fixture::kEventLimitMs))
    number += server.readAllStandardOutput();
  if (!number.contains('\n')) {
    server.kill();
    server.waitForFinished(5000);
    *output = "the X server did not start";
    return false;
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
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
  server.terminate();
  server.waitForFinished(5000);
  return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace OwnXServer
