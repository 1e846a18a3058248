// ctest-labels: data server
// What a save must never do: store another value than the one it was given, lose an
// amount because the literal is too long, hand out a drawn number twice, or read a
// moment back as another. Every case against a real database.
#include <cmath>
#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/GraphDatabase.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/Validation.h"
#include "TestClasses.h"

namespace tarvelo::test {
namespace {

// An amount with a unicity constraint on it, and an increment.
class TMonto : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TMonto, TSystemObject)
public:
    // The base class declares its own properties first. SetUp then hands the class to
    // UpdateClassStructure, so what is declared here decides the columns that the literal SQL of
    // these tests finds in MONTOS.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Monto");
        TableName = QStringLiteral("MONTOS");
        ClassVersion = 1;
        AddDoubleProperty(QStringLiteral("IMPORTE"), 3);
        AddDoubleProperty(QStringLiteral("ACUMULADO"), 3, 0, true);
        AddIntegerProperty(QStringLiteral("CANTIDAD"));
        AddDateTimeProperty(QStringLiteral("MOMENTO"));
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
        // This constraint gives Validate a reason to query the table with the amount as a literal.
        // SaveObject is called without Validate in the later tests.
        AddUnicityConstraint({QStringLiteral("IMPORTE")});
    }
    // Shortens property access by column name. The name is read as Latin-1, so plain ASCII column
    // names are what it suits.
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

class SoundPersistence : public TGraphDatabaseTest {
protected:
    // The base fixture goes first because db is used right after it. The failure count is taken
    // last, once the tables exist and the delayed queries have run, so that whatever they added is
    // already part of the baseline.
    void SetUp() override {
        TGraphDatabaseTest::SetUp();
        ASSERT_TRUE(UpdateClassStructure(TMonto::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TPrueba::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
        failuresAtStart = db.Manager().FailureCount();
    }
    // Returns an object that is initialised but not yet saved, owned by the caller. Nothing
    // reaches the table until SaveObject, so a test may validate a second one against rows already
    // there.
    std::unique_ptr<TMonto> NewMonto() {
        auto o = SystemObjectFactory().Create<TMonto>();
        o->InitNewObject();
        o->WindowMode = wmNew;
        return o;
    }
};

// The values run from one step of the fourth decimal, 0.0001, to 99999999999.9999, the largest
// amount the range message of the next test admits, with both signs at the large end. 0.1 + 0.2 is
// 0.30000000000000004 as a double, which has more decimals than the column keeps.
const double kAmounts[] = {
    0.0001,       0.01,        1234.5678,           9300000.01,       10000000.10,       12345678.91,
    -12345678.91, 99999999.99, 123456789012.0 / 10, 99999999999.9999, -99999999999.9999, 0.1 + 0.2,
    5000000000.5};

TEST_F(SoundPersistence, AmountsOfEverySizeAreSavedUpdatedValidatedAndReadBackEqual) {
    for (double amount : kAmounts) {
        SCOPED_TRACE(SqlFloat(amount).toStdString());
        // The column keeps four decimals, so the expected text is that of the rounded amount: 0.1
        // + 0.2 times 10000 rounds to 3000, which gives 0.3. Comparing with the raw amount would
        // fail for that case.
        const QString stored = SqlFloat(std::round(amount * 10000) / 10000);
        // insert, with the increment written as an addition
        auto o = NewMonto();
        o->P("IMPORTE")->SetAsFloat(amount);
        o->P("ACUMULADO")->SetAsFloat(amount);
        ASSERT_TRUE(o->Validate()) << "the unicity query takes the amount";
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        o->AcceptChanges();
        // A new object is created from the Uuid, so the comparison sees what the database returned
        // and not the value still held by the object that was saved.
        auto r = SystemObjectFactory().Create<TMonto>(nullptr, o->Uuid);
        EXPECT_EQ(SqlFloat(r->P("IMPORTE")->GetAsFloat()), stored);
        EXPECT_DOUBLE_EQ(r->P("IMPORTE")->GetAsFloat(), std::round(amount * 10000) / 10000);
        // a second object of the same amount is a duplicate, told without an error box
        auto twin = NewMonto();
        // The twin carries the raw amount, not the rounded one. For 0.1 + 0.2 the row holds 0.3
        // while the twin holds 0.30000000000000004, and the unicity query has to match them all
        // the same.
        twin->P("IMPORTE")->SetAsFloat(amount);
        EXPECT_FALSE(twin->Validate());
        EXPECT_TRUE(twin->PropertyByName(QStringLiteral("IMPORTE"))->ErrorMessage().startsWith(kDuplicateMessageStart));
        // update to another amount of the same size; the increment takes the whole
        // amount off and puts it back (each difference a literal of that size)
        o->P("IMPORTE")->SetAsFloat(-amount / 2);
        // For 1234.5678 the increment receives +1234.5678 on insert, -1234.5678 here and
        // +1234.5678 in the last save. The sum must come back as exactly 0 in between, without a
        // leftover in the decimals.
        o->P("ACUMULADO")->SetAsFloat(0);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        o->AcceptChanges();
        r = SystemObjectFactory().Create<TMonto>(nullptr, o->Uuid);
        // Halving can leave a fifth decimal, and std::round takes halves away from zero. For
        // 0.0001 the half is -0.00005, which becomes -0.5, then -1, and so -0.0001 is expected and
        // not 0.
        EXPECT_EQ(SqlFloat(r->P("IMPORTE")->GetAsFloat()), SqlFloat(std::round(-amount / 2 * 10000) / 10000));
        EXPECT_EQ(r->P("ACUMULADO")->GetAsFloat(), 0);
        o->P("ACUMULADO")->SetAsFloat(amount);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        r = SystemObjectFactory().Create<TMonto>(nullptr, o->Uuid);
        EXPECT_EQ(SqlFloat(r->P("ACUMULADO")->GetAsFloat()), stored);
        // Each round starts with an empty table, so the unicity query can find only rows of the
        // amount under test.
        db.Exec(QStringLiteral("DELETE FROM MONTOS"));
    }
    // Checked once for the whole loop. The refused twins must not count as database failures,
    // since a duplicate is an ordinary validation result.
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString() << shell.Errors().join('\n').toStdString();
}

TEST_F(SoundPersistence, AValueTheColumnCannotHoldIsRefusedNamingTheField) {
    // The start shared by the range messages. The limits that follow it are written the Spanish
    // way, with dots between thousands and a comma before the decimals.
    const QString range = QStringLiteral("tiene un valor que la base de datos no admite (el mayor es ");
    // 99999999999.99995 lies below 100000000000 but rounds up to it at four decimals, so the limit
    // applies to the rounded value. 3000000000 fits in a qint64 but not in a 32-bit column, and
    // 1e19 fits in neither. As a day number, 1e9 falls millions of years after 9999.
    const struct {
        const char* property;
        TValue value;
        // The message from after the field's caption up to its closing full stop, which the
        // comparison adds.
        QString reason;
    } cases[] = {
        {"IMPORTE", TValue(100000000000.0), range + QStringLiteral("99.999.999.999,9999 y el menor, su negativo)")},
        {"IMPORTE", TValue(-1e15), range + QStringLiteral("99.999.999.999,9999 y el menor, su negativo)")},
        {"IMPORTE", TValue(99999999999.99995), range + QStringLiteral("99.999.999.999,9999 y el menor, su negativo)")},
        {"IMPORTE", TValue(std::nan("")), QStringLiteral("no tiene un número válido")},
        {"IMPORTE", TValue(INFINITY), QStringLiteral("no tiene un número válido")},
        {"ACUMULADO", TValue(-INFINITY), QStringLiteral("no tiene un número válido")},
        {"CANTIDAD", TValue(std::nan("")), QStringLiteral("no tiene un número válido")},
        {"CANTIDAD", TValue(qint64(3000000000)), range + QStringLiteral("2.147.483.647 y el menor, su negativo)")},
        {"CANTIDAD", TValue(1e19), range + QStringLiteral("2.147.483.647 y el menor, su negativo)")},
        {"MOMENTO", TValue::FromDateTime(std::nan("")), QStringLiteral("no tiene una fecha válida")},
        {"MOMENTO", TValue::FromDateTime(1e9),
         QStringLiteral("tiene una fecha fuera del rango que admite la base de datos (del año 1 al 9999)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.value.AsString().toStdString());
        auto o = NewMonto();
        // A valid amount leaves the property under test as the only cause of refusal. In the
        // IMPORTE cases the next line overwrites it.
        o->P("IMPORTE")->SetAsFloat(1);
        o->P(c.property)->SetValue(c.value);
        // Validate is not called before, so the refusal has to come from the save itself.
        EXPECT_FALSE(o->SaveObject());
        EXPECT_EQ(db.Manager().LastError(), QStringLiteral("No se puede guardar Monto: el campo ") +
                                                o->PropertyByName(QString::fromLatin1(c.property))->GetCaption() +
                                                QChar(' ') + c.reason + QChar('.'));
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM MONTOS")), 0) << "nothing was written";
    }
    // an existing row is not changed by a refused update either
    auto o = NewMonto();
    o->P("IMPORTE")->SetAsFloat(10);
    ASSERT_TRUE(o->SaveObject());
    o->AcceptChanges();
    // The row was saved with 10, so a refused update has something to spoil. The query below reads
    // the row itself and must still give 10, whatever the object holds in memory.
    o->P("IMPORTE")->SetAsFloat(std::nan(""));
    EXPECT_FALSE(o->SaveObject());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT IMPORTE FROM MONTOS")), QStringLiteral("10"));
    // The refusals are reported through the return value and LastError only, with no error box on
    // the shell.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

// A day number changes sign at 30 December 1899, so the cases crowd around that day, including one
// millisecond before and one after its first instant. The others try a leap day and years from 100
// to 9999.
TEST_F(SoundPersistence, MomentsOnBothSidesOf1899ReadBackAsWritten) {
    const struct {
        QDate date;
        QTime time;
    } cases[] = {
        {QDate(1850, 6, 16), QTime(9, 30)},           {QDate(1899, 12, 29), QTime(23, 59, 59, 999)},
        {QDate(1899, 12, 29), QTime(0, 0)},           {QDate(1899, 12, 30), QTime(0, 0, 0, 1)},
        {QDate(1899, 12, 30), QTime(12, 0)},          {QDate(1899, 12, 31), QTime(6, 0)},
        {QDate(1600, 3, 1), QTime(1, 2, 3, 4)},       {QDate(100, 1, 1), QTime(12, 0)},
        {QDate(2024, 2, 29), QTime(23, 59, 59, 999)}, {QDate(9999, 12, 31), QTime(18, 30, 15, 500)},
    };
    for (const auto& c : cases) {
        // Qt writes the expected text, and the framework's FormatDateTime writes the text compared
        // with it. Their patterns differ: in Qt MM is the month and mm the minutes, while
        // FormatDateTime takes mm for the month and nn for the minutes.
        const QString expected = c.date.toString(QStringLiteral("dd/MM/yyyy")).rightJustified(10, QChar('0')) +
                                 QChar(' ') + c.time.toString(QStringLiteral("hh:mm:ss.zzz"));
        SCOPED_TRACE(expected.toStdString());
        const TDateTime moment = FromQDateTime(QDateTime(c.date, c.time));
        // The conversion is checked before the database takes part, so a failure here points to
        // the day number and a failure further down to the save or the load.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), moment), expected) << "the day number";
        auto o = NewMonto();
        o->P("IMPORTE")->SetAsFloat(1);
        o->P("MOMENTO")->SetAsDateTime(moment);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        auto r = SystemObjectFactory().Create<TMonto>(nullptr, o->Uuid);
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), r->P("MOMENTO")->GetAsDateTime()),
                  expected);
        // The text stops at milliseconds, so the number is compared too, within the few units in
        // the last place that EXPECT_DOUBLE_EQ allows.
        EXPECT_DOUBLE_EQ(r->P("MOMENTO")->GetAsDateTime(), moment);
        db.Exec(QStringLiteral("DELETE FROM MONTOS"));
    }
}

// A save that fails after its number was drawn gives the number back.
TEST_F(SoundPersistence, ANumberDrawnByAFailedSaveIsDrawnAgainNeverTwice) {
    db.Exec(QStringLiteral("CREATE EXCEPTION NO_SE_PUEDE 'no se puede'"));
    // The refusal happens inside the insert or update, after the save has begun, and depends only
    // on the name. Renaming the same object is therefore enough to let its next save through.
    db.Exec(
        QStringLiteral("CREATE TRIGGER PRUEBAS_FALLA FOR PRUEBAS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                       "BEGIN IF (NEW.NOMBRE = 'FALLA') THEN EXCEPTION NO_SE_PUEDE; END"));
    auto entered = [] {
        auto o = SystemObjectFactory().Create<TPrueba>();
        o->InitNewObject();
        return o;
    };
    auto first = entered();
    first->P("NOMBRE")->SetAsString(QStringLiteral("FALLA"));
    EXPECT_FALSE(first->SaveObject());
    // A number left marked as modified would be kept by the next save as if the user had chosen
    // it, as the last part of this test shows for 100.
    EXPECT_FALSE(first->P("NUMERO")->IsModified()) << "the number is not taken for one typed by hand";
    first->P("NOMBRE")->SetAsString(QStringLiteral("Primero"));
    ASSERT_TRUE(first->SaveObject());
    auto second = entered();
    ASSERT_TRUE(second->SaveObject());
    // The failed save drew 1, its retry draws 1 again and the second object gets 2. A number lost
    // with the failure would show here as 2 and 3.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NUMERO FROM PRUEBAS ORDER BY NUMERO")), (QStringList{"1", "2"}));

    // several saves in the caller's transaction: a failure gives back every number of it
    auto third = entered();
    auto fourth = entered();
    fourth->P("NOMBRE")->SetAsString(QStringLiteral("FALLA"));
    {
        // The scope holds the unit both saves share. It ends without a commit, so the row of the
        // third object goes too, although its own save succeeded.
        TDataScope d(nullptr);
        d->StartTransaction();
        ASSERT_TRUE(third->SaveObject(d.get()));
        EXPECT_EQ(third->P("NUMERO")->GetAsInteger(), 3);
        EXPECT_FALSE(fourth->SaveObject(d.get()));
    }
    EXPECT_FALSE(third->P("NUMERO")->IsModified());
    fourth->P("NOMBRE")->SetAsString(QStringLiteral("Cuarto"));
    // The fourth object is saved first this time, so it draws the 3 that the third one held
    // before. Had the third kept its number, the two would collide or leave a gap in 1 to 4.
    ASSERT_TRUE(fourth->SaveObject());
    ASSERT_TRUE(third->SaveObject());
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NUMERO FROM PRUEBAS ORDER BY NUMERO")),
              (QStringList{"1", "2", "3", "4"}));
    // a number typed by hand stays as typed through a failure
    auto typed = entered();
    // Setting the number marks it as modified, which is what tells it from a drawn one. It
    // therefore survives the failure with both its value and its mark.
    typed->P("NUMERO")->SetAsFloat(100);
    typed->P("NOMBRE")->SetAsString(QStringLiteral("FALLA"));
    EXPECT_FALSE(typed->SaveObject());
    EXPECT_EQ(typed->P("NUMERO")->GetAsInteger(), 100);
    EXPECT_TRUE(typed->P("NUMERO")->IsModified());
}

TEST_F(SoundPersistence, ARequiredListWithoutItemsFailsValidation) {
    auto p = Make<TgPersona>();
    p->InitNewObject();
    p->WindowMode = wmNew;
    auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
    // The requirement is set on this object's property, so the object loaded further down has to
    // be given it again.
    familiares->SetRequired(true);
    EXPECT_FALSE(p->Validate());
    EXPECT_EQ(familiares->ErrorMessage(), kRequiredMessage);
    familiares->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Ana"));
    EXPECT_TRUE(p->Validate());
    // The second Validate must also clear the message left by the first, or the list would go on
    // showing an error it no longer has.
    EXPECT_TRUE(familiares->ErrorMessage().isEmpty());
    // a saved owner's list is read to be counted
    ASSERT_TRUE(p->SaveObject());
    auto again = Make<TgPersona>(p->Uuid);
    // Nothing has touched the list of this newly loaded object, so Validate has to read the items
    // itself. Counting only what is in memory would find none and refuse a valid owner.
    Prop<TEmbededListProperty>(*again, "FAMILIARES")->SetRequired(true);
    again->WindowMode = wmEdit;
    EXPECT_TRUE(again->Validate());
}

TEST_F(SoundPersistence, ASettingOutsideIso88591IsRefusedNamingTheKey) {
    TDataScope d(nullptr);
    ASSERT_TRUE(d->WriteConfig(QStringLiteral("USUARIO"), QStringLiteral("GRILLA"), QStringLiteral("MONEDA"),
                               QStringLiteral("$")));
    // Commits the accepted value, so that the refused write that follows has a stored setting it
    // could damage.
    d->Commit();
    EXPECT_FALSE(d->WriteConfig(QStringLiteral("USUARIO"), QStringLiteral("GRILLA"), QStringLiteral("MONEDA"),
                                QStringLiteral("€")));
    EXPECT_EQ(db.Manager().LastError(), QStringLiteral("No se puede guardar la configuración GRILLA/MONEDA: tiene "
                                                       "caracteres que la base de datos no admite."));
    // Commits after the refusal on purpose: had the refused write left anything pending, it would
    // now be stored and the next query would show it.
    d->Commit();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT VALOR FROM CONFIGURACION WHERE CLAVE = 'MONEDA'")), QStringLiteral("$"));
    // The same refusal applies to the key, not only to the value. Ŝ is outside ISO 8859-1, and the
    // table must still hold just the one row written at the start.
    EXPECT_FALSE(
        d->WriteConfig(QStringLiteral("USUARIO"), QStringLiteral("GRILLA"), QStringLiteral("Ŝ"), QStringLiteral("1")));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM CONFIGURACION")), 1);
}

}  // namespace
}  // namespace tarvelo::test
