// The headless view types exactly like the real window: random user actions go to both (offscreen),
// and after every action each control, caret, selection, the focus, the clipboard, the beeps and the
// whole plan must agree. Sequences that once diverged stay in a table. The run uses a fixed seed;
// CORVANE_PARITY_SEED=n tries another one.
#include "WindowPair.h"

#include <QtTest>

#include <map>
#include <random>

using namespace corvane;
using testing::Action;

namespace {

constexpr std::uint32_t kSeed = 20240614;
constexpr int kSessions = 60;
constexpr int kActionsPerSession = 100;

/// Makes random actions a user could take in the window, from what the headless window shows now:
/// keys in the boxes that take them, clicks on the rows' check boxes, the options, the page buttons,
/// the spins and the menu's Clear, Space and Enter on the check boxes, the options and the page
/// buttons, Up and Down on the common audio rate, and new clipboard texts. Nothing that opens a
/// dialog. "OnTop" is
/// left out: it re-creates the native window, and the offscreen platform never activates a
/// re-created window again, so the focus would be the platform's, not the program's.
class ActionMaker
{
public:
    explicit ActionMaker(std::uint32_t seed)
        : m_random(seed)
    {}

    Action Next(const core::HeadlessView& view)
    {
        const int roll = Below(104);
        if (roll < 70) {
            return KeyIn(BoxToTypeIn(view));
        }
        if (roll >= 100) {
            return KeyOnControl(roll - 100);
        }
        Action a;
        if (roll < 78) {
            a.kind = Action::Kind::Click;
            a.control = Row(Below(2) == 0 ? "VideoCHK" : "AudioCHK", Below(10));
        } else if (roll < 83) {
            a.kind = Action::Kind::Click;
            static const char* const kOptions[] = {"OptFormat(0)", "OptFormat(1)", "OptByte(0)",
                                                   "OptByte(1)",   "OptMpeg(0)",   "OptMpeg(1)",
                                                   "OptMpeg(2)",   "OptMpeg(3)",   "OptMpeg(4)"};
            a.control = QLatin1String(kOptions[Below(9)]);
        } else if (roll < 87) {
            a.kind = Action::Kind::Click;
            // Mostly the first two pages, so that typed tracks come back into view.
            a.control = Row("ChangePage", Below(2) == 0 ? Below(2) : Below(7));
        } else if (roll < 97) {
            a.kind = Action::Kind::Spin;
            static const char* const kSpins[] = {"UpDown1", "UDAllAudioBit", "UDLength", "UDVideoBit", "UDAudioBit"};
            const char* spin = kSpins[Below(5)];
            a.control = std::string_view(spin).rfind("UD", 0) == 0 && std::string_view(spin) != "UDAllAudioBit"
                            ? Row(spin, Below(10))
                            : QLatin1String(spin);
            a.up = Below(3) != 0;
        } else if (roll < 98) {
            a.kind = Action::Kind::Click;
            a.control = QStringLiteral("mnuMenu(0)"); // Clear
        } else {
            a.kind = Action::Kind::Clipboard;
            static const char* const kClips[] = {"",    "5",    "0.5",     "42", "-",   ".",
                                                 "12a", "3600", "1234567", "-7", "0.01"};
            a.text = QLatin1String(kClips[Below(11)]);
        }
        return a;
    }

private:
    int Below(int n) { return static_cast<int>(m_random() % static_cast<std::uint32_t>(n)); }

    static QString Row(const char* array, int row)
    {
        return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(row);
    }

    // Mostly the box typed in last, as a user finishes a value; else another box that takes keys.
    QString BoxToTypeIn(const core::HeadlessView& view)
    {
        if (!m_lastBox.isEmpty() && Below(10) < 7 && view.Enabled(m_lastBox.toStdString())) {
            return m_lastBox;
        }
        for (;;) {
            const int pick = Below(10);
            QString box;
            if (pick == 0) {
                box = QStringLiteral("MSize");
            } else if (pick < 6) {
                box = Row("LengthS", Below(10));
            } else if (pick < 8) {
                box = Row("VideoBit", Below(10));
            } else {
                box = Row("AudioBit", Below(10));
            }
            if (view.Enabled(box.toStdString())) {
                m_lastBox = box;
                return box;
            }
        }
    }

    // A key at a control that is no text box, or at the box that only steps: `which` 0 to 3.
    Action KeyOnControl(int which)
    {
        static const char* const kOptions[] = {"OptFormat(0)", "OptFormat(1)", "OptByte(0)", "OptByte(1)",
                                               "OptMpeg(1)",   "OptMpeg(2)",   "OptMpeg(4)"};
        Action a;
        a.key = Below(2) == 0 ? QStringLiteral("Space") : QStringLiteral("Return");
        switch (which) {
        case 0:
            a.control = Row(Below(2) == 0 ? "VideoCHK" : "AudioCHK", Below(10));
            break;
        case 1:
            a.control = QLatin1String(kOptions[Below(7)]);
            break;
        case 2:
            a.control = Row("ChangePage", Below(2) == 0 ? Below(2) : Below(7));
            break;
        default:
            a.control = QStringLiteral("LblAllABit");
            a.key = Below(3) == 0 ? QStringLiteral("Down") : QStringLiteral("Up");
            break;
        }
        return a;
    }

    Action KeyIn(const QString& box)
    {
        Action a;
        a.control = box;
        const int roll = Below(100);
        if (roll < 40) {
            a.key = QString::number(Below(10));
        } else if (roll < 47) {
            a.key = QStringLiteral(".");
        } else if (roll < 51) {
            a.key = QStringLiteral("-");
        } else if (roll < 61) {
            a.key = QStringLiteral("Backspace");
        } else if (roll < 66) {
            a.key = QStringLiteral("Delete");
        } else if (roll < 72) {
            a.key = QStringLiteral("A");
            a.modifiers = Qt::ControlModifier;
        } else if (roll < 78) {
            a.key = Below(2) == 0 ? QStringLiteral("Home") : QStringLiteral("End");
            if (Below(2) == 0) {
                a.modifiers = Qt::ShiftModifier;
            }
        } else if (roll < 88) {
            // Up or Down with any of the eight sets of Shift, Ctrl and Alt.
            a.key = Below(2) == 0 ? QStringLiteral("Up") : QStringLiteral("Down");
            const int set = Below(8);
            a.modifiers = Qt::KeyboardModifiers((set & 1 ? Qt::ShiftModifier : Qt::NoModifier) |
                                                (set & 2 ? Qt::ControlModifier : Qt::NoModifier) |
                                                (set & 4 ? Qt::AltModifier : Qt::NoModifier));
        } else if (roll < 94) {
            // Paste, by Ctrl+V or Shift+Insert.
            const bool insertKey = Below(2) == 0;
            a.key = insertKey ? QStringLiteral("Insert") : QStringLiteral("V");
            a.modifiers = insertKey ? Qt::ShiftModifier : Qt::ControlModifier;
        } else if (roll < 97) {
            const bool insertKey = Below(2) == 0;
            a.key = insertKey ? QStringLiteral("Insert") : QStringLiteral("C");
            a.modifiers = Qt::ControlModifier;
        } else {
            const bool deleteKey = Below(2) == 0;
            a.key = deleteKey ? QStringLiteral("Delete") : QStringLiteral("X");
            a.modifiers = deleteKey ? Qt::ShiftModifier : Qt::ControlModifier;
        }
        return a;
    }

    std::mt19937 m_random;
    QString m_lastBox;
};

// Everything the headless window shows: each control's text, state, caret and selection, and the focus.
std::string Shown(const core::HeadlessView& view)
{
    std::string shown = view.Focus();
    for (const auto& design : core::MainWindowControls()) {
        const std::string& name = design.name;
        shown += '\n' + view.Text(name) + ' ' + std::to_string(view.Enabled(name)) + ' ' +
                 std::to_string(view.Value(name)) + ' ' + std::to_string(view.Selected(name));
        if (design.kind == core::ControlKind::TextBox) {
            shown += ' ' + std::to_string(view.CaretPosition(name)) + ' ' + std::to_string(view.SelectionStart(name)) +
                     ' ' + std::to_string(view.SelectionLength(name));
        }
    }
    return shown;
}

} // namespace

class HeadlessParityTest : public QObject
{
    Q_OBJECT

private slots:
    void randomActionsAgree();
    void sequencesThatOnceDiverged_data();
    void sequencesThatOnceDiverged();

private:
    // Runs `actions` on a fresh pair; on the first difference fails with the actions up to it.
    static void Run(const std::vector<Action>& actions, const QString& origin)
    {
        testing::WindowPair pair;
        QVERIFY(pair.Start());
        std::vector<Action> done;
        QStringList differences = pair.Differences();
        for (std::size_t i = 0; differences.isEmpty() && i < actions.size(); ++i) {
            done.push_back(actions[i]);
            const QString problem = pair.Do(actions[i]);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            differences = pair.Differences();
        }
        const QString finish = pair.Finish();
        QVERIFY2(finish.isEmpty(), qPrintable(finish));
        if (!differences.isEmpty()) {
            QFAIL(
                qPrintable(QStringLiteral("%1, after %2 actions:\n  %3\nactions: %4")
                               .arg(origin)
                               .arg(done.size())
                               .arg(differences.mid(0, 12).join(QStringLiteral("\n  ")), testing::JoinActions(done))));
        }
    }
};

void HeadlessParityTest::randomActionsAgree()
{
    bool seedGiven = false;
    const int seedFromEnvironment = qEnvironmentVariableIntValue("CORVANE_PARITY_SEED", &seedGiven);
    const std::uint32_t seed = seedGiven ? static_cast<std::uint32_t>(seedFromEnvironment) : kSeed;
    ActionMaker maker(seed);
    // How many keys, clicks and spins changed what the window shows: windows that agree because the
    // actions never reached them prove nothing.
    std::map<Action::Kind, int> changed;
    for (int session = 0; session < kSessions; ++session) {
        testing::WindowPair pair;
        QVERIFY(pair.Start());
        const QStringList atStart = pair.Differences();
        QVERIFY2(atStart.isEmpty(), qPrintable(atStart.join(QLatin1Char('\n'))));
        std::vector<Action> done;
        for (int step = 0; step < kActionsPerSession; ++step) {
            done.push_back(maker.Next(pair.headless()));
            const std::string before = Shown(pair.headless());
            const QString problem = pair.Do(done.back());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            const QStringList differences = pair.Differences();
            if (!differences.isEmpty()) {
                pair.Finish();
                QFAIL(qPrintable(QStringLiteral("seed %1, session %2, action %3 (%4):\n  %5\nactions: %6")
                                     .arg(seed)
                                     .arg(session)
                                     .arg(step)
                                     .arg(done.back().ToString(), differences.mid(0, 12).join(QStringLiteral("\n  ")),
                                          testing::JoinActions(done))));
            }
            changed[done.back().kind] += Shown(pair.headless()) != before ? 1 : 0;
        }
        const QString finish = pair.Finish();
        QVERIFY2(finish.isEmpty(), qPrintable(finish));
    }
    const int all = kSessions * kActionsPerSession;
    const QString counts = QStringLiteral("changed by %1 keys, %2 clicks, %3 spins of %4 actions")
                               .arg(changed[Action::Kind::Key])
                               .arg(changed[Action::Kind::Click])
                               .arg(changed[Action::Kind::Spin])
                               .arg(all);
    // With the fixed seed: 3398 keys, 1064 clicks and 331 spins.
    QVERIFY2(changed[Action::Kind::Key] > all / 3 && changed[Action::Kind::Click] > all / 10 &&
                 changed[Action::Kind::Spin] > all / 40,
             qPrintable(counts));
}

void HeadlessParityTest::sequencesThatOnceDiverged_data()
{
    QTest::addColumn<QString>("actions");
    // Each row: a divergence the random run found once, cut down to the actions that show it.
    QTest::newRow("the window itself is enabled") << QString();
    QTest::newRow("a check box takes the focus when clicked") << QStringLiteral("click AudioCHK(7)");
    QTest::newRow("a digit typed over the same digit, selected")
        << QStringLiteral("LengthS(0) Ctrl+A; LengthS(0) 0; LengthS(0) 5");
    QTest::newRow("a box leaving the focus drops its selection")
        << QStringLiteral("LengthS(2) Ctrl+A; click AudioCHK(1)");
    QTest::newRow("an empty paste is a change") << QStringLiteral("clipboard ; LengthS(4) Ctrl+V");
    QTest::newRow("Clear disables the box with the focus")
        << QStringLiteral("click VideoCHK(4); VideoBit(4) 7; click mnuMenu(0); LengthS(0) 5");
    // Keys at controls other than the boxes, as a user without a mouse gives them.
    QTest::newRow("Space and Enter press the control with the focus")
        << QStringLiteral("LengthS(0) 9; ChangePage(3) Return; OptMpeg(1) Space; OptByte(1) Return; "
                          "VideoCHK(2) Space; VideoCHK(2) Return; ChangePage(0) Space");
    QTest::newRow("Up and Down step the common audio rate")
        << QStringLiteral("LengthS(0) 5; LblAllABit Up; LblAllABit Up; LblAllABit Down; LblAllABit 7; "
                          "LblAllABit Return");
}

void HeadlessParityTest::sequencesThatOnceDiverged()
{
    QFETCH(QString, actions);
    Run(testing::ParseActions(actions), QString::fromLatin1(QTest::currentDataTag()));
}

CORVANE_WINDOW_TEST_MAIN(HeadlessParityTest)

#include "HeadlessParityTest.moc"
