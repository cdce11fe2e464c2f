// SPDX-License-Identifier: GPL-3.0-or-later
#include "single_instance.h"

#include "desktop_logging.h"

#include <autostart_entry.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QVariantMap>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/un.h>

namespace {

// Decides which process of a session shows the bin. claim() tries the session bus first and falls
// back to a file lock; each way repeats single attempts, claimOnBus() or tryLock(), until one
// gives something other than Retry or kHandOverTimeoutMs has passed. In the process that holds the
// session, a later start arrives either as an Activate call on the adaptor or as a connection to
// m_server, and both end in the activated() signal.
const QString kObjectPath = QStringLiteral("/org/brindlemoor/dregwell");
// claimOnBus() calls Activate under this interface, so it has to match the adaptor's Q_CLASSINFO
// below.
const QString kApplicationInterface = QStringLiteral("org.freedesktop.Application");
// A first start that holds the lock listens within moments: ask again this often.
constexpr int kLockRetryMs = 20;
// The longest that one tryLock() waits for a connection. claimWithLock() looks at its own limit
// between tries alone, so it can overrun that limit by about this much.
constexpr int kConnectMs = 1000;

QString serviceName()
{
    return QString::fromLatin1(dregwell::kApplicationId);
}

QString runtimeFile(const QString &directory, const char *suffix)
{
    return directory + QLatin1Char('/') + serviceName() + QLatin1String(suffix);
}

// A local socket's path, with its terminating zero, fits in sockaddr_un.
bool fitsSocketAddress(const QString &path)
{
    // The encoded bytes count, not the QString's characters, since one character may take several
    // bytes. Strictly less leaves room for the zero: with the 108 bytes Linux has, a path of 107
    // still fits.
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// What desktops call to bring an application forward.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(SingleInstance *owner) : QDBusAbstractAdaptor(owner), m_owner(owner)
    {
    }

public slots:
    void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        emit m_owner->activated();
    }

private:
    SingleInstance *m_owner;
};

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    // Not kept in a member: as a child of this object it is deleted with it, and registerObject()
    // with ExportAdaptors finds it among the children. So it must exist before claim() runs.
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return claimWithLock(QStringLiteral("no session bus: ") + bus.lastError().message());
    }
    // The object is registered before the name is asked for: a later start that finds the name
    // taken calls Activate at once and must find something at this path.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcDesktop, "one bin per session: %s is taken on the session bus",
                  qPrintable(kObjectPath));
        return claimWithLock(QStringLiteral("the object path is taken on the session bus"));
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (claimOnBus(bus)) {
        case Attempt::First:
            qCInfo(lcDesktop, "one bin per session: this start holds %s on the session bus",
                   qPrintable(serviceName()));
            return Claim::First;
        case Attempt::HandedOver:
            qCInfo(lcDesktop, "handed over to the dregwell running, through the session bus");
            return Claim::HandedOver;
        case Attempt::Unusable:
            return claimWithLock(QStringLiteral("the session bus refused the name"));
        case Attempt::Retry:
            // Retry means the name was free again, so no process is known to hold the session.
            // Giving up therefore ends in First, where the same limit in claimWithLock() ends in
            // HandedOver.
            if (waited.elapsed() >= kHandOverTimeoutMs) {
                qCWarning(lcDesktop, "the session bus name %s came and went for %d ms; "
                                     "starting without a guard",
                          qPrintable(serviceName()), kHandOverTimeoutMs);
                return Claim::First;
            }
            break;
        }
    }
}

// The holder may quit between the refused name and the call: then the name
// is free again and the caller tries once more.
SingleInstance::Attempt SingleInstance::claimOnBus(const QDBusConnection &bus)
{
    // DontQueueService gives the answer at once and keeps this process from inheriting the name
    // later, after it has handed over. DontAllowReplacement keeps a later start from taking the
    // name away from this one.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> registered =
        bus.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!registered.isValid()) {
        qCWarning(lcDesktop, "one bin per session: the session bus refused %s (%s), a lock instead",
                  qPrintable(serviceName()), qPrintable(registered.error().message()));
        return Attempt::Unusable;
    }
    if (registered.value() == QDBusConnectionInterface::ServiceRegistered)
        return Attempt::First;

    QDBusMessage activate = QDBusMessage::createMethodCall(serviceName(), kObjectPath,
                                                           kApplicationInterface,
                                                           QStringLiteral("Activate"));
    activate << QVariantMap();
    // If the holder has just quit, the bus must not start a new process to answer the call. It
    // reports an unowned name instead, which becomes Retry below.
    activate.setAutoStartService(false);
    // Blocks this thread until the holder replies, so a holder still starting up has the whole of
    // kHandOverTimeoutMs to reach its event loop.
    const QDBusMessage answer = bus.call(activate, QDBus::Block, kHandOverTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Attempt::HandedOver;
    const QString error = answer.errorName();
    // Both errors say that nobody owns the name any more, so the next attempt may get it. Other
    // errors, a timeout among them, leave the holder in place.
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Attempt::Retry;
    qCWarning(lcDesktop, "the dregwell running did not answer (%s); it keeps the session",
              qPrintable(answer.errorMessage()));
    return Attempt::HandedOver;
}

SingleInstance::Claim SingleInstance::claimWithLock(const QString &why)
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty()) {
        qCWarning(lcDesktop, "one bin per session: no runtime directory; starting without a guard");
        return Claim::First;
    }
    // Qt warns of its own fallback on every look-up; say once what it means here.
    const char *const place = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        ? "; no XDG_RUNTIME_DIR, so in Qt's fallback for it"
        : "";
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (tryLock(directory)) {
        case Attempt::First:
            qCInfo(lcDesktop, "one bin per session: this start holds the lock %s (%s%s)",
                   qPrintable(m_lock.fileName()), qPrintable(why), place);
            return Claim::First;
        case Attempt::HandedOver:
            qCInfo(lcDesktop, "handed over to the dregwell running, through the lock");
            return Claim::HandedOver;
        case Attempt::Unusable:
            // tryLock() has logged the reason already; the bin is shown without a guard rather
            // than not at all.
            return Claim::First;
        case Attempt::Retry:
            // The lock was refused on each try up to here, so some process still holds it, and
            // this start gives way.
            if (waited.elapsed() >= kHandOverTimeoutMs) {
                qCWarning(lcDesktop, "the dregwell holding %s did not answer for %d ms; it "
                                     "keeps the session",
                          qPrintable(m_lock.fileName()), kHandOverTimeoutMs);
                return Claim::HandedOver;
            }
            QThread::msleep(kLockRetryMs);
            break;
        }
    }
}

// The holder takes the lock before it listens, and may quit at any moment:
// a refused connection means "ask again", and the lock decides each time.
SingleInstance::Attempt SingleInstance::tryLock(const QString &directory)
{
    // The file stays open across retries and after the claim: closing the descriptor would give up
    // the flock, and nothing else here releases it.
    if (!m_lock.isOpen()) {
        m_lock.setFileName(runtimeFile(directory, ".lock"));
        // Qt opens files close-on-exec: a program the toy starts never keeps the lock.
        if (!m_lock.open(QIODevice::ReadWrite)) {
            qCWarning(lcDesktop, "one bin per session: cannot open %s (%s); starting without a "
                                 "guard",
                      qPrintable(m_lock.fileName()), qPrintable(m_lock.errorString()));
            return Attempt::Unusable;
        }
    }
    const QString socket = runtimeFile(directory, ".socket");
    const bool socketFits = fitsSocketAddress(socket);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of stopping the thread, so
    // the caller can keep its time limit.
    if (flock(m_lock.handle(), LOCK_EX | LOCK_NB) == 0) {
        if (!socketFits) {
            qCWarning(lcDesktop, "the path %s is too long for a local socket: later starts "
                                 "cannot hand over",
                      qPrintable(socket));
            return Attempt::First;
        }
        // Only the lock's holder may replace a socket a crashed run left.
        QLocalServer::removeServer(socket);
        // Has to come before listen(), which creates the socket with these access rights: only the
        // same user may connect.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        // A failure to listen still gives First, because the lock alone decides who holds the
        // session; just the way to tell the holder is lost.
        if (m_server.listen(socket))
            connect(&m_server, &QLocalServer::newConnection, this,
                    &SingleInstance::acceptHandOvers);
        else
            qCWarning(lcDesktop, "cannot listen on %s (%s): later starts cannot hand over",
                      qPrintable(socket), qPrintable(m_server.errorString()));
        return Attempt::First;
    }
    // errno is still the one flock() set, as socketFits was worked out before that call.
    if (errno != EWOULDBLOCK) {
        qCWarning(lcDesktop, "one bin per session: cannot lock %s (%s); starting without a guard",
                  qPrintable(m_lock.fileName()), std::strerror(errno));
        return Attempt::Unusable;
    }
    if (!socketFits) {
        // The holder cannot listen either: waiting for it would only delay the end.
        qCWarning(lcDesktop, "the path %s is too long for a local socket: the dregwell holding "
                             "the lock keeps the session and is not told",
                  qPrintable(socket));
        return Attempt::HandedOver;
    }
    QLocalSocket holder;
    holder.connectToServer(socket);
    // The system completes a connection as soon as the holder listens, even before its event loop
    // accepts it, so a holder that is still starting can be told.
    return holder.waitForConnected(kConnectMs) ? Attempt::HandedOver : Attempt::Retry;
}

// A connection is the whole message: the later start may be gone already.
void SingleInstance::acceptHandOvers()
{
    // One signal may find several connections waiting, and the loop takes them all. A later signal
    // for one of those then finds none, and activated() is not sent again for it.
    bool any = false;
    while (QLocalSocket *later = m_server.nextPendingConnection()) {
        later->abort();
        later->deleteLater();
        any = true;
    }
    if (any)
        emit activated();
}

#include "single_instance.moc"
