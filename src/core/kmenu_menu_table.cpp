#include "core/kmenu_menu_table.h"

const std::vector<KmenuMenuDef>& KmenuMenus() {
  static const std::vector<KmenuMenuDef> menus = {
      {"F00",
       "プレイ(&A)",
       {{"F08", "抽選１(&A)", 0},
        {"F01", "抽選２(&B)", 1},
        {"F30", "抽選３(&C)", 2},
        {"F31", "抽選４(&D)", 3},
        {"F32", "抽選５(&E)", 4},
        {"F33", "抽選６(&F)", 5},
        {"F34", "抽選７(&G)", 6},
        {"F04", nullptr, -1},
        {"F07", "当選状況(&E)", 7},
        {"F09", nullptr, 7},
        {"F05", "終了(&Q)", -1}}},
      {"S00",
       "共通(&B)",
       {{"S05", "種類(&A)", 8},
        {"S10", "本数設定(&B)", 9},
        {"S25", nullptr, -1},
        {"S30", "動作(&C)", 10},
        {"S35", "ｻｳﾝﾄﾞ(&D)", 11}}},
      {"SP10",
       "特殊(&C)",
       {{"SP15", "ｼｭﾐﾚｰｼｮﾝ(&A)", 12},
        {"SP20", "ﾛｸﾞ(&B)", 13},
        {"SP25", "ﾃﾞｨｽﾌﾟﾚｲ(&C)", 14},
        {"SP27", "起動(&D)", 15},
        {"SP28", "共有在庫(&G)", -1},
        {"SP30", nullptr, -1},
        {"SP35", "ｶｽﾀﾏｲｽﾞ(&E)", -1},
        {"SP40", "設定初期化(&F)", 16}}},
      {"SS10",
       "設定1(&C)",
       {{"SS12", "画面(&A)", -1}, {"SS13", "点滅(&B)", -1}, {"SS15", "動作(&C)", -1}}},
      {"SS20",
       "設定2(&D)",
       {{"SS22", "画面(&A)", -1}, {"SS23", "点滅(&B)", -1}, {"SS25", "動作(&C)", -1}}},
      {"SS30",
       "設定3(&E)",
       {{"SS31", "画面(&A)", -1},
        {"SS32", "画像(&B)", -1},
        {"SS33", "点滅(&C)", -1},
        {"SS35", "動作(&D)", -1}}},
      {"SS40",
       "設定4(&F)",
       {{"SS41", "画面(&A)", -1},
        {"SS42", "画像(&B)", -1},
        {"SS43", "点滅(&C)", -1},
        {"SS45", "動作(&D)", -1}}},
      {"SS50",
       "設定5(&G)",
       {{"SS51", "画面(&A)", -1},
        {"SS52", "画像(&B)", -1},
        {"SS53", "点滅(&C)", -1},
        {"SS55", "動作(&D)", -1}}},
      {"SS60",
       "設定6(&H)",
       {{"SS61", "画面(&A)", -1},
        {"SS62", "画像(&B)", -1},
        {"SS63", "点滅(&C)", -1},
        {"SS65", "動作(&D)", -1}}},
      {"SS70", "設定7(&I)", {{"SS71", "動作(&A)", -1}}},
      {"H00", "ヘルプ(&J)", {{"H01", "ヘルプ(&H)", 24}, {"H02", "バージョン表示(&A)", 25}}},
  };
  return menus;
}

QSet<QString> KmenuHiddenNames(const std::array<qint16, kMenuHiddenCount>& menuHidden) {
  const auto hidden = [&](std::initializer_list<int> indices) {
    for (int i : indices)
      if (menuHidden[static_cast<size_t>(i)] != 1) return false;
    return true;
  };
  QSet<QString> names;
  for (const KmenuMenuDef& menu : KmenuMenus())
    for (const KmenuEntryDef& entry : menu.entries)
      if (entry.hiddenIndex >= 0 && hidden({entry.hiddenIndex}))
        names.insert(QString::fromLatin1(entry.name));

  if (hidden({8, 9}) || hidden({10, 11})) names.insert(QStringLiteral("S25"));
  if (hidden({8, 9, 10, 11})) names.insert(QStringLiteral("S00"));
  if (hidden({12, 13, 14, 15}) || hidden({16})) names.insert(QStringLiteral("SP30"));
  static const char* const kSettingMenus[] = {"SS10", "SS20", "SS30", "SS40",
                                              "SS50", "SS60", "SS70"};
  for (int i = 0; i < 7; ++i)
    if (hidden({17 + i})) names.insert(QString::fromLatin1(kSettingMenus[i]));
  if (hidden({24, 25})) names.insert(QStringLiteral("H00"));
  return names;
}
