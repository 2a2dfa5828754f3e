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

int VerifyLog(const QStringList& given) {
  QStringList args = given;
  // --event NAME: the event's chain on the server named in the folder's
  // sharing settings, instead of the folder's own log.
  QString event;
  if (!args.isEmpty() && args.first() == u"--event") {
    if (args.size() < 2 || args.at(1).isEmpty()) args.append(QStringLiteral("-"));
    event = args.at(1);
    args = args.mid(2);
  }
  if (args.size() > 1 || event == u"-") {
    PrintLine(stderr, "usage: pomurika --verify-log [--event NAME] [folder]");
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
  ChainVerdict verdict;
  if (event.isEmpty()) {
    verdict = VerifyLogChainFiles(QDir(folder).filePath(kLogFileName));
  } else {
    QFile file(QDir(folder).filePath(kSharedStockFileName));
    const SharedStockSettings settings =
        ParseSharedStockFile(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    if (settings.server.host.isEmpty()) {
      PrintLine(stdout, "cannot verify: no server in " +
                            QDir::toNativeSeparators(file.fileName()).toUtf8());
      return kVerifyNoChain;
    }
    PgSession session(settings.server);
    verdict = VerifyEventChain(session, event);
  }
  PrintLine(stdout, ChainVerdictReport(verdict));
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
