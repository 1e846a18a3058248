#pragma once
// Shared by the persistence benchmarks: a throw-away database in a temporary folder
// (embedded engine) and a business class of twenty properties.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include "BenchSmoke.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/SystemStructure.h"
#include "Framework/Data/TableGeneration.h"

namespace tarvelo::bench {

// The processor time of the whole process (every thread, the embedded engine's too), in
// ms: on a machine others share, the wall times swing with their load; this much less.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Twenty stored properties of the everyday kinds; gTable names its table.
class TBenchObject : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBenchObject, TSystemObject)
public:
    static inline QString gTable = QStringLiteral("BENCH_SAVE");
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Medición");
        TableName = gTable;
        ClassVersion = 1;
        for (int i = 0; i < 6; ++i) AddStringProperty(QStringLiteral("TEXTO_%1").arg(i), 50);
        for (int i = 0; i < 4; ++i) AddIntegerProperty(QStringLiteral("ENTERO_%1").arg(i));
        for (int i = 0; i < 4; ++i) AddDoubleProperty(QStringLiteral("IMPORTE_%1").arg(i), 3);
        AddDateProperty(QStringLiteral("FECHA_0"));
        AddDateProperty(QStringLiteral("FECHA_1"));
        AddDateTimeProperty(QStringLiteral("MOMENTO"));
        AddBooleanProperty(QStringLiteral("ACTIVO"));
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("AB"),
                              {QStringLiteral("Alta"), QStringLiteral("Baja")});
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
    }
};

inline void Fill(TSystemObject& o, int n) {
    for (int i = 0; i < 6; ++i)
        o.BasicProperty(QStringLiteral("TEXTO_%1").arg(i))->SetAsString(QStringLiteral("Núñez %1 %2").arg(n).arg(i));
    for (int i = 0; i < 4; ++i) o.BasicProperty(QStringLiteral("ENTERO_%1").arg(i))->SetAsInteger(n * 10 + i);
    for (int i = 0; i < 4; ++i) o.BasicProperty(QStringLiteral("IMPORTE_%1").arg(i))->SetAsFloat(n * 1.25 + i);
    o.BasicProperty(QStringLiteral("FECHA_0"))->SetAsDate(EncodeDate(2024, 1, 1) + n % 365);
    o.BasicProperty(QStringLiteral("FECHA_1"))->SetAsDate(EncodeDate(2023, 6, 30));
    o.BasicProperty(QStringLiteral("MOMENTO"))->SetAsDateTime(EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 30, 400));
    o.BasicProperty(QStringLiteral("ACTIVO"))->SetAsBoolean(n % 2 == 0);
    o.BasicProperty(QStringLiteral("TIPO"))->SetAsChar(QChar('B'));
}

// A database in a temporary folder with the base structure and the class's tables.
class TBenchDatabase {
public:
    TBenchDatabase() {
        dir_.setAutoRemove(true);
        TAppEnvironment::Instance().SetExecutablePath(dir_.path() + QStringLiteral("/tarvelo"));
        TFbConnectionParams params;
        params.database = dir_.path() + QStringLiteral("/bench.fdb");
        params.user = QStringLiteral("SYSDBA");
        TFbAttachment::CreateDatabase(params, false)->Detach();
        manager = std::make_unique<TSystemDataManager>(true);
        manager->DatabasePath = params.database;
        if (!manager->Connect(true)) {
            std::fprintf(stderr, "no se pudo conectar: %s\n", manager->LastError().toUtf8().constData());
            std::exit(1);
        }
        CreateSystemStructure(*manager);
        manager->SessionUuid = QStringLiteral("SESION_DE_MEDICION_001");
    }
    void CreateTable(const QString& table) {
        TBenchObject::gTable = table;
        UpdateClassStructure(TBenchObject::StaticClass(), -1);
        manager->RunDelayedQueries();
    }
    ~TBenchDatabase() { manager.reset(); }
    std::unique_ptr<TSystemDataManager> manager;

private:
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/tarvelo-bench-XXXXXX")};
};

// The floor of the query benchmarks: a SELECT read raw through the data layer, every
// column of every row as text, or what `perRow` reads of each row. Seconds; `rows` gets
// the number of rows read.
inline double TimeRawSelect(TSystemDataManager& m, const QString& sql, int& rows,
                            const std::function<void(TSystemDataSet&)>& perRow = {}) {
    QElapsedTimer t;
    t.start();
    TSystemData* d = m.AcquireData(0);
    d->OpenDts(0, sql);
    TSystemDataSet& ds = d->GetDataSet(0);
    rows = 0;
    qint64 length = 0;
    for (; !ds.Eof(); ds.Next()) {
        ++rows;
        if (perRow) {
            perRow(ds);
            continue;
        }
        for (int c = 0; c < ds.FieldCount(); ++c)
            if (!ds.FieldIsNull(c)) length += ds.FieldAsString(c).size();
    }
    d->CloseDataSet(0);
    m.ReleaseData(d);
    if (length < 0) std::puts("?");
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

inline void Print(const char* name, double value) { std::printf("%s: %.3f\n", name, value); }

}  // namespace tarvelo::bench
