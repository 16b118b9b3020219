/*
 * Builds the program's About dialog: title, version, description and credit labels, a blue "Home
 * Page" link, and OK and "System info" buttons. The constructor lays these out and wires the
 * buttons. Clicks on the link reach `eventFilter` through a filter installed on the label, and it
 * calls `OpenHomePage`. Notices go to the given prompts, or to a `QtPrompts` the box owns, which
 * reads `m_language` each time it is used, so a later `SetLanguage` still takes effect.
 */
#include "ui/AboutBox.h"

#include "core/Prompts.h"
#include "core/Version.h"
#include "ui/DialogFrame.h"
#include "ui/Fonts.h"
#include "ui/QtPrompts.h"
#include "ui/SystemInfo.h"
#include "work/Commands.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace corvane::ui {

namespace {

// Joined to the program folder by `HomePage` to give the local file the link opens.
constexpr const char* kHomePageDocument = "MPEGCorvane.html";

// Plain-text format makes the label show `text` as written, without reading it as rich text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    PlaceInTwips(label, left, top, width, height);
    return label;
}

// A QLabel draws its text in the palette's WindowText role, so the palette is copied, changed
// there and set back.
void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// `m_prompts` binds to `*m_ownPrompts` when no prompts are given, which needs `m_ownPrompts`
// declared, and so built, before `m_prompts`.
AboutBox::AboutBox(std::filesystem::path appFolder, SystemServices& services, core::Prompts* prompts, QWidget* parent)
    : QDialog(parent)
    , m_appFolder(std::move(appFolder))
    , m_services(services)
    , m_ownPrompts(prompts == nullptr ? std::make_unique<QtPrompts>(this, [this] { return m_language; }) : nullptr)
    , m_prompts(prompts == nullptr ? *m_ownPrompts : *prompts)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFont(JapaneseGothicFont(9));
    MakeFixedDialog(this, 4125, 2340, false);

    const QString title = QString::fromUtf8(core::kProgramTitle);
    QLabel* titleLabel = MakeLabel(this, "lblTitle", title, 1056, 240, 2808, 300);
    SetTextColour(titleLabel, Qt::black);
    MakeLabel(this, "lblVersion", QStringLiteral("Version ") + QString::fromUtf8(core::kVersionDotted), 1056, 528, 2808,
              264);
    QLabel* description =
        MakeLabel(this, "lblDescription", QStringLiteral("CalculateMPEG Bitrate"), 1056, 768, 2808, 312);
    SetTextColour(description, Qt::black);
    MakeLabel(this, "Label1", QStringLiteral("© MPEG Corvane authors"), 1080, 1116, 2352, 264);

    m_homePage = MakeLabel(this, "Label2", QStringLiteral("Home Page"), 765, 1530, 1185, 240);
    m_homePage->setAlignment(Qt::AlignCenter);
    SetTextColour(m_homePage, Qt::blue);
    m_homePage->setToolTip(QStringLiteral("Visit my site"));
    m_homePage->setCursor(PointingHandCursor());
    // Without this filter, `eventFilter` never sees the label's clicks.
    m_homePage->installEventFilter(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Being the default button, OK is also pressed by Enter.
    ok->setDefault(true);
    PlaceInTwips(ok, 144, 1905, 1236, 345);
    auto* systemInfo = new QPushButton(QStringLiteral("System info"), this);
    systemInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    PlaceInTwips(systemInfo, 1440, 1905, 1236, 345);
    ok->setFocus(Qt::OtherFocusReason);

    // Esc rejects the dialog as QDialog does for every dialog: it closes like OK.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda reads `m_language` at click time, so it uses the language set last.
    connect(systemInfo, &QPushButton::clicked, this, [this] { LaunchSystemInfo(m_services, m_prompts, m_language); });

    // Load: centred, the caption and the title. The box is as wide as its caption needs, so that the
    // window manager does not cut it.
    const QString caption = title + QStringLiteral(" Version infomation");
    // The box is widened before it is centred, so the centring works from its final width.
    WidenForCaption(this, caption);
    CentreOnScreen(this);
    setWindowTitle(caption);
}

AboutBox::~AboutBox() = default;

QUrl AboutBox::HomePage() const
{
    return QUrl::fromLocalFile(QString::fromStdString((m_appFolder / kHomePageDocument).string()));
}

void AboutBox::OpenHomePage()
{
    const QUrl page = HomePage();
    // A missing document ends the call silently, with no notice.
    if (page.isLocalFile() && !m_services.FileExists(page.toLocalFile().toStdString())) {
        return;
    }
    if (!m_services.OpenUrl(page)) {
        // The notice names the local path of the page that no viewer would open.
        m_prompts.MsgBox(work::NoViewerText(m_language, page.toLocalFile().toStdString()), core::MessageButtons::Ok);
    }
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the link: the left button released over it after being pressed there.
    if (watched == m_homePage && event->type() == QEvent::MouseButtonRelease) {
        // Release events are QMouseEvents, so the cast holds once the type has been checked.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Both the position and `rect()` are in the label's own coordinates. A release dragged off
        // the label, or made with another button, opens nothing.
        if (mouse->button() == Qt::LeftButton && m_homePage->rect().contains(mouse->position().toPoint())) {
            OpenHomePage();
            // Returning true keeps the label from also handling the release.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QCursor AboutBox::PointingHandCursor()
{
    // A hand pointing up, drawn in white with a black outline. The top of the index finger is the hot spot.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainterPath hand;
    hand.moveTo(10.5, 2.5);
    hand.quadTo(12.5, 0.5, 14.5, 2.5);
    hand.lineTo(14.5, 10.5);
    hand.quadTo(16.5, 8.5, 18.5, 10.5);
    hand.quadTo(20.5, 9.5, 22.5, 11.5);
    hand.quadTo(24.5, 10.5, 26.5, 12.5);
    hand.lineTo(26.5, 21.5);
    hand.lineTo(24.5, 25.5);
    hand.lineTo(24.5, 29.5);
    hand.lineTo(13.5, 29.5);
    hand.lineTo(13.5, 26.5);
    hand.lineTo(6.5, 19.5);
    hand.quadTo(5.5, 16.5, 7.5, 16.5);
    hand.lineTo(10.5, 18.5);
    hand.closeSubpath();

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(hand);
    // The gaps between the bent fingers.
    painter.drawLine(QPointF(18.5, 11.5), QPointF(18.5, 15.5));
    painter.drawLine(QPointF(22.5, 12.5), QPointF(22.5, 15.5));
    painter.end();
    return QCursor(picture, 12, 1);
}

} // namespace corvane::ui
