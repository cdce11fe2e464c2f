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
// it restacks itself directly above the topmost one. It keeps below the
// application's own managed windows (a welcome, a dialog) that are above
// that one, so it never covers them; other override-redirect windows (menus,
// tooltips, notifications) are left alone.
//
// A window manager that puts the window back each time (mutter keeps
// override-redirect windows above all it manages) wins after a few rounds:
// the keeper tries again when another window changes.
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

    // Where kept (the kept window's id) goes, given the root's children
    // bottom to top: above every managed window of another program and below
    // the application's own managed windows above those. Directly above the
    // topmost other program's window, or directly below the lowest own
    // window above that one; none when kept is already between the two (or
    // on top without them), or is not among the siblings. Pure; any thread.
    struct Move
    {
        std::uint32_t sibling = 0;
        bool below = false; // directly below sibling, else directly above
        bool operator==(const Move &other) const
        {
            return sibling == other.sibling && below == other.below;
        }
    };
    static std::optional<Move> restackOf(const std::vector<Sibling> &siblings, std::uint32_t kept);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    void restack();
    // Whether window still lies directly on sibling in the order last seen.
    bool orderUnchanged(std::uint32_t window, std::uint32_t sibling) const;
    // The stacking changed; onlyKept: only the kept window moved.
    void changed(bool onlyKept);

    // How often in a row the same restacking may be undone with no other
    // window changing before the keeper leaves it be.
    static constexpr int kMostUndone = 2;

    QPointer<QWindow> m_window;
    bool m_pending = false;
    bool m_logged = false;
    bool m_loggedUndone = false;
    std::optional<Move> m_lastMove;
    int m_undone = 0;
    // The root's children, bottom to top, as last seen; empty when unknown.
    std::vector<std::uint32_t> m_order;
};
