// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's parts that need no window: where the bin goes, the
// power source, the autostart entry, the runs a shape is cut from.

#include "autostart.h"
#include "bin_placement.h"
#include "frame_pixels.h"
#include "power_source.h"

#include <autostart_entry.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class DesktopPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_home.filePath(QStringLiteral("settings")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    }

    void visibleCentre_data();
    void visibleCentre();
    void placement_readsOnlyWhatItWrote();
    void onBattery_data();
    void onBattery();
    void autostart_writesAndRemovesTheEntry();
    void shapeMask_changesOnlyWhatCrossed_data();
    void shapeMask_changesOnlyWhatCrossed();
    void shapeMask_findsRunsAnywhereInARow();

private:
    QTemporaryDir m_home;
};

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
    QTest::newRow("far off: the nearest screen's corner")
        << std::optional(QPoint(-5000, -5000)) << QList{right, left} << QPoint(margin, margin);
    QTest::newRow("below the shorter screen: onto it, not the taller one")
        << std::optional(QPoint(1500, 760)) << QList{left, right} << QPoint(1500, 699 - margin);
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
    QCOMPARE(BinPlacement::visibleCentre(centre, screens, 48), expected);
}

void DesktopPartsTest::placement_readsOnlyWhatItWrote()
{
    const QString application = QStringLiteral("placement");
    {
        BinPlacement fresh(application);
        QCOMPARE(fresh.side(), BinPlacement::kDefaultSide);
        QVERIFY(!fresh.centre());
        fresh.setSide(64);
        fresh.setSide(65); // not a choice: ignored
        fresh.setCentre(QPoint(-20, 3000));
    }
    BinPlacement again(application);
    QCOMPARE(again.side(), 64);
    QCOMPARE(again.centre(), std::optional(QPoint(-20, 3000)));

    // What another hand left in the store reads as absent or the default.
    {
        QSettings store(QStringLiteral("Brindlemoor"), application);
        store.setValue(QStringLiteral("bin/size"), QStringLiteral("huge"));
        store.setValue(QStringLiteral("bin/centre"), QStringLiteral("12,34"));
    }
    BinPlacement spoilt(application);
    QCOMPARE(spoilt.side(), BinPlacement::kDefaultSide);
    QVERIFY(!spoilt.centre());
}

void DesktopPartsTest::onBattery_data()
{
    QTest::addColumn<QList<QPair<QString, QByteArray>>>("files");
    QTest::addColumn<bool>("expected");
    using Files = QList<QPair<QString, QByteArray>>;
    QTest::newRow("no supplies") << Files{} << false;
    QTest::newRow("battery discharging")
        << Files{{"BAT0/type", "Battery\n"}, {"BAT0/status", "Discharging\n"}} << true;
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
    QTest::newRow("a mouse's battery is no power source")
        << Files{{"hid-mouse/type", "Battery\n"},
                 {"hid-mouse/scope", "Device\n"},
                 {"hid-mouse/status", "Discharging\n"}}
        << false;
    QTest::newRow("unreadable type") << Files{{"BAT0/status", "Discharging\n"}} << false;
}

void DesktopPartsTest::onBattery()
{
    using Files = QList<QPair<QString, QByteArray>>;
    QFETCH(Files, files);
    QFETCH(bool, expected);
    QTemporaryDir supplies;
    for (const auto &[name, text] : files)
        writeFile(supplies.filePath(name), text);
    QCOMPARE(isOnBattery(supplies.path()), expected);
}

void DesktopPartsTest::autostart_writesAndRemovesTheEntry()
{
    const QString entry = m_home.filePath(QStringLiteral("config/autostart/")
                                          + QLatin1String(dregwell::kAutostartFileName));
    QVERIFY(!autostart::isEnabled());
    const QString program = QStringLiteral("/opt/odd \"place\"/dregwell");
    QVERIFY(autostart::setEnabled(true, program));
    QVERIFY(autostart::isEnabled());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("\nExec=\"/opt/odd \\\"place\\\"/dregwell\"\n"), text.constData());
    // Everything else is the project's template.
    auto withoutExec = [](const QByteArray &entryText) {
        QList<QByteArray> lines = entryText.split('\n');
        lines.removeIf([](const QByteArray &line) { return line.startsWith("Exec="); });
        return lines;
    };
    QCOMPARE(withoutExec(text), withoutExec(QByteArray(dregwell::kAutostartEntry)));
    QVERIFY(autostart::setEnabled(false, program));
    QVERIFY(!autostart::isEnabled());
    QVERIFY(autostart::setEnabled(false, program)); // already gone: nothing to do
}

void DesktopPartsTest::shapeMask_changesOnlyWhatCrossed_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("the whole image") << QRect(0, 0, 12, 4);
    QTest::newRow("cutting runs at both ends") << QRect(3, 0, 5, 4);
    QTest::newRow("one row") << QRect(0, 2, 12, 1);
    QTest::newRow("partly off the image") << QRect(-5, -3, 10, 5);
    QTest::newRow("off the image") << QRect(20, 0, 4, 4);
    QTest::newRow("empty") << QRect(4, 1, 0, 0);
}

namespace {

constexpr int kMinAlpha = 128;

// A 12x4 image with the given runs drawn at the given alphas.
QImage runsImage(std::initializer_list<std::pair<QRect, int>> runs)
{
    QImage image(12, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (const auto &[run, alpha] : runs)
        for (int y = run.top(); y <= run.bottom() && y < image.height(); ++y)
            for (int x = run.left(); x <= run.right(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(90, 60, 30, alpha)));
    return image;
}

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
    const QImage after = runsImage({{QRect(3, 0, 4, 1), 255},
                                    {QRect(6, 0, 6, 1), 90},
                                    {QRect(0, 1, 12, 1), 200},
                                    {QRect(2, 2, 3, 1), 128},
                                    {QRect(7, 2, 1, 1), 255},
                                    {QRect(0, 3, 3, 1), 255}});
    // The whole image has exactly the runs drawn above, too faint ones left out.
    ShapeMask mask;
    QCOMPARE(mask.reset(before, kMinAlpha),
             (QList<QRect>{QRect(1, 0, 4, 1), QRect(6, 0, 6, 1), QRect(0, 1, 12, 1),
                           QRect(7, 2, 1, 1), QRect(4, 3, 5, 1)}));
    QCOMPARE(mask.reset(before, kMinAlpha), opaqueRuns(before, kMinAlpha));

    const QRegion was = regionOf(opaqueRuns(before, kMinAlpha));
    const QRegion is = regionOf(opaqueRuns(after, kMinAlpha));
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
    mask.update(after, after.rect(), added, removed);
    QCOMPARE(regionOf(added), (is - was) - within);
    QCOMPARE(regionOf(removed), (was - is) - within);

    // Another size or format changes nothing.
    added.clear();
    removed.clear();
    mask.update(after.copy(0, 0, 6, 4), after.rect(), added, removed);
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
    QImage faint(kWidth, 1, QImage::Format_ARGB32_Premultiplied);
    faint.fill(qPremultiply(qRgba(90, 60, 30, kMinAlpha - 1)));
    for (const QRect &area :
         {QRect(0, 0, kWidth, 1), QRect(1, 0, 48, 1), QRect(15, 0, 33, 1), QRect(17, 0, 16, 1)}) {
        for (int x = 0; x < kWidth; ++x) {
            QImage withRun = faint;
            for (int i = x; i < std::min(x + kRun, kWidth); ++i)
                withRun.setPixel(i, 0, qPremultiply(qRgba(90, 60, 30, kMinAlpha)));
            const QRect run = QRect(x, 0, kRun, 1) & area & faint.rect();
            const QList<QRect> expected = run.isEmpty() ? QList<QRect>() : QList{run};
            ShapeMask mask;
            mask.reset(faint, kMinAlpha);
            QList<QRect> added;
            QList<QRect> removed;
            mask.update(withRun, area, added, removed);
            QCOMPARE(added, expected);
            QVERIFY(removed.isEmpty());
            added.clear();
            mask.update(faint, area, added, removed);
            QVERIFY(added.isEmpty());
            QCOMPARE(removed, expected);
        }
    }
    // Thresholds no alpha byte holds: every pixel is in, or none.
    QCOMPARE(opaqueRuns(faint, 0), QList{faint.rect()});
    QCOMPARE(opaqueRuns(faint, 256), QList<QRect>());
}

QTEST_APPLESS_MAIN(DesktopPartsTest)
#include "tst_desktop_parts.moc"
