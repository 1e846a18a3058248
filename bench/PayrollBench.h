#pragma once
// Shared by the payroll and statutory benchmarks: the payroll database made in the
// temporary folder (structure of the payroll classes and those of the area measured),
// rows inserted by prepared statements, valid CUILs, answered dialogs, and the raw
// floors (one prepared SELECT, fwrite of the same bytes).
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

#include "PersistenceBench.h"

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Calculation/PayrollCalculation.h"
#include "Payroll/Model/PayrollModel.h"

namespace tarvelo::bench {

inline double Ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The payroll classes, then those `registerArea` registers, and the structure of all.
inline void CreatePayrollStructure(const std::function<void()>& registerArea = {}) {
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterPayrollModelClasses();
    RegisterPayrollCalculationClasses();
    if (registerArea) registerArea();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
}

// `body` in one transaction of the data layer, committed; a failure ends the benchmark.
inline void InTransaction(TSystemDataManager& m, const std::function<void(TSystemData&)>& body) {
    TSystemData* d = m.AcquireData(0);
    d->StartTransaction();
    body(*d);
    if (!d->Commit()) {
        std::fprintf(stderr, "commit: %s\n", m.LastError().toUtf8().constData());
        std::exit(1);
    }
    m.ReleaseData(d);
}

// The number of employees: --employees=N, else `smoke` under --smoke, else `full`.
inline int EmployeesArgument(int argc, char** argv, int smoke, int full) {
    int employees = IsSmoke(argc, argv) ? smoke : full;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--employees=", 12) == 0) employees = std::atoi(argv[i] + 12);
    return employees;
}

// One statement through the data layer's prepared cache; a failure ends the benchmark.
inline void Exec(TSystemData& d, const QString& sql, const std::vector<TFbValue>& params) {
    const int n = d.DataSetCount();
    d.ExecPrepared(n, sql, params, [&] { return sql; });
    if (d.Failed(n)) {
        std::fprintf(stderr, "falló: %s\n", sql.toUtf8().constData());
        std::exit(1);
    }
    d.CloseDataSet(n);
}

// A row of code "1" in each AFIP code table a slip links to, keys "B_" + the table's name.
inline void InsertAfipCodes(TSystemData& d) {
    for (const char* table : {"SITUACIONES", "CONDICIONES", "ACTIVIDADES", "MODALIDADES", "OBRAS_SOCIALES",
                              "SINIESTRADO", "TIPO_EMPLEADOR"})
        Exec(d, QStringLiteral("INSERT INTO %1 (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES (?, ?, ?, 'A')").arg(table),
             {TFbValue::FromText(QStringLiteral("B_") + table), TFbValue::FromText(QStringLiteral("1")),
              TFbValue::FromText(QStringLiteral("Medición"))});
}

// One prepared INSERT (or other statement) run once per row, in the transaction.
inline void ExecRows(TSystemDataManager& m, TFbTransaction& tx, const QString& sql,
                     const std::vector<std::vector<TFbValue>>& rows) {
    TFbStatement st(*m.Attachment());
    st.Prepare(tx, sql);
    for (const auto& row : rows) st.Execute(tx, row, nullptr);
}

// A CUIL of prefix 20 with the check digit the rule gives (numbers it refuses skipped).
inline QString BenchCuil(int e) {
    static const int w[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    for (int bump = 0;; ++bump) {
        const QString ten = QStringLiteral("20") + QString::number(10000000 + e * 7 + bump * 100000);
        int sum = 0;
        for (int k = 0; k < 10; ++k) sum += (ten[k].unicode() - '0') * w[k];
        const int check = 11 - sum % 11;
        if (check != 10) return ten + QString::number(check == 11 ? 0 : check);
    }
}

// The save dialog answered with `answer`; an error box ends the benchmark.
class TBenchDialogs : public IDialogs {
public:
    bool ConfirmMessage(const QString&, bool) override { return false; }
    void InfoMessage(const QString&) override {}
    void ErrorMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::exit(1);
    }
    bool AskSaveFileName(const QString&, const QString&, QString& fileName) override {
        fileName = answer;
        return true;
    }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
    QString answer;
};

inline int Fail(int step) {
    std::fprintf(stderr, "falló el paso %d: %s\n", step,
                 TSystemDataManager::Global() ? TSystemDataManager::Global()->LastError().toUtf8().constData() : "");
    return 1;
}

// The floor of a read: one prepared SELECT executed with `params`, every row fetched;
// milliseconds of the execution. Ends the benchmark when it does not give `expected` rows.
inline double RawSelect(TSystemDataManager& m, const QString& sql, const std::vector<TFbValue>& params,
                        size_t expected) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    TFbStatement select(*m.Attachment());
    select.Prepare(tx, sql);
    std::vector<TFbRow> rows;
    QElapsedTimer timer;
    timer.start();
    select.Execute(tx, params, &rows);
    const double ms = Ms(timer);
    tx.Rollback();
    if (rows.size() != expected) {
        std::fprintf(stderr, "lectura directa: %zu filas de %zu\n", rows.size(), expected);
        std::exit(1);
    }
    return ms;
}

// The floor of a write: fopen, fwrite and fclose of the bytes; with `sync`, fflush and
// fsync before the close. Milliseconds.
inline double RawWrite(const QString& path, const QByteArray& bytes, bool sync) {
    QElapsedTimer timer;
    timer.start();
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file) std::exit(1);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    if (sync) {
        std::fflush(file);
        ::fsync(fileno(file));
    }
    std::fclose(file);
    return Ms(timer);
}

}  // namespace tarvelo::bench
