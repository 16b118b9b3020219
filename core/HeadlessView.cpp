#include "core/HeadlessView.h"

#include "core/NumericEditing.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace corvane::core {

HeadlessView::HeadlessView(EventRouter& events, const std::vector<ControlSpec>& controls)
    : m_events(events)
{
    for (const auto& design : controls) {
        ControlState state;
        state.design = &design;
        state.text = design.text;
        state.value = design.value;
        state.selected = design.selected;
        state.enabled = design.enabled;
        state.cursor = static_cast<int>(CharCount(design.text));
        state.anchor = state.cursor;
        m_controls.emplace(design.name, std::move(state));
        if (design.kind != ControlKind::Window && design.kind != ControlKind::MenuItem) {
            m_focusChain.push_back(&design);
        }
        if (design.kind == ControlKind::Window) {
            m_window = design.name;
        }
        if (design.kind == ControlKind::Option) {
            m_groups[std::string(ArrayNameOf(design.name))].push_back(design.name);
        }
    }
    OrderFocusChain();
}

// The Tab order of the window: the controls as they were created, then each control with a tab index
// moved right behind the one before it, as the window's rows are built.
void HeadlessView::OrderFocusChain()
{
    std::vector<const ControlSpec*> tabbed;
    for (const ControlSpec* design : m_focusChain) {
        if (design->tabIndex >= 0) {
            tabbed.push_back(design);
        }
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const ControlSpec* a, const ControlSpec* b) { return a->tabIndex < b->tabIndex; });
    for (std::size_t i = 1; i < tabbed.size(); ++i) {
        m_focusChain.erase(std::find(m_focusChain.begin(), m_focusChain.end(), tabbed[i]));
        m_focusChain.insert(std::find(m_focusChain.begin(), m_focusChain.end(), tabbed[i - 1]) + 1, tabbed[i]);
    }
}

HeadlessView::ControlState& HeadlessView::State(std::string_view name)
{
    return const_cast<ControlState&>(std::as_const(*this).State(name));
}

const HeadlessView::ControlState& HeadlessView::State(std::string_view name) const
{
    // Names come from the checked table, so a miss is a programming error; released builds read and
    // write a blank label that belongs to no control, since nothing may throw through an event.
    static const ControlSpec nowhereDesign;
    const auto it = m_controls.find(name);
    assert(it != m_controls.end() && "no such control");
    if (it == m_controls.end()) {
        m_nowhere = ControlState{};
        m_nowhere.design = &nowhereDesign;
        return m_nowhere;
    }
    return it->second;
}

std::string HeadlessView::Text(std::string_view name) const
{
    return State(name).text;
}

void HeadlessView::SetText(std::string_view name, std::string_view text)
{
    ControlState& state = State(name);
    if (state.text == text) {
        return;
    }
    state.text = text;
    // A box's caret goes to the end of a text the program writes, and nothing stays selected.
    state.cursor = static_cast<int>(CharCount(state.text));
    state.anchor = state.cursor;
    if (state.design->kind == ControlKind::TextBox) {
        m_events.Raise(EventKind::Change, state.design->name);
    }
}

int HeadlessView::Value(std::string_view name) const
{
    return State(name).value;
}

void HeadlessView::SetValue(std::string_view name, int value)
{
    ControlState& state = State(name);
    if (state.value == value) {
        return;
    }
    state.value = value;
    m_events.Raise(EventKind::Click, state.design->name);
}

bool HeadlessView::Selected(std::string_view name) const
{
    return State(name).selected;
}

void HeadlessView::Select(std::string_view name)
{
    ControlState& state = State(name);
    if (state.selected) {
        return;
    }
    for (const auto& member : m_groups[std::string(ArrayNameOf(name))]) {
        State(member).selected = false;
    }
    state.selected = true;
    m_events.Raise(EventKind::Click, state.design->name);
}

bool HeadlessView::Enabled(std::string_view name) const
{
    return State(name).enabled;
}

void HeadlessView::SetEnabled(std::string_view name, bool enabled)
{
    ControlState& state = State(name);
    const bool wasEnabled = state.enabled;
    state.enabled = enabled;
    if (wasEnabled && !enabled && m_focus == state.design->name) {
        FocusNextAfter(*state.design);
    }
}

// Whether the Tab key stops at a control. Of an option group it stops at the selected option only.
bool HeadlessView::TakesTabFocus(const ControlSpec& design) const
{
    switch (design.kind) {
    case ControlKind::Option:
        return design.tabStop && State(design.name).selected;
    case ControlKind::CheckBox:
    case ControlKind::Button:
    case ControlKind::TextBox:
        return design.tabStop;
    default:
        return false;
    }
}

// A control that is disabled while it has the focus hands it on, as the Tab key would: to the next
// enabled control in the Tab order. A box that gets it so selects its whole text, unless part of it
// is selected already. Without such a control nothing keeps the focus.
void HeadlessView::FocusNextAfter(const ControlSpec& design)
{
    const auto here = std::find(m_focusChain.begin(), m_focusChain.end(), &design);
    if (here == m_focusChain.end()) {
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(m_focusChain.size());
    const std::ptrdiff_t start = here - m_focusChain.begin();
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        const ControlSpec& next = *m_focusChain[static_cast<std::size_t>((start + step) % count)];
        ControlState& state = State(next.name);
        if (!TakesTabFocus(next) || !next.visible || !state.enabled) {
            continue;
        }
        MoveFocus(next.name);
        if (next.kind == ControlKind::TextBox && state.anchor == state.cursor) {
            state.anchor = 0;
            state.cursor = static_cast<int>(CharCount(state.text));
        }
        return;
    }
    MoveFocus(std::string());
}

void HeadlessView::SetDescription(std::string_view name, std::string_view text)
{
    State(name).description = text;
}

void HeadlessView::SetFocus(std::string_view name)
{
    const ControlState& state = State(name);
    if (state.enabled && state.design->visible) {
        MoveFocus(state.design->name);
    }
}

// A box that loses the focus loses its selection; its caret stays where it was.
void HeadlessView::MoveFocus(const std::string& name)
{
    if (m_focus == name) {
        return;
    }
    const auto old = m_controls.find(m_focus);
    if (old != m_controls.end() && old->second.design->kind == ControlKind::TextBox) {
        old->second.anchor = old->second.cursor;
    }
    m_focus = name;
}

int HeadlessView::CaretPosition(std::string_view name) const
{
    return State(name).cursor;
}

int HeadlessView::SelectionStart(std::string_view name) const
{
    const ControlState& state = State(name);
    return std::min(state.cursor, state.anchor);
}

int HeadlessView::SelectionLength(std::string_view name) const
{
    const ControlState& state = State(name);
    return std::abs(state.cursor - state.anchor);
}

void HeadlessView::Beep()
{
    ++m_beeps;
}

void HeadlessView::LetEventsThrough()
{
    // Nothing is pending without a window system.
}

std::string HeadlessView::ClipboardText() const
{
    return m_clipboard;
}

void HeadlessView::SetTopMost(int state)
{
    m_topMost = state;
}

void HeadlessView::Post(std::function<void()> task)
{
    m_posted.push_back(std::move(task));
}

void HeadlessView::CloseWindow()
{
    m_closed = true;
}

bool HeadlessView::OpenDocument(const std::string& path)
{
    m_opened.push_back(path);
    return true;
}

void HeadlessView::SetAccessibleName(std::string_view name, const AccessibleName& accessible)
{
    State(name).accessible = accessible;
}

std::string HeadlessView::AccessibleDescription(std::string_view name) const
{
    const ControlState& state = State(name);
    if (state.description.empty() || state.accessibleDescription.empty()) {
        return state.description + state.accessibleDescription;
    }
    return state.description + "\n" + state.accessibleDescription;
}

void HeadlessView::SetAccessibleDescription(std::string_view name, std::string_view description)
{
    State(name).accessibleDescription = description;
}

bool HeadlessView::Warned(std::string_view name) const
{
    return State(name).warning;
}

void HeadlessView::SetWarning(std::string_view name, bool warning)
{
    State(name).warning = warning;
}

void HeadlessView::RunPosted()
{
    while (!m_posted.empty()) {
        auto task = std::move(m_posted.front());
        m_posted.erase(m_posted.begin());
        task();
    }
}

void HeadlessView::Type(std::string_view name, std::string_view characters)
{
    for (std::size_t pos = 0; pos < characters.size();) {
        const char32_t c = DecodeUtf8(characters, pos);
        // Digits and letters have their own virtual keys, the other characters none the program knows.
        int virtualKey = 0;
        if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')) {
            virtualKey = static_cast<int>(c);
        } else if (c >= U'a' && c <= U'z') {
            virtualKey = static_cast<int>(c - U'a' + U'A');
        } else if (c == keys::kBackspace) {
            virtualKey = keys::kBackspace;
        }
        Keystroke(name, virtualKey, 0, c);
    }
}

void HeadlessView::Replace(std::string_view name, std::string_view text)
{
    SetSelection(name, 0, static_cast<int>(CharCount(State(name).text)));
    if (text.empty()) {
        Keystroke(name, keys::kBackspace);
    } else {
        Type(name, text);
    }
}

void HeadlessView::Keystroke(std::string_view name, int virtualKey, int shift, char32_t character)
{
    ControlState& box = State(name);
    if (!box.enabled) {
        return;
    }
    MoveFocus(box.design->name);

    // The modifier keys go down first and come up last. A modifier's own key-down already holds its
    // bit, and its key-up no longer does.
    struct Modifier
    {
        int bit;
        int key;
    };
    static constexpr std::array<Modifier, 3> kModifiers{{
        {modifiers::kShift, keys::kShiftKey},
        {modifiers::kCtrl, keys::kCtrlKey},
        {modifiers::kAlt, keys::kAltKey},
    }};
    int held = 0;
    for (const Modifier& modifier : kModifiers) {
        if ((shift & modifier.bit) != 0) {
            held |= modifier.bit;
            KeyGoesDown(box, modifier.key, held, 0);
        }
    }
    KeyGoesDown(box, virtualKey, shift, character);
    KeyGoesUp(box, virtualKey, shift);
    for (auto it = kModifiers.rbegin(); it != kModifiers.rend(); ++it) {
        if ((shift & it->bit) != 0) {
            held &= ~it->bit;
            KeyGoesUp(box, it->key, held);
        }
    }
}

void HeadlessView::KeyGoesDown(ControlState& box, int virtualKey, int shift, char32_t character)
{
    // The window previews every key, and may keep one it knows from the control.
    if (!m_window.empty() && RaiseKey(EventKind::KeyDown, m_window, virtualKey, shift) == 0 && virtualKey != 0) {
        return;
    }
    if (virtualKey != 0) {
        Event event;
        event.kind = EventKind::KeyDown;
        event.control = box.design->name;
        event.key = virtualKey;
        event.shift = shift;
        m_events.Raise(event);
        if (event.key == 0) {
            return;
        }
    }
    const ControlKind kind = box.design->kind;
    if (virtualKey == keys::kReturn && (kind == ControlKind::Option || kind == ControlKind::Button)) {
        React(*box.design);
        return;
    }

    constexpr int kCtrl = modifiers::kCtrl;
    constexpr int kShift = modifiers::kShift;
    if (virtualKey == 'A' && shift == kCtrl) {
        // Selecting changes no text and passes no filter.
        box.anchor = 0;
        box.cursor = static_cast<int>(CharCount(box.text));
        return;
    }
    int code = 0;
    if ((virtualKey == 'C' || virtualKey == keys::kInsert) && shift == kCtrl) {
        code = keys::kCopy;
    } else if ((virtualKey == 'V' && shift == kCtrl) || (virtualKey == keys::kInsert && shift == kShift)) {
        code = keys::kPaste;
    } else if ((virtualKey == 'X' && shift == kCtrl) || (virtualKey == keys::kDelete && shift == kShift)) {
        code = keys::kCut;
    } else if (virtualKey == keys::kBackspace) {
        code = keys::kBackspace;
    } else if (character != 0 && virtualKey != keys::kDelete) {
        code = static_cast<int>(character);
    }
    if (code == 0) {
        EditKey(box, virtualKey, shift);
        return;
    }
    if (!RaiseKeyPress(box, code)) {
        return;
    }
    const bool ctrlHeld = (shift & ~modifiers::kShift) == kCtrl;
    if (ctrlHeld && code != keys::kCopy && code != keys::kPaste && code != keys::kCut) {
        // With Ctrl (and perhaps Shift) a character types nothing. Ctrl+Backspace, a word key of the
        // line edits, is left out here: it changes nothing.
        return;
    }
    if (code == keys::kBackspace && (shift & modifiers::kAlt) != 0) {
        return; // the line edits ignore Alt+Backspace
    }
    ApplyKey(box, code);
}

void HeadlessView::KeyGoesUp(const ControlState& box, int virtualKey, int shift)
{
    if (!m_window.empty()) {
        RaiseKey(EventKind::KeyUp, m_window, virtualKey, shift);
    }
    if (virtualKey != 0) {
        RaiseKey(EventKind::KeyUp, box.design->name, virtualKey, shift);
    }
    const ControlKind kind = box.design->kind;
    if (virtualKey == keys::kSpace && box.enabled &&
        (kind == ControlKind::CheckBox || kind == ControlKind::Option || kind == ControlKind::Button)) {
        React(*box.design);
    }
}

// The keys that edit without a character: Delete, and Home and End with or without Shift.
void HeadlessView::EditKey(ControlState& box, int virtualKey, int shift)
{
    if (box.design->kind != ControlKind::TextBox) {
        return;
    }
    const auto chars = static_cast<int>(CharCount(box.text));
    if ((virtualKey == keys::kHome || virtualKey == keys::kEnd) && (shift == 0 || shift == modifiers::kShift)) {
        box.cursor = virtualKey == keys::kHome ? 0 : chars;
        if (shift == 0) {
            box.anchor = box.cursor;
        }
        return;
    }
    if (virtualKey != keys::kDelete || shift != 0) {
        return;
    }
    int start = std::min(box.cursor, box.anchor);
    int length = std::abs(box.cursor - box.anchor);
    if (length == 0) {
        if (start >= chars) {
            return;
        }
        length = 1;
    }
    const auto byteAt = [&](int index) { return ByteOffsetOfChar(box.text, static_cast<std::size_t>(index)); };
    box.text = box.text.substr(0, byteAt(start)) + box.text.substr(byteAt(start + length));
    box.cursor = start;
    box.anchor = start;
    m_events.Raise(EventKind::Change, box.design->name);
}

void HeadlessView::PressKey(std::string_view name, int code)
{
    ControlState& box = State(name);
    if (!box.enabled) {
        return;
    }
    MoveFocus(box.design->name);
    if (RaiseKeyPress(box, code)) {
        ApplyKey(box, code);
    }
}

// The key-press handlers see the character and the selection; gives false when the key is swallowed or
// the control is no box that could apply it.
bool HeadlessView::RaiseKeyPress(ControlState& box, int& code)
{
    Event event;
    event.kind = EventKind::KeyPress;
    event.control = box.design->name;
    event.key = code;
    event.selectionStart = std::min(box.cursor, box.anchor);
    event.selectionLength = std::abs(box.cursor - box.anchor);
    m_events.Raise(event);
    code = event.key;
    return code != 0 && box.design->kind == ControlKind::TextBox;
}

// What a text box does with a key press that its handlers let through. A typed character or a paste
// counts as a change even where it leaves the text as it was, as with the window's line edits.
void HeadlessView::ApplyKey(ControlState& box, int code)
{
    const std::string& text = box.text;
    const auto chars = static_cast<int>(CharCount(text));
    int start = std::clamp(std::min(box.cursor, box.anchor), 0, chars);
    int length = std::clamp(std::abs(box.cursor - box.anchor), 0, chars - start);
    const auto byteAt = [&](int index) { return ByteOffsetOfChar(text, static_cast<std::size_t>(index)); };
    const std::string selected = text.substr(byteAt(start), byteAt(start + length) - byteAt(start));

    std::string inserted;
    switch (code) {
    case keys::kCopy:
        if (length > 0) {
            m_clipboard = selected;
        }
        return;
    case keys::kCut:
        if (length == 0) {
            return;
        }
        m_clipboard = selected;
        break;
    case keys::kBackspace:
        if (length == 0) {
            if (start == 0) {
                return;
            }
            --start;
            length = 1;
        }
        break;
    case keys::kPaste:
        inserted = m_clipboard;
        break;
    default:
        if (code < 32 || (code >= 0x7F && code < 0xA0)) {
            return; // control characters insert nothing
        }
        inserted = EncodeUtf8(static_cast<char32_t>(code));
        break;
    }

    box.text = text.substr(0, byteAt(start)) + inserted + text.substr(byteAt(start + length));
    box.cursor = start + static_cast<int>(CharCount(inserted));
    box.anchor = box.cursor;
    m_events.Raise(EventKind::Change, box.design->name);
}

void HeadlessView::KeyDown(std::string_view name, int virtualKey, int shift)
{
    RaiseKey(EventKind::KeyDown, name, virtualKey, shift);
}

void HeadlessView::KeyUp(std::string_view name, int virtualKey, int shift)
{
    RaiseKey(EventKind::KeyUp, name, virtualKey, shift);
}

int HeadlessView::RaiseKey(EventKind kind, std::string_view name, int virtualKey, int shift)
{
    return RaiseInput(kind, name, 0, virtualKey, shift);
}

// A mouse or key event of an enabled control; a disabled one receives none.
int HeadlessView::RaiseInput(EventKind kind, std::string_view name, int button, int key, int shift)
{
    const ControlState& state = State(name);
    if (!state.enabled) {
        return key;
    }
    Event event;
    event.kind = kind;
    event.control = state.design->name;
    event.button = button;
    event.key = key;
    event.shift = shift;
    m_events.Raise(event);
    return event.key;
}

void HeadlessView::SetSelection(std::string_view name, int start, int length)
{
    ControlState& state = State(name);
    const auto chars = static_cast<int>(CharCount(state.text));
    state.anchor = std::clamp(start, 0, chars);
    state.cursor = state.anchor + std::clamp(length, 0, chars - state.anchor);
}

void HeadlessView::RaiseMouse(EventKind kind, std::string_view name, int button, int shift)
{
    RaiseInput(kind, name, button, 0, shift);
}

void HeadlessView::Click(std::string_view name)
{
    const ControlState& state = State(name);
    if (!state.enabled) {
        return;
    }
    const ControlSpec& design = *state.design;
    if (design.kind == ControlKind::CheckBox || design.kind == ControlKind::Option ||
        design.kind == ControlKind::Button || (design.kind == ControlKind::TextBox && !design.discardsKeys)) {
        MoveFocus(design.name);
    }
    if (design.kind != ControlKind::MenuItem) {
        RaiseMouse(EventKind::MouseDown, design.name, mouse::kLeft, 0);
    }
    // A button reacts to the release of the mouse before the mouse-up handlers run.
    React(design);
    if (design.kind != ControlKind::MenuItem) {
        RaiseMouse(EventKind::MouseUp, design.name, mouse::kLeft, 0);
    }
}

void HeadlessView::React(const ControlSpec& design)
{
    switch (design.kind) {
    case ControlKind::CheckBox:
        SetValue(design.name, State(design.name).value == 0 ? 1 : 0);
        break;
    case ControlKind::Option:
        Select(design.name);
        break;
    case ControlKind::Button:
    case ControlKind::MenuItem:
        m_events.Raise(EventKind::Click, design.name);
        break;
    default:
        break;
    }
}

void HeadlessView::PressSpin(std::string_view name, bool up)
{
    const ControlState& spin = State(name);
    if (!spin.enabled || spin.design->kind != ControlKind::Spin) {
        return;
    }
    const ControlSpec& design = *spin.design;
    const auto step = StepSpin(State(design.partner).text, up, design.increment, design.minimum, design.maximum);
    if (!step.moved) {
        return;
    }
    SetText(design.partner, step.text);
    m_events.Raise(EventKind::Change, design.name);
}

void HeadlessView::MouseDown(std::string_view name, int button, int shift)
{
    RaiseMouse(EventKind::MouseDown, name, button, shift);
}

void HeadlessView::MouseUp(std::string_view name, int button, int shift)
{
    RaiseMouse(EventKind::MouseUp, name, button, shift);
}

void HeadlessView::MouseMove(std::string_view name, int button, int shift)
{
    RaiseMouse(EventKind::MouseMove, name, button, shift);
}

void HeadlessView::DoubleClick(std::string_view name)
{
    RaiseMouse(EventKind::DoubleClick, name, mouse::kLeft, 0);
    RunPosted();
}

void HeadlessView::Drop(std::string_view name, std::vector<std::string> files, int shift)
{
    const ControlState& state = State(name);
    if (!state.enabled || !state.design->acceptsDrops) {
        return;
    }
    Event event;
    event.kind = EventKind::Drop;
    event.control = state.design->name;
    event.shift = shift;
    event.files = std::move(files);
    m_events.Raise(event);
    RunPosted();
}

} // namespace corvane::core
