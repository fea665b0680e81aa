#include "platform/ClipboardPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>

#include "platform/Picture.h"

namespace Platform::ClipboardPicture {

namespace {

const QString kQtImage = QStringLiteral("application/x-qt-image");

// What the clipboard held when last asked, until it changes. The system's own reading asks the owner
// again for every form it tries while it has no answer about what the owner holds, each time waiting
// out its limit; the answer kept here is asked for once.
struct Held {
  QPointer<QClipboard> clipboard;
  bool asked = false;
  QStringList types;
};

Held& Kept() {
  static Held held;
  return held;
}

QStringList Types(const QMimeData& data) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  Held& held = Kept();
  if (held.clipboard != clipboard) {
    held = Held{};
    held.clipboard = clipboard;
    QObject::connect(clipboard, &QClipboard::changed, clipboard, [](QClipboard::Mode mode) {
      if (mode == QClipboard::Clipboard) {
        Kept().asked = false;
        Kept().types.clear();
      }
    });
  }
  if (!held.asked) {
    held.types = data.formats();
    held.asked = true;
  }
  return held.types;
}

// The picture forms offered that this program reads, the lossless PNG first: each reader's registered
// type and, as X programs name them, "image/" and the reader's name ("image/ppm").
QStringList PictureTypes(const QStringList& types) {
  static const QList<QByteArray> readable = [] {
    QList<QByteArray> names = QImageReader::supportedMimeTypes();
    for (const QByteArray& format : QImageReader::supportedImageFormats()) names << "image/" + format.toLower();
    return names;
  }();
  QStringList out;
  for (const QString& type : types) {
    if (!type.startsWith(QLatin1String("image/")) || !readable.contains(type.toLatin1()) || out.contains(type)) continue;
    if (type == QLatin1String("image/png")) out.prepend(type);
    else out.append(type);
  }
  return out;
}

const QMimeData* Data() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

}  // namespace

bool Offered() {
  const QMimeData* data = Data();
  if (!data) return false;
  const QStringList types = Types(*data);
  return types.contains(kQtImage) || !PictureTypes(types).isEmpty();
}

QImage Read() {
  const QMimeData* data = Data();
  if (!data) return {};
  const QStringList types = Types(*data);
  // A picture in a file format is asked for in that one form: the system's own reading would go on
  // to every other form offered while the owner gives none.
  const QStringList pictures = PictureTypes(types);
  if (!pictures.isEmpty()) {
    QByteArray bytes = data->data(pictures.first());
    if (bytes.isEmpty()) return {};
    // The picture's memory is made sure of before Qt reads it, as for every whole picture Qt makes for
    // the program; the size comes from the file's header.
    QBuffer header(&bytes);
    header.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&header).size();
    if (size.isValid() && size.width() > 0 && size.height() > 0)
      MakeSureOf(ImageBytes(size.width(), size.height(), QImage::Format_ARGB32));
    return QImage::fromData(bytes);
  }
  // This program's own copy, held as a picture rather than a file.
  if (types.contains(kQtImage)) return qvariant_cast<QImage>(data->imageData());
  return {};
}

}  // namespace Platform::ClipboardPicture
