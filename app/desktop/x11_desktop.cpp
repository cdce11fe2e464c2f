// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace x11 {
namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kNetWmStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

// Asked several times a frame, and the platform's answer goes through a
// dynamic_cast: looked up once for each application.
xcb_connection_t *connection()
{
    static const QGuiApplication *application = nullptr;
    static xcb_connection_t *answer = nullptr;
    if (qGuiApp != application) {
        application = qGuiApp;
        auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                               : nullptr;
        answer = native ? native->connection() : nullptr;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QObject::destroyed, [] {
                application = nullptr;
                answer = nullptr;
            });
    }
    return answer;
}

int defaultScreenNumber()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int n = defaultScreenNumber(); n > 0 && it.rem; --n)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

bool hasWindowManager(xcb_connection_t *c, xcb_window_t root)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, false, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0,
                         1),
        nullptr);
    const bool present = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return present;
}

void sendToRoot(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<quint32> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (quint32 value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

std::vector<xcb_rectangle_t> nativeRects(const QList<QRect> &rects)
{
    std::vector<xcb_rectangle_t> native;
    native.reserve(size_t(rects.size()));
    for (const QRect &r : rects)
        native.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    return native;
}

void changeShape(xcb_connection_t *c, xcb_window_t id, xcb_shape_op_t op, xcb_shape_kind_t kind,
                 const QList<QRect> &rects, xcb_clip_ordering_t order)
{
    const std::vector<xcb_rectangle_t> native = nativeRects(rects);
    xcb_shape_rectangles(c, op, kind, order, id, 0, 0, quint32(native.size()), native.data());
}

void setShape(QWindow *window, xcb_shape_kind_t kind, const QList<QRect> &rects,
              xcb_clip_ordering_t order)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    if (rects.isEmpty() && kind == XCB_SHAPE_SK_BOUNDING)
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    else
        changeShape(c, id, XCB_SHAPE_SO_SET, kind, rects, order);
    xcb_flush(c);
}

} // namespace

bool isAvailable()
{
    return connection() != nullptr;
}

bool hasCompositor()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // Asked while animating: name the selection once, not each time.
    static const xcb_atom_t selection = atom(
        c, "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber()));
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

void keepOnEveryDesktop(QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootWindow(c);
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const std::vector<xcb_atom_t> states{
        atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
        atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (hasWindowManager(c, root)) {
        // A mapped window's state belongs to the window manager: ask it.
        for (size_t i = 0; i < states.size(); i += 2) {
            const quint32 second = i + 1 < states.size() ? states[i + 1] : 0;
            sendToRoot(c, root, id, state,
                       {kNetWmStateAdd, states[i], second, kSourceApplication, 0});
        }
        sendToRoot(c, root, id, desktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            quint32(states.size()), states.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    }
    xcb_flush(c);
}

void setInputShape(QWindow *window, const QRegion &region)
{
    if (!window)
        return;
    const qreal ratio = window->devicePixelRatio();
    const QRegion native = QTransform::fromScale(ratio, ratio).map(region);
    setShape(window, XCB_SHAPE_SK_INPUT, QList<QRect>(native.begin(), native.end()),
             XCB_CLIP_ORDERING_YX_BANDED);
}

void setBoundingShape(QWindow *window, const QList<QRect> &runs)
{
    setShape(window, XCB_SHAPE_SK_BOUNDING, runs, XCB_CLIP_ORDERING_YX_SORTED);
}

void reshapeBounding(QWindow *window, const QList<QRect> &areas, const QList<QRect> &runs)
{
    xcb_connection_t *c = connection();
    if (!c || !window || areas.isEmpty())
        return;
    const auto id = xcb_window_t(window->winId());
    changeShape(c, id, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING, areas,
                XCB_CLIP_ORDERING_UNSORTED);
    if (!runs.isEmpty())
        changeShape(c, id, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING, runs,
                    XCB_CLIP_ORDERING_UNSORTED);
    xcb_flush(c);
}

QList<QRect> opaqueRuns(const QImage &image, int minAlpha)
{
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QList<QRect> runs;
    appendOpaqueRuns(argb, minAlpha, argb.rect(), runs);
    return runs;
}

void appendOpaqueRuns(const QImage &image, int minAlpha, const QRect &area, QList<QRect> &runs)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right();) {
            if (qAlpha(row[x]) < minAlpha) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= within.right() && qAlpha(row[x]) >= minAlpha)
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
    }
}

PointerQuery::~PointerQuery()
{
    if (xcb_connection_t *c = connection(); c && m_asked)
        xcb_discard_reply(c, m_sequence);
}

void PointerQuery::ask(QWindow *window)
{
    if (!window)
        return;
    xcb_connection_t *c = connection();
    if (c && m_asked)
        xcb_discard_reply(c, m_sequence);
    m_window = window;
    m_asked = true;
    if (c)
        m_sequence = xcb_query_pointer(c, xcb_window_t(window->winId())).sequence;
}

std::optional<QPoint> PointerQuery::take()
{
    if (!m_asked || !m_window)
        return std::nullopt;
    m_asked = false;
    xcb_connection_t *c = connection();
    if (!c)
        return m_window->mapFromGlobal(QCursor::pos(m_window->screen()));
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, {m_sequence}, nullptr);
    std::optional<QPoint> local;
    if (reply && reply->same_screen)
        local = (QPointF(reply->win_x, reply->win_y) / m_window->devicePixelRatio()).toPoint();
    std::free(reply);
    return local;
}

DirectPainter::~DirectPainter()
{
    xcb_connection_t *c = connection();
    if (c && m_gc)
        xcb_free_gc(c, m_gc);
    releaseShared(c);
}

// A graphics context for window, and its depth, made once per window.
bool DirectPainter::prepare(xcb_connection_t *c, QWindow *window)
{
    const auto id = xcb_window_t(window->winId());
    if (id == m_window)
        return m_gc != 0;
    if (m_gc)
        xcb_free_gc(c, m_gc);
    m_window = id;
    m_gc = 0;
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id),
                                                                nullptr);
    m_depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    // Depths 24 and 32 both take 32-bit pixels, the image's.
    if (m_depth != 24 && m_depth != 32)
        return false;
    m_gc = xcb_generate_id(c);
    const quint32 noExposures = 0;
    xcb_create_gc(c, m_gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

namespace {

// Whether the server can map memory of this process: it listens on a local
// socket, which also carries the memory's descriptor, and knows MIT-SHM 1.2.
// Over any other socket a descriptor cannot pass, and trying would close
// the connection.
bool sharesMemory(xcb_connection_t *c)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr *>(&address), &length)
            != 0
        || address.ss_family != AF_UNIX)
        return false;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    xcb_shm_query_version_reply_t *version = xcb_shm_query_version_reply(
        c, xcb_shm_query_version(c), nullptr);
    const bool takesDescriptors = version
        && (version->major_version > 1
            || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return takesDescriptors;
}

} // namespace

// Shared memory for the pixels of an image of size, made when the size is
// new; false when the server takes none.
bool DirectPainter::prepareShared(xcb_connection_t *c, QSize size)
{
    if (m_shared && size == m_sharedSize)
        return true;
    releaseShared(c);
    // Sizes travel as 16-bit counts and places as signed 16-bit offsets.
    constexpr int kMaxSide = std::numeric_limits<qint16>::max();
    if (m_sharedRefused || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    if (!sharesMemory(c)) {
        m_sharedRefused = true;
        return false;
    }
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    const int fd = memfd_create("dregwell-frame", MFD_CLOEXEC);
    void *mapped = fd >= 0 && ftruncate(fd, off_t(bytes)) == 0
        ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
        : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        if (fd >= 0)
            close(fd);
        m_sharedRefused = true;
        return false;
    }
    // The request passes the descriptor on and closes it here.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t *error = xcb_request_check(c,
                                                   xcb_shm_attach_fd_checked(c, segment, fd, true));
    if (error) {
        std::free(error);
        munmap(mapped, bytes);
        m_sharedRefused = true;
        return false;
    }
    m_segment = segment;
    m_shared = static_cast<uchar *>(mapped);
    m_sharedSize = size;
    return true;
}

void DirectPainter::releaseShared(xcb_connection_t *c)
{
    if (!m_shared)
        return;
    if (c)
        xcb_shm_detach(c, m_segment);
    munmap(m_shared, size_t(m_sharedSize.width()) * size_t(m_sharedSize.height()) * 4);
    m_shared = nullptr;
    m_segment = 0;
    m_sharedSize = QSize();
}

bool DirectPainter::put(QWindow *window, const QImage &image, const std::vector<QRect> &rects)
{
    xcb_connection_t *c = connection();
    if (!c || !window || image.format() != QImage::Format_ARGB32_Premultiplied
        || !prepare(c, window))
        return false;
    if (prepareShared(c, image.size()))
        putShared(c, image, rects);
    else
        putInRequests(c, image, rects);
    xcb_flush(c);
    return true;
}

void DirectPainter::putShared(xcb_connection_t *c, const QImage &image,
                              const std::vector<QRect> &rects)
{
    const size_t stride = size_t(m_sharedSize.width()) * 4;
    for (const QRect &rect : rects) {
        const QRect part = rect & image.rect();
        if (part.isEmpty())
            continue;
        const size_t rowBytes = size_t(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(m_shared + size_t(y) * stride + size_t(part.left()) * 4,
                        image.constScanLine(y) + size_t(part.left()) * 4, rowBytes);
        xcb_shm_put_image(c, m_window, m_gc, quint16(m_sharedSize.width()),
                          quint16(m_sharedSize.height()), quint16(part.left()), quint16(part.top()),
                          quint16(part.width()), quint16(part.height()), qint16(part.left()),
                          qint16(part.top()), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, m_segment,
                          0);
    }
}

void DirectPainter::putInRequests(xcb_connection_t *c, const QImage &image,
                                  const std::vector<QRect> &rects)
{
    // A request holds at most this many bytes of pixels (the length is in
    // 4-byte units, less the request's own header).
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4
        - sizeof(xcb_put_image_request_t);
    for (const QRect &rect : rects) {
        const QRect part = rect & image.rect();
        if (part.isEmpty())
            continue;
        const int width = part.width();
        const int rowsPerRequest = std::max<int>(1, int(maxBytes / (size_t(width) * 4)));
        for (int top = part.top(); top <= part.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, part.bottom() + 1 - top);
            const size_t pixels = size_t(width) * size_t(rows);
            // Grown, never shrunk: what the rows leave beyond them goes unsent.
            if (m_rows.size() < pixels)
                m_rows.resize(pixels);
            for (int y = 0; y < rows; ++y) {
                const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(top + y));
                std::copy_n(line + part.left(), width, m_rows.begin() + ptrdiff_t(y) * width);
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, quint16(width),
                          quint16(rows), qint16(part.left()), qint16(top), 0, m_depth,
                          quint32(pixels * 4), reinterpret_cast<const uint8_t *>(m_rows.data()));
        }
    }
}

} // namespace x11
