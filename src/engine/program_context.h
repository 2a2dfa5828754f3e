#pragma once

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/environment_data.h"
#include "engine/probability_data.h"
#include "engine/prompter.h"
#include "engine/random_source.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// What a rebuild of the settings leaves to the window layer, which opens the
// windows for it: the drum strips to build for the screen, and the drum
// speeds to measure (each measurement saves the settings).
struct SettingsFollowUp {
  bool rebuildDrumStrips = false;
  bool measureDrumSpeeds = false;
};

struct KeptJournal;

// Values that live for the run and are never stored.
struct RuntimeValues {
  qint16 ScreenNo = 0;           // drawing screen 1-7 the menu opened last
  qint16 StatusFromMenu = 0;     // 1 when the winning-status table came from the menu
  qint16 SimulationOn = 0;       // -1 while the simulation draws
  qint16 SimulationBand = 1;     // band the simulation forces (1-5)
  qint16 Screen7Horizontal = 0;  // 1 when screen 7 runs its horizontal drum
  QString LogPath;               // the drawing log
  QString VolumeCommand;         // program that opens the system volume control
  QString SystemName;            // the system the program runs on, by its own name
  qint16 PasswordOk = 0;
  // The drum speed measurement: DrumSpeedSetup is -1 while screen 5 or 6
  // opens only to measure. DrumSpeedSetupOrigin says who asked: 0 the
  // settings rebuild (the screen saves the speeds), 1 a drum behaviour dialog
  // (the speeds stay in memory for the dialog, nothing is saved).
  qint16 DrumSpeedSetup = 0;
  qint16 DrumSpeedSetupOrigin = 0;

  // Results of the last draw.
  qint16 WinKind = 0;
  qint16 DecoyKind1 = 0;
  qint16 DecoyKind2 = 0;
  qint16 ReachState = 0;
  qint16 DrawFlash = 0;
  qint16 LastKindExhausted = 0;

  // True while the program folder cannot be written: the data files are then
  // read where they can be, defaults stand in silently for the rest, and
  // nothing is rebuilt on disk.
  bool ReadOnlyFolder = false;
  // The drawing journal (draw_journal.h): the number of its newest step (-1
  // until it is first read in this run), whether the stock that step wrote
  // still waits for its flush, and whether a step may be left half carried
  // out on the files (a failed undo), so that the next draw replays it first.
  qint64 JournalSequence = -1;
  bool JournalStockUnflushed = false;
  bool JournalNeedsReplay = true;
  // The journal file, kept open from its first use for the run.
  std::shared_ptr<KeptJournal> Journal;
  // The stock file as found (StockFilePath) and the program folder it was found in.
  QString StockPath;
  QString StockPathFolder;
  // The data-file problem the operator was last told of, so that a problem
  // that lasts is reported once rather than at every activation of the menu.
  // Cleared by the next successful save.
  QString DataFileProblem;
  // The settings file's problem last told (a folder or a file that cannot be
  // opened in its place): told once a run, not again at each window that
  // reads the settings. Cleared when the settings are read.
  QString SettingsProblemTold;
  // True while the drum strips on disk may not fit the screen (a rebuild
  // failed or was declined): the settings are then saved with SavedScreenSize
  // 0 x 0, so that the next start sees a changed screen and tries again.
  bool DrumStripsOutdated = false;
  // True while the drum strips are built because the kinds' names or
  // pictures changed since the last build, or the drums are measured before
  // the first drum screen of a first start: no message, only the work shown.
  bool PictureBuildQuiet = false;
  // Set by each load of the drawing data when the stock in memory must not be
  // drawn from (StockMayBeDrawn): defaults not on disk, or tickets in rows
  // beyond the kinds in use.
  bool StockNotDrawable = false;
  // Left by every rebuild of the settings until the window layer has done it.
  SettingsFollowUp FollowUp;
};

// Windows that one part of the window layer opens for another (a drawing
// screen asks for its strips to be rebuilt). Each hook may be empty; the
// composition root fills them. The engine itself opens no window.
struct ProgramHooks {
  // Size in pixels of the display the drawing screens open on (the audience
  // display). Empty: 1024 x 768.
  std::function<QSize()> screenSize;
  // Opens the drum picture dialog modally so that it rebuilds the drum strips.
  // True when both strips were built and saved.
  std::function<bool()> rebuildDrumPictures;
  // Runs the drum speed measurement of screen 5 or 6, which saves by itself.
  std::function<void(int screenNo)> measureDrumSpeed;
  // The draw with a stock shared with other counters (see DrawTicket); empty
  // while this counter draws from its own files.
  std::function<bool()> sharedDraw;
};

// The process-wide records and services. The running program holds one; a
// test builds its own around a temporary folder and scripted fakes.
struct ProgramContext {
  ProgramContext(QString folder, Prompter& prompter, Clock& clock, RandomSource& random)
      : programFolder(std::move(folder)), prompter(prompter), clock(clock), random(random) {}

  QString programFolder;  // where the data files live: the executable's folder
  Prompter& prompter;
  Clock& clock;
  RandomSource& random;
  ProgramHooks hooks;
  // The system calls data files are read and saved through; null: the real
  // ones. Tests put a layer here that fails chosen steps.
  FileCalls* fileCalls = nullptr;
  FileCalls& files() const { return fileCalls ? *fileCalls : SystemFileCalls(); }

  EnvironmentData env;
  ProbabilityData prob;
  RuntimeValues run;
  // The display the drawing screens open on, by its system name, as stored in
  // "pomumonitor.ini"; empty: automatic.
  QString audienceDisplay;

  QString filePath(const QString& name) const;
  QSize screenSize() const;
};

inline const QString kEnvironmentFileName = QStringLiteral("KANKYOU.REC");
inline const QString kProbabilityFileName = QStringLiteral("KAKURITU.REC");
inline const QString kLogFileName = QStringLiteral("pomulog.dat");
