#include "app/command_line.h"

#include "core/platform/data_folder.h"
#include "engine/log_chain.h"
#include "engine/program_context.h"

#include <QCoreApplication>
#include <QDir>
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

int VerifyLog(const QStringList& arguments) {
  // "--expect CODE" anywhere after the command: the code noted during the event.
  QStringList args = arguments;
  QString expected;
  const qsizetype expect = args.indexOf(QStringLiteral("--expect"));
  if (expect >= 0) {
    if (expect + 1 >= args.size() ||
        (expected = NormalisedChainHeadCode(args[expect + 1])).isEmpty()) {
      PrintLine(stderr,
                "usage: pomurika --verify-log [folder] [--expect CODE]\n"
                "CODE is the 検証コード shown during the event, e.g. 1a2b3c4d-120");
      return kVerifyNoChain;
    }
    args.remove(expect, 2);
  }
  if (args.size() > 1) {
    PrintLine(stderr, "usage: pomurika --verify-log [folder] [--expect CODE]");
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
  const ChainVerdict verdict = VerifyLogChainFiles(logPath);
  if (verdict.status != ChainStatus::Ok || expected.isEmpty()) {
    PrintLine(stdout, ChainVerdictReport(verdict));
  } else {
    // The chain holds, so its last line is the hash of every record before
    // it: the code it gives is the one the verified log leads to.
    const QString head = LogChainHeadCode(logPath);
    if (head.isEmpty()) {
      PrintLine(stdout, "cannot verify: the chain could not be read again for its code");
      return kVerifyNoChain;
    }
    if (head != expected) {
      PrintLine(stdout, "MISMATCH code: the log leads to " + head.toLatin1() + ", not " +
                            expected.toLatin1() +
                            " (records were removed or added, or the log and its chain were "
                            "rewritten, since the code was noted)");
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
