// CFGXAppItem: the picture of a document's front page as an embedded item would show it.
// There is no embedding on this platform, so nothing serves the item to another program; what
// stays is its size rule and its drawing pass, which draw the page's visible area into any
// painter at the item's size (for picture export).
//
// Sizes of the item are in 0.01 mm; the document's size in screen pixels at 96 per inch.
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>

class QPainter;
class Win_FrontEndDocument;

// The content aspect of an item's presentation.
constexpr int32_t kDVASPECT_CONTENT = 1;

class CFGXAppItem {
 public:
  explicit CFGXAppItem(Win_FrontEndDocument* document) : m_pDocument(document) {}

  Win_FrontEndDocument* GetDocument() const { return m_pDocument; }
  // For the content aspect: the extent, made once from the document's size on the first
  // request; false for any other aspect.
  bool OnGetExtent(int32_t aspect, QSize* size);
  // The extent becomes the rectangle's size (pixels); whether it changed.
  bool SetExtentFromRect(const QRect& rect);
  // Draws the visible area of the document's front page over the painter's rectangle of
  // the extent's size (converted at the painter's device resolution): the background unless
  // it is white, then the page as output draws it. *size becomes the extent. False without
  // a page.
  bool OnDraw(QPainter* painter, QSize* size);
  QSize Extent() const { return m_sizeExtent; }

  // Screen pixels to 0.01 mm, rounded.
  static QSize ScreenLPtoHIMETRIC(const QSize& size);

 private:
  Win_FrontEndDocument* m_pDocument;
  QSize m_sizeExtent{0, 0};
};
