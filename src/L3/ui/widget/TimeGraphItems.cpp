/*
 * Draws many bars or many numbers as one graphics item each, keeping plain data and painting just
 * what the exposed area touches. The bounds grow in add for the bars and are worked out in the
 * constructor for the numbers. Bounds, labels and paint all take a number's place from box, which
 * keeps them in agreement.
 */
#include "ui/widget/TimeGraphItems.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

namespace ui::widget {

namespace {

// 9 gives 1, 10 gives 2 and 100 gives 3; 0 also counts as one digit.
int digitCount(qsizetype number) {
  int digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

}  // namespace

TimeGraphBars::TimeGraphBars(const QPen& pen) : _pen(pen) {
  // Without this flag exposedRect is the whole bounding rectangle, and paint could skip nothing.
  setFlag(ItemUsesExtendedStyleOption);
}

void TimeGraphBars::add(const QRectF& rect, const QColor& colour) {
  _bars.push_back({rect, colour.rgba()});
  // Half the outline lies outside the rectangle: with a pen 2 wide, a bar from 10 to 20 covers 9
  // to 21.
  const qreal half = _pen.style() == Qt::NoPen ? 0 : _pen.widthF() / 2;
  _bounds |= rect.adjusted(-half, -half, half, half);
}

void TimeGraphBars::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  const qreal half = _pen.style() == Qt::NoPen ? 0 : _pen.widthF() / 2;
  const QRectF exposed = option->exposedRect.adjusted(-half, -half, half, half);
  painter->setPen(_pen);
  // A separate flag is needed because 0 is itself a valid colour, so no start value of brush could
  // mean "none set".
  bool brushed = false;
  QRgb brush = 0;
  for (const Bar& bar : _bars) {
    const QRectF& r = bar.rect;
    // The edges are compared by hand because QRectF::intersects is false for a rectangle of zero
    // width, though the pen still draws its outline.
    if (r.right() < exposed.left() || r.left() > exposed.right() || r.bottom() < exposed.top() ||
        r.top() > exposed.bottom())
      continue;
    if (!brushed || bar.colour != brush) {
      painter->setBrush(QColor::fromRgba(bar.colour));
      brush = bar.colour;
      brushed = true;
    }
    painter->drawRect(r);
  }
}

TimeGraphNumbers::TimeGraphNumbers(const QFont& font, qsizetype count, qreal first, qreal step,
                                   qreal top)
    : _font(font), _count(count), _first(first), _step(step), _top(top) {
  setFlag(ItemUsesExtendedStyleOption);
  const QFontMetricsF metrics(font);
  _ascent = metrics.ascent();
  // A text item's line: its ascent and descent, rounded up.
  _height = std::ceil(metrics.ascent() + metrics.descent());
  // With tabular figures (one width for every digit, no pair of them kerned) a number is as wide
  // as its digits together, and none needs measuring.
  _digitWidth = metrics.horizontalAdvance(QStringLiteral("0"));
  // All 100 digit pairs must measure exactly twice the width of 0; one that differs makes the
  // constructor measure every number instead.
  bool tabular = true;
  for (char16_t a = u'0'; tabular && a <= u'9'; ++a) {
    for (char16_t b = u'0'; tabular && b <= u'9'; ++b) {
      const QChar pair[] = {QChar(a), QChar(b)};
      tabular = metrics.horizontalAdvance(QString(pair, 2)) == 2 * _digitWidth;
    }
  }
  if (!tabular) {
    _widths.resize(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
      _widths[static_cast<size_t>(i)] = metrics.horizontalAdvance(QString::number(i + 1));
  }
  for (qsizetype i = 0; i < count; ++i) {
    // Wider numbers stand further right: with one width per digit the ends bound the row.
    if (tabular && i > 0 && i < count - 1) continue;
    _bounds |= box(i);
  }
}

// Empty _widths stands for tabular figures: index 9 shows 10, so it is two digit widths wide.
qreal TimeGraphNumbers::width(qsizetype index) const {
  if (!_widths.empty()) return _widths[static_cast<size_t>(index)];
  return digitCount(index + 1) * _digitWidth;
}

QRectF TimeGraphNumbers::box(qsizetype index) const {
  const qreal w = width(index);
  return QRectF(_first + qreal(index) * _step - w / 2, _top, w, _height);
}

QList<TimeGraphNumbers::Label> TimeGraphNumbers::labels() const {
  QList<Label> out;
  out.reserve(_count);
  for (qsizetype i = 0; i < _count; ++i) out.append({QString::number(i + 1), box(i)});
  return out;
}

void TimeGraphNumbers::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  const QRectF exposed = option->exposedRect;
  if (_count == 0 || !exposed.intersects(_bounds)) return;
  qsizetype from = 0;
  qsizetype to = _count - 1;
  // A step of 0 cannot be divided by; the full range then stays and the test in the loop decides.
  if (_step > 0) {
    // No number is wider than the last one, nor than the widest measured.
    const qreal widest =
        _widths.empty() ? width(_count - 1) : *std::max_element(_widths.begin(), _widths.end());
    // With first 0, step 10, widest 18 and an exposed span of 400 to 500, the range is floor(38.2)
    // = 38 to ceil(51.8) = 52. It may hold a few numbers too many, which the loop drops.
    from =
        std::max<qsizetype>(0, qsizetype(std::floor((exposed.left() - widest - _first) / _step)));
    to = std::min<qsizetype>(_count - 1,
                             qsizetype(std::ceil((exposed.right() + widest - _first) / _step)));
  }
  painter->setFont(_font);
  painter->setPen(Qt::black);
  for (qsizetype i = from; i <= to; ++i) {
    const QRectF place = box(i);
    // drawText takes the baseline, hence the ascent added to the top.
    if (place.intersects(exposed))
      painter->drawText(QPointF(place.left(), _top + _ascent), QString::number(i + 1));
  }
}

}  // namespace ui::widget
