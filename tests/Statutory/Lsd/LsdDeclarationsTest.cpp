// ctest-labels: data server
// The LSD run, slip and line against the tables a start makes of them, and what the
// generic windows show of them: captions, code sets, defaults, filter, actions, list
// columns, the payroll-run preset, the run's number and the ownership of slips and lines.
#include <gtest/gtest.h>

#include "Framework/Core/ContextualActions.h"
#include "Statutory/Lsd/LsdSupport.h"
#include "support/DeclarationText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Tail shared by the expected texts of all three tables. It opens with its own ", " so it can be
// glued straight onto the last column a table declares itself.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// Puts each name into the %1 of the pattern and joins the results: the money pattern with A and B
// gives "A DM_MONEY, B DM_MONEY". No comma stands at either end, so the callers write the
// separators around it themselves.
QString Repeat(const QString& pattern, const QStringList& names) {
    QStringList parts;
    for (const QString& n : names) parts << pattern.arg(n);
    return parts.join(QStringLiteral(", "));
}

// Has no SetUp of its own, unlike LsdDeclarations below: the test here must run the structure
// check by itself, because it compares a first run with a second one.
class LsdStructure : public TDatabaseTest {};

// Works in two halves. First the columns are compared as text, name and domain in table order, so
// a moved column fails just as a missing one does. Then the check runs again on a new connection
// and has to leave columns and indexes as they were.
TEST_F(LsdStructure, AStartMakesTheThreeTablesInDeclarationOrderAndASecondStartChangesNothing) {
    RunLsdStructureCheck();
    const QString money = QStringLiteral("%1 DM_MONEY");
    const QString integer = QStringLiteral("%1 DM_INTEGER");
    const QString uuid = QStringLiteral("%1 DM_UUID");
    const QString logic = QStringLiteral("%1 DM_LOGIC");
    QStringList remuneraciones;
    for (int n = 1; n <= 10; ++n) remuneraciones << QStringLiteral("REMUNERACION%1").arg(n);
    EXPECT_EQ(ColumnsText(db, QStringLiteral("LIQUIDACIONES_LSD")),
              QStringLiteral("UUID DM_UUID, LIQUIDACION DM_UUID, NUMERO_LSD DM_RECEIPT_NUMBER, FORMA_PAGO DM_CHAR, "
                             "ESTADO DM_CHAR") +
                  kTail);
    // The long text is cut before CONYUGUE and compared in two pieces. The second piece keeps its
    // leading separator, which is why its expected text starts with ", ".
    const QString slips = ColumnsText(db, QStringLiteral("LIQ_RECIBOS_LSD"));
    EXPECT_EQ(
        slips.left(slips.indexOf(QStringLiteral(", CONYUGUE"))),
        QStringLiteral(
            "UUID DM_UUID, LIQUIDACION_LSD DM_UUID, PERSONAL DM_UUID, CUIL DM_TELEFONO, LEGAJO DM_CODE, CBU DM_VARCHAR_0150"));
    EXPECT_EQ(slips.mid(slips.indexOf(QStringLiteral(", CONYUGUE"))),
              QStringLiteral(", ") + Repeat(logic, {"CONYUGUE"}) + ", " + Repeat(integer, {"HIJOS"}) + ", " +
                  Repeat(uuid, {"TIPO_EMPLEADOR", "ZONA", "CONDICION", "ACTIVIDAD", "MODALIDAD", "SINIESTRADO"}) +
                  ", " + Repeat(logic, {"SEGURO_VIDA", "CONVENCIONADO"}) +
                  ", SITUACION1 DM_UUID, DIA1 DM_INTEGER, SITUACION2 DM_UUID, DIA2 DM_INTEGER, SITUACION3 DM_UUID, "
                  "DIA3 DM_INTEGER, DIAS DM_INTEGER, HORAS DM_INTEGER, BRUTO DM_MONEY, " +
                  Repeat(money, remuneraciones) + ", MNI_A_DETRAER DM_MONEY, MATERNIDAD_ANSES DM_MONEY, " +
                  "OBRA_SOCIAL DM_UUID, ADHERENTES DM_INTEGER, " +
                  Repeat(money, {"APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                 "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL"}) +
                  ", ESTADO DM_CHAR" + kTail);
    // Checked by its start, its end and one stretch in the middle. The start pattern stops after
    // the name CANTIDAD and the middle one resumes at UNIDAD, so the domain of CANTIDAD is not
    // pinned here.
    const QString lines = ColumnsText(db, QStringLiteral("LIQ_RECIBOS_DETALLE_LSD"));
    EXPECT_TRUE(lines.startsWith(QStringLiteral("UUID DM_UUID, RECIBO_LSD DM_UUID, CONCEPTO DM_UUID, CANTIDAD ")))
        << lines.toStdString();
    EXPECT_TRUE(lines.endsWith(QStringLiteral(", RETENCIONES DM_MONEY, ESTADO DM_CHAR, IMPORTE DM_MONEY, "
                                              "INDICADOR_TIPO DM_CHAR") +
                               kTail))
        << lines.toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral(", UNIDAD DM_CHAR, HABERES_REMUNERATIVOS DM_MONEY, "
                                      "HABERES_NO_REMUNERATIVOS DM_MONEY, ")))
        << lines.toStdString();
    // The version stored for each class after a start. Scalar is compared as text, hence the
    // conversion of the number. Raising the version of one of these classes means raising it here
    // too.
    for (const auto& [cls, version] :
         {std::pair{"TLIQUIDACIONLSD", 8}, std::pair{"TRECIBOSUELDOLSD", 3}, std::pair{"TRECIBOSUELDODETALLELSD", 3}})
        EXPECT_EQ(
            db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") + cls + "'"),
            QString::number(version))
            << cls;
    for (const char* list : {"RECIBOS_LSD", "CONCEPTOS"})
        EXPECT_FALSE(slips.contains(QString::fromLatin1(list) + QChar(' ')) &&
                     ColumnsText(db, QStringLiteral("LIQUIDACIONES_LSD")).contains(QString::fromLatin1(list)))
            << list;
    // The embedded lists have no column in their owner's table. The link is kept on the other
    // side: a slip holds its run in LIQUIDACION_LSD, a line holds its slip in RECIBO_LSD.
    EXPECT_FALSE(ColumnsText(db, QStringLiteral("LIQUIDACIONES_LSD")).contains(QStringLiteral("RECIBOS_LSD")));
    EXPECT_FALSE(slips.contains(QStringLiteral("CONCEPTOS")));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();

    const QStringList tables = {"LIQUIDACIONES_LSD", "LIQ_RECIBOS_LSD", "LIQ_RECIBOS_DETALLE_LSD"};
    // One entry per table, columns and indexes joined by a bar, so that a second start that only
    // touches an index is noticed as well.
    QStringList before;
    for (const QString& t : tables) before << ColumnsText(db, t) + QChar('|') + IndexesText(db, t);
    db.Reconnect();
    // Must come before the second check: the writes examined below are to be those of the second
    // start alone, and the statements that made the tables would name them.
    db.ForgetStatements();
    RunLsdStructureCheck();
    QStringList after;
    for (const QString& t : tables) after << ColumnsText(db, t) + QChar('|') + IndexesText(db, t);
    EXPECT_EQ(after, before);
    // Stricter than comparing the structure: even a write that leaves the tables looking the same
    // fails if its text names one of them. Writes that name none of the three tables are allowed.
    for (const QString& write : db.Writes())
        for (const QString& t : tables) EXPECT_FALSE(write.contains(t)) << write.toStdString();
}

// ---- declarations

QString FormatsText(const TSystemObject& object) {
    // Goes through the properties in declaration order and keeps those the cast accepts as
    // doubles, giving for instance "CANTIDAD/6 IMPORTE/5". With one item per amount and a blank
    // between items, a caller can split the text again and count the amounts.
    QStringList items;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (auto* d = dynamic_cast<const TDoubleProperty*>(object.PropertyByIndex(i)))
            items << d->Name + QChar('/') + QString::number(d->FormatCode());
    return items.join(QChar(' '));
}

// The tables are made before each test, since most of the tests below save runs or read them back.
class LsdDeclarations : public TDatabaseTest {
protected:
    void SetUp() override { RunLsdStructureCheck(); }
};

// Reads everything from new objects in memory; none of the three is saved. The helper texts list
// properties in declaration order, so reordering a declaration changes the expected strings too.
TEST_F(LsdDeclarations, TheRunSlipAndLineDeclareWhatTheGenericWindowsShow) {
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    EXPECT_EQ(run->Caption, QStringLiteral("Liquidación LSD"));
    EXPECT_EQ(run->TableName, QStringLiteral("LIQUIDACIONES_LSD"));
    EXPECT_EQ(run->DisplayFields, QStringLiteral("NUMERO_LSD;LIQUIDACION"));
    // The defaults are codes from the code sets checked below: 3 is "Acreditación en cuenta", A is
    // "Activo". LIQUIDACION has no default here; it is filled when the run is shown, as the preset
    // test checks.
    EXPECT_EQ(DefaultsText(*run), QStringLiteral("NUMERO_LSD=1 FORMA_PAGO=3 ESTADO=A"));
    EXPECT_EQ(run->GetRecibosLSD()->GetCount(), 0);
    EXPECT_EQ(RequiredText(*run), QStringLiteral("LIQUIDACION"));
    EXPECT_EQ(PropertyNames(*run, [](const TSystemProperty* p) { return p->ReadOnly; }), QStringLiteral("NUMERO_LSD"));
    EXPECT_EQ(HiddenText(*run), QStringLiteral("ESTADO"));
    EXPECT_EQ(CodeSetsText(*run), QStringLiteral("FORMA_PAGO:1 Efectivo,2 Cheque,3 Acreditación en cuenta;"
                                                 "ESTADO:A Activo,D Borrado"));
    // The filter presets FORMA_PAGO with 3, the same code a new run starts with.
    EXPECT_EQ(FiltersText(*run),
              QStringLiteral("General*(LIQUIDACION/0/&Liquidacion: FORMA_PAGO/0/&Forma de pago:=3)"));
    EXPECT_EQ(run->GetNumeroLSD()->GetKey(), QStringLiteral("Liquidación LSD"));
    // The order counts: the frames test starts the generation by its position, 0, so another
    // action put in front would make it run the wrong one.
    EXPECT_EQ(ActionsText(*run), QStringLiteral("Generar Recibos LSD/Recibos/12; Recalcular Recibos LSD/Recalcular/12; "
                                                "Exportar TXT LSD AFIP/Exportar/3"));
    EXPECT_EQ(run->ContextualActionCount(), 3);

    auto slip = SystemObjectFactory().Create<TReciboSueldoLSD>();
    slip->InitNewObject();
    EXPECT_EQ(slip->Caption, QStringLiteral("Recibo de Sueldo LSD"));
    EXPECT_EQ(slip->TableName, QStringLiteral("LIQ_RECIBOS_LSD"));
    EXPECT_EQ(slip->DisplayFields, QString());
    // The 44 add up as the 43 columns between UUID and the common tail, plus the line list
    // CONCEPTOS, which has no column. A new slip property changes this number and the column text
    // of the structure test.
    EXPECT_EQ(slip->PropertyCount(), 44);
    EXPECT_EQ(HiddenText(*slip), QStringLiteral("LIQUIDACION_LSD ESTADO"));
    EXPECT_EQ(slip->GetPersonal()->ExplicitCaption(), QStringLiteral("EMPLEADO"));
    EXPECT_EQ(RequiredText(*slip), QString());
    // The slip's defaults are too many for one string, so they are split and picked by value. The
    // filter matches a part of the entry: "=F" finds the three logic fields that start false.
    QStringList defaults = DefaultsText(*slip).split(QChar(' '));
    EXPECT_EQ(defaults.filter(QStringLiteral("=F")).join(' '),
              QStringLiteral("CONYUGUE=F SEGURO_VIDA=F CONVENCIONADO=F"));
    EXPECT_EQ(defaults.filter(QStringLiteral("=A")).join(' '), QStringLiteral("ESTADO=A"));
    // The texts are CUIL, LEGAJO and CBU. The integers are HIJOS, the three DIA fields, DIAS,
    // HORAS and ADHERENTES. The amounts are BRUTO, ten REMUNERACION, MNI_A_DETRAER,
    // MATERNIDAD_ANSES and four additional ones: 1 + 10 + 2 + 4 = 17.
    EXPECT_EQ(defaults.filter(QStringLiteral("=NULL")).size(), 3 + 7 + 17)
        << "three texts, seven integers and seventeen amounts start NULL";
    EXPECT_EQ(slip->Remuneracion(1)->Name, QStringLiteral("REMUNERACION1"));
    EXPECT_EQ(slip->Remuneracion(10)->Name, QStringLiteral("REMUNERACION10"));
    // The accessor counts from 1 to 10. One past the end gives null and not the property declared
    // next, so a caller running over the range can tell.
    EXPECT_EQ(slip->Remuneracion(11), nullptr);
    // The index constants have to keep step with the declaration order. These two lie behind the
    // ten remunerations, so a property inserted before them without moving the constants shows up
    // here.
    EXPECT_EQ(slip->PropertyByIndex(TReciboSueldoLSD::iMaternidadAnses)->Name, QStringLiteral("MATERNIDAD_ANSES"));
    EXPECT_EQ(slip->PropertyByIndex(TReciboSueldoLSD::iContribTareaDifSegSocial)->Name,
              QStringLiteral("CONTRIB_TAREA_DIF_SEG_SOCIAL"));
    // The same 17 amounts as in the count of NULL defaults, this time found by their type.
    EXPECT_EQ(FormatsText(*slip).split(' ').filter("/0").size(), 17) << "money in the default format";
    EXPECT_EQ(slip->ContextualActionCount(), 2);
    EXPECT_TRUE(ActionsText(*slip).startsWith(QStringLiteral("Recalcular Recibos LSD/Recalcular/12; ")))
        << "the e-mail action second: " << ActionsText(*slip).toStdString();

    auto line = SystemObjectFactory().Create<TReciboSueldoDetalleLSD>();
    line->InitNewObject();
    EXPECT_EQ(line->Caption, QStringLiteral("Línea de Recibo de Sueldo LSD"));
    EXPECT_EQ(line->TableName, QStringLiteral("LIQ_RECIBOS_DETALLE_LSD"));
    EXPECT_EQ(line->DisplayFields, QString());
    // A new line is a credit in "$" until something else is set. The amounts start as NULL, not as
    // zero.
    EXPECT_EQ(DefaultsText(*line),
              QStringLiteral("CANTIDAD=NULL UNIDAD=$ HABERES_REMUNERATIVOS=NULL "
                             "HABERES_NO_REMUNERATIVOS=NULL RETENCIONES=NULL ESTADO=A IMPORTE=NULL "
                             "INDICADOR_TIPO=C"));
    EXPECT_EQ(RequiredText(*line), QStringLiteral("CONCEPTO"));
    EXPECT_EQ(HiddenText(*line), QStringLiteral("RECIBO_LSD ESTADO IMPORTE INDICADOR_TIPO"));
    // The quantity has a format code of its own, and the line's money uses another code than the
    // slip's, which stays at 0.
    EXPECT_EQ(FormatsText(*line), QStringLiteral("CANTIDAD/6 HABERES_REMUNERATIVOS/5 HABERES_NO_REMUNERATIVOS/5 "
                                                 "RETENCIONES/5 IMPORTE/5"));
    EXPECT_EQ(CodeSetsText(*line),
              QStringLiteral("UNIDAD:$ Tipo de moneda,% Porcentuales,A Año,M Mes,Q Quincena,S Semanal,D Días,H Horas;"
                             "ESTADO:A Activo,D Borrado;INDICADOR_TIPO:D Débito,C Crédito"));
    EXPECT_EQ(line->ContextualActionCount(), 0);
}

// The preset reads the active payroll run changed last, and only on a new run.
TEST_F(LsdDeclarations, ANewRunTakesTheActivePayrollRunChangedLastAndAStoredRunKeepsItsOwn) {
    // An expected "-" is the text PropertyText gives for a link that is not set.
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, const char*, const char*>> runs;  // uuid, estado, changed
        const char* expected;
    };
    // In the fourth case L2, changed on 2 May, beats L1, changed on 1 May. In the last one L2 was
    // changed later still, on 1 June, but is deleted, so the choice falls back to L1. With no
    // active run the link stays empty.
    const Case cases[] = {
        {"none", {}, "-"},
        {"only deleted", {{"L1", "D", "2024-05-01 10:00:00"}}, "-"},
        {"one", {{"L1", "A", "2024-05-01 10:00:00"}}, "L1"},
        {"two, latest wins", {{"L1", "A", "2024-05-01 10:00:00"}, {"L2", "A", "2024-05-02 09:00:00"}}, "L2"},
        {"two, deleted later", {{"L1", "A", "2024-05-01 10:00:00"}, {"L2", "D", "2024-06-01 09:00:00"}}, "L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the choice looks at the whole table: an L2 left over from
        // one case would win in the next, and the keys are used again.
        db.Exec(QStringLiteral("DELETE FROM LIQUIDACIONES"));
        for (const auto& [uuid, estado, changed] : c.runs)
            InsertLiquidacion(db, QString::fromLatin1(uuid), QStringLiteral("E1"),
                              {{"ESTADO", Quoted(estado)}, {"ULTIMO_CAMBIO_FECHA", Quoted(changed)}});
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        run->InitNewObject();
        // Has to be set before BeforeShowData, the call that fills in the payroll run. The stored
        // run below makes the same call without it and keeps its link.
        run->IsNew = true;
        run->BeforeShowData();
        EXPECT_EQ(PropertyText(run->GetLiquidacion()), QString::fromLatin1(c.expected));
    }

    // a stored run keeps the payroll run it was saved with
    db.Exec(QStringLiteral("DELETE FROM LIQUIDACIONES"));
    InsertLiquidacion(db, "OLD", "E1", {{"ULTIMO_CAMBIO_FECHA", "'2024-01-01 00:00:00'"}});
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    // Linked by hand, since BeforeShowData is not called before this save and LIQUIDACION is a
    // required property.
    run->GetLiquidacion()->SetLinkedUuid(QStringLiteral("OLD"));
    ASSERT_TRUE(run->SaveObject());
    // Added after the save and changed a year later than OLD. If the preset also worked on loaded
    // runs, the link would now turn to NEW.
    InsertLiquidacion(db, "NEW", "E1", {{"ULTIMO_CAMBIO_FECHA", "'2025-01-01 00:00:00'"}});
    auto stored = SystemObjectFactory().Create<TLiquidacionLSD>();
    ASSERT_TRUE(stored->LoadObject(run->Uuid));
    stored->BeforeShowData();
    EXPECT_EQ(PropertyText(stored->GetLiquidacion()), QStringLiteral("OLD"));
}

// Both runs belong to the same payroll run and still get different numbers. The numbers are read
// from the table, so what counts is what the save stored. As 1 is also the default of the
// property, it is the 2 that shows the counter moving.
TEST_F(LsdDeclarations, RunsAreNumberedFromOneByTheirOwnCounterAndTheNumberCannotBeTyped) {
    InsertLiquidacion(db, "L1", "E1");
    QStringList numbers;
    for (int k = 0; k < 2; ++k) {
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        run->InitNewObject();
        run->GetLiquidacion()->SetLinkedUuid(QStringLiteral("L1"));
        ASSERT_TRUE(run->SaveObject());
        numbers << db.Scalar(QStringLiteral("SELECT NUMERO_LSD FROM LIQUIDACIONES_LSD WHERE UUID = '") + run->Uuid +
                             "'");
    }
    EXPECT_EQ(numbers, QStringList({"1", "2"}));
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    EXPECT_TRUE(run->GetNumeroLSD()->ReadOnly);
}

// Saves a run with two slips of two lines each, loads it into a second object, takes one slip out
// of the list and saves again. Rows are expected to stay in both tables with ESTADO turned to D,
// for the removed slip and its lines only.
TEST_F(LsdDeclarations, ASlipRemovedFromASavedRunIsMarkedDeletedWithItsLines) {
    InsertLiquidacion(db, "L1", "E1");
    InsertConcepto(db, "C1", "1", "R");
    InsertEmpleado(db, "P1", "1", "UNO");
    InsertEmpleado(db, "P2", "2", "DOS");
    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    run->GetLiquidacion()->SetLinkedUuid(QStringLiteral("L1"));
    for (const char* personal : {"P1", "P2"}) {
        auto* slip = static_cast<TReciboSueldoLSD*>(run->GetRecibosLSD()->AddNew());
        slip->GetPersonal()->SetLinkedUuid(QString::fromLatin1(personal));
        for (int k = 0; k < 2; ++k) {
            auto* line = static_cast<TReciboSueldoDetalleLSD*>(slip->GetConceptos()->AddNew());
            line->GetConcepto()->SetLinkedUuid(QStringLiteral("C1"));
            // Amounts 10 and 11 give the two lines of a slip a fixed order in the last query,
            // which sorts by IMPORTE.
            line->Basic(TReciboSueldoDetalleLSD::iImporte)->SetAsFloat(10 + k);
        }
    }
    // Only the run is saved; the counts that follow show that its slips and their lines were
    // written along with it.
    ASSERT_TRUE(run->SaveObject());
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_LSD WHERE ESTADO = 'A' AND LIQUIDACION_LSD = '") +
                 run->Uuid + "'"),
        2);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE_LSD WHERE ESTADO = 'A'")), 4);

    auto stored = SystemObjectFactory().Create<TLiquidacionLSD>();
    ASSERT_TRUE(stored->LoadObject(run->Uuid));
    TEmbededListProperty* list = stored->GetRecibosLSD();
    ASSERT_EQ(list->GetCount(), 2);
    // The slip is looked up by its employee, as the order of a loaded list is not taken for
    // granted. The -1 stands for not found and is caught before Delete could receive it. The key
    // is trimmed before comparing, as in the queries below.
    int removed = -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (static_cast<TReciboSueldoLSD*>(list->GetItem(i))->GetPersonal()->GetLinkedUuid().trimmed() == "P1")
            removed = i;
    ASSERT_GE(removed, 0);
    list->Delete(removed);
    ASSERT_TRUE(stored->SaveObject());
    // Employee and state in one text: "P1D" is the removed slip, still present but marked, and
    // "P2A" the one that stayed active.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(PERSONAL) || ESTADO FROM LIQ_RECIBOS_LSD ORDER BY PERSONAL")),
              QStringList({"P1D", "P2A"}));
    // Lines carry no employee, so the join to their slip tells whose they are. Both lines of P1
    // must be marked and both of P2 untouched.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(R.PERSONAL) || D.ESTADO FROM LIQ_RECIBOS_DETALLE_LSD D JOIN "
                                       "LIQ_RECIBOS_LSD R ON R.UUID = D.RECIBO_LSD ORDER BY R.PERSONAL, D.IMPORTE")),
              QStringList({"P1D", "P1D", "P2A", "P2A"}));
}

}  // namespace
