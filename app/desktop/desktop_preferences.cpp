// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_preferences.h"

#include "desktop_logging.h"
#include "kde_globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace {

// Reads the desktop's wishes from XSettings and kdeglobals, turns them into an icon theme and a
// yes or no to animation, and announces later changes. Both sources lead to decideAnimation(),
// which weighs the latest value of each, while the published theme name leads to
// chooseIconTheme(). The first decision of each kind is made in the constructor and emits no
// signal; after that a signal goes out when the outcome differs, not whenever a source is touched.
const QByteArray kIconThemeName = QByteArrayLiteral("Net/IconThemeName");
const QByteArray kEnableAnimations = QByteArrayLiteral("Gtk/EnableAnimations");
const QString kTrashIcon = QStringLiteral("user-trash");
// A kdeglobals is a few kilobytes; a larger file is not one to read.
constexpr qint64 kMostKdeGlobalsBytes = 1 << 20;

} // namespace

DesktopPreferences::DesktopPreferences(QObject *parent)
    : QObject(parent)
    , m_platformTheme(QIcon::themeName())
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_kdeglobals = QDir(config).filePath(QStringLiteral("kdeglobals"));
    // The directory too: KConfig writes a new file and renames it over the old.
    if (QFileInfo(config).isDir())
        m_files.addPath(config);
    connect(&m_files, &QFileSystemWatcher::directoryChanged, this,
            &DesktopPreferences::readKdeGlobals);
    connect(&m_files, &QFileSystemWatcher::fileChanged, this, &DesktopPreferences::readKdeGlobals);
    connect(&m_xsettings, &x11::SettingsWatcher::changed, this,
            &DesktopPreferences::followPublished);
    // Both calls are needed. With no usable factor, readKdeGlobals() returns before it decides
    // anything, and followPublished() then makes the first decision.
    readKdeGlobals();
    followPublished();
}

void DesktopPreferences::followPublished()
{
    const std::optional<QByteArray> theme = m_xsettings.published().string(kIconThemeName);
    // The flag forces a choice on the first run: with nothing published, theme and
    // m_publishedTheme are both empty and would compare as equal.
    if (!m_themeChosen || theme != m_publishedTheme) {
        m_publishedTheme = theme;
        chooseIconTheme();
    }
    decideAnimation();
}

void DesktopPreferences::chooseIconTheme()
{
    const QString published = m_publishedTheme ? QString::fromUtf8(*m_publishedTheme) : QString();
    // The lambda makes each candidate Qt's current theme in order to look for the icon, so the
    // search leaves the last one asked about in place.
    const IconThemeChoice choice = ::chooseIconTheme(published, m_platformTheme,
                                                     installedIconThemes(QIcon::themeSearchPaths()),
                                                     [](const QString &name) {
                                                         QIcon::setThemeName(name);
                                                         return QIcon::hasThemeIcon(kTrashIcon);
                                                     });
    // Settles Qt's theme after the trials above. If no theme fits, the platform's is put back, so
    // that other icons still come from it.
    QIcon::setThemeName(choice.source == IconThemeChoice::Source::None ? m_platformTheme
                                                                       : choice.name);
    const bool first = !m_themeChosen;
    m_themeChosen = true;
    if (!first && choice == m_theme)
        return;
    m_theme = choice;
    qCInfo(lcDesktop, "the bin is drawn with %s", qPrintable(describe(choice)));
    if (!first)
        emit iconThemeChanged();
}

void DesktopPreferences::readKdeGlobals()
{
    // QFileSystemWatcher drops a file that is removed or replaced by a rename, so the path is
    // added again at each read where it is no longer watched.
    if (QFileInfo::exists(m_kdeglobals) && !m_files.files().contains(m_kdeglobals))
        m_files.addPath(m_kdeglobals);
    QFile file(m_kdeglobals);
    std::optional<double> factor;
    if (file.open(QIODevice::ReadOnly)) {
        const bool tooLarge = file.size() > kMostKdeGlobalsBytes;
        if (tooLarge && !m_kdeGlobalsRefused)
            qCWarning(lcDesktop,
                      "%s is larger than %lld bytes and not read: KDE's animation "
                      "preference is not followed",
                      qPrintable(m_kdeglobals), kMostKdeGlobalsBytes);
        // Remembered so that a file that stays too large is warned about once; after a read at an
        // acceptable size, a new excess warns again.
        m_kdeGlobalsRefused = tooLarge;
        if (!tooLarge)
            factor = kdeAnimationDurationFactor(file.read(kMostKdeGlobalsBytes));
    }
    // Also ends the run when both are empty. A file that vanishes or turns unreadable leaves
    // factor empty, which counts as a change if there was one before.
    if (factor == m_kdeFactor)
        return;
    m_kdeFactor = factor;
    decideAnimation();
}

void DesktopPreferences::decideAnimation()
{
    const std::optional<qint32> gtk = m_xsettings.published().integer(kEnableAnimations);
    const bool animates = desktopAnimates(gtk, m_kdeFactor);
    const bool first = !m_animationDecided;
    m_animationDecided = true;
    // A changed source need not change the answer: a factor going from 1 to 0.5 still means yes,
    // so nothing is logged or emitted.
    if (!first && animates == m_animates)
        return;
    m_animates = animates;
    if (gtk)
        qCInfo(lcDesktop, "the desktop %s animation (Gtk/EnableAnimations %d)",
               animates ? "allows" : "asks for no", *gtk);
    else if (m_kdeFactor)
        qCInfo(lcDesktop, "the desktop %s animation (AnimationDurationFactor %g in %s)",
               animates ? "allows" : "asks for no", *m_kdeFactor, qPrintable(m_kdeglobals));
    else
        qCInfo(lcDesktop, "the desktop says nothing about animation: the bin animates");
    if (!first)
        emit animatesChanged(animates);
}
