// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct PreviewOptions;
class QTextStream;

// Simulates the overlay for the options' run and writes the contact sheet
// and, when asked, the frame sequence. Before it starts it works out what the
// job costs and refuses one beyond the program's limits, and it checks every
// file it will write (see canWriteImageAt): a refused job changes nothing.
// Every image is written to a temporary file and renamed into place only when
// complete, so a failure leaves no partial file. Says on out what it wrote
// (with absolute paths), on err what went wrong and, on long runs, how far it
// is. Returns the program's exit status: 0; kExitBadOption for a job beyond
// the limits or a sheet that would replace one of its frames; kExitFailure
// when a file cannot be written or an image cannot be allocated.
int writePreview(const PreviewOptions &options, QTextStream &out, QTextStream &err);
