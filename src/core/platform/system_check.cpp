/*
 * Decides at start-up whether the running system is supported, and which command opens its volume
 * control. HostSystemQuery::check takes the verdict and command from checkVersion, then adds the
 * system's product name. On Windows, checkVersion maps the version through WindowsVolumeCommand;
 * elsewhere it takes the first desktop mixer found. CheckOperatingSystem copies a supported result
 * into the run settings or warns the operator, and returns -1 only for a supported system.
 */
#include "core/platform/system_check.h"

#include <QOperatingSystemVersion>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

std::optional<QString> WindowsVolumeCommand(int major, int minor) {
  if (major == 5 && (minor == 1 || minor == 2))
    return QStringLiteral("\\windows\\system32\\sndvol32.exe /s");
  // Any major version of 6 or more takes this branch, so 10.0 gets the sndvol command; 5.0 and
  // anything below 5 give nullopt.
  if (major >= 6) return QStringLiteral("\\windows\\system32\\sndvol.exe /s");
  return std::nullopt;
}

QString FindDesktopMixerCommand() {
  // The mixers of the common desktops, most widespread first, with the
  // arguments that open their output volume page.
  struct Mixer {
    const char* program;
    const char* arguments;
  };
  // These are tried in this order and the first one found wins, so a desktop with two mixers
  // installed gets the earlier one.
  static constexpr Mixer kMixers[] = {{"pavucontrol", ""},
                                      {"pavucontrol-qt", ""},
                                      {"pwvucontrol", ""},
                                      {"mate-volume-control", ""},
                                      {"xfce4-mixer", ""},
                                      {"kmix", ""},
                                      {"gnome-control-center", " sound"}};
  for (const Mixer& mixer : kMixers) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(mixer.program));
    // Quoted so that a folder name with spaces survives the split at start.
    if (!path.isEmpty()) return u'"' + path + u'"' + QString::fromLatin1(mixer.arguments);
  }
  // The result is empty when none of the mixers is on PATH, and the verdict still stays Supported.
  return {};
}

SystemCheck HostSystemQuery::check() const {
  SystemCheck check = checkVersion();
  check.systemName = QSysInfo::prettyProductName();
  return check;
}

SystemCheck HostSystemQuery::checkVersion() {
#ifdef Q_OS_WIN
  const QOperatingSystemVersion version = QOperatingSystemVersion::current();
  // A non-Windows answer, or a major version of zero or less, is taken to mean the version could
  // not be read.
  if (version.type() != QOperatingSystemVersion::Windows || version.majorVersion() <= 0)
    return {SystemCheck::Verdict::QueryFailed, {}, {}};
  const std::optional<QString> command =
      WindowsVolumeCommand(version.majorVersion(), std::max(version.minorVersion(), 0));
  if (!command) return {SystemCheck::Verdict::Unsupported, {}, {}};
  return {SystemCheck::Verdict::Supported, *command, {}};
#else
  // Every Linux desktop with Qt 6 runs the program; the volume control is
  // whichever mixer the desktop has.
  return {SystemCheck::Verdict::Supported, FindDesktopMixerCommand(), {}};
#endif
}

qint16 CheckOperatingSystem(ProgramContext& ctx, const SystemQuery& system) {
  const SystemCheck result = system.check();
  switch (result.verdict) {
    case SystemCheck::Verdict::Supported:
      // Only this case writes to ctx.run; the other verdicts leave VolumeCommand and SystemName as
      // they were.
      ctx.run.VolumeCommand = result.volumeCommand;
      ctx.run.SystemName = result.systemName;
      return -1;
    case SystemCheck::Verdict::Unsupported:
      ctx.prompter.message(QStringLiteral("Windows 10/8/7/VISTA に対応です！"),
                           MessageIcon::Warning, QStringLiteral("OSへの未対応"));
      return 0;
    // A failed query falls through to 0 with no message, unlike Unsupported.
    case SystemCheck::Verdict::QueryFailed: break;
  }
  return 0;
}

QString ProgramNameLine(const QString& systemName) {
  const QString name = QStringLiteral("POMURIKA Ver6.11");
  // An empty system name gives the bare program name; "Windows 10" gives the name followed by "
  // for Windows 10".
  return systemName.isEmpty() ? name : name + QStringLiteral(" for ") + systemName;
}
