#pragma once
// A horizontal progress bar from 0 to a maximum, drawn by the application's style exactly as the
// toolkit's own progress bar without text. Unlike that one, a new value repaints at once only the strip
// of the bar between the old and the new end of the filled part: a long job moves the bar many times,
// and a wide bar drawn whole each time costs more than a good part of the job.
#include <QColor>
#include <QWidget>

class QStyleOptionProgressBar;

namespace Platform {

class ProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  int maximum() const { return maximum_; }
  // A new maximum moves every point of the bar: the whole bar is drawn again at the next paint. The
  // value is kept within the new range.
  void setMaximum(int maximum);

  int value() const { return value_; }
  // Values are kept within 0 to the maximum. A change repaints the changed strip within this call.
  void setValue(int value);

  // The colour of what the bar stands on, where the parent shows nothing else: painted first, it makes
  // the bar opaque, so that a step repaints the bar alone and not the parent beneath it as well.
  void SetBackground(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The part of the bar that shows a change of value between from and to: from the one end of the
  // filled part to the other, widened on each side for the rounding or border of the filled part's end,
  // the bar's full height, mirrored in a right-to-left layout.
  QRect ChangedStrip(int from, int to) const;
  void InitStyleOption(QStyleOptionProgressBar* option) const;

  int maximum_ = 100;
  int value_ = 0;
  QColor background_;
};

}  // namespace Platform
