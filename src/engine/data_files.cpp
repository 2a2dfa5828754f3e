#include "engine/data_files.h"

#include "engine/draw_journal.h"

#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/log_chain.h"
#include "engine/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtDebug>
#include <cerrno>
#include <cstring>
#include <functional>

QString ProgramContext::filePath(const QString& name) const {
  return QDir(programFolder).filePath(name);
}

QSize ProgramContext::screenSize() const {
  if (hooks.screenSize) {
    const QSize size = hooks.screenSize();
    if (size.isValid() && !size.isEmpty()) return size;
  }
  return {1024, 768};
}

namespace {

// The stored name, or the same name in other letters where the file system
// keeps case: the file is found as the operator's system would find it.
QString ExistingPath(const ProgramContext& ctx, const QString& name) {
  const QString found = FindFileIgnoringCase(ctx.programFolder, name);
  return found.isEmpty() ? ctx.filePath(name) : found;
}

// Forgets the stock's path found before, after an open that found nothing there.
bool ForgetStockPath(ProgramContext& ctx) {
  const bool known = !ctx.run.StockPath.isEmpty();
  ctx.run.StockPath.clear();
  return known;
}

// How reading a data file went.
enum class ReadOutcome {
  Read,
  Missing,     // nothing there
  NotRegular,  // a link, folder or device in the file's place
  Unopenable,  // there, but it cannot be opened or read
  Damaged,     // read, but not a record: wrong form, too short, broken rules
};

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::Read;
  QByteArray bytes;       // what was read
  FileFailure failure;    // for NotRegular and Unopenable
  RecordReadError error;  // for Damaged
};

// How a record is read and judged: its reader, the largest file it can be,
// and the rules its values keep (empty text when kept).
template <class Record>
struct RecordKind {
  bool (*read)(RecordReader&, Record&);
  qint64 maxBytes;
  std::function<QString(const Record&)> ruleBroken;
};

template <class Record>
ReadResult ReadRecordAt(const QString& path, Record& record, FileCalls& calls,
                        const RecordKind<Record>& kind) {
  ReadResult result;
  // The gate of the open tells what stands at the file's place: no look
  // before it. A file larger than any record is damaged at once: reading
  // gigabytes to find that out would keep the operator waiting and fill the
  // memory.
  if (!ReadRegularFile(path, result.bytes, &result.failure, calls, kind.maxBytes)) {
    const FileFailure& failure = result.failure;
    if (failure.step == QLatin1String("size")) {
      result.outcome = ReadOutcome::Damaged;
      result.bytes.clear();
      result.error = {0, QStringLiteral("larger than %1 bytes").arg(kind.maxBytes)};
    } else if (failure.code == ENOENT) {
      result.outcome = ReadOutcome::Missing;
    } else if (failure.step == QLatin1String("not a regular file") || failure.code == EISDIR ||
               failure.code == ENXIO) {
      // A link (refused by the open), folder, pipe, device or socket.
      result.outcome = ReadOutcome::NotRegular;
    } else {
      result.outcome = ReadOutcome::Unopenable;
    }
    return result;
  }
  RecordReader reader(result.bytes);
  if (!kind.read(reader, record)) {
    result.outcome = ReadOutcome::Damaged;
    result.error = reader.error();
  } else if (kind.ruleBroken) {
    if (const QString broken = kind.ruleBroken(record); !broken.isEmpty()) {
      result.outcome = ReadOutcome::Damaged;
      result.error = {0, broken};
    }
  }
  return result;
}

RecordKind<EnvironmentData> EnvironmentKind() {
  return {&ReadEnvironmentRecord, EnvironmentFileMaxBytes(), &EnvironmentRuleBroken};
}

RecordKind<ProbabilityData> ProbabilityKind(int kindCount) {
  return {&ReadProbabilityRecord, ProbabilityFileMaxBytes(),
          [kindCount](const ProbabilityData& p) { return ProbabilityRuleBroken(p, kindCount); }};
}

// Remembered when a rebuild could not save its defaults (a full disk):
// until some save succeeds, the same rebuild is not started again.
const QString kFailedRebuild = QStringLiteral("rebuild");

bool RebuildFailedBefore(const ProgramContext& ctx) {
  return ctx.run.ReadOnlyFolder || ctx.run.DataFileProblem == kFailedRebuild;
}

void SetScreenSize(ProgramContext& ctx) {
  const QSize size = ctx.screenSize();
  ctx.env.ScreenWidth = size.width();
  ctx.env.ScreenHeight = size.height();
}

// A log in use: "pomulog.dat" is there, or its chain (a log just cleared
// leaves the chain's header and no log yet).
bool LogInUse(const ProgramContext& ctx) {
  const QString log = LogFilePath(ctx);
  return DataFilePlaceOf(log) != DataFilePlace::Missing ||
         DataFilePlaceOf(LogChainPath(log)) != DataFilePlace::Missing;
}

// The factory settings stand in for settings that could not be read. Their
// logging is off; where a log is in use it stays on, so that no draw is left
// out of it, and the message says so.
const QString kLogGoesOn =
    QStringLiteral("ログ「%1」があるため、抽選はこれまでどおりログに記録します。");

void ApplyEnvironmentFactory(ProgramContext& ctx, bool keepLogging) {
  SetScreenSize(ctx);
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
  if (keepLogging) ctx.env.LogOn = -1;
}

EnvironmentRebuild RebuildEnvironment(ProgramContext& ctx, bool keepLogging);

// Keeps a damaged file beside it under a dated name, so that the operator
// (or we) can see what was there before the defaults replaced it: the file
// itself, renamed (never a copy: a damaged file may be gigabytes, and a
// second copy on the same disk would cost as much again). Returns the name it
// is kept as, or empty when it could not be kept.
QString KeepDamagedFile(const ProgramContext& ctx, const QString& path) {
  return MoveAsideDated(path, ctx.clock.now(), ctx.files());
}

// The message for a data file that is there but is not read: a link, folder
// or device in its place, or a file that cannot be opened. Either way the
// file is left as it is and defaults stand in for this run.
QString UnusableFileText(const QString& title, const QString& path, const ReadResult& result) {
  const QString name = QFileInfo(path).fileName();
  const QString folder = QFileInfo(path).absolutePath();
  if (result.outcome == ReadOutcome::NotRegular)
    return QStringLiteral(
               "%1「%2」の場所に、通常のファイルではないもの"
               "（リンク、フォルダーなど）があります。\n"
               "フォルダー: %3\n"
               "このファイルは読み込みも保存もしません。今回は初期値を使います。\n"
               "取り除くか、通常のファイルに置き換えてから起動し直してください。")
        .arg(title, name, QDir::toNativeSeparators(folder));
  return QStringLiteral(
             "%1「%2」を開けません。\n%3\n"
             "このファイルは上書きしません。今回は初期値を使います。\n"
             "読み込みを許可してから起動し直してください。")
      .arg(title, name, FileFailureDetails(result.failure, FileAction::Read, folder));
}

// Whether the file at path can be opened and read: one byte is read, not the
// file (which may be of any size).
bool FileCanBeRead(const QString& path, const ProgramContext& ctx, FileFailure* failure) {
  DataFile file(ctx.files());
  QByteArray first;
  return file.open(path, DataAccess::Read, failure) && file.readAt(0, 1, first, failure);
}

// The one save path of both files: refuses to replace a file that is there
// but cannot be read (it may hold a stock we could not see), writes durably,
// and tells the operator the folder and the cause of a failure.
bool SaveRecordFile(ProgramContext& ctx, const QString& path, const QByteArray& bytes,
                    const QString& firstLine) {
  FileFailure failure;
  if (DataFilePlaceOf(path) == DataFilePlace::RegularFile && !FileCanBeRead(path, ctx, &failure)) {
    qWarning().noquote() << path << "not replaced, unreadable:" << failure.systemText;
    ctx.prompter.message(
        firstLine + QStringLiteral("\n開けないファイルは上書きしません。\n") +
            FileFailureDetails(failure, FileAction::Read, QFileInfo(path).absolutePath()),
        MessageIcon::Warning);
    return false;
  }
  if (WriteFileDurably(path, bytes, &failure, ctx.files())) {
    ctx.run.DataFileProblem.clear();
    return true;
  }
  qWarning().noquote() << path << "not saved:" << failure.step << failure.systemText;
  ctx.prompter.message(
      firstLine + u'\n' +
          FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath()),
      MessageIcon::Warning);
  return false;
}

// What a load does with a data file it could not read. Logs why, then says
// so to the operator and answers whether the factory values may be written
// over it: never over a link, a folder or a file that cannot be opened, nor
// over a damaged file that could not be kept first, nor where a rebuild has
// failed before. When the answer is no, the caller uses defaults in memory.
// firstLine is the message's own first line; dataName names the data in the
// message about a file that cannot be used.
// note is a line added to the message (what goes on meanwhile). told, where
// given, remembers the problem last told for this file, so that a problem
// that lasts (a folder in the file's place) is told once a run, not at every
// window that reads the file again.
bool MayRebuildAfterFailedRead(ProgramContext& ctx, const QString& path, const ReadResult& result,
                               const char* logName, QString firstLine, const QString& dataName,
                               const QString& note = {}, QString* told = nullptr) {
  qWarning().noquote() << logName << path << "not read:" << result.failure.systemText << "value"
                       << result.error.valueNumber << result.error.problem;
  // Nothing can be rebuilt in a folder that cannot be written, nor on a disk
  // that just refused the rebuild; the operator has been told.
  if (RebuildFailedBefore(ctx)) return false;
  const auto tell = [&](QString text) {
    if (!note.isEmpty()) text += u'\n' + note;
    const QString problem = QStringLiteral("%1 %2 %3")
                                .arg(path)
                                .arg(static_cast<int>(result.outcome))
                                .arg(result.failure.code);
    if (told && *told == problem) return;
    if (told) *told = problem;
    ctx.prompter.message(text, MessageIcon::Warning);
  };
  switch (result.outcome) {
    case ReadOutcome::NotRegular:
    case ReadOutcome::Unopenable: tell(UnusableFileText(dataName, path, result)); return false;
    case ReadOutcome::Damaged: {
      const QString copy = KeepDamagedFile(ctx, path);
      if (copy.isEmpty()) {
        tell(firstLine + QStringLiteral("\n壊れたファイルを残せないため、"
                                        "上書きしません。今回は初期値を使います。"));
        return false;
      }
      firstLine += QStringLiteral("\n壊れたファイルを「%1」として残しました。").arg(copy);
      break;
    }
    case ReadOutcome::Missing:
    case ReadOutcome::Read: break;
  }
  tell(firstLine);
  return true;
}

}  // namespace

bool ReadEnvironmentFile(const QString& path, EnvironmentData& e, RecordReadError* error) {
  const ReadResult result = ReadRecordAt(
      path, e, SystemFileCalls(),
      RecordKind<EnvironmentData>{&ReadEnvironmentRecord, EnvironmentFileMaxBytes(), {}});
  if (error)
    *error = result.outcome == ReadOutcome::Damaged ? result.error
                                                    : RecordReadError{0, result.failure.systemText};
  return result.outcome == ReadOutcome::Read;
}

bool ReadProbabilityFile(const QString& path, ProbabilityData& p, RecordReadError* error) {
  // The form only: the rules depend on the kinds in use, which the caller knows.
  const ReadResult result = ReadRecordAt(
      path, p, SystemFileCalls(),
      RecordKind<ProbabilityData>{&ReadProbabilityRecord, ProbabilityFileMaxBytes(), {}});
  if (error)
    *error = result.outcome == ReadOutcome::Damaged ? result.error
                                                    : RecordReadError{0, result.failure.systemText};
  return result.outcome == ReadOutcome::Read;
}

bool LoadEnvironment(ProgramContext& ctx) {
  const QString path = ExistingPath(ctx, kEnvironmentFileName);
  const ReadResult result = ReadRecordAt(path, ctx.env, ctx.files(), EnvironmentKind());
  if (result.outcome == ReadOutcome::Read) {
    ctx.run.SettingsProblemTold.clear();
    return true;
  }
  const bool keepLogging = LogInUse(ctx);
  const QString note =
      keepLogging ? kLogGoesOn.arg(QFileInfo(LogFilePath(ctx)).fileName()) : QString();
  if (MayRebuildAfterFailedRead(ctx, path, result, "settings file",
                                QStringLiteral("環境データの再作成"), QStringLiteral("環境データ"),
                                note, &ctx.run.SettingsProblemTold))
    RebuildEnvironment(ctx, keepLogging);
  else
    ApplyEnvironmentFactory(ctx, keepLogging);
  return false;
}

bool SaveEnvironment(ProgramContext& ctx) {
  SetScreenSize(ctx);
  const bool outdated = ctx.run.DrumStripsOutdated;
  ctx.env.SavedScreenSize[0] = outdated ? 0 : static_cast<qint16>(ctx.env.ScreenWidth);
  ctx.env.SavedScreenSize[1] = outdated ? 0 : static_cast<qint16>(ctx.env.ScreenHeight);
  RecordWriter writer;
  WriteEnvironmentRecord(writer, ctx.env);
  if (const auto& unstorable = writer.unstorable()) {
    ctx.prompter.message(UnstorableTextMessage(*unstorable), MessageIcon::Warning);
    return false;
  }
  // The settings would silently be lost at the next start: say so.
  return SaveRecordFile(ctx, ExistingPath(ctx, kEnvironmentFileName), writer.bytes(),
                        QStringLiteral("環境データを保存できません！"));
}

EnvironmentRebuild BuildDefaultEnvironment(ProgramContext& ctx) {
  return RebuildEnvironment(ctx, false);
}

namespace {

EnvironmentRebuild RebuildEnvironment(ProgramContext& ctx, bool keepLogging) {
  ApplyEnvironmentFactory(ctx, keepLogging);
  // The strips are built for the screen after this save, by the window layer.
  ctx.run.DrumStripsOutdated = true;
  EnvironmentRebuild rebuild;
  rebuild.saved = SaveEnvironment(ctx);
  if (!rebuild.saved) ctx.run.DataFileProblem = kFailedRebuild;
  rebuild.followUp.rebuildDrumStrips = rebuild.saved;
  rebuild.followUp.measureDrumSpeeds = rebuild.saved;
  ctx.run.FollowUp.rebuildDrumStrips |= rebuild.followUp.rebuildDrumStrips;
  ctx.run.FollowUp.measureDrumSpeeds |= rebuild.followUp.measureDrumSpeeds;
  // A failed save has said so with its cause; no word of success follows it.
  if (rebuild.saved)
    ctx.prompter.message(QStringLiteral("環境設定データを初期設定にしました。"),
                         MessageIcon::Information, QStringLiteral("環境設定の初期化"));
  return rebuild;
}

}  // namespace

QString HiddenTicketsText(const ProbabilityData& p, const EnvironmentData& e, int kindCount) {
  QStringList rows;
  for (int i = std::clamp(kindCount, 1, kMaxKinds); i < kMaxKinds; ++i) {
    if (p.SetCount[i] == 0 && p.DrawnCount[i] == 0) continue;
    QString row = QStringLiteral("№%1").arg(i + 1);
    if (!e.KindName[i].isEmpty()) row += QStringLiteral("「%1」").arg(e.KindName[i]);
    row += QStringLiteral(" %1本").arg(p.SetCount[i]);
    if (p.DrawnCount[i] != 0) row += QStringLiteral("（既当 %1）").arg(p.DrawnCount[i]);
    rows << row;
  }
  return rows.join(QStringLiteral("、"));
}

QString StockFilePath(ProgramContext& ctx) {
  if (ctx.run.StockPath.isEmpty() || ctx.run.StockPathFolder != ctx.programFolder) {
    ctx.run.StockPath = ExistingPath(ctx, kProbabilityFileName);
    ctx.run.StockPathFolder = ctx.programFolder;
  }
  return ctx.run.StockPath;
}

bool LoadProbabilityData(ProgramContext& ctx) {
  QString path = StockFilePath(ctx);
  ProbabilityData read = ctx.prob;
  ReadResult result = ReadRecordAt(path, read, ctx.files(), ProbabilityKind(ctx.env.KindCount));
  // Renamed since it was found (other letters, say): looked for once more.
  if (result.outcome == ReadOutcome::Missing && ForgetStockPath(ctx)) {
    path = StockFilePath(ctx);
    result = ReadRecordAt(path, read, ctx.files(), ProbabilityKind(ctx.env.KindCount));
  }
  if (result.outcome == ReadOutcome::Read) {
    ctx.prob = read;
    const int hidden = FirstHiddenKindWithTickets(read, ctx.env.KindCount);
    ctx.run.StockNotDrawable = hidden >= 0;
    if (hidden >= 0) {
      // Two good files that disagree: neither is damaged, and nothing is
      // moved. Drawing now would either leave these tickets out or hand out
      // kinds no screen shows, so the operator sets the kinds right first.
      int needed = hidden;
      for (int i = hidden; i < kMaxKinds; ++i)
        if (read.SetCount[i] != 0 || read.DrawnCount[i] != 0) needed = i + 1;
      qWarning().noquote() << "drawing data has tickets beyond kind" << ctx.env.KindCount;
      ctx.prompter.message(
          QStringLiteral("抽選データの本数が、使う種類の数（%1）と合いません。\n"
                         "種類数より後の種類に本数があります: %2\n"
                         "このままでは抽選できません。\n"
                         "「種類」で種類数を %3 に戻してください。種類を減らすときは、"
                         "先に「本数設定」でその種類の本数を 0 にしてください。")
              .arg(ctx.env.KindCount)
              .arg(HiddenTicketsText(read, ctx.env, ctx.env.KindCount))
              .arg(needed),
          MessageIcon::Warning);
    }
    return true;
  }
  // Only a stock that is on disk may be drawn from: defaults that stand in
  // for a file that could not be read, or that could not be saved, are not.
  bool rebuilt = false;
  if (MayRebuildAfterFailedRead(ctx, path, result, "drawing data file",
                                QStringLiteral("確率データの再設定　(本数、任意、時間､本数帯確率)"),
                                QStringLiteral("抽選データ")))
    rebuilt = BuildDefaultProbabilityData(ctx);
  else
    ctx.prob = FactoryProbabilityData();
  ctx.run.StockNotDrawable = !rebuilt;
  return false;
}

bool StockMayBeDrawn(const ProgramContext& ctx) { return !ctx.run.StockNotDrawable; }

bool SaveProbabilityData(ProgramContext& ctx) {
  // A draw's stock waits in the drawing journal for its flush: settled first,
  // so that no replay puts it back over this save.
  if (!SettleJournal(ctx)) return false;
  RecordWriter writer;
  WriteProbabilityRecord(writer, ctx.prob);
  // The cause and the folder follow: the data themselves are fine.
  return SaveRecordFile(ctx, StockFilePath(ctx), writer.bytes(),
                        QStringLiteral("抽選データ「KAKURITU.REC」を保存できません！"
                                       "(本数、任意、時間､本数帯確率)"));
}

bool BuildDefaultProbabilityData(ProgramContext& ctx) {
  // The factory stock starts at draw 1; keeping the old draw number would put
  // the first draws into the wrong ticket-number band.
  ctx.prob = FactoryProbabilityData();
  const bool saved = SaveProbabilityData(ctx);
  // A failed save has said why; the factory stock was not set on disk.
  if (!saved) {
    ctx.run.DataFileProblem = kFailedRebuild;
    ctx.run.StockNotDrawable = true;
    return false;
  }
  ctx.run.StockNotDrawable = false;
  ctx.prompter.message(QStringLiteral("抽選データを初期設定にしました。"), MessageIcon::Information,
                       QStringLiteral("抽選データの初期化"));
  return true;
}

bool CheckProgramFolder(ProgramContext& ctx, bool tellOperator) {
  FileFailure failure;
  ctx.run.ReadOnlyFolder = !FolderIsWritable(ctx.programFolder, &failure, ctx.files());
  if (!ctx.run.ReadOnlyFolder) return true;
  qWarning().noquote() << "program folder" << ctx.programFolder
                       << "not writable:" << failure.systemText;
  const QString problem = QStringLiteral("folder %1").arg(failure.code);
  if (!tellOperator || ctx.run.DataFileProblem == problem) return false;
  ctx.run.DataFileProblem = problem;
  ctx.prompter.message(
      QStringLiteral("プログラムのフォルダーに書き込めません。\n%1\n\n"
                     "設定も抽選データも保存できないため、抽選はできません。\n"
                     "プログラムを書き込みのできるフォルダーにコピーするか、"
                     "このフォルダーの書き込み許可を確かめてから起動し直してください。")
          .arg(FileFailureDetails(failure, FileAction::Write, ctx.programFolder)),
      MessageIcon::Warning);
  return false;
}

void EnsureDataFiles(ProgramContext& ctx) {
  const bool environmentMissing =
      FindFileIgnoringCase(ctx.programFolder, kEnvironmentFileName).isEmpty();
  const bool probabilityMissing =
      FindFileIgnoringCase(ctx.programFolder, kProbabilityFileName).isEmpty();
  if (!environmentMissing && !probabilityMissing) return;
  // Each message box of a rebuild takes the activation away and gives it
  // back: a rebuild that cannot succeed must not start again at once. A
  // folder that cannot be written is told once; a rebuild whose save failed
  // is not tried again until some save succeeds.
  if (!CheckProgramFolder(ctx, true) || ctx.run.DataFileProblem == kFailedRebuild) return;
  if (environmentMissing) {
    const bool keepLogging = LogInUse(ctx);
    QString text = QStringLiteral("環境データを初期値にします。");
    if (keepLogging) text += u'\n' + kLogGoesOn.arg(QFileInfo(LogFilePath(ctx)).fileName());
    ctx.prompter.message(text, MessageIcon::Information);
    if (!RebuildEnvironment(ctx, keepLogging)) return;
  }
  if (probabilityMissing) {
    ctx.prompter.message(QStringLiteral("確率データを初期値にします。"), MessageIcon::Information);
    BuildDefaultProbabilityData(ctx);
  }
}
