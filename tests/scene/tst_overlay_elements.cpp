// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's elements as text, as the preview's option and the stored
// setting name them.

#include <overlay_elements.h>

#include <QTest>

// Checks the two ways text becomes a set of overlay elements. parseOverlayElements() is strict and
// gives no value when a name in the list is unknown, while overlayElementsFromId() falls back to
// the full set. overlayElementsId() writes a set as text, and each stored row also makes the round
// trip through it.
class OverlayElementsTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void storedId_data();
    void storedId();
};

using Parsed = std::optional<OverlayElements>;
constexpr OverlayElements kAll = OverlayElement::Flies | OverlayElement::Tentacle
    | OverlayElement::Ooze;

void OverlayElementsTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Parsed>("expected");
    QTest::newRow("one") << "tentacle" << Parsed(OverlayElement::Tentacle);
    QTest::newRow("two, spaced") << " flies , ooze"
                                 << Parsed(OverlayElement::Flies | OverlayElement::Ooze);
    QTest::newRow("all") << "all" << Parsed(kAll);
    // An empty set is a valid answer, unlike Parsed(), which holds no value and means the text was
    // refused.
    QTest::newRow("none") << "none" << Parsed(OverlayElements());
    QTest::newRow("repeated") << "ooze,ooze" << Parsed(OverlayElement::Ooze);
    QTest::newRow("unknown name") << "flies,worms" << Parsed();
    // The trailing comma leaves an empty second name, and that refuses the whole text instead of
    // keeping the flies.
    QTest::newRow("empty name") << "flies," << Parsed();
    QTest::newRow("case matters") << "Flies" << Parsed();
}

void OverlayElementsTest::parse()
{
    QFETCH(QString, text);
    QFETCH(Parsed, expected);
    QCOMPARE(parseOverlayElements(text), expected);
}

void OverlayElementsTest::storedId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<OverlayElements>("elements");
    QTest::addColumn<QString>("written");
    QTest::newRow("absent: everything") << "" << kAll << "flies,tentacle,ooze";
    QTest::newRow("unreadable: everything") << "slugs" << kAll << "flies,tentacle,ooze";
    // Written order is fixed whatever order was read: "ooze,flies" comes back as "flies,ooze".
    QTest::newRow("some, in any order")
        << "ooze,flies" << (OverlayElement::Flies | OverlayElement::Ooze) << "flies,ooze";
    QTest::newRow("none stays none") << "none" << OverlayElements() << "none";
}

void OverlayElementsTest::storedId()
{
    QFETCH(QString, id);
    QFETCH(OverlayElements, elements);
    QFETCH(QString, written);
    QCOMPARE(overlayElementsFromId(id), elements);
    QCOMPARE(overlayElementsId(elements), written);
    QCOMPARE(overlayElementsFromId(overlayElementsId(elements)), elements);
}

QTEST_APPLESS_MAIN(OverlayElementsTest)
#include "tst_overlay_elements.moc"
