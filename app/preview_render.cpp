/*
 * Runs the simulation through its frames, renders those that are needed and saves them as PNG
 * files. The sheet's file is opened before the simulation starts and held open to the end, while
 * each sequence frame is opened, written and committed within the loop. Every frame advances the
 * scene, but only sequence frames and those picked for the sheet are rendered. The picked images
 * are composed and written last, and errors travel through one string that is printed on the way
 * out.
 */
#include "preview_render.h"

#include "contact_sheet.h"
#include "preview_options.h"

#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Frames of a run from which on the program reports its progress.
constexpr int kLongRun = 150;
// The simulations take steps of at most this many seconds.
constexpr double kLongestStep = 0.05;

// A line rewritten in place reads well on a terminal and badly in a log.
bool errorsGoToATerminal()
{
#ifdef Q_OS_UNIX
    return isatty(fileno(stderr));
#else
    return true;
#endif
}

// Encodes into the temporary file, then commits it over the target. On a failure the caller's
// QSaveFile is left uncommitted, and the old target stays as it was.
bool writeImage(const QImage &image, QSaveFile &file, QString *error)
{
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        *error = QStringLiteral("cannot write '%1': %2").arg(file.fileName(), writer.errorString());
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write '%1': %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

bool openForWriting(QSaveFile &file, QString *error)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    *error = QStringLiteral("cannot write '%1': %2").arg(file.fileName(), file.errorString());
    return false;
}

} // namespace

int writePreview(const PreviewOptions &options, QTextStream &out, QTextStream &err)
{
    QString error;
    auto fail = [&]() {
        err << "dregwell_preview: " << error << Qt::endl;
        return 1;
    };

    // Opening first finds an unwritable path before any time is spent.
    QSaveFile sheetFile(options.output);
    if (!openForWriting(sheetFile, &error))
        return fail();
    const QDir sequence(options.sequenceDirectory);
    if (!options.sequenceDirectory.isEmpty() && !QDir().mkpath(options.sequenceDirectory)) {
        error = QStringLiteral("cannot create the directory '%1'").arg(options.sequenceDirectory);
        return fail();
    }

    const OverlayRenderer renderer(options.iconSide);
    OverlayScene scene(renderer.geometry(), options.seed, options.elements);
    scene.setFill(options.fill);
    scene.setPointer(options.pointer.value_or(QPointF()), options.pointer.has_value());

    // At least one frame: 0.01 s at 30 frames per second rounds to 0 and is raised to 1.
    const int frames = std::max(1, int(std::lround(options.seconds * options.framesPerSecond)));
    const double frameTime = 1.0 / options.framesPerSecond;
    // At 10 frames per second, 0.1 / 0.05 gives 2 steps of 0.05 s. The small subtraction keeps a
    // quotient just above a whole number from adding a step.
    const int substeps = int(std::ceil(frameTime / kLongestStep - 1e-9));
    const int sheetFrames = std::min(options.sheetFrames, frames);
    const bool reportProgress = frames >= kLongRun && errorsGoToATerminal();

    QList<SheetFrame> sheet;
    for (int frame = 1; frame <= frames; ++frame) {
        for (int i = 0; i < substeps; ++i)
            scene.step(float(frameTime / substeps));
        // The report flag implies at least 150 frames, so frames / 20 is 7 or more and the modulo
        // has no zero divisor.
        if (reportProgress && (frame % (frames / 20) == 0 || frame == frames)) {
            err << "\rdregwell_preview: frame " << frame << " of " << frames << (frame == frames ? "\n" : "");
            err.flush();
        }
        // The sheet's frames are spread evenly over the run and end with its last.
        const bool onSheet = qint64(frame) * sheetFrames / frames != qint64(frame - 1) * sheetFrames / frames;
        if (options.sequenceDirectory.isEmpty() && !onSheet)
            continue;
        const QImage image = renderer.render(scene.frame());
        if (!options.sequenceDirectory.isEmpty()) {
            // Padded to four digits, as in frame-0001.png, so names sort in frame order up to
            // 9999.
            QSaveFile file(sequence.filePath(QStringLiteral("frame-%1.png").arg(frame, 4, 10, QLatin1Char('0'))));
            if (!openForWriting(file, &error) || !writeImage(image, file, &error))
                return fail();
        }
        if (onSheet)
            sheet.append({image, double(frame) / frames});
    }

    const QImage contactSheet = composeContactSheet(sheet, options.sheetColumns);
    if (!writeImage(contactSheet, sheetFile, &error))
        return fail();
    out << "dregwell_preview: wrote " << QDir::toNativeSeparators(options.output) << " (" << contactSheet.width()
        << "x" << contactSheet.height() << ", " << sheet.size() << " frames of " << options.seconds << " s at fill "
        << options.fill << ")";
    if (!options.sequenceDirectory.isEmpty())
        out << " and " << frames << " frames into " << QDir::toNativeSeparators(options.sequenceDirectory);
    out << Qt::endl;
    return 0;
}
