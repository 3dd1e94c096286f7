#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QRgb>
#include <vector>

namespace ui::widget {

// The bars of one graph in one item: a big job's time graphs hold a bar per frame and per state
// change, tens of thousands of them. Each bar is a rectangle drawn with the item's pen and the
// solid brush of its colour, in the order added, as a rectangle item of its own would be.
class TimeGraphBars : public QGraphicsItem {
 public:
  enum { Type = UserType + 71 };
  struct Bar {
    QRectF rect;
    QRgb colour;
  };

  explicit TimeGraphBars(const QPen& pen);

  // Before the item is in a scene.
  void reserve(qsizetype count) { _bars.reserve(static_cast<size_t>(count)); }
  void add(const QRectF& rect, const QColor& colour);
  const std::vector<Bar>& bars() const { return _bars; }

  int type() const override { return Type; }
  QRectF boundingRect() const override { return _bounds; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override;

 private:
  QPen _pen;
  std::vector<Bar> _bars;
  QRectF _bounds;
};

// The numbers 1 to count in a row, each centred on its place, first + (number - 1) * step, with
// its top at `top`, as a simple text item of its own in the font would show it.
class TimeGraphNumbers : public QGraphicsItem {
 public:
  enum { Type = UserType + 72 };
  struct Label {
    QString text;
    QRectF box;
  };

  TimeGraphNumbers(const QFont& font, qsizetype count, qreal first, qreal step, qreal top);

  QList<Label> labels() const;

  int type() const override { return Type; }
  QRectF boundingRect() const override { return _bounds; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override;

 private:
  qreal width(qsizetype index) const;
  QRectF box(qsizetype index) const;

  QFont _font;
  qsizetype _count;
  qreal _first;
  qreal _step;
  qreal _top;
  qreal _height;
  qreal _ascent;
  qreal _digitWidth = 0;
  std::vector<qreal> _widths;  // each number's, when the font's digits differ in width
  QRectF _bounds;
};

}  // namespace ui::widget
