#include "engine/durable_file.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// What a killed save leaves behind goes with the next save of the same file;
// everything else in the program folder stays, however alike its name.
TEST(DurableFile, NextSaveRemovesOnlyLeftoversOfThatFile) {
  struct Case {
    const char* name;
    bool removed;
  };
  const Case cases[] = {
      {"KAKURITU.REC.ZikyCm", true},  // as QSaveFile names its temporary file
      {"KAKURITU.REC.a1B2c3", true},   {"KAKURITU.REC.bak", false},  // the operator's copy
      {"KAKURITU.REC.ZikyCmX", false},                               // seven characters
      {"KAKURITU.REC.Ziky-m", false},  {"KAKURITU.RECAbCdEf", false},
      {"kakuritu.rec.ZikyCm", false},  // another file where names keep case
      {"KANKYOU.REC.ZikyCm", false},   // the other settings file's: its own save clears it
      {"XKAKURITU.REC.ZikyCm", false},
  };
  TestProgram program;
  for (const Case& c : cases) program.writeFile(c.name, "left over");
  ASSERT_TRUE(QDir(program.folder.path()).mkdir("KAKURITU.REC.Folder"));

  program.ctx.prob = FactoryProbabilityData();
  ASSERT_TRUE(SaveProbabilityData(program.ctx));

  for (const Case& c : cases) EXPECT_EQ(QFile::exists(program.path(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(QFileInfo(program.path("KAKURITU.REC.Folder")).isDir());
  ProbabilityData read;
  EXPECT_TRUE(ReadProbabilityFile(program.path(kProbabilityFileName), read));
  EXPECT_TRUE(program.prompter.calls.isEmpty());
}

TEST(DurableFile, LeftoverSymbolicLinkIsNotFollowedOrRemoved) {
  TestProgram program;
  program.writeFile("precious.txt", "keep me");
  ASSERT_TRUE(QFile::link(program.path("precious.txt"), program.path("KAKURITU.REC.AbCdEf")));
  EXPECT_EQ(RemoveLeftoverSaveFiles(program.path(kProbabilityFileName)), 0);
  EXPECT_EQ(program.readFile("precious.txt"), "keep me");
  EXPECT_TRUE(QFileInfo(program.path("KAKURITU.REC.AbCdEf")).isSymLink());
}

}  // namespace
