#include "platform/ScaledView.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <new>
#include <utility>

#include "platform/Parallel.h"
#include "platform/RuntimeError.h"

namespace Platform {

void ScaledView::Draw(Graphics& g, const PicturePtr& pic, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
  if (!pic || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const bool hidingMask = pic->HasMask() && !pic->MaskOpaque();
  if (g.Target() || g.AntiAlias() || hidingMask || g.Width() <= 0 || g.Height() <= 0) {
    g.DrawPicture(pic, x, y, w, h, sx, sy, sw, sh);
    return;
  }
  const Key key{QSize(g.Width(), g.Height()), QSize(pic->Width(), pic->Height()), QRect(x, y, w, h),
                QRect(sx, sy, sw, sh), pic->Transparent != 0 ? 1 : 0};
  const bool same = key == key_ && !picture_.owner_before(pic) && !pic.owner_before(picture_) && !picture_.expired();
  // What changed since the last repaint, taken whether or not the view is made anew.
  const QRect changed = pic->TakeChanged(ChangeReader::Screen);
  try {
    if (!same || view_.isNull()) {
      key_ = key;
      picture_ = pic;
      if (view_.size() != key.canvas) {
        Reshape(key.canvas);
        if (view_.isNull()) throw OutOfMemoryException(QStringLiteral("Not enough memory to show the picture"));
      }
      // The part of the picture on show and where it lands, as Graphics::DrawPicture works them out.
      part_ = key.source.intersected(QRect(0, 0, pic->Width(), pic->Height()));
      const double kx = double(w) / sw, ky = double(h) / sh;
      target_ = QRectF(x + (part_.left() - sx) * kx, y + (part_.top() - sy) * ky, part_.width() * kx, part_.height() * ky);
      covered_ = target_.toAlignedRect().intersected(view_.rect());
      // Render clears every pixel of the covered part before it draws there; the rest is never shown.
      Render(*pic, view_.rect());
    } else if (!changed.isEmpty()) {
      Render(*pic, OnCanvas(changed));
    }
  } catch (...) {
    // What the view holds is no longer known, and the picture's changes have been taken: the next
    // repaint makes the whole view anew.
    picture_.reset();
    throw;
  }
  if (covered_.isEmpty()) return;
  g.WithPainter([&](QPainter& p) { p.drawImage(covered_.topLeft(), view_, covered_); });
}

void ScaledView::Reshape(const QSize& canvas) {
  view_ = QImage();
  const qsizetype stride = qsizetype(canvas.width()) * 4;
  const size_t bytes = size_t(stride) * size_t(canvas.height());
  // Memory more than twice as large as needed is let go (a canvas made much smaller).
  if (bytes > capacity_ || bytes < capacity_ / 2) {
    memory_.reset();
    capacity_ = 0;
    if (AllocationRefused(qint64(bytes))) return;
    memory_.reset(new (std::nothrow) uchar[bytes]);
    if (!memory_) return;
    capacity_ = bytes;
  }
  view_ = QImage(memory_.get(), canvas.width(), canvas.height(), stride, QImage::Format_ARGB32_Premultiplied);
}

QRect ScaledView::OnCanvas(const QRect& area) const {
  const double kx = double(key_.target.width()) / key_.source.width();
  const double ky = double(key_.target.height()) / key_.source.height();
  const double x0 = key_.target.x() + (area.left() - key_.source.x()) * kx;
  const double y0 = key_.target.y() + (area.top() - key_.source.y()) * ky;
  const double x1 = key_.target.x() + (area.right() + 1 - key_.source.x()) * kx;
  const double y1 = key_.target.y() + (area.bottom() + 1 - key_.source.y()) * ky;
  // One canvas pixel more on every side: whichever way the scaling rounds, the pixels that take their
  // colour from the area lie inside.
  return QRect(QPoint(int(std::floor(x0)) - 1, int(std::floor(y0)) - 1), QPoint(int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1));
}

void ScaledView::Render(const Picture& pic, const QRect& wanted) {
  const QRect area = wanted.intersected(covered_);
  if (area.isEmpty() || part_.isEmpty()) return;
  // Taken here, on the calling thread: the picture's plane, and the view's rows by address (scanLine()
  // on several threads at once would race on the image's own bookkeeping).
  const QImage& source = pic.Image();
  uchar* const bits = view_.bits();
  const qsizetype stride = view_.bytesPerLine();
  // Bands of the area's rows shared between threads, each drawn by a painter of its own into an image
  // over the band's rows of the view (a view pixel scaled costs about four of a filter's pixels).
  const int rows = area.height();
  Parallel::ForShares(
      rows, Parallel::ThreadsFor(int64_t(area.width()) * rows * 4, rows), rows,
      [&](int r0, int r1) {
        const int y0 = area.top() + r0, y1 = area.top() + r1;
        QImage band(bits + y0 * stride, view_.width(), y1 - y0, stride, view_.format());
        const QRect part(area.left(), y0, area.width(), y1 - y0);
        {
          QPainter p(&band);
          // The band's painter in the view's coordinates: every canvas pixel takes the picture pixel it
          // takes when the whole view is drawn at once.
          p.translate(0, -y0);
          p.setCompositionMode(QPainter::CompositionMode_Source);
          p.fillRect(part, Qt::transparent);
          p.setCompositionMode(QPainter::CompositionMode_SourceOver);
          p.setClipRect(part);
          // The same drawing as the picture's own, limited to the area: each canvas pixel takes the
          // picture pixel it would take anyway.
          p.drawImage(target_, source, QRectF(part_));
        }
        if (!key_.transparent) return;
        // White shows what lies beneath. A pixel of the view is a copy of one of the picture's, so
        // turning white transparent here gives what turning it transparent in the picture first gives.
        for (int yy = y0; yy < y1; ++yy) {
          QRgb* row = reinterpret_cast<QRgb*>(bits + yy * stride);
          for (int xx = area.left(); xx <= area.right(); ++xx)
            if (row[xx] == 0xFFFFFFFFu) row[xx] = 0;
        }
      },
      [](int) {});
}

}  // namespace Platform
