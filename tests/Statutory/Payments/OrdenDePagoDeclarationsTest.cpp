// ctest-labels: data server
// The payment order and its line against the tables a start makes of them, the
// permission task its data upgrade registers, and what the generic windows show of
// them: captions, defaults, required and read-only values, filter, total, actions.
#include <gtest/gtest.h>

#include "Framework/Modules/SystemModule.h"
#include "Statutory/Payments/PagoHaberesSupport.h"
#include "support/DeclarationText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Both tables end with these columns, so the two expected texts share them. The text opens with a
// comma because it is joined straight after the last column of each table.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// Class names are stored in capitals, so the argument is raised first: "TOrdenDePagoDeHaberes" is
// looked up as 'TORDENDEPAGODEHABERES'.
QString Version(TTestDatabase& db, const char* cls) {
    return db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                     QString::fromLatin1(cls).toUpper() + QChar('\''));
}

// Joins the four columns with bars so one comparison checks the whole task row. With no such row
// the result equals an empty QString, which the upgrade test relies on.
QString Tarea(TTestDatabase& db) {
    return db.Scalar(
        QStringLiteral("SELECT TRIM(UUID) || '|' || TRIM(NOMBRE) || '|' || ORDEN || '|' || IDENTIFICADOR "
                       "FROM TAREAS WHERE UUID = 'PAGOS_HABERES'"));
}

class PaymentsStructure : public TDatabaseTest {};

TEST_F(PaymentsStructure, AStartMakesBothTablesInDeclarationOrderWithTheirVersionsAndTheTask) {
    RunPaymentsStructureCheck();
    // The column list is compared as one text, so a column added, moved or given another domain
    // fails here, not just a missing one.
    EXPECT_EQ(ColumnsText(db, QStringLiteral("ORDEN_PAGO_HABERES")),
              QStringLiteral("UUID DM_UUID, NUMERO DM_RECEIPT_NUMBER, LIQUIDACION DM_UUID, LINEAS DM_INTEGER, "
                             "FECHA_ACREDITACION DM_DATETIME, IMPORTE_TOTAL DM_MONEY, PRESTACION DM_CODE, "
                             "REFERENCIA DM_VARCHAR_0150, ESTADO DM_CHAR") +
                  kTail);
    EXPECT_EQ(ColumnsText(db, QStringLiteral("ORDEN_PAGO_HABERES_DETALLE")),
              QStringLiteral("UUID DM_UUID, ORDEN_PAGO DM_UUID, CUENTA_BANCARIA DM_UUID, PERSONAL DM_UUID, "
                             "IMPORTE DM_MONEY, ESTADO DM_CHAR, OBSERVACIONES DM_VARCHAR_0150") +
                  kTail);
    // The order and its line carry separate version numbers; raising one does not move the other.
    EXPECT_EQ(Version(db, "TOrdenDePagoDeHaberes"), QStringLiteral("22"));
    EXPECT_EQ(Version(db, "TOrdenDePagoDeHaberesDetalle"), QStringLiteral("26"));
    EXPECT_EQ(Tarea(db), QStringLiteral("PAGOS_HABERES|Orden de Pago de Haberes|9001|9001"));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST_F(PaymentsStructure, TheTaskIsRegisteredFromStoredVersionsBelowTwentyTwoOnly) {
    RunPaymentsStructureCheck();
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    // 21 and 22 are the two sides of the limit: 21 still registers the task, 22 leaves the table
    // without it. -1 and 0 must act like any older version.
    for (const int stored : {-1, 0, 21, 22}) {
        SCOPED_TRACE(stored);
        // Removed on each pass, otherwise the row registered for the previous version would
        // satisfy the check.
        db.Exec(QStringLiteral("DELETE FROM TAREAS WHERE UUID = 'PAGOS_HABERES'"));
        order->UpgradeData(stored);
        EXPECT_EQ(Tarea(db),
                  stored < 22 ? QStringLiteral("PAGOS_HABERES|Orden de Pago de Haberes|9001|9001") : QString());
    }
    // and through a start that finds the older version stored
    db.Exec(QStringLiteral("DELETE FROM TAREAS WHERE UUID = 'PAGOS_HABERES'"));
    db.Exec(
        QStringLiteral("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION = 21 WHERE CLASSNAME = 'TORDENDEPAGODEHABERES'"));
    db.Reconnect();
    RunPaymentsStructureCheck();
    EXPECT_EQ(Tarea(db), QStringLiteral("PAGOS_HABERES|Orden de Pago de Haberes|9001|9001"));
    // The check has written 22 over the 21 set above, so the upgraded version is the one left
    // stored.
    EXPECT_EQ(Version(db, "TOrdenDePagoDeHaberes"), QStringLiteral("22"));
}

// ---- declarations

QString ReadOnlyText(const TSystemObject& object) {
    // Names are gathered in property index order, so the expected text depends on the order of
    // declaration as well as on the flags.
    QStringList names;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (object.PropertyByIndex(i)->ReadOnly) names << object.PropertyByIndex(i)->Name;
    return names.join(QChar(' '));
}

class PaymentsDeclarations : public TDatabaseTest {};

TEST_F(PaymentsDeclarations, TheOrderAndItsLineDeclareWhatTheGenericWindowsShow) {
    RunPaymentsStructureCheck();
    // Fixed before the order is created, because the default date and the filter limits are
    // expected from it. The default is the bare day 45747, without the 10:30.
    TFixedClock clock(EncodeDate(2025, 3, 31) + EncodeTime(10, 30, 0));  // day 45747
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    order->InitNewObject();
    EXPECT_EQ(order->Caption, QStringLiteral("Orden de Pago de Haberes"));
    EXPECT_EQ(order->TableName, QStringLiteral("ORDEN_PAGO_HABERES"));
    EXPECT_EQ(order->DisplayFields, QStringLiteral("NUMERO;LIQUIDACION;FECHA_ACREDITACION"));
    // The totals of a new order start as NULL, not 0, while the amount of a new line further down
    // starts at 0.
    EXPECT_EQ(DefaultsText(*order), QStringLiteral("NUMERO=1 LINEAS=NULL FECHA_ACREDITACION=45747 IMPORTE_TOTAL=NULL "
                                                   "PRESTACION=NULL REFERENCIA=NULL ESTADO=A"));
    // The run and the lines do not appear in the defaults text, so their empty start is checked
    // separately.
    EXPECT_EQ(order->GetLiquidacion()->GetLinkedUuid(), QString());
    EXPECT_EQ(order->GetDetalle()->GetCount(), 0);
    EXPECT_EQ(RequiredText(*order), QStringLiteral("NUMERO LIQUIDACION FECHA_ACREDITACION"));
    // LIQUIDACION is not read-only as declared; it becomes so once a run is chosen in the creation
    // window.
    EXPECT_EQ(ReadOnlyText(*order), QStringLiteral("NUMERO LINEAS IMPORTE_TOTAL"));
    EXPECT_EQ(HiddenText(*order), QStringLiteral("ESTADO")) << "no ESTADO column in the list";
    EXPECT_EQ(CodeSetsText(*order), QStringLiteral("ESTADO:A Activo,D Borrado"));
    EXPECT_EQ(order->GetNumero()->GetKey(), QStringLiteral("Orden de Pago de Haberes"));
    EXPECT_EQ(order->GetImporteTotal()->GetDisplayFormat(), QStringLiteral("$ ,0.00"));
    // These limits belong to the properties, not to the columns: REFERENCIA takes 15 although its
    // column is DM_VARCHAR_0150.
    EXPECT_EQ(order->GetPrestacion()->Size(), 10);
    EXPECT_EQ(order->GetReferencia()->Size(), 15);
    EXPECT_EQ(order->GetDetalle()->ItemClass, &TOrdenDePagoDeHaberesDetalle::StaticClass());
    // Names the line's column that holds the order's UUID, which ties the lines to their order.
    EXPECT_EQ(order->GetDetalle()->BackLinkProperty, QStringLiteral("ORDEN_PAGO"));
    // With the clock on 31 March 2025 (45747), the lower limit 45717 is 1 March, thirty days
    // earlier.
    EXPECT_EQ(FiltersText(*order),
              QStringLiteral("General*(FECHA_ACREDITACION/2/&Desde:=45717 FECHA_ACREDITACION/4/&Hasta:=45747)"));
    // Asserted, not just expected, because the next lines read index 0.
    ASSERT_EQ(order->SumaryCount(), 1);
    EXPECT_EQ(order->SumaryByIndex(0)->propertyName, QStringLiteral("IMPORTE_TOTAL"));
    EXPECT_EQ(order->SumaryByIndex(0)->kind, skSum);
    EXPECT_EQ(ActionsText(*order), QStringLiteral("Exportar TXT de Pago de Haberes - Banco Provincia/Exportar/3"));

    auto line = SystemObjectFactory().Create<TOrdenDePagoDeHaberesDetalle>();
    line->InitNewObject();
    EXPECT_EQ(line->Caption, QStringLiteral("Orden de Pago de Haberes Detalle"));
    EXPECT_EQ(line->TableName, QStringLiteral("ORDEN_PAGO_HABERES_DETALLE"));
    EXPECT_EQ(line->DisplayFields, QStringLiteral("IMPORTE"));
    EXPECT_EQ(DefaultsText(*line), QStringLiteral("IMPORTE=0 ESTADO=A OBSERVACIONES=NULL"));
    // ORDEN_PAGO is the link back to the order, so it is hidden along with ESTADO.
    EXPECT_EQ(HiddenText(*line), QStringLiteral("ORDEN_PAGO ESTADO"));
    EXPECT_EQ(line->GetImporte()->GetDisplayFormat(), QStringLiteral("$ ,0.00"));
    EXPECT_EQ(line->GetObservaciones()->Size(), 60);
    // The line declares nothing as required, so the account and the employee are not enforced by
    // this declaration.
    EXPECT_EQ(RequiredText(*line), QString());
}

TEST_F(PaymentsDeclarations, ThePagosMenuEntriesNameTheRegisteredClass) {
    RegisterPaymentsOnce();
    // the menu's actions are "@BrowseClass:" and "@CreateObject:" with the class name
    const TSystemObjectClass* cls = FindSystemObjectClass(QStringLiteral("TOrdenDePagoDeHaberes"));
    ASSERT_NE(cls, nullptr);
    // Compares addresses: the name must lead to the very class object the code uses. The menu
    // holds the name as text, so the compiler would not notice a renamed class.
    EXPECT_EQ(cls, &TOrdenDePagoDeHaberes::StaticClass());
    EXPECT_NE(FindSystemObjectClass(QStringLiteral("TOrdenDePagoDeHaberesDetalle")), nullptr);
}

}  // namespace
