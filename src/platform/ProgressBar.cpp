#include "platform/ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <algorithm>
#include <cstdint>

namespace Platform {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setMaximum(int maximum) {
  maximum = std::max(0, maximum);
  if (maximum == maximum_) return;
  maximum_ = maximum;
  value_ = std::clamp(value_, 0, maximum_);
  update();
}

void ProgressBar::setValue(int value) {
  value = std::clamp(value, 0, maximum_);
  if (value == value_) return;
  const int old = value_;
  value_ = value;
  repaint(ChangedStrip(old, value));
}

void ProgressBar::InitStyleOption(QStyleOptionProgressBar* option) const {
  option->initFrom(this);
  option->state |= QStyle::State_Horizontal;
  option->minimum = 0;
  option->maximum = maximum_;
  option->progress = value_;
  option->textAlignment = Qt::AlignLeft;
  option->textVisible = false;
  option->invertedAppearance = false;
  option->bottomToTop = false;
}

QRect ProgressBar::ChangedStrip(int from, int to) const {
  QStyleOptionProgressBar option;
  InitStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
  // The end of the filled part, as the style works it out: the share of the contents' width, rounded down.
  const auto end = [&](int value) {
    return contents.left() + int(int64_t(value) * contents.width() / std::max(1, maximum_));
  };
  // How far on each side of the end the style may draw what depends on where the end is: its rounding,
  // border and highlight, anti-aliased. Fusion's ends reach 3 pixels; a style with round ends may reach as far
  // as their radius, at most half the height.
  const int margin = std::max(4, height() / 2);
  const int left = end(std::min(from, to)) - margin;
  const int right = end(std::max(from, to)) + margin;
  QRect strip(left, 0, right - left + 1, height());
  if (layoutDirection() == Qt::RightToLeft) strip.moveLeft(contents.left() + contents.right() - strip.right());
  return strip & rect();
}

void ProgressBar::SetBackground(const QColor& colour) {
  if (colour == background_) return;
  background_ = colour;
  setAttribute(Qt::WA_OpaquePaintEvent, colour.isValid() && colour.alpha() == 255);
  update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  if (background_.isValid()) painter.fillRect(rect(), background_);
  QStyleOptionProgressBar option;
  InitStyleOption(&option);
  painter.drawControl(QStyle::CE_ProgressBar, option);
}

}  // namespace Platform
