// The Qt message boxes, save dialog and progress dialog.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "Framework/Core/ModalProgress.h"
#include "Framework/Ui/Dialogs.h"
#include "UiTestSupport.h"

using namespace tarvelo;

namespace {

// Runs `check` on the modal window that the next call opens, then closes it.
template <class W>
void OnNextModal(std::function<void(W*)> check) {
    // A zero timer fires when an event loop next runs, which is the loop of the dialog opened by
    // the following call. Nothing in between may process events, or the check would run with no
    // window open. The check is captured by value because this function has returned by then.
    QTimer::singleShot(0, [check] {
        // The cast gives null when no modal window is open or it is of another type, and then the
        // check is not run. The check has to close the window itself, since the call under test
        // returns only after that.
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        check(w);
    });
}

}  // namespace

TEST(Dialogs, ConfirmWithNoAsDefaultAnswersFalseOnEnter) {
    TQtDialogs dialogs;
    OnNextModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirmación"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->text(), QStringLiteral("¿Está seguro de querer salir del sistema?"));
        ASSERT_EQ(box->buttons().size(), 2);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("No"));
        // Return presses the default button, so the answer shows which button really was the
        // default: No here, hence false, and Sí in the second box, hence true.
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialogs.ConfirmMessage(QStringLiteral("¿Está seguro de querer salir del sistema?"), true));

    OnNextModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Sí"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.ConfirmMessage(QStringLiteral("¿Continuar?"), false));

    // Escape counts as a refusal even when Sí is the default button.
    OnNextModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.ConfirmMessage(QStringLiteral("¿Continuar?"), false));
}

TEST(Dialogs, InfoAndErrorBeepThenShowTheirBoxes) {
    TQtDialogs dialogs;
    QStringList log;
    // Replaces the sound with a log entry. The boxes add their titles to the same log, so its
    // order proves that the beep comes before the box is shown.
    dialogs.Beep = [&] { log << "beep"; };
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        log << box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        // Carriage returns break the lines.
        EXPECT_EQ(box->text(), QStringLiteral("Primera línea\nSegunda línea"));
        box->defaultButton()->click();
    });
    dialogs.InfoMessage(QStringLiteral("Primera línea\rSegunda línea"));
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        log << box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->defaultButton()->click();
    });
    dialogs.ErrorMessage(QStringLiteral("Falló"));
    // Two entries per message: the beep, then the title read while the box was open.
    EXPECT_EQ(log, QStringList({"beep", "Información", "beep", "Error"}));
}

TEST(Dialogs, SaveFileNameOffersTheExtensionFirst) {
    EXPECT_EQ(SaveFileFilters(QStringLiteral("txt")),
              QStringList({"Archivos .txt (*.txt)", "Todos los Archivos (*.*)"}));
    QTemporaryDir dir;
    TQtDialogs dialogs;
    // The name goes in as the suggestion and comes back as the choice. The directory is new and
    // empty, so accepting the name raises no question about overwriting a file.
    QString name = dir.filePath(QStringLiteral("F931_AFIP_2024_03_31.txt"));
    const QString offered = name;
    OnNextModal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Exportar F.931"));
        EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("Archivos .txt (*.txt)"));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // Nothing was typed, so the offered name has to come back unchanged.
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_TRUE(dialogs.AskSaveFileName(QStringLiteral("Exportar F.931"), QStringLiteral("txt"), name));
    EXPECT_EQ(name, offered);

    // Cancelling answers false and must leave the caller's name alone, which the unusual text
    // makes easy to see.
    OnNextModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QString kept = QStringLiteral("no cambia");
    EXPECT_FALSE(dialogs.AskSaveFileName(QStringLiteral("t"), QStringLiteral("txt"), kept));
    EXPECT_EQ(kept, QStringLiteral("no cambia"));
}

TEST(Dialogs, ProgressMovesAndKeepsItsTextOnTheMarker) {
    TQtDialogs dialogs;
    int processed = 0;
    // Stands in for the event loop and counts how often the dialog lets events run. Opening counts
    // as one, and each update that changes something adds one more.
    dialogs.ProcessEvents = [&] { ++processed; };
    int cancels = 0;
    dialogs.ShowProgressDialog(QStringLiteral("Generando"), QStringLiteral("Recibos"), [&] { ++cancels; });
    QProgressDialog* p = dialogs.ProgressDialog();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Generando"));
    EXPECT_EQ(p->value(), 0);
    EXPECT_EQ(processed, 1);

    // The position is rounded to a whole number: 39.6 becomes 40. Later updates are compared with
    // that rounded value, which is why 40 and 40.5 below count as no movement.
    dialogs.UpdateProgressDialog(QStringLiteral("Empleado 1"), 39.6);
    EXPECT_EQ(p->value(), 40);
    EXPECT_EQ(p->labelText(), QStringLiteral("Empleado 1"));
    EXPECT_EQ(processed, 2);
    // The marker at the same position changes nothing and lets nothing run.
    dialogs.UpdateProgressDialog(kKeepProgressText, 40);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(p->labelText(), QStringLiteral("Empleado 1"));
    dialogs.UpdateProgressDialog(kKeepProgressText, 40.5);  // halves to even: 40
    EXPECT_EQ(processed, 2);
    // 41 differs from 40, so the bar moves and events run again, while the marker still keeps the
    // text of the last real update.
    dialogs.UpdateProgressDialog(kKeepProgressText, 41);
    EXPECT_EQ(processed, 3);
    EXPECT_EQ(p->labelText(), QStringLiteral("Empleado 1"));
    dialogs.UpdateProgressDialog(QStringLiteral("Fin"), 100);
    EXPECT_TRUE(p->isVisible());  // stays open at the end until closed

    auto buttons = p->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancelar"));
    // A click reaches the handler given to ShowProgressDialog exactly once.
    buttons[0]->click();
    EXPECT_EQ(cancels, 1);
    dialogs.CloseProgressDialog();
    EXPECT_EQ(dialogs.ProgressDialog(), nullptr);
    dialogs.UpdateProgressDialog(QStringLiteral("tarde"), 50);  // ignored
}

TEST(Dialogs, ProgressWithoutCancelHandlerHasNoCancelButton) {
    TQtDialogs dialogs;
    dialogs.ProcessEvents = [] {};
    // An empty function as the handler means the work cannot be cancelled, so the dialog offers no
    // button for it.
    dialogs.ShowProgressDialog(QStringLiteral("Copia"), QStringLiteral("Respaldando"), {});
    EXPECT_TRUE(dialogs.ProgressDialog()->findChildren<QPushButton*>().isEmpty());
    QProgressDialog* first = dialogs.ProgressDialog();
    // Showing another frees the one still open.
    QPointer<QProgressDialog> watch(first);
    // QPointer turns null when its object is destroyed, whereas a plain pointer could not tell.
    // ProcessEvents does nothing here and no event loop runs, so the first dialog has to be gone
    // by the time this call returns.
    dialogs.ShowProgressDialog(QStringLiteral("Otra"), QString(), [] {});
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(dialogs.ProgressDialog()->findChildren<QPushButton*>().size(), 1);
}

TEST(Dialogs, AModalProgressBlocksEveryOtherWindowAndTellsItsCancel) {
    TQtDialogs dialogs;
    dialogs.ProcessEvents = [] {};
    // TModalProgress is given no dialogs object, so it reaches this one through the installed
    // instance; it has to be installed before the progress is created.
    SetDialogs(&dialogs);
    QWidget other;
    other.show();
    {
        // The inner block ends the life of the progress, and its destructor is what closes the
        // dialog checked after the block.
        TModalProgress progress(QStringLiteral("Generar Recibos"), QString());
        QProgressDialog* p = dialogs.ProgressDialog();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), p);
        EXPECT_TRUE(QApplication::activeModalWidget() != &other) << "the other window takes no input";
        progress.Update(QStringLiteral("Calculo Sueldo"), 33);
        EXPECT_EQ(p->value(), 33);
        EXPECT_EQ(p->labelText(), QStringLiteral("Calculo Sueldo"));
        EXPECT_FALSE(progress.Cancelled());
        auto buttons = p->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("Cancelar"));
        // The click only raises the flag that Cancelled() reports. The dialog stays until the
        // progress is destroyed, so the running work decides when to stop.
        buttons[0]->click();
        EXPECT_TRUE(progress.Cancelled());
    }
    EXPECT_EQ(dialogs.ProgressDialog(), nullptr) << "closed with the progress";
    // the plain one stays modeless
    dialogs.ShowProgressDialog(QStringLiteral("Copia"), QString(), {});
    EXPECT_EQ(dialogs.ProgressDialog()->windowModality(), Qt::NonModal);
    dialogs.CloseProgressDialog();
    // The installed pointer refers to a local object, so it is taken out before that object goes
    // out of scope.
    SetDialogs(nullptr);
}

TEST(Dialogs, InstalledThroughSetDialogs) {
    TQtDialogs dialogs;
    SetDialogs(&dialogs);
    EXPECT_EQ(&Dialogs(), &dialogs);
    SetDialogs(nullptr);
    // With nothing installed, Dialogs() still returns a reference to some other object, so callers
    // need no null check.
    EXPECT_NE(&Dialogs(), &dialogs);
}
