// The small shared services. Everything read from a packed DIB is checked against its size
// first: the block may come from a document or another program.
#include "port/system/win_utilities.h"

#include <QPrinterInfo>
#include <QSysInfo>
#include <algorithm>

namespace {

// Finds where a packed DIB's pixels start from its little-endian header fields, lists the printers
// and writes a bounded version text. The read helpers join single bytes, so an unaligned block
// works, but they check no bounds: the caller must first compare the header's size with the block.
uint32_t Read32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kBitFieldsCompression = 3;

}  // namespace

int64_t Win_DIBBitsPointer(const uint8_t* dib, uint32_t size) {
  if (!dib || size < 4) return -1;
  const uint32_t header = Read32(dib);
  if (header < kCoreHeaderBytes || header > size) return -1;
  int64_t offset = header;
  if (header == kCoreHeaderBytes) {
    const uint16_t bits = Read16(dib + 10);
    // The 12-byte header is followed by 3-byte colours: 8 bits per pixel give 3 << 8 = 768 bytes,
    // so the pixels start at 780.
    if (bits <= 8) offset += int64_t{3} << bits;
  } else {
    if (header < kInfoHeaderBytes) return -1;
    const uint16_t planes = Read16(dib + 12), bits = Read16(dib + 14);
    const uint32_t compression = Read32(dib + 16), used = Read32(dib + 32);
    const int64_t product = int64_t{planes} * bits;
    // A used count of 0 means the full table up to 8 bits, 40 + 4 * 256 = 1064, and no table at 24
    // bits.
    const int64_t colors = used ? int64_t{used} : (product <= 8 ? int64_t{1} << product : 0);
    offset += 4 * colors;
    if (compression == kBitFieldsCompression) offset += 12;
  }
  return offset < size ? offset : -1;
}

QStringList Win_EnumPrinters() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  const QString preferred = QPrinterInfo::defaultPrinterName();
  // Removing the name before prepending it keeps the default printer from appearing twice.
  if (!preferred.isEmpty() && names.removeOne(preferred)) names.prepend(preferred);
  return names;
}

void Win_GetOSVersionText(char16_t* text, int32_t capacity) {
  if (!text || capacity <= 0) return;
  const QString version = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                          QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')');
  const qsizetype n = std::min<qsizetype>(version.size(), capacity - 1);
  for (qsizetype i = 0; i < n; ++i) text[i] = version.at(i).unicode();
  text[n] = 0;
}
