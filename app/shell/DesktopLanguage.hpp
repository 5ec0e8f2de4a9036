#pragma once
// Qt's own texts (standard buttons, the file dialogs, key names such as
// "Strg+Umschalt+E") in German when the user's locale is German, from the
// system's Qt translation folder. The program's own texts are German
// already and are not looked up here.
#include <memory>

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace velorin {

// Loads and installs Qt's translations for `locale`; the translator stays
// installed while the returned object lives. None for any other language,
// or when the folder lacks the translations. Main thread.
std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale);
// The same from another folder (tests).
std::unique_ptr<QTranslator> installQtTranslations(const QLocale& locale, const QString& folder);

}  // namespace velorin
