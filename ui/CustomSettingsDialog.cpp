/*
 * Builds and runs the Custom Settings dialog. Build lays out every control in twips and wires the
 * spin controls, the mode group, the mux ratio key filter and OK and Cancel. The constructor then
 * centres the dialog, applies the language captions and shows the stored values. The option
 * buttons are push buttons in four QButtonGroups whose ids are the design's indices, so Show and
 * Values map settings to buttons by id. Values reads the controls back, and PressOk stores them
 * before accepting; mouse presses on option buttons are filtered to move the focus and, for a
 * language button, to check it and show the restart notice.
 */
#include "ui/CustomSettingsDialog.h"

#include "core/Controls.h"
#include "core/FixedTexts.h"
#include "core/NumberText.h"
#include "core/NumericEditing.h"
#include "core/Prompts.h"
#include "settings/Language.h"
#include "ui/Contrast.h"
#include "ui/DialogFrame.h"
#include "ui/ElidingLabel.h"
#include "ui/FieldEdit.h"
#include "ui/FigureWidgets.h"
#include "ui/Fonts.h"
#include "ui/QtPrompts.h"
#include "ui/UpDownControl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace corvane::ui {

namespace {

// Indexes m_groups, kGroupNames and the frames array in Build, so its order must match all three;
// eventFilter also compares against kLanguageGroup.
enum Group
{
    kFormatGroup,
    kUnitGroup,
    kModeGroup,
    kLanguageGroup,
};

// Character codes the mux ratio handler hands back unfiltered, so the dialog's default and Cancel
// buttons still receive them.
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// Object names of the four button groups in Group order; each button's name is built from them as
// name(index), for example OptMpeg(3).
constexpr const char* kGroupNames[] = {"OptFormat", "OptByte", "OptMpeg", "OptLang"};

// The restart notices of the two language buttons.
constexpr core::FixedText kRestartNotices[] = {core::FixedText::RestartForJapanese, core::FixedText::RestartForEnglish};

// Converts UTF-8 text from core and settings; the size is passed explicitly, so the view needs no
// terminating null.
QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A frame with a caption is drawn; one without only holds an option group, whose buttons show the group
// well enough: its border would cross those of the neighbouring frames, which the design lets overlap.
QWidget* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    // An empty caption selects the plain QWidget; the caption must not be null, since its first
    // character is read.
    QWidget* frame = caption[0] != '\0' ? new QGroupBox(QString::fromUtf8(caption), parent) : new QWidget(parent);
    frame->setObjectName(QString::fromLatin1(name));
    PlaceInTwips(frame, left, top, width, height);
    return frame;
}

// Plain text format keeps captions from the language file from being taken as rich text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, bool rightAligned)
{
    auto* label = new ElidingLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

} // namespace

// Without given prompts the dialog owns a QtPrompts whose lambda reads m_currentLanguage at each
// call, so notices follow the language. m_ownPrompts is declared before m_prompts, so it exists
// when m_prompts binds to it.
CustomSettingsDialog::CustomSettingsDialog(const core::ProgramPaths& paths, std::string currentLanguage,
                                           core::Prompts* prompts, QWidget* parent)
    : QDialog(parent)
    , m_paths(paths)
    , m_currentLanguage(std::move(currentLanguage))
    , m_ownPrompts(prompts == nullptr ? std::make_unique<QtPrompts>(this, [this] { return m_currentLanguage; })
                                      : nullptr)
    , m_prompts(prompts == nullptr ? *m_ownPrompts : *prompts)
{
    // Must come first: ApplyDialogLanguage and Show write to widgets that Build creates.
    Build();
    // Load: centred, captions in the current language, then the stored values.
    CentreOnScreen(this);
    ApplyDialogLanguage();
    // The stored values override the designed selections made in Build.
    Show(settings::ReadCustomSettings(m_paths.DefaultIniPath, m_currentLanguage));
}

CustomSettingsDialog::~CustomSettingsDialog() = default;

void CustomSettingsDialog::Build()
{
    // Object names follow the design's control names, spelled as they stand.
    setObjectName(QStringLiteral("frmDefalut"));
    setWindowTitle(QStringLiteral("Custom Settings"));
    setFont(JapaneseGothicFont(9));
    MakeFixedDialog(this, 5655, 3135, true);

    // The default plan values and the mux ratio.
    QWidget* values = MakeFrame(this, "Frame3", "Default", 90, 45, 5370, 1905);
    // The caption here is replaced by ApplyDialogLanguage.
    m_mediaSizeCaption = MakeLabel(values, "Label1(1)", QStringLiteral("Media Size(MB"), true);
    PlaceInTwips(m_mediaSizeCaption, 135, 315, 1695, 270);
    m_mediaSize = new NumberEdit(values);
    m_mediaSize->setObjectName(QStringLiteral("MSize"));
    m_mediaSize->setAcceptDrops(false); // a numeric box, like every other
    // The tooltip is chosen by the language at build time; ApplyDialogLanguage does not change it.
    m_mediaSize->setToolTip(ToQt(core::FixedTextIn(core::FixedText::TipDefaultMediaSize, m_currentLanguage)));
    PlaceInTwips(m_mediaSize, 1890, 270, 600, 300);
    auto* mediaSizeSpin = new UpDownControl(values);
    mediaSizeSpin->setObjectName(QStringLiteral("UpDown1"));
    PlaceInTwips(mediaSizeSpin, 2505, 270, 195, 300);

    m_audioBitrateCaption = MakeLabel(values, "Label1(2)", QStringLiteral("AudioBitrate(Kbps"), true);
    PlaceInTwips(m_audioBitrateCaption, 90, 660, 1740, 270);
    // A label, not a box: the audio bitrate changes only by its spin control.
    m_audioBitrate = MakeLabel(values, "LblAllABit", QString(), false);
    // The sunken panel makes the read-only label look like the neighbouring boxes.
    m_audioBitrate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_audioBitrate->setToolTip(ToQt(core::FixedTextIn(core::FixedText::TipDefaultAudioBitrate, m_currentLanguage)));
    PlaceInTwips(m_audioBitrate, 1890, 630, 600, 300);
    auto* audioSpin = new UpDownControl(values);
    audioSpin->setObjectName(QStringLiteral("UDAllAudioBit"));
    PlaceInTwips(audioSpin, 2505, 630, 195, 300);

    // The option groups: push buttons, the design's index as the button's id.
    struct Option
    {
        // Picks both the frame the button goes into and the button group it joins; index becomes
        // the button's id, and left, top and width are twips within that frame, with a fixed
        // height of 270.
        Group group;
        int index;
        const char* caption;
        int left;
        int top;
        int width;
    };
    // These three frames get an empty caption and so are plain QWidgets; only the language frame
    // is a QGroupBox.
    QWidget* formatFrame = MakeFrame(values, "Frame2(1)", "", 2790, 135, 2475, 450);
    QWidget* unitFrame = MakeFrame(values, "Frame2(2)", "", 2790, 510, 2475, 450);
    QWidget* modeFrame = MakeFrame(values, "Frame2(0)", "", 1380, 1020, 3885, 450);
    QWidget* languageFrame = MakeFrame(this, "Frame1", "Language", 3015, 1980, 2445, 555);
    QLabel* kilo = MakeLabel(unitFrame, "Label1(12)", QStringLiteral("1KB="), false);
    PlaceInTwips(kilo, 45, 180, 495, 180);
    // Indexed by Group, like m_groups.
    QWidget* frames[] = {formatFrame, unitFrame, modeFrame, languageFrame};
    // Mode buttons are listed in screen order but carry ids 3, 0, 4, 1, 2, so the id, not the
    // position, is what Values stores as Mode. A null caption marks the Japanese button.
    const Option options[] = {
        {kFormatGroup, 0, "VideoCD", 45, 135, 1185},     {kFormatGroup, 1, "HDD", 1245, 135, 1185},
        {kUnitGroup, 0, "1000B", 540, 135, 930},         {kUnitGroup, 1, "1024B", 1485, 135, 945},
        {kModeGroup, 3, "Mpeg1", 45, 135, 735},          {kModeGroup, 0, "VCD", 810, 135, 735},
        {kModeGroup, 4, "Mpeg2", 1575, 135, 735},        {kModeGroup, 1, "SVCD", 2340, 135, 735},
        {kModeGroup, 2, "User", 3105, 135, 735},         {kLanguageGroup, 0, nullptr, 45, 225, 1155},
        {kLanguageGroup, 1, "English", 1215, 225, 1185},
    };
    // QButtonGroup is exclusive by default, so checking one button unchecks the rest of its group.
    for (int g = 0; g < 4; ++g) {
        m_groups[g] = new QButtonGroup(this);
        m_groups[g]->setObjectName(QString::fromLatin1(kGroupNames[g]));
    }
    for (const Option& option : options) {
        // Each language button names its language in its own words.
        const QString caption =
            option.caption != nullptr ? QString::fromUtf8(option.caption) : ToQt(core::JapaneseLanguageName());
        auto* button = new QPushButton(caption, frames[option.group]);
        button->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(kGroupNames[option.group])).arg(option.index));
        button->setCheckable(true);
        // Enter belongs to OK wherever the focus is, but on the Cancel button.
        button->setAutoDefault(false);
        PlaceInTwips(button, option.left, option.top, option.width, 270);
        m_groups[option.group]->addButton(button, option.index);
        // MarkSelectionClearly follows toggled, so every later setChecked repaints the faces.
        MarkSelectionClearly(*button);
        // Lets this dialog's eventFilter see presses on every option button.
        button->installEventFilter(this);
    }
    // Selected as designed; English cannot be chosen here.
    m_groups[kFormatGroup]->button(0)->setChecked(true);
    m_groups[kUnitGroup]->button(0)->setChecked(true);
    // Id 3 is the Mpeg1 button.
    m_groups[kModeGroup]->button(3)->setChecked(true);
    m_groups[kLanguageGroup]->button(0)->setChecked(true);
    // eventFilter ignores disabled buttons, so pressing English shows no notice; Show can still
    // check it when the stored values say English.
    m_groups[kLanguageGroup]->button(1)->setEnabled(false);

    m_muxRatioCaption = MakeLabel(values, "Label2", QStringLiteral("Mux Ratio"), true);
    PlaceInTwips(m_muxRatioCaption, 2805, 1605, 1500, 240);
    auto* userConst = new NumberEdit(values);
    // userConst keeps the NumberEdit type for WidthMissing below, while m_userConst holds the same
    // widget as a FieldEdit.
    m_userConst = userConst;
    m_userConst->setObjectName(QStringLiteral("UserConst"));
    // Replaced by the stored value in Show.
    m_userConst->setText(QStringLiteral("1"));
    PlaceInTwips(m_userConst, 4365, 1560, 915, 285);
    // Nothing stands right of the box that would have to move along if it grew.
    userConst->resize(userConst->width() + WidthMissing(*userConst, *core::FindNumericField("UserConst")),
                      userConst->height());

    // The caption is replaced by ApplyDialogLanguage.
    m_toolTip = new QCheckBox(QStringLiteral("Don't show Tool Tip Help"), this);
    m_toolTip->setObjectName(QStringLiteral("OptToolTip"));
    PlaceInTwips(m_toolTip, 300, 2085, 2610, 360);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("CmdClose(0)"));
    // With autoDefault off on the option buttons, Enter presses OK from anywhere but Cancel.
    ok->setDefault(true);
    PlaceInTwips(ok, 3855, 2685, 768, 336);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdClose(1)"));
    PlaceInTwips(cancel, 4695, 2685, 768, 336);
    // Takes the focus from the option buttons; it lies below the visible area.
    m_focusSink = new QPushButton(QString::fromLatin1(core::kFocusSink), this);
    m_focusSink->setObjectName(QString::fromLatin1(core::kFocusSink));
    m_focusSink->setAutoDefault(false);
    // A top of 5000 twips lies below the 3135-twip dialog, so the button is never seen but still
    // takes focus.
    PlaceInTwips(m_focusSink, 45, 5000, 330, 285);

    // Tab walks the values from top to bottom, then the buttons.
    QWidget* tabOrder[] = {m_mediaSize,
                           m_groups[kFormatGroup]->button(0),
                           m_groups[kFormatGroup]->button(1),
                           m_groups[kUnitGroup]->button(0),
                           m_groups[kUnitGroup]->button(1),
                           m_groups[kModeGroup]->button(3),
                           m_groups[kModeGroup]->button(0),
                           m_groups[kModeGroup]->button(4),
                           m_groups[kModeGroup]->button(1),
                           m_groups[kModeGroup]->button(2),
                           m_userConst,
                           m_toolTip,
                           m_groups[kLanguageGroup]->button(0),
                           m_groups[kLanguageGroup]->button(1),
                           ok,
                           cancel,
                           m_focusSink};
    // Chains neighbouring pairs: 17 widgets give 16 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    // Handlers.
    mediaSizeSpin->setStepHandler([this](bool up) {
        // Steps of 1 within 0 to 999999, as StepSpin applies them; the text changes only when the
        // step moved it.
        const auto step = core::StepSpin(m_mediaSize->text().toStdString(), up, 1, 0, 999999);
        if (step.moved) {
            m_mediaSize->setText(ToQt(step.text));
        }
    });
    audioSpin->setStepHandler([this](bool up) {
        // Steps of 16 within 0 to 1000; the label changes only when StepSpin moved the value.
        const auto step = core::StepSpin(m_audioBitrate->text().toStdString(), up, 16, 0, 1000);
        if (step.moved) {
            m_audioBitrate->setText(ToQt(step.text));
        }
    });
    // Only the newly checked button acts, so each mode change sets the field once by its id; the
    // unchecked old button is ignored.
    connect(m_groups[kModeGroup], &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            EnableMuxRatio(id == settings::kUserMode);
        }
    });
    // The field rule is looked up once and captured by value in the handler.
    const auto rule = *core::FindNumericField("UserConst");
    m_userConst->SetCharHandler([this, rule](int code, int start, int length, const QString& pasted) {
        // Enter and Esc belong to the dialog's buttons: they reach no field.
        if (code == kEnter || code == kEscape) {
            return code;
        }
        const std::string text = m_userConst->text().toStdString();
        // The filter sees the current text with the selection start and length, and any pasted
        // text; a result of 0 refuses the key.
        const int result = core::FilterNumericKey(code, {text, start, length}, rule, pasted.toStdString());
        if (result == 0) {
            ++m_beeps;
            QApplication::beep();
        }
        // The code handed back is what the field goes on to use.
        return result;
    });
    connect(ok, &QPushButton::clicked, this, &CustomSettingsDialog::PressOk);
    // Cancel rejects without writing anything.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CustomSettingsDialog::ApplyDialogLanguage()
{
    // Reads the section named by m_currentLanguage from the language file at each call.
    const settings::LanguageTexts texts = settings::ReadLanguageTexts(m_currentLanguage, m_paths.LanguageIniPath);
    const auto caption = [&texts](const settings::LanguageKey& key) { return ToQt(texts.Text(key)); };
    m_mediaSizeCaption->setText(caption(settings::LanguageKeyNamed("MSize")));
    m_audioBitrateCaption->setText(caption(settings::LanguageKeyNamed("AudioBit")));
    m_muxRatioCaption->setText(caption(settings::LanguageKeyNamed("MuxRatio")));
    m_toolTip->setText(caption(settings::LanguageKeyNamed("ToolTip")));
}

// Pushes the values in control order; checking a mode button also reaches EnableMuxRatio through
// idToggled when the mode changes.
void CustomSettingsDialog::Show(const settings::CustomSettings& values)
{
    m_mediaSize->setText(ToQt(values.MediaSize));
    m_audioBitrate->setText(ToQt(values.AudioBitrate));
    m_groups[kFormatGroup]->button(values.Format)->setChecked(true);
    m_groups[kUnitGroup]->button(values.Unit)->setChecked(true);
    m_groups[kModeGroup]->button(values.Mode)->setChecked(true);
    m_groups[kLanguageGroup]->button(values.English ? 1 : 0)->setChecked(true);
    m_toolTip->setChecked(values.ToolTipsOff);
    m_userConst->setText(ToQt(values.UserMuxRatio));
    // Selecting the designed mode again raised no toggle: the field follows the mode in every case.
    EnableMuxRatio(values.Mode == settings::kUserMode);
}

// Format and Unit map any id other than 1 to 0, and Mode turns the -1 of a group with no checked
// button into 0.
settings::CustomSettings CustomSettingsDialog::Values() const
{
    settings::CustomSettings values;
    values.MediaSize = m_mediaSize->text().toStdString();
    values.AudioBitrate = m_audioBitrate->text().toStdString();
    values.Format = m_groups[kFormatGroup]->checkedId() == 1 ? 1 : 0;
    values.Unit = m_groups[kUnitGroup]->checkedId() == 1 ? 1 : 0;
    values.Mode = std::max(m_groups[kModeGroup]->checkedId(), 0);
    values.ToolTipsOff = m_toolTip->isChecked();
    values.UserMuxRatio = m_userConst->text().toStdString();
    values.English = m_groups[kLanguageGroup]->checkedId() == 1;
    return values;
}

// The caption is disabled together with the field so the pair looks alike.
void CustomSettingsDialog::EnableMuxRatio(bool enabled)
{
    m_userConst->setEnabled(enabled);
    m_muxRatioCaption->setEnabled(enabled);
}

void CustomSettingsDialog::PressOk()
{
    const settings::CustomSettings values = Values();
    // Set before saving, so CurrentLanguage reports the chosen language after OK whatever the
    // write gives.
    m_currentLanguage = std::string(settings::LanguageOf(values));
    // A failed write is not reported; the old file then stays as it was.
    (void)settings::SaveCustomSettings(values, m_paths.DefaultIniPath);
    // Accepts even when the write failed.
    accept();
}

bool CustomSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Null for anything that is not a push button, which then passes straight through.
    auto* button = qobject_cast<QPushButton*>(watched);
    // Only presses on enabled push buttons are handled; the disabled English button passes on.
    if (event->type() != QEvent::MouseButtonPress || button == nullptr || !button->isEnabled()) {
        return QDialog::eventFilter(watched, event);
    }
    for (int g = 0; g < 4; ++g) {
        // id gives -1 when the button is not in group g, so the loop finds the button's one group.
        const int index = m_groups[g]->id(button);
        if (index >= 0) {
            PressOption(button, g, index, static_cast<QMouseEvent*>(event)->button());
            // A language button is chosen at the press: the notice takes the release away from it.
            return g == kLanguageGroup;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomSettingsDialog::PressOption(QPushButton* button, int group, int index, Qt::MouseButton mouseButton)
{
    // No option keeps the focus frame.
    m_focusSink->setFocus(Qt::OtherFocusReason);
    // For the other groups only the focus moves; the press goes on and the button checks itself.
    if (group != kLanguageGroup) {
        return;
    }
    // Only the left button checks the language button; any press still brings the notice.
    if (mouseButton == Qt::LeftButton) {
        button->setChecked(true);
    }
    // The captions of the main window change only at the next start; the notice comes at every press.
    m_prompts.MsgBox(core::FixedTextIn(kRestartNotices[index], m_currentLanguage), core::MessageButtons::Ok);
}

} // namespace corvane::ui
