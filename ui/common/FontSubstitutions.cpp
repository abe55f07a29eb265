/*
 * Registers Qt font substitutions so that each of the three design families falls back to the
 * first installed of the two fonts listed for it, tried in the order given.
 */
#include "ui/common/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void registerFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Viner Hand ITC"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
}
