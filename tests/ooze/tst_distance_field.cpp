#include "distance_field.h"
#include "fake_bin_silhouette.h"

#include <QtTest>

#include <algorithm>

class TstDistanceField : public QObject
{
    Q_OBJECT

private slots:
    void build_producesAField();
    void sign_isNegativeInsideAndPositiveOutside();
    void gradient_isMonotonicAwayFromTheBin();
};

// The field of the fake bin, 128 x 128 with a range of 20 cells; the mask is
// released once the field is built.
static QImage fakeBinField()
{
    return buildDistanceField(fakeBinSilhouette(24), 24, 24, 128, 20.0f);
}

// The signed distance, in cells, at a position given as fractions of the
// field's width and height.
static double sampleField(const QImage &f, double fx, double fy)
{
    const int x = std::clamp(int(f.width() * fx), 0, f.width() - 1);
    const int y = std::clamp(int(f.height() * fy), 0, f.height() - 1);
    const uchar v = f.constScanLine(y)[x];
    return (v / 255.0 * 2 - 1) * 20.0;
}

void TstDistanceField::build_producesAField()
{
    const QImage f = fakeBinField();
    QVERIFY2(!f.isNull(), "no distance field produced");
    QCOMPARE(f.width(), 128);
}

void TstDistanceField::sign_isNegativeInsideAndPositiveOutside()
{
    const QImage f = fakeBinField();
    const double inside = sampleField(f, 0.5, 0.6);
    const double above = sampleField(f, 0.5, 0.02);
    const double beside = sampleField(f, 0.02, 0.6);
    qInfo("field: inside %.1f, above %.1f, beside %.1f (cells)", inside, above, beside);
    QVERIFY2(inside < 0, "the field says the bin's middle is outside it");
    QVERIFY2(above > 0, "the field says above the lid is inside");
    QVERIFY2(beside > 0, "the field says beside the bin is inside");
}

void TstDistanceField::gradient_isMonotonicAwayFromTheBin()
{
    const QImage f = fakeBinField();
    double prev = -1e9;
    for (int i = 0; i < 12; ++i) {
        const double d = sampleField(f, 0.5, 0.55 - 0.04 * i);
        QVERIFY2(d >= prev - 0.35, "the field is not monotonic away from the bin");
        prev = d;
    }
}

QTEST_APPLESS_MAIN(TstDistanceField)
#include "tst_distance_field.moc"
