// The reader of the program's small files (settings, gradients, the pattern sheet, the spell checker's
// set-up) when the file is swapped for a named pipe while it is being read.
#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include "platform/RegularFiles.h"
#include "support/Bounded.h"
#include "support/Fixture.h"
#include "support/TestMain.h"

class RegularFilesTests : public FixtureTest {
  Q_OBJECT
 private slots:
  // Another program swaps the file for a named pipe that nobody writes, and back, over and over, while
  // the file is read again and again: each read gives the file's bytes or "It is not a file.", and none
  // waits on the pipe. The reads run in a process of their own, stopped if one waits without end.
  void aFileSwappedForAPipeIsNeverWaitedOn() {
    const QString folder = Fixture::Home() + QStringLiteral("/swapped");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/settings"));
    const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/pipe"));
    {
      QFile f(QString::fromLocal8Bit(file));
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write("Width=640\n") == 10);
    }
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    const std::optional<QByteArray> got = Fixture::Bounded([&] {
      std::atomic<bool> stop{false};
      std::atomic<long> swaps{0};
      std::thread swapper([&] {
        while (!stop) {
          if (::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, pipe.constData(), RENAME_EXCHANGE) != 0) return;
          ++swaps;
        }
      });
      // Until both sides have been met many times over: the file read whole, and the pipe refused.
      long read = 0, refused = 0, other = 0;
      while ((read < 2000 || refused < 2000) && other == 0) {
        QByteArray bytes;
        const QString why = Platform::ReadRegularFile(QString::fromLocal8Bit(file), 1024, bytes);
        if (why.isEmpty() && bytes == "Width=640\n") ++read;
        else if (why == QLatin1String("It is not a file.") && bytes.isEmpty()) ++refused;
        else ++other;
        // A swapper that has stopped (the file system cannot swap) ends the reads too.
        if (read + refused > 10000 && swaps == 0) break;
      }
      stop = true;
      swapper.join();
      return QByteArray(swaps > 0 ? "swapped" : "never swapped") + (other ? ", something else" : "") +
             (read >= 2000 && refused >= 2000 ? ", both" : "");
    });
    QVERIFY2(got, "a read waited on the pipe");
    QCOMPARE(*got, QByteArray("swapped, both"));
  }
};

PIXMURA_TEST_CLASS(RegularFilesTests)
#include "RegularFilesTests.moc"
