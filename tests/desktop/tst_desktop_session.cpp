// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program within a user's session: one bin however often it is
// started, with a session bus and without one, and what the user is told when
// nothing on the desktop opens the trash. The real dregwell on its own X
// server, each test in a temporary home, watched through its log and the
// windows it shows.

#include "desktop_harness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using harness::kTimeoutMs;

const QPoint kBinCentre(400, 300);
const QString kBinName = QStringLiteral("^dregwell$");
// A start under the sanitizers takes a few seconds of its own.
constexpr int kStartTimeoutMs = 3 * kTimeoutMs;

// A user's session in a temporary home: the runs of dregwell in it, and a
// session bus of its own when asked for.
class Session
{
public:
    explicit Session(bool withBus)
    {
        m_environment = m_home.environment();
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("dregwell.desktop=true"));
        if (withBus) {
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
QString holdsLine(bool bus)
{
    return bus ? QStringLiteral("holds org.brindlemoor.dregwell on the session bus")
               : QStringLiteral("holds the lock");
}

void xdotool(const QStringList &args)
{
    harness::runTool(QStringLiteral("xdotool"), args);
}

} // namespace

class DesktopSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStart_handsOverAndExits_data();
    void secondStart_handsOverAndExits();
    void killedFirst_neverBlocksTheNext_data();
    void killedFirst_neverBlocksTheNext();
    void twoStartsAtOnce_giveOneBin_data();
    void twoStartsAtOnce_giveOneBin();
    void open_withNothingToOpenTheTrash_says_data();
    void open_withNothingToOpenTheTrash_says();
};

static void sessionKinds()
{
    QTest::addColumn<bool>("bus");
    QTest::newRow("session bus") << true;
    QTest::newRow("no bus, a lock") << false;
}

void DesktopSessionTest::secondStart_handsOverAndExits_data()
{
    sessionKinds();
}

void DesktopSessionTest::secondStart_handsOverAndExits()
{
    QFETCH(bool, bus);
    Session session(bus);
    QCOMPARE(session.hasBus(), bus);
    QProcess &first = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(first), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(first).contains(holdsLine(bus)), kTimeoutMs);

    // A second and a third start: each hands over to the first, which shows
    // where its bin is, and ends with status 0.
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
}

void DesktopSessionTest::killedFirst_neverBlocksTheNext_data()
{
    sessionKinds();
}

// A crash leaves the lock file and the socket behind (and, with a bus,
// nothing): the next start takes the session all the same.
void DesktopSessionTest::killedFirst_neverBlocksTheNext()
{
    QFETCH(bool, bus);
    Session session(bus);
    QProcess &first = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(first), kStartTimeoutMs);
    first.kill();
    QVERIFY(first.waitForFinished(kTimeoutMs));
    if (!bus) {
        const QDir runtime(session.path("runtime"));
        QVERIFY(runtime.exists(QStringLiteral("org.brindlemoor.dregwell.lock")));
        QVERIFY(runtime.exists(QStringLiteral("org.brindlemoor.dregwell.socket")));
    }

    QProcess &next = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(next), kStartTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(next).contains(holdsLine(bus)), kTimeoutMs);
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
    QFETCH(bool, bus);
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        Session session(bus);
        QProcess &one = session.start();
        QProcess &other = session.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            (one.state() == QProcess::NotRunning) != (other.state() == QProcess::NotRunning),
            kStartTimeoutMs);
        QProcess &ended = one.state() == QProcess::NotRunning ? one : other;
        QProcess &kept = &ended == &one ? other : one;
        QVERIFY2(endedWithZero(ended), qPrintable(session.log(ended)));
        QTRY_VERIFY_WITH_TIMEOUT(showsBin(kept), kStartTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(session.log(kept).contains(holdsLine(bus)), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            session.log(kept).contains(QStringLiteral("a later start handed over")), kTimeoutMs);
        QCOMPARE(harness::visibleWindows(kBinName).size(), 1);
    }
}

void DesktopSessionTest::open_withNothingToOpenTheTrash_says_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("double-click") << false;
    QTest::newRow("menu entry") << true;
}

// A bare window-manager session: no file manager, no xdg-open, no browser.
void DesktopSessionTest::open_withNothingToOpenTheTrash_says()
{
    QFETCH(bool, fromMenu);
    Session session(false);
    QVERIFY(QDir().mkpath(session.path("no-programs")));
    session.environment().insert(QStringLiteral("PATH"), session.path("no-programs"));
    session.environment().remove(QStringLiteral("BROWSER"));
    session.environment().remove(QStringLiteral("DEFAULT_BROWSER"));
    QProcess &toy = session.start();
    QTRY_VERIFY_WITH_TIMEOUT(showsBin(toy), kStartTimeoutMs);

    const QString x = QString::number(kBinCentre.x());
    const QString y = QString::number(kBinCentre.y());
    if (fromMenu) {
        xdotool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("3")});
        QTest::qWait(300);
        xdotool({QStringLiteral("key"), QStringLiteral("o")});
    } else {
        xdotool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        harness::visibleWindows(QStringLiteral("^Open the bin$"), toy.processId()).size(), 1,
        kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(session.log(toy).contains(QStringLiteral("nothing here opens trash:///")),
                             kTimeoutMs);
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
