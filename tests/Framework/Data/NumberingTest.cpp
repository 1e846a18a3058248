// ctest-labels: data server
// Auto-numbers: the preview while an object is entered, the definitive draw under a
// row lock inside the saving transaction, and drawers on two connections at once.
#include <QThread>
#include <atomic>
#include <set>
#include <thread>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/TableGeneration.h"
#include "TestClasses.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// A number drawn per series: the key is the caption, a blank and the series.
class TComprobante : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TComprobante, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Comprobante");
        TableName = QStringLiteral("COMPROBANTES");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("SERIE"), 60);
        AddAutoIncrementalProperty(QStringLiteral("NUMERO"), false, 0, QString(), QStringLiteral("SERIE"));
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
    }
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

// A batch that holds its numbered tickets in a list, as a run holds its slips.
class TBoleta : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBoleta, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    TAutoIncrementalProperty* Numero() const {
        return static_cast<TAutoIncrementalProperty*>(PropertyByName(QStringLiteral("NUMERO")));
    }
};

class TLote : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TLote, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Lote");
        TableName = QStringLiteral("LOTES");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("NOMBRE"), 20);
        AddEmbededListProperty(QStringLiteral("BOLETAS"), QStringLiteral("LOTE"), TBoleta::StaticClass());
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
    }
    TEmbededListProperty* Boletas() const {
        return static_cast<TEmbededListProperty*>(PropertyByName(QStringLiteral("BOLETAS")));
    }
    // A new ticket made as a generation makes its items (no preview), named `nombre`.
    TBoleta& Nueva(const QString& nombre) {
        auto* b = static_cast<TBoleta*>(Boletas()->AddNew());
        b->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(nombre);
        return *b;
    }
    // The numbers of the tickets in list order.
    std::vector<qint64> Numeros() const {
        std::vector<qint64> numbers;
        for (int i = 0; i < Boletas()->GetCount(); ++i)
            numbers.push_back(static_cast<TBoleta*>(Boletas()->GetItem(i))->Numero()->GetAsInteger());
        return numbers;
    }
};

void TBoleta::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Boleta");
    TableName = QStringLiteral("BOLETAS");
    ClassVersion = 1;
    AddLinkedObjectProperty(QStringLiteral("LOTE"), TLote::StaticClass());
    AddStringProperty(QStringLiteral("NOMBRE"), 20);
    AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
}

class NumberingTest : public TDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(UpdateClassStructure(TPrueba::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TComprobante::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TLote::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TBoleta::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
    }
    // The tickets' stored numbers in the order of their names.
    QStringList Stored(const QString& lote) {
        return db.Column(
            QStringLiteral("SELECT NOMBRE || '=' || NUMERO FROM BOLETAS WHERE LOTE = '%1' AND ESTADO = 'A' ORDER BY "
                           "NOMBRE")
                .arg(lote));
    }
    // The statements sent since the last call that read or write the sequences.
    QStringList SequenceStatements() {
        QStringList found;
        for (const auto& st : db.Statements())
            if (st.sql.contains(QStringLiteral("NUMERACION"))) found << st.sql;
        db.ForgetStatements();
        return found;
    }
    std::unique_ptr<TPrueba> Entered() {
        auto o = SystemObjectFactory().Create<TPrueba>();
        o->InitNewObject();
        return o;
    }
    QStringList Sequence(const QString& key) {
        return db.Column(
            QStringLiteral("SELECT NUMERO || '|' || CONFIGURABLE FROM NUMERACION WHERE CLAVE = '%1'").arg(key));
    }
};

TEST_F(NumberingTest, TheFirstObjectOfANewKeyPreviewsOneAndDrawsItWhenSaved) {
    auto o = Entered();
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 1);
    EXPECT_FALSE(o->P("NUMERO")->IsModified());
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")), QStringList{QStringLiteral("0|T")}) << "the preview made the row";
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 1);
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")), QStringList{QStringLiteral("1|T")});
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NUMERO FROM PRUEBAS")), QStringLiteral("1"));
}

TEST_F(NumberingTest, APreviewIsAProposalTheSaveDrawsTheNextFreeNumber) {
    Entered();  // creates the sequence
    db.Exec(QStringLiteral("UPDATE NUMERACION SET NUMERO = 14 WHERE CLAVE = 'Prueba'"));
    auto first = Entered();
    auto second = Entered();
    EXPECT_EQ(first->P("NUMERO")->GetAsInteger(), 15);
    EXPECT_EQ(second->P("NUMERO")->GetAsInteger(), 15);
    ASSERT_TRUE(first->SaveObject());
    ASSERT_TRUE(second->SaveObject());
    EXPECT_EQ(first->P("NUMERO")->GetAsInteger(), 15);
    EXPECT_EQ(second->P("NUMERO")->GetAsInteger(), 16);
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")), QStringList{QStringLiteral("16|T")});
}

TEST_F(NumberingTest, ATypedNumberIsSavedAsTypedAndLeavesTheSequence) {
    auto o = Entered();
    o->P("NUMERO")->SetAsFloat(100);
    EXPECT_TRUE(o->P("NUMERO")->IsModified());
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NUMERO FROM PRUEBAS")), QStringLiteral("100"));
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")), QStringList{QStringLiteral("0|T")});
}

TEST_F(NumberingTest, ChangingTheKeyPropertyPreviewsTheOtherSeries) {
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('S1', "
                       "'Comprobante A', 7, 'A', 'F')"));
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('S2', "
                       "'Comprobante B', 41, 'A', 'F')"));
    auto o = SystemObjectFactory().Create<TComprobante>();
    o->InitNewObject();
    o->P("SERIE")->SetAsString(QStringLiteral("A"));
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 8);
    o->P("SERIE")->SetAsString(QStringLiteral("B"));
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 42);
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(Sequence(QStringLiteral("Comprobante B")), QStringList{QStringLiteral("42|F")});
    EXPECT_EQ(Sequence(QStringLiteral("Comprobante A")), QStringList{QStringLiteral("7|F")});
}

TEST_F(NumberingTest, KeysAreCutToFiftyCharacters) {
    auto o = SystemObjectFactory().Create<TComprobante>();
    o->InitNewObject();
    o->P("SERIE")->SetAsString(QString(60, QChar('X')));
    const QString key = (QStringLiteral("Comprobante ") + QString(60, QChar('X'))).left(50);
    EXPECT_EQ(Sequence(key), QStringList{QStringLiteral("0|F")});
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(Sequence(key), QStringList{QStringLiteral("1|F")});
}

TEST_F(NumberingTest, ADrawWhoseLockedReadFailsStopsTheSaveAndAddsNoSequenceRow) {
    auto o = Entered();
    db.Exec(QStringLiteral("ALTER TABLE NUMERACION DROP ESTADO"));  // every read of the sequence now fails
    db.Reconnect();
    shell.Clear();
    EXPECT_FALSE(o->SaveObject());
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NUMERACION")), 1);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), 0);
    EXPECT_TRUE(db.Manager().LastError().contains(QStringLiteral("Prueba"))) << db.Manager().LastError().toStdString();
    // a preview that cannot read the sequence proposes the start but creates no row
    auto other = Entered();
    EXPECT_EQ(other->P("NUMERO")->GetAsInteger(), 1);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NUMERACION")), 1);
}

// A drawer that finds the sequence locked waits for the other's commit and then
// draws the next number.
TEST_F(NumberingTest, ASecondDrawerWaitsForTheFirstAndGetsTheNextNumber) {
    Entered();
    auto first = db.Connect();
    auto second = db.Connect();
    auto a = SystemObjectFactory().Create<TPrueba>();
    auto b = SystemObjectFactory().Create<TPrueba>();
    auto* na = static_cast<TAutoIncrementalProperty*>(a->PropertyByName(QStringLiteral("NUMERO")));
    auto* nb = static_cast<TAutoIncrementalProperty*>(b->PropertyByName(QStringLiteral("NUMERO")));
    TSystemData* da = first->AcquireData(0);
    DrawNextNumber(*na, *da);  // holds the lock until it commits
    std::atomic<bool> drawn{false};
    std::thread other([&] {
        TSystemData* db2 = second->AcquireData(0);
        DrawNextNumber(*nb, *db2);
        drawn = true;
        EXPECT_TRUE(db2->Commit());
        second->ReleaseData(db2);
    });
    QThread::msleep(300);
    EXPECT_FALSE(drawn) << "the second drawer must wait for the lock";
    EXPECT_TRUE(da->Commit());
    first->ReleaseData(da);
    other.join();
    EXPECT_EQ(na->GetAsInteger(), 1);
    EXPECT_EQ(nb->GetAsInteger(), 2);
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")), QStringList{QStringLiteral("2|T")});
}

// Two workstations draw the same sequence at the same time: each waits for the
// other's lock instead of failing, and no number is given twice.
TEST_F(NumberingTest, TwoConnectionsDrawingAtOnceNeverGetTheSameNumber) {
    Entered();  // the sequence exists, as after any first preview
    constexpr int kPerConnection = 25;
    std::vector<std::unique_ptr<TSystemDataManager>> managers;
    managers.push_back(db.Connect());
    managers.push_back(db.Connect());
    std::vector<std::vector<qint64>> drawn(2);
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    auto worker = [&](int w) {
        TSystemDataManager& m = *managers[w];
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kPerConnection; ++i) {
            auto o = SystemObjectFactory().Create<TPrueba>();
            auto* n = static_cast<TAutoIncrementalProperty*>(o->PropertyByName(QStringLiteral("NUMERO")));
            n->SetOldValue(n->Value());  // entered and left as proposed
            n->LastNumber = n->GetAsFloat();
            TSystemData* d = m.AcquireData(0);
            d->StartTransaction();
            // some work after the draw keeps the lock held a while
            const bool saved = o->SaveObject(d) && d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET CANTIDAD = 1 WHERE "
                                                                                "UUID = '%1'")
                                                                     .arg(o->Uuid)) == 1;
            QThread::msleep(2);
            if (!saved || !d->Commit()) ++failures;
            m.ReleaseData(d);
            drawn[w].push_back(n->GetAsInteger());
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    std::set<qint64> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    EXPECT_EQ(all.size(), 2u * kPerConnection) << "a number was given twice";
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kPerConnection);
    EXPECT_EQ(Sequence(QStringLiteral("Prueba")),
              QStringList{QString::number(2 * kPerConnection) + QStringLiteral("|T")});
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM PRUEBAS")), 2 * kPerConnection);
}

// A list's new items take consecutive numbers in list order, drawn for the whole list by
// one statement; an item with a typed number or a stored one draws none, and the next
// save goes on after the block.
TEST_F(NumberingTest, AListsNewItemsTakeOneBlockOfConsecutiveNumbersInListOrder) {
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('SB', 'Boleta', 40, "
                       "'A', 'T')"));
    auto lote = SystemObjectFactory().Create<TLote>();
    lote->InitNewObject();
    lote->Uuid = QStringLiteral("L1");
    lote->Nueva(QStringLiteral("a"));
    lote->Nueva(QStringLiteral("b"));
    lote->Nueva(QStringLiteral("c")).Numero()->SetAsFloat(500);  // typed
    auto* d = static_cast<TBoleta*>(lote->Boletas()->AddNew());  // entered: the preview proposes 41
    d->InitNewObject();
    d->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("d"));
    lote->Nueva(QStringLiteral("e"));
    SequenceStatements();
    ASSERT_TRUE(lote->SaveObject()) << db.Manager().LastError().toStdString();
    const QStringList drawn = SequenceStatements();
    ASSERT_EQ(drawn.size(), 1) << drawn.join(QChar('\n')).toStdString();
    EXPECT_EQ(drawn[0],
              QStringLiteral("UPDATE NUMERACION SET NUMERO=NUMERO+4 WHERE CLAVE='Boleta' AND ESTADO = 'A' ROWS 1 "
                             "RETURNING NUMERO,UUID"));
    EXPECT_EQ(lote->Numeros(), (std::vector<qint64>{41, 42, 500, 43, 44}));
    EXPECT_EQ(Stored(QStringLiteral("L1")), QStringList({"a=41", "b=42", "c=500", "d=43", "e=44"}));
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")), QStringList{QStringLiteral("44|T")});

    // saved again with one item more: the stored ones keep their numbers
    lote->AcceptChanges();
    lote->Nueva(QStringLiteral("f"));
    static_cast<TBoleta*>(lote->Boletas()->GetItem(0))->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString("a2");
    ASSERT_TRUE(lote->SaveObject());
    EXPECT_EQ(Stored(QStringLiteral("L1")), QStringList({"a2=41", "b=42", "c=500", "d=43", "e=44", "f=45"}));
    EXPECT_EQ(SequenceStatements().size(), 1);

    // another batch goes on after it; a lone object draws as always
    auto otro = SystemObjectFactory().Create<TLote>();
    otro->InitNewObject();
    otro->Uuid = QStringLiteral("L2");
    for (const char* nombre : {"x", "y", "z"}) otro->Nueva(QString::fromLatin1(nombre));
    ASSERT_TRUE(otro->SaveObject());
    EXPECT_EQ(Stored(QStringLiteral("L2")), QStringList({"x=46", "y=47", "z=48"}));
    auto suelta = SystemObjectFactory().Create<TBoleta>();
    suelta->InitNewObject();
    ASSERT_TRUE(suelta->SaveObject());
    EXPECT_EQ(suelta->Numero()->GetAsInteger(), 49);
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")), QStringList{QStringLiteral("49|T")});
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NUMERACION WHERE CLAVE = 'Boleta'")), 1);
}

// A block of a sequence no row holds yet creates the row; a save that fails gives the
// whole block back: the items are unnumbered again and the next save draws the same.
TEST_F(NumberingTest, AFailedSaveGivesTheBlockBackAndANewSequenceStartsAfterItsStart) {
    auto lote = SystemObjectFactory().Create<TLote>();
    lote->InitNewObject();
    lote->Uuid = QStringLiteral("L1");
    for (const char* nombre : {"a", "b", "c"}) lote->Nueva(QString::fromLatin1(nombre));
    // the last one's row is refused when its turn comes, after the others were written
    db.Exec(QStringLiteral("ALTER TABLE BOLETAS ADD CONSTRAINT BOLETAS_SIN_FALLA CHECK (NOMBRE <> 'falla')"));
    db.Reconnect();
    lote->Nueva(QStringLiteral("falla"));
    shell.Clear();
    EXPECT_FALSE(lote->SaveObject());
    EXPECT_EQ(lote->Numeros(), (std::vector<qint64>{0, 0, 0, 0}));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NUMERACION WHERE CLAVE = 'Boleta'")), 0);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM BOLETAS")), 0);
    EXPECT_TRUE(db.Manager().LastError().contains(QStringLiteral("BOLETAS_SIN_FALLA")))
        << db.Manager().LastError().toStdString();

    static_cast<TBoleta*>(lote->Boletas()->GetItem(3))->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString("d");
    ASSERT_TRUE(lote->SaveObject()) << db.Manager().LastError().toStdString();
    EXPECT_EQ(Stored(QStringLiteral("L1")), QStringList({"a=1", "b=2", "c=3", "d=4"}));
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")), QStringList{QStringLiteral("4|T")});
}

// Numbers of a block that no save took go back to the sequence, whose row is still
// locked; a draw after the block goes on from the sequence.
TEST_F(NumberingTest, NumbersOfABlockNoDrawTookGoBackToTheSequence) {
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('SB', 'Boleta', 10, "
                       "'A', 'T')"));
    auto a = SystemObjectFactory().Create<TBoleta>();
    auto b = SystemObjectFactory().Create<TBoleta>();
    auto c = SystemObjectFactory().Create<TBoleta>();
    TDataScope scope(nullptr);
    TSystemData& data = *scope;
    data.StartTransaction();
    {
        TNumberBlockDraw block(data);
        for (int k = 0; k < 3; ++k) block.Count(*a->Numero());
        block.Draw();
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NUMERACION WHERE CLAVE = 'Boleta'")), 1);
        DrawNextNumber(*a->Numero(), data);
        QString error;
        ASSERT_TRUE(block.Finish(error)) << error.toStdString();
    }
    DrawNextNumber(*b->Numero(), data);
    ASSERT_TRUE(data.Commit());
    EXPECT_EQ(a->Numero()->GetAsInteger(), 11);
    EXPECT_EQ(b->Numero()->GetAsInteger(), 12);
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")), QStringList{QStringLiteral("12|T")});

    // a block left without Finish (a save that failed) is let go: later draws read the row
    data.StartTransaction();
    {
        TNumberBlockDraw block(data);
        block.Count(*c->Numero());
        block.Draw();
    }
    data.Rollback();
    DrawNextNumber(*c->Numero(), data);
    ASSERT_TRUE(data.Commit());
    EXPECT_EQ(c->Numero()->GetAsInteger(), 13);
}

// A batch whose sequence another workstation's batch holds waits for that save's commit,
// then takes the block after the other's.
TEST_F(NumberingTest, ASecondBatchWaitsForTheFirstsCommitAndTakesTheNextBlock) {
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('SB', 'Boleta', 0, "
                       "'A', 'T')"));
    auto first = db.Connect();
    auto second = db.Connect();
    auto a = SystemObjectFactory().Create<TLote>();
    auto b = SystemObjectFactory().Create<TLote>();
    for (const char* nombre : {"a1", "a2", "a3"}) a->Nueva(QString::fromLatin1(nombre));
    for (const char* nombre : {"b1", "b2"}) b->Nueva(QString::fromLatin1(nombre));
    TSystemData* da = first->AcquireData(0);
    da->StartTransaction();
    ASSERT_TRUE(a->SaveObject(da));  // holds the sequence until it commits
    std::atomic<bool> saved{false};
    std::thread other([&] {
        TSystemData* d = second->AcquireData(0);
        d->StartTransaction();
        EXPECT_TRUE(b->SaveObject(d)) << second->LastError().toStdString();
        saved = true;
        EXPECT_TRUE(d->Commit());
        second->ReleaseData(d);
    });
    QThread::msleep(300);
    EXPECT_FALSE(saved) << "the second batch must wait for the lock";
    EXPECT_TRUE(da->Commit());
    first->ReleaseData(da);
    other.join();
    EXPECT_EQ(a->Numeros(), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(b->Numeros(), (std::vector<qint64>{4, 5}));
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")), QStringList{QStringLiteral("5|T")});
}

// Two workstations save batches of new items at the same time: each batch's block waits
// for the other's lock, every number is given once, and each batch's numbers follow one
// another in list order.
TEST_F(NumberingTest, TwoConnectionsSavingBatchesAtOnceGetDisjointBlocks) {
    constexpr int kBatches = 6;
    constexpr int kItems = 40;
    db.Exec(
        QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('SB', 'Boleta', 0, "
                       "'A', 'T')"));
    std::vector<std::unique_ptr<TSystemDataManager>> managers;
    managers.push_back(db.Connect());
    managers.push_back(db.Connect());
    std::vector<std::vector<std::vector<qint64>>> drawn(2);
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    auto worker = [&](int w) {
        TSystemDataManager& m = *managers[w];
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int i = 0; i < kBatches; ++i) {
            auto lote = SystemObjectFactory().Create<TLote>();
            lote->IsNew = true;
            for (int k = 0; k < kItems; ++k) lote->Nueva(QStringLiteral("%1-%2-%3").arg(w).arg(i).arg(k));
            TSystemData* d = m.AcquireData(0);
            d->StartTransaction();
            const bool saved = lote->SaveObject(d);
            QThread::msleep(5);  // the lock held a while, as by the rest of a run's save
            if (!saved || !d->Commit()) ++failures;
            m.ReleaseData(d);
            drawn[w].push_back(lote->Numeros());
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    std::set<qint64> all;
    for (const auto& batches : drawn)
        for (const std::vector<qint64>& batch : batches) {
            ASSERT_EQ(batch.size(), static_cast<std::size_t>(kItems));
            for (int k = 0; k < kItems; ++k) EXPECT_EQ(batch[k], batch[0] + k) << "a batch's numbers are one block";
            all.insert(batch.begin(), batch.end());
        }
    EXPECT_EQ(all.size(), 2u * kBatches * kItems) << "a number was given twice";
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kBatches * kItems);
    EXPECT_EQ(Sequence(QStringLiteral("Boleta")),
              QStringList{QString::number(2 * kBatches * kItems) + QStringLiteral("|T")});
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(DISTINCT NUMERO) FROM BOLETAS")), 2 * kBatches * kItems);
}

}  // namespace
}  // namespace tarvelo::test
