#pragma once

struct PreviewOptions;
class QTextStream;

// Simulates the overlay for the options' run and writes the contact sheet
// and, when asked, the frame sequence. Every image is written to a temporary
// file and renamed into place only when complete, so a failure leaves no
// partial file. Says on out what it wrote, on err what went wrong and, on long
// runs, how far it is. Returns the program's exit status: 0, or 1 when a file
// cannot be written.
int writePreview(const PreviewOptions &options, QTextStream &out, QTextStream &err);
