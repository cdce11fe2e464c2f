// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

// Finds the translation catalogues for the user's language and puts them to work in the
// application. The constructor only loads them, the program's own before Qt's, because the
// language found there decides which of Qt's is wanted. install then registers what was loaded and
// skips a translator left empty.
Q_LOGGING_CATEGORY(lcLanguage, "dregwell.language", QtWarningMsg)

namespace {

const QString kCatalogue = QStringLiteral("dregwell");
const QString kQtCatalogue = QStringLiteral("qtbase");
const QString kSeparator = QStringLiteral("_");
// The source texts are English; this catalogue only gives them their plural forms.
const QString kEnglish = QStringLiteral("en");

} // namespace

UserLanguage::UserLanguage(const QLocale &locale, const QStringList &directories)
{
    bool haveEnglish = false;
    bool haveLanguage = false;
    for (const QString &directory : directories) {
        // After a success the || stops further loads, since another load would discard the
        // catalogue already held.
        haveEnglish = haveEnglish
            || m_englishPlurals.load(kCatalogue + kSeparator + kEnglish, directory);
        haveLanguage = haveLanguage || m_program.load(locale, kCatalogue, kSeparator, directory);
    }
    if (!haveEnglish)
        qCInfo(lcLanguage, "no English catalogue in %s: counts read \"%%n item(s)\"",
               qPrintable(directories.join(QLatin1String(", "))));
    if (!haveLanguage) {
        qCInfo(lcLanguage, "no catalogue for %s in %s: the texts stay English",
               qPrintable(locale.uiLanguages().join(QLatin1String(", "))),
               qPrintable(directories.join(QLatin1String(", "))));
        return;
    }
    const QString chosen = language();
    if (chosen.isEmpty())
        return; // English first among the user's languages
    const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Goes by the language found, not by locale: for a user who prefers fr, then de, with only a
    // de catalogue here, Qt's texts are looked up in de as well.
    if (!m_qt.load(QLocale(chosen), kQtCatalogue, kSeparator, qtDirectory))
        qCInfo(lcLanguage, "no %s catalogue for %s in %s: Qt's own texts stay English",
               qPrintable(kQtCatalogue), qPrintable(chosen), qPrintable(qtDirectory));
}

// The application does not own the translators, so this object must live as long as its texts are
// wanted.
void UserLanguage::install()
{
    if (!QCoreApplication::instance())
        return;
    // The last one installed is asked first.
    for (QTranslator *translator : {&m_englishPlurals, &m_qt, &m_program})
        if (!translator->isEmpty())
            QCoreApplication::installTranslator(translator);
}

// Empty also when no catalogue was loaded. Only plain "en" counts as English; a variant such as
// en_GB is returned as it is.
QString UserLanguage::language() const
{
    const QString language = m_program.language();
    return language == kEnglish ? QString() : language;
}

QStringList UserLanguage::catalogueDirectories()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // filePath puts a relative path behind the program's directory, and cleanPath then folds its
    // ".." parts.
    return {QDir::cleanPath(program.filePath(QStringLiteral(DREGWELL_INSTALLED_TRANSLATIONS))),
            QDir::cleanPath(program.filePath(QStringLiteral(DREGWELL_BUILD_TRANSLATIONS)))};
}
