// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"
#include "job_cost.h"
#include "preview_options.h"
#include "preview_render.h"
#include "preview_text.h"
#include "preview_window.h"

#include <user_language.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Starts the preview program, chooses its application object and turns the outcome into an exit
// status. The raw arguments are scanned for --window before any parser exists, because the kind of
// application has to be settled first. main begins with a QCoreApplication and, for a window,
// swaps it for a QApplication once the display check passes. run then parses the command line and
// either hands the options to writePreview or shows a PreviewWindow.
bool wantsWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0)
            return true;
    return false;
}

// What --help says above the options: the program's limits, from the job's cost, and its
// exit statuses.
QString programDescription()
{
    //: %1 and %2 are amounts such as 2.0 GiB
    return PreviewText::tr("Draws dregwell's overlay around a bin icon: the fly swarm, the "
                           "tentacle and the ooze coating.\n"
                           "By default it simulates a few seconds with fixed seeds and writes a "
                           "PNG contact sheet of frames.\n"
                           "It refuses a job that would need more than %1 of memory or %2 of disk "
                           "(it works out both before it\n"
                           "starts), and it writes only regular files: never a device, a FIFO, a "
                           "directory or a read-only file.\n"
                           "Exit status: 0 on success; 2 for a bad option or a job beyond those "
                           "limits; 1 when an image cannot be\n"
                           "written or allocated, or when --window finds no display.")
        .arg(formatBytes(kMemoryLimit), formatBytes(kDiskLimit));
}

int run(QCoreApplication &app)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(programDescription());
    addPreviewOptions(parser);
    // parse, unlike process, returns on a bad option, so the program can print its own hint and
    // exit with 2. It also leaves help and version to be handled here.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "dregwell_preview: " << parser.errorText() << "\n"
            << PreviewText::tr("Try 'dregwell_preview --help'.") << Qt::endl;
        return kExitBadOption;
    }
    // showHelp and showVersion end the process, so a bad value beside --help is not reported.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    QString error;
    const std::optional<PreviewOptions> options = readPreviewOptions(parser, &error);
    if (!options) {
        err << "dregwell_preview: " << error << Qt::endl;
        return kExitBadOption;
    }

    // writePreview checks the cost itself; the window has to be checked below, before its
    // constructor runs.
    if (!options->window)
        return writePreview(*options, out, err);
    const QString beyondLimits = costBeyondLimits(
        estimateJobCost(*options, OverlayRenderer::frameSizeFor(options->iconSide)));
    if (!beyondLimits.isEmpty()) {
        err << "dregwell_preview: " << beyondLimits << Qt::endl;
        return kExitBadOption;
    }
    PreviewWindow window(*options);
    window.show();
    // The event loop starts only with a frame to show. The second hasFrame call reports a frame
    // missing at the start as well as one missing after the loop.
    const int status = window.hasFrame() ? app.exec() : kExitFailure;
    if (!window.hasFrame())
        err << "dregwell_preview: "
            << PreviewText::tr("cannot allocate a frame of %1x%2 pixels: out of memory")
                   .arg(window.frameSize().width())
                   .arg(window.frameSize().height())
            << Qt::endl;
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Writing images needs no display; only the window does, and Qt aborts
    // when it finds none. The window's application replaces the first one,
    // which speaks the user's language while the display is checked.
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    UserLanguage language;
    language.install();
    if (wantsWindow(argc, argv)) {
        QString why;
        if (!displayLooksUsable(&why)) {
            QTextStream(stderr) << "dregwell_preview: " << why << Qt::endl;
            return kExitFailure;
        }
        // Fetched while the first application and its translations are still in place.
        const QString noWindowSystem = noWindowSystemAnswered();
        // Qt allows one application object at a time, so the old one must be gone before the
        // lambda makes the next.
        app.reset();
        app = openWindowSystem([&] { return std::make_unique<QApplication>(argc, argv); },
                               noWindowSystem);
        // Qt keeps installed translators with the application object, so the new one needs them
        // installed again.
        language.install();
    }
    QCoreApplication::setApplicationName(QStringLiteral("dregwell_preview"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DREGWELL_VERSION));
    // Covers everything run allocates, the window included; running out of memory then ends with
    // status 1 instead of an abort.
    try {
        return run(*app);
    } catch (const std::bad_alloc &) {
        QTextStream(stderr) << "dregwell_preview: " << PreviewText::tr("out of memory") << Qt::endl;
        return kExitFailure;
    }
}
