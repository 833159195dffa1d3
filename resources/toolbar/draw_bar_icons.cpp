// Draws the pictures of the notation edit bar (24 x 24: icons 1510 ... 1526, greyed 1590 ...
// 1606), of the motion controller (38 x 20: icons 1490 ... 1493, greyed 1540 ... 1543) and of
// the text format bar (24 x 24: icons 1500 ... 1503, greyed 1585 ... 1588) and of the print
// preview's page and zoom buttons (32 x 16: bitmaps 265, 1118, 1119, 1120; their buttons grey
// them themselves) into the folder given as the only argument. The pictures are kept in the repository; this
// program is run by hand when one of them changes:
//   g++ -std=c++20 -fPIC draw_bar_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_bar_icons
//   QT_QPA_PLATFORM=offscreen ./draw_bar_icons .
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <functional>

namespace {

const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kGreen(30, 140, 60);
const QColor kRed(190, 40, 40);

QFont Face(qreal pixels, bool italic = false, bool serif = true) {
  QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
  font.setPixelSize(static_cast<int>(pixels));
  font.setItalic(italic);
  return font;
}

// Text filled as a path, its box centred on the point.
void Glyphs(QPainter& p, const QString& text, const QFont& font, QPointF centre, QColor color = kInk) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  path.translate(centre - box.center());
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(path);
}

void Pen(QPainter& p, QColor color = kBlue, qreal width = 1.6) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void Head(QPainter& p, QPointF tip, bool right) {
  const qreal d = right ? -4 : 4;
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({tip, tip + QPointF(d, -2.6), tip + QPointF(d, 2.6)}));
}

// A pair of letters under an overbar drawn by the function.
void Overbarred(QPainter& p, const std::function<void(QPainter&)>& bar) {
  Glyphs(p, QStringLiteral("AB"), Face(13, true), {12, 15});
  bar(p);
}

// A dashed box: the place that an inserted template leaves to fill.
void Slot(QPainter& p, QRectF box) {
  p.setPen(QPen(kBlue, 1, Qt::DashLine));
  p.setBrush(QColor(200, 220, 255));
  p.drawRect(box);
}

void Notation(QPainter& p, int index) {
  switch (index) {
    case 0:  // segment overbar
      Overbarred(p, [](QPainter& q) {
        Pen(q);
        q.drawLine(QPointF(5, 6), QPointF(19, 6));
      });
      break;
    case 1:  // ray overbar
      Overbarred(p, [](QPainter& q) {
        Pen(q);
        q.drawLine(QPointF(5, 6), QPointF(18, 6));
        Head(q, {21, 6}, true);
      });
      break;
    case 2:  // line overbar
      Overbarred(p, [](QPainter& q) {
        Pen(q);
        q.drawLine(QPointF(6, 6), QPointF(18, 6));
        Head(q, {3, 6}, false);
        Head(q, {21, 6}, true);
      });
      break;
    case 3:  // arc overbar
      Overbarred(p, [](QPainter& q) {
        Pen(q);
        q.drawArc(QRectF(5, 3, 14, 8), 20 * 16, 140 * 16);
      });
      break;
    case 4:  // fraction
      Slot(p, {8, 2, 8, 8});
      Pen(p, kInk, 1.4);
      p.drawLine(QPointF(4, 12), QPointF(20, 12));
      Slot(p, {8, 14, 8, 8});
      break;
    case 5:  // square root
      Pen(p, kInk, 1.4);
      p.drawPolyline(QPolygonF({{2, 13}, {5, 11}, {8, 20}, {12, 4}, {22, 4}}));
      Slot(p, {13, 7, 8, 12});
      break;
    case 6:  // exponent
      Glyphs(p, QStringLiteral("x"), Face(15, true), {8, 15});
      Slot(p, {14, 3, 7, 7});
      break;
    case 7:  // subscript
      Glyphs(p, QStringLiteral("x"), Face(15, true), {8, 10});
      Slot(p, {14, 14, 7, 7});
      break;
    case 8: Glyphs(p, QStringLiteral("( )"), Face(17), {12, 12}); break;
    case 9: Glyphs(p, QStringLiteral("[ ]"), Face(17), {12, 12}); break;
    case 10: Glyphs(p, QStringLiteral("{ }"), Face(17), {12, 12}); break;
    case 11: Glyphs(p, QStringLiteral("|x|"), Face(16, true), {12, 12}); break;
    case 12: Glyphs(p, QString(QChar(0x2220)), Face(18, false, false), {12, 12}); break;  // angle
    case 13: Glyphs(p, QStringLiteral("\u00B0"), Face(22), {12, 10}); break;              // degrees
    case 14: Glyphs(p, QString(QChar(0x03C0)), Face(18), {12, 12}); break;                // pi
    case 15: Glyphs(p, QString(QChar(0x2245)), Face(18, false, false), {12, 12}); break;  // congruent
    case 16:  // another symbol: a symbol with the mark of a choice to open
      Glyphs(p, QString(QChar(0x03A9)), Face(16), {10, 11});
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({{16, 17}, {22, 17}, {19, 21}}));
      break;
    default: break;
  }
}

void Motion(QPainter& p, int index) {
  // Centred in 38 x 20.
  p.setPen(QPen(kInk, 1));
  switch (index) {
    case 0:  // animate: a play triangle
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({{14, 3}, {27, 10}, {14, 17}}));
      break;
    case 1:  // stop: a square
      p.setBrush(kRed);
      p.drawRect(QRectF(13, 4, 12, 12));
      break;
    case 2: {  // reverse: two opposite arrows
      p.setBrush(kBlue);
      p.drawPolygon(QPolygonF({{9, 6}, {15, 2}, {15, 4.5}, {28, 4.5}, {28, 7.5}, {15, 7.5}, {15, 10}}));
      p.drawPolygon(QPolygonF({{29, 14}, {23, 10}, {23, 12.5}, {10, 12.5}, {10, 15.5}, {23, 15.5}, {23, 18}}));
      break;
    }
    case 3:  // pause: two bars
      p.setBrush(kBlue);
      p.drawRect(QRectF(13, 3, 4, 14));
      p.drawRect(QRectF(21, 3, 4, 14));
      break;
    default: break;
  }
}

QImage Picture(QSize size, const std::function<void(QPainter&)>& draw) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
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

void Save(const QString& folder, int id, int greyedId, const QImage& picture) {
  picture.save(folder + QStringLiteral("/tool_%1.png").arg(id));
  Greyed(picture).save(folder + QStringLiteral("/tool_%1.png").arg(greyedId));
}

void Format(QPainter& p, int index) {
  switch (index) {
    case 0: {  // bold
      QFont font = Face(19, false, false);
      font.setBold(true);
      Glyphs(p, QStringLiteral("B"), font, {12, 12});
      break;
    }
    case 1: Glyphs(p, QStringLiteral("I"), Face(20, true), {12, 12}); break;  // italic
    case 2:                                                                    // underline
      Glyphs(p, QStringLiteral("U"), Face(17, false, false), {12, 10});
      Pen(p, kInk, 1.6);
      p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
      break;
    case 3:  // the notation palette: a root over a slot
      Pen(p, kInk, 1.4);
      p.drawPolyline(QPolygonF({{2, 13}, {5, 11}, {8, 20}, {12, 4}, {22, 4}}));
      Glyphs(p, QStringLiteral("x"), Face(13, true), {17, 13}, kBlue);
      break;
    default: break;
  }
}

// A sheet with a turned-down corner and a few lines of print on it.
void Sheet(QPainter& p, QPointF at) {
  const qreal w = 10, h = 13, fold = 3.5;
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({at, at + QPointF(w - fold, 0), at + QPointF(w, fold), at + QPointF(w, h), at + QPointF(0, h)}));
  p.drawPolyline(QPolygonF({at + QPointF(w - fold, 0), at + QPointF(w - fold, fold), at + QPointF(w, fold)}));
  Pen(p, kBlue, 1);
  for (qreal y = 5; y <= 10; y += 2.5) p.drawLine(at + QPointF(2, y), at + QPointF(w - 2, y));
}

// A magnifying glass over the sign in its lens.
void Magnifier(QPainter& p, bool plus) {
  Pen(p, kInk, 1.6);
  p.drawEllipse(QPointF(14, 6.5), 5, 5);
  Pen(p, kInk, 2.6);
  p.drawLine(QPointF(17.6, 10.1), QPointF(21.5, 14));
  Pen(p, kBlue, 1.6);
  p.drawLine(QPointF(11.5, 6.5), QPointF(16.5, 6.5));
  if (plus) p.drawLine(QPointF(14, 4), QPointF(14, 9));
}

void Preview(QPainter& p, int index) {
  switch (index) {
    case 0:  // next page: the sheet, then an arrow to the right
      Sheet(p, {5, 1.5});
      Pen(p, kBlue, 1.8);
      p.drawLine(QPointF(18, 8), QPointF(26, 8));
      Head(p, {29, 8}, true);
      break;
    case 1:  // previous page: an arrow to the left, then the sheet
      Pen(p, kBlue, 1.8);
      p.drawLine(QPointF(6, 8), QPointF(14, 8));
      Head(p, {3, 8}, false);
      Sheet(p, {17, 1.5});
      break;
    case 2: Magnifier(p, true); break;   // zoom in
    case 3: Magnifier(p, false); break;  // zoom out
    default: break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 0; i < 17; ++i)
    Save(folder, 1510 + i, 1590 + i, Picture({24, 24}, [i](QPainter& p) { Notation(p, i); }));
  for (int i = 0; i < 4; ++i)
    Save(folder, 1490 + i, 1540 + i, Picture({38, 20}, [i](QPainter& p) { Motion(p, i); }));
  for (int i = 0; i < 4; ++i)
    Save(folder, 1500 + i, 1585 + i, Picture({24, 24}, [i](QPainter& p) { Format(p, i); }));
  const int previewBitmaps[] = {265, 1118, 1119, 1120};
  for (int i = 0; i < 4; ++i)
    Picture({32, 16}, [i](QPainter& p) { Preview(p, i); })
        .save(folder + QStringLiteral("/bitmap_%1.png").arg(previewBitmaps[i]));
  return 0;
}
