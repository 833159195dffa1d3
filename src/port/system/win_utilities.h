// Small services of the platform layer that the front end shares: where a packed DIB's
// pixels start, the printers there are, and the system's version text.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The offset of the pixel bits of a packed DIB of size bytes: behind the header (its size is
// the header's first field), its colour table and, for bit-field compression, the three
// masks. -1 when the header cannot be read or the bits would start at or past the end.
int64_t Win_DIBBitsPointer(const uint8_t* dib, uint32_t size);
// The names of the printers the system offers, the default one first; empty for none.
QStringList Win_EnumPrinters();
// The system's version text: its product name and its kernel, at most capacity - 1 code
// units and a 0.
void Win_GetOSVersionText(char16_t* text, int32_t capacity);
