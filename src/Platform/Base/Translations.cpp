#include "Platform/Base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvelo {

bool InstallQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(app);
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

}  // namespace tarvelo
