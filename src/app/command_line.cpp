#include "app/command_line.h"

#include "core/platform/data_folder.h"
#include "engine/log_chain.h"
#include "engine/program_context.h"
#include "shared_stock/shared_stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

#ifndef POMU_VERSION
#error "the build passes the program's version as POMU_VERSION"
#endif

namespace {

enum VerifyExit { kVerifiedOk = 0, kVerifyMismatch = 1, kVerifyNoChain = 2 };

void PrintLine(std::FILE* stream, const QByteArray& text) {
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream);
  std::fputc('\n', stream);
}

int PrintVersion(const QStringList&) {
  std::printf("pomurika %s\n", POMU_VERSION);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Takes "FLAG VALUE" out of args. False when the flag is there without a
// value; value stays empty when the flag is not there.
bool TakeOption(QStringList& args, const QString& flag, QString& value) {
  const qsizetype at = args.indexOf(flag);
  if (at < 0) return true;
  if (at + 1 >= args.size() || args.at(at + 1).isEmpty()) return false;
  value = args.at(at + 1);
  args.remove(at, 2);
  return true;
}

int VerifyLog(const QStringList& arguments) {
  static const char kUsage[] =
      "usage: pomurika --verify-log [folder] [--expect CODE]\n"
      "       pomurika --verify-log --event NAME [folder] [--expect CODE]\n"
      "CODE is the 検証コード shown during the event, e.g. 1a2b3c4d-120";
  // --event NAME: the event's chain on the server named in the folder's
  // sharing settings, instead of the folder's own log. --expect CODE: the
  // code noted during the event, which the folder's log (or, with --event,
  // the event's chain) must still lead to.
  QStringList args = arguments;
  QString event;
  QString expectGiven;
  const bool optionsRead = TakeOption(args, QStringLiteral("--event"), event) &&
                           TakeOption(args, QStringLiteral("--expect"), expectGiven);
  const QString expected = NormalisedChainHeadCode(expectGiven);
  if (!optionsRead || args.size() > 1 || (!expectGiven.isEmpty() && expected.isEmpty())) {
    PrintLine(stderr, kUsage);
    return kVerifyNoChain;
  }
  // Without a folder: the log the program itself writes, which for an
  // installed copy is in the user's data folder, not beside the executable.
  const QString folder = args.isEmpty()
                             ? DataFolderOf(QCoreApplication::applicationDirPath()).dataFolder
                             : args.first();
  // A mistyped folder holds no log and no chain: it must not read as "OK 0 records".
  if (!QFileInfo(folder).isDir()) {
    PrintLine(stdout,
              "cannot verify: " + QDir::toNativeSeparators(folder).toUtf8() + " is not a folder");
    return kVerifyNoChain;
  }
  const QString logPath = QDir(folder).filePath(kLogFileName);
  ChainVerdict verdict;
  std::vector<EventDraw> draws;  // the event's, as verified
  if (event.isEmpty()) {
    verdict = VerifyLogChainFiles(logPath);
  } else {
    // Through the data-file gate, no further than such a file can go.
    const QString path = QDir(folder).filePath(kSharedStockFileName);
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes, nullptr, SystemFileCalls(), kSmallSettingsFileMaxBytes))
      bytes.clear();
    const SharedStockSettings settings = ParseSharedStockFile(bytes);
    if (settings.server.host.isEmpty()) {
      PrintLine(stdout, "cannot verify: no server in " + QDir::toNativeSeparators(path).toUtf8());
      return kVerifyNoChain;
    }
    PgSession session(settings.server);
    verdict = VerifyEventChain(session, event, &draws);
  }
  if (verdict.status != ChainStatus::Ok || expected.isEmpty()) {
    PrintLine(stdout, ChainVerdictReport(verdict));
  } else {
    // The chain holds, so its last hash is the hash of every record before
    // it: the code it gives is the one the verified records lead to. The
    // event's last hash is its last draw's, and its count their number.
    const QString head =
        !event.isEmpty() ? (draws.empty() ? EventHeadCode(QByteArray(kChainHashSize, '\0'), 0)
                                          : EventHeadCode(draws.back().chainHash, draws.back().seq))
                         : LogChainHeadCode(logPath);
    if (head.isEmpty()) {
      PrintLine(stdout, "cannot verify: the chain could not be read again for its code");
      return kVerifyNoChain;
    }
    if (head != expected) {
      const QByteArray what = event.isEmpty() ? "the log" : "the event's chain";
      PrintLine(stdout, "MISMATCH code: " + what + " leads to " + head.toLatin1() + ", not " +
                            expected.toLatin1() +
                            " (records were removed or added, or the records and their chain "
                            "were rewritten, since the code was noted)");
      return kVerifyMismatch;
    }
    PrintLine(stdout, ChainVerdictReport(verdict) + ", code " + head.toLatin1());
  }
  switch (verdict.status) {
    case ChainStatus::Ok: return kVerifiedOk;
    case ChainStatus::Mismatch: return kVerifyMismatch;
    case ChainStatus::NoChain:
    case ChainStatus::Unreadable: break;
  }
  return kVerifyNoChain;
}

struct Command {
  const char* flag;
  int (*run)(const QStringList& args);  // the arguments after the flag
};

const Command kCommands[] = {
    {"--version", PrintVersion},
    {"--verify-log", VerifyLog},
};

}  // namespace

std::optional<int> RunCommandLine(int argc, char* argv[]) {
  if (argc < 2) return std::nullopt;
  for (const Command& command : kCommands) {
    if (std::strcmp(argv[1], command.flag) != 0) continue;
    // Core only: a command runs where there is no display at all.
    QCoreApplication app(argc, argv);
    // The same name as the program's, so that the user's data folder is the same.
    QCoreApplication::setApplicationName(QStringLiteral("pomurika"));
    return command.run(QCoreApplication::arguments().mid(2));
  }
  return std::nullopt;
}
