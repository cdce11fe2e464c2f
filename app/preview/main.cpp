// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"
#include "job_cost.h"
#include "preview_options.h"
#include "preview_render.h"
#include "preview_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Starts the program, choosing the kind of application before any option is parsed, and turns each
// outcome into an exit status. main scans the raw arguments for --window, because a window needs a
// QApplication and a display while writing images needs only a QCoreApplication. run then parses
// the options properly and either hands over to writePreview or shows a PreviewWindow and enters
// the event loop.
bool wantsWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0)
            return true;
    return false;
}

int run(QCoreApplication &app)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    addPreviewOptions(parser);
    // parse reports errors instead of ending the process as process would, which lets the program
    // return its own status for a bad option.
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "dregwell_preview: " << parser.errorText() << "\nTry 'dregwell_preview --help'."
            << Qt::endl;
        return kExitBadOption;
    }
    // showHelp and showVersion end the process, so nothing after them runs. They come before the
    // options are read, so help works beside an invalid value.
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

    // writePreview checks the cost limits itself; the check below serves the window alone.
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
    // Without a frame there is nothing to show, so the event loop is not entered. hasFrame is
    // asked again afterwards so that a frame missing after the loop is reported too.
    const int status = window.hasFrame() ? app.exec() : kExitFailure;
    if (!window.hasFrame())
        err << "dregwell_preview: cannot allocate a frame of " << window.frameSize().width() << "x"
            << window.frameSize().height() << " pixels: out of memory" << Qt::endl;
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Writing images needs no display; only the window does, and Qt aborts
    // when it finds none.
    std::unique_ptr<QCoreApplication> app;
    if (wantsWindow(argc, argv)) {
        QString why;
        if (!displayLooksUsable(&why)) {
            QTextStream(stderr) << "dregwell_preview: " << why << Qt::endl;
            return kExitFailure;
        }
        // QApplication keeps a reference to argc, so the lambda captures main's own variable,
        // which outlives app.
        app = openWindowSystem([&] { return std::make_unique<QApplication>(argc, argv); });
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Set before run, because showVersion prints this name and version.
    QCoreApplication::setApplicationName(QStringLiteral("dregwell_preview"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DREGWELL_VERSION));
    // app is declared outside the try block, so it still exists while the handler reports the
    // failure.
    try {
        return run(*app);
    } catch (const std::bad_alloc &) {
        QTextStream(stderr) << "dregwell_preview: out of memory" << Qt::endl;
        return kExitFailure;
    }
}
