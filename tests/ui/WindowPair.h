/*
 * Each table row's text becomes a list of Action values through ParseActions, and JoinActions
 * turns it back into the same text for failure messages. WindowPair::Start must run first: it
 * furnishes both program folders and starts both windows. Do then sends each action to the Qt
 * window through QtTest and to the headless view through its own calls, and Differences compares
 * both views. Finish closes the Qt window last. Plan fields are compared as exact text, so even a
 * one-bit difference between two doubles shows up.
 */
#pragma once

// The main window twice: the headless view and the real Qt window, started on like program folders
// with the same handlers. The same user actions go to both; after each one everything the user could
// see, and the whole plan, must agree.

#include "WindowFixture.h"
#include "core/Controls.h"
#include "core/NumericEditing.h"
#include "form/HeadlessForm.h"
#include "ui/FieldEdit.h"
#include "ui/QtView.h"
#include "ui/UpDownControl.h"
#include "work/Commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

/// One user action, written as a line of text for the tables and failure messages:
/// "LengthS(0) 5", "MSize Shift+Ctrl+Up", "ChangePage(2) Return", "click VideoCHK(3)",
/// "spin UDLength(2) down", "clipboard 0.5" (the rest of the line, which may be empty, becomes the
/// clipboard's text). A key goes to the control named, which gets the focus first.
struct Action
{
    // Key is the default, and Parse arrives at it when a line is neither a clipboard, click nor
    // spin action.
    enum class Kind
    {
        Key,
        Click,
        Spin,
        Clipboard,
    };
    Kind kind = Kind::Key;
    QString control;
    QString key; ///< a key name ("Backspace", "Up", "A") or the one character it types ("5", ".")
    // Parse sets only Shift, Ctrl and Alt; any other modifier name makes the whole line invalid.
    Qt::KeyboardModifiers modifiers;
    // Only read for Spin actions; a Key, Click or Clipboard action leaves it true.
    bool up = true;
    QString text; ///< the clipboard's new text

    // Inverse of Parse, except that modifiers are always written in the order Shift, Ctrl, Alt, so
    // "MSize Ctrl+Shift+Up" comes back as "MSize Shift+Ctrl+Up".
    QString ToString() const
    {
        switch (kind) {
        case Kind::Click:
            return QStringLiteral("click ") + control;
        case Kind::Spin:
            return QStringLiteral("spin %1 %2").arg(control, up ? QStringLiteral("up") : QStringLiteral("down"));
        case Kind::Clipboard:
            return QStringLiteral("clipboard ") + text;
        case Kind::Key:
            break;
        }
        QString name;
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            name += QStringLiteral("Shift+");
        }
        if (modifiers.testFlag(Qt::ControlModifier)) {
            name += QStringLiteral("Ctrl+");
        }
        if (modifiers.testFlag(Qt::AltModifier)) {
            name += QStringLiteral("Alt+");
        }
        return control + QLatin1Char(' ') + name + key;
    }

    // Gives nullopt for any line that fits none of the four forms, including a key name that KeyOf
    // does not know.
    static std::optional<Action> Parse(const QString& line)
    {
        Action a;
        // Checked on the raw line before splitting, because the clipboard text may hold spaces or
        // be empty; 10 is the length of "clipboard ", so "clipboard 0.5" sets the text "0.5" and
        // "clipboard " sets "".
        if (line.startsWith(QStringLiteral("clipboard "))) {
            a.kind = Kind::Clipboard;
            a.text = line.mid(10);
            return a;
        }
        // SkipEmptyParts lets doubled spaces pass, so "click  VideoCHK(3)" still has two words.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == QStringLiteral("click")) {
            a.kind = Kind::Click;
            a.control = words[1];
            return a;
        }
        if (words.size() == 3 && words[0] == QStringLiteral("spin")) {
            a.kind = Kind::Spin;
            a.control = words[1];
            // Any word but "up" counts as down, so "spin UDLength(2) sideways" spins down.
            a.up = words[2] == QStringLiteral("up");
            return a;
        }
        // A key line is exactly the control and the key with its modifiers, with no spaces inside
        // either.
        if (words.size() != 2) {
            return std::nullopt;
        }
        a.control = words[0];
        // "Shift+Ctrl+Up" splits into Shift, Ctrl and Up; the last part is always the key and the
        // rest must be modifier names.
        QStringList parts = words[1].split(QLatin1Char('+'));
        a.key = parts.takeLast();
        for (const QString& part : parts) {
            if (part == QStringLiteral("Shift")) {
                a.modifiers |= Qt::ShiftModifier;
            } else if (part == QStringLiteral("Ctrl")) {
                a.modifiers |= Qt::ControlModifier;
            } else if (part == QStringLiteral("Alt")) {
                a.modifiers |= Qt::AltModifier;
            } else {
                return std::nullopt;
            }
        }
        // Validating the key here lets DoOnce rely on KeyOf finding it again.
        if (!KeyOf(a.key)) {
            return std::nullopt;
        }
        return a;
    }

    /// A key as both windows take it: the Qt key, the virtual key and the character typed.
    struct KeyCodes
    {
        Qt::Key qt;
        // What the headless view receives as the key code; it is 0 for '.' and '-'.
        int virtualKey;
        // Zero when the key types no character, as for Backspace or Up.
        char32_t character;
    };

    // Named keys are searched first, then a single character: a digit such as '5' gives Qt::Key_5,
    // virtual key '5' and character '5', while '.' and '-' get virtual key 0.
    static std::optional<KeyCodes> KeyOf(const QString& key)
    {
        static const std::vector<std::pair<QString, KeyCodes>> kNamed{
            {QStringLiteral("Backspace"), {Qt::Key_Backspace, core::keys::kBackspace, 0}},
            {QStringLiteral("Delete"), {Qt::Key_Delete, core::keys::kDelete, 0}},
            {QStringLiteral("Home"), {Qt::Key_Home, core::keys::kHome, 0}},
            {QStringLiteral("End"), {Qt::Key_End, core::keys::kEnd, 0}},
            {QStringLiteral("Insert"), {Qt::Key_Insert, core::keys::kInsert, 0}},
            {QStringLiteral("Up"), {Qt::Key_Up, core::keys::kUp, 0}},
            {QStringLiteral("Down"), {Qt::Key_Down, core::keys::kDown, 0}},
            {QStringLiteral("Return"), {Qt::Key_Return, core::keys::kReturn, U'\r'}},
            {QStringLiteral("Space"), {Qt::Key_Space, core::keys::kSpace, U' '}},
            // Letters type their small letter, as a key click of the test library does.
            {QStringLiteral("A"), {Qt::Key_A, 'A', U'a'}},
            {QStringLiteral("C"), {Qt::Key_C, 'C', U'c'}},
            {QStringLiteral("V"), {Qt::Key_V, 'V', U'v'}},
            {QStringLiteral("X"), {Qt::Key_X, 'X', U'x'}},
        };
        for (const auto& [name, codes] : kNamed) {
            if (name == key) {
                return codes;
            }
        }
        if (key.size() != 1) {
            return std::nullopt;
        }
        // A character outside Latin-1 becomes 0 and so matches none of the cases below.
        const char c = key.at(0).toLatin1();
        if (c >= '0' && c <= '9') {
            return KeyCodes{static_cast<Qt::Key>(Qt::Key_0 + (c - '0')), c, static_cast<char32_t>(c)};
        }
        if (c == '.') {
            return KeyCodes{Qt::Key_Period, 0, U'.'};
        }
        if (c == '-') {
            return KeyCodes{Qt::Key_Minus, 0, U'-'};
        }
        return std::nullopt;
    }
};

/// The actions of a table row, separated by "; ".
inline std::vector<Action> ParseActions(const QString& sequence)
{
    std::vector<Action> actions;
    // Splits only on semicolon plus space, so "a;b" stays one line and then fails to parse.
    for (const QString& line : sequence.split(QStringLiteral("; "))) {
        // Skipping blank parts lets a row end in "; " or be empty.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const auto action = Action::Parse(line);
        if (!action) {
            // The first bad line fails the test and returns no actions, so none of the row is
            // performed.
            QTest::qFail(qPrintable(QStringLiteral("not an action: ") + line), __FILE__, __LINE__);
            return {};
        }
        actions.push_back(*action);
    }
    return actions;
}

inline QString JoinActions(const std::vector<Action>& actions)
{
    QStringList lines;
    for (const Action& a : actions) {
        lines << a.ToString();
    }
    return lines.join(QStringLiteral("; "));
}

class WindowPair
{
public:
    /// Prepares both program folders alike (defaults without tooltips, two saved works) and starts
    /// both windows, the Qt one active on the offscreen screen.
    bool Start()
    {
        // Prepare creates the Qt window's folder; the headless folder is a temporary folder
        // created with the pair.
        if (!m_qt.Prepare() || !m_headlessFolder.isValid()) {
            return false;
        }
        const QString headlessFolder = m_headlessFolder.path();
        // The folder of language.ini is the Qt program folder, so both folders get the same
        // defaults and saved works.
        if (!Furnish(QFileInfo(m_qt.ProgramFile("language.ini")).absolutePath()) || !Furnish(headlessFolder)) {
            return false;
        }

        // StartWindow rather than StartAgain, because Furnish has already written the defaults
        // file the window reads.
        m_qt.StartWindow();
        m_qt.window->activateWindow();
        // Key clicks need the Qt window to be active for focus to work, so Start fails if it never
        // becomes active.
        if (!QTest::qWaitForWindowActive(m_qt.window.get())) {
            return false;
        }
        m_headless = std::make_unique<form::HeadlessForm>();
        const bool firstRun =
            m_headless->StartUp({std::filesystem::path(headlessFolder.toStdString()), std::nullopt, nullptr});
        // StartUp reports whether this is a first run, and FinishStartUp gets that answer.
        m_headless->logic.FinishStartUp(firstRun);
        // Both clipboards start empty, so the clipboard comparison starts out equal.
        SetClipboard(QString());
        return true;
    }

    /// Closes the Qt window; gives what went wrong with its questions, if anything.
    QString Finish() { return m_qt.Finish(); }

    core::HeadlessView& headless() { return m_headless->view; }
    core::Form1Core& headlessForm() { return m_headless->form; }
    ui::QtView& qt() { return m_qt.window->View(); }
    // Valid only after Start has created the window.
    ui::Form1& window() { return *m_qt.window; }

    /// Performs the action on both windows. Gives an empty text, or why the Qt window could not take
    /// the action (the box did not get the focus).
    QString Do(const Action& a)
    {
        const QString problem = DoOnce(a);
        // The window's event loop runs between two actions of the user.
        QCoreApplication::processEvents();
        return problem;
    }

private:
    // In every branch the Qt window acts first and the headless view second, with the same control
    // name.
    QString DoOnce(const Action& a)
    {
        const std::string name = a.control.toStdString();
        switch (a.kind) {
        case Action::Kind::Clipboard:
            SetClipboard(a.text);
            return {};
        case Action::Kind::Click: {
            // Menu commands are QActions, not widgets, so they are found and triggered by object
            // name.
            if (auto* action = m_qt.window->findChild<QAction*>(a.control)) {
                action->trigger();
                headless().Click(name);
                return {};
            }
            auto* widget = m_qt.window->findChild<QWidget*>(a.control);
            if (widget == nullptr) {
                // Returns before the headless view is touched, so neither window performed the
                // action.
                return QStringLiteral("no control ") + a.control;
            }
            // A disabled Qt widget is not clicked, but the headless view still gets the click and
            // handles the disabled control itself.
            if (widget->isEnabled()) {
                QTest::mouseClick(widget, Qt::LeftButton);
            }
            headless().Click(name);
            return {};
        }
        case Action::Kind::Spin: {
            auto* spin = m_qt.window->findChild<ui::UpDownControl*>(a.control);
            if (spin == nullptr) {
                return QStringLiteral("no spin ") + a.control;
            }
            if (spin->isEnabled()) {
                // Every arrow child pointing the requested way is clicked.
                for (auto* arrow : spin->findChildren<QToolButton*>()) {
                    if (arrow->arrowType() == (a.up ? Qt::UpArrow : Qt::DownArrow)) {
                        QTest::mouseClick(arrow, Qt::LeftButton);
                    }
                }
            }
            headless().PressSpin(name, a.up);
            return {};
        }
        case Action::Kind::Key:
            break;
        }

        auto* control = m_qt.window->findChild<QWidget*>(a.control);
        const auto codes = Action::KeyOf(a.key);
        if (control == nullptr || !codes) {
            return QStringLiteral("no control or key: ") + a.ToString();
        }
        if (control->isEnabled()) {
            // setFocus can be refused, so focus is checked again; on failure the headless view
            // never gets the keystroke either.
            if (QApplication::focusWidget() != control) {
                control->setFocus();
            }
            if (QApplication::focusWidget() != control) {
                return QStringLiteral("the control did not take the focus: ") + a.ToString();
            }
            // A key whose character differs from its virtual key is typed as that character: "A"
            // has virtual key 'A' and character 'a', so 'a' is typed, while "5" has both equal to
            // '5' and is sent as Qt::Key_5.
            if (codes->character != 0 && codes->virtualKey != static_cast<int>(codes->character)) {
                QTest::keyClick(control, static_cast<char>(codes->character), a.modifiers);
            } else {
                QTest::keyClick(control, codes->qt, a.modifiers);
            }
        }
        // Sent even when the Qt control is disabled; ShiftState turns the Qt modifiers into the
        // headless view's shift state.
        headless().Keystroke(name, codes->virtualKey, ui::FieldEdit::ShiftState(a.modifiers), codes->character);
        return {};
    }

public:
    /// Everything that differs between the two windows: controls, carets and selections, the slot
    /// buttons' descriptions, focus, clipboard, beeps and the plan. Empty when they agree.
    QStringList Differences()
    {
        QStringList differences;
        // Records one line for each mismatch, naming both values, so a failure shows what each
        // window had.
        const auto differ = [&](const std::string& what, const std::string& headlessValue, const std::string& qtValue) {
            if (headlessValue != qtValue) {
                differences << QStringLiteral("%1: headless '%2', window '%3'")
                                   .arg(QString::fromStdString(what), QString::fromStdString(headlessValue),
                                        QString::fromStdString(qtValue));
            }
        };
        using core::ControlKind;
        core::HeadlessView& h = headless();
        ui::QtView& q = qt();
        for (const auto& design : core::MainWindowControls()) {
            const std::string& name = design.name;
            differ(name + " text", h.Text(name), q.Text(name));
            differ(name + " enabled", std::to_string(h.Enabled(name)), std::to_string(q.Enabled(name)));
            // Accessible names and descriptions are compared only for controls the Qt view has a
            // widget for.
            if (const QWidget* widget = q.Widget(name)) {
                const core::AccessibleName& named = h.AccessibleNameOf(name);
                differ(name + " accessible name", named.name, widget->accessibleName().toStdString());
                differ(name + " description", h.AccessibleDescription(name),
                       widget->accessibleDescription().toStdString());
                if (design.kind == ControlKind::Spin) {
                    // Each arrow is matched by its direction to the up or down name of the
                    // headless view.
                    for (const QToolButton* arrow : widget->findChildren<QToolButton*>()) {
                        differ(name + " arrow", arrow->arrowType() == Qt::UpArrow ? named.up : named.down,
                               arrow->accessibleName().toStdString());
                    }
                }
            }
            if (design.kind == ControlKind::CheckBox) {
                differ(name + " value", std::to_string(h.Value(name)), std::to_string(q.Value(name)));
            } else if (design.kind == ControlKind::Option) {
                differ(name + " selected", std::to_string(h.Selected(name)), std::to_string(q.Selected(name)));
            } else if (design.kind == ControlKind::TextBox) {
                differ(name + " warning", std::to_string(h.Warned(name)), std::to_string(q.Warned(name)));
                // Assumes every TextBox control in the Qt window is a QLineEdit.
                const auto* edit = static_cast<const QLineEdit*>(q.Widget(name));
                // With nothing selected, the Qt start is the cursor and the length 0, so caret 3
                // and no selection compares as "3+0".
                const int qtStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                // The caret is compared on its own because, with a selection, Qt's cursor may sit
                // at either end of it.
                differ(name + " caret", std::to_string(h.CaretPosition(name)), std::to_string(edit->cursorPosition()));
                differ(name + " selection",
                       std::to_string(h.SelectionStart(name)) + "+" + std::to_string(h.SelectionLength(name)),
                       std::to_string(qtStart) + "+" + std::to_string(edit->selectedText().size()));
            }
            const std::string_view array = core::ArrayNameOf(name);
            if (array == core::ControlArray("CmdSave").Name() || array == core::ControlArray("CmdLoad").Name()) {
                differ(name + " description", h.AccessibleDescription(name),
                       q.Widget(name)->accessibleDescription().toStdString());
            }
        }
        const QWidget* focus = QApplication::focusWidget();
        // Focus is compared by object name; no focused widget counts as an empty name.
        differ("focus", h.Focus(), focus == nullptr ? std::string() : focus->objectName().toStdString());
        differ("clipboard", h.ClipboardText(), QGuiApplication::clipboard()->text().toStdString());
        differ("beeps", std::to_string(h.BeepCount()), std::to_string(q.BeepCount()));

        // The same field list for both plans, so each mismatch is named by field, such as "plan
        // Tracks[0].Length".
        const auto headlessPlan = Describe(headlessForm().Plan());
        const auto qtPlan = Describe(window().Core().Plan());
        for (std::size_t i = 0; i < headlessPlan.size(); ++i) {
            differ("plan " + headlessPlan[i].first, headlessPlan[i].second, qtPlan[i].second);
        }
        return differences;
    }

private:
    // Resources beside the program, the defaults and two saved works in the data folder.
    static bool Furnish(const QString& folder)
    {
        const QDir dir(folder);
        // Copied only when absent, because Prepare already put the resources into the Qt folder
        // and QFile::copy fails on an existing file.
        if (!dir.exists(QStringLiteral("language.ini")) &&
            !QFile::copy(QStringLiteral(CORVANE_RESOURCES_DIR "/language.ini"),
                         dir.filePath(QStringLiteral("language.ini")))) {
            return false;
        }
        if (!dir.exists(QStringLiteral("worksample.dat")) &&
            !QFile::copy(QStringLiteral(CORVANE_RESOURCES_DIR "/worksample.dat"),
                         dir.filePath(QStringLiteral("worksample.dat")))) {
            return false;
        }
        if (!dir.mkpath(QStringLiteral("data"))) {
            return false;
        }
        // WriteOnly truncates the file, so these defaults replace any defaults file already there.
        QFile defaults(dir.filePath(QStringLiteral("data/default.ini")));
        if (!defaults.open(QIODevice::WriteOnly)) {
            return false;
        }
        defaults.write("[HEAD]\r\nMSize=702\r\nAudioBit=224\r\nFormat=0\r\nByte=0\r\nMPEG=0\r\nToolTip=1\r\n"
                       "UserConst=1.25\r\nLanguage=English\r\n");
        defaults.close();
        // Saved works in the first and the second bank: the banks differ in their enabled load buttons.
        for (const char* slot : {"data/work3.dat", "data/work14.dat"}) {
            // QFile::copy fails when the work file already exists, so Furnish must run only once
            // on a fresh folder.
            if (!QFile::copy(dir.filePath(QStringLiteral("worksample.dat")), dir.filePath(QLatin1String(slot)))) {
                return false;
            }
        }
        return true;
    }

    // Gives both windows the same clipboard text, so paste actions start from equal input.
    void SetClipboard(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        headless().SetClipboardText(text.toStdString());
    }

    // std::to_chars without a format writes the shortest text that reads back to the same value,
    // such as "0.1" for 0.1, so any two values that differ get different text.
    template <typename T>
    static std::string Exact(T value)
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }

    // Every field of the plan as name and exact value.
    static std::vector<std::pair<std::string, std::string>> Describe(const core::PlanState& p)
    {
        // Enum and bool fields are cast to int, so they appear as numbers such as 0 or 1.
        std::vector<std::pair<std::string, std::string>> fields{
            {"MediaSize", Exact(p.MediaSize)},
            {"AllAudioBitrate", Exact(p.AllAudioBitrate)},
            {"Format", Exact(static_cast<int>(p.Format))},
            {"Unit", Exact(static_cast<int>(p.Unit))},
            {"Mode", Exact(static_cast<int>(p.Mode))},
            {"UserMuxRatio", Exact(p.UserMuxRatio)},
            {"Page", Exact(p.Page)},
            {"LastTrackIndex", Exact(p.LastTrackIndex)},
            {"UsedTracks", Exact(p.UsedTracks)},
            {"TotalSeconds", Exact(p.TotalSeconds)},
            {"AudioSizeMB", Exact(p.AudioSizeMB)},
            {"VideoSizeKB", Exact(p.VideoSizeKB)},
            {"AvailableKB", Exact(p.AvailableKB)},
            {"FixedKB", Exact(p.FixedKB)},
            {"RemainingKB", Exact(p.RemainingKB)},
            {"Calculating", Exact(static_cast<int>(p.Calculating))},
            {"Ready", Exact(static_cast<int>(p.Ready))},
        };
        for (std::size_t i = 0; i < p.Tracks.size(); ++i) {
            const core::Track& t = p.Tracks[i];
            const std::string track = "Tracks[" + std::to_string(i) + "].";
            fields.emplace_back(track + "VideoFixed", Exact(t.VideoFixed));
            fields.emplace_back(track + "VideoBitrate", Exact(t.VideoBitrate));
            fields.emplace_back(track + "AudioOwn", Exact(t.AudioOwn));
            fields.emplace_back(track + "AudioBitrate", Exact(t.AudioBitrate));
            fields.emplace_back(track + "Length", Exact(t.Length));
            fields.emplace_back(track + "SizeMB", Exact(t.SizeMB));
            fields.emplace_back("VideoBoxEmpty[" + std::to_string(i) + "]",
                                Exact(static_cast<int>(p.VideoBoxEmpty[i])));
        }
        return fields;
    }

    // Owns the Qt window and its program folder; Finish closes the window and removes the folder.
    WindowFixture m_qt;
    QTemporaryDir m_headlessFolder;
    // Created in Start, after both folders are furnished.
    std::unique_ptr<form::HeadlessForm> m_headless;
};

} // namespace corvane::testing
