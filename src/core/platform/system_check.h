#pragma once

#include "engine/program_context.h"

#include <QString>

#include <optional>

// What the start-up check learns about the system the program runs on.
struct SystemCheck {
  enum class Verdict { Supported, Unsupported, QueryFailed };
  Verdict verdict = Verdict::QueryFailed;
  // The command line that opens the system's volume control; may be empty
  // where the desktop has none installed.
  QString volumeCommand;
  // The system by the name its maker gives it ("Debian GNU/Linux 12
  // (bookworm)", "Windows 10 Version 22H2"), for the main window.
  QString systemName;
};

// Asks the running system what it is. The host version answers for real; a
// test hands in a fake with the verdict it wants.
class SystemQuery {
 public:
  virtual ~SystemQuery() = default;
  virtual SystemCheck check() const = 0;
};

class HostSystemQuery final : public SystemQuery {
 public:
  SystemCheck check() const override;

 private:
  static SystemCheck checkVersion();
};

// The Windows rules: 5.1 and 5.2 use the old volume control, 6.0 and every
// later version the new one; anything else is not supported (nullopt).
std::optional<QString> WindowsVolumeCommand(int major, int minor);

// The first desktop mixer found on PATH, as a command line, or empty.
QString FindDesktopMixerCommand();

// The program's name line on the main window, naming the system it runs on.
QString ProgramNameLine(const QString& systemName);

// Sets ctx.run.VolumeCommand and ctx.run.SystemName and gives -1 when the program may run. An
// unsupported system is told so; a failed query ends without a message.
qint16 CheckOperatingSystem(ProgramContext& ctx, const SystemQuery& system);
