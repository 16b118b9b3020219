#include "ui/Form1.h"

#include "core/Version.h"
#include "ui/Twips.h"

namespace corvane::ui {

namespace {
// The designed outer size of the main window.
constexpr int kWindowWidth = 7320;
constexpr int kWindowHeight = 6255;
} // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(core::kProgramTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(twips(kWindowWidth), twips(kWindowHeight));
}

Form1::~Form1() = default;

} // namespace corvane::ui
