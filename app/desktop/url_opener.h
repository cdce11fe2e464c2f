// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

class QObject;

// Opens url in the program the desktop has for it, and calls nothingOpened
// (on the GUI thread, within context's life) when none did. Where xdg-open is
// installed it runs it and waits for its answer without blocking: any exit
// other than 0 (xdg-open's 3 and 4: no program for it, or it failed), a crash
// or a failed start count as nothing opened; so does a program xdg-open runs
// in the foreground that ends with a failure. Without xdg-open, Qt's own
// search (a browser, the desktop's tools) decides at once. An invalid url
// opens nothing. Call on the GUI thread.
void openUrl(const QUrl &url, QObject *context, const std::function<void()> &nothingOpened);
