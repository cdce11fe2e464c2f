// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <type_traits>

using dregwell::Settings;
using Change = std::function<void(Settings &)>;
// QTest tables carry each cell by its meta type, so the function type has to be declared before a
// column can hold lambdas. The macro specialises a Qt template and therefore stands at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(Change)

namespace {

// Every test opens its stores under this name, never under the real "dregwell".
const QString kApplication = QStringLiteral("settings_test");

// Points Qt's native user and system stores into a fresh temporary directory for as long
// as it lives, so that no test reads or writes the real user's settings.
class ScratchStore
{
public:
    // QSettings::setPath affects only QSettings objects created afterwards, so a test constructs
    // its ScratchStore before any Settings. The paths are process-wide and are not put back on
    // destruction; the next ScratchStore replaces them.
    ScratchStore()
    {
        // A constructor cannot fail a test through QVERIFY, so an unusable directory ends the
        // whole program before any store is opened.
        if (!dir.isValid())
            qFatal("cannot create a temporary settings directory: %s",
                   qPrintable(dir.errorString()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("user"));
        // QSettings falls back to the system-wide store for keys the user store lacks. Without
        // this line a machine's own system file could add keys to contents() and values to a load.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath("system"));
    }

    // The local QSettings goes out of scope at the end, which writes pending changes, so a
    // Settings constructed after the call finds the values. Types survive within the process: an
    // int stored here is expected back as an int, as the log messages with QVariant(int, 7) show.
    void fill(const QVariantMap &values, const QString &application = kApplication) const
    {
        // Organisation and application together pick the file. Both must match what Settings
        // opens, or the rows would fill a store that the code under test never reads.
        QSettings store(QStringLiteral("Brindlemoor"), application);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
    }

    // allKeys() returns nested keys with their group, such as "flies/speed", so keys left behind
    // in a group show up in the comparison as well as top-level ones.
    QVariantMap contents() const
    {
        const QSettings store(QStringLiteral("Brindlemoor"), kApplication);
        QVariantMap values;
        for (const QString &key : store.allKeys())
            values.insert(key, store.value(key));
        return values;
    }

private:
    // Removes the directory when the ScratchStore is destroyed. Locals declared after it are
    // destroyed first, which is why the tests declare it ahead of their Settings.
    QTemporaryDir dir;
};

// Keeps the enumeration's own type inside the QVariant. difference() compares types, so
// enumerator(Settings::Density::Lots) does not match a plain 1: loaded values are expected as
// enumerators, stored ones as integers or text.
template <typename Enum>
QVariant enumerator(Enum e)
{
    return QVariant::fromValue(e);
}

// What a Settings has loaded, under the store's keys.
QVariantMap loaded(const Settings &s)
{
    return {{"enabled", s.isEnabled()},
            {"firstRunDone", s.isFirstRunDone()},
            {"welcomeShown", s.isWelcomeShown()},
            {"welcomeAtStartup", s.isWelcomeAtStartup()},
            {"infestation", s.infestationId()},
            {"lowPower", enumerator(s.lowPowerMode())},
            {"density", enumerator(s.densityLevel())},
            {"threshold", enumerator(s.sizeThreshold())},
            {"animation", enumerator(s.animationMode())}};
}

// Must list the same keys as loaded(); a key present in just one of the two makes difference()
// report the key lists for each row. A new setting is therefore added to both.
QVariantMap loadedDefaultsWith(const QVariantMap &overrides)
{
    QVariantMap values{{"enabled", true},
                       {"firstRunDone", false},
                       {"welcomeShown", false},
                       {"welcomeAtStartup", true},
                       {"infestation", QString()},
                       {"lowPower", enumerator(Settings::LowPower::Auto)},
                       {"density", enumerator(Settings::Density::Relative)},
                       {"threshold", enumerator(Settings::Threshold::HundredMB)},
                       {"animation", enumerator(Settings::Animation::FollowDesktop)}};
    // Inserting a map replaces the values of keys already there. Overriding "density" with Few
    // still gives nine entries, while a misspelt key would add a tenth and fail the comparison of
    // keys.
    values.insert(overrides);
    return values;
}

// The first difference between two maps, types included (QVariant's == calls true == 1
// and 1 == "1" equal); empty when they match.
QString difference(const QVariantMap &actual, const QVariantMap &expected)
{
    // With equal key lists established here, the lookup in the loop finds an entry for each key
    // and cannot mistake a missing one for an invalid QVariant.
    if (actual.keys() != expected.keys())
        return QStringLiteral("keys %1, expected %2")
            .arg(actual.keys().join(','), expected.keys().join(','));
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        // value() returns a copy; binding it to a const reference keeps that copy alive to the end
        // of the loop body.
        const QVariant &want = expected.value(it.key());
        if (it->metaType() != want.metaType() || *it != want) {
            QString text;
            // QDebug prints a QVariant with its type, so a mismatch of type alone stays readable:
            // QVariant(int, 1) against QVariant(QString, "1").
            QDebug(&text) << it.key() << "is" << *it << "expected" << want;
            return text;
        }
    }
    return {};
}

// The describe() overloads turn signal arguments into text for record(). A signal with a parameter
// of another kind needs an overload of its own, or record() does not compile for it.
QString describe(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString describe(const QString &s)
{
    return s;
}

// The constraint keeps this template to enumerations. The key lookup needs the type to be declared
// to Qt's meta-object system, and a value without a key gives empty text.
template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
QString describe(Enum e)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(e)));
}

// The lambda holds log by reference and the connection lasts as long as s, so s must not emit once
// log is gone. name is captured by value because it is local to this call.
template <typename... Args>
void record(Settings &s, void (Settings::*signal)(Args...), QStringList &log)
{
    const QString name = QString::fromLatin1(QMetaMethod::fromSignal(signal).name());
    // Connecting without a context object calls the lambda directly during the emission. The entry
    // is thus in log when the setter returns, and entries from different signals keep their
    // emission order.
    QObject::connect(&s, signal, [name, &log](Args... args) {
        // A signal without parameters is logged bare, as "appearanceChanged". The parentheses are
        // reserved for signals with arguments, so "infestationChanged()" reads as one empty
        // argument and not as none.
        if constexpr (sizeof...(Args) == 0)
            log << name;
        else
            log << name + '(' + QStringList{describe(args)...}.join(',') + ')';
    });
}

// Logs every signal of `s` in emission order, e.g. "densityChanged(Lots)".
void recordSignals(Settings &s, QStringList &log)
{
    // A signal missing from this list would go unnoticed by the set_ rows.
    // meta_declaresOnlySignals() compares the full list of declared signals, so adding one fails
    // there first.
    record(s, &Settings::enabledChanged, log);
    record(s, &Settings::welcomeAtStartupChanged, log);
    record(s, &Settings::lowPowerChanged, log);
    record(s, &Settings::infestationChanged, log);
    record(s, &Settings::appearanceChanged, log);
    record(s, &Settings::densityChanged, log);
    record(s, &Settings::thresholdChanged, log);
    record(s, &Settings::animationChanged, log);
}

// Collects what the settings log while it lives, with that category shown.
class SettingsLog
{
public:
    // Settings logs its fallbacks while it is being constructed, so this object has to exist
    // before the Settings under test. The filter rule is needed for messages at info level to
    // reach the handler.
    SettingsLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("dregwell.settings.info=true"));
        previous = qInstallMessageHandler(&SettingsLog::keep);
    }
    // kept is static and outlives the object. Without the clear() the next row would start with
    // the messages of this one.
    ~SettingsLog()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        kept.clear();
    }
    const QStringList &messages() const { return kept; }

private:
    // Qt takes a plain function pointer as message handler, hence a static function and a static
    // list, and hence one SettingsLog at a time. Messages of other categories are dropped while it
    // is installed, not passed on to the previous handler.
    static void keep(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "dregwell.settings") == 0)
            kept << message;
    }
    static inline QStringList kept;
    QtMessageHandler previous;
};

} // namespace

// QTest runs the private slots and pairs them by name: for a slot X it first calls X_data, then X
// once per row. Renaming one of a pair without the other would leave the test without its table.
class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    void load_readsStoreWithFallbacks_data();
    void load_readsStoreWithFallbacks();
    void load_readsTheSameOnTheNextStart_data();
    void load_readsTheSameOnTheNextStart();
    void load_logsEachFallbackOnce_data();
    void load_logsEachFallbackOnce();
    void set_writesBackAndSignalsChanges_data();
    void set_writesBackAndSignalsChanges();
    void meta_declaresEnumerations();
    void meta_declaresOnlySignals();
    void meta_defaultConstructs();
};

void TstSettings::load_readsStoreWithFallbacks_data()
{
    using D = Settings::Density;
    using T = Settings::Threshold;
    using L = Settings::LowPower;
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("expectedLoaded"); // what differs from the defaults
    QTest::addColumn<QVariantMap>("expectedStore");
    // Loading leaves the store as found unless a row says otherwise.
    const auto row = [](const char *name, const QVariantMap &stored, const QVariantMap &loaded,
                        const std::optional<QVariantMap> &after = std::nullopt) {
        // A row without a fourth argument expects the store to equal what was put in, which also
        // checks that a rejected value is not overwritten by the default.
        QTest::newRow(name) << stored << loaded << after.value_or(stored);
    };

    row("empty store", {}, {});
    // Each value here differs from its default, so a key that load skips or confuses with another
    // shows up as a difference.
    row("every key set",
        {{"enabled", false},
         {"firstRunDone", true},
         {"welcomeShown", true},
         {"welcomeAtStartup", false},
         {"infestation", "slugs"},
         {"lowPower", 2},
         {"density", 0},
         {"threshold", 3},
         {"animation", 2}},
        {{"enabled", false},
         {"firstRunDone", true},
         {"welcomeShown", true},
         {"welcomeAtStartup", false},
         {"infestation", "slugs"},
         {"lowPower", enumerator(L::Off)},
         {"density", enumerator(D::Few)},
         {"threshold", enumerator(T::FiveGB)},
         {"animation", enumerator(Settings::Animation::Off)}});
    // A store read back from disk holds text.
    row("every key as text",
        {{"enabled", "false"},
         {"firstRunDone", "true"},
         {"welcomeShown", "true"},
         {"welcomeAtStartup", "false"},
         {"lowPower", "1"},
         {"density", "2"},
         {"threshold", "0"}},
        {{"enabled", false},
         {"firstRunDone", true},
         {"welcomeShown", true},
         {"welcomeAtStartup", false},
         {"lowPower", enumerator(L::On)},
         {"density", enumerator(D::TooMany)},
         {"threshold", enumerator(T::OneMB)}});

    row("density 7", {{"density", 7}}, {});
    row("density -1", {{"density", -1}}, {});
    // The first value past the last enumerator, Relative = 3. Together with -1, just below Few =
    // 0, it pins both ends of the accepted range.
    row("density 4", {{"density", 4}}, {});
    row("density unreadable", {{"density", "lots"}}, {});
    row("density empty text", {{"density", ""}}, {});
    // Cut down to 32 bits this number would be 1 and load as Lots. The row expects the default, so
    // the range has to be checked before any narrowing.
    row("density 2^32 + 1", {{"density", "4294967297"}}, {});
    row("threshold 4", {{"threshold", 4}}, {});
    row("threshold -1", {{"threshold", -1}}, {});
    row("threshold unreadable", {{"threshold", "1GB"}}, {});
    row("lowPower 5", {{"lowPower", 5}}, {});
    row("lowPower 3", {{"lowPower", 3}}, {});
    row("lowPower -1", {{"lowPower", -1}}, {});
    row("lowPower unreadable", {{"lowPower", "on"}}, {});
    row("lowPower 2^32 + 1", {{"lowPower", "4294967297"}}, {});
    row("animation 3", {{"animation", 3}}, {});
    row("animation unreadable", {{"animation", "off"}}, {});

    // The explicit QVariantMap{} means an empty store afterwards. A bare {} would make an empty
    // optional, which stands for "left as found".
    row("type text removed", {{"type", "flies"}}, {}, QVariantMap{});
    row("type number removed", {{"type", 2}, {"density", 1}}, {{"density", enumerator(D::Lots)}},
        QVariantMap{{"density", 1}});
    row("old density moved", {{"flies/density", 1}}, {{"density", enumerator(D::Lots)}},
        QVariantMap{{"density", 1}});
    // The text "2" must arrive as text under the new key: the value is moved as it is, not parsed
    // and written back as a number, and is read as OneGB in the same load.
    row("old threshold moved", {{"flies/threshold", "2"}}, {{"threshold", enumerator(T::OneGB)}},
        QVariantMap{{"threshold", "2"}});
    row("old threshold yields to newer", {{"flies/threshold", 3}, {"threshold", 0}},
        {{"threshold", enumerator(T::OneMB)}}, QVariantMap{{"threshold", 0}});
    row("old density yields to newer", {{"flies/density", 0}, {"density", 2}},
        {{"density", enumerator(D::TooMany)}}, QVariantMap{{"density", 2}});
    // Presence of the newer key decides, not whether its value is usable. The 9 stays and loads as
    // the default Relative, although the old 1 would have been a valid Lots; the old key is
    // removed all the same.
    row("old density yields to out-of-range newer", {{"flies/density", 1}, {"density", 9}}, {},
        QVariantMap{{"density", 9}});
    row("old out-of-range value moved unchanged", {{"flies/threshold", 8}}, {},
        QVariantMap{{"threshold", 8}});
    // Just the two known keys leave the old group; an unknown neighbour such as "flies/speed"
    // stays where it was.
    row("other old keys kept", {{"flies/density", 2}, {"flies/speed", 4}},
        {{"density", enumerator(D::TooMany)}}, QVariantMap{{"density", 2}, {"flies/speed", 4}});
}

void TstSettings::load_readsStoreWithFallbacks()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, expectedLoaded);
    QFETCH(QVariantMap, expectedStore);
    const ScratchStore scratch;
    scratch.fill(stored);

    QVariantMap actualLoaded;
    {
        // The inner scope destroys the Settings before the store is examined, so the comparison
        // sees what a finished run leaves behind.
        const Settings settings(nullptr, kApplication);
        actualLoaded = loaded(settings);
    }

    const QString loadDifference = difference(actualLoaded, loadedDefaultsWith(expectedLoaded));
    QVERIFY2(loadDifference.isEmpty(), qPrintable("loaded " + loadDifference));
    const QString storeDifference = difference(scratch.contents(), expectedStore);
    QVERIFY2(storeDifference.isEmpty(), qPrintable("store " + storeDifference));
}

void TstSettings::load_readsTheSameOnTheNextStart_data()
{
    using D = Settings::Density;
    using T = Settings::Threshold;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariantMap>("expectedLoaded"); // what differs from the defaults

    // A group header continued onto the next line sorts just before "flies/density" and
    // hid the real group from the lookup: the first start read the defaults, left the
    // earlier keys in place, and the second moved them.
    QTest::newRow("malformed group before the earlier layout")
        << QByteArray("[flies\\\nx=0\n\n[flies]\ndensity=1\nthreshold=0\n")
        << QVariantMap{{"density", QVariant::fromValue(D::Lots)},
                       {"threshold", QVariant::fromValue(T::OneMB)}};
}

// A store file as someone may have left it, loaded at one start and again at the next:
// the tidying the first start writes back changes no value.
void TstSettings::load_readsTheSameOnTheNextStart()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, expectedLoaded);
    const ScratchStore scratch;
    {
        // This temporary QSettings serves to ask Qt for the file's path under the scratch
        // directory. The bytes are then written directly, since fill() goes through QSettings and
        // could not produce a malformed header.
        const QString path = QSettings(QStringLiteral("Brindlemoor"), kApplication).fileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile out(path);
        // Comparing the count catches a short write. The file is closed at the end of the block,
        // so the bytes are on disk before the first Settings opens the store.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    }
    QVariantMap first;
    {
        const Settings settings(nullptr, kApplication);
        first = loaded(settings);
    }
    const QString loadDifference = difference(first, loadedDefaultsWith(expectedLoaded));
    QVERIFY2(loadDifference.isEmpty(), qPrintable("first start " + loadDifference));
    const Settings settings(nullptr, kApplication);
    // The second start is compared with the first, which already matched the expected values. A
    // move that changed a value, or was completed one start late, would show here.
    const QString againDifference = difference(loaded(settings), first);
    QVERIFY2(againDifference.isEmpty(), qPrintable("next start " + againDifference));
}

void TstSettings::load_logsEachFallbackOnce_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("expectedMessages"); // in order

    QTest::newRow("readable store") << QVariantMap{{"density", 1}, {"lowPower", 2}} << QStringList{};
    // The messages follow the order in which Settings handles the keys (lowPower, density,
    // threshold), not the alphabetical order of the map. Each quotes the stored value with its
    // type.
    QTest::newRow("values that are no enumerator")
        << QVariantMap{{"lowPower", "on"}, {"density", 7}, {"threshold", -1}}
        << QStringList{"\"lowPower\" holds QVariant(QString, \"on\"), no LowPower: Auto instead",
                       "\"density\" holds QVariant(int, 7), no Density: Relative instead",
                       "\"threshold\" holds QVariant(int, -1), no Threshold: HundredMB instead"};
    QTest::newRow("earlier layout")
        << QVariantMap{{"type", 1}, {"flies/density", 1}, {"flies/threshold", 0}, {"threshold", 2}}
        << QStringList{"\"type\" of an earlier version removed",
                       "\"flies/density\" of an earlier version moved to \"density\"",
                       "\"flies/threshold\" of an earlier version removed: \"threshold\" is set"};
}

// Each fallback and tidying is told once, at construction, and a later construction on the
// tidied store has nothing left to tell.
void TstSettings::load_logsEachFallbackOnce()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, expectedMessages);
    const ScratchStore scratch;
    scratch.fill(stored);
    const SettingsLog log;
    {
        const Settings settings(nullptr, kApplication);
        QCOMPARE(log.messages(), expectedMessages);
    }
    const Settings again(nullptr, kApplication);
    // Tidying changes the store and is not reported again, but unusable values stay in it and fall
    // back at each start. The row with three bad values therefore expects its three messages a
    // second time, while the earlier-layout row expects none.
    const QStringList stillFalling = expectedMessages.filter(QStringLiteral(" instead"));
    QCOMPARE(log.messages().mid(expectedMessages.size()), stillFalling);
}

void TstSettings::set_writesBackAndSignalsChanges_data()
{
    using D = Settings::Density;
    using T = Settings::Threshold;
    using L = Settings::LowPower;
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("expectedSignals");
    QTest::addColumn<QVariantMap>("expectedStore");
    const auto row = [](const char *name, const QVariantMap &stored, const Change &change,
                        const QStringList &signalList, const QVariantMap &after) {
        QTest::newRow(name) << stored << change << signalList << after;
    };

    row("enabled off", {}, [](Settings &s) { s.setEnabled(false); }, {"enabledChanged(false)"},
        {{"enabled", false}});
    row("enabled on again", {{"enabled", false}}, [](Settings &s) { s.setEnabled(true); },
        {"enabledChanged(true)"}, {{"enabled", true}});
    // Setting the value already in force emits nothing but still writes the key, so a value that
    // came from the default becomes an explicit entry.
    row("enabled unchanged", {}, [](Settings &s) { s.setEnabled(true); }, {}, {{"enabled", true}});
    row("enabled off twice, then on", {},
        [](Settings &s) {
            s.setEnabled(false);
            s.setEnabled(false);
            s.setEnabled(true);
        },
        {"enabledChanged(false)", "enabledChanged(true)"}, {{"enabled", true}});
    // This flag and welcomeShown have no change signal, so the row expects the write alone.
    row("first run done", {}, [](Settings &s) { s.setFirstRunDone(true); }, {},
        {{"firstRunDone", true}});
    row("welcome shown", {}, [](Settings &s) { s.setWelcomeShown(true); }, {},
        {{"welcomeShown", true}});
    row("welcome at startup off", {}, [](Settings &s) { s.setWelcomeAtStartup(false); },
        {"welcomeAtStartupChanged(false)"}, {{"welcomeAtStartup", false}});
    row("welcome at startup unchanged", {}, [](Settings &s) { s.setWelcomeAtStartup(true); }, {},
        {{"welcomeAtStartup", true}});
    // The store receives the plain integer of the enumerator, not the enumeration type;
    // difference() would report an entry of another type.
    row("low power on", {}, [](Settings &s) { s.setLowPower(L::On); }, {"lowPowerChanged(On)"},
        {{"lowPower", 1}});
    row("low power unchanged", {}, [](Settings &s) { s.setLowPower(L::Auto); }, {},
        {{"lowPower", 0}});
    // The cast makes a value that no enumerator has. Such a value must be ignored entirely: no
    // signal, and no key in the store that the next load would have to reject.
    row("low power not an enumerator", {}, [](Settings &s) { s.setLowPower(L(5)); }, {}, {});
    row("animation off", {}, [](Settings &s) { s.setAnimation(Settings::Animation::Off); },
        {"animationChanged(Off)"}, {{"animation", 2}});
    row("animation not an enumerator", {},
        [](Settings &s) { s.setAnimation(Settings::Animation(3)); }, {}, {});
    // Choosing an infestation, like changing the density, also announces a changed appearance,
    // after the specific signal. The threshold announces just itself.
    row("infestation chosen", {}, [](Settings &s) { s.setInfestation("slugs"); },
        {"infestationChanged(slugs)", "appearanceChanged"}, {{"infestation", "slugs"}});
    row("infestation cleared", {{"infestation", "slugs"}},
        [](Settings &s) { s.setInfestation(QString()); },
        {"infestationChanged()", "appearanceChanged"}, {{"infestation", ""}});
    row("infestation unchanged", {{"infestation", "slugs"}},
        [](Settings &s) { s.setInfestation("slugs"); }, {}, {{"infestation", "slugs"}});
    row("density lots", {}, [](Settings &s) { s.setDensity(D::Lots); },
        {"densityChanged(Lots)", "appearanceChanged"}, {{"density", 1}});
    row("density unchanged", {}, [](Settings &s) { s.setDensity(D::Relative); }, {},
        {{"density", 3}});
    row("density not an enumerator", {}, [](Settings &s) { s.setDensity(D(9)); }, {}, {});
    // "lots" loads as Relative, so setting Relative is no change and emits nothing. The write
    // still has to happen, or the unreadable text would remain in the store.
    row("unreadable density replaced", {{"density", "lots"}},
        [](Settings &s) { s.setDensity(D::Relative); }, {}, {{"density", 3}});
    row("threshold one gigabyte, other keys kept", {{"density", 0}, {"infestation", "worms"}},
        [](Settings &s) { s.setThreshold(T::OneGB); }, {"thresholdChanged(OneGB)"},
        {{"density", 0}, {"infestation", "worms"}, {"threshold", 2}});
    row("threshold unchanged", {}, [](Settings &s) { s.setThreshold(T::HundredMB); }, {},
        {{"threshold", 1}});
    row("threshold not an enumerator", {}, [](Settings &s) { s.setThreshold(T(-1)); }, {}, {});
}

void TstSettings::set_writesBackAndSignalsChanges()
{
    QFETCH(QVariantMap, stored);
    QFETCH(Change, change);
    QFETCH(QStringList, expectedSignals);
    QFETCH(QVariantMap, expectedStore);
    const ScratchStore scratch;
    scratch.fill(stored);

    QVariantMap afterChange;
    {
        Settings settings(nullptr, kApplication);
        QStringList emitted;
        // Recording starts after construction, so the list holds what the change itself emits.
        recordSignals(settings, emitted);
        change(settings);
        QCOMPARE(emitted, expectedSignals);
        afterChange = loaded(settings);
    }

    const QString storeDifference = difference(scratch.contents(), expectedStore);
    QVERIFY2(storeDifference.isEmpty(), qPrintable("store " + storeDifference));
    // A fresh Settings must load what the changed one reported. This ties the value in memory to
    // the one written, also for rows where the setter ignores its argument.
    const Settings reloaded(nullptr, kApplication);
    const QString reloadDifference = difference(loaded(reloaded), afterChange);
    QVERIFY2(reloadDifference.isEmpty(), qPrintable("reloaded " + reloadDifference));
}

void TstSettings::meta_declaresEnumerations()
{
    const QMetaObject &meta = Settings::staticMetaObject;
    QStringList enumerations;
    // Starting at the offset skips enumerations inherited from the base class.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum e = meta.enumerator(i);
        QString text = QString::fromLatin1(e.isScoped() ? "enum class " : "enum ") + e.name() + ':';
        for (int k = 0; k < e.keyCount(); ++k)
            text += QStringLiteral(" %1=%2").arg(QString::fromLatin1(e.key(k))).arg(e.value(k));
        enumerations << text;
    }
    // The numbers matter as much as the names because they are what the store holds. Swapping Few
    // and Lots, for example, would turn a saved density of 1 from Lots into Few.
    QCOMPARE(enumerations,
             QStringList({"enum class Density: Few=0 Lots=1 TooMany=2 Relative=3",
                          "enum class Threshold: OneMB=0 HundredMB=1 OneGB=2 FiveGB=3",
                          "enum class LowPower: Auto=0 On=1 Off=2",
                          "enum class Animation: FollowDesktop=0 On=1 Off=2"}));

    QCOMPARE(QMetaType::fromType<Settings::Density>().name(), "dregwell::Settings::Density");
    QCOMPARE(QMetaType::fromType<Settings::Threshold>().name(), "dregwell::Settings::Threshold");
    QCOMPARE(QMetaType::fromType<Settings::LowPower>().name(), "dregwell::Settings::LowPower");
}

void TstSettings::meta_declaresOnlySignals()
{
    const QMetaObject &meta = Settings::staticMetaObject;
    QCOMPARE(meta.className(), "dregwell::Settings");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);

    QStringList methods;
    // Methods below the offset belong to QObject. The printed index is relative to it, so the
    // expected list also fixes the order of declaration.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        QStringList parameters;
        for (int p = 0; p < m.parameterCount(); ++p)
            parameters << QString::fromLatin1(m.parameterMetaType(p).name()) + ' '
                    + m.parameterNames().at(p);
        methods << QStringLiteral("%1 %2 %3(%4)")
                       .arg(i - meta.methodOffset())
                       .arg(m.methodType() == QMetaMethod::Signal ? "signal" : "not a signal")
                       .arg(QString::fromLatin1(m.name()), parameters.join(", "));
    }
    QCOMPARE(methods,
             QStringList({"0 signal enabledChanged(bool on)",
                          "1 signal welcomeAtStartupChanged(bool on)",
                          "2 signal lowPowerChanged(dregwell::Settings::LowPower m)",
                          "3 signal infestationChanged(QString id)", "4 signal appearanceChanged()",
                          "5 signal densityChanged(dregwell::Settings::Density d)",
                          "6 signal thresholdChanged(dregwell::Settings::Threshold t)",
                          "7 signal animationChanged(dregwell::Settings::Animation a)"}));

    // The property and class info counts include inherited entries, so a count equal to the offset
    // means that Settings adds none. constructorCount() covers the class's own invokable
    // constructors and is compared with zero.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.constructorCount(), 0);
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
}

void TstSettings::meta_defaultConstructs()
{
    const ScratchStore scratch;
    // Default construction opens the store of the application "dregwell".
    scratch.fill({{"density", 0}}, QStringLiteral("dregwell"));

    // Creates the object through its meta type, the way code without the static type would.
    // create() gives null when the type cannot be default constructed.
    const QMetaType type = Settings::staticMetaObject.metaType();
    auto *settings = static_cast<Settings *>(type.create());
    QVERIFY(settings);
    const Settings::Density density = settings->densityLevel();
    QObject *const parent = settings->parent();
    // The results are copied out and the object destroyed before the comparisons, because a
    // failing QCOMPARE returns from the function and would leak it.
    type.destroy(settings);
    // Few comes from the 0 stored above; the built-in default is Relative. The check thus shows
    // that the store named "dregwell" was opened.
    QCOMPARE(density, Settings::Density::Few);
    QCOMPARE(parent, nullptr);

    QObject owner;
    // owner deletes this object at the end of the function, before scratch removes the directory.
    const Settings *owned = new Settings(&owner, kApplication);
    QCOMPARE(owned->parent(), &owner);
}

// Runs without an application object. The recorded signals arrive by direct calls, so no event
// loop is needed.
QTEST_APPLESS_MAIN(TstSettings)
#include "tst_settings.moc"
