/*
 * Splits a command line into a program and its arguments and starts that program detached, with no
 * shell.
 */
#include "core/platform/program_starter.h"

#include <QProcess>
#include <QStringList>

bool DetachedProgramStarter::start(const QString& commandLine) {
  QStringList arguments = QProcess::splitCommand(commandLine);
  if (arguments.isEmpty()) return false;
  const QString program = arguments.takeFirst();
  return QProcess::startDetached(program, arguments);
}
