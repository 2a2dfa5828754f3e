#include "core/japanese_fonts.h"

#include <QFont>
#include <QStringList>

void InstallJapaneseFontSubstitutes() {
  const QStringList fixed = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                             QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho")};
  const QStringList proportional = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                    QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho"),
                                    QStringLiteral("MS UI Gothic")};
  for (const QString& face : fixed)
    QFont::insertSubstitutions(face, {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")});
  for (const QString& face : proportional)
    QFont::insertSubstitutions(face, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}
