// ctest-labels: data server
// Objects in their tables: every scalar and binary kind saved and read back, the
// INSERT and UPDATE texts, increments, logical deletion, a failed save, grid rows and
// column totals.
#include <QMap>
#include <chrono>
#include <future>
#include <thread>
#include <QRandomGenerator>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/TableGeneration.h"
#include "TestClasses.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// Each test starts under this session, which must then appear in ULTIMO_CAMBIO_SESION of the rows
// saved. It has 22 characters, the length of a generated key.
const QString kSession = QStringLiteral("SESION_PRUEBA_00000001");

// Stands in for a grid and keeps the written cells by column and row, so a test can also see which
// cells were left alone.
class TGridCells : public IStringGrid {
public:
    void SetCell(int column, int row, const QString& text) override { cells[{column, row}] = text; }
    // A cell that was never written gives the marker text, which keeps it apart from one written
    // with an empty text.
    QString At(int column, int row = 0) const { return cells.value({column, row}, QStringLiteral("<sin escribir>")); }
    QMap<QPair<int, int>, QString> cells;
};

// Gives each test a table for TPrueba and a known session. New() and Load() build separate
// objects, so what a loaded object shows comes from the database and not from the object that was
// saved.
class PersistenceTest : public TDatabaseTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its table.
        ASSERT_TRUE(UpdateClassStructure(TPrueba::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
        db.Manager().SessionUuid = kSession;
    }
    std::unique_ptr<TPrueba> New() { return SystemObjectFactory().Create<TPrueba>(); }
    // Passing a key makes the factory read that row; New() passes none and gives an object still
    // marked as new.
    std::unique_ptr<TPrueba> Load(const QString& uuid) { return SystemObjectFactory().Create<TPrueba>(nullptr, uuid); }
    // The statements sent to the database that begin with a text.
    QStringList Statements(const QString& start) { return db.StatementsStartingWith(start); }
};

// The seed is fixed, so the bytes are the same in each run and a failure can be repeated. The
// array starts uninitialized and the loop writes every byte, with values from 0 to 255.
QByteArray RandomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20240229);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(generator.bounded(256));
    return bytes;
}

TEST_F(PersistenceTest, EveryScalarAndBinaryKindComesBackAsSaved) {
    QString memo;
    // Lines are added until the text reaches 100000 characters and the excess is then cut, so the
    // length is exact. The number in each line makes a lost or repeated piece visible.
    for (int i = 0; memo.size() < 100000; ++i) memo += QStringLiteral("Línea %1 de la señora Núñez\r\n").arg(i);
    memo.truncate(100000);
    const QByteArray photo = RandomBytes(1024 * 1024);
    // The size is given because the content holds zero bytes; without it the array would end at
    // the first one and keep only the a.
    const QByteArray file = QByteArray("a\0b\0c", 5);
    // A moment is days plus a fraction of a day, so date and time are simply added. The 250
    // milliseconds check that fractions of a second survive the trip.
    const TDateTime moment = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 250);

    auto o = New();
    o->InitNewObject();
    o->P("CODIGO")->SetAsString(QStringLiteral("C-01"));
    o->P("NOMBRE")->SetAsString(QStringLiteral("Peña ÑANDÚ"));
    o->P("EMAIL")->SetAsString(QStringLiteral("pena@example.com"));
    // These 180 letters take 360 bytes in UTF-8, so a length counted in bytes instead of
    // characters would show.
    o->P("DESCRIPCION")->SetAsString(QString(180, QChar(u'á')));
    o->P("CANTIDAD")->SetAsInteger(-42);
    o->P("IMPORTE")->SetAsFloat(1234.5678);
    o->P("ACTIVO")->SetAsBoolean(false);
    o->P("FECHA")->SetAsDate(EncodeDate(2024, 2, 29));
    o->P("MOMENTO")->SetAsDateTime(moment);
    o->P("NOTAS")->SetAsString(memo);
    o->P("TIPO")->SetAsChar(QChar('B'));
    o->P("HORA")->SetAsTime(EncodeTime(8, 30, 15));
    static_cast<TBinaryProperty*>(o->PropertyByName(QStringLiteral("FOTO")))->SetContent(photo);
    static_cast<TBinaryProperty*>(o->PropertyByName(QStringLiteral("ARCHIVO")))->SetContent(file);
    o->P("AVANCE")->SetAsInteger(3);
    o->P("SALDO")->SetAsFloat(10.5);
    // NUMERO and ESTADO were not set by hand: the first comes back below as 1, the first number
    // drawn, and the second as its default A.
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(o->afterSave, 1);
    EXPECT_EQ(o->afterCommit, 1);
    EXPECT_FALSE(o->IsNew);

    auto r = Load(o->Uuid);
    EXPECT_FALSE(r->IsNew);
    EXPECT_EQ(r->Uuid, o->Uuid);
    EXPECT_EQ(r->P("CODIGO")->GetAsString(), QStringLiteral("C-01"));
    EXPECT_EQ(r->P("NOMBRE")->GetAsString(), QStringLiteral("Peña ÑANDÚ"));
    EXPECT_EQ(r->P("EMAIL")->GetAsString(), QStringLiteral("pena@example.com"));
    EXPECT_EQ(r->P("DESCRIPCION")->GetAsString(), QString(180, QChar(u'á')));
    EXPECT_EQ(r->P("CANTIDAD")->GetAsInteger(), -42);
    EXPECT_DOUBLE_EQ(r->P("IMPORTE")->GetAsFloat(), 1234.5678);
    EXPECT_FALSE(r->P("ACTIVO")->GetAsBoolean());
    // False must come back as a value of its own, not as an empty property that merely reads as
    // false.
    EXPECT_FALSE(r->P("ACTIVO")->IsNull());
    EXPECT_DOUBLE_EQ(r->P("FECHA")->GetAsDate(), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(r->P("MOMENTO")->GetAsDateTime(), moment);
    EXPECT_EQ(r->P("NOTAS")->GetAsString().size(), 100000);
    EXPECT_EQ(r->P("NOTAS")->GetAsString(), memo);
    EXPECT_EQ(r->P("TIPO")->GetAsString(), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(r->P("HORA")->GetAsTime(), EncodeTime(8, 30, 15));
    EXPECT_EQ(r->P("AVANCE")->GetAsInteger(), 3);
    EXPECT_DOUBLE_EQ(r->P("SALDO")->GetAsFloat(), 10.5);
    EXPECT_EQ(r->P("NUMERO")->GetAsInteger(), 1);
    EXPECT_EQ(r->P("ESTADO")->GetAsString(), QStringLiteral("A"));
    auto* foto = static_cast<TBinaryProperty*>(r->PropertyByName(QStringLiteral("FOTO")));
    // This check has to come before GetStream(), which is the call that reads the blob.
    EXPECT_FALSE(foto->IsLoaded()) << "blobs are read on first access";
    // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of bytes.
    EXPECT_TRUE(foto->GetStream() == photo) << "the image comes back byte for byte";
    EXPECT_TRUE(static_cast<TBinaryProperty*>(r->PropertyByName(QStringLiteral("ARCHIVO")))->GetStream() == file);
    // Reading the blobs above filled the object further, and that must not count as a change.
    EXPECT_FALSE(r->IsModified());
    // the row's own columns
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ACTIVO FROM PRUEBAS")), QStringLiteral("F"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ULTIMO_CAMBIO_SESION FROM PRUEBAS")), kSession);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS WHERE ULTIMO_CAMBIO_FECHA IS NOT NULL AND "
                                      "ENVIADO = 'F'")),
              1);
}

// Zero stands for no date and no time, so it is stored as NULL. A boolean has no empty state in
// the table: once cleared it is written as 'F' and loads as a value that is not null.
TEST_F(PersistenceTest, ZeroDatesAndTimesAreWrittenAsNullAndABooleanNeverIs) {
    auto o = New();
    o->P("FECHA")->SetAsDate(0);
    o->P("MOMENTO")->SetAsDateTime(0);
    // Midnight is also zero, so in a time property it cannot be told from an empty one after
    // saving.
    o->P("HORA")->SetAsTime(0);
    o->P("ACTIVO")->Clear();
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS WHERE FECHA IS NULL AND MOMENTO IS NULL AND HORA IS "
                                "NULL AND ACTIVO = 'F'")),
        1);
    auto r = Load(o->Uuid);
    EXPECT_TRUE(r->P("FECHA")->IsNull());
    EXPECT_TRUE(r->P("HORA")->IsNull());
    EXPECT_FALSE(r->P("ACTIVO")->IsNull());
}

TEST_F(PersistenceTest, InsertCutsTextsAndSendsMemosAndBlobsAsParameters) {
    // Clearing the record here leaves only the statements of this save to count and compare.
    db.ForgetStatements();
    auto o = New();
    o->Uuid = QStringLiteral("UUID_DEL_INSERT_000001");
    // Sixteen letters for a column of ten: the text is cut to ABCDEFGHIJ and the save goes on
    // instead of failing.
    o->P("CODIGO")->SetAsString(QStringLiteral("ABCDEFGHIJKLMNOP"));
    // The quote must be doubled in the literal, and the colon inside it must not be taken for a
    // parameter such as :NOTAS.
    o->P("NOMBRE")->SetAsString(QStringLiteral("O'Brien: 10:30"));
    o->P("NOTAS")->SetAsString(QStringLiteral("memo"));
    o->P("NUMERO")->SetAsFloat(77);  // typed: nothing is drawn
    static_cast<TBinaryProperty*>(o->PropertyByName(QStringLiteral("FOTO")))->SetContent("jpg");
    ASSERT_TRUE(o->SaveObject());
    const QStringList inserts = Statements(QStringLiteral("INSERT"));
    ASSERT_EQ(inserts.size(), 1);
    // An insert names every stored column, with NULL for those without a value. ACTIVO goes as 'F'
    // and the increments AVANCE and SALDO as 0. FOTO is a parameter because it has content, while
    // the empty ARCHIVO is a plain NULL. ETIQUETA, which the grid test shows, is not a column and
    // does not appear.
    EXPECT_EQ(
        inserts[0],
        QStringLiteral("INSERT INTO PRUEBAS (UUID,\"CODIGO\",\"NOMBRE\",\"EMAIL\",\"DESCRIPCION\",\"CANTIDAD\","
                       "\"IMPORTE\",\"ACTIVO\",\"FECHA\",\"MOMENTO\",\"NOTAS\",\"TIPO\",\"HORA\",\"FOTO\",\"ARCHIVO\","
                       "\"NUMERO\",\"AVANCE\",\"SALDO\",\"ESTADO\",ULTIMO_CAMBIO_FECHA,ULTIMO_CAMBIO_SESION) VALUES "
                       "('UUID_DEL_INSERT_000001','ABCDEFGHIJ','O''Brien: 10:30',NULL,NULL,NULL,NULL,'F',NULL,"
                       "NULL,:NOTAS,NULL,NULL,:FOTO,NULL,77,0,0,'A',CURRENT_TIMESTAMP,'") +
            kSession + QStringLiteral("')"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CODIGO FROM PRUEBAS")), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM PRUEBAS")), QStringLiteral("O'Brien: 10:30"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOTAS FROM PRUEBAS")), QStringLiteral("memo"));
}

TEST_F(PersistenceTest, UpdateWritesOnlyTheModifiedColumns) {
    auto o = New();
    o->P("NOMBRE")->SetAsString(QStringLiteral("viejo"));
    o->P("CODIGO")->SetAsString(QStringLiteral("C"));
    ASSERT_TRUE(o->SaveObject());
    db.ForgetStatements();
    auto r = Load(o->Uuid);
    // The text has 59 characters and the column takes 50, so the update is expected to carry only
    // left(50).
    const QString longName = QStringLiteral("nuevo nombre que es bastante más largo que cincuenta letras");
    r->P("NOMBRE")->SetAsString(longName);
    r->P("NOTAS")->SetAsString(QStringLiteral("nota"));
    ASSERT_TRUE(r->SaveObject());
    const QStringList updates = Statements(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 1);
    // Besides the two changed columns only the change date and session are written. CODIGO is left
    // out, so a value another workstation stored there meanwhile would not be overwritten by an
    // old one.
    EXPECT_EQ(updates[0], QStringLiteral("UPDATE PRUEBAS SET \"NOMBRE\" = '") + longName.left(50) +
                              QStringLiteral("',\"NOTAS\" = :NOTAS, ULTIMO_CAMBIO_FECHA=CURRENT_TIMESTAMP, "
                                             "ULTIMO_CAMBIO_SESION='") +
                              kSession + QStringLiteral("' WHERE UUID = '") + o->Uuid + QChar('\''));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOTAS FROM PRUEBAS")), QStringLiteral("nota"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CODIGO FROM PRUEBAS")), QStringLiteral("C"));
}

// Having nothing to write counts as a successful save: it returns true, and the hooks after saving
// and after the commit still run once each.
TEST_F(PersistenceTest, AnUnchangedObjectRunsNoUpdateButItsHooksAndTheCommit) {
    auto o = New();
    ASSERT_TRUE(o->SaveObject());
    db.ForgetStatements();
    auto r = Load(o->Uuid);
    ASSERT_TRUE(r->SaveObject());
    EXPECT_TRUE(Statements(QStringLiteral("UPDATE")).isEmpty());
    EXPECT_EQ(r->afterSave, 1);
    EXPECT_EQ(r->afterCommit, 1);
}

// An increment is saved as the difference from its last accepted value, added by the database
// itself, so changes made by two workstations add up instead of one replacing the other.
TEST_F(PersistenceTest, IncrementsAddTheirDifferenceToWhatTheRowHoldsNow) {
    auto o = New();
    o->P("AVANCE")->SetAsInteger(5);
    o->P("SALDO")->SetAsFloat(10);
    ASSERT_TRUE(o->SaveObject());
    // Makes 5 and 10 the values from which the next differences are measured.
    o->AcceptChanges();
    db.Exec(QStringLiteral("UPDATE PRUEBAS SET AVANCE = 100, SALDO = 50"));  // another workstation
    db.ForgetStatements();
    o->P("AVANCE")->SetAsInteger(8);
    o->P("SALDO")->SetAsFloat(15);
    ASSERT_TRUE(o->SaveObject());
    const QStringList updates = Statements(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 1);
    // The differences are 8 - 5 = 3 and 15 - 10 = 5. Added to the 100 and 50 now in the row they
    // give 103 and 55; writing the object's own values would have left 8 and 15.
    EXPECT_TRUE(updates[0].contains(QStringLiteral("\"AVANCE\" = \"AVANCE\" + (3),\"SALDO\" = \"SALDO\" + (5)")))
        << updates[0].toStdString();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT AVANCE || '|' || SALDO FROM PRUEBAS")), QStringLiteral("103|55.0000"));
}

TEST_F(PersistenceTest, ObjectsWithoutKeyGetOneAndLoadingABlankKeyChangesNothing) {
    auto o = New();
    // Saving without a key must create one, and the object has to keep that same key, or it could
    // not find its row again.
    o->Uuid.clear();
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(o->Uuid.size(), 22);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT UUID FROM PRUEBAS")), o->Uuid);

    auto other = New();
    const QString uuid = other->Uuid;
    other->P("NOMBRE")->SetAsString(QStringLiteral("sin tocar"));
    // A key of blanks is turned away before anything is touched: the load returns false and the
    // object keeps its values and its key.
    EXPECT_FALSE(other->LoadObject(QStringLiteral("   ")));
    EXPECT_EQ(other->P("NOMBRE")->GetAsString(), QStringLiteral("sin tocar"));
    EXPECT_EQ(other->Uuid, uuid);

    // A well-formed key without a row also returns false, but here the object is reset: values go
    // back to their defaults, and it stays new under the key that was asked for.
    EXPECT_FALSE(other->LoadObject(QStringLiteral("NO_HAY_FILA_CON_ESTE_1")));
    EXPECT_TRUE(other->IsNew);
    EXPECT_TRUE(other->P("NOMBRE")->IsNull());
    EXPECT_EQ(other->P("ESTADO")->GetAsString(), QStringLiteral("A")) << "the declared default";
    EXPECT_EQ(other->Uuid, QStringLiteral("NO_HAY_FILA_CON_ESTE_1"));
}

// A fixed-width column pads a short key with spaces. If they stayed in the object, comparisons
// with DEFAULT would fail, so both ways of loading, by key and from an open data set, must give
// the trimmed key.
TEST_F(PersistenceTest, FixedShortKeysAreSeenTrimmedEverywhere) {
    auto o = New();
    o->Uuid = QStringLiteral("DEFAULT");
    o->P("NOMBRE")->SetAsString(QStringLiteral("configuración"));
    ASSERT_TRUE(o->SaveObject());
    auto r = Load(QStringLiteral("DEFAULT"));
    EXPECT_FALSE(r->IsNew);
    EXPECT_EQ(r->Uuid, QStringLiteral("DEFAULT"));
    TDataScope d(nullptr, 0, &db.Manager());
    d->OpenDts(0, QStringLiteral("SELECT * FROM PRUEBAS"));
    auto fromRow = New();
    // This fills the object from the current row of a data set that is already open, a different
    // path from Load().
    fromRow->LoadFromDataSet(0, *d);
    EXPECT_EQ(fromRow->Uuid, QStringLiteral("DEFAULT"));
    EXPECT_EQ(fromRow->P("NOMBRE")->GetAsString(), QStringLiteral("configuración"));
    // saved again it is found and updated, not inserted twice
    r->P("NOMBRE")->SetAsString(QStringLiteral("otra"));
    ASSERT_TRUE(r->SaveObject());
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), 1);
}

TEST_F(PersistenceTest, ARowCreatedMeanwhileIsUpdatedNotInsertedTwice) {
    auto first = New();
    auto second = New();
    // Both objects are new and share a key, so the second one still believes its row does not
    // exist when it is saved.
    second->Uuid = first->Uuid;
    ASSERT_TRUE(first->SaveObject());
    second->P("NOMBRE")->SetAsString(QStringLiteral("segundo"));
    ASSERT_TRUE(second->SaveObject());
    EXPECT_FALSE(second->IsNew);
    // Comparing the whole column proves two things at once: there is a single row, and it holds
    // the second name.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE FROM PRUEBAS")), QStringList{QStringLiteral("segundo")});
}

// Deleting leaves the row in place and sets its ESTADO to D.
TEST_F(PersistenceTest, DeletionIsLogicalAndCallsTheSoftDeleteHookOnce) {
    auto o = New();
    ASSERT_TRUE(o->SaveObject());
    o->AcceptChanges();
    // A session different from the one that saved the row shows that the deletion also stamps who
    // changed it last.
    db.Manager().SessionUuid = QStringLiteral("SESION_QUE_BORRA_00001");
    ASSERT_TRUE(o->DeleteObject());
    EXPECT_EQ(o->afterSoftDelete, 1);
    EXPECT_EQ(o->WindowMode, wmDelete);
    EXPECT_EQ(db.Column(QStringLiteral("SELECT ESTADO || '|' || ULTIMO_CAMBIO_SESION FROM PRUEBAS")),
              QStringList{QStringLiteral("D|SESION_QUE_BORRA_00001")});
    // deleting an already deleted object does not call the hook again
    o->AcceptChanges();
    // The call still succeeds on an object whose state is already D; only the hook is held back,
    // so its count stays at 1.
    ASSERT_TRUE(o->DeleteObject());
    EXPECT_EQ(o->afterSoftDelete, 1);
}

// Data objects of one manager work in a shared transaction, so a failed save cannot undo just its
// own part: what others had pending there is lost as well.
TEST_F(PersistenceTest, AFailedSaveRollsBackEverythingPendingAndReportsIt) {
    db.Exec(QStringLiteral("CREATE TABLE OTRA (ID INTEGER)"));
    TSystemData* other = db.Manager().AcquireData(0);
    // This insert has nothing to do with the object and is left uncommitted, to see what the
    // failed save does to it.
    other->ExecDts(0, QStringLiteral("INSERT INTO OTRA VALUES (1)"));
    auto o = New();
    o->P("IMPORTE")->SetAsFloat(1e20);  // does not fit the column
    EXPECT_FALSE(o->SaveObject());
    EXPECT_EQ(o->afterSave, 0);
    EXPECT_EQ(o->afterCommit, 0);
    EXPECT_FALSE(other->InTransaction()) << "the shared transaction was rolled back";
    db.Manager().ReleaseData(other);
    // The pending row is gone together with the failed one, although its own insert had worked.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM OTRA")), 0);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), 0);
    EXPECT_FALSE(db.Manager().LastError().isEmpty());
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Error al guardar Prueba: ")));

    // the same inside a caller's unit of work: the caller learns it and nothing is left
    TDataScope d(nullptr, 0, &db.Manager());
    d->StartTransaction();
    auto good = New();
    // With the caller's data and its transaction already open, the save writes but does not
    // commit, so the hook that follows a commit is not called.
    ASSERT_TRUE(good->SaveObject(d.get()));
    EXPECT_TRUE(d->InTransaction()) << "the caller commits";
    EXPECT_EQ(good->afterCommit, 0);
    // The object still holds 1e20 and fails again. This rolls back the caller's whole transaction,
    // so the row of the good object disappears too. After a false result the caller has no open
    // transaction left and must start its unit of work again.
    EXPECT_FALSE(o->SaveObject(d.get()));
    EXPECT_FALSE(d->InTransaction());
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), 0);
}

// With handleSave on, the class takes over the writing, so no row reaches PRUEBAS. What surrounds
// the writing still happens: the number is drawn, both hooks run, and the counter is committed in
// NUMERACION.
TEST_F(PersistenceTest, AClassThatSavesItselfStillDrawsItsNumbersAndCommits) {
    auto o = New();
    o->handleSave = true;
    o->InitNewObject();
    ASSERT_TRUE(o->SaveObject());
    EXPECT_EQ(o->afterSave, 1);
    EXPECT_EQ(o->afterCommit, 1);
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 1);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NUMERO FROM NUMERACION WHERE CLAVE = 'Prueba'")), QStringLiteral("1"));
}

TEST_F(PersistenceTest, ALoadRollsBackOnlyATransactionItStarted) {
    auto o = New();
    ASSERT_TRUE(o->SaveObject());
    db.Exec(QStringLiteral("CREATE TABLE OTRA (ID INTEGER)"));
    TSystemData* writer = db.Manager().AcquireData(0);
    // Leaves a transaction open with work in it before the load, which must then read inside it
    // without ending it.
    writer->ExecDts(0, QStringLiteral("INSERT INTO OTRA VALUES (1)"));
    auto r = Load(o->Uuid);
    EXPECT_FALSE(r->IsNew);
    EXPECT_TRUE(writer->InTransaction()) << "the writer's pending work survives the load";
    EXPECT_TRUE(writer->Commit());
    db.Manager().ReleaseData(writer);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM OTRA")), 1);

    TDataScope d(nullptr, 0, &db.Manager());
    auto again = New();
    // Here no transaction was open on the data passed in, so the load has to start one and must
    // not leave it open behind it.
    again->LoadObject(o->Uuid, d.get());
    EXPECT_FALSE(d->InTransaction()) << "the load started it, the load ended it";
}

TEST_F(PersistenceTest, BlobsAreReadOnFirstAccessAndWrittenOnlyWhenChanged) {
    auto o = New();
    static_cast<TBinaryProperty*>(o->PropertyByName(QStringLiteral("FOTO")))->SetContent("primera");
    ASSERT_TRUE(o->SaveObject());
    db.ForgetStatements();
    auto r = Load(o->Uuid);
    auto* foto = static_cast<TBinaryProperty*>(r->PropertyByName(QStringLiteral("FOTO")));
    EXPECT_EQ(foto->GetStream(), QByteArray("primera"));
    // The list must match exactly: the photo is read by one statement of its own, for its one
    // column, and only once it is asked for.
    EXPECT_EQ(Statements(QStringLiteral("SELECT \"FOTO\"")),
              QStringList(QStringLiteral("SELECT \"FOTO\" FROM PRUEBAS WHERE UUID='") + r->Uuid + QChar('\'')));
    foto->SetContent("segunda");
    ASSERT_TRUE(r->SaveObject());
    // value(0) gives an empty text when no update was recorded, so the check fails cleanly instead
    // of reading past the end of the list.
    EXPECT_TRUE(Statements(QStringLiteral("UPDATE")).value(0).contains(QStringLiteral("\"FOTO\" = :FOTO,")));
    // Takes the second photo as the accepted state, so the next save has only the removal to
    // write.
    r->AcceptChanges();
    // Empty content means no blob: the update writes NULL directly instead of sending an empty
    // parameter.
    foto->SetContent(QByteArray());
    ASSERT_TRUE(r->SaveObject());
    EXPECT_TRUE(Statements(QStringLiteral("UPDATE")).value(1).contains(QStringLiteral("\"FOTO\" = NULL,")));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS WHERE FOTO IS NULL")), 1);
}

TEST_F(PersistenceTest, GridRowsShowEachKindAsTheOperatorReadsIt) {
    auto o = New();
    o->P("CODIGO")->SetAsString(QStringLiteral("C-01"));
    o->P("NOMBRE")->SetAsString(QStringLiteral("Peña"));
    o->P("CANTIDAD")->SetAsInteger(1234567);
    o->P("IMPORTE")->SetAsFloat(1234.567);
    o->P("ACTIVO")->SetAsBoolean(true);
    o->P("FECHA")->SetAsDate(EncodeDate(2024, 2, 29));
    o->P("MOMENTO")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30));
    o->P("NOTAS")->SetAsString(QStringLiteral("uno\r\ndos"));
    o->P("TIPO")->SetAsChar(QChar('B'));
    o->P("NUMERO")->SetAsFloat(15);
    ASSERT_TRUE(o->SaveObject());
    auto r = Load(o->Uuid);
    // 1.25 days are 30 hours, and the grid must show 30:00 instead of starting again at 06:00. The
    // value is set after loading because it could not have come from the table.
    r->P("HORA")->SetAsTime(1.25);  // thirty hours (a time column keeps only the hour of the day)
    // One object gives the layout, with its columns and visibility, and another gives the values.
    // FillGridRow is called on the first and receives the second, so many rows can share one
    // layout.
    auto layout = New();
    // Each property takes its own index as its column, which lets the checks below find a cell
    // with IndexOfProperty().
    for (int i = 0; i < layout->PropertyCount(); ++i) layout->PropertyByIndex(i)->SetColumnIndex(i);
    // A column that no property uses, so the key does not fall on another cell.
    layout->UuidColumn = 30;
    TGridCells grid;
    layout->FillGridRow(grid, 4, nullptr, nullptr, r.get());
    // Numbers use a dot for thousands and a comma for decimals, and 1234.567 is rounded to two
    // places. A line break becomes a slash, and the letter of TIPO its description. EMAIL is
    // written as an empty text, whereas ESTADO is hidden and FOTO is a blob, and neither cell is
    // written at all.
    const struct {
        const char* property;
        const char* text;
    } cells[] = {
        {"CODIGO", "C-01"},
        {"NOMBRE", "Peña"},
        {"EMAIL", ""},
        {"CANTIDAD", "1.234.567"},
        {"IMPORTE", "$ 1.234,57"},
        {"ACTIVO", "SI"},
        {"FECHA", "29/02/2024"},
        {"MOMENTO", "29/02/2024 13:45:30"},
        {"NOTAS", "uno / dos"},
        {"TIPO", "Baja"},
        {"HORA", "30:00"},
        {"NUMERO", "15"},
        {"ETIQUETA", "Peña"},
        {"SALDO", "0,00"},
        {"ESTADO", "<sin escribir>"},
        {"FOTO", "<sin escribir>"},
    };
    for (const auto& c : cells) {
        const int column = layout->IndexOfProperty(layout->PropertyByName(QString::fromLatin1(c.property)));
        EXPECT_EQ(grid.At(column, 4), QString::fromUtf8(c.text)) << c.property;
    }
    EXPECT_EQ(grid.At(30, 4), r->Uuid);

    // hidden but included, shown but excluded, and a display event
    const int estado = layout->IndexOfProperty(layout->PropertyByName(QStringLiteral("ESTADO")));
    const int nombre = layout->IndexOfProperty(layout->PropertyByName(QStringLiteral("NOMBRE")));
    const int codigo = layout->IndexOfProperty(layout->PropertyByName(QStringLiteral("CODIGO")));
    // These lists overrule the layout by property name for this one call; the visibility set in
    // the class does not change.
    const QStringList include{QStringLiteral("ESTADO")}, exclude{QStringLiteral("NOMBRE")};
    // The event is set on the object that holds the values, not on the layout, and its text
    // replaces the normal one.
    r->PropertyByName(QStringLiteral("CODIGO"))->SetOnGetDisplayText([](const TValue& v, QString& text) {
        text = QStringLiteral("[") + v.AsString() + QChar(']');
    });
    // A fresh grid is needed here: NOMBRE was written in the first one, and its old text would
    // hide whether it was skipped this time.
    TGridCells other;
    layout->FillGridRow(other, 0, &include, &exclude, r.get());
    EXPECT_EQ(other.At(estado), QStringLiteral("Activo"));
    EXPECT_EQ(other.At(nombre), QStringLiteral("<sin escribir>"));
    EXPECT_EQ(other.At(codigo), QStringLiteral("[C-01]"));
    // a class that fills its grid itself still gets the hidden values as display text
    layout->OnFillGrid = [](QObject*) {};
    TGridCells filled;
    layout->FillGridRow(filled, 0, nullptr, nullptr, r.get());
    EXPECT_EQ(filled.At(estado), QStringLiteral("Activo"));
    EXPECT_FALSE(layout->HasAnyState());
}

TEST_F(PersistenceTest, ColumnTotalsCountAndSum) {
    auto o = New();
    o->AddSumary(QStringLiteral("CODIGO"), skCount);
    o->AddSumary(QStringLiteral("IMPORTE"), skSum);
    // The total belongs to the column NOMBRE but adds up another property, CANTIDAD, so a text
    // column can carry a numeric total.
    o->AddSumary(QStringLiteral("NOMBRE"), skSum, QStringLiteral("CANTIDAD"));
    o->AddSumary(QStringLiteral("HORA"), skSum);
    const struct {
        double importe;
        int cantidad;
        double hora;
    } rows[] = {{10.25, 2, 0.5}, {100, -1, 0.25}, {0.5, 3, 0}};
    // The same object is refilled for each row and nothing is saved. AccumulateSumaries() adds the
    // values it holds at that moment, so it has to be called once per row, after they are set.
    for (const auto& row : rows) {
        o->P("IMPORTE")->SetAsFloat(row.importe);
        o->P("CANTIDAD")->SetAsInteger(row.cantidad);
        o->P("HORA")->SetAsDateTime(row.hora);
        o->AccumulateSumaries();
    }
    // The count goes up by one per row. The sums are 10.25 + 100 + 0.5 = 110.75 for IMPORTE, 2 - 1
    // + 3 = 4 for CANTIDAD, and 0.5 + 0.25 + 0 = 0.75 of a day, or 18 hours, for HORA.
    EXPECT_EQ(o->SumaryByIndex(0)->count, 3);
    EXPECT_DOUBLE_EQ(o->SumaryByIndex(1)->sum, 110.75);
    EXPECT_DOUBLE_EQ(o->SumaryByIndex(2)->sum, 4);
    EXPECT_DOUBLE_EQ(o->SumaryByIndex(3)->sum, 0.75);
}

}  // namespace
}  // namespace tarvelo::test

namespace tarvelo::test {
namespace {

// Two workstations change the same row: the second save waits for the first and then
// tells the operator, in Spanish, what happened and what to do; nothing of it is stored.
TEST_F(PersistenceTest, AnUpdateConflictWithAnotherWorkstationIsToldInSpanish) {
    auto o = New();
    o->InitNewObject();
    o->P("CODIGO")->SetAsString(QStringLiteral("C-01"));
    o->P("NOMBRE")->SetAsString(QStringLiteral("Original"));
    ASSERT_TRUE(o->SaveObject());
    const QString uuid = o->Uuid;
    // Read before the other workstation writes, so this object works from a row that is about to
    // go out of date.
    auto mine = Load(uuid);
    mine->P("NOMBRE")->SetAsString(QStringLiteral("Mío"));

    // A second manager with its own connection is needed: data objects of the same manager share a
    // transaction and would never conflict with each other.
    std::unique_ptr<TSystemDataManager> other = db.Connect();
    // Signals that the other update has run and holds the row. Without it the save below might get
    // there first and simply succeed.
    std::promise<void> changed;
    std::thread workstation([&] {
        TDataScope d(nullptr, 0, other.get());
        d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET NOMBRE = 'Del otro' WHERE UUID = '%1'").arg(uuid));
        changed.set_value();
        // The row stays changed but uncommitted for half a second, which gives the save time to
        // start and wait on it. The commit that follows is what turns that wait into a conflict.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        d->Commit();
    });
    changed.get_future().wait();
    const bool saved = mine->SaveObject();
    // Joined before the checks, so that the other change is committed when the table is read. The
    // thread also uses local variables by reference, and destroying it without a join would end
    // the program.
    workstation.join();
    EXPECT_FALSE(saved);
    const QString error = db.Manager().LastError();
    // The Spanish message comes first, on a line of its own closed by a carriage return, so only
    // the beginning of the error is compared.
    EXPECT_TRUE(error.startsWith(kFbConflictoDeActualizacion + QChar('\r'))) << error.toStdString();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM PRUEBAS WHERE UUID = '%1'").arg(uuid)),
              QStringLiteral("Del otro"));
}

}  // namespace
}  // namespace tarvelo::test
