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

class NumberingTest : public TDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(UpdateClassStructure(TPrueba::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TComprobante::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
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

}  // namespace
}  // namespace tarvelo::test
