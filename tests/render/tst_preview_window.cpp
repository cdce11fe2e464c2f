// SPDX-License-Identifier: GPL-3.0-or-later
#include <preview_window.h>

#include <QSlider>
#include <QtTest>

// Steps a shown preview window through its animation by hand, calling advance() instead of waiting
// for frames. The checks form one chain: a full bin animates and gains flies, an emptied one comes
// to rest, the pointer wakes it for a single frame, and refilling wakes it again. Each stage
// starts from the state the last one left, so their order matters.
class TstPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void window_animatesAndSleepsWhenStill();
};

void TstPreviewWindow::window_animatesAndSleepsWhenStill()
{
    PreviewOptions options;
    options.iconSide = 40;
    options.fill = 1.0f;
    PreviewWindow window(options);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(window.isAnimating(), "a full bin does not animate");
    QVERIFY2(window.devicePixelRatio() == window.devicePixelRatioF(),
             "the overlay is not drawn at the screen's pixel ratio");

    const QImage before = window.overlayView()->grab().toImage();
    for (int i = 0; i < 30; ++i)
        window.advance(1.0f / 30);
    QVERIFY2(window.overlayView()->grab().toImage() != before,
             "the frame does not change while animating");
    QVERIFY2(!window.scene().flies().flies().isEmpty(), "no flies after a second at a full bin");

    window.fillSlider()->setValue(0);
    // The cap of 600 steps, 20 seconds at 1/30 each, turns a window that stays awake into a failed
    // check rather than an endless loop.
    for (int i = 0; i < 600 && window.isAnimating(); ++i)
        window.advance(1.0f / 30);
    QVERIFY2(!window.isAnimating(), "an emptied bin keeps the frame timer running");

    QTest::mouseMove(window.overlayView(), QPoint(10, 10));
    QVERIFY2(window.isAnimating(), "the pointer does not wake the overlay");
    window.advance(1.0f / 30);
    QVERIFY2(!window.isAnimating(), "a pointer over an empty bin keeps the timer running");

    window.fillSlider()->setValue(50);
    QVERIFY2(window.isAnimating(), "filling the bin does not wake the overlay");
}

QTEST_MAIN(TstPreviewWindow)
#include "tst_preview_window.moc"
