// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <overlay_frame.h>

#include <QPointF>
#include <QString>

#include <optional>

class QCommandLineParser;

// The program's exit statuses besides 0.
constexpr int kExitFailure =
    1; // an image cannot be written or allocated; --window finds no display
constexpr int kExitBadOption =
    2; // an option is not understood, or the job is beyond the program's limits

// What the preview program is asked to do.
struct PreviewOptions
{
    float fill = 1.0f;
    int iconSide = 96;
    double seconds = 4.0;
    int framesPerSecond = 30;
    quint32 seed = 12345;
    OverlayElements elements = OverlayElement::Flies | OverlayElement::Tentacle
        | OverlayElement::Ooze;
    std::optional<QPointF> pointer;
    int sheetFrames = 8;
    int sheetColumns = 4;
    QString output = QStringLiteral("preview.png");
    QString sequenceDirectory; // empty: no frame sequence
    bool window = false;

    // Frames of the run: at least 1.
    int frameCount() const;
};

// Declares the program's options, with help and version, on parser; the program's
// description is its own.
void addPreviewOptions(QCommandLineParser &parser);

// Reads the options from a parser that has parsed the command line. A value
// out of range or not understood, an empty file or directory name, or an
// output whose suffix names no format Qt can write, gives an error text
// naming the option and the value, and no options.
std::optional<PreviewOptions> readPreviewOptions(const QCommandLineParser &parser, QString *error);
