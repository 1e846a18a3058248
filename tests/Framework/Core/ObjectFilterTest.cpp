// Filters: the WHERE fragment of every operator for each value kind, descriptions,
// the "Ninguno" filter, the selection; and the condition text helpers.
#include <QObject>
#include <gtest/gtest.h>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/GraphModel.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/ObjectSearch.h"
#include "Platform/Base/Clock.h"

namespace tarvelo::test {
namespace {

// A check box as the browse window binds it: an object with a "checked" property.
struct TCheck : QObject {
    // Neither QObject nor this struct declares a "checked" property, so setProperty creates a
    // dynamic one. Tests flip it later with another setProperty call, and the filter sees the new
    // value the next time it asks.
    explicit TCheck(bool checked) { setProperty("checked", checked); }
};

// Holds the clock at 10 April 2024, 15:00, while the object lives. The destructor resets it even
// when a failed ASSERT leaves the test early, so later tests don't inherit the fixed date.
struct FixedClock {
    FixedClock() { TClock::SetFixed(EncodeDate(2024, 4, 10) + EncodeTime(15, 0, 0)); }
    ~FixedClock() { TClock::Reset(); }
};

// Sets the value the operator entered into a parameter's value property.
void Enter(TSystemProperty* value, const TValue& v) {
    // A reference is entered by the UUID of its target, not by a value, so this case is taken
    // first and returns before the cast to TBasicProperty below.
    if (auto* linked = dynamic_cast<TLinkedObjectProperty*>(value)) {
        linked->SetLinkedUuid(v.AsString());
        return;
    }
    auto* b = dynamic_cast<TBasicProperty*>(value);
    // ASSERT_NE returns from this helper only. The calling test carries on, so a wrong property
    // type shows up here and probably again as a wrong fragment there.
    ASSERT_NE(b, nullptr);
    // Dates and date-times reach TValue as plain doubles, so the property's kind picks the typed
    // setter. Other kinds take the TValue as it is.
    switch (value->Kind) {
        case pkDateTime: b->SetAsDateTime(v.AsDouble()); break;
        case pkDate: b->SetAsDate(v.AsDouble()); break;
        default: b->SetValue(v);
    }
}

// Checks each row twice: the fragment returned by the parameter, and the full condition that the
// filter builds by putting " AND " and the column in front of it.
TEST(FilterFragments, EveryOperatorForEachValueKind) {
    // The clock must stay fixed while the fragments are built, because the day-counting operators
    // start from today. Thirty days before 10 April 2024 is 11 March, the lower bound expected in
    // the period rows.
    FixedClock clock;
    const TDateTime march31 = EncodeDate(2024, 3, 31);
    // One row: the property to filter, the operator, the entered value and the text expected after
    // the column name. For the day-counting operators the value is a number of days; for the month
    // operator it is a date within the month.
    struct Case {
        const char* property;
        int op;
        TValue value;
        QString expected;
    };
    // Date literals are month first. A date-time at midnight is written without its time, as in >=
    // '03/31/2024', but < and <= move it to 23:59:59.999 of that day. A month runs to its real
    // last day, so 15 February 2024 ends on the 29th. NOMBRE is compared in capitals while NOTAS
    // keeps its case, and a quote inside a text is doubled.
    const std::vector<Case> cases = {
        // equal, by kind
        {"LEGAJO", foEqual, TValue(42), " = 42"},
        {"NOMBRE", foEqual, TValue("pérez"), " = 'PÉREZ'"},
        {"SUELDO", foEqual, TValue(1234.5), " = 1234.5"},
        {"ACTIVO", foEqual, TValue(true), " = 'T'"},
        {"FECHA_INGRESO", foEqual, TValue(march31), " = '03/31/2024'"},
        {"ULTIMO_ACCESO", foEqual, TValue(march31 + EncodeTime(8, 5, 0)), " = '03/31/2024 08:05:00.000'"},
        {"CIUDAD", foEqual, TValue("C1"), " = 'C1'"},
        {"ESTADO", foEqual, TValue("D"), " = 'D'"},
        {"HORA_ENTRADA", foEqual, TValue(EncodeTime(8, 30, 0)), " = '08:30:00'"},
        {"NOTAS", foEqual, TValue("a'b"), " = 'a''b'"},
        // the comparisons
        {"LEGAJO", foGreater, TValue(1), " > 1"},
        {"SUELDO", foGreaterOrEqual, TValue(0.25), " >= 0.25"},
        {"LEGAJO", foLess, TValue(9), " < 9"},
        {"LEGAJO", foLessOrEqual, TValue(9), " <= 9"},
        {"NOMBRE", foNotEqual, TValue("x"), " <> 'X'"},
        {"CIUDAD", foNotEqual, TValue("C2"), " <> 'C2'"},
        {"ESTADO", foNotEqual, TValue("D"), " <> 'D'"},
        // operators 3 and 4 reach the end of the day for date-times only
        {"FECHA_INGRESO", foLess, TValue(march31), " < '03/31/2024'"},
        {"FECHA_INGRESO", foLessOrEqual, TValue(march31), " <= '03/31/2024'"},
        {"ULTIMO_ACCESO", foLess, TValue(march31), " < '03/31/2024 23:59:59.999'"},
        {"ULTIMO_ACCESO", foLessOrEqual, TValue(march31), " <= '03/31/2024 23:59:59.999'"},
        {"ULTIMO_ACCESO", foGreaterOrEqual, TValue(march31), " >= '03/31/2024'"},
        // LIKE keeps the operator's wildcards
        {"NOMBRE", foBeginsWith, TValue("pé%r_"), " LIKE 'PÉ%R_%'"},
        {"NOMBRE", foContains, TValue("o'n"), " LIKE '%O''N%'"},
        {"NOMBRE", foEndsWith, TValue("ez"), " LIKE '%EZ'"},
        // periods
        {"FECHA_INGRESO", foWithinMonth, TValue(EncodeDate(2024, 2, 15)),
         " BETWEEN '02/01/2024' AND '02/29/2024 23:59:59.999'"},
        {"FECHA_INGRESO", foWithinLastDays, TValue(30), " BETWEEN '03/11/2024' AND '04/10/2024 23:59:59.999'"},
        {"FECHA_INGRESO", foSinceDaysAgo, TValue(30), " >= '03/11/2024'"},
        {"ULTIMO_ACCESO", foWithinLastDays, TValue(0), " BETWEEN '04/10/2024' AND '04/10/2024 23:59:59.999'"},
    };
    for (const Case& c : cases) {
        // A new person for each row keeps the filter down to one condition, so GetWhere can be
        // compared as a whole.
        auto persona = Make<TgPersona>();
        TSystemObjectFilter* filter = persona->Filters().AddFilter(QStringLiteral("General"));
        // The last argument, true, applies the parameter without a check box. With false the
        // condition would be missing from GetWhere, since no box is bound here.
        TSystemObjectFilterParam* param =
            filter->AddParam(*persona->PropertyByName(QString::fromLatin1(c.property)), c.op, QString(), true);
        Enter(param->GetProperty(0), c.value);
        EXPECT_EQ(param->ValueFragment(0), c.expected) << c.property << " op " << c.op;
        // NOMBRE is searched without regard to case, so its column is wrapped in UPPER to match
        // the capitals in the value. The prefix ends with a space and the fragment begins with
        // one, which is why the full text has two: " AND SELF.LEGAJO  = 42".
        const QString column = QString::fromLatin1(c.property) == QStringLiteral("NOMBRE")
                                   ? QStringLiteral(" AND UPPER(SELF.NOMBRE) ")
                                   : QStringLiteral(" AND SELF.") + QString::fromLatin1(c.property) + QChar(' ');
        EXPECT_EQ(filter->GetWhere(), column + c.expected) << c.property << " op " << c.op;
    }
}

// The comparison operators 0 to 5 and the LIKE operators 6 to 8 on every value kind:
// each kind's literal (and its text for LIKE) written out once.
TEST(FilterFragments, EveryComparisonAndLikeOperatorOfEveryKind) {
    // The time of day matters here: operators 3 and 4 add 23:59:59.999 to the value instead of
    // cutting it to the end of its day. 31 March 08:05:00 therefore becomes 1 April 08:04:59.999,
    // while a value at midnight lands on the end of the same day.
    const TDateTime when = EncodeDate(2024, 3, 31) + EncodeTime(8, 5, 0);
    // The expected texts are written by hand rather than computed, so a mistake in the conversion
    // can't hide in the test as well.
    struct Kind {
        const char* property;
        TValue value;
        QString literal;       // operators 0, 1, 2 and 5
        QString upperLiteral;  // operators 3 and 4
        QString likeText;      // the value as text in capitals
    };
    // The LIKE text is not the SQL literal. A float takes a decimal comma (0,5), a date becomes
    // its day number (45382 for 31 March 2024), a time becomes a fraction of a day (23:59 is
    // 1439/1440, or 0,999305555555556), and a date-time is written day first. Quotes are still
    // doubled, as in C1''X.
    const std::vector<Kind> kinds = {
        {"LEGAJO", TValue(-7), "-7", "-7", "-7"},
        {"NOMBRE", TValue("gómez"), "'GÓMEZ'", "'GÓMEZ'", "GÓMEZ"},
        {"SUELDO", TValue(0.5), "0.5", "0.5", "0,5"},
        {"ACTIVO", TValue(false), "'F'", "'F'", "FALSE"},
        {"FECHA_INGRESO", TValue(EncodeDate(2024, 3, 31)), "'03/31/2024'", "'03/31/2024'", "45382"},
        {"ULTIMO_ACCESO", TValue(when), "'03/31/2024 08:05:00.000'", "'04/01/2024 08:04:59.999'",
         "31/03/2024 08:05:00"},
        {"CIUDAD", TValue("c1'x"), "'c1''x'", "'c1''x'", "C1''X"},
        {"ESTADO", TValue("a"), "'a'", "'a'", "A"},
        {"HORA_ENTRADA", TValue(EncodeTime(23, 59, 0)), "'23:59:00'", "'23:59:00'", "0,999305555555556"},
        {"NOTAS", TValue("línea"), "'línea'", "'línea'", "LÍNEA"},
    };
    // Indexed by the operator's number, so the order must follow the values 0 to 5: equal,
    // greater, greater or equal, less, less or equal, not equal.
    const QStringList ops = {" = ", " > ", " >= ", " < ", " <= ", " <> "};
    for (const Kind& k : kinds) {
        // Relies on the operators being consecutive from foEqual to foEndsWith. With nine
        // operators and ten kinds this makes 90 combinations, each on a person of its own.
        for (int op = foEqual; op <= foEndsWith; ++op) {
            auto persona = Make<TgPersona>();
            TSystemObjectFilterParam* param = persona->Filters().AddFilter()->AddParam(
                *persona->PropertyByName(QString::fromLatin1(k.property)), op, QString(), true);
            Enter(param->GetProperty(0), k.value);
            QString expected;
            // The comparisons end at foNotEqual. Within them, less and less-or-equal take the
            // literal moved by almost a day, which differs from the plain one for ULTIMO_ACCESO
            // alone.
            if (op <= foNotEqual)
                expected = ops[op] + (op == foLess || op == foLessOrEqual ? k.upperLiteral : k.literal);
            else if (op == foBeginsWith)
                expected = QStringLiteral(" LIKE '") + k.likeText + QStringLiteral("%'");
            else if (op == foContains)
                expected = QStringLiteral(" LIKE '%") + k.likeText + QStringLiteral("%'");
            else
                expected = QStringLiteral(" LIKE '%") + k.likeText + QStringLiteral("'");
            // Compared as UTF-8 std::string so that a failure prints the accented texts readably.
            EXPECT_EQ(param->ValueFragment(0).toStdString(), expected.toStdString()) << k.property << " op " << op;
        }
    }
}

// A text with characters outside Latin-1 can't equal, order against or resemble a stored one, so
// the condition becomes 1=0 instead of sending altered characters. Not-equal is the opposite case:
// any stored name differs, so IS NOT NULL remains, which still leaves out null names as <> would
// in SQL.
TEST(FilterFragments, TextsTheDatabaseCannotHoldMatchNothing) {
    auto persona = Make<TgPersona>();
    TSystemObjectFilter* filter = persona->Filters().AddFilter();
    const TSystemProperty& nombre = *persona->PropertyByName(QStringLiteral("NOMBRE"));
    // Six operators on one filter give six 1=0 conditions in a row, which the repeated(6) below
    // counts.
    for (const int op : {foEqual, foBeginsWith, foContains, foEndsWith, foGreater, foLessOrEqual})
        Enter(filter->AddParam(nombre, op, QString(), true)->GetProperty(0), TValue(QStringLiteral("Łódź")));
    Enter(filter->AddParam(nombre, foNotEqual, QString(), true)->GetProperty(0), TValue(QStringLiteral("€")));
    EXPECT_EQ(filter->GetWhere(),
              QStringLiteral(" AND 1=0").repeated(6) + QStringLiteral(" AND UPPER(SELF.NOMBRE) IS NOT NULL"));
}

// Follows one filter from no boxes bound, through ticked and unticked ones, to a box replaced by
// another. The entered values stay the same throughout; what changes in the WHERE text comes from
// the boxes.
TEST(FilterWhere, OnlyCheckedOrAlwaysAppliedValuesCount) {
    auto persona = Make<TgPersona>();
    TSystemObjectFilter* filter = persona->Filters().AddFilter(QStringLiteral("General"));
    TSystemObjectFilterParam* nombre =
        filter->AddEqualParam(*persona->PropertyByName(QStringLiteral("NOMBRE")), QString(), false);
    // One parameter with two values: index 0 is the lower bound and index 1 the upper. Each has
    // its own caption, value property and check box, so a range may be applied on one side only.
    TSystemObjectFilterParam* fecha = filter->AddRangeParam(*persona->PropertyByName(QStringLiteral("FECHA_INGRESO")),
                                                            QStringLiteral("Desde"), false, QStringLiteral("Hasta"));
    TSystemObjectFilterParam* fixed =
        filter->AddSqlCondition(QStringLiteral(" SELF.LEGAJO > 0"), QStringLiteral("Con legajo"), true);
    TSystemObjectFilterParam* optional =
        filter->AddSqlCondition(QStringLiteral("SELF.ACTIVO = 'T'"), QStringLiteral("Activos"), false);
    Enter(nombre->GetProperty(0), TValue("perez"));
    Enter(fecha->GetProperty(0), TValue(EncodeDate(2024, 3, 1)));
    Enter(fecha->GetProperty(1), TValue(EncodeDate(2024, 3, 31)));
    EXPECT_EQ(fecha->GetCaption(0), QStringLiteral("Desde"));
    // No caption was passed for this parameter, so the property's name stands in for it.
    EXPECT_EQ(nombre->GetCaption(0), QStringLiteral("NOMBRE"));
    EXPECT_EQ(fixed->GetOperator(0), foSqlCondition);
    // A fixed SQL condition has nothing to enter, so the parameter has no value properties and
    // GetProperty must not be used on it.
    EXPECT_EQ(fixed->PropertyCount(), 0);
    EXPECT_FALSE(nombre->IsChecked(0)) << "no check box bound yet";

    // nothing checked: only the always-applied condition, as declared, in parentheses
    EXPECT_EQ(filter->GetWhere(), QStringLiteral(" AND ( SELF.LEGAJO > 0)"));

    // These boxes must outlive the calls that read them. GetWhere looks at their present state,
    // not at the state they had when bound.
    TCheck on(true), off(false), second(true), activos(false);
    nombre->AddCheckBox(0, &on);
    nombre->AddCheckBox(5, &off);  // out of order: ignored
    // The lower bound has a value but its box is unticked, so the range shrinks to the single
    // comparison <= '03/31/2024'. With both boxes ticked, both bounds would count.
    fecha->AddCheckBox(0, &off);
    fecha->AddCheckBox(1, &second);
    optional->AddCheckBox(0, &activos);
    EXPECT_EQ(filter->GetWhere(), QStringLiteral(" AND UPPER(SELF.NOMBRE)  = 'PEREZ'"
                                                 " AND SELF.FECHA_INGRESO  <= '03/31/2024'"
                                                 " AND ( SELF.LEGAJO > 0)"));
    // The description is for people: the date is day first, unlike the month-first SQL literal,
    // and the underscore of the property name is shown as a space.
    EXPECT_EQ(fecha->GetDescription(), QStringLiteral("HASTA FECHA INGRESO 31/03/2024"));
    // Ticking the box after it was bound is enough to bring the condition in; nothing has to be
    // bound again.
    activos.setProperty("checked", true);
    EXPECT_TRUE(filter->GetWhere().endsWith(QStringLiteral(" AND (SELF.ACTIVO = 'T')")));
    // the panel built again for the same filter: the new boxes are the ones read
    TCheck rebuilt(false);
    // Binding index 0 again replaces the earlier box. The old one is still ticked at this point,
    // so the condition would stay in the text if the parameter went on reading it.
    optional->AddCheckBox(0, &rebuilt);
    EXPECT_FALSE(filter->GetWhere().contains(QStringLiteral("ACTIVO"))) << "the new box is unticked";
}

// The description follows the check boxes as the WHERE text does, but it names the selected filter
// only, and fixed SQL conditions add nothing to it.
TEST(FilterDescription, DescribesTheAppliedValues) {
    auto persona = Make<TgPersona>();
    TSystemObjectFilters& filters = persona->Filters();
    TSystemObjectFilter* filter = filters.AddFilter(QStringLiteral("General"));
    TSystemObjectFilterParam* nombre =
        filter->AddContainsParam(*persona->PropertyByName(QStringLiteral("NOMBRE")), QString(), false);
    TSystemObjectFilterParam* fecha =
        filter->AddRangeParam(*persona->PropertyByName(QStringLiteral("FECHA_INGRESO")), QString(), false, QString());
    TSystemObjectFilterParam* fixed = filter->AddSqlCondition(QStringLiteral("1=1"), QStringLiteral("Todo"), true);
    Enter(nombre->GetProperty(0), TValue("gomez"));
    Enter(fecha->GetProperty(0), TValue(EncodeDate(2024, 3, 1)));
    Enter(fecha->GetProperty(1), TValue(EncodeDate(2024, 3, 31)));
    TCheck a(true), b(true), c(false);
    nombre->AddCheckBox(0, &a);
    fecha->AddCheckBox(0, &b);
    fecha->AddCheckBox(1, &c);
    EXPECT_EQ(fixed->GetDescription(), QString());
    // A range has four outcomes, all checked here: DEL with the lower bound alone, AL between two
    // bounds, HASTA with the upper bound alone, and no text with neither.
    EXPECT_EQ(fecha->GetDescription(), QStringLiteral("DEL FECHA INGRESO 01/03/2024"));
    c.setProperty("checked", true);
    EXPECT_EQ(fecha->GetDescription(), QStringLiteral("FECHA INGRESO 01/03/2024 AL 31/03/2024"));
    b.setProperty("checked", false);
    c.setProperty("checked", false);
    EXPECT_EQ(fecha->GetDescription(), QString());
    EXPECT_EQ(filters.GetDescription(), QString()) << "no filter selected";
    // This filter was added after the object was created, so no "Ninguno" stands before it and
    // index 0 is "General" itself.
    filters.Select(0);
    EXPECT_EQ(filters.GetDescription(), QStringLiteral("NOMBRE = gomez"));
    c.setProperty("checked", true);
    // The parts are joined with " - ". The fixed condition leaves no empty part or trailing
    // separator, and a contains parameter still reads "NOMBRE = gomez", in the case it was typed.
    EXPECT_EQ(filters.GetDescription(), QStringLiteral("NOMBRE = gomez - HASTA FECHA INGRESO 31/03/2024"));
}

// A class with two filters and none selected.
class TgConFiltros : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgConFiltros, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_CON_FILTROS");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        // The property must be declared before the filter, because the result of PropertyByName is
        // dereferenced at once.
        Filters()
            .AddFilter(QStringLiteral("General"))
            ->AddEqualParam(*PropertyByName(QStringLiteral("NOMBRE")), QString(), true);
        Filters().AddFilter(QStringLiteral("Otro"));
    }
};

TEST(Filters, NingunoComesFirstAndSelectionNotifiesAndFreesControls) {
    auto o = SystemObjectFactory().Create<TgConFiltros>();
    TSystemObjectFilters& filters = o->Filters();
    // Two filters were declared in the class, and creating the object put "Ninguno" in front of
    // them, so the declared ones begin at index 1.
    ASSERT_EQ(filters.FilterCount(), 3);
    EXPECT_EQ(filters.GetFilter(0)->Caption, QStringLiteral("Ninguno"));
    EXPECT_EQ(filters.GetFilter(1)->Caption, QStringLiteral("General"));
    EXPECT_EQ(filters.GetCurrentFilter(), filters.GetFilter(0));
    EXPECT_EQ(filters.GetWhere(), QString());
    EXPECT_EQ(filters.GetDescription(), QString());
    // An index past the end gives null, not an error.
    EXPECT_EQ(filters.GetFilter(3), nullptr);

    int changes = 0;
    filters.OnChange = [&](TSystemObjectFilters*) { ++changes; };
    filters.SetFilterIndex(0);
    EXPECT_EQ(changes, 0) << "the current index changes nothing";

    // QPointer turns null when its object is destroyed, so the test can see the deletion without
    // touching freed memory.
    QPointer<QObject> editor = new QObject;
    filters.AddFilterControl(editor);
    EXPECT_EQ(filters.FilterControlCount(), 1);
    filters.SelectFilter(filters.GetFilter(1));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(editor.isNull()) << "the controls of the previous filter are freed";
    // The parameter is always applied, so an unfilled value still yields a condition, a comparison
    // with the empty text, instead of being dropped.
    EXPECT_EQ(filters.GetWhere(), QStringLiteral(" AND UPPER(SELF.NOMBRE)  = ''"));
    // A filter built for the same collection but not added to it isn't found in the list, so
    // selecting it leaves the index at -1.
    TSystemObjectFilter stranger(&filters);
    filters.SelectFilter(&stranger);
    EXPECT_EQ(filters.SelectedIndex(), -1);
}

// "Ninguno" is not added when the class declares no filters. The current filter is then null, and
// callers must allow for that.
TEST(Filters, ClassWithoutFiltersHasNone) {
    auto persona = Make<TgPersona>();
    EXPECT_EQ(persona->Filters().FilterCount(), 0);
    EXPECT_EQ(persona->Filters().GetCurrentFilter(), nullptr);
}

// ------------------------------------------------------------------ condition text

TEST(ConditionText, RewritesOnlyOutsideLiterals) {
    // One row: the condition text, the prefix to look for, its replacement and the text expected
    // back.
    struct Case {
        QString text, from, to, expected;
    };
    // A doubled quote doesn't end a literal, so SELF. after it''s stays as it is. An unclosed
    // quote protects the rest of the text. A match must also begin a name: in "SUBEMPRESA.X =
    // EMPRESA.X" the first occurrence is the tail of a longer name and is left, while the second
    // becomes B_.X.
    const std::vector<Case> cases = {
        {"EMPRESA.NOMBRE LIKE 'A%' AND SELF.ESTADO <> 'D'", "EMPRESA.", "B_.",
         "B_.NOMBRE LIKE 'A%' AND SELF.ESTADO <> 'D'"},
        {"SELF.NOMBRE = 'SELF.X' AND SELF.A = 1", "SELF.", "A_.", "A_.NOMBRE = 'SELF.X' AND A_.A = 1"},
        {"SELF.N = 'it''s SELF. here' OR SELF.M = 2", "SELF.", "A_.", "A_.N = 'it''s SELF. here' OR A_.M = 2"},
        {"SUBEMPRESA.X = EMPRESA.X", "EMPRESA.", "B_.", "SUBEMPRESA.X = B_.X"},
        {"(SELF.X)", "SELF.", "A_.", "(A_.X)"},
        {"'unterminated SELF.", "SELF.", "A_.", "'unterminated SELF."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceOutsideQuotes(c.text, c.from, c.to), c.expected) << c.text.toStdString();
}

// The capitals of ÿ and µ lie outside Latin-1 and ß has no single-letter capital there, so these
// characters stay unchanged. An ordinary Unicode conversion would change them, and the value would
// no longer match what the test expects of the database.
TEST(ConditionText, UpperCaseAsTheDatabaseDoesIt) {
    EXPECT_EQ(SqlUpper(QStringLiteral("peña ÿµß àé z")), QStringLiteral("PEÑA ÿµß ÀÉ Z"));
    EXPECT_TRUE(IsLatin1(QStringLiteral("Peña ÿ")));
    EXPECT_FALSE(IsLatin1(QStringLiteral("€")));
}

// Mode 0 searches for the exact value, 1 for a beginning and 2 for a part anywhere. The
// active-record condition follows each of them.
TEST(QuickSearchCondition, ConditionOfEachMode) {
    auto ciudad = Make<TgCiudad>();
    struct Case {
        QString property;
        int mode;
        QString text, extra, expected;
    };
    const QString active = QStringLiteral(" AND SELF.ESTADO <> 'D'");
    // A text that is no number becomes 2147483647, the largest 32-bit integer, in an exact search
    // on the numeric CODIGO. The extra condition goes in parentheses, or its OR would escape the
    // ANDs before it. Mode 4, an unknown property and a letter outside Latin-1 all give an empty
    // condition, which callers must tell apart from a real one.
    const std::vector<Case> cases = {
        {"CODIGO", 0, "12", "", "SELF.CODIGO=12" + active},
        {"CODIGO", 0, "doce", "", "SELF.CODIGO=2147483647" + active},
        {"NOMBRE", 0, "ros", "", "UPPER(SELF.NOMBRE)='ROS'" + active},
        {"NOMBRE", 1, "o'h", "", "UPPER(SELF.NOMBRE) LIKE 'O''H%'" + active},
        {"NOMBRE", 2, "ña", "SELF.CODIGO > 1", "UPPER(SELF.NOMBRE) LIKE '%ÑA%'" + active + " AND (SELF.CODIGO > 1)"},
        {"NOMBRE", 1, "ros", "SELF.CODIGO = 2000 OR SELF.CODIGO = 7",
         "UPPER(SELF.NOMBRE) LIKE 'ROS%'" + active + " AND (SELF.CODIGO = 2000 OR SELF.CODIGO = 7)"},
        {"CODIGO", 1, "1a", "", "SELF.CODIGO LIKE '1A%'" + active},
        {"ESTADO", 0, "a", "", "SELF.ESTADO='A'" + active},
        {"NOMBRE", 4, "x", "", ""},
        {"NADA", 0, "x", "", ""},
        {"NOMBRE", 1, "Ŝ", "", ""},
    };
    for (const Case& c : cases) {
        const TSystemSearchProperty sp{c.property, TSearchMode(c.mode)};
        EXPECT_EQ(QuickSearchCondition(*ciudad, sp, c.text, c.extra), c.expected) << c.property.toStdString() << c.mode;
    }
}

}  // namespace
}  // namespace tarvelo::test
