// Draws the two pictures of the splash window into the folder given as the only argument:
// splash_303.png for start-up (with the Learning Center's hot spot at 30, 316 - 208, 338)
// and splash_314.png for the about box. Both are 600 x 360 with transparent rounded
// corners; the text area at 30, 140 - 265, 310 is left light, as the window composites its
// dark text there. The pictures are kept in the repository; this program is run by hand
// when one of them changes:
//   g++ -std=c++20 -fPIC draw_splash.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_splash
//   QT_QPA_PLATFORM=offscreen ./draw_splash .
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <cmath>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 360;

void Point(QPainter& p, QPointF at, const QColor& colour) {
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.setBrush(colour);
  p.drawEllipse(at, 5, 5);
}

// A circle through three points, its triangle, two perpendicular bisectors meeting at the
// centre, and the points themselves: a construction a user might drag.
void Construction(QPainter& p) {
  const QPointF centre(445, 185);
  const double radius = 105;
  auto on = [&](double degrees) {
    const double a = degrees * M_PI / 180;
    return QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
  };
  const QPointF a = on(110), b = on(215), c = on(340);
  p.setBrush(QColor(255, 236, 170, 150));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({a, b, c}));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(40, 90, 170), 2.2));
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(QColor(30, 30, 30), 1.8));
  p.drawPolygon(QPolygonF({a, b, c}));
  p.setPen(QPen(QColor(190, 60, 60), 1.2, Qt::DashLine));
  for (const auto& [u, v] : {std::pair{a, b}, std::pair{b, c}}) {
    const QPointF mid = (u + v) / 2;
    // The bisector runs from beyond the chord through the centre.
    const QPointF toCentre = centre - mid;
    p.drawLine(mid - toCentre * 0.35, centre + toCentre * 0.6);
    Point(p, mid, QColor(255, 255, 255));
  }
  for (const QPointF& v : {a, b, c}) Point(p, v, QColor(230, 80, 60));
  Point(p, centre, QColor(40, 90, 170));
}

QImage Picture(bool startUp) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 18, 18);
  QLinearGradient paper(0, 0, kWidth, kHeight);
  paper.setColorAt(0, QColor(250, 251, 255));
  paper.setColorAt(1, QColor(222, 232, 247));
  p.fillPath(card, paper);
  p.setClipPath(card);
  // Faint grid of a coordinate system behind the construction.
  p.setPen(QPen(QColor(120, 150, 200, 40), 1));
  for (int x = 300; x < kWidth; x += 24) p.drawLine(x, 0, x, kHeight);
  for (int y = 0; y < kHeight; y += 24) p.drawLine(300, y, kWidth, y);
  Construction(p);
  // The name and a band along the top.
  QLinearGradient band(0, 0, kWidth, 0);
  band.setColorAt(0, QColor(40, 90, 170));
  band.setColorAt(1, QColor(90, 150, 220));
  p.fillRect(QRect(0, 0, kWidth, 10), band);
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(46);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(30, 60, 120));
  p.drawText(QPointF(30, 80), QStringLiteral("Drafton"));
  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(15);
  p.setFont(subtitle);
  p.setPen(QColor(70, 90, 120));
  p.drawText(QPointF(33, 106), startUp ? QStringLiteral("Dynamic geometry") : QStringLiteral("About Drafton"));
  if (startUp) {
    // The hot spot: a click here opens the Learning Center.
    QPainterPath pill;
    pill.addRoundedRect(QRectF(30.5, 316.5, 178, 22), 11, 11);
    p.fillPath(pill, QColor(40, 90, 170));
    QFont link(QStringLiteral("DejaVu Sans"));
    link.setPixelSize(13);
    link.setBold(true);
    p.setFont(link);
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 316, 178, 22), Qt::AlignCenter, QStringLiteral("Learning Center \u203A"));
  }
  p.setClipping(false);
  p.setPen(QPen(QColor(120, 140, 180), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(card);
  p.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool ok = Picture(true).save(folder + "/splash_303.png") && Picture(false).save(folder + "/splash_314.png");
  return ok ? 0 : 1;
}
