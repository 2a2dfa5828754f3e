#pragma once

#include <QString>

// The file choosers' filters are kept in the stored form the settings texts
// use: "画像ﾌｧｲﾙ(BMP/GIF/JPG)|*.BMP;*.GIF;*.JPG|すべて|*.*" (caption, patterns,
// caption, patterns, ...). This gives Qt's form, "caption (*.BMP *.bmp ...);;...",
// with every extension offered in both cases, since names on Linux keep their
// case and a picture called "a.jpg" must show under "*.JPG". "*.*" becomes "*".
// A text without "|" is returned as it is (already in Qt's form).
QString QtFileFilter(const QString& stored);
