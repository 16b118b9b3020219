#include "ui/Fonts.h"

#include <QStringList>

namespace corvane::ui {

QFont JapaneseGothicFont(int pointSize)
{
    QFont font(QStringLiteral("IPAPGothic"), pointSize);
    // Where IPA's font is missing, another Japanese Gothic (or any sans serif) takes its place.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont FigureFont(double pointSize)
{
    // IPAGothic is the fixed-pitch member of IPA's pair: its digits, "." and "MB" are half the em, where
    // the proportional IPAPGothic (and DejaVu Sans) need a quarter more. Without it another fixed-pitch
    // Gothic stands in; the figure boxes shrink whatever does not fit.
    QFont font(QStringLiteral("IPAGothic"));
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace corvane::ui
