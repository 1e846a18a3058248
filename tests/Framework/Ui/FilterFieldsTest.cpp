// ctest-labels: data
// The fields of a filter's values against a fresh database: which field each kind and
// operator gets, what it shows and writes back, where the lines go in both metrics,
// unticked values, whole months, and the linked field's candidates and resolution.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "BindingModel.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Platform/Base/Clock.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Both keys are 22 characters long, like the 'P' plus 21 digits of the rows generated further
// down. The step table of the linked field test repeats them as literals, so a change here has to
// be made there too.
const QString kCordoba = QStringLiteral("CIUDAD-CORDOBA-0000001");
const QString kRosario = QStringLiteral("CIUDAD-ROSARIO-0000002");

// One property of every kind a filter may name.
class TfFiltrado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TfFiltrado, TSystemObject)
public:
    // FOTO and HORA are here for the kinds that get no field, and NOTAS shows that a memo is
    // filtered through the same text field as a string.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Filtrado");
        TableName = QStringLiteral("F_FILTRADOS");
        AddStringProperty(QStringLiteral("NOMBRE"), 30);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        AddDoubleProperty(QStringLiteral("SUELDO"), 0);
        AddBooleanProperty(QStringLiteral("ACTIVO"));
        AddDateProperty(QStringLiteral("INGRESO"));
        // Each letter of the code string goes with the text at the same position: M with Mensual,
        // Q with Quincenal. Picking list index 1 is therefore expected to store "Q".
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("MQ"),
                              {QStringLiteral("Mensual"), QStringLiteral("Quincenal")});
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        AddImageProperty(QStringLiteral("FOTO"));
        AddTimeProperty(QStringLiteral("HORA"));
        AddMemoProperty(QStringLiteral("NOTAS"));
    }
};

// The shared ground of the database tests: two cities to link to, one object whose filters own the
// parameters, and a shown window in which the fields are built. A test makes a parameter with
// OneParam, turns it into a widget with Field, and then compares the widget with the parameter's
// own property.
class FilterFields : public TBindingDatabaseTest {
protected:
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        RegisterSystemObjectClass<TfFiltrado>();
        // CODIGO matters as much as the name: the linked field test types "1" and expects this
        // city.
        Insert<TbCiudad>(kCordoba, {{"NOMBRE", TValue("Cordoba")}, {"CODIGO", TValue(1)}});
        Insert<TbCiudad>(kRosario, {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2)}});
        // The class has to be registered before the factory is asked to create it by type.
        object = SystemObjectFactory().Create<TfFiltrado>();
        host.ShowActive();
    }
    // The object goes first, while the host window and the database still exist, because the
    // fields registered with its filters are freed with it. The clock is reset after every test,
    // so a date fixed by one cannot reach the next even when a failed ASSERT leaves the test
    // early.
    void TearDown() override {
        object.reset();
        TClock::Reset();
        TBindingDatabaseTest::TearDown();
    }
    // The name must be one that DeclareProperties adds, since the result is dereferenced without a
    // check.
    TSystemProperty& Prop(const char* name) { return *object->PropertyByName(QString::fromLatin1(name)); }
    // A filter with one parameter over `name` with `op`, always applied or not.
    TSystemObjectFilterParam* OneParam(const char* name, int op, bool always = true) {
        // Each call adds a filter of its own, so a test can hold several parameters over one
        // property. INGRESO, for example, serves once with a date value and once with a number of
        // days, and neither disturbs the other.
        TSystemObjectFilter* f = object->Filters().AddFilter(QStringLiteral("Prueba"));
        return f->AddParam(Prop(name), op, QStringLiteral("Valor"), always);
    }
    // Builds the widget for value k of the parameter in the normal, non-tablet metrics. Its Enter
    // handler only counts in `enters`. The result is null for a kind that has no field, such as
    // FOTO, and then nothing is registered.
    QWidget* Field(TSystemObjectFilterParam* param, int k = 0, TFilterFieldOptions options = {}) {
        QWidget* w = CreateFilterField(*param->GetProperty(k), param->GetOperator(0), &host, BrowseFilterMetrics(false),
                                       options, [this] { ++enters; });
        if (w) {
            // The host is already visible by now, and Qt leaves a child added to a visible parent
            // hidden until it is shown. Without this the field could not take the focus the key
            // tests give it.
            w->show();
            object->Filters().AddFilterControl(w);  // freed with the object, before its values
        }
        return w;
    }
    THostWindow host;
    std::unique_ptr<TfFiltrado> object;
    int enters = 0;
};

// Needs no database, so it is a plain TEST and registers the model itself. The table pairs a
// property and an operator with the expected kind; INGRESO appears five times because for a date
// the operator decides, and with foWithinMonth the monthAndDays option decides as well.
TEST(FilterFieldKinds, ByKindAndOperator) {
    RegisterBindingModel();
    auto o = SystemObjectFactory().Create<TfFiltrado>();
    o->AddCalculatedProperty(QStringLiteral("CALC"), QString(), 1, 0);
    struct Case {
        const char* property;
        int op;
        bool monthAndDays, colour;
        TFilterFieldKind kind;
    } cases[] = {
        {"NOMBRE", foContains, true, false, TFilterFieldKind::Text},
        {"NOTAS", foContains, true, false, TFilterFieldKind::Text},
        {"LEGAJO", foEqual, true, false, TFilterFieldKind::Integer},
        {"SUELDO", foGreaterOrEqual, true, false, TFilterFieldKind::Decimal},
        {"ACTIVO", foEqual, true, false, TFilterFieldKind::Boolean},
        {"INGRESO", foWithinMonth, true, false, TFilterFieldKind::MonthYear},
        {"INGRESO", foWithinLastDays, true, false, TFilterFieldKind::Days},
        {"INGRESO", foSinceDaysAgo, true, false, TFilterFieldKind::Days},
        {"INGRESO", foGreaterOrEqual, true, false, TFilterFieldKind::Date},
        {"INGRESO", foWithinMonth, false, false, TFilterFieldKind::Date},  // the process window's date edit
        {"TIPO", foEqual, true, false, TFilterFieldKind::Code},
        {"CIUDAD", foEqual, true, false, TFilterFieldKind::Linked},
        {"FOTO", foEqual, true, false, TFilterFieldKind::None},
        {"HORA", foEqual, true, false, TFilterFieldKind::None},
        {"CALC", foEqual, true, false, TFilterFieldKind::None},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.property) + " " + std::to_string(k.op));
        TFilterFieldOptions options;
        options.monthAndDays = k.monthAndDays;
        options.colour = k.colour;
        EXPECT_EQ(FilterFieldKind(*o->PropertyByName(QString::fromLatin1(k.property)), k.op, options), k.kind);
    }
    // An integer property is turned into a colour to show that the colour option alone decides:
    // with default options it gets no field at all, rather than falling back to the integer one.
    TSystemProperty* colour = o->PropertyByName(QStringLiteral("LEGAJO"));
    colour->Kind = pkColor;
    EXPECT_EQ(FilterFieldKind(*colour, foEqual, {}), TFilterFieldKind::None);
    TFilterFieldOptions process;
    process.colour = true;
    EXPECT_EQ(FilterFieldKind(*colour, foEqual, process), TFilterFieldKind::Colour);
}

// Goes through the kinds one at a time in the same way: the cast proves which control was made, a
// value is set on the control, and the parameter's property must then hold it. ASSERT guards each
// cast because the next line uses the pointer.
TEST_F(FilterFields, EachFieldShowsItsValueAndWritesChangesBack) {
    // text: the declared size, an empty text is NULL
    TSystemObjectFilterParam* text = OneParam("NOMBRE", foContains);
    auto* name = qobject_cast<TsoString*>(Field(text));
    ASSERT_NE(name, nullptr);
    name->SetText(QStringLiteral("ana"));
    auto* nameValue = dynamic_cast<TBasicProperty*>(text->GetProperty(0));
    EXPECT_EQ(nameValue->GetAsString(), QStringLiteral("ana"));
    name->SetText(QString());
    EXPECT_TRUE(nameValue->IsNull());
    // The way back from a control to the property it edits; the report rows test relies on it to
    // tell its two linked fields apart.
    EXPECT_EQ(FilterFieldProperty(name), nameValue);

    TSystemObjectFilterParam* integer = OneParam("LEGAJO", foEqual);
    // Set before the field exists, so that this also checks the other direction, from the property
    // to a new control.
    dynamic_cast<TBasicProperty*>(integer->GetProperty(0))->SetAsInteger(12);
    auto* legajo = qobject_cast<TsoInteger*>(Field(integer));
    ASSERT_NE(legajo, nullptr);
    EXPECT_EQ(legajo->IntValue(), 12) << "shows the value it holds";
    legajo->SetIntValue(40);
    EXPECT_EQ(dynamic_cast<TBasicProperty*>(integer->GetProperty(0))->GetAsInteger(), 40);

    TSystemObjectFilterParam* money = OneParam("SUELDO", foGreaterOrEqual);
    auto* sueldo = qobject_cast<TsoDouble*>(Field(money));
    ASSERT_NE(sueldo, nullptr);
    sueldo->SetDoubleValue(1500.5);
    EXPECT_DOUBLE_EQ(dynamic_cast<TBasicProperty*>(money->GetProperty(0))->GetAsFloat(), 1500.5);

    TSystemObjectFilterParam* flag = OneParam("ACTIVO", foEqual);
    auto* activo = qobject_cast<TsoBoolean*>(Field(flag));
    ASSERT_NE(activo, nullptr);
    activo->SetBooleanValue(true);
    EXPECT_TRUE(dynamic_cast<TBasicProperty*>(flag->GetProperty(0))->GetAsBoolean());

    TSystemObjectFilterParam* date = OneParam("INGRESO", foGreaterOrEqual);
    auto* ingreso = qobject_cast<TsoDate*>(Field(date));
    ASSERT_NE(ingreso, nullptr);
    ingreso->SetDate(EncodeDate(2024, 3, 15));
    EXPECT_EQ(dynamic_cast<TBasicProperty*>(date->GetProperty(0))->GetAsDate(), EncodeDate(2024, 3, 15));

    // The property filtered is a date, but with this operator the parameter's value is an integer,
    // hence GetAsInteger below.
    TSystemObjectFilterParam* days = OneParam("INGRESO", foWithinLastDays);
    auto* last = qobject_cast<TsoInteger*>(Field(days));
    ASSERT_NE(last, nullptr) << "last N days is a number of days";
    last->SetIntValue(30);
    EXPECT_EQ(dynamic_cast<TBasicProperty*>(days->GetProperty(0))->GetAsInteger(), 30);

    TSystemObjectFilterParam* code = OneParam("TIPO", foEqual);
    auto* tipo = qobject_cast<TsoStringCode*>(Field(code));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->Items(), QStringList({"Mensual", "Quincenal"}));
    // Changing the index from code does not make a QComboBox emit activated, which is kept for the
    // user's choice, so the test emits it itself. Index 1 is Quincenal and must store "Q"; index
    // -1, no choice, must store NULL.
    tipo->List()->setCurrentIndex(1);
    emit tipo->List()->activated(1);  // as the operator picks it
    EXPECT_EQ(dynamic_cast<TBasicProperty*>(code->GetProperty(0))->GetAsString(), QStringLiteral("Q"));
    tipo->List()->setCurrentIndex(-1);
    emit tipo->List()->activated(-1);
    EXPECT_TRUE(dynamic_cast<TBasicProperty*>(code->GetProperty(0))->IsNull());

    EXPECT_EQ(Field(OneParam("FOTO", foEqual)), nullptr);
}

TEST_F(FilterFields, AWholeMonthShowsItsMonthAndTheYearAloneKeepsIt) {
    // Fixed before the field is built, because a field without a value starts at the current
    // month: 20 August 2025 gives Agosto and 2025.
    TClock::SetFixed(EncodeDate(2025, 8, 20));
    TSystemObjectFilterParam* month = OneParam("INGRESO", foWithinMonth);
    QWidget* field = Field(month);
    ASSERT_NE(MonthList(field), nullptr);
    EXPECT_EQ(MonthList(field)->count(), 12);
    EXPECT_EQ(MonthList(field)->itemText(0), QStringLiteral("Enero"));
    EXPECT_EQ(MonthList(field)->itemText(11), QStringLiteral("Diciembre"));
    EXPECT_EQ(MonthList(field)->currentText(), QStringLiteral("Agosto")) << "no value: this month";
    EXPECT_EQ(YearSpin(field)->value(), 2025);
    EXPECT_EQ(YearSpin(field)->x() - (MonthList(field)->x() + MonthList(field)->width()), 5);
    auto* value = dynamic_cast<TBasicProperty*>(month->GetProperty(0));
    // The value is stored as the first day of the month shown. Changing only the year keeps August
    // and gives 1 August 2023; list index 1 is February, as Enero is 0, and gives 1 February 2023.
    YearSpin(field)->setValue(2023);
    EXPECT_EQ(value->GetAsDate(), EncodeDate(2023, 8, 1));
    MonthList(field)->setCurrentIndex(1);
    EXPECT_EQ(value->GetAsDate(), EncodeDate(2023, 2, 1));
    // a value it holds is shown
    value->SetAsDate(EncodeDate(2019, 11, 5));
    // A second field over the same parameter must start from the stored 5 November 2019 and not
    // from the fixed clock.
    QWidget* again = Field(month);
    EXPECT_EQ(MonthList(again)->currentText(), QStringLiteral("Noviembre"));
    EXPECT_EQ(YearSpin(again)->value(), 2019);
}

TEST_F(FilterFields, EnterInAFieldRunsTheHandlerAndIsSwallowed) {
    auto* name = qobject_cast<TsoString*>(Field(OneParam("NOMBRE", foContains)));
    QWidget* month = Field(OneParam("INGRESO", foWithinMonth));
    name->SetFocus();
    QApplication::processEvents();
    // Sent to whichever widget has the focus, since the control may pass it to an editor inside
    // it. The main Return key is tried here and the keypad's Enter on the year below; both must
    // reach the same handler.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    QTest::keyClick(YearSpin(month), Qt::Key_Enter);
    EXPECT_EQ(enters, 2);
}

// Five parameters give four lines: Legajo, the range with both its values on one line, the SQL
// condition and Foto. The hidden one is skipped. Legajo always applies and so has a plain label,
// while the optional values have tick boxes.
TEST_F(FilterFields, LinesTickBoxesAndMetrics) {
    TSystemObjectFilter* f = object->Filters().AddFilter(QStringLiteral("Varios"));
    f->AddEqualParam(Prop("LEGAJO"), QStringLiteral("Legajo"), true);
    f->AddRangeParam(Prop("SUELDO"), QStringLiteral("Desde"), false, QStringLiteral("Hasta"));
    f->AddSqlCondition(QStringLiteral("SELF.LEGAJO > 0"), QStringLiteral("Con legajo"), false);
    f->AddEqualParam(Prop("NOMBRE"), QStringLiteral("Oculto"), false)->Visible = false;
    f->AddEqualParam(Prop("FOTO"), QStringLiteral("Foto"), false);
    struct Case {
        bool tablet;
        int line, field, caption;
    } cases[] = {{false, 22, 260, 120}, {true, 36, 520, 240}};
    // Each round selects the filter again, because the previous one ended by leaving it. The
    // second round also expects unticked boxes and disabled fields, so the ticks of the first must
    // not carry over.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tablet ? "tablet" : "normal");
        object->Filters().Select(0);
        object->Filters().SetFilterIndex(1);
        QWidget panel(&host);
        const TFilterMetrics m = BrowseFilterMetrics(k.tablet);
        EXPECT_EQ(BuildFilterLines(object->Filters(), *f, &panel, m, {}, 30, [] {}), 4)
            << "the hidden one takes no line";
        // Only direct children are searched, so that labels or boxes inside a field are not
        // counted with those placed on the panel.
        const auto labels = panel.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        const auto boxes = panel.findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), QStringLiteral("Legajo"));
        EXPECT_EQ(labels[0]->pos(), QPoint(20, 30));
        ASSERT_EQ(boxes.size(), 4);  // Desde, Hasta, Con legajo, Foto
        EXPECT_EQ(boxes[0]->pos(), QPoint(10, 30 + k.line));
        // The second value of a range starts one field and one caption further right: in the
        // normal metrics its box is at 260 + 120 + 10 = 390 and its field at 260 + 120 + 120 =
        // 500. In the tablet ones they are at 770 and 1000.
        EXPECT_EQ(boxes[1]->pos(), QPoint(k.field + k.caption + 10, 30 + k.line));
        EXPECT_EQ(boxes[2]->pos(), QPoint(10, 30 + 2 * k.line));
        EXPECT_EQ(boxes[3]->text(), QStringLiteral("Foto")) << "a kind without a field keeps its tick box";
        auto* legajo = qobject_cast<TsoInteger*>(labels[0]->buddy());
        ASSERT_NE(legajo, nullptr);
        EXPECT_EQ(legajo->geometry(), QRect(k.caption, 28, k.field, 19));
        if (k.tablet) {
            EXPECT_EQ(legajo->font().pointSize(), 14);
        }
        // unticked values: their fields disabled, and not in the condition
        auto sueldos = panel.findChildren<TsoDouble*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(sueldos.size(), 2);
        EXPECT_FALSE(sueldos[0]->isEnabled());
        EXPECT_EQ(sueldos[1]->pos(), QPoint(k.field + k.caption + k.caption, 28 + k.line));
        // A value in an unticked field must stay out of the condition: the 100 is missing from the
        // first GetWhere and appears once its box is ticked. Hasta is never ticked, so no upper
        // limit appears.
        sueldos[0]->SetDoubleValue(100);
        dynamic_cast<TBasicProperty*>(f->GetParam(0)->GetProperty(0))->SetAsInteger(7);
        EXPECT_EQ(f->GetWhere(), QStringLiteral(" AND SELF.LEGAJO  = 7"));
        boxes[0]->setChecked(true);
        EXPECT_TRUE(sueldos[0]->isEnabled());
        boxes[2]->setChecked(true);
        EXPECT_EQ(f->GetWhere(), QStringLiteral(" AND SELF.LEGAJO  = 7 AND SELF.SUELDO  >= 100 AND (SELF.LEGAJO > 0)"));
        // Eight in all: one label, four tick boxes and three number fields.
        EXPECT_EQ(object->Filters().FilterControlCount(), 1 + 2 + 2 + 1 + 1 + 1) << "every control is registered";
        object->Filters().SetFilterIndex(0);
        QApplication::processEvents();
        EXPECT_TRUE(panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "another filter frees them";
    }
}

// The link is resolved on leaving the field, so each step imitates the focus arriving, the typing
// and the focus leaving. The steps run on one field in order, which means "Nada" has a real link
// to Cordoba to clear.
TEST_F(FilterFields, ALinkedFieldResolvesWhatIsTypedAndSearches) {
    TSystemObjectFilterParam* param = OneParam("CIUDAD", foEqual);
    auto* city = qobject_cast<TsoLinkedObject*>(Field(param));
    ASSERT_NE(city, nullptr);
    auto* link = dynamic_cast<TLinkedObjectProperty*>(param->GetProperty(0));
    EXPECT_EQ(city->Items(), QStringList({"Cordoba", "Rosario"}));
    struct Step {
        const char* typed;
        const char* uuid;
        const char* shown;
    } steps[] = {
        {"Rosario", "CIUDAD-ROSARIO-0000002", "Rosario"},  // a candidate's text
        {"1", "CIUDAD-CORDOBA-0000001", "Cordoba"},        // quick search by code
        {"Nada", "", ""},                                  // nothing: cleared
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        FilterLinkedEnter(city);
        city->SetText(QString::fromLatin1(s.typed));
        FilterLinkedExit(city);
        EXPECT_EQ(link->GetLinkedUuid().trimmed(), QString::fromLatin1(s.uuid));
        EXPECT_EQ(city->Text(), QString::fromLatin1(s.shown));
    }
    // the lookup: F4 picks through the shell's window
    shell.answer = [](TSystemObject&) { return kRosario; };
    city->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].className, QStringLiteral("TbCiudad"));
    EXPECT_EQ(link->GetLinkedUuid(), kRosario);
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario"));
    shell.answer = nullptr;
    FilterLinkedSearch(city);
    EXPECT_EQ(link->GetLinkedUuid(), kRosario) << "a cancelled lookup keeps the link";
}

TEST_F(FilterFields, PastTwoHundredCandidatesNoListIsLoaded) {
    // 198 rows and the two cities of SetUp make exactly 200, the largest number still listed. The
    // next insert makes 201, and a field built after it must have an empty list.
    db.Exec(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 198) DO BEGIN "
                       "INSERT INTO B_CIUDADES (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('P' || LPAD(:I, 21, '0'), "
                       "'Pueblo ' || :I, 1000 + :I, 'A'); I = I + 1; END END"));
    auto* two00 = qobject_cast<TsoLinkedObject*>(Field(OneParam("CIUDAD", foEqual)));
    EXPECT_EQ(two00->Items().size(), 200);
    db.Exec(
        QStringLiteral("INSERT INTO B_CIUDADES (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('EXTRA-000000000000001', "
                       "'Extra', 5000, 'A')"));
    TSystemObjectFilterParam* param = OneParam("CIUDAD", foEqual);
    auto* two01 = qobject_cast<TsoLinkedObject*>(Field(param));
    EXPECT_TRUE(two01->Items().isEmpty());
    FilterLinkedEnter(two01);
    two01->SetText(QStringLiteral("Extra"));
    FilterLinkedExit(two01);
    EXPECT_EQ(dynamic_cast<TLinkedObjectProperty*>(param->GetProperty(0))->GetLinkedUuid(),
              QStringLiteral("EXTRA-000000000000001"))
        << "typing still resolves";
}

// The report window's rows: every parameter on its own row, visible or not; references
// 300 wide, as a list of their candidates when they offer no search window.
TEST_F(FilterFields, EveryParameterOnItsRowAndWideReferences) {
    TSystemObjectFilter* f = object->Filters().AddFilter(QStringLiteral("Reporte"));
    f->AddEqualParam(Prop("NOMBRE"), QStringLiteral("Oculto"), true)->Visible = false;
    TSystemObjectFilterParam* searched = f->AddEqualParam(Prop("CIUDAD"), QStringLiteral("Ciudad"), true);
    TSystemObjectFilterParam* listed = f->AddEqualParam(Prop("CIUDAD"), QStringLiteral("Otra"), true);
    // Set on this parameter's own property and before the lines are built. The other parameter
    // over CIUDAD keeps its search window, so one build shows both edit modes.
    dynamic_cast<TLinkedObjectProperty*>(listed->GetProperty(0))->CanSearch = false;
    object->Filters().Select(0);
    QWidget panel(&host);
    TFilterMetrics m;
    m.lineHeight = 22;
    m.fieldWidth = 180;
    m.captionWidth = 120;
    TFilterFieldOptions options;
    options.placeHiddenParams = true;
    options.conditionControls = false;
    options.everyParamTakesRow = true;
    options.linkedWidth = 300;
    options.listWithoutSearch = true;
    EXPECT_EQ(BuildFilterLines(object->Filters(), *f, &panel, m, options, 6, nullptr), 3);
    QList<TsoLinkedObject*> links;
    // The search goes through all levels of the panel, and only linked controls that are bound to
    // a parameter's property count.
    for (QWidget* w : panel.findChildren<QWidget*>())
        if (auto* l = qobject_cast<TsoLinkedObject*>(w); l && FilterFieldProperty(l)) links << l;
    ASSERT_EQ(links.size(), 2);
    for (TsoLinkedObject* l : links) {
        const bool isListed = FilterFieldProperty(l) == listed->GetProperty(0);
        SCOPED_TRACE(isListed ? "listed" : "searched");
        EXPECT_EQ(l->width(), 300);
        // The hidden parameter takes row 0, so the searched one is at 6 + 22 - 2 = 26 and the
        // listed one at 6 + 44 - 2 = 48. Without placeHiddenParams and everyParamTakesRow the rows
        // would not follow the parameters' positions.
        EXPECT_EQ(l->y(), 6 + (isListed ? 2 : 1) * 22 - 2) << "row i for parameter i";
        EXPECT_EQ(l->EditMode(), isListed ? lemComboList : lemComboEdit);
    }
    (void)searched;
}

}  // namespace
