// The picture groups of an exported selection. Each group is drawn into an SVG generator of
// its own, so that the records of one object stay together whatever the renderers do with
// the painter's state; what is drawn outside groups (the background) goes to the base
// fragment. The document is joined at the end: the base first, then the groups in the
// order they were opened. Each fragment's ids get a prefix of their own, since every
// generator numbers its gradients and patterns from 1.
//
// One recording at a time: pictures are made on the user-interface thread, one call each.
#include "port/render/metafile_groups.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <memory>
#include <vector>

#include "books/print_scale.h"
#include "port/render/drawing_window.h"
#include "porvane/os_services.h"

namespace {

struct Fragment {
  QByteArray bytes;
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QSvgGenerator> generator;
  GraphicsBindingPtr binding;  // owns the painter on the generator
};

struct Group {
  INT_Rect bounds;
  QByteArray body;
};

struct Recording {
  OS_DrawingWindow* window = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::unique_ptr<QPainter> basePainter;
  Fragment base;
  Fragment open;
  INT_Rect openBounds{};
  bool groupOpen = false;
  GraphicsBinding* outer = nullptr;  // the binding the open group stands in for
  bool outerWasGdi = false;
  std::vector<Group> groups;
};

std::unique_ptr<Recording>& Current() {
  static std::unique_ptr<Recording> recording;
  return recording;
}

// A painter on a new generator of the picture's size.
std::unique_ptr<QPainter> StartFragment(Fragment& fragment, int32_t width, int32_t height) {
  fragment.buffer = std::make_unique<QBuffer>(&fragment.bytes);
  fragment.generator = std::make_unique<QSvgGenerator>();
  fragment.generator->setOutputDevice(fragment.buffer.get());
  fragment.generator->setSize(QSize(width, height));
  fragment.generator->setViewBox(QRect(0, 0, width, height));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(fragment.generator.get())) return nullptr;
  return painter;
}

// What a generator wrote between its root's start tag and end tag, without its title and
// description, every id of it prefixed.
QByteArray FragmentBody(const QByteArray& svg, const QByteArray& prefix) {
  const qsizetype root = svg.indexOf("<svg");
  const qsizetype start = root < 0 ? -1 : svg.indexOf('>', root);
  const qsizetype end = svg.lastIndexOf("</svg>");
  if (start < 0 || end <= start) return {};
  QByteArray body = svg.mid(start + 1, end - start - 1);
  for (const auto& [open, close] : {std::pair{"<title>", "</title>"}, std::pair{"<desc>", "</desc>"}}) {
    const qsizetype from = body.indexOf(open);
    const qsizetype to = from < 0 ? -1 : body.indexOf(close, from);
    if (to >= 0) body.remove(from, to + qsizetype(std::char_traits<char>::length(close)) - from);
  }
  body.replace("id=\"", "id=\"" + prefix);
  body.replace("url(#", "url(#" + prefix);
  body.replace("href=\"#", "href=\"#" + prefix);
  return body.trimmed();
}

void CloseOpenGroup(Recording& r) {
  if (!r.groupOpen) return;
  OS_DrawingWindow* window = r.window;
  // A renderer that left the group's painter lent takes it back first.
  if (window->binding == r.open.binding.get() && window->api == kDrawAPI_GDI) RetargetRenderingAPI(window, kDrawAPI_GDIPlus);
  OS_Draw_FreeGraphicsBinding(std::move(r.open.binding));
  r.open.generator.reset();
  r.open.buffer.reset();
  const QByteArray prefix = "o" + QByteArray::number(static_cast<qlonglong>(r.groups.size() + 1)) + "_";
  r.groups.push_back(Group{r.openBounds, FragmentBody(r.open.bytes, prefix)});
  r.open.bytes.clear();
  r.groupOpen = false;
  OS_Draw_SetCurrentBinding(window, r.outer);
  if (r.outerWasGdi && window->api == kDrawAPI_GDIPlus) RetargetRenderingAPI(window, kDrawAPI_GDI);
  r.outer = nullptr;
}

QByteArray Number(double v) { return QByteArray::number(v, 'f', 2); }

}  // namespace

bool Win_Metafile_BeginRecording(OS_DrawingWindow* window, int32_t width, int32_t height, int32_t frameWidth,
                                 int32_t frameHeight) {
  std::unique_ptr<Recording>& current = Current();
  if (current || !window || width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return false;
  auto r = std::make_unique<Recording>();
  r->window = window;
  r->width = width;
  r->height = height;
  r->frameWidth = frameWidth;
  r->frameHeight = frameHeight;
  r->basePainter = StartFragment(r->base, width, height);
  if (!r->basePainter) return false;
  OS_Draw_AttachGraphics(window, r->basePainter.get());
  current = std::move(r);
  return true;
}

bool Win_Metafile_IsRecording(const OS_DrawingWindow* window) { return Current() && Current()->window == window; }

QByteArray Win_Metafile_EndRecording(OS_DrawingWindow* window) {
  std::unique_ptr<Recording>& current = Current();
  if (!current || current->window != window) return {};
  Recording& r = *current;
  CloseOpenGroup(r);
  if (window->api == kDrawAPI_GDI) RetargetRenderingAPI(window, kDrawAPI_GDIPlus);
  OS_Draw_DetachGraphics(window);
  r.basePainter->end();
  r.basePainter.reset();
  r.base.generator.reset();
  r.base.buffer.reset();

  QByteArray svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\" "
         "baseProfile=\"tiny\" width=\"" +
         Number(r.frameWidth / 100.0) + "mm\" height=\"" + Number(r.frameHeight / 100.0) + "mm\" viewBox=\"0 0 " +
         QByteArray::number(r.width) + " " + QByteArray::number(r.height) + "\">\n";
  svg += "<title>Drafton</title>\n<desc>Drafton</desc>\n";
  svg += FragmentBody(r.base.bytes, "b_") + "\n";
  for (const Group& group : r.groups) {
    svg += "<g data-bounds=\"" + QByteArray::number(group.bounds.left) + " " + QByteArray::number(group.bounds.top) +
           " " + QByteArray::number(group.bounds.right) + " " + QByteArray::number(group.bounds.bottom) + "\">\n";
    svg += group.body + "\n</g>\n";
  }
  svg += "</svg>\n";
  current.reset();
  return svg;
}

void OS_Metafile_BeginGroup(OS_DrawingWindow* window, MemRef, const INT_Rect* bounds) {
  std::unique_ptr<Recording>& current = Current();
  if (!current || current->window != window) return;
  Recording& r = *current;
  CloseOpenGroup(r);
  std::unique_ptr<QPainter> painter = StartFragment(r.open, r.width, r.height);
  if (!painter) {
    r.open = Fragment{};
    return;
  }
  // The group's rectangle in the picture's own units, where its drawing lands, as the
  // renderers place what they draw.
  r.openBounds = !bounds ? INT_Rect{} : Print_IsPrinting() ? Print_MapRectToPage(*bounds) : *bounds;
  r.outer = window->binding;
  r.outerWasGdi = window->api == kDrawAPI_GDI;
  if (r.outerWasGdi) RetargetRenderingAPI(window, kDrawAPI_GDIPlus);
  r.open.binding = OS_Draw_NewGraphicsBinding(std::move(painter));
  OS_Draw_SetCurrentBinding(window, r.open.binding.get());
  r.groupOpen = true;
}

void OS_Metafile_EndGroup(OS_DrawingWindow* window, MemRef) {
  std::unique_ptr<Recording>& current = Current();
  if (!current || current->window != window) return;
  CloseOpenGroup(*current);
}
