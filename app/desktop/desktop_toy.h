// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bin_placement.h"
#include "desktop_preferences.h"

#include <settings.h>
#include <trash_monitor.h>

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class BinWindow;
class QAction;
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
    // Shows the user where the bin is, when a later start handed over: a
    // short shake of the bin, or the welcome while the bin is still (no
    // motion where the desktop asked for none).
    void present();

private:
    void buildMenu();
    void addChoices(QMenu *menu, const QString &title,
                    const QList<std::pair<QString, int>> &choices,
                    const std::function<int()> &current, const std::function<void(int)> &choose);
    QAction *addToggle(QMenu *menu, const QString &label, const std::function<bool()> &current,
                       const std::function<void(bool)> &choose);
    void showMenuState();
    void applyElements();
    void applyPowerMode();
    void applyMotion();
    void applyIconTheme();
    void keepOnScreen();
    void showWelcome();
    void showAbout();
    void trashDropped(const QList<QUrl> &urls);
    void openTrash();
    void reportNoTrashOpener(const QString &files);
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
    // Each sets its entries' check marks from the settings.
    QList<std::function<void()>> m_menuState;
    QPointer<QWidget> m_noTrashOpener;
    bool m_trashOpenerMissingLogged = false;
    bool m_folderOpenerMissingLogged = false;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<QWidget> m_welcome;
    bool m_reportStartup;
};
