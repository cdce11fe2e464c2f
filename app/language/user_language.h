// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>
#include <QTranslator>

Q_DECLARE_LOGGING_CATEGORY(lcLanguage)

// The programs' texts, and Qt's own (the standard buttons, the command line's help), in
// the user's language. One catalogue serves both programs. Lives on the GUI thread.
class UserLanguage
{
public:
    // Loads the catalogue of the first of locale's languages that has one (for the system
    // locale: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as Qt reads them; no glibc locale
    // needs to be installed), from the first of directories that holds it, and Qt's own
    // catalogue in the same language. A language without a catalogue of ours keeps the
    // programs English, Qt's texts included, so that no dialog mixes two languages; a text a
    // catalogue lacks stays English, never empty. Missing or unreadable files are logged
    // once and leave English.
    explicit UserLanguage(const QLocale &locale = QLocale::system(),
                          const QStringList &directories = catalogueDirectories());

    // Puts the catalogues to work on the running application; once for each application
    // object the program makes. Needs a QCoreApplication; without one it does nothing.
    void install();

    // The language of the catalogue in use ("de", "pt_BR"), or empty for English.
    QString language() const;

    // Where the programs look for catalogues, in this order: where the package installs
    // them, relative to the program (so any prefix works), then the build tree's. Needs a
    // QCoreApplication.
    static QStringList catalogueDirectories();

private:
    QTranslator m_englishPlurals; // the fallback under every language: "1 item", "2 items"
    QTranslator m_qt;
    QTranslator m_program;
};
