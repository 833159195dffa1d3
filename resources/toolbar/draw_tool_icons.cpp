// Draws the main tool bar's pictures into the folder given as the only argument: for each
// tool kind 1 ... 17 a plain 40 x 40 picture and the same with a drop-down mark (icons
// 1453 ... 1486), their greyed forms (1550 ... 1583), and the two-colour strip of all 34
// for high contrast (bitmap 156: black on light grey, 1360 x 40). The pictures are kept in
// the repository; this program is run by hand when one of them changes:
//   g++ -std=c++20 -fPIC draw_tool_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_tool_icons
//   QT_QPA_PLATFORM=offscreen ./draw_tool_icons .
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cmath>

namespace {

constexpr int kSize = 40;
const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kFill(120, 170, 240, 160);

void Dot(QPainter& p, QPointF at, qreal r = 3.2, QColor fill = kRed) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(fill);
  p.drawEllipse(at, r, r);
}

void Stroke(QPainter& p, QColor color = kBlue, qreal width = 2.4) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void ArrowCursor(QPainter& p, qreal x, qreal y) {
  const QPolygonF arrow({{x, y}, {x, y + 22}, {x + 5.5, y + 16.5}, {x + 9.5, y + 25}, {x + 13, y + 23.5},
                         {x + 9, y + 15.5}, {x + 16.5, y + 15.5}});
  p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
}

void Arrowhead(QPainter& p, QPointF tip, qreal angle) {
  const qreal a = 0.45, len = 6;
  QPolygonF head({tip, tip - QPointF(len * std::cos(angle - a), len * std::sin(angle - a)),
                  tip - QPointF(len * std::cos(angle + a), len * std::sin(angle + a))});
  p.setPen(QPen(kBlue, 1));
  p.setBrush(kBlue);
  p.drawPolygon(head);
}

void Draw(QPainter& p, int kind) {
  switch (kind) {
    case 1:  // translation arrow
      ArrowCursor(p, 12, 6);
      break;
    case 2:  // rotation arrow: the arrow with a turning arc
      ArrowCursor(p, 14, 8);
      Stroke(p, kBlue, 2);
      p.drawArc(QRectF(4, 4, 20, 20), 100 * 16, 130 * 16);
      Arrowhead(p, QPointF(7.5, 21), 1.2);
      break;
    case 3:  // dilation arrow: the arrow with two corner marks
      ArrowCursor(p, 14, 8);
      Stroke(p, kBlue, 2);
      p.drawLine(QPointF(4, 12), QPointF(4, 4));
      p.drawLine(QPointF(4, 4), QPointF(12, 4));
      p.drawLine(QPointF(4, 4), QPointF(11, 11));
      break;
    case 4:  // point
      Dot(p, {20, 20}, 5.5);
      break;
    case 5:  // compass: a circle through a point about a centre
      Stroke(p);
      p.drawEllipse(QPointF(20, 20), 13, 13);
      Dot(p, {20, 20}, 2.6);
      Dot(p, {33, 20}, 2.6);
      break;
    case 6:  // segment
      Stroke(p);
      p.drawLine(QPointF(8, 31), QPointF(32, 9));
      Dot(p, {8, 31});
      Dot(p, {32, 9});
      break;
    case 7:  // ray
      Stroke(p);
      p.drawLine(QPointF(8, 31), QPointF(34, 7));
      Arrowhead(p, QPointF(36, 5), -0.75);
      Dot(p, {8, 31});
      Dot(p, {20, 20});
      break;
    case 8:  // line
      Stroke(p);
      p.drawLine(QPointF(6, 33), QPointF(34, 7));
      Arrowhead(p, QPointF(36, 5), -0.75);
      Arrowhead(p, QPointF(4, 35), 2.39);
      Dot(p, {14, 26});
      Dot(p, {26, 14});
      break;
    case 9:  // polygon edges
    case 10:  // polygon and edges
    case 11: {  // polygon
      const QPolygonF shape({{8, 30}, {14, 9}, {32, 12}, {33, 30}});
      p.setPen(kind == 11 ? Qt::NoPen : QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(kind == 9 ? QBrush(Qt::NoBrush) : QBrush(kFill));
      p.drawPolygon(shape);
      for (const QPointF& corner : shape) Dot(p, corner, 2.6);
      break;
    }
    case 12: {  // information: a lettered i in a disc
      p.setPen(QPen(kInk, 1.4));
      p.setBrush(QColor(255, 250, 200));
      p.drawEllipse(QPointF(20, 20), 13, 13);
      QFont font("DejaVu Serif", 18, QFont::Bold);
      font.setItalic(true);
      p.setFont(font);
      p.setPen(kBlue);
      p.drawText(QRectF(7, 7, 26, 26), Qt::AlignCenter, QStringLiteral("i"));
      break;
    }
    case 13: {  // text: a capital A
      QFont font("DejaVu Sans", 22, QFont::Bold);
      p.setFont(font);
      p.setPen(kInk);
      p.drawText(QRectF(4, 2, 32, 36), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
    case 14:  // custom tool: a tool box with points
    case 16: {  // script tool in use
      p.setPen(QPen(kInk, 1.4));
      p.setBrush(kind == 14 ? QColor(230, 180, 80) : QColor(150, 210, 120));
      p.drawRoundedRect(QRectF(7, 15, 26, 17), 2, 2);
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(15, 10, 10, 6), 1.5, 1.5);
      Stroke(p, kBlue, 2);
      p.drawLine(QPointF(11, 26), QPointF(29, 21));
      Dot(p, {11, 26}, 2.2);
      Dot(p, {29, 21}, 2.2);
      break;
    }
    case 15:  // no tool
      break;
    case 17: {  // marker: a pen drawing a stroke
      Stroke(p, kRed, 2.2);
      QPainterPath squiggle(QPointF(6, 32));
      squiggle.cubicTo(QPointF(12, 22), QPointF(16, 36), QPointF(22, 28));
      p.drawPath(squiggle);
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(240, 200, 60));
      p.drawPolygon(QPolygonF({{22, 27}, {31, 8}, {36, 11}, {26, 29}}));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({{22, 27}, {26, 29}, {22.5, 31.5}}));
      break;
    }
    default: break;
  }
}

// The drop-down mark: a small dark triangle in the bottom-right corner.
void DropDownMark(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({{31, 33}, {39, 33}, {35, 38}}));
}

QImage Picture(int kind, bool dropDown) {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Draw(p, kind);
  if (dropDown) DropDownMark(p);
  p.end();
  return image;
}

// The greyed form: lighter grey shades at reduced opacity.
QImage Greyed(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = out.pixel(x, y);
      const int g = 128 + qGray(c) / 3;
      out.setPixel(x, y, qRgba(g, g, g, qAlpha(c) * 3 / 5));
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QImage strip(34 * kSize, kSize, QImage::Format_RGB32);
  strip.fill(QColor(0xC0, 0xC0, 0xC0));
  for (int kind = 1; kind <= 17; ++kind)
    for (int mark = 0; mark < 2; ++mark) {
      const int index = 2 * kind - 2 + mark;
      const QImage picture = Picture(kind, mark != 0);
      picture.save(folder + QStringLiteral("/tool_%1.png").arg(1453 + index));
      Greyed(picture).save(folder + QStringLiteral("/tool_%1.png").arg(1550 + index));
      // Two colours only: whatever is drawn strongly and darkly enough becomes black, so
      // that light fills (the arrow's body, the information disc) stay background.
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const QRgb c = picture.pixel(x, y);
          if (qAlpha(c) > 110 && qGray(c) < 180) strip.setPixel(index * kSize + x, y, qRgb(0, 0, 0));
        }
    }
  strip.convertToFormat(QImage::Format_Indexed8).save(folder + QStringLiteral("/bitmap_156.png"));
  return 0;
}
