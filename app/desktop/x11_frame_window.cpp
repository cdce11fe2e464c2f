// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_frame_window.h"

#include "desktop_logging.h"
#include "monotonic_clock.h"
#include "x11_desktop_p.h"

#include <unique_fd.h>

#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace x11 {
namespace {

// Whether sequence a came before b, across the wrap of the 32-bit count.
bool before(unsigned int a, unsigned int b)
{
    // The unsigned difference wraps and its sign gives the order: a = 0xFFFFFFFF and b = 1 give
    // 0xFFFFFFFE, which is -2 as a signed number, so a came first. This holds while the two are
    // less than 2^31 apart.
    return qint32(a - b) < 0;
}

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
    // xcb caches this answer and owns it, so unlike the replies it must not be freed.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    const detail::Owned<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    return version
        && (version->major_version > 1
            || (version->major_version == 1 && version->minor_version >= 2));
}

// What holdUntil() holds at most: frames come far more often.
constexpr qint64 kLongestHoldMilliseconds = 1000;

qint64 monotonicMilliseconds()
{
    return monotonicNanoseconds() / kNanosecondsPerMillisecond;
}

} // namespace

FrameWindow::~FrameWindow()
{
    // open() puts the pointer back to null when it fails, so null means there is nothing to
    // release.
    if (!m_connection)
        return;
    if (m_shared)
        munmap(m_shared, kSharedFrames * m_sharedFrameBytes);
    // The end of the connection makes the server free the child, its graphics context and the
    // attached segment; only the mapping in this process needs a release of its own.
    xcb_disconnect(m_connection);
}

bool FrameWindow::open(quint32 parent, Backing backing)
{
    // A second call does not connect again or look at its arguments; it reports whether the child
    // exists.
    if (m_connection)
        return m_child != 0;
    // A connection separate from the one Qt holds. xcb_connect() gives an object even when it
    // fails, so the failure path has to disconnect it too.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) || !makeChild(parent, backing)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    m_compositorSelection = detail::compositorSelection(m_connection);
    // Asked and taken at once, which waits for the answer: the first compositor state is known and
    // logged before open() returns.
    askCompositor();
    takeCompositor();
    findServerTime();
    return true;
}

// The SYNC extension's SERVERTIME counter, in milliseconds of the server's
// clock, and how far that clock is from this one.
void FrameWindow::findServerTime()
{
    xcb_connection_t *c = m_connection;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_sync_id);
    if (!extension || !extension->present) {
        qCInfo(lcFrame,
               "the X server has no SYNC: a frame drawn ahead is sent by a wake of its own");
        return;
    }
    // SYNC wants this request before its others. The reply is waited for and freed unread.
    detail::Owned<xcb_sync_initialize_reply_t>(xcb_sync_initialize_reply(
        c, xcb_sync_initialize(c, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION), nullptr));
    const detail::Owned<xcb_sync_list_system_counters_reply_t> counters(
        xcb_sync_list_system_counters_reply(c, xcb_sync_list_system_counters(c), nullptr));
    if (!counters)
        return;
    xcb_sync_counter_t serverTime = 0;
    // Read as laid out on the wire: xcb's names of system counters lie past
    // C's padding of the struct before them, two bytes beyond the names. An
    // entry: the counter (4 bytes), its resolution (8), the name's length (2),
    // the name, padding to 4 bytes.
    constexpr size_t kNameLengthAt = 12;
    constexpr size_t kCounterHeader = 14;
    const auto *entry = reinterpret_cast<const uchar *>(counters.get() + 1);
    // A reply's length counts the 4-byte units after its first 32 bytes, and those are the struct
    // itself. Neither an entry's header nor its name is read past this end.
    const uchar *end = reinterpret_cast<const uchar *>(counters.get()) + sizeof(*counters)
        + size_t(counters->length) * 4;
    for (quint32 i = 0; i < counters->counters_len && entry + kCounterHeader <= end; ++i) {
        quint32 counter = 0;
        quint16 nameLength = 0;
        std::memcpy(&counter, entry, sizeof(counter));
        std::memcpy(&nameLength, entry + kNameLengthAt, sizeof(nameLength));
        const uchar *name = entry + kCounterHeader;
        if (name + nameLength > end)
            break;
        if (QByteArray::fromRawData(reinterpret_cast<const char *>(name), nameLength)
            == "SERVERTIME")
            serverTime = counter;
        // Rounds the entry up to a multiple of 4: a name of 8 bytes makes 14 + 8 = 22, and (22 +
        // 3) / 4 * 4 = 24 steps to the next entry.
        entry += (kCounterHeader + nameLength + 3) / 4 * 4;
    }
    if (!serverTime) {
        qCInfo(lcFrame,
               "the X server's SYNC has no SERVERTIME counter: a frame drawn ahead is sent"
               " by a wake of its own");
        return;
    }
    const detail::Owned<xcb_sync_query_counter_reply_t> value(
        xcb_sync_query_counter_reply(c, xcb_sync_query_counter(c, serverTime), nullptr));
    if (!value)
        return;
    // Joins the two 32-bit halves; the casts widen the high one before the shift and keep its sign
    // from spreading. A high half of 1 and a low half of 5 give 4294967301.
    const qint64 serverNow = qint64(quint64(quint32(value->counter_value.hi)) << 32
                                    | value->counter_value.lo);
    // Set last, together with the offset, so a counter other than 0 tells holdUntil() that both
    // can be used.
    m_serverTime = serverTime;
    // Added to a time of this clock it gives the server's: 5000 there against 4990 here makes 10.
    // The time the reply took to arrive makes it slightly too small.
    m_serverTimeOffset = serverNow - monotonicMilliseconds();
    qCInfo(lcFrame, "the X server holds frames drawn ahead until their time (SYNC SERVERTIME)");
}

bool FrameWindow::holdUntil(qint64 monotonicNanoseconds)
{
    // False tells the caller that nothing was queued and the frame has to be timed another way.
    if (!m_child || !m_serverTime)
        return false;
    const qint64 now = monotonicMilliseconds();
    // The division rounds down, so one millisecond is added to keep rounding from ending the hold
    // early: 16'700'000 ns becomes 17 ms. The clamp turns a time already past into now and limits
    // how long a far one can stall the connection.
    const qint64 due = std::clamp(monotonicNanoseconds / kNanosecondsPerMillisecond + 1, now,
                                  now + kLongestHoldMilliseconds);
    const qint64 serverDue = due + m_serverTimeOffset;
    xcb_sync_waitcondition_t condition{};
    condition.trigger.counter = m_serverTime;
    condition.trigger.wait_type = XCB_SYNC_VALUETYPE_ABSOLUTE;
    condition.trigger.wait_value = {qint32(serverDue >> 32), quint32(serverDue)};
    // True as soon as the counter is at or past the value, so a time that passed on the way
    // releases the hold at once. A transition test would wait for a crossing that has already
    // happened.
    condition.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
    // The server stops carrying out this connection's later requests until the condition holds;
    // other connections go on. Requests meant to be held must be queued after this one, and
    // nothing leaves until a flush.
    xcb_sync_await(m_connection, 1, &condition);
    return true;
}

// The child takes the parent's visual, so that its pixels are the parent's
// (translucent where the parent is), and the parent's size; it selects
// exposures alone and takes no pointer input.
bool FrameWindow::makeChild(quint32 parent, Backing backing)
{
    xcb_connection_t *c = m_connection;
    // A parent that no longer exists gives a null reply, which makes it unusable below.
    const detail::Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), nullptr));
    const detail::Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr));
    // Depths 24 and 32 both take 32-bit pixels, the frames'.
    const bool usable = geometry && attributes && (geometry->depth == 24 || geometry->depth == 32);
    if (usable) {
        m_parent = parent;
        m_depth = geometry->depth;
        m_size = QSize(geometry->width, geometry->height);
        m_child = xcb_generate_id(c);
        // Kept pixels spare the frames the exposures that every change of
        // the parent's shape would cause, and their reading.
        const quint32 keep = backing == Backing::Kept ? XCB_BACKING_STORE_WHEN_MAPPED
                                                      : XCB_BACKING_STORE_NOT_USEFUL;
        // The values must stand in the order of their mask bits, lowest first, whatever order the
        // mask is written in. With no background pixmap the server does not paint exposed parts
        // before the frame's pixels arrive.
        const quint32 values[] = {XCB_BACK_PIXMAP_NONE, 0, keep, XCB_EVENT_MASK_EXPOSURE,
                                  attributes->colormap};
        xcb_create_window(c, m_depth, m_child, parent, 0, 0, quint16(m_size.width()),
                          quint16(m_size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          attributes->visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BACKING_STORE
                              | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                          values);
        // Setting the input shape to zero rectangles leaves no place where the child takes the
        // pointer.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             m_child, 0, 0, 0, nullptr);
        m_gc = xcb_generate_id(c);
        const quint32 noExposures = 0;
        xcb_create_gc(c, m_gc, m_child, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        xcb_map_window(c, m_child);
        xcb_flush(c);
        logBacking(backing);
    }
    // When false, no window was made and m_child is untouched; open() then drops the connection.
    return usable;
}

// The server's screen says whether it keeps pixels for windows at all.
void FrameWindow::logBacking(Backing backing) const
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int n = detail::defaultScreenNumber(); n > 0 && it.rem; --n)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.rem ? it.data : nullptr;
    // When kept pixels were asked for and the screen can keep them, nothing is logged.
    if (backing == Backing::None)
        qCInfo(lcFrame, "backing store not asked for: what the server loses is put again");
    else if (!screen || screen->backing_stores == XCB_BACKING_STORE_NOT_USEFUL)
        qCInfo(lcFrame,
               "the X server keeps no window's pixels (no backing store): what it loses,"
               " a change of shape included, is put again");
}

int FrameWindow::descriptor() const
{
    // For waiting until the server sends something. Waiting for a reply can also move events from
    // the socket into xcb's queue, where this descriptor no longer announces them;
    // takeQueuedExposures() collects those.
    return m_connection ? xcb_get_file_descriptor(m_connection) : -1;
}

bool FrameWindow::isConnected() const
{
    // An error on an xcb connection is final, so a connection once lost stays lost.
    return m_connection && !xcb_connection_has_error(m_connection);
}

void FrameWindow::flush()
{
    // put(), the shape calls, the questions and holdUntil() may leave their requests in xcb's
    // buffer, so this sends what a frame has queued. It needs an open connection.
    xcb_flush(m_connection);
}

void FrameWindow::resize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    const quint32 values[] = {quint32(size.width()), quint32(size.height())};
    xcb_configure_window(m_connection, m_child, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void FrameWindow::put(const QImage &image, const std::vector<QRect> &rects)
{
    // The pixels are copied as raw 32-bit values with no conversion, so an image of another format
    // is dropped without a put.
    if (!m_child || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // The child must have its new size before the pixels arrive, or the server would cut them at
    // the old edge.
    resize(image.size());
    m_putRects.clear();
    // Cut to the image, since the copies below index its lines without checks. The list outlives
    // the call: takeEvents() compares exposures with it.
    for (const QRect &rect : rects)
        if (const QRect part = rect & image.rect(); !part.isEmpty())
            m_putRects.push_back(part);
    // Whatever the server exposes from here on comes after the put.
    m_putSequence = xcb_no_operation(m_connection).sequence;
    if (prepareShared(image.size()))
        putShared(image, m_putRects);
    else
        putInRequests(image, m_putRects);
}

void FrameWindow::takeExposures(std::vector<QRect> &rects)
{
    takeEvents(true, rects);
}

void FrameWindow::takeQueuedExposures(std::vector<QRect> &rects)
{
    takeEvents(false, rects);
}

void FrameWindow::takeEvents(bool readSocket, std::vector<QRect> &rects)
{
    if (!m_connection)
        return;
    // The first reads what has arrived on the socket; the second looks only at events xcb has
    // already read.
    const auto next = readSocket ? xcb_poll_for_event : xcb_poll_for_queued_event;
    while (const detail::Owned<xcb_generic_event_t> event{next(m_connection)}) {
        // The top bit marks events another client sent and is masked off before comparing. Events
        // of other types are freed and ignored.
        if ((event->response_type & ~0x80) == XCB_EXPOSE) {
            const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event.get());
            const QRect exposed(expose->x, expose->y, expose->width, expose->height);
            // An exposure is dropped only if it came before the last put and one put rectangle
            // covers it whole. With the put at 42, an exposure at 40 inside such a rectangle is
            // already repaired; one at 43, or one that sticks out, is reported in full.
            const bool putSince = before(event->full_sequence, m_putSequence)
                && std::any_of(m_putRects.begin(), m_putRects.end(),
                               [&](const QRect &put) { return put.contains(exposed); });
            if (!putSince)
                rects.push_back(exposed);
        }
    }
}

// Shapes the parent, which clips the child with it. The runs must be sorted by top and then by
// left, as the ordering passed on promises the server.
void FrameWindow::setShape(const QList<QRect> &runs)
{
    if (!m_child)
        return;
    // Removing the mask makes the window whole again. Setting an empty list of rectangles would
    // instead hide all of it.
    if (runs.isEmpty())
        xcb_shape_mask(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, m_parent, 0, 0,
                       XCB_PIXMAP_NONE);
    else
        detail::changeShape(m_connection, m_parent, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, runs,
                            XCB_CLIP_ORDERING_YX_SORTED);
}

void FrameWindow::reshape(const QList<QRect> &added, const QList<QRect> &removed)
{
    if (!m_child)
        return;
    // Subtracting comes before adding, so a pixel in both lists ends up inside the shape.
    if (!removed.isEmpty())
        detail::changeShape(m_connection, m_parent, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING,
                            removed, XCB_CLIP_ORDERING_UNSORTED);
    if (!added.isEmpty())
        detail::changeShape(m_connection, m_parent, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING,
                            added, XCB_CLIP_ORDERING_UNSORTED);
}

void FrameWindow::dropQuestion(unsigned int &sequence)
{
    // Without this xcb would keep the unread answer in memory. A sequence of 0 stands for no open
    // question.
    if (sequence)
        xcb_discard_reply(m_connection, sequence);
    sequence = 0;
}

void FrameWindow::askPointer()
{
    if (!m_child)
        return;
    // One pointer question is open at most: a newer one replaces an answer not yet taken.
    dropQuestion(m_pointerQuestion);
    m_pointerQuestion = xcb_query_pointer(m_connection, m_parent).sequence;
}

std::optional<QPoint> FrameWindow::takePointer()
{
    if (!m_pointerQuestion)
        return std::nullopt;
    // Waits if the answer has not arrived, so asking well ahead of taking saves the wait. The
    // cookie is rebuilt from the stored sequence.
    const detail::Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, {m_pointerQuestion}, nullptr));
    m_pointerQuestion = 0;
    // With the pointer on another screen the window coordinates mean nothing.
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return QPoint(reply->win_x, reply->win_y);
}

void FrameWindow::askCompositor()
{
    if (!m_child)
        return;
    dropQuestion(m_compositorQuestion);
    m_compositorQuestion = xcb_get_selection_owner(m_connection, m_compositorSelection).sequence;
}

bool FrameWindow::takeCompositor()
{
    // False covers both no open question and an unchanged state.
    if (!m_compositorQuestion)
        return false;
    const detail::Owned<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(m_connection, {m_compositorQuestion}, nullptr));
    m_compositorQuestion = 0;
    // A missing reply counts as no compositor.
    const bool composited = reply && reply->owner != XCB_WINDOW_NONE;
    const bool changed = composited != m_composited;
    m_composited = composited;
    // The first answer is logged even when it equals the initial state.
    if (changed || !m_compositorLogged)
        qCInfo(lcFrame,
               composited ? "a compositor blends the frames over what lies below"
                          : "no compositor: the window is cut to the frame's opaque pixels");
    m_compositorLogged = true;
    return changed;
}

// The server works through a connection's requests in order, so a reply to this cheap question
// proves that all those before it are done, a hold included. The answer itself is thrown away.
void FrameWindow::sync()
{
    if (m_connection)
        detail::Owned<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

// Shared memory for the pixels of an image of size, made when the size is
// new; false when the server takes none.
bool FrameWindow::prepareShared(QSize size)
{
    if (m_shared && size == m_sharedSize)
        return true;
    xcb_connection_t *c = m_connection;
    if (m_shared) {
        // The detach is queued behind the earlier puts, and the server has a mapping of its own,
        // so unmapping here at once takes nothing from a put still on its way.
        xcb_shm_detach(c, m_segment);
        munmap(m_shared, kSharedFrames * m_sharedFrameBytes);
        m_shared = nullptr;
    }
    // Sizes travel as 16-bit counts and places as signed 16-bit offsets.
    constexpr int kMaxSide = std::numeric_limits<qint16>::max();
    // Once refused, sharing is not tried again for this window, whatever the size.
    if (m_sharedRefused || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return false;
    if (!sharesMemory(c)) {
        qCInfo(lcFrame,
               "no shared memory with the X server (not on this machine, or no MIT-SHM"
               " 1.2): each frame's pixels travel in its requests");
        m_sharedRefused = true;
        return false;
    }
    // Worked out in 64 bits, then checked against size_t: 3840 by 2160 pixels make 33'177'600
    // bytes a frame.
    const quint64 frameBytes = quint64(size.width()) * quint64(size.height()) * 4;
    if (frameBytes > std::numeric_limits<size_t>::max() / kSharedFrames)
        return false;
    const size_t bytes = kSharedFrames * size_t(frameBytes);
    dregwell::UniqueFd fd(memfd_create("dregwell-frame", MFD_CLOEXEC));
    // A new memfd is empty, and touching a mapping past its end would raise a signal, so it gets
    // its full length first.
    void *mapped = fd.isValid() && ftruncate(fd.get(), off_t(bytes)) == 0
        ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0)
        : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        qCInfo(lcFrame,
               "no memory to share with the X server (%s): each frame's pixels travel in"
               " its requests",
               std::strerror(errno));
        m_sharedRefused = true;
        return false;
    }
    // The request passes the descriptor on and closes it here.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // The check waits for the server's verdict, so a refused segment is found before a put relies
    // on it. The last argument attaches it read-only for the server. The mapping here stays valid
    // after the descriptor is closed.
    const detail::Owned<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd.release(), true)));
    if (error) {
        qCInfo(lcFrame,
               "the X server refused the shared memory (error %d): each frame's pixels"
               " travel in its requests",
               int(error->error_code));
        munmap(mapped, bytes);
        m_sharedRefused = true;
        return false;
    }
    // Set only after every step has worked: m_shared other than null means an attached segment
    // with these sizes, which the unmapping relies on.
    m_segment = segment;
    m_shared = static_cast<uchar *>(mapped);
    m_sharedSize = size;
    m_sharedFrameBytes = size_t(frameBytes);
    if (!m_sharedLogged) {
        m_sharedLogged = true;
        qCInfo(lcFrame, "frames go through memory shared with the X server (MIT-SHM)");
    }
    return true;
}

// Each put takes the other frame of the memory than the put before: the
// server may still be reading that one.
void FrameWindow::putShared(const QImage &image, const std::vector<QRect> &rects)
{
    // Nothing to put leaves the turn of the frames as it is.
    if (rects.empty())
        return;
    // For an image of 100 by 50 pixels a frame takes 20'000 bytes, so the second frame starts at
    // offset 20'000.
    const size_t offset = m_sharedFrame * m_sharedFrameBytes;
    m_sharedFrame = (m_sharedFrame + 1) % kSharedFrames;
    uchar *frame = m_shared + offset;
    const size_t stride = size_t(m_sharedSize.width()) * 4;
    for (const QRect &part : rects) {
        const size_t rowBytes = size_t(part.width()) * 4;
        // Only the put rectangles are copied, each to its own place in the frame. The rest may
        // hold older pixels, which does no harm as the server is never told to read them.
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(frame + size_t(y) * stride + size_t(part.left()) * 4,
                        image.constScanLine(y) + size_t(part.left()) * 4, rowBytes);
        // The total size describes the whole frame in memory, out of which the server takes the
        // part at the same place as in the window. The false asks for no event on completion.
        xcb_shm_put_image(m_connection, m_child, m_gc, quint16(m_sharedSize.width()),
                          quint16(m_sharedSize.height()), quint16(part.left()), quint16(part.top()),
                          quint16(part.width()), quint16(part.height()), qint16(part.left()),
                          qint16(part.top()), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, m_segment,
                          quint32(offset));
    }
}

void FrameWindow::putInRequests(const QImage &image, const std::vector<QRect> &rects)
{
    // A request holds at most this many bytes of pixels (the length is in
    // 4-byte units, less the request's own header).
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(m_connection)) * 4
        - sizeof(xcb_put_image_request_t);
    for (const QRect &part : rects) {
        const int width = part.width();
        // With 262'116 bytes a request and a width of 1000 pixels, 65 rows fit, so 150 rows go as
        // 65, 65 and 20. At least one row keeps the loop moving.
        const int rowsPerRequest = std::max<int>(1, int(maxBytes / (size_t(width) * 4)));
        for (int top = part.top(); top <= part.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, part.bottom() + 1 - top);
            const size_t pixels = size_t(width) * size_t(rows);
            // Grown, never shrunk: what the rows leave beyond them goes unsent.
            if (m_rows.size() < pixels)
                m_rows.resize(pixels);
            for (int y = 0; y < rows; ++y) {
                // The request wants the part's rows back to back, while the image's lines also
                // hold the pixels beside it.
                const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(top + y));
                std::copy_n(line + part.left(), width, m_rows.begin() + ptrdiff_t(y) * width);
            }
            // xcb is done with the pixels when this returns, so the next round can overwrite
            // m_rows.
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_child, m_gc, quint16(width),
                          quint16(rows), qint16(part.left()), qint16(top), 0, m_depth,
                          quint32(pixels * 4), reinterpret_cast<const uint8_t *>(m_rows.data()));
        }
    }
}

} // namespace x11
