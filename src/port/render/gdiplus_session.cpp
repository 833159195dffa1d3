// The anti-aliased drawing operations. They run on every drag frame for every object, so
// none of them allocates: the path and the point array are module-wide scratch that only
// grows, and pens and brushes come from the caller. User-interface thread only, which the
// shared scratch also requires.
#include "port/render/gdiplus_session.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;

enum ArcShape : int32_t { kArcOnly = 0, kPie = 1, kChord = 2 };

bool gGdiplusStarted = false;

// Shared so that switching to them costs a reference, not a new pen or brush.
const QPen& NoPen() {
  static const QPen pen(Qt::NoPen);
  return pen;
}
const QBrush& NoBrush() {
  static const QBrush brush(Qt::NoBrush);
  return brush;
}

QPainterPath& ScratchPath() {
  static QPainterPath path;
  path.clear();  // keeps its elements' memory
  return path;
}

std::vector<QPointF>& ScratchPoints(int32_t count) {
  static std::vector<QPointF> points;
  if (points.size() < size_t(count)) points.resize(size_t(count));
  return points;
}

// The sweep from start to end in the positive angle direction of the device (clockwise on
// the screen): an end below the start adds one turn, once.
double SweepOf(double start, double end) {
  double d = end - start;
  if (d < 0) d += kTwoPi;
  return d;
}

// Arcs are drawn as polylines fine enough that no chord strays more than a tenth of a pixel
// from the curve, so that they go through the painter without a path (a path allocates on
// every stroke).
constexpr double kArcTolerance = 0.1;
constexpr int32_t kMaxArcSegments = 8192;

// Writes the points of the arc of the ellipse (centre, radii) from start over sweep into the
// scratch points from index at; returns the index after the last one.
int32_t ArcPoints(int32_t at, double cx, double cy, double rx, double ry, double start, double sweep) {
  const double r = std::max(std::abs(rx), std::abs(ry));
  double segments = 1;
  if (r > kArcTolerance) segments = std::ceil(std::abs(sweep) / (2 * std::acos(1 - kArcTolerance / r)));
  const int32_t n = static_cast<int32_t>(std::clamp(segments, 1.0, double(kMaxArcSegments)));
  std::vector<QPointF>& points = ScratchPoints(at + n + 1);
  for (int32_t k = 0; k <= n; ++k) {
    const double a = start + sweep * k / n;
    points[size_t(at + k)] = QPointF(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  return at + n + 1;
}

QRectF RectOf(double left, double top, double right, double bottom) { return QRectF(left, top, right - left, bottom - top); }

// ---- discs from pictures

// The centre's place within a pixel is kept to an eighth: no edge moves by more than a
// sixteenth of a pixel.
constexpr int32_t kDiscPhases = 8;
// Pictures kept at most; beyond that the cache starts again (a drag keeps using a few).
constexpr size_t kDiscCacheLimit = 2048;

struct DiscKey {
  double radius;
  double penWidth;  // 0 without a pen
  uint32_t fill;
  uint32_t pen;
  int32_t phaseX, phaseY;
  bool operator==(const DiscKey& o) const {
    return radius == o.radius && penWidth == o.penWidth && fill == o.fill && pen == o.pen && phaseX == o.phaseX &&
           phaseY == o.phaseY;
  }
};

struct DiscKeyHash {
  size_t operator()(const DiscKey& k) const {
    uint64_t r, w;
    std::memcpy(&r, &k.radius, sizeof r);
    std::memcpy(&w, &k.penWidth, sizeof w);
    uint64_t h = r * 0x9E3779B97F4A7C15ull ^ w;
    h = h * 0x9E3779B97F4A7C15ull ^ (uint64_t{k.fill} << 32 | k.pen);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.phaseX * kDiscPhases + k.phaseY);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A picture and where the disc's pixel lies in it.
struct DiscPicture {
  QImage image;
  int32_t half;
};

std::unordered_map<DiscKey, DiscPicture, DiscKeyHash>& DiscCache() {
  static std::unordered_map<DiscKey, DiscPicture, DiscKeyHash> cache;
  return cache;
}

bool PlainSolidBrush(const QBrush& brush) { return brush.style() == Qt::SolidPattern; }
bool PlainSolidPen(const QPen& pen) {
  return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && !pen.isCosmetic() &&
         pen.widthF() > 0;
}

// Whether a disc drawn from a picture shows as the painter would draw it: an image with
// anti-aliasing and plain blending, seen through no more than a translation.
bool DrawsDiscsFromPictures(QPainter* painter) {
  const QPaintDevice* device = painter->device();
  return device && device->devType() == QInternal::Image && painter->testRenderHint(QPainter::Antialiasing) &&
         painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter->deviceTransform().type() <= QTransform::TxTranslate;
}

const DiscPicture& DiscPictureFor(const DiscKey& key, const QBrush& brush, const QPen* pen) {
  auto& cache = DiscCache();
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  if (cache.size() >= kDiscCacheLimit) cache.clear();
  DiscPicture picture;
  picture.half = static_cast<int32_t>(std::ceil(key.radius + key.penWidth / 2)) + 2;
  const int32_t side = 2 * picture.half + 1;
  picture.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  picture.image.fill(Qt::transparent);
  {
    QPainter p(&picture.image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double cx = picture.half + static_cast<double>(key.phaseX) / kDiscPhases;
    const double cy = picture.half + static_cast<double>(key.phaseY) / kDiscPhases;
    const QRectF square = RectOf(cx - key.radius, cy - key.radius, cx + key.radius, cy + key.radius);
    p.setPen(NoPen());
    p.setBrush(brush);
    p.drawEllipse(square);
    if (pen) {
      p.setPen(*pen);
      p.setBrush(NoBrush());
      p.drawEllipse(square);
    }
  }
  return cache.emplace(key, std::move(picture)).first->second;
}

}  // namespace

void OS_GdiplusStartup() { gGdiplusStarted = true; }
void OS_GdiplusShutdown() { gGdiplusStarted = false; }
bool OS_GdiplusIsStarted() { return gGdiplusStarted; }

QPen LineStylePen(uint32_t argb, float width, int32_t style) {
  QPen pen(QBrush(QColor::fromRgba(argb)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  if (style == kLineStyle_Dotted) {
    // Round dots one pen width across, every two widths. A dash of length 0 would draw
    // nothing, so the dash is a sliver and the round caps make the dot.
    pen.setCapStyle(Qt::RoundCap);
    pen.setDashPattern({1.0 / 64, 2.0 - 1.0 / 64});
  } else if (style == kLineStyle_Dashed) {
    pen.setDashPattern({6.0, 4.0});
  }
  return pen;
}

bool Win_ClipLineToRect(DPoint* p0, DPoint* p1, const Win_Rect& clip) {
  const double x0 = p0->x;
  const double y0 = p0->y;
  const double dx = p1->x - x0;
  const double dy = p1->y - y0;
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  if (dx == 0 && dy == 0) return x0 >= left && x0 <= right && y0 >= top && y0 <= bottom;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {dx, -dx, dy, -dy};
  const double q[4] = {left - x0, x0 - right, top - y0, y0 - bottom};
  for (int edge = 0; edge < 4; ++edge) {
    if (p[edge] == 0) {
      if (q[edge] > 0) return false;
      continue;
    }
    const double r = q[edge] / p[edge];
    if (p[edge] > 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  // Both ends come from the unclipped start.
  if (t1 < 1.0) *p1 = DPoint{x0 + t1 * dx, y0 + t1 * dy};
  if (t0 > 0.0) *p0 = DPoint{x0 + t0 * dx, y0 + t0 * dy};
  return true;
}

GdiplusSession::GdiplusSession(OS_DrawingWindow* window)
    : window_(window), previousApi_(RetargetRenderingAPI(window, kDrawAPI_GDIPlus)), graphics_(window->binding->graphics) {}

GdiplusSession::~GdiplusSession() { RetargetRenderingAPI(window_, previousApi_); }

void GdiplusSession::DrawArcShape(double left, double top, double right, double bottom, double start, double end,
                                  int32_t shape, const QPen* pen, const QBrush* brush) {
  const double sweep = SweepOf(start, end);
  if (sweep == 0 && shape != kPie) return;  // an empty arc, and so an empty chord
  const double rx = (right - left) / 2;
  const double ry = (bottom - top) / 2;
  const double cx = left + rx;
  const double cy = top + ry;
  int32_t first = 0;
  if (shape == kPie) {
    ScratchPoints(1)[0] = QPointF(cx, cy);
    first = 1;
  }
  const int32_t count = ArcPoints(first, cx, cy, rx, ry, start, sweep);
  const QPointF* points = ScratchPoints(count).data();
  graphics_->setPen(pen ? *pen : NoPen());
  graphics_->setBrush(brush ? *brush : NoBrush());
  if (shape == kArcOnly)
    graphics_->drawPolyline(points, count);
  else
    graphics_->drawPolygon(points, count, Qt::OddEvenFill);  // a pie by its radii, a chord by its chord
}

void GdiplusSession::DrawArc(double left, double top, double right, double bottom, double start, double end,
                             const QPen& pen) {
  DrawArcShape(left, top, right, bottom, start, end, kArcOnly, &pen, nullptr);
}

void GdiplusSession::DrawPie(double left, double top, double right, double bottom, double start, double end,
                             const QPen& pen) {
  DrawArcShape(left, top, right, bottom, start, end, kPie, &pen, nullptr);
}

void GdiplusSession::DrawChord(double left, double top, double right, double bottom, double start, double end,
                               const QPen& pen) {
  DrawArcShape(left, top, right, bottom, start, end, kChord, &pen, nullptr);
}

void GdiplusSession::FillPie(double left, double top, double right, double bottom, double start, double end,
                             const QBrush& brush) {
  DrawArcShape(left, top, right, bottom, start, end, kPie, nullptr, &brush);
}

void GdiplusSession::FillChord(double left, double top, double right, double bottom, double start, double end,
                               const QBrush& brush) {
  DrawArcShape(left, top, right, bottom, start, end, kChord, nullptr, &brush);
}

void GdiplusSession::DrawArcAbout(double cx, double cy, double radius, double start, double end, const QPen& pen) {
  DrawArc(cx - radius, cy - radius, cx + radius, cy + radius, start, end, pen);
}

void GdiplusSession::DrawPieAbout(double cx, double cy, double radius, double start, double end, const QPen& pen) {
  DrawPie(cx - radius, cy - radius, cx + radius, cy + radius, start, end, pen);
}

void GdiplusSession::FillPieAbout(double cx, double cy, double radius, double start, double end, const QBrush& brush) {
  FillPie(cx - radius, cy - radius, cx + radius, cy + radius, start, end, brush);
}

void GdiplusSession::DrawChordAbout(double cx, double cy, double radius, double start, double end, const QPen& pen) {
  DrawChord(cx - radius, cy - radius, cx + radius, cy + radius, start, end, pen);
}

void GdiplusSession::FillChordAbout(double cx, double cy, double radius, double start, double end,
                                    const QBrush& brush) {
  FillChord(cx - radius, cy - radius, cx + radius, cy + radius, start, end, brush);
}

void GdiplusSession::DrawEllipse(double left, double top, double right, double bottom, const QPen& pen) {
  graphics_->setPen(pen);
  graphics_->setBrush(NoBrush());
  graphics_->drawEllipse(RectOf(left, top, right, bottom));
}

void GdiplusSession::FillEllipse(double left, double top, double right, double bottom, const QBrush& brush) {
  graphics_->setPen(NoPen());
  graphics_->setBrush(brush);
  graphics_->drawEllipse(RectOf(left, top, right, bottom));
}

void GdiplusSession::DrawDisc(DPoint centre, double radius, const QBrush& brush, const QPen* pen) {
  const QTransform t = graphics_->deviceTransform();
  const double x = centre.x + t.dx(), y = centre.y + t.dy();
  // Far off the image a picture's place would not fit the pixel grid's integers.
  if (!(radius > 0 && radius < 64) || !(std::abs(x) < 1e6 && std::abs(y) < 1e6) || !PlainSolidBrush(brush) ||
      (pen && !PlainSolidPen(*pen)) || !DrawsDiscsFromPictures(graphics_)) {
    FillEllipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, brush);
    if (pen) DrawEllipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, *pen);
    return;
  }
  double px = std::floor(x), py = std::floor(y);
  int32_t phaseX = static_cast<int32_t>(std::lround((x - px) * kDiscPhases));
  int32_t phaseY = static_cast<int32_t>(std::lround((y - py) * kDiscPhases));
  if (phaseX == kDiscPhases) phaseX = 0, px += 1;
  if (phaseY == kDiscPhases) phaseY = 0, py += 1;
  const DiscKey key{radius, pen ? pen->widthF() : 0, brush.color().rgba(), pen ? pen->color().rgba() : 0u, phaseX,
                    phaseY};
  const DiscPicture& picture = DiscPictureFor(key, brush, pen);
  graphics_->drawImage(QPointF(px - picture.half - t.dx(), py - picture.half - t.dy()), picture.image);
}

void GdiplusSession::FillDiscAtPoint(DPoint point, double radius, const QBrush& brush) {
  FillEllipse(point.x - radius, point.y - radius, point.x + radius, point.y + radius, brush);
}

void GdiplusSession::DrawRect(double left, double top, double right, double bottom, const QPen& pen) {
  graphics_->setPen(pen);
  graphics_->setBrush(NoBrush());
  graphics_->drawRect(RectOf(left, top, right, bottom));
}

void GdiplusSession::FillRect(double left, double top, double right, double bottom, const QBrush& brush) {
  graphics_->fillRect(RectOf(left, top, right, bottom), brush);
}

void GdiplusSession::DrawRoundRect(double left, double top, double right, double bottom, double corner,
                                   const QPen& pen, const QBrush* brush) {
  if (corner == 0 || 2 * corner >= right - left || 2 * corner >= bottom - top) {
    if (brush) FillRect(left, top, right, bottom, *brush);
    DrawRect(left, top, right, bottom, pen);
    return;
  }
  // Four quarter arcs, each in a square of side corner, joined by the straight sides.
  const double h = corner / 2;
  int32_t n = ArcPoints(0, left + h, top + h, h, h, kPi, kPi / 2);
  n = ArcPoints(n, right - h, top + h, h, h, 3 * kPi / 2, kPi / 2);
  n = ArcPoints(n, right - h, bottom - h, h, h, 0, kPi / 2);
  n = ArcPoints(n, left + h, bottom - h, h, h, kPi / 2, kPi / 2);
  graphics_->setPen(pen);
  graphics_->setBrush(brush ? *brush : NoBrush());
  graphics_->drawPolygon(ScratchPoints(n).data(), n, Qt::OddEvenFill);
}

void GdiplusSession::DrawClippedLine(DPoint p0, DPoint p1, const QPen& pen) {
  if (!Win_ClipLineToRect(&p0, &p1, window_->clipRect)) return;
  graphics_->setPen(pen);
  graphics_->drawLine(QPointF(p0.x, p0.y), QPointF(p1.x, p1.y));
}

void GdiplusSession::DrawDoubleLine(DPoint p0, DPoint p1, double offset, const QPen& pen) {
  if (!Win_ClipLineToRect(&p0, &p1, window_->clipRect)) return;
  const double dx = p1.x - p0.x;
  const double dy = p1.y - p0.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return;  // a point has no direction to be offset across
  const double k = offset / length;
  const double wx = -dy * k;
  const double wy = dx * k;
  graphics_->setPen(pen);
  graphics_->drawLine(QPointF(p0.x + wx, p0.y + wy), QPointF(p1.x + wx, p1.y + wy));
  graphics_->drawLine(QPointF(p0.x - wx, p0.y - wy), QPointF(p1.x - wx, p1.y - wy));
}

void GdiplusSession::DrawLineWithArrowheads(DPoint a, bool arrowAtA, DPoint b, bool arrowAtB, double size,
                                            const QPen& pen) {
  static const double kCos30 = std::cos(kPi / 6);
  static const double kSin30 = std::sin(kPi / 6);
  QPainterPath& path = ScratchPath();
  path.moveTo(a.x, a.y);
  path.lineTo(b.x, b.y);
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length > 0) {
    const double ux = (b.x - a.x) / length;
    const double uy = (b.y - a.y) / length;
    const double tx = ux * kCos30 * size, ty = uy * kCos30 * size;
    const double wx = -uy * kSin30 * size, wy = ux * kSin30 * size;
    if (arrowAtA) {
      path.moveTo(a.x + wx + tx, a.y + wy + ty);
      path.lineTo(a.x, a.y);
      path.lineTo(a.x - wx + tx, a.y - wy + ty);
    }
    if (arrowAtB) {
      path.moveTo(b.x + wx - tx, b.y + wy - ty);
      path.lineTo(b.x, b.y);
      path.lineTo(b.x - wx - tx, b.y - wy - ty);
    }
  }
  graphics_->strokePath(path, pen);
}

namespace {
template <typename Point>
const QPointF* Converted(const Point* points, int32_t count) {
  std::vector<QPointF>& out = ScratchPoints(count);
  for (int32_t i = 0; i < count; ++i) out[size_t(i)] = QPointF(points[i].x, points[i].y);
  return out.data();
}
}  // namespace

void GdiplusSession::DrawPolygon(const QPointF* points, int32_t count, const QPen& pen) {
  if (count <= 0) return;
  graphics_->setPen(pen);
  graphics_->setBrush(NoBrush());
  graphics_->drawPolygon(points, count, Qt::OddEvenFill);
}

void GdiplusSession::DrawPolygon(const DPoint* points, int32_t count, const QPen& pen) {
  if (count > 0) DrawPolygon(Converted(points, count), count, pen);
}

void GdiplusSession::DrawPolygon(const INT_Point* points, int32_t count, const QPen& pen) {
  if (count > 0) DrawPolygon(Converted(points, count), count, pen);
}

void GdiplusSession::DrawLines(const QPointF* points, int32_t count, const QPen& pen) {
  if (count <= 0) return;
  graphics_->setPen(pen);
  graphics_->drawPolyline(points, count);
}

void GdiplusSession::DrawPolygon(const RenderPrim_PointType* points, int32_t count, const QPen& pen) {
  if (count > 0) DrawPolygon(Converted(points, count), count, pen);
}

void GdiplusSession::DrawLines(const DPoint* points, int32_t count, const QPen& pen) {
  if (count > 0) DrawLines(Converted(points, count), count, pen);
}

void GdiplusSession::DrawLines(const RenderPrim_PointType* points, int32_t count, const QPen& pen) {
  if (count > 0) DrawLines(Converted(points, count), count, pen);
}

void GdiplusSession::FillPolygon(const DPoint* points, int32_t count, const QBrush& brush) {
  if (count <= 0) return;
  graphics_->setPen(NoPen());
  graphics_->setBrush(brush);
  graphics_->drawPolygon(Converted(points, count), count, Qt::OddEvenFill);
}

void GdiplusSession::FillPolygon(const INT_Point* points, int32_t count, const QBrush& brush) {
  if (count <= 0) return;
  graphics_->setPen(NoPen());
  graphics_->setBrush(brush);
  graphics_->drawPolygon(Converted(points, count), count, Qt::OddEvenFill);
}

void GdiplusSession::SetRenderingOrigin(int32_t x, int32_t y) {
  // The painter's brush origin is in its own coordinates, the sketch's; the half pixel
  // puts the pattern's first cell on the device pixel that shows (x, y).
  graphics_->setBrushOrigin(QPointF(x - 0.5, y - 0.5));
}

void GdiplusSession::AnchorHatchAt(DPoint point) {
  if (window_->throttleCount > 2) return;
  SetRenderingOrigin(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y));
}

std::unique_ptr<ResourceImage> LoadResourceImage(const char* name, const char* type) {
  QFile file(QStringLiteral(":/%1/%2").arg(QString::fromUtf8(type), QString::fromUtf8(name)));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  auto picture = std::make_unique<ResourceImage>();
  picture->bytes = file.readAll();
  if (picture->bytes.isEmpty() || !picture->image.loadFromData(picture->bytes)) return nullptr;
  return picture;
}
