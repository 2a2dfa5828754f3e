#pragma once

#include <QIcon>
#include <QString>

// The program's icon: "pomurika.png" or "pomurika.ico" from the program
// folder when one is there, else a small emblem drawn here, so that no
// window ever goes without one.
QIcon ProgramIcon(const QString& programFolder);
