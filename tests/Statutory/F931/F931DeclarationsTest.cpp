// ctest-labels: data server
// The F.931 run and slip against the tables a start makes of them, and what the
// generic windows show of them: captions, defaults, filter, actions, list columns.
#include <gtest/gtest.h>

#include "Statutory/F931/F931Support.h"
#include "support/DeclarationText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Both tables end in these three columns, so each expected list names only its own and appends
// this. It starts with a comma because it is added straight after the last column.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// Puts each name in place of %1 and joins the results: "%1 DM_INTEGER" with DIAS and HORAS gives
// "DIAS DM_INTEGER, HORAS DM_INTEGER". There is no comma at either end, so the caller writes the
// separators around it.
QString Repeat(const QString& pattern, const QStringList& names) {
    QStringList parts;
    for (const QString& n : names) parts << pattern.arg(n);
    return parts.join(QStringLiteral(", "));
}

class F931Structure : public TDatabaseTest {};

// Compares the tables' exact text after a first structure check, then takes a snapshot, runs the
// check again on a new connection and looks for differences and for writes.
TEST_F(F931Structure, AStartMakesBothTablesInDeclarationOrderAndASecondStartChangesNothing) {
    RunF931StructureCheck();
    const QString money = QStringLiteral("%1 DM_MONEY");
    const QString integer = QStringLiteral("%1 DM_INTEGER");
    const QString uuid = QStringLiteral("%1 DM_UUID");
    const QString logic = QStringLiteral("%1 DM_LOGIC");
    EXPECT_EQ(ColumnsText(db, QStringLiteral("LIQUIDACIONES_F931")),
              QStringLiteral("UUID DM_UUID, EMPRESA DM_UUID, FECHA_DESDE DM_DATETIME, FECHA_HASTA DM_DATETIME, "
                             "NUMERO_F931 DM_RECEIPT_NUMBER, ESTADO DM_CHAR") +
                  kTail);
    // The text is compared whole, so a column's place counts as much as its type. Note that
    // REMUNERACION6, 7, 10 and 11 come after the OBRA_SOCIAL columns, apart from 1 to 5, 8 and 9.
    EXPECT_EQ(ColumnsText(db, QStringLiteral("LIQ_RECIBOS_F931")),
              QStringLiteral("UUID DM_UUID, LIQUIDACION_F931 DM_UUID, PERSONAL DM_UUID, CUIL DM_TELEFONO, ") +
                  Repeat(logic, {"CONYUGUE"}) + ", " + Repeat(integer, {"HIJOS"}) + ", " +
                  Repeat(uuid, {"TIPO_EMPLEADOR", "ZONA", "CONDICION", "ACTIVIDAD", "MODALIDAD", "SINIESTRADO"}) +
                  ", " + Repeat(logic, {"SEGURO_VIDA", "CONVENCIONADO"}) +
                  ", SITUACION1 DM_UUID, DIA1 DM_INTEGER, SITUACION2 DM_UUID, DIA2 DM_INTEGER, SITUACION3 DM_UUID, "
                  "DIA3 DM_INTEGER, " +
                  Repeat(integer, {"DIAS", "HORAS", "HORAS_EXTRAS"}) + ", " +
                  Repeat(money, {"SUELDO",
                                 "ADICIONAL_REMUNERATIVO",
                                 "ADICIONAL_NO_REMUNERATIVO",
                                 "ADICIONAL_ZONA_DESFAVORABLE",
                                 "PREMIO",
                                 "ADICIONAL_HORAS_EXTRAS",
                                 "SAC",
                                 "VACACIONES",
                                 "MATERNIDAD",
                                 "NO_REMUNERATIVO_ART",
                                 "TOTAL",
                                 "REMUNERACION1",
                                 "REMUNERACION2",
                                 "REMUNERACION3",
                                 "REMUNERACION4",
                                 "REMUNERACION5",
                                 "REMUNERACION8",
                                 "REMUNERACION9",
                                 "MNI_A_DETRAER",
                                 "AJUSTE_APORTE_DECRETO_561",
                                 "INCREMENTO_SALARIAL_DECRETO_14"}) +
                  ", OBRA_SOCIAL DM_UUID, ADHERENTES DM_INTEGER, " +
                  Repeat(money, {"APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                 "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL", "REMUNERACION6",
                                 "REMUNERACION7", "REMUNERACION10", "REMUNERACION11"}) +
                  ", ESTADO DM_CHAR" + kTail);
    // The version registered for each class is fixed here, so a change that raises it in the class
    // needs the new number in this list too.
    for (const auto& [cls, version] : {std::pair{"TLIQUIDACIONF931", 9}, std::pair{"TRECIBOSUELDOF931", 3}})
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") + cls + "'"),
            QString::number(version))
            << cls;
    // RDB$RELATIONS is Firebird's own list of tables. The slips live in LIQ_RECIBOS_F931, so a
    // table under the shorter name must not appear.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RECIBOS_F931'")),
              0);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();

    const QStringList tables = {"LIQUIDACIONES_F931", "LIQ_RECIBOS_F931"};
    // One string per table, columns and indexes parted by a bar. Both snapshots walk the same list
    // of tables, so they can be compared entry by entry.
    QStringList before;
    for (const QString& t : tables) before << ColumnsText(db, t) + QChar('|') + IndexesText(db, t);
    db.Reconnect();
    // The first start's statements name both tables. They have to leave the record before the
    // second start, or the loop over the writes below would find them.
    db.ForgetStatements();
    RunF931StructureCheck();
    QStringList after;
    for (const QString& t : tables) after << ColumnsText(db, t) + QChar('|') + IndexesText(db, t);
    EXPECT_EQ(after, before);
    // Equal snapshots alone would also pass if a table were dropped and made again the same way.
    // Writes to other tables are allowed.
    for (const QString& write : db.Writes())
        for (const QString& t : tables) EXPECT_FALSE(write.contains(t)) << write.toStdString();
}

// ---- declarations

class F931Declarations : public TDatabaseTest {};

TEST_F(F931Declarations, TheRunAndTheSlipDeclareWhatTheGenericWindowsShow) {
    RegisterF931Once();
    // The default dates follow the clock, so it must be fixed before InitNewObject runs. The 10:30
    // shows that the defaults carry whole days: the text expected below is 45747 with no fraction.
    TFixedClock clock(EncodeDate(2025, 3, 31) + EncodeTime(10, 30, 0));  // day 45747
    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    EXPECT_EQ(run->Caption, QStringLiteral("Liquidación F931"));
    EXPECT_EQ(run->TableName, QStringLiteral("LIQUIDACIONES_F931"));
    EXPECT_EQ(run->DisplayFields, QStringLiteral("NUMERO_F931;FECHA_DESDE;FECHA_HASTA"));
    // The range opens on the first of the clock's month: 45747 is 31 March, and 30 days earlier is
    // 45717, 1 March.
    EXPECT_EQ(DefaultsText(*run), QStringLiteral("FECHA_DESDE=45717 FECHA_HASTA=45747 NUMERO_F931=1 ESTADO=A"));
    EXPECT_EQ(run->GetRecibosF931()->GetCount(), 0);
    EXPECT_EQ(RequiredText(*run), QStringLiteral("EMPRESA"));
    EXPECT_EQ(PropertyNames(*run, [](const TSystemProperty* p) { return p->ReadOnly; }), QStringLiteral("NUMERO_F931"));
    EXPECT_EQ(HiddenText(*run), QStringLiteral("ESTADO"));
    EXPECT_EQ(CodeSetsText(*run), QStringLiteral("ESTADO:A Activo,D Borrado"));
    // Both date bounds of the filter test FECHA_HASTA, the end of the run, and start with the same
    // two days as the range. FECHA_DESDE takes no part in it.
    EXPECT_EQ(FiltersText(*run), QStringLiteral("General*(EMPRESA/0/&Empresa: FECHA_HASTA/2/&Desde:=45717 "
                                                "FECHA_HASTA/4/&Hasta:=45747)"));
    // The order matters beyond the menu: the frames test runs the generation as action 0, the
    // first one here.
    EXPECT_EQ(ActionsText(*run),
              QStringLiteral("Generar Recibos F931/Recibos/12; Recalcular Recibos F931/Recalcular/12; "
                             "Exportar TXT F931 AFIP/Exportar/3"));
    EXPECT_EQ(run->GetNumeroF931()->GetKey(), QStringLiteral("Liquidación F931"));

    auto slip = SystemObjectFactory().Create<TReciboSueldoF931>();
    slip->InitNewObject();
    EXPECT_EQ(slip->Caption, QStringLiteral("Recibo de Sueldo F931"));
    EXPECT_EQ(slip->TableName, QStringLiteral("LIQ_RECIBOS_F931"));
    EXPECT_EQ(slip->DisplayFields, QString());
    // The table has 55 columns before the common tail. UUID is not counted among the properties,
    // which leaves 54: 12 links and 42 plain values.
    EXPECT_EQ(slip->PropertyCount(), 54);
    EXPECT_EQ(HiddenText(*slip), QStringLiteral("LIQUIDACION_F931 ESTADO"));
    EXPECT_EQ(slip->GetPersonal()->ExplicitCaption(), QStringLiteral("EMPLEADO"));
    // Splitting at blanks gives one "NAME=value" per entry, which holds as long as no default has
    // a blank in it. The 42 plain values are then 3 booleans, ESTADO and 38 NULLs; the links are
    // not among the NULLs.
    QStringList defaults = DefaultsText(*slip).split(QChar(' '));
    EXPECT_EQ(defaults.filter(QStringLiteral("=F")).join(' '),
              QStringLiteral("CONYUGUE=F SEGURO_VIDA=F CONVENCIONADO=F"));
    EXPECT_EQ(defaults.filter(QStringLiteral("=A")).join(' '), QStringLiteral("ESTADO=A"));
    EXPECT_EQ(defaults.filter(QStringLiteral("=NULL")).size(), 38) << "CUIL, eight integers and 29 amounts start NULL";
    // Numbers 6 and 11 are tried because they stand apart from 1 to 5 in the declaration, so the
    // property cannot be found by adding the number to the place of the first.
    EXPECT_EQ(slip->Remuneracion(6)->Name, QStringLiteral("REMUNERACION6"));
    EXPECT_EQ(slip->Remuneracion(11)->Name, QStringLiteral("REMUNERACION11"));
    EXPECT_EQ(ActionsText(*slip), QStringLiteral("Recalcular Recibos F931/Recalcular/12; TCaEnviarEmail(pendiente)"));
}

}  // namespace
