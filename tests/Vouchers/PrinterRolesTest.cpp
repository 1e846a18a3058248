// The printer roles on a real database: the seeded roles and tasks of a new database and
// of upgrades, this computer's rows made on first use, the printer list of an
// assignment and its check, and the document printer through the stored assignments.
#include <gtest/gtest.h>

#include "Framework/Core/Workstation.h"
#include "PrinterRolesFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Cases start the program on a test database, arrange rows by plain SQL or through Assign, run
// another start or a printer look-up, and read back the tables or the current printer's name.
// Roles live in CONFIGURACION_PRN_SYS, computers in CONFIGURACION_PRN_EQP, and the printer of each
// role on a computer in CONFIGURACION_PRN_CMP. The last two are filled by a look-up or by
// PrepareWorkstationPrinters, so one of these has to run before Assign. The current printer is
// shared state that a look-up may change, so cases set it beforehand to a known one. The role list
// is kept in key order because it is compared whole with queries sorted by key.
const QStringList kPrnAllRoles = {"FACTURA_A",     "FACTURA_B",      "FACTURA_P",     "FONDOS",        "LIQUIDACION",
                                  "NOTA_CRED_A",   "NOTA_CRED_B",    "NOTA_DEB_A",    "NOTA_DEB_B",    "ORDEN_PAGO",
                                  "PEDIDO",        "PREDETERMINADA", "PRESUPUESTO_A", "PRESUPUESTO_B", "RECIBO",
                                  "RECIBO_SUELDO", "REMITO"};

class PrinterRoles : public TPrinterRolesTest {};

TEST_F(PrinterRoles, ANewDatabaseHasTheSeventeenRolesOnceAndBothTasks) {
    Start();
    Start();  // a second start seeds nothing more
    // The class versions are stored as the seeding finishes; the upgrade cases below wind the
    // first one back to make a later start seed again.
    EXPECT_EQ(Version("TIMPRESORADELSISTEMA"), "5");
    EXPECT_EQ(Version("TIMPRESORASDELEQUIPO"), "3");
    EXPECT_EQ(Version("TIMPRESORADELEQUIPO"), "3");
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_SYS"), 17);
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || DESCRIPCION || '|' || ESTADO FROM "
                        "CONFIGURACION_PRN_SYS ORDER BY UUID"),
              QStringList({
                  "FACTURA_A|Factura A|Factura A|A",
                  "FACTURA_B|Factura B|Factura B|A",
                  "FACTURA_P|Factura Proforma|Factura Proforma|A",
                  "FONDOS|Movimiento de Fondos|Movimiento de Fondos|A",
                  "LIQUIDACION|Liquidación|Liquidación|A",
                  "NOTA_CRED_A|Nota de Crédito A|Nota de Crédito A|A",
                  "NOTA_CRED_B|Nota de Crédito B|Nota de Crédito B|A",
                  "NOTA_DEB_A|Nota de Débito A|Nota de Débito A|A",
                  "NOTA_DEB_B|Nota de Débito B|Nota de Débito B|A",
                  "ORDEN_PAGO|Orden de Pago|Orden de Pago|A",
                  "PEDIDO|Pedido de Venta|Pedido de Venta|A",
                  "PREDETERMINADA|Predeterminada|Impresora Predeterminada. Se usará cuando no haya determinada una "
                  "impresora específica para la tarea requerida.|A",
                  "PRESUPUESTO_A|Presupuesto A|Presupuesto A|A",
                  "PRESUPUESTO_B|Presupuesto B|Presupuesto B|A",
                  "RECIBO|Recibo|Recibo|A",
                  "RECIBO_SUELDO|Recibo de Sueldo|Recibo de Sueldo|A",
                  "REMITO|Remito|Remito|A",
              }));
    EXPECT_EQ(
        db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || CAST(IDENTIFICADOR AS INTEGER) "
                  "FROM TAREAS WHERE ORDEN IN (21, 22) ORDER BY ORDEN"),
        QStringList({"CONFIG_PRN_SYS|Impresoras del Sistema|21|21", "CONFIG_PRN_CMP|Impresoras del Equipo|22|22"}));
    // no workstation is made by the start
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 0);
    // the roles and assignments are lists without creation or deletion
    auto role = SystemObjectFactory().Create<TImpresoraDelSistema>();
    auto assignment = SystemObjectFactory().Create<TImpresoraDelEquipo>();
    // Both objects are cast to their common base because a braced list in a range-for needs a
    // single element type.
    for (const TSystemObject* o :
         {static_cast<TSystemObject*>(role.get()), static_cast<TSystemObject*>(assignment.get())}) {
        SCOPED_TRACE(o->ClassName().toStdString());
        EXPECT_FALSE(o->CanAddItems);
        EXPECT_FALSE(o->CanDelItems);
        EXPECT_TRUE(o->CanEditItems);
    }
    // An operator picks the printer of an assignment, not the role it belongs to.
    EXPECT_TRUE(assignment->GetImpresora()->ReadOnly);
}

// Each round empties the roles and both tasks, sets an older stored version and starts again, so
// whatever is found afterwards was added by that start alone.
TEST_F(PrinterRoles, UpgradesAddOnlyWhatTheStoredVersionLacks) {
    Start();
    struct TCase {
        int stored;
        QStringList added;
        bool tasks;
    };
    // Read from the top, each row adds what one more step seeds: step 5 brings LIQUIDACION and
    // RECIBO_SUELDO, step 4 FACTURA_P, step 3 FONDOS. A stored 3 therefore runs steps 4 and 5 and
    // yields three roles. The tasks come back only from version 0, so deleting them at version 2
    // or later is not repaired by a start.
    const std::vector<TCase> cases = {
        {5, {}, false},
        {4, {"LIQUIDACION", "RECIBO_SUELDO"}, false},
        {3, {"FACTURA_P", "LIQUIDACION", "RECIBO_SUELDO"}, false},
        {2, {"FACTURA_P", "FONDOS", "LIQUIDACION", "RECIBO_SUELDO"}, false},
        {0, kPrnAllRoles, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        db.Exec("DELETE FROM CONFIGURACION_PRN_SYS");
        db.Exec("DELETE FROM TAREAS WHERE ORDEN IN (21, 22)");
        // Only the role class is wound back; the stored versions of the two workstation classes
        // stay as they are.
        db.Exec(
            QStringLiteral("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=%1 WHERE CLASSNAME='TIMPRESORADELSISTEMA'")
                .arg(c.stored));
        Start();
        EXPECT_EQ(RoleKeys(), c.added);
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM TAREAS WHERE ORDEN IN (21, 22)"), c.tasks ? 2 : 0);
        // The version ends at 5 from every starting point, so the next start has nothing left to
        // seed.
        EXPECT_EQ(Version("TIMPRESORADELSISTEMA"), "5");
    }
}

// With version 3 stored, the start runs steps 4 and 5 again over roles that already exist.
// FACTURA_P belongs to step 4, so its name and description are rewritten, but its ESTADO stays
// 'D': a role switched off is not revived. FONDOS and FACTURA_A come from earlier steps and keep
// their edited names.
TEST_F(PrinterRoles, SeedingAgainRewritesTheNamesOfItsRolesOnly) {
    Start();
    db.Exec(
        "UPDATE CONFIGURACION_PRN_SYS SET NOMBRE='Proforma del cliente', DESCRIPCION='x', ESTADO='D' "
        "WHERE UUID='FACTURA_P'");
    db.Exec("UPDATE CONFIGURACION_PRN_SYS SET NOMBRE='Fondos propios' WHERE UUID='FONDOS'");
    db.Exec("UPDATE CONFIGURACION_PRN_SYS SET NOMBRE='Factura del mostrador' WHERE UUID='FACTURA_A'");
    db.Exec("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=3 WHERE CLASSNAME='TIMPRESORADELSISTEMA'");
    Start();
    EXPECT_EQ(
        db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || DESCRIPCION || '|' || ESTADO FROM "
                  "CONFIGURACION_PRN_SYS WHERE UUID IN ('FACTURA_P', 'FONDOS', 'FACTURA_A') ORDER BY UUID"),
        QStringList({"FACTURA_A|Factura del mostrador|Factura A|A", "FACTURA_P|Factura Proforma|Factura Proforma|D",
                     "FONDOS|Fondos propios|Movimiento de Fondos|A"}));
    // Still 17: the repeated steps updated the existing rows of their roles and inserted no second
    // ones.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_SYS"), 17);
}

TEST_F(PrinterRoles, TheFirstLookUpMakesThisComputersRowsAndLaterRolesTheirs) {
    StartAndLogIn();
    const QString here = PrinterWorkstationName();
    // A printer other than the start-up one is made current, so the check after the look-up can
    // tell "left alone" from "set back to the start-up printer".
    ASSERT_TRUE(Printers().SetCurrent(kPrnMatrix));
    SelectDocumentPrinter(QStringLiteral("RECIBO_SUELDO"));
    EXPECT_EQ(Printers().CurrentName(), kPrnMatrix);  // nothing assigned yet
    const QString eqp = Workstation(here);
    ASSERT_FALSE(eqp.isEmpty());
    const QString session = db.Manager().SessionUuid;
    // COALESCE is needed because joining a NULL domain with || would make the whole text NULL.
    EXPECT_EQ(
        db.Column("SELECT COMPUTADORA_NOMBRE || '|' || COALESCE(COMPUTADORA_DOMINIO, '') || '|' || ESTADO || '|' || "
                  "ULTIMO_CAMBIO_SESION FROM CONFIGURACION_PRN_EQP"),
        QStringList{here + "|" + LocalDomainName() + "|A|" + session});
    // Every expected default sits in the WHERE clause, so a row with one wrong value drops out of
    // the result and the comparison with the full role list fails. A role with two rows would show
    // up twice and fail as well.
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT TRIM(IMPRESORA) FROM CONFIGURACION_PRN_CMP WHERE EQUIPO=") + SqlQuoted(eqp) +
                  QStringLiteral(" AND COALESCE(ASIGNADA, '')='' AND MODALIDAD='W' AND VISTA_PREVIA=") +
                  SqlBoolean(true) + QStringLiteral(" AND ESTADO='A' AND ULTIMO_CAMBIO_SESION=") + SqlQuoted(session) +
                  QStringLiteral(" AND ULTIMO_CAMBIO_FECHA IS NOT NULL ORDER BY IMPRESORA")),
        kPrnAllRoles);

    // a second look-up writes nothing
    db.ForgetStatements();
    // This call names no role, yet it too finds the rows already made.
    SelectDocumentPrinter();
    EXPECT_EQ(db.Writes(), QStringList());
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 1);

    // a role added later gets its assignment; a deleted one does not
    db.Exec(
        "INSERT INTO CONFIGURACION_PRN_SYS (UUID, NOMBRE, DESCRIPCION, ESTADO) VALUES ('ETIQUETA', 'Etiqueta', "
        "'Etiqueta', 'A')");
    db.Exec(
        "INSERT INTO CONFIGURACION_PRN_SYS (UUID, NOMBRE, DESCRIPCION, ESTADO) VALUES ('VIEJO', 'Viejo', 'Viejo', 'D')");
    // The look-up asks for RECIBO_SUELDO, but it completes the rows of all active roles, so
    // ETIQUETA gets one without being asked for.
    SelectDocumentPrinter(QStringLiteral("RECIBO_SUELDO"));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 1);
    // 17 from the first look-up plus one for ETIQUETA; VIEJO has ESTADO 'D' and gets none.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP"), 18);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP WHERE IMPRESORA='ETIQUETA'"), 1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP WHERE IMPRESORA='VIEJO'"), 0);
}

TEST_F(PrinterRoles, TheDefaultRolesPrinterServesThePayrollPrints) {
    StartAndLogIn();
    const QString here = PrinterWorkstationName();
    // Makes the rows that Assign edits and returns the key of this computer's row; without it
    // Assign would fail on a workstation that is still new.
    const QString eqp = PrepareWorkstationPrinters(db.Manager(), here);
    ASSERT_EQ(eqp, Workstation(here));
    Assign(here, QStringLiteral("PREDETERMINADA"), kPrnLaser);
    Assign(here, QStringLiteral("RECIBO"), kPrnMatrix);
    struct TCase {
        QString role;
        QString expected;
    };
    // RECIBO_SUELDO and LIQUIDACION have rows with no printer, so they fall back to
    // PREDETERMINADA's laser. RECIBO has its own printer and keeps it. An empty role goes straight
    // to the default.
    for (const TCase& c : std::vector<TCase>{
             {"RECIBO_SUELDO", kPrnLaser}, {"LIQUIDACION", kPrnLaser}, {"RECIBO", kPrnMatrix}, {"", kPrnLaser}}) {
        SCOPED_TRACE(c.role.toStdString());
        // No case expects the start-up printer, so a look-up that does nothing, or a result left
        // by the previous case, can't pass.
        ASSERT_TRUE(Printers().SetCurrent(kPrnStartup));
        SelectDocumentPrinter(c.role);
        EXPECT_EQ(Printers().CurrentName(), c.expected);
    }
    // the printer is uninstalled: the start-up printer comes back
    printers.queues.removeAt(2);
    // Index 2 was kPrnMatrix, the printer assigned to RECIBO; Refresh makes the shortened queue
    // list take effect.
    Printers().Refresh();
    // The laser is now both the current printer and the default role's. Ending on the start-up
    // printer shows that a role whose own printer is gone neither leaves the current one alone nor
    // falls back to PREDETERMINADA.
    ASSERT_TRUE(Printers().SetCurrent(kPrnLaser));
    SelectDocumentPrinter(QStringLiteral("RECIBO"));
    EXPECT_EQ(Printers().CurrentName(), kPrnStartup);
}

TEST_F(PrinterRoles, ThePayrollPrintsTakeThePrintersAssignedToTheirOwnRoles) {
    StartAndLogIn();
    const QString here = PrinterWorkstationName();
    PrepareWorkstationPrinters(db.Manager(), here);
    Assign(here, QStringLiteral("PREDETERMINADA"), kPrnLaser);
    Assign(here, QStringLiteral("RECIBO_SUELDO"), kPrnMatrix);
    Assign(here, QStringLiteral("LIQUIDACION"), kPrnStartup);
    struct TCase {
        QString role;
        QString expected;
    };
    for (const TCase& c : std::vector<TCase>{{"RECIBO_SUELDO", kPrnMatrix}, {"LIQUIDACION", kPrnStartup}}) {
        SCOPED_TRACE(c.role.toStdString());
        // The laser is also PREDETERMINADA's printer, so a look-up that ignored the role's own
        // assignment would stay on it and fail both cases.
        ASSERT_TRUE(Printers().SetCurrent(kPrnLaser));
        SelectDocumentPrinter(c.role);
        EXPECT_EQ(Printers().CurrentName(), c.expected);
    }
}

TEST_F(PrinterRoles, PendingWorkElsewhereIsNeitherCommittedNorLostByALookUp) {
    StartAndLogIn();
    const QString other = QStringLiteral("CAJA O'Higgins");
    {
        // The scope works on the same manager as the look-ups below, so they meet its open
        // transaction.
        TDataScope pending(nullptr, 0, &db.Manager());
        pending->StartTransaction();
        ASSERT_GT(pending->ExecDts(0, "UPDATE CONFIGURACION_PRN_SYS SET NOMBRE='Pendiente' WHERE UUID='REMITO'"), 0);
        SelectDocumentPrinterFor(other, QStringLiteral("RECIBO_SUELDO"));
        // An empty key tells the caller that no rows could be made while the transaction is open.
        EXPECT_EQ(PrepareWorkstationPrinters(db.Manager(), other), QString());
        // Still open after both look-ups: they neither committed the pending update nor rolled it
        // back.
        ASSERT_TRUE(pending->InTransaction());
        ASSERT_TRUE(pending->Commit());
    }
    EXPECT_EQ(db.Scalar("SELECT NOMBRE FROM CONFIGURACION_PRN_SYS WHERE UUID='REMITO'"), "Pendiente");
    // The commit above carried only the update; no half-made workstation row went with it.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 0);
    // once nothing is pending the rows are made, for a name holding a quote too
    SelectDocumentPrinterFor(other, QStringLiteral("RECIBO_SUELDO"));
    const QString eqp = Workstation(other);
    ASSERT_FALSE(eqp.isEmpty());
    // A repeated call returns the key of the existing row and makes no second one.
    EXPECT_EQ(PrepareWorkstationPrinters(db.Manager(), other), eqp);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP WHERE EQUIPO=") + SqlQuoted(eqp)),
              17);
}

TEST_F(PrinterRoles, AnAssignmentNeedsAnInstalledPrinterChosenFromTheList) {
    Start();
    // The prompt comes first, then the printers in queue order, then the PDF printer. This order
    // fixes the indexes used below: 0 is the prompt, 1 the start-up printer, 2 the laser.
    EXPECT_EQ(PrinterChoices(), QStringList({"*** SELECCIONE UNA IMPRESORA ***", kPrnStartup, kPrnLaser, kPrnMatrix,
                                             Printers().PdfPrinterName()}));
    struct TCase {
        const char* name;
        QString stored;
        int index;
        bool valid;
    };
    // A stored name that isn't in the list, even by case alone, gives index 0. The prompt is then
    // shown, and the assignment is invalid until a printer is chosen.
    const std::vector<TCase> cases = {
        {"nothing stored", QString(), 0, false},
        {"the first entry chosen", kSeleccioneUnaImpresora, 0, false},
        {"an installed printer", kPrnLaser, 2, true},
        {"a printer no longer installed", QStringLiteral("Okidata_Vieja"), 0, false},
        {"a name differing in case", QStringLiteral("hp_laserjet"), 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = SystemObjectFactory().Create<TImpresoraDelEquipo>();
        item->InitNewObject();
        // The role is filled in so that the printer alone decides whether the object validates.
        item->GetImpresora()->SetLinkedUuid(QStringLiteral("REMITO"));
        item->GetAsignada()->SetAsString(c.stored);
        EXPECT_EQ(PrinterChoiceIndex(PrinterChoices(), c.stored), c.index);
        EXPECT_EQ(item->PrinterChosen(), c.valid);
        EXPECT_EQ(item->Validate(), c.valid);
        EXPECT_EQ(item->GetAsignada()->ErrorMessage(), c.valid ? QString() : kDebeSeleccionarImpresora);
    }
}

TEST_F(PrinterRoles, TheFirstEntryIsNeverStoredAndAnUninstalledPrinterIsKept) {
    StartAndLogIn();
    const QString here = PrinterWorkstationName();
    PrepareWorkstationPrinters(db.Manager(), here);
    // Assign checks that BeforeSave doesn't cancel and that SaveObject succeeds, so the prompt is
    // not refused here: it is saved as no printer at all.
    Assign(here, QStringLiteral("REMITO"), kSeleccioneUnaImpresora);
    Assign(here, QStringLiteral("RECIBO"), QStringLiteral("Okidata_Vieja"));
    EXPECT_EQ(db.Scalar("SELECT COALESCE(ASIGNADA, '') FROM CONFIGURACION_PRN_CMP WHERE IMPRESORA='REMITO'"), "");
    // An absent printer keeps its stored name when saved, although the list can only show the
    // prompt for it.
    EXPECT_EQ(db.Scalar("SELECT ASIGNADA FROM CONFIGURACION_PRN_CMP WHERE IMPRESORA='RECIBO'"), "Okidata_Vieja");
}

TEST_F(PrinterRoles, TheAdministratorsAndTheHoldersOfTask22MayConfigure) {
    StartAndLogIn();
    // The administrator passes before any profile or task has been given.
    EXPECT_TRUE(OperatorMayConfigurePrinters());
    AddUser("U1", "Ana", "ana", "a");
    AddUser("U2", "Beto", "beto", "b");
    AddProfile("P1", "Impresoras");
    // Rights run from user to profile to task. Only U2 gets the profile, so U1 is the
    // counter-example: logged in, but without the task.
    GiveProfile("U2", "P1");
    GiveTask("P1", kTareaImpresorasDelEquipo);
    LoginAs("ana", "a");
    EXPECT_FALSE(OperatorMayConfigurePrinters());
    LoginAs("beto", "b");
    EXPECT_TRUE(OperatorMayConfigurePrinters());
}

}  // namespace
