// Qt's own dialogs and menus speak Spanish to the operator: the test main loads the
// translations as the program does.
#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Platform/Base/Translations.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Collects labels first and buttons after them, whatever their place on screen. Widgets count as
// visible only once their window is shown, so calling this before show() gives an empty list.
QStringList Texts(QWidget* w) {
    QStringList texts;
    for (auto* label : w->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    for (auto* button : w->findChildren<QAbstractButton*>())
        if (button->isVisible()) texts << button->text();
    return texts;
}

TEST(QtDialogs, TheFileDialogReadsInSpanish) {
    // Must come before the dialog is built, because Qt looks up its texts while creating the
    // widgets.
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n is not installed (scripts/setup.sh installs it)";
    // a folder of its own, so the picture shows the same entries every time
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Recibos")));
    QFileDialog dialog(nullptr, QStringLiteral("Exportar"), folder.path());
    // A native dialog belongs to the platform and has no Qt child widgets to search, so Qt's own
    // is forced before it is shown.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.resize(640, 420);
    dialog.show();
    // The name is the one Qt gives its detail view internally; if it changes, the next line stops
    // the test before the null pointer is used.
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // the folder's entries are read in the background
    for (int i = 0; i < 200 && list->model()->rowCount(list->rootIndex()) == 0; ++i) QTest::qWait(10);
    // The wait above lasts at most about 2 seconds (200 * 10 ms) and ends early once the one
    // folder appears.
    ASSERT_EQ(list->model()->rowCount(list->rootIndex()), 1);
    // Column 2 of Qt's file model is the kind of entry, after name and size.
    const QModelIndex kind = list->model()->index(0, 2, list->rootIndex());
    EXPECT_EQ(kind.data().toString(), QStringLiteral("Carpeta"));
    SavePicture(&dialog, QStringLiteral("dialogo-archivo"));
    const QString all = Texts(&dialog).join(QChar('|'));
    // Whole entries are compared here, not parts of the joined text: "Cancel" is contained in
    // "Cancelar", so a substring search would find English in a correct translation.
    for (const char* english : {"Look in:", "File name:", "Files of type:", "Cancel", "&Save"})
        EXPECT_FALSE(Texts(&dialog).contains(QString::fromLatin1(english))) << english << " in " << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Cancelar"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Guardar"))) << all.toStdString();
    // the texts of Qt's Spanish translation
    EXPECT_TRUE(Texts(&dialog).contains(QStringLiteral("Ver en:"))) << all.toStdString();
    EXPECT_TRUE(Texts(&dialog).contains(QStringLiteral("&Nombre de fichero:"))) << all.toStdString();
}

TEST(QtDialogs, MessageInputAndTextMenusReadInSpanish) {
    ASSERT_TRUE(InstallQtTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarvelo"), QStringLiteral("¿Continuar?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The ampersand marks the shortcut letter and is stripped so that its position does not
    // matter.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QChar('&')), QStringLiteral("Sí"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QChar('&')), QStringLiteral("Cancelar"));

    QInputDialog input;
    // Texts skips hidden widgets, so the dialog has to be shown first.
    input.show();
    QApplication::processEvents();
    const QStringList inputTexts = Texts(&input);
    EXPECT_FALSE(inputTexts.contains(QStringLiteral("Cancel"))) << inputTexts.join('|').toStdString();
    EXPECT_TRUE(inputTexts.join('|').contains(QStringLiteral("Cancelar"))) << inputTexts.join('|').toStdString();

    QLineEdit edit;
    // The caller owns this menu. Being declared after edit, it is destroyed first, while the line
    // edit still exists.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    // Separators have no text. An entry may carry a shortcut after a tab, so "&Copiar\tCtrl+C" is
    // cut down to "Copiar".
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) entries << a->text().remove(QChar('&')).section(QChar('\t'), 0, 0);
    EXPECT_TRUE(entries.contains(QStringLiteral("Copiar"))) << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Pegar"))) << entries.join('|').toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("Copy")));
}

}  // namespace
