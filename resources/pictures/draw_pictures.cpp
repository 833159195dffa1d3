// Draws the program's small built-in pictures (16 x 16, transparent) into the folder given as
// the only argument: the remote browser's sketch, document and folder entries and the flick
// arrows of a parameter's inline edit frame. The pictures are kept in the repository; this
// program is run by hand when one of them changes:
//   g++ -std=c++20 -fPIC draw_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw_pictures
//   QT_QPA_PLATFORM=offscreen ./draw_pictures .
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <functional>

namespace {

void Save(const QString& folder, const char* name, const std::function<void(QPainter&)>& draw) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  image.save(folder + "/IDR_PICICONRES_" + name + ".png");
}

// A page with a folded corner.
void Page(QPainter& p, const QColor& fill) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}}));
  p.drawPolyline(QPolygonF({{10.5, 1.5}, {10.5, 4.5}, {13.5, 4.5}}));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  Save(folder, "rdb_sketch", [](QPainter& p) {
    Page(p, Qt::white);
    p.setPen(QPen(QColor(0, 90, 200), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8.5, 10), 3.2, 3.2);
    p.drawLine(QPointF(5, 12.5), QPointF(12, 6.5));
  });
  Save(folder, "rdb_doc", [](QPainter& p) {
    Page(p, Qt::white);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int y = 7; y <= 12; y += 2) p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
  });
  Save(folder, "rdb_folder", [](QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {6.5, 4.5}, {8, 6}, {14.5, 6}, {14.5, 13.5}, {1.5, 13.5}}));
  });
  const auto arrow = [](QPainter& p, bool up) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 90));
    const double tip = up ? 3 : 13, base = up ? 12 : 4;
    p.drawPolygon(QPolygonF({{8, tip}, {13, base}, {3, base}}));
  };
  Save(folder, "param_flick_up", [&](QPainter& p) { arrow(p, true); });
  Save(folder, "param_flick_down", [&](QPainter& p) { arrow(p, false); });
  return 0;
}
