/*
 * Builds a program context over the temporary folder, and writes or reads whole files in it by
 * name through the context's own paths.
 */
#include "support/test_program.h"

#include <QFile>

TestProgram::TestProgram(quint64 seed) : random(seed), ctx(folder.path(), prompter, clock, random) {
  ctx.hooks.screenSize = [this] { return screen; };
  ctx.run.LogPath = ctx.filePath(kLogFileName);
}

void TestProgram::writeFile(const QString& name, const QByteArray& bytes) const {
  QFile file(path(name));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

QByteArray TestProgram::readFile(const QString& name) const {
  QFile file(path(name));
  // A missing or unreadable file reads as an empty array, the same as an empty file.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
