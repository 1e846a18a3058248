// ctest-labels: data ui
// The program on the 1366 x 768 desktop: the main window maximised with its frame on
// the screen, windows placed by their frames, and every window the menus reach (the
// lists, record, process and report windows, the designer), the record windows of every
// class and the dialogs they open no larger than the screen: none has a minimum that
// puts a part of it out of reach; windows restored from maximised inside the work area.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Collaboration/Agenda/AgendaPersonalWindow.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Security/AuditWindow.h"
#include "Framework/Security/LoginWindow.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/GridConfig.h"
#include "Framework/Ui/GridConfigDialog.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/PrintPreview.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Shell/AboutWindow.h"
#include "Shell/BrowseWindow.h"
#include "Shell/LookupWindow.h"
#include "Statutory/Registry/CargaDeInformacionFiscalAfipWindow.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "Vouchers/Designer/EditorComprobanteImportar.h"
#include "Vouchers/Designer/EditorComprobanteMemo.h"
#include "Shell/DesktopWalk.h"
#include "support/DesktopScreen.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The frame the platform puts around a shown window.
QMargins FrameOf(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

class ScreenFit : public TDesktopWalk {
protected:
    // The room a docked window gets: the main window's work area.
    QSize DockRoom() const { return window->findChild<QWidget*>(QStringLiteral("BackPanel"))->size(); }
    // A docked window: no larger than the room, and inside it.
    void CheckDocked(QWidget* form, QStringList& faults) const {
        const QString fault = FitFault(form, DockRoom());
        if (!fault.isEmpty()) faults << fault;
        const QRect room(QPoint(0, 0), DockRoom());
        if (!room.contains(form->geometry()))
            faults << QStringLiteral("%1: fuera del área de trabajo (%2,%3 %4 x %5)")
                          .arg(form->windowTitle())
                          .arg(form->x())
                          .arg(form->y())
                          .arg(form->width())
                          .arg(form->height());
    }
    // A top-level window: its least size with the platform's frame fits the work area.
    static void CheckWindow(QWidget* w, QStringList& faults) {
        const QString fault = FitFault(w, WorkArea().size(), WindowFrameMargins());
        if (!fault.isEmpty()) faults << fault;
    }
};

TEST(ScreenOfTheTests, IsTheDesktopOfTheProgram) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry().size(), kDesktopScreen);
    EXPECT_EQ(WorkArea().size(), kDesktopScreen);
}

// The main window opens maximised: frame and client fitted to the work area (the
// offscreen platform maximises as a window manager does); its normal place is the work
// area by its frame, so with nothing to maximise it it still fills the screen. A window
// placed in the work area has its frame, title bar included, inside it.
TEST_F(ScreenFit, TheMainWindowIsMaximisedAndWindowsArePlacedByTheirFrame) {
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry(), WorkArea());
    EXPECT_TRUE(WorkArea().contains(window->geometry()));
    const QMargins frame = FrameOf(window);
    EXPECT_GT(frame.top(), 0) << "the platform draws a frame";
    EXPECT_EQ(WindowFrameMargins(), frame);

    TfrmPrincipal fresh;
    fresh.FitToWorkArea();
    EXPECT_TRUE(fresh.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(fresh.pos(), WorkArea().topLeft());  // the frame's corner
    EXPECT_EQ(fresh.size(), WorkArea().size().shrunkBy(frame));

    QWidget form;
    form.setWindowState(Qt::WindowMaximized);
    PlaceFormInWorkArea(&form);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    form.show();
    QApplication::processEvents();
    const QRect area = WorkArea();
    EXPECT_EQ(form.frameGeometry(), QRect(area.left() + 15, area.top() + 15, area.width() - 35, area.height() - 35));
    EXPECT_TRUE(area.contains(form.frameGeometry()));
}

// The windows that open maximised, restored from the title bar: the main window and the
// lookup window take a normal size inside the work area, frame included, even when the
// window manager gives back the size they were mapped with before any frame was known.
TEST_F(ScreenFit, WindowsOpenedMaximisedAreRestoredInsideTheWorkArea) {
    EXPECT_EQ(RestoreFault(window).toStdString(), "");
    const TSystemObjectClass* employees = FindSystemObjectClass(QStringLiteral("TPersonal"));
    ASSERT_NE(employees, nullptr);
    TSystemObjectPtr sought = SystemObjectFactory().CreateObject(*employees);
    TfrmSearchObject lookup;
    lookup.SetObject(sought.get());
    QString fault = QStringLiteral("no se mostró");
    QTimer::singleShot(0, &lookup, [&] {
        fault = RestoreFault(&lookup);
        lookup.Cancel();
    });
    lookup.Execute();
    EXPECT_EQ(fault.toStdString(), "");
}

// Every menu entry as the operator clicks it: the windows it docks fit the main
// window's work area and the main window stays no larger than the screen; a list's
// report preview too.
TEST_F(ScreenFit, EveryWindowTheMenusReachFitsTheScreen) {
    int checked = 0, lists = 0, previews = 0;
    QStringList faults;
    TdmSupport::ShowAbout() = [&] {
        TFrmSplash about(QStringLiteral("1.0"));
        CheckWindow(&about, faults);
        ++checked;
    };
    for (QAction* entry : MenuEntries()) {
        SCOPED_TRACE(entry->text().toStdString());
        const QList<QWidget*> opened = Open(entry);
        for (QWidget* form : opened) {
            CheckDocked(form, faults);
            ++checked;
            auto* list = qobject_cast<TfrmBrowseClass*>(form);
            if (!list) continue;
            ++lists;
            if (previews > 0) continue;
            // the list's printout, docked in a report preview
            list->PrintClick();
            for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            if (auto* preview = FindDockedForm<TfrmPrintPreview>()) {
                CheckDocked(preview, faults);
                ++previews;
                Close({preview});
            }
        }
        CheckWindow(window, faults);
        Close(opened);
    }
    std::printf("ventanas %d  listas %d  vistas previas %d  fallas %d\n", checked, lists, previews,
                static_cast<int>(faults.size()));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QChar('\n')).toStdString();
    EXPECT_GT(checked, 50);
    EXPECT_GT(lists, 30);
    EXPECT_EQ(previews, 1);
}

// The record windows of every class with an edit frame, docked: each fits the work area.
TEST_F(ScreenFit, EveryRecordWindowFitsTheWorkArea) {
    QStringList faults;
    int checked = 0;
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses()) {
        SCOPED_TRACE(cls->name.toStdString());
        TfrmCreateObject* form = OpenRecordWindow(*cls);
        if (!form) continue;
        CheckDocked(form, faults);
        CheckWindow(window, faults);
        ++checked;
        Close({form});
    }
    std::printf("ventanas de registro %d  fallas %d\n", checked, static_cast<int>(faults.size()));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QChar('\n')).toStdString();
    EXPECT_GT(checked, 40);
}

// The dialogs the windows open, each as it is made: none larger than the screen.
TEST_F(ScreenFit, TheDialogsFitTheScreen) {
    const TSystemObjectClass* employees = FindSystemObjectClass(QStringLiteral("TPersonal"));
    ASSERT_NE(employees, nullptr);
    TSystemObjectPtr employee = SystemObjectFactory().CreateObject(*employees);
    employee->InitNewObject();
    TGridConfig config;
    config.Load(QStringLiteral("BROWSE:TPersonal"));
    TItemWindowRequest request;
    request.kind = TItemWindowKind::Create;
    request.object = employee.get();
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new TfrmGridConfig(config));
    dialogs.emplace_back(new TGridExportDialog(nullptr, true));
    dialogs.emplace_back(new TfrmLogin());
    dialogs.emplace_back(new TfrmAuditoria());
    dialogs.emplace_back(new TFrmSplash(QStringLiteral("1.0")));
    dialogs.emplace_back(new TEditorComprobanteImportar());
    dialogs.emplace_back(new TEditorComprobanteMemo());
    dialogs.emplace_back(new TFrmCargaDeInformacionFiscalDeAfip());
    dialogs.emplace_back(new TItemDialog(request));
    TSystemObjectPtr sought = SystemObjectFactory().CreateObject(*employees);
    auto* lookup = new TfrmSearchObject();
    lookup->SetObject(sought.get());
    lookup->Prepare();
    dialogs.emplace_back(lookup);
    QStringList faults;
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        QApplication::processEvents();
        CheckWindow(dialog.get(), faults);
        EXPECT_TRUE(WorkArea().contains(dialog->frameGeometry()))
            << dialog->metaObject()->className() << " " << dialog->frameGeometry().width() << "x"
            << dialog->frameGeometry().height();
        dialog->hide();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QChar('\n')).toStdString();
}

}  // namespace
