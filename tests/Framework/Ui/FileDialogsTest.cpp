// The program's file dialogs on a desktop of any language (the tests run under LANG=C
// and es_AR): Qt's own dialog, its list showing a file's date as "dd/mm/yyyy hh:nn" and
// its size with a decimal comma, as the views draw them, its texts in Spanish.
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "Framework/Ui/Dialogs.h"
#include "Framework/Ui/FileDialogs.h"
#include "support/TestFiles.h"

using namespace tarvelo;

namespace {

// The text the dialog's list shows for `path` in `column`, once the files are read.
QString ListText(QFileDialog& dialog, const QString& path, int column) {
    auto* proxy = dialog.proxyModel();
    auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
    if (!files) return QStringLiteral("(sin lista)");
    QString text;
    for (int i = 0; i < 500 && text.isEmpty(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        text = proxy->mapFromSource(files->index(path, column)).data().toString();
    }
    return text;
}

TEST(FileDialogs, TheListShowsArgentineDatesAndSizesWhateverTheMachinesLanguage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liquidacion.txt"));
    ASSERT_TRUE(test::WriteFileBytes(path, QByteArray(1536, 'x')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 12, 18), QTime(9, 5)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Guardar"));
    PrepareFileDialog(dialog);
    dialog.setDirectory(dir.path());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(ListText(dialog, path, TFileListTexts::kDateColumn), QStringLiteral("18/12/2024 09:05"));
    EXPECT_EQ(ListText(dialog, path, TFileListTexts::kSizeColumn), QStringLiteral("1,50 KiB"));
    EXPECT_EQ(ListText(dialog, path, 0), QStringLiteral("liquidacion.txt"));
    EXPECT_EQ(ListText(dialog, dir.path(), TFileListTexts::kDateColumn).left(6),
              QDate::currentDate().toString(QStringLiteral("dd/MM/")));
    // what the operator sees is that list
    const QList<QAbstractItemView*> views = dialog.findChildren<QAbstractItemView*>();
    int listing = 0;
    for (QAbstractItemView* view : views)
        if (view->objectName() == QLatin1String("treeView") || view->objectName() == QLatin1String("listView")) {
            EXPECT_EQ(view->model(), dialog.proxyModel()) << view->objectName().toStdString();
            ++listing;
        }
    EXPECT_EQ(listing, 2);
}

// The save box of the program's dialogs is that dialog, with Qt's texts in Spanish.
TEST(FileDialogs, TheSaveBoxIsTheProgramsDialog) {
    TQtDialogs dialogs;
    QString seen, button;
    bool native = true, listed = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                seen = dialog->windowTitle();
                native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
                listed = qobject_cast<TFileListTexts*>(dialog->proxyModel()) != nullptr;
                button = dialog->labelText(QFileDialog::FileType);
                dialog->reject();
            }
    });
    QString name = QStringLiteral("recibos.pdf");
    EXPECT_FALSE(dialogs.AskSaveFileName(QStringLiteral("Guardar recibos"), QStringLiteral("pdf"), name));
    EXPECT_EQ(seen, QStringLiteral("Guardar recibos"));
    EXPECT_FALSE(native);
    EXPECT_TRUE(listed);
    EXPECT_FALSE(button.isEmpty());
    EXPECT_NE(button, QStringLiteral("Files of type:"));
}

}  // namespace
