// Reading 20,000 objects with three references through TSystemObjectQuery, against a
// raw SELECT of the same join reading every column. Prints the two times and their ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <malloc.h>

#include "PersistenceBench.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

// Loads the same employees in two ways, as objects with their references and as plain rows, and
// compares the best time of each. The SQL of the raw side comes from the query class itself, with
// the same class and filter, so both sides run the same join. The classes are registered first,
// their tables created next and the rows filled last, since each step relies on the one before.
// Both row counts must match the number of employees inserted, or the program prints them and
// returns 1 without a ratio.
void DeclareEstado(TSystemObject* o) {
    o->AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                             {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")));
}

// The three referenced tables share one layout, which lets a single INSERT text in Fill serve them
// all. A property added here that must not be empty needs a value there too.
#define SIMPLE_CLASS(Name, Table)                               \
    class Name : public TSystemObject {                         \
        TARVELO_SYSTEM_OBJECT(Name, TSystemObject)              \
    public:                                                     \
        void DeclareProperties(TSystemObject* owner) override { \
            TSystemObject::DeclareProperties(owner);            \
            TableName = QStringLiteral(Table);                  \
            DisplayFields = QStringLiteral("NOMBRE");           \
            AddStringProperty(QStringLiteral("NOMBRE"), 50);    \
            AddStringProperty(QStringLiteral("CODIGO"), 10);    \
            DeclareEstado(this);                                \
        }                                                       \
    };
SIMPLE_CLASS(TbEmpresa, "B_EMPRESAS")
SIMPLE_CLASS(TbCategoria, "B_CATEGORIAS")
SIMPLE_CLASS(TbCiudad, "B_CIUDADES")

class TbEmpleado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbEmpleado, TSystemObject)
public:
    // The base declaration runs first and the class adds its own properties to it. The three links
    // need the StaticClass of their targets, so those classes have to be defined above this one.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("B_EMPLEADOS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        AddDoubleProperty(QStringLiteral("SUELDO"), 3);
        AddDateProperty(QStringLiteral("FECHA_INGRESO"));
        AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TbEmpresa::StaticClass());
        AddLinkedObjectProperty(QStringLiteral("CATEGORIA"), TbCategoria::StaticClass());
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        DeclareEstado(this);
    }
};

// A failing statement is reported on stderr and the run goes on.
void Exec(TSystemData& d, const QString& sql) {
    d.ExecDts(0, sql);
    if (d.Failed(0)) std::fprintf(stderr, "fallo: %s\n", sql.toUtf8().constData());
}

void Fill(TSystemDataManager& m, int employees) {
    TSystemData* d = m.AcquireData(0);
    // The two-argument arg() fills %1 and %2 in one pass; the next call replaces both uses of %3
    // with the number and the last puts the table in %4. For B_EMPRESAS and 7 the values are 'E7',
    // 'B_EMPRESAS 7', '7' and 'A'.
    auto refs = [&](const char* table, const char* prefix, int n) {
        for (int i = 0; i < n; ++i)
            Exec(*d, QStringLiteral("INSERT INTO %1 (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('%2%3', '%4 %3', '%3', 'A')")
                         .arg(QLatin1String(table), QLatin1String(prefix))
                         .arg(i)
                         .arg(QLatin1String(table)));
    };
    refs("B_EMPRESAS", "E", 100);
    refs("B_CATEGORIAS", "K", 50);
    refs("B_CIUDADES", "C", 200);
    // The text is set once and run again for each employee. Parameters are bound by position, not
    // by name: 0 is :U, 1 is :N, and so on to 6 for :C, so reordering the VALUES list means
    // renumbering the calls below.
    d->SetSQL(
        1, QStringLiteral("INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, SUELDO, FECHA_INGRESO, EMPRESA, CATEGORIA, "
                          "CIUDAD, ESTADO) VALUES (:U, :N, :L, :S, '2020-01-01', :E, :K, :C, 'A')"));
    for (int i = 0; i < employees; ++i) {
        d->SetParamString(1, 0, QStringLiteral("U%1").arg(i));
        d->SetParamString(1, 1, QStringLiteral("Empleado número %1").arg(i));
        d->SetParamFloat(1, 2, i);
        d->SetParamFloat(1, 3, 1000.25 + i);
        // The divisors must equal the counts given to refs, or some employees would point at rows
        // that do not exist. Employee 257 gets E57, K7 and C57.
        d->SetParamString(1, 4, QStringLiteral("E%1").arg(i % 100));
        d->SetParamString(1, 5, QStringLiteral("K%1").arg(i % 50));
        d->SetParamString(1, 6, QStringLiteral("C%1").arg(i % 200));
        d->ExecuteDts(1);
    }
    // The commit comes before the data object goes back to the manager, so the inserted rows are
    // there for the timed reads.
    d->Commit();
    m.ReleaseData(d);
}

// Through the object query: every row loaded into the employee and its three references.
double TimeQuery(int& rows) {
    // Opening the query is inside the time. Freeing it is not, because the return value is
    // computed before the local query is destroyed.
    QElapsedTimer t;
    t.start();
    TSystemObjectQuery q;
    q.Open(QStringLiteral("TbEmpleado"), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"), QString(), 1);
    rows = 0;
    double check = 0;
    for (; !q.Eof(); q.Next()) {
        ++rows;
        // Reading one property per object makes the loop use what was loaded. Salaries start at
        // 1000.25, so the sum stays positive and the test after the loop merely keeps it in use.
        check += q.Object()->BasicProperty(QStringLiteral("SUELDO"))->GetAsFloat();
    }
    if (check < 0) std::puts("?");
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // What one timed read frees stays with the process for the next. Otherwise the
    // allocator hands the ~45 MB of a read's rows back to the system when the query is
    // freed, and the raw select that follows pays the first touch of every page again
    // (11,000 page faults a round, more than the read itself on a virtual machine) while
    // the query always reuses what the raw select just freed.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Blocks below 32 MB now come from the heap instead of a mapping of their own, which would go
    // back to the system on free whatever the trim threshold says. In glibc, setting these values
    // also stops the allocator from adjusting them as it runs.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    QCoreApplication app(argc, argv);
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int employees = smoke ? 500 : 20000;
    const int rounds = smoke ? 1 : 5;

    // All four classes are registered before any table is created, and the three referenced ones
    // come ahead of TbEmpleado in both lists.
    for (const TSystemObjectClass* cls :
         {&TbEmpresa::StaticClass(), &TbCategoria::StaticClass(), &TbCiudad::StaticClass(), &TbEmpleado::StaticClass()})
        RegisterSystemObjectClass(*cls);
    test::TRecordingShell shell;
    test::TTestDatabase db;
    TSystemDataManager& m = db.Manager();
    for (const TSystemObjectClass* cls :
         {&TbEmpresa::StaticClass(), &TbCategoria::StaticClass(), &TbCiudad::StaticClass(), &TbEmpleado::StaticClass()})
        UpdateClassStructure(*cls, -1, &m);
    m.RunDelayedQueries();
    Fill(m, employees);

    // This query is never opened; it just supplies the SELECT text. Its class, its last argument
    // and its filter have to match those in TimeQuery, or the two sides would read different
    // things.
    TSystemObjectQuery text;
    text.SelectClass(QStringLiteral("TbEmpleado"), 1);
    const QString sql = text.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QString());

    // Any real time is below 1e9 seconds, so the first round replaces both starting values.
    double bestQuery = 1e9, bestRaw = 1e9;
    int queryRows = 0, rawRows = 0;
    for (int r = 0; r < rounds; ++r) {
        bestRaw = std::min(bestRaw, bench::TimeRawSelect(m, sql, rawRows));
        bestQuery = std::min(bestQuery, TimeQuery(queryRows));
    }
    if (queryRows != employees || rawRows != employees) {
        std::fprintf(stderr, "filas leídas: %d por la consulta, %d en crudo, %d esperadas\n", queryRows, rawRows,
                     employees);
        return 1;
    }
    std::printf("objects: %d\n", queryRows);
    std::printf("query seconds: %.4f\n", bestQuery);
    std::printf("raw select seconds: %.4f\n", bestRaw);
    std::printf("query vs raw select ratio: %.2f\n", bestQuery / bestRaw);
    return 0;
}
