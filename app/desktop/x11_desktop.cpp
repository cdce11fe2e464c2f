// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_desktop.h"
#include "x11_desktop_p.h"

#include <QGuiApplication>
#include <QImage>
#include <QTransform>

#if defined(__SSE2__)
#include <emmintrin.h>
#else
// Elsewhere the same operations come from SIMDe's portable forms.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/sse2.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace x11 {

namespace detail {

int defaultScreenNumber()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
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

xcb_window_t rootWindow(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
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
    detail::changeShape(c, xcb_window_t(window->winId()), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                        QList<QRect>(native.begin(), native.end()), XCB_CLIP_ORDERING_YX_BANDED);
    xcb_flush(c);
}

QList<QRect> opaqueRuns(const QImage &image, int minAlpha)
{
    return ShapeMask().reset(image, minAlpha);
}

namespace {

constexpr int kGroup = 16;
// A row of the mask: a bit a pixel, and a byte to spare at its end, so that
// a group's bits read as three whole bytes wherever in the row it starts.
constexpr int kSpareBytes = 1;

} // namespace

QList<QRect> ShapeMask::reset(const QImage &image, int minAlpha)
{
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_minAlpha = minAlpha;
    m_size = argb.size();
    m_rowBytes = size_t(m_size.width() + 7) / 8 + kSpareBytes;
    m_inside.assign(m_rowBytes * size_t(m_size.height()), 0);
    QList<QRect> runs;
    QList<QRect> none;
    update(argb, argb.rect(), runs, none);
    return runs;
}

inline bool ShapeMask::isIn(QRgb pixel) const
{
    return qAlpha(pixel) >= m_minAlpha;
}

inline bool ShapeMask::isMarked(const uchar *inside, int x)
{
    return (inside[unsigned(x) / 8] >> (unsigned(x) % 8)) & 1;
}

void ShapeMask::update(const QImage &image, const QRect &area, QList<QRect> &added,
                       QList<QRect> &removed)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.size() != m_size)
        return;
    const QRect within = area & image.rect();
    const int left = within.left();
    const int end = within.right() + 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *inside = m_inside.data() + size_t(y) * m_rowBytes;
        for (int x = firstCrossing(row, inside, left, left, end); x < end;
             x = firstCrossing(row, inside, left, x, end)) {
            const bool now = isIn(row[x]);
            const int start = x;
            for (; x < end && isIn(row[x]) == now && isMarked(inside, x) != now; ++x)
                inside[unsigned(x) / 8] ^= uchar(1u << (unsigned(x) % 8));
            (now ? added : removed).append(QRect(start, y, x - start, 1));
        }
    }
}

// A bit for each of the kGroup pixels from x on whose alpha crossed the
// threshold: the alphas against it, all at once, beside the mask's bits.
inline unsigned ShapeMask::crossingsFrom(const QRgb *row, const uchar *inside, int x) const
{
    const auto *pixels = reinterpret_cast<const __m128i *>(row + x);
    const auto alphas = [&](int i) { return _mm_srli_epi32(_mm_loadu_si128(pixels + i), 24); };
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(alphas(0), alphas(1)),
                                           _mm_packs_epi32(alphas(2), alphas(3)));
    const __m128i threshold = _mm_set1_epi8(char(m_minAlpha));
    const unsigned in = unsigned(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, threshold), bytes)));
    const uchar *bits = inside + unsigned(x) / 8;
    const unsigned marked = ((bits[0] | bits[1] << 8 | bits[2] << 16) >> (unsigned(x) % 8))
        & 0xffff;
    return in ^ marked;
}

// Most of a repainted area crossed nothing, so it is passed over a group of
// pixels at a time, and what is left of the row as the group that ends with
// it, the pixels already passed left out. Rows of the area narrower than a
// group, and thresholds no byte holds, go pixel by pixel.
int ShapeMask::firstCrossing(const QRgb *row, const uchar *inside, int left, int x, int end) const
{
    if (m_minAlpha < 1 || m_minAlpha > 255 || end - left < kGroup) {
        for (; x < end; ++x)
            if (isIn(row[x]) != isMarked(inside, x))
                return x;
        return end;
    }
    for (; x + kGroup <= end; x += kGroup)
        if (const unsigned crossed = crossingsFrom(row, inside, x))
            return x + __builtin_ctz(crossed);
    if (x == end)
        return end;
    const int last = end - kGroup;
    const unsigned crossed = crossingsFrom(row, inside, last) >> (x - last);
    return crossed ? x + __builtin_ctz(crossed) : end;
}

} // namespace x11
