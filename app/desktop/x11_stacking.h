// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <optional>
#include <vector>

// Keeps an override-redirect window (one no window manager stacks) above
// every other program's managed window, as a window manager keeps a window
// marked "above": whenever a managed window is mapped or restacked over it,
// it restacks itself directly above the topmost one. The application's own
// managed windows (a welcome, a dialog) that are above that one stay above
// it, so it never covers them; other override-redirect windows (menus,
// tooltips, notifications) are left alone.
//
// It listens to the root window's structure events on Qt's own connection:
// a desktop where nothing is mapped or restacked wakes it not at all. Runs on
// the GUI thread; without an X server it does nothing.
class StackKeeper : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // A child of the root window as the stacking sees it.
    struct Sibling
    {
        std::uint32_t id = 0;
        // Mapped, viewable and not override-redirect: a window manager's.
        bool managed = false;
        // Holds one of the application's own windows (other than the kept one).
        bool own = false;
    };

    // Keeps window above; window must be override-redirect and outlive this.
    explicit StackKeeper(QWindow *window);
    ~StackKeeper() override;

    // Looks at the stacking once, soon (after the window was mapped).
    void check();

    // The sibling that kept (the kept window's id) goes directly above, given
    // the root's children bottom to top: the topmost managed window of
    // another program when that lies above kept; none when kept is already
    // above every such window, when there is none, or when kept is not among
    // the siblings. Pure; any thread.
    static std::optional<std::uint32_t> goAbove(const std::vector<Sibling> &siblings,
                                                std::uint32_t kept);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    void restack();

    QPointer<QWindow> m_window;
    bool m_pending = false;
    bool m_logged = false;
};
