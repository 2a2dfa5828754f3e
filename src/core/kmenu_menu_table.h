#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The menu bar of the main window as data: every menu, entry and separator
// with its control name, caption and the MenuHidden index that hides it.
struct KmenuEntryDef {
  const char* name;
  const char* caption;  // nullptr for a separator
  int hiddenIndex;      // -1 when no index hides it on its own
};

struct KmenuMenuDef {
  const char* name;
  const char* caption;
  std::vector<KmenuEntryDef> entries;
};

const std::vector<KmenuMenuDef>& KmenuMenus();

inline constexpr int kMenuHiddenCount = 26;

// The control names (entries, separators and whole menus) that the
// customisation hides for these MenuHidden values.
QSet<QString> KmenuHiddenNames(const std::array<qint16, kMenuHiddenCount>& menuHidden);
