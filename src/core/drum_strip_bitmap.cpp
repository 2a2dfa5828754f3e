/*
 * Builds, writes and checks the headers of the 24-bit uncompressed Windows bitmaps that hold the
 * drum strips. StripLayoutFor derives a new bitmap's row stride and pixel offset, WriteStripHeader
 * turns that layout into the 54 header bytes, and ParseStripHeader reads such bytes back into a
 * layout after checking them against the file's size. Every multi-byte field is little-endian,
 * through Put and Get.
 */
#include "core/drum_strip_bitmap.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kInfoHeaderSize = 40;

template <typename T>
void Put(char* at, T value) {
  qToLittleEndian(value, at);
}
template <typename T>
T Get(const char* at) {
  return qFromLittleEndian<T>(at);
}

}  // namespace

bool StripLayoutFor(int width, int height, StripBitmapLayout* layout) {
  if (width <= 0 || height <= 0) return false;
  // Each row is three bytes a pixel rounded up to a multiple of four: a width of 5 gives 15 bytes,
  // padded to 16.
  const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
  // The file size field is 32 bits, so the header and all rows together must fit in it.
  if (kStripHeaderSize + stride * height > 0xFFFFFFFFLL) return false;
  *layout = {width, height, true, stride, kStripHeaderSize};
  return true;
}

void WriteStripHeader(const StripBitmapLayout& layout, char header[kStripHeaderSize]) {
  std::memset(header, 0, kStripHeaderSize);
  const quint32 imageBytes = static_cast<quint32>(layout.stride * layout.height);
  header[0] = 'B';
  header[1] = 'M';
  Put<quint32>(header + 2, kStripHeaderSize + imageBytes);
  Put<quint32>(header + 10, kStripHeaderSize);
  Put<quint32>(header + 14, kInfoHeaderSize);
  Put<qint32>(header + 18, layout.width);
  Put<qint32>(header + 22, layout.bottomUp ? layout.height : -layout.height);
  Put<quint16>(header + 26, 1);   // planes
  Put<quint16>(header + 28, 24);  // bits per pixel
  Put<quint32>(header + 30, 0);   // no compression
  Put<quint32>(header + 34, imageBytes);
  Put<qint32>(header + 38, 3780);  // 96 dots per inch
  Put<qint32>(header + 42, 3780);
}

bool ParseStripHeader(const char header[kStripHeaderSize], qint64 fileSize,
                      StripBitmapLayout* layout) {
  if (header[0] != 'B' || header[1] != 'M') return false;
  const quint32 pixelStart = Get<quint32>(header + 10);
  const quint32 infoSize = Get<quint32>(header + 14);
  const qint32 width = Get<qint32>(header + 18);
  const qint32 storedHeight = Get<qint32>(header + 22);
  if (infoSize < kInfoHeaderSize || pixelStart < 14 + infoSize) return false;
  if (Get<quint16>(header + 26) != 1 || Get<quint16>(header + 28) != 24 ||
      Get<quint32>(header + 30) != 0)
    return false;
  // A stored height of INT32_MIN is refused because negating it would overflow.
  if (width <= 0 || storedHeight == 0 || storedHeight == INT32_MIN) return false;
  StripBitmapLayout read;
  read.width = width;
  read.height = storedHeight < 0 ? -storedHeight : storedHeight;
  read.bottomUp = storedHeight > 0;
  read.stride = (qint64(width) * 3 + 3) / 4 * 4;
  read.pixelStart = pixelStart;
  // Computed in 64 bits, so a large height cannot wrap the end of the rows below fileSize.
  if (read.pixelStart + read.stride * read.height > fileSize) return false;
  *layout = read;
  return true;
}
