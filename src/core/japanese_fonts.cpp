#include "core/japanese_fonts.h"

#include <QFont>
#include <QStringList>

void InstallJapaneseFontSubstitutes() {
  // Noto CJK has real bold faces: IPA Gothic has none, and Qt's faked bold of
  // it looked regular on screen. IPA stays as the fallback.
  const QStringList fixed = {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic")};
  const QStringList proportional = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                    QStringLiteral("MS UI Gothic")};
  const QStringList serif = {QStringLiteral("ＭＳ 明朝"), QStringLiteral("MS Mincho"),
                             QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("MS PMincho")};
  for (const QString& face : fixed)
    QFont::insertSubstitutions(face, {QStringLiteral("Noto Sans Mono CJK JP"),
                                      QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")});
  for (const QString& face : proportional)
    QFont::insertSubstitutions(face, {QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  for (const QString& face : serif)
    QFont::insertSubstitutions(face, {QStringLiteral("Noto Serif CJK JP"),
                                      QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho")});
}
