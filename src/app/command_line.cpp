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

// The command answers in the program's language, Japanese, unless the
// locale is the plain C one (LANG=C, LC_ALL=C, or none at all) or English:
// scripts written against the English lines keep them under LANG=C.
bool AnswersInEnglish() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) continue;
    return value == "C" || value == "POSIX" || value.startsWith("C.") || value.startsWith("en");
  }
  return true;
}

// What the command says, in one language or the other.
struct VerifyTexts {
  bool english = AnswersInEnglish();

  QByteArray pick(const QByteArray& en, const QString& ja) const {
    return english ? en : ja.toUtf8();
  }
  QByteArray usage() const {
    return pick(
        "usage: pomurika --verify-log [folder] [--expect CODE]\n"
        "       pomurika --verify-log --event NAME [folder] [--expect CODE]\n"
        "CODE is the 検証コード shown during the event, e.g. 1a2b3c4d-120",
        QStringLiteral("使い方: pomurika --verify-log [フォルダー] [--expect コード]\n"
                       "        pomurika --verify-log --event イベント名 [フォルダー] [--expect "
                       "コード]\n"
                       "コードは抽選のときに表示された検証コードです（例 1a2b3c4d-120）"));
  }
  // A code that cannot be one; the letters people type for the digits 0 and 1 are named.
  QByteArray malformedCode(const QString& given) const {
    const QString lower = given.toLower();
    const bool letterO = lower.contains(u'o');
    const bool letterL = lower.contains(u'l') || lower.contains(u'i');
    QByteArray en = "malformed code: " + given.toUtf8() +
                    " (a code is 8 hexadecimal digits 0-9 and a-f, a hyphen and the number of "
                    "records, e.g. 1a2b3c4d-120)";
    QString ja = QStringLiteral(
                     "検証コード「%1」の形が正しくありません。"
                     "コードは 0～9 と a～f の8文字、ハイフン、記録の件数です"
                     "（例 1a2b3c4d-120）。")
                     .arg(given);
    if (letterO) {
      en += "; the letter o stands where the digit 0 belongs";
      ja += QStringLiteral("英字の o のところは数字の 0 です。");
    }
    if (letterL) {
      en += "; the letter l or i stands where the digit 1 belongs";
      ja += QStringLiteral("英字の l や i のところは数字の 1 です。");
    }
    return pick(en, ja);
  }
  QByteArray notAFolder(const QString& folder) const {
    const QString shown = QDir::toNativeSeparators(folder);
    return pick("cannot verify: " + shown.toUtf8() + " is not a folder",
                QStringLiteral("検証できません: %1 はフォルダーではありません").arg(shown));
  }
  QByteArray noServer(const QString& file) const {
    const QString shown = QDir::toNativeSeparators(file);
    return pick("cannot verify: no server in " + shown.toUtf8(),
                QStringLiteral("検証できません: %1 にサーバーの指定がありません").arg(shown));
  }
  QByteArray codeUnreadable() const {
    return pick(
        "cannot verify: the chain could not be read again for its code",
        QStringLiteral("検証できません: コードを出すために検証用の記録を読み直せませんでした"));
  }
  QByteArray codeMismatch(bool event, const QString& head, const QString& expected) const {
    const QByteArray what = event ? "the event's chain" : "the log";
    return pick(
        "MISMATCH code: " + what + " leads to " + head.toLatin1() + ", not " + expected.toLatin1() +
            " (records were removed or added, or the records and their chain "
            "were rewritten, since the code was noted)",
        QStringLiteral("不一致 検証コード: %1のコードは %2 で、%3 ではありません"
                       "（コードを控えた後に、記録が消されたか足されたか、"
                       "記録と検証用の記録が作り直されています）")
            .arg(event ? QStringLiteral("イベント") : QStringLiteral("ログ"), head, expected));
  }
  QByteArray verdict(const ChainVerdict& v) const {
    if (english) return ChainVerdictReport(v);
    switch (v.status) {
      case ChainStatus::Ok:
        if (v.firstChained > 1)
          return QStringLiteral(
                     "OK 記録 %1 件（記録 1～%2 は検証用の記録を始める前のもので、"
                     "確かめていません）")
              .arg(v.records)
              .arg(v.firstChained - 1)
              .toUtf8();
        return QStringLiteral("OK 記録 %1 件").arg(v.records).toUtf8();
      case ChainStatus::NoChain:
        return QStringLiteral("検証用の記録がありません: ログに記録が %1 件あり、%2 がありません")
            .arg(v.records)
            .arg(kLogChainFileName)
            .toUtf8();
      case ChainStatus::Unreadable: return (QStringLiteral("検証できません: ") + v.cause).toUtf8();
      case ChainStatus::Mismatch: break;
    }
    QString why;
    switch (v.fault) {
      case ChainFault::NotChained: why = QStringLiteral("検証用の行がありません"); break;
      case ChainFault::MissingFromLog:
        why = QStringLiteral("検証用の行はありますが、ログにその記録がありません");
        break;
      case ChainFault::BrokenLine: why = QStringLiteral("検証用の行が壊れています"); break;
      case ChainFault::Incomplete: why = QStringLiteral("ログが記録の途中で切れています"); break;
      case ChainFault::Differs:
      case ChainFault::None:
        why = QStringLiteral(
            "書かれたときと違います（変えられた、消された、動かされた）。"
            "または検証用の行が変えられています");
        break;
    }
    return QStringLiteral("不一致 記録 %1: %2").arg(v.record).arg(why).toUtf8();
  }
  QByteArray verdictWithCode(const ChainVerdict& v, const QString& head) const {
    return verdict(v) +
           pick(", code " + head.toLatin1(), QStringLiteral("、検証コード %1").arg(head));
  }
};

int VerifyLog(const QStringList& arguments) {
  const VerifyTexts say;
  // --event NAME: the event's chain on the server named in the folder's
  // sharing settings, instead of the folder's own log. --expect CODE: the
  // code noted during the event, which the folder's log (or, with --event,
  // the event's chain) must still lead to.
  QStringList args = arguments;
  QString event;
  QString expectGiven;
  const bool optionsRead = TakeOption(args, QStringLiteral("--event"), event) &&
                           TakeOption(args, QStringLiteral("--expect"), expectGiven);
  if (!optionsRead || args.size() > 1) {
    PrintLine(stderr, say.usage());
    return kVerifyNoChain;
  }
  const QString expected = NormalisedChainHeadCode(expectGiven);
  if (!expectGiven.isEmpty() && expected.isEmpty()) {
    PrintLine(stderr, say.malformedCode(expectGiven));
    return kVerifyNoChain;
  }
  // Without a folder: the log the program itself writes, which for an
  // installed copy is in the user's data folder, not beside the executable.
  const QString folder = args.isEmpty()
                             ? DataFolderOf(QCoreApplication::applicationDirPath()).dataFolder
                             : args.first();
  // A mistyped folder holds no log and no chain: it must not read as "OK 0 records".
  if (!QFileInfo(folder).isDir()) {
    PrintLine(stdout, say.notAFolder(folder));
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
      PrintLine(stdout, say.noServer(path));
      return kVerifyNoChain;
    }
    PgSession session(settings.server);
    verdict = VerifyEventChain(session, event, &draws);
  }
  if (verdict.status != ChainStatus::Ok || expected.isEmpty()) {
    PrintLine(stdout, say.verdict(verdict));
  } else {
    // The chain holds, so its last hash is the hash of every record before
    // it: the code it gives is the one the verified records lead to. The
    // event's last hash is its last draw's, and its count their number.
    const QString head =
        !event.isEmpty() ? (draws.empty() ? EventHeadCode(QByteArray(kChainHashSize, '\0'), 0)
                                          : EventHeadCode(draws.back().chainHash, draws.back().seq))
                         : LogChainHeadCode(logPath);
    if (head.isEmpty()) {
      PrintLine(stdout, say.codeUnreadable());
      return kVerifyNoChain;
    }
    if (head != expected) {
      PrintLine(stdout, say.codeMismatch(!event.isEmpty(), head, expected));
      return kVerifyMismatch;
    }
    PrintLine(stdout, say.verdictWithCode(verdict, head));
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
