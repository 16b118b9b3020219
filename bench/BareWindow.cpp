// The yardstick for the start-up benchmark (startup.sh): one widget without children, of the main
// window's size, that paints every text the main window shows at start with QPainter in the same
// fonts. What a Qt Widgets program costs to put that text on the screen, before it does anything of
// its own.
//
// Usage: corvane_bench_bare_window TEXTS.json
//   TEXTS.json as corvane_bench_window_texts writes it: the window's size and its texts.

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

struct Text
{
    QRect place;
    int alignment = 0;
    QFont font;
    QString text;
};

class BareWindow : public QWidget
{
public:
    explicit BareWindow(std::vector<Text> texts)
        : m_texts(std::move(texts))
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const Text& text : m_texts) {
            painter.setFont(text.font);
            painter.drawText(text.place, text.alignment, text.text);
        }
    }

private:
    std::vector<Text> m_texts;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: corvane_bench_bare_window TEXTS.json\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "corvane_bench_bare_window: cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonObject list = QJsonDocument::fromJson(in.readAll()).object();
    std::vector<Text> texts;
    for (const auto& value : list.value(QStringLiteral("texts")).toArray()) {
        const QJsonObject item = value.toObject();
        Text text;
        text.place = QRect(item.value(QStringLiteral("x")).toInt(), item.value(QStringLiteral("y")).toInt(),
                           item.value(QStringLiteral("width")).toInt(), item.value(QStringLiteral("height")).toInt());
        text.alignment = item.value(QStringLiteral("alignment")).toInt();
        text.font.fromString(item.value(QStringLiteral("font")).toString());
        QStringList families;
        for (const auto& family : item.value(QStringLiteral("families")).toArray()) {
            families.append(family.toString());
        }
        if (!families.isEmpty()) {
            text.font.setFamilies(families);
        }
        text.text = item.value(QStringLiteral("text")).toString();
        texts.push_back(std::move(text));
    }

    BareWindow window(std::move(texts));
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.setFixedSize(list.value(QStringLiteral("width")).toInt(), list.value(QStringLiteral("height")).toInt());
    window.show();
    return app.exec();
}
