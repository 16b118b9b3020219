// A drag source for the end-to-end tests: a small window titled "Drag source" at the screen's top left
// that starts a copy drag of the files named on its command line when the mouse is pressed on it, as a
// file manager does. It prints "action copy at X,Y" each time a target under the pointer at X,Y takes
// the drag as a copy (the button may then be let go over it), and "dropped copy" or "dropped none" when
// the drag is over.
//
// Usage: corvane_test_drag_source FILE...
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

const char* ActionName(Qt::DropAction action)
{
    return action == Qt::CopyAction ? "copy" : action == Qt::IgnoreAction ? "none" : "other";
}

class DragSource : public QLabel
{
public:
    explicit DragSource(QList<QUrl> files)
        : QLabel(QStringLiteral("drag me"))
        , m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
        move(0, 0);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        auto* urls = new QMimeData;
        urls->setUrls(m_files);
        // Made with new and left to Qt: the target asks for the files after the drop, when exec has
        // returned, and the drag answers it until Qt deletes it.
        auto* drag = new QDrag(this);
        drag->setMimeData(urls);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            const QPoint at = QCursor::pos();
            std::printf("action %s at %d,%d\n", ActionName(action), at.x(), at.y());
            std::fflush(stdout);
        });
        const Qt::DropAction result = drag->exec(Qt::CopyAction, Qt::CopyAction);
        std::printf("dropped %s\n", ActionName(result));
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_files;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i) {
        files << QUrl::fromLocalFile(QFile::decodeName(argv[i]));
    }
    DragSource source(files);
    source.show();
    return app.exec();
}
