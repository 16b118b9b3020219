#include "ui/Form1.h"

#include "core/Controls.h"
#include "core/DisplayText.h"
#include "form/ToolTips.h"
#include "platform/ProcessMediaProber.h"
#include "platform/TerminationSignals.h"
#include "settings/Language.h"
#include "ui/BalloonTips.h"
#include "ui/Fonts.h"
#include "ui/FrameMargins.h"
#include "ui/QtPrompts.h"
#include "ui/QtTranslation.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane::ui {

namespace {

// Room kept right of and below the controls, as the design leaves it.
constexpr int kMarginTwips = 90;

// Every answer passes through here, so that a signal to end the program, which cuts the file at hand
// short, ends the run as a close does.
class SignalAwareProber final : public core::MediaProber
{
public:
    SignalAwareProber(core::MediaProber& prober, std::function<void()> onSignal)
        : m_prober(prober)
        , m_onSignal(std::move(onSignal))
    {}

    std::string ProbeMediaLength(const std::string& path) override
    {
        return Checked(m_prober.ProbeMediaLength(path), m_onSignal);
    }

    std::unique_ptr<core::MediaProbeRun> StartDrop(std::vector<std::string> files) override
    {
        return std::make_unique<Run>(m_prober.StartDrop(std::move(files)), m_onSignal);
    }

private:
    static std::string Checked(std::string answer, const std::function<void()>& onSignal)
    {
        if (platform::TerminationSignals::Received() != 0) {
            onSignal();
        }
        return answer;
    }

    class Run final : public core::MediaProbeRun
    {
    public:
        Run(std::unique_ptr<core::MediaProbeRun> run, const std::function<void()>& onSignal)
            : m_run(std::move(run))
            , m_onSignal(onSignal)
        {}
        std::string Next() override { return Checked(m_run->Next(), m_onSignal); }
        std::optional<std::string> NextWithin(std::chrono::milliseconds wait) override
        {
            auto answer = m_run->NextWithin(wait);
            return answer ? std::optional(Checked(*std::move(answer), m_onSignal)) : std::nullopt;
        }

    private:
        std::unique_ptr<core::MediaProbeRun> m_run;
        const std::function<void()>& m_onSignal;
    };

    core::MediaProber& m_prober;
    std::function<void()> m_onSignal;
};

} // namespace

Form1::Form1(std::filesystem::path appFolder, core::Prompts* prompts, core::MediaProber* prober, QWidget* parent)
    : QMainWindow(parent)
    , m_appFolder(std::move(appFolder))
    , m_ownPrompts(prompts == nullptr
                       ? std::make_unique<QtPrompts>(this, [this] { return m_logic.Core().CurrentLanguage(); })
                       : nullptr)
    , m_prompts(prompts == nullptr ? *m_ownPrompts : *prompts)
    , m_ownProber(prober == nullptr
                      ? std::make_unique<platform::ProcessMediaProber>(platform::ProcessMediaProber::ForProgramFolder(
                            m_appFolder, platform::TerminationSignals::WakeDescriptor()))
                      : nullptr)
    , m_prober(prober == nullptr ? *m_ownProber : *prober)
    , m_signalAwareProber(std::make_unique<SignalAwareProber>(m_prober, [this] { m_logic.Core().RequestClose(); }))
    , m_view(*this, m_events)
    , m_dialogs(m_prompts, this)
    , m_logic(m_view, m_events, m_prompts, m_dialogs, *m_signalAwareProber)
{
    setFont(JapaneseGothicFont(9));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_view.Build(core::MainWindowControls());

    // The client area holds every visible control with the design's margins; the window keeps its size.
    int right = 0;
    int bottom = 0;
    for (const auto& design : core::MainWindowControls()) {
        if (design.parent == core::ControlNamed("Form1") && design.name != core::kFocusSink &&
            design.kind != core::ControlKind::MenuItem) {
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
    const bool firstRun = m_logic.StartUp({m_appFolder, language, &texts});
    // Qt's own texts and the fixed tips speak the language the start has read.
    (void)UseQtTranslation(Core().CurrentLanguage()); // without it, only Qt's edit menus stay English
    m_view.ShowFixedTips(Core().CurrentLanguage());
    // The tips are built once, here: like a change of language, a change of the tooltip setting in
    // Custom Settings takes effect at the next start.
    CreateToolTips(texts);

    // The window is centred as a whole, its frame included, and kept wholly on the part of the screen that
    // windows may take (panels left out).
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary->geometry();
    const QRect available = primary->availableGeometry();
    const QSize outer = size().grownBy(ExpectedFrameMargins(windowFlags(), size()));
    const auto place = m_logic.RestoredWindowPosition(screen.width() * kTwipsPerPixel, screen.height() * kTwipsPerPixel,
                                                      outer.width() * kTwipsPerPixel, outer.height() * kTwipsPerPixel,
                                                      {static_cast<double>(available.left() * kTwipsPerPixel),
                                                       static_cast<double>(available.top() * kTwipsPerPixel),
                                                       static_cast<double>(available.width() * kTwipsPerPixel),
                                                       static_cast<double>(available.height() * kTwipsPerPixel)});
    move(static_cast<int>(place.left / kTwipsPerPixel), static_cast<int>(place.top / kTwipsPerPixel));
    show();
    m_logic.FinishStartUp(firstRun);
}

void Form1::CreateToolTips(const settings::LanguageTexts& texts)
{
    if (Core().Defaults().ToolTipsOff != 0) {
        return;
    }
    m_toolTips = std::make_unique<BalloonTips>();
    for (const auto& tip : form::MainWindowToolTips(texts)) {
        m_toolTips->AddToolTip(m_view.Widget(tip.control), QString::fromStdString(core::CutForDisplay(tip.text)));
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (Core().DropRunning()) {
        // Dropped files are being measured: close once the file at hand is done.
        Core().RequestClose();
        event->ignore();
        return;
    }
    if (!m_shutDown) {
        m_shutDown = true;
        m_framePlace = frameGeometry().topLeft();
        m_logic.ShutDown(InTwips(m_framePlace));
        m_toolTips.reset();
    }
    event->accept();
}

void Form1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_framePlace = frameGeometry().topLeft();
}

form::WindowPosition Form1::InTwips(QPoint framePlace)
{
    return {static_cast<double>(framePlace.y() * kTwipsPerPixel), static_cast<double>(framePlace.x() * kTwipsPerPixel)};
}

void Form1::SaveLastWork()
{
    if (m_shutDown) {
        return;
    }
    // Saving shows the saved work's title; the window stays open and goes on showing the work opened.
    const std::string opened = m_view.Text(core::ControlNamed("LblOpenedName"));
    const std::string caption = m_view.Text(core::ControlNamed("Form1"));
    if (m_ownPrompts) {
        m_ownPrompts->SetEnding(true);
    }
    m_framePlace = frameGeometry().topLeft();
    m_logic.ShutDown(InTwips(m_framePlace));
    if (m_ownPrompts) {
        m_ownPrompts->SetEnding(m_ending);
    }
    m_view.SetText(core::ControlNamed("LblOpenedName"), opened);
    m_view.SetText(core::ControlNamed("Form1"), caption);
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
    m_logic.ShutDown(InTwips(m_framePlace));
}

} // namespace corvane::ui
