// ctest-labels: data server
// Object queries, quick search and the lookup search against a real database, and
// what an operator may type into a filter or a search: quotes, statements, "SELF.",
// very long texts and characters the database cannot hold.
#include <functional>
#include <set>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Data/GraphDatabase.h"
#include "Framework/Data/ObjectQuery.h"
#include "Platform/Base/Clock.h"
#include "support/TestText.h"

namespace tarvelo::test {
namespace {

// ------------------------------------------------------------------ queries

class GraphQuery : public TGraphDatabaseTest {};

// V3 carries ESTADO 'D', the mark of a deleted row. The counts show that the query adds no such
// condition by itself: a row stays out only where the condition says so.
TEST_F(GraphQuery, OneObjectGraphPerRowAndCountRows) {
    Insert<TgCiudad>("C1", {{"NOMBRE", TValue("Rosario")}});
    Insert<TgCiudad>("C2", {{"NOMBRE", TValue("Córdoba")}});
    db.Exec(
        QStringLiteral("INSERT INTO G_VIAJES (UUID, ORIGEN, DESTINO, KM, ESTADO) VALUES ('V1', 'C1', 'C2', 400, 'A')"));
    // The missing DESTINO must not drop the trip from the joined SELECT. V2 is expected below with
    // "Córdoba" alone as its display text, without the " - " and the second name.
    db.Exec(
        QStringLiteral("INSERT INTO G_VIAJES (UUID, ORIGEN, DESTINO, KM, ESTADO) VALUES ('V2', 'C2', NULL, 10, 'A')"));
    db.Exec(
        QStringLiteral("INSERT INTO G_VIAJES (UUID, ORIGEN, DESTINO, KM, ESTADO) VALUES ('V3', 'C1', 'C1', 5, 'D')"));

    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgViaje"), 1);
    EXPECT_EQ(q.CountRows(QStringLiteral("TgViaje"), QStringLiteral("SELF.ESTADO <> 'D' "), 1), 2);
    // V1 and V3 both start at C1, so the deleted V3 is counted here and the answer is 2, not 1.
    EXPECT_EQ(q.CountRows(QStringLiteral("TgViaje"), QStringLiteral("ORIGEN.NOMBRE = 'Rosario'"), 1), 2);
    // KM DESC decides the order of the list compared below: 400 (V1) comes before 10 (V2),
    // whatever order the rows were stored in.
    ASSERT_TRUE(q.Open(QStringLiteral("TgViaje"), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"),
                       QStringLiteral("SELF.KM DESC"), 1));
    QStringList seen;
    for (; !q.Eof(); q.Next())
        seen << q.Object()->Uuid + QChar(':') + q.Object()->GetDisplayText() + QChar(':') +
                    q.Object()->BasicProperty(QStringLiteral("KM"))->GetAsString();
    EXPECT_EQ(seen, (QStringList{"V1:Rosario - Córdoba:400", "V2:Córdoba:10"}));
    // Checked at this point because the next Open is meant to fail and leaves an error in the
    // shell.
    EXPECT_TRUE(NoFailures());

    // a SELECT that fails leaves the query at its end
    EXPECT_FALSE(
        q.Open(QStringLiteral("TgViaje"), QStringLiteral("SELF.NO_EXISTE = 1"), QStringLiteral("*"), QString(), 1));
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(shell.Errors().size(), 1) << "the data manager reports it";
}

// Thirty references to a class of thirty references: 931 joined objects.
class TgAncho : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgAncho, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_ANCHOS");
        for (int i = 0; i < 30; ++i)
            AddLinkedObjectProperty(QStringLiteral("CIUDAD_%1").arg(i), TgCiudad::StaticClass());
        DeclareEstado(this);
    }
};

// One row of this class reaches 30 TgAncho objects, and each of those 30 cities: 1 + 30 + 30 * 30
// = 931 tables in one SELECT. Aliases of one or two letters number 26 + 676 = 702, so names of
// three letters are needed.
class TgAmplio : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgAmplio, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_AMPLIOS");
        for (int i = 0; i < 30; ++i) AddLinkedObjectProperty(QStringLiteral("ANCHO_%1").arg(i), TgAncho::StaticClass());
        DeclareEstado(this);
    }
};

TEST_F(GraphQuery, AQueryPastTheLastTwoLetterAliasKeepsValidNamesAndSaysWhenItCannotOpen) {
    RegisterSystemObjectClass<TgAncho>();
    RegisterSystemObjectClass<TgAmplio>();
    // Both tables have to exist before the Open at the end. Otherwise it would fail for want of a
    // table and prove nothing about the number of joins.
    ASSERT_TRUE(UpdateClassStructure(TgAncho::StaticClass(), -1, &db.Manager()));
    ASSERT_TRUE(UpdateClassStructure(TgAmplio::StaticClass(), -1, &db.Manager()));
    db.Manager().RunDelayedQueries();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgAmplio"), 1);
    // Only the text of the SELECT is built here, so the aliases can be examined although the
    // database will refuse the statement.
    const QString sql = q.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QString());
    EXPECT_TRUE(sql.contains(QStringLiteral(" ZZ_ ")));
    EXPECT_TRUE(sql.contains(QStringLiteral(" AAA_ ")));
    // '[' is the character right after 'Z', so it is what would appear in an alias whose letter
    // was counted one step too far.
    EXPECT_FALSE(sql.contains(QChar('['))) << "every alias is an identifier";
    // more tables than one statement may join: the query says it could not open
    EXPECT_FALSE(
        q.Open(QStringLiteral("TgAmplio"), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"), QString(), 1));
    EXPECT_TRUE(q.Eof());
    ASSERT_EQ(shell.Errors().size(), 1);
    // Only the opening sentence of the message is compared; whatever follows it may vary without
    // breaking the test.
    EXPECT_TRUE(
        shell.Errors()[0].startsWith(QStringLiteral("Ha ocurrido un problema en el acceso a la base de datos.")))
        << shell.Errors()[0].toStdString();
}

// ------------------------------------------------------------------ quick search

class GraphQuickSearch : public TGraphDatabaseTest {
protected:
    // All four names begin with R, so a short text is ambiguous and a longer one decides. C4 is
    // stored as deleted but has a name and a code of its own, so that both ways of finding it can
    // be tried.
    void SetUp() override {
        TGraphDatabaseTest::SetUp();
        Insert<TgCiudad>("C1", {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2000)}});
        Insert<TgCiudad>("C2", {{"NOMBRE", TValue("Río Cuarto")}, {"CODIGO", TValue(5800)}});
        Insert<TgCiudad>("C3", {{"NOMBRE", TValue("Resistencia")}, {"CODIGO", TValue(3500)}});
        Insert<TgCiudad>("C4", {{"NOMBRE", TValue("Rafaela")}, {"CODIGO", TValue(2300)}, {"ESTADO", TValue("D")}});
    }
};

TEST_F(GraphQuickSearch, SearchPropertiesInOrderAndOnlyASingleHit) {
    auto c = Make<TgCiudad>();
    // A value that no search below looks for. If QuickSearch wrote what it finds into the object
    // it is called on, the check after the searches would see this text replaced.
    c->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("sin cambios"));
    struct Case {
        // An empty expected text stands for no hit, which is the answer both when no row matches
        // and when more than one does.
        QString text, expected;
    };
    const std::vector<Case> cases = {
        {"2000", "C1"},                // CODIGO exact, tried first
        {"ros", "C1"},                 // NOMBRE prefix, any letter case
        {"r", ""},                     // three names begin with R: no hit
        {"re", "C3"},   {"raf", ""},   // deleted: never found
        {"2300", ""},   {"ri", ""},    // "Río" is not "ri"
        {"RÍO", "C2"},  {"doce", ""},  // not a number: compared with 2147483647
    };
    for (const Case& k : cases) EXPECT_EQ(S(c->QuickSearch(k.text)), S(k.expected)) << S(k.text);
    EXPECT_EQ(S(c->QuickSearch(QStringLiteral("r"), QStringLiteral("SELF.CODIGO > 3000"))), "")
        << "two left: Río Cuarto and Resistencia";
    // Of the three active codes only 5800 is above 4000, so the caller's condition turns the
    // ambiguous "r" into a single hit.
    EXPECT_EQ(S(c->QuickSearch(QStringLiteral("r"), QStringLiteral("SELF.CODIGO > 4000"))), "C2");
    EXPECT_EQ(S(c->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString()), "sin cambios")
        << "the object is not changed";

    // With smContains the text may stand anywhere in the name. "ana" is in both names and gives no
    // hit, while "rez, a" is in "Pérez, Ana" but not in "Gómez, Ana".
    auto contains = Make<TgNombre>();
    contains->AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
    Insert<TgNombre>("N1", {{"NOMBRE", TValue("Gómez, Ana")}});
    Insert<TgNombre>("N2", {{"NOMBRE", TValue("Pérez, Ana")}});
    EXPECT_EQ(S(contains->QuickSearch(QStringLiteral("ana"))), "");
    EXPECT_EQ(S(contains->QuickSearch(QStringLiteral("rez, a"))), "N2");
    EXPECT_TRUE(NoFailures());
}

// A caller's condition holding OR is joined in parentheses: it never re-admits a
// deleted row, in a quick search, in a reference's candidates or next to a filter.
TEST_F(GraphQuickSearch, AConditionHoldingOrNeverReadmitsDeletedRows) {
    // AND binds tighter than OR. Joined without parentheses, "not deleted AND CODIGO = 2000 OR
    // CODIGO = 2300" would accept Rafaela through its last part alone.
    const QString either = QStringLiteral("SELF.CODIGO = 2000 OR SELF.CODIGO = 2300");  // 2300: Rafaela, deleted
    auto c = Make<TgCiudad>();
    // No city has the code 7, so this shows that a condition with OR still lets an active row
    // through; the two searches after it expect nothing.
    EXPECT_EQ(S(c->QuickSearch(QStringLiteral("ros"), QStringLiteral("SELF.CODIGO = 2000 OR SELF.CODIGO = 7"))), "C1");
    EXPECT_EQ(S(c->QuickSearch(QStringLiteral("raf"), either)), "") << "deleted, and not even found by its name";
    EXPECT_EQ(S(c->QuickSearch(QStringLiteral("2300"), either)), "");

    auto persona = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    // The same two codes, this time written with the table alias A_ in place of SELF. Rosario is
    // the one candidate that may remain, both in the count and in the loaded list.
    ciudad->FixedCondition = QStringLiteral("A_.CODIGO = 2000 OR A_.CODIGO = 2300");
    EXPECT_EQ(ciudad->CandidateCount(), 1);
    QStringList list;
    TQStringListRef strings(&list);
    ciudad->Items.SetStrings(&strings);
    ciudad->LoadItems();
    // Items is detached from strings because locals are destroyed in reverse order: strings and
    // list go before persona, which would be left holding a pointer to them.
    ciudad->Items.SetStrings(nullptr);
    EXPECT_EQ(list, QStringList{QStringLiteral("Rosario")});

    // a filter's fixed condition next to the query's own condition
    auto filtered = Make<TgCiudad>();
    TSystemObjectFilter* f = filtered->Filters().AddFilter(QStringLiteral("General"));
    f->AddSqlCondition(QStringLiteral("SELF.CODIGO = 3500 OR SELF.CODIGO = 2300"), QStringLiteral("Dos"), true);
    filtered->Filters().Select(0);
    // The query is built on the object that owns the filters, so the selected filter's condition
    // is joined to the one given to Open.
    TSystemObjectQuery q(filtered.get());
    q.SelectClass(QStringLiteral("TgCiudad"), 0);
    // Both conditions hold an OR. Grouped, just C3 meets both: C4 passes the filter with 2300, but
    // it is deleted and its code is not 5800. Without the parentheses the active cities would all
    // pass on ESTADO alone, and C4 on its code.
    ASSERT_TRUE(q.Open(QStringLiteral("TgCiudad"), QStringLiteral("SELF.ESTADO <> 'D' OR SELF.CODIGO = 5800"),
                       QStringLiteral("*"), QString(), 0));
    QStringList found;
    for (; !q.Eof(); q.Next()) found << q.Object()->Uuid;
    EXPECT_EQ(found, QStringList{QStringLiteral("C3")});
    EXPECT_TRUE(NoFailures());
}

// A shell whose lookup window "chooses" a row.
class TLookupShell : public TRecordingShell {
public:
    // Stands in for the window: it notes what it was asked, then either reports a cancel or loads
    // the chosen row into templateObject. The caller receives the choice through that object, not
    // through the result.
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                const QString& caption) override {
        seen = condition + QChar('|') + searchText + QChar('|') + caption + QChar('|') + templateObject->ClassName();
        if (choice.isEmpty()) return false;
        templateObject->LoadObject(choice);
        return true;
    }
    // An empty choice means that the user cancels. seen keeps the arguments of the last call,
    // joined by '|', so one comparison covers all of them.
    QString choice, seen;
};

TEST_F(GraphQuickSearch, LookupCopiesTheChosenObject) {
    TLookupShell lookup;  // installed over the fixture's shell while it lives
    auto c = Make<TgCiudad>();
    // Kept because the object has an identity before any search, and a cancelled lookup must leave
    // exactly that one in place.
    const QString ownUuid = c->Uuid;
    EXPECT_FALSE(c->ExecuteSearch(QStringLiteral("SELF.CODIGO > 0"), QStringLiteral("Ciudades"), QStringLiteral("ro")));
    EXPECT_EQ(S(lookup.seen), "SELF.CODIGO > 0|ro|Ciudades|TgCiudad");
    EXPECT_EQ(c->Uuid, ownUuid) << "cancelled: unchanged";
    lookup.choice = QStringLiteral("C3");
    EXPECT_TRUE(c->ExecuteSearch());
    EXPECT_EQ(S(c->Uuid), "C3");
    EXPECT_EQ(S(c->GetDisplayText()), "Resistencia");
    EXPECT_TRUE(c->IsModified()) << "copied without old values";
}

// ------------------------------------------------------------------ what operators type

// LIKE as the database reads it: '%' any run, '_' any one character, no escape.
bool Like(const QString& text, const QString& pattern) {
    // Works through the pattern one character at a time. row[i] says whether the pattern read so
    // far matches the first i characters of the text, so no backtracking is needed for '%'.
    const int n = text.size(), m = pattern.size();
    std::vector<char> row(n + 1, 0), next(n + 1, 0);
    // Before any pattern character is read, just the empty beginning of the text matches.
    row[0] = 1;
    for (int j = 0; j < m; ++j) {
        // After the swap next still holds an older row, so it is cleared; a leftover 1 would count
        // as a match.
        std::fill(next.begin(), next.end(), 0);
        const QChar p = pattern[j];
        if (p == QChar('%')) {
            // '%' may take up any number of characters, none included, so once a shorter beginning
            // matches, all longer ones do too. With text "ab" and pattern "a%", the row goes from
            // 0,1,0 to 0,1,1.
            char any = 0;
            for (int i = 0; i <= n; ++i) {
                any |= row[i];
                next[i] = any;
            }
        } else {
            // Any other character uses up one character of the text, which is why next[0] stays 0.
            // For "axb" and "a_b" the 1 moves from position 0 to 3 and the text matches; for "ab"
            // it drops out at 'b'.
            for (int i = 0; i < n; ++i)
                if (row[i] && (p == QChar('_') || text[i] == p)) next[i + 1] = 1;
        }
        row.swap(next);
    }
    return row[n];
}

// Text comparison of the database: by bytes, trailing blanks not counted.
int Compare(QString a, QString b) {
    while (a.endsWith(QChar(' '))) a.chop(1);
    while (b.endsWith(QChar(' '))) b.chop(1);
    // memcmp compares bytes as unsigned, so in Latin-1 an accented capital such as 'Ñ' sorts after
    // 'Z'.
    const QByteArray x = a.toLatin1(), y = b.toLatin1();
    const int c = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
    if (c != 0) return c;
    // When the common part is equal the shorter text is the smaller one: "AB" comes before "ABC".
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

// Keeps a copy in memory of the active rows it stores, so a test can work out which rows a text
// should find and compare that with what the database returns.
class HostileInput : public TGraphDatabaseTest {
protected:
    void SetUp() override {
        TGraphDatabaseTest::SetUp();
        // The day is fixed so that dates counted back from today cannot shift if a run passes
        // midnight.
        TClock::SetFixed(EncodeDate(2024, 4, 10) + EncodeTime(12, 0, 0));
        // Each name comes with its age in days. "a_b", "axb" and "ab" tell a wildcard '_' from a
        // literal one, a whole statement is stored as a plain name, and the ages 7 and 30 sit
        // right on the limits that the period test types.
        const std::vector<std::pair<QString, int>> rows = {
            {"Peña", 0},      {"O'Neil", 1},
            {"100% real", 2}, {"a_b", 3},
            {"axb", 4},       {"ab", 5},
            {"PEREZ", 40},    {"perez lopez", 400},
            {"ÑANDÚ", 0},     {"'; DELETE FROM G_NOMBRES; --", 7},
            {"SELF.X", 9},    {"%", 1},
            {"_", 2},         {QString(50, QChar('x')), 30},
        };
        int n = 0;
        for (const auto& [nombre, daysAgo] : rows) {
            // Padded to two digits, the identifiers run from N01 to N14 in the order of the table
            // above; the tests name rows by them.
            const QString uuid = QStringLiteral("N%1").arg(++n, 2, 10, QChar('0'));
            Insert<TgNombre>(uuid, {{"NOMBRE", TValue(nombre)}});
            // The date is written as month/day/year: 7 days before the fixed day is 04/03/2024,
            // and 400 days before it is 03/07/2023.
            db.Exec(QStringLiteral("UPDATE G_NOMBRES SET FECHA = '%1' WHERE UUID = '%2'")
                        .arg(FormatDateTime(QStringLiteral("mm/dd/yyyy"), TClock::Today() - daysAgo), uuid));
            names[uuid] = nombre;
            dates[uuid] = TClock::Today() - daysAgo;
        }
        // A deleted twin of N02, left out of names and dates on purpose. A filter that returned it
        // would not equal the expected set, and a search that counted it would find two O'Neil and
        // give no hit.
        Insert<TgNombre>("NZZ", {{"NOMBRE", TValue("O'Neil")}, {"ESTADO", TValue("D")}});
        // Taken last, so that it holds every row stored above, the deleted one included.
        snapshot = Snapshot();
    }
    // The fixed time belongs to TClock and not to this object, so it would otherwise carry over
    // into later tests.
    void TearDown() override { TClock::Reset(); }

    // COALESCE is needed because in SQL joining NULL to a text gives NULL, and one missing date
    // would blank out the whole line. ORDER BY makes two snapshots comparable line by line.
    QStringList Snapshot() {
        return Rows(QStringLiteral(
            "SELECT UUID || '|' || NOMBRE || '|' || COALESCE(FECHA, '') || '|' || ESTADO FROM G_NOMBRES ORDER BY UUID"));
    }

    // The active rows a filter with this one value selects.
    std::set<QString> Filtered(const char* property, int op, const QString& text) {
        auto o = Make<TgNombre>();
        TSystemObjectFilter* f = o->Filters().AddFilter(QStringLiteral("General"));
        // The parameter's first property holds the value to compare with. The text is put there as
        // an operator would enter it, not pasted into a condition by the test.
        auto* value = static_cast<TBasicProperty*>(
            f->AddParam(*o->PropertyByName(QString::fromLatin1(property)), op, QString(), true)->GetProperty(0));
        value->SetAsString(text);
        o->Filters().Select(0);
        TSystemObjectQuery q(o.get());
        q.SelectClass(QStringLiteral("TgNombre"), 1);
        // The result is not looked at: a failed Open leaves the query at its end and gives an
        // empty set, which could pass for a right answer. That is why the tests also check
        // NoFailures.
        q.Open(QStringLiteral("TgNombre"), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"), QString(), 1);
        std::set<QString> found;
        for (; !q.Eof(); q.Next()) found.insert(q.Object()->Uuid.trimmed());
        return found;
    }

    // Asks the predicate about active rows only, since names does not hold the deleted one;
    // Filtered leaves it out through its ESTADO condition.
    std::set<QString> Expected(const std::function<bool(const QString& uuid)>& matches) {
        std::set<QString> rows;
        for (const auto& [uuid, nombre] : names)
            if (matches(uuid)) rows.insert(uuid);
        return rows;
    }

    std::map<QString, QString> names;
    std::map<QString, TDateTime> dates;
    QStringList snapshot;
};

// "Łódź" and "€ 100" hold characters outside Latin-1, so no stored name can equal them. The text
// of 10000 letters is far longer than any stored name.
const QStringList kHostile = {
    "O'Neil",
    "'",
    "''",
    "'; DELETE FROM G_NOMBRES; --",
    "' OR 1=1 --",
    "SELF.X",
    "SELF.",
    "%",
    "_",
    "a_b",
    "100%",
    "peña",
    "ñandú",
    QString(10000, QChar('x')),
    "Łódź",
    "€ 100",
    "",
    "\\",
    "\"NOMBRE\"",
    ":NOMBRE",
    "--",
    "x'; COMMIT; --",
};

TEST_F(HostileInput, EveryTextFilterOperatorFindsWhatTheTextMeans) {
    // a few answers spelled out, so the table below is not checked against nothing
    using Set = std::set<QString>;
    EXPECT_EQ(Filtered("NOMBRE", foEqual, QStringLiteral("o'neil")), Set{"N02"});
    EXPECT_EQ(Filtered("NOMBRE", foEqual, QStringLiteral("'; DELETE FROM G_NOMBRES; --")), Set{"N10"});
    EXPECT_EQ(Filtered("NOMBRE", foBeginsWith, QStringLiteral("a_b")), (Set{"N04", "N05"}))
        << "'_' is any one character";
    EXPECT_EQ(Filtered("NOMBRE", foContains, QStringLiteral("%")).size(), names.size()) << "'%' is any run";
    // Both sides are put in capitals, and that must include 'ñ': "ÑA" is found in "PEÑA" and in
    // "ÑANDÚ".
    EXPECT_EQ(Filtered("NOMBRE", foContains, QStringLiteral("ña")), (Set{"N01", "N09"}));
    // No stored name can hold '€', so every active name differs from it and none equals it.
    EXPECT_EQ(Filtered("NOMBRE", foNotEqual, QStringLiteral("€")).size(), names.size());
    EXPECT_EQ(Filtered("NOMBRE", foEqual, QStringLiteral("€")), Set{});
    for (const QString& text : kHostile) {
        const bool holdable = IsLatin1(text);
        const QString u = SqlUpper(text);
        // The meaning of each operator, worked out in memory. A text that cannot be stored makes
        // each of them false except foNotEqual, which then accepts every row. In the three LIKE
        // operators a typed '%' or '_' keeps its wildcard meaning.
        const std::vector<std::pair<int, std::function<bool(const QString&)>>> operators = {
            {foEqual, [&](const QString& n) { return holdable && Compare(SqlUpper(n), u) == 0; }},
            {foGreater, [&](const QString& n) { return holdable && Compare(SqlUpper(n), u) > 0; }},
            {foGreaterOrEqual, [&](const QString& n) { return holdable && Compare(SqlUpper(n), u) >= 0; }},
            {foLess, [&](const QString& n) { return holdable && Compare(SqlUpper(n), u) < 0; }},
            {foLessOrEqual, [&](const QString& n) { return holdable && Compare(SqlUpper(n), u) <= 0; }},
            {foNotEqual, [&](const QString& n) { return !holdable || Compare(SqlUpper(n), u) != 0; }},
            {foBeginsWith, [&](const QString& n) { return holdable && Like(SqlUpper(n), u + QChar('%')); }},
            {foContains, [&](const QString& n) { return holdable && Like(SqlUpper(n), QChar('%') + u + QChar('%')); }},
            {foEndsWith, [&](const QString& n) { return holdable && Like(SqlUpper(n), QChar('%') + u); }},
        };
        for (const auto& [op, matches] : operators) {
            const std::set<QString> expected = Expected([&](const QString& uuid) { return matches(names[uuid]); });
            EXPECT_EQ(Filtered("NOMBRE", op, text), expected) << "operator " << op << " text " << S(text.left(40));
        }
    }
    EXPECT_EQ(Snapshot(), snapshot) << "no row changed";
    EXPECT_TRUE(NoFailures()) << S(db.Manager().LastError());
}

TEST_F(HostileInput, PeriodOperatorsReadTheTextAsANumberOfDays) {
    for (const QString& text : kHostile + QStringList{"30", "7"}) {
        // The expected days use the same conversion as any TValue, so texts that are not numbers
        // need no special case here. "7" reaches back to N10, exactly 7 days old, but not to N11
        // with 9.
        const qint64 days = TValue(text).AsInteger();
        const TDateTime today = TClock::Today();
        EXPECT_EQ(Filtered("FECHA", foWithinLastDays, text),
                  Expected([&](const QString& uuid) { return dates[uuid] >= today - days && dates[uuid] <= today; }))
            << S(text.left(40));
        // This operator has no upper limit, but no stored date lies after today, so here it
        // selects the same rows as foWithinLastDays.
        EXPECT_EQ(Filtered("FECHA", foSinceDaysAgo, text),
                  Expected([&](const QString& uuid) { return dates[uuid] >= today - days; }))
            << S(text.left(40));
        EXPECT_EQ(Filtered("FECHA", foWithinMonth, text), std::set<QString>()) << "no date: the month of day 0";
    }
    EXPECT_EQ(Snapshot(), snapshot);
    EXPECT_TRUE(NoFailures()) << S(db.Manager().LastError());
}

TEST_F(HostileInput, EverySearchModeFindsOnlyASingleMatch) {
    for (const TSearchMode mode : {smExact, smStartsWith, smContains}) {
        // A new object for each mode, so that the search properties added for the earlier modes do
        // not take part.
        auto o = Make<TgNombre>();
        o->AddSearchProperty(QStringLiteral("NOMBRE"), mode);
        for (const QString& text : kHostile) {
            const bool holdable = IsLatin1(text);
            const QString u = SqlUpper(text);
            const std::set<QString> matches = Expected([&](const QString& uuid) {
                const QString n = SqlUpper(names[uuid]);
                if (!holdable) return false;
                // Exact mode follows the database's comparison, where trailing blanks do not
                // count.
                if (mode == smExact) return Compare(n, u) == 0;
                // a search finds the text as typed: '%' and '_' are themselves
                return mode == smContains ? n.contains(u) : n.startsWith(u);
            });
            // "%" in smContains is in both "100% real" and "%", so nothing is returned; in smExact
            // it gives N12. "a_b" in smStartsWith gives N04, while the filter also accepts "axb".
            const QString expected = matches.size() == 1 ? *matches.begin() : QString();
            EXPECT_EQ(S(o->QuickSearch(text).trimmed()), S(expected))
                << "mode " << mode << " text " << S(text.left(40));
        }
    }
    EXPECT_EQ(Snapshot(), snapshot);
    EXPECT_TRUE(NoFailures()) << S(db.Manager().LastError());
}

TEST_F(HostileInput, TypedSelfIsNotRewritten) {
    // Were the typed text treated as part of the condition, its "self." would be turned into a
    // table alias and N11 would not be found.
    EXPECT_EQ(Filtered("NOMBRE", foEqual, QStringLiteral("self.x")), std::set<QString>{QStringLiteral("N11")});
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgNombre"), 1);
    // Here SELF appears twice: outside the quotes it names the table, inside them it is plain text
    // and has to stay as it is.
    EXPECT_EQ(q.CountRows(QStringLiteral("TgNombre"), QStringLiteral("SELF.NOMBRE = 'SELF.X'"), 1), 1);
}

}  // namespace
}  // namespace tarvelo::test
