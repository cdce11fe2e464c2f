// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

namespace dregwell {

// The user's choices for the overlay, kept in Qt's native settings store (user scope,
// organisation "Brindlemoor"). Construction opens the store, tidies keys left by earlier
// versions and loads every value; each setter writes its value straight back under the
// same key, so a later construction loads what was set. Changes are announced through
// one signal per setting; nothing reports an error.
//
// Store layout: "enabled", "firstRunDone", "welcomeShown", "welcomeAtStartup" are
// booleans, "infestation" is a string, "lowPower", "density", "threshold" and "animation"
// are the integer values of their enumerators below.
//
// Loading happens once, at construction; later changes to the store by others are not
// seen. An absent key gives the default named at its accessor. A flag reads as QVariant
// reads a boolean (stored text other than "", "0" and "false" counts as true). A
// "lowPower", "density", "threshold" or "animation" that does not read as an integer, or whose integer
// is none of the enumerators' values, also gives that default. Loading writes nothing
// back; only the tidying changes the store: "type" is removed, and "flies/density" and
// "flies/threshold" move to "density" and "threshold" unless those already exist (a newer
// key is never overwritten) and are removed either way. Construction logs each of these
// fallbacks and tidyings once, at info level, in the category "dregwell.settings", and so
// a store that Qt could not read in full.
//
// appearanceChanged follows infestationChanged and densityChanged, for a listener that
// redraws whenever the overlay's look changes, whichever setting changed it. The desktop
// program listens to the two apart, since one rebuilds the overlay and the other only
// refills it; the signal is part of the class's fixed interface all the same.
class Settings : public QObject
{
    Q_OBJECT

public:
    enum class Density : int { Few = 0, Lots = 1, TooMany = 2, Relative = 3 };
    Q_ENUM(Density)
    enum class Threshold : int { OneMB = 0, HundredMB = 1, OneGB = 2, FiveGB = 3 };
    Q_ENUM(Threshold)
    enum class LowPower : int { Auto = 0, On = 1, Off = 2 };
    Q_ENUM(LowPower)
    // Whether the bin animates: as the desktop asks, always, or never (shown still).
    enum class Animation : int { FollowDesktop = 0, On = 1, Off = 2 };
    Q_ENUM(Animation)

    // Opens the store of `application` and loads it as described above. Qt's meta-type
    // system default-constructs it with both defaults.
    explicit Settings(QObject *parent = nullptr,
                      const QString &application = QStringLiteral("dregwell"));
    // Lets the store write out pending changes, as QSettings does on destruction.
    ~Settings() override;

    // Read accessors, with the default used when the key is absent or unreadable.
    bool isEnabled() const { return enabled; }                   // true
    bool isFirstRunDone() const { return firstRunDone; }         // false
    bool isWelcomeShown() const { return welcomeShown; }         // false
    bool isWelcomeAtStartup() const { return welcomeAtStartup; } // true
    LowPower lowPowerMode() const { return lowPower; }           // Auto
    QString infestationId() const { return infestation; }        // empty
    Density densityLevel() const { return density; }             // Relative
    Threshold sizeThreshold() const { return threshold; }        // HundredMB
    Animation animationMode() const { return animation; }        // FollowDesktop

    // Setters. Each writes the value to the store under its key, also when it equals the
    // current one (which replaces an unreadable stored value), and emits its signal only
    // when the value really changes. A value that is none of its enumeration's enumerators
    // is ignored: nothing is written and nothing is emitted.
    void setEnabled(bool on);               // enabledChanged
    void setFirstRunDone(bool done);        // no signal
    void setWelcomeShown(bool shown);       // no signal
    void setWelcomeAtStartup(bool on);      // welcomeAtStartupChanged
    void setLowPower(LowPower m);           // lowPowerChanged
    void setInfestation(const QString &id); // infestationChanged, then appearanceChanged
    void setDensity(Density d);             // densityChanged, then appearanceChanged
    void setThreshold(Threshold t);         // thresholdChanged
    void setAnimation(Animation a);         // animationChanged

signals:
    void enabledChanged(bool on);
    void welcomeAtStartupChanged(bool on);
    void lowPowerChanged(dregwell::Settings::LowPower m);
    void infestationChanged(QString id);
    // The overlay's look changed: a new infestation or density.
    void appearanceChanged();
    void densityChanged(dregwell::Settings::Density d);
    void thresholdChanged(dregwell::Settings::Threshold t);
    void animationChanged(dregwell::Settings::Animation a);

private:
    QSettings store;
    bool firstRunDone = false;
    bool welcomeShown = false;
    bool welcomeAtStartup = true;
    bool enabled;
    LowPower lowPower;
    QString infestation;
    Density density;
    Threshold threshold;
    Animation animation;
};

} // namespace dregwell
