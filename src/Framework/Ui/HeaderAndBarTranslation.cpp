/*
 * Reads and writes the translatable texts of header sections and of a main window's tool bars for
 * the translation of a form. ItemTexts and SetItemText hide the difference between the two kinds
 * and share one numbering, the item's position. ReadStrings stores the current texts in the form's
 * string list; WriteStrings looks them up there by the same name and position and puts them on the
 * control. Inserting a section or bar before others therefore shifts the keys of those after it.
 */
#include "Framework/Ui/HeaderAndBarTranslation.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QToolBar>

namespace tarvelo {

namespace {

// The items of the kinds this extension serves, as texts in position order.
QStringList ItemTexts(QObject& control) {
    QStringList texts;
    if (auto* header = qobject_cast<QHeaderView*>(&control)) {
        if (QAbstractItemModel* model = header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << model->headerData(i, header->orientation(), Qt::DisplayRole).toString();
    } else if (auto* bar = qobject_cast<QMainWindow*>(&control)) {
        for (QToolBar* band : bar->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            texts << band->windowTitle();
    }
    return texts;
}

void SetItemText(QObject& control, int position, const QString& text) {
    if (auto* header = qobject_cast<QHeaderView*>(&control)) {
        if (QAbstractItemModel* model = header->model()) model->setHeaderData(position, header->orientation(), text);
    } else if (auto* bar = qobject_cast<QMainWindow*>(&control)) {
        // The same search as in ItemTexts, so that a position means the same tool bar when reading
        // and when writing.
        const auto bands = bar->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (position < bands.size()) bands[position]->setWindowTitle(text);
    }
}

}  // namespace

TQmLangComCtrlsModuleExtension::TQmLangComCtrlsModuleExtension(QObject* owner) : TQmLangModuleExtension(owner) {
    Register();
}

void TQmLangComCtrlsModuleExtension::ReadStrings(TQmLangForm& form, QObject& control, const QString& language,
                                                 bool overwrite) {
    const QString name = control.objectName();
    // Without an object name no key can be formed, and without a selector the number of lines per
    // key is unknown.
    if (name.isEmpty() || !form.QmLanguageSelector()) return;
    const QStringList& languages = form.QmLanguageSelector()->Languages;
    // A language that is not in the list gives -1 and is taken as the first one.
    const int position = qMax(0, languages.indexOf(language));
    const QStringList texts = ItemTexts(control);
    for (int i = 0; i < texts.size(); ++i) {
        const QString key = QChar('[') + name + QChar('.') + QString::number(i) + QChar(']');
        int at = form.FormStrings.indexOf(key);
        if (at < 0) {
            form.FormStrings << key;
            for (int l = 0; l < languages.size(); ++l) form.FormStrings << QString();
            at = form.FormStrings.size() - 1 - languages.size();
        }
        const int line = at + 1 + position;
        if (line < form.FormStrings.size() && (overwrite || form.FormStrings[line].isEmpty()))
            form.FormStrings[line] = texts[i];
    }
}

void TQmLangComCtrlsModuleExtension::WriteStrings(TQmLangForm& form, QObject& control, const QString& language) {
    const QString name = control.objectName();
    if (name.isEmpty()) return;
    const int count = ItemTexts(control).size();
    for (int i = 0; i < count; ++i) {
        const QString text = form.LookupString(name + QChar('.') + QString::number(i), language);
        // A missing translation leaves the text already shown.
        if (!text.isEmpty()) SetItemText(control, i, text);
    }
}

}  // namespace tarvelo
