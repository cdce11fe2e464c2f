// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

struct xcb_connection_t;

namespace x11 {

// A window that shows frames over a window of Qt's, on an X connection of its
// own, so that a thread can draw and put frames while Qt's event loop sleeps.
// It is a child covering the whole of its parent and taking no pointer input:
// clicks, drops and the menu reach the parent as if the child were not there,
// and what Qt paints into the parent stays hidden under it. Cutting the
// parent's shape changes what shows of both.
//
// Frames go in straight: on a server of this machine (a local socket and
// MIT-SHM 1.2) through shared memory that holds two frames laid out as the
// window, each put's rects copied to their places in the frame the put before
// did not use, and put by a request of a few bytes, so that no pixel passes
// through the socket; elsewhere each rect's pixels travel in its request.
// Nothing waits for the server: only should it still be handling a frame
// when the one after next is copied in does it show newer pixels early,
// never older ones.
//
// The server is asked to keep the child's pixels while it is mapped (backing
// store): then a window laid over it, or a change of the parent's shape,
// loses nothing and costs no exposure. A server that keeps none (Xvfb -bs,
// or one short of memory) reports what it lost instead, as takeExposures()
// says.
//
// Everything but the constructor runs on the one thread that opened it. Before
// open() succeeds, and after the connection breaks, every call does nothing
// and every question has no answer.
class FrameWindow
{
public:
    // Whether to ask the server to keep the child's pixels.
    enum class Backing { Kept, None };

    FrameWindow() = default;
    FrameWindow(const FrameWindow &) = delete;
    FrameWindow &operator=(const FrameWindow &) = delete;
    // Closes the connection, which takes the child and the shared memory with it.
    ~FrameWindow();

    // Connects to the display of DISPLAY and makes and shows the child over
    // parent (an X window id, as of QWindow::winId()), with the parent's
    // visual and size, its pixels kept by the server unless backing is
    // None. False, and nothing made, when no connection opens, parent is not
    // a window or its depth takes no 32-bit pixels.
    bool open(quint32 parent, Backing backing = Backing::Kept);
    // The connection's descriptor, readable when the server has sent
    // something (events, answers); -1 before open().
    int descriptor() const;
    // Whether the connection is open and unbroken: the server may close it
    // (a user's xkill on the window), which takes the child with it.
    bool isConnected() const;
    // Whether a compositing manager owns the _NET_WM_CM_S<n> selection of the
    // default screen, so that translucent pixels show what lies below; asked
    // on open() and again by askCompositor() / takeCompositor().
    bool isComposited() const { return m_composited; }

    // Puts each rect of image (device pixels, Format_ARGB32_Premultiplied; the
    // child first takes the image's size) at the same place of the child,
    // sent with the next flush(). Another format puts nothing; rects are
    // clipped to the image.
    void put(const QImage &image, const std::vector<QRect> &rects);
    // Whether puts go through shared memory, so that image may change once
    // put() returns although nothing was sent yet; known after the first put.
    bool putsThroughSharedMemory() const { return m_shared != nullptr; }
    // Appends to rects the parts of the child the server exposed since the
    // last call (a change of shape, a window that went away), save those it
    // exposed before the last put and within one of its rects: what has to be
    // put again. Reads what the server sent and drops every other event.
    void takeExposures(std::vector<QRect> &rects);
    // The same from what the connection has read already (while waiting for
    // an answer), without a call into the kernel.
    void takeQueuedExposures(std::vector<QRect> &rects);

    // Cuts the parent down to runs (device pixels, sorted and banded as
    // opaqueRuns gives them), so that transparent pixels do not show black
    // where no compositor blends them; an empty list restores the whole
    // window. Sent with the next flush().
    void setShape(const QList<QRect> &runs);
    // Adds the rects of added to the parent's shape and takes those of
    // removed out (device pixels, any order): the server exposes only what
    // came in. Sent with the next flush().
    void reshape(const QList<QRect> &added, const QList<QRect> &removed);

    // Asks where the pointer is relative to the parent, without waiting for
    // the answer: it goes out with the next flush() and is read a wake later.
    // A question not taken is dropped.
    void askPointer();
    // The answer to the question asked last, in device pixels of the parent,
    // waiting for it if it has not arrived yet; nothing when no question is
    // open, the server gave none or the pointer is on another X screen.
    std::optional<QPoint> takePointer();
    // The same for the compositor: the answer updates isComposited() and is
    // true when it changed.
    void askCompositor();
    bool takeCompositor();

    // The requests put after this one are handled by the server no earlier
    // than monotonicNanoseconds (CLOCK_MONOTONIC, rounded up to the next
    // millisecond), so that a frame sent now shows on time while the thread
    // sleeps; through the SYNC extension's SERVERTIME counter. A time in the
    // past holds nothing, one more than a second ahead holds a second: the
    // server answers nothing of this connection meanwhile. False, and
    // nothing held, when the server has no such counter.
    bool holdUntil(qint64 monotonicNanoseconds);

    // Sends everything asked meanwhile.
    void flush();
    // Waits until the server has handled everything sent (for tests).
    void sync();

private:
    bool makeChild(quint32 parent, Backing backing);
    void findServerTime();
    void logBacking(Backing backing) const;
    void takeEvents(bool readSocket, std::vector<QRect> &rects);
    bool prepareShared(QSize size);
    void putShared(const QImage &image, const std::vector<QRect> &rects);
    void putInRequests(const QImage &image, const std::vector<QRect> &rects);
    void resize(QSize size);
    void dropQuestion(unsigned int &sequence);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_parent = 0;
    quint32 m_child = 0;
    quint32 m_gc = 0;
    quint8 m_depth = 0;
    QSize m_size;
    bool m_composited = true;
    bool m_compositorLogged = false;
    quint32 m_compositorSelection = 0;
    // SERVERTIME, 0 when the server has none, and its milliseconds less those
    // of CLOCK_MONOTONIC here.
    quint32 m_serverTime = 0;
    qint64 m_serverTimeOffset = 0;
    // Open questions by request sequence, 0 when none.
    unsigned int m_pointerQuestion = 0;
    unsigned int m_compositorQuestion = 0;
    // What the last put covered, and the request before it: an exposure the
    // server made before that request, within one of the put's rects, has
    // been put already.
    std::vector<QRect> m_putRects;
    unsigned int m_putSequence = 0;
    // The shared memory: a segment of the server's, mapped here as the pixels
    // of kSharedFrames images of m_sharedSize, the next put's at
    // m_sharedFrame; m_sharedRefused once the server shares no memory or none
    // could be made.
    static constexpr size_t kSharedFrames = 2;
    quint32 m_segment = 0;
    uchar *m_shared = nullptr;
    QSize m_sharedSize;
    size_t m_sharedFrameBytes = 0;
    size_t m_sharedFrame = 0;
    bool m_sharedRefused = false;
    bool m_sharedLogged = false;
    std::vector<quint32> m_rows;
};

} // namespace x11
