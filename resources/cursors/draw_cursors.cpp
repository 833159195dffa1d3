// Draws the program's cursor pictures (32 x 32, transparent) into the folder given as the
// only argument. The pictures are kept in the repository; this program is run by hand when
// one of them changes:
//   g++ -std=c++20 -fPIC draw_cursors.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_cursors
//   QT_QPA_PLATFORM=offscreen ./draw_cursors .
// The hot spots are in src/port/input/os_cursors.cpp and must match the drawings.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <functional>

namespace {

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  path.closeSubpath();
  return path;
}

// A shape filled and outlined, the outline drawn first and wide so that the cursor shows
// on any background.
void Outlined(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& outline, qreal width = 1.2) {
  p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

QPainterPath Arrow(qreal x, qreal y) {
  return Polygon({{x, y}, {x, y + 20}, {x + 5, y + 15}, {x + 9, y + 24}, {x + 12, y + 22.5}, {x + 8, y + 14}, {x + 15, y + 14}});
}

QPainterPath PointingHand(qreal x, qreal y) {
  // The index finger points up from (x, y); the other fingers are folded on the palm.
  QPainterPath hand;
  hand.addRoundedRect(QRectF(x - 2.5, y, 5, 16), 2.5, 2.5);
  hand.addRoundedRect(QRectF(x + 2, y + 8, 4.5, 10), 2.2, 2.2);
  hand.addRoundedRect(QRectF(x + 6.5, y + 9, 4.5, 10), 2.2, 2.2);
  hand.addRoundedRect(QRectF(x + 11, y + 10, 4, 9), 2, 2);
  hand.addRoundedRect(QRectF(x - 2.5, y + 12, 17.5, 14), 4, 4);
  hand.addRoundedRect(QRectF(x - 7, y + 13, 7, 5), 2.5, 2.5);  // the thumb
  return hand.simplified();
}

QPainterPath OpenHand() {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(7, 13, 16, 14), 6, 6);
  hand.addRoundedRect(QRectF(7.5, 4, 4, 13), 2, 2);
  hand.addRoundedRect(QRectF(12, 2, 4, 14), 2, 2);
  hand.addRoundedRect(QRectF(16.5, 3, 4, 13), 2, 2);
  hand.addRoundedRect(QRectF(21, 6, 3.5, 11), 1.75, 1.75);
  QPainterPath thumb = Polygon({{8, 20}, {2, 14}, {4, 12}, {10, 16}});
  return hand.united(thumb).simplified();
}

QPainterPath ClosedHand() {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(7, 10, 17, 16), 6, 6);
  for (int i = 0; i < 4; ++i) hand.addEllipse(QRectF(7.5 + i * 4, 8, 4.5, 5));
  hand.addRoundedRect(QRectF(4, 14, 6, 5), 2.5, 2.5);
  return hand.simplified();
}

QPainterPath DiagonalArrow(QPointF from, QPointF to) {
  // A double-headed arrow as one outline: a shaft and a head at each end.
  QPainterPath path;
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  const QPointF n(-d.y(), d.x());
  const qreal head = 6, half = 4, shaft = 1.2;
  path.addPolygon(QPolygonF({from, from + d * head + n * half, from + d * head + n * shaft, to - d * head + n * shaft,
                             to - d * head + n * half, to, to - d * head - n * half, to - d * head - n * shaft,
                             from + d * head - n * shaft, from + d * head - n * half}));
  path.closeSubpath();
  return path;
}

QPainterPath Pencil(bool flatEnd) {
  // Tip at (6, 2), the body running down to the lower right.
  const QPointF tip(6, 2);
  const QPointF d(0.7071, 0.7071), n(-0.7071, 0.7071);
  const qreal w = 4;
  const QPointF a = tip + d * 7, b = tip + d * 30;
  QPainterPath path = Polygon({tip, a + n * w, b + n * w, b - n * w, a - n * w});
  if (!flatEnd) {
    QPainterPath eraser;
    eraser.addEllipse(b, w, w);
    path = path.united(eraser);
  }
  return path.simplified();
}

QPainterPath Marker() {
  // Tip at (2, 25), a broad body running up to the upper right.
  const QPointF tip(2, 25);
  const QPointF d(0.7071, -0.7071), n(0.7071, 0.7071);
  const QPointF a = tip + d * 6, b = tip + d * 30;
  return Polygon({tip + n * 1, tip - n * 1, a - n * 5, b - n * 5, b + n * 5, a + n * 5});
}

using Draw = std::function<void(QPainter&)>;

void Save(const QString& folder, int id, const Draw& draw) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  image.save(folder + QStringLiteral("/cursor_%1.png").arg(id));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const QColor black(0, 0, 0), white(255, 255, 255), dark(60, 60, 60);

  Save(folder, 162, [&](QPainter& p) { Outlined(p, Arrow(3, 2), black, white); });
  Save(folder, 188, [&](QPainter& p) { Outlined(p, Arrow(2, 0.5), white, black); });
  Save(folder, 161, [&](QPainter& p) {
    Outlined(p, Polygon({{3, 15}, {12, 7}, {12, 13}, {29, 13}, {29, 17}, {12, 17}, {12, 23}}), black, white);
  });
  Save(folder, 163, [&](QPainter& p) {
    const QPainterPath cross = DiagonalArrow({4, 4}, {26, 26}).united(DiagonalArrow({26, 4}, {4, 26}));
    Outlined(p, cross, black, white);
  });
  Save(folder, 149, [&](QPainter& p) { Outlined(p, PointingHand(6, 0.5), white, black); });
  Save(folder, 164, [&](QPainter& p) { Outlined(p, PointingHand(9, 2), white, black); });
  Save(folder, 165, [&](QPainter& p) { Outlined(p, PointingHand(9, 2), dark, white); });
  Save(folder, 166, [&](QPainter& p) {
    Outlined(p, PointingHand(9, 2), white, black);
    p.setPen(QPen(black, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 21), 3, 3);
  });
  // An entry of a list that can be dragged up or down.
  Save(folder, 187, [&](QPainter& p) {
    Outlined(p, Arrow(3, 2), black, white);
    Outlined(p, Polygon({{24, 12}, {29, 18}, {26, 18}, {26, 25}, {29, 25}, {24, 31}, {19, 25}, {22, 25}, {22, 18},
                         {19, 18}}),
             black, white);
  });
  Save(folder, 189, [&](QPainter& p) { Outlined(p, OpenHand(), white, black); });
  Save(folder, 186, [&](QPainter& p) { Outlined(p, ClosedHand(), white, black); });
  Save(folder, 1382, [&](QPainter& p) {
    QPainterPath balloon;
    balloon.addEllipse(QRectF(6, 1, 24, 17));
    balloon = balloon.united(Polygon({{3, 20}, {10, 13}, {15, 16}})).simplified();
    Outlined(p, balloon, QColor(255, 255, 220), black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    QPainterPath mark;
    mark.addText(QPointF(14, 15), font, QStringLiteral("?"));
    p.setPen(Qt::NoPen);
    p.setBrush(black);
    p.drawPath(mark);
  });
  Save(folder, 295, [&](QPainter& p) { Outlined(p, Marker(), QColor(255, 230, 0), black); });
  Save(folder, 296, [&](QPainter& p) { Outlined(p, Marker(), QColor(255, 230, 0), black); });
  Save(folder, 315, [&](QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white, 3));
    p.drawEllipse(QPointF(15, 15), 13, 13);
    p.setPen(QPen(black, 1.2));
    p.drawEllipse(QPointF(15, 15), 13, 13);
  });
  Save(folder, 297, [&](QPainter& p) { Outlined(p, Pencil(false), QColor(250, 200, 60), black); });
  Save(folder, 298, [&](QPainter& p) { Outlined(p, Pencil(true), QColor(250, 200, 60), black); });
  Save(folder, 299, [&](QPainter& p) { Outlined(p, Pencil(true), QColor(250, 200, 60), black); });
  Save(folder, 292, [&](QPainter& p) {
    QLinearGradient rainbow(5, 0, 20, 24);
    rainbow.setColorAt(0.0, QColor(220, 0, 0));
    rainbow.setColorAt(0.33, QColor(240, 200, 0));
    rainbow.setColorAt(0.66, QColor(0, 170, 0));
    rainbow.setColorAt(1.0, QColor(0, 60, 220));
    Outlined(p, Arrow(5, 0.5), rainbow, black);
  });
  return 0;
}
