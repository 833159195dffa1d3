// The web export: a book written as a JSON construction spec for the web viewer, alone or
// inside an HTML page made from a template with placeholders.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

struct Book;

// Writes the template into the stream with its placeholders filled: "{{NMB_Remote_Host}}",
// "{{NMB_JSON}}" (the whole book's construction spec), "{{NMB_Export_Date}}",
// "{{NMB_Exporter_Build_Number}}" and "{{NMB_Exporter_Build_Version}}"; other text goes
// through unchanged. With no template the template is "{{NMB_JSON}}", so the output is the
// bare JSON. The book's active page is current meanwhile. The result is the largest code
// of the JSON written (the page around it is written regardless) or of the stream.
int32_t WebExport_WriteHTMLPage(StreamID stream, Book* book, int32_t unused, const char16_t* documentName,
                                const char16_t* pictureFolder, const char* pageTemplate);
// The book's construction spec: the whole book (page index -1) or the one page. 0, 27 for a
// page index out of range (nothing written), 29 for a picture folder (pictures are written
// inline only), 100, 204 for a tool page that names no tool or a tool without givens, or the
// stream's error. The book is not changed, but its objects carry their export numbers.
int32_t saveAsJSON(StreamID stream, Book* book, int32_t pageIndex, const char16_t* documentName,
                   const char16_t* pictureFolder);
// The book's active page alone.
int32_t WebExport_WriteJSON(StreamID stream, Book* book, const char16_t* documentName,
                            const char16_t* pictureFolder);
// The template expander's callback for the five placeholders, in the order above; the fill
// data is the page writer's.
int32_t WebExport_FillPlaceholder(StreamID stream, int32_t placeholder, void* fillData);
// The HTML page template, made once per run: the program's support file when it has one,
// else the built-in page.
const char* WebExport_GetPageTemplate();
