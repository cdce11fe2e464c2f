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
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "dregwell_preview: " << parser.errorText() << "\n"
            << PreviewText::tr("Try 'dregwell_preview --help'.") << Qt::endl;
        return kExitBadOption;
    }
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
        const QString noWindowSystem = noWindowSystemAnswered();
        app.reset();
        app = openWindowSystem([&] { return std::make_unique<QApplication>(argc, argv); },
                               noWindowSystem);
        language.install();
    }
    QCoreApplication::setApplicationName(QStringLiteral("dregwell_preview"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DREGWELL_VERSION));
    try {
        return run(*app);
    } catch (const std::bad_alloc &) {
        QTextStream(stderr) << "dregwell_preview: " << PreviewText::tr("out of memory") << Qt::endl;
        return kExitFailure;
    }
}
