// ctest-labels: data server
// LSD slips and lines filled from the pay slips of the run's payroll run: who gets a
// slip, every value of slips and lines, family counts, the progress an operator sees,
// regeneration and recalculation in and out of a window, failures and cancel.
#include <gtest/gtest.h>

#include <optional>

#include "Framework/Core/ContextualActions.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LsdSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using R = TReciboSueldoLSD;

// Builds one payroll data set for every test here and holds the helpers that drive it. SetUp
// writes master data, employees, pay slips and concept details straight into the database; a test
// then makes a run with NewRun, fires its actions through Generate or Recalculate, and reads the
// slips back as text. Stored reloads a saved run, so comparing its text checks what was written
// and not only what is in memory. Each row exists to prove one inclusion, exclusion or
// calculation, so changing a value here means reworking the expected texts below.
class LsdFixture : public TDatabaseTest {
protected:
    void SetUp() override {
        RunLsdStructureCheck();
        // The slips refer to these rows by UUID, while the modality code steers the calculation: 8
        // lets the minimum be deducted, 27 does not. SIT13 is not given to any employee; it serves
        // as a hand-entered later situation.
        for (auto [table, uuid, codigo] :
             {std::tuple{"TIPO_EMPLEADOR", "TE", "1"}, std::tuple{"ZONAS", "ZO", "2"},
              std::tuple{"CONDICIONES", "CON", "1"}, std::tuple{"ACTIVIDADES", "ACT", "49"},
              std::tuple{"MODALIDADES", "MOD", "8"}, std::tuple{"MODALIDADES", "MODX", "27"},
              std::tuple{"SINIESTRADO", "SIN", "0"}, std::tuple{"SITUACIONES", "SIT", "1"},
              std::tuple{"SITUACIONES", "SIT13", "13"}, std::tuple{"OBRAS_SOCIALES", "OS", "101208"}})
            InsertCodigo(db, table, uuid, codigo);
        InsertEmpresa(db, QStringLiteral("E1"), QString());
        // The TIPO_EMPLEADOR=TE and ZONA=ZO expected on the slips come from the company row, since
        // the employees below are given neither.
        db.Exec(QStringLiteral(
            "UPDATE EMPRESAS SET TIPO_EMPLEADOR = 'TE', ZONA = 'ZO', CUIT = '30-70000000-8' WHERE UUID = 'E1'"));

        // PEÑA MARIA: paid by the day, married, one dependent child, three adherents, MNI 100.50
        InsertEmpleado(db, "P10", "10", "PEÑA MARIA",
                       {{"CUIL", "'27-22222222-8'"},
                        {"ESTADO_CIVIL", "'C'"},
                        {"MNI", "100.5"},
                        {"CONDICION", "'CON'"},
                        {"ACTIVIDAD", "'ACT'"},
                        {"MODALIDAD", "'MOD'"},
                        {"SINIESTRADO", "'SIN'"},
                        {"SITUACION", "'SIT'"},
                        {"OBRA_SOCIAL", "'OS'"},
                        {"SEGURO_VIDA", "'T'"},
                        {"CONVENCIONADO", "'F'"},
                        {"CUENTA_PRINCIPAL", "'CB10'"},
                        {"SECTOR", "NULL"}});
        // CUENTA_PRINCIPAL of P10 already names this row, and its CBU is what the slip must show.
        // The other employees get no account, hence the empty CBU in their expected texts.
        InsertRow(db, "EMPLEADOS_CUENTAS_BANCARIAS",
                  {{"UUID", "'CB10'"},
                   {"PERSONAL", "'P10'"},
                   {"CBU", "'0170001500000000123459'"},
                   {"ORDEN", "1"},
                   {"ESTADO", "'A'"}},
                  {});
        // The two flags are in charge and adherent. F1, F2 and F3 make ADHERENTES=3, but only F1
        // is both a child and in charge, so HIJOS=1: F2 fails on the flag, F3 on the kind, and F4
        // is deleted and counts for neither.
        InsertFamiliar(db, "F1", "P10", "H", true, true);
        InsertFamiliar(db, "F2", "P10", "H", false, true);  // not dependent: an adherent only
        InsertFamiliar(db, "F3", "P10", "O", true, true);
        InsertFamiliar(db, "F4", "P10", "H", true, true, "D");  // deleted
        // GOMEZ JUAN: paid by the hour, single with a spouse member, one dependent child, MNI 0
        InsertEmpleado(db, "P9", "9", "GOMEZ JUAN",
                       {{"CUIL", "'20123456786'"}, {"TIPO_HORARIO", "'H'"}, {"CONVENCIONADO", "'T'"}, {"MNI", "0"}});
        // The family member of kind C is enough for CONYUGUE=T without a married status on the
        // employee. With the adherent flag off it adds nothing to ADHERENTES, and neither does the
        // child F6.
        InsertFamiliar(db, "F5", "P9", "C", false, false);
        InsertFamiliar(db, "F6", "P9", "H", true, false);
        // LOPEZ ANA: a modality without pension contributions deducts no minimum
        InsertEmpleado(db, "P11", "11", "LOPEZ ANA",
                       {{"CUIL", "'20-33333333-4'"}, {"MODALIDAD", "'MODX'"}, {"MNI", "50"}});
        // P7 and P8 are mirror cases: P7 is a deleted employee with an active pay slip, P8 an
        // active employee whose pay slip is deleted. Neither may get a slip, yet only the pay slip
        // of P7 counts towards the progress percentage.
        InsertEmpleado(db, "P7", "7", "BORRADO", {{"ESTADO", "'D'"}});
        InsertEmpleado(db, "P8", "8", "RECIBO BORRADO");

        InsertLiquidacion(db, "L1", "E1");
        // A second run of the same company, with a pay slip for P10 too, shows that the reading is
        // limited to the linked payroll run.
        InsertLiquidacion(db, "L2", "E1", {{"PERIODO_MES", "2"}});
        // The amounts differ from one another so that a swapped column shows up. BRUTO is HABERES
        // plus ASIGNACIONES, 5000.50 + 300.25 = 5300.75. BASE10 is a decoy: REMUNERACION10 must be
        // BASE2 less the MNI, 20.5 - 100.5 = -80, and not 777. HORAS_TOTALES must stay off the
        // slip of an employee paid by the day.
        TRow r10 = {{"HABERES", "5000.50"},
                    {"ASIGNACIONES", "300.25"},
                    {"APORTE_ADICIONAL_OBRA_SOCIAL", "1.11"},
                    {"CONTRIB_ADICIONAL_OBRA_SOCIAL", "2.22"},
                    {"APORTE_ADICIONAL_SEG_SOCIAL", "3.33"},
                    {"CONTRIB_TAREA_DIF_SEG_SOCIAL", "4.44"},
                    {"MATERNIDAD_ANSES", "5.55"},
                    {"PRESENCIAS", "20"},
                    {"HORAS_TOTALES", "160"},
                    {"BASE10", "777"}};
        // Gives BASE1 = 10.5 up to BASE9 = 90.5, so each remuneration shows which base it was read
        // from.
        for (int n = 1; n <= 9; ++n) r10["BASE" + QString::number(n)] = QString::number(n * 10) + ".5";
        InsertRecibo(db, "R10", "L1", "P10", r10);
        // Paid by the hour, so HORAS takes the 120 and the 22 attendances must leave DIAS null.
        InsertRecibo(db, "R9", "L1", "P9",
                     {{"HABERES", "1000"}, {"BASE2", "500"}, {"PRESENCIAS", "22"}, {"HORAS_TOTALES", "120"}});
        // With MNI 50 and BASE2 300, a wrongly applied minimum would show as REMUNERACION10=250;
        // the modality with code 27 makes it 0.
        InsertRecibo(db, "R11", "L1", "P11", {{"HABERES", "10"}, {"BASE2", "300"}, {"PRESENCIAS", "5"}});
        InsertRecibo(db, "R7", "L1", "P7", {{"HABERES", "1"}});
        InsertRecibo(db, "R8", "L1", "P8", {{"HABERES", "1"}, {"ESTADO", "'D'"}});
        // The 99999 here and in D20 is easy to spot if data of the other payroll run ever leaks
        // into a slip.
        InsertRecibo(db, "R20", "L2", "P10", {{"HABERES", "99999"}});

        // The third value is the concept kind. R, N, D and G give LSD lines, the first two marked
        // C and the last two marked D; C and Q give none. Code 10 is there to tell text order from
        // numeric order.
        for (auto [uuid, codigo, tipo] :
             {std::tuple{"C1", "1", "R"}, std::tuple{"C2", "2", "N"}, std::tuple{"C3", "3", "D"},
              std::tuple{"C4", "4", "C"}, std::tuple{"C5", "5", "Q"}, std::tuple{"C6", "6", "G"},
              std::tuple{"C10", "10", "R"}})
            InsertConcepto(db, uuid, codigo, tipo);
        // A deleted concept whose detail D9 is active: the line must be left out because of the
        // concept's state alone.
        InsertConcepto(db, "C7", "7", "R", {{"ESTADO", "'D'"}});
        // Inserted ahead of the detail for C1, so that the expected order C1, C10, C2 cannot come
        // from the order of insertion.
        InsertDetalle(db, "D1", "R10", "C2", {{"CANTIDAD", "1"}, {"ASIGNACIONES", "300.25"}, {"IMPORTE", "300.25"}});
        InsertDetalle(db, "D2", "R10", "C1", {{"CANTIDAD", "30"}, {"HABERES", "5000.50"}, {"IMPORTE", "5000.50"}});
        InsertDetalle(db, "D3", "R10", "C3", {{"CANTIDAD", "11"}, {"DESCUENTOS", "583.06"}, {"IMPORTE", "583.06"}});
        // D4 and D5 carry amounts other than zero, so their absence from the lines is due to the
        // concept kinds C and Q and not to an empty amount.
        InsertDetalle(db, "D4", "R10", "C4", {{"IMPORTE", "44"}});
        InsertDetalle(db, "D5", "R10", "C5", {{"IMPORTE", "55"}});
        // Has no quantity, which the line must show as 0.0000, and its kind G puts the 12.34 in
        // the withheld column.
        InsertDetalle(db, "D6", "R10", "C6", {{"DESCUENTOS", "12.34"}, {"IMPORTE", "12.34"}});
        // An amount of 0 does not drop the line: C10 is expected with its quantity of 8.5.
        InsertDetalle(db, "D7", "R10", "C10", {{"CANTIDAD", "8.5"}, {"IMPORTE", "0"}});
        // The reverse of D9: the detail is deleted while its concept is active, so the 88 must not
        // appear beside the other C1 line.
        InsertDetalle(db, "D8", "R10", "C1", {{"IMPORTE", "88"}, {"ESTADO", "'D'"}});
        InsertDetalle(db, "D9", "R10", "C7", {{"IMPORTE", "99"}});
        InsertDetalle(db, "D20", "R20", "C1", {{"IMPORTE", "99999"}});
        InsertDetalle(db, "D90", "R9", "C1", {{"CANTIDAD", "120"}, {"HABERES", "1000"}, {"IMPORTE", "1000"}});
    }

    // Returns an unsaved run linked to the given payroll run and already watched. An empty UUID
    // gives a run without a payroll run.
    std::unique_ptr<TLiquidacionLSD> NewRun(const QString& liquidacion = QStringLiteral("L1")) {
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        run->InitNewObject();
        run->GetLiquidacion()->SetLinkedUuid(liquidacion);
        Watch(*run);
        return run;
    }
    // Loads a fresh object from the database, so nothing held by the run that was saved can hide a
    // value that was not written. The slips are sorted by LEGAJO as text, giving "10", "11", "9"
    // as in a generation, which lets two loads be compared by position. The load is checked with
    // EXPECT because the ASSERT macros need a function that returns void.
    std::unique_ptr<TLiquidacionLSD> Stored(const QString& uuid) {
        auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
        EXPECT_TRUE(run->LoadObject(uuid));
        run->GetRecibosLSD()->Sort([](const TSystemObject* a, const TSystemObject* b) {
            return static_cast<const R*>(a)->Basic(R::iLegajo)->GetAsString() <
                   static_cast<const R*>(b)->Basic(R::iLegajo)->GetAsString();
        });
        Watch(*run);
        return run;
    }
    // The callback keeps a pointer to the fixture and appends "percent, tab, text" to progress.
    // The watched objects are locals of a test body, so they are gone before the fixture is.
    void Watch(TSystemObject& object) {
        object.OnProgress = [this](const QString& text, int percent) {
            progress << QString::number(percent) + '\t' + text;
        };
    }
    static void Generate(TLiquidacionLSD& run) { run.GetContextualAction(0)->Execute(&run); }
    // the run's second action, the slip's first
    static void Recalculate(TSystemObject& object) {
        // The actions are found by position, so the cast decides between index 1 for a run and
        // index 0 for a single slip. Reordering the contextual actions of either class would make
        // the tests fire a different one.
        object.GetContextualAction(dynamic_cast<TLiquidacionLSD*>(&object) ? 1 : 0)->Execute(&object);
    }
    static QStringList SlipsText(TLiquidacionLSD& run) {
        QStringList slips;
        for (int i = 0; i < run.GetRecibosLSD()->GetCount(); ++i) slips << SlipText(*Slip(run, i));
        return slips;
    }
    static R* Slip(TLiquidacionLSD& run, int i) { return static_cast<R*>(run.GetRecibosLSD()->GetItem(i)); }
    // Finds a slip by employee rather than by position, ignoring blanks around the stored UUID,
    // and returns null when that employee has none.
    static R* SlipOf(TLiquidacionLSD& run, const QString& personal) {
        for (int i = 0; i < run.GetRecibosLSD()->GetCount(); ++i)
            if (Slip(run, i)->GetPersonal()->GetLinkedUuid().trimmed() == personal) return Slip(run, i);
        return nullptr;
    }
    // Collects the reports of every watched object in one list. It is not emptied between actions,
    // so a test that compares the whole list clears it before the action of interest.
    QStringList progress;
};

// "NAME=value" of the amounts given, the others of `names` at 0.0000.
QString Zeros(const QStringList& names) {
    QStringList parts;
    for (const QString& n : names) parts << n + QStringLiteral("=0.0000");
    return parts.join(QChar(' '));
}
QStringList Remuneraciones(int from, int to) {
    QStringList names;
    for (int n = from; n <= to; ++n) names << QStringLiteral("REMUNERACION%1").arg(n);
    return names;
}
// Must stay above kLopez and kGomez, which are built from it: constants in one source file are
// initialized in the order they are written.
const QString kAdicionalesCero = Zeros({"APORTE_ADICIONAL_OBRA_SOCIAL", "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                                        "APORTE_ADICIONAL_SEG_SOCIAL", "CONTRIB_TAREA_DIF_SEG_SOCIAL"});

// Worked out by hand from the fixture.
const QString kPena = QStringLiteral(
    "PERSONAL=P10 CUIL=27-22222222-8 LEGAJO=10 CBU=0170001500000000123459 CONYUGUE=T HIJOS=1 TIPO_EMPLEADOR=TE "
    "ZONA=ZO CONDICION=CON ACTIVIDAD=ACT MODALIDAD=MOD SINIESTRADO=SIN SEGURO_VIDA=T CONVENCIONADO=F SITUACION1=SIT "
    "DIA1=1 SITUACION2=- DIA2=NULL SITUACION3=- DIA3=NULL DIAS=20 HORAS=NULL BRUTO=5300.7500 REMUNERACION1=10.5000 "
    "REMUNERACION2=20.5000 REMUNERACION3=30.5000 REMUNERACION4=40.5000 REMUNERACION5=50.5000 REMUNERACION6=60.5000 "
    "REMUNERACION7=70.5000 REMUNERACION8=80.5000 REMUNERACION9=90.5000 REMUNERACION10=-80.0000 "
    "MNI_A_DETRAER=100.5000 MATERNIDAD_ANSES=5.5500 OBRA_SOCIAL=OS ADHERENTES=3 APORTE_ADICIONAL_OBRA_SOCIAL=1.1100 "
    "CONTRIB_ADICIONAL_OBRA_SOCIAL=2.2200 APORTE_ADICIONAL_SEG_SOCIAL=3.3300 CONTRIB_TAREA_DIF_SEG_SOCIAL=4.4400 "
    "ESTADO=A");
// concept, quantity, unit, remunerative, non-remunerative, withheld, amount, mark; in CODIGO text order
const QStringList kPenaLines = {
    "C1 30.0000 $ 5000.5000 0.0000 0.0000 5000.5000 C", "C10 8.5000 $ 0.0000 0.0000 0.0000 0.0000 C",
    "C2 1.0000 $ 0.0000 300.2500 0.0000 300.2500 C", "C3 11.0000 $ 0.0000 0.0000 583.0600 583.0600 D",
    "C6 0.0000 $ 0.0000 0.0000 12.3400 12.3400 D"};
// An employee with neither bank account, family nor concept details. A null link prints as "-" and
// a missing account as an empty CBU. MNI_A_DETRAER is 0 although the employee's MNI is 50, because
// the modality excludes the deduction.
const QString kLopez =
    QStringLiteral(
        "PERSONAL=P11 CUIL=20-33333333-4 LEGAJO=11 CBU= CONYUGUE=F HIJOS=0 TIPO_EMPLEADOR=TE ZONA=ZO CONDICION=- "
        "ACTIVIDAD=- MODALIDAD=MODX SINIESTRADO=- SEGURO_VIDA=F CONVENCIONADO=F SITUACION1=- DIA1=1 SITUACION2=- "
        "DIA2=NULL SITUACION3=- DIA3=NULL DIAS=5 HORAS=NULL BRUTO=10.0000 REMUNERACION1=0.0000 REMUNERACION2=300.0000 ") +
    Zeros(Remuneraciones(3, 10)) +
    QStringLiteral(" MNI_A_DETRAER=0.0000 MATERNIDAD_ANSES=0.0000 OBRA_SOCIAL=- ADHERENTES=0 ") + kAdicionalesCero +
    QStringLiteral(" ESTADO=A");
// REMUNERACION2 is 500 while REMUNERACION10 is 0: with an MNI of 0, base 10 does not fall back to
// base 2. DIAS is null and not 0, since an hourly slip never had its days set.
const QString kGomez =
    QStringLiteral(
        "PERSONAL=P9 CUIL=20123456786 LEGAJO=9 CBU= CONYUGUE=T HIJOS=1 TIPO_EMPLEADOR=TE ZONA=ZO CONDICION=- "
        "ACTIVIDAD=- MODALIDAD=- SINIESTRADO=- SEGURO_VIDA=F CONVENCIONADO=T SITUACION1=- DIA1=1 SITUACION2=- "
        "DIA2=NULL SITUACION3=- DIA3=NULL DIAS=NULL HORAS=120 BRUTO=1000.0000 REMUNERACION1=0.0000 "
        "REMUNERACION2=500.0000 ") +
    Zeros(Remuneraciones(3, 10)) +
    QStringLiteral(" MNI_A_DETRAER=0.0000 MATERNIDAD_ANSES=0.0000 OBRA_SOCIAL=- ADHERENTES=0 ") + kAdicionalesCero +
    QStringLiteral(" ESTADO=A");

// Checks the slips twice, in memory right after the generation and again from a fresh load,
// against the same hand-worked texts.
TEST_F(LsdFixture, GenerationFillsASlipPerActivePaySlipAndTheSaveKeepsSlipsAndLines) {
    auto run = NewRun();
    Generate(*run);
    EXPECT_EQ(shell.Errors(), QStringList());
    // LEGAJO in text order: "10", "11", "9"; the deleted employee and the deleted pay slip give none
    EXPECT_EQ(SlipsText(*run), QStringList({kPena, kLopez, kGomez}));
    EXPECT_EQ(LinesText(*Slip(*run, 0)), kPenaLines);
    EXPECT_EQ(LinesText(*Slip(*run, 1)), QStringList());
    EXPECT_EQ(LinesText(*Slip(*run, 2)), QStringList({"C1 120.0000 $ 1000.0000 0.0000 0.0000 1000.0000 C"}));
    // The final text is reported once the last slip is done, and it alone carries 100.
    EXPECT_EQ(progress.last(), QStringLiteral("100\tLiquidación finalizada!"));
    // four active pay slips in the run (one of an employee no longer active): below 100 until the end
    EXPECT_EQ(progress.filter(QStringLiteral("Se completo")),
              QStringList({"0\tSe completo el recibo de PEÑA MARIA!", "25\tSe completo el recibo de LOPEZ ANA!",
                           "50\tSe completo el recibo de GOMEZ JUAN!"}));

    // From here on only what reached the database counts. The line order after a load is not part
    // of the check, so both lists are sorted before they are compared.
    ASSERT_TRUE(run->SaveObject());
    auto stored = Stored(run->Uuid);
    ASSERT_EQ(stored->GetRecibosLSD()->GetCount(), 3);
    R* pena = SlipOf(*stored, "P10");
    ASSERT_NE(pena, nullptr);
    EXPECT_EQ(SlipText(*pena), kPena);
    QStringList lines = LinesText(*pena);
    lines.sort();
    QStringList expected = kPenaLines;
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(SlipText(*SlipOf(*stored, "P9")), kGomez);
    EXPECT_EQ(SlipText(*SlipOf(*stored, "P11")), kLopez);
}

// Uses a run of exactly two pay slips so that the steps are 0/2 = 0 and 1/2 = 50 percent. The pay
// slip of P9 is inserted first, yet PEÑA must be reported first because "10" sorts before "9" as
// text. Neither pay slip has details, and the concepts step is still announced.
TEST_F(LsdFixture, TheProgressOfATwoEmployeeRunInTheRunAndInTheModalDialog) {
    InsertLiquidacion(db, "L3", "E1");
    InsertRecibo(db, "R31", "L3", "P9", {{"HABERES", "1"}});
    InsertRecibo(db, "R30", "L3", "P10", {{"HABERES", "2"}});
    auto run = NewRun("L3");
    Generate(*run);
    const QStringList expected = {"0\tCreo el recibo LSD de PEÑA MARIA",
                                  "0\tConceptos de PEÑA MARIA...",
                                  "0\tSe completo el recibo de PEÑA MARIA!",
                                  "50\tCreo el recibo LSD de GOMEZ JUAN",
                                  "50\tConceptos de GOMEZ JUAN...",
                                  "50\tSe completo el recibo de GOMEZ JUAN!",
                                  "100\tLiquidación finalizada!"};
    EXPECT_EQ(progress, expected);
    // The dialog must get the same texts as the run's own callback, framed by its opening and its
    // closing.
    QStringList dialog = expected;
    dialog.prepend(QStringLiteral("ShowModal Generar Recibos LSD"));
    dialog.append(QStringLiteral("Close"));
    EXPECT_EQ(shell.ProgressCalls(), dialog);

    // the recalculation of the same run, in its edit window
    ASSERT_TRUE(run->SaveObject());
    auto stored = Stored(run->Uuid);
    stored->WindowMode = wmEdit;
    // Drops the reports of the generation, so that the list compared below holds only those of the
    // recalculation.
    progress.clear();
    Recalculate(*stored);
    EXPECT_EQ(progress, QStringList({"0\tRecalculo el recibo LSD de PEÑA MARIA", "0\tDatos de PEÑA MARIA...",
                                     "0\tSe completo el recibo de PEÑA MARIA!",
                                     "50\tRecalculo el recibo LSD de GOMEZ JUAN", "50\tDatos de GOMEZ JUAN...",
                                     "50\tSe completo el recibo de GOMEZ JUAN!", "100\tRecalculo finalizado"}));
}

TEST_F(LsdFixture, CancelBetweenSlipsLeavesTheRunAsItWas) {
    auto run = NewRun();
    Generate(*run);
    ASSERT_TRUE(run->SaveObject());
    auto stored = Stored(run->Uuid);
    const QStringList before = SlipsText(*stored);
    // Makes a new generation differ from the saved slips: if the cancel were ignored, the slip of
    // GOMEZ would show BRUTO=1.0000 and the comparison would fail.
    db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET HABERES = 1 WHERE UUID = 'R9'"));
    // Presses cancel from within the progress report, when the first slip is complete and others
    // are still due. That is the moment when a half-replaced list could be left behind.
    shell.OnProgressUpdate = [this](const QString& text) {
        if (text.startsWith(QStringLiteral("Se completo"))) shell.PressCancel();
    };
    progress.clear();
    Generate(*stored);
    shell.OnProgressUpdate = nullptr;
    EXPECT_EQ(SlipsText(*stored), before);
    // Equal texts alone would not reveal slips replaced by identical ones; the list must also not
    // count as changed, or a later save could write it.
    EXPECT_FALSE(stored->GetRecibosLSD()->IsModified());
    EXPECT_FALSE(progress.contains(QStringLiteral("100\tLiquidación finalizada!")));
    // A cancel is the operator's choice, so it shows no error box, and the dialog must still be
    // closed.
    EXPECT_EQ(shell.Errors(), QStringList());
    EXPECT_TRUE(shell.ProgressCalls().endsWith(QStringLiteral("Close")));
}

// ---- the edge cases, each on the fixture with one change

struct EdgeCase {
    const char* name;
    QStringList sql;                   // run on the fixture before anything
    bool recalculate;                  // generate, save, run `after`, then recalculate the stored run (view window)
    QStringList after;                 // run between the save and the recalculation
    const char* personal;              // the slip looked at
    QStringList expected;              // "NAME=value" items the slip must hold
    // Left empty, the lines are not looked at; an empty list instead demands that the slip has no
    // lines. The case of the deleted pay slip depends on that difference.
    std::optional<QStringList> lines;  // its lines, when given
};

// Cases with `recalculate` off apply their change before the generation; the others first save
// slips made from the unchanged fixture. The modality cases mark the limits: 027 and 950 deduct
// nothing, while 28 gives 20.5 - 100.5 = -80. A deleted pay slip leaves base 2 at 0, so base 10
// becomes 0 - 100.5 = -100.5. In the change from hours to days, DIAS is filled with 22 and the
// earlier HORAS=120 stays.
const EdgeCase kEdgeCases[] = {
    {"married without family members: spouse, no children",
     {"DELETE FROM EMPLEADOS_FAMILIARES WHERE PERSONAL = 'P10'"},
     false,
     {},
     "P10",
     {"CONYUGUE=T", "HIJOS=0", "ADHERENTES=0"},
     {}},
    {"an adherent spouse member counts as an adherent",
     {"UPDATE EMPLEADOS_FAMILIARES SET ADHERENTE = 'T' WHERE UUID = 'F5'"},
     false,
     {},
     "P9",
     {"CONYUGUE=T", "HIJOS=1", "ADHERENTES=1"},
     {}},
    {"a child not in charge is not counted",
     {"UPDATE EMPLEADOS_FAMILIARES SET A_CARGO = 'F' WHERE UUID = 'F6'"},
     false,
     {},
     "P9",
     {"HIJOS=0"},
     {}},
    {"MNI 0: base 10 is 0, not base 2",
     {"UPDATE EMPLEADOS SET MNI = 0 WHERE UUID = 'P10'"},
     false,
     {},
     "P10",
     {"REMUNERACION2=20.5000", "REMUNERACION10=0.0000", "MNI_A_DETRAER=0.0000"},
     {}},
    {"modality code compared as a number: 027 deducts nothing",
     {"UPDATE MODALIDADES SET CODIGO = '027' WHERE UUID = 'MODX'",
      "UPDATE EMPLEADOS SET MODALIDAD = 'MODX' WHERE UUID = 'P10'"},
     false,
     {},
     "P10",
     {"REMUNERACION10=0.0000", "MNI_A_DETRAER=0.0000"},
     {}},
    {"modality 950 (range 900 to 999) deducts nothing",
     {"UPDATE MODALIDADES SET CODIGO = '950' WHERE UUID = 'MODX'",
      "UPDATE EMPLEADOS SET MODALIDAD = 'MODX' WHERE UUID = 'P10'"},
     false,
     {},
     "P10",
     {"REMUNERACION10=0.0000", "MNI_A_DETRAER=0.0000"},
     {}},
    {"modality 28 deducts the minimum",
     {"UPDATE MODALIDADES SET CODIGO = '28' WHERE UUID = 'MODX'",
      "UPDATE EMPLEADOS SET MODALIDAD = 'MODX' WHERE UUID = 'P10'"},
     false,
     {},
     "P10",
     {"REMUNERACION10=-80.0000", "MNI_A_DETRAER=100.5000"},
     {}},
    {"paid by the hour: hours from the total hours, days untouched",
     {"UPDATE EMPLEADOS SET TIPO_HORARIO = 'H' WHERE UUID = 'P10'"},
     false,
     {},
     "P10",
     {"DIAS=NULL", "HORAS=160"},
     {}},
    {"recalculated by the day after hours: days set, hours kept",
     {},
     true,
     {"UPDATE EMPLEADOS SET TIPO_HORARIO = 'D' WHERE UUID = 'P9'"},
     "P9",
     {"DIAS=22", "HORAS=120"},
     {}},
    {"a pay slip deleted after the generation: zeros, base 10 is minus the MNI, the slip stays",
     {},
     true,
     {"UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE UUID = 'R10'"},
     "P10",
     {"BRUTO=0.0000", "REMUNERACION1=0.0000", "REMUNERACION2=0.0000", "REMUNERACION10=-100.5000",
      "MNI_A_DETRAER=100.5000", "DIAS=0", "MATERNIDAD_ANSES=0.0000", "CUIL=27-22222222-8"},
     QStringList()},
    {"master data changed after the generation reaches a recalculation",
     {},
     true,
     {"UPDATE EMPLEADOS SET CUIL = '27-55555555-0', LEGAJO = '12', SEGURO_VIDA = 'F' WHERE UUID = 'P10'",
      "UPDATE LIQ_RECIBOS_DETALLE SET HABERES = 6000 WHERE UUID = 'D2'"},
     "P10",
     {"CUIL=27-55555555-0", "LEGAJO=12", "SEGURO_VIDA=F"},
     QStringList{"C1 30.0000 $ 6000.0000 0.0000 0.0000 6000.0000 C", "C10 8.5000 $ 0.0000 0.0000 0.0000 0.0000 C",
                 "C2 1.0000 $ 0.0000 300.2500 0.0000 300.2500 C", "C3 11.0000 $ 0.0000 0.0000 583.0600 583.0600 D",
                 "C6 0.0000 $ 0.0000 0.0000 12.3400 12.3400 D"}},
};

// GoogleTest finds this overload through the namespace of EdgeCase and prints the readable name
// when a case fails; the test name itself holds only a number.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// Deriving from the fixture runs SetUp before each case, so the SQL of a case starts from freshly
// written data.
class LsdEdgeCase : public LsdFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LsdEdgeCase, TheSlipHoldsWhatTheCaseSays) {
    const EdgeCase& c = GetParam();
    {
        for (const QString& sql : c.sql) db.Exec(sql);
        auto run = NewRun();
        Generate(*run);
        if (c.recalculate) {
            ASSERT_TRUE(run->SaveObject());
            // Runs after the save, so the stored slips still hold the old values and only the
            // recalculation can bring in the new ones.
            for (const QString& sql : c.after) db.Exec(sql);
            auto stored = Stored(run->Uuid);
            Recalculate(*stored);
            // Loads the run once more, so the checks below read what the recalculation wrote and
            // not the object it worked on.
            run = Stored(run->Uuid);
        }
        EXPECT_EQ(shell.Errors(), QStringList());
        R* slip = SlipOf(*run, QString::fromLatin1(c.personal));
        ASSERT_NE(slip, nullptr);
        // Splitting at the blanks makes each comparison one of whole items: "DIAS=2" does not
        // match "DIAS=22".
        const QStringList items = SlipText(*slip).split(QChar(' '));
        for (const QString& e : c.expected)
            EXPECT_TRUE(items.contains(e)) << e.toStdString() << " in " << SlipText(*slip).toStdString();
        if (c.lines) {
            QStringList lines = LinesText(*slip), expected = *c.lines;
            lines.sort();
            expected.sort();
            EXPECT_EQ(lines, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fill, LsdEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             // The case names contain blanks and punctuation, which GoogleTest
                             // does not accept in a test name, so the position in the table is
                             // used. A case inserted in the middle renumbers those after it.
                             return "Case" + std::to_string(info.index);
                         });

// Regenerating discards hand corrections; recalculating keeps the second and third situations.
TEST_F(LsdFixture, RegenerationDiscardsHandCorrectionsAndRecalculationKeepsTheLaterSituations) {
    auto run = NewRun();
    Generate(*run);
    // Mixes both kinds of correction: situations 2 and 3 with their days, which a recalculation
    // keeps, and BRUTO and DIA1, which it sets back to 5300.75 and 1.
    auto correct = [](R& slip) {
        slip.Link(R::iSituacion2)->SetLinkedUuid(QStringLiteral("SIT13"));
        slip.Basic(R::iDia2)->SetAsInteger(15);
        slip.Link(R::iSituacion3)->SetLinkedUuid(QStringLiteral("SIT"));
        slip.Basic(R::iDia3)->SetAsInteger(20);
        slip.Basic(R::iBruto)->SetAsFloat(1);
        slip.Basic(R::iDia1)->SetAsInteger(3);
    };
    correct(*SlipOf(*run, "P10"));
    // The run has not been saved at this point; in an edit window the recalculation works on the
    // slips in memory and leaves saving to the operator.
    run->WindowMode = wmEdit;
    Recalculate(*run);
    EXPECT_EQ(SlipText(*SlipOf(*run, "P10")),
              QString(kPena).replace("SITUACION2=- DIA2=NULL SITUACION3=- DIA3=NULL",
                                     "SITUACION2=SIT13 DIA2=15 SITUACION3=SIT DIA3=20"));
    // Corrects the slip again, so that the generation has altered BRUTO and DIA1 to discard as
    // well as the later situations.
    correct(*SlipOf(*run, "P10"));
    Generate(*run);
    EXPECT_EQ(SlipText(*SlipOf(*run, "P10")), kPena);
}

// Covers two ways of having nothing to do: no payroll run linked, and one whose only pay slip is
// deleted. Both end normally with the final text as the only report, and neither is an error.
TEST_F(LsdFixture, NoSlipsForARunWithoutPayrollRunOrWithoutActivePaySlips) {
    InsertLiquidacion(db, "L4", "E1");
    InsertRecibo(db, "R40", "L4", "P10", {{"ESTADO", "'D'"}});
    for (const char* liquidacion : {"", "L4"}) {
        SCOPED_TRACE(liquidacion);
        progress.clear();
        auto run = NewRun(QString::fromLatin1(liquidacion));
        Generate(*run);
        EXPECT_EQ(run->GetRecibosLSD()->GetCount(), 0);
        EXPECT_EQ(progress, QStringList({"100\tLiquidación finalizada!"}));
        EXPECT_EQ(shell.Errors(), QStringList());
    }
}

// ---- recalculation: what is saved, and when

TEST_F(LsdFixture, RecalculationSavesNothingFromAnEditWindowAndOnlyChangedSlipsFromAView) {
    auto run = NewRun();
    Generate(*run);
    ASSERT_TRUE(run->SaveObject());
    // Only the gross of P9 changes, from 1000 to 2000. Its concept detail is left alone, so a
    // recalculation has no reason to touch the lines.
    db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET HABERES = 2000 WHERE UUID = 'R9'"));

    // in an edit window: the slips change in memory, nothing is written
    {
        auto edited = Stored(run->Uuid);
        edited->WindowMode = wmEdit;
        // Forgets the statements of the setup and the load, so that Writes covers the
        // recalculation alone.
        db.ForgetStatements();
        Recalculate(*edited);
        EXPECT_EQ(db.Writes(), QStringList());
        EXPECT_TRUE(SlipText(*SlipOf(*edited, "P9")).contains("BRUTO=2000.0000"));
        EXPECT_EQ(progress.last(), QStringLiteral("100\tRecalculo finalizado"));
    }
    // in a view window: GOMEZ's slip alone is written (its lines unchanged stay)
    auto viewed = Stored(run->Uuid);
    viewed->WindowMode = wmView;
    const QString gomez = SlipOf(*viewed, "P9")->Uuid;
    db.ForgetStatements();
    Recalculate(*viewed);
    EXPECT_EQ(shell.Errors(), QStringList());
    const QStringList writes = db.Writes();
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(writes.isEmpty());
    for (const QString& w : writes) {
        EXPECT_FALSE(w.contains(QStringLiteral("LIQ_RECIBOS_DETALLE_LSD"))) << w.toStdString();
        // The table name does not occur within LIQ_RECIBOS_DETALLE_LSD, so this picks out slip
        // writes only. Each must name the slip of GOMEZ; writes to other tables are let through.
        if (w.contains(QStringLiteral("LIQ_RECIBOS_LSD"))) {
            EXPECT_TRUE(w.contains(gomez)) << w.toStdString();
        }
    }
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT BRUTO FROM LIQ_RECIBOS_LSD WHERE UUID = '") + gomez + "'").toDouble(),
              2000.0);

    // one slip on its own, outside a window: saved when changed
    db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET HABERES = 3000 WHERE UUID = 'R9'"));
    // The slip is loaded without its run, so its own action has to read the pay slip and save the
    // result. The total is one slip, which is why the progress goes straight from 0 to 100.
    auto slip = SystemObjectFactory().Create<TReciboSueldoLSD>();
    ASSERT_TRUE(slip->LoadObject(gomez));
    Watch(*slip);
    progress.clear();
    Recalculate(*slip);
    EXPECT_EQ(progress, QStringList({"0\tRecalculo el recibo LSD de GOMEZ JUAN", "0\tDatos de GOMEZ JUAN...",
                                     "0\tSe completo el recibo de GOMEZ JUAN!", "100\tRecalculo finalizado"}));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT BRUTO FROM LIQ_RECIBOS_LSD WHERE UUID = '") + gomez + "'").toDouble(),
              3000.0);
}

// A failed read stops the action: no slip changes, no final text, the box says so.
TEST_F(LsdFixture, AFailedReadChangesNothing) {
    auto run = NewRun();
    Generate(*run);
    ASSERT_TRUE(run->SaveObject());
    auto stored = Stored(run->Uuid);
    const QStringList before = SlipsText(*stored);
    // Removes a column the concept details are read from, so the database itself makes the read
    // fail.
    db.Exec(QStringLiteral("ALTER TABLE LIQ_RECIBOS_DETALLE DROP DESCUENTOS"));
    // Both actions run on the same object. The second starts from the right state only because the
    // first must leave the slips as they were.
    for (bool generate : {true, false}) {
        SCOPED_TRACE(generate ? "generation" : "recalculation");
        progress.clear();
        // Empties the errors of the previous pass, so that the last message compared below belongs
        // to this action.
        shell.Clear();
        if (generate) {
            stored->WindowMode = wmEdit;
            Generate(*stored);
        } else {
            stored->WindowMode = wmView;
            Recalculate(*stored);
        }
        EXPECT_EQ(SlipsText(*stored), before);
        EXPECT_FALSE(progress.contains(QStringLiteral("100\tLiquidación finalizada!")));
        EXPECT_FALSE(progress.contains(QStringLiteral("100\tRecalculo finalizado")));
        // Stops the test before last() is called on an empty list. More than one error may be
        // shown; only the closing message is fixed, and it differs between the two actions.
        ASSERT_FALSE(shell.Errors().isEmpty());
        EXPECT_EQ(shell.Errors().last(), generate
                                             ? QStringLiteral("No se generaron los recibos LSD; la liquidación quedó "
                                                              "como estaba.")
                                             : QStringLiteral("No se modificó ningún recibo LSD."));
    }
}

}  // namespace
