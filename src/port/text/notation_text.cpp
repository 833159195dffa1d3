/*
 * Flattens a notation tree in two runs of the stream writer, the first without a buffer to count
 * the bytes.
 */
#include "port/text/notation_text.h"

#include <QByteArray>

#include "mfs/mfs_stream.h"
#include "porvane/os/os_text.h"

QString Win_NotationPlainText(MemRef notation) {
  if (!notation) return {};
  MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, kTextEncoding_UTF8};
  const int32_t count = MFS_StreamOut(notation, nullptr, &options);
  if (count <= 0) return {};
  // The spare byte is cut off again before decoding.
  QByteArray bytes(count + 1, '\0');
  MFS_StreamOut(notation, bytes.data(), &options);
  bytes.truncate(count);
  return QString::fromUtf8(bytes);
}
