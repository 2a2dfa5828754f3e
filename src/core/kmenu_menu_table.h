#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The entries that act, by the control names the menu's form gives them.
namespace KmenuEntry {
inline constexpr char Screen1[] = "F08";
inline constexpr char Screen2[] = "F01";
inline constexpr char Screen3[] = "F30";
inline constexpr char Screen4[] = "F31";
inline constexpr char Screen5[] = "F32";
inline constexpr char Screen6[] = "F33";
inline constexpr char Screen7[] = "F34";
inline constexpr char StatusTable[] = "F07";
inline constexpr char Quit[] = "F05";
inline constexpr char PrizeKinds[] = "S05";
inline constexpr char TicketCounts[] = "S10";
inline constexpr char Behaviour[] = "S30";
inline constexpr char Sounds[] = "S35";
inline constexpr char Simulation[] = "SP15";
inline constexpr char DrawingLog[] = "SP20";
inline constexpr char DisplayMode[] = "SP25";
inline constexpr char StartScreen[] = "SP27";
inline constexpr char SharedStock[] = "SP28";
inline constexpr char Customisation[] = "SP35";
inline constexpr char FactorySettings[] = "SP40";
inline constexpr char Screen1Look[] = "SS12";
inline constexpr char Screen1Flash[] = "SS13";
inline constexpr char Screen1Steps[] = "SS15";
inline constexpr char Screen2Boxes[] = "SS22";
inline constexpr char Screen2Flash[] = "SS23";
inline constexpr char Screen2Steps[] = "SS25";
inline constexpr char Screen3Text[] = "SS31";
inline constexpr char Screen3Pictures[] = "SS32";
inline constexpr char Screen3Flash[] = "SS33";
inline constexpr char Screen3Steps[] = "SS35";
inline constexpr char Screen4Text[] = "SS41";
inline constexpr char Screen4Pictures[] = "SS42";
inline constexpr char Screen4Flash[] = "SS43";
inline constexpr char Screen4Steps[] = "SS45";
inline constexpr char Screen5Text[] = "SS51";
inline constexpr char Screen5Pictures[] = "SS52";
inline constexpr char Screen5Flash[] = "SS53";
inline constexpr char Screen5Drum[] = "SS55";
inline constexpr char Screen6Text[] = "SS61";
inline constexpr char Screen6Pictures[] = "SS62";
inline constexpr char Screen6Flash[] = "SS63";
inline constexpr char Screen6Drum[] = "SS65";
inline constexpr char Screen7Drums[] = "SS71";
inline constexpr char Help[] = "H01";
inline constexpr char Version[] = "H02";
}  // namespace KmenuEntry

// The menu bar of the main window as data: every menu, entry and separator
// with its control name, caption and the MenuHidden index that hides it.
// Every access key (the letter after '&') is unique within the bar and within
// each menu, so that Alt and a letter always reaches one place.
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
