// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_render.h"

#include "contact_sheet.h"
#include "image_file.h"
#include "job_cost.h"
#include "preview_options.h"
#include "preview_text.h"

#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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
// Where no terminal shows the progress, a line at most this often.
constexpr qint64 kLogIntervalMs = 5000;
// The simulations take steps of at most this many seconds.
constexpr double kLongestStep = 0.05;
const QByteArray kFrameFormat = QByteArrayLiteral("png");

// A line rewritten in place reads well on a terminal and badly in a log.
bool errorsGoToATerminal()
{
#ifdef Q_OS_UNIX
    return isatty(fileno(stderr));
#else
    return true;
#endif
}

// Tells how far a long run is: on a terminal in one line rewritten in place,
// elsewhere in a line at the first frame, every few seconds and at the last.
// The clock only paces the lines.
class ProgressReport
{
public:
    ProgressReport(int frames, QTextStream &err)
        : m_frames(frames)
        , m_err(err)
        , m_enabled(frames >= kLongRun)
        , m_terminal(errorsGoToATerminal())
    {}

    void frameDone(int frame)
    {
        if (!m_enabled)
            return;
        const bool last = frame == m_frames;
        if (m_terminal) {
            if (frame % (m_frames / 20) == 0 || last)
                m_err << "\rdregwell_preview: " << framesDone(frame) << (last ? "\n" : "");
        } else if (frame == 1 || last || m_sinceLine.elapsed() >= kLogIntervalMs) {
            m_err << "dregwell_preview: " << framesDone(frame) << "\n";
            m_sinceLine.start();
        }
        m_err.flush();
    }

private:
    QString framesDone(int frame) const
    {
        return PreviewText::tr("frame %1 of %2").arg(frame).arg(m_frames);
    }

    int m_frames;
    QTextStream &m_err;
    bool m_enabled;
    bool m_terminal;
    QElapsedTimer m_sinceLine;
};

QString frameFileName(int frame)
{
    return QStringLiteral("frame-%1.png").arg(frame, 4, 10, QLatin1Char('0'));
}

QString absolute(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The path with symbolic links resolved as far as it exists.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool sheetInSequence(const PreviewOptions &options)
{
    return resolved(QFileInfo(options.output).absolutePath())
        == resolved(options.sequenceDirectory);
}

// The sheet and the sequence must not take each other's place.
bool sheetClearOfSequence(const PreviewOptions &options, QString *error)
{
    if (resolved(options.output) == resolved(options.sequenceDirectory)) {
        *error = PreviewText::tr("--output and --sequence name the same path '%1'")
                     .arg(options.output);
        return false;
    }
    if (!sheetInSequence(options))
        return true;
    const QString name = QFileInfo(options.output).fileName();
    const QString prefix = QStringLiteral("frame-");
    bool ok = false;
    const int frame = name.startsWith(prefix)
        ? name.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toInt(&ok)
        : 0;
    if (ok && frame >= 1 && frame <= options.frameCount() && frameFileName(frame) == name) {
        *error = PreviewText::tr(
                     "--output '%1' would replace a frame of --sequence '%2'; choose another name")
                     .arg(options.output, options.sequenceDirectory);
        return false;
    }
    return true;
}

// Every file the run will write may be written, and the sequence's directory
// is a directory or can be made; nothing is created.
bool checkSequenceTargets(const PreviewOptions &options, QString *error)
{
    const QFileInfo directory(options.sequenceDirectory);
    if (!directory.exists())
        return true;
    if (!directory.isDir()) {
        *error = PreviewText::tr("cannot write frames into '%1': it is not a directory")
                     .arg(QDir::toNativeSeparators(options.sequenceDirectory));
        return false;
    }
    const QDir frames(options.sequenceDirectory);
    if (!tryImageTarget(frames.filePath(frameFileName(1)), error))
        return false;
    for (int frame = 2; frame <= options.frameCount(); ++frame)
        if (!canWriteImageAt(frames.filePath(frameFileName(frame)), error))
            return false;
    return true;
}

QString cannotAllocate(const QString &what, const QSize &size)
{
    //: %1 is "a frame" or "the contact sheet", %4 an amount such as 2.0 GiB
    return PreviewText::tr("cannot allocate %1 of %2x%3 pixels (%4): out of memory")
        .arg(what)
        .arg(size.width())
        .arg(size.height())
        .arg(formatBytes(4.0 * size.width() * size.height()));
}

} // namespace

int writePreview(const PreviewOptions &options, QTextStream &out, QTextStream &err)
{
    QString error;
    auto fail = [&](int status) {
        err << "dregwell_preview: " << error << Qt::endl;
        return status;
    };

    const QString beyondLimits = costBeyondLimits(
        estimateJobCost(options, OverlayRenderer::frameSizeFor(options.iconSide)));
    if (!beyondLimits.isEmpty()) {
        error = beyondLimits;
        return fail(kExitBadOption);
    }
    const bool sequence = !options.sequenceDirectory.isEmpty();
    if (sequence && !sheetClearOfSequence(options, &error))
        return fail(kExitBadOption);
    // A sheet among the frames can only be tried once their directory is made.
    const bool sheetAwaitsSequence = sequence && sheetInSequence(options)
        && !QFileInfo::exists(options.sequenceDirectory);
    if ((sequence && !checkSequenceTargets(options, &error))
        || (!sheetAwaitsSequence && !tryImageTarget(options.output, &error)))
        return fail(kExitFailure);
    if (sequence && !QDir().mkpath(options.sequenceDirectory)) {
        error = PreviewText::tr("cannot create the directory '%1'")
                    .arg(QDir::toNativeSeparators(options.sequenceDirectory));
        return fail(kExitFailure);
    }
    if (sheetAwaitsSequence && !tryImageTarget(options.output, &error))
        return fail(kExitFailure);
    const QByteArray sheetFormat = imageFormatForName(options.output);

    const OverlayRenderer renderer(options.iconSide, 1, options.seed);
    OverlayScene scene(renderer.geometry(), options.seed, options.elements);
    scene.setFill(options.fill);
    scene.setPointer(options.pointer.value_or(QPointF()), options.pointer.has_value());

    const int frames = options.frameCount();
    const double frameTime = 1.0 / options.framesPerSecond;
    const int substeps = int(std::ceil(frameTime / kLongestStep - 1e-9));
    const int sheetFrames = std::min(options.sheetFrames, frames);
    const QDir sequenceDirectory(options.sequenceDirectory);
    ProgressReport progress(frames, err);

    QList<SheetFrame> sheet;
    for (int frame = 1; frame <= frames; ++frame) {
        for (int i = 0; i < substeps; ++i)
            scene.step(float(frameTime / substeps));
        // The sheet's frames are spread evenly over the run and end with its last.
        const bool onSheet = qint64(frame) * sheetFrames / frames
            != qint64(frame - 1) * sheetFrames / frames;
        if (sequence || onSheet) {
            const QImage image = renderer.render(scene.frame());
            if (image.isNull()) {
                error = cannotAllocate(PreviewText::tr("a frame"), renderer.frameSize());
                return fail(kExitFailure);
            }
            if (sequence
                && !saveImage(image, sequenceDirectory.filePath(frameFileName(frame)), kFrameFormat,
                              &error))
                return fail(kExitFailure);
            if (onSheet)
                sheet.append({image, double(frame) / frames});
        }
        progress.frameDone(frame);
    }

    const QImage contactSheet = composeContactSheet(sheet, options.sheetColumns);
    if (contactSheet.isNull()) {
        error = cannotAllocate(
            PreviewText::tr("the contact sheet"),
            contactSheetSize(renderer.frameSize(), int(sheet.size()), options.sheetColumns));
        return fail(kExitFailure);
    }
    if (!saveImage(contactSheet, options.output, sheetFormat, &error))
        return fail(kExitFailure);
    //: %1 is the sheet's path, %2x%3 its size in pixels, %n its frames, %4 the seconds
    //: simulated, %5 how full the bin was (0 to 1)
    out << "dregwell_preview: "
        << PreviewText::tr("wrote %1 (%2x%3, %n frame(s) of %4 s at fill %5)", nullptr,
                           int(sheet.size()))
               .arg(absolute(options.output), QString::number(contactSheet.width()),
                    QString::number(contactSheet.height()), QString::number(options.seconds),
                    QString::number(options.fill));
    if (sequence)
        //: Follows the text "wrote ...": %n frames, %1 their directory
        out << PreviewText::tr(" and %n frame(s) into %1", nullptr, frames)
                   .arg(absolute(options.sequenceDirectory));
    out << Qt::endl;
    return 0;
}
