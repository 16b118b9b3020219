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
    // IPAPGothic narrowed to 79 %: its digits, all equally wide, then take 5.95 px at 9 points, just under
    // the 6 px of the fixed-pitch IPAGothic. IPAGothic would fit as it is, but at 9 points it draws "." low
    // and to the side, like a comma ("9930,5"); IPAPGothic's is a round dot on the line, 2.5 px wide. Where
    // IPA's fonts are missing, another Japanese Gothic takes its place, narrowed alike; the boxes shrink
    // what does not fit.
    QFont font = JapaneseGothicFont(9);
    font.setStretch(79);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace corvane::ui
