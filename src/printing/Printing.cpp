#include "printing/Printing.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <utility>

#include "app/modOptions.h"
#include "core/EditingState.h"
#include "platform/Environment.h"
#include "platform/Numbers.h"
#include "platform/Picture.h"
#include "platform/PrintSystem.h"
#include "platform/QtPictures.h"
#include "printing/PrinterProbe.h"

namespace modMAIN {

QRect Print_Layout(int32_t page_w, int32_t page_h, int32_t w, int32_t h, bool fit, bool center_h, bool center_v) {
  const float aspect = float(w) / float(h);
  int32_t width = page_w;
  // A picture far thinner than the page keeps at least one device pixel, so that it still prints.
  int32_t height = std::max(1, Platform::ToInt(double(page_w) / double(aspect)));
  if (page_h < height) {
    height = page_h;
    width = std::max(1, Platform::ToInt(double(aspect) * double(page_h)));
  }
  if (w < width && !fit) {
    width = w;
    height = h;
  }
  const int32_t left = width < page_w && center_h ? (page_w - width) / 2 : 0;
  const int32_t top = height < page_h && center_v ? (page_h - height) / 2 : 0;
  return QRect(left, top, width, height);
}

namespace {
// The reason a printer gives for a page it could not start or finish.
QString Failure_Reason(QPaintDevice& device) {
  auto* printer = dynamic_cast<QPrinter*>(&device);
  if (!printer) return QStringLiteral("The page could not be drawn.");
  // A printer without a name is no printer to name.
  if (printer->printerName().isEmpty()) return QStringLiteral("The printer did not take the job.");
  return QStringLiteral("The printer \u201C%1\u201D did not take the job.").arg(printer->printerName());
}

class BusyCursor {
 public:
  BusyCursor() : was_(Platform::Environment::BusyCursor()) { Platform::Environment::SetBusyCursor(true); }
  ~BusyCursor() {
    if (!was_) Platform::Environment::SetBusyCursor(false);
  }

 private:
  bool was_;
};


// The picture in grey, as a printer set to grey prints it.
QImage Grey(const QImage& picture) {
  const QImage colour =
      picture.format() == QImage::Format_ARGB32 ? picture : Platform::Converted(picture, QImage::Format_RGB32);
  QImage grey = Platform::AllocateImage(colour.width(), colour.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < colour.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
    uchar* to = grey.scanLine(y);
    for (int x = 0; x < colour.width(); ++x) to[x] = uchar(qGray(from[x]));
  }
  return grey;
}

// Draws the working picture on the page where the print settings put it.
void Draw_Picture(QPainter& painter, const QPaintDevice& page, bool grey) {
  const int32_t rh = Get_Printer_Rez(true);
  const int32_t rv = Get_Printer_Rez(false);
  const QImage& picture = std::as_const(*work_area).Image();
  const int32_t h = std::max(1, Platform::ToInt(double(picture.height()) * rh / rv));
  const QRect place = Print_Layout(page.width(), page.height(), picture.width(), h, modOptions::option_Printer_FitPage,
                                   modOptions::option_Printer_Center[0], modOptions::option_Printer_Center[1]);
  const QImage printed = grey ? Grey(picture) : picture;
  // Qt's writer of the page first copies a picture of another format than RGB32 or ARGB32 (the grey one)
  // into a 32-bit picture of its own.
  if (printed.format() != QImage::Format_RGB32 && printed.format() != QImage::Format_ARGB32)
    Platform::MakeSureOf(Platform::ImageBytes(printed.width(), printed.height(), QImage::Format_ARGB32));
  painter.drawImage(place, printed);
}
}  // namespace

bool Print_Working_Picture(QPaintDevice& device, QString& reason) {
  const BusyCursor busy;
  auto* printer = dynamic_cast<QPrinter*>(&device);
  // A page for a printer of the printing system is written into a file of the job's, known whole before
  // it is handed over within the printing system's wait.
  // Qt's own writer prints in grey for a printer set to grey; the program's writer of a printed page
  // knows nothing of the printer's colours.
  const bool grey = printer && printer->colorMode() == QPrinter::GrayScale;
  if (printer && Platform::PrintJob::Goes_To_Print_System(*printer)) {
    Platform::PrintJob job;
    if (!job.Divert(*printer, reason)) return false;
    reason = job.Write(*printer, [grey](QPainter& painter, QPaintDevice& page) { Draw_Picture(painter, page, grey); });
    if (reason.isEmpty()) reason = job.Submit();
    return reason.isEmpty();
  }
  // A page into a file is written whole or not at all.
  if (printer && !printer->outputFileName().isEmpty()) {
    reason = Platform::PrintIntoFile(*printer, [grey](QPainter& painter, QPaintDevice& page) { Draw_Picture(painter, page, grey); });
    return reason.isEmpty();
  }
  QPainter painter;
  if (!painter.begin(&device)) {
    reason = Failure_Reason(device);
    return false;
  }
  Draw_Picture(painter, device, false);
  if (!painter.end() || (printer && printer->printerState() == QPrinter::Error)) {
    reason = Failure_Reason(device);
    return false;
  }
  return true;
}

}  // namespace modMAIN
