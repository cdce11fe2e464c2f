// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program as a user meets it: the real dregwell on its own X
// server (Xvfb), each test in a temporary home, driven by real pointer
// events (xdotool) and looked at through screenshots; and, on the same
// server, how its frames reach a window.

#include "desktop_harness.h"

#include <QApplication>
#include <autostart_entry.h>
#include <x11_desktop.h>
#include <x11_desktop_p.h>
#include <x11_frame_window.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
const QPoint kBinCentre(500, 400);
using harness::kTimeoutMs;
using harness::runTool;
const QColor kBackdrop(255, 0, 255);

void xdotool(const QStringList &args)
{
    runTool(QStringLiteral("xdotool"), args);
}

// A window under the toy that shows a known colour and counts the presses
// that reach it.
class Backdrop : public QWidget
{
public:
    // It never takes the keyboard: with no window manager, keys then go to
    // the window under the pointer, such as the toy's menu.
    Backdrop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(0, 0, kScreenWidth, kScreenHeight);
    }
    int presses = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kBackdrop); }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// One run of the program in a home of its own. The store is written before
// the start, as a file, so that every test decides what the toy finds.
class Toy
{
public:
    Toy()
    {
        m_process.setProcessEnvironment(m_home.environment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        settings().setValue(QStringLiteral("welcomeAtStartup"), false);
        placeBin(kBinCentre, 96);
    }
    ~Toy() { stop(); }

    QString path(const char *name) const { return m_home.path(name); }
    QProcessEnvironment environment() const { return m_process.processEnvironment(); }
    void setEnvironment(const QProcessEnvironment &env) { m_process.setProcessEnvironment(env); }
    std::unique_ptr<QSettings> store() const { return m_home.store(); }
    QSettings &settings()
    {
        if (!m_settings)
            m_settings = store();
        return *m_settings;
    }
    void placeBin(const QPoint &centre, int side)
    {
        settings().setValue(QStringLiteral("bin/centre"), centre);
        settings().setValue(QStringLiteral("bin/size"), side);
    }

    // Starts the program and waits until its bin window is on the screen.
    bool start(const QStringList &args = {})
    {
        m_settings.reset(); // written out before the toy reads it
        m_process.start(QStringLiteral(DREGWELL_PROGRAM),
                        QStringList{QStringLiteral("--seed"), QStringLiteral("7")} + args);
        if (!m_process.waitForStarted(kTimeoutMs))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kTimeoutMs) {
            const QString found = runTool(QStringLiteral("xdotool"),
                                          {QStringLiteral("search"), QStringLiteral("--all"),
                                           QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                           QString::number(m_process.processId()),
                                           QStringLiteral("--name"), QStringLiteral("^dregwell$")});
            if (!found.isEmpty()) {
                m_window = found.split(QLatin1Char('\n')).first();
                QTest::qWait(300); // the first frames
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }
    // Ends the program as a session does, with SIGTERM; true when it quit cleanly.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.terminate();
        if (!m_process.waitForFinished(kTimeoutMs))
            m_process.kill();
        m_process.waitForFinished(kTimeoutMs);
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    qint64 pid() const { return m_process.processId(); }
    QString window() const { return m_window; }

    QRect geometry() const { return harness::windowGeometry(m_window); }
    QString property(const char *name) const
    {
        return runTool(QStringLiteral("xprop"),
                       {QStringLiteral("-id"), m_window, QString::fromLatin1(name)});
    }

    // Voluntary and involuntary context switches of the process's threads
    // (all, or only the GUI thread, whose task id is the process's).
    enum class Threads { All, Gui };
    qint64 contextSwitches(Threads which = Threads::All) const
    {
        qint64 total = 0;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid()));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (which == Threads::Gui && task != QString::number(pid()))
                continue;
            QFile status(tasks.filePath(task) + QStringLiteral("/status"));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return total;
    }

private:
    harness::TemporaryHome m_home;
    QProcess m_process;
    std::unique_ptr<QSettings> m_settings;
    QString m_window;
};

QImage grab(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The share of pixels in image that differ from colour.
double shareNot(const QImage &image, const QColor &colour)
{
    qint64 other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            other += image.pixelColor(x, y).rgb() != colour.rgb();
    return double(other) / (qint64(image.width()) * image.height());
}

void clickAt(const QPoint &at, int button = 1)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::number(button)});
}

void dragFromTo(const QPoint &from, const QPoint &to)
{
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint at = from + (to - from) * i / kSteps;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(30);
    }
    // Hover over the target, as a hand does, so that the drag protocol's status reply has
    // arrived before the button is let go even on a loaded machine.
    for (const QPoint nudge : {QPoint(1, 0), QPoint(0, 0)}) {
        QTest::qWait(150);
        xdotool({QStringLiteral("mousemove"), QString::number(to.x() + nudge.x()),
                 QString::number(to.y() + nudge.y())});
    }
    QTest::qWait(150);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Puts megabytes of real data into the toy's trash with another program, gio.
void trashRubbish(const Toy &toy, int megabytes)
{
    const QString rubbish = toy.path("rubbish.bin");
    {
        QFile file(rubbish);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < megabytes; ++i)
            file.write(block);
    }
    QProcess gio;
    gio.setProcessEnvironment(toy.environment());
    gio.start(QStringLiteral("gio"), {QStringLiteral("trash"), rubbish});
    QVERIFY(gio.waitForFinished(kTimeoutMs));
    QCOMPARE(gio.exitCode(), 0);
}

void startCompositor(QProcess &compositor)
{
    compositor.start(QStringLiteral("xcompmgr"), {});
    QVERIFY(compositor.waitForStarted(kTimeoutMs));
    QTest::qWait(300);
}

// The desktop's settings daemon of a session without GNOME's or KDE's own,
// xsettingsd, publishing what publish() last gave it; stopped with the test.
class SettingsDaemon
{
public:
    explicit SettingsDaemon(const Toy &toy) : m_config(toy.path("xsettingsd.conf"))
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~SettingsDaemon() { stop(); }
    // Ends the daemon: the desktop publishes nothing any more.
    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(kTimeoutMs);
        m_output.clear();
    }
    // Publishes settings, one "Name value" a line: the first call starts the
    // daemon and returns once it owns the selection, later ones have it
    // reload and return once it has.
    bool publish(const QByteArray &settings)
    {
        QFile config(m_config);
        if (!config.open(QIODevice::WriteOnly) || config.write(settings) != settings.size())
            return false;
        config.close();
        if (m_process.state() == QProcess::NotRunning) {
            m_process.start(QStringLiteral("xsettingsd"), {QStringLiteral("-c"), m_config});
            return waitFor("Took ownership", 1);
        }
        ::kill(pid_t(m_process.processId()), SIGHUP);
        return waitFor("Loaded", m_output.count("Loaded") + 1);
    }

private:
    bool waitFor(const QByteArray &said, qsizetype times)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_output.count(said) < times && clock.elapsed() < kTimeoutMs) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return m_output.count(said) >= times;
    }

    QString m_config;
    QProcess m_process;
    QByteArray m_output;
};

// A settings manager played by the test itself, so that it can publish what
// no real one would: bytes of any kind, too many of them.
class HandMadeManager
{
public:
    HandMadeManager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_connection_t *c = m_connection;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = x11::detail::atom(c, "_XSETTINGS_S0");
        m_property = x11::detail::atom(c, "_XSETTINGS_SETTINGS");
    }
    // Its window goes with the connection, and the selection with it.
    ~HandMadeManager() { xcb_disconnect(m_connection); }

    // Replaces the property with bytes; the first call also takes the
    // selection and announces it.
    void publish(const QByteArray &bytes)
    {
        xcb_connection_t *c = m_connection;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_property, m_property, 8,
                            quint32(bytes.size()), bytes.constData());
        if (!m_owning) {
            m_owning = true;
            xcb_set_selection_owner(c, m_window, m_selection, XCB_CURRENT_TIME);
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = m_root;
            message.type = x11::detail::atom(c, "MANAGER");
            message.data.data32[1] = m_selection;
            message.data.data32[2] = m_window;
            xcb_send_event(c, false, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        }
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_property = 0;
    bool m_owning = false;
};

// A window manager's frame played by the test, as fluxbox makes them:
// override-redirect, holding a client that the window manager lists on the
// root only after it put the frame in its place.
class LateListedFrame
{
public:
    LateListedFrame() : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_connection_t *c = m_connection;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        m_frame = xcb_generate_id(c);
        const quint32 overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_frame, m_root, 0, 0, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        m_clientList = x11::detail::atom(c, "_NET_CLIENT_LIST");
    }
    // The list goes, and with the connection the frame.
    ~LateListedFrame()
    {
        xcb_delete_property(m_connection, m_root, m_clientList);
        xcb_disconnect(m_connection);
    }

    // Takes client in and shows the frame directly below sibling.
    void hold(xcb_window_t client, xcb_window_t sibling)
    {
        xcb_connection_t *c = m_connection;
        xcb_reparent_window(c, client, m_frame, 0, 0);
        xcb_map_window(c, m_frame);
        const quint32 values[] = {sibling, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, m_frame, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
        sync();
    }
    void list(xcb_window_t client)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_clientList,
                            XCB_ATOM_WINDOW, 32, 1, &client);
        sync();
    }
    // Whether window lies above the frame among the root's children.
    bool isAbove(xcb_window_t window)
    {
        xcb_connection_t *c = m_connection;
        const auto tree = x11::detail::own(
            xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const xcb_window_t *end = children + xcb_query_tree_children_length(tree.get());
        return std::find(std::find(children, end, m_frame), end, window) != end;
    }

private:
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_frame = 0;
    xcb_atom_t m_clientList = 0;
};

// The property as managers lay it out (least significant byte first) with
// Gtk/EnableAnimations alone.
QByteArray enableAnimationsProperty(quint32 serial, qint32 value)
{
    QByteArray bytes;
    const auto card = [&bytes](quint32 number, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char(number >> (8 * i)));
    };
    const QByteArray name("Gtk/EnableAnimations"); // a multiple of four: no padding
    card(0, 4);
    card(serial, 4);
    card(1, 4);
    card(0, 2);
    card(quint32(name.size()), 2);
    bytes.append(name);
    card(serial, 4);
    card(quint32(value), 4);
    return bytes;
}

// KDE's kdeglobals in the toy's home, written as KConfig writes it: a new
// file renamed over the old.
void writeKdeGlobals(const Toy &toy, const QByteArray &contents)
{
    QSaveFile file(toy.path("config") + QStringLiteral("/kdeglobals"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    QVERIFY(file.commit());
}

// An icon theme in the toy's home whose trash icons are flat squares of a
// colour each, so that a screenshot tells which one the bin shows.
const QString kFlatTheme = QStringLiteral("Flat");
const QColor kFlatEmpty(0, 120, 255);
const QColor kFlatFull(255, 140, 0);

void installFlatTheme(const Toy &toy)
{
    const QDir theme(toy.path("data") + QStringLiteral("/icons/") + kFlatTheme);
    QVERIFY(theme.mkpath(QStringLiteral("256x256/places")));
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Flat\nDirectories=256x256/places\n\n"
                "[256x256/places]\nSize=256\nContext=Places\nType=Fixed\n");
    index.close();
    for (const auto &[name, colour] :
         {std::pair{"user-trash", kFlatEmpty}, std::pair{"user-trash-full", kFlatFull}}) {
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter(&icon).fillRect(QRect(40, 24, 176, 216), colour);
        QVERIFY(icon.save(
            theme.filePath(QStringLiteral("256x256/places/%1.png").arg(QLatin1String(name)))));
    }
}

// Empties the toy's trash with another program, trash-cli.
void emptyTrash(const Toy &toy)
{
    QProcess empty;
    empty.setProcessEnvironment(toy.environment());
    empty.start(QStringLiteral("trash-empty"), {});
    QVERIFY(empty.waitForFinished(kTimeoutMs));
    QCOMPARE(empty.exitCode(), 0);
}

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_backdrop = std::make_unique<Backdrop>();
        m_backdrop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_backdrop.get()));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    }
    void cleanup() { m_backdrop.reset(); }

    void commandLine_helpVersionAndNoDisplay();
    void window_keptAboveOnEveryDesktopAndSmall();
    void input_reachesBelowButTheBinTakesIt();
    void look_noOpaqueBox_data();
    void look_noOpaqueBox();
    void idle_noWakeUps_data();
    void idle_noWakeUps();
    void drop_movesFilesToTheTrash();
    void trash_raisesTheFillAndEmpties();
    void look_followsTheIconTheme_data();
    void look_followsTheIconTheme();
    void look_themedBinShowsEmptyAndFull();
    void motion_stillWhenTheDesktopAsks_data();
    void motion_stillWhenTheDesktopAsks();
    void motion_refusedSettingsCountAsNothingSaid();
    void motion_menuOverridesTheDesktop();
    void placement_survivesRestart();
    void placement_offEveryScreenComesBack();
    void placement_sameSpotAtEveryScale();
    void welcome_shownOnFirstRunOnly();
    void welcome_coveredNotOnceItsFrameIsListed();
    void startAtLogin_writesTheAutostartEntry();
    void language_helpAndMenu_data();
    void language_helpAndMenu();
    void frameWindow_putsOnlyTheBoxesAsked();
    void frameWindow_reportsOnlyWhatItLost();
    void frameWindow_keepsWhatItShows();
    void frameWindow_sendsWhatWasPutWhenFlushed();
    void frameWindow_showsWhatIsHeldOnTime();

private:
    std::unique_ptr<Backdrop> m_backdrop;
};

void DesktopTest::commandLine_helpVersionAndNoDisplay()
{
    int status = -1;
    QVERIFY(runTool(QStringLiteral(DREGWELL_PROGRAM), {QStringLiteral("--help")}, &status)
                .contains(QStringLiteral("--version")));
    QCOMPARE(status, 0);
    QVERIFY(runTool(QStringLiteral(DREGWELL_PROGRAM), {QStringLiteral("--version")}, &status)
                .contains(QStringLiteral("dregwell")));
    QCOMPARE(status, 0);

    // No display at all, and one that cannot be opened: a message and status 1.
    for (const QString &display : {QString(), QStringLiteral(":4242")}) {
        QProcess toy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else
            env.insert(QStringLiteral("DISPLAY"), display);
        toy.setProcessEnvironment(env);
        toy.start(QStringLiteral(DREGWELL_PROGRAM), {});
        QVERIFY(toy.waitForFinished(kTimeoutMs));
        QCOMPARE(toy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(toy.exitCode(), 1);
        QVERIFY2(toy.readAllStandardError().contains("display"), qPrintable(display));
    }
}

void DesktopTest::window_keptAboveOnEveryDesktopAndSmall()
{
    Toy toy;
    QVERIFY(toy.start());
    const QString state = toy.property("_NET_WM_STATE");
    for (const char *atom : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        QVERIFY2(state.contains(QLatin1String(atom)), qPrintable(state));
    QVERIFY2(toy.property("_NET_WM_DESKTOP").endsWith(QStringLiteral("4294967295")),
             qPrintable(toy.property("_NET_WM_DESKTOP")));
    // Only as large as the bin and its swarm's room, centred where it was placed.
    const QRect window = toy.geometry();
    QVERIFY2(window.width() < 3 * 96 && window.height() < 3 * 96,
             qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
    QVERIFY(window.contains(kBinCentre));
}

void DesktopTest::input_reachesBelowButTheBinTakesIt()
{
    Toy toy;
    QVERIFY(toy.start());
    const QRect window = toy.geometry();

    // A transparent corner of the overlay: the press reaches the window below.
    clickAt(window.topLeft() + QPoint(4, 4));
    QTRY_COMPARE_WITH_TIMEOUT(m_backdrop->presses, 1, kTimeoutMs);
    // Between the bin and the window's lower edge, where drips may hang.
    clickAt(QPoint(window.center().x() + 60, window.bottom() - 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_backdrop->presses, 2, kTimeoutMs);

    // On the bin: the bin takes the press, and a drag moves it.
    dragFromTo(kBinCentre, kBinCentre + QPoint(-120, -80));
    QTest::qWait(200);
    QCOMPARE(m_backdrop->presses, 2);
    QCOMPARE(toy.geometry().topLeft(), window.topLeft() + QPoint(-120, -80));
}

void DesktopTest::look_noOpaqueBox_data()
{
    QTest::addColumn<bool>("composited");
    QTest::newRow("no compositor") << false;
    QTest::newRow("xcompmgr") << true;
}

void DesktopTest::look_noOpaqueBox()
{
    QFETCH(bool, composited);
    QProcess compositor;
    if (composited)
        startCompositor(compositor);
    Toy toy;
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    const QImage shot = grab(window);
    if (composited)
        shot.save(QDir::temp().filePath(QStringLiteral("dregwell-composited.png")));
    // The backdrop shows everywhere in the window but on the bin: the bin
    // covers well under half of it, and the window's rim is all backdrop.
    const double covered = shareNot(shot, kBackdrop);
    QVERIFY2(covered > 0.05 && covered < 0.4, qPrintable(QString::number(covered)));
    for (const QRect &edge :
         {QRect(0, 0, window.width(), 2), QRect(0, window.height() - 2, window.width(), 2),
          QRect(0, 0, 2, window.height()), QRect(window.width() - 2, 0, 2, window.height())})
        QCOMPARE(shareNot(shot.copy(edge), kBackdrop), 0.0);
    compositor.terminate();
    compositor.waitForFinished(kTimeoutMs);
}

void DesktopTest::idle_noWakeUps_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fullBin");
    QTest::newRow("empty bin") << true << false;
    QTest::newRow("full bin, infestation off") << false << true;
}

void DesktopTest::idle_noWakeUps()
{
    QFETCH(bool, enabled);
    QFETCH(bool, fullBin);
    Toy toy;
    toy.settings().setValue(QStringLiteral("enabled"), enabled);
    toy.settings().setValue(QStringLiteral("threshold"), 0); // starts at 1 MB
    if (fullBin)
        trashRubbish(toy, 12);
    QVERIFY(toy.start());
    QTest::qWait(1000); // the last frames of the start
    const qint64 before = toy.contextSwitches();
    const qint64 guiBefore = toy.contextSwitches(Toy::Threads::Gui);
    QTest::qWait(3000);
    // The window's thread sleeps...
    QCOMPARE(toy.contextSwitches(Toy::Threads::Gui) - guiBefore, 0);
    // ...and so does the whole process.
    QCOMPARE(toy.contextSwitches() - before, 0);
}

void DesktopTest::drop_movesFilesToTheTrash()
{
    Toy toy;
    QVERIFY(toy.start());
    const QString file = toy.path("note.txt");
    const QString folder = toy.path("folder");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    {
        QFile note(file);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("rubbish\n");
    }

    // A real drag and drop between two programs, as from a file manager.
    QProcess source;
    source.setProcessEnvironment(toy.environment());
    source.start(QStringLiteral(DRAG_SOURCE_PROGRAM),
                 {QStringLiteral("100"), QStringLiteral("100"), file, folder});
    QVERIFY(source.waitForReadyRead(kTimeoutMs));
    QCOMPARE(source.readLine().trimmed(), QByteArray("ready"));
    QTest::qWait(200);
    dragFromTo(QPoint(130, 130), kBinCentre);
    QVERIFY(source.waitForReadyRead(kTimeoutMs));
    QCOMPARE(source.readLine().trimmed(), QByteArray("drop accepted"));

    // The source stays, as a file manager does, until the bin has what it dropped: a
    // slow target may still be asking the source for the list after the drag ended.
    const QString trash = toy.path("data") + QStringLiteral("/Trash");
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(file) && !QFile::exists(folder), kTimeoutMs);
    source.kill();
    source.waitForFinished(kTimeoutMs);
    QVERIFY(QFile::exists(trash + QStringLiteral("/files/note.txt")));
    QVERIFY(QFile::exists(trash + QStringLiteral("/files/folder/inside")));
    QVERIFY(QFile::exists(trash + QStringLiteral("/info/note.txt.trashinfo")));
    QVERIFY(QFile::exists(trash + QStringLiteral("/info/folder.trashinfo")));
}

void DesktopTest::trash_raisesTheFillAndEmpties()
{
    Toy toy;
    toy.settings().setValue(QStringLiteral("threshold"), 0); // starts at 1 MB
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    const QImage still = grab(window);

    // Twelve megabytes of real data, trashed by another program.
    trashRubbish(toy, 12);

    // Within a second the bin comes alive: flies and ooze change the picture
    // around the bin, not only on it.
    QTest::qWait(1000);
    const QImage alive = grab(window);
    qint64 changedOutsideBin = 0;
    for (int y = 0; y < alive.height(); ++y)
        for (int x = 0; x < alive.width(); ++x)
            changedOutsideBin += still.pixel(x, y) == kBackdrop.rgb()
                && alive.pixel(x, y) != kBackdrop.rgb();
    QVERIFY2(changedOutsideBin > 50, qPrintable(QString::number(changedOutsideBin)));

    // The menu's "Empty the bin" (mnemonic e) asks, and Delete (alt+d) empties.
    clickAt(kBinCentre, 3);
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), QStringLiteral("e")});
    QString dialog;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(dialog = runTool(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--all"),
                            QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                            QString::number(toy.pid()), QStringLiteral("--name"),
                            QStringLiteral("^Empty the bin$")}))
             .isEmpty(),
        kTimeoutMs);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             dialog.section(QLatin1Char('\n'), 0, 0)});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+d")});
    const QString trash = toy.path("data") + QStringLiteral("/Trash");
    QTRY_VERIFY_WITH_TIMEOUT(QDir(trash + QStringLiteral("/files")).isEmpty()
                                 && QDir(trash + QStringLiteral("/info")).isEmpty(),
                             kTimeoutMs);
}

// The most frequent fully opaque colour of an image: a flat icon's main colour.
QRgb mainColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return best;
}

int pixelsNear(const QImage &image, QRgb colour)
{
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            near += std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour))
                    + std::abs(qBlue(p) - qBlue(colour))
                < 12;
        }
    return near;
}

void DesktopTest::look_followsTheIconTheme_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<bool>("themesInstalled");
    QTest::addColumn<QString>("shown");
    // GNOME's platform theme names Adwaita itself.
    QTest::newRow("GNOME") << "GNOME" << QByteArray() << true << "Adwaita";
    // Elsewhere Qt names none: the desktop's published theme, else the first
    // installed one with a trash icon (Adwaita, as Debian has it) serves.
    QTest::newRow("published") << "" << QByteArray("Net/IconThemeName \"Flat\"\n") << true
                               << kFlatTheme;
    QTest::newRow("published without a trash icon")
        << "" << QByteArray("Net/IconThemeName \"hicolor\"\n") << true << "Adwaita";
    QTest::newRow("nothing published") << "" << QByteArray() << true << "Adwaita";
    // No theme at all has one: the built-in pail.
    QTest::newRow("no theme installed") << "" << QByteArray() << false << "";
}

void DesktopTest::look_followsTheIconTheme()
{
    QFETCH(QString, desktop);
    QFETCH(QByteArray, published);
    QFETCH(bool, themesInstalled);
    QFETCH(QString, shown);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QIcon adwaita = QIcon::fromTheme(QStringLiteral("user-trash"));
    QVERIFY(!adwaita.isNull());
    const QRgb adwaitaColour = mainColour(adwaita.pixmap(96, 96).toImage());

    Toy toy;
    QProcessEnvironment env = toy.environment();
    if (!desktop.isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    if (themesInstalled)
        installFlatTheme(toy);
    else
        env.insert(QStringLiteral("XDG_DATA_DIRS"), toy.path("cache"));
    toy.setEnvironment(env);
    SettingsDaemon daemon(toy);
    if (!published.isEmpty())
        QVERIFY(daemon.publish(published));
    QVERIFY(toy.start());
    const QImage shot = grab(toy.geometry());
    const int nearAdwaita = pixelsNear(shot, adwaitaColour);
    const int nearFlat = pixelsNear(shot, kFlatEmpty.rgb());
    const QString counts = QStringLiteral("Adwaita %1, Flat %2").arg(nearAdwaita).arg(nearFlat);
    QVERIFY2(shown == QLatin1String("Adwaita") ? nearAdwaita > 500 : nearAdwaita == 0,
             qPrintable(counts));
    QVERIFY2(shown == kFlatTheme ? nearFlat > 500 : nearFlat == 0, qPrintable(counts));
}

// Whichever theme draws the bin, its full icon shows while the trash holds
// anything and its empty one once it is emptied; a theme the desktop
// publishes later is taken at once.
void DesktopTest::look_themedBinShowsEmptyAndFull()
{
    Toy toy;
    installFlatTheme(toy);
    SettingsDaemon daemon(toy);
    QVERIFY(daemon.publish("Net/IconThemeName \"Flat\"\n"));
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    const auto showing = [&window](const QColor &colour) {
        return pixelsNear(grab(window), colour.rgb()) > 500;
    };
    QVERIFY(showing(kFlatEmpty));

    trashRubbish(toy, 2);
    QTRY_VERIFY_WITH_TIMEOUT(showing(kFlatFull), kTimeoutMs);
    QVERIFY(!showing(kFlatEmpty));
    // Emptied, the bin changes once the infestation has left it.
    emptyTrash(toy);
    QTRY_VERIFY_WITH_TIMEOUT(showing(kFlatEmpty), 6 * kTimeoutMs);
    QVERIFY(!showing(kFlatFull));

    QVERIFY(daemon.publish("Net/IconThemeName \"Adwaita\"\n"));
    QTRY_VERIFY_WITH_TIMEOUT(!showing(kFlatEmpty), kTimeoutMs);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QRgb adwaita = mainColour(
        QIcon::fromTheme(QStringLiteral("user-trash")).pixmap(96, 96).toImage());
    QVERIFY(pixelsNear(grab(window), adwaita) > 500);
}

// Pixels that the backdrop showed in before and that show something else now:
// what is drawn beside the bin, where neither of its icons reaches.
int drawnBeside(const QImage &before, const QImage &now)
{
    int drawn = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            drawn += before.pixel(x, y) == kBackdrop.rgb() && now.pixel(x, y) != kBackdrop.rgb();
    return drawn;
}

// Nothing in the toy wakes for a while (after what it was doing has had a
// second to end), and the picture stays as it was.
void verifyStill(const Toy &toy, const QRect &window, const QImage &posed)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    QTest::qWait(1000);
    const qint64 before = toy.contextSwitches();
    QTest::qWait(2000);
    QCOMPARE(toy.contextSwitches() - before, 0);
    QVERIFY(grab(window) == posed);
}

void verifyMoving(const Toy &toy, const QRect &window, const QImage &posed)
{
    const qint64 before = toy.contextSwitches();
    QTRY_VERIFY_WITH_TIMEOUT(toy.contextSwitches() - before > 20, kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(grab(window) != posed, kTimeoutMs);
}

void DesktopTest::motion_stillWhenTheDesktopAsks_data()
{
    QTest::addColumn<bool>("kde");
    QTest::addColumn<bool>("saidBeforeStart");
    QTest::newRow("XSettings, a manager that comes later") << false << false;
    QTest::newRow("KDE's kdeglobals, there at the start") << true << true;
    QTest::newRow("KDE's kdeglobals, written later") << true << false;
}

// With the desktop's animations off, a full bin shows its infestation at
// rest and nothing in the toy wakes; on again, it moves; off, it is posed as
// before, to the pixel; once the desktop says nothing, it moves again.
void DesktopTest::motion_stillWhenTheDesktopAsks()
{
    QFETCH(bool, kde);
    QFETCH(bool, saidBeforeStart);
    Toy toy;
    toy.settings().setValue(QStringLiteral("threshold"), 0); // starts at 1 MB
    const QString kdeglobals = toy.path("config") + QStringLiteral("/kdeglobals");
    SettingsDaemon daemon(toy);
    // What the desktop says; nothing at all without a value.
    const auto desktopAnimates = [&](std::optional<bool> on) {
        const QByteArray value = on.value_or(true) ? "1" : "0";
        if (kde && !on)
            QVERIFY(QFile::remove(kdeglobals));
        else if (kde)
            writeKdeGlobals(
                toy,
                "[General]\nColorScheme=Breeze\n\n[KDE]\nAnimationDurationFactor=" + value + "\n");
        else if (!on)
            daemon.stop();
        else
            QVERIFY(
                daemon.publish("Net/ThemeName \"Adwaita\"\nGtk/EnableAnimations " + value + "\n"));
    };
    if (saidBeforeStart)
        desktopAnimates(false);
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    const QImage empty = grab(window);
    if (!saidBeforeStart)
        desktopAnimates(false);

    trashRubbish(toy, 12);
    QTRY_VERIFY_WITH_TIMEOUT(drawnBeside(empty, grab(window)) > 50, kTimeoutMs);
    QTest::qWait(500); // the trash's last changes
    const QImage posed = grab(window);
    verifyStill(toy, window, posed);
    for (const std::optional<bool> says :
         {std::optional(true), std::optional(false), std::optional<bool>()}) {
        if (QTest::currentTestFailed())
            return;
        desktopAnimates(says);
        if (says.value_or(true))
            verifyMoving(toy, window, posed);
        else
            verifyStill(toy, window, posed);
    }
}

// Whatever the manager publishes, the toy reads it safely: a property it
// refuses counts as nothing said (so the bin moves), and the next good one
// is followed again.
void DesktopTest::motion_refusedSettingsCountAsNothingSaid()
{
    Toy toy;
    toy.settings().setValue(QStringLiteral("threshold"), 0); // starts at 1 MB
    trashRubbish(toy, 12);
    HandMadeManager manager;
    const QByteArray off = enableAnimationsProperty(1, 0);
    manager.publish(off);
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    QTest::qWait(1000); // the trash read
    const QImage posed = grab(window);
    verifyStill(toy, window, posed);
    QByteArray cut = off;
    cut.chop(3);
    QByteArray lying = off;
    lying[15] = char(0x7F); // a name of 0x7F14 bytes
    // Not a property of another type: Qt's own reader of these settings
    // (Qt 6.4) spins on one with the X server grabbed, whatever the toy does.
    const QByteArray refused[] = {QByteArray("\x01garbage"), cut, lying,
                                  off + QByteArray(3 << 19, '\0')}; // 1.5 MiB
    quint32 serial = 1;
    for (const QByteArray &bytes : refused) {
        if (QTest::currentTestFailed())
            return;
        manager.publish(bytes);
        verifyMoving(toy, window, posed);
        manager.publish(enableAnimationsProperty(++serial, 0));
        verifyStill(toy, window, posed);
    }
}

// The menu's choice stands over the desktop's word, and "Follow the desktop"
// gives it back.
void DesktopTest::motion_menuOverridesTheDesktop()
{
    Toy toy;
    toy.settings().setValue(QStringLiteral("threshold"), 0); // starts at 1 MB
    SettingsDaemon daemon(toy);
    QVERIFY(daemon.publish("Gtk/EnableAnimations 0\n"));
    trashRubbish(toy, 12);
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    QTest::qWait(1000); // the trash read
    const QImage posed = grab(window);
    // Animation (mnemonic n), then On (o) and Follow the desktop (d).
    const auto choose = [](const char *key) {
        clickAt(kBinCentre, 3);
        QTest::qWait(300);
        xdotool({QStringLiteral("key"), QStringLiteral("n"), QLatin1String(key)});
    };
    choose("o");
    verifyMoving(toy, window, posed);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(toy.store()->value(QStringLiteral("animation")).toInt(), 1,
                              kTimeoutMs);

    choose("d");
    QTRY_COMPARE_WITH_TIMEOUT(toy.store()->value(QStringLiteral("animation")).toInt(), 0,
                              kTimeoutMs);
    verifyStill(toy, window, posed);
}

void DesktopTest::placement_survivesRestart()
{
    Toy toy;
    QVERIFY(toy.start());
    const QPoint moved = kBinCentre + QPoint(150, -100);
    dragFromTo(kBinCentre, moved);
    // The size through the menu: Size, then the last choice (128 pixels).
    clickAt(moved, 3);
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), QStringLiteral("s"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(toy.geometry().width() > 250, kTimeoutMs);
    const QRect before = toy.geometry();
    QVERIFY(toy.stop());

    QCOMPARE(toy.store()->value(QStringLiteral("bin/size")).toInt(), 128);
    QVERIFY(toy.start());
    QCOMPARE(toy.geometry(), before);
}

void DesktopTest::placement_offEveryScreenComesBack()
{
    // Xvfb cannot unplug a screen: a place stored on a screen that is gone
    // is one off every screen there is.
    Toy toy;
    toy.placeBin(QPoint(5000, -3000), 64);
    QVERIFY(toy.start());
    const QRect window = toy.geometry();
    const QPoint centre = window.center();
    QVERIFY2(QRect(0, 0, kScreenWidth, kScreenHeight).contains(centre),
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    // Near the corner nearest to where it was.
    QVERIFY(centre.x() > kScreenWidth / 2 && centre.y() < kScreenHeight / 2);
}

// A place stored at one scale factor is the same spot on the screen at
// another, and the bin is as much larger as the scale.
void DesktopTest::placement_sameSpotAtEveryScale()
{
    Toy toy;
    QVERIFY(toy.start());
    const QRect atOne = toy.geometry();
    const QPoint binInWindow = kBinCentre - atOne.topLeft();
    const QPoint moved = kBinCentre + QPoint(150, -100);
    dragFromTo(kBinCentre, moved);
    QTRY_COMPARE_WITH_TIMEOUT(toy.geometry().topLeft(), moved - binInWindow, kTimeoutMs);
    QVERIFY(toy.stop());

    QProcessEnvironment env = toy.environment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    toy.setEnvironment(env);
    QVERIFY(toy.start());
    const QRect atTwo = toy.geometry(); // in the screen's pixels
    QCOMPARE(atTwo.size(), atOne.size() * 2);
    QCOMPARE(atTwo.topLeft() + binInWindow * 2, moved);
}

void DesktopTest::welcome_shownOnFirstRunOnly()
{
    Toy toy;
    toy.settings().remove(QStringLiteral("welcomeAtStartup"));
    QVERIFY(toy.start());
    auto welcomeWindows = [&toy] {
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--all"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(toy.pid()), QStringLiteral("--name"),
                        QStringLiteral("Welcome")});
    };
    QTRY_VERIFY_WITH_TIMEOUT(!welcomeWindows().isEmpty(), kTimeoutMs);
    QVERIFY(toy.stop());
    auto store = toy.store();
    QCOMPARE(store->value(QStringLiteral("firstRunDone")).toBool(), true);
    QCOMPARE(store->value(QStringLiteral("welcomeShown")).toBool(), true);

    // Told not to, it stays away.
    store->setValue(QStringLiteral("welcomeAtStartup"), false);
    store.reset();
    QVERIFY(toy.start());
    QTest::qWait(300);
    QVERIFY(welcomeWindows().isEmpty());
}

void DesktopTest::welcome_coveredNotOnceItsFrameIsListed()
{
    LateListedFrame frame; // outlives the toy, whose welcome it holds
    Toy toy;
    toy.settings().remove(QStringLiteral("welcomeAtStartup"));
    QVERIFY(toy.start());
    QString welcome;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(welcome = runTool(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--all"),
                             QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(toy.pid()), QStringLiteral("--name"),
                             QStringLiteral("Welcome")}))
             .isEmpty(),
        kTimeoutMs);
    const auto bin = xcb_window_t(toy.window().toULong());
    const auto client = xcb_window_t(welcome.split(QLatin1Char('\n')).first().toULong());
    frame.hold(client, bin);
    // Unlisted, the frame is no managed window and the bin may stay above it;
    // the bin has seen it by the time its list comes.
    QTest::qWait(300);
    frame.list(client);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isAbove(bin), kTimeoutMs);
}

void DesktopTest::startAtLogin_writesTheAutostartEntry()
{
    Toy toy;
    QVERIFY(toy.start());
    const QString entry = toy.path("config") + QStringLiteral("/autostart/")
        + QLatin1String(dregwell::kAutostartFileName);
    // The menu's "start at login" (mnemonic l), on and off again.
    for (bool expected : {true, false}) {
        clickAt(kBinCentre, 3);
        QTest::qWait(300);
        xdotool({QStringLiteral("key"), QStringLiteral("l")});
        QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(entry), expected, kTimeoutMs);
        if (expected) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            QVERIFY(text.startsWith("[Desktop Entry]\n"));
            QVERIFY(text.contains("\nExec=\"" + QByteArray(DREGWELL_PROGRAM) + "\"\n"));
        }
    }
}

void DesktopTest::language_helpAndMenu_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("help");   // Qt's own text, then ours
    QTest::addColumn<QString>("emptyKey");   // the mnemonic of "Empty the bin…"
    QTest::addColumn<QString>("emptyTitle"); // the title of the window it opens
    QTest::newRow("German") << "de_DE.UTF-8" << QStringList{"Aufruf:", "Fliegen, ein Tentakel"}
                            << "l"
                            << "Mülleimer leeren";
    QTest::newRow("French") << "fr_FR.UTF-8"
                            << QStringList{"Utilisation :", "des mouches, un tentacule"} << "v"
                            << "Vider la poubelle";
    QTest::newRow("Spanish") << "es_ES.UTF-8" << QStringList{"Uso:", "moscas, un tentáculo"} << "v"
                             << "Vaciar el cubo";
    QTest::newRow("Italian") << "it_IT.UTF-8" << QStringList{"Utilizzo:", "mosche, un tentacolo"}
                             << "s"
                             << "Svuota il bidone";
    QTest::newRow("Brazilian Portuguese")
        << "pt_BR.UTF-8" << QStringList{"Uso:", "moscas, um tentáculo"} << "e"
        << "Esvaziar a lata";
    QTest::newRow("Dutch") << "nl_NL.UTF-8" << QStringList{"Gebruik:", "vliegen, een tentakel"}
                           << "l"
                           << "Vuilnisbak legen";
    QTest::newRow("a language with no catalogue: English")
        << "ja_JP.UTF-8" << QStringList{"Usage:", "flies, a tentacle"} << "e"
        << "Empty the bin";
}

void DesktopTest::language_helpAndMenu()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, help);
    QFETCH(QString, emptyKey);
    QFETCH(QString, emptyTitle);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), lang);
    QProcess helped;
    helped.setProcessEnvironment(env);
    helped.start(QStringLiteral(DREGWELL_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(helped.waitForFinished(kTimeoutMs));
    const QString output = QString::fromUtf8(helped.readAllStandardOutput());
    for (const QString &text : help)
        QVERIFY2(output.contains(text), qPrintable(text + QLatin1Char('\n') + output));

    // The menu: its entry to empty the bin, by the mnemonic of the language, opens a
    // window titled in it (the bin is empty, so that one says so).
    Toy toy;
    env = toy.environment();
    env.insert(QStringLiteral("LANG"), lang);
    toy.setEnvironment(env);
    QVERIFY(toy.start());
    clickAt(kBinCentre, 3);
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), emptyKey});
    // Read by name, not searched for: xdotool's search cannot match a title beyond ASCII.
    auto titles = [&toy] {
        QStringList names;
        const QString windows = runTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--all"),
                                         QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(toy.pid()), QStringLiteral("--name"),
                                         QStringLiteral(".")});
        for (const QString &window : windows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names.append(
                runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}));
        return names;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(titles().contains(emptyTitle), qPrintable(titles().join(", ")),
                              kTimeoutMs);
}

// A picture that differs at every pixel and from one seed to the next.
QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 3 + seed, y * 5 + seed, (x ^ y) + 7 * seed));
    return image;
}

// What a window showing picture shows once the boxes of image are put on it.
void putOver(QImage &picture, const QImage &image, const std::vector<QRect> &boxes)
{
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &box : boxes) {
        const QRect part = box & image.rect();
        painter.drawImage(part.topLeft(), image, part);
    }
}

// How many pixels the window shows other than expected.
int pixelsOtherThan(const QWindow &window, const QImage &expected)
{
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    if (shown.size() != expected.size())
        return expected.width() * expected.height();
    int other = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            other += qRgb(qRed(expected.pixel(x, y)), qGreen(expected.pixel(x, y)),
                          qBlue(expected.pixel(x, y)))
                != (shown.pixel(x, y) | 0xff000000);
    return other;
}

// A plain window, shown, with a frame window of its own over it.
struct FramedWindow
{
    explicit FramedWindow(const QRect &geometry)
    {
        window.setFlags(Qt::FramelessWindowHint);
        window.setGeometry(geometry);
        window.show();
    }
    bool open(x11::FrameWindow::Backing backing = x11::FrameWindow::Backing::Kept)
    {
        return QTest::qWaitForWindowExposed(&window)
            && frames.open(quint32(window.winId()), backing);
    }
    // What the server reported lost since the last call of taken(), gathered
    // over calls (the checks that wait ask again and again).
    QRegion gathered()
    {
        frames.sync();
        std::vector<QRect> exposed;
        frames.takeExposures(exposed);
        for (const QRect &rect : exposed)
            lost += rect;
        return lost;
    }
    QRegion taken()
    {
        const QRegion region = gathered();
        lost = QRegion();
        return region;
    }
    // Lays a window over area (in the window's coordinates) and takes it away.
    void coverAndUncover(const QRect &area)
    {
        {
            QWindow cover;
            cover.setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
            cover.setGeometry(QRect(window.position() + area.topLeft(), area.size()));
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
        }
        QGuiApplication::sync();
    }

    QWindow window;
    x11::FrameWindow frames;
    QRegion lost;
};

void DesktopTest::frameWindow_putsOnlyTheBoxesAsked()
{
    FramedWindow framed(QRect(40, 30, 64, 48));
    QVERIFY(framed.open());
    QWindow &window = framed.window;
    x11::FrameWindow &frames = framed.frames;
    QImage expected;
    const auto put = [&](const QImage &image, const std::vector<QRect> &boxes) {
        frames.put(image, boxes);
        if (image.format() == QImage::Format_ARGB32_Premultiplied)
            putOver(expected, image, boxes);
        frames.sync();
    };

    expected = pattern(window.size(), 1);
    put(expected, {expected.rect()});
    QCOMPARE(pixelsOtherThan(window, expected), 0);
    // Frames that put a few boxes each, one reaching past the image, one
    // put again after a frame of other boxes: the rest stays as it was.
    put(pattern(window.size(), 2), {QRect(3, 5, 11, 7), QRect(50, 40, 30, 30)});
    QCOMPARE(pixelsOtherThan(window, expected), 0);
    put(pattern(window.size(), 3), {QRect(20, 20, 9, 9)});
    put(pattern(window.size(), 4), {QRect(3, 5, 11, 7), QRect(0, 47, 64, 1)});
    QCOMPARE(pixelsOtherThan(window, expected), 0);

    // A larger window takes larger frames.
    window.resize(90, 70);
    QTRY_COMPARE(window.size(), QSize(90, 70));
    expected = pattern(window.size(), 5);
    put(expected, {expected.rect()});
    put(pattern(window.size(), 6), {QRect(70, 60, 20, 10)});
    QCOMPARE(pixelsOtherThan(window, expected), 0);

    // What it cannot draw it leaves alone.
    put(expected.convertToFormat(QImage::Format_RGB888), {expected.rect()});
    put(QImage(), {expected.rect()});
    QCOMPARE(pixelsOtherThan(window, expected), 0);
}

void DesktopTest::frameWindow_reportsOnlyWhatItLost()
{
    FramedWindow framed(QRect(200, 150, 80, 60));
    QVERIFY(framed.open(x11::FrameWindow::Backing::None));
    x11::FrameWindow &frames = framed.frames;
    const QImage image = pattern(framed.window.size(), 1);
    QTRY_COMPARE(framed.gathered(), QRegion(image.rect())); // shown for the first time
    framed.lost = QRegion();
    frames.put(image, {image.rect()});
    QCOMPARE(framed.taken(), QRegion());

    // A window laid over it and taken away: those pixels are lost.
    const QRect covered(20, 10, 30, 25);
    framed.coverAndUncover(covered);
    QTRY_COMPARE(framed.gathered(), QRegion(covered));
    framed.lost = QRegion();

    // The shape cut and restored: what the restoring exposed and the next
    // put covered is not lost; what no put covered is.
    frames.setShape({QRect(0, 0, 80, 30)});
    frames.put(image, {});
    QCOMPARE(framed.taken(), QRegion());
    frames.reshape({QRect(0, 30, 80, 30)}, {});
    frames.put(image, {QRect(0, 30, 80, 30)});
    QCOMPARE(framed.taken(), QRegion());
    frames.reshape({}, {QRect(0, 30, 80, 30)});
    frames.reshape({QRect(0, 30, 80, 30)}, {});
    frames.put(image, {QRect(0, 30, 40, 30)});
    const QRegion uncovered = framed.taken();
    QVERIFY((QRegion(40, 30, 40, 30) - uncovered).isEmpty());
    QVERIFY((uncovered - QRegion(0, 30, 80, 30)).isEmpty());
}

void DesktopTest::frameWindow_keepsWhatItShows()
{
    FramedWindow framed(QRect(300, 150, 80, 60));
    QVERIFY(framed.open());
    x11::FrameWindow &frames = framed.frames;
    const QImage image = pattern(framed.window.size(), 2);
    QTRY_COMPARE(framed.gathered(), QRegion(image.rect())); // nothing to keep yet
    framed.lost = QRegion();
    frames.put(image, {image.rect()});
    frames.sync();

    // Neither a window laid over it and taken away nor a shape cut and
    // restored, with nothing put meanwhile, loses a pixel.
    framed.coverAndUncover(QRect(20, 10, 30, 25));
    QCOMPARE(framed.taken(), QRegion());
    QCOMPARE(pixelsOtherThan(framed.window, image), 0);
    frames.setShape({QRect(0, 0, 80, 30)});
    frames.flush();
    frames.reshape({QRect(0, 30, 80, 30)}, {});
    frames.flush();
    QCOMPARE(framed.taken(), QRegion());
    QCOMPARE(pixelsOtherThan(framed.window, image), 0);
}

// A frame can be put and its image drawn on before it is sent: what shows
// once it is sent is what was put, and what was sent before stays until then.
void DesktopTest::frameWindow_sendsWhatWasPutWhenFlushed()
{
    FramedWindow framed(QRect(400, 150, 80, 60));
    QVERIFY(framed.open());
    x11::FrameWindow &frames = framed.frames;
    QImage shown = pattern(framed.window.size(), 1);
    frames.put(shown, {shown.rect()});
    frames.sync();
    QVERIFY(frames.putsThroughSharedMemory());
    QCOMPARE(pixelsOtherThan(framed.window, shown), 0);

    QImage image = pattern(framed.window.size(), 2);
    const std::vector<QRect> first{QRect(5, 5, 30, 20), QRect(40, 30, 20, 20)};
    frames.put(image, first);
    QCOMPARE(pixelsOtherThan(framed.window, shown), 0); // not sent yet
    putOver(shown, image, first);
    QPainter(&image).drawImage(0, 0, pattern(image.size(), 3)); // the same pixels drawn on
    const std::vector<QRect> second{QRect(20, 10, 40, 40)};
    frames.put(image, second);
    frames.sync();
    putOver(shown, image, second);
    QCOMPARE(pixelsOtherThan(framed.window, shown), 0);
}

// What is put after a hold shows once its time came, not before, though
// it was sent at once; a time long past holds nothing.
void DesktopTest::frameWindow_showsWhatIsHeldOnTime()
{
    constexpr qint64 kHoldNanoseconds = 800'000'000;
    FramedWindow framed(QRect(500, 150, 80, 60));
    QVERIFY(framed.open());
    x11::FrameWindow &frames = framed.frames;
    const QImage first = pattern(framed.window.size(), 1);
    const QImage second = pattern(framed.window.size(), 2);
    frames.put(first, {first.rect()});
    frames.sync();
    QVERIFY(frames.holdUntil(0));
    frames.put(second, {second.rect()});
    frames.sync();
    QCOMPARE(pixelsOtherThan(framed.window, second), 0);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(frames.holdUntil(clock.msecsSinceReference() * 1'000'000 + kHoldNanoseconds));
    frames.put(first, {first.rect()});
    frames.flush();
    QCOMPARE(pixelsOtherThan(framed.window, second), 0);
    QTRY_COMPARE(pixelsOtherThan(framed.window, first), 0);
    QVERIFY(clock.nsecsElapsed() >= kHoldNanoseconds);
}

// The tests need an X server of their own: one Xvfb for the whole run.
int main(int argc, char **argv)
{
    return harness::runOnXvfb(QSize(kScreenWidth, kScreenHeight), [&] {
        QApplication app(argc, argv);
        DesktopTest test;
        QTest::setMainSourcePath(__FILE__, QT_TESTCASE_BUILDDIR);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_desktop.moc"
