/*
 * Installs Qt's Spanish catalogue in the running application, plus a small translator for a few
 * missing texts. The application object must exist before the call.
 */
#include "Platform/Base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {

// Texts of the file dialog's list that Qt's Spanish catalogue leaves out (the kind of
// each entry); every other text falls through to the catalogue.
class TMissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No catalogue file is loaded into this translator, so the base class would report it as
    // empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        (void)disambiguation, (void)n;
        if (!context || !sourceText || qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        static const struct {
            const char* source;
            const char* spanish;
        } texts[] = {{"Drive", "Unidad"}, {"Folder", "Carpeta"},     {"Directory", "Carpeta"},
                     {"File", "Archivo"}, {"%1 File", "Archivo %1"}, {"Shortcut", "Acceso directo"},
                     {"Alias", "Alias"}};
        for (const auto& t : texts)
            if (qstrcmp(sourceText, t.source) == 0) return QString::fromUtf8(t.spanish);
        // A null string tells Qt to go on to the next translator.
        return QString();
    }
};

}  // namespace

bool InstallQtTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* t = new QTranslator(app);
    // A failed load leaves the static pointer null, so a later call tries again.
    if (!t->load(ArgentineLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Qt asks the translator installed last first, so this one answers before the catalogue does.
    QCoreApplication::installTranslator(new TMissingTexts(app));
    translator = t;
    return true;
}

}  // namespace tarvelo
