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

} // namespace corvane::ui
