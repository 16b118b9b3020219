// Lists what the main window shows at start, for the bare window of the start-up benchmark
// (startup.sh, BareWindow.cpp): its size, and every text on it with its place, alignment and font,
// as the window has them when it is up. Not a test.
//
// Usage: corvane_bench_window_texts APP_FOLDER OUTPUT.json
//   APP_FOLDER is the folder the window takes its settings from, as beside its executable.

#include "ui/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <cstdio>

namespace {

void Add(QJsonArray& texts, const QRect& place, Qt::Alignment alignment, const QFont& font, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    texts.append(QJsonObject{
        {QStringLiteral("x"), place.x()},
        {QStringLiteral("y"), place.y()},
        {QStringLiteral("width"), place.width()},
        {QStringLiteral("height"), place.height()},
        {QStringLiteral("alignment"), static_cast<int>(alignment)},
        {QStringLiteral("font"), font.toString()},
        // toString keeps only the first family; the others stand in for missing glyphs.
        {QStringLiteral("families"), QJsonArray::fromStringList(font.families())},
        {QStringLiteral("text"), text},
    });
}

// Every visible text of the window, in window coordinates.
QJsonArray Texts(QWidget& window)
{
    QJsonArray texts;
    const auto placeOf = [&window](const QWidget& widget, const QRect& inner) {
        return inner.translated(widget.mapTo(&window, QPoint(0, 0)));
    };
    if (auto* bar = window.findChild<QMenuBar*>()) {
        for (QAction* action : bar->actions()) {
            Add(texts, placeOf(*bar, bar->actionGeometry(action)), Qt::AlignCenter, bar->font(),
                QString(action->text()).remove(QLatin1Char('&')));
        }
    }
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        const QRect whole = placeOf(*widget, widget->rect());
        // A caption beneath another control is not seen.
        QWidget* seen = window.childAt(whole.center());
        if (seen != widget && !widget->isAncestorOf(seen)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            Add(texts, whole, label->alignment(), label->font(), label->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Add(texts, whole.adjusted(3, 0, -3, 0), edit->alignment(), edit->font(), edit->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            Add(texts, whole, Qt::AlignCenter, button->font(), QString(button->text()).remove(QLatin1Char('&')));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            Add(texts, whole, Qt::AlignLeft | Qt::AlignTop, group->font(), group->title());
        }
    }
    return texts;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: corvane_bench_window_texts APP_FOLDER OUTPUT.json\n", stderr);
        return 2;
    }
    corvane::ui::Form1 window(QString::fromLocal8Bit(argv[1]).toStdString());
    window.StartUp();
    int status = 1;
    QTimer::singleShot(0, [&] {
        const QJsonObject list{
            {QStringLiteral("width"), window.width()},
            {QStringLiteral("height"), window.height()},
            {QStringLiteral("texts"), Texts(window)},
        };
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(QJsonDocument(list).toJson()) >= 0) {
            status = 0;
        }
        // Ends without closing the window: nothing of the settings is written back.
        QCoreApplication::exit(status);
    });
    app.exec();
    return status;
}
