#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct EnvironmentData;
struct ProgramContext;

// The picture of a prize kind. Where the operator has chosen a file of their
// own, that file is shown within its box, its proportions kept. Where not, the
// program makes the picture itself from the kind's current name and colours,
// at the size it is shown, so that a renamed kind never shows a picture
// carrying another kind's name and a 4K screen gets a sharp one.
//
// "Not chosen" is told from the stored path alone, so that the settings file
// keeps its layout: an empty path, or the file name of one of the pictures the
// program comes with ("sample<n>.gif" for screen 3's boxes, "w<n>.gif" for the
// drums), wherever it lies.
bool IsMadeKindPicture(const QString& storedPath);

// The kind's own colours of a made picture: by its place in the list, grey for
// a miss (class 2).
struct KindColours {
  QRgb deep = 0;
  QRgb light = 0;
  QRgb ink = 0;
  QRgb outline = 0;
};
KindColours KindPictureColours(const EnvironmentData& e, int kind);

// The made picture of kind (0-based), exactly size: its name on its colours,
// the name as large as the picture takes it.
QImage MakeKindPicture(const EnvironmentData& e, int kind, QSize size);

// The largest size with picture's proportions that fits in box.
QSize FitWithin(QSize picture, QSize box);

// The picture of kind for a box of size box, storedPath being its stored
// path: made at the box's size, or the operator's file decoded at the largest
// size with its own proportions that fits (smaller than box on one side, to
// be centred by the caller). A null image when the operator's file cannot be
// read.
QImage KindPicture(const EnvironmentData& e, const QString& storedPath, int kind, QSize box);

// Where a picture of size is centred in area.
QRect CentredIn(QSize size, const QRect& area);

// The drum strips carry what they were built from beside them
// ("drmwork.kinds"): the cell size, the kind count, and per kind its picture's
// file or, for a made picture, the name and class it shows. A strip built for
// other names is out of date even when its size still fits.
QByteArray DrumPictureStamp(const EnvironmentData& e, QSize cellSize);
inline const QString kDrumStampFileName = QStringLiteral("drmwork.kinds");
// True when the stamp beside the strips is the one the current kinds give.
bool DrumStripsFitKinds(const ProgramContext& ctx);
// Written after both strips were saved, removed before a build starts, so a
// build cut short leaves the strips out of date rather than wrongly current.
bool SaveDrumPictureStamp(const ProgramContext& ctx);
void RemoveDrumPictureStamp(const ProgramContext& ctx);

// Builds the drum strips (through ctx.hooks.rebuildDrumPictures, with only a
// progress window) when the kinds' names or pictures changed since they were
// built. Run before a screen that shows the strips opens. True when the
// strips fit the kinds afterwards, or there is nothing to build them with.
bool BringDrumStripsUpToDate(ProgramContext& ctx);
