#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// Every picture the program shows from a file (BMP, GIF, JPEG) is read here.
// Only what is shown is decoded: the size comes from the file's header, and a
// picture is decoded straight to the size of the box it fills, so a large
// photograph never sits in memory at full size.

// The size of the picture in path, read without decoding it; invalid when the
// file is missing or is not a picture.
QSize PictureFileSize(const QString& path);

// The picture in path stretched to size (its own size when size is empty);
// part, when given, is the rectangle of the file's picture to read, in the
// file's pixels. A null image when the file is missing or cannot be read.
QImage LoadPicture(const QString& path, QSize size = {}, QRect part = {});

// Pictures read in order, each stretched to size, stopping at the first that
// fails.
struct PictureBatch {
  std::vector<QImage> pictures;  // those read before the failure
  int firstFailure = -1;         // index into the paths, -1 when all were read
};
PictureBatch LoadPictures(const QStringList& paths, QSize size);
