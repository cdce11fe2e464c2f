// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the X11 parts of the desktop program share, for their implementations
// alone. Each call takes the connection it works on and may run on any thread
// that uses that connection.

#include <QByteArray>
#include <QList>
#include <QRect>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace x11::detail {

// What xcb hands over to be freed (replies, events, errors), freed when it goes.
struct FreeWithFree
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeWithFree>;
// reply (null or not) owned, freed when it goes.
template <typename T>
Owned<T> own(T *reply)
{
    return Owned<T>(reply);
}

// The screen DISPLAY names (0 when it names none).
int defaultScreenNumber();
// Qt's connection to the X server, or null off the xcb platform (GUI thread).
xcb_connection_t *connection();
// The root window of the default screen.
xcb_window_t rootWindow(xcb_connection_t *c);
// The atom of name, asked and waited for; XCB_ATOM_NONE without an answer.
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name);
// The _NET_WM_CM_S<n> selection a compositing manager owns for the default screen.
xcb_atom_t compositorSelection(xcb_connection_t *c);
// Changes the kind of shape of window by op with rects (their x and y must fit
// 16 bits, as window pixels do); the cookie's sequence is returned.
unsigned int changeShape(xcb_connection_t *c, xcb_window_t window, xcb_shape_op_t op,
                         xcb_shape_kind_t kind, const QList<QRect> &rects,
                         xcb_clip_ordering_t order);

} // namespace x11::detail
