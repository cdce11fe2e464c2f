#include "preview_options.h"
#include "preview_render.h"
#include "preview_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

constexpr int kBadOption = 2;

bool wantsWindow(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Writing images needs no display; only the window does.
    std::unique_ptr<QCoreApplication> app;
    if (wantsWindow(argc, argv))
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dregwell_preview"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DREGWELL_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    addPreviewOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "dregwell_preview: " << parser.errorText() << "\nTry 'dregwell_preview --help'." << Qt::endl;
        return kBadOption;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    QString error;
    const std::optional<PreviewOptions> options = readPreviewOptions(parser, &error);
    if (!options) {
        err << "dregwell_preview: " << error << Qt::endl;
        return kBadOption;
    }

    if (!options->window)
        return writePreview(*options, out, err);
    PreviewWindow window(*options);
    window.show();
    return app->exec();
}
