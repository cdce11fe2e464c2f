// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop_choices.h"
#include "x11_settings_watcher.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <optional>

// What the desktop asks of the toy's looks, read where desktops publish it
// and followed while the toy runs:
// - the icon theme: the one the desktop publishes through XSettings
//   (Net/IconThemeName), else the one Qt's platform theme found, else the
//   first installed theme with a trash icon, else none (the built-in pail);
//   the choice is made Qt's icon theme (QIcon::setThemeName);
// - whether to animate: XSettings' Gtk/EnableAnimations, else KDE's
//   AnimationDurationFactor in $XDG_CONFIG_HOME/kdeglobals (desktopAnimates).
// Every choice is logged once, when it is made, through dregwell.desktop.
// Lives on the GUI thread; watching costs no wake-up while nothing changes.
//
// Bad input: what x11::SettingsWatcher refuses counts as nothing published;
// a kdeglobals that cannot be read, or is larger than 1 MiB (with a warning),
// says nothing, and one that does not exist yet is found once it is written
// into an existing $XDG_CONFIG_HOME; the factor's own faults are
// kdeAnimationDurationFactor's.
class DesktopPreferences : public QObject
{
    Q_OBJECT

public:
    // Reads every source and applies the icon theme before it returns.
    explicit DesktopPreferences(QObject *parent = nullptr);

    // Whether the desktop lets things animate.
    bool animates() const { return m_animates; }
    // The icon theme in use.
    const IconThemeChoice &iconTheme() const { return m_theme; }

signals:
    void animatesChanged(bool animates);
    // Another icon theme is in use: icons taken from the theme are stale.
    void iconThemeChanged();

private:
    void followPublished();
    void chooseIconTheme();
    void readKdeGlobals();
    void decideAnimation();

    x11::SettingsWatcher m_xsettings;
    QFileSystemWatcher m_files;
    QString m_kdeglobals;
    std::optional<double> m_kdeFactor;
    bool m_kdeGlobalsRefused = false;
    QString m_platformTheme;
    std::optional<QByteArray> m_publishedTheme;
    IconThemeChoice m_theme;
    bool m_themeChosen = false;
    bool m_animates = true;
    bool m_animationDecided = false;
};
