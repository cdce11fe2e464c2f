// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bin_placement.h"
#include "desktop_preferences.h"

#include <settings.h>
#include <trash_monitor.h>

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

class BinWindow;
class QActionGroup;
class QSystemTrayIcon;
class QWidget;

// The toy as the user meets it: the bin on the desktop following the real
// trash, its menu (on the bin and in the tray), the first-run welcome, and
// the user's choices kept across restarts. Lives on the GUI thread.
class DesktopToy : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        quint32 seed = 0;           // 0: a new seed every start
        bool reportStartup = false; // print the time to the first frame
    };

    explicit DesktopToy(const Options &options);
    ~DesktopToy() override;

    // Shows the bin (and the welcome window when due).
    void show();

private:
    void buildMenu();
    void addChoices(QMenu *menu, const QString &title,
                    const QList<std::pair<QString, int>> &choices, int current,
                    const std::function<void(int)> &choose);
    void applyElements();
    void applyPowerMode();
    void applyMotion();
    void applyIconTheme();
    void keepOnScreen();
    void showWelcome();
    void showAbout();
    void trashDropped(const QList<QUrl> &urls);
    void openTrash();
    void emptyTrash();
    void applyFill();
    void applyArtwork();
    void showUsage(const dregwell::TrashUsage &usage);

    dregwell::Settings m_settings;
    DesktopPreferences m_desktop;
    BinPlacement m_placement;
    dregwell::TrashMonitor m_trash;
    dregwell::TrashUsage m_usage;
    std::unique_ptr<BinWindow> m_bin;
    QMenu m_menu;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QWidget> m_welcome;
    bool m_reportStartup;
};
