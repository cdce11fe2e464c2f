// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program within a user's session: one bin however often it is
// started, with a session bus and without one, its menu from the tray, and
// what the user is told when nothing on the desktop opens the trash. The real
// dregwell on its own X server, each test in a temporary home, watched
// through its log and the windows it shows.

#include "desktop_harness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace {

using harness::kTimeoutMs;

const QPoint kBinCentre(400, 300);
const QString kBinName = QStringLiteral("^dregwell$");
const QString kWelcomeName = QStringLiteral("^Welcome to dregwell$");
// A start under the sanitizers takes a few seconds of its own.
constexpr int kStartTimeoutMs = 3 * kTimeoutMs;

// How a session lets its programs find each other.
enum class Kind {
    Bus,            // a session bus
    Lock,           // no bus: a lock in $XDG_RUNTIME_DIR
    LockNoRuntime,  // no bus and no $XDG_RUNTIME_DIR: a lock in Qt's fallback for it
};

// A user's session in a temporary home: the runs of dregwell in it, and a
// session bus of its own when asked for.
class Session
{
public:
    explicit Session(Kind kind)
    {
        m_environment = m_home.environment();
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("dregwell.desktop=true;dregwell.window.debug=true"));
        if (kind == Kind::LockNoRuntime) {
            // Qt's fallback lies in the temporary directory: this home's, not the machine's.
            QDir().mkpath(path("tmp"));
            m_environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            m_environment.insert(QStringLiteral("TMPDIR"), path("tmp"));
        }
        if (kind == Kind::Bus) {
            m_bus.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
            m_hasBus = m_bus.waitForReadyRead(kTimeoutMs);
            if (m_hasBus)
                m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                     QString::fromLatin1(m_bus.readLine().trimmed()));
        }
        const std::unique_ptr<QSettings> store = m_home.store();
        store->setValue(QStringLiteral("welcomeAtStartup"), false);
        store->setValue(QStringLiteral("bin/centre"), kBinCentre);
        store->setValue(QStringLiteral("bin/size"), 96);
    }
    ~Session()
    {
        for (const auto &run : m_runs) {
            run->kill();
            run->waitForFinished(kTimeoutMs);
        }
        m_bus.kill();
        m_bus.waitForFinished(kTimeoutMs);
    }

    bool hasBus() const { return m_hasBus; }
    QString path(const char *name) const { return m_home.path(name); }
    std::unique_ptr<QSettings> store() const { return m_home.store(); }
    // Where the lock and its socket are, in a session without a bus: Qt
    // names its fallback after the user.
    QString lockDirectory() const
    {
        if (m_environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))
            return path("runtime");
        const QStringList made =
            QDir(path("tmp")).entryList({QStringLiteral("runtime-*")}, QDir::Dirs);
        return made.size() == 1 ? path("tmp") + QLatin1Char('/') + made.first() : QString();
    }
    QProcessEnvironment &environment() { return m_environment; }

    // Starts dregwell without waiting for anything.
    QProcess &start()
    {
        m_runs.push_back(std::make_unique<QProcess>());
        QProcess &run = *m_runs.back();
        run.setProcessEnvironment(m_environment);
        run.start(QStringLiteral(DREGWELL_PROGRAM), {QStringLiteral("--seed"), QStringLiteral("7")});
        return run;
    }

    // What a run logged so far; the log stays readable after it ended.
    QString log(QProcess &run)
    {
        m_logs[&run] += QString::fromLocal8Bit(run.readAllStandardError());
        return m_logs[&run];
    }

private:
    harness::TemporaryHome m_home;
    QProcessEnvironment m_environment;
    QProcess m_bus;
    bool m_hasBus = false;
    std::vector<std::unique_ptr<QProcess>> m_runs;
    QHash<QProcess *, QString> m_logs;
};

// Every window a run shows: the bin, its tray icon, its menu, its dialogs.
QStringList shownWindows(const QProcess &run)
{
    return harness::visibleWindows(QStringLiteral(".*"), run.processId());
}

bool showsBin(const QProcess &run)
{
    return harness::visibleWindows(kBinName, run.processId()).size() == 1;
}

bool endedWithZero(const QProcess &run)
{
    return run.state() == QProcess::NotRunning && run.exitStatus() == QProcess::NormalExit
        && run.exitCode() == 0;
}

// The log line of a run that holds the session, naming the way it holds it.
QString holdsLine(Kind kind)
{
    switch (kind) {
    case Kind::Bus:
        return QStringLiteral("holds org.brindlemoor.dregwell on the session bus");
    case Kind::Lock:
        return QStringLiteral("holds the lock");
    case Kind::LockNoRuntime:
        return QStringLiteral("no XDG_RUNTIME_DIR");
    }
    return {};
}

void xdotool(const QStringList &args)
{
    harness::runTool(QStringLiteral("xdotool"), args);
}

void clickAt(QPoint at, int button)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QString::number(button)});
}

// Clicks at and waits for the menu: once run shows only its own windows
// (alone of them: the bin, the tray icon), it shows one more. The menu's
// window stays the same from one opening to the next.
bool openMenu(const QProcess &run, QPoint at, int button, int alone = 1)
{
    const auto shown = [&](int count) {
        return QTest::qWaitFor([&] { return shownWindows(run).size() == count; }, kTimeoutMs);
    };
    if (!shown(alone))
        return false;
    clickAt(at, button);
    return shown(alone + 1);
}

// A system tray for the length of a test: trayer's panel at the screen's top
// right.
class Tray
{
public:
    Tray()
    {
        m_trayer.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"),
                        QStringLiteral("request"), QStringLiteral("--height"),
                        QString::number(kIconSide)});
    }
    ~Tray()
    {
        m_trayer.kill();
        m_trayer.waitForFinished(kTimeoutMs);
    }

    // The icon run shows in the tray, or an empty rectangle.
    static QRect icon(const QProcess &run)
    {
        for (const QString &window : shownWindows(run)) {
            const QRect at = harness::windowGeometry(window);
            if (at.height() <= kIconSide)
                return at;
        }
        return {};
    }

    static constexpr int kIconSide = 24;

private:
    QProcess m_trayer;
};

} // namespace

class DesktopSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStart_handsOverAndExits_data();
    void secondStart_handsOverAndExits();
    void secondStart_stillBinShowsItsWelcome();
    void killedFirst_neverBlocksTheNext_data();
    void killedFirst_neverBlocksTheNext();
    void twoStartsAtOnce_giveOneBin_data();
    void twoStartsAtOnce_giveOneBin();
    void tray_leftClickOpensTheMenu_data();
    void tray_leftClickOpensTheMenu();
    void menu_followsWhatChangedElsewhere();
    void open_withNothingToOpenTheTrash_says_data();
    void open_withNothingToOpenTheTrash_says();
};

static void sessionKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("session bus") << Kind::Bus;
    QTest::newRow("no bus, a lock") << Kind::Lock;
    QTest::newRow("no bus, no runtime directory") << Kind::LockNoRuntime;
}

void DesktopSessionTest::secondStart_handsOverAndExits_data()
{
    sessionKinds();
}

void DesktopSessionTest::secondStart_handsOverAndExits()
{
    QFETCH(Kind, kind);
    Session session(kind);
    QCOMPARE(session.hasBus(), kind == Kind::Bus);
    QProcess &first = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(first), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(first).contains(holdsLine(kind)), kTimeoutMs);
    const QString bin = harness::visibleWindows(kBinName, first.processId()).first();
    const QRect place = harness::windowGeometry(bin);

    // A second and a third start: each hands over to the first, which shakes
    // its bin, and ends with status 0.
    for (int start = 1; start <= 2; ++start) {
        QProcess &later = session.start();
        QVERIFY(later.waitForFinished(kStartTimeoutMs));
        QVERIFY2(endedWithZero(later), qPrintable(session.log(later)));
        QVERIFY2(session.log(later).contains(QStringLiteral("handed over to the dregwell running")),
                 qPrintable(session.log(later)));
        QTRY_COMPARE_WITH_TIMEOUT(session.log(first).count(QStringLiteral("a later start handed over")),
                                  start, kTimeoutMs);
    }
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(harness::visibleWindows(kBinName).size(), 1);
    // Every shake ends where it began (one may have taken both hand-overs).
    const auto shaken = [&] {
        const QString log = session.log(first);
        const int shakes = log.count(QStringLiteral("the bin shakes"));
        return shakes > 0 && log.count(QStringLiteral("the shake ended")) == shakes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shaken(), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(harness::windowGeometry(bin), place, kTimeoutMs);
}

// Where the bin must not move (animation off), the first start shows its
// welcome instead of shaking.
void DesktopSessionTest::secondStart_stillBinShowsItsWelcome()
{
    Session session(Kind::Lock);
    session.store()->setValue(QStringLiteral("animation"), 2);
    QProcess &first = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(first), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(first).contains(holdsLine(Kind::Lock)), kTimeoutMs);
    QVERIFY(harness::visibleWindows(kWelcomeName, first.processId()).isEmpty());

    QProcess &later = session.start();
    QVERIFY(later.waitForFinished(kStartTimeoutMs));
    QVERIFY2(endedWithZero(later), qPrintable(session.log(later)));
    QTRY_VERIFY_WITH_TIMEOUT(!harness::visibleWindows(kWelcomeName, first.processId()).isEmpty(),
                             kTimeoutMs);
    QVERIFY(!session.log(first).contains(QStringLiteral("the bin shakes")));
}

void DesktopSessionTest::killedFirst_neverBlocksTheNext_data()
{
    sessionKinds();
}

// A crash leaves the lock file and the socket behind (and, with a bus,
// nothing): the next start takes the session all the same.
void DesktopSessionTest::killedFirst_neverBlocksTheNext()
{
    QFETCH(Kind, kind);
    Session session(kind);
    QProcess &first = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(first), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(first).contains(holdsLine(kind)), kTimeoutMs);
    first.kill();
    QVERIFY(first.waitForFinished(kTimeoutMs));
    if (kind != Kind::Bus) {
        const QDir locks(session.lockDirectory());
        QVERIFY2(locks.exists(QStringLiteral("org.brindlemoor.dregwell.lock")),
                 qPrintable(locks.path()));
        QVERIFY(locks.exists(QStringLiteral("org.brindlemoor.dregwell.socket")));
    }

    QProcess &next = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(next), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(next).contains(holdsLine(kind)), kTimeoutMs);
    // ...and hands over in turn.
    QProcess &later = session.start();
    QVERIFY(later.waitForFinished(kStartTimeoutMs));
    QVERIFY2(endedWithZero(later), qPrintable(session.log(later)));
    QCOMPARE(harness::visibleWindows(kBinName).size(), 1);
}

void DesktopSessionTest::twoStartsAtOnce_giveOneBin_data()
{
    sessionKinds();
}

// Which of the two wins is up to the bus or the kernel; that one wins, and the
// other hands over to it, is not. A few rounds, since each can go either way.
void DesktopSessionTest::twoStartsAtOnce_giveOneBin()
{
    QFETCH(Kind, kind);
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        Session session(kind);
        QProcess &one = session.start();
        QProcess &other = session.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            (one.state() == QProcess::NotRunning) != (other.state() == QProcess::NotRunning),
            kStartTimeoutMs);
        QProcess &ended = one.state() == QProcess::NotRunning ? one : other;
        QProcess &kept = &ended == &one ? other : one;
        QVERIFY2(endedWithZero(ended), qPrintable(session.log(ended)));
        QTRY_VERIFY_WITH_TIMEOUT(showsBin(kept), kStartTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(session.log(kept).contains(holdsLine(kind)), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            session.log(kept).contains(QStringLiteral("a later start handed over")), kTimeoutMs);
        QCOMPARE(harness::visibleWindows(kBinName).size(), 1);
    }
}

void DesktopSessionTest::tray_leftClickOpensTheMenu_data()
{
    QTest::addColumn<bool>("trayFirst");
    QTest::newRow("a tray before the program") << true;
    // As at a login where the panel starts after the program.
    QTest::newRow("a tray after the program") << false;
}

// The icon has nothing of its own to show: a left click opens the same menu
// as a right click, here followed by its "About dregwell" (mnemonic a).
void DesktopSessionTest::tray_leftClickOpensTheMenu()
{
    QFETCH(bool, trayFirst);
    std::optional<Tray> tray;
    if (trayFirst) {
        tray.emplace();
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), kTimeoutMs);
    }
    Session session(Kind::Lock);
    QProcess &toy = session.start();
    if (!trayFirst) {
        QTRY_VERIFY_WITH_TIMEOUT(showsBin(toy), kStartTimeoutMs);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        tray.emplace();
    }
    QRect icon;
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = Tray::icon(toy)).isEmpty(), kStartTimeoutMs);

    QVERIFY(openMenu(toy, icon.center(), 1, 2));
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    QTRY_COMPARE_WITH_TIMEOUT(
        harness::visibleWindows(QStringLiteral("^About dregwell$"), toy.processId()).size(), 1,
        kTimeoutMs);
}

// The autostart entry removed by hand while the program runs: the menu's
// "Start at login" (mnemonic l) shows it off, so that the next click turns it
// on, as the user means, rather than off again.
void DesktopSessionTest::menu_followsWhatChangedElsewhere()
{
    Session session(Kind::Lock);
    QProcess &toy = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(toy), kStartTimeoutMs);
    const QString entry =
        session.path("config") + QStringLiteral("/autostart/org.brindlemoor.dregwell.desktop");
    for (int round = 0; round < 2; ++round) {
        // Apart by more than the double-click distance: a second click soon after
        // at the same place is a double-click, which opens no menu.
        QVERIFY(openMenu(toy, kBinCentre + QPoint(0, 12 * round), 3));
        xdotool({QStringLiteral("key"), QStringLiteral("l")});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(entry), kTimeoutMs);
        QVERIFY(QFile::remove(entry));
    }
}

// What a stand-in xdg-open does: it answers for trash:/// and for folders
// (file:// urls) as the desktop's handlers would, and notes what it opened.
enum class Handlers { NoXdgOpen, None, FoldersOnly };

void DesktopSessionTest::open_withNothingToOpenTheTrash_says_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<Handlers>("handlers");
    QTest::newRow("double-click, no xdg-open") << false << Handlers::NoXdgOpen;
    QTest::newRow("menu entry, no xdg-open") << true << Handlers::NoXdgOpen;
    QTest::newRow("xdg-open finds no program") << false << Handlers::None;
    QTest::newRow("xdg-open opens folders only") << false << Handlers::FoldersOnly;
}

// A bare window-manager session: no file manager, no browser, and xdg-open
// missing or with nothing to hand the url to (it then exits with 3).
void DesktopSessionTest::open_withNothingToOpenTheTrash_says()
{
    QFETCH(bool, fromMenu);
    QFETCH(Handlers, handlers);
    Session session(Kind::Lock);
    const QString programs = session.path("programs");
    const QString opened = session.path("opened");
    QVERIFY(QDir().mkpath(programs));
    if (handlers != Handlers::NoXdgOpen) {
        QFile xdgOpen(programs + QStringLiteral("/xdg-open"));
        QVERIFY(xdgOpen.open(QIODevice::WriteOnly));
        xdgOpen.write("#!/bin/sh\n");
        if (handlers == Handlers::FoldersOnly)
            xdgOpen.write("case \"$1\" in file://*) echo \"$1\" >> '" + QFile::encodeName(opened)
                          + "'; exit 0;; esac\n");
        xdgOpen.write("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        xdgOpen.close();
        QVERIFY(xdgOpen.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    session.environment().insert(QStringLiteral("PATH"), programs);
    session.environment().remove(QStringLiteral("BROWSER"));
    session.environment().remove(QStringLiteral("DEFAULT_BROWSER"));
    QProcess &toy = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(toy), kStartTimeoutMs);

    if (fromMenu) {
        // Its "Open the bin" (mnemonic o).
        QVERIFY(openMenu(toy, kBinCentre, 3));
        xdotool({QStringLiteral("key"), QStringLiteral("o")});
    } else {
        xdotool({QStringLiteral("mousemove"), QString::number(kBinCentre.x()),
                 QString::number(kBinCentre.y()), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }
    QTRY_VERIFY_WITH_TIMEOUT(session.log(toy).contains(QStringLiteral("nothing here opens trash:///")),
                             kTimeoutMs);
    if (handlers == Handlers::FoldersOnly) {
        // The folder of the trashed files instead, and nothing to tell.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), kTimeoutMs);
        QFile record(opened);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QUrl(QString::fromUtf8(record.readAll().trimmed())).toLocalFile(),
                 session.path("data") + QStringLiteral("/Trash/files"));
        QVERIFY(!session.log(toy).contains(QStringLiteral("telling the user")));
        return;
    }
    QStringList message;
    QTRY_COMPARE_WITH_TIMEOUT(
        (message = harness::visibleWindows(QStringLiteral("^Open the bin$"), toy.processId())).size(),
        1, kTimeoutMs);
    // Kept above as the bin is, or the bin would hide it where they meet.
    QVERIFY(harness::runTool(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), message.first(), QStringLiteral("_NET_WM_STATE")})
                .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    QCOMPARE(toy.state(), QProcess::Running);
}

int main(int argc, char **argv)
{
    return harness::runOnXvfb(QSize(1024, 768), [&] {
        QApplication app(argc, argv);
        DesktopSessionTest test;
        QTest::setMainSourcePath(__FILE__, QT_TESTCASE_BUILDDIR);
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_desktop_session.moc"
