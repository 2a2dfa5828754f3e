#pragma once

#include "engine/program_context.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The simulation: draws the whole remaining stock in memory with the draw's
// own rules, band by position in the run, and stores the result once when a
// run ends, so that a crash in the middle of a run leaves "KAKURITU.REC" as
// it was when the run started.
//
// Its draws are rehearsals: they never go into the drawing log or its chain,
// which list the event's real draws only. In the registration mode they
// become real when the dialog closes (keepStoredRuns), and only then are they
// logged, each as the real draw it now is.

// A line of the simulation's list: a result, or a band line before a result.
enum class SimulationMarker : qint8 {
  None,
  Time1Start,
  Time1End,
  Time2Start,
  Time2End,
  Count1Start,
  Count1End,
  Count2Start,
  Count2End,
};

// Kept small (the list of a 100,000-ticket run holds one per draw) and made
// into text only when shown or exported.
struct SimulationLine {
  qint32 value = 0;  // result: the counter after the draw; band line: the limit
                     // (seconds since midnight for a time band, a draw number otherwise)
  qint8 kindNo = 0;  // WinKind + 1
  qint8 reachState = 0;
  qint8 stars = 0;  // KindCount - WinKind: the first kind gets the most
  SimulationMarker marker = SimulationMarker::None;
};

// The list text: "      1    2 R1  ****" for a result (counter 7, three
// spaces, kind 2, space, reach 2, flash mark, space, stars), or the band's
// label followed by its limit, "任意設定確率１(本数帯開始)11".
QString SimulationLineText(const SimulationLine& line);
// A time as the Japanese system writes it: 9:05:07.
QString SimulationTimeText(const QTime& time);

// Draws before band 1, inside band 1, between the bands, inside band 2.
struct SimulationSegments {
  std::array<qint32, 4> lengths{};
  qint64 total() const;
};

// Whether a run asks the operator for the draws around time band 1 or 2.
bool AsksTimeBand1(const ProbabilityData& p);
bool AsksTimeBand2(const ProbabilityData& p);
// The lengths the ticket-number bands give: band 1 from CountBand1Start to
// CountBand1End, band 2 from CountBand2Start to CountBand2End of the run,
// band 2 at its own numbers also when band 1 is off. Other lengths 0.
SimulationSegments CountBandSegments(const ProbabilityData& p);
// The leading number of an input-box answer ("12", " 5本", "3.5", "-2",
// "1e3"), rounded half to even and kept within 32 bits; 0 when it starts with
// no number; nullopt for an empty answer.
std::optional<qint32> LeadingNumber(const QString& answer);

class Simulation {
 public:
  // Takes the opening snapshot of ctx.prob (counts, probabilities, band
  // probabilities, caps and band switches) as it stands now.
  explicit Simulation(ProgramContext& ctx);

  // Draws made since the opening or the last put-back.
  qint32 counter() const { return counter_; }

  // Starts a run over the stock remaining now.
  void startRun(const SimulationSegments& segments);
  bool running() const { return running_; }
  // RemainingCount when the run started, and the draws made in it so far.
  qint32 runLength() const { return runLength_; }
  qint32 runDone() const { return runDone_; }
  // Makes up to maxDraws draws of the run, appending their band lines and
  // results to out. Returns the number of draws made.
  int drawSome(int maxDraws, std::vector<SimulationLine>& out);
  // Ends the run (complete or stopped) and stores its stock, "KAKURITU.REC",
  // as one step of the drawing journal; when logging is on, the run's log
  // records are kept in memory for keepStoredRuns, not logged. Until putBack
  // or keepStoredRuns, the next start puts the opening stock back. False when
  // the step could not be made durable (it has said so): the run is then not
  // stored and ctx.prob holds the stock stored before it. A display-mode
  // demonstration (IsDemonstration) stores nothing.
  bool finishRun();

  // Puts the opening snapshot back, with RemainingCount following from the
  // counts put back, saves "KAKURITU.REC", sets the counter to 0 and drops
  // the records kept. The log is untouched: it never held the rehearsals.
  // False when the save failed; a stored run is then still put back by the
  // next draw or start (through the journal).
  bool putBack();
  // Keeps the stored runs as the stock (the registration mode): their draws
  // become real, and their log records (when logging is on) are appended
  // with their chain lines in the same journal step as the stock. From then
  // on the kept stock is what putBack returns to. False when that step could
  // not be made durable (it has said so): the draws are then not real and
  // the opening stock is put back, as closing without registration does.
  bool keepStoredRuns();

 private:
  int bandFor(qint64 n, std::vector<SimulationLine>& out) const;
  ProbabilityData putBackStock() const;
  // The stock the next start puts back while a run is stored (for the step
  // on disk now), else null.
  const ProbabilityData* realStockOnDisk(const ProbabilityData& real) const;

  ProgramContext& ctx_;
  ProbabilityData snapshot_;
  ProbabilityData storedStock_;  // the stock on disk: the opening one or the last run stored
  SimulationSegments segments_;
  qint32 counter_ = 0;
  qint32 runLength_ = 0;
  qint32 runDone_ = 0;
  bool running_ = false;
  bool runStored_ = false;    // a run is on disk that the next start would put back
  QByteArray runRecords_;     // this run's log records
  QByteArray storedRecords_;  // the log records of the runs stored since the last put-back
};
