// A whole backup (service backup, zip at level 9, read back, rotation with five copies
// in the folder) and the service step alone, against gbak of the same database run as
// a child process with the bench's connection closed; medians of three.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/SystemStructure.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Security/Users.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/Backup.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// Works on a copy and takes the middle element after sorting, index 1 of three. It needs at least
// one figure.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of one call. An exception thrown by f passes straight through without a figure and,
// for the calls in main, ends in its catch.
template <class F>
double Seconds(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Each statement has its own committed transaction: the table created by the first call must be
// committed before the second can insert into it.
void Exec(TFbAttachment& a, const QString& sql) {
    TFbTransaction t(a);
    t.Start();
    TFbStatement s(a);
    s.Prepare(t, sql);
    s.Execute(t, {}, nullptr);
    t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int rows = smoke ? 2000 : 200000;
    const int rounds = smoke ? 1 : 3;
    // The database and the copies all live in here and go away with it when main returns.
    QTemporaryDir dir;
    const QString file = dir.filePath("BASE.FDB");
    const QString folder = dir.filePath("copias");
    {
        TFbConnectionParams params;
        params.database = file;
        params.user = "SYSDBA";
        auto a = TFbAttachment::CreateDatabase(params, false);
        Exec(*a,
             "CREATE TABLE FILAS (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60), IMPORTE NUMERIC(15,2), "
             "FECHA DATE, NOTA VARCHAR(200))");
        // One block fills the table inside the server. Row 250, for example, gets the amount
        // 312.50, the date 2000-01-03 (250 / 100 is 2 whole days) and period 10 (250 mod 12).
        Exec(*a,
             QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                     "INSERT INTO FILAS VALUES (:I, 'Empleado número ' || :I, :I * 1.25, DATEADD(:I / 100 DAY TO "
                     "DATE '2000-01-01'), 'Liquidación de haberes del período ' || MOD(:I, 12)); I = I + 1; END END")
                 .arg(rows));
        // The attachment that created the file is closed before the manager opens its own.
        a->Detach();
    }
    RegisterSecurityClasses();
    RegisterBackupClasses();
    TSystemDataManager manager(true);
    manager.DatabasePath = file;
    manager.UserName = "SYSDBA";
    if (!manager.Connect(true)) {
        std::fprintf(stderr, "sin conexión: %s\n", manager.LastError().toLocal8Bit().constData());
        return 1;
    }
    CreateSystemStructure(manager);
    UpdateClassStructure(TBackupConfig::StaticClass(), -1, &manager);
    // Runs what the structure updates left queued, before the configuration is saved.
    manager.RunDelayedQueries();
    {
        auto config = TBackupConfig::Load();
        config->BasicProperty("DESTINO")->SetAsString(folder);
        // The limit matches the five untimed runs below, so each timed backup meets a full folder
        // and its rotation has an old copy to deal with.
        config->BasicProperty("CANTIDAD_GUARDADA")->SetAsInteger(5);
        bool cancel = false;
        config->BeforeSave(cancel);
        if (!config->SaveObject()) {
            std::fprintf(stderr, "no se guardó la configuración: %s\n", manager.LastError().toLocal8Bit().constData());
            return 1;
        }
    }
    auto backup = SystemObjectFactory().Create<TBackupExecute>();
    try {
        for (int i = 0; i < 5; ++i) backup->Execute();  // five copies in the folder
        std::vector<double> whole, service;
        for (int i = 0; i < rounds; ++i) whole.push_back(Seconds([&] { backup->Execute(); }));
        // Only the service call is inside the clock. Each round writes to a new name and the file
        // is removed afterwards, so neither an existing file nor the deletion weighs on the
        // figure.
        for (int i = 0; i < rounds; ++i) {
            const QString out = dir.filePath(QString("servicio%1.fbk").arg(i));
            TFbBackupRequest request;
            request.login = manager.ConnectionParams();
            request.backupFile = out;
            service.push_back(Seconds([&] { FbServiceBackup(request); }));
            QFile::remove(out);
        }
        // This must come after the backup and service rounds, which use the manager's connection
        // data.
        manager.Connect(false);  // gbak opens the file alone
        std::vector<double> gbak;
        for (int i = 0; i < rounds; ++i) {
            const QString out = dir.filePath(QString("gbak%1.fbk").arg(i));
            // The time includes starting the child process. The wait has no limit, since a large
            // database may take longer than the default one; a failed exit code is printed but its
            // time still enters the median.
            gbak.push_back(Seconds([&] {
                QProcess p;
                p.start("gbak", {"-b", "-user", "SYSDBA", file, out});
                p.waitForFinished(-1);
                if (p.exitCode() != 0) std::fprintf(stderr, "gbak: %s\n", p.readAllStandardError().constData());
            }));
            QFile::remove(out);
        }
        const double w = Median(whole), s = Median(service), g = Median(gbak);
        std::printf("rows: %d\n", rows);
        std::printf("copies kept: %d\n", static_cast<int>(QDir(folder).entryList({"base_*.zip"}, QDir::Files).size()));
        std::printf("backup seconds: %.3f\n", w);
        std::printf("service backup seconds: %.3f\n", s);
        std::printf("gbak seconds: %.3f\n", g);
        // Above 1 means that the whole backup, with zip, reading back and rotation, takes longer
        // than gbak alone.
        std::printf("backup vs gbak ratio: %.2f\n", w / g);
        std::printf("service backup vs gbak ratio: %.2f\n", s / g);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fallo: %s\n", e.what());
        return 1;
    }
    return 0;
}
