// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_toy.h"

#include "autostart.h"
#include "bin_window.h"
#include "desktop_logging.h"
#include "power_source.h"
#include "url_opener.h"

#include <fill_policy.h>
#include <overlay_elements.h>
#include <overlay_renderer.h>
#include <trash_actions.h>
#include <trash_directories.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// Ties the bin window, the tray icon, the menu and the dialogs to the settings, the trash and the
// desktop's preferences. Changes arrive as signals, and each leads to an apply function that reads
// the current state afresh and pushes the result into the bin, so these functions can be called
// again at any time. The menu works the same way: a click writes a setting, and the setting's
// signal updates both the bin and the check marks. Placement goes through keepOnScreen() first and
// is stored afterwards, so that the stored centre is one that was corrected for the screens.
constexpr double kLowPowerFps = 20.0;
const QUrl kTrashUrl(QStringLiteral("trash:///"));

// The desktop's own trash icon at side pixels (drawn sharper than that, as
// the bin is scaled to fit), or null when the icon theme has none.
QImage themedBin(bool full, int side, qreal ratio)
{
    const QIcon icon = QIcon::fromTheme(full ? QStringLiteral("user-trash-full")
                                             : QStringLiteral("user-trash"));
    // The null image passes the choice on: trayIcon() then draws the pail itself, and
    // BinWindow::setArtwork() falls back to its built-in one.
    if (icon.isNull())
        return {};
    // The second argument is a device pixel ratio: a side of 64 at ratio 1 asks for up to 128 by
    // 128 pixels.
    return icon.pixmap(QSize(side, side), 2 * ratio).toImage();
}

// The theme's trash icon, or the built-in pail drawn bare.
QIcon trayIcon(bool full)
{
    constexpr int kSide = 64;
    const QImage themed = themedBin(full, kSide, 1);
    if (!themed.isNull())
        return QIcon(QPixmap::fromImage(themed));
    const OverlayRenderer pail(kSide);
    // The rendered frame is larger than the pail, so the picture is cut to the silhouette's
    // bounds. toAlignedRect() rounds outwards, which keeps partly covered edge pixels.
    const QRect bin = pail.geometry().silhouette().boundingRect().toAlignedRect();
    return QIcon(QPixmap::fromImage(pail.render(OverlayFrame()).copy(bin)));
}

// Why one dropped item stayed where it was, in the user's words; the system's own
// reason comes along where there is one.
QString whyNotMoved(const QString &path, const dregwell::TrashMoveResult &result)
{
    using Status = dregwell::TrashMoveResult::Status;
    // There is no default case, so that a compiler can point out a status added later. Moved is
    // listed for that reason alone: trashDropped() asks about items that were not moved.
    switch (result.status) {
    case Status::NotFound:
        return DesktopToy::tr("%1: it is not there any more").arg(path);
    case Status::InsideTrash:
        return DesktopToy::tr("%1: it is in the bin already").arg(path);
    case Status::NoTrashForVolume:
        //: %2 is the system's reason, such as "Permission denied"
        return DesktopToy::tr("%1: its drive has no trash, and none can be made there (%2)")
            .arg(path, result.error);
    case Status::Moved:
    case Status::Failed:
        break;
    }
    //: %2 is the system's reason, such as "Permission denied"
    return DesktopToy::tr("%1: it could not be moved (%2)").arg(path, result.error);
}

// Built anew at each call, as screens come and go and panels change the available area while the
// program runs.
QList<BinPlacement::Screen> screenAreas()
{
    QList<BinPlacement::Screen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(
            {screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()});
    return screens;
}

// Zero stands for "choose one". Setting the lowest bit keeps a random seed from being zero: 0
// becomes 1, 6 becomes 7, and 7 stays 7.
quint32 chooseSeed(quint32 seed)
{
    return seed ? seed : QRandomGenerator::global()->generate() | 1u;
}

} // namespace

DesktopToy::DesktopToy(const Options &options) : m_reportStartup(options.reportStartup)
{
    // The bin starts plain, with no elements; the calls that follow give it its picture, its
    // inhabitants, its frame rate and its motion from the settings before it is first shown.
    m_bin = std::make_unique<BinWindow>(m_placement.side(), chooseSeed(options.seed),
                                        OverlayElements());
    applyArtwork();
    applyElements();
    applyPowerMode();
    applyMotion();
    // Comes before keepOnScreen(), which takes the centre from m_placement as long as the bin is
    // hidden.
    m_placement.keepEarlierCentre(screenAreas());
    keepOnScreen();
    buildMenu();

    // No signal connected here tells of a change of power source. In automatic mode the battery is
    // therefore looked at on startup, on a change of the setting, and whenever the animation
    // starts again.
    connect(m_bin.get(), &BinWindow::woke, this, &DesktopToy::applyPowerMode);
    // The order matters: a bin dropped partly off the screen is first pulled back into view, and
    // the centre it ends at is then stored, not the one the user let go at.
    connect(m_bin.get(), &BinWindow::moved, this, [this] {
        keepOnScreen();
        m_placement.setCentre(m_bin->binCentre(), screenAreas());
    });
    connect(m_bin.get(), &BinWindow::menuRequested, this,
            [this](const QPoint &at) { m_menu.popup(at); });
    connect(m_bin.get(), &BinWindow::openRequested, this, &DesktopToy::openTrash);
    connect(m_bin.get(), &BinWindow::filesDropped, this, &DesktopToy::trashDropped);
    connect(&m_settings, &dregwell::Settings::enabledChanged, this, &DesktopToy::applyElements);
    connect(&m_settings, &dregwell::Settings::infestationChanged, this, &DesktopToy::applyElements);
    connect(&m_settings, &dregwell::Settings::lowPowerChanged, this, &DesktopToy::applyPowerMode);
    connect(&m_settings, &dregwell::Settings::thresholdChanged, this, &DesktopToy::applyFill);
    connect(&m_settings, &dregwell::Settings::densityChanged, this, &DesktopToy::applyFill);
    connect(&m_settings, &dregwell::Settings::animationChanged, this, &DesktopToy::applyMotion);
    connect(&m_desktop, &DesktopPreferences::animatesChanged, this, &DesktopToy::applyMotion);
    connect(&m_desktop, &DesktopPreferences::iconThemeChanged, this, &DesktopToy::applyIconTheme);
    connect(&m_trash, &dregwell::TrashMonitor::usageChanged, this, &DesktopToy::showUsage);
    // A screen that joins later needs its own connection for changes of its available area; the
    // loop below covers the screens that are there already.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &DesktopToy::keepOnScreen);
        keepOnScreen();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &DesktopToy::keepOnScreen);
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, &DesktopToy::keepOnScreen);

    if (m_reportStartup)
        m_bin->firstFrameShown = [](qint64 ms) {
            QTextStream(stderr) << "first frame after " << ms << " ms\n";
        };

    // Starts with the empty bin's icon, as m_usage has not been filled by showUsage() yet; the
    // first usage report sets the right one.
    m_tray = new QSystemTrayIcon(trayIcon(false), this);
    //: The program's name, as a title
    m_tray->setToolTip(tr("dregwell"));
    m_tray->setContextMenu(&m_menu);
    // A left click opens the menu too: the icon has nothing else to show.
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    m_menu.popup(QCursor::pos());
            });
    // Shown whether or not a tray is there yet: Qt puts the icon into a tray
    // that comes later, as a panel started after the program does at login.
    m_tray->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCInfo(lcDesktop,
               "no system tray yet: the menu opens from the bin, and the icon"
               " joins a tray once one appears");
}

DesktopToy::~DesktopToy() = default;

void DesktopToy::show()
{
    // The bin is shown first, because showWelcome() places its window by the bin's screen and
    // geometry.
    m_bin->show();
    if (m_settings.isWelcomeAtStartup())
        showWelcome();
    m_settings.setFirstRunDone(true);
}

void DesktopToy::present()
{
    qCInfo(lcDesktop, "a later start handed over: the bin shows where it is");
    // A still bin draws no further frames and is meant to stay at rest, so the welcome window
    // answers the second start in place of a shake.
    if (m_bin->isStill())
        showWelcome();
    else
        m_bin->shake();
}

void DesktopToy::applyElements()
{
    // Switching the bin off passes an empty set but leaves the stored infestation alone, so
    // switching it on again brings back the same inhabitants.
    m_bin->setElements(m_settings.isEnabled() ? overlayElementsFromId(m_settings.infestationId())
                                              : OverlayElements());
}

void DesktopToy::applyPowerMode()
{
    const auto mode = m_settings.lowPowerMode();
    // Example: Auto on battery gives a cap of 20 frames per second, so 50 ms a frame; Auto on
    // mains power, or Off, gives 0, which lifts the cap. The battery is asked about in Auto alone.
    const bool low = mode == dregwell::Settings::LowPower::On
        || (mode == dregwell::Settings::LowPower::Auto && isOnBattery());
    m_bin->setFrameRateCap(low ? kLowPowerFps : 0);
}

// The user's choice, or the desktop's where the user left it to the desktop.
void DesktopToy::applyMotion()
{
    const auto mode = m_settings.animationMode();
    // On wins over a desktop that asks for no animation, and Off over one that allows it. A change
    // of the desktop's wish still calls this function in those modes, but the result stays the
    // same.
    const bool animates = mode == dregwell::Settings::Animation::On
        || (mode == dregwell::Settings::Animation::FollowDesktop && m_desktop.animates());
    m_bin->setStill(!animates);
}

void DesktopToy::applyIconTheme()
{
    applyArtwork();
    // Tested because the constructor creates the tray icon last, after the signals that lead here
    // are connected.
    if (m_tray)
        m_tray->setIcon(trayIcon(m_usage.entries > 0));
}

void DesktopToy::keepOnScreen()
{
    const QList<BinPlacement::Screen> screens = screenAreas();
    QList<QRect> available;
    for (const BinPlacement::Screen &screen : screens)
        available.append(screen.available);
    // A visible bin is judged by where it is now, a hidden one by the stored centre, which may be
    // missing. Nothing is stored here: a bin moved because a screen went away keeps its old stored
    // centre, unless the caller stores the new one.
    const std::optional<QPoint> wanted = m_bin->isVisible() ? std::optional(m_bin->binCentre())
                                                            : m_placement.centre(screens);
    m_bin->setBinCentre(BinPlacement::visibleCentre(wanted, available, m_bin->bodyReach()));
}

// Adds a submenu of which one entry is ticked at a time. Settings of different enum types share
// this code by passing their values as int; the caller's choose casts them back. The two functions
// are copied into the lambdas, since the references end with this call while the menu lives on.
void DesktopToy::addChoices(QMenu *menu, const QString &title,
                            const QList<std::pair<QString, int>> &choices,
                            const std::function<int()> &current,
                            const std::function<void(int)> &choose)
{
    QMenu *sub = menu->addMenu(title);
    auto *group = new QActionGroup(sub);
    for (const auto &[label, value] : choices) {
        QAction *action = sub->addAction(label);
        action->setCheckable(true);
        action->setData(value);
        group->addAction(action);
        // The capture value = value makes a plain copy, as C++17 does not let a lambda capture a
        // structured binding by its name.
        connect(action, &QAction::triggered, this, [choose, value = value] { choose(value); });
    }
    // Leaves a function behind that showMenuState() runs to tick the entry for the current value.
    // The group is exclusive, so ticking one entry clears the one before it.
    m_menuState.append([group, current] {
        const int now = current();
        for (QAction *action : group->actions())
            if (action->data().toInt() == now)
                action->setChecked(true);
    });
}

// Only the user's click reaches choose (triggered, not toggled): setting the
// check mark from the setting writes nothing back.
QAction *DesktopToy::addToggle(QMenu *menu, const QString &label,
                               const std::function<bool()> &current,
                               const std::function<void(bool)> &choose)
{
    QAction *action = menu->addAction(label);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, choose);
    // A click has already flipped the check mark by the time choose runs. Reading the setting
    // again puts the mark right if the write did not take effect.
    m_menuState.append([action, current] { action->setChecked(current()); });
    return action;
}

// Whatever changed a setting (the other menu entry, the welcome window, a
// refused write), the menu shows it: on every change, and when it opens for
// what announces no change (the autostart entry, the size).
void DesktopToy::showMenuState()
{
    // Runs the functions in the order the entries were added. as_const keeps the range loop from
    // detaching the Qt list, which would copy it if it were shared.
    for (const std::function<void()> &show : std::as_const(m_menuState))
        show();
}

// To be run once: each addChoices() and addToggle() appends to m_menuState, and the connections at
// the end would double as well.
void DesktopToy::buildMenu()
{
    using S = dregwell::Settings;
    m_menu.addAction(tr("&Open the bin"), this, &DesktopToy::openTrash);
    m_menu.addAction(tr("&Empty the bin…"), this, &DesktopToy::emptyTrash);
    m_menu.addSeparator();

    QMenu *infestation = m_menu.addMenu(tr("&Infestation"));
    addToggle(infestation, tr("&Alive"), [this] { return m_settings.isEnabled(); },
              [this](bool on) { m_settings.setEnabled(on); });
    infestation->addSeparator();
    for (const auto &[label, element] : {std::pair{tr("&Flies"), OverlayElement::Flies},
                                         std::pair{tr("&Tentacle"), OverlayElement::Tentacle},
                                         std::pair{tr("&Ooze"), OverlayElement::Ooze}}) {
        addToggle(
            infestation, label,
            [this, element = element] {
                return bool(overlayElementsFromId(m_settings.infestationId()) & element);
            },
            [this, element = element](bool on) {
                // Reads the stored set at the moment of the click and changes one flag in it. With
                // flies and ooze stored, ticking the tentacle stores all three; a set captured
                // when the menu was built would undo later changes.
                OverlayElements now = overlayElementsFromId(m_settings.infestationId());
                now.setFlag(element, on);
                m_settings.setInfestation(overlayElementsId(now));
            });
    }

    addChoices(&m_menu, tr("&Density"),
               {{tr("Few"), int(S::Density::Few)},
                {tr("Lots"), int(S::Density::Lots)},
                {tr("Too many"), int(S::Density::TooMany)},
                //: Of the density: as many flies as the trash is full
                {tr("Follows the fill"), int(S::Density::Relative)}},
               [this] { return int(m_settings.densityLevel()); },
               [this](int v) { m_settings.setDensity(S::Density(v)); });
    //: How full the trash must be before anything shows
    addChoices(&m_menu, tr("&Threshold"),
               {{tr("Starts at 1 MB"), int(S::Threshold::OneMB)},
                {tr("Starts at 100 MB"), int(S::Threshold::HundredMB)},
                {tr("Starts at 1 GB"), int(S::Threshold::OneGB)},
                {tr("Starts at 5 GB"), int(S::Threshold::FiveGB)}},
               [this] { return int(m_settings.sizeThreshold()); },
               [this](int v) { m_settings.setThreshold(S::Threshold(v)); });
    // The side in pixels serves as the choice's value as well as its label, so it goes to
    // setSide() without a lookup.
    QList<std::pair<QString, int>> sides;
    for (int side : BinPlacement::kSides)
        //: A size of the bin on the screen
        sides.append({tr("%1 pixels").arg(side), side});
    addChoices(&m_menu, tr("&Size"), sides, [this] { return m_placement.side(); },
               [this](int side) {
                   // The bin is resized first because applyArtwork() asks it for its side to size
                   // the icon. A larger bin at the same centre can reach past the screen's edge,
                   // so keepOnScreen() may shift it, and the centre is stored after that.
                   m_bin->setSide(side);
                   applyArtwork();
                   m_placement.setSide(side);
                   keepOnScreen();
                   m_placement.setCentre(m_bin->binCentre(), screenAreas());
               });
    addChoices(&m_menu, tr("Low &power"),
               {{tr("Automatic (on battery)"), int(S::LowPower::Auto)},
                {tr("On"), int(S::LowPower::On)},
                {tr("Off"), int(S::LowPower::Off)}},
               [this] { return int(m_settings.lowPowerMode()); },
               [this](int v) { m_settings.setLowPower(S::LowPower(v)); });
    addChoices(&m_menu, tr("A&nimation"),
               {{tr("Follow the &desktop"), int(S::Animation::FollowDesktop)},
                {tr("&On"), int(S::Animation::On)},
                {tr("O&ff"), int(S::Animation::Off)}},
               [this] { return int(m_settings.animationMode()); },
               [this](int v) { m_settings.setAnimation(S::Animation(v)); });
    m_menu.addSeparator();

    addToggle(&m_menu, tr("Show &welcome at startup"),
              [this] { return m_settings.isWelcomeAtStartup(); },
              [this](bool on) { m_settings.setWelcomeAtStartup(on); });
    addToggle(&m_menu, tr("Start at &login"), [] { return autostart::isEnabled(); },
              [this](bool on) {
                  autostart::setEnabled(on, QCoreApplication::applicationFilePath());
                  // Called by hand, as no settings signal follows here. It asks
                  // autostart::isEnabled() again, so the tick shows what is in place, not what was
                  // clicked.
                  showMenuState();
              });
    m_menu.addSeparator();
    m_menu.addAction(tr("&About dregwell"), this, &DesktopToy::showAbout);
    m_menu.addAction(tr("&Quit"), qApp, &QCoreApplication::quit);

    // Sets the check marks once at the start, since the connections below act on later changes
    // only.
    showMenuState();
    connect(&m_menu, &QMenu::aboutToShow, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::enabledChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::infestationChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::welcomeAtStartupChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::densityChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::thresholdChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::lowPowerChanged, this, &DesktopToy::showMenuState);
    connect(&m_settings, &S::animationChanged, this, &DesktopToy::showMenuState);
}

void DesktopToy::showWelcome()
{
    // One welcome window at a time: a second request raises the open one. The window deletes
    // itself on closing, so m_welcome has to become null by then, or this test would meet a
    // dangling pointer.
    if (m_welcome) {
        m_welcome->raise();
        return;
    }
    auto *window = new QWidget(nullptr, Qt::Dialog);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Welcome to dregwell"));
    auto *text = new QLabel(
        tr("<p><b>Your rubbish bin now lives on the desktop.</b></p>"
           "<p>The fuller the trash, the livelier the bin: flies gather, ooze creeps over it and, "
           "when it is really full, something reaches out of it.</p>"
           "<p>Drag the bin to move it. Drop files or folders on it to move them to the trash; "
           "they stay there and can be restored from your file manager until you empty the bin. "
           "Double-click to open the trash; right-click for the menu.</p>"));
    text->setWordWrap(true);
    auto *again = new QCheckBox(tr("Show this at startup"));
    // Set before the connection is made, so that showing the stored value does not write it back.
    again->setChecked(m_settings.isWelcomeAtStartup());
    connect(again, &QCheckBox::toggled, &m_settings, &dregwell::Settings::setWelcomeAtStartup);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so the box reports it through rejected and not
    // accepted.
    connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addWidget(again);
    layout->addWidget(buttons);
    // The size has to be settled before the move, as clearOfBin() works from window->size().
    window->resize(420, window->sizeHint().height());
    const QScreen *screen = m_bin->screen();
    if (screen)
        window->move(BinPlacement::clearOfBin(window->size(), m_bin->geometry(),
                                              screen->availableGeometry()));
    window->show();
    m_welcome = window;
    m_settings.setWelcomeShown(true);
}

void DesktopToy::showAbout()
{
    QMessageBox::about(nullptr, tr("About dregwell"),
                       //: %1 is the version; the licence's name stays as it is
                       tr("<p><b>dregwell %1</b></p><p>A rubbish bin on the desktop that comes "
                          "alive as it fills.</p>"
                          "<p>GPL-3.0-or-later</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

// The file manager opens trash:///; with none (a bare window-manager
// session), the folder that holds the trashed files is the next best thing.
void DesktopToy::openTrash()
{
    openUrl(kTrashUrl, this, [this] {
        const QString files = dregwell::TrashLocations::userHomeTrash() + QStringLiteral("/files");
        if (!m_trashOpenerMissingLogged) {
            m_trashOpenerMissingLogged = true;
            qCInfo(lcDesktop, "nothing here opens trash:///: opening %s instead", qPrintable(files));
        }
        openUrl(QUrl::fromLocalFile(files), this, [this, files] {
            if (!m_folderOpenerMissingLogged) {
                m_folderOpenerMissingLogged = true;
                qCInfo(lcDesktop, "nothing here opens folders either: telling the user");
            }
            reportNoTrashOpener(files);
        });
    });
}

void DesktopToy::reportNoTrashOpener(const QString &files)
{
    // Repeated double-clicks on the bin raise the one message rather than stacking up new ones.
    if (m_noTrashOpener) {
        m_noTrashOpener->raise();
        return;
    }
    auto *message = new QMessageBox(QMessageBox::Information, tr("Open the bin"),
                                    tr("There is no file manager here to open the bin."),
                                    QMessageBox::Close);
    message->setInformativeText(tr("The files in the bin are in this folder:\n%1").arg(files));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal, so the bin and its menu still respond while the user copies the path out of the
    // message.
    message->setWindowModality(Qt::NonModal);
    // Above the bin, which stays above everything else. After the modality:
    // QMessageBox sets its window flags anew there.
    message->setWindowFlag(Qt::WindowStaysOnTopHint);
    message->show();
    m_noTrashOpener = message;
}

void DesktopToy::showUsage(const dregwell::TrashUsage &usage)
{
    // Taken before m_usage is overwritten, as the comparison needs the old count. The bin's
    // picture changes between empty and not empty: going from 0 to 3 entries swaps it, going from
    // 3 to 5 does not.
    const bool wasFull = m_usage.entries > 0;
    m_usage = usage;
    if (wasFull != (usage.entries > 0))
        applyArtwork();
    // Runs on each report, even when the picture stays, since the fill depends on the bytes. It
    // reads m_usage, which therefore has to be stored first.
    applyFill();
    if (m_tray)
        m_tray->setIcon(trayIcon(usage.entries > 0));
}

void DesktopToy::applyArtwork()
{
    // The icon is fetched for the bin's present side and pixel ratio, so this has to run again
    // after a new side, a new icon theme, or a step between empty and full.
    m_bin->setArtwork(themedBin(m_usage.entries > 0, m_bin->side(), m_bin->devicePixelRatioF()));
}

void DesktopToy::applyFill()
{
    // Works from the last reported usage, so a new threshold or density shows at once without
    // waiting for the next report.
    const dregwell::TrashFill fill = dregwell::trashFill(m_usage.bytes, m_settings.sizeThreshold(),
                                                         m_settings.densityLevel());
    m_bin->setFill(fill.level, fill.maxFlies);
}

void DesktopToy::trashDropped(const QList<QUrl> &urls)
{
    QStringList failures;
    QStringList shown;
    // Each item is moved on its own, and a failure does not stop the rest. Failures go into two
    // lists: the log gets the path with the raw error, the user a translated reason. One message
    // at the end covers them all, so ten failures do not mean ten dialogs.
    for (const QUrl &url : urls) {
        const dregwell::TrashMoveResult result = dregwell::moveToTrash(url.toLocalFile());
        if (!result.isMoved()) {
            failures.append(QStringLiteral("%1: %2").arg(url.toLocalFile(), result.error));
            shown.append(whyNotMoved(url.toLocalFile(), result));
        }
    }
    if (failures.isEmpty())
        return;
    qCWarning(lcDesktop, "not moved to the trash: %s", qPrintable(failures.join(QStringLiteral("; "))));
    //: The program's name, as a title
    QMessageBox::warning(nullptr, tr("dregwell"),
                         tr("Not moved to the trash:\n%1").arg(shown.join(QLatin1Char('\n'))));
}

void DesktopToy::emptyTrash()
{
    // Counts entries, not bytes: a trash holding nothing but empty files has a size of 0 and can
    // still be emptied.
    if (m_usage.entries == 0) {
        QMessageBox::information(nullptr, tr("Empty the bin"), tr("The bin is already empty."));
        return;
    }
    // The plural form takes an int while the count is 64 bits wide, so it is capped: 3,000,000,000
    // entries would be shown as 2,147,483,647 instead of wrapping to a negative number.
    QMessageBox confirm(
        QMessageBox::Warning, tr("Empty the bin"),
        //: %1 is how much the bin holds, such as 12.3 MB
        tr("Delete %Ln item(s) (%1) permanently?", nullptr,
           int(std::min<qint64>(m_usage.entries, std::numeric_limits<int>::max())))
            .arg(QLocale().formattedDataSize(m_usage.bytes, 1, QLocale::DataSizeSIFormat)),
        QMessageBox::Cancel);
    QPushButton *remove = confirm.addButton(tr("&Delete"), QMessageBox::DestructiveRole);
    // Cancel is the default, so pressing Enter without reading deletes nothing.
    confirm.setDefaultButton(QMessageBox::Cancel);
    confirm.exec();
    // Compared with the very button that was added, so Cancel, Escape and closing the window all
    // leave the trash as it is.
    if (confirm.clickedButton() == remove)
        m_trash.empty();
}
