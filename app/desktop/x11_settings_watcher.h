// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "xsettings.h"

#include <QObject>

struct xcb_connection_t;
class QSocketNotifier;

namespace x11 {

// Follows what the desktop's XSETTINGS manager publishes for the default
// screen: the _XSETTINGS_SETTINGS property of the owner of the
// _XSETTINGS_S<screen> selection, read again whenever the owner changes it,
// goes, or a new owner announces itself (a MANAGER message on the root
// window). It talks to the X server on a connection of its own, so that its
// event masks are its own; nothing wakes it while nothing changes.
//
// Lives on the GUI thread, woken by its connection's socket alone; it waits
// only for the X server's replies to its own requests (one round trip for
// the owner, one for the property, at the start and at each change). Without
// an X display (another platform, or a server it cannot reach) it publishes
// nothing and never signals; a property the parser refuses, larger than
// 1 MiB, or of another type counts as nothing published, with a warning for
// each fault that differs from the last one.
class SettingsWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWatcher(QObject *parent = nullptr);
    ~SettingsWatcher() override;

    // What the manager publishes now; empty while there is none.
    const xsettings::Published &published() const { return m_published; }

signals:
    // published() changed.
    void changed();

private:
    void findOwner();
    void readProperty();
    void readEvents();
    void publish(xsettings::Published published);

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint32 m_root = 0;
    quint32 m_selection = 0;
    quint32 m_property = 0;
    quint32 m_manager = 0;
    quint32 m_owner = 0;
    xsettings::Published m_published;
    QString m_lastRefusal;
};

} // namespace x11
