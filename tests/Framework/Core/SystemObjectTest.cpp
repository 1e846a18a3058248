/*
 * Checks how system objects are declared, created and used: properties, indexes, sumaries, code
 * items, filters, contextual actions, frames and error boxes. The helper classes read a variant
 * number from their owner's CallerParameter while they declare themselves, so a test sets that
 * number, asks the factory for an object and compares it with a table of what the variant should
 * give. Much of this guards one rule: objects of a class may share declarations, yet none may show
 * what another declared or changed. Class templates with a Tag supply classes that have no objects
 * yet, since what a class keeps from its first object outlives a single test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "CoreTestClasses.h"
#include "support/DeclaredAlike.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"

using namespace tarvelo;
using tarvelo::test::ExpectDeclaredAlike;
using tarvelo::test::ExpectPropertiesAlike;
using tarvelo::test::TTodosLosTipos;

namespace {

// Stands in for the user interface, so that messages end up in lists a test can compare. Questions
// are answered with false and the progress callback is dropped without being run, so nothing here
// waits for a user. The lists have no lock; the classes made on several threads below declare no
// bad search property, so they do not report that error here.
struct TRecordingDialogs : IDialogs {
    QStringList errors, infos;
    bool ConfirmMessage(const QString&, bool) override { return false; }
    void InfoMessage(const QString& text) override { infos << text; }
    void ErrorMessage(const QString& text) override { errors << text; }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
};

// An action that counts its constructions, which lets a test tell a declared action from a created
// one. Execute returns the length of the object's caption, a result that shows both that the
// action ran and which object it was given.
struct TCaPrueba : TSystemObjectContextualAction {
    // Shared by the whole test program, so a test that reads it must first set it to zero.
    static int created;
    TCaPrueba() {
        ++created;
        Caption = "Generar Recibos";
        ShortCaption = "Recibos";
        Modes = amCreate | amUpdate;
    }
    int Execute(TSystemObject* object) override { return object->Caption.size(); }
};
int TCaPrueba::created = 0;

struct TCaAuditarPrueba : TSystemObjectContextualAction {
    TCaAuditarPrueba() {
        Caption = "Auditar Registro";
        ShortCaption = "Auditar";
        Modes = amBrowse | amView | amUpdate;
    }
};

// Sets neither caption nor modes, so what a test reads from it comes from the base class or from
// the caption given when the action is declared.
struct TCaSinModos : TSystemObjectContextualAction {};

// Declares two filters, a search on a property that does not exist and two actions. The bad search
// is deliberate: it must be reported and leave no index, while the valid search after it still
// gives ANOMBRE.
class TConFiltros : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConFiltros, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Con Filtros";
        AddStringProperty("NOMBRE", 50);
        Filters().AddFilter("General");
        Filters().AddFilter("Activos");
        AddSearchProperty("NO_EXISTE", smStartsWith);
        AddSearchProperty("NOMBRE", smStartsWith);
        AddContextualAction(ActionClass<TCaPrueba>());
        // The caption given here must override the action's own captions, both the long and the
        // short one.
        AddContextualAction(ActionClass<TCaSinModos>(), "Exportar");
    }
};

// Each object declares as many properties as its owner's CallerParameter says, of
// every kind that lives in the object's own block, and one reference made apart.
class TTamanioVariable : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TTamanioVariable, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        // Without an owner one property is declared besides OTRO. The owner must have its
        // CallerParameter set before the object is created, because the number is read during the
        // declaration.
        const int count = owner ? owner->CallerParameter : 1;
        for (int i = 0; i < count; ++i) {
            // The kinds take turns by index, so TEXTO_ names fall on 0, 4, 8 and so on. A count of
            // 3 gives TEXTO_0, IMPORTE_1 and ESTADO_2, followed by OTRO at index 3.
            switch (i % 4) {
                case 0: AddStringProperty(QStringLiteral("TEXTO_%1").arg(i), 20); break;
                case 1: AddDoubleProperty(QStringLiteral("IMPORTE_%1").arg(i), 3); break;
                case 2: AddStringCodeProperty(QStringLiteral("ESTADO_%1").arg(i), "AB", {"Alta", "Baja"}); break;
                case 3: AddImageProperty(QStringLiteral("FOTO_%1").arg(i)); break;
            }
        }
        // This property is allocated by the test and handed over, unlike those made by the Add
        // functions above. Being added last, it sits at the index equal to the count, which the
        // test relies on.
        AddProperty(std::make_unique<TLinkedObjectProperty>(this))->Name = QStringLiteral("OTRO");
    }
};

// The same filters, declared with the object or on first use.
template <bool Late>
class TFiltrosAlUsar : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TFiltrosAlUsar, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        AddStringProperty("NOMBRE", 50, TValue("Sin nombre"));
        AddLinkedObjectProperty("OTRO", TTodosLosTipos::StaticClass());
        // Both branches use the same DeclareFilters, so any difference between the two classes
        // comes from when it runs. With Late it runs once somebody asks for the filters, when the
        // object may already hold other values.
        if (Late)
            DeclareFiltersOnFirstUse();
        else
            DeclareFilters();
    }
    void DeclareFilters() override {
        // The parameters are built from properties looked up by name, so NOMBRE and OTRO have to
        // be declared before this runs.
        TSystemObjectFilter* general = Filters().AddFilter("General");
        general->AddEqualParam(*PropertyByName("OTRO"), "&Otro:", false);
        general->AddContainsParam(*PropertyByName("NOMBRE"), "&Nombre:", false);
        Filters().AddFilter("Todos");
    }
};

// Objects of one class that declare differently by their owner's CallerParameter
// (0, 1, 2): other sizes, captions, labels, defaults (-0.0 besides 0.0), flags and
// searches; 1 declares one property fewer, 2 another name at the second. Each tag is
// a class of its own (its first object differs).
template <int Tag>
class TDeclaraSegun : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TDeclaraSegun, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        // No owner counts as variant 0. A change to any variant below must be matched in
        // ExpectDeclaredAs, which spells out the expected result by hand.
        const int v = owner ? owner->CallerParameter : 0;
        TBasicProperty* codigo = AddStringProperty("CODIGO", v == 1 ? 20 : 10);
        if (v == 0) codigo->SetCaption("Código");
        if (v == 2) codigo->SetLabel("Cód.");
        // The three defaults test different things: 0.0 and -0.0 compare equal and differ in their
        // sign bit alone, while 2147483647 leaves the property without a default, so its value
        // starts as null.
        AddDoubleProperty(v == 2 ? "OTRO_IMPORTE" : "IMPORTE", 5, v == 0 ? 0.0 : v == 1 ? -0.0 : 2147483647);
        AddDateProperty("FECHA", v == 1);
        AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue(v == 1 ? "D" : "A"));
        AddAutoIncrementalProperty("NUMERO", true, v);
        // The expression refers to CODIGO, which makes TOTAL one of its dependants. Variant 1
        // leaves TOTAL out, so its CODIGO must have no dependants even when an earlier object of
        // the class had one.
        if (v != 1) AddCalculatedProperty("TOTAL", "CODIGO.LARGO", 1, 0);
        if (v == 1) {
            AddSearchProperty("FECHA;DIA", smSectioned);
        } else {
            AddSearchProperty("CODIGO", smStartsWith);
            if (v == 2) AddSearchProperty("OTRO_IMPORTE", smExact);
        }
    }
};

// What TDeclaraSegun gives by variant, compared with no regard to the objects made before.
void ExpectDeclaredAs(TSystemObject& o, int v) {
    SCOPED_TRACE(testing::Message() << "variant " << v);
    // An ASSERT leaves just this helper, not the calling test. It has to come first, because the
    // casts below rely on the properties being there, in the order in which TDeclaraSegun adds
    // them.
    ASSERT_EQ(o.PropertyCount(), v == 1 ? 5 : 6);
    const QStringList names = {"CODIGO", v == 2 ? "OTRO_IMPORTE" : "IMPORTE", "FECHA", "ESTADO", "NUMERO", "TOTAL"};
    const std::vector<TSystemPropertyKind> kinds = {pkString,     pkDouble,          pkDate,
                                                    pkStringCode, pkAutoIncremental, pkCalculated};
    for (int i = 0; i < o.PropertyCount(); ++i) {
        EXPECT_EQ(o.PropertyByIndex(i)->Name, names[i]);
        EXPECT_EQ(o.PropertyByIndex(i)->Kind, kinds[i]) << i;
    }
    auto* codigo = static_cast<TBasicProperty*>(o.PropertyByIndex(0));
    EXPECT_EQ(codigo->Size(), v == 1 ? 20 : 10);
    EXPECT_EQ(codigo->ExplicitCaption(), v == 0 ? "Código" : "");
    // Three sources of a label are covered: variant 0 takes it from the caption, variant 2 from
    // the label set explicitly, and variant 1, which sets neither, gets "Codigo" from the name
    // CODIGO.
    EXPECT_EQ(codigo->GetLabelText(), v == 0 ? "Código" : v == 1 ? "Codigo" : "Cód.");
    EXPECT_EQ(codigo->Dependants(), v == 1 ? QStringList() : QStringList({"TOTAL"}));
    auto* importe = static_cast<TDoubleProperty*>(o.PropertyByIndex(1));
    EXPECT_EQ(importe->FormatCode(), 5);
    EXPECT_EQ(importe->ExplicitCaption(), "");
    if (v == 2) {
        EXPECT_TRUE(importe->DefaultValue().IsNull());
        EXPECT_TRUE(importe->Value().IsNull());
    } else {
        ASSERT_EQ(importe->DefaultValue().Type(), TValueType::Double);
        // An ordinary comparison would take -0.0 for 0.0, so the sign bit is what shows that
        // variant 1 did not get the default of another variant.
        EXPECT_EQ(std::signbit(importe->DefaultValue().AsDouble()), v == 1);
        EXPECT_EQ(std::signbit(importe->Value().AsDouble()), v == 1);
    }
    EXPECT_EQ(static_cast<TDateProperty*>(o.PropertyByIndex(2))->Flag(), v == 1);
    auto* estado = static_cast<TStringCodeProperty*>(o.PropertyByIndex(3));
    // The size is that of one stored code, not of the list of codes "AD".
    EXPECT_EQ(estado->Size(), 1);
    EXPECT_EQ(estado->DefaultValue().AsString(), v == 1 ? "D" : "A");
    EXPECT_EQ(estado->GetAsString(), v == 1 ? "D" : "A");
    EXPECT_EQ(estado->GetValueCaption(), v == 1 ? "Borrado" : "Activo");
    auto* numero = static_cast<TAutoIncrementalProperty*>(o.PropertyByIndex(4));
    EXPECT_EQ(numero->FormatCode(), 9);
    EXPECT_EQ(numero->DefaultValue().AsDouble(), v);
    EXPECT_TRUE(numero->ReadOnly);
    // An index name is the letter A and the column. The sectioned search on "FECHA;DIA" in variant
    // 1 gives an index on FECHA alone.
    const QStringList indexes = v == 0   ? QStringList({"ACODIGO"})
                                : v == 1 ? QStringList({"AFECHA"})
                                         : QStringList({"ACODIGO", "AOTRO_IMPORTE"});
    EXPECT_EQ(o.Indexes(), indexes);
}

// Objects of one class whose sumaries differ by their owner's CallerParameter: 0 sums
// IMPORTE and counts CODIGO, 1 averages CODIGO instead, 2 sums IMPORTE by CANTIDAD, 3
// declares none, 4 sums IMPORTE and, in the middle of its declaration, makes an object
// of another class that sums too; 5 fails after its first sumary.
template <int Tag>
class TSumaSegun : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSumaSegun, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        // Variant 5 throws on purpose, so a caller that loops over the variants has to leave it
        // out or expect the exception.
        const int v = owner ? owner->CallerParameter : 0;
        AddStringProperty("CODIGO", 10);
        AddDoubleProperty("IMPORTE", 5);
        AddDoubleProperty("CANTIDAD", 6);
        if (v == 3) return;
        // With an empty third argument the sumary takes its values from IMPORTE itself; variant 2
        // names CANTIDAD instead.
        AddSumary("IMPORTE", skSum, v == 2 ? QString("CANTIDAD") : QString());
        if (v == 5) throw std::runtime_error("declaración fallida");
        // Creating another object here starts a second declaration while this one is unfinished.
        // The sumaries of the two must not mix: the outer object has to end with its sum and its
        // count, the nested one with its sum and its average.
        if (v == 4) {
            TSystemObject inner;
            inner.CallerParameter = 1;
            // The conditional ends the template recursion: tag 0 uses class 100, and class 100
            // refers to itself instead of to 200. At run time the nesting stops as well, since the
            // inner owner asks for variant 1, which makes no further object.
            nested =
                SystemObjectFactory().CreateObject(TSumaSegun<(Tag < 100 ? Tag + 100 : Tag)>::StaticClass(), &inner);
        }
        if (v == 0 || v == 4) AddSumary("CODIGO", skCount);
        if (v == 1) AddSumary("CODIGO", skAverage);
    }
    TSystemObjectPtr nested;
};

// What TSumaSegun declares by variant: property, kind and value property of each
// sumary, and nothing accumulated.
void ExpectSumariesOf(TSystemObject& o, int v) {
    SCOPED_TRACE(testing::Message() << "variant " << v);
    std::vector<std::tuple<QString, TSumaryKind, QString>> expected;
    // The third element is the property the values come from. It repeats the sumary's own property
    // when none was named, so IMPORTE expects IMPORTE except in variant 2.
    if (v != 3) expected.emplace_back("IMPORTE", skSum, v == 2 ? "CANTIDAD" : "IMPORTE");
    if (v == 0 || v == 4) expected.emplace_back("CODIGO", skCount, "CODIGO");
    if (v == 1) expected.emplace_back("CODIGO", skAverage, "CODIGO");
    ASSERT_EQ(o.SumaryCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < o.SumaryCount(); ++i) {
        const TSystemObjectSumary* s = o.SumaryByIndex(i);
        EXPECT_EQ(s->propertyName, std::get<0>(expected[i])) << i;
        EXPECT_EQ(s->kind, std::get<1>(expected[i])) << i;
        EXPECT_EQ(s->valuePropertyName, std::get<2>(expected[i])) << i;
        EXPECT_EQ(s->count, 0) << i;
        EXPECT_EQ(s->sum, 0) << i;
    }
    // An index just past the end or below zero must give null instead of failing; for variant 3
    // the first of these is index 0.
    EXPECT_EQ(o.SumaryByIndex(o.SumaryCount()), nullptr);
    EXPECT_EQ(o.SumaryByIndex(-1), nullptr);
}

// Objects of one class whose code property differs by their owner's CallerParameter:
// 0 "AD" Activo/Borrado, 1 another caption, 2 another code and a third item, 3 a
// caption missing, 4 as 0 plus an item added after.
template <int Tag>
class TCodigosSegun : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TCodigosSegun, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        const int v = owner ? owner->CallerParameter : 0;
        AddStringProperty("CODIGO", 10);
        // Codes and captions pair up by position: "AXD" with three captions gives A=Activo,
        // X=Suspendido and D=Borrado. In variant 3 the code D has no partner and must get an empty
        // caption.
        TStringCodeProperty* estado = AddStringCodeProperty("ESTADO", v == 2 ? "AXD" : "AD",
                                                            v == 1   ? QStringList{"Activo", "Anulado"}
                                                            : v == 2 ? QStringList{"Activo", "Suspendido", "Borrado"}
                                                            : v == 3 ? QStringList{"Activo"}
                                                                     : QStringList{"Activo", "Borrado"},
                                                            TValue("A"));
        // Added after the property was declared with the items of variant 0, so this item must not
        // turn up in objects of that variant.
        if (v == 4) estado->AddItem('Z', "Otro");
    }
};

// Writes the items as "A=Activo,D=Borrado", so that codes, captions and order are compared in one
// go. It takes the property at index 1, so it fits classes such as TCodigosSegun, where ESTADO
// follows CODIGO.
QString ItemsText(const TSystemObject& o) {
    const auto* p = static_cast<const TStringCodeProperty*>(o.PropertyByIndex(1));
    QStringList items;
    for (int i = 0; i < p->ItemCount(); ++i) items << QString(p->CodeAt(i)) + QChar('=') + p->CaptionAt(i);
    return items.join(QChar(','));
}

// The expected side of ItemsText, written out by hand instead of being derived from the
// declaration. The default branch serves variant 0.
QString ItemsOfVariant(int v) {
    switch (v) {
        case 1: return "A=Activo,D=Anulado";
        case 2: return "A=Activo,X=Suspendido,D=Borrado";
        case 3: return "A=Activo,D=";
        case 4: return "A=Activo,D=Borrado,Z=Otro";
        default: return "A=Activo,D=Borrado";
    }
}

// Every kind of property, with declared defaults (-0.0 besides 0.0, texts, dates), and
// declarations changed after they were added. Each tag is a class of its own.
template <int Tag>
class TDeclaraTodo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TDeclaraTodo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        AddIntegerProperty("CANTIDAD");
        AddIntegerProperty("ORDEN", 1, true);
        AddStringProperty("CODIGO", 10, TValue("A-1"))->SetCaption("Código");
        // A null text and an empty one are different defaults, and the two properties are here so
        // that neither is turned into the other.
        AddStringProperty("NULO", 5, TValue(QString()));
        AddStringProperty("VACIO", 5, TValue(QStringLiteral("")));
        AddDoubleProperty("IMPORTE", 5, 0.0);
        AddDoubleProperty("SALDO", 5, -0.0, true);
        AddDoubleProperty("TASA", 6)->SetColumnIndex(3);
        AddBooleanProperty("ACTIVO", TValue(true));
        AddBooleanProperty("BAJA");
        AddDateProperty("FECHA", true, 45000);
        AddDateTimeProperty("MOMENTO", 45000.5);
        AddMemoProperty("NOTAS", TValue("sin notas"))->SetLabel("Notas:");
        AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue("A"))->Visible = false;
        AddTimeProperty("HORA", 0.25);
        AddAutoIncrementalProperty("NUMERO", true, 3);
        AddLinkedObjectProperty("OTRO", TTodosLosTipos::StaticClass());
        AddImageProperty("FOTO");
        AddCalculatedProperty("LARGO", "CODIGO.LARGO", 1, 0);
        // These two changes come after other properties have been added, so they reach
        // declarations that are no longer the latest. Later objects must show them too, just as
        // they show the settings chained to the Add calls.
        PropertyByName("IMPORTE")->SetRequired(true);
        static_cast<TBasicProperty*>(PropertyByName("BAJA"))->SetDefaultValue(TValue(false));
    }
};

// A class already in use, as a class of its own: its first object is made here.
template <int Tag>
class TTodosAparte : public TTodosLosTipos {
    TARVELO_SYSTEM_OBJECT(TTodosAparte, TTodosLosTipos)
};

class TPruebaReporte : public TSystemObjectReport {
    TARVELO_SYSTEM_OBJECT(TPruebaReporte, TSystemObjectReport)
};

class Objects : public ::testing::Test {
protected:
    // The dialogs belong to the fixture and are gone after the test, so TearDown has to take the
    // pointer back; otherwise the next message would go to a destroyed object.
    void SetUp() override { SetDialogs(&dialogs); }
    void TearDown() override { SetDialogs(nullptr); }
    TRecordingDialogs dialogs;
};

TEST_F(Objects, ConstructionGivesAFreshKeyAndDeclaration) {
    auto a = SystemObjectFactory().Create<TTodosLosTipos>();
    auto b = SystemObjectFactory().Create<TTodosLosTipos>();
    EXPECT_EQ(a->Uuid.size(), 22);
    EXPECT_NE(a->Uuid, b->Uuid);
    EXPECT_TRUE(a->IsNew);
    EXPECT_FALSE(a->HasAnyState());
    EXPECT_EQ(a->ClassName(), "TTodosLosTipos");
    EXPECT_EQ(a->TableName, "TODOS_LOS_TIPOS");
    EXPECT_EQ(a->Filters().Count(), 0);  // no filters declared: no "Ninguno"
    // CODIGO twice gives one index; a memo search gets none
    EXPECT_EQ(a->Indexes(), QStringList({"ACODIGO", "ADESCRIPCION"}));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// An object made for a stored row is declared like any other but waits for the row's key.
TEST_F(Objects, AnObjectMadeForARowIsDeclaredAlikeAndHasNoKeyOfItsOwn) {
    auto owner = SystemObjectFactory().Create<TTodosLosTipos>();
    auto made = SystemObjectFactory().Create<TTodosLosTipos>(owner.get());
    TSystemObjectPtr forRow = SystemObjectFactory().CreateObjectForRow(TTodosLosTipos::StaticClass(), owner.get());
    ASSERT_EQ(forRow->ClassName(), "TTodosLosTipos");
    EXPECT_TRUE(forRow->Uuid.isEmpty());
    EXPECT_FALSE(forRow->HasFreshIdentity()) << "no key that no row holds";
    EXPECT_EQ(forRow->Owner(), owner.get());
    EXPECT_FALSE(forRow->HasAnyState());
    EXPECT_EQ(forRow->Indexes(), made->Indexes());
    ASSERT_EQ(forRow->PropertyCount(), made->PropertyCount());
    for (int i = 0; i < made->PropertyCount(); ++i) {
        EXPECT_EQ(forRow->PropertyByIndex(i)->Name, made->PropertyByIndex(i)->Name);
        // Compares addresses, not contents: the object made for a row must use the very same
        // declaration as one made the usual way.
        EXPECT_EQ(&forRow->PropertyByIndex(i)->Decl(), &made->PropertyByIndex(i)->Decl());
    }
    forRow->Uuid = QStringLiteral("FILA-1");
    EXPECT_FALSE(forRow->HasFreshIdentity()) << "the row's key is no fresh one";
    EXPECT_EQ(made->Uuid.size(), 22);
    EXPECT_TRUE(made->HasFreshIdentity());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(Objects, ObjectsOfOneClassDeclaringMoreOrFewerPropertiesThanTheOthersKeepThemAll) {
    // the first object sizes the class's block; later ones declare fewer and many more
    TSystemObject owner;
    std::vector<std::unique_ptr<TTamanioVariable>> alive;
    // The same list is repeated below to match each object with its count, so the two must be kept
    // equal. Going from 3 properties to 40 and 200 exceeds by far what the first object needed.
    for (int count : {3, 1, 0, 40, 200, 7}) {
        owner.CallerParameter = count;
        alive.push_back(SystemObjectFactory().Create<TTamanioVariable>(&owner));
    }
    int k = 0;
    for (int count : {3, 1, 0, 40, 200, 7}) {
        TTamanioVariable& o = *alive[k++];
        ASSERT_EQ(o.PropertyCount(), count + 1) << count;
        for (int i = 0; i < count; ++i) {
            TSystemProperty* p = o.PropertyByIndex(i);
            EXPECT_EQ(p->Owner(), &o);
            // Values are written into one object after another while all stay alive. They are read
            // back in a second pass, so an object that overlapped another would show up there. The
            // dynamic_cast skips properties that are not basic ones.
            if (auto* b = dynamic_cast<TBasicProperty*>(p)) b->SetAsString(QStringLiteral("valor %1").arg(i));
        }
        EXPECT_EQ(o.PropertyByIndex(count)->Name, "OTRO");
    }
    for (int k2 = 0; k2 < 6; ++k2) {
        TTamanioVariable& o = *alive[k2];
        // Steps from one TEXTO_ property to the next. The bound is one short of the count to leave
        // out OTRO, which is at index 4 when the count is 4 and would otherwise be taken for a
        // text.
        for (int i = 0; i + 1 < o.PropertyCount(); i += 4)
            EXPECT_EQ(o.BasicProperty(QStringLiteral("TEXTO_%1").arg(i))->GetAsString(),
                      QStringLiteral("valor %1").arg(i));
    }
}

TEST_F(Objects, LaterObjectsOfAClassGetTheirOwnDeclarationsWhateverTheFirstDeclared) {
    // two classes, each first made in another variant; every object as if it were the first
    const std::vector<std::pair<std::function<TSystemObjectPtr(TSystemObject*)>, std::vector<int>>> cases = {
        {[](TSystemObject* owner) {
             return SystemObjectFactory().CreateObject(TDeclaraSegun<0>::StaticClass(), owner);
         },
         {0, 1, 2, 0, 1, 2, 0}},
        {[](TSystemObject* owner) {
             return SystemObjectFactory().CreateObject(TDeclaraSegun<1>::StaticClass(), owner);
         },
         {1, 2, 0, 1, 0, 2, 1}},
    };
    for (const auto& [create, variants] : cases) {
        TSystemObject owner;
        std::vector<TSystemObjectPtr> made;
        for (int v : variants) {
            owner.CallerParameter = v;
            made.push_back(create(&owner));
            // Checked at once and again after the whole series: the first check finds an object
            // that took over earlier declarations, the second one that was altered by later ones.
            ExpectDeclaredAs(*made.back(), v);
        }
        for (size_t i = 0; i < made.size(); ++i) ExpectDeclaredAs(*made[i], variants[i]);
        // objects declared alike share each declaration; one declared otherwise does not
        const int first = variants[0];
        TSystemObject& a = *made[0];
        TSystemObject& b = *made[3];
        ASSERT_EQ(variants[3], first);
        for (int i = 0; i < a.PropertyCount(); ++i)
            EXPECT_EQ(&a.PropertyByIndex(i)->Decl(), &b.PropertyByIndex(i)->Decl()) << i;
        // CODIGO differs between any two variants, by size, caption or label, so the objects at
        // positions 0 and 1 cannot have the same declaration for it.
        EXPECT_NE(&a.PropertyByIndex(0)->Decl(), &made[1]->PropertyByIndex(0)->Decl());
        // a change after the declaration stays with its object, and later objects
        // still start from what the class declares
        a.PropertyByIndex(0)->SetCaption("Cambiado");
        a.PropertyByIndex(1)->SetColumnIndex(4);
        static_cast<TBasicProperty*>(a.PropertyByIndex(3))->SetDefaultValue(TValue("D"));
        owner.CallerParameter = first;
        made.push_back(create(&owner));
        for (TSystemObject* o : {&b, made.back().get()}) {
            ExpectDeclaredAs(*o, first);
            // The column index is checked here because ExpectDeclaredAs does not look at it, and a
            // has just changed its own to 4.
            EXPECT_EQ(o->PropertyByIndex(1)->ColumnIndex(), -1);
        }
        EXPECT_EQ(a.PropertyByIndex(0)->ExplicitCaption(), "Cambiado");
        EXPECT_EQ(a.PropertyByIndex(1)->ColumnIndex(), 4);
        EXPECT_EQ(static_cast<TBasicProperty*>(a.PropertyByIndex(3))->DefaultValue().AsString(), "D");
    }
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A class's later objects take what its first object's declarations left: every
// property as the first has it, and alike after the same changes.
TEST_F(Objects, LaterObjectsOfAClassAreDeclaredAsItsFirstPropertyByProperty) {
    TSystemObject owner;  // variant 0 of the classes that ask their owner
    // Tags 10 and 11 keep these classes apart from those of the other tests, so the first object
    // made here really is the first of its class.
    const std::vector<std::pair<const char*, const TSystemObjectClass*>> classes = {
        {"every kind", &TDeclaraTodo<0>::StaticClass()},   {"all types", &TTodosAparte<0>::StaticClass()},
        {"by variant", &TDeclaraSegun<10>::StaticClass()}, {"code items", &TCodigosSegun<10>::StaticClass()},
        {"sumaries", &TSumaSegun<10>::StaticClass()},
    };
    for (const auto& [label, cls] : classes) {
        SCOPED_TRACE(label);
        // Three objects are needed: the first one sets up the class, while the second and the
        // third both start from what it left. Comparing third with second and second with first
        // links all of them.
        TSystemObjectPtr first = SystemObjectFactory().CreateObject(*cls, &owner);
        TSystemObjectPtr second = SystemObjectFactory().CreateObject(*cls, &owner);
        TSystemObjectPtr third = SystemObjectFactory().CreateObject(*cls, &owner);
        ExpectPropertiesAlike(*third, *second);
        ExpectDeclaredAlike(*second, *first);
        EXPECT_EQ(third->Indexes(), first->Indexes());
        EXPECT_EQ(third->SumaryCount(), first->SumaryCount());
    }
    // an object declared otherwise in between changes nothing for the next ones
    TSystemObjectPtr first = SystemObjectFactory().CreateObject(TDeclaraSegun<11>::StaticClass(), &owner);
    owner.CallerParameter = 1;
    TSystemObjectPtr other = SystemObjectFactory().CreateObject(TDeclaraSegun<11>::StaticClass(), &owner);
    ExpectDeclaredAs(*other, 1);
    owner.CallerParameter = 0;
    TSystemObjectPtr later = SystemObjectFactory().CreateObject(TDeclaraSegun<11>::StaticClass(), &owner);
    ExpectDeclaredAlike(*later, *first);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Objects of `cls` made on `threads` threads at once, `each` per thread, the n-th of thread t
// in variant (n + t) % variants; `touch` runs on each one as soon as it is made.
template <class F>
std::vector<std::vector<TSystemObjectPtr>> MadeOnThreads(const TSystemObjectClass& cls, int threads, int each,
                                                         int variants, F touch) {
    // Sized before any thread starts, so the outer vector never moves and each thread appends to
    // its own inner vector without a lock.
    std::vector<std::vector<TSystemObjectPtr>> made(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            // Each thread needs an owner of its own, because CallerParameter changes before every
            // object.
            TSystemObject owner;
            for (int n = 0; n < each; ++n) {
                owner.CallerParameter = (n + t) % variants;
                made[t].push_back(SystemObjectFactory().CreateObject(cls, &owner));
                // Runs on the creating thread while the others are still at work, so the function
                // passed in must not write to anything shared without protection.
                touch(*made[t].back(), n);
            }
        });
    // The threads hold references to the arguments and to the result, so all of them must finish
    // before the function returns.
    for (std::thread& t : running) t.join();
    return made;
}

TEST_F(Objects, ObjectsOfAClassFirstMadeOnSeveralThreadsAtOnceAreDeclaredAlike) {
    // no object of the class exists before: the threads race to be its first
    constexpr int kThreads = 4, kEach = 60;
    // Tag 2 is used nowhere else here. Were an object of it made earlier, there would be no race
    // for the first one. The checks run after the threads have ended.
    const auto made = MadeOnThreads(TDeclaraSegun<2>::StaticClass(), kThreads, kEach, 3, [](TSystemObject&, int) {});
    for (int t = 0; t < kThreads; ++t)
        for (int n = 0; n < kEach; ++n) ExpectDeclaredAs(*made[t][n], (n + t) % 3);
}

TEST_F(Objects, ObjectsOfAClassDeclareTheirSumariesAsTheyWereDeclaredAndAccumulateApart) {
    // two classes, each first made in another variant; a failed declaration among them
    const std::vector<std::pair<const TSystemObjectClass*, std::vector<int>>> cases = {
        {&TSumaSegun<0>::StaticClass(), {0, 1, 5, 2, 3, 4, 0, 1, 4, 0}},
        {&TSumaSegun<1>::StaticClass(), {2, 4, 0, 5, 3, 1, 2, 0, 4}},
    };
    for (const auto& [cls, variants] : cases) {
        TSystemObject owner;
        std::vector<TSystemObjectPtr> made;
        std::vector<int> madeAs;
        for (int v : variants) {
            owner.CallerParameter = v;
            if (v == 5) {
                EXPECT_THROW(SystemObjectFactory().CreateObject(*cls, &owner), std::runtime_error);
                // A failed object enters neither list, which keeps made and madeAs in step.
                continue;
            }
            made.push_back(SystemObjectFactory().CreateObject(*cls, &owner));
            madeAs.push_back(v);
        }
        for (size_t i = 0; i < made.size(); ++i) {
            ExpectSumariesOf(*made[i], madeAs[i]);
            if (madeAs[i] == 4) {
                // The loop handles both classes through one base pointer, and nested is a member
                // of each concrete class, so one of the two casts succeeds and the other gives
                // null.
                auto* o = dynamic_cast<TSumaSegun<0>*>(made[i].get());
                auto* o1 = dynamic_cast<TSumaSegun<1>*>(made[i].get());
                TSystemObject* nested = o ? o->nested.get() : o1->nested.get();
                ASSERT_NE(nested, nullptr);
                ExpectSumariesOf(*nested, 1);
            }
        }
        // two objects declared alike accumulate apart, and later objects start at zero
        std::vector<TSystemObject*> alike;
        for (size_t i = 0; i < made.size(); ++i)
            if (madeAs[i] == 0) alike.push_back(made[i].get());
        // Both lists contain variant 0 at least twice. Its sumary 0 is the sum of IMPORTE and its
        // sumary 1 the count of CODIGO, as the next lines assume.
        ASSERT_GE(alike.size(), 2u);
        alike[0]->SumaryByIndex(0)->sum += 125.5;
        alike[0]->SumaryByIndex(1)->count += 3;
        EXPECT_EQ(alike[0]->SumaryByIndex(0)->sum, 125.5);
        EXPECT_EQ(alike[0]->SumaryByIndex(1)->count, 3);
        ExpectSumariesOf(*alike[1], 0);
        // The two sums now have different values, 125.5 and -2, so a shared accumulator could not
        // satisfy both checks.
        alike[1]->SumaryByIndex(0)->sum -= 2;
        EXPECT_EQ(alike[0]->SumaryByIndex(0)->sum, 125.5);
        EXPECT_EQ(alike[1]->SumaryByIndex(0)->sum, -2);
        // a sumary added after the declaration is the object's alone
        alike[1]->AddSumary("CANTIDAD", skAverage);
        ASSERT_EQ(alike[1]->SumaryCount(), 3);
        EXPECT_EQ(alike[1]->SumaryByIndex(2)->propertyName, "CANTIDAD");
        EXPECT_EQ(alike[1]->SumaryByIndex(0)->sum, -2);
        EXPECT_EQ(alike[0]->SumaryCount(), 2);
        // Runs after totals were changed and a sumary was added, so new objects must still begin
        // with the declared sumaries at zero.
        for (int v : {0, 1, 2, 3, 4}) {
            owner.CallerParameter = v;
            ExpectSumariesOf(*SystemObjectFactory().CreateObject(*cls, &owner), v);
        }
    }
}

TEST_F(Objects, ObjectsWithSumariesFirstMadeOnSeveralThreadsAtOnceDeclareThemAlike) {
    constexpr int kThreads = 4, kEach = 40;
    // each accumulates while the others are made
    const auto made = MadeOnThreads(TSumaSegun<2>::StaticClass(), kThreads, kEach, 5, [](TSystemObject& o, int n) {
        // Also asks the objects of variant 3, which have no sumaries and must answer without
        // failing.
        o.SumaryByIndex(0);
        if (o.SumaryCount() > 0) o.SumaryByIndex(0)->count = n + 1;
    });
    for (int t = 0; t < kThreads; ++t)
        for (int n = 0; n < kEach; ++n) {
            TSystemObject& o = *made[t][n];
            if (o.SumaryCount() > 0) {
                EXPECT_EQ(o.SumaryByIndex(0)->count, n + 1);
                // Put back to zero because ExpectSumariesOf requires that nothing has been
                // accumulated; the value itself was checked just before.
                o.SumaryByIndex(0)->count = 0;
            }
            ExpectSumariesOf(o, (n + t) % 5);
        }
}

TEST_F(Objects, CodeItemsAreWhatEachObjectDeclaredAndChangeApart) {
    const std::vector<std::pair<const TSystemObjectClass*, std::vector<int>>> cases = {
        {&TCodigosSegun<0>::StaticClass(), {0, 1, 2, 3, 4, 0, 4, 1}},
        {&TCodigosSegun<1>::StaticClass(), {4, 0, 2, 4, 3, 1, 0}},
    };
    for (const auto& [cls, variants] : cases) {
        TSystemObject owner;
        std::vector<TSystemObjectPtr> made;
        for (int v : variants) {
            owner.CallerParameter = v;
            made.push_back(SystemObjectFactory().CreateObject(*cls, &owner));
        }
        // Checked after all objects exist, so items added or replaced by a later object would show
        // in an earlier one. In the second list variant 4 comes first, and its extra Z item must
        // not reach the others.
        for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(ItemsText(*made[i]), ItemsOfVariant(variants[i])) << i;
        // one object's change stays its own; later objects get what they declare
        auto* changed = static_cast<TStringCodeProperty*>(made[0]->PropertyByIndex(1));
        // ClearItems must give this object a list of its own, since the following checks expect
        // the other objects to keep their items.
        changed->ClearItems();
        changed->AddItem('Q', "Cambiado");
        EXPECT_EQ(ItemsText(*made[0]), "Q=Cambiado");
        for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(ItemsText(*made[i]), ItemsOfVariant(variants[i])) << i;
        for (int v : {0, 1, 2, 3, 4}) {
            owner.CallerParameter = v;
            EXPECT_EQ(ItemsText(*SystemObjectFactory().CreateObject(*cls, &owner)), ItemsOfVariant(v)) << v;
        }
        // a copy takes the source's items and keeps them when the source changes
        owner.CallerParameter = 1;
        auto copy = SystemObjectFactory().CreateObject(*cls, &owner);
        copy->AssignFrom(*made[0], false, false);
        EXPECT_EQ(ItemsText(*copy), "Q=Cambiado");
        changed->AddItem('R', "Otro más");
        EXPECT_EQ(ItemsText(*copy), "Q=Cambiado");
    }
}

TEST_F(Objects, EveryObjectReportsABadSearchPropertyAndGetsTheSameIndexes) {
    for (int n = 0; n < 3; ++n) {
        auto o = SystemObjectFactory().Create<TConFiltros>();
        EXPECT_EQ(o->Indexes(), QStringList({"ANOMBRE"}));
        auto t = SystemObjectFactory().Create<TTodosLosTipos>();
        EXPECT_EQ(t->Indexes(), QStringList({"ACODIGO", "ADESCRIPCION"}));
    }
    // One message for each of the three objects: the bad property is reported again for later
    // objects, not just for the first of the class. TTodosLosTipos adds no messages.
    EXPECT_EQ(dialogs.errors, QStringList(3, "Error en propiedad de busqueda: TConFiltros NO_EXISTE"));
}

TEST_F(Objects, FiltersDeclaredOnFirstUseStartFromTheDeclarationWhateverTheObjectHolds) {
    auto eager = SystemObjectFactory().Create<TFiltrosAlUsar<false>>();
    auto late = SystemObjectFactory().Create<TFiltrosAlUsar<true>>();
    // the object changed before anyone asks for its filters
    late->BasicProperty("NOMBRE")->SetAsString("Perez");
    auto* otro = static_cast<TLinkedObjectProperty*>(late->PropertyByName("OTRO"));
    otro->SetLinkedUuid("abcdefghijklmnopqrstuv");
    for (TSystemObject* o : {static_cast<TSystemObject*>(eager.get()), static_cast<TSystemObject*>(late.get())}) {
        TSystemObjectFilters& filters = o->Filters();
        EXPECT_EQ(filters.Owner(), o);
        // Two filters are declared; "Ninguno" is put in front of them and is selected at the
        // start.
        ASSERT_EQ(filters.Count(), 3);
        EXPECT_EQ(filters.Filter(0)->Caption, "Ninguno");
        EXPECT_EQ(filters.SelectedIndex(), 0);
        EXPECT_EQ(filters.Filter(1)->Caption, "General");
        TSystemObjectFilterParam* byOtro = filters.Filter(1)->GetParam(0);
        TSystemObjectFilterParam* byNombre = filters.Filter(1)->GetParam(1);
        ASSERT_TRUE(byOtro && byNombre);
        // The parameter has a property of its own, which must start from the declaration: no link
        // here and "Sin nombre" below, although the late object already holds other values.
        EXPECT_TRUE(static_cast<TLinkedObjectProperty*>(byOtro->GetProperty(0))->GetLinkedUuid().isEmpty());
        EXPECT_EQ(static_cast<TBasicProperty*>(byNombre->GetProperty(0))->GetAsString(), "Sin nombre");
        EXPECT_EQ(byNombre->GetCaption(0), "&Nombre:");
        EXPECT_EQ(&o->Filters(), &filters);  // made once
    }
    EXPECT_EQ(late->Filters().GetWhere(), eager->Filters().GetWhere());
    // the object keeps what it held
    EXPECT_EQ(late->BasicProperty("NOMBRE")->GetAsString(), "Perez");
    EXPECT_EQ(otro->GetLinkedUuid(), "abcdefghijklmnopqrstuv");
}

// The declared filters are General and Activos, which with the added "Ninguno" makes three. The
// exact count of errors shows that the valid search is not reported.
TEST_F(Objects, FiltersGetNingunoAndBadSearchPropertiesAreReported) {
    auto o = SystemObjectFactory().Create<TConFiltros>();
    ASSERT_EQ(o->Filters().Count(), 3);
    EXPECT_EQ(o->Filters().Filter(0)->Caption, "Ninguno");
    EXPECT_EQ(o->Filters().SelectedIndex(), 0);
    EXPECT_EQ(o->Filters().Filter(1)->Caption, "General");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Error en propiedad de busqueda: TConFiltros NO_EXISTE");
    EXPECT_EQ(o->Indexes(), QStringList({"ANOMBRE"}));
}

TEST_F(Objects, AddIndexNormalisesAndSkipsEqualKeys) {
    auto o = SystemObjectFactory().Create<TConFiltros>();
    // Spaces around the names are dropped. True gives the prefix A and false the prefix D, so the
    // same columns in both directions count as two indexes.
    o->AddIndex(" DIA , INICIO ", true);
    o->AddIndex("dia,inicio", true);  // equal but for case: nothing added
    o->AddIndex("DIA,INICIO", false);
    EXPECT_EQ(o->Indexes(), QStringList({"ANOMBRE", "ADIA,INICIO", "DDIA,INICIO"}));
}

TEST_F(Objects, DisplayTextJoinsDisplayFields) {
    auto o = SystemObjectFactory().Create<TTodosLosTipos>();
    EXPECT_EQ(o->GetDisplayText(), "");
    o->BasicProperty("CODIGO")->SetAsString("A");
    EXPECT_EQ(o->GetDisplayText(), "A");
    o->BasicProperty("DESCRIPCION")->SetAsString("B");
    EXPECT_EQ(o->GetDisplayText(), "A - B");
    o->BasicProperty("CODIGO")->Clear();
    EXPECT_EQ(o->GetDisplayText(), "B");
    o->DescriptionSeparator = " / ";
    // An empty entry, an unknown name and a property without a value must all be skipped without
    // leaving a stray separator. The date appears as day, month and year, and the code A as its
    // caption Activo.
    o->DisplayFields = "CODIGO;;NO_EXISTE;FECHA_INGRESO;ESTADO;DESCRIPCION";
    o->BasicProperty("FECHA_INGRESO")->SetAsDate(EncodeDate(2024, 7, 9));
    EXPECT_EQ(o->GetDisplayText(), "09/07/2024 / Activo / B");
    // The column list does not depend on the values: CODIGO is included although it is empty now,
    // whereas the unknown name is still left out.
    EXPECT_EQ(o->GetDisplayColumns(), "CODIGO,FECHA_INGRESO,ESTADO,DESCRIPCION");
    EXPECT_TRUE(o->HasSimpleDisplayFields());
}

TEST_F(Objects, AssignFromKeepsOrTakesTheIdentity) {
    auto src = SystemObjectFactory().Create<TTodosLosTipos>();
    auto dst = SystemObjectFactory().Create<TTodosLosTipos>();
    src->BasicProperty("CODIGO")->SetAsString("S1");
    // Makes the source differ from the destination, which is new, so that the second assignment
    // can show whether this mark is taken over as well as the key.
    src->IsNew = false;
    int changes = 0;
    dst->OnChange = [&](TSystemObject*) { ++changes; };
    const QString ownKey = dst->Uuid;
    dst->AssignFrom(*src, false, false);
    EXPECT_EQ(dst->Uuid, ownKey);
    EXPECT_TRUE(dst->IsNew);
    EXPECT_EQ(dst->BasicProperty("CODIGO")->GetAsString(), "S1");
    EXPECT_EQ(changes, 0);  // no notifications while assigning
    dst->AssignFrom(*src, true, true);
    EXPECT_EQ(dst->Uuid, src->Uuid);
    EXPECT_FALSE(dst->IsNew);
}

TEST_F(Objects, NewObjectAcceptAndClear) {
    auto o = SystemObjectFactory().Create<TTodosLosTipos>();
    o->InitNewObject();  // without a database the auto-number preview draws nothing
    // The default already counts as the old value, so a new object that nobody has touched is not
    // reported as modified.
    EXPECT_EQ(o->BasicProperty("ESTADO")->OldValue(), TValue("A"));
    EXPECT_FALSE(o->IsModified());
    o->BasicProperty("CODIGO")->SetAsString("N1");
    static_cast<TBinaryProperty*>(o->PropertyByName("FOTO"))->SetContent("x");
    EXPECT_TRUE(o->IsModified());
    o->AcceptChanges();
    EXPECT_FALSE(o->IsModified());
    EXPECT_FALSE(o->IsNew);
    EXPECT_EQ(o->BasicProperty("CODIGO")->OldValue(), TValue("N1"));
    // Clears the key and both the current and the old value of CODIGO, whereas ACTIVO comes back
    // as true instead of null.
    o->ClearValues(false);
    EXPECT_TRUE(o->Uuid.isEmpty());
    EXPECT_TRUE(o->BasicProperty("CODIGO")->IsNull());
    EXPECT_TRUE(o->BasicProperty("CODIGO")->OldValue().IsNull());
    EXPECT_EQ(o->BasicProperty("ACTIVO")->GetValue(), TValue(true));
}

TEST(Registry, LooksClassesUpWithoutRegardToCase) {
    RegisterSystemObjectClass<TTodosLosTipos>();
    for (const char* name : {"ttodoslostipos", "TTODOSLOSTIPOS", "TTodosLosTipos"})
        EXPECT_EQ(FindSystemObjectClass(name), &TTodosLosTipos::StaticClass()) << name;
    EXPECT_EQ(FindSystemObjectClass("TNoExiste"), nullptr);
    EXPECT_TRUE(ClassNamesToCheck().contains("ttodoslostipos"));
    auto o = SystemObjectFactory().CreateObject(*FindSystemObjectClass("ttodoslostipos"));
    EXPECT_EQ(o->ClassName(), "TTodosLosTipos");
    EXPECT_TRUE(o->IsNew);
    // Ends the registration made above, so the class is not left in the registry by this test; the
    // lookup must then fail even with the exact spelling.
    UnregisterSystemObjectClass(TTodosLosTipos::StaticClass());
    EXPECT_EQ(FindSystemObjectClass("TTodosLosTipos"), nullptr);
    EXPECT_TRUE(ClassNamesToCheck().contains("ttodoslostipos"));  // the check list keeps it
    EXPECT_EQ(SystemObjectFactory().Version, 2);
}

TEST_F(Objects, ContextualActionsAreCreatedLazilyAndOnce) {
    // The counter is shared by all objects of the program, so earlier tests may have left it above
    // zero.
    TCaPrueba::created = 0;
    auto o = SystemObjectFactory().Create<TConFiltros>();
    EXPECT_EQ(o->ContextualActionCount(), 2);
    // Counting the actions must not construct any; the first request for one does.
    EXPECT_EQ(TCaPrueba::created, 0);
    TSystemObjectContextualAction* first = o->GetContextualAction(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TCaPrueba::created, 1);
    EXPECT_EQ(o->GetContextualAction(0), first);
    EXPECT_EQ(TCaPrueba::created, 1);
    EXPECT_EQ(first->Caption, "Generar Recibos");
    EXPECT_FALSE(first->OfferedIn(amBrowse));
    EXPECT_TRUE(first->OfferedIn(amCreate));
    EXPECT_TRUE(first->OfferedIn(amUpdate));
    TSystemObjectContextualAction* second = o->GetContextualAction(1);
    EXPECT_EQ(second->Caption, "Exportar");  // a declared caption replaces both
    EXPECT_EQ(second->ShortCaption, "Exportar");
    // These are the modes of an action that sets none itself.
    EXPECT_EQ(second->Modes, amBrowse | amView);
    EXPECT_EQ(o->GetContextualAction(2), nullptr);
    // an action declared after the first creation pass is created on the next call
    o->AddContextualAction(ActionClass<TCaAuditarPrueba>());
    TSystemObjectContextualAction* third = o->GetContextualAction(2);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->OfferedIn(amBrowse) && third->OfferedIn(amView) && third->OfferedIn(amUpdate));
    EXPECT_FALSE(third->OfferedIn(amCreate));
    EXPECT_EQ(o->GetContextualAction(0), first);
    // The action returns the length of the object's caption, so "Con Filtros" gives 11.
    EXPECT_EQ(o->RunContextualAction(0), o->Caption.size());

    auto plain = SystemObjectFactory().Create<TTodosLosTipos>();
    EXPECT_EQ(plain->ContextualActionCount(), 0);
    EXPECT_EQ(plain->GetContextualAction(0), nullptr);
}

TEST_F(Objects, ReportClassesOfferNoEditing) {
    auto r = SystemObjectFactory().Create<TPruebaReporte>();
    EXPECT_FALSE(r->CanAddItems || r->CanDelItems || r->CanEditItems || r->CanViewItems);
    EXPECT_TRUE(r->CanSearchItems);
    EXPECT_TRUE(r->InheritsFrom(TSystemObjectReport::StaticClass()));
    EXPECT_TRUE(r->InheritsFrom(TSystemObject::StaticClass()));
    EXPECT_FALSE(SystemObjectFactory().Create<TTodosLosTipos>()->InheritsFrom(TSystemObjectReport::StaticClass()));
}

TEST_F(Objects, FrameComesFromTheRegistryAndControlsAreFoundByName) {
    // The frame is found under the class name followed by "_frm". The edit is placed two levels
    // down so that a search of the direct children would miss it.
    RegisterFrameClass("TTodosLosTipos_frm", [](TSystemObject*) {
        auto* frame = new QObject();
        auto* panel = new QObject(frame);
        auto* edit = new QObject(panel);
        edit->setObjectName("edtCodigo");
        return frame;
    });
    auto o = SystemObjectFactory().Create<TTodosLosTipos>();
    QObject* frame = o->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(o->GetFrame(), frame);  // built once
    // The name is matched without regard to case and without the "edt" prefix, so "codigo" finds
    // edtCodigo.
    QObject* control = o->FindControl("codigo");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), "edtCodigo");
    EXPECT_EQ(o->FindControl("DESCRIPCION"), nullptr);
}

TEST_F(Objects, OnlyACreateOrUpdateWindowIsAnEditWindow) {
    const struct {
        TWindowMode mode;
        bool editing;
    } cases[] = {{wmView, false}, {wmNew, true}, {wmEdit, true}, {wmDelete, false}};
    auto object = SystemObjectFactory().Create<TTodosLosTipos>();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The object is the same for all cases, so the window mode alone decides the answer.
        object->WindowMode = c.mode;
        EXPECT_EQ(InEditWindow(*object), c.editing);
    }
}

TEST_F(Objects, AnErrorWithDetailsIsOneBoxALinePerDetail) {
    // Each detail adds a carriage return and its text. An empty detail still adds the return,
    // which is why the last box ends with one, and without details the message stays as it is.
    const struct {
        QStringList details;
        const char* box;
    } cases[] = {
        {{}, "No se modificó ningún recibo."},
        {{"lock conflict"}, "No se modificó ningún recibo.\rlock conflict"},
        {{"Empleado: 12 - PEREZ JUAN", ""}, "No se modificó ningún recibo.\rEmpleado: 12 - PEREZ JUAN\r"},
    };
    for (const auto& c : cases) {
        // The recorder gathers messages over the whole test, so it is emptied to let the
        // comparison below show that each call opens exactly one box.
        dialogs.errors.clear();
        ErrorMessageLines(QString::fromUtf8("No se modificó ningún recibo."), c.details);
        EXPECT_EQ(dialogs.errors, QStringList{QString::fromUtf8(c.box)});
    }
}

}  // namespace
