/*
 * Checks how the display for the audience screens is picked and kept: the saved file is parsed
 * into a display name, and that name together with the main window's display index chooses an
 * index among the displays present. The displays' names are made distinct before a choice, and the
 * choice is saved to and read back from the program folder. A read that cannot use the file falls
 * back to automatic without a message, and a failed save warns once and leaves both the file and
 * the choice in memory as they were.
 */
#include "engine/audience_display.h"
#include "support/failing_file_calls.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <optional>

namespace {

// Display names as the system lists them; the chosen display is returned as an index into such a
// list.
const QStringList kOne = {"eDP-1"};
const QStringList kTwo = {"eDP-1", "HDMI-1"};
const QStringList kThree = {"eDP-1", "HDMI-1", "DP-2"};

}  // namespace

// The file as it is on disk (none, ours, damaged) through to the display the
// screens open on, for every way the displays and the main window can stand.
TEST(AudienceDisplay, ChoiceFromTheFileAndTheDisplays) {
  struct Case {
    const char* what;
    QStringList displays;
    int mainWindow;  // -1: not shown yet
    std::optional<QByteArray> file;
    const char* stored;  // what the file holds: empty for automatic or damaged
    // The index the audience screens open on, or -1 when there is no display at all.
    int expected;
  };
  // With two displays, an automatic or unusable choice picks the one the main window is not on:
  // main window 0 gives 1, 1 gives 0. An index such as 5 that is out of range is treated like a
  // window not yet shown, giving 1.
  const Case cases[] = {
      {"no display at all", {}, -1, std::nullopt, "", -1},
      {"one display, automatic", kOne, 0, std::nullopt, "", 0},
      {"one display, another one named", kOne, 0, "[Monitor]\nDisplay=HDMI-1\n", "HDMI-1", 0},
      {"two, main window on the first", kTwo, 0, "[Monitor]\nDisplay=\n", "", 1},
      {"two, main window on the second", kTwo, 1, std::nullopt, "", 0},
      {"two, main window not shown yet: it opens on the primary", kTwo, -1, std::nullopt, "", 1},
      {"main window on a display that is gone meanwhile", kTwo, 5, std::nullopt, "", 1},
      {"named display present, even under the main window", kTwo, 1, "[Monitor]\nDisplay=HDMI-1\n",
       "HDMI-1", 1},
      {"named display gone: automatic", kTwo, 0, "[Monitor]\nDisplay=DP-9\n", "DP-9", 1},
      {"three, main window on the third", kThree, 2, std::nullopt, "", 0},
      {"three, named third", kThree, 0, "[Monitor]\nDisplay=DP-2\n", "DP-2", 2},
      {"Windows line ends and spaces", kTwo, 1, "[Monitor]\r\n  display = eDP-1 \r\n", "eDP-1", 0},
      {"name in another case is another display", kTwo, 0, "[Monitor]\nDisplay=hdmi-1\n", "hdmi-1",
       1},
      {"damaged: not UTF-8", kTwo, 1, "[Monitor]\nDisplay=HDMI-\xff\xfe\n", "", 0},
      {"damaged: control characters", kTwo, 1, QByteArray("Display=HDMI-1\0x", 16), "", 0},
      {"damaged: no key", kTwo, 0, "HDMI-1\n", "", 1},
      {"damaged: a name far too long", kTwo, 0, "Display=" + QByteArray(300, 'H') + "\n", "", 1},
      {"empty file", kTwo, 0, "", "", 1},
  };
  for (const Case& c : cases) {
    // No file at all is read as an empty name, the same as automatic, without parsing anything.
    const QString chosen = c.file ? ParseAudienceDisplayFile(*c.file) : QString();
    EXPECT_EQ(chosen, QString::fromUtf8(c.stored)) << c.what;
    // The parsed name goes in as it is, so a named display that is absent falls back to the
    // automatic choice.
    EXPECT_EQ(ChooseAudienceDisplay(c.displays, c.mainWindow, chosen), c.expected) << c.what;
  }
}

// Two X screens of one server both call themselves "screen": the second must
// still be the one chosen.
TEST(AudienceDisplay, DisplaysSharingANameAreToldApart) {
  // Repeated names get "#1", "#2" in the order they appear; names that occur once are left
  // unchanged.
  const QStringList twoScreens = DistinctDisplayNames({"screen", "screen"});
  EXPECT_EQ(twoScreens, (QStringList{"screen#1", "screen#2"}));
  EXPECT_EQ(ChooseAudienceDisplay(twoScreens, 1, "screen#2"), 1);
  EXPECT_EQ(DistinctDisplayNames({"DP-1", "HDMI-1", "DP-1"}),
            (QStringList{"DP-1#1", "HDMI-1", "DP-1#2"}));
  EXPECT_EQ(DistinctDisplayNames(kTwo), kTwo);
}

TEST(AudienceDisplay, SavedChoiceReadsBack) {
  // Backslashes, Japanese text, an "=" in the name and the empty name (automatic) must all survive
  // the round trip.
  for (const QString& name : {QStringLiteral("HDMI-1"), QStringLiteral("\\\\.\\DISPLAY2"),
                              QStringLiteral("モニター=2"), QString()}) {
    TestProgram program;
    // A save also updates the choice held in memory.
    ASSERT_TRUE(SaveAudienceDisplayChoice(program.ctx, name));
    EXPECT_EQ(program.ctx.audienceDisplay, name);
    EXPECT_EQ(ReadAudienceDisplayChoice(program.ctx), name);
  }
  EXPECT_EQ(AudienceDisplayFileBytes("HDMI-1"), "[Monitor]\nDisplay=HDMI-1\n");
}

// With no file, and with a symbolic link in the file's place, the choice is automatic and nothing
// is shown to the operator.
TEST(AudienceDisplay, MissingFileOrLinkInItsPlaceIsAutomatic) {
  TestProgram program;
  EXPECT_EQ(ReadAudienceDisplayChoice(program.ctx), QString());
  program.writeFile("elsewhere.ini", "[Monitor]\nDisplay=HDMI-1\n");
  ASSERT_TRUE(QFile::link(program.path("elsewhere.ini"), program.path(kAudienceDisplayFileName)));
  EXPECT_EQ(ReadAudienceDisplayChoice(program.ctx), QString());
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

// A failed save says so and changes nothing: the old file and the choice in
// memory stay, and no temporary file is left.
TEST(AudienceDisplay, FailedSaveKeepsTheOldChoice) {
  TestProgram program;
  ASSERT_TRUE(SaveAudienceDisplayChoice(program.ctx, "eDP-1"));
  // From here on every write fails as on a full disk.
  FailingFileCalls full(FailingFileCalls::Step::Write, ENOSPC);
  program.ctx.fileCalls = &full;

  EXPECT_FALSE(SaveAudienceDisplayChoice(program.ctx, "HDMI-1"));

  EXPECT_EQ(program.ctx.audienceDisplay, "eDP-1");
  EXPECT_EQ(program.readFile(kAudienceDisplayFileName), AudienceDisplayFileBytes("eDP-1"));
  // Only the old file remains, so the temporary file of the failed save was removed.
  EXPECT_EQ(QDir(program.folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{kAudienceDisplayFileName});
  // Exactly one warning, naming the program folder.
  ASSERT_EQ(program.prompter.calls.size(), 1);
  const auto& said = program.prompter.calls[0];
  EXPECT_TRUE(said.text.startsWith("抽選画面のモニター設定を保存できません！\n"))
      << said.text.toStdString();
  EXPECT_TRUE(said.text.contains(QDir::toNativeSeparators(program.folder.path())));
  EXPECT_EQ(said.icon, MessageIcon::Warning);
}
