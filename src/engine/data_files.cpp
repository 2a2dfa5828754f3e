#include "engine/data_files.h"

#include "engine/durable_file.h"
#include "engine/record_file.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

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

bool ReadFileBytes(const QString& path, QByteArray& bytes, RecordReadError* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = {0, file.errorString()};
    return false;
  }
  bytes = file.readAll();
  return true;
}

template <class Record>
bool ReadRecordFile(const QString& path, Record& record, RecordReadError* error,
                    bool (*read)(RecordReader&, Record&)) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  RecordReader reader(bytes);
  if (read(reader, record)) return true;
  if (error) *error = reader.error();
  return false;
}

void SetScreenSize(ProgramContext& ctx) {
  const QSize size = ctx.screenSize();
  ctx.env.ScreenWidth = size.width();
  ctx.env.ScreenHeight = size.height();
}

}  // namespace

bool ReadEnvironmentFile(const QString& path, EnvironmentData& e, RecordReadError* error) {
  return ReadRecordFile(path, e, error, &ReadEnvironmentRecord);
}

bool ReadProbabilityFile(const QString& path, ProbabilityData& p, RecordReadError* error) {
  return ReadRecordFile(path, p, error, &ReadProbabilityRecord);
}

bool LoadEnvironment(ProgramContext& ctx) {
  const QString path = ExistingPath(ctx, kEnvironmentFileName);
  RecordReadError error;
  if (ReadEnvironmentFile(path, ctx.env, &error)) return true;
  qWarning().noquote() << "settings file" << path << "unreadable at value" << error.valueNumber
                       << ":" << error.problem;
  ctx.prompter.message(QStringLiteral("環境データの再作成"), MessageIcon::Warning);
  BuildDefaultEnvironment(ctx);
  return false;
}

bool SaveEnvironment(ProgramContext& ctx) {
  SetScreenSize(ctx);
  ctx.env.SavedScreenSize[0] = static_cast<qint16>(ctx.env.ScreenWidth);
  ctx.env.SavedScreenSize[1] = static_cast<qint16>(ctx.env.ScreenHeight);
  RecordWriter writer;
  WriteEnvironmentRecord(writer, ctx.env);
  if (const auto& unstorable = writer.unstorable()) {
    ctx.prompter.message(UnstorableTextMessage(*unstorable), MessageIcon::Warning);
    return false;
  }
  const QString path = ExistingPath(ctx, kEnvironmentFileName);
  QString error;
  if (WriteFileDurably(path, writer.bytes(), &error)) return true;
  // The settings would silently be lost at the next start: say so.
  ctx.prompter.message(QStringLiteral("環境データを保存できません！\n%1\n%2")
                           .arg(QDir::toNativeSeparators(path), error),
                       MessageIcon::Warning);
  return false;
}

void BuildDefaultEnvironment(ProgramContext& ctx) {
  SetScreenSize(ctx);
  ApplyEnvironmentFactoryValues(ctx.env, ctx.programFolder);

  ctx.env.PictureRebuild = -1;
  ctx.prompter.message(QStringLiteral("抽選画像を作成をします。"), MessageIcon::Information,
                       QStringLiteral("(抽選画像の初期化)"));
  if (ctx.hooks.rebuildDrumPictures) ctx.hooks.rebuildDrumPictures();
  ctx.env.PictureRebuild = 0;

  ApplyEnvironmentFactoryTail(ctx.env);
  SaveEnvironment(ctx);

  ctx.prompter.message(QStringLiteral("ドラム回転スピードを設定します。"), MessageIcon::Information,
                       QStringLiteral("(ドラム回転設定）"));
  if (ctx.hooks.measureDrumSpeed) {
    ctx.hooks.measureDrumSpeed(5);
    ctx.hooks.measureDrumSpeed(6);
  }
  ctx.prompter.message(QStringLiteral("環境設定データを初期設定にしました。"),
                       MessageIcon::Information, QStringLiteral("環境設定の初期化"));
}

bool LoadProbabilityData(ProgramContext& ctx) {
  const QString path = ExistingPath(ctx, kProbabilityFileName);
  RecordReadError error;
  if (ReadProbabilityFile(path, ctx.prob, &error)) return true;
  qWarning().noquote() << "drawing data file" << path << "unreadable at value" << error.valueNumber
                       << ":" << error.problem;
  ctx.prompter.message(QStringLiteral("確率データの再設定　(本数、任意、時間､本数帯確率)"),
                       MessageIcon::Warning);
  BuildDefaultProbabilityData(ctx);
  return false;
}

bool SaveProbabilityData(ProgramContext& ctx) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, ctx.prob);
  const QString path = ExistingPath(ctx, kProbabilityFileName);
  QString error;
  if (WriteFileDurably(path, writer.bytes(), &error)) return true;
  qWarning().noquote() << "drawing data file" << path << "not written:" << error;
  ctx.prompter.message(QStringLiteral("データが不正です。(本数、任意、時間､本数帯確率)"),
                       MessageIcon::Warning);
  return false;
}

void BuildDefaultProbabilityData(ProgramContext& ctx) {
  // The factory stock starts at draw 1; keeping the old draw number would put
  // the first draws into the wrong ticket-number band.
  ctx.prob = FactoryProbabilityData();
  SaveProbabilityData(ctx);
  ctx.prompter.message(QStringLiteral("抽選データを初期設定にしました。"), MessageIcon::Information,
                       QStringLiteral("抽選データの初期化"));
}

void EnsureDataFiles(ProgramContext& ctx) {
  if (FindFileIgnoringCase(ctx.programFolder, kEnvironmentFileName).isEmpty()) {
    ctx.prompter.message(QStringLiteral("環境データを初期値にします。"), MessageIcon::Information);
    BuildDefaultEnvironment(ctx);
  }
  if (FindFileIgnoringCase(ctx.programFolder, kProbabilityFileName).isEmpty()) {
    ctx.prompter.message(QStringLiteral("確率データを初期値にします。"), MessageIcon::Information);
    BuildDefaultProbabilityData(ctx);
  }
}
