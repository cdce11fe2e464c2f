// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program under the window managers and compositors people use:
// for each, its own X server and home, the real window manager, the real
// dregwell, real pointer input (xdotool) and workspace switches (wmctrl), and
// what the X server then says about the bin's window.

#include "desktop_harness.h"

#include <overlay_renderer.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// Generous: a window manager with an OpenGL compositor in software starts slowly.
constexpr int kTimeoutMs = 20000;
constexpr int kSide = 96;
const QPoint kBinCentre(900, 500);
const QPoint kDrag(-300, -160);
constexpr int kDrags = 10;
constexpr int kDragSteps = 20;
// How long a window manager gets to answer a request before it is asked again.
constexpr int kAnswerMs = 1000;
// How long the bin must stay still to count as settled.
constexpr int kQuietMs = 500;
// How far beside the bin's body a click must pass through to the window below.
constexpr int kBeside = 30;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// Polls done, letting Qt's events (the processes' output) through, until it
// holds or the timeout passes.
bool waitFor(const std::function<bool()> &done, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A program started in a process group of its own, so that stopping it
// stops what it started (a session bus, a window manager under it).
class Child
{
public:
    Child()
    {
        m_process.setChildProcessModifier([] { setpgid(0, 0); });
    }
    ~Child() { stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    QProcess &process() { return m_process; }
    bool start(const QStringList &command, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(command.first(), command.mid(1));
        return m_process.waitForStarted(kTimeoutMs);
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(kTimeoutMs)) {
            ::kill(-pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(kTimeoutMs);
        }
    }

private:
    QProcess m_process;
};

// A connection of the test's own to the display under test: what the X
// server says about windows, and a window of its own that counts the
// presses reaching it.
class XView
{
public:
    explicit XView(const QByteArray &display) : m_c(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~XView() { xcb_disconnect(m_c); }

    bool isOpen() const { return m_root != XCB_WINDOW_NONE; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name)
    {
        const auto reply = own(xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, false, quint16(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    QList<quint32> values(xcb_window_t window, const char *name)
    {
        const auto reply = own(xcb_get_property_reply(
            m_c,
            xcb_get_property(m_c, false, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        QList<quint32> values;
        if (!reply || reply->format != 32)
            return values;
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(data[i]);
        return values;
    }
    QByteArray text(xcb_window_t window, const char *name)
    {
        const auto reply = own(xcb_get_property_reply(
            m_c,
            xcb_get_property(m_c, false, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        if (!reply || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    bool hasState(xcb_window_t window, const char *state)
    {
        return values(window, "_NET_WM_STATE").contains(atom(state));
    }
    std::optional<quint32> cardinal(xcb_window_t window, const char *name)
    {
        const QList<quint32> all = values(window, name);
        return all.isEmpty() ? std::nullopt : std::optional(all.first());
    }
    bool ownsSelection(const char *name)
    {
        const auto reply = own(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, atom(name)), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // The root's children, bottom to top.
    QList<xcb_window_t> stacking()
    {
        const auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // The root's child that holds window: its frame, or the window itself.
    xcb_window_t holder(xcb_window_t window)
    {
        for (;;) {
            const auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == m_root)
                return window;
            window = tree->parent;
        }
    }
    // Whether what holds upper lies above what holds lower.
    bool isAbove(xcb_window_t upper, xcb_window_t lower)
    {
        const QList<xcb_window_t> order = stacking();
        const qsizetype u = order.indexOf(holder(upper));
        const qsizetype l = order.indexOf(holder(lower));
        return u >= 0 && l >= 0 && u > l;
    }
    bool isViewable(xcb_window_t window)
    {
        const auto reply = own(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool isOverrideRedirect(xcb_window_t window)
    {
        const auto reply = own(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
        return reply && reply->override_redirect;
    }
    // The window's place and size on the screen (a frame's, if it has one,
    // through holder()).
    QRect geometry(xcb_window_t window)
    {
        const auto size = own(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
        const auto at = own(xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
        if (!size || !at)
            return {};
        return {at->dst_x, at->dst_y, size->width, size->height};
    }

    // The viewable top-level windows of process pid named name, topmost first.
    QList<xcb_window_t> windowsOf(qint64 pid, const QByteArray &name)
    {
        QList<xcb_window_t> found;
        QList<xcb_window_t> candidates = stacking();
        candidates += values(m_root, "_NET_CLIENT_LIST");
        for (auto it = candidates.crbegin(); it != candidates.crend(); ++it)
            if (!found.contains(*it) && cardinal(*it, "_NET_WM_PID") == quint32(pid)
                && text(*it, "WM_NAME") == name && isViewable(*it) && geometry(*it).width() > 1)
                found.append(*it);
        return found;
    }

    // A window of the test's own over the whole screen, that counts presses.
    xcb_window_t openBelow()
    {
        m_below = xcb_generate_id(m_c);
        const quint32 values[] = {0xffffff, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_below, m_root, 0, 0, kScreenWidth,
                          kScreenHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const QByteArray name("below");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_below, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, quint32(name.size()), name.constData());
        xcb_map_window(m_c, m_below);
        xcb_flush(m_c);
        return m_below;
    }
    // Presses that reached the window below so far.
    int pressesBelow()
    {
        takeEvents();
        return m_presses;
    }
    // Counts from now on how often window is moved or restacked.
    void watch(xcb_window_t window)
    {
        takeEvents();
        m_watched = window;
        m_changes = 0;
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    int changes()
    {
        takeEvents();
        return m_changes;
    }

private:
    void takeEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            const int type = event->response_type & ~0x80;
            if (type == XCB_BUTTON_PRESS
                && reinterpret_cast<xcb_button_press_event_t *>(event)->event == m_below)
                ++m_presses;
            if (type == XCB_CONFIGURE_NOTIFY
                && reinterpret_cast<xcb_configure_notify_event_t *>(event)->window == m_watched)
                ++m_changes;
            std::free(event);
        }
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_below = XCB_WINDOW_NONE;
    int m_presses = 0;
    xcb_window_t m_watched = XCB_WINDOW_NONE;
    int m_changes = 0;
};

QString hex(xcb_window_t window)
{
    return QStringLiteral("0x%1").arg(window, 0, 16);
}

QString text(const QRect &r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

// One window manager's session: an X server (Xvfb, or the one a Wayland
// compositor starts), the window manager and a compositor of its own, each
// in the home of the run.
class Session
{
public:
    Session() : m_env(m_home.environment())
    {
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        for (const char *name : {"XDG_SESSION_TYPE", "XAUTHORITY", "DISPLAY"})
            m_env.remove(QString::fromLatin1(name));
        // KDE's window manager starts with one workspace unless told otherwise.
        QFile kwinrc(path("config") + QStringLiteral("/kwinrc"));
        if (kwinrc.open(QIODevice::WriteOnly))
            kwinrc.write("[Desktops]\nNumber=2\nRows=1\n");
    }

    QString path(const char *name) const { return m_home.path(name); }
    QProcessEnvironment environment() const { return m_env; }
    QByteArray display() const { return m_display; }

    // An Xvfb of its own, found through -displayfd, that lets in only the
    // clients of this session: other programs on the machine that guess a
    // display number must not reach it.
    bool startXvfb()
    {
        const QString cookie = path("runtime") + QStringLiteral("/Xauthority");
        if (!writeCookie(cookie))
            return false;
        m_env.insert(QStringLiteral("XAUTHORITY"), cookie);
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_server.process().setChildProcessModifier([fd = fds[1]] {
            setpgid(0, 0);
            fcntl(fd, F_SETFD, 0);
        });
        m_server.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const bool started = m_server.start(
            {QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QString::number(fds[1]),
             QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-auth"), cookie},
            m_env);
        close(fds[1]);
        QByteArray number;
        char c = 0;
        while (started && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.isEmpty())
            return false;
        setDisplay(":" + number);
        return true;
    }

    // The window manager (with its own environment additions); a nested one
    // (a Wayland compositor) starts the X server and names it in its log.
    bool startWindowManager(const QStringList &command, const QStringList &env, bool nested)
    {
        QProcessEnvironment wmEnv = m_env;
        for (const QString &pair : env)
            wmEnv.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        m_wm.process().setProcessChannelMode(QProcess::MergedChannels);
        if (!m_wm.start(command, wmEnv))
            return false;
        if (!nested)
            return true;
        static const QRegularExpression named(QStringLiteral("public X11 display (:\\d+)"));
        QString log;
        if (!waitFor([&] {
                log.clear();
                log += QString::fromLocal8Bit(windowManagerLog());
                return named.match(log).hasMatch() || !m_wm.running();
            }))
            return false;
        const QRegularExpressionMatch match = named.match(log);
        if (!match.hasMatch())
            return false;
        const QStringList auth = QDir(path("runtime"))
                                     .entryList({QStringLiteral(".mutter-Xwaylandauth.*")},
                                                QDir::Files | QDir::Hidden);
        if (auth.isEmpty())
            return false;
        m_env.insert(QStringLiteral("XAUTHORITY"),
                     path("runtime") + QLatin1Char('/') + auth.first());
        setDisplay(match.captured(1).toLatin1());
        return true;
    }
    bool windowManagerRunning() { return m_wm.running(); }
    // What the window manager said (for a failure's report).
    QByteArray windowManagerLog() { return m_wmLog += m_wm.process().readAll(); }

    bool startCompositor(const QStringList &command)
    {
        m_compositor.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return m_compositor.start(command, m_env);
    }

    // A command-line tool run on the session's display; its exit status.
    int tool(const QString &program, const QStringList &args)
    {
        QProcess tool;
        tool.setProcessEnvironment(m_env);
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(program, args);
        if (!tool.waitForFinished(kTimeoutMs))
            return -1;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

private:
    // An X authority file whose one entry, for any display and address,
    // holds a new MIT-MAGIC-COOKIE-1.
    static bool writeCookie(const QString &file)
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const auto field = [&out](const QByteArray &bytes) {
            const char length[] = {char(bytes.size() >> 8), char(bytes.size() & 0xff)};
            out.write(length, 2);
            out.write(bytes);
        };
        constexpr char kAnyFamily[] = {char(0xff), char(0xff)};
        out.write(kAnyFamily, 2);
        field({}); // any address
        field({}); // any display number
        field("MIT-MAGIC-COOKIE-1");
        QByteArray secret(16, 0);
        for (char &byte : secret)
            byte = char(QRandomGenerator::system()->generate());
        field(secret);
        return out.error() == QFile::NoError;
    }

    void setDisplay(const QByteArray &display)
    {
        m_display = display;
        m_env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    }

    harness::TemporaryHome m_home;
    QProcessEnvironment m_env;
    QByteArray m_display;
    QByteArray m_wmLog;
    // Stopped in the reverse order: the compositor and the window manager
    // before the X server.
    Child m_server;
    Child m_wm;
    Child m_compositor;
};

// The toy in the session's home, its store written before it starts.
class Toy
{
public:
    explicit Toy(Session &session) : m_session(session) {}

    void store(bool welcome, const QPoint &centre)
    {
        QSettings settings(m_session.path("config") + QStringLiteral("/Brindlemoor/dregwell.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("welcomeAtStartup"), welcome);
        settings.setValue(QStringLiteral("bin/place"), centre);
        settings.setValue(QStringLiteral("bin/size"), kSide);
        settings.setValue(QStringLiteral("threshold"), 0); // alive from 1 MB on
    }
    // Fills the trash past the threshold, so that the bin animates (and,
    // without a compositor, changes its shape every frame) through it all.
    bool fill()
    {
        const QString rubbish = m_session.path("data") + QStringLiteral("/rubbish");
        QFile file(rubbish);
        if (!file.open(QIODevice::WriteOnly) || !file.write(QByteArray(12 << 20, 'x')))
            return false;
        file.close();
        return m_session.tool(QStringLiteral("gio"), {QStringLiteral("trash"), rubbish}) == 0;
    }
    bool start()
    {
        m_process.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return m_process.start(
            {QStringLiteral(DREGWELL_PROGRAM), QStringLiteral("--seed"), QStringLiteral("7")},
            m_session.environment());
    }
    bool running() const { return m_process.running(); }
    qint64 pid() { return m_process.process().processId(); }
    void stop() { m_process.stop(); }

private:
    Session &m_session;
    Child m_process;
};

} // namespace

class WindowManagersTest : public QObject
{
    Q_OBJECT

private slots:
    void bin_underWindowManager_data();
    void bin_underWindowManager();
};

void WindowManagersTest::bin_underWindowManager_data()
{
    QTest::addColumn<QStringList>("windowManager");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("compositor");
    // Whether a compositing manager runs (its own or the window manager's).
    QTest::addColumn<bool>("composited");
    // Whether the window manager brings its own X server (Xwayland).
    QTest::addColumn<bool>("nested");
    // Whether it lets an override-redirect window lie below a window it
    // manages (mutter keeps them above all).
    QTest::addColumn<bool>("stacksUnder");

    const QStringList dbus{QStringLiteral("dbus-run-session"), QStringLiteral("--")};
    const QStringList none;
    const QStringList xcompmgr{QStringLiteral("xcompmgr")};
    const QStringList picom{QStringLiteral("picom"), QStringLiteral("--backend"),
                            QStringLiteral("xrender"), QStringLiteral("--config"),
                            QStringLiteral("/dev/null")};
    const QStringList openbox{QStringLiteral("openbox"), QStringLiteral("--config-file"),
                              QStringLiteral("/etc/xdg/openbox/rc.xml")};
    const QStringList kwin = dbus + QStringList{QStringLiteral("kwin_x11")};
    QTest::newRow("openbox") << openbox << none << none << false << false << true;
    QTest::newRow("openbox, xcompmgr") << openbox << none << xcompmgr << true << false << true;
    QTest::newRow("xfwm4, no compositor")
        << dbus + QStringList{QStringLiteral("xfwm4"), QStringLiteral("--compositor=off")} << none
        << none << false << false << true;
    QTest::newRow("xfwm4, its compositor")
        << dbus + QStringList{QStringLiteral("xfwm4"), QStringLiteral("--compositor=on")} << none
        << none << true << false << true;
    QTest::newRow("fluxbox, picom")
        << QStringList{QStringLiteral("fluxbox")} << none << picom << true << false << true;
    QTest::newRow("icewm, xcompmgr")
        << QStringList{QStringLiteral("icewm")} << none << xcompmgr << true << false << true;
    QTest::newRow("kwin_x11, no compositor")
        << kwin << QStringList{QStringLiteral("KWIN_COMPOSE=N")} << none << false << false << true;
    QTest::newRow("kwin_x11, OpenGL compositor")
        << kwin << QStringList{QStringLiteral("KWIN_COMPOSE=O2")} << none << true << false << true;
    QTest::newRow("mutter, headless with Xwayland") << dbus
            + QStringList{QStringLiteral("mutter"),
                          QStringLiteral("--headless"),
                          QStringLiteral("--wayland"),
                          QStringLiteral("--virtual-monitor"),
                          QStringLiteral("%1x%2").arg(kScreenWidth).arg(kScreenHeight),
                          QStringLiteral("--wayland-display=dregwell-test")}
                                                    << none << none << true << true << false;
}

void WindowManagersTest::bin_underWindowManager()
{
    QFETCH(QStringList, windowManager);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, compositor);
    QFETCH(bool, composited);
    QFETCH(bool, nested);
    QFETCH(bool, stacksUnder);
    const QString program = windowManager.at(windowManager.indexOf(QStringLiteral("--")) + 1);
    for (const QString &needed : {program, compositor.value(0, program)})
        if (QStandardPaths::findExecutable(needed).isEmpty())
            QSKIP(qPrintable(needed + QStringLiteral(" is not installed")));

    Session session;
    if (!nested)
        QVERIFY(session.startXvfb());
    QVERIFY(session.startWindowManager(windowManager, environment, nested));
    // The test's own connection needs the key to the display.
    qputenv("XAUTHORITY", session.environment().value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
    QVERIFY2(waitFor([&] {
                 XView probe(session.display());
                 return probe.isOpen()
                     && probe.cardinal(probe.root(), "_NET_SUPPORTING_WM_CHECK").has_value();
             }),
             "the window manager never came up");
    XView x(session.display());
    QVERIFY(x.isOpen());
    if (!compositor.isEmpty())
        QVERIFY(session.startCompositor(compositor));
    if (composited)
        QVERIFY2(waitFor([&] { return x.ownsSelection("_NET_WM_CM_S0"); }),
                 "no compositing manager came up");
    else
        QVERIFY(!x.ownsSelection("_NET_WM_CM_S0"));
    // Ready once it answers: a workspace switch asked until it is done, as
    // openbox may leave what came while it started unread until more comes.
    const auto toWorkspace = [&](quint32 workspace) {
        return waitFor([&] {
            session.tool(QStringLiteral("wmctrl"),
                         {QStringLiteral("-s"), QString::number(workspace)});
            return waitFor(
                [&] { return x.cardinal(x.root(), "_NET_CURRENT_DESKTOP") == workspace; },
                kAnswerMs);
        });
    };
    QVERIFY2(toWorkspace(1) && toWorkspace(0), "the window manager never switched workspace");

    const xcb_window_t below = x.openBelow();
    QVERIFY(waitFor([&] { return x.isViewable(below); }));

    Toy toy(session);
    toy.store(false, kBinCentre);
    QVERIFY(toy.fill());
    QVERIFY(toy.start());
    xcb_window_t bin = XCB_WINDOW_NONE;
    QVERIFY2(waitFor([&] {
                 const QList<xcb_window_t> found = x.windowsOf(toy.pid(), "dregwell");
                 bin = found.value(0, XCB_WINDOW_NONE);
                 return bin != XCB_WINDOW_NONE;
             }),
             "the bin never showed");
    const OverlayRenderer drawing(kSide);
    const QRect body = drawing.binRect().toAlignedRect();
    const auto binAt = [&] {
        return x.geometry(bin).topLeft() + drawing.binRect().center().toPoint();
    };
    QCOMPARE(binAt(), kBinCentre);

    // Above a window raised over it, and not taking turns with it.
    QVERIFY2(waitFor([&] { return x.isAbove(bin, below); }), "not above the window below");
    QCOMPARE(session.tool(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-a"), hex(below)}),
             0);
    QVERIFY2(waitFor([&] { return x.values(x.root(), "_NET_ACTIVE_WINDOW").contains(below); }),
             "the window below was never activated");
    QVERIFY2(waitFor([&] { return x.isAbove(bin, below); }), "covered by a raised window");

    // On every workspace, out of the task bar, never asking for attention.
    QVERIFY(toWorkspace(1));
    QVERIFY2(x.isViewable(bin), "gone on the second workspace");
    QVERIFY(toWorkspace(0));
    QVERIFY(x.isViewable(bin));
    QVERIFY2(!x.values(x.root(), "_NET_CLIENT_LIST").contains(bin)
                 || x.hasState(bin, "_NET_WM_STATE_SKIP_TASKBAR"),
             "listed as a task");

    // A click beside the bin's body reaches the window below; on the body the
    // bin takes it, and a drag moves the bin with the pointer, every time.
    const auto xdotool = [&](const QStringList &args) {
        return session.tool(QStringLiteral("xdotool"), args);
    };
    const auto number = [](int n) { return QString::number(n); };
    const QPoint beside(kBinCentre.x() + body.width() / 2 + kBeside, kBinCentre.y());
    QCOMPARE(xdotool({QStringLiteral("mousemove"), number(beside.x()), number(beside.y()),
                      QStringLiteral("click"), QStringLiteral("1")}),
             0);
    QVERIFY2(waitFor([&] { return x.pressesBelow() == 1; }), "the click beside never arrived");
    for (int i = 0; i < 2 * kDrags; ++i) {
        const QPoint from = binAt();
        const QPoint by = i % 2 ? -kDrag : kDrag;
        QStringList steps{QStringLiteral("mousemove"), number(from.x()), number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= kDragSteps; ++step) {
            const QPoint at = from + by * step / kDragSteps;
            steps += {QStringLiteral("sleep"), QStringLiteral("0.01"), QStringLiteral("mousemove"),
                      number(at.x()), number(at.y())};
        }
        steps += {QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mouseup"),
                  QStringLiteral("1")};
        QCOMPARE(xdotool(steps), 0);
        waitFor([&] { return binAt() == from + by; });
        QVERIFY2(binAt() == from + by,
                 qPrintable(QStringLiteral("drag %1 of (%2, %3) ended at %4")
                                .arg(i + 1)
                                .arg(by.x())
                                .arg(by.y())
                                .arg(text(x.geometry(bin)))));
    }
    QCOMPARE(x.pressesBelow(), 1);
    QVERIFY(!x.hasState(bin, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    if (!qEnvironmentVariableIsEmpty("DREGWELL_WM_SHOTS"))
        session.tool(QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"),
                      qEnvironmentVariable("DREGWELL_WM_SHOTS") + QLatin1Char('/')
                          + QString::fromLatin1(QTest::currentDataTag())
                                .toLower()
                                .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")),
                                         QStringLiteral("-"))
                          + QStringLiteral(".png")});
    toy.stop();

    // The welcome shows clear of the bin, and the bin never covers it: not
    // when dragged onto it, not when it comes back over a raised window.
    Toy again(session);
    again.store(true, kBinCentre);
    QVERIFY(again.start());
    xcb_window_t welcome = XCB_WINDOW_NONE;
    QVERIFY2(
        waitFor([&] {
            bin = x.windowsOf(again.pid(), "dregwell").value(0, XCB_WINDOW_NONE);
            welcome = x.windowsOf(again.pid(), "Welcome to dregwell").value(0, XCB_WINDOW_NONE);
            return bin != XCB_WINDOW_NONE && welcome != XCB_WINDOW_NONE;
        }),
        "the bin and its welcome never showed");
    const QRect welcomeFrame = x.geometry(x.holder(welcome));
    QVERIFY2(!welcomeFrame.intersects(x.geometry(bin)),
             qPrintable(text(welcomeFrame) + QStringLiteral(" under ") + text(x.geometry(bin))));
    // Where the window manager keeps the bin above, it still never fights it.
    const auto underWelcome = [&] { return !stacksUnder || x.isAbove(welcome, bin); };
    QVERIFY(waitFor(underWelcome));
    const QPoint onWelcome = welcomeFrame.center();
    const QPoint from = binAt();
    QCOMPARE(
        xdotool({QStringLiteral("mousemove"), number(from.x()), number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                 QStringLiteral("0.05"), QStringLiteral("mousemove"),
                 number((from.x() + onWelcome.x()) / 2), number((from.y() + onWelcome.y()) / 2),
                 QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mousemove"),
                 number(onWelcome.x()), number(onWelcome.y()), QStringLiteral("sleep"),
                 QStringLiteral("0.05"), QStringLiteral("mouseup"), QStringLiteral("1")}),
        0);
    QVERIFY(waitFor([&] { return binAt() == onWelcome; }));
    QVERIFY2(underWelcome(), "a bin dragged onto the welcome covers it");
    QCOMPARE(session.tool(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-a"), hex(below)}),
             0);
    QVERIFY(waitFor([&] { return x.isAbove(bin, below) && x.isAbove(below, welcome); }));
    QCOMPARE(session.tool(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-a"), hex(welcome)}),
             0);
    QVERIFY2(waitFor([&] { return underWelcome() && x.isAbove(bin, below); }),
             "the welcome raised again stays under the bin");
    // It settles, rather than taking turns with the window manager for good.
    QVERIFY2(waitFor([&] {
                 x.watch(bin);
                 QTest::qWait(kQuietMs);
                 return x.changes() == 0;
             }),
             "the bin keeps being restacked");
    QVERIFY(again.running());
    QVERIFY2(session.windowManagerRunning(), session.windowManagerLog().right(2000).constData());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WindowManagersTest test;
    QTest::setMainSourcePath(__FILE__, QT_TESTCASE_BUILDDIR);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_managers.moc"
