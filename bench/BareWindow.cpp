// An empty main window, the yardstick for the start-up benchmark (startup.sh): what a Qt Widgets
// program costs before it does anything of its own.
//
// Usage: corvane_bench_bare_window [WIDTH HEIGHT]   (logical pixels; default: the main window's size)

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include <charconv>
#include <string_view>

namespace {

// The main window's fixed size at 96 DPI, menu bar included; startup.sh passes the size it measures.
constexpr int kDefaultWidth = 491;
constexpr int kDefaultHeight = 436;

int SizeArgument(const char* text, int fallback)
{
    const std::string_view view(text);
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    return error == std::errc() && end == view.data() + view.size() && value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? SizeArgument(argv[1], kDefaultWidth) : kDefaultWidth;
    const int height = argc > 2 ? SizeArgument(argv[2], kDefaultHeight) : kDefaultHeight;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    window.setCentralWidget(new QWidget(&window));
    window.setFixedSize(width, height);
    window.show();
    return app.exec();
}
