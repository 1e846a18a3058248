// A salary payment order of 5,000 lines (each employee with a principal account, a
// valid CBU and CUIL) and its bank transfer file.
// 1. "bank file vs fwrite ratio": the order in memory with its accounts read; the records
//    built, checked and written atomically (temporary, flush, rename), against fopen,
//    fwrite, fflush and fsync of the same bytes in the same folder.
// 2. "bank export vs raw select ratio": the action as the list window runs it (a fresh
//    copy of the stored order loaded, then the export), against one prepared SELECT
//    joining lines, accounts and employees plus that fwrite, fflush and fsync.
// Medians of a few rounds, all in one run.
#include "PayrollBench.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "Platform/Base/FileWriter.h"
#include "Platform/Base/HeapPages.h"
#include "Statutory/Payments/CaExportacionDePagoDeHaberes.h"
#include "Statutory/Payments/OrdenDePagoDeHaberes.h"
#include "Statutory/Payments/PagoHaberes.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// Works on a copy, so the caller's samples keep their order. The vector must not be empty. Five
// samples give the third smallest, a single smoke sample gives itself, and an even count gives the
// upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Appends the digit that brings the weighted sum up to a multiple of ten. For "0140999" with
// weights 7, 1, 3, 9, 7, 1, 3 the sum is 1 + 12 + 63 + 9 + 27 = 112, so the digit is 8. The outer
// % 10 turns a result of 10 into 0. `digits` needs at least as many characters as there are
// weights.
QString WithCheckDigit(const QString& digits, const std::vector<int>& weights) {
    int sum = 0;
    for (size_t k = 0; k < weights.size(); ++k) sum += (digits[static_cast<int>(k)].unicode() - '0') * weights[k];
    return digits + QString::number((10 - sum % 10) % 10);
}

// Joins two blocks, each with its own check digit: 8 digits for bank 014 and branch 0999, matching
// the bank and branch rows Populate inserts, and 14 for the account. For e = 0 the account block
// is 0000000000001 plus check digit 7, giving 0140999800000000000017.
QString Cbu(int e) {
    return WithCheckDigit(QStringLiteral("0140999"), {7, 1, 3, 9, 7, 1, 3}) +
           WithCheckDigit(QStringLiteral("%1").arg(e + 1, 13, 10, QChar('0')), {3, 9, 7, 1, 3, 9, 7, 1, 3, 9, 7, 1, 3});
}

// Inserts everything in one transaction, with the rows others refer to first: company, bank and
// branch, then the settlement and the order, then each employee, account and line. The fixed keys,
// such as B_ORDEN, are what the later queries and loads look for.
void Populate(TSystemDataManager& m, int lines) {
    InTransaction(m, [&](TSystemData& d) {
        auto t = [](const QString& s) { return TFbValue::FromText(s); };
        auto f = [](double v) { return TFbValue::FromDouble(v); };
        Exec(d,
             "INSERT INTO EMPRESAS (UUID, NOMBRE, INFORMACION_DISCRECIONAL, CUIT, ESTADO) VALUES ('B_EMPRESA', "
             "'Medición S.A.', 'CONVENIO 123', '30-71234567-1', 'A')",
             {});
        Exec(d, "INSERT INTO BANCOS (UUID, NUMERO, DESCRIPCION, ESTADO) VALUES ('B_BANCO', 14, 'Banco Provincia', 'A')",
             {});
        Exec(d,
             "INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES ('B_SUC', 'B_BANCO', 999, "
             "'Central', 'A')",
             {});
        Exec(d, "INSERT INTO BANCO_TIPO_CUENTA (UUID, DESCRIPCION, ESTADO) VALUES ('B_CA', 'Caja de Ahorro', 'A')", {});
        Exec(d,
             "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, TIPO, ESTADO, NUMERO) VALUES ('B_LIQ', "
             "'B_EMPRESA', '2025-03-31', 'M', 'A', 1)",
             {});
        // The order row goes in before its lines but carries their total, so the amounts are
        // worked out first and kept for the detail rows. Steps of 0.25 are exact in binary, so the
        // sum picks up no rounding: 5,000 lines give 753,124,375.
        double total = 0;
        std::vector<double> amounts;
        for (int e = 0; e < lines; ++e) {
            amounts.push_back(150000 + e * 0.25);
            total += amounts.back();
        }
        Exec(
            d,
            "INSERT INTO ORDEN_PAGO_HABERES (UUID, NUMERO, LIQUIDACION, LINEAS, FECHA_ACREDITACION, IMPORTE_TOTAL, "
            "PRESTACION, REFERENCIA, ESTADO) VALUES ('B_ORDEN', 1, 'B_LIQ', ?, '2025-04-03', ?, 'SUELDOS', 'HABERES', 'A')",
            {TFbValue::FromInteger(lines), f(total)});
        for (int e = 0; e < lines; ++e) {
            // The employee key is also the stem of the account key (_C) and the line key (_L),
            // which ties the three rows together: e = 7 gives B_EMP_00007, B_EMP_00007_C and
            // B_EMP_00007_L.
            const QString p = QStringLiteral("B_EMP_%1").arg(e, 5, 10, QChar('0'));
            Exec(
                d,
                "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, CUIL, ESTADO_CIVIL, TIPO_HORARIO, ESTADO) VALUES (?, ?, ?, ?, "
                "'S', 'D', 'A')",
                {t(p), t(QString::number(e + 1)), t(QStringLiteral("EMPLEADO NÚÑEZ %1").arg(e + 1)), t(BenchCuil(e))});
            Exec(
                d,
                "INSERT INTO EMPLEADOS_CUENTAS_BANCARIAS (UUID, PERSONAL, BANCO, SUCURSAL, TIPO_CUENTA, NUMERO_CUENTA, "
                "ORDEN, CBU, ESTADO, ACTIVO) VALUES (?, ?, 'B_BANCO', 'B_SUC', 'B_CA', ?, 1, ?, 'A', 'T')",
                {t(p + "_C"), t(p), t(QString::number(e + 1)), t(Cbu(e))});
            Exec(
                d,
                "INSERT INTO ORDEN_PAGO_HABERES_DETALLE (UUID, ORDEN_PAGO, CUENTA_BANCARIA, PERSONAL, IMPORTE, ESTADO) "
                "VALUES (?, 'B_ORDEN', ?, ?, ?, 'A')",
                {t(p + "_L"), t(p + "_C"), t(p), f(amounts[static_cast<size_t>(e)])});
        }
    });
}

// One prepared SELECT joining the order's lines, their accounts and employees.
double RawSelect(TSystemDataManager& m, size_t expected) {
    // The namespace must be spelled out, because this function's own name hides the shared one.
    // The shared function ends the program if the row count differs from `expected`, so an
    // incomplete read is never used as the floor.
    return bench::RawSelect(
        m,
        QStringLiteral("SELECT D.IMPORTE, C.CBU, P.CUIL, P.NOMBRE, P.LEGAJO FROM ORDEN_PAGO_HABERES_DETALLE D "
                       "JOIN EMPLEADOS_CUENTAS_BANCARIAS C ON (C.UUID = D.CUENTA_BANCARIA) "
                       "JOIN EMPLEADOS P ON (P.UUID = C.PERSONAL) WHERE D.ORDEN_PAGO = ? AND D.ESTADO = 'A'"),
        {TFbValue::FromText("B_ORDEN")}, expected);
}

// Ends the program unless the order loads with exactly `lines` details, so that the first
// measurement does not run on a partial order. The caller owns the result.
std::unique_ptr<TOrdenDePagoDeHaberes> LoadOrder(int lines) {
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    if (!order->LoadObject(QStringLiteral("B_ORDEN")) || order->GetDetalle()->GetCount() != lines) {
        std::fprintf(stderr, "no se cargó la orden\n");
        std::exit(1);
    }
    return order;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = IsSmoke(argc, argv);
    const int lines = smoke ? 50 : 5000;
    const int rounds = smoke ? 1 : 5;
    TBenchDatabase db;
    // The order matters: `db` has already connected, this call registers the classes and creates
    // their tables, and only then can Populate insert rows.
    CreatePayrollStructure(RegisterPaymentsClasses);
    Populate(*db.manager, lines);
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    QTemporaryDir out;
    // A fixed moment, so that every round builds the file from the same inputs.
    const TDateTime now = EncodeDate(2025, 4, 2) + EncodeTime(14, 5, 0);

    // 1. records built, checked and written atomically, the order in memory
    auto order = LoadOrder(lines);
    TDatosPagoHaberes datos;
    QElapsedTimer timer;
    timer.start();
    // Runs once, ahead of the rounds, and is printed apart; its time is not part of the bank file
    // ratio.
    if (!LeerDatosPagoHaberes(*order, datos)) return 1;
    const double reads = Ms(timer);
    std::vector<double> build, write, file, floor;
    QByteArray bytes;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        TArchivoPagoHaberes archivo;
        ConstruirArchivoPagoHaberes(*order, datos, now, archivo);
        build.push_back(Ms(timer));
        // A complete file has two lines more than the order has payments, 5,002 for 5,000. Any
        // fault or another count stops the run, so a rejected or short file is not timed.
        if (!archivo.faults.isEmpty() || archivo.lines.size() != lines + 2) {
            std::fprintf(stderr, "%s\n", archivo.faults.value(0).toUtf8().constData());
            return 1;
        }
        timer.restart();
        QString reason;
        if (!WriteLatin1Lines(out.filePath("pago_1.txt"), archivo.lines, reason)) return 1;
        write.push_back(Ms(timer));
        // Adding the two times of the same round lets the median be taken over whole runs, not
        // pieced together from separate medians.
        file.push_back(build.back() + write.back());
        QFile written(out.filePath("pago_1.txt"));
        if (!written.open(QIODevice::ReadOnly)) return 1;
        // The floor writes exactly what the export produced. The last round's bytes also serve the
        // second part, as the data for its raw write and as the expected size.
        bytes = written.readAll();
        floor.push_back(RawWrite(out.filePath("raw.txt"), bytes, true));
    }

    // 2. the action on a fresh copy of the stored order
    dialogs.answer = out.filePath("accion.txt");
    std::vector<double> action, load, select, raw;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        auto fresh = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
        if (!fresh->LoadObject(QStringLiteral("B_ORDEN"))) return 1;
        // The timer keeps running after this reading, so the action time below includes the load.
        load.push_back(Ms(timer));
        TCaExportacionDePagoDeHaberes().Execute(fresh.get());
        action.push_back(Ms(timer));
        select.push_back(RawSelect(*db.manager, static_cast<size_t>(lines)));
        raw.push_back(select.back() + RawWrite(out.filePath("raw.txt"), bytes, true));
    }
    // Compares sizes only, not contents. A missing file reports size 0 and so fails here too.
    if (QFileInfo(out.filePath("accion_1.txt")).size() != bytes.size()) {
        std::fprintf(stderr, "el archivo de la acción difiere\n");
        return 1;
    }
    // `dialogs` is a local object, so it is unregistered before main returns and destroys it.
    SetDialogs(nullptr);

    Print("lines", lines);
    Print("bytes", static_cast<double>(bytes.size()));
    Print("reads ms (accounts and company, apart)", reads);
    Print("build and check ms", Median(build));
    Print("atomic write ms", Median(write));
    Print("fwrite fflush fsync ms", Median(floor));
    Print("bank file vs fwrite ratio", Median(file) / Median(floor));
    Print("export action ms (load and action)", Median(action));
    Print("  load ms", Median(load));
    Print("raw select ms", Median(select));
    Print("raw select and write ms", Median(raw));
    Print("bank export vs raw select ratio", Median(action) / Median(raw));
    return 0;
}
