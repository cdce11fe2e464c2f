// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_choices.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

// Pure decisions about the bin's looks: whether to animate, which icon theme draws it, and how the
// log words that choice. installedIconThemes() supplies the last-resort candidates that
// chooseIconTheme() tries after the two names the desktop gives. No state is kept between calls,
// so the same input and the same answers from hasTrash give the same choice.
bool desktopAnimates(std::optional<qint32> gtkEnableAnimations, std::optional<double> kdeFactor)
{
    if (gtkEnableAnimations)
        return *gtkEnableAnimations != 0;
    if (kdeFactor)
        return *kdeFactor != 0;
    return true;
}

IconThemeChoice chooseIconTheme(const QString &published, const QString &platform,
                                const QStringList &installed,
                                const std::function<bool(const QString &)> &hasTrash)
{
    using Source = IconThemeChoice::Source;
    // Holds the names hasTrash has refused so far. If published and platform are both "A" and "A"
    // has no trash icon, the second step skips it and the search moves on to the installed themes.
    QSet<QString> asked;
    const auto fits = [&](const QString &name) {
        if (name.isEmpty() || asked.contains(name))
            return false;
        asked.insert(name);
        return hasTrash(name);
    };
    if (fits(published))
        return {published, Source::Published};
    if (fits(platform))
        return {platform, Source::Platform};
    for (const QString &name : installed)
        if (fits(name))
            return {name, Source::Installed};
    return {};
}

QStringList installedIconThemes(const QStringList &searchPaths)
{
    // A set, as one theme may lie under two search directories, such as the user's and the
    // system's.
    QSet<QString> names;
    for (const QString &path : searchPaths) {
        const QDir dir(path);
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo(dir.filePath(name + QStringLiteral("/index.theme"))).isFile())
                names.insert(name);
    }
    QStringList sorted(names.cbegin(), names.cend());
    // A QSet iterates in no fixed order; without the sort, the fallback theme could differ from
    // one run to the next.
    sorted.sort();
    return sorted;
}

QString describe(const IconThemeChoice &choice)
{
    switch (choice.source) {
    case IconThemeChoice::Source::Published:
        return QStringLiteral("the icon theme the desktop publishes, %1").arg(choice.name);
    case IconThemeChoice::Source::Platform:
        return QStringLiteral("the platform's icon theme, %1").arg(choice.name);
    case IconThemeChoice::Source::Installed:
        return QStringLiteral("the installed icon theme %1, as the desktop names none with a "
                              "trash icon")
            .arg(choice.name);
    case IconThemeChoice::Source::None:
        break;
    }
    return QStringLiteral("the built-in pail, as no icon theme has a trash icon");
}
