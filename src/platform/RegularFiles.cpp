#include "platform/RegularFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {
// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

QString ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
  bytes.clear();
  // The kinds are told first from the name alone, so that a device or a pipe is not even opened.
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("The file does not exist.");
  if (info.isDir()) return QStringLiteral("It is a folder.");
  if (!info.isFile()) return QStringLiteral("It is not a file.");
  const QString tooLarge = QStringLiteral("The file is too large (over %1 MB).").arg(maxBytes / (1024 * 1024));
  if (info.size() > maxBytes) return tooLarge;
  // The file may have been replaced since by a pipe, which would hold a plain open until a writer came:
  // it is opened without waiting, and what was opened is checked again.
  const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return QStringLiteral("The file does not exist.");
    return qt_error_string(errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return qt_error_string(errno);
  if (S_ISDIR(st.st_mode)) return QStringLiteral("It is a folder.");
  if (!S_ISREG(st.st_mode)) return QStringLiteral("It is not a file.");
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
      const int why = errno;
      bytes.clear();
      return qt_error_string(why);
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
