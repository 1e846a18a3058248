#pragma once
// The program's desktop on a fresh database as the administrator sees it after logging
// in: the main window maximised on the test screen with its menus and tool bar, every
// box answered No and remembered, and the menu entries triggered one by one.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <memory>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Shell/ActionsManager.h"
#include "Shell/DesktopWindows.h"
#include "Shell/MainWindow.h"
#include "Shell/Startup.h"
#include "Shell/SupportModule.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// Boxes answered No (the default of every question), each text remembered.
class TWalkDialogs : public IDialogs {
public:
    bool ConfirmMessage(const QString& text, bool) override {
        texts << text;
        return false;
    }
    void InfoMessage(const QString& text) override { texts << text; }
    void ErrorMessage(const QString& text) override { texts << QStringLiteral("ERROR ") + text; }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QStringList texts;
};

// The main window, the actions and the desktop windows freed, and every module released
// with its actions, as after a session.
inline void TakeDownDesktop(TfrmPrincipal*& window, std::unique_ptr<TSystemActionsManager>& actions,
                            std::unique_ptr<TDesktopWindows>& windows) {
    windows.reset();
    actions.reset();
    delete window;
    window = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < SystemModuleManager().ModuleCount(); ++i) {
        TSystemModuleItem* item = SystemModuleManager().ModuleAt(i);
        while (item->loaded) SystemModuleManager().ReleaseModule(item);
        item->actions.clear();
    }
}

class TDesktopWalk : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramClasses();
        SystemObjectFactory().Version = 8;
        SystemModuleManager().CheckDatabaseStructure(false);
        SetDialogs(&dialogs);
        window = new TfrmPrincipal();
        actions = std::make_unique<TSystemActionsManager>();
        windows = std::make_unique<TDesktopWindows>();
        savedAbout = TdmSupport::ShowAbout();
        TdmSupport::ShowAbout() = [] {};  // a modal box; a test looks at it its own way
        TSystemDataManager::Global()->OperatorUuid = QStringLiteral("ADMIN");  // seeded in 'ADMINS'
        SystemModuleManager().RegisterModuleActions();
        actions->BuildMenu(window);
        actions->BuildToolbar(window, QStringLiteral("ADMIN"));
        window->FitToWorkArea();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        for (QWidget* form : DockedForms())
            if (auto* base = qobject_cast<TfrmBase*>(form)) base->ForceClose();
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        TdmSupport::ShowAbout() = savedAbout;
        TSystemDataManager::Global()->OperatorUuid.clear();
        SetDialogs(nullptr);
        TakeDownDesktop(window, actions, windows);
    }

    // Every entry of the menus but "Salir", in menu order.
    QList<QAction*> MenuEntries() const {
        QList<QAction*> entries;
        Collect(window->menuBar()->actions(), entries);
        return entries;
    }
    // Triggers the entry as a click does; the windows it docked.
    QList<QWidget*> Open(QAction* entry) {
        const QList<QWidget*> before = DockedForms();
        entry->trigger();
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QList<QWidget*> opened;
        for (QWidget* w : DockedForms())
            if (!before.contains(w)) opened << w;
        return opened;
    }
    // The record window of a class with an edit frame, for a new object, docked; none
    // when the class opens none.
    static TfrmCreateObject* OpenRecordWindow(const TSystemObjectClass& cls) {
        if (!FindFrameClass(cls.name + QStringLiteral("_frm"))) return nullptr;
        auto* form = new TfrmCreateObject();
        if (!form->Open(cls, false, nullptr, -1, nullptr, 0)) {
            delete form;
            return nullptr;
        }
        DockForm(form, -1, true, false);
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        return form;
    }
    // Closes docked windows at once, unsaved work and all.
    static void Close(const QList<QWidget*>& forms) {
        for (QWidget* form : forms)
            if (auto* base = qobject_cast<TfrmBase*>(form)) base->ForceClose();
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TTestDatabase db;
    TWalkDialogs dialogs;
    TfrmPrincipal* window = nullptr;
    std::unique_ptr<TSystemActionsManager> actions;
    std::unique_ptr<TDesktopWindows> windows;
    std::function<void()> savedAbout;

private:
    static void Collect(const QList<QAction*>& actions, QList<QAction*>& entries) {
        for (QAction* a : actions) {
            if (a->menu())
                Collect(a->menu()->actions(), entries);
            else if (!a->isSeparator() && a->text() != QLatin1String("Salir"))
                entries << a;
        }
    }
};

}  // namespace tarvelo::test
