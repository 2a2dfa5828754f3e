/*
 * Converts stored "caption|patterns|..." filters into Qt's ";;"-joined form. PatternsBothCases
 * offers each pattern as written, in upper case and in lower case, with duplicates dropped.
 */
#include "engine/file_filter.h"

#include <QStringList>

namespace {

QStringList PatternsBothCases(const QString& patterns) {
  QStringList out;
  for (const QString& raw : patterns.split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = raw.trimmed();
    if (pattern.isEmpty()) continue;
    if (pattern == u"*.*" || pattern == u"*") {
      if (!out.contains(QStringLiteral("*"))) out << QStringLiteral("*");
      continue;
    }
    for (const QString& variant : {pattern, pattern.toUpper(), pattern.toLower()})
      if (!out.contains(variant)) out << variant;
  }
  return out;
}

}  // namespace

QString QtFileFilter(const QString& stored) {
  if (!stored.contains(u'|')) return stored;
  const QStringList parts = stored.split(u'|');
  QStringList filters;
  // Texts are taken in caption and pattern pairs, so a trailing caption without patterns is
  // dropped. For example, "all|*.*" gives "all (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = PatternsBothCases(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(u' '));
  }
  return filters.join(QStringLiteral(";;"));
}
