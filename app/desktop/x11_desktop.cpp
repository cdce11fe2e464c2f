// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_desktop.h"
#include "x11_desktop_p.h"

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace x11 {

namespace detail {

// Writes window hints and input shapes straight to the X server for windows that Qt made.
// connection() finds Qt's own xcb connection, and the functions that change a window return early
// when it is null. They queue their requests on it without checking for errors and flush at the
// end, so that the requests leave at once.
int defaultScreenNumber()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // On success xcb hands over a malloc'ed host name, which is freed unused. A DISPLAY of ":0.1"
    // gives screen 1.
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    // The false lets the server create an atom it does not know yet, so a missing reply is the one
    // way to XCB_ATOM_NONE.
    const auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_atom_t compositorSelection(xcb_connection_t *c)
{
    return atom(c, "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber()));
}

namespace {

std::vector<xcb_rectangle_t> nativeRects(const QList<QRect> &rects)
{
    std::vector<xcb_rectangle_t> native;
    native.reserve(size_t(rects.size()));
    for (const QRect &r : rects)
        native.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    return native;
}

} // namespace

unsigned int changeShape(xcb_connection_t *c, xcb_window_t id, xcb_shape_op_t op,
                         xcb_shape_kind_t kind, const QList<QRect> &rects,
                         xcb_clip_ordering_t order)
{
    const std::vector<xcb_rectangle_t> native = nativeRects(rects);
    // xcb has copied or written the rectangles by the time this returns, so the local vector may
    // go.
    return xcb_shape_rectangles(c, op, kind, order, id, 0, 0, quint32(native.size()), native.data())
        .sequence;
}

} // namespace detail

namespace {

using detail::atom;

constexpr quint32 kAllDesktops = 0xFFFFFFFF;

} // namespace

namespace detail {

// Asked several times a frame, and the platform's answer goes through a
// dynamic_cast: looked up once for each application.
xcb_connection_t *connection()
{
    static const QGuiApplication *application = nullptr;
    static xcb_connection_t *answer = nullptr;
    // True on the first call with an application and again after a new one is made.
    if (qGuiApp != application) {
        application = qGuiApp;
        auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                               : nullptr;
        answer = native ? native->connection() : nullptr;
        // A later application could be created at the same address and would then pass for the old
        // one, with its closed connection; clearing both prevents that.
        if (qGuiApp)
            QObject::connect(qGuiApp, &QObject::destroyed, [] {
                application = nullptr;
                answer = nullptr;
            });
    }
    return answer;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Screens form a list to step through: screen 1 takes one step. A number past the last screen
    // runs rem down to 0 and gives XCB_WINDOW_NONE.
    for (int n = detail::defaultScreenNumber(); n > 0 && it.rem; --n)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace detail

using detail::connection;

bool isAvailable()
{
    return connection() != nullptr;
}

void keepOnEveryDesktop(QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // No window manager manages the window: its state is its own to write.
    const auto id = xcb_window_t(window->winId());
    const std::vector<xcb_atom_t> states{
        atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
        atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        quint32(states.size()), states.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &kAllDesktops);
    xcb_flush(c);
}

void setInputShape(QWindow *window, const QRegion &region)
{
    if (!window)
        return;
    const qreal ratio = window->devicePixelRatio();
    const QRegion native = QTransform::fromScale(ratio, ratio).map(region);
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // QRegion keeps its rectangles sorted in bands, which is the order promised to the server
    // here. An empty region sends no rectangles, and the window then takes no pointer input at
    // all.
    detail::changeShape(c, xcb_window_t(window->winId()), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                        QList<QRect>(native.begin(), native.end()), XCB_CLIP_ORDERING_YX_BANDED);
    xcb_flush(c);
}

} // namespace x11
