/*
 * Describes the main window's menu bar as a fixed table and turns the customisation's MenuHidden
 * values into the set of control names to hide. KmenuMenus builds the table once, on its first
 * call, and every later call returns the same vector. KmenuHiddenNames first walks that table for
 * entries that carry their own index. It then adds separators and whole menus whose visibility
 * depends on several indices together.
 */
#include "core/kmenu_menu_table.h"

const std::vector<KmenuMenuDef>& KmenuMenus() {
  // A function-local static, so the table is built on first use and shared by reference. The F09
  // separator carries index 7 like the status table entry, so both vanish together.
  static const std::vector<KmenuMenuDef> menus = {
      {"F00",
       "プレイ(&A)",
       {{KmenuEntry::Screen1, "抽選１(&A)", 0},
        {KmenuEntry::Screen2, "抽選２(&B)", 1},
        {KmenuEntry::Screen3, "抽選３(&C)", 2},
        {KmenuEntry::Screen4, "抽選４(&D)", 3},
        {KmenuEntry::Screen5, "抽選５(&E)", 4},
        {KmenuEntry::Screen6, "抽選６(&F)", 5},
        {KmenuEntry::Screen7, "抽選７(&G)", 6},
        {"F04", nullptr, -1},
        {KmenuEntry::StatusTable, "当選状況(&H)", 7},
        {"F09", nullptr, 7},
        {KmenuEntry::Quit, "終了(&Q)", -1}}},
      {"S00",
       "共通(&B)",
       {{KmenuEntry::PrizeKinds, "種類(&A)", 8},
        {KmenuEntry::TicketCounts, "本数設定(&B)", 9},
        {"S25", nullptr, -1},
        {KmenuEntry::Behaviour, "動作(&C)", 10},
        {KmenuEntry::Sounds, "ｻｳﾝﾄﾞ(&D)", 11}}},
      {"SP10",
       "特殊(&C)",
       {{KmenuEntry::Simulation, "ｼｭﾐﾚｰｼｮﾝ(&A)", 12},
        {KmenuEntry::DrawingLog, "ﾛｸﾞ(&B)", 13},
        {KmenuEntry::DisplayMode, "ﾃﾞｨｽﾌﾟﾚｲ(&C)", 14},
        {KmenuEntry::StartScreen, "起動(&D)", 15},
        {KmenuEntry::SharedStock, "共有在庫(&G)", -1},
        {"SP30", nullptr, -1},
        {KmenuEntry::Customisation, "ｶｽﾀﾏｲｽﾞ(&E)", -1},
        {KmenuEntry::FactorySettings, "設定初期化(&F)", 16}}},
      {"SS10",
       "設定1(&K)",
       {{KmenuEntry::Screen1Look, "画面(&A)", -1},
        {KmenuEntry::Screen1Flash, "点滅(&B)", -1},
        {KmenuEntry::Screen1Steps, "動作(&C)", -1}}},
      {"SS20",
       "設定2(&D)",
       {{KmenuEntry::Screen2Boxes, "画面(&A)", -1},
        {KmenuEntry::Screen2Flash, "点滅(&B)", -1},
        {KmenuEntry::Screen2Steps, "動作(&C)", -1}}},
      {"SS30",
       "設定3(&E)",
       {{KmenuEntry::Screen3Text, "画面(&A)", -1},
        {KmenuEntry::Screen3Pictures, "画像(&B)", -1},
        {KmenuEntry::Screen3Flash, "点滅(&C)", -1},
        {KmenuEntry::Screen3Steps, "動作(&D)", -1}}},
      {"SS40",
       "設定4(&F)",
       {{KmenuEntry::Screen4Text, "画面(&A)", -1},
        {KmenuEntry::Screen4Pictures, "画像(&B)", -1},
        {KmenuEntry::Screen4Flash, "点滅(&C)", -1},
        {KmenuEntry::Screen4Steps, "動作(&D)", -1}}},
      {"SS50",
       "設定5(&G)",
       {{KmenuEntry::Screen5Text, "画面(&A)", -1},
        {KmenuEntry::Screen5Pictures, "画像(&B)", -1},
        {KmenuEntry::Screen5Flash, "点滅(&C)", -1},
        {KmenuEntry::Screen5Drum, "動作(&D)", -1}}},
      {"SS60",
       "設定6(&H)",
       {{KmenuEntry::Screen6Text, "画面(&A)", -1},
        {KmenuEntry::Screen6Pictures, "画像(&B)", -1},
        {KmenuEntry::Screen6Flash, "点滅(&C)", -1},
        {KmenuEntry::Screen6Drum, "動作(&D)", -1}}},
      {"SS70", "設定7(&I)", {{KmenuEntry::Screen7Drums, "動作(&A)", -1}}},
      {"H00",
       "ヘルプ(&J)",
       {{KmenuEntry::Help, "ヘルプ(&H)", 24}, {KmenuEntry::Version, "バージョン表示(&A)", 25}}},
  };
  return menus;
}

QSet<QString> KmenuHiddenNames(const std::array<qint16, kMenuHiddenCount>& menuHidden) {
  // True only when every listed index holds exactly 1; any other value keeps the name shown.
  const auto hidden = [&](std::initializer_list<int> indices) {
    for (int i : indices)
      if (menuHidden[static_cast<size_t>(i)] != 1) return false;
    return true;
  };
  QSet<QString> names;
  // Names with hiddenIndex -1 never enter the set here: SharedStock, Customisation and the F04
  // separator, for example.
  for (const KmenuMenuDef& menu : KmenuMenus())
    for (const KmenuEntryDef& entry : menu.entries)
      if (entry.hiddenIndex >= 0 && hidden({entry.hiddenIndex}))
        names.insert(QString::fromLatin1(entry.name));

  // The separator between the two pairs goes when either side is wholly hidden, so no separator is
  // left at an edge. For example, 8=1, 9=1 and 10=0 hides S25 but keeps Behaviour.
  if (hidden({8, 9}) || hidden({10, 11})) names.insert(QStringLiteral("S25"));
  if (hidden({8, 9, 10, 11})) names.insert(QStringLiteral("S00"));
  // SP30 goes when every indexed entry above it is hidden, or when FactorySettings below it is.
  if (hidden({12, 13, 14, 15}) || hidden({16})) names.insert(QStringLiteral("SP30"));
  static const char* const kSettingMenus[] = {"SS10", "SS20", "SS30", "SS40",
                                              "SS50", "SS60", "SS70"};
  // Index 17+i hides kSettingMenus[i] whole; index 19, for example, hides SS30.
  for (int i = 0; i < 7; ++i)
    if (hidden({17 + i})) names.insert(QString::fromLatin1(kSettingMenus[i]));
  if (hidden({24, 25})) names.insert(QStringLiteral("H00"));
  return names;
}
