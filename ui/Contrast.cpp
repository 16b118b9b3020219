#include "ui/Contrast.h"

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace corvane::ui {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// The text colour of `MakeDisabledTextReadable`. The boxes of a window share their colours, so the last
// answer is kept: every box after the first is given it without the search.
QColor ReadableDisabledText(const QColor& background, const QColor& disabled, const QColor& normal)
{
    static QColor lastBackground, lastDisabled, lastNormal, lastReadable;
    if (background == lastBackground && disabled == lastDisabled && normal == lastNormal && lastReadable.isValid()) {
        return lastReadable;
    }
    constexpr int kSteps = 32;
    QColor readable;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = Mix(disabled, normal, static_cast<double>(step) / kSteps);
        if (ContrastRatio(candidate, background) >= kReadableContrast) {
            readable = candidate;
            break;
        }
    }
    if (!readable.isValid()) {
        // Even the normal text colour is too faint on this background: black or white, whichever reads.
        readable = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                                : QColor(Qt::white);
    }
    lastBackground = background;
    lastDisabled = disabled;
    lastNormal = normal;
    lastReadable = readable;
    return readable;
}

} // namespace

void MakeDisabledTextReadable(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     ReadableDisabledText(palette.color(QPalette::Disabled, QPalette::Base),
                                          palette.color(QPalette::Disabled, QPalette::Text),
                                          palette.color(QPalette::Active, QPalette::Text)));
    widget.setPalette(palette);
}

namespace {

// The darkest mix of `colour` toward black, in steps of 1/32, that keeps at least `ratio` against each of
// `others`; black when none does.
QColor DarkenedFor(const QColor& colour, std::initializer_list<QColor> others, double ratio)
{
    constexpr int kSteps = 32;
    for (int step = 0; step <= kSteps; ++step) {
        const QColor candidate = Mix(colour, Qt::black, static_cast<double>(step) / kSteps);
        if (std::all_of(others.begin(), others.end(),
                        [&](const QColor& other) { return ContrastRatio(candidate, other) >= ratio; })) {
            return candidate;
        }
    }
    return Qt::black;
}

} // namespace

void MakeTextAWarning(QWidget& widget)
{
    QPalette palette = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text,
                         DarkenedFor(QColor(0xE0, 0, 0), {palette.color(group, QPalette::Base)}, kReadableContrast));
    }
    widget.setPalette(palette);
}

void MarkSelectionClearly(QAbstractButton& button)
{
    const QPalette normal = button.palette();
    QPalette selected = normal;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The selection colour, darkened until the face stands out from the others' and its light text
        // reads on it. Both ratios are asked a little higher than needed: the face is drawn as a gradient.
        const QColor text = normal.color(group, QPalette::HighlightedText);
        const QColor face = DarkenedFor(normal.color(QPalette::Active, QPalette::Highlight),
                                        {normal.color(group, QPalette::Button)}, kSelectedFaceContrast + 0.5);
        selected.setColor(group, QPalette::Button, DarkenedFor(face, {text}, kReadableContrast));
        selected.setColor(group, QPalette::ButtonText, text);
    }
    const auto show = [&button, normal, selected](bool checked) { button.setPalette(checked ? selected : normal); };
    show(button.isChecked());
    QObject::connect(&button, &QAbstractButton::toggled, &button, show);
}

} // namespace corvane::ui
