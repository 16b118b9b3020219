#include "ui/Form1.h"

#include "core/Controls.h"
#include "core/DisplayText.h"
#include "platform/ProcessMediaProber.h"
#include "platform/TerminationSignals.h"
#include "settings/Language.h"
#include "settings/ToolTips.h"
#include "ui/BalloonTips.h"
#include "ui/Fonts.h"
#include "ui/FrameMargins.h"
#include "ui/MenuDialogs.h"
#include "ui/QtPrompts.h"
#include "ui/Twips.h"
#include "work/Commands.h"
#include "work/MediaDrop.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>

namespace corvane::ui {

namespace {

// Room kept right of and below the controls, as the design leaves it.
constexpr int kMarginTwips = 90;

} // namespace

Form1::Form1(std::filesystem::path appFolder, core::Prompts* prompts, core::MediaProber* prober, QWidget* parent)
    : QMainWindow(parent)
    , m_appFolder(std::move(appFolder))
    , m_ownPrompts(prompts == nullptr ? std::make_unique<QtPrompts>(this) : nullptr)
    , m_prompts(prompts == nullptr ? *m_ownPrompts : *prompts)
    , m_ownProber(prober == nullptr
                      ? std::make_unique<platform::ProcessMediaProber>(platform::ProcessMediaProber::ForProgramFolder(
                            m_appFolder, platform::TerminationSignals::WakeDescriptor()))
                      : nullptr)
    , m_prober(prober == nullptr ? *m_ownProber : *prober)
    , m_view(*this, m_events)
    , m_core(m_view, m_events, m_prompts)
{
    setFont(JapaneseGothicFont(9));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_view.Build(core::MainWindowControls());
    work::RegisterCommandHandlers(m_events, m_core);
    RegisterDialogHandlers(m_events, m_core, this);
    // Unless a prober is given, dropped files are measured by the command-line program beside this one: the media
    // libraries stay out of the window, and a crash inside them cannot take the plan on screen with it. A signal to end
    // the program cuts the file at hand short, and the run ends as for a close.
    work::RegisterDropHandlers(m_events, m_core, [this](const std::string& path) {
        std::string answer = m_prober.ProbeMediaLength(path);
        if (platform::TerminationSignals::Received() != 0) {
            m_core.CloseRequested() = true;
        }
        return answer;
    });

    // The client area holds every visible control with the design's margins; the window keeps its size.
    int right = 0;
    int bottom = 0;
    for (const auto& design : core::MainWindowControls()) {
        if (design.parent == "Form1" && design.name != core::kFocusSink && design.kind != core::ControlKind::MenuItem) {
            right = std::max(right, design.place.left + design.place.width);
            bottom = std::max(bottom, design.place.top + design.place.height);
        }
    }
    centralWidget()->setFixedSize(twips(right + kMarginTwips), twips(bottom + kMarginTwips));
    setFixedSize(centralWidget()->width(), centralWidget()->height() + menuBar()->sizeHint().height());
}

Form1::~Form1() = default;

void Form1::StartUp(const std::optional<std::string>& language)
{
    hide();
    settings::LanguageTexts texts;
    const bool firstRun = work::StartUpBeforeShow(m_core, m_appFolder, language, &texts);
    // The tips are built once, here: like a change of language, a change of the tooltip setting in
    // Custom Settings takes effect at the next start.
    CreateToolTips(texts);

    // The window is centred as a whole, its frame included.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = size().grownBy(ExpectedFrameMargins(windowFlags(), size()));
    const auto place =
        work::RestoredWindowPosition(m_core, screen.width() * kTwipsPerPixel, screen.height() * kTwipsPerPixel,
                                     outer.width() * kTwipsPerPixel, outer.height() * kTwipsPerPixel);
    move(static_cast<int>(place.left / kTwipsPerPixel), static_cast<int>(place.top / kTwipsPerPixel));
    show();
    work::StartUpAfterShow(m_core, firstRun);
}

void Form1::CreateToolTips(const settings::LanguageTexts& texts)
{
    if (m_core.Defaults().ToolTipsOff != 0) {
        return;
    }
    m_toolTips = std::make_unique<BalloonTips>();
    for (const auto& tip : settings::MainWindowToolTips(texts)) {
        m_toolTips->AddToolTip(m_view.Widget(tip.control), QString::fromStdString(core::CutForDisplay(tip.text)));
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (m_core.DropRunning()) {
        // Dropped files are being measured: close once the file at hand is done.
        m_core.CloseRequested() = true;
        event->ignore();
        return;
    }
    if (!m_shutDown) {
        m_shutDown = true;
        m_framePlace = frameGeometry().topLeft();
        work::ShutDown(m_core, InTwips(m_framePlace));
        m_toolTips.reset();
    }
    event->accept();
}

void Form1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_framePlace = frameGeometry().topLeft();
}

work::WindowPosition Form1::InTwips(QPoint framePlace)
{
    return {static_cast<double>(framePlace.y() * kTwipsPerPixel), static_cast<double>(framePlace.x() * kTwipsPerPixel)};
}

void Form1::SaveLastWork()
{
    if (m_shutDown) {
        return;
    }
    // Saving shows the saved work's title; the window stays open and goes on showing the work opened.
    const std::string opened = m_view.Text("LblOpenedName");
    const std::string caption = m_view.Text("Form1");
    if (m_ownPrompts) {
        m_ownPrompts->SetEnding(true);
    }
    m_framePlace = frameGeometry().topLeft();
    work::ShutDown(m_core, InTwips(m_framePlace));
    if (m_ownPrompts) {
        m_ownPrompts->SetEnding(m_ending);
    }
    m_view.SetText("LblOpenedName", opened);
    m_view.SetText("Form1", caption);
}

void Form1::SetEnding()
{
    m_ending = true;
    if (m_ownPrompts) {
        m_ownPrompts->SetEnding(true);
    }
}

void Form1::ShutDownWithoutDisplay()
{
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    SetEnding();
    work::ShutDown(m_core, InTwips(m_framePlace));
}

} // namespace corvane::ui
