// Qt's own dialogs and menus speak Spanish to the operator: the test main loads the
// translations as the program does.
#include <QApplication>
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

QStringList Texts(QWidget* w) {
    QStringList texts;
    for (auto* label : w->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    for (auto* button : w->findChildren<QAbstractButton*>())
        if (button->isVisible()) texts << button->text();
    return texts;
}

TEST(QtDialogs, TheFileDialogReadsInSpanish) {
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n is not installed (scripts/setup.sh installs it)";
    QFileDialog dialog(nullptr, QStringLiteral("Exportar"), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.resize(640, 420);
    dialog.show();
    QApplication::processEvents();
    SavePicture(&dialog, QStringLiteral("dialogo-archivo"));
    const QString all = Texts(&dialog).join(QChar('|'));
    for (const char* english : {"Look in:", "File name:", "Files of type:", "Cancel", "&Save"})
        EXPECT_FALSE(Texts(&dialog).contains(QString::fromLatin1(english))) << english << " in " << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Cancelar"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Guardar"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Buscar en"))) << all.toStdString();
}

TEST(QtDialogs, MessageInputAndTextMenusReadInSpanish) {
    ASSERT_TRUE(InstallQtTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarvelo"), QStringLiteral("¿Continuar?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QChar('&')), QStringLiteral("Sí"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QChar('&')), QStringLiteral("Cancelar"));

    QInputDialog input;
    input.show();
    QApplication::processEvents();
    const QStringList inputTexts = Texts(&input);
    EXPECT_FALSE(inputTexts.contains(QStringLiteral("Cancel"))) << inputTexts.join('|').toStdString();
    EXPECT_TRUE(inputTexts.join('|').contains(QStringLiteral("Cancelar"))) << inputTexts.join('|').toStdString();

    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) entries << a->text().remove(QChar('&')).section(QChar('\t'), 0, 0);
    EXPECT_TRUE(entries.contains(QStringLiteral("Copiar"))) << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Pegar"))) << entries.join('|').toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("Copy")));
}

}  // namespace
