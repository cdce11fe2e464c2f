// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_settings_watcher.h"

#include "desktop_logging.h"
#include "x11_desktop.h"
#include "x11_desktop_p.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

namespace x11 {

namespace {

// Far more than any desktop publishes (a few kilobytes); a larger property is
// refused rather than read.
constexpr quint32 kMostPropertyBytes = 1 << 20;

} // namespace

SettingsWatcher::SettingsWatcher(QObject *parent) : QObject(parent)
{
    if (!isAvailable())
        return;
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        qCInfo(lcDesktop, "no X connection for the desktop's settings: none are followed");
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = screens.data->root;
    m_selection = detail::atom(c, "_XSETTINGS_S" + QByteArray::number(screenNumber));
    m_property = detail::atom(c, "_XSETTINGS_SETTINGS");
    m_manager = detail::atom(c, "MANAGER");
    // A new manager announces itself to the root window's structure listeners.
    const quint32 rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &rootMask);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SettingsWatcher::readEvents);
    findOwner();
    readEvents();
}

SettingsWatcher::~SettingsWatcher()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// As the protocol asks: the server grabbed while the owner is found and
// watched, so that it cannot go unnoticed in between.
void SettingsWatcher::findOwner()
{
    xcb_connection_t *c = m_connection;
    xcb_grab_server(c);
    const detail::Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    m_owner = owner ? owner->owner : 0;
    if (m_owner) {
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_owner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    readProperty();
}

void SettingsWatcher::readProperty()
{
    if (!m_owner) {
        publish({});
        return;
    }
    xcb_connection_t *c = m_connection;
    // The owner may be gone already: then there is no reply, only an error,
    // and the DestroyNotify that follows finds the next owner.
    const detail::Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, false, m_owner, m_property, m_property, 0, kMostPropertyBytes / 4),
        nullptr));
    if (!reply) {
        publish({});
        return;
    }
    if (reply->type == XCB_ATOM_NONE) {
        publish({}); // a manager that publishes nothing yet
        return;
    }
    xsettings::Published published;
    if (reply->type != m_property || reply->format != 8)
        published.error = QStringLiteral("of another type or format");
    else if (reply->bytes_after > 0)
        published.error = QStringLiteral("larger than %1 bytes").arg(kMostPropertyBytes);
    else
        published = xsettings::parse(
            QByteArrayView(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get())));
    if (!published.error.isEmpty()) {
        // A manager that keeps publishing the same fault is told of once.
        if (published.error != m_lastRefusal)
            qCWarning(lcDesktop,
                      "the desktop's settings are refused, as if none were published: %s",
                      qPrintable(published.error));
        m_lastRefusal = published.error;
        published.values.clear();
    }
    publish(std::move(published));
}

void SettingsWatcher::readEvents()
{
    xcb_connection_t *c = m_connection;
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
        const detail::Owned<xcb_generic_event_t> held(event);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == m_manager && message->format == 32
                && message->data.data32[1] == m_selection)
                findOwner();
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_owner && notify->atom == m_property)
                readProperty();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == m_owner)
                findOwner();
            break;
        default:
            break; // errors of requests to an owner that went, the root's own changes
        }
    }
    if (xcb_connection_has_error(c) && m_notifier->isEnabled()) {
        qCWarning(lcDesktop,
                  "the X server closed the connection that followed the desktop's "
                  "settings; they stay as they were");
        m_notifier->setEnabled(false);
    }
}

void SettingsWatcher::publish(xsettings::Published published)
{
    if (published.serial == m_published.serial && published.values == m_published.values)
        return;
    m_published = std::move(published);
    emit changed();
}

} // namespace x11
