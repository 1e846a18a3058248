// The display texts of 2,000 cities under 24 provinces of one country ("city -
// province - country"), read as the browse and lookup windows read them (one object
// query, one level of references joined), against one prepared SELECT joining the
// three tables. A reference loaded row by row shows as a large ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

#include "PersistenceBench.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Payroll/Model/CodeTables.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

// Adds one country, then the provinces, then the cities, through a single data scope whose slots
// 0, 1 and 2 each hold one statement. provinces must be at least 1 when there are cities, because
// the city loop takes i % provinces.
void Fill(TSystemDataManager& m, int provinces, int cities) {
    TDataScope d(nullptr, 0, &m);
    d->ExecDts(0, QStringLiteral("INSERT INTO PAISES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('PAIS_AR', 'AR', "
                                 "'Argentina', 'A')"));
    // The text is set once in slot 1 and executed again for each province. Parameters go by
    // position in order of appearance: 0 is :U, 1 is :C, 2 is :N.
    d->SetSQL(1, QStringLiteral("INSERT INTO PROVINCIAS (UUID, CODIGO, NOMBRE, UUID_PAIS, ESTADO) VALUES (:U, :C, :N, "
                                "'PAIS_AR', 'A')"));
    for (int i = 0; i < provinces; ++i) {
        d->SetParamString(1, 0, QStringLiteral("PROV_%1").arg(i));
        d->SetParamString(1, 1, QStringLiteral("P%1").arg(i));
        d->SetParamString(1, 2, QStringLiteral("Provincia %1").arg(i));
        d->ExecuteDts(1);
    }
    d->SetSQL(2,
              QStringLiteral("INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, UUID_PROVINCIA, ESTADO) VALUES (:U, :C, :N, "
                             ":P, 'A')"));
    for (int i = 0; i < cities; ++i) {
        d->SetParamString(2, 0, QStringLiteral("CIUDAD_%1").arg(i));
        d->SetParamString(2, 1, QStringLiteral("C%1").arg(i));
        d->SetParamString(2, 2, QStringLiteral("Ciudad número %1").arg(i));
        // Cities are dealt out in turn, so with 24 provinces city 25 goes to PROV_1. 2,000 cities
        // leave 84 in each of the first 8 provinces and 83 in the other 16.
        d->SetParamString(2, 3, QStringLiteral("PROV_%1").arg(i % provinces));
        d->ExecuteDts(2);
    }
    // One commit covers all three tables, after the last city.
    d->Commit();
}

// As the windows read them: the object query at one level, each row's display text.
double TimeQuery(QStringList& texts) {
    // The caller passes the same list every round. Without this the texts of earlier rounds would
    // pile up and the count check in main would fail. It runs before the timer starts, so freeing
    // old texts costs nothing here.
    texts.clear();
    QElapsedTimer t;
    t.start();
    auto city = SystemObjectFactory().Create<TCiudades>();
    TSystemObjectQuery q(city.get());
    q.SelectClass(QStringLiteral("TCiudades"), 1);
    // The condition on ESTADO must stay equal to the one in TimeRaw, or the two sides would read
    // different sets of cities.
    q.Open(QStringLiteral("TCiudades"), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"), QString(), 1);
    // Eof is tested before the first row is used, so an empty result gives an empty list.
    for (; !q.Eof(); q.Next()) texts << q.Object()->GetDisplayText();
    return t.nsecsElapsed() / 1e9;
}

// The floor: one SELECT joining the three tables, the texts joined by hand.
double TimeRaw(TSystemDataManager& m, QStringList& texts) {
    texts.clear();
    int rows = 0;
    return bench::TimeRawSelect(m,
                                QStringLiteral("SELECT C.NOMBRE, P.NOMBRE, A.NOMBRE FROM CIUDADES C "
                                               "LEFT JOIN PROVINCIAS P ON P.UUID = C.UUID_PROVINCIA "
                                               "LEFT JOIN PAISES A ON A.UUID = P.UUID_PAIS WHERE C.ESTADO <> 'D'"),
                                rows, [&](TSystemDataSet& ds) {
                                    // The separators and the order city, province, country must
                                    // match what GetDisplayText builds, since main compares both
                                    // lists text by text.
                                    texts << ds.FieldAsString(0) + QStringLiteral(" - ") + ds.FieldAsString(1) +
                                                 QStringLiteral(" - ") + ds.FieldAsString(2);
                                });
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int cities = smoke ? 200 : 2000;
    const int provinces = 24;
    const int rounds = smoke ? 1 : 9;

    for (const TSystemObjectClass* cls :
         {&TPaises::StaticClass(), &TProvincias::StaticClass(), &TCiudades::StaticClass()})
        RegisterSystemObjectClass(*cls);
    test::TRecordingShell shell;
    test::TTestDatabase db;
    TSystemDataManager& m = db.Manager();
    for (const TSystemObjectClass* cls :
         {&TPaises::StaticClass(), &TProvincias::StaticClass(), &TCiudades::StaticClass()})
        UpdateClassStructure(*cls, -1, &m);
    // Runs after the structure updates and before Fill, whose inserts need the three tables in
    // place.
    m.RunDelayedQueries();
    Fill(m, provinces, cities);

    // The start value is far above any real time in seconds, so the first round replaces it. The
    // minimum is kept because other load on the machine can only lengthen a run.
    double bestQuery = 1e9, bestRaw = 1e9;
    QStringList byQuery, byRaw;
    for (int r = 0; r < rounds; ++r) {
        bestRaw = std::min(bestRaw, TimeRaw(m, byRaw));
        bestQuery = std::min(bestQuery, TimeQuery(byQuery));
    }
    // Neither select has an ORDER BY, so the rows may come in different orders. Sorting both makes
    // the comparison depend on content alone, and happens outside the timed part.
    byQuery.sort();
    byRaw.sort();
    // The count is checked as well as the equality, because two empty lists would also be equal.
    if (byQuery.size() != cities || byQuery != byRaw) {
        std::fprintf(stderr, "textos distintos: %d por la consulta, %d en crudo; primero \"%s\" / \"%s\"\n",
                     int(byQuery.size()), int(byRaw.size()), qPrintable(byQuery.value(0)), qPrintable(byRaw.value(0)));
        return 1;
    }
    std::printf("cities: %d\n", cities);
    std::printf("city display seconds: %.4f\n", bestQuery);
    std::printf("raw join seconds: %.4f\n", bestRaw);
    std::printf("city display vs raw join ratio: %.2f\n", bestQuery / bestRaw);
    return 0;
}
