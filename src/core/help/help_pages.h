#pragma once

#include <QString>

// Which page of the program's help belongs to which window (by the window's
// object name). A window without a page of its own gets the index.
QString HelpPageFor(const QString& windowName);

inline const QString kHelpIndexPage = QStringLiteral("index.html");

// The folder of the help pages beside the program.
QString HelpFolder(const QString& programFolder);
