/*
 * Picks, names and stores the display the audience sees. `DistinctDisplayNames` gives each display
 * a name that is unique in the list, and `ChooseAudienceDisplay` turns a stored name into an
 * index. The choice is kept as a section header plus one key line, written by
 * `AudienceDisplayFileBytes` and read back by `ParseAudienceDisplayFile`. Saving sets
 * `ctx.audienceDisplay` only after the durable write succeeds.
 */
#include "engine/audience_display.h"

#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/program_context.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <QtDebug>

#include <algorithm>

namespace {

const QByteArray kSection = QByteArrayLiteral("[Monitor]");
const QByteArray kKey = QByteArrayLiteral("Display");
// A display name is a short system name ("HDMI-1", "\\.\DISPLAY2"); anything
// far longer is not one of ours.
constexpr qsizetype kLongestName = 256;

bool IsStorableName(const QString& name) {
  if (name.size() > kLongestName) return false;
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter) return false;
  return true;
}

}  // namespace

int ChooseAudienceDisplay(const QStringList& displays, int mainWindowDisplay,
                          const QString& chosen) {
  if (displays.isEmpty()) return -1;
  if (!chosen.isEmpty()) {
    const qsizetype named = displays.indexOf(chosen);
    if (named >= 0) return static_cast<int>(named);
  }
  if (displays.size() == 1) return 0;
  const int operatorDisplay =
      mainWindowDisplay >= 0 && mainWindowDisplay < displays.size() ? mainWindowDisplay : 0;
  // Example: with displays A and B, a main window on 0 gives 1 and a main window on 1 gives 0.
  // With three displays and the main window on 2, the result is 0.
  return operatorDisplay == 0 ? 1 : 0;
}

QStringList DistinctDisplayNames(const QStringList& systemNames) {
  QStringList names;
  for (qsizetype i = 0; i < systemNames.size(); ++i) {
    const QString& name = systemNames[i];
    if (systemNames.count(name) == 1) {
      names << name;
      continue;
    }
    // Example: {screen, HDMI-1, screen} becomes screen#1, HDMI-1, screen#2, because the second
    // "screen" has one earlier match.
    const qsizetype before = std::count(systemNames.cbegin(), systemNames.cbegin() + i, name);
    names << QStringLiteral("%1#%2").arg(name).arg(before + 1);
  }
  return names;
}

QString ParseAudienceDisplayFile(const QByteArray& bytes) {
  // Written by us as UTF-8; a file that does not decode was not.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return {};
  const QString key = QString::fromLatin1(kKey);
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // The first line whose key matches, in any letter case, decides the result. The section header
    // is not checked.
    if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
    const QString name = line.mid(equals + 1).trimmed();
    return IsStorableName(name) ? name : QString();
  }
  return {};
}

QByteArray AudienceDisplayFileBytes(const QString& chosen) {
  return kSection + "\n" + kKey + "=" + chosen.toUtf8() + "\n";
}

QString ReadAudienceDisplayChoice(const ProgramContext& ctx) {
  const QString path = ctx.filePath(kAudienceDisplayFileName);
  if (DataFilePlaceOf(path) != DataFilePlace::RegularFile) return {};
  QByteArray bytes;
  if (!ReadRegularFile(path, bytes, nullptr, ctx.files(), kSmallSettingsFileMaxBytes)) return {};
  return ParseAudienceDisplayFile(bytes);
}

bool SaveAudienceDisplayChoice(ProgramContext& ctx, const QString& chosen) {
  const QString path = ctx.filePath(kAudienceDisplayFileName);
  FileFailure failure;
  if (WriteFileDurably(path, AudienceDisplayFileBytes(chosen), &failure, ctx.files())) {
    // Set only after the write succeeds, so a failed save leaves the in-memory choice matching the
    // old file.
    ctx.audienceDisplay = chosen;
    return true;
  }
  qWarning().noquote() << path << "not saved:" << failure.step << failure.systemText;
  ctx.prompter.message(
      QStringLiteral("抽選画面のモニター設定を保存できません！\n") +
          FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath()),
      MessageIcon::Warning);
  return false;
}
