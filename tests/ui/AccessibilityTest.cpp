// The main window as a screen reader sees it, through Qt's accessibility interfaces.
#include "WindowFixture.h"
#include "core/Controls.h"
#include "ui/BalloonTips.h"
#include "ui/UpDownControl.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <map>
#include <set>

using namespace corvane;

namespace {

QAccessibleInterface* Interface(QObject* object)
{
    // Null for an object Qt has no accessible interface for; Name below turns that into an empty
    // name.
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QObject* object)
{
    QAccessibleInterface* iface = Interface(object);
    return iface == nullptr ? QString() : iface->text(QAccessible::Name);
}

/// How often each object appears in the tree below `root`, as a screen reader walks it.
void Walk(QAccessibleInterface* root, std::map<QObject*, int>& seen)
{
    // Counts every node, not only leaves, so a control listed under two parents shows up with a
    // count of 2.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        // A null child would end the walk of that branch, and the failure returns only from this
        // call, not from the whole test.
        QVERIFY(child != nullptr);
        ++seen[child->object()];
        Walk(child, seen);
    }
}

bool HasJapanese(const QString& text)
{
    // Any UTF-16 code unit at or above U+3000 counts, which covers the kana and ideograph blocks
    // and everything after them.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from a freshly prepared fixture, and cleanup checks it finished, so one
    // test's window cannot affect the next.
    void init() { QVERIFY(f.Prepare()); }
    void cleanup() { CORVANE_VERIFY_FINISHED(f); }

    void everyControlIsInTheTreeOnceWithANameOfItsOwn_data();
    void everyControlIsInTheTreeOnceWithANameOfItsOwn();
    void optionsAreRadioButtonsThatFollowTheirState();
    void rowsAndSlotsNameWhatTheyShowNow();
    void descriptionsAreTheBalloonTexts();

private:
    QWidget* Widget(const std::string& name) { return f.window->View().Widget(name); }
    testing::WindowFixture f;
};

void AccessibilityTest::everyControlIsInTheTreeOnceWithANameOfItsOwn_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Japanese") << QStringLiteral("Japanese");
    QTest::newRow("English") << QStringLiteral("English");
}

void AccessibilityTest::everyControlIsInTheTreeOnceWithANameOfItsOwn()
{
    QFETCH(QString, language);
    f.StartAgain(qPrintable(language));
    std::map<QObject*, int> seen;
    // Walks from the main window's own interface, so what is counted is the tree a screen reader
    // reaches from the top.
    Walk(Interface(f.window.get()), seen);

    using core::ControlKind;
    std::map<ControlKind, std::set<QString>> namesOfKind;
    std::set<QString> arrowNames;
    for (const core::ControlSpec& design : core::MainWindowControls()) {
        QWidget* widget = Widget(design.name);
        if (widget == nullptr) {
            // Controls of the design that have no widget are skipped; the comment names them.
            continue; // the window and its menu items
        }
        const QString control = QString::fromStdString(design.name);
        // The focus sink must not be reachable at all and must report itself invisible, so a
        // screen reader never stops on it.
        if (design.name == core::kFocusSink) {
            QCOMPARE(seen.count(widget), std::size_t{0});
            QVERIFY(Interface(widget)->state().invisible);
            continue;
        }
        // Exactly one appearance: zero means a reader cannot reach the control, two means it would
        // read it twice.
        QVERIFY2(seen[widget] == 1, qPrintable(control));
        if (design.kind == ControlKind::Label) {
            continue; // read by what it shows
        }
        const QString name = Name(widget);
        QVERIFY2(!name.isEmpty(), qPrintable(control));
        // Names are unique within each kind of control, so two buttons or two check boxes never
        // sound alike.
        QVERIFY2(namesOfKind[design.kind].insert(name).second, qPrintable(control + QStringLiteral(": ") + name));
        // In the Japanese run every name contains Japanese, and in the English run none does.
        QVERIFY2(HasJapanese(name) == (language == QStringLiteral("Japanese")), qPrintable(name));
        if (design.kind == ControlKind::Spin) {
            // Each spin control has exactly two arrow buttons, each reached once and each with a
            // name no other arrow uses.
            const auto arrows = widget->findChildren<QToolButton*>();
            QCOMPARE(arrows.size(), 2);
            for (QToolButton* arrow : arrows) {
                QCOMPARE(seen[arrow], 1);
                QVERIFY2(arrowNames.insert(Name(arrow)).second, qPrintable(Name(arrow)));
                QVERIFY(!Name(arrow).isEmpty());
            }
        }
        if (design.kind == ControlKind::CheckBox) {
            // More than its one-character caption.
            QVERIFY2(name.size() > static_cast<QCheckBox*>(widget)->text().size() + 2, qPrintable(name));
        }
    }
    // 64 distinct arrow names, two for each of 32 spin controls.
    QCOMPARE(arrowNames.size(), std::size_t{2 * 32});
}

void AccessibilityTest::optionsAreRadioButtonsThatFollowTheirState()
{
    f.StartAgain("English");
    for (const core::ControlSpec& design : core::MainWindowControls()) {
        if (design.kind != core::ControlKind::Option) {
            continue;
        }
        QAccessibleInterface* option = Interface(Widget(design.name));
        QVERIFY2(option->role() == QAccessible::RadioButton, design.name.c_str());
        QVERIFY(option->state().checkable);
        // The accessible checked state must match the option the view reports as selected, before
        // anything is touched.
        QCOMPARE(bool(option->state().checked), f.window->View().Selected(design.name));
    }

    // A screen reader's toggle selects the option, as a click does, and the group follows.
    QAccessibleInterface* hdd = Interface(Widget("OptFormat(1)"));
    QVERIFY(hdd->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // A toggle through the accessibility action must act like a click: it selects this option,
    // clears its neighbour and changes the plan.
    hdd->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(hdd->state().checked);
    QVERIFY(!Interface(Widget("OptFormat(0)"))->state().checked);
    QVERIFY(f.window->View().Selected("OptFormat(1)"));
    QCOMPARE(f.window->Core().Plan().Format, core::MediaFormat::HDD);
}

void AccessibilityTest::rowsAndSlotsNameWhatTheyShowNow()
{
    f.StartAgain("English");
    // Row 2 is the third track on the first page; after ChangePage(2) the same row shows track 23,
    // so the name follows the page and is not fixed when the window is built.
    QCOMPARE(Name(Widget("LengthS(2)")), QStringLiteral("Track 3, length in seconds"));
    Interface(Widget("ChangePage(2)"))->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(Name(Widget("LengthS(2)")), QStringLiteral("Track 23, length in seconds"));
    QCOMPARE(Name(Widget("VideoCHK(0)")), QStringLiteral("Track 21, fixed video bitrate"));
    // The first arrow found may point either way, so the expected name is chosen by its arrow
    // type.
    auto* up = Widget("UDAudioBit(9)")->findChildren<QToolButton*>().at(0);
    QCOMPARE(Name(up), up->arrowType() == Qt::UpArrow ? QStringLiteral("Track 30 audio bitrate up")
                                                      : QStringLiteral("Track 30 audio bitrate down"));

    // Ctrl shows the second bank of slots, and the buttons say so while it is held.
    QCOMPARE(Name(Widget("CmdSave(3)")), QStringLiteral("Save slot 3, bank 0-9"));
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    // The press goes straight to the focused widget, which is why the window is waited on above
    // and a focus widget must exist.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &press);
    QCOMPARE(Name(Widget("CmdSave(3)")), QStringLiteral("Save slot 13, bank 10-19"));
    QCOMPARE(Name(Widget("CmdLoad(9)")), QStringLiteral("Load slot 19, bank 10-19"));
    // The release carries ControlModifier, the state while the key is still down, as a real
    // release does.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(focus, &release);
    QCOMPARE(Name(Widget("CmdLoad(9)")), QStringLiteral("Load slot 9, bank 0-9"));
}

void AccessibilityTest::descriptionsAreTheBalloonTexts()
{
    f.StartAgain();
    auto* tips = f.window->ToolTipWindow();
    QVERIFY(tips != nullptr);
    // Every one of the 97 balloon tips is checked; a control gaining or losing a tip changes this
    // count.
    QCOMPARE(tips->Tools().size(), std::size_t{97});
    for (const auto& tool : tips->Tools()) {
        QString text = tool.text;
        // Carriage returns in a tip become newlines before comparing, so the description must
        // carry the same line breaks in that form.
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QVERIFY(!text.isEmpty());
        QCOMPARE(Interface(tool.control)->text(QAccessible::Description), text);
    }
}

CORVANE_WINDOW_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
