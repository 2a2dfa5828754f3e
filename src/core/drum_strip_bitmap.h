#pragma once

#include <QtGlobal>

// The layout of a 24-bit uncompressed Windows bitmap, as the drum strips are
// stored: a 14-byte file header, a 40-byte information header, then the rows,
// each padded to four bytes, bottom row first (or top row first when the
// stored height is negative).
constexpr int kStripHeaderSize = 54;

struct StripBitmapLayout {
  int width = 0;
  int height = 0;
  bool bottomUp = true;
  qint64 stride = 0;      // bytes per row, padding included
  qint64 pixelStart = 0;  // file offset of the first stored row

  // The stored row (0 = first in the file) of the picture's row y (0 = top).
  int fileRow(int y) const { return bottomUp ? height - 1 - y : y; }
  qint64 rowOffset(int storedRow) const { return pixelStart + storedRow * stride; }
};

// The layout for a picture of width x height; false when such a bitmap
// cannot be written (a size above the format's 32-bit limits).
bool StripLayoutFor(int width, int height, StripBitmapLayout* layout);
// The header of a bitmap with this layout.
void WriteStripHeader(const StripBitmapLayout& layout, char header[kStripHeaderSize]);
// Reads a header; false unless it is a 24-bit uncompressed bitmap whose rows
// all lie within fileSize bytes.
bool ParseStripHeader(const char header[kStripHeaderSize], qint64 fileSize,
                      StripBitmapLayout* layout);
