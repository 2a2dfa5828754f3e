#include "engine/data_files.h"

#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtDebug>
#include <cerrno>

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

FileCalls& Calls(const ProgramContext& ctx) {
  return ctx.fileCalls ? *ctx.fileCalls : SystemFileCalls();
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
  QByteArray bytes;       // what was read (kept for a damaged file's copy)
  FileFailure failure;    // for NotRegular and Unopenable
  RecordReadError error;  // for Damaged
};

template <class Record>
ReadResult ReadRecordAt(const QString& path, Record& record, FileCalls& calls,
                        bool (*read)(RecordReader&, Record&)) {
  ReadResult result;
  switch (DataFilePlaceOf(path)) {
    case DataFilePlace::Missing: result.outcome = ReadOutcome::Missing; return result;
    case DataFilePlace::Other:
      result.outcome = ReadOutcome::NotRegular;
      result.failure = {EISDIR, QStringLiteral("check"), {}};
      return result;
    case DataFilePlace::RegularFile: break;
  }
  if (!ReadRegularFile(path, result.bytes, &result.failure, calls)) {
    result.outcome = result.failure.code == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unopenable;
    return result;
  }
  RecordReader reader(result.bytes);
  if (!read(reader, record)) {
    result.outcome = ReadOutcome::Damaged;
    result.error = reader.error();
  }
  return result;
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

void ApplyEnvironmentDefaultsInMemory(ProgramContext& ctx) {
  SetScreenSize(ctx);
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
}

// Keeps a damaged file's bytes beside it under a dated name, so that the
// operator (or we) can see what was there before the defaults replaced it.
// Returns the copy's name, or empty when it could not be written.
QString KeepDamagedCopy(const ProgramContext& ctx, const QString& path, const QByteArray& bytes) {
  const QString stamp = ctx.clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = QFileInfo(path).fileName() + QStringLiteral(".damaged-") + stamp;
  for (int n = 1; n < 100; ++n) {
    const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
    const QString copy = QFileInfo(path).absoluteDir().filePath(name);
    if (DataFilePlaceOf(copy) != DataFilePlace::Missing) continue;
    FileFailure failure;
    if (WriteFileDurably(copy, bytes, &failure, Calls(ctx))) return name;
    qWarning().noquote() << "damaged file" << path << "not kept:" << failure.step
                         << failure.systemText;
    return {};
  }
  return {};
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

// The one save path of both files: refuses to replace a file that is there
// but cannot be read (it may hold a stock we could not see), writes durably,
// and tells the operator the folder and the cause of a failure.
bool SaveRecordFile(ProgramContext& ctx, const QString& path, const QByteArray& bytes,
                    const QString& firstLine) {
  FileFailure failure;
  QByteArray current;
  if (DataFilePlaceOf(path) == DataFilePlace::RegularFile &&
      !ReadRegularFile(path, current, &failure, Calls(ctx))) {
    qWarning().noquote() << path << "not replaced, unreadable:" << failure.systemText;
    ctx.prompter.message(
        firstLine + QStringLiteral("\n開けないファイルは上書きしません。\n") +
            FileFailureDetails(failure, FileAction::Read, QFileInfo(path).absolutePath()),
        MessageIcon::Warning);
    return false;
  }
  if (WriteFileDurably(path, bytes, &failure, Calls(ctx))) {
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
bool MayRebuildAfterFailedRead(ProgramContext& ctx, const QString& path, const ReadResult& result,
                               const char* logName, QString firstLine, const QString& dataName) {
  qWarning().noquote() << logName << path << "not read:" << result.failure.systemText << "value"
                       << result.error.valueNumber << result.error.problem;
  // Nothing can be rebuilt in a folder that cannot be written, nor on a disk
  // that just refused the rebuild; the operator has been told.
  if (RebuildFailedBefore(ctx)) return false;
  switch (result.outcome) {
    case ReadOutcome::NotRegular:
    case ReadOutcome::Unopenable:
      ctx.prompter.message(UnusableFileText(dataName, path, result), MessageIcon::Warning);
      return false;
    case ReadOutcome::Damaged: {
      const QString copy = KeepDamagedCopy(ctx, path, result.bytes);
      if (copy.isEmpty()) {
        ctx.prompter.message(firstLine + QStringLiteral("\n壊れたファイルを残せないため、"
                                                        "上書きしません。今回は初期値を使います。"),
                             MessageIcon::Warning);
        return false;
      }
      firstLine += QStringLiteral("\n壊れたファイルを「%1」として残しました。").arg(copy);
      break;
    }
    case ReadOutcome::Missing:
    case ReadOutcome::Read: break;
  }
  ctx.prompter.message(firstLine, MessageIcon::Warning);
  return true;
}

}  // namespace

bool ReadEnvironmentFile(const QString& path, EnvironmentData& e, RecordReadError* error) {
  const ReadResult result = ReadRecordAt(path, e, SystemFileCalls(), &ReadEnvironmentRecord);
  if (error)
    *error = result.outcome == ReadOutcome::Damaged ? result.error
                                                    : RecordReadError{0, result.failure.systemText};
  return result.outcome == ReadOutcome::Read;
}

bool ReadProbabilityFile(const QString& path, ProbabilityData& p, RecordReadError* error) {
  const ReadResult result = ReadRecordAt(path, p, SystemFileCalls(), &ReadProbabilityRecord);
  if (error)
    *error = result.outcome == ReadOutcome::Damaged ? result.error
                                                    : RecordReadError{0, result.failure.systemText};
  return result.outcome == ReadOutcome::Read;
}

bool LoadEnvironment(ProgramContext& ctx) {
  const QString path = ExistingPath(ctx, kEnvironmentFileName);
  const ReadResult result = ReadRecordAt(path, ctx.env, Calls(ctx), &ReadEnvironmentRecord);
  if (result.outcome == ReadOutcome::Read) return true;
  if (MayRebuildAfterFailedRead(ctx, path, result, "settings file",
                                QStringLiteral("環境データの再作成"), QStringLiteral("環境データ")))
    BuildDefaultEnvironment(ctx);
  else
    ApplyEnvironmentDefaultsInMemory(ctx);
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
  SetScreenSize(ctx);
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);
  ApplyEnvironmentFactoryTail(ctx.env);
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

bool LoadProbabilityData(ProgramContext& ctx) {
  const QString path = ExistingPath(ctx, kProbabilityFileName);
  ProbabilityData read = ctx.prob;
  ReadResult result = ReadRecordAt(path, read, Calls(ctx), &ReadProbabilityRecord);
  if (result.outcome == ReadOutcome::Read) {
    // Counts that contradict each other were edited by hand or damaged.
    const QString broken = ProbabilityRuleBroken(read, ctx.env.KindCount);
    if (broken.isEmpty()) {
      ctx.prob = read;
      return true;
    }
    result.outcome = ReadOutcome::Damaged;
    result.error = {0, broken};
  }
  if (MayRebuildAfterFailedRead(ctx, path, result, "drawing data file",
                                QStringLiteral("確率データの再設定　(本数、任意、時間､本数帯確率)"),
                                QStringLiteral("抽選データ")))
    BuildDefaultProbabilityData(ctx);
  else
    ctx.prob = FactoryProbabilityData();
  return false;
}

bool SaveProbabilityData(ProgramContext& ctx) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, ctx.prob);
  return SaveRecordFile(ctx, ExistingPath(ctx, kProbabilityFileName), writer.bytes(),
                        QStringLiteral("データが不正です。(本数、任意、時間､本数帯確率)\n"
                                       "抽選データ「KAKURITU.REC」を保存できません！"));
}

bool BuildDefaultProbabilityData(ProgramContext& ctx) {
  // The factory stock starts at draw 1; keeping the old draw number would put
  // the first draws into the wrong ticket-number band.
  ctx.prob = FactoryProbabilityData();
  const bool saved = SaveProbabilityData(ctx);
  if (!saved) ctx.run.DataFileProblem = kFailedRebuild;
  ctx.prompter.message(QStringLiteral("抽選データを初期設定にしました。"), MessageIcon::Information,
                       QStringLiteral("抽選データの初期化"));
  return saved;
}

bool CheckProgramFolder(ProgramContext& ctx, bool tellOperator) {
  FileFailure failure;
  ctx.run.ReadOnlyFolder = !FolderIsWritable(ctx.programFolder, &failure, Calls(ctx));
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
    ctx.prompter.message(QStringLiteral("環境データを初期値にします。"), MessageIcon::Information);
    if (!BuildDefaultEnvironment(ctx)) return;
  }
  if (probabilityMissing) {
    ctx.prompter.message(QStringLiteral("確率データを初期値にします。"), MessageIcon::Information);
    BuildDefaultProbabilityData(ctx);
  }
}
