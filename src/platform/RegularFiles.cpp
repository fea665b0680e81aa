#include "platform/RegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descriptor.h"

namespace Platform {

int OpenRegularFile(const QString& path, QString& why) {
  // The kinds are told first from the name alone, so that a device or a pipe is not even opened.
  const QFileInfo info(path);
  why.clear();
  if (!info.exists()) why = QStringLiteral("The file does not exist.");
  else if (info.isDir()) why = QStringLiteral("It is a folder.");
  else if (!info.isFile()) why = QStringLiteral("It is not a file.");
  if (!why.isEmpty()) return -1;
  // The file may have been replaced since by a pipe, which would hold a plain open until a writer came:
  // it is opened without waiting, and what was opened is checked again.
  Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    why = errno == ENOENT ? QStringLiteral("The file does not exist.") : qt_error_string(errno);
    return -1;
  }
  struct stat st {};
  const int flags = ::fstat(fd.get(), &st) == 0 ? ::fcntl(fd.get(), F_GETFL) : -1;
  if (flags == -1) why = qt_error_string(errno);
  else if (S_ISDIR(st.st_mode)) why = QStringLiteral("It is a folder.");
  else if (!S_ISREG(st.st_mode)) why = QStringLiteral("It is not a file.");
  // A regular file's reads never wait on a writer: they read as any file's.
  else if (::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) why = qt_error_string(errno);
  return why.isEmpty() ? fd.Release() : -1;
}

QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
  bytes.clear();
  QString why;
  const Descriptor fd(OpenRegularFile(path, why));
  if (fd.get() < 0) return why;
  const QString tooLarge = QStringLiteral("The file is too large (over %1 MB).").arg(maxBytes / (1024 * 1024));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return qt_error_string(errno);
  if (st.st_size > maxBytes) return tooLarge;
  // One byte more than allowed tells a file that grew while it was read from one that did not.
  const qsizetype most = qsizetype(maxBytes + 1);
  bytes.resize(qsizetype(std::min<qint64>(st.st_size + 1, most)));
  qsizetype done = 0;
  while (true) {
    if (done == bytes.size()) {
      if (done == most) break;
      bytes.resize(std::min(most, done + std::max<qsizetype>(done, 4096)));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      bytes.clear();
      return qt_error_string(err);
    }
    done += n;
  }
  if (done > maxBytes) {
    bytes.clear();
    return tooLarge;
  }
  bytes.truncate(done);
  return QString();
}

QString WriteRefusal(const QString& path) {
  const QFileInfo info(path);
  // exists() and the kinds below follow links to their end.
  if (!info.exists()) {
    if (info.isSymLink()) return QStringLiteral("It is a link to something that does not exist.");
    return QString();
  }
  if (info.isDir()) return QStringLiteral("A folder of that name is in the way.");
  if (!info.isFile()) return QStringLiteral("It is not a regular file.");
  return QString();
}

}  // namespace Platform
