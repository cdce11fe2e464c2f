// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_stacking.h"

#include "desktop_logging.h"
#include "x11_desktop_p.h"

#include <QGuiApplication>
#include <QSet>

#include <cstdlib>
#include <memory>

namespace {

using x11::detail::connection;
using x11::detail::rootWindow;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// The child of root that holds window: the window itself, or the frame a
// window manager put it in; XCB_WINDOW_NONE when the window is gone.
xcb_window_t rootChildHolding(xcb_connection_t *c, xcb_window_t root, xcb_window_t window)
{
    for (;;) {
        const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// The root's children that hold the application's shown top-level windows
// other than kept: its frames, or the windows themselves.
QSet<xcb_window_t> ownHolders(xcb_connection_t *c, xcb_window_t root, const QWindow *kept)
{
    QSet<xcb_window_t> holders;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window == kept || !window->isVisible())
            continue;
        const xcb_window_t holder = rootChildHolding(c, root, xcb_window_t(window->winId()));
        if (holder != XCB_WINDOW_NONE)
            holders.insert(holder);
    }
    return holders;
}

} // namespace

StackKeeper::StackKeeper(QWindow *window) : m_window(window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Added to what Qt already selects on the root window, not in its place.
    const xcb_window_t root = rootWindow(c);
    const auto attributes = own(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
    const quint32 mask = (attributes ? attributes->your_event_mask : 0)
        | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
}

StackKeeper::~StackKeeper()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

void StackKeeper::check()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &StackKeeper::restack, Qt::QueuedConnection);
}

std::optional<std::uint32_t> StackKeeper::goAbove(const std::vector<Sibling> &siblings,
                                                  std::uint32_t kept)
{
    std::optional<std::uint32_t> topmost;
    bool keptAbove = false;
    bool found = false;
    for (const Sibling &sibling : siblings) {
        if (sibling.id == kept) {
            found = true;
            keptAbove = true;
        } else if (sibling.managed && !sibling.own) {
            topmost = sibling.id;
            keptAbove = false;
        }
    }
    if (!found || keptAbove || !topmost)
        return std::nullopt;
    return topmost;
}

// Only managed windows wake it: its own restacking, and other windows that
// keep themselves above this way, never make two of them take turns.
bool StackKeeper::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    xcb_connection_t *c = connection();
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->event == rootWindow(c) && !configure->override_redirect)
            check();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == rootWindow(c) && !map->override_redirect)
            check();
        break;
    }
    case XCB_CIRCULATE_NOTIFY:
        if (reinterpret_cast<const xcb_circulate_notify_event_t *>(event)->event == rootWindow(c))
            check();
        break;
    default:
        break;
    }
    return false;
}

void StackKeeper::restack()
{
    m_pending = false;
    xcb_connection_t *c = connection();
    if (!c || !m_window || !m_window->isVisible())
        return;
    const auto self = xcb_window_t(m_window->winId());
    const xcb_window_t root = rootWindow(c);
    const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        asked.push_back(xcb_get_window_attributes(c, children[i]));
    const QSet<xcb_window_t> holders = ownHolders(c, root, m_window);
    std::vector<Sibling> siblings;
    siblings.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto attributes = own(xcb_get_window_attributes_reply(c, asked[size_t(i)], nullptr));
        siblings.push_back({children[i],
                            attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                                && !attributes->override_redirect,
                            holders.contains(children[i])});
    }
    const std::optional<std::uint32_t> sibling = goAbove(siblings, self);
    if (!sibling)
        return;
    if (!m_logged) {
        m_logged = true;
        qCInfo(lcWindow, "a window came over the bin: the bin restacks itself above it");
    }
    const quint32 values[] = {*sibling, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    xcb_flush(c);
}
