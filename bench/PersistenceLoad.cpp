// Loading objects by UUID through LoadObject against the floor of one prepared SELECT
// run for every key, both inside one open transaction.
#include "PersistenceBench.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

// Saves and commits the objects first, then runs three timed passes over the same keys in the same
// order, each in a transaction of its own, and prints the figures at the end. A key that doesn't
// give exactly one row, or a failed load, ends the run with 1 and no figures.
int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int count = IsSmoke(argc, argv) ? 500 : 20000;
    TBenchDatabase db;
    db.CreateTable(QStringLiteral("BENCH_SAVE"));
    QStringList keys;
    {
        TSystemData* d = db.manager->AcquireData(0);
        d->StartTransaction();
        auto o = SystemObjectFactory().Create<TBenchObject>();
        // One object serves for every row; the fresh Uuid gives each save its own key, and keys
        // collects them for the passes below.
        for (int n = 0; n < count; ++n) {
            o->Uuid = NewShortUuid();
            Fill(*o, n);
            o->SaveObject(d);
            keys << o->Uuid;
        }
        // The passes below read in other transactions, which see these rows only once they are
        // committed.
        d->Commit();
        db.manager->ReleaseData(d);
    }

    // the floor: one prepared statement, every row read into values
    double raw = 0;
    {
        TFbTransaction tx(*db.manager->Attachment());
        tx.Start();
        TFbStatement select(*db.manager->Attachment());
        select.Prepare(tx, QStringLiteral("SELECT * FROM BENCH_SAVE WHERE UUID = ?"));
        std::vector<TFbRow> rows;
        QElapsedTimer timer;
        timer.start();
        for (const QString& key : keys) {
            // Emptied for each key, so that the size test below speaks of this key alone.
            rows.clear();
            select.Execute(tx, {TFbValue::FromText(key)}, &rows);
            if (rows.size() != 1) return 1;
        }
        raw = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        tx.Rollback();
    }

    // the texts LoadObject runs, each prepared and run anew: where the time goes
    double literal = 0, literalPrepare = 0;
    {
        TFbTransaction tx(*db.manager->Attachment());
        tx.Start();
        std::vector<TFbRow> rows;
        qint64 prepareNs = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QString& key : keys) {
            TFbStatement select(*db.manager->Attachment());
            QElapsedTimer p;
            p.start();
            // The text is put together inside the inner timer, so prepareNs holds quoting and
            // joining as well as Prepare.
            select.Prepare(tx, QStringLiteral("SELECT * FROM BENCH_SAVE WHERE UUID = ") + SqlQuoted(key) + QChar(' '));
            prepareNs += p.nsecsElapsed();
            rows.clear();
            select.Execute(tx, {}, &rows);
        }
        literal = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        literalPrepare = static_cast<double>(prepareNs) / 1e6;
        tx.Rollback();
    }

    double load = 0;
    {
        TSystemData* d = db.manager->AcquireData(0);
        d->StartTransaction();
        auto o = SystemObjectFactory().Create<TBenchObject>();
        QElapsedTimer timer;
        timer.start();
        for (const QString& key : keys) {
            // The same object takes in each row, so load holds no construction of objects.
            if (!o->LoadObject(key, d)) return 1;
        }
        load = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        db.manager->ReleaseData(d);
    }

    Print("objects", count);
    Print("load ms", load);
    Print("raw select ms", raw);
    Print("literal select ms", literal);
    Print("literal select prepare ms", literalPrepare);
    // Milliseconds times 1000 over the count gives microseconds: 400 ms for 20000 objects is 20 us
    // each.
    Print("load per object us", load * 1000 / count);
    Print("raw select per row us", raw * 1000 / count);
    Print("literal select prepare share ratio", literalPrepare / literal);
    Print("literal select vs raw select ratio", literal / raw);
    Print("load vs raw select ratio", load / raw);
    return 0;
}
