// An F.931 declaration of 2,000 employees (paid by the day and by the hour, with family
// and codes) over two payroll runs of the range: "Generar Recibos F931" on a new run,
// then the export of the saved run loaded afresh; the save between is printed apart.
// Floor, same run: one prepared SELECT of the same 4,000 pay-slip rows with every
// column the fill reads, and fwrite of the exported bytes.
#include "PayrollBench.h"

#include <QFile>
#include <algorithm>

#include "Payroll/Model/ImportesF931.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/HeapPages.h"
#include "Statutory/F931/CaExportacionF931.h"
#include "Statutory/F931/CaRecibosF931.h"
#include "Statutory/F931/F931.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/RecalculoF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

const TDateTime kDesde = EncodeDate(2025, 3, 1);
// The last day belongs to the range. RawSelect expresses the same range as dates before 1 April.
const TDateTime kHasta = EncodeDate(2025, 3, 31);

// Fills the tables by direct SQL in one transaction, without the business objects. The UUIDs are
// fixed texts beginning with B_, and the rows refer to one another through them, so a UUID changed
// in one statement has to change in the others, in RawSelect and in main.
void Populate(TSystemDataManager& m, int employees) {
    InTransaction(m, [&](TSystemData& d) {
        auto t = [](const QString& s) { return TFbValue::FromText(s); };
        auto i = [](qint64 v) { return TFbValue::FromInteger(v); };
        auto f = [](double v) { return TFbValue::FromDouble(v); };
        InsertAfipCodes(d);
        Exec(
            d,
            "INSERT INTO ZONAS (UUID, CODIGO, DESCRIPCION, PROVINCIA, ESTADO) VALUES ('B_ZONA', '1', 'GRAN BUENOS AIRES', "
            "'P', 'A')",
            {});
        Exec(d,
             "INSERT INTO EMPRESAS (UUID, NOMBRE, CUIT, TIPO_EMPLEADOR, ZONA, ESTADO) VALUES ('B_EMPRESA', 'Medición', "
             "'30-71234567-1', 'B_TIPO_EMPLEADOR', 'B_ZONA', 'A')",
             {});
        // Two runs, on 15 and 31 March, both inside the declared range. Each employee therefore
        // has two pay slips to be added up.
        for (int r = 0; r < 2; ++r)
            Exec(
                d,
                "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, TIPO, ESTADO) VALUES (?, 'B_EMPRESA', ?, ?, 'A')",
                {t(QStringLiteral("B_LIQ_%1").arg(r)), t(r == 0 ? "2025-03-15" : "2025-03-31"), t(r == 0 ? "Q" : "M")});
        const QString empleado = QStringLiteral(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, CUIL, ESTADO_CIVIL, TIPO_HORARIO, MNI, CONDICION, ACTIVIDAD, "
            "MODALIDAD, SINIESTRADO, SITUACION, OBRA_SOCIAL, SEGURO_VIDA, CONVENCIONADO, CORRESPONDE_REDUCCION, ESTADO) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, 'B_CONDICIONES', 'B_ACTIVIDADES', 'B_MODALIDADES', 'B_SINIESTRADO', 'B_SITUACIONES', "
            "'B_OBRAS_SOCIALES', 'T', 'F', 'F', 'A')");
        const QString familiar = QStringLiteral(
            "INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, A_CARGO, ADHERENTE, ESTADO) VALUES (?, ?, "
            "'Familiar', ?, 'T', ?, 'A')");
        // The order here is a contract with the vector v below: four keys and state, then 27
        // amounts (the sixteen of the F.931, nine bases, HABERES and ASIGNACIONES), then four
        // whole numbers. A column added or moved needs the same change in the loops that push the
        // values.
        QStringList columns = {"UUID", "LIQUIDACION", "PERSONAL", "ESTADO"};
        // the sixteen F.931 amounts in code order (the fifteenth is the percentage below)
        columns << ImportesF931()
                << QStringList{"BASE1",        "BASE2",      "BASE3",          "BASE4",         "BASE5",
                               "BASE6",        "BASE7",      "BASE8",          "BASE9",         "HABERES",
                               "ASIGNACIONES", "PRESENCIAS", "HORAS_NORMALES", "PRE_ENT_HORAS", "POS_SAL_HORAS"};
        QString marks;
        // One question mark for each column, so the 35 columns give 35 parameters.
        for (int k = 0; k < columns.size(); ++k) marks += k ? QStringLiteral(", ?") : QStringLiteral("?");
        const QString recibo =
            QStringLiteral("INSERT INTO LIQ_RECIBOS (%1) VALUES (%2)").arg(columns.join(", "), marks);
        for (int e = 0; e < employees; ++e) {
            // Padded to five digits, as in B_EMP_00007; the family and pay-slip UUIDs add _F or _R
            // and a number to it.
            const QString uuid = QStringLiteral("B_EMP_%1").arg(e, 5, 10, QChar('0'));
            // The remainders of e vary the cases so that the fill does not take the same path for
            // everybody. For e = 10 the marital status is S, the schedule type D and the MNI 0;
            // for e = 3 they are C, H and 150000.5.
            Exec(d, empleado,
                 {t(uuid), t(QString::number(e + 1)), t(QStringLiteral("EMPLEADO NÚÑEZ %1").arg(e + 1)),
                  t(BenchCuil(e)), t(e % 3 == 0 ? "C" : "S"), t(e % 2 == 0 ? "D" : "H"), f(e % 5 == 0 ? 0 : 150000.5)});
            // Employees have 0, 1 or 2 family members in turn. For e = 2 the first is H and not
            // ADHERENTE, the second C and ADHERENTE.
            for (int k = 0; k < e % 3; ++k)
                Exec(d, familiar,
                     {t(uuid + QStringLiteral("_F%1").arg(k)), t(uuid), t(k == 0 ? "H" : "C"), t(k == 1 ? "T" : "F")});
            for (int r = 0; r < 2; ++r) {
                // The amounts that follow differ by column and by employee, so one taken from the
                // wrong column would change the result: for e = 3 the second is 1000.25 * 2 + 3 =
                // 2003.5.
                std::vector<TFbValue> v = {t(uuid + QStringLiteral("_R%1").arg(r)),
                                           t(QStringLiteral("B_LIQ_%1").arg(r)), t(uuid), t("A")};
                // APORTE_ADICIONAL_SEG_SOCIAL is a percentage
                for (int k = 0; k < 27; ++k) v.push_back(f(k == 14 ? 1.5 : 1000.25 * (k + 1) + e));
                // PRESENCIAS is 15, HORAS_NORMALES 80, and the two remaining hour columns 2 each.
                for (int k = 0; k < 4; ++k) v.push_back(i(k == 0 ? 15 : k == 1 ? 80 : 2));
                Exec(d, recibo, v);
            }
        }
    });
}

// One prepared SELECT of the pay-slip rows of the range with every column the fill reads.
double RawSelect(TSystemDataManager& m, size_t expected) {
    // The qualification is needed: the plain name would find this two-parameter function first and
    // hide the shared one. The upper date limit is exclusive, which takes in the whole of 31
    // March, and expected is the number of rows the query has to return.
    return bench::RawSelect(
        m,
        QStringLiteral(
            "SELECT LR.PERSONAL, LR.SUELDO, LR.ADICIONAL_REMUNERATIVO, LR.ADICIONAL_NO_REMUNERATIVO, "
            "LR.ADICIONAL_ZONA_DESFAVORABLE, LR.PREMIO, LR.ADICIONAL_HORAS_EXTRAS, LR.SAC, LR.VACACIONES, LR.MATERNIDAD, "
            "LR.NO_REMUNERATIVO_ART, LR.AJUSTE_APORTE_DECRETO_561, LR.INCREMENTO_SALARIAL_DECRETO_14, "
            "LR.APORTE_ADICIONAL_OBRA_SOCIAL, LR.CONTRIB_ADICIONAL_OBRA_SOCIAL, LR.APORTE_ADICIONAL_SEG_SOCIAL, "
            "LR.CONTRIB_TAREA_DIF_SEG_SOCIAL, LR.BASE1, LR.BASE2, LR.BASE3, LR.BASE4, LR.BASE5, LR.BASE6, LR.BASE7, "
            "LR.BASE8, LR.BASE9, LR.HABERES, LR.ASIGNACIONES, LR.PRESENCIAS, LR.HORAS_NORMALES, LR.PRE_ENT_HORAS, "
            "LR.POS_SAL_HORAS FROM LIQ_RECIBOS LR JOIN LIQUIDACIONES L ON (LR.LIQUIDACION = L.UUID) WHERE L.EMPRESA = ? "
            "AND L.FECHA_LIQUIDACION >= ? AND L.FECHA_LIQUIDACION < ? AND L.ESTADO = 'A' AND LR.ESTADO = 'A'"),
        {TFbValue::FromText("B_EMPRESA"), TFbValue::FromText("2025-03-01"), TFbValue::FromText("2025-04-01")},
        expected);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int employees = IsSmoke(argc, argv) ? 40 : 2000;
    TBenchDatabase db;
    // The structure has to exist before Populate, whose INSERT statements name its tables.
    CreatePayrollStructure(RegisterF931Classes);
    Populate(*db.manager, employees);
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    QTemporaryDir out;
    // This is the path the export action gets when it asks for a file, and the same path is read
    // back further down. The folder is temporary and goes away with out.
    dialogs.answer = out.filePath("F931.txt");

    auto run = SystemObjectFactory().Create<TLiquidacionF931>();
    run->InitNewObject();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("B_EMPRESA"));
    run->GetFechaDesde()->SetAsDate(kDesde);
    run->GetFechaHasta()->SetAsDate(kHasta);

    // the generation's parts apart, each the best of three: the reads (pay slips with
    // their employees and sums, family, company), then the slips made and filled
    double reads = 1e18, selection = 1e18, fill = 1e18;
    for (int pass = 0; pass < 3; ++pass) {
        QElapsedTimer timer;
        timer.start();
        std::vector<TEmpleadoF931> selected;
        QHash<QString, TSumasF931> sumas;
        TEmpresaF931 empresa;
        {
            TReadScope scope(nullptr);
            TFuentesF931 fuentes(*scope, QStringLiteral("B_EMPRESA"), kDesde, kHasta);
            std::vector<TEmpleadoF931*> ptrs;
            // The selection clock is not restarted before the family and company reads, so reads
            // includes selection. Their difference, printed at the end, therefore cannot be
            // negative even when the two minima come from different passes.
            bool ok = fuentes.SeleccionarEmpleados(selected, sumas);
            selection = std::min(selection, Ms(timer));
            // The pointers refer to elements of selected, so they are taken once the selection has
            // finished growing it and are valid only while it is not resized.
            for (TEmpleadoF931& e : selected) ptrs.push_back(&e);
            ok = ok && fuentes.LeerFamilias(ptrs, true) && fuentes.LeerEmpresa(empresa);
            reads = std::min(reads, Ms(timer));
            if (!ok || static_cast<int>(selected.size()) != employees) {
                std::fprintf(stderr, "selección: %zu de %d\n", selected.size(), employees);
                return Fail(1);
            }
        }
        // The read scope has closed by now, so the fill is timed without it and works from
        // selected, sumas and empresa alone.
        timer.restart();
        std::vector<TSystemObjectPtr> slips;
        for (const TEmpleadoF931& e : selected) {
            // Each slip is created with the run as owner but held by the local vector, which frees
            // it at the end of the pass.
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(TReciboSueldoF931::StaticClass(), run.get());
            auto* slip = static_cast<TReciboSueldoF931*>(item.get());
            slip->GetPersonal()->SetLinkedUuid(e.uuid);
            // QHash::value returns a default-constructed entry for an employee without sums, so a
            // missing key does not stop the fill.
            RecalcularReciboF931(*slip, e, empresa, sumas.value(e.uuid));
            slips.push_back(std::move(item));
        }
        fill = std::min(fill, Ms(timer));
    }

    QElapsedTimer timer;
    timer.start();
    // The complete action on the unsaved run, measured once. It must leave one slip for each
    // employee, which the next check confirms.
    TCaRecibosF931Generar().Execute(run.get());
    const double generate = Ms(timer);
    if (run->GetRecibosF931()->GetCount() != employees) return Fail(2);
    timer.restart();
    // The save is needed by the two loads that follow, which read the run back by its UUID. It is
    // timed apart and left out of the ratio.
    if (!run->SaveObject()) return Fail(3);
    const double save = Ms(timer);

    // the whole export as the list window runs it, on a fresh copy of the saved run: load, then the action
    timer.restart();
    auto again = SystemObjectFactory().Create<TLiquidacionF931>();
    if (!again->LoadObject(run->Uuid)) return Fail(7);
    const double load = Ms(timer);
    TCaExportacionF931().Execute(again.get());
    // The clock has run since before the load, so this figure already contains load.
    const double exportAction = Ms(timer);

    // its parts apart, on another fresh copy: the lines (with their reads), then the write
    auto stored = SystemObjectFactory().Create<TLiquidacionF931>();
    if (!stored->LoadObject(run->Uuid)) return Fail(4);
    // Restarted after the load, so lines covers the building of the lines and the reads it
    // triggers, but not the loading of the run.
    timer.restart();
    TArchivoF931 archivo;
    if (!ArmarArchivoF931(*stored, archivo)) return Fail(5);
    // A file can be built and still carry faults. The first one is printed and the run stops,
    // because an export with faults is not the work to be measured.
    if (!archivo.faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", archivo.faults.first().toUtf8().constData());
        return Fail(5);
    }
    const double lines = Ms(timer);
    if (archivo.lines.size() != employees || stored->GetRecibosF931()->GetCount() != employees) return Fail(5);
    timer.restart();
    QString reason;
    // Written under another name so that the file of the action stays as it was for the comparison
    // below.
    if (!WriteLatin1Lines(out.filePath("F931_partes.txt"), archivo.lines, reason)) return Fail(6);
    const double write = Ms(timer);

    // Two pay slips per employee: 4,000 rows in the full run and 80 in the smoke run.
    const double raw = RawSelect(*db.manager, static_cast<size_t>(employees) * 2);
    QFile written(dialogs.answer);
    if (!written.open(QIODevice::ReadOnly)) return Fail(8);
    // The floor writes exactly the bytes that the action exported, so both sides produce the same
    // amount of output.
    const QByteArray bytes = written.readAll();
    const double rawWrite = RawWrite(out.filePath("raw.txt"), bytes, false);

    // The dialogs object is local to main, so the pointer to it is cleared before it goes out of
    // scope.
    SetDialogs(nullptr);
    Print("employees", employees);
    Print("generate ms", generate);
    Print("  selection and sums ms", reads);
    Print("    pay slips, employees and sums ms", selection);
    Print("    family and company ms", reads - selection);
    Print("  fill ms", fill);
    Print("save ms (apart)", save);
    Print("export ms (load and action)", exportAction);
    Print("  load ms", load);
    Print("  lines ms", lines);
    Print("  write ms", write);
    Print("raw select ms", raw);
    Print("raw fwrite ms", rawWrite);
    // The load is not added again, since exportAction contains it, and lines and write are a
    // second measurement of the same export. With 60 and 40 ms over a floor of 8 and 2 ms, the
    // ratio is 10.
    Print("f931 generate and export vs raw select ratio", (generate + exportAction) / (raw + rawWrite));
    return 0;
}
