// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the toy follows what the desktop says it wants: plain decisions from
// what was read, with no window system behind them (DesktopPreferences reads
// and watches the sources). Each runs on any thread; chooseIconTheme's
// hasTrash runs on the caller's.

// Whether the desktop lets things animate: the XSettings value
// Gtk/EnableAnimations where the desktop publishes it (0 means no, any other
// value yes), else KDE's AnimationDurationFactor (0 means no, any other
// factor yes), else yes.
bool desktopAnimates(std::optional<qint32> gtkEnableAnimations, std::optional<double> kdeFactor);

// The icon theme whose trash icons draw the bin, and where the choice came from.
struct IconThemeChoice
{
    enum class Source {
        Published, // the theme the desktop publishes (XSettings Net/IconThemeName)
        Platform,  // the theme Qt's platform theme took from the desktop
        Installed, // the first installed theme, by name, with a trash icon
        None,      // none has one: the built-in pail
    };
    QString name;
    Source source = Source::None;

    bool operator==(const IconThemeChoice &other) const
    {
        return name == other.name && source == other.source;
    }
};

// The first of published, platform and installed (in its order) that
// hasTrash accepts; empty names are passed over, and hasTrash is asked about
// each name at most once.
IconThemeChoice chooseIconTheme(const QString &published, const QString &platform,
                                const QStringList &installed,
                                const std::function<bool(const QString &)> &hasTrash);

// The icon themes under the search directories: each subdirectory that holds
// an index.theme, by name, each name once, sorted. Directories that do not
// exist or cannot be read are passed over.
QStringList installedIconThemes(const QStringList &searchPaths);

// A choice as the log says it.
QString describe(const IconThemeChoice &choice);
