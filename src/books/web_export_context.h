// The state of one web-export run, reached by every writer routine through the JSON writer's
// context field. The run owns it (a zero-filled local); the object writers read the book,
// tool mode and the per-object flags, and keep the label-written flag and the tool's
// coordinate system in it.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Book;
struct JSONWriter;

// The per-object flag of an object whose hidden state a show button can change.
constexpr uint32_t kWebObjectInfo_LatentVisibility = 1;

struct WebExportContext {
  Book* book;
  const char16_t* documentName;   // the caller's; not read
  const char16_t* pictureFolder;  // none: pictures go inline
  int32_t scrollLimited;          // the current page has two scroll-limiter points
  INT_Point scrollLimiters[2];
  int32_t toolMode;               // a tool is being written
  GObj toolCoordSys;              // in tool mode, the first coordinate system not built on a given
  int32_t startPage;
  int32_t pagesWritten;
  int32_t labelWritten;           // the current object got a "label" item
  const int32_t* pageList;        // book indices of the ordinary pages exported, in book order
  int32_t pageCount;
  int32_t preferencesPage;        // book index, or -1
  uint32_t* perObjectInfo;        // one flag word per object of the current page, by export number - 1
  int32_t perObjectCount;
  const void* currentTool;        // in tool mode, the tool being written
};

// The run's context of a writer whose context field holds it.
WebExportContext* WebExport_ContextOf(const JSONWriter* writer);
