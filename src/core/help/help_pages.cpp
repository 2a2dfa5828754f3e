/*
 * Maps a window's name to the help page that describes it, and names the help subfolder of a
 * program folder.
 */
#include "core/help/help_pages.h"

#include <QDir>
#include <QHash>

QString HelpPageFor(const QString& windowName) {
  // The table is built once, on the first call, and shared by every later call.
  static const QHash<QString, QString> pages = [] {
    QHash<QString, QString> map;
    // Each window of a group maps to the same page; a name listed twice keeps the last page.
    const auto add = [&map](std::initializer_list<const char*> windows, const char* page) {
      for (const char* window : windows)
        map.insert(QString::fromLatin1(window), QString::fromLatin1(page));
    };
    add({"Kmenu"}, "menu.html");
    add({"POMU_M1", "POMU_M2", "POMU_M3", "POMU_M4", "POMU_M5", "POMU_M6", "POMU_M7"},
        "drawing.html");
    add({"HITHYO"}, "status.html");
    add({"KSET01"}, "kinds.html");
    add({"KAKURITU", "RndFRMA", "RndFRMB"}, "tickets.html");
    add({"PMCHK01", "PMCHK02", "KANPLAY", "CTSSET7", "CTSSET1", "CTSSET2", "CTSSET3", "KANSOK",
         "K_VERFRM"},
        "tools.html");
    add({"KSET02", "KSET03", "KSET04", "KSET05", "PMS15", "BSET02", "KSET33", "PMS25", "KSET32",
         "GMSET01", "GMSET02", "KSET35", "PMS45", "PMS55", "PMS65", "PMS75"},
        "settings.html");
    return map;
  }();
  // Any name not listed gets the help index page.
  return pages.value(windowName, kHelpIndexPage);
}

QString HelpFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("help"));
}
