// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include <QLoggingCategory>
#include <QMetaEnum>

#include <limits>
#include <type_traits>

namespace dregwell {

namespace {

// Off below warnings unless asked for: QT_LOGGING_RULES="dregwell.settings=true".
Q_LOGGING_CATEGORY(lcSettings, "dregwell.settings", QtWarningMsg)

// The store's organisation; its application is the constructor's.
constexpr char kOrganisation[] = "Brindlemoor";

constexpr char kEnabledKey[] = "enabled";
constexpr char kFirstRunDoneKey[] = "firstRunDone";
constexpr char kWelcomeShownKey[] = "welcomeShown";
constexpr char kWelcomeAtStartupKey[] = "welcomeAtStartup";
constexpr char kInfestationKey[] = "infestation";
constexpr char kLowPowerKey[] = "lowPower";
constexpr char kDensityKey[] = "density";
constexpr char kThresholdKey[] = "threshold";
constexpr char kAnimationKey[] = "animation";
// Keys of earlier versions, tidied away at construction.
constexpr char kRetiredTypeKey[] = "type";
// QSettings takes the slash as a group separator, so this is the key density inside the group
// flies, distinct from the top-level one.
constexpr char kEarlierDensityKey[] = "flies/density";
constexpr char kEarlierThresholdKey[] = "flies/threshold";

// Enum must be registered with Q_ENUM, since QMetaEnum looks its values up in the meta-object.
template <typename Enum>
bool isEnumerator(qint64 value)
{
    // The range test comes first because valueToKey takes an int: unchecked, 4294967297 would
    // narrow to 1 and pass as an enumerator. A value such as 7 is in range but has no key, so it
    // fails the second test.
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
        && QMetaEnum::fromType<Enum>().valueToKey(int(value)) != nullptr;
}

// Read as a 64-bit integer: QVariant's int conversion wraps larger values silently, so a
// stored 4294967297 would come back as 1.
template <typename Enum>
Enum readEnumerator(const QSettings &store, const char *key, Enum fallback)
{
    bool readable = false;
    const QVariant stored = store.value(key, int(fallback));
    const qint64 value = stored.toLongLong(&readable);
    if (readable && isEnumerator<Enum>(value))
        return Enum(value);
    const QMetaEnum enumeration = QMetaEnum::fromType<Enum>();
    qCInfo(lcSettings).nospace() << "\"" << key << "\" holds " << stored << ", no "
                                 << enumeration.name() << ": "
                                 << enumeration.valueToKey(int(fallback)) << " instead";
    return fallback;
}

// Moves a key of the earlier layout without ever overwriting its newer counterpart;
// `stored` lists the keys the store held when it was opened.
void moveKey(QSettings &store, const QStringList &stored, const char *oldKey, const char *newKey)
{
    if (!stored.contains(QLatin1String(oldKey))) {
        store.remove(oldKey);
        return;
    }
    if (stored.contains(QLatin1String(newKey))) {
        qCInfo(lcSettings, "\"%s\" of an earlier version removed: \"%s\" is set", oldKey,
               newKey);
    } else {
        qCInfo(lcSettings, "\"%s\" of an earlier version moved to \"%s\"", oldKey, newKey);
        store.setValue(newKey, store.value(oldKey));
    }
    store.remove(oldKey);
}

template <typename T>
QVariant storedForm(const T &value)
{
    // Enumerations go in as plain integers, the form readEnumerator reads back. Renumbering an
    // enumerator would therefore change the meaning of values already stored.
    if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return value;
}

// Writes `value` under `key` and reports whether it differs from `member`, which it updates.
template <typename T>
bool writeSetting(QSettings &store, const char *key, T &member, const T &value)
{
    store.setValue(key, storedForm(value));
    if (member == value)
        return false;
    // Updated before the caller emits, so a directly connected slot already gets the new value
    // from the accessor.
    member = value;
    return true;
}

} // namespace

Settings::Settings(QObject *parent, const QString &application)
    : QObject(parent)
    , store(QString::fromLatin1(kOrganisation), application)
{
    // Listing the keys parses every group before any key is looked up. Qt otherwise parses
    // only the group whose name sorts just before a key, so a malformed group name there
    // ("[flies\" continued onto the next line, say) hides the real group: its keys read as
    // absent, a key of the earlier layout stays, and the next start moves it and reads
    // other values.
    const QStringList stored = store.allKeys();
    if (store.status() != QSettings::NoError)
        qCInfo(lcSettings).nospace()
            << store.fileName() << " is not all readable (" << store.status()
            << "): the keys it could not read take their defaults";
    enabled = store.value(kEnabledKey, true).toBool();
    firstRunDone = store.value(kFirstRunDoneKey, false).toBool();
    welcomeShown = store.value(kWelcomeShownKey, false).toBool();
    welcomeAtStartup = store.value(kWelcomeAtStartupKey, true).toBool();

    if (stored.contains(QLatin1String(kRetiredTypeKey)))
        qCInfo(lcSettings, "\"%s\" of an earlier version removed", kRetiredTypeKey);
    store.remove(kRetiredTypeKey);
    moveKey(store, stored, kEarlierDensityKey, kDensityKey);
    moveKey(store, stored, kEarlierThresholdKey, kThresholdKey);

    infestation = store.value(kInfestationKey).toString();
    lowPower = readEnumerator(store, kLowPowerKey, LowPower::Auto);
    density = readEnumerator(store, kDensityKey, Density::Relative);
    threshold = readEnumerator(store, kThresholdKey, Threshold::HundredMB);
    animation = readEnumerator(store, kAnimationKey, Animation::FollowDesktop);
}

Settings::~Settings() = default;

void Settings::setEnabled(bool on)
{
    if (writeSetting(store, kEnabledKey, enabled, on))
        emit enabledChanged(on);
}

void Settings::setFirstRunDone(bool done)
{
    writeSetting(store, kFirstRunDoneKey, firstRunDone, done);
}

void Settings::setWelcomeShown(bool shown)
{
    writeSetting(store, kWelcomeShownKey, welcomeShown, shown);
}

void Settings::setWelcomeAtStartup(bool on)
{
    if (writeSetting(store, kWelcomeAtStartupKey, welcomeAtStartup, on))
        emit welcomeAtStartupChanged(on);
}

void Settings::setLowPower(LowPower m)
{
    if (isEnumerator<LowPower>(int(m)) && writeSetting(store, kLowPowerKey, lowPower, m))
        emit lowPowerChanged(m);
}

void Settings::setInfestation(const QString &id)
{
    if (!writeSetting(store, kInfestationKey, infestation, id))
        return;
    emit infestationChanged(id);
    emit appearanceChanged();
}

void Settings::setDensity(Density d)
{
    // The enumerator test stands first so that short-circuiting keeps a cast value such as
    // Density(4) out of both the store and the member.
    if (!isEnumerator<Density>(int(d)) || !writeSetting(store, kDensityKey, density, d))
        return;
    emit densityChanged(d);
    emit appearanceChanged();
}

void Settings::setThreshold(Threshold t)
{
    // Unlike a density change, a new threshold does not emit appearanceChanged, so listeners need
    // thresholdChanged itself.
    if (isEnumerator<Threshold>(int(t)) && writeSetting(store, kThresholdKey, threshold, t))
        emit thresholdChanged(t);
}

void Settings::setAnimation(Animation a)
{
    if (isEnumerator<Animation>(int(a)) && writeSetting(store, kAnimationKey, animation, a))
        emit animationChanged(a);
}

} // namespace dregwell
