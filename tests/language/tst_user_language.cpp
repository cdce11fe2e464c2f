// SPDX-License-Identifier: GPL-3.0-or-later
// Which catalogue a user gets and what a text becomes, on small catalogues compiled as the
// programs' are.

#include <user_language.h>

#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(FIXTURE_CATALOGUES);

QString fixture(const char *source, int count = -1)
{
    return QCoreApplication::translate("Fixture", source, nullptr, count);
}

} // namespace

class TstUserLanguage : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void firstDirectoryWithTheCatalogueWins();
    void qtSpeaksTheSameLanguage_data();
    void qtSpeaksTheSameLanguage();
};

void TstUserLanguage::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // Fly, Ooze, Tentacle, 1 item, 3 items

    QTest::newRow("German") << "de_DE" << "de"
                            << QStringList{"Fliege", "Ooze", "Tentacle", "1 Ding", "3 Dinge"};
    // The region chooses between catalogues of one language; with none, English.
    QTest::newRow("Brazilian Portuguese")
        << "pt_BR" << "pt_BR" << QStringList{"Mosca", "Ooze", "Tentacle", "1 item", "3 items"};
    QTest::newRow("a language with no catalogue")
        << "ja_JP" << "" << QStringList{"Fly", "Ooze", "Tentacle", "1 item", "3 items"};
    QTest::newRow("English") << "en_GB" << ""
                             << QStringList{"Fly", "Ooze", "Tentacle", "1 item", "3 items"};
}

void TstUserLanguage::texts()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    UserLanguage user(QLocale(locale), {kFixtures});
    user.install();
    QCOMPARE(user.language(), language);
    // A text that is unfinished or empty in the catalogue, or not in it, stays English.
    QCOMPARE((QStringList{fixture("Fly"), fixture("Ooze"), fixture("Tentacle"),
                          fixture("%n item(s)", 1), fixture("%n item(s)", 3)}),
             texts);
}

void TstUserLanguage::firstDirectoryWithTheCatalogueWins()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    UserLanguage user(QLocale(QStringLiteral("de_DE")),
                      {empty.path(), QStringLiteral("/nonexistent"), kFixtures});
    user.install();
    QCOMPARE(user.language(), QStringLiteral("de"));
    QCOMPARE(fixture("Fly"), QStringLiteral("Fliege"));
}

void TstUserLanguage::qtSpeaksTheSameLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << "de_DE" << "Abbrechen";
    QTest::newRow("Brazilian Portuguese") << "pt_BR" << "Cancelar";
    // No dialog mixes our English with Qt's Japanese.
    QTest::newRow("a language with no catalogue") << "ja_JP" << "Cancel";
}

void TstUserLanguage::qtSpeaksTheSameLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    UserLanguage user(QLocale(locale), {kFixtures});
    user.install();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel").remove(QLatin1Char('&')),
             cancel);
}

QTEST_GUILESS_MAIN(TstUserLanguage)
#include "tst_user_language.moc"
