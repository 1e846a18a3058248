// ctest-labels: data server
// F.931 slips filled from the pay slips of the run's range: who gets a slip, what is
// summed, the family counts, the progress an operator sees, regeneration and
// recalculation, and failures that leave everything as it was.
#include <gtest/gtest.h>

#include "Framework/Core/ContextualActions.h"
#include "Statutory/DeclaracionAfip.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/F931Support.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoF931;

// Both limits are at midnight. Pay runs are placed relative to them by adding days, or a fraction
// of a day for a time.
const TDateTime kDesde = EncodeDate(2025, 3, 1);
const TDateTime kHasta = EncodeDate(2025, 3, 31);

// The sixteen F.931 amount columns and BASE1..9 of a pay slip, each with its own value.
std::map<QString, QString> Importes(double add, double times) {
    // The order fixes the amounts: the name at position k receives k * times + add, so moving a
    // name changes the value expected for it in kPena.
    static const char* const names[16] = {"SUELDO",
                                          "ADICIONAL_REMUNERATIVO",
                                          "ADICIONAL_NO_REMUNERATIVO",
                                          "ADICIONAL_ZONA_DESFAVORABLE",
                                          "PREMIO",
                                          "ADICIONAL_HORAS_EXTRAS",
                                          "SAC",
                                          "VACACIONES",
                                          "MATERNIDAD",
                                          "NO_REMUNERATIVO_ART",
                                          "AJUSTE_APORTE_DECRETO_561",
                                          "INCREMENTO_SALARIAL_DECRETO_14",
                                          "APORTE_ADICIONAL_OBRA_SOCIAL",
                                          "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                          "APORTE_ADICIONAL_SEG_SOCIAL",
                                          "CONTRIB_TAREA_DIF_SEG_SOCIAL"};
    // With add 0.01 and times 1, SUELDO (k = 1) is "1.01" and CONTRIB_TAREA_DIF_SEG_SOCIAL (k =
    // 16) is "16.01"; with add 0 and times 1000 they are "1000.00" and "16000.00". As no two
    // columns share a value, a slip field filled from the wrong column shows up in the comparison.
    std::map<QString, QString> v;
    for (int k = 1; k <= 16; ++k) v[names[k - 1]] = QString::number(k * times + add, 'f', 2);
    return v;
}

// Database content shared by the tests: two companies, five employees and pay slips in five pay
// runs, of which only those of L1 and L2 belong to company E1 and the range. E10 and E9 should get
// an F.931 slip; E7, E8 and E6 each have pay slips that must not earn one. Changing an amount here
// means working out kPena and kGomez again.
class F931Fixture : public TDatabaseTest {
protected:
    // Rows are inserted in order of dependence: code tables, companies, employees with their
    // family, pay runs, then pay slips, because the later rows name the keys of the earlier ones.
    void SetUp() override {
        RunF931StructureCheck();
        // One row in each code table, with a key of its own, so that a slip field linked to the
        // wrong table shows as a wrong key in the slip text.
        for (auto [table, uuid] :
             {std::pair{"TIPO_EMPLEADOR", "TE"}, std::pair{"ZONAS", "ZO"}, std::pair{"CONDICIONES", "CON"},
              std::pair{"ACTIVIDADES", "ACT"}, std::pair{"MODALIDADES", "MOD"}, std::pair{"SINIESTRADO", "SIN"},
              std::pair{"SITUACIONES", "SIT"}, std::pair{"OBRAS_SOCIALES", "OS"}})
            InsertCodigo(db, table, uuid, QStringLiteral("1"));
        InsertEmpresa(db, QStringLiteral("E1"), QString());
        InsertEmpresa(db, QStringLiteral("E2"), QString());
        // Only E1 gets these two links. Both expected slips carry TIPO_EMPLEADOR=TE and ZONA=ZO,
        // which no employee row sets.
        db.Exec(QStringLiteral("UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'TE', ZONA = 'ZO' WHERE UUID = 'E1'"));

        // The values go in as SQL expressions, so texts bring their own quotes and numbers have
        // none. The question mark in the CUIL is deliberate: generation copies it unchanged, and
        // the file test expects "CUIL inválido" for it.
        InsertEmpleado(db, "E10", "10", "PEÑA MARIA",
                       {{"CUIL", "'27-23456789-?'"},
                        {"ESTADO_CIVIL", "'C'"},
                        {"MNI", "100.5"},
                        {"CONDICION", "'CON'"},
                        {"ACTIVIDAD", "'ACT'"},
                        {"MODALIDAD", "'MOD'"},
                        {"SINIESTRADO", "'SIN'"},
                        {"SITUACION", "'SIT'"},
                        {"OBRA_SOCIAL", "'OS'"},
                        {"SEGURO_VIDA", "'T'"},
                        {"CONVENCIONADO", "'F'"}});
        // Of the four members of E10, HIJOS counts only F1: F2 is not dependent, F3 is not of type
        // H and F4 is deleted. ADHERENTES counts F1, F2 and F3, which gives 3.
        InsertFamiliar(db, "F1", "E10", "H", true, true);
        InsertFamiliar(db, "F2", "E10", "H", false, true);  // not dependent: an adherent only
        InsertFamiliar(db, "F3", "E10", "O", true, true);
        InsertFamiliar(db, "F4", "E10", "H", true, true, "D");  // deleted
        // TIPO_HORARIO H makes this the employee paid by the hour: the slip takes HORAS from the
        // pay slips and leaves DIAS at 0, the reverse of E10.
        InsertEmpleado(db, "E9", "9", "GOMEZ JUAN", {{"TIPO_HORARIO", "'H'"}, {"CONVENCIONADO", "'T'"}});
        // The spouse has both flags off and still gives CONYUGUE=T, so the flags do not matter
        // there. F6 is a dependent child but no adherent, hence HIJOS=1 with ADHERENTES=0.
        InsertFamiliar(db, "F5", "E9", "C", false, false);
        InsertFamiliar(db, "F6", "E9", "H", true, false);
        // Deleted employee with a valid pay slip, R7, in run L1: the employee's own state is
        // enough to leave it out.
        InsertEmpleado(db, "E7", "7", "BORRADO", {{"ESTADO", "'D'"}});
        // E8 has only R8, in the deleted run L4, and R9, itself deleted in the valid run L1.
        // Neither counts.
        InsertEmpleado(db, "E8", "8", "SOLO BORRADOS");
        // E6 is paid only in L3, a day after the range, and in L5, of the other company.
        InsertEmpleado(db, "E6", "6", "FUERA DEL RANGO");

        InsertLiquidacion(db, "L1", "E1", kDesde);                              // the first day, midnight
        // The range ends at midnight of the last day, so comparing the plain date and time with it
        // would lose this run. The expected sums include it: the SUELDO of E10 is 1.01 + 1000 =
        // 1001.01.
        InsertLiquidacion(db, "L2", "E1", kHasta + EncodeTime(15, 0, 0), "S");  // the last day, afternoon
        InsertLiquidacion(db, "L3", "E1", kHasta + 1);                          // the next day
        InsertLiquidacion(db, "L4", "E1", kDesde + 14, "M", "D");               // deleted run
        InsertLiquidacion(db, "L5", "E2", kDesde + 14);                         // another company

        auto l1 = Importes(0.01, 1);
        // These names are not among the sixteen, which matters because insert on a map leaves
        // existing keys untouched.
        l1.insert({{"HABERES", "5000.50"},
                   {"ASIGNACIONES", "300.25"},
                   {"PRESENCIAS", "20"},
                   {"HORAS_NORMALES", "160"},
                   {"PRE_ENT_HORAS", "2"},
                   {"POS_SAL_HORAS", "3"}});
        // BASE1 is 10.5 here and 10000 in the second pay slip, so REMUNERACION1 must be 10010.50;
        // BASE9 gives 90.5 + 90000 = 90090.50 in the same way.
        for (int n = 1; n <= 9; ++n) l1["BASE" + QString::number(n)] = QString::number(n * 10) + ".5";
        l1["BASE10"] = "777";  // no slip property takes it
        InsertRecibo(db, "R1", "L1", "E10", l1);
        auto l2 = Importes(0, 1000);
        // HABERES completes the TOTAL of E10: 5000.50 + 300.25 + 2500 = 7800.75. The hours before
        // entry and after exit complete HORAS_EXTRAS: 2 + 3 + 1 = 6. PRESENCIAS is absent here, so
        // DIAS stays at the 20 of the first pay slip.
        l2.insert({{"HABERES", "2500"}, {"PRE_ENT_HORAS", "1"}});
        for (int n = 1; n <= 9; ++n) l2["BASE" + QString::number(n)] = QString::number(n * 10000);
        InsertRecibo(db, "R2", "L2", "E10", l2);
        // R3 and R4 pay E10 outside the range and in the other company. Their 99999 would stand
        // out in SUELDO if either condition were missing from the sum.
        InsertRecibo(db, "R3", "L3", "E10", {{"SUELDO", "99999"}});
        InsertRecibo(db, "R4", "L5", "E10", {{"SUELDO", "99999"}});
        // E9 has both PRESENCIAS and HORAS_NORMALES so that the choice by type of schedule is
        // visible: the 22 days must not reach the slip, while 120 + 8 = 128 hours must.
        InsertRecibo(db, "R5", "L1", "E9",
                     {{"SUELDO", "0.1"},
                      {"BASE2", "500"},
                      {"HORAS_NORMALES", "120"},
                      {"PRESENCIAS", "22"},
                      {"POS_SAL_HORAS", "4"},
                      {"HABERES", "1000"}});
        // 0.1 + 0.2 has no exact binary result; the slip must still read 0.3000 at four decimals.
        InsertRecibo(db, "R6", "L2", "E9", {{"SUELDO", "0.2"}, {"HORAS_NORMALES", "8"}});
        InsertRecibo(db, "R7", "L1", "E7", {{"SUELDO", "1"}});
        InsertRecibo(db, "R8", "L4", "E8", {{"SUELDO", "1"}});
        InsertRecibo(db, "R9", "L1", "E8", {{"SUELDO", "1"}}, "D");
        InsertRecibo(db, "R10", "L3", "E6", {{"SUELDO", "1"}});
        InsertRecibo(db, "R11", "L5", "E6", {{"SUELDO", "1"}});
    }

    // Gives an unsaved run for March 2025 with no slips yet. Its progress handler writes into the
    // fixture, so tests that start a second action clear the list first or replace the handler.
    std::unique_ptr<TLiquidacionF931> NewRun(const QString& empresa = QStringLiteral("E1")) {
        auto run = SystemObjectFactory().Create<TLiquidacionF931>();
        run->InitNewObject();
        run->GetEmpresa()->SetLinkedUuid(empresa);
        run->GetFechaDesde()->SetAsDate(kDesde);
        run->GetFechaHasta()->SetAsDate(kHasta);
        run->OnProgress = [this](const QString& text, int percent) {
            // Percentage, tab, text: the same form in which the shell records the modal dialog,
            // which lets the two lists be compared directly.
            progress << QString::number(percent) + '\t' + text;
        };
        return run;
    }
    // Runs an action by its index. On a run, 0 generates the slips and 1 recalculates them; on a
    // single slip, 0 recalculates that slip.
    static int Run(TSystemObject& object, int action) { return object.GetContextualAction(action)->Execute(&object); }
    static QStringList SlipsText(TLiquidacionF931& run) {
        QStringList slips;
        for (int i = 0; i < run.GetRecibosF931()->GetCount(); ++i)
            slips << SlipText(*static_cast<R*>(run.GetRecibosF931()->GetItem(i)));
        return slips;
    }
    // Reads the run afresh from the database and puts its slips in a known order. Descending CUIL
    // places PEÑA MARIA (27-...) before GOMEZ JUAN (20-...), the same order that generation gives,
    // so the text lists can be compared and item 0 is PEÑA MARIA.
    std::unique_ptr<TLiquidacionF931> Reloaded(const QString& uuid) {
        auto run = SystemObjectFactory().Create<TLiquidacionF931>();
        EXPECT_TRUE(run->LoadObject(uuid));
        run->GetRecibosF931()->Sort([](const TSystemObject* a, const TSystemObject* b) {
            return static_cast<const R*>(a)->GetCUIL()->GetAsString() >
                   static_cast<const R*>(b)->GetCUIL()->GetAsString();
        });
        return run;
    }
    QStringList progress;
};

// Nine of the zero amounts of GOMEZ JUAN; the remaining ones are written out in kGomez because
// other fields stand between them. It must stay above kGomez, since objects at this level are
// initialised in the order of their definition.
const QString kZeros16 = QStringLiteral(
    "ADICIONAL_REMUNERATIVO=0.0000 ADICIONAL_NO_REMUNERATIVO=0.0000 ADICIONAL_ZONA_DESFAVORABLE=0.0000 PREMIO=0.0000 "
    "ADICIONAL_HORAS_EXTRAS=0.0000 SAC=0.0000 VACACIONES=0.0000 MATERNIDAD=0.0000 NO_REMUNERATIVO_ART=0.0000");

// Worked out by hand from the fixture: PEÑA MARIA, paid by the day, married, one
// dependent child, three adherents, MNI 100.50; GOMEZ JUAN, paid by the hour, single
// with a spouse member, one dependent child.
const QString kPena = QStringLiteral(
    "PERSONAL=E10 CUIL=27-23456789-? CONYUGUE=T HIJOS=1 TIPO_EMPLEADOR=TE ZONA=ZO CONDICION=CON ACTIVIDAD=ACT "
    "MODALIDAD=MOD SINIESTRADO=SIN SEGURO_VIDA=T CONVENCIONADO=F SITUACION1=SIT DIA1=1 SITUACION2=- DIA2=NULL "
    "SITUACION3=- DIA3=NULL DIAS=20 HORAS=0 HORAS_EXTRAS=6 SUELDO=1001.0100 ADICIONAL_REMUNERATIVO=2002.0100 "
    "ADICIONAL_NO_REMUNERATIVO=3003.0100 ADICIONAL_ZONA_DESFAVORABLE=4004.0100 PREMIO=5005.0100 "
    "ADICIONAL_HORAS_EXTRAS=6006.0100 SAC=7007.0100 VACACIONES=8008.0100 MATERNIDAD=9009.0100 "
    "NO_REMUNERATIVO_ART=10010.0100 TOTAL=7800.7500 REMUNERACION1=10010.5000 REMUNERACION2=20020.5000 "
    "REMUNERACION3=30030.5000 REMUNERACION4=40040.5000 REMUNERACION5=50050.5000 REMUNERACION8=80080.5000 "
    "REMUNERACION9=90090.5000 MNI_A_DETRAER=100.5000 AJUSTE_APORTE_DECRETO_561=11011.0100 "
    "INCREMENTO_SALARIAL_DECRETO_14=12012.0100 OBRA_SOCIAL=OS ADHERENTES=3 APORTE_ADICIONAL_OBRA_SOCIAL=13013.0100 "
    "CONTRIB_ADICIONAL_OBRA_SOCIAL=14014.0100 APORTE_ADICIONAL_SEG_SOCIAL=15015.0100 "
    "CONTRIB_TAREA_DIF_SEG_SOCIAL=16016.0100 REMUNERACION6=60060.5000 REMUNERACION7=70070.5000 "
    "REMUNERACION10=19920.0000 REMUNERACION11=0.0000 ESTADO=A");
// With no MNI, REMUNERACION10 stays at 0 although REMUNERACION2 is 500. TOTAL is the 1000 of
// HABERES from R5, as R6 brings none. DIA1 is 1 even without a situation.
const QString kGomez =
    QStringLiteral(
        "PERSONAL=E9 CUIL=20-12345678-6 CONYUGUE=T HIJOS=1 TIPO_EMPLEADOR=TE ZONA=ZO CONDICION=- ACTIVIDAD=- "
        "MODALIDAD=- SINIESTRADO=- SEGURO_VIDA=F CONVENCIONADO=T SITUACION1=- DIA1=1 SITUACION2=- DIA2=NULL "
        "SITUACION3=- DIA3=NULL DIAS=0 HORAS=128 HORAS_EXTRAS=4 SUELDO=0.3000 ") +
    kZeros16 +
    QStringLiteral(
        " TOTAL=1000.0000 REMUNERACION1=0.0000 REMUNERACION2=500.0000 REMUNERACION3=0.0000 REMUNERACION4=0.0000 "
        "REMUNERACION5=0.0000 REMUNERACION8=0.0000 REMUNERACION9=0.0000 MNI_A_DETRAER=0.0000 "
        "AJUSTE_APORTE_DECRETO_561=0.0000 INCREMENTO_SALARIAL_DECRETO_14=0.0000 OBRA_SOCIAL=- ADHERENTES=0 "
        "APORTE_ADICIONAL_OBRA_SOCIAL=0.0000 CONTRIB_ADICIONAL_OBRA_SOCIAL=0.0000 APORTE_ADICIONAL_SEG_SOCIAL=0.0000 "
        "CONTRIB_TAREA_DIF_SEG_SOCIAL=0.0000 REMUNERACION6=0.0000 REMUNERACION7=0.0000 REMUNERACION10=0.0000 "
        "REMUNERACION11=0.0000 ESTADO=A");

// Covers the whole path from the pay slips to stored F.931 slips: generation fills the list in
// memory, the save writes it, and a fresh read must give the same text.
TEST_F(F931Fixture, GenerationFillsASlipPerPaidEmployeeOfTheCompanyAndTheSaveKeepsThem) {
    auto run = NewRun();
    EXPECT_EQ(Run(*run, 0), 0);
    EXPECT_EQ(SlipsText(*run), QStringList({kPena, kGomez})) << "by LEGAJO as text: 10 before 9";
    // The percentage counts the slips already finished, so the three reports of one employee share
    // a value: 0 of 2 is 0, 1 of 2 is 50. Only the closing report says 100.
    EXPECT_EQ(progress,
              QStringList({"0\tSelecciono los empleados de la liquidación F931", "0\tCreo el recibo F931 de PEÑA MARIA",
                           "0\tDatos de PEÑA MARIA...", "0\tSe completo el recibo de PEÑA MARIA!",
                           "50\tCreo el recibo F931 de GOMEZ JUAN", "50\tDatos de GOMEZ JUAN...",
                           "50\tSe completo el recibo de GOMEZ JUAN!", "100\tLiquidación finalizada!"}));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS_F931"), 0) << "nothing is written before the save";

    ASSERT_TRUE(run->SaveObject());
    auto reloaded = Reloaded(run->Uuid);
    EXPECT_EQ(SlipsText(*reloaded), QStringList({kPena, kGomez}));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) || ' ' || MIN(LIQUIDACION_F931) FROM LIQ_RECIBOS_F931 WHERE ESTADO = 'A'"),
              QStringLiteral("2 ") + run->Uuid);
}

TEST_F(F931Fixture, EightEmployeesReportRoundedPercentagesHalvesToEven) {
    // Removes the fixture's employees from the generation, so the total is exactly the eight added
    // below. Their pay slips remain and must not count.
    db.Exec("UPDATE EMPLEADOS SET ESTADO = 'D'");
    QStringList expected = {"0\tSelecciono los empleados de la liquidación F931"};
    // The odd steps fall on halves: 12.5 goes to 12, 37.5 to 38, 62.5 to 62 and 87.5 to 88.
    // Rounding halves up would give 13 and 63.
    const int percents[8] = {0, 12, 25, 38, 50, 62, 75, 88};
    for (int k = 1; k <= 8; ++k) {
        const QString uuid = QStringLiteral("P%1").arg(k);
        // Single-digit numbers keep the order by text equal to the order by number.
        InsertEmpleado(db, uuid, QString::number(k), QStringLiteral("EMPLEADO %1").arg(k));
        // A pay slip without any amounts is enough for its employee to get an F.931 slip.
        InsertRecibo(db, QStringLiteral("RP%1").arg(k), "L1", uuid);
        expected << QStringLiteral("%1\tCreo el recibo F931 de EMPLEADO %2").arg(percents[k - 1]).arg(k)
                 << QStringLiteral("%1\tDatos de EMPLEADO %2...").arg(percents[k - 1]).arg(k)
                 << QStringLiteral("%1\tSe completo el recibo de EMPLEADO %2!").arg(percents[k - 1]).arg(k);
    }
    expected << "100\tLiquidación finalizada!";
    auto run = NewRun();
    Run(*run, 0);
    EXPECT_EQ(progress, expected);
    QStringList dialog = expected;
    dialog.prepend("ShowModal Generar Recibos F931");
    dialog << "Close";
    EXPECT_EQ(shell.ProgressCalls(), dialog) << "the modal dialog with \"Cancelar\" shows the same";
    EXPECT_EQ(PorcentajeAfip(1, 8), 12);
    EXPECT_EQ(PorcentajeAfip(3, 8), 38);
    // Thirds are no halves and simply go to the nearest integer: 33.3 to 33 and 66.7 to 67.
    EXPECT_EQ(PorcentajeAfip(1, 3), 33);
    EXPECT_EQ(PorcentajeAfip(2, 3), 67);
}

// Finding nobody to pay is a normal end, not a failure: the closing report comes, no error box
// appears and the list is left empty.
TEST_F(F931Fixture, ARangeWithoutPayOrARunWithoutCompanyEndsWithAnEmptyList) {
    struct Case {
        const char* what;
        const char* empresa;
        TDateTime desde, hasta;
    };
    // The first range runs from 31 December 2024 to 28 February 2025, ending the day before the
    // earliest pay run. OTRA is a key that no company in the fixture has.
    const Case cases[] = {{"no pay in the range", "E1", kDesde - 60, kDesde - 1},
                          {"no company", "", kDesde, kHasta},
                          {"a company without runs", "OTRA", kDesde, kHasta}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        auto run = NewRun(QString::fromLatin1(c.empresa));
        run->GetFechaDesde()->SetAsDate(c.desde);
        run->GetFechaHasta()->SetAsDate(c.hasta);
        // Without this slip the count of 0 below would hold even if generation never touched the
        // list.
        run->GetRecibosF931()->AddNew();  // replaced by nothing
        Run(*run, 0);
        EXPECT_EQ(run->GetRecibosF931()->GetCount(), 0);
        EXPECT_EQ(progress,
                  QStringList({"0\tSelecciono los empleados de la liquidación F931", "100\tLiquidación finalizada!"}));
    }
    EXPECT_TRUE(shell.Errors().isEmpty());
}

// Shows the difference between the two actions: recalculation refills the existing slips, keeping
// their keys and situations 2 and 3, whereas generation replaces them and the operator's
// corrections are lost.
TEST_F(F931Fixture, RegeneratingReplacesEverySlipAndRecalculatingKeepsTheOperatorsSituations) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QStringList firstKeys = db.Column("SELECT UUID FROM LIQ_RECIBOS_F931 ORDER BY UUID");

    // the operator's corrections
    auto corrected = Reloaded(run->Uuid);
    auto* pena = static_cast<R*>(corrected->GetRecibosF931()->GetItem(0));
    // Situations 2 and 3 with their days are the fields a recalculation must keep.
    pena->Link(R::iSituacion2)->SetLinkedUuid("SIT");
    pena->Basic(R::iDia2)->SetAsInteger(15);
    pena->Link(R::iSituacion3)->SetLinkedUuid("SIT");
    pena->Basic(R::iDia3)->SetAsInteger(20);
    // SUELDO, HIJOS and situation 1 belong to the fill, so the recalculation must overwrite these
    // three changes with 1001.01, 1 and SIT.
    pena->Basic(R::iSueldo)->SetAsFloat(1);
    pena->Basic(R::iHijos)->SetAsInteger(7);
    pena->Link(R::iSituacion1)->SetLinkedUuid(QString());
    ASSERT_TRUE(corrected->SaveObject());

    // recalculated outside a window: the fill's values back, the situations kept, saved at once
    auto stored = Reloaded(run->Uuid);
    progress.clear();
    stored->OnProgress = [this](const QString& text, int percent) {
        progress << QString::number(percent) + '\t' + text;
    };
    shell.Clear();
    // No save follows in the test: outside a window the action itself writes the slips, which the
    // fresh read below confirms.
    Run(*stored, 1);
    EXPECT_EQ(progress, QStringList({"0\tRecalculo el recibo F931 de PEÑA MARIA", "0\tDatos de PEÑA MARIA...",
                                     "0\tSe completo el recibo de PEÑA MARIA!",
                                     "50\tRecalculo el recibo F931 de GOMEZ JUAN", "50\tDatos de GOMEZ JUAN...",
                                     "50\tSe completo el recibo de GOMEZ JUAN!", "100\tRecalculo finalizado"}));
    EXPECT_EQ(shell.ProgressCalls(),
              QStringList({"ShowModal Recalcular Recibos F931"}) + progress + QStringList({"Close"}));
    QString kept = kPena;
    // Starting from kPena and changing only the situations also proves that every other field
    // returned to its generated value.
    kept.replace("SITUACION2=- DIA2=NULL SITUACION3=- DIA3=NULL", "SITUACION2=SIT DIA2=15 SITUACION3=SIT DIA3=20");
    EXPECT_EQ(SlipsText(*Reloaded(run->Uuid)), QStringList({kept, kGomez}));
    EXPECT_EQ(db.Column("SELECT UUID FROM LIQ_RECIBOS_F931 ORDER BY UUID"), firstKeys) << "the same slips";

    // regenerated: new slips without the corrections; the old ones soft-deleted at the save
    auto again = Reloaded(run->Uuid);
    Run(*again, 0);
    EXPECT_EQ(SlipsText(*again), QStringList({kPena, kGomez}));
    ASSERT_TRUE(again->SaveObject());
    // The two replaced slips stay in the table with state D beside the two new ones, and the
    // reload must show only the new ones.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS_F931 WHERE ESTADO = 'D'"), 2);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS_F931 WHERE ESTADO = 'A'"), 2);
    EXPECT_EQ(SlipsText(*Reloaded(run->Uuid)), QStringList({kPena, kGomez}));
}

// A slip loaded without its run in memory must find the date range and the company through the
// stored run.
TEST_F(F931Fixture, OneSlipRecalculatedOnItsOwnUsesItsStoredRun) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QString key = db.Scalar("SELECT UUID FROM LIQ_RECIBOS_F931 WHERE PERSONAL = 'E9'");
    // Both columns are changed behind the slip: SUELDO must be replaced by the fill and DIA2 must
    // survive it.
    db.Exec("UPDATE LIQ_RECIBOS_F931 SET SUELDO = 5, DIA2 = 3 WHERE UUID = '" + key + "'");
    // The new sum is 0.1 from R5 plus 0.4 from R6, hence the 0.5000 expected below.
    db.Exec("UPDATE LIQ_RECIBOS SET SUELDO = 0.4 WHERE UUID = 'R6'");
    auto slip = SystemObjectFactory().Create<R>();
    ASSERT_TRUE(slip->LoadObject(key));
    progress.clear();
    shell.Clear();
    slip->OnProgress = [this](const QString& text, int percent) { progress << QString::number(percent) + '\t' + text; };
    EXPECT_EQ(slip->GetContextualAction(0)->Execute(slip.get()), 0);
    // A single slip is 0 of 1, so its reports all say 0 until the closing 100.
    EXPECT_EQ(progress, QStringList({"0\tRecalculo el recibo F931 de GOMEZ JUAN", "0\tDatos de GOMEZ JUAN...",
                                     "0\tSe completo el recibo de GOMEZ JUAN!", "100\tRecalculo finalizado"}));
    EXPECT_EQ(shell.ProgressCalls().first(), QStringLiteral("ShowModal Recalcular Recibos F931"));
    EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close"));
    EXPECT_EQ(
        db.Scalar("SELECT CAST(SUELDO AS VARCHAR(20)) || ' ' || DIA2 FROM LIQ_RECIBOS_F931 WHERE UUID = '" + key + "'"),
        QStringLiteral("0.5000 3"));
}

// A slip whose run cannot be read has no range nor company to sum: it is left as it was
// instead of being recalculated to zeros and saved.
TEST_F(F931Fixture, ASlipWhoseRunCannotBeReadIsLeftAsItWas) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QString key = db.Scalar("SELECT UUID FROM LIQ_RECIBOS_F931 WHERE PERSONAL = 'E9'");
    const QString before = db.Scalar(
        "SELECT CAST(SUELDO AS VARCHAR(20)) || ' ' || CAST(TOTAL AS VARCHAR(20)) FROM "
        "LIQ_RECIBOS_F931 WHERE UUID = '" +
        key + "'");
    auto slip = SystemObjectFactory().Create<R>();
    ASSERT_TRUE(slip->LoadObject(key));
    // The run goes away after the slip was loaded, so the failure has to be noticed when the
    // recalculation reads the run.
    db.Exec("DELETE FROM LIQUIDACIONES_F931 WHERE UUID = '" + run->Uuid.trimmed() + "'");
    progress.clear();
    shell.Clear();
    slip->OnProgress = [this](const QString& text, int percent) { progress << QString::number(percent) + '\t' + text; };
    // The result is 0 here too, as in a successful run: callers learn of the failure from the
    // error box, not from this value.
    EXPECT_EQ(slip->GetContextualAction(0)->Execute(slip.get()), 0);
    ASSERT_FALSE(shell.Errors().isEmpty());
    EXPECT_EQ(shell.Errors().last(), QStringLiteral("No se modificó ningún recibo F931."));
    // The run is checked before any work is reported, so not even the first text appears.
    EXPECT_TRUE(progress.isEmpty()) << progress.join('\n').toStdString();
    EXPECT_EQ(db.Scalar("SELECT CAST(SUELDO AS VARCHAR(20)) || ' ' || CAST(TOTAL AS VARCHAR(20)) FROM LIQ_RECIBOS_F931 "
                        "WHERE UUID = '" +
                        key + "'"),
              before);
    // Guards the comparison above: if the slip had held zeros from the start, a recalculation to
    // zeros would pass unnoticed.
    EXPECT_NE(before, QStringLiteral("0.0000 0.0000"));
}

// Whichever action fails, and in whichever window mode, the slips in memory, their modified state
// and the active rows must stay the same.
TEST_F(F931Fixture, AFailingQueryLeavesTheListTheSlipsAndTheRowsAsTheyWere) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QStringList before = SlipsText(*run);
    // HORAS_EXTRAS is summed from this column. The stored F.931 slips do not need it, so the run
    // can still be reloaded.
    db.Exec("ALTER TABLE LIQ_RECIBOS DROP POS_SAL_HORAS");  // every sum now fails
    db.Reconnect();

    struct Case {
        const char* what;
        int action;
        bool inWindow;
        const char* box;
    };
    const Case cases[] = {
        {"generation in a window", 0, true, "No se generaron los recibos F931; la liquidación quedó como estaba."},
        {"recalculation in a window", 1, true, "No se modificó ningún recibo F931."},
        {"recalculation outside a window", 1, false, "No se modificó ningún recibo F931."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.Clear();
        progress.clear();
        auto stored = Reloaded(run->Uuid);
        // The mode decides who saves: in an editing window the changes wait for the operator,
        // outside one the action writes them itself.
        stored->WindowMode = c.inWindow ? wmEdit : wmView;
        stored->OnProgress = [this](const QString& text, int percent) {
            progress << QString::number(percent) + '\t' + text;
        };
        Run(*stored, c.action);
        // Two boxes are expected, and the one checked here is the second, with the outcome of the
        // action. The assertion stops the test before index 1 is read from a shorter list.
        ASSERT_EQ(shell.Errors().size(), 2) << shell.Errors().join('\n').toStdString();
        EXPECT_EQ(shell.Errors()[1], QString::fromUtf8(c.box));
        EXPECT_EQ(SlipsText(*stored), before);
        EXPECT_FALSE(stored->GetRecibosF931()->IsModified());
        // "finaliza" is common to "Liquidación finalizada!" and "Recalculo finalizado", so one
        // check covers the closing text of both actions.
        EXPECT_FALSE(progress.join('\n').contains("finaliza")) << progress.join('\n').toStdString();
        EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close")) << "closed before the box";
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM LIQ_RECIBOS_F931 WHERE ESTADO = 'A'"), 2);
    }
}

// The slips of a run are saved as a unit: when the second one is refused, the first, already
// written, must be undone too.
TEST_F(F931Fixture, ARefusedSaveOutsideAWindowRollsBackEverySlip) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QStringList rows =
        db.Column("SELECT UUID || ' ' || CAST(SUELDO AS VARCHAR(20)) FROM LIQ_RECIBOS_F931 ORDER BY UUID");
    // Makes the recalculated SUELDO differ from the stored one; otherwise a slip that was written
    // and not rolled back would look unchanged.
    db.Exec("UPDATE LIQ_RECIBOS SET SUELDO = SUELDO + 1");
    // the database refuses GOMEZ JUAN's 128 hours, after PEÑA MARIA's slip was written
    db.Exec("ALTER TABLE LIQ_RECIBOS_F931 ADD CONSTRAINT F931_HORAS CHECK (HORAS < 100)");
    db.Reconnect();
    auto stored = Reloaded(run->Uuid);
    progress.clear();
    stored->OnProgress = [this](const QString& text, int percent) {
        progress << QString::number(percent) + '\t' + text;
    };
    Run(*stored, 1);
    ASSERT_EQ(shell.Errors().size(), 1);
    // The box text goes on after the carriage return with a part that is not compared.
    EXPECT_TRUE(shell.Errors()[0].startsWith("No se modificó ningún recibo F931.\r"))
        << shell.Errors()[0].toStdString();
    EXPECT_FALSE(progress.join('\n').contains("Recalculo finalizado"));
    EXPECT_EQ(db.Column("SELECT UUID || ' ' || CAST(SUELDO AS VARCHAR(20)) FROM LIQ_RECIBOS_F931 ORDER BY UUID"), rows);
}

// Here the cancellation comes through Stop on the run itself; the next test presses the button of
// the dialog.
TEST_F(F931Fixture, CancellingBetweenSlipsLeavesTheRunAsItWas) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QStringList before = SlipsText(*run);
    // Compared with its earlier value instead of a fixed one, because the requirement is that
    // cancelling does not alter the state, whatever it was.
    const bool modified = run->GetRecibosF931()->IsModified();
    db.Exec("UPDATE LIQ_RECIBOS SET SUELDO = SUELDO + 1");
    // the operator presses "Cancelar" while the first slip is being filled
    run->OnProgress = [&](const QString& text, int) {
        // "Datos de" is reported for each slip, so the first match already comes while PEÑA MARIA
        // is being filled.
        if (text.startsWith("Datos de")) run->Stop();
    };
    Run(*run, 0);
    EXPECT_EQ(SlipsText(*run), before);
    EXPECT_EQ(run->GetRecibosF931()->IsModified(), modified);
    EXPECT_TRUE(shell.Errors().isEmpty());
    run->OnProgress = nullptr;
    // The earlier Stop must not carry over to this generation. The raised pay changes the slips,
    // for example the SUELDO of GOMEZ JUAN from 0.30 to 2.30.
    Run(*run, 0);  // a new generation starts over
    EXPECT_NE(SlipsText(*run), before);
}

// "Cancelar" in the modal progress, pressed at a given report: nothing changes, in
// memory or in the database, and no box tells of a success or a failure.
TEST_F(F931Fixture, PressingCancelChangesNoSlipAndWritesNothing) {
    auto run = NewRun();
    Run(*run, 0);
    ASSERT_TRUE(run->SaveObject());
    const QStringList before = SlipsText(*run);
    // SUELDO and HORAS are the columns that the update below affects, so any slip written by
    // mistake changes this text.
    const QString rowsSql =
        "SELECT UUID || ' ' || CAST(SUELDO AS VARCHAR(20)) || ' ' || HORAS FROM LIQ_RECIBOS_F931 ORDER BY UUID";
    const QStringList rows = db.Column(rowsSql);
    db.Exec(
        "UPDATE LIQ_RECIBOS SET SUELDO = SUELDO + 1, HORAS_NORMALES = HORAS_NORMALES + 1");  // a fill would change both

    struct Case {
        const char* what;
        int action;
        TWindowMode mode;
        const char* at;  // the report at which the operator presses "Cancelar"
        const char* caption;
    };
    // Each action is cancelled at two moments: halfway, with one slip finished, and after the last
    // slip, when only the final step of replacing or saving remains. The second shows that the
    // cancellation is still looked at before that step.
    const Case cases[] = {
        {"generation, second slip", 0, wmEdit, "Datos de GOMEZ JUAN...", "Generar Recibos F931"},
        {"generation, every slip built", 0, wmEdit, "Se completo el recibo de GOMEZ JUAN!", "Generar Recibos F931"},
        {"recalculation in a window, second slip", 1, wmEdit, "Datos de GOMEZ JUAN...", "Recalcular Recibos F931"},
        {"recalculation in a window, every slip filled", 1, wmEdit, "Se completo el recibo de GOMEZ JUAN!",
         "Recalcular Recibos F931"},
        {"recalculation outside a window, second slip", 1, wmView, "Datos de GOMEZ JUAN...", "Recalcular Recibos F931"},
        {"recalculation outside a window, every slip filled", 1, wmView, "Se completo el recibo de GOMEZ JUAN!",
         "Recalcular Recibos F931"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.Clear();
        auto stored = Reloaded(run->Uuid);
        stored->WindowMode = c.mode;
        // The handler refers to the loop's case, so it is removed after the action and cannot be
        // called with a case that has ended.
        shell.OnProgressUpdate = [&](const QString& text) {
            if (text == QString::fromUtf8(c.at)) shell.PressCancel();
        };
        Run(*stored, c.action);
        shell.OnProgressUpdate = nullptr;
        EXPECT_EQ(SlipsText(*stored), before);
        EXPECT_FALSE(stored->GetRecibosF931()->IsModified());
        EXPECT_EQ(db.Column(rowsSql), rows);
        EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
        // A cancelled action must not announce success either, so the information boxes are
        // checked as well as the errors.
        EXPECT_TRUE(shell.Infos().isEmpty());
        ASSERT_FALSE(shell.ProgressCalls().isEmpty());
        EXPECT_EQ(shell.ProgressCalls().first(), QStringLiteral("ShowModal ") + QString::fromUtf8(c.caption));
        EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close"));
        EXPECT_FALSE(shell.ProgressCalls().join('\n').contains("finaliza"));
    }

    // one slip recalculated on its own, outside a window
    shell.Clear();
    const QString key = db.Scalar("SELECT UUID FROM LIQ_RECIBOS_F931 WHERE PERSONAL = 'E9'");
    auto slip = SystemObjectFactory().Create<R>();
    ASSERT_TRUE(slip->LoadObject(key));
    const QString slipBefore = SlipText(*slip);
    shell.OnProgressUpdate = [&](const QString& text) {
        // This is the last report before the slip would be saved, so the fill is complete and has
        // to be taken back in memory too.
        if (text == QLatin1String("Se completo el recibo de GOMEZ JUAN!")) shell.PressCancel();
    };
    slip->GetContextualAction(0)->Execute(slip.get());
    shell.OnProgressUpdate = nullptr;
    EXPECT_EQ(SlipText(*slip), slipBefore);
    EXPECT_FALSE(slip->IsModified());
    EXPECT_EQ(db.Column(rowsSql), rows);
    EXPECT_TRUE(shell.Errors().isEmpty());
    EXPECT_EQ(shell.ProgressCalls().last(), QStringLiteral("Close"));

    // without "Cancelar" the same recalculation changes the slips
    auto stored = Reloaded(run->Uuid);
    Run(*stored, 1);
    // Confirms that the raised pay does change the rows, without which the equalities above would
    // prove nothing.
    EXPECT_NE(db.Column(rowsSql), rows);
}

// The export can be built from the slips in memory or straight from the rows, and both ways must
// agree in lines, names and faults, also with incomplete or deleted data.
TEST_F(F931Fixture, AGeneratedRunGivesTheSameLinesBeforeAndAfterSaveAndReload) {
    auto run = NewRun();
    Run(*run, 0);
    TArchivoF931 before;
    // Building succeeds even with faults: they are collected in the result, and the return value
    // does not reflect them.
    ASSERT_TRUE(ArmarArchivoF931(*run, before));
    ASSERT_TRUE(run->SaveObject());
    EXPECT_EQ(before.nombres, (std::vector<QString>{"PEÑA MARIA", "GOMEZ JUAN"}));
    // Both faults belong to PEÑA MARIA: the question mark in the CUIL and the amount 15015.01, too
    // wide for its field. They name the employee by number and name, so the operator can find the
    // slip.
    EXPECT_EQ(before.faults, QStringList({"Empleado: 10 - PEÑA MARIA, campo 1 (CUIL): CUIL inválido",
                                          "Empleado: 10 - PEÑA MARIA, campo 9 (APORTE_ADICIONAL_SEG_SOCIAL): excede el "
                                          "ancho de 5"}));

    // a stored run is read from its rows when its slips are not in memory, and from the
    // slips when they are: both give what the list holds, whatever the rows say
    const QString uuid = run->Uuid.trimmed();
    // The changes are not undone between cases and add up: "as saved" must come first, and in the
    // last case the slip of E9 is still deleted, leaving only that of E10, whose employee no
    // longer exists.
    struct Case {
        const char* name;
        QStringList sql;  // changes to the stored slips first
    } cases[] = {
        {"as saved", {}},
        {"NULL numbers and links",
         {"UPDATE LIQ_RECIBOS_F931 SET HIJOS = NULL, DIA1 = NULL, DIAS = NULL, TOTAL = NULL, REMUNERACION1 = NULL, "
          "SUELDO = NULL, SITUACION1 = NULL, ZONA = NULL, CONYUGUE = NULL WHERE PERSONAL = 'E9'"}},
        {"a deleted slip", {"UPDATE LIQ_RECIBOS_F931 SET ESTADO = 'D' WHERE PERSONAL = 'E9'"}},
        {"a slip of a removed employee", {"UPDATE LIQ_RECIBOS_F931 SET PERSONAL = 'NADIE' WHERE PERSONAL = 'E10'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.sql) db.Exec(sql);
        auto rows = SystemObjectFactory().Create<TLiquidacionF931>();
        ASSERT_TRUE(rows->LoadObject(uuid));
        TArchivoF931 fromRows, fromSlips;
        ASSERT_TRUE(ArmarArchivoF931(*rows, fromRows));
        EXPECT_FALSE(rows->GetRecibosF931()->IsLoaded()) << "the slips are not made to build the file";
        auto slips = SystemObjectFactory().Create<TLiquidacionF931>();
        ASSERT_TRUE(slips->LoadObject(uuid));
        // Asking for the count brings the slips into memory, which makes the next call take the
        // other path. It also makes sure that there is something to compare.
        ASSERT_GT(slips->GetRecibosF931()->GetCount(), 0);
        ASSERT_TRUE(ArmarArchivoF931(*slips, fromSlips));
        EXPECT_EQ(fromRows.lines, fromSlips.lines);
        EXPECT_EQ(fromRows.nombres, fromSlips.nombres);
        EXPECT_EQ(fromRows.faults, fromSlips.faults);
        // Only the untouched rows can be compared with the file built before the save; the later
        // cases compare the two paths with each other.
        if (c.sql.isEmpty()) {
            EXPECT_EQ(fromRows.lines, before.lines);
            EXPECT_EQ(fromRows.faults, before.faults);
        }
    }
}

// The company is proposed when the data is about to be shown, and only for a new run with exactly
// one active company to choose.
TEST_F(F931Fixture, ANewRunTakesTheOnlyActiveCompanyAStoredRunKeepsItsOwn) {
    auto fresh = [] {
        auto run = SystemObjectFactory().Create<TLiquidacionF931>();
        run->InitNewObject();
        return run;
    };
    auto two = fresh();
    two->BeforeShowData();
    EXPECT_EQ(two->GetEmpresa()->GetLinkedUuid(), QString()) << "two active companies: chosen by the operator";
    db.Exec("UPDATE EMPRESAS SET ESTADO = 'D' WHERE UUID = 'E2'");
    auto one = fresh();
    one->BeforeShowData();
    EXPECT_EQ(one->GetEmpresa()->GetLinkedUuid().trimmed(), QStringLiteral("E1"));

    // E2 is made active again so that a run can be saved for it, then deleted, which leaves E1 as
    // the only active company. A stored run wrongly treated as new would therefore switch to E1.
    db.Exec("UPDATE EMPRESAS SET ESTADO = 'A' WHERE UUID = 'E2'");
    auto stored = NewRun(QStringLiteral("E2"));
    ASSERT_TRUE(stored->SaveObject());
    db.Exec("UPDATE EMPRESAS SET ESTADO = 'D' WHERE UUID = 'E2'");
    auto shown = SystemObjectFactory().Create<TLiquidacionF931>();
    ASSERT_TRUE(shown->LoadObject(stored->Uuid));
    shown->BeforeShowData();
    EXPECT_EQ(shown->GetEmpresa()->GetLinkedUuid().trimmed(), QStringLiteral("E2"));
    // Showing a stored run must not mark it as changed.
    EXPECT_FALSE(shown->IsModified());
}

}  // namespace
