// ctest-labels: data server
#include <gtest/gtest.h>

#include <map>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Security/ChangeUserPassword.h"
#include "Framework/Security/UsersAndPermissionsModule.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises the users and permissions module: the menu entries it registers, how its permission
// report is declared, and the rows that report lists under each filter. Two test doubles replace
// parts of the program: one records each menu entry as a line of text, the other keeps the cells
// and the row count the report writes. The report tests create the report through the factory,
// give its columns their positions and, for the listings, set at most one filter. FillReport then
// writes into the grid, which turns its cells back into lines for comparison.
struct TRecordingActions : IActionsManager {
    QStringList entries;
    void AddAction(const QString& caption, const QString& path, TSystemModule*, int imageIndex, int, int) override {
        // One entry becomes path, backslash, caption and image number, such as "Archivo\Usuarios
        // 0", so a single list comparison covers texts, images and order.
        entries << path + "\\" + caption + " " + QString::number(imageIndex);
    }
    void AddToolbarItem(const QString&, const QString&, const QString&, int, TSystemModule*, int,
                        const QString&) override {}
    int GetImageIndex(TSystemModule*, int) override { return -1; }
};

// The report's grid: cells by (column, row) and the row count it was given.
struct TGrid : IStringGrid {
    // Holds just the cells that were written; a later write to the same place replaces the earlier
    // one, and Rows reads an absent cell as empty text.
    std::map<std::pair<int, int>, QString> cells;
    // Stays at -1 until SetRowCount is called, in which case Rows gives no lines.
    int rows = -1;
    void SetCell(int column, int row, const QString& text) override { cells[{column, row}] = text; }
    void SetRowCount(int count) override { rows = count; }
    // Row 0 is the heading and is skipped, though rows counts it: a row count of 2 gives one line.
    // A line joins columns 0 to 3 and column 5. Column 4, ASIGNADO_EL, is left out, so its value
    // is not checked.
    QStringList Rows() const {
        QStringList lines;
        for (int row = 1; row < rows; ++row) {
            QStringList line;
            for (int column = 0; column < 4; ++column) {
                auto it = cells.find({column, row});
                line << (it == cells.end() ? QString() : it->second);
            }
            auto by = cells.find({5, row});
            line << (by == cells.end() ? QString() : by->second);
            lines << line.join('|');
        }
        return lines;
    }
};

class UsersAndPermissionsModule : public TSecurityTest {
protected:
    std::unique_ptr<TReporteDePermisosAsignados> Report() {
        auto report = SystemObjectFactory().Create<TReporteDePermisosAsignados>();
        const char* columns[] = {"CODIGO", "NOMBRE", "PERFIL", "TAREA", "ASIGNADO_EL", "ASIGNADO_POR"};
        // The positions follow the array, and TGrid::Rows relies on them: moving ASIGNADO_POR away
        // from 5 would change the lines compared.
        for (int i = 0; i < 6; ++i) report->PropertyByName(columns[i])->SetColumnIndex(i);
        return report;
    }
    // Param is the position in the filter: 0 person, 1 profile, 2 task, 3 assigned by. The
    // function returns void because ASSERT_NE needs it, and a failure there leaves this helper
    // only; the calling test goes on.
    static void SetFilter(TReporteDePermisosAsignados& report, int param, const QString& uuid) {
        auto* link =
            dynamic_cast<TLinkedObjectProperty*>(report.Filters().GetCurrentFilter()->GetParam(param)->GetProperty(0));
        ASSERT_NE(link, nullptr);
        link->SetLinkedUuid(uuid);
    }
};

// "Archivo" gets "Usuarios", "Cambiar contraseña" and the permission report.
TEST_F(UsersAndPermissionsModule, ModuleRegistersTheFileEntries) {
    TRecordingActions actions;
    // The manager is set for the whole program but points to a local object, so it is set back to
    // null before that object goes out of scope.
    SetActionsManager(&actions);
    TSystemModuleItem item;
    item.className = "tmodulepermisosyusuarios";
    // RegisterActions also stores its actions in item, which the test reads afterwards. Declaring
    // item first lets it outlive the module that points to it.
    TModulePermisosYUsuarios module(&item);
    EXPECT_EQ(module.Description, "Permisos y Usuarios");
    EXPECT_EQ(module.ModuleVersion, 1);
    EXPECT_EQ(module.DatabaseVersion, 0);
    module.RegisterActions();
    SetActionsManager(nullptr);
    EXPECT_EQ(actions.entries, QStringList({"Archivo\\Usuarios 0", "Archivo\\Cambiar contraseña 1",
                                            "Archivo\\Reporte de Permisos Asignados -1"}));
    QStringList keys;
    for (const TSystemModuleAction& a : item.actions) keys << a.key;
    EXPECT_EQ(keys, QStringList({"@BrowseClass:TUsuarios", "@CreateObjectNoSecurity:TsoChangeUserPassword",
                                 "@BrowseClass:TReporteDePermisosAsignados"}));
    // The keys name their classes as plain text, which no compiler checks, so each name is looked
    // up among the registered classes.
    for (const char* name : {"TUsuarios", "TsoChangeUserPassword", "TReporteDePermisosAsignados"})
        EXPECT_NE(FindSystemObjectClass(name), nullptr) << name;
}

TEST_F(UsersAndPermissionsModule, ReportDeclaresAListOnlyBrowse) {
    auto report = Report();
    EXPECT_FALSE(report->CanAddItems || report->CanEditItems || report->CanDelItems || report->CanViewItems ||
                 report->CanSearchItems);
    EXPECT_TRUE(report->Filters().WaitForFilter);
    EXPECT_EQ(report->Filters().Count(), 1);
    const TSystemObjectFilter* filter = report->Filters().GetCurrentFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Caption, "General");
    QStringList captions;
    for (int i = 0; i < filter->ParamCount(); ++i) captions << filter->GetParam(i)->GetCaption(0);
    EXPECT_EQ(captions, QStringList({"&Persona:", "P&erfil:", "&Tarea:", "&Asignado Por:"}));
    EXPECT_TRUE(static_cast<bool>(report->OnFillGrid));
}

// The seeded database, a user given two profiles in an administrator's session, a
// deleted user: what each filter lists.
TEST_F(UsersAndPermissionsModule, ReportListsActiveUsersProfilesAndTasks) {
    StartWithAdminPassword("clave-admin");
    {
        // The seeded profile has no tasks, yet the administrator still gets a row, with an empty
        // task. The seeded link has no assigner either, so both last parts are empty.
        TGrid grid;
        EXPECT_EQ(Report()->FillReport(grid), 1);
        EXPECT_EQ(grid.rows, 2);
        EXPECT_EQ(grid.Rows(), QStringList({"A|Administrador|Administradores||"}));
    }
    AddProfile("P1", "Liquidadores");
    AddProfile("P2", "Consultas");
    GiveTask("P1", "AUDITORIA");
    GiveTask("P1", "USUARIO_SISTEMAS");
    GiveTask("P2", "VISUALIZACION");
    AddUser("U1", "Pedro", "p", "x");
    AddUser("U2", "Borrado", "b", "x", true, "D");
    // The deleted user's link is active, so nothing but his own state keeps him out of the report.
    GiveProfile("U2", "P1");
    // The login has to come before the profiles are given: saving them through the user object in
    // this session is what makes Administrador their assigner in the rows below.
    LoginAs("a", "clave-admin");
    auto pedro = SystemObjectFactory().Create<TUsuarios>(nullptr, "U1");
    pedro->Perfiles()->AddByUuid("P1");
    pedro->Perfiles()->AddByUuid("P2");
    ASSERT_TRUE(pedro->SaveObject());

    struct TCase {
        QString name;
        int param;
        QString uuid;
        QStringList rows;
    };
    const QStringList admin = {"A|Administrador|Administradores||"};
    const QStringList pedroRows = {"p|Pedro|Consultas|Visualización de Información|Administrador",
                                   "p|Pedro|Liquidadores|Auditar Registros|Administrador",
                                   "p|Pedro|Liquidadores|Usuario de Sistemas|Administrador"};
    // A param of -1 means no filter. Filtering by P1 drops the Consultas row, the first of the
    // three, hence mid(1). Under the task filter P1 gives two rows: one for AUDITORIA and one with
    // an empty task for USUARIO_SISTEMAS, which does not match.
    const std::vector<TCase> cases = {
        {"sin filtro", -1, "", admin + pedroRows},
        {"persona", 0, "U1", pedroRows},
        {"perfil", 1, "P1", pedroRows.mid(1)},
        // the task condition sits in its join: other tasks' rows stay with an empty task
        {"tarea", 2, "AUDITORIA",
         admin + QStringList({"p|Pedro|Consultas||Administrador", "p|Pedro|Liquidadores||Administrador",
                              "p|Pedro|Liquidadores|Auditar Registros|Administrador"})},
        {"asignado por", 3, "ADMIN", pedroRows},
        {"persona borrada", 0, "U2", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new report for each case, so that no filter value carries over from the one before.
        auto report = Report();
        if (c.param >= 0) SetFilter(*report, c.param, c.uuid);
        TGrid grid;
        const int count = report->FillReport(grid);
        QStringList rows = grid.Rows();
        // With nothing to list the grid still has one blank row, which Rows would return as a line
        // of separators.
        if (count == 0) rows.clear();
        rows.sort();
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(rows, expected);
        // The heading adds one row, so three results give 4. No results give 2, the heading and
        // one blank row.
        EXPECT_EQ(grid.rows, count == 0 ? 2 : count + 1);
    }
}

}  // namespace
