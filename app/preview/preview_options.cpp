// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_options.h"

#include "image_file.h"
#include "preview_text.h"

#include <overlay_elements.h>

#include <QCommandLineParser>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {

// Declares the command line options and turns their texts into a checked PreviewOptions.
// addPreviewOptions must run on the parser before it parses; readPreviewOptions then starts from
// the struct's defaults, checks one option after another and stops at the first bad one. The read
// helpers share a convention: true means the value was stored or the default stands, false means
// *error holds the text to print. With several bad options, the order of the checks decides which
// one the user hears about.
constexpr int kMaxIconSide = 1024;
constexpr double kMaxSeconds = 600;
// With kMaxSeconds this caps a run at 600 * 240 = 144000 frames, well within the int that
// frameCount returns.
constexpr int kMaxFramesPerSecond = 240;
// Bounds --columns as well as --frames.
constexpr int kMaxSheetFrames = 64;

// The names have no leading dashes and are not translated. Declaration, lookup and error texts
// share them, so an option is renamed in one place.
const QString kFill = QStringLiteral("fill");
const QString kSize = QStringLiteral("size");
const QString kSeconds = QStringLiteral("seconds");
const QString kFps = QStringLiteral("fps");
const QString kSeed = QStringLiteral("seed");
const QString kInfestation = QStringLiteral("infestation");
const QString kPointer = QStringLiteral("pointer");
const QString kFrames = QStringLiteral("frames");
const QString kColumns = QStringLiteral("columns");
const QString kOutput = QStringLiteral("output");
const QString kSequence = QStringLiteral("sequence");
const QString kWindow = QStringLiteral("window");

// Builds texts such as "--fps must be a whole number from 1 to 240, not '0'". The three-argument
// arg fills all places in one pass, so a value that itself contains %1 is printed as typed.
QString invalid(const QString &option, const QString &value, const QString &expected)
{
    //: %1 is an option's name, %2 what it takes (as the texts after "must be" say it), %3
    //: the value given
    return PreviewText::tr("--%1 must be %2, not '%3'").arg(option, expected, value);
}

// An option that was not given counts as success and leaves *result alone, which keeps the
// default. Both bounds are inclusive.
bool readInt(const QCommandLineParser &parser, const QString &option, int low, int high,
             int *result, QString *error)
{
    if (!parser.isSet(option))
        return true;
    const QString text = parser.value(option);
    bool ok = false;
    const int value = text.toInt(&ok);
    // ok is false for an empty text, for 12.5 and for a number too large for int, so none of these
    // reaches *result.
    if (!ok || value < low || value > high) {
        *error = invalid(option, text,
                         PreviewText::tr("a whole number from %1 to %2").arg(low).arg(high));
        return false;
    }
    *result = value;
    return true;
}

bool readInfestation(const QString &text, OverlayElements *elements, QString *error)
{
    // An empty optional means the text was not understood; *elements then keeps its value.
    const std::optional<OverlayElements> chosen = parseOverlayElements(text);
    if (!chosen) {
        *error = invalid(kInfestation, text,
                         PreviewText::tr("a list of flies, tentacle and ooze, or all or none"));
        return false;
    }
    *elements = *chosen;
    return true;
}

bool readPointer(const QString &text, std::optional<QPointF> *pointer, QString *error)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false;
    bool okY = false;
    // Anything but two parts, such as "10" or "1,2,3", skips the conversion and leaves okX and okY
    // false, so the one test below catches it.
    const double x = parts.size() == 2 ? parts[0].trimmed().toDouble(&okX) : 0;
    const double y = parts.size() == 2 ? parts[1].trimmed().toDouble(&okY) : 0;
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y)) {
        *error = invalid(kPointer, text, PreviewText::tr("a position x,y in frame pixels"));
        return false;
    }
    *pointer = QPointF(x, y);
    return true;
}

QString writableSuffixes()
{
    // Asked of Qt at run time, because the formats depend on the image plugins installed.
    QStringList suffixes;
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        suffixes << QString::fromLatin1(format);
    return suffixes.join(QStringLiteral(", "));
}

bool readOutput(const QCommandLineParser &parser, QString *output, QString *error)
{
    if (!parser.isSet(kOutput))
        return true;
    *output = parser.value(kOutput);
    // This test must come before the format test: imageFormatForName answers png for a name
    // without a suffix, so an empty name would pass there.
    if (output->isEmpty()) {
        *error = PreviewText::tr("--output must name a file");
        return false;
    }
    if (imageFormatForName(*output).isEmpty()) {
        *error = invalid(
            kOutput, *output,
            PreviewText::tr("an image file ending in one of %1").arg(writableSuffixes()));
        return false;
    }
    return true;
}

} // namespace

int PreviewOptions::frameCount() const
{
    // Rounds to the nearest frame: 4 s at 30 per second gives 120, and 0.01 s gives 0.3, rounded
    // to 0 and raised to 1. Callers may therefore divide by the count.
    return std::max(1, int(std::lround(seconds * framesPerSecond)));
}

void addPreviewOptions(QCommandLineParser &parser)
{
    // main looks these two up by the names help and version.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        // The texts in angle brackets after an option (its value's names) are translated;
        // the option names and the words flies, tentacle, ooze, all and none are not.
        {kFill, PreviewText::tr("How full the bin is, from 0 to 1 (default 1)."),
         PreviewText::tr("level")},
        {kSize, PreviewText::tr("Side of the bin icon in pixels (default 96)."),
         PreviewText::tr("pixels")},
        {kSeconds, PreviewText::tr("Seconds to simulate (default 4)."),
         PreviewText::tr("seconds")},
        {kFps, PreviewText::tr("Frames per second (default 30)."), PreviewText::tr("rate")},
        {kSeed, PreviewText::tr("Seed of the fly swarm (default 12345)."),
         PreviewText::tr("number")},
        {kInfestation,
         PreviewText::tr("What to show: a comma-separated list of flies, tentacle and ooze, or all "
                         "(default) or none."),
         PreviewText::tr("list")},
        {kPointer, PreviewText::tr("Pointer position in frame pixels (default: no pointer)."),
         PreviewText::tr("x,y")},
        {kFrames, PreviewText::tr("Frames on the contact sheet (default 8)."),
         PreviewText::tr("count")},
        {kColumns, PreviewText::tr("Columns of the contact sheet (default 4)."),
         PreviewText::tr("count")},
        {{QStringLiteral("o"), kOutput},
         PreviewText::tr("Contact sheet to write (default preview.png in the current directory); "
                         "its suffix chooses "
                         "the format (png, jpg, bmp, ...; PNG without a suffix)."),
         PreviewText::tr("file")},
        {kSequence,
         PreviewText::tr(
             "Also write every frame as frame-0001.png, ... into this directory, made if missing."),
         PreviewText::tr("directory")},
        {kWindow, PreviewText::tr("Show the overlay live in a window instead of writing images.")},
    });
}

std::optional<PreviewOptions> readPreviewOptions(const QCommandLineParser &parser, QString *error)
{
    PreviewOptions options;
    // The program takes no bare arguments, so a stray word is an error instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        *error = PreviewText::tr("unexpected argument '%1'")
                     .arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    if (parser.isSet(kFill)) {
        const QString text = parser.value(kFill);
        bool ok = false;
        const double fill = text.toDouble(&ok);
        if (!ok || !(fill >= 0 && fill <= 1)) {
            *error = invalid(kFill, text, PreviewText::tr("a number from 0 to 1"));
            return std::nullopt;
        }
        options.fill = float(fill);
    }
    if (parser.isSet(kSeconds)) {
        const QString text = parser.value(kSeconds);
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        // Zero is excluded here, unlike for the fill; the negated form again refuses "nan".
        if (!ok || !(seconds > 0 && seconds <= kMaxSeconds)) {
            *error = invalid(kSeconds, text,
                             PreviewText::tr("a number above 0 and at most %1").arg(kMaxSeconds));
            return std::nullopt;
        }
        options.seconds = seconds;
    }
    if (parser.isSet(kSeed)) {
        const QString text = parser.value(kSeed);
        bool ok = false;
        // A failed conversion stores 0 in the seed, which does no harm because options is then
        // dropped.
        options.seed = text.toUInt(&ok);
        if (!ok) {
            *error = invalid(kSeed, text, PreviewText::tr("a whole number from 0 to 4294967295"));
            return std::nullopt;
        }
    }
    // The chain stops at the first failure, so *error keeps the text of that option.
    if (!readInt(parser, kSize, 1, kMaxIconSide, &options.iconSide, error)
        || !readInt(parser, kFps, 1, kMaxFramesPerSecond, &options.framesPerSecond, error)
        || !readInt(parser, kFrames, 1, kMaxSheetFrames, &options.sheetFrames, error)
        || !readInt(parser, kColumns, 1, kMaxSheetFrames, &options.sheetColumns, error))
        return std::nullopt;
    if (parser.isSet(kInfestation)
        && !readInfestation(parser.value(kInfestation), &options.elements, error))
        return std::nullopt;
    // Without the option the pointer stays empty, which keeps "no pointer" distinct from a pointer
    // at 0,0.
    if (parser.isSet(kPointer) && !readPointer(parser.value(kPointer), &options.pointer, error))
        return std::nullopt;
    if (!readOutput(parser, &options.output, error))
        return std::nullopt;
    // value is empty both when the option is absent and when it was given an empty name; isSet
    // tells the two apart, and only the second is an error.
    options.sequenceDirectory = parser.value(kSequence);
    if (parser.isSet(kSequence) && options.sequenceDirectory.isEmpty()) {
        *error = PreviewText::tr("--sequence must name a directory");
        return std::nullopt;
    }
    // Read last, so --window does not spare the other options their checks.
    options.window = parser.isSet(kWindow);
    return options;
}
