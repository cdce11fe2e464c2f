// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_stacking.h"

#include "desktop_logging.h"
#include "x11_desktop_p.h"

#include <QGuiApplication>
#include <QSet>

#include <algorithm>

namespace {

using x11::detail::connection;
using x11::detail::own;
using x11::detail::rootWindow;

// The children of root that hold windows: each window itself, or the frame a
// window manager put it in (windows gone are left out). One round of
// questions for each level of frames, all asked at once.
QSet<xcb_window_t> holdersOf(xcb_connection_t *c, xcb_window_t root, QList<xcb_window_t> windows)
{
    QSet<xcb_window_t> holders;
    constexpr int kDeepestFrame = 8;
    for (int level = 0; level < kDeepestFrame && !windows.isEmpty(); ++level) {
        std::vector<xcb_query_tree_cookie_t> asked;
        asked.reserve(size_t(windows.size()));
        for (xcb_window_t window : windows)
            asked.push_back(xcb_query_tree(c, window));
        QList<xcb_window_t> parents;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const auto tree = own(xcb_query_tree_reply(c, asked[size_t(i)], nullptr));
            if (!tree)
                continue;
            if (tree->parent == root)
                holders.insert(windows[i]);
            else if (tree->parent != XCB_WINDOW_NONE)
                parents.append(tree->parent);
        }
        windows = parents;
    }
    return holders;
}

QList<xcb_window_t> windowList(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    constexpr quint32 kMostWindows = 4096;
    const auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, false, window, property, XCB_ATOM_WINDOW, 0, kMostWindows),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return QList<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
}

// The application's shown top-level windows other than kept.
QList<xcb_window_t> ownWindows(const QWindow *kept)
{
    QList<xcb_window_t> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window != kept && window->isVisible())
            windows.append(xcb_window_t(window->winId()));
    return windows;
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
        | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    m_clientList = x11::detail::atom(c, "_NET_CLIENT_LIST");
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

std::optional<StackKeeper::Move> StackKeeper::restackOf(const std::vector<Sibling> &siblings,
                                                        std::uint32_t kept)
{
    std::optional<size_t> keptAt;
    std::optional<size_t> topOther;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].id == kept)
            keptAt = i;
        else if (siblings[i].managed && !siblings[i].own)
            topOther = i;
    }
    if (!keptAt)
        return std::nullopt;
    std::optional<size_t> lowestOwn;
    for (size_t i = topOther ? *topOther + 1 : 0; i < siblings.size() && !lowestOwn; ++i)
        if (siblings[i].managed && siblings[i].own)
            lowestOwn = i;
    if (lowestOwn && *keptAt > *lowestOwn)
        return Move{siblings[*lowestOwn].id, true};
    if (topOther && *keptAt < *topOther)
        return Move{siblings[*topOther].id, false};
    return std::nullopt;
}

bool StackKeeper::orderUnchanged(xcb_window_t window, xcb_window_t sibling) const
{
    const auto at = std::find(m_order.begin(), m_order.end(), window);
    if (at == m_order.end())
        return false;
    return at == m_order.begin() ? sibling == XCB_WINDOW_NONE : *(at - 1) == sibling;
}

// A window moved or resized in place, as a drag of it does many times a
// second, changes no stacking: only a changed order is looked at, the kept
// window's own too (some window managers raise it on a move).
bool StackKeeper::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    xcb_connection_t *c = connection();
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const auto self = xcb_window_t(m_window->winId());
    const xcb_window_t root = rootWindow(c);
    switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->event == root
            && !orderUnchanged(configure->window, configure->above_sibling))
            changed(configure->window == self);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == root && map->window != self)
            changed(false);
        break;
    }
    // A window manager may map a frame before it holds the window: which
    // frames hold the application's own windows changes then.
    case XCB_REPARENT_NOTIFY:
        if (reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->event == root)
            changed(false);
        break;
    // A frame is known by the client it holds, and a window manager may list
    // the client only after it mapped and stacked the frame (fluxbox does):
    // until then the frame counts as no managed window.
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->window == root && property->atom == m_clientList)
            changed(false);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto *circulate = reinterpret_cast<const xcb_circulate_notify_event_t *>(event);
        if (circulate->event == root)
            changed(circulate->window == self);
        break;
    }
    default:
        break;
    }
    return false;
}

void StackKeeper::changed(bool onlyKept)
{
    if (!onlyKept)
        m_undone = 0;
    check();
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
    m_order.assign(children, children + xcb_query_tree_children_length(tree.get()));
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(m_order.size());
    for (xcb_window_t child : m_order)
        asked.push_back(xcb_get_window_attributes(c, child));
    // Some window managers (fluxbox) make their frames override-redirect too:
    // a frame is known by the client it holds.
    const QSet<xcb_window_t> frames = holdersOf(c, root, windowList(c, root, m_clientList));
    const QSet<xcb_window_t> ownHolders = holdersOf(c, root, ownWindows(m_window));
    std::vector<Sibling> siblings;
    siblings.reserve(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i) {
        const auto attributes = own(xcb_get_window_attributes_reply(c, asked[i], nullptr));
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        siblings.push_back(
            {m_order[i],
             viewable && (!attributes->override_redirect || frames.contains(m_order[i])),
             ownHolders.contains(m_order[i])});
    }
    const std::optional<Move> move = restackOf(siblings, self);
    if (!move)
        return;
    m_undone = move == m_lastMove ? m_undone + 1 : 0;
    m_lastMove = move;
    if (m_undone > kMostUndone) {
        if (!m_loggedUndone) {
            m_loggedUndone = true;
            qCInfo(lcWindow,
                   "the window manager puts the bin back where it was each time it "
                   "restacks itself (as mutter keeps override-redirect windows on "
                   "top): it stays there until another window changes");
        }
        return;
    }
    if (!m_logged) {
        m_logged = true;
        qCInfo(lcWindow,
               "a window came over the bin, or under one of the program's own: "
               "the bin restacks itself");
    }
    const quint32 values[] = {move->sibling,
                              quint32(move->below ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE)};
    xcb_configure_window(c, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(c);
    m_order.clear(); // changed: learnt again on the next look
}
