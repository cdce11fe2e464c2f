// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop publishes, read from its bytes, and what the toy makes of
// it: the XSettings property, KDE's kdeglobals, and the choices they feed.
#include <desktop_choices.h>
#include <kde_globals.h>
#include <xsettings.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Checks four kinds of desktop preference code against hand-made input: the XSettings parser, the
// kdeglobals reader, the animation decision and the icon theme choice. Property assembles the
// bytes of an XSettings property one setting at a time, and the parser tests feed them in whole,
// cut short or altered at known offsets. The other tests need only literal text, plain values and
// a temporary directory tree. Rows come from the _data slots, and both optional types are
// registered as metatypes so that they can be columns and be fetched back.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint32>)

namespace {

// A property as a manager lays it out, in either byte order.
class Property
{
public:
    // Writes the 12-byte header: the byte order at 0, three bytes of padding, the serial at 4 and
    // the count at 8. The first setting therefore begins at offset 12, which the altered bytes in
    // the refusal rows rely on.
    explicit Property(bool mostSignificantFirst = false, quint32 serial = 1)
        : m_msb(mostSignificantFirst)
    {
        m_bytes.append(char(mostSignificantFirst ? 1 : 0));
        m_bytes.append(3, '\0');
        card32(serial);
        card32(0); // the count, set as settings are added
    }
    // A negative value goes out as its two's complement: -98304 becomes 0xFFFE8000.
    Property &integer(const QByteArray &name, qint32 value)
    {
        header(0, name);
        card32(quint32(value));
        return counted();
    }
    // The length written is that of the text alone, without its padding: "Adwaita" states 7 and
    // takes up 8 bytes.
    Property &string(const QByteArray &name, const QByteArray &value)
    {
        header(1, name);
        card32(quint32(value.size()));
        padded(value);
        return counted();
    }
    Property &colour(const QByteArray &name, quint16 r, quint16 g, quint16 b, quint16 a)
    {
        header(2, name);
        for (quint16 channel : {r, g, b, a})
            number(channel, 2);
        return counted();
    }
    // The count as the header states it, whatever was added.
    Property &claiming(quint32 count)
    {
        // Takes precedence over m_count in bytes(), so a header can promise settings that were
        // never added.
        m_claimed = count;
        return *this;
    }
    QByteArray bytes() const
    {
        // Works on a copy, so the builder itself keeps the zero count and bytes() can be called
        // again after more settings are added.
        QByteArray out = m_bytes;
        const quint32 count = m_claimed.value_or(m_count);
        // The count sits at offset 8 in the property's own byte order. It is filled in here
        // because it is known only once the settings are in.
        for (int i = 0; i < 4; ++i)
            out[8 + i] = char(m_msb ? count >> (8 * (3 - i)) : count >> (8 * i));
        return out;
    }

private:
    // Appends the low size bytes of value. For 0x0200 in two bytes the most significant order
    // gives 02 00, the other 00 02; the cast to char drops the higher bits.
    void number(quint32 value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes.append(char(m_msb ? value >> (8 * (size - 1 - i)) : value >> (8 * i)));
    }
    void card32(quint32 value) { number(value, 4); }
    void padded(const QByteArray &text)
    {
        m_bytes.append(text);
        // Fills up to a multiple of four. Seven bytes get one zero; for twenty, 4 - 0 is 4, and
        // the outer remainder turns that into none.
        m_bytes.append((4 - text.size() % 4) % 4, '\0');
    }
    // Starts each setting: type, a zero byte, the name's length in two bytes, the padded name and
    // the last-change serial. The value must follow directly, so the callers append it before
    // anything else.
    void header(quint8 type, const QByteArray &name)
    {
        m_bytes.append(char(type));
        m_bytes.append('\0');
        number(quint32(name.size()), 2);
        padded(name);
        card32(7); // last change
    }
    // Ends each setting, so that the count matches what was appended unless claiming() overrides
    // it.
    Property &counted()
    {
        ++m_count;
        return *this;
    }

    bool m_msb;
    QByteArray m_bytes;
    quint32 m_count = 0;
    // Empty unless claiming() was called; a claimed count of 0 would still count as claimed.
    std::optional<quint32> m_claimed;
};

const QByteArray kTheme = QByteArrayLiteral("Net/IconThemeName");
const QByteArray kAnimations = QByteArrayLiteral("Gtk/EnableAnimations");

} // namespace

// QtTest runs each private slot as a test, and takes its rows from the slot of the same name
// ending in _data. A pair must keep matching names, and the columns must match the names and types
// in QFETCH.
class DesktopPreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    void xsettings_readsEitherByteOrder_data();
    void xsettings_readsEitherByteOrder();
    void xsettings_refusesBadProperties_data();
    void xsettings_refusesBadProperties();
    void kdeGlobals_findsTheFactor_data();
    void kdeGlobals_findsTheFactor();
    void animation_desktopsWord_data();
    void animation_desktopsWord();
    void iconTheme_firstWithATrashIcon_data();
    void iconTheme_firstWithATrashIcon();
    void iconTheme_installedThemesFromTheSearchPaths();
};

void DesktopPreferencesTest::xsettings_readsEitherByteOrder_data()
{
    QTest::addColumn<bool>("msb");
    QTest::newRow("least significant first") << false;
    QTest::newRow("most significant first") << true;
}

// Every type, names and strings of every padding, a negative integer, and a
// name published twice (the later counts); bytes past the last are ignored.
void DesktopPreferencesTest::xsettings_readsEitherByteOrder()
{
    QFETCH(bool, msb);
    // The four bytes of the serial differ, so reading them in the wrong order would give
    // 0x04030201. The chain works on a temporary, which lives until bytes() has returned its copy.
    const QByteArray bytes = Property(msb, 0x01020304)
                                 .string(kTheme, "Adwaita")
                                 .integer(kAnimations, 1)
                                 .integer("Xft/DPI", -98304)
                                 .string("Gtk/FontName", "Cantarell 11")
                                 .string("A", "")
                                 .colour("Gtk/Colour", 1, 0x200, 0xFFFF, 65535)
                                 .integer(kAnimations, 0)
                                 .bytes()
        + QByteArray("trailing");
    const xsettings::Published published = xsettings::parse(bytes);
    QVERIFY2(published.error.isEmpty(), qPrintable(published.error));
    QCOMPARE(published.serial, 0x01020304u);
    // Seven settings were added, but kAnimations twice, which leaves six names.
    QCOMPARE(published.values.size(), 6);
    QCOMPARE(published.string(kTheme), QByteArray("Adwaita"));
    QCOMPARE(published.integer(kAnimations), 0);
    QCOMPARE(published.integer("Xft/DPI"), -98304);
    QCOMPARE(published.string("Gtk/FontName"), QByteArray("Cantarell 11"));
    // An empty string that was published is a value: a missing one would be nullopt and not
    // compare equal.
    QCOMPARE(published.string("A"), QByteArray());
    const std::array<quint16, 4> colour{1, 0x200, 0xFFFF, 65535};
    QVERIFY(published.values.value("Gtk/Colour").colour == colour);
    QCOMPARE(published.values.value(kTheme).lastChange, 7u);
    // A value asked for with another type is not there.
    QCOMPARE(published.integer(kTheme), std::nullopt);
    QCOMPARE(published.string("Missing"), std::nullopt);
}

void DesktopPreferencesTest::xsettings_refusesBadProperties_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // 84 bytes in all. Setting 0 starts at 12, with its name at 16, last change at 36, string
    // length at 40 and text at 44; setting 1 starts at 52, with its name at 56, last change at 76
    // and value at 80.
    const QByteArray good = Property().string(kTheme, "Adwaita").integer(kAnimations, 0).bytes();
    QTest::newRow("empty") << QByteArray() << "shorter than the header";
    QTest::newRow("header cut") << good.left(11) << "shorter than the header";
    QTest::newRow("byte order 'l'") << QByteArray("l").append(good.mid(1)) << "byte order 108";
    // Settings are numbered from 0 in the errors, so with one present, setting 1 is the first that
    // is absent.
    QTest::newRow("more settings claimed")
        << Property().integer(kAnimations, 0).claiming(2).bytes() << "setting 1 runs past the end";
    QTest::newRow("count near 2^32")
        << Property().integer(kAnimations, 0).claiming(0xFFFFFFFF).bytes() << "setting 1 runs";
    // Each cut ends inside a different part: 13 after the type, 16 before the name, 20 in the
    // name, 38 in the last change, 42 in the string length, 50 one byte short of the text, 60 in
    // the second name and 83 one byte short of the last value.
    for (int cut : {13, 16, 20, 38, 42, 50, 60, 83})
        QTest::addRow("cut at %d", cut) << good.left(cut) << "runs past the end";
    QByteArray longName = good;
    // The property is least significant first, so the second length byte is the high one: 17, or
    // 0x0011, becomes 0xFF11.
    longName[15] = char(0xFF); // name length 0xFF11
    QTest::newRow("name longer than the rest") << longName << "setting 0 runs past the end";
    QByteArray longString = good;
    longString[43] = char(0x7F); // string length 0x7F000007
    QTest::newRow("string longer than the rest") << longString << "setting 0 runs past the end";
    QByteArray unknownType = good;
    unknownType[12] = 3;
    QTest::newRow("unknown type") << unknownType << "setting 0 has the unknown type 3";
}

// A fault anywhere refuses the whole property: nothing half read is taken.
void DesktopPreferencesTest::xsettings_refusesBadProperties()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const xsettings::Published published = xsettings::parse(bytes);
    // A row may give just part of the message. Since no row's text is empty, a property parsed
    // without error fails here.
    QVERIFY2(published.error.contains(error), qPrintable(published.error));
    QVERIFY(published.values.isEmpty());
}

void DesktopPreferencesTest::kdeGlobals_findsTheFactor_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<std::optional<double>>("factor");
    // Typed, because a column takes exactly its declared type and a bare std::nullopt has another.
    const std::optional<double> none;
    QTest::newRow("off") << QByteArray("[KDE]\nAnimationDurationFactor=0\n") << std::optional(0.0);
    QTest::newRow("slower, spaced, among others")
        << QByteArray("[General]\nColorScheme=Breeze\n\n[KDE]\n# a comment\nLookAndFeelPackage=x\n"
                      "AnimationDurationFactor = 2.5\nSingleClick=false\n")
        << std::optional(2.5);
    // The [$i] suffix is dropped from group and key alike, whereas the second bracket in
    // [KDE][Other] below names a different group.
    QTest::newRow("immutable markers")
        << QByteArray("[KDE][$i]\nAnimationDurationFactor[$i]=0.5\n") << std::optional(0.5);
    QTest::newRow("the last entry counts")
        << QByteArray("[KDE]\nAnimationDurationFactor=0\n[KDE]\nAnimationDurationFactor=1\n")
        << std::optional(1.0);
    QTest::newRow("windows line ends")
        << QByteArray("[KDE]\r\nAnimationDurationFactor=0\r\n") << std::optional(0.0);
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("in another group")
        << QByteArray("[General]\nAnimationDurationFactor=0\n") << none;
    QTest::newRow("in a group nested in KDE")
        << QByteArray("[KDE][Other]\nAnimationDurationFactor=0\n") << none;
    QTest::newRow("before any group") << QByteArray("AnimationDurationFactor=0\n[KDE]\n") << none;
    QTest::newRow("a longer key") << QByteArray("[KDE]\nAnimationDurationFactorX=0\n") << none;
    QTest::newRow("not a number") << QByteArray("[KDE]\nAnimationDurationFactor=off\n") << none;
    QTest::newRow("negative") << QByteArray("[KDE]\nAnimationDurationFactor=-1\n") << none;
    QTest::newRow("infinite") << QByteArray("[KDE]\nAnimationDurationFactor=inf\n") << none;
    // The length is given because the text holds a NUL, at which the array would otherwise end.
    QTest::newRow("binary") << QByteArray("[KDE]\n\0\xff=\x01", 9) << none;
}

void DesktopPreferencesTest::kdeGlobals_findsTheFactor()
{
    QFETCH(QByteArray, contents);
    QFETCH(std::optional<double>, factor);
    QCOMPARE(kdeAnimationDurationFactor(contents), factor);
}

void DesktopPreferencesTest::animation_desktopsWord_data()
{
    QTest::addColumn<std::optional<qint32>>("gtk");
    QTest::addColumn<std::optional<double>>("kde");
    QTest::addColumn<bool>("animates");
    const std::optional<qint32> noGtk;
    const std::optional<double> noKde;
    // Just a setting of 0 turns animation off; a factor above 0 changes the speed and leaves it
    // on.
    QTest::newRow("nothing said") << noGtk << noKde << true;
    QTest::newRow("GNOME off") << std::optional(0) << noKde << false;
    QTest::newRow("GNOME on") << std::optional(1) << noKde << true;
    QTest::newRow("KDE off") << noGtk << std::optional(0.0) << false;
    QTest::newRow("KDE slower") << noGtk << std::optional(4.0) << true;
    // Where both speak, XSettings is the live word (KDE publishes it there too).
    QTest::newRow("GNOME on over KDE off") << std::optional(1) << std::optional(0.0) << true;
    QTest::newRow("GNOME off over KDE on") << std::optional(0) << std::optional(1.0) << false;
}

void DesktopPreferencesTest::animation_desktopsWord()
{
    QFETCH(std::optional<qint32>, gtk);
    QFETCH(std::optional<double>, kde);
    QFETCH(bool, animates);
    QCOMPARE(desktopAnimates(gtk, kde), animates);
}

void DesktopPreferencesTest::iconTheme_firstWithATrashIcon_data()
{
    using S = IconThemeChoice::Source;
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("source");
    // Themes with a trash icon: Adwaita, Papirus, breeze.
    QTest::newRow("published") << "Papirus"
                               << "Adwaita"
                               << "Papirus" << int(S::Published);
    // The platform's theme is taken although "breeze" is not in the installed list the test
    // passes.
    QTest::newRow("published without one") << "Plain"
                                           << "breeze"
                                           << "breeze" << int(S::Platform);
    QTest::newRow("nothing published") << ""
                                       << "Adwaita"
                                       << "Adwaita" << int(S::Platform);
    QTest::newRow("platform without one") << ""
                                          << "hicolor"
                                          << "Adwaita" << int(S::Installed);
    // Plain and hicolor are also first in the installed list, so this row would show a theme being
    // asked about twice. Adwaita wins over Papirus by coming earlier in that list.
    QTest::newRow("neither has one") << "Plain"
                                     << "hicolor"
                                     << "Adwaita" << int(S::Installed);
}

void DesktopPreferencesTest::iconTheme_firstWithATrashIcon()
{
    QFETCH(QString, published);
    QFETCH(QString, platform);
    QFETCH(QString, expected);
    QFETCH(int, source);
    const QStringList withTrash{"Adwaita", "Papirus", "breeze"};
    QStringList asked;
    const IconThemeChoice choice = chooseIconTheme(
        published, platform, {"Plain", "hicolor", "Adwaita", "Papirus"}, [&](const QString &name) {
            asked.append(name);
            return withTrash.contains(name);
        });
    QCOMPARE(choice.name, expected);
    QCOMPARE(int(choice.source), source);
    // removeDuplicates() returns how many entries it removed, so 0 means no theme was looked up
    // twice.
    QCOMPARE(asked.removeDuplicates(), 0);

    // With no trash icon in any theme, the result is a default-constructed choice, whatever was
    // published.
    const IconThemeChoice none = chooseIconTheme(published, platform, {"Plain"},
                                                 [](const QString &) { return false; });
    QCOMPARE(none, IconThemeChoice());
}

void DesktopPreferencesTest::iconTheme_installedThemesFromTheSearchPaths()
{
    QTemporaryDir root;
    const QDir dir(root.path());
    for (const char *theme :
         {"first/Zeta", "first/Adwaita", "second/Adwaita", "second/beta", "second/cursors-only"})
        QVERIFY(dir.mkpath(QString::fromLatin1(theme)));
    // Opening for writing creates the file, and it stays empty: its presence is enough for the
    // theme to be listed.
    for (const char *index : {"first/Zeta", "first/Adwaita", "second/Adwaita", "second/beta"}) {
        QFile file(dir.filePath(QString::fromLatin1(index) + QStringLiteral("/index.theme")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // cursors-only has no index.theme; a missing directory is passed over.
    QCOMPARE(installedIconThemes(
                 {dir.filePath("first"), dir.filePath("second"), dir.filePath("missing")}),
             QStringList({"Adwaita", "Zeta", "beta"}));
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(DesktopPreferencesTest)
#include "tst_desktop_preferences.moc"
