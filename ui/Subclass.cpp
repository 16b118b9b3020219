#include "ui/Subclass.h"

#include <algorithm>

namespace corvane::ui {

namespace {

std::vector<CSubclass*>& Registry()
{
    static std::vector<CSubclass*> records;
    return records;
}

bool IsRegistered(const CSubclass* record)
{
    const auto& records = Registry();
    return std::find(records.begin(), records.end(), record) != records.end();
}

void Unregister(const CSubclass* record)
{
    auto& records = Registry();
    records.erase(std::remove(records.begin(), records.end(), record), records.end());
}

} // namespace

CSubclass::CSubclass(QObject* parent)
    : QObject(parent)
{}

CSubclass::~CSubclass()
{
    if (m_procOrg != nullptr) {
        ReleaseSubclass(this);
    }
    // The registry never points at a record that is gone.
    Unregister(this);
}

std::int32_t CSubclass::HandleMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam)
{
    const std::int32_t result = m_callDefaultProc ? CallWindowProc(m_procOrg, m_hwnd, message, wParam, lParam) : 0;
    try {
        emit WndProc(message, wParam, lParam);
    } catch (...) {
        // The window has had the message already; what its listener does cannot undo that.
    }
    return result;
}

void InstallSubclass(CSubclass& record)
{
    QWidget* window = record.hwnd();
    if (window == nullptr) {
        return;
    }
    const auto& records = Registry();
    if (std::any_of(records.begin(), records.end(), [window](const CSubclass* r) { return r->hwnd() == window; })) {
        return;
    }
    Registry().push_back(&record);
    record.SetProcOrg(SetWindowProc(window, SubclassWindowProc));
}

WindowProc ReleaseSubclass(CSubclass* record)
{
    if (record == nullptr || Registry().empty()) {
        return nullptr;
    }
    QWidget* window = record->hwnd();
    WindowProc removed = nullptr;
    const std::vector<CSubclass*> records = Registry();
    for (CSubclass* registered : records) {
        if (registered->hwnd() != window) {
            continue;
        }
        // The given record may be another one for the same window that never hooked it: the procedure to
        // put back is then the one the hooking record kept. A window is never left without a procedure.
        const WindowProc previous = record->ProcOrg() != nullptr ? record->ProcOrg() : registered->ProcOrg();
        if (previous != nullptr) {
            removed = SetWindowProc(window, previous);
        }
        record->SetProcOrg(nullptr);
        registered->SetProcOrg(nullptr);
        Unregister(registered);
    }
    return removed;
}

std::int32_t SubclassWindowProc(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam)
{
    std::int32_t result = 0;
    // A listener may install or release records while the message goes round.
    const std::vector<CSubclass*> records = Registry();
    for (CSubclass* record : records) {
        if (!IsRegistered(record) || record->hwnd() != window) {
            continue;
        }
        try {
            result = record->HandleMessage(message, wParam, lParam);
        } catch (...) {
            // Dispatching goes on; the result reached so far stands.
        }
    }
    return result;
}

const std::vector<CSubclass*>& SubclassRegistry()
{
    return Registry();
}

} // namespace corvane::ui
