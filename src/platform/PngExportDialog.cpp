#include "platform/PngExportDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <climits>
#include <cstdlib>

#include "platform/Picture.h"
#include "platform/PictureIO.h"
#include "platform/QtPictures.h"
#include "platform/RuntimeError.h"

namespace Platform {

namespace {
PngDepth& Remembered() {
  static PngDepth d = PngDepth::Millions;
  return d;
}
}  // namespace

QStringList PngExportDialog::DepthNames() {
  return {QStringLiteral("Black & White"),      QStringLiteral("4 Grays"),
          QStringLiteral("16 Grays"),           QStringLiteral("256 Grays"),
          QStringLiteral("16 Colors"),          QStringLiteral("256 Colors"),
          QStringLiteral("Thousands of Colors"), QStringLiteral("Millions of Colors"),
          QStringLiteral("Millions of Colors+")};
}

void PngExportDialog::ResetRemembered() { Remembered() = PngDepth::Millions; }

PngExportDialog::PngExportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PngExportDialog"));
  setWindowTitle(QStringLiteral("PNG Export Settings"));
  setModal(true);
  setFixedSize(300, 96);

  auto* label = new QLabel(QStringLiteral("Depth:"), this);
  label->setObjectName(QStringLiteral("lblDepth"));
  label->setGeometry(15, 15, 60, 24);
  popDepth = new QComboBox(this);
  popDepth->setObjectName(QStringLiteral("popDepth"));
  popDepth->addItems(DepthNames());
  popDepth->setGeometry(80, 15, 205, 24);
  popDepth->setCurrentIndex(int(Remembered()));

  pbOK = new QPushButton(QStringLiteral("OK"), this);
  pbOK->setObjectName(QStringLiteral("pbOK"));
  pbOK->setGeometry(205, 58, 80, 24);
  pbOK->setDefault(true);
  connect(pbOK, &QPushButton::clicked, this, &PngExportDialog::pbOK_Action);
  pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
  pbCancel->setObjectName(QStringLiteral("pbCancel"));
  pbCancel->setGeometry(113, 58, 80, 24);
  connect(pbCancel, &QPushButton::clicked, this, &PngExportDialog::pbCancel_Action);
}

PngDepth PngExportDialog::Depth() const { return PngDepth(popDepth->currentIndex()); }
void PngExportDialog::SetDepth(PngDepth depth) { popDepth->setCurrentIndex(int(depth)); }

void PngExportDialog::pbOK_Action() {
  Remembered() = Depth();
  accept();
}

void PngExportDialog::pbCancel_Action() { reject(); }

namespace {

QImage Greys(const QImage& rgb, int levels) {
  QImage out = AllocateImage(rgb.width(), rgb.height(), QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < levels; ++i) {
    const int v = i * 255 / (levels - 1);
    table << qRgb(v, v, v);
  }
  out.setColorTable(table);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) d[x] = uchar((qGray(s[x]) * (levels - 1) + 127) / 255);
  }
  return out;
}

const QList<QRgb>& SixteenColours() {
  static const QList<QRgb> t = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return t;
}

// Each pixel becomes the entry of the table nearest to it, the sum of the differences of red, green and
// blue measuring the distance (the first entry of the nearest wins); no dithering. Made in memory of the
// program's own: Qt's conversion with a colour table first copies the picture at 32 bits, and writes into
// its indexed picture without looking whether it could be made.
QImage Nearest(const QImage& rgb, const QList<QRgb>& table) {
  QImage out = AllocateImage(rgb.width(), rgb.height(), QImage::Format_Indexed8);
  out.setColorTable(table);
  const auto nearest = [&table](QRgb c) {
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < int(table.size()); ++i) {
      const QRgb t = table[i];
      const int d = std::abs(qRed(c) - qRed(t)) + std::abs(qGreen(c) - qGreen(t)) + std::abs(qBlue(c) - qBlue(t));
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return uchar(best);
  };
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* d = out.scanLine(y);
    // Neighbours often share their colour: the last one found is kept.
    QRgb last = 0;
    uchar index = nearest(0);
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb c = s[x] & 0xFFFFFFu;
      if (c != last) {
        last = c;
        index = nearest(c);
      }
      d[x] = index;
    }
  }
  return out;
}

// Five bits of each of red, green and blue, widened again to eight as a PNG reader does it (the five bits
// repeated below themselves), in one 32-bit picture of the program's own.
QImage FiveBitsEach(const QImage& rgb) {
  QImage out = AllocateImage(rgb.width(), rgb.height(), QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb top = s[x] & 0xF8F8F8u;
      d[x] = 0xFF000000u | top | ((top >> 5) & 0x070707u);
    }
  }
  return out;
}

}  // namespace

QImage ReduceToDepth(const Picture& picture, PngDepth depth) {
  const QImage rgb = PictureIO::ImageToWrite(picture);
  switch (depth) {
    case PngDepth::BlackAndWhite: return Converted(rgb, QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither);
    case PngDepth::Grays4: return Greys(rgb, 4);
    case PngDepth::Grays16: return Greys(rgb, 16);
    case PngDepth::Grays256: return Greys(rgb, 256);
    case PngDepth::Colors16: return Nearest(rgb, SixteenColours());
    case PngDepth::Colors256: return Converted(rgb, QImage::Format_Indexed8, Qt::DiffuseDither);
    case PngDepth::Thousands: return FiveBitsEach(rgb);
    case PngDepth::Millions: return rgb;
    case PngDepth::MillionsPlus: {
      // Always with an alpha channel: opaque where the picture has no mask.
      const PicturePtr mask = picture.MaskIfAny();
      if (mask) return PictureIO::ImageToWrite(picture, mask.get());
      return Converted(rgb, QImage::Format_ARGB32);
    }
  }
  return rgb;
}

}  // namespace Platform
