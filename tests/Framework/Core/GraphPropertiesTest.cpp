// In-memory behaviour of references, bags, the embedded object and the object lists.
#include <gtest/gtest.h>

#include "Framework/Core/GraphFakes.h"
#include "Framework/Core/GraphModel.h"

namespace tarvelo::test {
namespace {

// ------------------------------------------------------------------ references

TEST(LinkedObjectProperty, NotifiesOnlyWhenTheReferenceChangesAndReadsLazily) {
    auto persona = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    int changes = 0;
    ciudad->SetOnChange([&](TSystemProperty*) { ++changes; });

    // The second call repeats the same UUID, so the counter stays at 1. A bag behaves differently,
    // as its own test shows.
    ciudad->SetLinkedUuid(QStringLiteral("U1"));
    ciudad->SetLinkedUuid(QStringLiteral("U1"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ciudad->LinkedObject(), nullptr) << "nothing is created before it is asked for";

    // GetLinkedObject creates the target on demand, whereas LinkedObject only reports what is
    // already there. The new target takes its class from the declaration and its UUID from the
    // reference.
    TSystemObject* target = ciudad->GetLinkedObject();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->ClassName(), QStringLiteral("TgCiudad"));
    EXPECT_EQ(target->Uuid, QStringLiteral("U1"));
    EXPECT_TRUE(ciudad->IsLoaded());

    // From here on the old target pointer must not be used, since the property lets go of the
    // object when its UUID changes.
    ciudad->SetLinkedUuid(QStringLiteral("U2"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ciudad->LinkedObject(), nullptr) << "a loaded object of another UUID is dropped";
    EXPECT_EQ(ciudad->GetLinkedUuid(), QStringLiteral("U2"));
}

// Modification compares the current UUID with the accepted one: setting a key differs from the
// empty start, AcceptChanges makes that key the old value, and clearing it then differs again. An
// empty reference is written as NULL, not as an empty text.
TEST(LinkedObjectProperty, SqlValueModificationAndAcceptance) {
    auto persona = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    EXPECT_EQ(ciudad->GetSqlValue(), QStringLiteral("NULL"));
    EXPECT_FALSE(ciudad->IsModified());
    // The quote inside the key must be doubled in SQL: a'b becomes 'a''b' with the outer quotes.
    ciudad->SetLinkedUuid(QStringLiteral("a'b"));
    EXPECT_EQ(ciudad->GetSqlValue(), QStringLiteral("'a''b'"));
    EXPECT_TRUE(ciudad->IsModified());
    persona->AcceptChanges();
    EXPECT_FALSE(ciudad->IsModified());
    EXPECT_EQ(ciudad->OldUuid(), QStringLiteral("a'b"));
    ciudad->SetLinkedUuid(QString());
    EXPECT_TRUE(ciudad->IsModified());
    EXPECT_EQ(ciudad->GetSqlValue(), QStringLiteral("NULL"));
}

// Both sources carry the name CIUDAD, so the name cannot decide whether the value is a key. The
// source of size 22 is taken as a UUID, and the one of size 50, holding a city name, is ignored.
TEST(LinkedObjectProperty, CopiesFromATextOfTwentyTwoCharactersOnly) {
    auto persona = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    // Properties without an owner are enough here, since CopyFrom is handed the source directly.
    TBasicProperty key(nullptr), name(nullptr);
    key.Kind = name.Kind = pkString;
    key.Name = name.Name = QStringLiteral("CIUDAD");
    key.SetSize(22);
    name.SetSize(50);
    key.SetAsString(QStringLiteral("K0123456789012345678AB"));
    // The old value differs from the current one on purpose, so the check on OldUuid can tell that
    // both were copied and not one of them twice.
    key.SetOldValue(TValue(QStringLiteral("OLD")));
    name.SetAsString(QStringLiteral("Rosario"));

    // The refused source goes first, while the reference is still empty; after the accepted one,
    // an empty result could no longer prove the refusal.
    ciudad->CopyFrom(name, true, false);
    EXPECT_EQ(ciudad->GetLinkedUuid(), QString());
    ciudad->CopyFrom(key, true, false);
    EXPECT_EQ(ciudad->GetLinkedUuid(), QStringLiteral("K0123456789012345678AB"));
    EXPECT_EQ(ciudad->OldUuid(), QStringLiteral("OLD"));
}

TEST(LinkedObjectProperty, CopyTakesALoadedTargetWithItsValues) {
    auto a = Make<TgPersona>();
    auto b = Make<TgPersona>();
    auto* source = Prop<TLinkedObjectProperty>(*a, "CIUDAD");
    source->SetLinkedUuid(QStringLiteral("C1"));
    a->BasicProperty(QStringLiteral("NOMBRE"));
    // Asking for the target loads it before the copy is made. The name is set only on this object
    // in memory, so the copy can get Rosario from nowhere else.
    source->GetLinkedObject()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Rosario"));
    source->FixedCondition = QStringLiteral("SELF.CODIGO > 0");

    b->AssignFrom(*a, true, true);
    auto* copy = Prop<TLinkedObjectProperty>(*b, "CIUDAD");
    ASSERT_TRUE(copy->IsLoaded());
    // The copy has a target of its own with the same UUID and values, so a later change to one
    // person's city does not reach the other.
    EXPECT_NE(copy->LinkedObject(), source->LinkedObject());
    EXPECT_EQ(copy->GetLinkedUuid(), QStringLiteral("C1"));
    EXPECT_EQ(copy->GetDisplayText(), QStringLiteral("Rosario"));
    EXPECT_EQ(copy->GetCondition(), QStringLiteral("SELF.CODIGO > 0"));
    // The calculated property of b resolves through b's own CIUDAD, which shows that the copied
    // target is usable in expressions too.
    EXPECT_EQ(b->PropertyByName(QStringLiteral("CIUDAD_NOMBRE"))->GetDisplayText(), QStringLiteral("Rosario"));
}

TEST(LinkedObjectProperty, LinkConditionForms) {
    // The first text goes into FixedCondition and the second is what the OnGetCondition handler
    // supplies; the flag chooses between WHERE and AND as the leading word.
    struct Case {
        QString fixed, fromEvent;
        bool where;
        QString expected;
    };
    // With no condition at all the result is empty, without a leading keyword. One trailing AND is
    // cut from the text and the blank before it stays: "ESTADO = 'A' AND " ends up as "(ESTADO =
    // 'A' )". Only one is cut, so "X AND AND " keeps its first AND.
    const std::vector<Case> cases = {
        {QString(), QString(), false, QString()},
        {QStringLiteral("A.X = 1"), QString(), true, QStringLiteral(" WHERE  (A.X = 1)")},
        {QStringLiteral("A.X = 1"), QString(), false, QStringLiteral(" AND  (A.X = 1)")},
        {QString(), QStringLiteral("ESTADO = 'A' AND "), false, QStringLiteral(" AND  (ESTADO = 'A' )")},
        {QString(), QStringLiteral("X AND AND "), true, QStringLiteral(" WHERE  (X AND )")},
        // an OR stays inside: it cannot undo the condition it is joined to
        {QStringLiteral("A.X = 1 OR A.X = 2"), QString(), false, QStringLiteral(" AND  (A.X = 1 OR A.X = 2)")},
    };
    for (const Case& c : cases) {
        auto persona = Make<TgPersona>();
        auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
        ciudad->FixedCondition = c.fixed;
        // The handler is installed only for cases that give it a text, so the others also cover a
        // property without a handler.
        if (!c.fromEvent.isEmpty()) ciudad->OnGetCondition = [&](QString& cond) { cond = c.fromEvent; };
        EXPECT_EQ(ciudad->GetLinkCondition(c.where), c.expected) << c.fixed.toStdString() << c.fromEvent.toStdString();
    }
}

// The candidate list is reloaded on a dependency change only up to 200 candidates.
TEST(LinkedObjectProperty, ReloadsCandidatesOnlyUpToTwoHundred) {
    // The two passes sit on either side of the limit: 200 candidates plus 0 are loaded, 200 plus 1
    // are not.
    for (const int extra : {0, 1}) {
        // The store is never handed to the objects. Declaring it is enough for its counters to
        // follow their reads, so it has to exist before the properties are used.
        TFakeGraphStore store;
        for (int i = 0; i < 200; ++i)
            store.candidates.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("Ciudad %1").arg(i)});
        store.extraCount = extra;
        auto persona = Make<TgPersona>();
        auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
        TFakeCombo combo;
        // Without a bound control a dependency change reloads nothing, so the combo is part of the
        // setup even where only the store is checked.
        ciudad->SetControl(&combo);
        ciudad->AutoSelect = true;
        // Makes CIUDAD depend on LEGAJO, so that setting the number below triggers the reload
        // through the normal path and not by a direct call.
        persona->PropertyByName(QStringLiteral("LEGAJO"))->AddDependant(QStringLiteral("CIUDAD"));

        persona->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(7);
        // Counting happens in both passes, and loading follows only when the count is within the
        // limit.
        EXPECT_EQ(store.countCalls, 1);
        if (extra == 0) {
            EXPECT_EQ(store.loadCalls, 1);
            EXPECT_EQ(ciudad->Items.Count(), 200);
            EXPECT_EQ(ciudad->GetLinkedUuid(), QStringLiteral("C0")) << "auto-select takes the first candidate";
            EXPECT_TRUE(combo.suggest);
        } else {
            EXPECT_EQ(store.loadCalls, 0) << "201 candidates are not loaded into the combo";
            EXPECT_EQ(ciudad->GetLinkedUuid(), QString());
            EXPECT_FALSE(combo.suggest);
        }
        // The combo is declared after persona and is destroyed first, so the property must let go
        // of it while it still exists.
        ciudad->SetControl(nullptr);
    }
}

// Tries the two conditions that block a reload one at a time: first no control, then a control
// while the owner is in the loading state. The last call has neither obstacle and counts once,
// which proves that the zeros before it came from the conditions and not from the setup.
TEST(LinkedObjectProperty, NoReloadWithoutControlOrWhileLoading) {
    TFakeGraphStore store;
    store.candidates = {{QStringLiteral("C1"), QStringLiteral("Uno")}};
    auto persona = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    ciudad->DependencyChanged();
    EXPECT_EQ(store.countCalls, 0);
    TFakeCombo combo;
    ciudad->SetControl(&combo);
    persona->AddState(osLoading);
    ciudad->DependencyChanged();
    EXPECT_EQ(store.countCalls, 0);
    persona->RemoveState(osLoading);
    ciudad->DependencyChanged();
    EXPECT_EQ(store.countCalls, 1);
    ciudad->SetControl(nullptr);
}

// ------------------------------------------------------------------ bags

TEST(LinkedObjectBagProperty, TargetFollowsTheSelectorAndNotifiesAlways) {
    auto persona = Make<TgPersona>();
    auto* bag = Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA");
    int changes = 0;
    bag->SetOnChange([&](TSystemProperty*) { ++changes; });
    EXPECT_EQ(bag->ItemCount(), 2);
    EXPECT_EQ(bag->FindItemClass(QStringLiteral("B")), &TgBanco::StaticClass());
    EXPECT_EQ(bag->FindItemClass(QStringLiteral("X")), nullptr);

    // The repeated UUID raises the counter to 2, where a plain reference would stop at 1.
    bag->SetLinkedUuid(QStringLiteral("B1"));
    bag->SetLinkedUuid(QStringLiteral("B1"));
    EXPECT_EQ(changes, 2) << "a bag notifies also when the UUID is the same";

    // The bag already holds B1 here, but a UUID alone does not say which class to create; that
    // comes from TIPO_REF.
    EXPECT_EQ(bag->GetTarget(), nullptr) << "no selector value: no target";
    EXPECT_EQ(bag->GetDisplayText(), QString());

    // Setting the selector makes the stored UUID resolvable: B leads to TgBanco, and the target
    // takes over B1.
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("B"));
    TSystemObject* target = bag->GetTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->ClassName(), QStringLiteral("TgBanco"));
    EXPECT_EQ(target->Uuid, QStringLiteral("B1"));
    EXPECT_EQ(bag->GetSqlValue(), QStringLiteral("'B1'"));

    // Z is not among the bag's codes, so there is no class to create or to search in; both calls
    // give an empty result and do not fail.
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("Z"));
    EXPECT_EQ(bag->GetTarget(), nullptr);
    EXPECT_EQ(bag->QuickSearch(QStringLiteral("x")), QString());
}

// With the selector set, asking for the target creates an object although the bag has no UUID.
// That object must not leak a key into the property, which would otherwise be written to the
// database and count as a change.
TEST(LinkedObjectBagProperty, AnEmptyBagNeverShowsAStrayKey) {
    auto persona = Make<TgPersona>();
    auto* bag = Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA");
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("C"));
    ASSERT_NE(bag->GetTarget(), nullptr);
    EXPECT_EQ(bag->GetLinkedUuid(), QString());
    EXPECT_EQ(bag->GetSqlValue(), QStringLiteral("NULL"));
    EXPECT_FALSE(bag->IsModified());
}

TEST(LinkedObjectBagProperty, SelectorChangeClearsAValueNotAmongTheCandidates) {
    for (const bool autoSelect : {false, true}) {
        TFakeGraphStore store;
        // The same two candidates are offered whichever code is selected, which the second half of
        // this test depends on.
        store.candidates = {{QStringLiteral("B1"), QStringLiteral("Nación")},
                            {QStringLiteral("B2"), QStringLiteral("Galicia")}};
        auto persona = Make<TgPersona>();
        auto* bag = Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA");
        TFakeCombo combo;
        bag->SetControl(&combo);
        bag->AutoSelect = autoSelect;
        // C9 is not a candidate, so the reload caused by the selector must drop it. Without
        // auto-select the bag ends up empty; with it, the first candidate B1 takes its place.
        bag->SetLinkedUuid(QStringLiteral("C9"));
        persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("B"));
        EXPECT_EQ(store.loadCalls, 1);
        EXPECT_EQ(bag->GetLinkedUuid(), autoSelect ? QStringLiteral("B1") : QString());

        // B2 is a candidate, so it survives two reloads, one for C and one for B. With auto-select
        // on this also shows that the first candidate does not push out a valid value.
        bag->SetLinkedUuid(QStringLiteral("B2"));
        persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("C"));
        persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("B"));
        EXPECT_EQ(bag->GetLinkedUuid(), QStringLiteral("B2")) << "a candidate value is kept";
        bag->SetControl(nullptr);
    }
}

// SetStoredUuid stands for reading a row: it sets the UUID as already accepted, so nothing counts
// as modified, and it keeps the selector value of that moment. The selector therefore has to be
// set before it, as it is here. ClearValues empties both.
TEST(LinkedObjectBagProperty, RowReadRemembersSelectorAndUuid) {
    auto persona = Make<TgPersona>();
    auto* bag = Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA");
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("C"));
    bag->SetStoredUuid(QStringLiteral("C1"));
    EXPECT_FALSE(bag->IsModified());
    EXPECT_EQ(bag->OldSelectorValue, QStringLiteral("C"));
    persona->ClearValues(false);
    EXPECT_EQ(bag->GetLinkedUuid(), QString());
    EXPECT_EQ(bag->OldSelectorValue, QString());
}

// ------------------------------------------------------------------ embedded object

class TgConDomicilio : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgConDomicilio, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_CON_DOMICILIO");
        // The only display field is the embedded object, so the owner's text comes from the
        // display text of the city inside it.
        DisplayFields = QStringLiteral("DOMICILIO");
        auto p = std::make_unique<TEmbededObjectProperty>(this);
        p->Name = QStringLiteral("DOMICILIO");
        p->TargetClass = &TgCiudad::StaticClass();
        AddProperty(std::move(p));
    }
};

TEST(EmbededObjectProperty, CreatesItsSubObjectAndTracksItsChanges) {
    // This class is local to the tests and not in RegisterGraphModel, so the factory is called
    // directly.
    auto o = SystemObjectFactory().Create<TgConDomicilio>();
    auto* p = Prop<TEmbededObjectProperty>(*o, "DOMICILIO");
    EXPECT_EQ(p->Kind, pkEmbededObject);
    TSystemObject* sub = p->GetEmbededObject();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Owner(), o.get());
    // The sub-object gets a generated key at once, and the property reports that same key as its
    // UUID.
    EXPECT_EQ(sub->Uuid.size(), 22);
    EXPECT_EQ(p->GetLinkedUuid(), sub->Uuid);
    EXPECT_TRUE(sub->IsNew);
    // Accepting first gives a clean starting point; otherwise the new sub-object could hide
    // whether the change of NOMBRE is what marks the property as modified.
    o->AcceptChanges();
    EXPECT_FALSE(p->IsModified());
    sub->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Salta"));
    EXPECT_TRUE(p->IsModified()) << "a change inside the sub-object modifies the property";
    EXPECT_EQ(o->GetDisplayText(), QStringLiteral("Salta"));
    // Accepting on the owner reaches down into the sub-object, so both the property and the city
    // are clean afterwards.
    o->AcceptChanges();
    EXPECT_FALSE(p->IsModified());
    EXPECT_FALSE(sub->IsModified());
}

// ------------------------------------------------------------------ lists

struct ListFixture : ::testing::Test {
    // The test framework builds a new fixture for each test, so the rows and counters of one test
    // never carry over to the next.
    TFakeGraphStore store;
    TFakeObjectStore grids;
};

// The numbering starts at 1, so the item at index 0 has ORDEN 1. The items name the person as
// their owner, not the list, and an index past the end gives null.
TEST_F(ListFixture, NewItemsAreNumberedAndOwnedByTheListOwner) {
    auto persona = Make<TgPersona>();
    // Marks the lists as already read, which is why the AddNew calls below do not go to the store.
    persona->InitNewObject();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    for (int i = 0; i < 3; ++i) familiares->AddNew();
    EXPECT_EQ(store.listReads, 0) << "a new object's lists are not read";
    ASSERT_EQ(familiares->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(familiares->GetItem(i)->BasicProperty(QStringLiteral("ORDEN"))->GetAsInteger(), i + 1);
        EXPECT_EQ(familiares->GetItem(i)->Owner(), persona.get());
    }
    EXPECT_EQ(familiares->GetItem(3), nullptr);
}

// Items whose order property is of each kind (or missing); each class counts the
// objects it declared.
enum TOrdenKind { okInteger, okAutoNumber, okDouble, okNone };
// The template argument chooses how ORDEN is declared, or leaves it out for okNone. Each argument
// makes a separate class, which lets one test compare them all.
template <int Kind>
class TgRenglon : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgRenglon<Kind>, TSystemObject)
public:
    // Each instantiation has its own counter. It lives as long as the program and also counts item
    // templates, so tests must compare differences and not totals.
    static inline int declared = 0;
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        ++declared;
        TableName = QStringLiteral("G_RENGLONES");
        AddStringProperty(QStringLiteral("TEXTO"), 20);
        if (Kind == okInteger) AddIntegerProperty(QStringLiteral("ORDEN"));
        if (Kind == okAutoNumber) AddAutoIncrementalProperty(QStringLiteral("ORDEN"), false, 0);
        if (Kind == okDouble) AddDoubleProperty(QStringLiteral("ORDEN"), 2);
        // The name begins with ORDEN, so it would reveal a lookup that matched on part of a name.
        AddStringProperty(QStringLiteral("ORDENADO"), 5);
    }
};
// Owner with one embedded list for each kind of order property, so a test can choose the kind by
// the name of the list.
class TgRenglones : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgRenglones, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_RENGLONES_DUENO");
        AddEmbededListProperty(QStringLiteral("ENTEROS"), QStringLiteral("DUENO"), TgRenglon<okInteger>::StaticClass());
        AddEmbededListProperty(QStringLiteral("AUTONUMERADOS"), QStringLiteral("DUENO"),
                               TgRenglon<okAutoNumber>::StaticClass());
        AddEmbededListProperty(QStringLiteral("DECIMALES"), QStringLiteral("DUENO"),
                               TgRenglon<okDouble>::StaticClass());
        AddEmbededListProperty(QStringLiteral("SIN_ORDEN"), QStringLiteral("DUENO"), TgRenglon<okNone>::StaticClass());
    }
};

// A list numbers its items only when the named order property exists and is an integer or an auto
// number. The name is matched without regard to case, as the "orden" row shows. A decimal, a text,
// an unknown name or a missing property leaves the items unnumbered.
TEST_F(ListFixture, NewItemsAreNumberedByAnIntegerOrAutoNumberOrderWithoutAnItemTemplate) {
    struct TCase {
        const char* list;
        const char* orderName;
        int* declared;
        bool numbered;
    } cases[] = {
        {"ENTEROS", "ORDEN", &TgRenglon<okInteger>::declared, true},
        {"ENTEROS", "orden", &TgRenglon<okInteger>::declared, true},
        {"AUTONUMERADOS", "ORDEN", &TgRenglon<okAutoNumber>::declared, true},
        {"DECIMALES", "ORDEN", &TgRenglon<okDouble>::declared, false},
        {"SIN_ORDEN", "ORDEN", &TgRenglon<okNone>::declared, false},
        {"ENTEROS", "ORDENADO", &TgRenglon<okInteger>::declared, false},
        {"ENTEROS", "OTRO", &TgRenglon<okInteger>::declared, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " by " + c.orderName);
        auto owner = Make<TgRenglones>();
        owner->InitNewObject();
        auto* list = Prop<TEmbededListProperty>(*owner, c.list);
        ASSERT_NE(list, nullptr);
        list->OrderPropertyName = QString::fromLatin1(c.orderName);
        // ENTEROS appears in four cases that share one counter, so each case measures from its own
        // starting value.
        const int before = *c.declared;
        for (int i = 0; i < 3; ++i) list->AddNew();
        // Three items give a difference of 3, so AddNew has not built a template. NumbersItems
        // does build one, which makes 4; calling it before this check would spoil the count.
        EXPECT_EQ(*c.declared - before, 3) << "only the items are made";
        EXPECT_EQ(list->NumbersItems(), c.numbered);
        EXPECT_EQ(*c.declared - before, 4) << "the template once asked for";
        for (int i = 0; i < 3; ++i) {
            TSystemObject* item = list->GetItem(i);
            EXPECT_EQ(item->Owner(), owner.get());
            // Looks for ORDEN itself and not for the name under test. With ORDENADO or OTRO as the
            // order name, the real ORDEN must also stay untouched, and in SIN_ORDEN there is none
            // to find.
            auto* order = dynamic_cast<TBasicProperty*>(FindProperty(item, QStringLiteral("ORDEN")));
            if (c.numbered) {
                ASSERT_NE(order, nullptr);
                EXPECT_EQ(order->GetAsInteger(), i + 1);
            } else if (order) {
                // An unnumbered property may be null or zero; either one shows that no position
                // was written.
                EXPECT_TRUE(order->IsNull() || order->GetAsFloat() == 0) << "not numbered";
            }
            EXPECT_TRUE(item->BasicProperty(QStringLiteral("ORDENADO"))->IsNull());
        }
    }
}

// GetCount triggers the only read, and later calls use the items already held. IsModified does not
// read, since a list that was not read cannot have been changed. The search for " D2 " also shows
// that blanks around a UUID are ignored.
TEST_F(ListFixture, ItemsAreReadOnFirstAccessOnly) {
    store.listRows[QStringLiteral("DEDUCCIONES")] = {QStringLiteral("D1"), QStringLiteral("D2")};
    auto persona = Make<TgPersona>();
    auto* deducciones = Prop<TLinkedListProperty>(*persona, "DEDUCCIONES");
    EXPECT_FALSE(deducciones->IsModified()) << "asking whether an unread list changed reads nothing";
    EXPECT_EQ(store.listReads, 0);
    EXPECT_EQ(deducciones->GetCount(), 2);
    EXPECT_EQ(deducciones->IndexOfUuid(QStringLiteral(" D2 ")), 1);
    EXPECT_EQ(deducciones->GetCount(), 2);
    EXPECT_EQ(store.listReads, 1);
}

// A linked list counts as modified when its members differ from the ones it was loaded with.
// Changes inside an item do not count, because the link table stores only which items belong
// together.
TEST_F(ListFixture, LinkedListModificationConsidersMembershipOnly) {
    store.listRows[QStringLiteral("DEDUCCIONES")] = {QStringLiteral("D1"), QStringLiteral("D2")};
    auto persona = Make<TgPersona>();
    auto* deducciones = Prop<TLinkedListProperty>(*persona, "DEDUCCIONES");
    ASSERT_EQ(deducciones->GetCount(), 2);
    EXPECT_FALSE(deducciones->IsModified());
    deducciones->GetItem(0)->BasicProperty(QStringLiteral("DESCRIPCION"))->SetAsString(QStringLiteral("x"));
    EXPECT_FALSE(deducciones->IsModified()) << "an item's own change is not the link's";

    deducciones->RemoveByUuid(QStringLiteral("D1"));
    EXPECT_TRUE(deducciones->IsModified());
    EXPECT_EQ(deducciones->RemovedUuids(), QStringList{QStringLiteral("D1")});
    deducciones->AddByUuid(QStringLiteral("D1"));
    EXPECT_FALSE(deducciones->IsModified()) << "unlinked and linked again before saving: no change";

    deducciones->RemoveByUuid(QStringLiteral("D2"));
    // Only D2 is left among the removed items: adding D1 again took it off that list, so index 1
    // is null.
    TSystemObject* removed = deducciones->GetRemovedItem(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->Uuid, QStringLiteral("D2"));
    EXPECT_EQ(deducciones->GetRemovedItem(1), nullptr);
    persona->AcceptChanges();
    EXPECT_FALSE(deducciones->IsModified());
    // AcceptChanges makes the present members the new basis for comparison, which is D1 alone.
    EXPECT_EQ(deducciones->LoadedUuids, QStringList{QStringLiteral("D1")});
}

// In contrast to a linked list, an embedded list owns its items, so a change inside one marks the
// list and the person as modified.
TEST_F(ListFixture, EmbeddedListSeesChangesInsideItems) {
    store.listRows[QStringLiteral("FAMILIARES")] = {QStringLiteral("F1"), QStringLiteral("F2")};
    auto persona = Make<TgPersona>();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    ASSERT_EQ(familiares->GetCount(), 2);
    // The items are accepted one by one to get a clean start, so the change of NOMBRE below is the
    // only possible cause of a modified list.
    for (int i = 0; i < 2; ++i) familiares->GetItem(i)->AcceptChanges();
    EXPECT_FALSE(familiares->IsModified());
    familiares->GetItem(1)->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Ana"));
    EXPECT_TRUE(familiares->IsModified());
    EXPECT_TRUE(persona->IsModified());
    persona->AcceptChanges();
    EXPECT_FALSE(familiares->IsModified()) << "accepting the owner accepts its modified items";
    // Deleting an item counts as a change even though the remaining item is clean.
    familiares->Delete(0);
    EXPECT_TRUE(familiares->IsModified());
}

TEST_F(ListFixture, RemovalPassesEachItemToTheEventAndNotifies) {
    auto persona = Make<TgPersona>();
    persona->InitNewObject();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    // Known UUIDs are assigned so that the event's record shows which items went and in which
    // order.
    for (int i = 0; i < 3; ++i) familiares->AddNew()->Uuid = QStringLiteral("F%1").arg(i);
    QStringList removed;
    int changes = 0;
    familiares->OnRemove = [&](TBasicListProperty*, TSystemObject* item) { removed << item->Uuid; };
    familiares->SetOnChange([&](TSystemProperty*) { ++changes; });
    // A UUID that is not in the list removes nothing and therefore does not notify.
    familiares->RemoveByUuid(QStringLiteral("nope"));
    EXPECT_EQ(changes, 0);
    familiares->Delete(1);
    EXPECT_EQ(changes, 1);
    familiares->Clear();
    EXPECT_EQ(changes, 2) << "clearing notifies once";
    // Delete(1) reports F1 first, then Clear reports the remaining F0 and F2 from front to back.
    // The event runs for each item, while the change notification comes once per operation: three
    // events, two notifications.
    EXPECT_EQ(removed, (QStringList{QStringLiteral("F1"), QStringLiteral("F0"), QStringLiteral("F2")}));
    EXPECT_EQ(familiares->GetCount(), 0);
}

// ClearValues returns the list to the unread state, so a later access could read again.
// InitNewObject then marks it as read and empty: the store still has F1, yet the count is 0 and
// the number of reads stays at 1.
TEST_F(ListFixture, ClearValuesResetsListsAndInitNewObjectMarksThemRead) {
    store.listRows[QStringLiteral("FAMILIARES")] = {QStringLiteral("F1")};
    auto persona = Make<TgPersona>();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    EXPECT_EQ(familiares->GetCount(), 1);
    persona->ClearValues(false);
    EXPECT_FALSE(familiares->IsLoaded());
    EXPECT_TRUE(familiares->LoadedUuids.isEmpty());
    persona->InitNewObject();
    EXPECT_EQ(familiares->GetCount(), 0);
    EXPECT_EQ(store.listReads, 1);
}

TEST_F(ListFixture, CopyGivesOwnItemsWithTheSourceValues) {
    auto a = Make<TgPersona>();
    a->InitNewObject();
    auto* source = Prop<TEmbededListProperty>(*a, "FAMILIARES");
    source->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Luis"));
    // X belongs to none of the items, so finding it in the copy proves that the loaded UUIDs are
    // carried over and not rebuilt from the items.
    source->LoadedUuids = {QStringLiteral("X")};
    auto b = Make<TgPersona>();
    b->AssignFrom(*a, true, true);
    auto* copy = Prop<TEmbededListProperty>(*b, "FAMILIARES");
    ASSERT_EQ(copy->GetCount(), 1);
    // The copy holds a separate object with the same UUID, so both lists refer to the same record
    // without sharing memory.
    EXPECT_NE(copy->GetItem(0), source->GetItem(0));
    EXPECT_EQ(copy->GetItem(0)->Uuid, source->GetItem(0)->Uuid);
    EXPECT_EQ(copy->GetItem(0)->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Luis"));
    EXPECT_EQ(copy->LoadedUuids, QStringList{QStringLiteral("X")});
    EXPECT_EQ(copy->GetDisplayText(), QStringLiteral("Luis"));
}

// A grid of names (column 0), order numbers (column 1) and the UUID (column 2).
void LayOutFamiliares(TEmbededListProperty* list) {
    // The column layout sits on the item template and applies to the whole list, so it has to be
    // set before the list fills a grid or paints a cell.
    TSystemObject* layout = list->GetItemTemplate();
    layout->PropertyByName(QStringLiteral("NOMBRE"))->SetColumnIndex(0);
    layout->PropertyByName(QStringLiteral("ORDEN"))->SetColumnIndex(1);
    layout->UuidColumn = 2;
}

TEST_F(ListFixture, MovingAnItemRenumbersAndRefillsTheGrid) {
    auto persona = Make<TgPersona>();
    persona->InitNewObject();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    LayOutFamiliares(familiares);
    for (const char* n : {"Ana", "Beto", "Ceci"})
        familiares->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(n));
    TFakeListControl control(IObjectListControl::osEmbeded, 2);
    // Row 0 holds the titles, so the item at index i is shown in row i + 1.
    control.SetTopRow(1);

    control.SetCurrentRow(3);
    familiares->MoveItemDown(control);  // the last: nothing
    control.SetCurrentRow(1);
    familiares->MoveItemUp(control);  // the first: nothing
    EXPECT_EQ(familiares->GetItem(0)->GetDisplayText(), QStringLiteral("Ana"));

    // Row 2 is Beto at index 1. Moving him down gives Ana, Ceci, Beto, and ORDEN is written again
    // from the new positions: Ceci goes from 3 to 2 and Beto from 2 to 3.
    control.SetCurrentRow(2);
    familiares->MoveItemDown(control);
    QStringList names, orders;
    for (int i = 0; i < 3; ++i) {
        names << familiares->GetItem(i)->GetDisplayText();
        orders << familiares->GetItem(i)->BasicProperty(QStringLiteral("ORDEN"))->GetAsString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ana"), QStringLiteral("Ceci"), QStringLiteral("Beto")}));
    EXPECT_EQ(orders, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The current row follows the moved item, which lets the user move it again without selecting
    // it first.
    EXPECT_EQ(control.CurrentRow(), 3);
    // Cells are addressed by column and then row. Nothing was shown in this grid before, so these
    // texts come from the refill that the move itself does.
    EXPECT_EQ(control.Cell(0, 2), QStringLiteral("Ceci"));
    EXPECT_EQ(control.Cell(2, 3), familiares->GetItem(2)->Uuid);
    EXPECT_EQ(control.UuidCol(), 2);

    // The current row is still Beto's, now 3, so moving up takes him back to index 1 and the
    // selection to row 2.
    familiares->MoveItemUp(control);
    EXPECT_EQ(familiares->GetItem(1)->GetDisplayText(), QStringLiteral("Beto"));
    EXPECT_EQ(control.CurrentRow(), 2);
}

TEST_F(ListFixture, GridShowsOneEmptyRowAndSizesColumnsToTheirText) {
    auto persona = Make<TgPersona>();
    persona->InitNewObject();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    LayOutFamiliares(familiares);
    TFakeListControl control(IObjectListControl::osEmbeded, 2);
    control.SetCell(0, 0, QStringLiteral("Nombre"));
    // Left over from an earlier filling: an empty list keeps one blank row under the titles, and
    // that row must be wiped, not just kept.
    control.SetCell(0, 1, QStringLiteral("viejo"));
    control.SetColumnWidth(1, -1);
    familiares->ShowInObjectList(control);
    EXPECT_EQ(control.RowCount(), 2);
    EXPECT_EQ(control.Cell(0, 1), QString());
    // The fake measures 7 for each character, so the six letters of the title Nombre give 6 * 7 +
    // 8 = 50.
    EXPECT_EQ(control.ColumnWidth(0), 6 * 7 + 8) << "widest text (the title) plus 8";
    EXPECT_EQ(control.ColumnWidth(1), -1) << "a negative width is left alone";

    familiares->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Maximiliano Ruiz"));
    // With the title gone the width can come only from the item: 16 characters give 16 * 7 + 8 =
    // 120.
    control.SetCell(0, 0, QString());
    familiares->ShowInObjectList(control);
    EXPECT_EQ(control.RowCount(), 2);
    EXPECT_EQ(control.ColumnWidth(0), 16 * 7 + 8);
    // The cell is wiped behind the list's back. It must be written again on the next call,
    // although no item has changed since the last one.
    control.SetCell(0, 1, QString());
    familiares->ShowInObjectList(control);
    EXPECT_EQ(control.Cell(0, 1), QStringLiteral("Maximiliano Ruiz"));
}

TEST_F(ListFixture, CheckListShowsEveryCandidateCheckedWhenLinked) {
    // D2 is the linked item, while the candidates below contain both. The check list has to
    // combine the two sources: one line per candidate, with the tick taken from the links.
    store.listRows[QStringLiteral("DEDUCCIONES")] = {QStringLiteral("D2")};
    store.candidates = {{QStringLiteral("D1"), QStringLiteral("Cuota")},
                        {QStringLiteral("D2"), QStringLiteral("Seguro")}};
    auto persona = Make<TgPersona>();
    auto* deducciones = Prop<TLinkedListProperty>(*persona, "DEDUCCIONES");
    TFakeListControl control(IObjectListControl::osLinkedMultiselect);
    deducciones->SetControl(&control);
    deducciones->DependencyChanged();  // reloads the candidates and refills the bound control
    ASSERT_EQ(control.checkItems.size(), 2u);
    EXPECT_EQ(control.checkItems[0].caption, QStringLiteral("Cuota"));
    EXPECT_FALSE(control.checkItems[0].checked);
    EXPECT_TRUE(control.checkItems[1].checked);
    // The control goes out of scope before persona does, so it is unbound here.
    deducciones->SetControl(nullptr);
}

TEST_F(ListFixture, CellPaintingAndAlignment) {
    auto persona = Make<TgPersona>();
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    LayOutFamiliares(familiares);
    // The first colour is for the selected cell; the second and third alternate by row, giving
    // 0xDDDDDD in row 1 and 0xEEEEEE in row 2. Selection wins over the row colour.
    const TGridColors colors{0x112233, 0xEEEEEE, 0xDDDDDD};
    // The title row is left to the grid itself, so no colours are checked for it.
    EXPECT_TRUE(familiares->DrawGridCell(0, 0, false, QString(), colors).gridDraws);
    EXPECT_EQ(familiares->DrawGridCell(0, 1, false, QString(), colors).background, 0xDDDDDDu);
    EXPECT_EQ(familiares->DrawGridCell(0, 2, false, QString(), colors).background, 0xEEEEEEu);
    EXPECT_EQ(familiares->DrawGridCell(0, 2, true, QString(), colors).background, 0x112233u);
    EXPECT_EQ(familiares->GetCellAlignment(0), TAlignment::Left);
    EXPECT_EQ(familiares->GetCellAlignment(1), TAlignment::Right) << "an integer column";
    // No property is laid out in column 9, so the alignment falls back to left.
    EXPECT_EQ(familiares->GetCellAlignment(9), TAlignment::Left);

    // a colour column whose text is a number is painted as a swatch
    TSystemObject* layout = familiares->GetItemTemplate();
    // The kind is changed on the template because that is where the list looks up how a column is
    // painted. The text still has to be a number: 255 gives a swatch, while rojo is painted as
    // ordinary text.
    layout->PropertyByName(QStringLiteral("ORDEN"))->Kind = pkColor;
    const TListCellPaint swatch = familiares->DrawGridCell(1, 1, false, QStringLiteral("255"), colors);
    EXPECT_TRUE(swatch.colorSwatch);
    EXPECT_EQ(swatch.swatchColor, 255);
    EXPECT_FALSE(familiares->DrawGridCell(1, 1, false, QStringLiteral("rojo"), colors).colorSwatch);
    layout->PropertyByName(QStringLiteral("ORDEN"))->Kind = pkInteger;
}

}  // namespace
}  // namespace tarvelo::test
