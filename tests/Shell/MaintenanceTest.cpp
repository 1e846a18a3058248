// ctest-labels: data server
// The payroll module's repairs on a real database: duplicate numbering keys, the final
// removal of deleted rows with the rows that hang from them, a table that refuses,
// a table the database lacks, and the administrators-only rule.
#include <gtest/gtest.h>

#include "Framework/Modules/SystemModule.h"
#include "Shell/DatabaseMaintenance.h"
#include "Shell/PayrollModule.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Runs the payroll module's repair and purge methods on a real database and checks both the rows
// left behind and the messages the recording shell collected. Helpers create tables, rows and a
// trigger that refuses deletions, so a test can set up success or failure table by table. SetUp
// logs in an administrator, since the methods refuse other operators. Purging all tables also
// needs shell.confirmAnswer set to true, or it stops at its question. In these tables ESTADO 'A'
// marks an active row and 'D' a deleted one that a purge may remove.
class Maintenance : public TDatabaseTest {
protected:
    void SetUp() override {
        item.className = "tdmtarvelo";
        module = std::make_unique<TdmTarvelo>(&item);
        db.Manager().OperatorUuid = "ADMIN";  // seeded as a member of 'ADMINS'
    }
    // `extra` is raw SQL for further column definitions, such as "PERSONAL CHAR(22)". Tables that
    // tests fill without calling this, NUMERACION and USUARIOS_PERFILES among them, are there
    // already.
    void Table(const QString& name, const QString& extra = QString()) {
        db.Exec("CREATE TABLE " + name + " (UUID CHAR(22) NOT NULL, ESTADO CHAR(1)" +
                (extra.isEmpty() ? QString() : ", " + extra) + ")");
    }
    // `column` and `value` go together and fill one extra column, with the value quoted as text.
    // Without a column name the value is ignored.
    void Row(const QString& table, const QString& uuid, const QString& estado, const QString& column = QString(),
             const QString& value = QString()) {
        db.Exec("INSERT INTO " + table + " (UUID, ESTADO" + (column.isEmpty() ? "" : ", " + column) + ") VALUES ('" +
                uuid + "', '" + estado + "'" + (column.isEmpty() ? "" : ", '" + value + "'") + ")");
    }
    // A table whose deletions the database refuses.
    void Refuse(const QString& table) {
        // The trigger fires for each row about to be deleted, so a DELETE that matches no row
        // still succeeds; a test needs at least one deleted row in the table to see the refusal.
        // Exception and trigger take their names from the table, so call this once per table in a
        // test.
        db.Exec("CREATE EXCEPTION E_NB_" + table + " 'no se borra'");
        db.Exec("CREATE TRIGGER T_NB_" + table + " FOR " + table + " BEFORE DELETE AS BEGIN EXCEPTION E_NB_" + table +
                "; END");
    }
    // `number` goes into the statement unquoted, so the text NULL stores a database null rather
    // than a string.
    void Numbering(const QString& uuid, const QString& key, const QString& number, const QString& estado = "A") {
        db.Exec("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO) VALUES ('" + uuid + "', '" + key + "', " +
                number + ", '" + estado + "')");
    }
    // Declared before the module, which keeps a pointer to it from its construction: members are
    // destroyed in reverse order, so the module goes first.
    TSystemModuleItem item;
    std::unique_ptr<TdmTarvelo> module;
};

TEST_F(Maintenance, EachNumberingKeyKeepsOneRowWithItsHighestNumber) {
    Numbering("K1", "RECIBOS", "10");
    Numbering("K2", "RECIBOS", "25");
    Numbering("K3", "RECIBOS", "NULL");
    Numbering("L1", "LIQUIDACIONES", "7");
    Numbering("M1", "ORDENES", "5");
    Numbering("M2", "ORDENES", "9", "D");  // not active: no duplicate
    Numbering("N1", "NULOS", "NULL");
    Numbering("N2", "NULOS", "NULL");
    module->EliminarNumeradoresDuplicados();
    // RECIBOS loses two of its three rows and NULOS one of its two, which makes 3.
    EXPECT_EQ(shell.Infos(), QStringList({"Proceso completado.\rSe han eliminado 3 claves."}));
    // COALESCE turns a null into -1, so NULOS=0 shows that the surviving row was given a real 0.
    // RECIBOS keeps 25, the highest of 10, 25 and null. ORDENES stays at 5: the 9 of its deleted
    // row is not taken over.
    EXPECT_EQ(db.Column("SELECT CLAVE || '=' || COALESCE(NUMERO, -1) FROM NUMERACION WHERE ESTADO='A' ORDER BY CLAVE"),
              QStringList({"LIQUIDACIONES=7", "NULOS=0", "ORDENES=5", "RECIBOS=25"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM NUMERACION WHERE CLAVE='ORDENES'"), 2);
    shell.Clear();
    module->EliminarNumeradoresDuplicados();  // nothing left to repair
    EXPECT_EQ(shell.Infos(), QStringList({"Proceso completado.\rSe han eliminado 0 claves."}));
}

TEST_F(Maintenance, AFailingNumberingRepairChangesNothing) {
    Numbering("K1", "RECIBOS", "10");
    Numbering("K2", "RECIBOS", "25");
    Numbering("A1", "ASIENTOS", "3");
    Numbering("A2", "ASIENTOS", "4");
    // The trigger makes the first removal of a duplicate fail. Both keys must then keep both rows
    // with their old numbers, so work done before the failure may not remain either.
    Refuse("NUMERACION");
    module->EliminarNumeradoresDuplicados();
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_EQ(shell.Errors().last(), kNumberingFailedText);
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '=' || NUMERO FROM NUMERACION ORDER BY UUID"),
              QStringList({"A1=3", "A2=4", "K1=10", "K2=25"}));
}

TEST_F(Maintenance, PurgingADeletedUserAndProfileTakesTheirLinksWithThem) {
    Table("USUARIOS");
    Table("GRUPOS_DE_TRABAJO_INTEGR", "GRUPO_UUID CHAR(22), USUARIO_UUID CHAR(22)");
    Table("USUARIOS_GRUPOS_INTEGRANTES", "GRUPO_UUID CHAR(22), USUARIO_UUID CHAR(22)");
    Row("USUARIOS", "PEPE", "D");
    Row("USUARIOS", "ANA", "A");
    // The links of PEPE and VIEJO are active rows themselves. They can go because their owner is
    // purged, not because of their own ESTADO, while those of ANA and ADMINS must stay.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('PEPE', 'ADMINS', 'A')");
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('ANA', 'ADMINS', 'A')");
    db.Exec(
        "INSERT INTO GRUPOS_DE_TRABAJO_INTEGR (UUID, ESTADO, GRUPO_UUID, USUARIO_UUID) VALUES ('G1', 'A', 'GT', 'PEPE')");
    db.Exec(
        "INSERT INTO USUARIOS_GRUPOS_INTEGRANTES (UUID, ESTADO, GRUPO_UUID, USUARIO_UUID) VALUES ('I1', 'A', 'UG', 'PEPE')");
    db.Exec(
        "INSERT INTO USUARIOS_GRUPOS_INTEGRANTES (UUID, ESTADO, GRUPO_UUID, USUARIO_UUID) VALUES ('I2', 'A', 'UG', 'ANA')");
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('VIEJO', 'Viejo', 'D')");
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('VIEJO', 'ALTA', 'A')");
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('VIEJO', 'BAJA', 'A')");
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('ADMINS', 'ALTA', 'A')");
    Numbering("N1", "X", "1", "D");

    shell.confirmAnswer = true;
    module->EliminarTodosBorrados();
    // The 3 are the user PEPE, the profile VIEJO and the numbering row N1. The five link rows
    // removed along with the first two are not counted.
    EXPECT_EQ(shell.Infos(), QStringList({"Proceso completado.\rSe han eliminado definitivamente 3 registros."}));
    EXPECT_EQ(db.Column("SELECT UUID FROM USUARIOS"), QStringList({"ANA"}));
    // ADMIN is the seeded membership that SetUp relies on.
    EXPECT_EQ(db.Column("SELECT UUID_USUARIO FROM USUARIOS_PERFILES ORDER BY 1"), QStringList({"ADMIN", "ANA"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM GRUPOS_DE_TRABAJO_INTEGR"), 0);
    EXPECT_EQ(db.Column("SELECT UUID FROM USUARIOS_GRUPOS_INTEGRANTES"), QStringList({"I2"}));
    EXPECT_EQ(db.Column("SELECT TRIM(UUID_PERFIL) || ':' || TRIM(UUID_TAREA) FROM PERFILES_TAREAS"),
              QStringList({"ADMINS:ALTA"}));
    EXPECT_EQ(db.Column("SELECT UUID FROM PERFILES_DE_USUARIOS"), QStringList({"ADMINS"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM NUMERACION"), 0);
    // the table the database lacks was skipped with a trace
    EXPECT_TRUE(db.AllLogText().contains("MEDIOS_DE_CONTACTO"));

    // Clear() empties the recorded messages but leaves confirmAnswer as it was, so the second run
    // passes the question again and reports 0.
    shell.Clear();
    module->EliminarTodosBorrados();
    EXPECT_EQ(shell.Infos(), QStringList({"Proceso completado.\rSe han eliminado definitivamente 0 registros."}));
}

// Every deleted row of every table goes for good: the operator is asked first, No by
// default, and No leaves every row where it was.
TEST_F(Maintenance, PurgingEveryDeletedRowAsksFirstAndNoKeepsThem) {
    Table("BANCOS");
    Row("BANCOS", "B1", "D");
    Row("BANCOS", "B2", "A");
    const QString question = QStringLiteral("Se eliminarán definitivamente todos los registros borrados. ¿Continuar?");
    // confirmAnswer has not been touched here, and the shell answers No unless told otherwise.
    module->EliminarTodosBorrados();
    EXPECT_EQ(shell.Confirms(), QStringList{question});
    // The recorded true means that the question was put with No as its default button.
    EXPECT_EQ(shell.ConfirmDefaultsNo(), QList<bool>{true});
    EXPECT_TRUE(shell.Infos().isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());
    EXPECT_EQ(db.Column("SELECT UUID FROM BANCOS ORDER BY 1"), QStringList({"B1", "B2"}));
    shell.Clear();
    shell.confirmAnswer = true;
    module->EliminarTodosBorrados();
    EXPECT_EQ(shell.Confirms(), QStringList{question});
    EXPECT_EQ(shell.Infos(), QStringList({"Proceso completado.\rSe han eliminado definitivamente 1 registros."}));
    EXPECT_EQ(db.Column("SELECT UUID FROM BANCOS"), QStringList({"B2"}));
    // one who may not purge is refused before any question
    shell.Clear();
    // PEPE has no membership in ADMINS. The empty list of confirmations shows that the check on
    // the operator comes before the question.
    db.Manager().OperatorUuid = "PEPE";
    module->EliminarTodosBorrados();
    EXPECT_TRUE(shell.Confirms().isEmpty());
    EXPECT_EQ(shell.Errors(), QStringList({kAdministratorsOnlyText}));
}

TEST_F(Maintenance, ARefusingTableIsRolledBackWithItsLinksAndTheOthersGoOn) {
    Table("ZONAS");
    Table("BANCOS");
    Row("ZONAS", "Z1", "D");
    Row("ZONAS", "Z2", "A");
    Row("BANCOS", "B1", "D");
    Row("BANCOS", "B2", "D");
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('VIEJO', 'Viejo', 'D')");
    db.Exec("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES ('VIEJO', 'ALTA', 'A')");
    Refuse("ZONAS");
    Refuse("PERFILES_DE_USUARIOS");  // its task links are deleted first, then the profile refuses
    shell.confirmAnswer = true;
    module->EliminarTodosBorrados();
    EXPECT_TRUE(shell.Infos().isEmpty());
    // The 2 are the rows of BANCOS. ZONAS is reported after PERFILES_DE_USUARIOS had already
    // refused, so a failure does not end the run; it undoes the work on that table and its links
    // and adds the name to the message.
    EXPECT_EQ(shell.Errors(), QStringList({"No se pudo completar el proceso.\rSe han eliminado definitivamente 2 "
                                           "registros.\rNo se pudieron depurar: PERFILES_DE_USUARIOS, ZONAS."}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCOS"), 0);
    EXPECT_EQ(db.Column("SELECT UUID FROM ZONAS ORDER BY 1"), QStringList({"Z1", "Z2"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM PERFILES_TAREAS WHERE UUID_PERFIL='VIEJO'"), 1);  // back with its profile
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM PERFILES_DE_USUARIOS WHERE UUID='VIEJO'"), 1);
    // The table name is accepted in lower case. The result 0 means nothing was left to delete,
    // while -1 reports a failure, so callers must not add it to a total unchecked.
    EXPECT_EQ(module->eliminarBorrados("bancos"), 0);
    EXPECT_EQ(module->eliminarBorrados("ZONAS"), -1);
}

TEST_F(Maintenance, TheSingleClassPurgesCountEachTable) {
    Table("EMPLEADOS");
    for (const char* t : {"EMPLEADOS_CONCEPTOS", "EMPLEADOS_CUENTAS_BANCARIAS", "EMPLEADOS_FAMILIARES"})
        Table(t, "PERSONAL CHAR(22)");
    for (const char* t : {"CONCEPTOS", "LIQUIDACIONES", "LIQ_RECIBOS", "LIQ_RECIBOS_DETALLE", "LIQUIDACIONES_F931",
                          "LIQ_RECIBOS_F931", "LIQUIDACIONES_LSD", "LIQ_RECIBOS_LSD", "LIQ_RECIBOS_DETALLE_LSD",
                          "ORDEN_PAGO_HABERES", "ORDEN_PAGO_HABERES_DETALLE"})
        Table(t);
    Row("EMPLEADOS", "E1", "D");
    Row("EMPLEADOS", "E2", "A");
    // PERSONAL holds the uuid of the employee a row hangs from. C1 to C3 are active but belong to
    // the deleted E1 and go with it; C4 belongs to E2 and stays.
    Row("EMPLEADOS_CONCEPTOS", "C1", "A", "PERSONAL", "E1");
    Row("EMPLEADOS_CUENTAS_BANCARIAS", "C2", "A", "PERSONAL", "E1");
    Row("EMPLEADOS_FAMILIARES", "C3", "A", "PERSONAL", "E1");
    Row("EMPLEADOS_FAMILIARES", "C4", "A", "PERSONAL", "E2");
    int n = 0;
    // Adds `deleted` purgeable rows and one active row that must survive. The counter n is shared
    // by the calls, so uuids run on across tables: CONCEPTOS takes R1 to R5 and LIQUIDACIONES
    // starts at R6.
    auto rows = [&](const char* table, int deleted) {
        for (int i = 0; i < deleted; ++i) Row(table, QString("R%1").arg(++n), "D");
        Row(table, QString("R%1").arg(++n), "A");
    };
    rows("CONCEPTOS", 4);
    rows("LIQUIDACIONES", 1);
    rows("LIQ_RECIBOS", 2);
    rows("LIQ_RECIBOS_DETALLE", 3);
    rows("LIQUIDACIONES_F931", 2);
    rows("LIQ_RECIBOS_F931", 5);
    rows("LIQUIDACIONES_LSD", 1);
    rows("LIQ_RECIBOS_LSD", 1);
    rows("LIQ_RECIBOS_DETALLE_LSD", 6);
    rows("ORDEN_PAGO_HABERES", 2);
    rows("ORDEN_PAGO_HABERES_DETALLE", 7);
    // Each message must carry the counts given to rows() above, in the order of the tables: 1, 2
    // and 3 for LIQUIDACIONES, LIQ_RECIBOS and LIQ_RECIBOS_DETALLE. For employees the count is 1,
    // without the three dependent rows.
    const struct {
        void (TdmTarvelo::*method)();
        const char* text;
    } cases[] = {
        {&TdmTarvelo::EliminarEmpleadosBorrados, "1 empleados."},
        {&TdmTarvelo::EliminarConceptosBorrados, "4 conceptos."},
        {&TdmTarvelo::EliminarLiquidacionesBorradas, "1 liquidaciones, 2 recibos y 3 conceptos."},
        {&TdmTarvelo::EliminarLiquidacionesF931Borradas, "2 liquidaciones y 5 recibos."},
        {&TdmTarvelo::EliminarLiquidacionesLSDBorradas, "1 liquidaciones, 1 recibos y 6 conceptos."},
        {&TdmTarvelo::EliminarOrdenesDePagoDeHaberesBorradas, "2 ordenes de pago y 7 recibos de orden de pago."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        shell.Clear();
        (module.get()->*c.method)();
        EXPECT_EQ(shell.Infos(), QStringList({QString("Proceso completado.\rSe han eliminado ") + c.text}));
    }
    EXPECT_EQ(db.Column("SELECT UUID FROM EMPLEADOS"), QStringList({"E2"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM EMPLEADOS_CONCEPTOS"), 0);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM EMPLEADOS_CUENTAS_BANCARIAS"), 0);
    EXPECT_EQ(db.Column("SELECT UUID FROM EMPLEADOS_FAMILIARES"), QStringList({"C4"}));
    // The one left in each is the active row that rows() added last.
    for (const char* t : {"CONCEPTOS", "LIQ_RECIBOS_DETALLE_LSD", "ORDEN_PAGO_HABERES_DETALLE"})
        EXPECT_EQ(db.Count(QString("SELECT COUNT(*) FROM %1").arg(t)), 1) << t;

    // a group purge is one transaction: one refusing table keeps the whole group
    Row("LIQUIDACIONES", "L9", "D");
    Row("LIQ_RECIBOS", "S9", "D");
    Refuse("LIQ_RECIBOS");
    shell.Clear();
    module->EliminarLiquidacionesBorradas();
    // L9 could have been deleted by itself, yet the total is 0 and the row is still there: the
    // group is undone as a whole. This differs from EliminarTodosBorrados, which keeps the work of
    // the tables that did not refuse.
    EXPECT_EQ(shell.Errors(), QStringList({"No se pudo completar el proceso.\rSe han eliminado definitivamente 0 "
                                           "registros.\rNo se pudieron depurar: LIQ_RECIBOS."}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQUIDACIONES WHERE UUID='L9'"), 1);
}

TEST_F(Maintenance, OnlyAdministratorsMayRepairOrPurge) {
    Table("CONCEPTOS");
    Row("CONCEPTOS", "C1", "D");
    Numbering("K1", "RECIBOS", "10");
    Numbering("K2", "RECIBOS", "25");
    // BAJA has a row linking it to ADMINS, but the row is marked deleted, so the check has to look
    // at ESTADO and not just at whether a membership exists.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('BAJA', 'ADMINS', 'D')");
    const struct {
        const char* user;
        const char* why;
    } users[] = {{"", "nobody logged in"}, {"PEPE", "not a member"}, {"BAJA", "a deleted membership"}};
    // A new repair or purge method on the module should be added here too, so that its refusal is
    // checked for the three kinds of operator.
    const std::vector<void (TdmTarvelo::*)()> methods = {
        &TdmTarvelo::EliminarNumeradoresDuplicados,    &TdmTarvelo::EliminarTodosBorrados,
        &TdmTarvelo::EliminarEmpleadosBorrados,        &TdmTarvelo::EliminarConceptosBorrados,
        &TdmTarvelo::EliminarLiquidacionesBorradas,    &TdmTarvelo::EliminarLiquidacionesF931Borradas,
        &TdmTarvelo::EliminarLiquidacionesLSDBorradas, &TdmTarvelo::EliminarOrdenesDePagoDeHaberesBorradas};
    for (const auto& u : users) {
        SCOPED_TRACE(u.why);
        db.Manager().OperatorUuid = u.user;
        for (auto method : methods) {
            shell.Clear();
            (module.get()->*method)();
            EXPECT_EQ(shell.Errors(), QStringList({kAdministratorsOnlyText}));
            EXPECT_TRUE(shell.Infos().isEmpty());
        }
    }
    // After 24 refused calls the deleted concept and the duplicate key are still in place, so the
    // refusal comes before any change to the data.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONCEPTOS"), 1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM NUMERACION"), 2);
    // the administrators' profile itself deleted: nobody is an administrator
    db.Manager().OperatorUuid = "ADMIN";
    // ADMIN still has its active membership here. Access therefore needs two active rows, the link
    // and the profile it points to.
    db.Exec("UPDATE PERFILES_DE_USUARIOS SET ESTADO='D' WHERE UUID='ADMINS'");
    shell.Clear();
    module->EliminarConceptosBorrados();
    EXPECT_EQ(shell.Errors(), QStringList({kAdministratorsOnlyText}));
}

TEST_F(Maintenance, TheListHasTheSixtySixTablesAndTheirDependents) {
    const QList<TPurgeTable>& tables = PurgeTables();
    // Size, first and last entry are pinned, so adding or dropping a table means changing this
    // test on purpose.
    ASSERT_EQ(tables.size(), 66);
    EXPECT_EQ(tables.first().table, "ACTIVIDADES");
    EXPECT_EQ(tables.last().table, "ZONAS");
    QStringList withDependents;
    for (const TPurgeTable& t : tables)
        if (!t.dependents.isEmpty()) withDependents << t.table;
    // These are the tables whose purge also removes rows elsewhere. The comparison follows the
    // order of the list, so moving one of the five past another fails here as well.
    EXPECT_EQ(withDependents,
              QStringList({"EMPLEADOS", "GRUPOS_DE_TRABAJO", "PERFILES_DE_USUARIOS", "USUARIOS", "USUARIOS_GRUPOS"}));
}

}  // namespace
