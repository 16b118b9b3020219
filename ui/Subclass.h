#pragma once

#include "ui/WindowProcedures.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace corvane::ui {

/// CSubclass: one hooked window. While hooked, every message of the window reaches `HandleMessage`,
/// which passes it on to the window's previous procedure (unless told not to) and then tells the
/// listener through `WndProc`. The program hooks no window; the facility stands ready.
class CSubclass : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSubclass)

public:
    explicit CSubclass(QObject* parent = nullptr);
    /// A record that still holds a previous procedure releases its window first; it leaves the registry.
    ~CSubclass() override;

    /// The window to hook. It becomes nullptr when the window is destroyed.
    QWidget* hwnd() const { return m_hwnd; }
    void SetHwnd(QWidget* window) { m_hwnd = window; }

    /// The window's procedure before the hook; nullptr while no hook of this record is in place.
    WindowProc ProcOrg() const { return m_procOrg; }
    void SetProcOrg(WindowProc procedure) { m_procOrg = procedure; }

    /// Whether messages go on to the previous procedure (true at first). Without it every message is
    /// answered with 0 and the window never sees it.
    void SetCallDefaultProc(bool callDefaultProc) { m_callDefaultProc = callDefaultProc; }

    /// Handles one message of the window: the previous procedure's result (or 0), after which the
    /// listener hears of the message. A listener that throws changes nothing of the result.
    std::int32_t HandleMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam);

signals:
    /// A message of the hooked window, raised after the previous procedure handled it.
    void WndProc(qint32 message, qint32 wParam, qint32 lParam);

private:
    QPointer<QWidget> m_hwnd;
    WindowProc m_procOrg = nullptr;
    bool m_callDefaultProc = true;
};

/// basSubclass: the registry of hooked windows, at most one record per window, in the order installed.

/// Hooks the record's window with `SubclassWindowProc` and keeps the replaced procedure in its `ProcOrg`.
/// Nothing happens when a registered record has the same window already, or the record has no window.
void InstallSubclass(CSubclass& record);

/// Puts back the previous procedure of the record's window and removes the window's record from the
/// registry, so that the window can be hooked again. Gives the procedure that was taken out (normally
/// `SubclassWindowProc`); nullptr when the registry holds no record for that window, when the registry
/// is empty or no record is given.
WindowProc ReleaseSubclass(CSubclass* record);

/// The procedure of every hooked window: each registered record of the window handles the message, in
/// registry order; the result is the last one's, 0 when none matched. An exception of a record is
/// ignored and the result reached so far stands.
std::int32_t SubclassWindowProc(QWidget* window, std::int32_t message, std::int32_t wParam, std::int32_t lParam);

/// The registered records, in the order installed.
const std::vector<CSubclass*>& SubclassRegistry();

} // namespace corvane::ui
