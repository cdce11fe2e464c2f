// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWindow>

#include <optional>
#include <vector>

struct xcb_connection_t;

// What the overlay asks of the X server directly, beyond what Qt's xcb
// platform offers. Every call runs on the GUI thread and does nothing (or
// answers false) when the application does not run on the xcb platform, so the
// overlay still shows elsewhere, only without these refinements.
namespace x11 {

// Whether the application talks to an X server.
bool isAvailable();

// Whether a compositing manager owns the _NET_WM_CM_S<n> selection of the
// default screen, so that translucent pixels show what lies below.
bool hasCompositor();

// Marks a mapped window as kept above others, on every workspace and left out
// of the task bar and the pager; asks the window manager when there is one and
// sets the properties itself when there is none.
void keepOnEveryDesktop(QWindow *window);

// Restricts where the window takes pointer input to region (window pixels,
// scaled to the device by the window's pixel ratio); everywhere else clicks
// reach what lies below.
void setInputShape(QWindow *window, const QRegion &region);

// Cuts the window down to runs (device pixels, sorted and banded as
// opaqueRuns gives them): without a compositor this keeps transparent pixels
// from showing as black. An empty list restores the whole window.
void setBoundingShape(QWindow *window, const QList<QRect> &runs);
// Changes the shape within areas alone (device pixels): what the window had
// there goes, runs (any order) come instead. Cheaper than setting the whole
// shape again when a frame repainted a small part.
void reshapeBounding(QWindow *window, const QList<QRect> &areas, const QList<QRect> &runs);

// The row runs of image pixels whose alpha is at least minAlpha, in the
// image's own pixels, one rect per run, row by row.
QList<QRect> opaqueRuns(const QImage &image, int minAlpha);
// The same runs within area alone (clipped to the image), appended to runs.
// The image must be Format_ARGB32_Premultiplied; any other format adds nothing.
void appendOpaqueRuns(const QImage &image, int minAlpha, const QRect &area, QList<QRect> &runs);

// Where the pointer is, asked without waiting for the answer: the question
// goes out with the next request that is sent anyway (a frame's drawing) and
// the answer is read a frame later, when it has long arrived, so that no
// frame stops for a round trip to the server.
class PointerQuery
{
public:
    PointerQuery() = default;
    PointerQuery(const PointerQuery &) = delete;
    PointerQuery &operator=(const PointerQuery &) = delete;
    // Drops a question not taken.
    ~PointerQuery();

    // Asks where the pointer is relative to window; a question asked before
    // and not taken is dropped. A null window asks nothing.
    void ask(QWindow *window);
    // The answer to the question asked last, in the window's logical pixels
    // (device pixels over its pixel ratio), waiting for it if it has not
    // arrived yet; nothing when no question is open, the server gave no
    // answer or the pointer is on another X screen. Without X11, where the
    // pointer is now (QCursor).
    std::optional<QPoint> take();

private:
    QPointer<QWindow> m_window;
    unsigned int m_sequence = 0;
    bool m_asked = false;
};

// Puts parts of an image straight onto a window, past Qt's backing store,
// where a repaint through the widget clears the pixels, paints them, copies
// them and sends them. On a server of this machine (a local socket and
// MIT-SHM 1.2) the pixels go through shared memory laid out as the image:
// each rect is copied to its place there and a request of a few bytes has
// the server take it, so no pixel passes through the socket. The server
// reads the memory while it handles the request, and nothing waits for it:
// should it still be handling a frame when the next one is copied in, it
// shows that newer frame's pixels early, never older ones. Elsewhere each
// rect's pixels travel in its request.
class DirectPainter
{
public:
    DirectPainter() = default;
    DirectPainter(const DirectPainter &) = delete;
    DirectPainter &operator=(const DirectPainter &) = delete;
    ~DirectPainter();

    // Puts each rect of image (device pixels, Format_ARGB32_Premultiplied,
    // the window's native size) at the same place of window, and sends the
    // requests asked for meanwhile with them. False, and nothing drawn,
    // without X11, for another format or a window whose depth takes no
    // 32-bit pixels.
    bool put(QWindow *window, const QImage &image, const std::vector<QRect> &rects);

private:
    bool prepare(xcb_connection_t *c, QWindow *window);
    bool prepareShared(xcb_connection_t *c, QSize size);
    void releaseShared(xcb_connection_t *c);
    void putShared(xcb_connection_t *c, const QImage &image, const std::vector<QRect> &rects);
    void putInRequests(xcb_connection_t *c, const QImage &image, const std::vector<QRect> &rects);

    quint32 m_window = 0;
    quint32 m_gc = 0;
    quint8 m_depth = 0;
    // The shared memory: a segment of the server's, mapped here as pixels of
    // an image of m_sharedSize; m_sharedRefused once the server shares no
    // memory or none could be made.
    quint32 m_segment = 0;
    uchar *m_shared = nullptr;
    QSize m_sharedSize;
    bool m_sharedRefused = false;
    std::vector<quint32> m_rows;
};

} // namespace x11
