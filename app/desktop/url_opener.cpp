// SPDX-License-Identifier: GPL-3.0-or-later
#include "url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

// Qt's openUrl hands a url to xdg-open and calls it opened once xdg-open has
// started, so a desktop without a program for the url shows nothing at all.
void openUrl(const QUrl &url, QObject *context, const std::function<void()> &nothingOpened)
{
    if (!url.isValid()) {
        nothingOpened();
        return;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            nothingOpened();
        return;
    }
    auto *opener = new QProcess(context);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opener, &QProcess::finished, context,
                     [opener, nothingOpened](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             nothingOpened();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, context,
                     [opener, nothingOpened](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         opener->deleteLater();
                         nothingOpened();
                     });
    opener->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
}
