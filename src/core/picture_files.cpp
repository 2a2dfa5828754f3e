#include "core/picture_files.h"

#include <QFileInfo>
#include <QImageReader>

QSize PictureFileSize(const QString& path) {
  if (!QFileInfo(path).isFile()) return {};
  QImageReader reader(path);
  reader.setAutoTransform(false);
  // Content decides, not the name: a BMP called .gif is still a picture.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return {};
  return reader.size();
}

QImage LoadPicture(const QString& path, QSize size, QRect part) {
  if (!QFileInfo(path).isFile()) return {};
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return {};
  if (part.isValid()) reader.setClipRect(part);
  if (!size.isEmpty()) reader.setScaledSize(size);
  // QImageReader clips and scales itself where a format's reader cannot.
  return reader.read();
}

PictureBatch LoadPictures(const QStringList& paths, QSize size) {
  PictureBatch batch;
  for (int i = 0; i < paths.size(); ++i) {
    // Kinds that share a file share its picture.
    const int same = static_cast<int>(paths.indexOf(paths[i]));
    QImage picture =
        same < i ? batch.pictures[static_cast<size_t>(same)] : LoadPicture(paths[i], size);
    if (picture.isNull()) {
      batch.firstFailure = i;
      break;
    }
    batch.pictures.push_back(std::move(picture));
  }
  return batch;
}
