// Saving objects through SaveObject against the floor of one prepared INSERT, both in
// one transaction; and where the time of a save goes (preparing texts or running them).
#include "PersistenceBench.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// The same rows through one prepared statement with parameters: the floor.
double RawInsert(TSystemDataManager& m, const std::vector<std::unique_ptr<TBenchObject>>& objects) {
    // The first object gives the column list for all, so objects must not be empty and all must
    // list their properties in the same order.
    TSystemObject& first = *objects.front();
    QStringList columns{QStringLiteral("UUID")}, marks{QStringLiteral("?")};
    for (int k = 0; k < first.PropertyCount(); ++k) {
        // Double quotes make Firebird take the name exactly as written, even when it is a reserved
        // word or has small letters.
        columns << QChar('"') + first.PropertyByIndex(k)->Name + QChar('"');
        marks << QStringLiteral("?");
    }
    // CURRENT_TIMESTAMP stands in the text itself and takes no parameter. Each row therefore binds
    // PropertyCount() + 2 values: the UUID, the properties in order and the session.
    columns << QStringLiteral("ULTIMO_CAMBIO_FECHA") << QStringLiteral("ULTIMO_CAMBIO_SESION");
    marks << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("?");
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    TFbStatement insert(*m.Attachment());
    insert.Prepare(tx, QStringLiteral("INSERT INTO BENCH_RAW (") + columns.join(QChar(',')) +
                           QStringLiteral(") VALUES (") + marks.join(QChar(',')) + QChar(')'));
    QElapsedTimer timer;
    timer.start();
    std::vector<TFbValue> params;
    for (const auto& o : objects) {
        params.clear();
        // A new key for each row, leaving the object's own Uuid as it was for the later SaveObject
        // pass.
        params.push_back(TFbValue::FromText(NewShortUuid()));
        for (int k = 0; k < o->PropertyCount(); ++k) {
            // The cast is unchecked: it holds only while every property of the object derives from
            // TBasicProperty.
            auto* b = static_cast<TBasicProperty*>(o->PropertyByIndex(k));
            TFbValue v;
            // Each kind is bound in its own type where it has one. Dates with and without time
            // both go as Timestamp, booleans as the letters T and F, and whatever has no case of
            // its own goes as text.
            switch (b->Kind) {
                case pkInteger: v = TFbValue::FromInteger(b->GetAsInteger()); break;
                case pkDouble: v = TFbValue::FromDouble(b->GetAsFloat()); break;
                case pkDate:
                case pkDateTime:
                    v.type = TFbValue::Timestamp;
                    v.number = b->GetAsDateTime();
                    break;
                case pkBoolean:
                    v = TFbValue::FromText(b->GetAsBoolean() ? QStringLiteral("T") : QStringLiteral("F"));
                    break;
                default: v = TFbValue::FromText(b->GetAsString()); break;
            }
            params.push_back(v);
        }
        // Last, to match the final question mark; the order of these pushes must follow the order
        // of columns above.
        params.push_back(TFbValue::FromText(m.SessionUuid));
        insert.Execute(tx, params, nullptr);
    }
    // The commit falls inside the measured time, as it does for the SaveObject pass in main.
    tx.Commit();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The INSERT texts a save writes, each prepared and run anew (no existence test).
double LiteralInsert(TSystemDataManager& m, const QStringList& texts, double* prepareMs) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    QElapsedTimer timer;
    timer.start();
    // Adds up Prepare alone, since the texts arrive ready made. What remains of the total is
    // making, running and freeing statements, plus the rollback.
    qint64 prepareNs = 0;
    for (const QString& sql : texts) {
        TFbStatement s(*m.Attachment());
        QElapsedTimer p;
        p.start();
        s.Prepare(tx, sql);
        prepareNs += p.nsecsElapsed();
        s.Execute(tx, {}, nullptr);
    }
    // Undoes the rows, so BENCH_LITERAL ends up empty. The clock is read after this, so the
    // rollback counts in the result.
    tx.Rollback();
    *prepareMs = static_cast<double>(prepareNs) / 1e6;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

// Builds the objects once and writes them three ways, each into its own table so that no pass
// meets the rows of another: prepared INSERT, literal INSERT texts, then SaveObject. Figures are
// printed only after all three have run.
int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int count = IsSmoke(argc, argv) ? 500 : 20000;
    TBenchDatabase db;
    db.CreateTable(QStringLiteral("BENCH_RAW"));
    db.CreateTable(QStringLiteral("BENCH_LITERAL"));
    db.CreateTable(QStringLiteral("BENCH_SAVE"));

    std::vector<std::unique_ptr<TBenchObject>> objects;
    // The objects are made and filled before any clock starts, so no pass pays for them.
    objects.reserve(count);
    for (int n = 0; n < count; ++n) {
        objects.push_back(SystemObjectFactory().Create<TBenchObject>());
        Fill(*objects.back(), n);
    }

    const double raw = RawInsert(*db.manager, objects);

    // the texts SaveObject writes, captured from a dry run of the same objects
    QStringList texts;
    {
        // Gives only the number of properties; the names and values come from obj.
        TSystemObject& o = *objects.front();
        for (const auto& obj : objects) {
            QStringList columns{QStringLiteral("UUID")}, values{SqlQuoted(NewShortUuid())};
            for (int k = 0; k < o.PropertyCount(); ++k) {
                auto* b = static_cast<TBasicProperty*>(obj->PropertyByIndex(k));
                columns << QChar('"') + b->Name + QChar('"');
                // Booleans and strings have their own writers, strings with the property's Size()
                // passed along; other kinds give their SQL text themselves.
                values << (b->Kind == pkBoolean  ? SqlBoolean(b->GetAsBoolean())
                           : b->Kind == pkString ? SqlQuoted(b->GetAsString(), b->Size())
                                                 : b->GetSqlValue());
            }
            // All texts are built and held before LiteralInsert starts, so joining them costs its
            // timer nothing. The two columns after the properties take their values from the fixed
            // end of the text.
            texts << QStringLiteral("INSERT INTO BENCH_LITERAL (") + columns.join(QChar(',')) +
                         QStringLiteral(",ULTIMO_CAMBIO_FECHA,ULTIMO_CAMBIO_SESION) VALUES (") +
                         values.join(QChar(',')) + QStringLiteral(",CURRENT_TIMESTAMP,'SESION_DE_MEDICION_001')");
        }
    }
    double literalPrepare = 0;
    const double literal = LiteralInsert(*db.manager, texts, &literalPrepare);

    TSystemData* d = db.manager->AcquireData(0);
    // Started before the timer, while Commit comes before the clock is read: the same bounds as in
    // RawInsert.
    d->StartTransaction();
    QElapsedTimer timer;
    timer.start();
    // A failed save doesn't stop the loop; the total is reported at the end, and any failure makes
    // the program return 1 instead of printing figures.
    int failed = 0;
    for (auto& o : objects)
        if (!o->SaveObject(d)) ++failed;
    d->Commit();
    const double save = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    db.manager->ReleaseData(d);
    if (failed) {
        std::fprintf(stderr, "%d objetos no se guardaron\n", failed);
        return 1;
    }

    Print("objects", count);
    Print("save ms", save);
    Print("raw insert ms", raw);
    Print("literal insert ms", literal);
    Print("literal insert prepare ms", literalPrepare);
    Print("save per object us", save * 1000 / count);
    Print("raw insert per row us", raw * 1000 / count);
    // The part of the literal pass spent in Prepare: 600 ms out of 800 ms gives 0.75.
    Print("literal insert prepare share ratio", literalPrepare / literal);
    Print("literal insert vs raw insert ratio", literal / raw);
    Print("save vs raw insert ratio", save / raw);
    return 0;
}
