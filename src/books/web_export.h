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
// The HTML page template, made once per run.
const char* WebExport_GetPageTemplate();
