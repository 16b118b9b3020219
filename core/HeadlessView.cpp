#include "core/HeadlessView.h"

#include "core/NumericEditing.h"
#include "core/Utf8.h"

#include <algorithm>
#include <stdexcept>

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
        state.selectionStart = static_cast<int>(CharCount(design.text));
        m_controls.emplace(design.name, std::move(state));
        if (design.kind == ControlKind::Option) {
            m_groups[std::string(ArrayNameOf(design.name))].push_back(design.name);
        }
    }
}

HeadlessView::ControlState& HeadlessView::State(std::string_view name)
{
    const auto it = m_controls.find(name);
    if (it == m_controls.end()) {
        throw std::out_of_range("no control named " + std::string(name));
    }
    return it->second;
}

const HeadlessView::ControlState& HeadlessView::State(std::string_view name) const
{
    const auto it = m_controls.find(name);
    if (it == m_controls.end()) {
        throw std::out_of_range("no control named " + std::string(name));
    }
    return it->second;
}

bool HeadlessView::Exists(std::string_view name) const
{
    return m_controls.find(name) != m_controls.end();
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
    // A box's caret goes to the end of a text the program writes, as in the Qt window.
    state.selectionStart = static_cast<int>(CharCount(state.text));
    state.selectionLength = 0;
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
    State(name).enabled = enabled;
}

void HeadlessView::SetFocus(std::string_view name)
{
    const ControlState& state = State(name);
    if (state.enabled && state.design->visible) {
        m_focus = state.design->name;
    }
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
        PressKey(name, static_cast<int>(DecodeUtf8(characters, pos)));
    }
}

void HeadlessView::Replace(std::string_view name, std::string_view text)
{
    SetSelection(name, 0, static_cast<int>(CharCount(State(name).text)));
    if (text.empty()) {
        PressKey(name, keys::kBackspace);
    } else {
        Type(name, text);
    }
}

void HeadlessView::PressKey(std::string_view name, int code)
{
    ControlState& box = State(name);
    if (!box.enabled) {
        return;
    }
    m_focus = box.design->name;
    Event event;
    event.kind = EventKind::KeyPress;
    event.control = box.design->name;
    event.key = code;
    event.selectionStart = box.selectionStart;
    event.selectionLength = box.selectionLength;
    m_events.Raise(event);
    if (event.key == 0 || box.design->kind != ControlKind::TextBox) {
        return;
    }
    ApplyKey(box, box.design->name, event.key);
}

// What a text box does with a key press that its handlers let through.
void HeadlessView::ApplyKey(ControlState& box, std::string_view name, int code)
{
    const std::string& text = box.text;
    const auto chars = static_cast<int>(CharCount(text));
    int start = std::clamp(box.selectionStart, 0, chars);
    int length = std::clamp(box.selectionLength, 0, chars - start);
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
        if (code < 32) {
            return; // other control characters insert nothing
        }
        inserted = EncodeUtf8(static_cast<char32_t>(code));
        break;
    }

    std::string newText = text.substr(0, byteAt(start)) + inserted + text.substr(byteAt(start + length));
    if (newText == text) {
        return;
    }
    box.text = std::move(newText);
    box.selectionStart = start + static_cast<int>(CharCount(inserted));
    box.selectionLength = 0;
    m_events.Raise(EventKind::Change, name);
}

void HeadlessView::KeyDown(std::string_view name, int virtualKey, int shift)
{
    RaiseKey(EventKind::KeyDown, name, virtualKey, shift);
}

void HeadlessView::KeyUp(std::string_view name, int virtualKey, int shift)
{
    RaiseKey(EventKind::KeyUp, name, virtualKey, shift);
}

void HeadlessView::RaiseKey(EventKind kind, std::string_view name, int virtualKey, int shift)
{
    RaiseInput(kind, name, 0, virtualKey, shift);
}

// A mouse or key event of an enabled control; a disabled one receives none.
void HeadlessView::RaiseInput(EventKind kind, std::string_view name, int button, int key, int shift)
{
    const ControlState& state = State(name);
    if (!state.enabled) {
        return;
    }
    Event event;
    event.kind = kind;
    event.control = state.design->name;
    event.button = button;
    event.key = key;
    event.shift = shift;
    m_events.Raise(event);
}

void HeadlessView::SetSelection(std::string_view name, int start, int length)
{
    ControlState& state = State(name);
    const auto chars = static_cast<int>(CharCount(state.text));
    state.selectionStart = std::clamp(start, 0, chars);
    state.selectionLength = std::clamp(length, 0, chars - state.selectionStart);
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
    if (design.kind != ControlKind::MenuItem) {
        RaiseMouse(EventKind::MouseDown, design.name, mouse::kLeft, 0);
        RaiseMouse(EventKind::MouseUp, design.name, mouse::kLeft, 0);
    }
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
