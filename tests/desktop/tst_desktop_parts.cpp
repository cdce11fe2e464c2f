// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's parts that need no window: where the bin goes, the
// power source, the autostart entry, the runs a shape is cut from, how the
// bin keeps above other windows.

#include "autostart.h"
#include "bin_placement.h"
#include "frame_pixels.h"
#include "power_source.h"
#include "x11_stacking.h"

#include <autostart_entry.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, because the names passed in, such as "BAT0/type", have a
// folder that does not exist yet. A failed QVERIFY here marks the running test as failed but
// returns from this helper alone, so the caller still goes on to its next step.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Qt Test calls the private slots one by one, initTestCase() first, and runs a slot that has a
// _data() partner once for each row that partner adds. The slots on placement and stacking call
// static functions with plain values, or go through the settings store, and those on shape masks
// work on images built in memory. What reaches the disk goes under m_home or a temporary directory
// of the slot's own, so a run leaves the user's real settings and autostart folder alone.
class DesktopPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() keeps the other slots from running, so nothing is written
        // when the temporary home could not be made.
        QVERIFY(m_home.isValid());
        // setPath() does not affect QSettings objects that already exist, so it has to run before
        // the first one is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_home.filePath(QStringLiteral("settings")));
        // autostart_writesAndRemovesTheEntry() looks for its file under config/autostart in
        // m_home, so the folder name here and the path there must change together.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }

    void visibleCentre_data();
    void visibleCentre();
    void placement_readsOnlyWhatItWrote();
    void placement_meansTheSameAtEveryScale_data();
    void placement_meansTheSameAtEveryScale();
    void placement_keepsAnEarlierCentre();
    void clearOfBin_data();
    void clearOfBin();
    void stacking_data();
    void stacking();
    void onBattery_data();
    void onBattery();
    void autostart_writesAndRemovesTheEntry();
    void shapeMask_changesOnlyWhatCrossed_data();
    void shapeMask_changesOnlyWhatCrossed();
    void shapeMask_findsRunsAnywhereInARow();

private:
    // Shared by all the slots and deleted with the test object. Settings written by one slot are
    // still there for the next, which is why the slots that store something each use an
    // application name of their own.
    QTemporaryDir m_home;
};

// QRect's right() and bottom() are the last pixel inside, so a 1000 by 800 screen at the origin
// ends at 999 and 799. That is where the expected values come from: the point (2, 799) moves to
// (48, 751).
void DesktopPartsTest::visibleCentre_data()
{
    QTest::addColumn<std::optional<QPoint>>("centre");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");
    const QRect left(0, 0, 1000, 800);
    const QRect right(1000, 100, 800, 600);
    const int margin = 48;
    QTest::newRow("on a screen") << std::optional(QPoint(500, 400)) << QList{left, right}
                                 << QPoint(500, 400);
    QTest::newRow("on the second screen")
        << std::optional(QPoint(1400, 300)) << QList{left, right} << QPoint(1400, 300);
    QTest::newRow("at an edge: kept a margin inside")
        << std::optional(QPoint(2, 799)) << QList{left} << QPoint(margin, 799 - margin);
    QTest::newRow("screen unplugged: nearest place on the one left")
        << std::optional(QPoint(1700, 500)) << QList{left} << QPoint(999 - margin, 500);
    // The nearest screen is listed second here, so taking the first of the list would give the
    // wrong corner.
    QTest::newRow("far off: the nearest screen's corner")
        << std::optional(QPoint(-5000, -5000)) << QList{right, left} << QPoint(margin, margin);
    // The point is 61 pixels below the right screen, whose last row is 699, but 501 pixels to the
    // right of the left one. It therefore moves up to (1500, 651), though its height would fit on
    // the taller screen.
    QTest::newRow("below the shorter screen: onto it, not the taller one")
        << std::optional(QPoint(1500, 760)) << QList{left, right} << QPoint(1500, 699 - margin);
    // With no centre at all the result is three margins in from the last pixel: 999 - 144 = 855
    // across and 799 - 144 = 655 down.
    QTest::newRow("never placed: the first screen's lower right")
        << std::optional<QPoint>() << QList{left, right}
        << QPoint(999 - 3 * margin, 799 - 3 * margin);
    QTest::newRow("no screen: left as it is")
        << std::optional(QPoint(-7, 9)) << QList<QRect>() << QPoint(-7, 9);
}

void DesktopPartsTest::visibleCentre()
{
    QFETCH(std::optional<QPoint>, centre);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(BinPlacement::visibleCentre(centre, screens, QSize(48, 48)), expected);
}

// The inner block ends the first object before the second is built under the same name, so the
// values compared afterwards must have come through the store.
void DesktopPartsTest::placement_readsOnlyWhatItWrote()
{
    const QString application = QStringLiteral("placement");
    const QList<BinPlacement::Screen> screens{{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 800), 1}};
    {
        BinPlacement fresh(application);
        QCOMPARE(fresh.side(), BinPlacement::kDefaultSide);
        // An absent centre is an empty optional and not some default point, which is what lets
        // visibleCentre() tell "never placed" from a real place.
        QVERIFY(!fresh.centre(screens));
        fresh.setSide(64);
        fresh.setSide(65); // not a choice: ignored
        // The point lies off the screen on purpose: it has to come back unchanged, since bringing
        // a place into view is the work of visibleCentre() and not of storing it.
        fresh.setCentre(QPoint(-20, 3000), screens);
    }
    BinPlacement again(application);
    // Shows both that 64 was stored and that the refused 65 did not replace it.
    QCOMPARE(again.side(), 64);
    QCOMPARE(again.centre(screens), std::optional(QPoint(-20, 3000)));

    // What another hand left in the store reads as absent or the default.
    {
        // Organisation, application and keys must be the ones BinPlacement itself uses. If they
        // differed, these writes would miss and the 64 stored above would still be read below.
        QSettings store(QStringLiteral("Brindlemoor"), application);
        store.setValue(QStringLiteral("bin/size"), QStringLiteral("huge"));
        store.setValue(QStringLiteral("bin/place"), QStringLiteral("12,34"));
    }
    BinPlacement spoilt(application);
    QCOMPARE(spoilt.side(), BinPlacement::kDefaultSide);
    QVERIFY(!spoilt.centre(screens));
}

using Screens = QList<BinPlacement::Screen>;

// One monitor of 1280 by 800 device pixels, described in the desktop pixels it has at the given
// ratio: 640 by 400 at 2, and 853 by 533 at 1.5 after rounding.
Screens monitorAt(qreal ratio)
{
    const QRect desktop(QPoint(0, 0), (QSizeF(1280, 800) / ratio).toSize());
    return {{desktop, desktop, ratio}};
}

// Two monitors side by side, each of its own ratio.
const Screens kPair{{QRect(0, 0, 640, 400), QRect(0, 0, 640, 400), 2},
                    {QRect(1280, 0, 1000, 700), QRect(1280, 0, 1000, 700), 1}};

// The place is kept in device pixels: the same spot on the monitor whatever
// the scale factor it is stored and read at.
void DesktopPartsTest::placement_meansTheSameAtEveryScale_data()
{
    // Each row stores a point under one layout and names the point expected under another. At
    // ratio 1.5 the point (600, 400) is device pixel (900, 600), which is also what a ratio of 1
    // reads.
    QTest::addColumn<Screens>("storedAt");
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<Screens>("readAt");
    QTest::addColumn<QPoint>("read");
    QTest::newRow("1 to 2") << monitorAt(1) << QPoint(900, 500) << monitorAt(2) << QPoint(450, 250);
    // Odd coordinates show that nothing is rounded on the way: 451 and 251 double to 902 and 502.
    QTest::newRow("2 to 1") << monitorAt(2) << QPoint(451, 251) << monitorAt(1) << QPoint(902, 502);
    QTest::newRow("1.5 to 1") << monitorAt(1.5) << QPoint(600, 400) << monitorAt(1)
                              << QPoint(900, 600);
    QTest::newRow("2 to 2") << monitorAt(2) << QPoint(17, 399) << monitorAt(2) << QPoint(17, 399);
    // Each monitor scaled around its own origin, as Qt does.
    QTest::newRow("on the monitor at 2 of two")
        << kPair << QPoint(100, 50) << monitorAt(1) << QPoint(200, 100);
    // The second monitor starts at 1280, so the point is 20 pixels into it and stays at 1280 + 20
    // at ratio 1. Scaling by the first monitor's ratio, or around the desktop's origin, could not
    // be told apart from this without an origin other than zero.
    QTest::newRow("on the monitor at 1 of two")
        << kPair << QPoint(1300, 600) << kPair << QPoint(1300, 600);
    // No monitor holds the point, so the 2 of the first one in the list applies and -10 becomes
    // -20.
    QTest::newRow("off both: the first's ratio")
        << kPair << QPoint(-10, -10) << monitorAt(1) << QPoint(-20, -20);
}

// The rows share one application name, so each row's setCentre() has to replace what the row
// before it left.
void DesktopPartsTest::placement_meansTheSameAtEveryScale()
{
    QFETCH(Screens, storedAt);
    QFETCH(QPoint, stored);
    QFETCH(Screens, readAt);
    QFETCH(QPoint, read);
    const QString application = QStringLiteral("scaled");
    // Every step builds a new object, so the point has to pass through the store and cannot come
    // from a member kept in memory.
    BinPlacement(application).setCentre(stored, storedAt);
    QCOMPARE(BinPlacement(application).centre(readAt), std::optional(read));
    // Reading back under the original layout must return the very point that was stored, also
    // after it was read at another scale.
    QCOMPARE(BinPlacement(application).centre(storedAt), std::optional(stored));
}

// An earlier version's centre, in desktop pixels of the scale it ran at, is
// taken at this run's scale once and then means the same at every scale;
// one written later by that version again changes nothing.
void DesktopPartsTest::placement_keepsAnEarlierCentre()
{
    const QString application = QStringLiteral("earlier");
    // QSettings objects for the same organisation and application share their values within a
    // process, so the next BinPlacement sees this write although the object that made it is
    // already gone.
    const auto storeEarlier = [&](QPoint centre) {
        QSettings(QStringLiteral("Brindlemoor"), application)
            .setValue(QStringLiteral("bin/centre"), centre);
    };
    storeEarlier(QPoint(300, 200));
    BinPlacement(application).keepEarlierCentre(monitorAt(2));
    QCOMPARE(BinPlacement(application).centre(monitorAt(2)), std::optional(QPoint(300, 200)));
    // (300, 200) was taken at ratio 2 and so stands for device pixel (600, 400), which is what
    // ratio 1 reads.
    QCOMPARE(BinPlacement(application).centre(monitorAt(1)), std::optional(QPoint(600, 400)));
    // The old key is removed once its value has been taken over.
    QVERIFY(!QSettings(QStringLiteral("Brindlemoor"), application)
                 .contains(QStringLiteral("bin/centre")));

    storeEarlier(QPoint(10, 10));
    BinPlacement(application).keepEarlierCentre(monitorAt(1));
    // A place is already kept, so the late (10, 10) does not replace it.
    QCOMPARE(BinPlacement(application).centre(monitorAt(1)), std::optional(QPoint(600, 400)));

    // Unreadable: nothing to keep.
    const QString spoilt = QStringLiteral("earlier-spoilt");
    // Uses a name of its own because a place kept under the first name would hide whether the
    // unreadable value was taken.
    QSettings(QStringLiteral("Brindlemoor"), spoilt)
        .setValue(QStringLiteral("bin/centre"), QStringLiteral("12,34"));
    BinPlacement(spoilt).keepEarlierCentre(monitorAt(1));
    QVERIFY(!BinPlacement(spoilt).centre(monitorAt(1)));
}

// The welcome goes where it leaves the bin's window, and a frame's room
// around it, uncovered.
void DesktopPartsTest::clearOfBin_data()
{
    // The expected points are worked out for the 420 by 300 window that clearOfBin() passes, with
    // 40 pixels left free around the bin. Centred on 1280 by 800, the window starts at 639 - 210 =
    // 429 and 399 - 150 = 249.
    QTest::addColumn<QRect>("bin");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("bin in a corner: centred")
        << QRect(QPoint(1050, 550), QSize(214, 239)) << screen << QPoint(429, 249);
    // Both sides would hold the window. The bin covers 500 to 713, which leaves 566 pixels on its
    // right and 500 on its left, so the right wins; the height stays the centred 249.
    QTest::newRow("bin in the middle: beside it, where the most room is")
        << QRect(QPoint(500, 280), QSize(214, 239)) << screen << QPoint(500 + 214 + 40, 249);
    QTest::newRow("bin left of the middle: to its right")
        << QRect(QPoint(380, 280), QSize(214, 239)) << screen << QPoint(380 + 214 + 40, 249);
    // The bin leaves 20 pixels on its left and 60 on its right, too few for 420, while the 500
    // above it hold 300 + 40. The 1280 is the area's own origin, which the result has to include.
    QTest::newRow("on a second screen, a wide bin: above it")
        << QRect(QPoint(1300, 500), QSize(1200, 239)) << QRect(1280, 0, 1280, 800)
        << QPoint(1280 + 429, 500 - 40 - 300);
    // The widest gap beside the bin is 300 where 460 is needed, and the tallest is 200 where 340
    // is needed, so the window is centred and covers the bin.
    QTest::newRow("no room anywhere: centred")
        << QRect(QPoint(300, 200), QSize(214, 239)) << QRect(0, 0, 700, 500) << QPoint(139, 99);
    // Centring alone would give a start of 54 - 210 = -156, outside the area, so the start is held
    // at the area's own corner.
    QTest::newRow("an area smaller than the window: its top left")
        << QRect(QPoint(0, 0), QSize(10, 10)) << QRect(5, 5, 100, 100) << QPoint(5, 5);
}

void DesktopPartsTest::clearOfBin()
{
    QFETCH(QRect, bin);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(BinPlacement::clearOfBin(QSize(420, 300), bin, area), expected);
}

// The kept window goes above the topmost other program's managed window
// and below the program's own windows above that one, and only moves when
// it is not there already.
void DesktopPartsTest::stacking_data()
{
    using Sibling = StackKeeper::Sibling;
    using Move = StackKeeper::Move;
    // Siblings are listed from the bottom of the stack to the top. The first flag is false for
    // windows to be passed over, the second is true for the program's own. In a Move, true means
    // below the named window and false means above it.
    QTest::addColumn<std::vector<Sibling>>("siblings");
    QTest::addColumn<std::optional<Move>>("expected");
    // stacking() passes the same 9 as a literal, so the two must change together.
    constexpr std::uint32_t kept = 9;
    const Sibling self{kept, true, false};
    const Sibling other{1, true, false};
    const Sibling raised{2, true, false};
    const Sibling welcome{3, true, true};
    const Sibling dialog{5, true, true};
    const Sibling menu{4, false, false}; // override-redirect, or not viewable
    const std::optional<Move> none;
    QTest::newRow("already above") << std::vector{other, raised, self} << none;
    QTest::newRow("a window raised over it")
        << std::vector{other, self, raised} << std::optional(Move{2, false});
    // Window 2 is the topmost of the others, so going above it clears window 1 as well in a single
    // move.
    QTest::newRow("two over it: above the topmost")
        << std::vector{self, other, raised} << std::optional(Move{2, false});
    QTest::newRow("under its own window") << std::vector{other, self, welcome} << none;
    QTest::newRow("its own mapped under it: below that")
        << std::vector{other, welcome, self} << std::optional(Move{3, true});
    // Windows 3 and 5 both belong above the kept one, so it goes below 3, the lower of them; going
    // below 5 would leave it over 3.
    QTest::newRow("over two of its own: below the lower")
        << std::vector{other, welcome, dialog, self} << std::optional(Move{3, true});
    QTest::newRow("its own above another over it: between them")
        << std::vector{self, other, welcome} << std::optional(Move{1, false});
    // The program's own window 3 lies under window 1 and does not count, as only own windows above
    // the topmost other one set a limit. The kept window is over window 1 already, so nothing
    // moves.
    QTest::newRow("its own under another: left covered")
        << std::vector{welcome, other, self} << none;
    QTest::newRow("only its own, under it")
        << std::vector{welcome, self} << std::optional(Move{3, true});
    // The menu's first flag is false, so it is not taken for another program's window and the kept
    // one does not try to get above it.
    QTest::newRow("a menu or an unmapped window over it") << std::vector{other, self, menu} << none;
    QTest::newRow("nothing else") << std::vector{self} << none;
    QTest::newRow("not among them") << std::vector{other, raised} << none;
}

void DesktopPartsTest::stacking()
{
    QFETCH(std::vector<StackKeeper::Sibling>, siblings);
    QFETCH(std::optional<StackKeeper::Move>, expected);
    QCOMPARE(StackKeeper::restackOf(siblings, 9), expected);
}

void DesktopPartsTest::onBattery_data()
{
    // Each pair is a file's path below the supplies directory and its text. The texts end in a
    // newline, so the reader has to accept values that carry one.
    QTest::addColumn<QList<QPair<QString, QByteArray>>>("files");
    QTest::addColumn<bool>("expected");
    using Files = QList<QPair<QString, QByteArray>>;
    QTest::newRow("no supplies") << Files{} << false;
    QTest::newRow("battery discharging")
        << Files{{"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}} << true;
    // One supply that is online outweighs a battery that reports discharging.
    QTest::newRow("battery discharging, mains online") << Files{{"AC/type", "Mains\n"},
                                                                {"AC/online", "1\n"},
                                                                {"BAT0/type", "Battery\n"},
                                                                {"BAT0/status", "Discharging\n"}}
                                                       << false;
    QTest::newRow("mains offline, battery discharging") << Files{{"AC/type", "Mains\n"},
                                                                 {"AC/online", "0\n"},
                                                                 {"BAT0/type", "Battery\n"},
                                                                 {"BAT0/status", "Discharging\n"}}
                                                        << true;
    QTest::newRow("battery charging")
        << Files{{"BAT0/type", "Battery\n"}, {"BAT0/status", "Charging\n"}} << false;
    // The Device scope is what rules this battery out; without that file the row would match
    // "battery discharging" and expect true.
    QTest::newRow("a mouse's battery is no power source")
        << Files{{"hid-mouse/type", "Battery\n"},
                 {"hid-mouse/scope", "Device\n"},
                 {"hid-mouse/status", "Discharging\n"}}
        << false;
    // Without a type file the supply is not counted as a battery, whatever its status says.
    QTest::newRow("unreadable type") << Files{{"BAT0/status", "Discharging\n"}} << false;
}

void DesktopPartsTest::onBattery()
{
    using Files = QList<QPair<QString, QByteArray>>;
    // The alias is needed because QFETCH is a macro: the comma inside QPair<QString, QByteArray>
    // would split its argument in two.
    QFETCH(Files, files);
    QFETCH(bool, expected);
    // A new directory for each row, so that no supply from an earlier row is seen. With no files
    // it stays an empty directory.
    QTemporaryDir supplies;
    for (const auto &[name, text] : files)
        writeFile(supplies.filePath(name), text);
    QCOMPARE(isOnBattery(supplies.path()), expected);
}

void DesktopPartsTest::autostart_writesAndRemovesTheEntry()
{
    const QString entry = m_home.filePath(QStringLiteral("config/autostart/")
                                          + QLatin1String(dregwell::kAutostartFileName));
    // Holds because nothing has yet written to the temporary config folder; it also shows that a
    // missing entry reads as disabled.
    QVERIFY(!autostart::isEnabled());
    // A path with a space and double quotes, so that both the quoting of the whole path and the
    // escaping inside it are tried.
    const QString program = QStringLiteral("/opt/odd \"place\"/dregwell");
    QVERIFY(autostart::setEnabled(true, program));
    QVERIFY(autostart::isEnabled());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The newlines on both sides make this match a complete line, so nothing may come before the
    // key or after the closing quote.
    QVERIFY2(text.contains("\nExec=\"/opt/odd \\\"place\\\"/dregwell\"\n"), text.constData());
    // Everything else is the project's template.
    auto withoutExec = [](const QByteArray &entryText) {
        QList<QByteArray> lines = entryText.split('\n');
        lines.removeIf([](const QByteArray &line) { return line.startsWith("Exec="); });
        return lines;
    };
    // The Exec line is dropped from both texts, as it is the one that depends on the program's
    // path. Splitting on newlines keeps empty lines, so the order of lines and the final newline
    // are compared too.
    QCOMPARE(withoutExec(text), withoutExec(QByteArray(dregwell::kAutostartEntry)));
    QVERIFY(autostart::setEnabled(false, program));
    QVERIFY(!autostart::isEnabled());
    QVERIFY(autostart::setEnabled(false, program)); // already gone: nothing to do
}

void DesktopPartsTest::shapeMask_changesOnlyWhatCrossed_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("the whole image") << QRect(0, 0, 12, 4);
    // Covers columns 3 to 7, so the first row's runs at 1 to 4 and 6 to 11 are both cut by it.
    QTest::newRow("cutting runs at both ends") << QRect(3, 0, 5, 4);
    QTest::newRow("one row") << QRect(0, 2, 12, 1);
    // Columns 0 to 4 of rows 0 and 1 are all that is left of this area on the image.
    QTest::newRow("partly off the image") << QRect(-5, -3, 10, 5);
    QTest::newRow("off the image") << QRect(20, 0, 4, 4);
    QTest::newRow("empty") << QRect(4, 1, 0, 0);
}

namespace {

// The lowest alpha that counts as part of the shape: in the images below a run at 128 is in and
// one at 127 is out.
constexpr int kMinAlpha = 128;

// A 12x4 image with the given runs drawn at the given alphas.
QImage runsImage(std::initializer_list<std::pair<QRect, int>> runs)
{
    QImage image(12, 4, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the gaps between the runs could hold any
    // alpha.
    image.fill(Qt::transparent);
    for (const auto &[run, alpha] : runs)
        for (int y = run.top(); y <= run.bottom() && y < image.height(); ++y)
            for (int x = run.left(); x <= run.right(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(90, 60, 30, alpha)));
    return image;
}

// Joins the rectangles into one region, so that a comparison is about the pixels covered and not
// about how they were cut up or ordered.
QRegion regionOf(const QList<QRect> &rects)
{
    QRegion region;
    for (const QRect &rect : rects)
        region += rect;
    return region;
}

} // namespace

// A frame changes the shape only where pixels crossed the threshold, within
// the area it repainted: what came in is added, what went out removed, and
// the rest of the shape is left alone, so the server exposes nothing else.
void DesktopPartsTest::shapeMask_changesOnlyWhatCrossed()
{
    QFETCH(QRect, area);
    const QImage before = runsImage({{QRect(1, 0, 4, 1), 255},
                                     {QRect(6, 0, 6, 1), 128},
                                     {QRect(0, 1, 12, 1), 200},
                                     {QRect(2, 2, 3, 1), 127},
                                     {QRect(7, 2, 1, 1), 255},
                                     {QRect(4, 3, 5, 1), 255}});
    // Runs are drawn in order, so the alpha of 90 also overwrites column 6 of the run before it.
    // Against the first image, row 0 gains column 5 and loses 1, 2 and 6 to 11; row 1 stays; row 2
    // gains 2 to 4 as 127 becomes 128; row 3 gains 0 to 2 and loses 4 to 8.
    const QImage after = runsImage({{QRect(3, 0, 4, 1), 255},
                                    {QRect(6, 0, 6, 1), 90},
                                    {QRect(0, 1, 12, 1), 200},
                                    {QRect(2, 2, 3, 1), 128},
                                    {QRect(7, 2, 1, 1), 255},
                                    {QRect(0, 3, 3, 1), 255}});
    // The whole image has exactly the runs drawn above, too faint ones left out.
    ShapeMask mask;
    // Compared as a list, so the order counts as well: row by row from the top, and left to right
    // within a row.
    QCOMPARE(mask.reset(before, kMinAlpha),
             (QList<QRect>{QRect(1, 0, 4, 1), QRect(6, 0, 6, 1), QRect(0, 1, 12, 1),
                           QRect(7, 2, 1, 1), QRect(4, 3, 5, 1)}));
    // A second reset with the same image returns the whole shape again, not an empty difference.
    QCOMPARE(mask.reset(before, kMinAlpha), opaqueRuns(before, kMinAlpha));

    const QRegion was = regionOf(opaqueRuns(before, kMinAlpha));
    const QRegion is = regionOf(opaqueRuns(after, kMinAlpha));
    // Clipped to the image because some areas reach past it or miss it, and no change can be
    // expected there.
    const QRegion within = QRegion(area) & QRect(0, 0, 12, 4);
    QList<QRect> added{QRect(100, 100, 1, 1)}; // appended to, not replaced
    QList<QRect> removed;
    mask.update(after, area, added, removed);
    QCOMPARE(added.takeFirst(), QRect(100, 100, 1, 1));
    QCOMPARE(regionOf(added), (is - was) & within);
    QCOMPARE(regionOf(removed), (was - is) & within);
    // The mask took the change in: the rest of the image changes the rest.
    added.clear();
    removed.clear();
    // Brings the mask up to date everywhere. Had the first update taken in pixels outside its
    // area, they would be missing from the lists here; had it not recorded those inside, they
    // would be listed twice.
    mask.update(after, after.rect(), added, removed);
    QCOMPARE(regionOf(added), (is - was) - within);
    QCOMPARE(regionOf(removed), (was - is) - within);

    // Another size or format changes nothing.
    added.clear();
    removed.clear();
    mask.update(after.copy(0, 0, 6, 4), after.rect(), added, removed);
    // Uses the first image because the mask now holds the second: were the format accepted, the
    // differences would show up in the lists.
    mask.update(before.convertToFormat(QImage::Format_ARGB32), before.rect(), added, removed);
    QVERIFY(added.isEmpty() && removed.isEmpty());
}

// Wherever in a row a run crosses, and wherever the area starts and ends
// around it, it comes out whole, once, clipped to the area, and goes again
// the same way.
void DesktopPartsTest::shapeMask_findsRunsAnywhereInARow()
{
    constexpr int kWidth = 50;
    constexpr int kRun = 3;
    // One step below the threshold at every pixel, so the mask starts with nothing in it and a run
    // at the threshold itself is the smallest change that counts.
    QImage faint(kWidth, 1, QImage::Format_ARGB32_Premultiplied);
    faint.fill(qPremultiply(qRgba(90, 60, 30, kMinAlpha - 1)));
    for (const QRect &area :
         {QRect(0, 0, kWidth, 1), QRect(1, 0, 48, 1), QRect(15, 0, 33, 1), QRect(17, 0, 16, 1)}) {
        for (int x = 0; x < kWidth; ++x) {
            // QImage shares its data until it is written to, so setPixel() below changes this copy
            // and leaves the faint image as it was.
            QImage withRun = faint;
            for (int i = x; i < std::min(x + kRun, kWidth); ++i)
                withRun.setPixel(i, 0, qPremultiply(qRgba(90, 60, 30, kMinAlpha)));
            // Gives the part of the run inside both the area and the image. For x = 48 and the
            // area of columns 1 to 48, one pixel of the run is left.
            const QRect run = QRect(x, 0, kRun, 1) & area & faint.rect();
            // A run outside the area must give an empty list, not a list holding one empty
            // rectangle.
            const QList<QRect> expected = run.isEmpty() ? QList<QRect>() : QList{run};
            ShapeMask mask;
            mask.reset(faint, kMinAlpha);
            QList<QRect> added;
            QList<QRect> removed;
            mask.update(withRun, area, added, removed);
            // Compares lists and not regions, so a run reported in two pieces would fail even
            // though it covers the same pixels.
            QCOMPARE(added, expected);
            QVERIFY(removed.isEmpty());
            added.clear();
            // Going back to the faint image has to take out exactly what was added, which also
            // shows that the mask recorded the clipped run and no more.
            mask.update(faint, area, added, removed);
            QVERIFY(added.isEmpty());
            QCOMPARE(removed, expected);
        }
    }
    // Thresholds no alpha byte holds: every pixel is in, or none.
    QCOMPARE(opaqueRuns(faint, 0), QList{faint.rect()});
    // An alpha is at most 255, so 256 is never reached, while the 0 above is reached even by a
    // fully transparent pixel.
    QCOMPARE(opaqueRuns(faint, 256), QList<QRect>());
}

// Runs the slots without creating an application object, so code tested here must not depend on
// one.
QTEST_APPLESS_MAIN(DesktopPartsTest)
#include "tst_desktop_parts.moc"
