/*
 * Tests Draw and the pieces it is built from: band selection, the kind pick, the reach decision
 * and the decoy pick. Each test fills a DrawSetup with a stock and scripted random values, then
 * calls Draw or one piece. It checks the run fields and what was stored, logged and chained. A
 * scripted value of r chooses among shares laid end to end. Draw reads the stock back from its
 * file, so a second Draw continues from what the first one saved.
 */
#include "engine/draw.h"
#include "engine/data_files.h"
#include "engine/draw_picks.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/draw_setup.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Seconds since midnight. For example, Seconds(10, 29, 59) is 36000 + 1740 + 59 = 37799, which is
// the form SelectBand and the fake clock take.
constexpr int Seconds(int h, int m, int s) { return h * 3600 + m * 60 + s; }

// A stock of KindCount kinds with plenty of tickets each.
ProbabilityData LargeStock(int kinds, qint32 tickets = 1000) {
  // Every kind gets the same count and the share 1/kinds as both natural and draw probability, and
  // nothing is drawn yet. For example, LargeStock(6) holds 6000 tickets at 1/6 each.
  ProbabilityData p;
  for (int i = 0; i < kinds; ++i) {
    p.SetCount[i] = tickets;
    p.NaturalProb[i] = p.DrawProb[i] = 1.0f / kinds;
  }
  p.TotalCount = p.RemainingCount = kinds * tickets;
  return p;
}

TEST(Draw, OneKindOnlyAlwaysWinsItWithoutReach) {
  DrawSetup s;
  s.ctx.env.KindCount = 1;
  s.ctx.env.ReachPercent = 100;
  s.store(LargeStock(1, 5));
  for (int draw = 1; draw <= 5; ++draw) {
    // Even r = 0.999 on the last draw lands on kind 0, because it is the only kind with a share.
    s.random.fallback = draw == 5 ? 0.999 : 0.0;
    Draw(s.ctx);
    EXPECT_EQ(s.ctx.run.WinKind, 0);
    // The reach was decided, but no decoy can be found.
    EXPECT_EQ(s.ctx.run.ReachState, 0);
  }
  // Five tickets and five draws empty the stock, with no prompt needed for the empty last draw.
  EXPECT_EQ(s.stored().DrawnCount[0], 5);
  EXPECT_EQ(s.stored().RemainingCount, 0);
}

TEST(Draw, StepsOfAnOrdinaryDraw) {
  // The default stock here is the 79-ticket factory one, so one draw leaves 78.
  DrawSetup s;
  s.ctx.run.ScreenNo = 2;
  s.ctx.env.LogOn = -1;
  // Kind 0; reach (0 < 50), three-way (50 is not below 50); decoys kinds 1 and 2.
  s.random.script({0.0, 0.0, 0.5, 0.0, 0.0});
  Draw(s.ctx);
  EXPECT_EQ(s.ctx.run.WinKind, 0);
  EXPECT_EQ(s.ctx.run.ReachState, 2);
  EXPECT_EQ(s.ctx.run.DecoyKind1, 1);
  EXPECT_EQ(s.ctx.run.DecoyKind2, 2);
  EXPECT_EQ(s.ctx.run.DrawFlash, -1);
  EXPECT_EQ(s.ctx.run.LastKindExhausted, 0);
  const ProbabilityData after = s.stored();
  EXPECT_EQ(after.DrawnCount[0], 1);
  EXPECT_EQ(after.RemainingCount, 78);
  // Kind 0 had a single ticket, so its share falls to 0, and the others are worked out again from
  // the 78 left. Kind 1 keeps 3 of 78.
  EXPECT_EQ(after.DrawProb[0], 0.0f);
  EXPECT_FLOAT_EQ(after.DrawProb[1], 3.0f / 78);
  // A 32-byte record: the draw number padded to six places, the kind counted from 1, the fake
  // clock's time, and a mark for the reach.
  EXPECT_EQ(s.program.readFile(kLogFileName), QByteArray("1     1 2015/03/01 9:05:07  R 2 "));
  EXPECT_TRUE(s.program.prompter.calls.isEmpty());

  // The next draw continues from the file: kind 5 (0.99 is past the others), no reach, no flash.
  s.random.script({0.99, 0.99});
  s.random.fallback = 0.0;
  Draw(s.ctx);
  EXPECT_EQ(s.ctx.run.WinKind, 5);
  EXPECT_EQ(s.ctx.run.ReachState, 0);
  EXPECT_EQ(s.ctx.run.DrawFlash, 0);
  EXPECT_EQ(s.stored().RemainingCount, 77);
  // The second record starts 32 bytes in, and kind 5 is written as 6.
  EXPECT_EQ(s.program.readFile(kLogFileName).mid(32),
            QByteArray("2     6 2015/03/01 9:05:07      "));
}

TEST(Draw, LoggingOffWritesNoLog) {
  DrawSetup s;
  Draw(s.ctx);
  // With LogOn left at its default, Draw does not even create the log file.
  EXPECT_FALSE(QFile::exists(s.program.path(kLogFileName)));
}

TEST(Draw, LogRecordCarriesTheNumberOfThisDraw) {
  DrawSetup s;
  s.ctx.env.LogOn = -1;
  ProbabilityData p = LargeStock(6);
  // The draw number is taken from the stock's drawn counts: 16 already drawn makes this the 17th.
  p.DrawnCount[5] = 16;
  p.RemainingCount -= 16;
  s.store(p);
  Draw(s.ctx);
  EXPECT_EQ(s.program.readFile(kLogFileName).left(6), QByteArray("17    "));
}

// DisplayMode and DisplayDemoOnly use -1 for on and 0 for off. The field real says whether the
// second draw should change the stock and append to the log and chain.
struct DemonstrationCase {
  const char* name;
  qint16 displayMode;
  qint16 demoOnly;
  bool real;  // stored and logged
};

// A display-mode demonstration shows a draw that never happens: the stock, the
// log and its chain stay as they are, also beside a log that an older version
// had already given a demonstration record (a record like any other, which
// still verifies). A display-mode draw that is stored is a real draw.
TEST(Draw, DisplayModeDemonstrationLeavesStockLogAndChain) {
  // Only display mode together with demo-only leaves the files untouched. Turning either flag off
  // makes the draw real.
  const DemonstrationCase cases[] = {
      {"demonstration", -1, -1, false},
      {"display mode storing its draws", -1, 0, true},
      {"drawing mode", 0, -1, true},
  };
  for (const DemonstrationCase& c : cases) {
    for (const bool olderDemonstrationRecord : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (olderDemonstrationRecord ? ", older record" : ""));
      DrawSetup s;
      s.ctx.env.LogOn = -1;
      s.random.script({0.0});
      // With r = 0.0 the first draw takes kind 0's only ticket, so the second draw cannot win kind
      // 0 again.
      ASSERT_TRUE(Draw(s.ctx));
      qint64 records = 1;
      if (olderDemonstrationRecord) {
        // This extra record plays the older demonstration record. It goes through the ordinary
        // append, so the chain covers it and the verdict counts it.
        ASSERT_TRUE(AppendLogRecord(s.ctx, BuildLogRecord(2, 3, 0, s.program.clock.now())));
        ++records;
      }
      const QByteArray stock = s.program.readFile(kProbabilityFileName);
      const QByteArray log = s.program.readFile(kLogFileName);
      const QByteArray chain = s.program.readFile(kLogChainFileName);
      // The head code is captured before the second draw so the test can tell whether the chain
      // moved.
      const QString code = LogChainHeadCode(s.program.path(kLogFileName));

      s.ctx.env.DisplayMode = c.displayMode;
      s.ctx.env.DisplayDemoOnly = c.demoOnly;
      s.random.script({0.0});
      ASSERT_TRUE(Draw(s.ctx));
      EXPECT_EQ(s.ctx.run.WinKind, 1);  // kind 0 has its only ticket drawn
      EXPECT_EQ(s.program.readFile(kProbabilityFileName) != stock, c.real);
      if (c.real) {
        // The new record is numbered 2 even when the log already holds two records. The number
        // comes from the stock's one drawn ticket plus one, not from the log's length. Kind 1 is
        // written as 2.
        EXPECT_EQ(s.program.readFile(kLogFileName).mid(log.size(), 8), QByteArray("2     2 "));
        EXPECT_NE(LogChainHeadCode(s.program.path(kLogFileName)), code);
        ++records;
      } else {
        EXPECT_EQ(s.program.readFile(kLogFileName), log);
        EXPECT_EQ(s.program.readFile(kLogChainFileName), chain);
        EXPECT_EQ(LogChainHeadCode(s.program.path(kLogFileName)), code);
      }
      const ChainVerdict verdict = VerifyLogChainFiles(s.program.path(kLogFileName));
      EXPECT_EQ(verdict.status, ChainStatus::Ok);
      // The expected count is the first draw, plus the older record if one was added, plus the
      // second draw if it was real.
      EXPECT_EQ(verdict.records, records);
      EXPECT_TRUE(s.program.prompter.calls.isEmpty());
    }
  }
}

TEST(Draw, UnreadableDataFileIsRebuiltAndTheDrawGoesOn) {
  DrawSetup s;
  // Two short lines cannot be read as the data file. Draw keeps the damaged copy under a
  // time-stamped name, resets to the factory data, and still makes its draw.
  s.program.writeFile(kProbabilityFileName, "1\r\n2\r\n");
  s.random.script({0.0});
  Draw(s.ctx);
  EXPECT_EQ(s.program.prompter.texts(),
            (QStringList{
                QStringLiteral(
                    "確率データの再設定　(本数、任意、時間､本数帯確率)\n壊れたファイルを「KAKURITU."
                    "REC.damaged-20150301-090507」として残しました。"),
                QStringLiteral("抽選データを初期設定にしました。")}));
  // The draw that follows the rebuild is ordinary: kind 0 with r = 0.0, and 78 tickets left.
  EXPECT_EQ(s.stored().DrawnCount[0], 1);
  EXPECT_EQ(s.stored().RemainingCount, 78);
}

// Bands --------------------------------------------------------------------

struct BandCase {
  // Here now is the time in seconds since midnight, drawNo is put into CurrentDrawNo, and expected
  // is the band SelectBand should return.
  const char* name;
  int now;
  qint32 drawNo;
  int expected;
};

// Time band 1 runs 10:00–10:59:59 and time band 2 runs 10:30–12:00. Where the two overlap, the
// later band wins, so 10:29:59 is still band 1 and 10:59:59 is band 2.
TEST(DrawBands, WhichBandApplies) {
  ProbabilityData time;
  time.BandMode = 1;
  time.TimeBand1On = 1;
  time.TimeBand1Start = QTime(10, 0, 0);
  time.TimeBand1End = QTime(10, 59, 59);
  time.TimeBand2On = 1;
  time.TimeBand2Start = QTime(10, 30, 0);
  time.TimeBand2End = QTime(12, 0, 0);
  // Count bands are set too, but the time mode ignores them.
  time.CountBand1On = 1;
  time.CountBand1Start = 1;
  time.CountBand1End = 100;

  ProbabilityData count;
  count.BandMode = 2;
  count.CountBand1On = 1;
  count.CountBand1Start = 11;
  count.CountBand1End = 20;
  count.CountBand2On = 1;
  count.CountBand2Start = 20;
  count.CountBand2End = 30;

  // Here the start is later than the end. Neither 23:30 nor 00:30 falls in this band, so a band
  // never wraps past midnight.
  ProbabilityData overnight = time;
  overnight.TimeBand2On = 0;
  overnight.TimeBand1Start = QTime(23, 0, 0);
  overnight.TimeBand1End = QTime(1, 0, 0);

  const std::pair<const ProbabilityData*, BandCase> cases[] = {
      {&time, {"band start", Seconds(10, 0, 0), 1, kBandTime1}},
      {&time, {"band end", Seconds(10, 29, 59), 1, kBandTime1}},
      {&time, {"before", Seconds(9, 59, 59), 1, kBandNormal}},
      {&time, {"overlap: the later band", Seconds(10, 59, 59), 1, kBandTime2}},
      {&time, {"band 2 only", Seconds(11, 0, 0), 1, kBandTime2}},
      {&time, {"after both", Seconds(12, 0, 1), 1, kBandNormal}},
      {&overnight, {"23:30 in 23:00-01:00", Seconds(23, 30, 0), 1, kBandNormal}},
      {&overnight, {"00:30 in 23:00-01:00", Seconds(0, 30, 0), 1, kBandNormal}},
      {&count, {"draw 10", 0, 10, kBandNormal}},
      {&count, {"draw 11", 0, 11, kBandCount1}},
      {&count, {"draw 19", 0, 19, kBandCount1}},
      {&count, {"draw 20: the later band", 0, 20, kBandCount2}},
      {&count, {"draw 31", 0, 31, kBandNormal}},
  };
  for (const auto& [p, c] : cases) {
    ProbabilityData at = *p;
    at.CurrentDrawNo = c.drawNo;
    EXPECT_EQ(SelectBand(at, c.now, RuntimeValues()), c.expected) << c.name;
  }

  // With one count band, both ends count: 11 and 20 fall in 11–20, while 10 and 21 do not.
  ProbabilityData single = count;
  single.CountBand2On = 0;
  for (const auto& [drawNo, band] : {std::pair{10, kBandNormal}, std::pair{11, kBandCount1},
                                     std::pair{20, kBandCount1}, std::pair{21, kBandNormal}}) {
    single.CurrentDrawNo = drawNo;
    EXPECT_EQ(SelectBand(single, 0, RuntimeValues()), band) << "band 11-20, draw " << drawNo;
  }
}

// A simulation names its band outright, whatever the stock's bands say. A band number out of
// range, such as 9, gives the normal draw. An exhausted last kind forces the normal draw even
// during a simulation.
TEST(DrawBands, SimulationAndExhaustedLastKindOverrideTheBand) {
  ProbabilityData p;
  p.BandMode = 2;
  p.CountBand1On = 1;
  p.CountBand1Start = 1;
  p.CountBand1End = 10;
  RuntimeValues run;
  run.SimulationOn = -1;
  run.SimulationBand = kBandTime2;
  EXPECT_EQ(SelectBand(p, 0, run), kBandTime2);
  run.SimulationBand = 9;
  EXPECT_EQ(SelectBand(p, 0, run), kBandNormal);
  run.SimulationBand = kBandCount2;
  run.LastKindExhausted = -1;
  EXPECT_EQ(SelectBand(p, 0, run), kBandNormal);
}

// The clock is rounded to whole seconds: 10:59:59.4 is inside 10:00:00-10:59:59,
// 10:59:59.5 is 11:00:00 and outside. The last half second of the day rounds
// to 86400, which is the next midnight: a band of 00:00:00 holds it.
struct TimeBandDrawCase {
  // The band runs from start to end, now is a clock reading with a fraction of a second, and kind
  // is the winner expected with r = 0.5.
  QTime start;
  QTime end;
  double now;
  int kind;
};

TEST(DrawBands, TimeBandThroughTheDraw) {
  const QTime ten(10, 0, 0);
  const QTime elevenToOne(10, 59, 59);
  const QTime midnight(0, 0, 0);
  const TimeBandDrawCase cases[] = {
      {ten, elevenToOne, Seconds(10, 0, 0), 1},
      {ten, elevenToOne, Seconds(10, 59, 59), 1},
      {ten, elevenToOne, Seconds(10, 59, 59) + 0.4, 1},
      {ten, elevenToOne, Seconds(10, 59, 59) + 0.5, 5},
      {ten, elevenToOne, Seconds(11, 0, 0), 5},
      {ten, elevenToOne, Seconds(9, 59, 59), 5},
      {midnight, midnight, 86399.4, 5},
      {midnight, midnight, 86399.6, 1},
  };
  for (const TimeBandDrawCase& c : cases) {
    DrawSetup s;
    ProbabilityData p = FactoryProbabilityData();
    p.BandMode = 1;
    p.TimeBand1On = 1;
    p.TimeBand1Start = c.start;
    p.TimeBand1End = c.end;
    // Inside the band kind 1 is certain. Outside it, r = 0.5 falls in the factory shares: 0.5 × 79
    // = 39.5 lies past the running sum of 29 for kinds 0–4, so kind 5 wins.
    p.TimeBand1Prob[1] = 1.0f;
    p.TimeBand1Cap[1] = 3;
    s.store(p);
    s.program.clock.seconds = c.now;
    s.random.script({0.5});
    ASSERT_TRUE(Draw(s.ctx));
    EXPECT_EQ(s.ctx.run.WinKind, c.kind) << c.now;
  }
}

// A pick asks the clock only when the time of day can decide its band: a
// simulation of a whole stock must not read it once per ticket.
TEST(DrawBands, ClockIsReadOnlyWhenATimeBandCanApply) {
  // The field reads is the number of clock reads each pick should make. It is 1 only in time mode
  // with a time band on, no simulation and the last kind not exhausted.
  struct Case {
    const char* name;
    qint16 bandMode;
    qint16 band1On;
    qint16 band2On;
    qint16 simulationOn;
    qint16 lastKindExhausted;
    int reads;
  };
  const Case cases[] = {
      {"no bands", 0, 1, 1, 0, 0, 0},
      {"time bands, both off", 1, 0, 0, 0, 0, 0},
      {"time band 1 on", 1, 1, 0, 0, 0, 1},
      {"time band 2 on", 1, 0, 1, 0, 0, 1},
      {"count bands", 2, 1, 1, 0, 0, 0},
      {"simulation fixes the band", 1, 1, 1, -1, 0, 0},
      {"exhausted last kind forces band 1", 1, 1, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    DrawSetup s;
    s.ctx.prob = FactoryProbabilityData();
    s.ctx.prob.BandMode = c.bandMode;
    s.ctx.prob.TimeBand1On = c.band1On;
    s.ctx.prob.TimeBand2On = c.band2On;
    s.ctx.run.SimulationOn = c.simulationOn;
    s.ctx.run.LastKindExhausted = c.lastKindExhausted;
    s.random.script({0.5, 0.5, 0.5});
    // The read counter is cleared after setup, so only the three picks are counted.
    s.program.clock.secondsReads = 0;
    for (int pick = 0; pick < 3; ++pick) PickKind(s.ctx);
    EXPECT_EQ(s.program.clock.secondsReads, 3 * c.reads) << c.name;
  }
}

TEST(DrawBands, LastHalfSecondOfTheDayIsMidnight) {
  // The seconds are rounded half up, and 86400 wraps to 0. So 0.5 becomes 1, and 86399.5 becomes
  // 0.
  const std::pair<double, int> whole[] = {{0.0, 0},         {0.49, 0},    {0.5, 1},
                                          {86399.4, 86399}, {86399.5, 0}, {86399.999, 0}};
  for (const auto& [seconds, expected] : whole)
    EXPECT_EQ(WholeSecondsSinceMidnight(seconds), expected) << seconds;
}

// The band gives kinds 0–2 a share of 0.1 each and kinds 3 and 4 nothing. Any r past 0.3 therefore
// goes to kind 5, the last kind, which takes the remaining 0.7.
TEST(DrawBands, FirstKindsSummingToPointThreeLeaveTheRestToTheLastKind) {
  const std::pair<double, int> cases[] = {{0.0, 0},    {0.0999, 0},  {0.1001, 1},
                                          {0.2999, 2}, {0.30001, 5}, {0.99999, 5}};
  for (const auto& [r, kind] : cases) {
    DrawSetup s;
    ProbabilityData p = LargeStock(6);
    p.BandMode = 2;
    p.CountBand1On = 1;
    p.CountBand1Start = 1;
    p.CountBand1End = 100;
    p.CountBand1Prob = {0.1f, 0.1f, 0.1f, 0, 0, 0};
    p.CountBand1Cap.fill(1000);
    s.store(p);
    s.random.script({r});
    Draw(s.ctx);
    EXPECT_EQ(s.ctx.run.WinKind, kind) << r;
  }
}

// The test draws kind 0 from a stock where cap and drawnBefore are already set. It then checks the
// band share stored for kind 0 after that draw (bandProbAfter).
struct CapCase {
  qint32 cap;
  qint32 drawnBefore;
  float bandProbAfter;
};

// A cap counts every ticket of the kind drawn so far, inside the band or not.
TEST(DrawBands, CapStopsTheKindInsideTheBandOnly) {
  // After the draw, the band share is cleared once the kind's drawn count reaches the cap. Cap 2
  // with 0 drawn leaves 1 drawn, so 0.5 stays. Cap 2 with 1 drawn reaches 2, so it is cleared.
  // Five drawn earlier outside the band also count. Cap 0 still lets the ticket through, and the
  // share is cleared afterwards.
  const CapCase cases[] = {{0, 0, 0.0f}, {2, 0, 0.5f}, {2, 1, 0.0f}, {2, 5, 0.0f}};
  for (const CapCase& c : cases) {
    DrawSetup s;
    ProbabilityData p = LargeStock(6);
    p.DrawnCount[0] = c.drawnBefore;
    p.RemainingCount -= c.drawnBefore;
    p.BandMode = 2;
    p.CountBand1On = 1;
    p.CountBand1Start = 1;
    p.CountBand1End = 10000;
    p.CountBand1Prob[0] = 0.5f;
    p.CountBand1Cap[0] = c.cap;
    s.store(p);
    s.random.script({0.0});
    Draw(s.ctx);
    ASSERT_EQ(s.ctx.run.WinKind, 0);
    const ProbabilityData after = s.stored();
    EXPECT_EQ(after.CountBand1Prob[0], c.bandProbAfter) << c.cap << " " << c.drawnBefore;
    // Outside the band kind 0 can still be won.
    EXPECT_GT(after.DrawProb[0], 0.0f);
  }

  // Outside the band the capped kind is won again.
  DrawSetup s;
  ProbabilityData p = LargeStock(6);
  p.BandMode = 2;
  p.CountBand1On = 1;
  p.CountBand1Start = 1;
  // The band covers draw 1 only. The second draw is outside it, and r = 0.0 wins kind 0 through
  // the ordinary share even though its band share is cleared.
  p.CountBand1End = 1;
  p.CountBand1Prob[0] = 1.0f;
  s.store(p);
  s.random.fallback = 0.0;
  Draw(s.ctx);
  EXPECT_EQ(s.stored().CountBand1Prob[0], 0.0f);
  Draw(s.ctx);
  EXPECT_EQ(s.ctx.run.WinKind, 0);
  EXPECT_EQ(s.stored().DrawnCount[0], 2);
}

TEST(DrawBands, KindUsedUpInsideABandLeavesItsOwnBandsAndTheNormalDraw) {
  DrawSetup s;
  ProbabilityData p = LargeStock(6);
  p.SetCount[0] = 1;
  // Kind 0 has a single ticket, drawn while the clock is inside 9:00–11:00.
  p.TotalCount = p.RemainingCount = 5001;
  p.BandMode = 1;
  p.TimeBand1On = 1;
  p.TimeBand1Start = QTime(9, 0, 0);
  p.TimeBand1End = QTime(11, 0, 0);
  p.TimeBand1Prob[0] = p.TimeBand2Prob[0] = p.CountBand1Prob[0] = p.CountBand2Prob[0] = 0.5f;
  p.TimeBand1Cap[0] = 10;
  s.store(p);
  s.random.script({0.0});
  Draw(s.ctx);
  ASSERT_EQ(s.ctx.run.WinKind, 0);
  const ProbabilityData after = s.stored();
  EXPECT_EQ(after.TimeBand1Prob[0], 0.0f);
  EXPECT_EQ(after.TimeBand2Prob[0], 0.0f);
  // Only the time bands, which are the ones in use, lose kind 0. The count band shares stay at
  // 0.5, while the natural and draw shares drop to 0 because no ticket is left.
  EXPECT_EQ(after.CountBand1Prob[0], 0.5f);
  EXPECT_EQ(after.CountBand2Prob[0], 0.5f);
  EXPECT_EQ(after.NaturalProb[0], 0.0f);
  EXPECT_EQ(after.DrawProb[0], 0.0f);
}

// A kind without tickets is never handed out, whatever probability a band or
// a rounding remainder still gives it.
TEST(DrawBands, NoTicketIsDrawnThatDoesNotExist) {
  {
    // Kind 0 ran out in normal draws; the band still names it with certainty.
    DrawSetup s;
    // Kind 0's only ticket is already gone, yet the band still gives it 1.0. With r = 0.0 the draw
    // must still pass over it, here to kind 5.
    ProbabilityData p = LargeStock(6);
    p.SetCount[0] = 1;
    p.DrawnCount[0] = 1;
    p.TotalCount = 5001;
    p.RemainingCount = 5000;
    p.BandMode = 2;
    p.CountBand1On = 1;
    p.CountBand1Start = 1;
    p.CountBand1End = 100;
    p.CountBand1Prob[0] = 1.0f;
    p.CountBand1Cap[0] = 100;
    s.store(p);
    s.random.script({0.0});
    Draw(s.ctx);
    EXPECT_EQ(s.ctx.run.WinKind, 5);
    EXPECT_EQ(s.stored().DrawnCount[0], 1);
  }
  {
    // The last kind is used up and the others' stored shares add up to just
    // below 1: the rounding remainder must not go to the last kind.
    DrawSetup s;
    // The three shares add up to 0.9999999, and r = 0.99999999 lands beyond them. The draw gives
    // it to kind 2, the last kind with tickets left, and not to the used-up kind 3.
    s.ctx.env.KindCount = 4;
    ProbabilityData p;
    p.SetCount = {1, 1, 1, 2};
    p.DrawnCount = {0, 0, 0, 2};
    p.NaturalProb = {0.3333333f, 0.3333333f, 0.3333333f, 0};
    p.TotalCount = 5;
    p.RemainingCount = 3;
    s.store(p);
    s.random.script({0.99999999});
    Draw(s.ctx);
    EXPECT_EQ(s.ctx.run.WinKind, 2);
    EXPECT_EQ(s.stored().DrawnCount[3], 2);
  }
}

TEST(DrawBands, ExhaustedLastKindIgnoresBandsAndManualProbabilities) {
  DrawSetup s;
  s.ctx.env.KindCount = 3;
  ProbabilityData p;
  // Kind 2 is the last kind of three, and its single ticket is drawn. The manual shares would
  // favour kind 1, and so would the band covering the whole day.
  p.SetCount = {10, 10, 1};
  p.DrawnCount = {0, 0, 1};
  p.NaturalProb = {0.5f, 0.5f, 0};
  p.ManualProbOn = 1;
  p.DrawProb = {0.1f, 0.9f, 0};
  p.TotalCount = 21;
  p.RemainingCount = 20;
  p.BandMode = 1;
  p.TimeBand1On = 1;
  p.TimeBand1Start = QTime(0, 0, 0);
  p.TimeBand1End = QTime(23, 59, 59);
  p.TimeBand1Prob = {0, 1.0f, 0};
  p.TimeBand1Cap = {10, 10, 10};
  s.store(p);
  s.random.script({0.4});
  Draw(s.ctx);
  EXPECT_EQ(s.ctx.run.LastKindExhausted, -1);
  // The natural shares of 10/20 each apply, so r = 0.4 wins kind 0. That leaves 9 and 10 of 19,
  // giving kind 1 the share 10/19.
  EXPECT_EQ(s.ctx.run.WinKind, 0);
  // The manual values are replaced by the natural ones for this draw.
  EXPECT_FLOAT_EQ(s.stored().DrawProb[1], 10.0f / 19);
}

TEST(DrawBands, LastTicketOfTheStock) {
  DrawSetup s;
  ProbabilityData p = FactoryProbabilityData();
  // 49 of kind 5's 50 tickets are drawn, and it alone holds the one ticket left.
  p.DrawnCount = {1, 3, 5, 10, 10, 49};
  p.RemainingCount = 1;
  for (int i = 0; i < 5; ++i) p.NaturalProb[i] = p.DrawProb[i] = 0;
  p.NaturalProb[5] = p.DrawProb[5] = 1;
  s.store(p);
  s.random.script({0.999});
  Draw(s.ctx);
  EXPECT_EQ(s.ctx.run.WinKind, 5);
  // LastKindExhausted stays 0 on the draw that takes the final ticket.
  EXPECT_EQ(s.ctx.run.LastKindExhausted, 0);
  EXPECT_EQ(s.stored().RemainingCount, 0);
  EXPECT_EQ(s.stored().DrawnCount[5], 50);
}

// Reach ----------------------------------------------------------------------

struct ReachCase {
  // This reach case gives the screen, the screen-7 layout flag, ReachPercent, the random values to
  // feed in order, and the ReachState expected.
  const char* name;
  qint16 screenNo;
  qint16 screen7Horizontal;
  qint16 reachPercent;
  std::initializer_list<double> randoms;
  qint16 expected;
};

TEST(DrawReach, DecisionByScreen) {
  // On screens 1–4, 100 × r must be below ReachPercent, and a second r below the two-way percent
  // gives 1, otherwise 2. On the drums, a = ⌊100 r⌋ reaches when a ≤ ReachPercent, and b = ⌊100 r⌋
  // then walks the five shares. With shares of 20, b = 39 stays below the running 40 and gives
  // sort 2.
  const ReachCase cases[] = {
      {"screen 0 counts as 1-4, 0 %", 0, 0, 0, {0.0}, 0},
      {"screen 4, 0 %", 4, 0, 0, {0.0}, 0},
      {"screen 1, 50 %, 50 is not below 50", 1, 0, 50, {0.5}, 0},
      {"screen 3, two-way", 3, 0, 50, {0.4999, 0.4999}, 1},
      {"screen 2, three-way", 2, 0, 50, {0.4999, 0.5}, 2},
      {"screen 1, 100 %", 1, 0, 100, {0.9999, 0.0}, 1},
      {"drum, 0 %: a = 0 still reaches", 5, 0, 0, {0.0099, 0.0}, 1},
      {"drum, 0 %: a = 1 does not", 5, 0, 0, {0.01}, 0},
      {"drum, 50 %: a = 50 reaches", 6, 0, 50, {0.5099, 0.99}, 5},
      {"drum, 50 %: a = 51 does not", 6, 0, 50, {0.51}, 0},
      {"drum share walk: b = 39 is the second sort", 5, 0, 100, {0.0, 0.39}, 2},
      {"drum share walk: b = 40 is the third sort", 5, 0, 100, {0.0, 0.40}, 3},
      {"screen 7 vertical uses screen 5's shares", 7, 0, 100, {0.0, 0.0}, 1},
      {"screen 7 horizontal uses screen 6's shares", 7, 1, 100, {0.0, 0.0}, 5},
  };
  for (const ReachCase& c : cases) {
    DrawSetup s;
    s.ctx.run.ScreenNo = c.screenNo;
    s.ctx.run.Screen7Horizontal = c.screen7Horizontal;
    s.ctx.env.ReachPercent = c.reachPercent;
    s.ctx.env.ReachTwoChoicePercent = 50;
    s.ctx.env.Screen5ReachShare = {20, 20, 20, 20, 20};
    s.ctx.env.Screen6ReachShare = {0, 0, 0, 0, 100};
    s.random.script(c.randoms);
    DecideReach(s.ctx);
    EXPECT_EQ(s.ctx.run.ReachState, c.expected) << c.name;
    // A test that does not reach uses one value and one that reaches uses two, so taken must match
    // the script's length.
    EXPECT_EQ(s.random.taken, static_cast<int>(c.randoms.size())) << c.name;
  }
}

TEST(DrawReach, SharesSummingBelowAHundredShowNoReach) {
  ScriptedRandom random;
  random.script({0.0, 0.95});
  // The shares add up to 90, so b = 95 lands past all of them and shows no reach.
  EXPECT_EQ(PickDrumReachState(100, {30, 30, 30, 0, 0}, random), 0);
}

// With ReachPercent 0 the drum screens still decide for a reach in 1 draw of
// 100, screens 1-4 in none.
TEST(DrawReach, ZeroPercentOnScreensOneToFourAndOnTheDrums) {
  // Drum screens reach at a = 0 even at 0 %, which is 1 chance in 100. That is 1000 expected in
  // 100000 tries, with a standard deviation of √990 ≈ 31.5, so 158 is five deviations.
  SeededRandomSource random(7);
  EnvironmentData env;
  const std::array<qint16, 5> shares{20, 20, 20, 20, 20};
  const int n = 100000;
  int drum = 0;
  int flat = 0;
  for (int i = 0; i < n; ++i) {
    if (PickDrumReachState(0, shares, random) > 0) ++drum;
    if (PickReachState(env, random) > 0) ++flat;
  }
  EXPECT_EQ(flat, 0);
  // 1000 expected, standard deviation about 31.5: five of them either side.
  EXPECT_NEAR(drum, 1000, 158);
}

// Decoys ---------------------------------------------------------------------

struct DecoyCase {
  // KindReach holds a per-kind flag that allows a reach, and expected is the ReachState left after
  // PickDecoys.
  const char* name;
  qint16 screenNo;
  qint16 reachBefore;
  std::array<qint16, 12> kindReach;
  qint16 expected;
};

// Sorts 1 and 4 stay when the won kind or the first decoy allows a reach. Sorts 2 and 5 also
// accept the second decoy, while sort 4 ignores it.
TEST(DrawDecoys, ReachNeedsKindsThatAllowIt) {
  // Won kind 5; decoys: r = 0 gives kind 0, then kind 1.
  const DecoyCase cases[] = {
      {"flat two-way, neither", 2, 1, {0, 0, 1}, 0},
      {"flat two-way, the first decoy", 2, 1, {1, 0, 0}, 1},
      {"flat two-way, the kind won", 2, 1, {0, 0, 0, 0, 0, 1}, 1},
      {"flat three-way, the second decoy", 2, 2, {0, 1}, 2},
      {"flat three-way, none", 2, 2, {0, 0, 1}, 0},
      {"drum sort 4 is two-kind", 5, 4, {0, 1}, 0},
      {"drum sort 4, the first decoy", 6, 4, {1}, 4},
      {"drum sort 5 is three-kind", 7, 5, {0, 1}, 5},
      {"drum sort 5, none", 5, 5, {0, 0, 1}, 0},
  };
  for (const DecoyCase& c : cases) {
    DrawSetup s;
    s.ctx.prob = FactoryProbabilityData();
    s.ctx.env.KindReach = c.kindReach;
    s.ctx.run.ScreenNo = c.screenNo;
    s.ctx.run.WinKind = 5;
    s.ctx.run.ReachState = c.reachBefore;
    s.random.fallback = 0.0;
    PickDecoys(s.ctx);
    EXPECT_EQ(s.ctx.run.DecoyKind1, 0) << c.name;
    EXPECT_EQ(s.ctx.run.DecoyKind2, 1) << c.name;
    EXPECT_EQ(s.ctx.run.ReachState, c.expected) << c.name;
  }
}

TEST(DrawDecoys, OneHundredAndOneAttempts) {
  // With 100 misses, the next value 0.1 is the 101st try and finds kind 1. With 101 misses, the
  // search stops there and the value 0.1 is never read.
  for (const int misses : {100, 101}) {
    DrawSetup s;
    // The other kinds hold 0.5 between them: 0.9 finds none.
    s.ctx.prob.DrawProb = {0.5f, 0.25f, 0.25f};
    s.ctx.env.KindCount = 3;
    s.ctx.run.WinKind = 0;
    s.ctx.run.ReachState = 1;
    s.ctx.run.DecoyKind1 = 7;
    s.random.values.assign(misses, 0.9);
    s.random.values.push_back(0.1);
    s.random.fallback = 0.0;
    PickDecoys(s.ctx);
    if (misses == 100) {
      EXPECT_EQ(s.ctx.run.DecoyKind1, 1);
      EXPECT_EQ(s.ctx.run.DecoyKind2, 2);
      EXPECT_EQ(s.ctx.run.ReachState, 1);
    } else {
      // The search gave up: no reach, and the old decoy is left as it was.
      EXPECT_EQ(s.ctx.run.DecoyKind1, 7);
      EXPECT_EQ(s.ctx.run.ReachState, 0);
      EXPECT_EQ(s.random.taken, 101);
    }
  }
}

TEST(DrawDecoys, NoOtherKindWithProbabilityStopsAtOnce) {
  DrawSetup s;
  // Only the won kind has a share, so one value is taken and the reach is dropped at once.
  s.ctx.prob.DrawProb = {0, 1.0f, 0};
  s.ctx.env.KindCount = 3;
  s.ctx.run.WinKind = 1;
  s.ctx.run.ReachState = 2;
  PickDecoys(s.ctx);
  EXPECT_EQ(s.ctx.run.ReachState, 0);
  EXPECT_EQ(s.random.taken, 1);
}

TEST(DrawDecoys, UsedUpKindsAreNeverDecoys) {
  DrawSetup s;
  // A kind whose share is 0 takes no space among the shares. So r = 0.9999 lands on kind 2, and
  // kind 1 is skipped.
  s.ctx.prob.DrawProb = {0.5f, 0, 0.5f, 0, 0, 0};
  s.ctx.run.WinKind = 5;
  s.random.fallback = 0.0;
  s.random.script({0.0, 0.9999});
  PickDecoys(s.ctx);
  EXPECT_EQ(s.ctx.run.DecoyKind1, 0);
  EXPECT_EQ(s.ctx.run.DecoyKind2, 2);
}

}  // namespace
