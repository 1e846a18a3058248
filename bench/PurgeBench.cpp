// The final removal of deleted rows: the whole purge (every listed table, each in its
// own transaction, dependent rows with their owners) over 20,000 deleted profiles with
// two task links each, against prepared DELETEs by key of the same rows in one
// transaction, measured in the same run. Median of three rounds.
#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "PersistenceBench.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/DatabaseMaintenance.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

QString Key(int i) { return QStringLiteral("P%1").arg(i, 21, 10, QChar('0')); }

// Deleted profiles, each with two task links, plus a few active ones that stay.
void Fill(int profiles) {
    TDataScope d(nullptr, 0);
    d->SetSQL(0, QStringLiteral("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES (:U, :N, :E)"));
    d->SetSQL(1, QStringLiteral("INSERT INTO PERFILES_TAREAS (UUID_PERFIL, UUID_TAREA, ESTADO) VALUES (:U, :T, 'A')"));
    for (int i = 0; i < profiles + 10; ++i) {
        const QString key = Key(i);
        d->SetParamString(0, 0, key);
        d->SetParamString(0, 1, QStringLiteral("Perfil %1").arg(i));
        d->SetParamString(0, 2, i < profiles ? QStringLiteral("D") : QStringLiteral("A"));
        d->ExecuteDts(0);
        for (const char* task : {"ALTA", "BAJA"}) {
            d->SetParamString(1, 0, key);
            d->SetParamString(1, 1, QString::fromLatin1(task));
            d->ExecuteDts(1);
        }
    }
    d->Commit();
}

double FloorSeconds(int profiles) {
    QElapsedTimer t;
    t.start();
    TDataScope d(nullptr, 0);
    d->SetSQL(0, QStringLiteral("DELETE FROM PERFILES_TAREAS WHERE UUID_PERFIL=:U"));
    d->SetSQL(1, QStringLiteral("DELETE FROM PERFILES_DE_USUARIOS WHERE UUID=:U"));
    for (int i = 0; i < profiles; ++i) {
        d->SetParamString(0, 0, Key(i));
        d->ExecuteDts(0);
        d->SetParamString(1, 0, Key(i));
        d->ExecuteDts(1);
    }
    d->Commit();
    return t.elapsed() / 1000.0;
}

double PurgeSeconds(qint64& deleted) {
    QElapsedTimer t;
    t.start();
    const TPurgeResult r = PurgeEachTable(PurgeTables());
    deleted = r.failed.isEmpty() ? r.deleted : -1;
    return t.elapsed() / 1000.0;
}

void Clean() {
    TDataScope d(nullptr, 0);
    d->ExecDts(0, QStringLiteral("DELETE FROM PERFILES_TAREAS WHERE UUID_PERFIL STARTING WITH 'P0'"));
    d->ExecDts(0, QStringLiteral("DELETE FROM PERFILES_DE_USUARIOS WHERE UUID STARTING WITH 'P0'"));
    d->Commit();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = IsSmoke(argc, argv);
    const int profiles = smoke ? 2000 : 20000;
    const int rounds = smoke ? 1 : 3;
    TBenchDatabase db;
    std::vector<double> floors, purges, ratios;
    for (int round = 0; round < rounds; ++round) {
        Fill(profiles);
        floors.push_back(FloorSeconds(profiles));
        Clean();
        Fill(profiles);
        qint64 deleted = 0;
        purges.push_back(PurgeSeconds(deleted));
        if (deleted != profiles) {
            std::fprintf(stderr, "la depuración quitó %lld filas de %d\n", static_cast<long long>(deleted), profiles);
            return 1;
        }
        Clean();
        ratios.push_back(purges.back() / floors.back());
    }
    std::printf("deleted profiles: %d\n", profiles);
    Print("prepared deletes by key s", Median(floors));
    Print("purge s", Median(purges));
    Print("purge ratio", Median(ratios));
    return 0;
}
