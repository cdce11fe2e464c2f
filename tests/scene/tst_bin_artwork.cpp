// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of a bin taking the pail's place in the bin's geometry.

#include <bin_geometry.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

const QRectF kBin(50, 60, 96, 67.2);

// A picture with a transparent border round an opaque box.
QImage boxPicture(const QSize &size, const QRect &opaque, int alpha = 255)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(opaque, QColor(40, 160, 90, alpha));
    return picture;
}

} // namespace

class BinArtworkTest : public QObject
{
    Q_OBJECT

private slots:
    void picture_takesThePailsPlace();
    void picture_thatShowsNothing_changesNothing_data();
    void picture_thatShowsNothing_changesNothing();
};

void BinArtworkTest::picture_takesThePailsPlace()
{
    const BinGeometry pail(kBin);
    BinGeometry pictured(kBin);
    // Twice as tall as wide: it fits the pail's box by its height.
    pictured.useArtwork(boxPicture(QSize(100, 100), QRect(30, 10, 40, 80)));

    const QRectF box = pail.silhouette().boundingRect();
    const QRectF drawn = pictured.silhouette().boundingRect();
    QVERIFY(std::abs(drawn.top() - box.top()) <= 1);
    QVERIFY(std::abs(drawn.height() - box.height()) <= 1);
    QVERIFY(std::abs(drawn.center().x() - box.center().x()) <= 1);
    QVERIFY(std::abs(drawn.width() - 0.5 * drawn.height()) <= 1);
    // The whole picture is placed round it at the same scale.
    QVERIFY(std::abs(pictured.artworkRect().height() - 1.25 * drawn.height()) <= 1);

    // The drips hang from the picture's bottom, the arm keeps the pail's model.
    QCOMPARE(pictured.bottomAt(drawn.center().x()), drawn.bottom());
    QCOMPARE(pictured.bottomAt(drawn.right() + 5), kBin.bottom());
    QCOMPARE(pictured.project(Vec3{}), pail.project(Vec3{}));
    // What hides the arm is the picture less the opening.
    const QPointF inOpening = pail.opening().boundingRect().center();
    QVERIFY(pictured.silhouette().contains(inOpening));
    QVERIFY(!pictured.occluder().contains(inOpening));
    QVERIFY(pictured.occluder().contains(QPointF(drawn.center().x(), drawn.bottom() - 2)));
    // The flies' mask is the picture's.
    const QByteArray mask = pictured.silhouetteMask(kBin, 96, 67);
    const int x = int(drawn.left() - kBin.left()) - 2;
    QCOMPARE(mask[40 * 96 + x], char(0));
    QCOMPARE(mask[40 * 96 + x + 5], char(1));
}

void BinArtworkTest::picture_thatShowsNothing_changesNothing_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("null") << QImage();
    QTest::newRow("transparent") << boxPicture(QSize(64, 64), QRect());
    QTest::newRow("faint: under half opaque")
        << boxPicture(QSize(64, 64), QRect(8, 8, 48, 48), 100);
}

void BinArtworkTest::picture_thatShowsNothing_changesNothing()
{
    QFETCH(QImage, picture);
    const BinGeometry pail(kBin);
    BinGeometry pictured(kBin);
    pictured.useArtwork(picture);
    QVERIFY(pictured.artworkRect().isEmpty());
    QCOMPARE(pictured.silhouetteMask(kBin, 48, 34), pail.silhouetteMask(kBin, 48, 34));
    QCOMPARE(pictured.bottomAt(kBin.center().x()), pail.bottomAt(kBin.center().x()));

    BinGeometry empty{QRectF()};
    empty.useArtwork(boxPicture(QSize(10, 10), QRect(0, 0, 10, 10)));
    QVERIFY(empty.silhouette().isEmpty());
}

QTEST_APPLESS_MAIN(BinArtworkTest)
#include "tst_bin_artwork.moc"
