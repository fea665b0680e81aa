/*
 * Runs the outside converter inside a private temporary folder, so that it reads and writes only
 * plain names of the program's own. Convert brings the user's file into a ConverterFolder, has Run
 * convert it there, and copies the result out to the target. Bring must come before Run, ReadBack
 * or HeaderSize. Execute is the one place the tool is started. The time-out rule is one static
 * value shared by TimeoutMs and SetTimeoutRule, so a changed rule holds for every later
 * conversion.
 */
#include "platform/ImageConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <unistd.h>
#include <vector>

#include "platform/Shell.h"

namespace Platform {

namespace {

// The defaults that SetTimeoutRule restores when it is given a negative value.
constexpr int kBaseTimeoutMs = 10000, kPerMegapixelMs = 1000;

struct TimeoutRule {
  int baseMs = kBaseTimeoutMs;
  int perMegapixelMs = kPerMegapixelMs;
};
TimeoutRule& Rule() {
  static TimeoutRule rule;
  return rule;
}

// "format:name[0]": the explicit format keeps the converter from guessing by name or contents, and the
// frame number reads only the first page of a multi-page file.
QString InputOperand(const QString& format, const QString& name) {
  // For example, InputOperand("PNG", "in.png") gives "png:in.png[0]".
  return format.toLower() + QLatin1Char(':') + name + QStringLiteral("[0]");
}

}  // namespace

QString ImageConverter::ToolName() { return QStringLiteral("convert"); }

bool ImageConverter::Available() { return !Shell::Find(ToolName()).isEmpty(); }

int ImageConverter::TimeoutMs(qint64 pixels) {
  // Rounds up to whole millions of pixels, and a negative count counts as zero: 1 pixel gives 1,
  // 24,000,000 gives 24, 24,000,001 gives 25.
  const qint64 megapixels = (std::max<qint64>(pixels, 0) + 999999) / 1000000;
  // Clamped to the largest int, so a huge pixel count cannot overflow the milliseconds passed on.
  const qint64 ms = Rule().baseMs + megapixels * Rule().perMegapixelMs;
  return int(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

void ImageConverter::SetTimeoutRule(int baseMs, int perMegapixelMs) {
  Rule().baseMs = baseMs < 0 ? kBaseTimeoutMs : baseMs;
  Rule().perMegapixelMs = perMegapixelMs < 0 ? kPerMegapixelMs : perMegapixelMs;
}

QString ImageConverter::TimeoutMessage() { return QStringLiteral("The converter did not finish in time."); }

ConverterFolder::ConverterFolder() : dir_(QDir::tempPath() + QStringLiteral("/pixmura-XXXXXX")) {}

bool ConverterFolder::Bring(const QString& file, const QString& name) {
  if (!IsValid()) return false;
  const QString absolute = QFileInfo(file).absoluteFilePath();
  // A link is tried first because it costs no copy; if it cannot be made, the file is copied.
  return QFile::link(absolute, Path(name)) || QFile::copy(absolute, Path(name));
}

bool ConverterFolder::Bring(QFile& file, const QString& name) {
  if (!IsValid() || file.handle() < 0) return false;
  QFile copy(Path(name));
  if (!copy.open(QIODevice::WriteOnly)) return false;
  // Read where it lies: the descriptor's position is the readers' own.
  const qint64 size = file.size();
  // The buffer holds at most 1 MiB. An empty file gives an empty buffer, skips the loop and leaves
  // an empty copy.
  std::vector<char> buffer(size_t(std::min<qint64>(size, 1 << 20)));
  for (qint64 at = 0; at < size;) {
    const size_t n = size_t(std::min<qint64>(qint64(buffer.size()), size - at));
    // pread leaves the descriptor's position alone. EINTR is retried, and 0 bytes read before
    // `size` means the file shrank, which fails.
    const ssize_t got = ::pread(file.handle(), buffer.data(), n, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || copy.write(buffer.data(), got) != got) return false;
    at += got;
  }
  return copy.flush();
}

ConvertResult ConverterFolder::Execute(const QStringList& arguments, qint64 pixels) {
  ConvertResult r;
  if (!IsValid()) {
    // Marked as found so that the caller shows the folder's error rather than reporting a missing
    // converter.
    r.found = true;
    r.output = QStringLiteral("No temporary folder could be made: ") + dir_.errorString();
    return r;
  }
  const ShellResult s = Shell::ExecuteWhileRepainting(
      ImageConverter::ToolName(), arguments, dir_.path(), ImageConverter::TimeoutMs(pixels),
      {QStringLiteral("MAGICK_TEMPORARY_PATH=") + dir_.path(), QStringLiteral("TMPDIR=") + dir_.path()});
  // A shell that says "command not found" counts as no converter.
  r.found = s.started && !s.output.contains(QLatin1String("command not found"));
  r.timedOut = s.timedOut;
  r.output = s.timedOut ? ImageConverter::TimeoutMessage() : s.output.trimmed();
  r.ok = r.found && !s.timedOut && s.errorCode == 0;
  // A failure that printed nothing still gets a message, with its exit code.
  if (r.found && !r.ok && r.output.isEmpty())
    r.output = QStringLiteral("The converter ended with code %1.").arg(s.errorCode);
  return r;
}

ConvertResult ConverterFolder::Run(const QString& input, const QString& inputFormat, const QString& output,
                                   const QString& outputFormat, qint64 pixels) {
  ConvertResult r = Execute({InputOperand(inputFormat, input), outputFormat.toLower() + QLatin1Char(':') + output}, pixels);
  // A missing output file also has size 0, so it fails here too.
  if (r.ok && QFileInfo(Path(output)).size() <= 0) {
    r.ok = false;
    r.output = QStringLiteral("The converter wrote no picture.");
  }
  return r;
}

QSize ConverterFolder::Size(const QStringList& arguments, qint64 pixels, const QString& unmeasured,
                            ConvertResult* result) {
  ConvertResult r =
      Execute(arguments + QStringList{QStringLiteral("-format"), QStringLiteral("%w %h"), QStringLiteral("info:")}, pixels);
  // Warnings may come first: the size is the last line.
  const QString last = r.output.split(QLatin1Char('\n')).last().trimmed();
  const QStringList size = last.split(QLatin1Char(' '));
  bool okW = false, okH = false;
  const QSize s = size.size() == 2 ? QSize(size[0].toInt(&okW), size[1].toInt(&okH)) : QSize();
  const bool measured = r.ok && okW && okH && s.isValid();
  // The converter succeeded but printed no readable size, so this counts as a failure, with
  // `unmeasured` as the reason.
  if (!measured && r.ok) {
    r.ok = false;
    r.output = unmeasured;
  }
  if (result) *result = r;
  return measured ? s : QSize();
}

QSize ConverterFolder::ReadBack(const QString& input, const QString& format, qint64 pixels, QString* why) {
  // "info:" decodes every pixel of the page before it prints the size, so a file cut short fails here.
  ConvertResult r;
  const QSize s =
      Size({InputOperand(format, input)}, pixels, QStringLiteral("The converter's file could not be read back."), &r);
  if (!s.isValid() && why) *why = r.output;
  return s;
}

QSize ConverterFolder::HeaderSize(const QString& input, const QString& format, ConvertResult* result) {
  // "-ping" reads what the size needs and leaves the pixels alone: a moment, whatever the size.
  return Size({QStringLiteral("-ping"), InputOperand(format, input)}, 0,
              QStringLiteral("The converter could not read the picture's size."), result);
}

ConvertResult ImageConverter::Convert(const QString& from, const QString& fromFormat, const QString& to,
                                      const QString& toFormat, qint64 pixels) {
  ConverterFolder folder;
  const QString input = QStringLiteral("in.") + fromFormat.toLower();
  const QString output = QStringLiteral("out.") + toFormat.toLower();
  // When the folder is invalid, Bring is skipped and Run reports the folder's error through
  // Execute.
  if (folder.IsValid() && !folder.Bring(from, input)) {
    ConvertResult r;
    r.found = Available();
    r.output = QStringLiteral("The file could not be read.");
    return r;
  }
  ConvertResult r = folder.Run(input, fromFormat, output, toFormat, pixels);
  if (!r.ok) return r;
  // The old target is removed first, because QFile::copy does not overwrite an existing file.
  QFile::remove(to);
  if (!QFile::copy(folder.Path(output), to)) {
    r.ok = false;
    r.output = QStringLiteral("The converted file could not be put in place.");
  }
  return r;
}

}  // namespace Platform
