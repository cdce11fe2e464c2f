// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store from any file content. The input is written as the
// store's file in a private configuration directory; construction must load
// it without crashing, every accessor must give one of its enumerators, a
// second construction must load what the first did (the tidying it may have
// written back changes no value), and a setter given a value that is no
// enumerator must change nothing.

#include "fuzz_input.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>

using dregwell::Settings;

namespace {

const QString kOrganisation = QStringLiteral("Brindlemoor");
const QString kApplication = QStringLiteral("fuzz_settings");
constexpr int kNoEnumerator = 4;

std::unique_ptr<QTemporaryDir> configHome;

template <typename Enum>
bool isEnumerator(Enum e)
{
    return QMetaEnum::fromType<Enum>().valueToKey(int(e)) != nullptr;
}

struct Loaded
{
    bool enabled, firstRunDone, welcomeShown, welcomeAtStartup;
    Settings::LowPower lowPower;
    QString infestation;
    Settings::Density density;
    Settings::Threshold threshold;

    explicit Loaded(const Settings &s)
        : enabled(s.isEnabled())
        , firstRunDone(s.isFirstRunDone())
        , welcomeShown(s.isWelcomeShown())
        , welcomeAtStartup(s.isWelcomeAtStartup())
        , lowPower(s.lowPowerMode())
        , infestation(s.infestationId())
        , density(s.densityLevel())
        , threshold(s.sizeThreshold())
    {}

    bool operator==(const Loaded &o) const
    {
        return enabled == o.enabled && firstRunDone == o.firstRunDone
            && welcomeShown == o.welcomeShown && welcomeAtStartup == o.welcomeAtStartup
            && lowPower == o.lowPower && infestation == o.infestation && density == o.density
            && threshold == o.threshold;
    }
};

void checkLoaded(const Settings &s)
{
    require(isEnumerator(s.lowPowerMode()), "lowPowerMode an enumerator");
    require(isEnumerator(s.densityLevel()), "densityLevel an enumerator");
    require(isEnumerator(s.sizeThreshold()), "sizeThreshold an enumerator");
}

void checkIgnoredSetters(Settings &s)
{
    const Loaded before(s);
    for (const int value : {-1, kNoEnumerator, std::numeric_limits<int>::min()}) {
        s.setLowPower(Settings::LowPower(value));
        s.setDensity(Settings::Density(value));
        s.setThreshold(Settings::Threshold(value));
    }
    require(Loaded(s) == before, "a setter given no enumerator changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    configHome = std::make_unique<QTemporaryDir>();
    if (!configHome->isValid())
        std::abort();
    // Before any store is opened: Qt reads the locations once.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->filePath(QStringLiteral("user"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(configHome->filePath(QStringLiteral("system"))));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome->filePath("user"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       configHome->filePath("system"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Qt keeps a store's content between openings and tells a rewrite only by
    // its size and modification time: give every input a time of its own,
    // after the content has left QFile's buffer, whose flush on closing would
    // otherwise stamp the file with the clock's time (two inputs of one size
    // within a tick of the file system's clock then read as one).
    static qint64 inputs = 0;
    const QDir storeDir(configHome->filePath(QStringLiteral("user/") + kOrganisation));
    storeDir.mkpath(QStringLiteral("."));
    {
        QFile file(storeDir.filePath(kApplication + QStringLiteral(".conf")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)
            || !file.flush()
            || !file.setFileTime(QDateTime::fromSecsSinceEpoch(++inputs, Qt::UTC),
                                 QFileDevice::FileModificationTime))
            std::abort();
    }

    std::optional<Loaded> first;
    {
        Settings settings(nullptr, kApplication);
        checkLoaded(settings);
        first.emplace(settings);
    }
    {
        Settings settings(nullptr, kApplication);
        checkLoaded(settings);
        require(Loaded(settings) == *first, "a second load finds what the first did");
        checkIgnoredSetters(settings);
    }
    return 0;
}
