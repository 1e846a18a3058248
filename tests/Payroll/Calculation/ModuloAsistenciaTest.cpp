// The attendance module: its description and versions, and the one menu entry it adds.
#include <gtest/gtest.h>

#include "Framework/Modules/SystemModule.h"
#include "Payroll/Calculation/ModuloAsistencia.h"

using namespace tarvelo;

namespace {

// Takes the place of the menu and keeps each added action as one text: path, caption, image index,
// action index and shortcut, parted by bars. Toolbar items leave no trace in entries.
struct TRecordingActions : IActionsManager {
    QStringList entries;
    void AddAction(const QString& caption, const QString& path, TSystemModule*, int imageIndex, int actionIndex,
                   int shortcut) override {
        // Path and caption are filled in by a single arg() call, so a percent sign inside the path
        // is not taken for a marker.
        entries << QStringLiteral("%1|%2|%3|%4|%5").arg(path, caption).arg(imageIndex).arg(actionIndex).arg(shortcut);
    }
    void AddToolbarItem(const QString&, const QString&, const QString&, int, TSystemModule*, int,
                        const QString&) override {}
    int GetImageIndex(TSystemModule*, int) override { return -1; }
};

TEST(ModuloAsistencia, PutsTheAttendanceFiguresUnderReportes) {
    TRecordingActions actions;
    // The manager is set globally and points to a local object, so it is reset to null before the
    // test ends.
    SetActionsManager(&actions);
    TSystemModuleItem item;
    item.className = QStringLiteral("tmoduloasistencia");
    {
        // The module is gone after this block, while item outlives it and still holds the
        // registered action.
        TModuloAsistencia module(&item);
        EXPECT_EQ(module.Description, QStringLiteral("Asistencia"));
        EXPECT_EQ(module.ModuleVersion, 1);
        EXPECT_EQ(module.DatabaseVersion, 0);
        module.InitializeModule();
        module.RegisterActions();
        module.FinalizeModule();
    }
    SetActionsManager(nullptr);
    EXPECT_EQ(actions.entries, QStringList({"Reportes|Asistencia de Empleados|0|0|0"}));
    ASSERT_EQ(item.actions.size(), 1u);
    EXPECT_EQ(item.actions[0].key, QStringLiteral("@BrowseClass:TAsistenciaPersonal"));
    EXPECT_EQ(item.actions[0].caption, QStringLiteral("Asistencia de Empleados"));
    EXPECT_EQ(item.actions[0].tag, 0);
}

}  // namespace
