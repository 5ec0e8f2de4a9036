/*
 * Loads Qt's base catalogue into a translator, installs it and hands it to the caller, with null
 * for each failure.
 */
#include "app/shell/DesktopLanguage.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace velorin {

std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale) {
    return installQtTranslations(locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale, const QString& folder) {
    // Only the language counts, so de_AT passes like de_DE.
    if (locale.language() != QLocale::German) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // "qtbase_de.qm" holds the widgets' and the key names' texts.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) return nullptr;
    // Qt keeps just the pointer; destroying the translator uninstalls it.
    if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
    return translator;
}

}  // namespace velorin
