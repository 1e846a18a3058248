// ctest-labels: data server
// Loads, saves and deletes run prepared statements the connection keeps: values bound
// by type store what the literal texts store, a change of the structure is seen at
// once, each connection has its own statements, and the log still reads as literals.
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/GraphDatabase.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/PropertyPersistence.h"
#include "TestClasses.h"

namespace tarvelo::test {
namespace {

// Amounts of every numeric domain, a moment and a text; gExtra adds a column (the
// class version raised in the middle of a session).
class TMedida : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TMedida, TSystemObject)
public:
    // DeclareProperties reads the flag when it runs, so a test must set it before it creates the
    // objects or updates the structure that should have version 2 and the AGREGADO column. Being
    // static, it outlives the test that set it.
    static inline bool gExtra = false;
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Medida");
        TableName = QStringLiteral("MEDIDAS");
        ClassVersion = gExtra ? 2 : 1;
        AddDoubleProperty(QStringLiteral("IMPORTE"), 3);
        AddStringProperty(QStringLiteral("NOMBRE"), 20);
        AddDateTimeProperty(QStringLiteral("MOMENTO"));
        // The two codes are the letters of "AD", in the order of their captions: A is Activo and D
        // is Borrado. A new object starts as A, and a soft delete writes D, which is how the first
        // test recognises a deleted row that is still in the table.
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
        if (gExtra) AddStringProperty(QStringLiteral("AGREGADO"), 30);
    }
    // The name goes through fromLatin1, so it must be plain Latin-1. The tests chain straight on
    // the returned pointer, so a name that is not a declared property of the object has no place
    // here.
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

// Both tables are built before a test body runs, under a fixed session, so the tests can count
// cached statements and compare complete SQL texts. A test that needs an exact count of statements
// first calls ForgetPreparedStatements or compares with a count it took itself, because the set-up
// runs SQL too.
class PreparedStatements : public TGraphDatabaseTest {
protected:
    // The flag is lowered before the base set-up and the structure updates, so MEDIDAS is created
    // as version 1. Both updates come before RunDelayedQueries, which leaves no work queued by
    // them to run in the middle of a test.
    void SetUp() override {
        TMedida::gExtra = false;
        TGraphDatabaseTest::SetUp();
        ASSERT_TRUE(UpdateClassStructure(TPrueba::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TMedida::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
        // A known session identifier makes the texts of INSERT and UPDATE predictable, since the
        // save writes it to ULTIMO_CAMBIO_SESION. The log test compares those texts character by
        // character.
        db.Manager().SessionUuid = QStringLiteral("SESION-DE-PRUEBA-00001");
        // The failure count is taken last, after the structure work, so that it describes the
        // state in which the test body starts.
        failuresAtStart = db.Manager().FailureCount();
    }
    // TearDown also runs when an ASSERT ends a test early, so a test that raised the class version
    // cannot leave the extra column declared for the next one.
    void TearDown() override { TMedida::gExtra = false; }
    // Returns an object that exists only in memory: the row appears when the caller saves it.
    // InitNewObject comes before the amount is set, so initialisation cannot overwrite what the
    // caller asked for.
    std::unique_ptr<TMedida> NewMedida(double amount = 1) {
        auto o = SystemObjectFactory().Create<TMedida>();
        o->InitNewObject();
        o->P("IMPORTE")->SetAsFloat(amount);
        return o;
    }
    // The const_cast only lets this reader stay const while it goes through Manager(). It counts
    // the statements of the fixture's own connection; a second connection has to be asked
    // directly.
    int Cached() const { return const_cast<TTestDatabase&>(db).Manager().PreparedStatementCount(); }
};

TEST_F(PreparedStatements, EachStatementIsPreparedOncePerConnectionWhateverTheValues) {
    // Starting from an empty cache makes the counts below exact: 2 after the inserts, 4 after
    // loading and changing, 5 for another set of columns and 6 for the delete. Statements left by
    // the set-up would shift every one of them.
    db.Manager().ForgetPreparedStatements();
    QStringList uuids;
    for (int i = 0; i < 5; ++i) {
        auto o = NewMedida(i + 0.5);
        o->P("NOMBRE")->SetAsString(QStringLiteral("Núñez %1").arg(i));
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        uuids << o->Uuid;
    }
    // the existence test and the INSERT
    EXPECT_EQ(Cached(), 2);
    for (const QString& uuid : uuids) {
        auto r = SystemObjectFactory().Create<TMedida>(nullptr, uuid);
        EXPECT_FALSE(r->IsNew);
        // The five amounts 0.5, 1.5, 2.5, 3.5 and 4.5 add up to 12.5, and doubling them gives the
        // 25.0000 checked at the end. The save also repeats the existence test, but that statement
        // is already cached and does not raise the count.
        r->P("IMPORTE")->SetAsFloat(r->P("IMPORTE")->GetAsFloat() * 2);
        ASSERT_TRUE(r->SaveObject());
    }
    // the load and one UPDATE for the one set of modified columns
    EXPECT_EQ(Cached(), 4);
    // This load reuses the cached SELECT. Only NOMBRE changes now, so the UPDATE has another
    // column list and therefore another text, which takes a place of its own in the cache.
    auto r = SystemObjectFactory().Create<TMedida>(nullptr, uuids[0]);
    r->P("NOMBRE")->SetAsString(QStringLiteral("otro"));
    ASSERT_TRUE(r->SaveObject());
    EXPECT_EQ(Cached(), 5) << "another set of columns is another statement";
    ASSERT_TRUE(r->DeleteObject());
    EXPECT_EQ(Cached(), 6) << "the soft delete writes ESTADO alone";
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM MEDIDAS WHERE UUID = '%1'").arg(uuids[0])),
              QStringLiteral("D"));
    // The deleted object is still in the sum because the soft delete changes only its ESTADO. A
    // physical delete would lower the total by 1, the doubled amount of the first object.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(SUM(IMPORTE) AS VARCHAR(30)) FROM MEDIDAS")),
              QStringLiteral("25.0000"));
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

TEST_F(PreparedStatements, AStatementThatFailsToPrepareIsNotKeptAndFailsAsBefore) {
    TDataScope d(nullptr, 0, &db.Manager());
    // The set-up may have left statements in the cache, so the test compares with this number
    // instead of zero.
    const int before = Cached();
    // The text with its literal is passed apart from the one with the question mark, through a
    // function that returns it. The two must describe the same statement, as nothing here derives
    // one from the other.
    const QString shown = QStringLiteral("SELECT * FROM NO_EXISTE WHERE UUID = 'x' ");
    EXPECT_FALSE(d->OpenPrepared(0, QStringLiteral("SELECT * FROM NO_EXISTE WHERE UUID = ?"), {TFbValue::FromText("x")},
                                 [&] { return shown; }));
    EXPECT_TRUE(d->Failed(0));
    EXPECT_EQ(Cached(), before);
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(
        shell.Errors()[0].startsWith(QStringLiteral("Ha ocurrido un problema en el acceso a la base de datos.")));
    EXPECT_TRUE(db.Manager().LastError().contains(QStringLiteral("NO_EXISTE")))
        << db.Manager().LastError().toStdString();
    // and again: prepared anew, failing the same way
    shell.Clear();
    EXPECT_FALSE(d->OpenPrepared(0, QStringLiteral("SELECT * FROM NO_EXISTE WHERE UUID = ?"), {TFbValue::FromText("x")},
                                 [&] { return shown; }));
    EXPECT_EQ(shell.Errors().size(), 1);
    EXPECT_EQ(Cached(), before);
}

// Each case is stored twice, once by the INSERT of a new object and once by an UPDATE, and read
// back after both by a newly created object, so the comparison uses what the database returns and
// not what the first object still holds in memory.
TEST_F(PreparedStatements, ValuesRoundTripThroughBoundParameters) {
    QString memo;
    for (int i = 0; memo.size() < 100000; ++i) memo += QStringLiteral("Línea %1 de la señora Núñez\r\n").arg(i);
    memo.truncate(100000);
    QByteArray image(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) % 251);
    // The expected value differs from the given one where the column keeps less: CODIGO is cut to
    // ten characters, HORA loses its milliseconds (23:59:59.999 comes back as 23:59:59) and a zero
    // FECHA becomes NULL. MOMENTO, in contrast, keeps the .999.
    const struct {
        const char* property;
        TValue value;
        TValue expected;  // read back
    } cases[] = {
        {"NOMBRE", TValue(QStringLiteral("O'Brien ñandú")), TValue(QStringLiteral("O'Brien ñandú"))},
        {"NOMBRE", TValue(QStringLiteral("x'); DELETE FROM PRUEBAS; --")),
         TValue(QStringLiteral("x'); DELETE FROM PRUEBAS; --"))},
        {"NOMBRE", TValue(), TValue()},
        {"CODIGO", TValue(QStringLiteral("ABCDEFGHIJKLMN")), TValue(QStringLiteral("ABCDEFGHIJ"))},  // cut to its size
        {"NOTAS", TValue(memo), TValue(memo)},
        {"NOTAS", TValue(), TValue()},
        {"CANTIDAD", TValue(qint64(-2147483648LL)), TValue(qint64(-2147483648LL))},
        {"CANTIDAD", TValue(), TValue()},
        {"IMPORTE", TValue(-1234.5678), TValue(-1234.5678)},
        {"IMPORTE", TValue(99999999999.99), TValue(99999999999.99)},
        {"IMPORTE", TValue(), TValue()},
        {"FECHA", TValue::FromDateTime(EncodeDate(2024, 2, 29)), TValue::FromDateTime(EncodeDate(2024, 2, 29))},
        {"FECHA", TValue::FromDateTime(0), TValue()},  // a zero date is stored as NULL
        {"MOMENTO", TValue::FromDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999)),
         TValue::FromDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999))},
        {"HORA", TValue::FromDateTime(EncodeTime(23, 59, 59, 999)), TValue::FromDateTime(EncodeTime(23, 59, 59))},
        {"ACTIVO", TValue(true), TValue(true)},
        {"TIPO", TValue(QStringLiteral("B")), TValue(QStringLiteral("B"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value.AsString().left(40).toStdString());
        auto o = SystemObjectFactory().Create<TPrueba>();
        o->InitNewObject();
        o->P("NUMERO")->SetAsFloat(1);
        o->P(c.property)->SetValue(c.value);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        auto r = SystemObjectFactory().Create<TPrueba>(nullptr, o->Uuid);
        // Nullness is compared on its own, since the text of a NULL could look like that of an
        // empty value. The texts are compared only when a value is expected.
        EXPECT_EQ(r->P(c.property)->GetValue().IsNull(), c.expected.IsNull());
        if (!c.expected.IsNull()) {
            EXPECT_EQ(r->P(c.property)->GetValue().AsString(), c.expected.AsString());
        }
        // the same value written by an UPDATE
        r->P(c.property)->Clear();
        // The property is emptied and saved first, so a value found later in u can only come from
        // the second UPDATE and not from the INSERT. Writing NOMBRE as well gives this save a
        // change to store even when the property was NULL already. When NOMBRE is the property
        // under test, it passes through 'cambio' instead of NULL.
        r->P("NOMBRE")->SetAsString(QStringLiteral("cambio"));
        ASSERT_TRUE(r->SaveObject());
        // The saved state becomes the baseline for the next comparison, so the following save
        // writes what was changed after this point.
        r->AcceptChanges();
        r->P(c.property)->SetValue(c.value);
        ASSERT_TRUE(r->SaveObject()) << db.Manager().LastError().toStdString();
        auto u = SystemObjectFactory().Create<TPrueba>(nullptr, o->Uuid);
        EXPECT_EQ(u->P(c.property)->GetValue().IsNull(), c.expected.IsNull());
        if (!c.expected.IsNull()) {
            EXPECT_EQ(u->P(c.property)->GetValue().AsString(), c.expected.AsString());
        }
    }
    // a 1 MB image, inserted and replaced
    auto o = SystemObjectFactory().Create<TPrueba>();
    o->InitNewObject();
    auto* foto = static_cast<TBinaryProperty*>(o->PropertyByName(QStringLiteral("FOTO")));
    foto->SetContent(image);
    ASSERT_TRUE(o->SaveObject());
    auto r = SystemObjectFactory().Create<TPrueba>(nullptr, o->Uuid);
    EXPECT_EQ(static_cast<TBinaryProperty*>(r->PropertyByName(QStringLiteral("FOTO")))->GetStream(), image);
    // The reversed image has the same length as the first, so the final comparison rests on the
    // content and not on the size.
    std::reverse(image.begin(), image.end());
    static_cast<TBinaryProperty*>(r->PropertyByName(QStringLiteral("FOTO")))->SetContent(image);
    ASSERT_TRUE(r->SaveObject());
    auto again = SystemObjectFactory().Create<TPrueba>(nullptr, o->Uuid);
    EXPECT_EQ(static_cast<TBinaryProperty*>(again->PropertyByName(QStringLiteral("FOTO")))->GetStream(), image);
    // There are 17 cases and one more object for the image, which makes 18 rows. Had the DELETE
    // inside one of the names run as SQL, the rows stored before it would be gone and the count
    // would be lower.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS")), static_cast<qint64>(std::size(cases)) + 1)
        << "a quote in a value is a value";
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// Each row holds the same value twice, once through a parameter and once as literal text inside
// the statement, and the database itself compares the two columns. This finds a difference in
// rounding that a comparison of values read back into doubles could hide.
TEST_F(PreparedStatements, BoundAndLiteralValuesCompareEqualInTheDatabase) {
    // one column of each numeric domain, and a moment; LIT_ columns get the literal
    db.Exec(QStringLiteral(
        "CREATE TABLE COMPARADAS (ID INTEGER, M DM_MONEY, LIT_M DM_MONEY, Q DM_QUANTITY, LIT_Q DM_QUANTITY, "
        "P DM_PERCENT, LIT_P DM_PERCENT, D DM_DATETIME, LIT_D DM_DATETIME, T DM_TIME, LIT_T DM_TIME)"));
    // Many of these amounts lie on or beside a half of the last decimal a column keeps, such as
    // 0.00005 for four decimals or 0.005 for two, where a bound value and a literal would part if
    // they were rounded differently. Others have no exact binary form: 0.1 + 0.2 is slightly more
    // than 0.3 as a double.
    const double amounts[] = {0.1 + 0.2,      1.0 / 3,         -1.0 / 3, 2.0 / 3, 0.00005, 0.00015, 1.00005,
                              -1.00005,       2.675,           0.005,    0.015,   1.005,   -0.125,  12345.67895,
                              99999999999.99, -99999999999.99, 1e-13,    123.45,  999.995, 0};
    // A moment is counted in days, so 0.4 / 86400000.0 is four tenths of a millisecond and 0.5 /
    // 86400000.0 half of one: they test the rounding between two milliseconds. The dates of 1850
    // and 1899 test the oldest part of the range, and the 0.75 added to the last is 18:00.
    const TDateTime moments[] = {EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999),
                                 EncodeDate(2024, 2, 29) + EncodeTime(12, 0, 0, 0) + 0.4 / 86400000.0,
                                 EncodeDate(2024, 2, 29) + EncodeTime(12, 0, 0, 0) + 0.5 / 86400000.0,
                                 EncodeDate(1850, 6, 16) - EncodeTime(9, 30, 0, 1), EncodeDate(1899, 12, 30) + 0.75};
    TDataScope d(nullptr, 0, &db.Manager());
    int id = 0;
    for (double a : amounts) {
        for (const char* column : {"M", "Q", "P"}) {
            // The limit looks at the amount before it is rounded, so 999.995 still goes through
            // the percent column although its two-decimal value reaches 1000.
            if (std::string(column) == "P" && std::fabs(a) >= 1000) continue;  // NUMERIC(5,2)
            SCOPED_TRACE(std::string(column) + " " + SqlFloat(a).toStdString());
            ++id;
            const QString c = QString::fromLatin1(column);
            // The literal is part of the text, so a different amount gives a different statement,
            // while the identifier and the amount itself are bound. The last argument supplies the
            // text to show for the statement, and this test has no use for it. A result above zero
            // means that a row was inserted.
            ASSERT_GT(
                d->ExecPrepared(
                    0, QStringLiteral("INSERT INTO COMPARADAS (ID, %1, LIT_%1) VALUES (?, ?, %2)").arg(c, SqlFloat(a)),
                    {TFbValue::FromInteger(id), DecimalValue(a)}, [] { return QString(); }),
                0);
            ASSERT_TRUE(d->Commit());
            EXPECT_EQ(
                db.Count(
                    QStringLiteral("SELECT COUNT(*) FROM COMPARADAS WHERE ID = %1 AND %2 = LIT_%2").arg(id).arg(c)),
                1)
                << db.Scalar(
                         QStringLiteral("SELECT %1 || ' <> ' || LIT_%1 FROM COMPARADAS WHERE ID = %2").arg(c).arg(id))
                       .toStdString();
        }
    }
    for (TDateTime m : moments) {
        ++id;
        // The two values are filled by hand because type and number together decide what is bound:
        // the whole moment for D, and only its time of day for T. The literals in the same
        // statement are made from the same moment, with the milliseconds written out.
        TFbValue stamp, time;
        stamp.type = TFbValue::Timestamp;
        stamp.number = m;
        time.type = TFbValue::Time;
        time.number = TimeOf(m);
        SCOPED_TRACE(SqlDateTime(m).toStdString());
        ASSERT_GT(
            d->ExecPrepared(
                0,
                QStringLiteral("INSERT INTO COMPARADAS (ID, D, LIT_D, T, LIT_T) VALUES (?, ?, %1, ?, %2)")
                    .arg(SqlDateTime(m), QChar('\'') + FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), m) + QChar('\'')),
                {TFbValue::FromInteger(id), stamp, time}, [] { return QString(); }),
            0);
        ASSERT_TRUE(d->Commit());
        EXPECT_EQ(
            db.Count(
                QStringLiteral("SELECT COUNT(*) FROM COMPARADAS WHERE ID = %1 AND D = LIT_D AND T = LIT_T").arg(id)),
            1)
            << db.Scalar(QStringLiteral(
                             "SELECT D || ' ' || LIT_D || ' ' || T || ' ' || LIT_T FROM COMPARADAS WHERE ID = %1")
                             .arg(id))
                   .toStdString();
    }
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// The bound amount is read from the literal's digits without making the literal: the same
// number for every kind of value, whole, tiny, negative, long or past the digits.
TEST(PreparedAmounts, TheBoundAmountIsTheLiteralsDecimalNumber) {
    // This is the slow, readable way to the expected result: write the literal, drop the point and
    // count the decimals behind it. For -2.675 it collects 2675, steps the scale down to -3 and
    // then applies the sign. Zeros in front count as digits, so 0.00005 has six digits and scale
    // -5. A literal with an exponent is expected as a double.
    auto fromText = [](double value) {
        const QString text = SqlFloat(value);
        if (text.contains(QChar('E'))) return TFbValue::FromDouble(value);
        qint64 digits = 0;
        int count = 0, scale = 0;
        bool fraction = false;
        for (QChar c : text) {
            if (c == QChar('.')) {
                fraction = true;
            } else if (c.isDigit()) {
                digits = digits * 10 + (c.unicode() - '0');
                ++count;
                if (fraction) --scale;
            }
        }
        // Eighteen decimal digits fit in a signed 64-bit integer whatever they are, as the limit
        // is about 9.22e18. Nineteen may not, so a longer literal is expected as a double.
        if (count > 18) return TFbValue::FromDouble(value);
        TFbValue v = TFbValue::FromInteger(text.startsWith(QChar('-')) ? -digits : digits);
        v.scale = scale;
        return v;
    };
    // The list goes through the borders of the conversion: a negative zero, amounts just under and
    // over half of 1e-12, numbers on both sides of 1e15, the smallest positive double, and values
    // that are no finite number.
    std::vector<double> values = {0,
                                  -0.0,
                                  1,
                                  -1,
                                  7,
                                  1000,
                                  -123456,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  -2.0 / 3,
                                  2.675,
                                  0.00005,
                                  1e-12,
                                  4e-13,
                                  5e-13,
                                  -6e-13,
                                  1e-20,
                                  123456789.123456789,
                                  99999999999.9999,
                                  -99999999999.9999,
                                  99999999999.99995,
                                  999999999999999.0,
                                  999999999999999.5,
                                  1e15,
                                  -1e15,
                                  123456789012345678.0,
                                  1e300,
                                  5e-324,
                                  std::nan(""),
                                  INFINITY,
                                  -INFINITY,
                                  12345.67895,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -0.125,
                                  8.33,
                                  12500.0 / 7};
    // amounts of a few decimals, near the digits an amount literal keeps
    for (double v : {0.07, 0.0001, -0.0001, 0.00015, 99.99, 100.01, 99999999999.99, 99999999999.9999, 999999999999.9999,
                     99999999999999.95, 0.3, -2.675, 1e-4 * 3, 1234.5678, 1234.56789})
        values.push_back(v);
    // and amounts as a run computes them: products and quotients of cents
    for (int i = 1; i < 2000; ++i) {
        // For i = 1 the six formulas give about 0.010833, -17.6357, 333333.33, 0.01, 0.9993 and
        // 1234567.0001. They mix short decimals with quotients that do not end, and small amounts
        // with large ones.
        values.push_back(i * 0.01 * 1.0833);
        values.push_back(-i * 123.45 / 7);
        values.push_back(i * 1e6 / 3);
        values.push_back(i * 0.01);
        values.push_back(-i * 0.0007 + i);
        values.push_back(i * 1234567.0 + i * 0.0001);
    }
    // halves at the last decimal the literal keeps (rounded to the even digit), and
    // numbers of every size with all their binary digits
    for (int j = 1; j <= 64; ++j)
        for (double k : {1.0, 3.0, 5.0, 12345.0, 987654321.0, 4503599627370495.0})
            if (std::ldexp(k, -j) < 1e15) values.insert(values.end(), {std::ldexp(k, -j), -std::ldexp(k, -j)});
    // The seed is fixed, so a failure can be repeated with the same build. The exponent runs from
    // -60 to 39 and the mantissa from 1 to 2, which spreads the magnitudes from 2^-60 to just
    // under 2^40. Odd positions are negative.
    std::mt19937_64 random(20251217);
    std::uniform_real_distribution<double> mantissa(1, 2);
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::ldexp(mantissa(random), static_cast<int>(random() % 100) - 60) * (i % 2 ? -1 : 1));
    for (double v : values) {
        SCOPED_TRACE(SqlFloat(v).toStdString());
        const TFbValue expected = fromText(v);
        const TFbValue bound = DecimalValue(v);
        // The type is asserted first because it decides which fields carry the value: integer and
        // scale for an exact amount, number for a double.
        ASSERT_EQ(bound.type, expected.type);
        if (expected.type == TFbValue::Integer) {
            EXPECT_EQ(bound.integer, expected.integer);
            EXPECT_EQ(bound.scale, expected.scale);
        } else {
            // A NaN is not equal even to itself, so two of them have to be recognised with isnan.
            // The equality alone would reject the expected result.
            EXPECT_TRUE(bound.number == expected.number || (std::isnan(bound.number) && std::isnan(expected.number)));
        }
    }
}

TEST_F(PreparedStatements, TheStatementCountIsWhatTheStatementHookIsToldOf) {
    // Both counters have been running since the set-up, so the test compares how much they grow
    // and not their totals.
    const qint64 counted = db.Manager().StatementCount();
    const std::size_t told = db.Statements().size();
    auto o = NewMedida(1.5);
    ASSERT_TRUE(o->SaveObject());
    o->AcceptChanges();
    o->P("IMPORTE")->SetAsFloat(2.5);
    ASSERT_TRUE(o->SaveObject());
    SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid);
    // Five is the least this sequence runs: the existence test and the INSERT, the existence test
    // and the UPDATE, and the load. The next line is the real check, that the manager's own count
    // grows by the same number as the hook's list.
    EXPECT_GE(db.Statements().size() - told, 5u);
    EXPECT_EQ(db.Manager().StatementCount() - counted, static_cast<qint64>(db.Statements().size() - told));
}

TEST_F(PreparedStatements, AnIncrementAddsWhatTheLiteralAdds) {
    // 0.0002 - 0.00015 rounds to 0.0001 as a sum, to 0 when the step is rounded first
    const double steps[] = {0.00005, 0.0001, -0.00015, 1.0 / 3, 0.1 + 0.2, -2.675, 12345.67895, -0.00005};
    // Two accumulators run side by side: the SALDO of one saved object, which grows through its
    // saves, and the single row of SALDOS, which grows by an UPDATE with the literal. They must
    // show the same decimals after each step, so a rounding difference is reported at the step
    // that caused it.
    auto o = SystemObjectFactory().Create<TPrueba>();
    o->InitNewObject();
    o->P("NUMERO")->SetAsFloat(1);
    ASSERT_TRUE(o->SaveObject());
    o->AcceptChanges();
    db.Exec(QStringLiteral("CREATE TABLE SALDOS (S DM_MONEY)"));
    db.Exec(QStringLiteral("INSERT INTO SALDOS VALUES (0)"));
    double total = 0;
    for (double step : steps) {
        SCOPED_TRACE(SqlFloat(step).toStdString());
        const double before = total;
        total += step;
        o->P("SALDO")->SetAsFloat(total);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        // The total just saved becomes the starting point of the next one, so that the following
        // save stands for one step and not for several together.
        o->AcceptChanges();
        // The literal is made from total - before and not from step, because the object sees only
        // the totals. In doubles that difference can deviate from the step in its last bits, and
        // both sides have to start from the same number.
        db.Exec(QStringLiteral("UPDATE SALDOS SET S = S + (%1)").arg(SqlFloat(total - before)));
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(SALDO AS VARCHAR(30)) FROM PRUEBAS")),
                  db.Scalar(QStringLiteral("SELECT CAST(S AS VARCHAR(30)) FROM SALDOS")));
    }
}

TEST_F(PreparedStatements, AClassRaisedInTheMiddleOfASessionIsSavedAndLoadedWithItsNewColumnAtOnce) {
    // This row is written while the class is still version 1. It is later loaded and updated with
    // the new column, while a second object tests the INSERT, so both ways of saving are covered
    // after the change.
    auto o = NewMedida(10);
    ASSERT_TRUE(o->SaveObject());
    auto loaded = SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid);  // SELECT * prepared without the column
    ASSERT_FALSE(loaded->IsNew);
    ASSERT_GT(Cached(), 0);

    // The flag goes up before UpdateClassStructure, because the columns and the version to reach
    // come from what the class declares at that moment. The delayed queries then run before the
    // cache is examined.
    TMedida::gExtra = true;
    ASSERT_TRUE(UpdateClassStructure(TMedida::StaticClass(), 1));
    db.Manager().RunDelayedQueries();
    EXPECT_EQ(Cached(), 0) << "the upgrade emptied the cache";

    auto r = SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid);
    ASSERT_TRUE(r->PropertyByName(QStringLiteral("AGREGADO")));
    r->P("AGREGADO")->SetAsString(QStringLiteral("columna nueva"));
    ASSERT_TRUE(r->SaveObject()) << db.Manager().LastError().toStdString();
    auto n = NewMedida(20);
    n->P("AGREGADO")->SetAsString(QStringLiteral("insertada"));
    ASSERT_TRUE(n->SaveObject()) << db.Manager().LastError().toStdString();
    // Both values are read through newly created objects. That shows that the load, whose SELECT *
    // had been prepared for the narrower table, now brings the added column too.
    EXPECT_EQ(SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid)->P("AGREGADO")->GetAsString(),
              QStringLiteral("columna nueva"));
    EXPECT_EQ(SystemObjectFactory().Create<TMedida>(nullptr, n->Uuid)->P("AGREGADO")->GetAsString(),
              QStringLiteral("insertada"));
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

TEST_F(PreparedStatements, AChangeOfStructureEmptiesTheCacheBeforeAndAfterItsCommit) {
    auto o = NewMedida();
    ASSERT_TRUE(o->SaveObject());
    ASSERT_GT(Cached(), 0);
    TDataScope d(nullptr, 0, &db.Manager());
    // The order matters: the domain created by the second statement is dropped by the third, and
    // OTRA, added by the first, is looked for at the end. The small letters and blanks in front of
    // one statement, and the change hidden inside an EXECUTE BLOCK, are there because a test of
    // the first word in capitals would overlook them.
    const struct {
        const char* statement;
    } cases[] = {{"ALTER TABLE MEDIDAS ADD OTRA INTEGER"},
                 {"  create domain DM_PRUEBA_X AS INTEGER"},
                 {"DROP DOMAIN DM_PRUEBA_X"},
                 {"ALTER DOMAIN DM_LOGIC SET DEFAULT 'F'"},
                 {"EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'ALTER TABLE MEDIDAS ADD OTRA_MAS INTEGER'; END"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // A load fills the cache before each statement. Without it the check for zero after the
        // change would pass even if nothing had been emptied.
        ASSERT_TRUE(SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid)->IsNew == false);
        ASSERT_GT(Cached(), 0);
        d->ExecDts(0, QString::fromLatin1(c.statement));
        EXPECT_FALSE(d->Failed(0)) << d->GetDataSet(0).ErrorMessage().toStdString();
        EXPECT_EQ(Cached(), 0);
        // prepared again inside the transaction that changes the structure...
        ASSERT_TRUE(SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid, d.get())->IsNew == false);
        // The object was loaded through d, so its statement was prepared in the transaction that
        // has changed the structure but has not yet committed. Such a statement must not survive
        // the commit, which is why the cache is emptied a second time.
        EXPECT_GT(Cached(), 0);
        ASSERT_TRUE(d->Commit());
        EXPECT_EQ(Cached(), 0) << "...and forgotten when it ends";
    }
    // plain statements and procedure calls leave the cache alone
    ASSERT_FALSE(SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid)->IsNew);
    // These are the counterexamples. EXECUTE PROCEDURE starts with the same word as the EXECUTE
    // BLOCK above, yet it must not cost the connection its statements, and neither must an
    // ordinary UPDATE, whether when it runs or when it is committed.
    const int kept = Cached();
    d->ExecDts(0, QStringLiteral("UPDATE MEDIDAS SET NOMBRE = 'x'"));
    d->ExecDts(0, QStringLiteral("EXECUTE PROCEDURE SET_USER_SESSION('SESION-DE-PRUEBA-00001', 'F')"));
    EXPECT_FALSE(d->Failed(0)) << d->GetDataSet(0).ErrorMessage().toStdString();
    ASSERT_TRUE(d->Commit());
    EXPECT_EQ(Cached(), kept);
    // the new column is read by the next load
    auto r = SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid);
    TDataScope check(nullptr, 0, &db.Manager());
    ASSERT_TRUE(check->OpenPrepared(0, QStringLiteral("SELECT * FROM MEDIDAS WHERE UUID = ?"),
                                    {TFbValue::FromText(o->Uuid)}, [] { return QString(); }));
    // The query names no columns, so OTRA can be found in its result only if the statement was
    // described after the ALTER TABLE.
    EXPECT_GE(check->GetDataSet(0).FieldIndex(QStringLiteral("OTRA")), 0);
}

TEST_F(PreparedStatements, EachConnectionKeepsItsOwnStatements) {
    auto other = db.Connect();
    other->SessionUuid = QStringLiteral("SESION-DE-PRUEBA-00002");
    // Both caches start empty, so the number taken after one save can be compared directly with
    // what the other connection prepares for the same save.
    db.Manager().ForgetPreparedStatements();
    auto o = NewMedida(1);
    ASSERT_TRUE(o->SaveObject());
    const int mine = Cached();
    ASSERT_GT(mine, 0);
    EXPECT_EQ(other->PreparedStatementCount(), 0);

    // the second workstation saves and loads the same texts: it prepares its own
    auto second = NewMedida(2);
    // A scope on the other manager sends the save through that connection; without it the object
    // would use the fixture's own. The scope is passed by the caller, and here the caller also
    // commits it, which the later sum depends on.
    TDataScope od(nullptr, 0, other.get());
    ASSERT_TRUE(second->SaveObject(od.get())) << other->LastError().toStdString();
    ASSERT_TRUE(od->Commit());
    // The counts are compared before anything is loaded through the second connection, because a
    // load adds a statement of its own and would break the equality.
    EXPECT_EQ(other->PreparedStatementCount(), mine);
    auto seen = SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid, od.get());
    EXPECT_EQ(seen->P("IMPORTE")->GetAsFloat(), 1);
    EXPECT_EQ(Cached(), mine) << "nothing of the other connection was added here";

    // closing one connection empties its cache only; the other goes on with its own
    ASSERT_TRUE(other->Connect(true));
    EXPECT_EQ(other->PreparedStatementCount(), 0);
    EXPECT_EQ(Cached(), mine);
    auto third = NewMedida(3);
    ASSERT_TRUE(third->SaveObject());
    // The amounts 1, 2 and 3 came from two connections and from saves before and after the second
    // one was closed, and the 6.0000 shows that each was stored once.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(SUM(IMPORTE) AS VARCHAR(30)) FROM MEDIDAS")),
              QStringLiteral("6.0000"));

    // a workstation upgrades the table while this one keeps statements on it
    TDataScope od2(nullptr, 0, other.get());
    od2->ExecDts(0, QStringLiteral("ALTER TABLE MEDIDAS ADD DE_OTRO INTEGER"));
    EXPECT_FALSE(od2->Failed(0)) << od2->GetDataSet(0).ErrorMessage().toStdString();
    // The commit has to succeed although the first connection still keeps prepared statements on
    // the table being altered. Kept statements that blocked it would stop one workstation from
    // upgrading while others work.
    EXPECT_TRUE(od2->Commit()) << other->LastError().toStdString();
    // This connection was not told of the change made by the other and did not empty its cache.
    // Its next save has to work all the same, on a table that has gained a column since its
    // statements were prepared.
    auto fourth = NewMedida(4);
    ASSERT_TRUE(fourth->SaveObject()) << db.Manager().LastError().toStdString();
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM MEDIDAS")), 4);
}

TEST_F(PreparedStatements, TheSqlLogShowsEachStatementAsLiteralTextWithItsValues) {
    db.EnableSqlLog();
    auto o = NewMedida(1234.5);
    // A fixed identifier replaces the one the object received, so that the expected lines can be
    // written out in full.
    o->Uuid = QStringLiteral("MEDIDA_DEL_LOG_0000001");
    o->P("NOMBRE")->SetAsString(QStringLiteral("D'Alessandro"));
    o->P("MOMENTO")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999));
    // Only the lines from here on are compared, which leaves out what was logged before the first
    // save.
    const int before = static_cast<int>(db.SqlLogLines().size());
    ASSERT_TRUE(o->SaveObject());
    o->AcceptChanges();
    o->P("IMPORTE")->SetAsFloat(-0.5);
    o->P("MOMENTO")->Clear();
    ASSERT_TRUE(o->SaveObject());
    SystemObjectFactory().Create<TMedida>(nullptr, o->Uuid);
    const QStringList lines = db.SqlLogLines().mid(before);
    const QString session = QStringLiteral("SESION-DE-PRUEBA-00001");
    // The five statements stand in the order they run: existence test and INSERT, existence test
    // and UPDATE, then the load. The name shows its quote doubled, the cleared moment appears as
    // NULL, and the UPDATE lists only the two changed columns. The blank at the end of the last
    // text belongs to it.
    const QStringList expected = {
        QStringLiteral("OpenDts: SELECT FIRST 1 UUID FROM MEDIDAS WHERE UUID = 'MEDIDA_DEL_LOG_0000001'"),
        QStringLiteral(
            "ExecuteDts: INSERT INTO MEDIDAS (UUID,\"IMPORTE\",\"NOMBRE\",\"MOMENTO\",\"ESTADO\",ULTIMO_CAMBIO_FECHA,"
            "ULTIMO_CAMBIO_SESION) VALUES ('MEDIDA_DEL_LOG_0000001',1234.5,'D''Alessandro',"
            "'02/29/2024 23:59:59.999','A',CURRENT_TIMESTAMP,'") +
            session + QStringLiteral("')"),
        QStringLiteral("OpenDts: SELECT FIRST 1 UUID FROM MEDIDAS WHERE UUID = 'MEDIDA_DEL_LOG_0000001'"),
        QStringLiteral(
            "ExecuteDts: UPDATE MEDIDAS SET \"IMPORTE\" = -0.5,\"MOMENTO\" = NULL, ULTIMO_CAMBIO_FECHA=CURRENT_TIMESTAMP, "
            "ULTIMO_CAMBIO_SESION='") +
            session + QStringLiteral("' WHERE UUID = 'MEDIDA_DEL_LOG_0000001'"),
        QStringLiteral("OpenDts: SELECT * FROM MEDIDAS WHERE UUID = 'MEDIDA_DEL_LOG_0000001' "),
    };
    QStringList statements;
    int durations = 0;
    // Durations are counted apart from statements, and other lines are passed over. The prefix
    // matches only times under a minute. The count is compared with "at least" because further
    // statements may log a duration without matching one of the two statement prefixes.
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Duración: 00:00:")))
            ++durations;
        else if (line.startsWith(QStringLiteral("OpenDts: SELECT")) || line.startsWith(QStringLiteral("ExecuteDts: ")))
            statements << line;
    }
    EXPECT_EQ(statements, expected) << lines.join(QChar('\n')).toStdString();
    EXPECT_GE(durations, static_cast<int>(expected.size())) << "each statement with its duration";
    const QString password = qEnvironmentVariable("TARVELO_DB_PASSWORD");
    // The check runs only when the environment supplies a password, because an empty search text
    // is found in any string and would fail the test for no reason.
    if (!password.isEmpty()) {
        EXPECT_FALSE(db.AllLogText().contains(password));
    }
}

TEST_F(PreparedStatements, TheLiteralOfAPropertyIsWhatTheSaveStores) {
    // a unicity query compares with GetSqlValue: it must find what the save stored
    const struct {
        // The cases are those where a property changes or drops what it was given: zero dates, a
        // CODIGO of more than ten characters, whose stored part is DEMASIADO_, a fraction for
        // CANTIDAD, and a moment finer than a millisecond, since 0.123456789 of a day is about
        // 02:57:46.66657.
        const char* property;
        TValue value;
    } cases[] = {
        {"FECHA", TValue::FromDateTime(0)},
        {"HORA", TValue::FromDateTime(0)},
        {"MOMENTO", TValue::FromDateTime(0)},
        {"FECHA", TValue::FromDateTime(EncodeDate(2024, 2, 29))},
        {"CODIGO", TValue(QStringLiteral("DEMASIADO_LARGO"))},
        {"NOMBRE", TValue(QStringLiteral("Ñoño's"))},
        {"ACTIVO", TValue()},
        {"ACTIVO", TValue(true)},
        {"TIPO", TValue()},
        {"IMPORTE", TValue(1.0 / 4)},
        {"CANTIDAD", TValue(2.5)},
        {"MOMENTO", TValue::FromDateTime(EncodeDate(2024, 2, 29) + 0.123456789)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.value.AsString().toStdString());
        auto o = SystemObjectFactory().Create<TPrueba>();
        o->InitNewObject();
        o->P("NUMERO")->SetAsFloat(1);
        o->P(c.property)->SetValue(c.value);
        ASSERT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        // The literal is taken after the save, from the object that was saved, and is compared in
        // the database with the column it describes.
        const QString literal = o->P(c.property)->GetSqlValue();
        // IS NOT DISTINCT FROM treats two NULLs as equal. With a plain equals sign the comparison
        // would be unknown for a NULL, and the cases stored as NULL would count no row.
        EXPECT_EQ(
            db.Count(QStringLiteral("SELECT COUNT(*) FROM PRUEBAS WHERE UUID = '%1' AND %2 IS NOT DISTINCT FROM %3")
                         .arg(o->Uuid, QString::fromLatin1(c.property), literal)),
            1)
            << literal.toStdString() << " stored as "
            << db.Scalar(QStringLiteral("SELECT %1 FROM PRUEBAS WHERE UUID = '%2'")
                             .arg(QString::fromLatin1(c.property), o->Uuid))
                   .toStdString();
    }
}


// Compares the representation and not only the amount: 15 with scale -1 and 150 with scale -2 are
// both 1.5 but do not pass as the same. Two NaN numbers do, which the equality alone would refuse.
bool SameValue(const TFbValue& a, const TFbValue& b) {
    return a.type == b.type && a.scale == b.scale && a.integer == b.integer && a.text == b.text && a.bytes == b.bytes &&
           (a.number == b.number || (std::isnan(a.number) && std::isnan(b.number)));
}

// One prepared statement keeps the description of its last values while new ones fit it;
// whatever the order of shapes (NULL then a value, short, long, short texts, an integer then
// a double, another scale, blobs), each row stores what a statement run once stores.
TEST_F(PreparedStatements, OneStatementStoresEveryShapeOfValueAsAFreshOneDoes) {
    db.Exec(QStringLiteral(
        "CREATE TABLE FORMAS (ID INTEGER, T VARCHAR(40), C CHAR(6), N NUMERIC(15,4), D DOUBLE PRECISION, "
        "F DATE, H TIME, M TIMESTAMP, B BOOLEAN, MEMO BLOB SUB_TYPE 1, IMG BLOB SUB_TYPE 0)"));
    // The scale is the power of ten applied to the integer, so 12345 with -4 is 1.2345 and with -2
    // is 123.45. The rows change it on purpose for the same parameter.
    auto scaled = [](qint64 i, int scale) {
        TFbValue v = TFbValue::FromInteger(i);
        v.scale = scale;
        return v;
    };
    auto moment = [](TFbValue::Type type, TDateTime m) {
        TFbValue v;
        v.type = type;
        v.number = m;
        return v;
    };
    // A boolean travels in the integer field as 0 or 1; only the type tells it from a number.
    auto flag = [](bool b) {
        TFbValue v = TFbValue::FromInteger(b ? 1 : 0);
        v.type = TFbValue::Boolean;
        return v;
    };
    const TFbValue null;
    const QString forty = QStringLiteral("Señora Núñez de la Peña, calle Ñandú 123");
    // The text fills the VARCHAR(40) column exactly, and its accented letters make the number of
    // characters differ from the number of bytes in UTF-8. The assertion guards that length if the
    // sentence is ever edited.
    ASSERT_EQ(forty.size(), 40);
    // The length is given because the content starts with a zero byte; without it the constructor
    // would stop there and the array would be empty.
    QByteArray bytes("\x00\x01\xff\xfe\x00 imagen", 13);
    QString memo;
    while (memo.size() < 70000) memo += QStringLiteral("renglón ñ ");
    const QString tooLong(40000, QChar('x'));  // more than a VARYING parameter takes
    // ID is added in front; T, C, N, D, F, H, M, B, MEMO, IMG
    const std::vector<std::vector<TFbValue>> rows = {
        {null, null, null, null, null, null, null, null, null, null},
        {TFbValue::FromText("a"), TFbValue::FromText("x"), scaled(12345, -4), TFbValue::FromDouble(0.1),
         moment(TFbValue::Date, EncodeDate(2024, 2, 29)), moment(TFbValue::Time, EncodeTime(12, 34, 56, 789)),
         moment(TFbValue::Timestamp, EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999)), flag(true),
         TFbValue::FromBlobText(QStringLiteral("memo ñ")), TFbValue::FromBlobBytes(bytes)},
        {TFbValue::FromText(forty), TFbValue::FromText(""), scaled(12345, -2), TFbValue::FromInteger(7), null, null,
         null, flag(false), TFbValue::FromText(QStringLiteral("memo sin marca de blob")), null},
        {TFbValue::FromText("b"), TFbValue::FromText("Ab"), TFbValue::FromDouble(2.5), TFbValue::FromDouble(-1e-3),
         moment(TFbValue::Date, EncodeDate(1850, 6, 16)), moment(TFbValue::Time, 0),
         moment(TFbValue::Timestamp, EncodeDate(1850, 6, 16) - EncodeTime(9, 30, 0, 1)), null, null,
         TFbValue::FromBlobBytes(QByteArray())},
        {TFbValue::FromText(""), null, scaled(-5, 0), scaled(-1, -2), null,
         moment(TFbValue::Time, EncodeTime(23, 59, 59, 999)), null, flag(true), TFbValue::FromText(memo),
         TFbValue::FromBlobBytes(bytes)},
        {TFbValue::FromText(QStringLiteral("€uro ñ")), TFbValue::FromText("ABCDEF"), scaled(999999999999999, -4),
         TFbValue::FromText("3.25"), moment(TFbValue::Date, EncodeDate(1899, 12, 30)), null,
         moment(TFbValue::Timestamp, EncodeDate(1899, 12, 30) + 0.75), null, TFbValue::FromBlobText(""), null},
        {TFbValue::FromText(forty.left(39)), TFbValue::FromText("Z"), null, TFbValue::FromDouble(1e300), null, null,
         null, flag(false), null, TFbValue::FromBlobBytes(bytes.left(1))},
        {TFbValue::FromText(tooLong), null, null, null, null, null, null, null, null, null},  // refused alike
        {TFbValue::FromText("c"), TFbValue::FromText("c"), scaled(1, -4), TFbValue::FromDouble(1), null, null, null,
         null, TFbValue::FromText("fin"), null},
    };
    const QString insert = QStringLiteral(
        "INSERT INTO FORMAS (ID, T, C, N, D, F, H, M, B, MEMO, IMG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    TFbAttachment& attachment = *db.Manager().Attachment();
    TFbTransaction tx(attachment);
    tx.Start();
    // This statement is prepared once and meets all the rows, so a row finds whatever the one
    // before it left behind. The fresh statement inside the loop has no such past and serves as
    // the reference.
    TFbStatement shared(attachment);
    shared.Prepare(tx, insert);
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        std::vector<TFbValue> values{TFbValue::FromInteger(static_cast<qint64>(r))};
        values.insert(values.end(), rows[r].begin(), rows[r].end());
        bool sharedFailed = false, freshFailed = false;
        try {
            shared.Execute(tx, values, nullptr);
        } catch (const TFbError&) {
            sharedFailed = true;
        }
        // The reference row has the same values and an identifier 1000 higher. Both halves can
        // then live in one table and be paired after sorting.
        values[0] = TFbValue::FromInteger(static_cast<qint64>(r) + 1000);
        TFbStatement fresh(attachment);
        fresh.Prepare(tx, insert);
        try {
            fresh.Execute(tx, values, nullptr);
        } catch (const TFbError&) {
            freshFailed = true;
        }
        EXPECT_EQ(sharedFailed, freshFailed);
        // Only the row with the overlong text, at index 7, may fail. The row after it shows that
        // the shared statement still works after a refused execution.
        EXPECT_EQ(sharedFailed, r == 7);
    }
    tx.Commit();
    tx.Start();

    std::vector<TFbRow> stored;
    TFbStatement select(attachment);
    select.Prepare(tx, QStringLiteral("SELECT ID, T, C, N, D, F, H, M, B, MEMO, IMG FROM FORMAS ORDER BY ID"));
    select.Execute(tx, {}, &stored);
    // Eight of the nine rows are stored, once by each statement, which makes 16. Sorted by ID, the
    // shared statement's rows fill the first half and their references follow in the same order.
    ASSERT_EQ(stored.size(), 2 * (rows.size() - 1));
    const size_t half = stored.size() / 2;
    for (size_t r = 0; r < half; ++r) {
        SCOPED_TRACE("row " + std::to_string(stored[r][0].integer));
        EXPECT_EQ(stored[half + r][0].integer, stored[r][0].integer + 1000);
        for (size_t c = 1; c < stored[r].size(); ++c)
            EXPECT_TRUE(SameValue(stored[r][c], stored[half + r][c]))
                << "column " << c << ": " << stored[r][c].text.toStdString() << " / "
                << stored[half + r][c].text.toStdString();
    }
    // a few read back as written
    EXPECT_EQ(stored[2][1].text, forty);
    EXPECT_EQ(stored[3][1].text, QStringLiteral("b"));
    EXPECT_EQ(stored[3][2].text, QStringLiteral("Ab"));
    EXPECT_EQ(stored[3][3].integer, 25000);    // 2.5 in NUMERIC(15,4)
    EXPECT_EQ(stored[2][3].integer, 1234500);  // 123.45
    EXPECT_EQ(stored[4][1].text, QString());
    // An empty text is a value, so it must not come back as NULL even though both show no
    // characters.
    EXPECT_FALSE(stored[4][1].IsNull());
    EXPECT_EQ(stored[4][9].text, memo);
    // The euro sign returns as a question mark while the ñ survives, which shows that a character
    // the connection cannot carry is replaced and does not make the statement fail.
    EXPECT_EQ(stored[5][1].text, QStringLiteral("?uro ñ"));
    EXPECT_EQ(stored[1][10].bytes, bytes);
    EXPECT_TRUE(stored[0][1].IsNull());
    // Row 7 was refused, so position 7 of the result holds the row whose ID is 8.
    EXPECT_EQ(stored[7][0].integer, 8);
    EXPECT_EQ(stored[7][1].text, QStringLiteral("c"));

    // a condition's parameter, again on one statement: the shapes change, the rows found do not
    const struct {
        const char* column;
        TFbValue value;
        // A count of -1 means that the execution is expected to throw; if it did not, the number
        // of rows found could not equal -1 and the check would fail. The NULL condition finds 0
        // rows although T is NULL in the first one, because an equality with NULL is not true.
        qint64 rows;  // of the statement's half
    } conditions[] = {
        {"T", TFbValue::FromText(forty), 1},
        {"T", TFbValue::FromText("a"), 1},
        {"T", null, 0},
        {"T", TFbValue::FromText(""), 1},
        {"T", TFbValue::FromText("b"), 1},
        {"T", TFbValue::FromText(tooLong), -1},
        {"T", TFbValue::FromText("c"), 1},
        {"C", TFbValue::FromText("ABCDEF"), 1},
        {"C", TFbValue::FromText("Ab"), 1},
        {"C", TFbValue::FromText("Ab    "), 1},
        {"N", scaled(25, -1), 1},
        {"N", TFbValue::FromDouble(2.5), 1},
        {"N", scaled(12345, -4), 1},
        {"N", scaled(1, -4), 1},
        {"N", TFbValue::FromText("123.45"), 1},
    };
    std::map<std::string, std::unique_ptr<TFbStatement>> counts;
    for (const auto& c : conditions) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value.text.left(10).toStdString());
        // The first condition on a column prepares its statement and the later ones find it here,
        // so the shapes for T, C and N follow one another through three statements.
        auto& statement = counts[c.column];
        if (!statement) {
            statement = std::make_unique<TFbStatement>(attachment);
            // The limit of 1000 leaves out the reference rows. Without it a value present in both
            // halves would be counted twice.
            statement->Prepare(tx, QStringLiteral("SELECT COUNT(*) FROM FORMAS WHERE ID < 1000 AND %1 = ?")
                                       .arg(QString::fromLatin1(c.column)));
        }
        std::vector<TFbRow> found;
        try {
            statement->Execute(tx, {c.value}, &found);
        } catch (const TFbError&) {
            EXPECT_EQ(c.rows, -1);
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0][0].integer, c.rows);
    }
}

// Amounts as the save binds them (a scaled integer of as many decimals as the amount has, a
// double past 15 digits) through one statement per column, one after another: each stores
// what a statement run once stores, in exact numerics, a double and a text alike.
TEST_F(PreparedStatements, OneStatementStoresEachAmountAsAFreshOneDoes) {
    db.Exec(
        QStringLiteral("CREATE TABLE MONTOS (ID INTEGER, M NUMERIC(15,2), Q NUMERIC(18,4), L NUMERIC(9,2), "
                       "E INTEGER, S SMALLINT, D DOUBLE PRECISION, T VARCHAR(40))"));
    const double amounts[] = {1.5,       1.25,           1,
                              0.1 + 0.2, 1.0 / 3,        -1.0 / 3,
                              2.0 / 3,   0.00005,        0.00015,
                              1.00005,   -1.00005,       2.675,
                              0.005,     0.015,          1.005,
                              -0.125,    12345.67895,    99999999999.99,
                              1e-13,     99999999999.99, -99999999999.99,
                              123.45,    999.995,        0,
                              7,         1e15,           1.5e16,
                              0.5,       9999999.99,     10000000,
                              32767,     32768,          -32768.5,
                              1.25,      1e-7,           1234567890123.45};
    TFbAttachment& attachment = *db.Manager().Attachment();
    TFbTransaction tx(attachment);
    tx.Start();
    // The distance between a row of the shared statement and its reference is larger than any
    // identifier used below, so the two groups cannot overlap.
    const int offset = 10000;
    int first = 0;  // each column its own rows
    for (const char* column : {"M", "Q", "L", "E", "S", "D", "T"}) {
        // A column gets a block of a hundred identifiers, starting with 101 for M and 201 for Q.
        // The 36 amounts fit well inside it, and the final query selects by that block.
        first += 100;
        const QString insert =
            QStringLiteral("INSERT INTO MONTOS (ID, %1) VALUES (?, ?)").arg(QString::fromLatin1(column));
        TFbStatement shared(attachment);
        shared.Prepare(tx, insert);
        int id = first;
        for (double a : amounts) {
            ++id;
            SCOPED_TRACE(std::string(column) + " " + SqlFloat(a).toStdString());
            bool sharedFailed = false, freshFailed = false;
            try {
                shared.Execute(tx, {TFbValue::FromInteger(id), DecimalValue(a)}, nullptr);
            } catch (const TFbError&) {
                sharedFailed = true;
            }
            TFbStatement fresh(attachment);
            fresh.Prepare(tx, insert);
            try {
                fresh.Execute(tx, {TFbValue::FromInteger(id + offset), DecimalValue(a)}, nullptr);
            } catch (const TFbError&) {
                freshFailed = true;
            }
            // Some amounts do not fit every column, such as 32768 in a SMALLINT, so a failure is
            // accepted here as long as both statements fail.
            EXPECT_EQ(sharedFailed, freshFailed);
        }
        std::vector<TFbRow> stored;
        TFbStatement select(attachment);
        select.Prepare(tx, QStringLiteral("SELECT A.%1, B.%1, A.ID FROM MONTOS A JOIN MONTOS B ON B.ID = A.ID + %2 "
                                          "WHERE A.ID > %3 AND A.ID < %4 ORDER BY A.ID")
                               .arg(QString::fromLatin1(column))
                               .arg(offset)
                               .arg(first)
                               .arg(first + 100));
        select.Execute(tx, {}, &stored);
        // The identifier leads back to the amount for the message: 101 in the first block minus
        // 100 minus 1 is index 0, the amount 1.5.
        for (const TFbRow& row : stored)
            EXPECT_TRUE(SameValue(row[0], row[1]))
                << column << " " << SqlFloat(amounts[row[2].integer - first - 1]).toStdString() << ": "
                << row[0].integer << "e" << row[0].scale << " / " << row[1].integer << "e" << row[1].scale << " "
                << row[0].text.toStdString() << " / " << row[1].text.toStdString();
        // Refused amounts leave no row, so a column in which nearly all failed would have almost
        // nothing to compare. This keeps the loop above from passing on an empty result.
        EXPECT_GT(stored.size(), 5u) << column;
    }
    tx.Rollback();
}

// An amount bound for a NUMERIC or BIGINT parameter travels at the parameter's scale,
// rounded on the way as the engine rounds: every row stores what the amount's literal
// text stores, or fails as it does.
TEST_F(PreparedStatements, AnAmountStoresAsItsLiteralWhateverTheStatementMetBefore) {
    db.Exec(
        QStringLiteral("CREATE TABLE IMPORTES (ID INTEGER, C VARCHAR(10), Q NUMERIC(15,4), M NUMERIC(15,2), "
                       "R NUMERIC(12,0), B BIGINT, E INTEGER, S SMALLINT)"));
    // 1.23455 is a half at four decimals, 12.345 at two and 2.5 at none, and their negatives show
    // on which side a half is rounded. 0.000049999 and 2.67499999 stay just below a half.
    // 99999999999.99995 gains a digit when rounded to four decimals, and the last amount carries
    // the digits of the greatest 64-bit integer.
    const double amounts[] = {1.5,
                              1.23455,
                              -1.23455,
                              0.00005,
                              -0.00005,
                              0.000049999,
                              2.67499999,
                              1.99995,
                              -1.99995,
                              12.345,
                              -12.345,
                              0.125,
                              -0.125,
                              0.0049,
                              0.005,
                              -0.005,
                              999.995,
                              1.0 / 3,
                              -2.0 / 3,
                              0.1 + 0.2,
                              123456.78912345,
                              -98765.4321987,
                              1e-13,
                              0,
                              7,
                              -7,
                              0.5,
                              -0.5,
                              2.5,
                              -2.5,
                              32767.5,
                              -32768.5,
                              99999999999.99995,
                              99999999999.9999,
                              12345678901.23456,
                              1e15,
                              1.5e16,
                              922337203685.4775807};
    TFbAttachment& attachment = *db.Manager().Attachment();
    TFbTransaction tx(attachment);
    tx.Start();
    const int offset = 10000;
    int id = 0;
    for (const char* column : {"Q", "M", "R", "B", "E", "S"}) {
        const QString name = QString::fromLatin1(column);
        // one statement for every amount, in order and then backwards: each meets the slots the
        // others left (other scales, values past 64 bits once rescaled)
        TFbStatement shared(attachment);
        shared.Prepare(tx, QStringLiteral("INSERT INTO IMPORTES (ID, C, %1) VALUES (?, ?, ?)").arg(name));
        // The amounts run forwards and then backwards, 76 executions for a column, so an amount is
        // met once after its left neighbour and once after its right one. The 456 identifiers of
        // the six columns stay below the offset.
        std::vector<double> order(std::begin(amounts), std::end(amounts));
        order.insert(order.end(), std::rbegin(amounts), std::rend(amounts));
        for (double a : order) {
            ++id;
            const QString literal = SqlFloat(a);
            SCOPED_TRACE(std::string(column) + " " + literal.toStdString());
            bool boundFailed = false, literalFailed = false;
            try {
                shared.Execute(tx, {TFbValue::FromInteger(id), TFbValue::FromText(name), DecimalValue(a)}, nullptr);
            } catch (const TFbError&) {
                boundFailed = true;
            }
            TFbStatement byText(attachment);
            // The reference is written as SQL text, without parameters, so the engine itself
            // converts and rounds the literal. That result is the measure for the bound value.
            byText.Prepare(tx, QStringLiteral("INSERT INTO IMPORTES (ID, C, %1) VALUES (%2, 'L', %3)")
                                   .arg(name)
                                   .arg(id + offset)
                                   .arg(literal));
            try {
                byText.Execute(tx, {}, nullptr);
            } catch (const TFbError&) {
                literalFailed = true;
            }
            ASSERT_EQ(boundFailed, literalFailed);
            // When both were refused there are no rows to join, and the check for exactly one
            // result would fail without cause.
            if (boundFailed) continue;
            std::vector<TFbRow> stored;
            TFbStatement select(attachment);
            select.Prepare(
                tx,
                QStringLiteral("SELECT A.%1, B.%1 FROM IMPORTES A JOIN IMPORTES B ON B.ID = A.ID + %2 WHERE A.ID = %3")
                    .arg(name)
                    .arg(offset)
                    .arg(id));
            select.Execute(tx, {}, &stored);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_TRUE(SameValue(stored[0][0], stored[0][1]))
                << stored[0][0].integer << "e" << stored[0][0].scale << " / " << stored[0][1].integer << "e"
                << stored[0][1].scale;
        }
    }
    tx.Rollback();
}

// A row handler may run the very statement that hands it the row (an INSERT ... RETURNING
// run again from its handler): the inner run has messages of its own, the outer row is
// read whole, and the statement goes on with what it kept.
TEST_F(PreparedStatements, AStatementRunAgainFromItsOwnRowHandlerKeepsBothRows) {
    db.Exec(QStringLiteral("CREATE TABLE DEVUELTOS (ID INTEGER, T VARCHAR(200))"));
    TFbAttachment& attachment = *db.Manager().Attachment();
    TFbTransaction tx(attachment);
    tx.Start();
    TFbStatement insert(attachment);
    insert.Prepare(tx, QStringLiteral("INSERT INTO DEVUELTOS (ID, T) VALUES (?, ?) RETURNING ID, T"));
    std::vector<std::pair<qint64, QString>> returned;
    const QString longer(150, QChar('L'));
    // The depth stops the recursion: only the handler of an outer run starts another one. Without
    // it the inner run would call the handler, which would insert again without end.
    int depth = 0;
    // The handler is held in a std::function because it passes itself to the inner run, which a
    // lambda kept in an auto variable could not do through its own name.
    std::function<void(TFbRow&)> onRow = [&](TFbRow& row) {
        ++depth;
        // The inner text has 150 characters and the outer one only a few, so the inner run both
        // returns a row and needs more room than the outer values did. If the two runs shared
        // their messages, the outer row would then read as 2 and the long text.
        if (depth == 1) insert.Execute(tx, {TFbValue::FromInteger(2), TFbValue::FromText(longer)}, onRow);
        returned.emplace_back(row[0].integer, row[1].text);  // read after the inner run
        --depth;
    };
    insert.Execute(tx, {TFbValue::FromInteger(1), TFbValue::FromText("corto")}, onRow);
    insert.Execute(tx, {TFbValue::FromInteger(3), TFbValue::FromText("tercero")}, onRow);
    // The inner row is recorded first, because the handler stores its own row only after the inner
    // run has returned. The pair for 2 appears twice, as both outer runs start an inner one, and
    // the table therefore ends with four rows: 1, 2, 2 and 3.
    const std::vector<std::pair<qint64, QString>> expected = {
        {2, longer}, {1, QStringLiteral("corto")}, {2, longer}, {3, QStringLiteral("tercero")}};
    EXPECT_EQ(returned, expected);
    std::vector<TFbRow> stored;
    TFbStatement select(attachment);
    select.Prepare(tx, QStringLiteral("SELECT ID, T FROM DEVUELTOS ORDER BY ID, T"));
    select.Execute(tx, {}, &stored);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0][1].text, QStringLiteral("corto"));
    EXPECT_EQ(stored[1][1].text, longer);
    EXPECT_EQ(stored[2][1].text, longer);
    EXPECT_EQ(stored[3][1].text, QStringLiteral("tercero"));
    tx.Rollback();
}
}  // namespace
}  // namespace tarvelo::test
