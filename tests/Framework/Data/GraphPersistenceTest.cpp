// ctest-labels: data server
// References and lists against a real database: a whole graph saved and read back,
// order, soft deletion of items, link rows, lazy references and their candidates.
#include <QBuffer>
#include <cmath>
#include <functional>
#include <map>

#include "Framework/Core/GraphFakes.h"
#include "Framework/Data/GraphDatabase.h"
#include "support/TestText.h"

namespace tarvelo::test {
namespace {

// Stores the rows that the person refers to before any test runs: cities C1 and C2, bank B1 and
// deductions X1 and X2. Counts in the tests below build on them (two candidate cities, one bank,
// two deductions), so a row added here changes those numbers.
class GraphPersistence : public TGraphDatabaseTest {
protected:
    void SetUp() override {
        TGraphDatabaseTest::SetUp();
        Insert<TgCiudad>("C1", {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2000)}});
        Insert<TgCiudad>("C2", {{"NOMBRE", TValue("Córdoba")}, {"CODIGO", TValue(5000)}});
        Insert<TgBanco>("B1", {{"DENOMINACION", TValue("Banco de la Nación")}, {"SIGLA", TValue("BNA")}});
        Insert<TgDeduccion>("X1", {{"DESCRIPCION", TValue("Cuota sindical")}, {"IMPORTE", TValue(1500.0)}});
        Insert<TgDeduccion>("X2", {{"DESCRIPCION", TValue("Seguro de vida")}, {"IMPORTE", TValue(320.5)}});
    }

    // The person of the whole graph: every kind filled in, two family members with
    // documents, two deductions.
    std::unique_ptr<TgPersona> NewPersona() {
        // The graph exists in memory until a test calls SaveObject, and the caller owns it. The
        // key is fixed as P1 so that Reload finds the person by default; two graphs from here have
        // the same key and stand for the same row.
        auto p = Make<TgPersona>();
        p->InitNewObject();
        p->Uuid = QStringLiteral("P1");
        p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Peña, José"));
        p->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(1042);
        p->BasicProperty(QStringLiteral("SUELDO"))->SetAsFloat(350123.45);
        p->BasicProperty(QStringLiteral("FECHA_INGRESO"))->SetAsDate(EncodeDate(2020, 2, 29));
        p->BasicProperty(QStringLiteral("NOTAS"))->SetAsString(QStringLiteral("línea 1\r\nlínea 2"));
        // TIPO_REF selects the class that REFERENCIA points to: 'B' a bank, 'C' a city. With 'B'
        // here, the key B1 given below is read as a bank's.
        p->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("B"));
        Prop<TLinkedObjectProperty>(*p, "CIUDAD")->SetLinkedUuid(QStringLiteral("C1"));
        Prop<TLinkedObjectBagProperty>(*p, "REFERENCIA")->SetLinkedUuid(QStringLiteral("B1"));
        // The length is passed because the content holds a zero byte, at which a plain C string
        // would end. The 13 is made of the 12 bytes written out and the literal's own closing
        // zero; the read-back check uses the same 13.
        Prop<TBinaryProperty>(*p, "FOTO")->SetContent(QByteArray("\xff\xd8\xff\xe0 JFIF \x00\x01", 13));
        auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
        for (const char* nombre : {"Juan", "Ana"}) {
            TSystemObject* f = familiares->AddNew();
            f->InitNewObject();
            f->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(nombre));
            // The member is already in the list at this point, so the count is its own number: 1
            // for Juan, 2 for Ana.
            f->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(familiares->GetCount());
            auto* documentos = Prop<TEmbededListProperty>(*f, "DOCUMENTOS");
            // A new member has no stored documents, so the list is marked as read before items go
            // in.
            documentos->SetLoaded(true);
            // The numbers are the member's name and a digit (Juan1, Juan2, Ana1, Ana2), which lets
            // a test tell from the text alone whose document it is.
            for (int d = 1; d <= 2; ++d)
                documentos->AddNew()
                    ->BasicProperty(QStringLiteral("NUMERO"))
                    ->SetAsString(QString::fromLatin1(nombre) + QString::number(d));
        }
        auto* deducciones = Prop<TLinkedListProperty>(*p, "DEDUCCIONES");
        // Links the deductions stored by SetUp by their keys; no new deduction is made here.
        deducciones->AddByUuid(QStringLiteral("X1"));
        deducciones->AddByUuid(QStringLiteral("X2"));
        return p;
    }

    // Builds another object from the stored rows, so what a test sees in it comes from the
    // database and not from the object it saved. A call such as Names(Prop<...>(*Reload(), ...),
    // ...) works because the temporary person lives to the end of the full expression; a list
    // pointer kept longer would dangle.
    std::unique_ptr<TgPersona> Reload(const QString& uuid = QStringLiteral("P1")) { return Make<TgPersona>(uuid); }

    // Gives one property of the items in list order, as text, so a number such as ORDEN is
    // compared as "1". Going through the list reads it if that has not happened yet, which matters
    // where a test counts statements or checks IsLoaded.
    static QStringList Names(TBasicListProperty* list, const char* property) {
        QStringList names;
        for (int i = 0; i < list->GetCount(); ++i)
            names << list->GetItem(i)->BasicProperty(QString::fromLatin1(property))->GetAsString();
        return names;
    }
};

// Goes round once: save P1, check the order of the inserts, read a copy and compare it down to the
// documents, then save the copy unchanged and expect no writes.
TEST_F(GraphPersistence, WholeGraphSavesAndReadsBackEqual) {
    // Drops the statements of SetUp, so that those looked at below come from this save.
    db.ForgetStatements();
    auto original = NewPersona();
    ASSERT_TRUE(original->SaveObject()) << db.Manager().LastError().toStdString();
    original->AcceptChanges();
    EXPECT_FALSE(original->IsModified());

    // items and link rows are written before the owner row
    const QStringList sent = db.StatementsStartingWith(QString());
    // Position of the first sent statement that begins with the given text, or -1 when none does.
    // That is why a position is checked to be at least 0 before it is compared: -1 would count as
    // earlier than the owner.
    auto firstLine = [&](const QString& start) {
        for (int i = 0; i < sent.size(); ++i)
            if (sent[i].startsWith(start)) return i;
        return -1;
    };
    // The " (" closes the table name. Without it the prefix would also match the inserts into
    // G_PERSONAS_DEDUCCIONES, which come earlier, and the owner's position would be wrong.
    const int owner = firstLine(QStringLiteral("INSERT INTO G_PERSONAS ("));
    ASSERT_GE(owner, 0);
    for (const QString& table :
         {QStringLiteral("INSERT INTO G_FAMILIARES ("), QStringLiteral("INSERT INTO G_DOCUMENTOS ("),
          QStringLiteral("INSERT INTO G_PERSONAS_DEDUCCIONES (")}) {
        const int at = firstLine(table);
        EXPECT_GE(at, 0) << table.toStdString();
        EXPECT_LT(at, owner) << table.toStdString();
    }

    auto copy = Reload();
    EXPECT_FALSE(copy->IsNew);
    // ACTIVO and ESTADO are not set by NewPersona; for them the copy has to match whatever the
    // original holds after its save.
    for (const char* name : {"NOMBRE", "LEGAJO", "SUELDO", "ACTIVO", "FECHA_INGRESO", "NOTAS", "TIPO_REF", "ESTADO"})
        EXPECT_EQ(copy->BasicProperty(QString::fromLatin1(name))->GetValue(),
                  original->BasicProperty(QString::fromLatin1(name))->GetValue())
            << name;
    // The order of these checks matters: asking for the display text reads the city, so the check
    // that it is still unread comes first.
    auto* ciudad = Prop<TLinkedObjectProperty>(*copy, "CIUDAD");
    EXPECT_FALSE(ciudad->IsLoaded()) << "a reference is read on first use";
    EXPECT_EQ(ciudad->GetDisplayText(), QStringLiteral("Rosario"));
    EXPECT_EQ(copy->PropertyByName(QStringLiteral("CIUDAD_NOMBRE"))->GetDisplayText(), QStringLiteral("Rosario"));
    EXPECT_EQ(Prop<TLinkedObjectBagProperty>(*copy, "REFERENCIA")->GetDisplayText(),
              QStringLiteral("Banco de la Nación - BNA"));
    EXPECT_EQ(Prop<TBinaryProperty>(*copy, "FOTO")->GetStream(), QByteArray("\xff\xd8\xff\xe0 JFIF \x00\x01", 13));

    auto* familiares = Prop<TEmbededListProperty>(*copy, "FAMILIARES");
    EXPECT_EQ(Names(familiares, "NOMBRE"), (QStringList{"Juan", "Ana"}));
    EXPECT_EQ(Names(familiares, "ORDEN"), (QStringList{"1", "2"}));
    for (int i = 0; i < 2; ++i) {
        TSystemObject* f = familiares->GetItem(i);
        EXPECT_EQ(f->Owner(), copy.get());
        EXPECT_EQ(Prop<TLinkedObjectProperty>(*f, "PERSONA")->GetLinkedUuid(), QStringLiteral("P1")) << "the back link";
        EXPECT_EQ(f->BasicProperty(QStringLiteral("ESTADO"))->GetAsString(), QStringLiteral("A"));
        const QString nombre = f->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString();
        EXPECT_EQ(Names(Prop<TEmbededListProperty>(*f, "DOCUMENTOS"), "NUMERO"),
                  (QStringList{nombre + "1", nombre + "2"}));
    }
    auto* deducciones = Prop<TLinkedListProperty>(*copy, "DEDUCCIONES");
    QStringList descripciones = Names(deducciones, "DESCRIPCION");
    // The order in which linked deductions are read is not what is checked here, so the texts are
    // sorted before they are compared.
    descripciones.sort();
    EXPECT_EQ(descripciones, (QStringList{"Cuota sindical", "Seguro de vida"}));
    // Checked after the references, the blob and the lists have been used, so it also shows that
    // reading on first use does not count as a change.
    EXPECT_FALSE(copy->IsModified()) << "a graph read back is unmodified";
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();

    // saving it unchanged writes nothing
    db.ForgetStatements();
    // The copy's lists are in memory by now, so this save has items to look at and still must not
    // send a write for them.
    ASSERT_TRUE(copy->SaveObject());
    EXPECT_EQ(db.Writes(), QStringList());
}

TEST_F(GraphPersistence, OrderSurvivesMoves) {
    auto p = NewPersona();
    auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
    // Luz is given no ORDEN. She still has to be read back last, after Juan with 1 and Ana with 2.
    familiares->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Luz"));
    ASSERT_TRUE(p->SaveObject());
    p->AcceptChanges();

    auto copy = Reload();
    auto* list = Prop<TEmbededListProperty>(*copy, "FAMILIARES");
    ASSERT_EQ(Names(list, "NOMBRE"), (QStringList{"Juan", "Ana", "Luz"}));
    TFakeListControl control;
    // Rows of the control count from 1 and items from 0: row 1 is Juan, item 0. After the first
    // move, row 3 is Luz, item 2.
    control.SetCurrentRow(1);
    list->MoveItemDown(control);  // Ana, Juan, Luz
    control.SetCurrentRow(3);
    list->MoveItemUp(control);  // Ana, Luz, Juan
    ASSERT_TRUE(copy->SaveObject());
    // Read again from the rows, since the order in memory would prove nothing about what was
    // stored. The names follow the moves while the numbers still run 1, 2, 3 from top to bottom.
    auto again = Reload();
    EXPECT_EQ(Names(Prop<TEmbededListProperty>(*again, "FAMILIARES"), "NOMBRE"), (QStringList{"Ana", "Luz", "Juan"}));
    EXPECT_EQ(Names(Prop<TEmbededListProperty>(*again, "FAMILIARES"), "ORDEN"), (QStringList{"1", "2", "3"}));
}

// Numbers belong to places in the order and are not closed up after a removal: a new item gets one
// more than the largest in the list, and a move makes two neighbours exchange numbers. The steps
// build on each other, each starting from the rows the one before it stored, so they cannot be
// reordered or run alone.
TEST_F(GraphPersistence, AfterARemovalAddedAndMovedItemsKeepTheirNumbersUniqueAndTheirOrder) {
    auto p = NewPersona();
    Prop<TEmbededListProperty>(*p, "FAMILIARES")->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString("Luz");
    ASSERT_TRUE(p->SaveObject());
    p->AcceptChanges();

    // One change to the list and what a fresh read must show after it; names and numbers go in
    // pairs by position.
    struct Step {
        const char* what;
        std::function<void(TEmbededListProperty&)> change;
        QStringList names, numbers;  // as read back
    };
    TFakeListControl control;
    const Step steps[] = {
        {"the first removed, one added",
         [](TEmbededListProperty& l) {
             // From Juan 1, Ana 2, Luz 3 this takes Juan out. Ana and Luz keep 2 and 3, and Eva
             // gets 4; numbering by count would have given her 3, which is Luz's.
             l.Delete(0);
             l.AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Eva"));
         },
         {"Ana", "Luz", "Eva"},
         {"2", "3", "4"}},
        {"the last two exchanged",
         [&](TEmbededListProperty& l) {
             // The list is Ana 2, Luz 3, Eva 4, so row 2 is Luz. Moving her down gives Eva the 3
             // and Luz the 4.
             control.SetCurrentRow(2);
             l.MoveItemDown(control);
         },
         {"Ana", "Eva", "Luz"},
         {"2", "3", "4"}},
        {"the middle one removed, two added, the first moved down",
         [&](TEmbededListProperty& l) {
             // Takes out Eva and her 3, leaving Ana 2 and Luz 4. Sol and Teo then get 5 and 6, and
             // moving row 1 down leaves Luz with 2 and Ana with 4. The gap at 3 stays.
             l.Delete(1);
             l.AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Sol"));
             l.AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Teo"));
             control.SetCurrentRow(1);
             l.MoveItemDown(control);
         },
         {"Luz", "Ana", "Sol", "Teo"},
         {"2", "4", "5", "6"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The change is made on a list just read, so it works from stored numbers and not from
        // those left in memory by an earlier step.
        auto copy = Reload();
        auto* list = Prop<TEmbededListProperty>(*copy, "FAMILIARES");
        step.change(*list);
        ASSERT_TRUE(copy->SaveObject()) << db.Manager().LastError().toStdString();
        auto again = Reload();
        EXPECT_EQ(Names(Prop<TEmbededListProperty>(*again, "FAMILIARES"), "NOMBRE"), step.names);
        EXPECT_EQ(Names(Prop<TEmbededListProperty>(*again, "FAMILIARES"), "ORDEN"), step.numbers);
        // Lists the numbers held by two or more rows of P1 that are not deleted, so an empty
        // answer is the good one. Rows marked 'D' stay in the table and are left out of the
        // comparison.
        EXPECT_EQ(
            Rows(QStringLiteral("SELECT ORDEN FROM G_FAMILIARES WHERE PERSONA='P1' AND ESTADO<>'D' GROUP BY ORDEN "
                                "HAVING COUNT(*) > 1")),
            QStringList())
            << "no number twice";
    }
}

TEST_F(GraphPersistence, RemovingAnItemSoftDeletesItAndItsOwnItems) {
    auto p = NewPersona();
    ASSERT_TRUE(p->SaveObject());
    p->AcceptChanges();
    // NewPersona does not choose the members' keys, so Juan's is taken from the object that was
    // saved.
    const QString juan = Prop<TEmbededListProperty>(*p, "FAMILIARES")->GetItem(0)->Uuid;

    auto copy = Reload();
    auto* familiares = Prop<TEmbededListProperty>(*copy, "FAMILIARES");
    // This changes the list in memory; the rows are marked by the save that follows.
    familiares->RemoveByUuid(juan);
    ASSERT_TRUE(copy->SaveObject()) << db.Manager().LastError().toStdString();

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM G_FAMILIARES WHERE UUID='%1'").arg(juan)),
              QStringLiteral("D"));
    // The test does not open Juan's documents in the copy, yet both of them, Juan1 and Juan2, must
    // be marked along with him.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ESTADO FROM G_DOCUMENTOS WHERE FAMILIAR='%1'").arg(juan)),
              (QStringList{"D", "D"}));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 2) << "no row is removed";
    EXPECT_EQ(Names(Prop<TEmbededListProperty>(*Reload(), "FAMILIARES"), "NOMBRE"), QStringList{"Ana"})
        << "reading an embedded list skips items marked 'D'";
}

// The items of a list read as a batch: the same list of a run's slips, of a person's
// family members, is read by one SELECT for all of them, with each owner's own items in
// the order, and without the deleted rows, that one owner's own read gives.
TEST_F(GraphPersistence, TheSameListOfSiblingItemsIsReadByOneSelect) {
    // The sizes differ on purpose of the checks: Ana, with none, shows that an owner without rows
    // also ends up as read, and the others show that the rows of one SELECT are handed to the
    // right owner.
    const std::vector<std::pair<const char*, QStringList>> family = {
        {"Juan", {"J1", "J2", "J3"}}, {"Ana", {}}, {"Luz", {"L1", "L2"}}, {"Eva", {"E1"}}, {"Leo", {"O1", "O2"}}};
    auto p = Make<TgPersona>();
    p->InitNewObject();
    p->Uuid = QStringLiteral("P2");
    auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
    for (const auto& [nombre, numeros] : family) {
        TSystemObject* f = familiares->AddNew();
        f->InitNewObject();
        f->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(nombre));
        f->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(familiares->GetCount());
        for (const QString& numero : numeros)
            Prop<TEmbededListProperty>(*f, "DOCUMENTOS")
                ->AddNew()
                ->BasicProperty(QStringLiteral("NUMERO"))
                ->SetAsString(numero);
    }
    ASSERT_TRUE(p->SaveObject()) << db.Manager().LastError().toStdString();
    // Leaves J1 and J3 as what a read of Juan's documents must give. The row is changed directly
    // in the table, so the objects in memory know nothing of it.
    db.Exec(QStringLiteral("UPDATE G_DOCUMENTOS SET ESTADO='D' WHERE NUMERO='J2'"));
    // 3 - ORDEN turns 1 into 2 and 2 into 1, so L2 now comes before L1. A read that followed the
    // order of insertion instead of ORDEN would fail.
    db.Exec(QStringLiteral("UPDATE G_DOCUMENTOS SET ORDEN=3-ORDEN WHERE NUMERO IN ('L1','L2')"));
    const std::map<QString, QStringList> expected = {
        {"Juan", {"J1", "J3"}}, {"Ana", {}}, {"Luz", {"L2", "L1"}}, {"Eva", {"E1", "E9"}}, {"Leo", {"O1", "O2"}}};

    // each member read alone gives the same items (Eva's E9 is added below, in memory)
    for (int i = 0; i < familiares->GetCount(); ++i) {
        // Read by its own key and not through the person, so this member has no siblings in memory
        // to be read with.
        auto alone = Make<TgFamiliar>(familiares->GetItem(i)->Uuid);
        const QString nombre = alone->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString();
        QStringList numeros = expected.at(nombre);
        numeros.removeAll(QStringLiteral("E9"));
        EXPECT_EQ(Names(Prop<TEmbededListProperty>(*alone, "DOCUMENTOS"), "NUMERO"), numeros) << S(nombre);
    }

    auto copy = Reload(QStringLiteral("P2"));
    auto* members = Prop<TEmbededListProperty>(*copy, "FAMILIARES");
    ASSERT_EQ(Names(members, "NOMBRE"), (QStringList{"Juan", "Ana", "Luz", "Eva", "Leo"}));
    // Gets at a member's list without reading it, which is why IsLoaded can be checked through it
    // below.
    auto documentos = [&](int i) { return Prop<TEmbededListProperty>(*members->GetItem(i), "DOCUMENTOS"); };
    // Forgets the reads of the person and of its members, so the SELECTs counted below are those
    // of the documents.
    db.ForgetStatements();
    // Luz's read also reads Eva's and Leo's (those after her); Eva's list then changes in memory
    ASSERT_EQ(documentos(2)->GetCount(), 2);
    EXPECT_TRUE(documentos(3)->IsLoaded());
    EXPECT_TRUE(documentos(4)->IsLoaded());
    // A batch goes from the member asked for to the end of the list: asking for item 2 reads 2, 3
    // and 4, and leaves 0 and 1 for a later read.
    EXPECT_FALSE(documentos(0)->IsLoaded());
    EXPECT_FALSE(documentos(1)->IsLoaded());
    // Gives Eva's list an item that no row holds. If the next batch read her list again, E9 would
    // be lost.
    documentos(3)->AddNew()->BasicProperty(QStringLiteral("NUMERO"))->SetAsString(QStringLiteral("E9"));
    // Juan's read reads Ana's and leaves the lists already read as they are
    EXPECT_EQ(documentos(0)->GetCount(), 2);
    EXPECT_EQ(db.StatementsStartingWith(QStringLiteral("SELECT")).size(), 2) << "one SELECT per batch, none per member";

    for (int i = 0; i < members->GetCount(); ++i) {
        TSystemObject* member = members->GetItem(i);
        const QString nombre = member->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString();
        auto* list = documentos(i);
        EXPECT_EQ(Names(list, "NUMERO"), expected.at(nombre)) << S(nombre);
        for (int k = 0; k < list->GetCount(); ++k) {
            EXPECT_EQ(list->GetItem(k)->Owner(), member) << S(nombre);
            if (list->GetItem(k)->IsNew) continue;  // E9: its back link is set when saved
            EXPECT_EQ(list->GetItem(k)->BasicProperty(QStringLiteral("FAMILIAR"))->GetAsString(), member->Uuid)
                << S(nombre);
        }
    }
    // Eva's list is changed by E9 alone; filling the others from a batch must not mark them as
    // changed, or an unchanged person would be written again.
    EXPECT_TRUE(documentos(3)->IsModified());
    for (int i : {0, 1, 2, 4}) EXPECT_FALSE(documentos(i)->IsModified()) << i;
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// A list item created here and not read with its list is inserted without first asking
// whether its row exists; whenever its identity may have been stored meanwhile (saved
// before, even by a copy, rolled back, or given the key of a stored row) the question is
// asked again and the row updated instead of inserted twice.
TEST_F(GraphPersistence, ANewListItemIsInsertedWithoutAskingWhetherItsRowExists) {
    // The beginning of the query that asks whether a member's row exists. The test counts the
    // statements that start with it, so it has to match the text the program sends.
    const QString existence = QStringLiteral("SELECT FIRST 1 UUID FROM G_FAMILIARES");
    struct TCase {
        const char* name;
        // prepares the person about to be saved; may save things itself
        std::function<void(TgPersona& person, TSystemObject& luz)> before;
        int existenceTests;  // of the family members, in the last save
    };
    // The counts follow from the members whose identity is in doubt. In the three cases with 3,
    // the question is asked for Juan, Ana and Luz; in the last one just Luz has a key given by
    // hand, so it is asked once.
    const std::vector<TCase> cases = {
        {"new items", [](TgPersona&, TSystemObject&) {}, 0},
        {"saved before, still new in memory", [&](TgPersona& p, TSystemObject&) { ASSERT_TRUE(p.SaveObject()); }, 3},
        {"a copy with identity saved first",
         [&](TgPersona& p, TSystemObject&) {
             // Stores the rows through another object with the same keys. The person itself has
             // never been saved and still counts as new, so inserting without asking would meet
             // rows that are already there.
             auto copy = Make<TgPersona>();
             copy->AssignFrom(p, true, true);
             ASSERT_TRUE(copy->SaveObject());
         },
         3},
        {"a save rolled back",
         [&](TgPersona& p, TSystemObject&) {
             // The save runs inside a transaction held open here, so the rollback takes its rows
             // away again. The count of 0 confirms that before the real save starts; the data
             // object is handed back after the rollback.
             TSystemData* d = db.Manager().AcquireData(0);
             d->StartTransaction();
             ASSERT_TRUE(p.SaveObject(d));
             d->Rollback();
             db.Manager().ReleaseData(d);
             ASSERT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 0);
         },
         3},
        {"the key of a stored row given by hand",
         [&](TgPersona&, TSystemObject& luz) {
             // F9 is a stored row, so Luz has to be written over it. With Juan and Ana that makes
             // the 3 rows expected at the end; a second insert would fail or leave a fourth row.
             Insert<TgFamiliar>("F9", {{"NOMBRE", TValue("Antes")}});
             luz.Uuid = QStringLiteral("F9");
         },
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with empty tables, so the 3 rows counted at the end can come from no
        // earlier case.
        db.Exec(QStringLiteral("DELETE FROM G_DOCUMENTOS"));
        db.Exec(QStringLiteral("DELETE FROM G_FAMILIARES"));
        db.Exec(QStringLiteral("DELETE FROM G_PERSONAS"));
        auto p = Make<TgPersona>();
        p->InitNewObject();
        p->Uuid = QStringLiteral("P3");
        auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
        for (const char* nombre : {"Juan", "Ana", "Luz"}) {
            TSystemObject* f = familiares->AddNew();
            f->InitNewObject();
            f->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(nombre));
            f->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(familiares->GetCount());
        }
        TSystemObject* luz = familiares->GetItem(2);
        // Runs ahead of ForgetStatements, so whatever the case saves itself is left out of the
        // count.
        c.before(*p, *luz);
        // Changed after the case's own saves. If the last save skipped a row because it already
        // exists, the old name would be read back.
        luz->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Luz María"));
        db.ForgetStatements();
        ASSERT_TRUE(p->SaveObject()) << db.Manager().LastError().toStdString();
        EXPECT_EQ(db.StatementsStartingWith(existence).size(), static_cast<size_t>(c.existenceTests));
        EXPECT_EQ(Names(Prop<TEmbededListProperty>(*Reload(QStringLiteral("P3")), "FAMILIARES"), "NOMBRE"),
                  (QStringList{"Juan", "Ana", "Luz María"}));
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 3) << "no row twice, none left behind";
    }
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// Family members declared in another order, or with the back link as a plain text and
// no list of their own: same table, other places for ESTADO and PERSONA.
class TgFamiliarAlReves : public TgFamiliar {
    TARVELO_SYSTEM_OBJECT(TgFamiliarAlReves, TgFamiliar)
public:
    void DeclareProperties(TSystemObject* owner) override {
        // Goes past TgFamiliar to TSystemObject: calling the direct base would declare the usual
        // properties first, in the usual places, and the other order below would be lost.
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Familiar");
        TableName = QStringLiteral("G_FAMILIARES");
        DeclareEstado(this);
        AddIntegerProperty(QStringLiteral("ORDEN"));
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddEmbededListProperty(QStringLiteral("DOCUMENTOS"), QStringLiteral("FAMILIAR"), TgDocumento::StaticClass());
        AddLinkedObjectProperty(QStringLiteral("PERSONA"), TgPersona::StaticClass());
    }
};

// PERSONA is a text of 22 characters here and there is no DOCUMENTOS property, so the test must
// not give documents to a member of this class: looking the list up by name would find nothing.
class TgFamiliarPlano : public TgFamiliar {
    TARVELO_SYSTEM_OBJECT(TgFamiliarPlano, TgFamiliar)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Familiar");
        TableName = QStringLiteral("G_FAMILIARES");
        AddStringProperty(QStringLiteral("PERSONA"), 22);
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        DeclareEstado(this);
        AddIntegerProperty(QStringLiteral("ORDEN"));
    }
};

// Puts members of three classes that share a table, but declare its columns in different places,
// into the same list. Each row has to hold its own values, whatever the class of its neighbour.
// The second person fails to save and a third follows, to show that the failure neither leaves
// rows nor disturbs the next save.
TEST_F(GraphPersistence, EachItemOfAListIsStoredAsItselfWhateverItsLayoutAndAfterAFailedSave) {
    // Makes the database itself refuse a document numbered MAL, so the second save fails on a
    // statement that was sent and not on a check made beforehand.
    db.Exec(QStringLiteral("ALTER TABLE G_DOCUMENTOS ADD CONSTRAINT G_DOCUMENTOS_BUENO CHECK (NUMERO <> 'MAL')"));
    enum TLayout { kFamiliar, kAlReves, kPlano };
    struct TMember {
        TLayout layout;
        const char* nombre;
        const char* estado;  // as set before the save ("" is blank)
        std::vector<const char*> documentos;
    };
    // who is saved, in order; a document "MAL" fails the whole save
    const std::vector<std::vector<TMember>> saves = {
        {{kFamiliar, "Juan", "", {"J1", "J2"}},
         {kAlReves, "Ana", "", {"A1"}},
         {kFamiliar, "Luz", "D", {}},
         {kPlano, "Eva", "", {}},
         {kAlReves, "Leo", "A", {"L1", "L2", "L3"}},
         {kPlano, "Sol", "", {}}},
        {{kAlReves, "Mal", "", {"M1", "MAL"}}, {kFamiliar, "Nunca", "", {"N1"}}},
        {{kFamiliar, "Tomás", "", {"T1"}}, {kPlano, "Ema", "", {}}, {kAlReves, "Blas", "", {"B1"}}},
    };
    int person = 0;
    for (const std::vector<TMember>& members : saves) {
        const QString key = QStringLiteral("P%1").arg(++person);
        SCOPED_TRACE(key.toStdString());
        bool fails = false;
        auto p = Make<TgPersona>();
        p->InitNewObject();
        p->Uuid = key;
        p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(key);
        auto* familiares = Prop<TEmbededListProperty>(*p, "FAMILIARES");
        for (const TMember& m : members) {
            TSystemObjectPtr f;
            // The layout picks the class. A new layout needs its own line here, or f stays empty
            // and the next call on it fails.
            if (m.layout == kFamiliar) f = SystemObjectFactory().Create<TgFamiliar>(p.get());
            if (m.layout == kAlReves) f = SystemObjectFactory().Create<TgFamiliarAlReves>(p.get());
            if (m.layout == kPlano) f = SystemObjectFactory().Create<TgFamiliarPlano>(p.get());
            f->InitNewObject();
            f->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromUtf8(m.nombre));
            // The member joins the list at the end of this loop, so the count does not include it
            // yet and 1 is added: the first gets 1, the second 2.
            f->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(familiares->GetCount() + 1);
            f->BasicProperty(QStringLiteral("ESTADO"))->SetAsString(QString::fromLatin1(m.estado));
            for (const char* numero : m.documentos) {
                auto* documentos = Prop<TEmbededListProperty>(*f, "DOCUMENTOS");
                documentos->SetLoaded(true);
                documentos->AddNew()->BasicProperty(QStringLiteral("NUMERO"))->SetAsString(QString::fromLatin1(numero));
                // The outcome expected of the save comes from the data: one MAL among the
                // documents is enough to make it fail as a whole.
                fails = fails || QByteArray(numero) == "MAL";
            }
            familiares->Add(std::move(f));
        }
        ASSERT_EQ(p->SaveObject(), !fails) << db.Manager().LastError().toStdString();

        QStringList expected, documents;
        // After a failed save both expected lists stay empty, since no member or document of that
        // person may be found.
        for (int k = 0; k < static_cast<int>(members.size()) && !fails; ++k) {
            const TMember& m = members[static_cast<std::size_t>(k)];
            // One text per row, as the query below builds it: Juan gives "Juan|1|A|P1", his blank
            // ESTADO having become 'A', and Luz gives "Luz|3|D|P1", because a value that was set
            // is stored as it is.
            expected << QStringLiteral("%1|%2|%3|%4")
                            .arg(QString::fromUtf8(m.nombre))
                            .arg(k + 1)
                            .arg(*m.estado ? QString::fromLatin1(m.estado) : QStringLiteral("A"), key);
            for (const char* numero : m.documentos)
                documents << QString::fromUtf8(m.nombre) + QChar('|') + QString::fromLatin1(numero);
        }
        EXPECT_EQ(Rows(QStringLiteral("SELECT NOMBRE || '|' || ORDEN || '|' || ESTADO || '|' || TRIM(PERSONA) FROM "
                                      "G_FAMILIARES WHERE PERSONA = '%1' ORDER BY ORDEN")
                           .arg(key)),
                  expected);
        // Sorted by member and then by number, the order in which the expected documents were
        // listed. The join also ties each document to the member that owns it.
        EXPECT_EQ(Rows(QStringLiteral("SELECT F.NOMBRE || '|' || D.NUMERO FROM G_DOCUMENTOS D JOIN G_FAMILIARES F ON "
                                      "F.UUID = D.FAMILIAR WHERE F.PERSONA = '%1' ORDER BY F.ORDEN, "
                                      "D.NUMERO")
                           .arg(key)),
                  documents);
        // QString::arg replaces both %1 with the key, which serves as the person's name too.
        EXPECT_EQ(
            db.Count(QStringLiteral("SELECT COUNT(*) FROM G_PERSONAS WHERE UUID = '%1' AND NOMBRE = '%1'").arg(key)),
            fails ? 0 : 1);
    }
    // Six members of P1 and three of P3; the two of P2 must not be there.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 9) << "nothing of the failed save is left";
}

// Follows the link row of X1 through unlinking and linking again. The row stays in the table
// throughout and its ESTADO goes from 'A' to 'D' and back.
TEST_F(GraphPersistence, LinkRowsGoToDAndBackToANeverDeleted) {
    auto p = NewPersona();
    ASSERT_TRUE(p->SaveObject());
    // Gives key and state in one text, such as X1A. TRIM takes off the blanks that pad the key.
    const QString links =
        QStringLiteral("SELECT TRIM(DEDUCCION) || ESTADO FROM G_PERSONAS_DEDUCCIONES ORDER BY DEDUCCION");
    EXPECT_EQ(Rows(links), (QStringList{"X1A", "X2A"}));

    // unlinked and linked again before saving: nothing changes
    auto copy = Reload();
    auto* deducciones = Prop<TLinkedListProperty>(*copy, "DEDUCCIONES");
    deducciones->RemoveByUuid(QStringLiteral("X1"));
    deducciones->AddByUuid(QStringLiteral("X1"));
    // Taking out a link and putting the same one back cancel each other, so the person must not
    // count as changed.
    EXPECT_FALSE(copy->IsModified());

    deducciones->RemoveByUuid(QStringLiteral("X1"));
    ASSERT_TRUE(copy->SaveObject());
    // Both rows are still there: the save marked X1's and left X2's alone.
    EXPECT_EQ(Rows(links), (QStringList{"X1D", "X2A"}));
    EXPECT_EQ(Names(Prop<TLinkedListProperty>(*Reload(), "DEDUCCIONES"), "DESCRIPCION"), QStringList{"Seguro de vida"})
        << "a link row not 'A' is not read";

    auto later = Reload();
    // X1 is not among the links this copy reads, because its row is 'D'. The save still has to
    // find that row and set it to 'A' again, or the query below would show X1 twice.
    Prop<TLinkedListProperty>(*later, "DEDUCCIONES")->AddByUuid(QStringLiteral("X1"));
    ASSERT_TRUE(later->SaveObject());
    EXPECT_EQ(Rows(links), (QStringList{"X1A", "X2A"})) << "the same row is active again";
    EXPECT_EQ(
        db.Count(QStringLiteral("SELECT COUNT(*) FROM G_PERSONAS_DEDUCCIONES WHERE ULTIMO_CAMBIO_SESION IS NOT NULL")),
        2);

    // an item deleted logically stays linked until its link row is unlinked
    auto x2 = Make<TgDeduccion>(QStringLiteral("X2"));
    // Marks the deduction itself, not its link. The link row is still 'A', so the person goes on
    // having two deductions.
    ASSERT_TRUE(x2->DeleteObject());
    EXPECT_EQ(Prop<TLinkedListProperty>(*Reload(), "DEDUCCIONES")->GetCount(), 2);
    EXPECT_TRUE(NoFailures());
}

TEST_F(GraphPersistence, DeletingTheOwnerDeletesWhatItOwnsInOneTransaction) {
    auto p = NewPersona();
    ASSERT_TRUE(p->SaveObject());
    auto copy = Reload();
    // The copy was just read and the test has not opened its lists, yet members and documents must
    // be marked too.
    ASSERT_TRUE(copy->DeleteObject());
    // DISTINCT gives a single line just when all the rows have the same state, so one "D" speaks
    // for the whole table.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ESTADO FROM G_FAMILIARES")), QStringList{"D"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ESTADO FROM G_DOCUMENTOS")), QStringList{"D"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ESTADO FROM G_PERSONAS_DEDUCCIONES")), QStringList{"A"})
        << "link rows are not touched";
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM G_CIUDADES WHERE UUID='C1'")), QStringLiteral("A"))
        << "referenced objects are not touched";
}

TEST_F(GraphPersistence, ATextOutsideIso88591IsRefusedNamingTheField) {
    auto p = NewPersona();
    // ISO 8859-1 has ñ and é but neither Ł nor €. The message must name the field and list the
    // refused characters together, in the order they appear in the text.
    p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Łukasz €"));
    EXPECT_FALSE(p->SaveObject());
    const QString error = db.Manager().LastError();
    EXPECT_TRUE(error.contains(QStringLiteral("NOMBRE"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Ł€"))) << error.toStdString();
    // The members have texts that could be stored, but they go with their person: the refusal of
    // one field must leave both tables empty.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_PERSONAS")), 0);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 0) << "nothing of the graph is left";

    // an item's text refuses the whole save too
    auto q = NewPersona();
    Prop<TEmbededListProperty>(*q, "FAMILIARES")
        ->GetItem(1)
        ->BasicProperty(QStringLiteral("NOMBRE"))
        ->SetAsString(QStringLiteral("Zoë Σ"));
    // The ë of Zoë can be stored; the Σ is what stops the save. It sits in the second member, so
    // the first member and the person, both in order, must not be stored either.
    EXPECT_FALSE(q->SaveObject());
    EXPECT_TRUE(db.Manager().LastError().contains(QStringLiteral("NOMBRE")));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_FAMILIARES")), 0);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM G_PERSONAS_DEDUCCIONES")), 0);
}

// A value no column holds, in any item of a list, refuses the whole save with the item's
// message; a graph stored before stays as it was, changes of earlier items included.
TEST_F(GraphPersistence, AnUnstorableValueInAnyItemRefusesTheWholeSaveAndLeavesTheRowsAsTheyWere) {
    // The bad value is in item 1 or 2 and not in item 0, so there is an item before it whose
    // changes must not remain. Four kinds are tried: two texts, a whole number above 2,147,483,647
    // and a value that is not a number.
    const struct {
        int item;
        const char* property;
        TValue value;
        QString reason;
    } cases[] = {
        {1, "NOMBRE", TValue(QStringLiteral("Zoë Σ")),
         QStringLiteral("tiene caracteres que la base de datos no admite (Σ)")},
        {2, "NOMBRE", TValue(QStringLiteral("Łukasz")),
         QStringLiteral("tiene caracteres que la base de datos no admite (Ł)")},
        {2, "ORDEN", TValue(qint64(3000000000)),
         QStringLiteral(
             "tiene un valor que la base de datos no admite (el mayor es 2.147.483.647 y el menor, su negativo)")},
        {1, "ORDEN", TValue(std::nan("")), QStringLiteral("no tiene un número válido")},
    };
    // Turns four tables into one sorted list of texts, so the state of the whole graph can be
    // compared in one step before and after the refused save.
    const QString rows = QStringLiteral(
        "SELECT TRIM(UUID) || '|' || NOMBRE FROM G_PERSONAS UNION ALL SELECT NOMBRE || '|' || ORDEN || '|' || ESTADO "
        "FROM G_FAMILIARES UNION ALL SELECT NUMERO || '|' || ESTADO FROM G_DOCUMENTOS UNION ALL SELECT "
        "TRIM(DEDUCCION) || '|' || ESTADO FROM G_PERSONAS_DEDUCCIONES ORDER BY 1");
    // First with a graph that has no rows, where nothing may appear, then with a stored one, where
    // the rows must stay as they were.
    for (const bool stored : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stored ? "stored " : "new ") + std::to_string(c.item) + " " + c.property);
            for (const char* table : {"G_DOCUMENTOS", "G_FAMILIARES", "G_PERSONAS_DEDUCCIONES", "G_PERSONAS"})
                db.Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
            auto p = NewPersona();
            TSystemObject* third = Prop<TEmbededListProperty>(*p, "FAMILIARES")->AddNew();
            third->InitNewObject();
            third->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Eva"));
            third->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(3);
            if (stored) {
                ASSERT_TRUE(p->SaveObject()) << db.Manager().LastError().toStdString();
                // Replacing p destroys the first graph and its items, so third must not be used
                // after this line. The item to spoil is fetched again from p further down.
                p = Reload();
                // A good change waiting in the first member. If the save wrote it before reaching
                // the bad item and did not undo it, "Otro" would show up in the rows.
                Prop<TEmbededListProperty>(*p, "FAMILIARES")
                    ->GetItem(0)
                    ->BasicProperty(QStringLiteral("NOMBRE"))
                    ->SetAsString(QStringLiteral("Otro"));
            }
            // Read from the tables, so it still has Juan and not the "Otro" that is pending in
            // memory.
            const QStringList before = Rows(rows);
            TSystemObject* item = Prop<TEmbededListProperty>(*p, "FAMILIARES")->GetItem(c.item);
            item->BasicProperty(QString::fromLatin1(c.property))->SetValue(c.value);
            EXPECT_FALSE(p->SaveObject());
            // The whole text is compared: the class caption, the field's caption and the reason,
            // which for texts lists just the characters refused.
            EXPECT_EQ(db.Manager().LastError(),
                      QStringLiteral("No se puede guardar Familiar: el campo ") +
                          item->PropertyByName(QString::fromLatin1(c.property))->GetCaption() + QChar(' ') + c.reason +
                          QChar('.'));
            EXPECT_EQ(Rows(rows), before);
        }
    }
    // The refusals are told through LastError; the shell must have received no error of its own.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST_F(GraphPersistence, ReferencesDescribeThemselvesAndOfferCandidates) {
    auto p = NewPersona();
    auto* ciudad = Prop<TLinkedObjectProperty>(*p, "CIUDAD");
    // Rosario and Córdoba, the two cities stored by SetUp.
    EXPECT_EQ(ciudad->CandidateCount(), 2);
    // A piece of SQL, its closing AND included. Of the codes 2000 and 5000 just Córdoba's is above
    // 4000, so the count falls to 1 and LoadItems gives C2 alone.
    ciudad->FixedCondition = QStringLiteral("A_.CODIGO > 4000 AND ");
    EXPECT_EQ(ciudad->CandidateCount(), 1);
    ciudad->LoadItems();
    ASSERT_EQ(ciudad->Items.Count(), 1);
    EXPECT_EQ(ciudad->Items.UuidAt(0), QStringLiteral("C2"));
    EXPECT_EQ(ciudad->Items.TextAt(0), QStringLiteral("Córdoba"));

    // a class whose display fields are not plain columns reads its candidates through a query
    auto v = Make<TgViaje>();
    auto* viajeDestino = Prop<TLinkedObjectProperty>(*v, "DESTINO");
    (void)viajeDestino;
    Insert<TgViaje>("V1", {{"KM", TValue(10.0)}});
    auto f = Make<TgFamiliar>();
    auto* persona = Prop<TLinkedObjectProperty>(*f, "PERSONA");
    // The person has to be stored before the candidates are loaded: they come from the table, and
    // this is the single row in it.
    ASSERT_TRUE(p->SaveObject());
    persona->LoadItems();
    ASSERT_EQ(persona->Items.Count(), 1);
    EXPECT_EQ(persona->Items.TextAt(0), QStringLiteral("Peña, José"));

    auto* bag = Prop<TLinkedObjectBagProperty>(*p, "REFERENCIA");
    EXPECT_EQ(bag->CandidateCount(), 1) << "the bank entry";
    Insert<TgBanco>("B2", {{"DENOMINACION", TValue("Galicia")}});
    Insert<TgBanco>("B3", {});
    // Loaded after the two inserts, so the list has B1, B2 and B3. B2 has no SIGLA and B3 no text
    // at all, which gives the two forms of incomplete text checked below.
    bag->LoadItems();
    ASSERT_EQ(bag->Items.Count(), 3);
    EXPECT_EQ(bag->Items.TextAt(bag->Items.IndexOfUuid(QStringLiteral("B1"))),
              QStringLiteral("Banco de la Nación - BNA"));
    EXPECT_EQ(bag->Items.TextAt(bag->Items.IndexOfUuid(QStringLiteral("B2"))), QStringLiteral("Galicia - "))
        << "a bag's candidate keeps an empty value's separator";
    EXPECT_EQ(bag->Items.TextAt(bag->Items.IndexOfUuid(QStringLiteral("B3"))), QString()) << "all empty: no text";
    // Changing the type makes the same property offer cities. Both are counted, since the
    // condition set earlier belongs to CIUDAD and not to this reference.
    p->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("C"));
    EXPECT_EQ(bag->CandidateCount(), 2) << "the city entry";
    EXPECT_TRUE(NoFailures());
}

// With 201 active rows the candidates are not reloaded on a dependency change; with 200 they are.
TEST_F(GraphPersistence, TwoHundredCandidateRule) {
    for (int i = 0; i < 199; ++i)
        db.Exec(
            QStringLiteral("INSERT INTO G_CIUDADES (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('K%1', 'Ciudad %1', %1, 'A')")
                .arg(i));
    // 201 active cities now (C1, C2 and 199 more), and one deleted that does not count
    db.Exec(QStringLiteral("INSERT INTO G_CIUDADES (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('KD', 'Borrada', 0, 'D')"));
    auto p = NewPersona();
    auto* ciudad = Prop<TLinkedObjectProperty>(*p, "CIUDAD");
    TFakeCombo combo;
    // Gives the reference a control, so a change it depends on has something to refill.
    ciudad->SetControl(&combo);
    // Makes a change of LEGAJO reach CIUDAD. The two fields have nothing to do with each other;
    // the link serves to set off the rule.
    p->PropertyByName(QStringLiteral("LEGAJO"))->AddDependant(QStringLiteral("CIUDAD"));
    EXPECT_EQ(ciudad->CandidateCount(), 201);
    p->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(1);
    EXPECT_EQ(ciudad->Items.Count(), 0) << "201 candidates: not reloaded";

    // Takes one city out of the active ones, from 201 to 200, the largest number that is still
    // reloaded.
    db.Exec(QStringLiteral("UPDATE G_CIUDADES SET ESTADO = 'D' WHERE UUID = 'K0'"));
    // Another change of LEGAJO, needed because the update in the table does not reach the
    // reference by itself.
    p->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(2);
    EXPECT_EQ(ciudad->Items.Count(), 200);
    EXPECT_TRUE(combo.suggest);
    // combo was declared after p and is destroyed before it, so the reference has to let go of it
    // while it still exists.
    ciudad->SetControl(nullptr);
}

TEST_F(GraphPersistence, LinkedListCandidatesForCheckListEditing) {
    auto p = NewPersona();
    auto* deducciones = Prop<TLinkedListProperty>(*p, "DEDUCCIONES");
    // Loaded before X2 is unlinked: the candidates are the deductions that could be chosen,
    // whether linked or not.
    deducciones->LoadCandidates();
    ASSERT_EQ(deducciones->Candidates.Count(), 2);
    TFakeListControl control(IObjectListControl::osLinkedMultiselect);
    // Unlinks X2 in memory without saving. The check list must show both deductions and follow the
    // list as it is now, with just X1 ticked.
    deducciones->RemoveByUuid(QStringLiteral("X2"));
    deducciones->ShowInObjectList(control);
    ASSERT_EQ(control.checkItems.size(), 2u);
    for (const auto& item : control.checkItems)
        EXPECT_EQ(item.checked, item.uuid == QStringLiteral("X1")) << item.caption.toStdString();
}

TEST_F(GraphPersistence, StreamReadsWhatIsNotLoadedYet) {
    auto p = NewPersona();
    ASSERT_TRUE(p->SaveObject());
    auto copy = Reload();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // Nothing in the copy has been opened by the test, so whatever is not in memory has to be read
    // while it is written.
    copy->SaveToStream(b, true, false);
    b.close();
    // Juan2 is a document of a family member, two lists below the person, so finding it shows that
    // the reading goes all the way down.
    EXPECT_TRUE(bytes.contains("Juan2")) << "the lists were read to be written";
    // These 9 bytes are the beginning of the photo, up to JFIF; they stop short of its zero byte.
    EXPECT_TRUE(bytes.contains(QByteArray("\xff\xd8\xff\xe0 JFIF", 9))) << "the blob was read to be written";
    EXPECT_TRUE(Prop<TEmbededListProperty>(*copy, "FAMILIARES")->IsLoaded());
}

// The embedded object is written, read and deleted with its owner.
TEST_F(GraphPersistence, EmbeddedObjectLivesWithItsOwner) {
    auto s = Make<TgSucursal>();
    s->InitNewObject();
    s->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Centro"));
    // The embedded address is kept in G_CIUDADES, like any city, and the branch's DOMICILIO column
    // holds its key.
    auto* domicilio = Prop<TEmbededObjectProperty>(*s, "DOMICILIO");
    domicilio->GetEmbededObject()
        ->BasicProperty(QStringLiteral("NOMBRE"))
        ->SetAsString(QStringLiteral("San Martín 100"));
    ASSERT_TRUE(s->SaveObject()) << S(db.Manager().LastError());
    // Kept to find the same row after the later changes: the new text must go into this row, and
    // deleting the branch must mark it.
    const QString sub = domicilio->GetLinkedUuid();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM G_CIUDADES WHERE UUID='%1'").arg(sub)),
              QStringLiteral("San Martín 100"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(DOMICILIO) FROM G_SUCURSALES WHERE UUID='%1'").arg(s->Uuid)), sub);

    auto copy = Make<TgSucursal>(s->Uuid);
    EXPECT_EQ(S(copy->GetDisplayText()), "Centro - San Martín 100");
    Prop<TEmbededObjectProperty>(*copy, "DOMICILIO")
        ->GetEmbededObject()
        ->BasicProperty(QStringLiteral("NOMBRE"))
        ->SetAsString(QStringLiteral("Mitre 5"));
    // The change was made in the embedded object, but the owner must count as changed too, or its
    // save would pass it over.
    EXPECT_TRUE(copy->IsModified());
    ASSERT_TRUE(copy->SaveObject());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM G_CIUDADES WHERE UUID='%1'").arg(sub)),
              QStringLiteral("Mitre 5"));
    // Unlike a referenced city, which keeps its 'A' when a person is deleted, the embedded object
    // is marked with its owner.
    ASSERT_TRUE(copy->DeleteObject());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM G_CIUDADES WHERE UUID='%1'").arg(sub)), QStringLiteral("D"));
}

// A grid row shows a reference's UUID in its column and its object's text in the
// description column; hidden, it still gives the UUID.
TEST_F(GraphPersistence, GridRowOfAReference) {
    // Keeps what is written by column and row, so a cell that was not written can be told from one
    // written empty.
    struct TGrid : IStringGrid {
        void SetCell(int c, int r, const QString& t) override { cells[{c, r}] = t; }
        std::map<std::pair<int, int>, QString> cells;
    } grid;
    auto p = NewPersona();
    // Two persons with different parts: layout holds the column settings and p, passed last to
    // FillGridRow, gives the values. The changes of visibility below are therefore made on layout
    // and the change of city on p.
    auto layout = Make<TgPersona>();
    auto* ciudad = Prop<TLinkedObjectProperty>(*layout, "CIUDAD");
    ciudad->SetColumnIndex(0);
    ciudad->DescriptionColumn = 1;
    auto* bag = Prop<TLinkedObjectBagProperty>(*layout, "REFERENCIA");
    bag->SetColumnIndex(2);
    bag->DescriptionColumn = 3;
    layout->UuidColumn = 4;
    EXPECT_EQ(layout->PropertyByColumn(1), ciudad) << "the description column belongs to the reference";
    // Columns 0 and 2 get the keys of the references, 1 and 3 their texts, and 4 the person's own
    // key.
    layout->FillGridRow(grid, 1, nullptr, nullptr, p.get());
    EXPECT_EQ(S(grid.cells[{0, 1}]), "C1");
    EXPECT_EQ(S(grid.cells[{1, 1}]), "Rosario");
    EXPECT_EQ(S(grid.cells[{2, 1}]), "B1");
    EXPECT_EQ(S(grid.cells[{3, 1}]), "Banco de la Nación - BNA");
    EXPECT_EQ(S(grid.cells[{4, 1}]), "P1");

    // A hidden reference still writes its key in column 0, but nothing in its description column.
    ciudad->Visible = false;
    grid.cells.clear();
    layout->FillGridRow(grid, 2, nullptr, nullptr, p.get());
    EXPECT_EQ(S(grid.cells[{0, 2}]), "C1");
    // count looks without touching; the [] used for the other cells would create the missing one.
    EXPECT_EQ(grid.cells.count({1, 2}), 0u);
    // With no city linked there is no key to show, so column 0 is empty although the reference is
    // visible again.
    Prop<TLinkedObjectProperty>(*p, "CIUDAD")->SetLinkedUuid(QString());
    ciudad->Visible = true;
    layout->FillGridRow(grid, 3, nullptr, nullptr, p.get());
    EXPECT_EQ(S(grid.cells[{0, 3}]), "");
}

}  // namespace
}  // namespace tarvelo::test
