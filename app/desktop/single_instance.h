// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QLocalServer>
#include <QObject>
#include <QString>

class QDBusConnection;

// One bin per user session. The first dregwell of a session claims it; a
// later start hands over to that one, which then shows the user where its
// bin is, and the later start ends.
//
// Where the session has a bus (D-Bus), the claim is the application's
// well-known name on it (its id, org.brindlemoor.dregwell), and handing over
// is a call of org.freedesktop.Application.Activate on
// /org/brindlemoor/dregwell, as desktops activate an application. Where it
// has none, the claim is an exclusive flock on org.brindlemoor.dregwell.lock
// in the runtime directory ($XDG_RUNTIME_DIR, or Qt's fallback for it), and
// handing over is a connection to the local socket beside it,
// org.brindlemoor.dregwell.socket. Both claims end with the process, however
// it ends (the bus drops the name, the kernel the flock; the lock's file
// descriptor is never inherited by programs the toy starts), so a crashed or
// killed run never blocks the next start, and the socket a crash leaves is
// replaced by the next first start. Of two starts at the same moment the bus
// or the kernel picks one.
//
// A start with a bus and one without in the same session do not see each
// other: a session either has a bus for all its programs or for none.
// Without $XDG_RUNTIME_DIR, Qt's fallback for it (runtime-$USER in the
// temporary directory) holds the lock, shared by the user's sessions there.
// Where the socket's path is too long for a local socket address, the
// holder keeps the session but cannot be told: a later start ends at once,
// with a warning, and the bin does not shake.
//
// The path taken (bus or lock) is logged once through dregwell.desktop.
// Everything runs on the GUI thread.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,      // this process holds the session: show the bin
        HandedOver, // another holds it and was told: end with status 0
    };

    // How long a later start waits at most for the first to answer while that
    // one is still starting up.
    static constexpr int kHandOverTimeoutMs = 10000;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the session for this process, or hands over to the process that
    // holds it. Call once, after the application object exists and before its
    // event loop runs. Gives First, with a warning logged, when neither the bus
    // nor the runtime directory can be used, or when the bus name keeps being
    // taken and dropped for kHandOverTimeoutMs: then nothing guards the
    // session. Gives HandedOver, with a warning, when the holder takes longer
    // than kHandOverTimeoutMs to answer: it is alive and holds the session.
    Claim claim();

signals:
    // A later start handed over: show the user where the bin is.
    void activated();

private:
    enum class Attempt { First, HandedOver, Retry, Unusable };
    Attempt claimOnBus(const QDBusConnection &bus);
    Claim claimWithLock(const QString &why);
    Attempt tryLock(const QString &directory);
    void acceptHandOvers();

    // The server is destroyed first (declared last): it removes its socket
    // while the lock still guards it, never that of a start that took the
    // lock after this one let go.
    QFile m_lock;
    QLocalServer m_server;
};
