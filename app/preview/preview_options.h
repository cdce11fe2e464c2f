#pragma once

#include <overlay_frame.h>

#include <QPointF>
#include <QString>

#include <optional>

class QCommandLineParser;

// What the preview program is asked to do.
struct PreviewOptions
{
    float fill = 1.0f;
    int iconSide = 96;
    double seconds = 4.0;
    int framesPerSecond = 30;
    quint32 seed = 12345;
    OverlayElements elements = OverlayElement::Flies | OverlayElement::Tentacle | OverlayElement::Ooze;
    std::optional<QPointF> pointer;
    int sheetFrames = 8;
    int sheetColumns = 4;
    QString output = QStringLiteral("preview.png");
    QString sequenceDirectory; // empty: no frame sequence
    bool window = false;
};

// Declares the program's options, with help and version, on parser.
void addPreviewOptions(QCommandLineParser &parser);

// Reads the options from a parser that has parsed the command line. A value
// out of range or not understood gives an error text naming the option and
// the value, and no options.
std::optional<PreviewOptions> readPreviewOptions(const QCommandLineParser &parser, QString *error);
