#include "platform/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <new>

#include "platform/Environment.h"
#include "platform/RuntimeError.h"

namespace Platform {

Canvas::Canvas(QWidget* parent, const QString& name) : QWidget(parent) {
  if (!name.isEmpty()) setObjectName(name);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Canvas::Invalidate(bool) { update(); }

void Canvas::Draw(QPainter& p) {
  // A repaint that cannot get the memory it needs leaves out what it could not draw and ends there; the
  // next repaint draws it all again.
  try {
    if (Backdrop) {
      Graphics g(&p, width(), height());
      g.DrawPicture(Backdrop, 0, 0);
    }
    if (Paint) {
      Graphics g(&p, width(), height());
      Paint(g);
    }
  } catch (const OutOfMemoryException&) {
  } catch (const std::bad_alloc&) {
  }
}

void Canvas::paintEvent(QPaintEvent*) {
  if (isEnabled() || !GreyedWhenDisabled) {
    QPainter p(this);
    Draw(p);
    return;
  }
  // Disabled, the control is drawn greyed as Qt greys its own disabled controls' pictures, so that a
  // control that is not in use now looks it.
  const qreal ratio = devicePixelRatioF();
  QImage drawn((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  drawn.setDevicePixelRatio(ratio);
  drawn.fill(Qt::transparent);
  {
    QPainter offscreen(&drawn);
    Draw(offscreen);
  }
  QStyleOption option;
  option.initFrom(this);
  const QPixmap greyed = style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(drawn), &option);
  QPainter p(this);
  p.drawPixmap(0, 0, greyed);
}

Canvas::PointerEvent Canvas::Of(const QMouseEvent* e) {
  return PointerEvent{e->type(), e->position().toPoint(), e->button(), e->buttons(), e->modifiers()};
}
Canvas::PointerEvent Canvas::Of(QEvent::Type type) {
  return PointerEvent{type, QPoint(), Qt::NoButton, Qt::NoButton, Qt::NoModifier};
}

void Canvas::mousePressEvent(QMouseEvent* e) { Take(Of(e)); }
void Canvas::mouseMoveEvent(QMouseEvent* e) { Take(Of(e)); }
void Canvas::mouseReleaseEvent(QMouseEvent* e) { Take(Of(e)); }
void Canvas::enterEvent(QEnterEvent*) { Take(Of(QEvent::Enter)); }
void Canvas::leaveEvent(QEvent*) { Take(Of(QEvent::Leave)); }

void Canvas::Take(const PointerEvent& event) {
  // A handler lets events run on the way (a repaint of the status bar). The pointer's later events must
  // not run inside it: those of the window system stay queued while it runs, and any that reach this
  // canvas all the same wait here. They run in their order once it has finished: a quick stroke loses
  // no move, and a release never overtakes its press or the drag before it.
  if (handling_) {
    waiting_.push_back(event);
    return;
  }
  const UserInputHeld held;
  handling_ = true;
  try {
    Run(event);
    while (!waiting_.empty()) {
      const PointerEvent next = waiting_.front();
      waiting_.pop_front();
      Run(next);
    }
  } catch (...) {
    handling_ = false;
    waiting_.clear();
    throw;
  }
  handling_ = false;
}

void Canvas::Run(const PointerEvent& e) {
  const QPoint p = e.position;
  switch (e.type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      contextual_ = e.button == Qt::RightButton || (e.button == Qt::LeftButton && (e.modifiers & Qt::MetaModifier));
      pressed_ = MouseDown ? MouseDown(p.x(), p.y()) : false;
      break;
    case QEvent::MouseMove:
      if (e.buttons != Qt::NoButton) {
        if (pressed_ && MouseDrag) MouseDrag(p.x(), p.y());
      } else if (MouseMove) {
        MouseMove(p.x(), p.y());
      }
      break;
    case QEvent::MouseButtonRelease:
      if (!pressed_) break;
      pressed_ = false;
      if (MouseUp) MouseUp(p.x(), p.y());
      break;
    case QEvent::Enter:
      if (MouseEnter) MouseEnter();
      break;
    case QEvent::Leave:
      if (MouseExit) MouseExit();
      break;
    default: break;
  }
}

void Canvas::wheelEvent(QWheelEvent* e) {
  // Whole wheel units: one notch (120 eighths of a degree) is one unit.
  wheelRemainder_ += e->angleDelta();
  const int dx = wheelRemainder_.x() / 120, dy = wheelRemainder_.y() / 120;
  wheelRemainder_ -= QPoint(dx * 120, dy * 120);
  const QPoint p = e->position().toPoint();
  // The framework counts a wheel turned towards the user as positive.
  if ((dx || dy) && MouseWheel && MouseWheel(p.x(), p.y(), -dx, -dy)) e->accept();
  else e->ignore();
}

void Canvas::keyPressEvent(QKeyEvent* e) {
  if (KeyDown && KeyDown(KeyText(e))) e->accept();
  else QWidget::keyPressEvent(e);
}

QString KeyText(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab: return QString(QChar(9));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    default: return e->text();
  }
}

}  // namespace Platform
