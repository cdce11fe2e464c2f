// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_toy.h"
#include "single_instance.h"

#include <autostart_entry.h>
#include <user_language.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTextStream>

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Exit statuses. Help, version and a start handed over to a running instance end with 0.
constexpr int kNoDisplay = 1;
constexpr int kBadOption = 2;

// The overlay needs X11 (directly or through XWayland): placing a window,
// keeping it above and shaping its input are not open to Wayland clients
// without layer-shell, which this Qt lacks.
bool chooseX11(QString *why)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        *why = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            ? QCoreApplication::translate("dregwell", "no display: DISPLAY is not set")
            : QCoreApplication::translate(
                "dregwell",
                "no X display: DISPLAY is not set, and this Wayland session offers no XWayland");
        return false;
    }
    int screen = 0;
    // A trial connection, because QApplication aborts the process when its platform plugin cannot
    // connect, leaving no chance for this message and exit status. xcb_connect returns an object
    // even on failure, so the error has to be asked for and the object is released either way.
    xcb_connection_t *c = xcb_connect(display.constData(), &screen);
    const bool reachable = c && !xcb_connection_has_error(c);
    xcb_disconnect(c);
    if (!reachable) {
        //: %1 is the X display's name, such as :0
        *why = QCoreApplication::translate("dregwell", "cannot open the display %1")
                   .arg(QString::fromLocal8Bit(display));
        return false;
    }
    // Qt reads this when the QApplication is constructed, so it must be set before then. It
    // replaces a value the user set, and keeps Qt from picking Wayland in a session that offers
    // both.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// The signal handler writes to end 1 and the event loop watches end 0.
int g_quitPipe[2] = {-1, -1};

// Runs as a signal handler, where only async-signal-safe calls such as write() are allowed;
// calling Qt from here could deadlock or corrupt its state.
void requestQuit(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_quitPipe[1], &byte, 1);
}

// A session ending sends SIGTERM: quit through the event loop so that the
// settings are written out.
void quitOnTerminate(QCoreApplication &app)
{
    // Without the pair no handler is installed, and both signals keep their default action of
    // ending the process at once.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = requestQuit;
    sigemptyset(&action.sa_mask);
    // Installed last, so that the sockets and the notifier exist before a signal can use them.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // Help and version need no display: answer them before opening one, from an
    // application object of their own that already speaks the user's language.
    QStringList arguments;
    // Copied while argv is still whole: Qt's application constructors take out the options they
    // recognise.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setApplicationName(QStringLiteral("dregwell"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DREGWELL_VERSION));
    // Optional so that it can be destroyed early: only one application object may exist at a time,
    // and a QApplication follows.
    std::optional<QCoreApplication> commandLine(std::in_place, argc, argv);
    UserLanguage language;
    language.install();
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "dregwell",
        "A rubbish bin on the desktop that comes alive as the trash fills: flies, a tentacle and "
        "ooze.\n"
        "Drag the bin to move it, drop files on it to trash them, double-click to open the trash,\n"
        "right-click for the menu. Needs an X11 display (or XWayland)."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Fixed seed for the animation."),
                            QStringLiteral("n"));
    seed.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption reportStartup(
        QStringLiteral("report-startup"),
        QStringLiteral("Print the time from start to the first frame."));
    reportStartup.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({seed, reportStartup});
    // parse() only reports errors, where process() would exit with a status of its own. It does
    // not act on help or version either, hence the checks below; showHelp() and showVersion() end
    // the process and do not return.
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << "dregwell: " << parser.errorText() << "\n"
                            << QCoreApplication::translate("dregwell", "Try 'dregwell --help'.")
                            << "\n";
        return kBadOption;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    QString why;
    if (!chooseX11(&why)) {
        QTextStream(stderr) << "dregwell: " << why << "\n";
        return kNoDisplay;
    }
    // Must go before the QApplication is made. Installed translators are held by the application
    // object, so the language is installed again on the new one.
    commandLine.reset();
    QApplication app(argc, argv);
    language.install();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(dregwell::kApplicationId));
    // Closing a window such as the welcome must not end the toy; that takes a quit(), as the
    // signal notifier makes.
    app.setQuitOnLastWindowClosed(false);
    quitOnTerminate(app);
    SingleInstance session;
    // Claimed before the toy is built, so that a start handed over never shows a second bin.
    if (session.claim() == SingleInstance::Claim::HandedOver)
        return 0;
    DesktopToy::Options options;
    // Without the option, or with text that is no number, this is 0, which asks for a new seed.
    options.seed = parser.value(seed).toUInt();
    options.reportStartup = parser.isSet(reportStartup);
    DesktopToy toy(options);
    QObject::connect(&session, &SingleInstance::activated, &toy, &DesktopToy::present);
    toy.show();
    // Once the loop ends, the toy is destroyed first, then the session, then the application, so
    // the toy's destructor still has a live application.
    return app.exec();
}
