// ctest-labels: data server
// A list's rows read straight into its items: every kind of value as the object query
// reads it, old values equal to the values, references and blobs read on demand, the
// list's order, and one SELECT that joins only the tables it needs.
#include "Framework/Data/GraphDatabase.h"
#include "Framework/Data/ObjectQuery.h"
#include "support/TestText.h"

#include <functional>
#include <map>
#include <tuple>

namespace tarvelo::test {
namespace {

// Stores a sheet with its lines, opens it again from the database and checks the items its list
// property builds from the rows. The fixture registers the two classes and creates their tables;
// StorePlanilla saves through the objects and then changes rows by SQL to get NULLs and a deleted
// line. A list is read by the first call that needs its items, so the tests load the owner, clear
// the recorded statements and only then ask for the count. What they compare is the items, against
// the object query or an order worked out in memory, and the text of the SELECTs that were sent.
class TlPlanilla;

// A line of every kind; the bag is declared before the code that selects its class.
class TlRenglon : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TlRenglon, TSystemObject)
public:
    // Defined after TlPlanilla, because the body calls TlPlanilla::StaticClass() and a forward
    // declaration is not enough for that.
    void DeclareProperties(TSystemObject* owner) override;
};

class TlPlanilla : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TlPlanilla, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Planilla");
        TableName = QStringLiteral("L_PLANILLAS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 30);
        // PLANILLA is the line's own property that refers back to the sheet. The rows of this list
        // are those whose PLANILLA holds the sheet's UUID.
        AddEmbededListProperty(QStringLiteral("RENGLONES"), QStringLiteral("PLANILLA"), TlRenglon::StaticClass());
        DeclareEstado(this);
    }
};

void TlRenglon::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Renglón");
    TableName = QStringLiteral("L_RENGLONES");
    DisplayFields = QStringLiteral("TEXTO");
    AddLinkedObjectProperty(QStringLiteral("PLANILLA"), TlPlanilla::StaticClass());
    // The bag can refer to more than one class: the code in TIPO_DESTINO picks it, and codes and
    // classes pair up by position, 'C' with TgCiudad and 'B' with TgBanco. It comes before its
    // selector so that the tests cover a bag whose selector is declared later.
    AddLinkedObjectBagProperty(QStringLiteral("DESTINO"), QStringLiteral("TIPO_DESTINO"),
                               {QStringLiteral("C"), QStringLiteral("B")},
                               {&TgCiudad::StaticClass(), &TgBanco::StaticClass()});
    AddStringCodeProperty(QStringLiteral("TIPO_DESTINO"), QStringLiteral("CB"),
                          {QStringLiteral("Ciudad"), QStringLiteral("Banco")});
    AddStringProperty(QStringLiteral("TEXTO"), 30);
    AddIntegerProperty(QStringLiteral("CANTIDAD"));
    AddDoubleProperty(QStringLiteral("IMPORTE"), 0);
    // The default is true so that a NULL in the row can be told from it: a reader that fell back
    // to the default would show true.
    AddBooleanProperty(QStringLiteral("PAGADO"), TValue(true));
    AddDateProperty(QStringLiteral("FECHA"));
    AddDateTimeProperty(QStringLiteral("MOMENTO"));
    AddTimeProperty(QStringLiteral("HORA"));
    AddMemoProperty(QStringLiteral("NOTAS"));
    AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TgCiudad::StaticClass());
    AddImageProperty(QStringLiteral("FOTO"));
    // The list sorts its items by this number, and the tests change it to tell the list's order
    // from the order of storing.
    AddIntegerProperty(QStringLiteral("ORDEN"));
    // A list inside a list item. Reading the lines must leave it unread until someone asks for it.
    AddEmbededListProperty(QStringLiteral("DOCUMENTOS"), QStringLiteral("FAMILIAR"), TgDocumento::StaticClass());
    DeclareEstado(this);
}

class ListRead : public TGraphDatabaseTest {
protected:
    void SetUp() override {
        TGraphDatabaseTest::SetUp();
        // The initializer of a static local runs once per process, so the classes are registered a
        // single time however many tests use this fixture.
        static const bool registered = [] {
            RegisterSystemObjectClass<TlRenglon>();
            RegisterSystemObjectClass<TlPlanilla>();
            return true;
        }();
        (void)registered;
        for (const TSystemObjectClass* cls : {&TlRenglon::StaticClass(), &TlPlanilla::StaticClass()})
            UpdateClassStructure(*cls, -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        Insert<TgCiudad>("C1", {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2000)}});
        Insert<TgBanco>("B1", {{"DENOMINACION", TValue("Banco de la Nación")}, {"SIGLA", TValue("BNA")}});
    }

    // Three lines stored in the order Lleno, Vacío, Borrado; ORDEN puts Vacío first.
    void StorePlanilla() {
        auto p = SystemObjectFactory().Create<TlPlanilla>();
        p->InitNewObject();
        // A fixed identifier, since the tests open the sheet again by "PL1" and the query's
        // condition names it too.
        p->Uuid = QStringLiteral("PL1");
        p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Marzo"));
        auto* renglones = Prop<TEmbededListProperty>(*p, "RENGLONES");
        for (const char* texto : {"Lleno", "Vacío", "Borrado"}) {
            TSystemObject* r = renglones->AddNew();
            r->InitNewObject();
            // The first three letters in capitals give LLE-1, VAC-1 and BOR-1, the identifiers
            // that the SQL and the tests use.
            r->Uuid = QString::fromUtf8(texto).left(3).toUpper() + QStringLiteral("-1");
            r->BasicProperty(QStringLiteral("TEXTO"))->SetAsString(QString::fromUtf8(texto));
            // The new line is already counted, so the lines get 1, 2 and 3 in the order they are
            // added.
            r->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(renglones->GetCount());
        }
        TSystemObject* lleno = renglones->GetItem(0);
        lleno->BasicProperty(QStringLiteral("CANTIDAD"))->SetAsInteger(-42);
        lleno->BasicProperty(QStringLiteral("IMPORTE"))->SetAsFloat(1234.56);
        // The opposite of the default, so that a value that was not read cannot pass as correct.
        lleno->BasicProperty(QStringLiteral("PAGADO"))->SetAsBoolean(false);
        lleno->BasicProperty(QStringLiteral("FECHA"))->SetAsDate(EncodeDate(2024, 2, 29));
        // The fraction of a date-time is the part of the day: 0.75 is 18:00, and 0.5 in the next
        // line is noon.
        lleno->BasicProperty(QStringLiteral("MOMENTO"))->SetAsDateTime(EncodeDate(2024, 3, 1) + 0.75);
        lleno->BasicProperty(QStringLiteral("HORA"))->SetAsDateTime(0.5);
        lleno->BasicProperty(QStringLiteral("NOTAS"))->SetAsString(QStringLiteral("línea 1\r\nlínea 2"));
        // The selector is set before the reference, so that B1 is taken as a bank.
        lleno->BasicProperty(QStringLiteral("TIPO_DESTINO"))->SetAsString(QStringLiteral("B"));
        Prop<TLinkedObjectBagProperty>(*lleno, "DESTINO")->SetLinkedUuid(QStringLiteral("B1"));
        Prop<TLinkedObjectProperty>(*lleno, "CIUDAD")->SetLinkedUuid(QStringLiteral("C1"));
        // The length is given because the content holds a zero byte, at which a plain C string
        // would end.
        Prop<TBinaryProperty>(*lleno, "FOTO")->SetContent(QByteArray("\x89PNG\r\n\x00\x01", 8));
        auto* documentos = Prop<TEmbededListProperty>(*lleno, "DOCUMENTOS");
        // Marked as loaded before adding: the line is new, so there are no stored documents to
        // read for it.
        documentos->SetLoaded(true);
        documentos->AddNew()->BasicProperty(QStringLiteral("NUMERO"))->SetAsString(QStringLiteral("D-7"));
        // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
        // failure here ends the helper and not the calling test.
        ASSERT_TRUE(p->SaveObject()) << db.Manager().LastError().toStdString();
        // every column the program writes a default into, back to NULL
        db.Exec(
            QStringLiteral("UPDATE L_RENGLONES SET TEXTO=NULL, CANTIDAD=NULL, IMPORTE=NULL, PAGADO=NULL, FECHA=NULL, "
                           "MOMENTO=NULL, HORA=NULL, NOTAS=NULL, TIPO_DESTINO=NULL, DESTINO=NULL, CIUDAD=NULL, "
                           "ORDEN=0 WHERE UUID='VAC-1'"));
        // The row stays in the table with ESTADO 'D'; reading the list must skip it and give two
        // items.
        db.Exec(QStringLiteral("UPDATE L_RENGLONES SET ESTADO='D' WHERE UUID='BOR-1'"));
    }

    // What the object query reads for a row, copied into a new item: the reference a
    // list item is compared with.
    std::vector<TSystemObjectPtr> ThroughTheQuery(TSystemObject& owner) {
        std::vector<TSystemObjectPtr> items;
        TSystemObjectQuery query;
        // The same rows as the list: those of sheet PL1 that are not deleted.
        query.Open(QStringLiteral("TlRenglon"), QStringLiteral("SELF.\"PLANILLA\" = 'PL1' AND SELF.ESTADO<>'D' "),
                   QStringLiteral("*"), QString(), 0);
        for (; !query.Eof(); query.Next()) {
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(TlRenglon::StaticClass(), &owner);
            item->AssignFrom(*query.Object(), true, true);
            // Makes the copied values the old values as well. Without it the copy would count as
            // modified, and the comparison of old values would fail.
            item->AcceptChanges();
            items.push_back(std::move(item));
        }
        return items;
    }
};

TEST_F(ListRead, RowsBecomeItemsAsTheObjectQueryReadsThem) {
    StorePlanilla();
    auto planilla = SystemObjectFactory().Create<TlPlanilla>(nullptr, QStringLiteral("PL1"));
    auto* renglones = Prop<TEmbededListProperty>(*planilla, "RENGLONES");
    // Cleared after the sheet itself was loaded, so that its own SELECT is not counted with the
    // list's.
    db.ForgetStatements();
    // This first call reads the rows. Two of the three remain, because BOR-1 is deleted.
    ASSERT_EQ(renglones->GetCount(), 2);
    const QStringList selects = db.StatementsStartingWith(QStringLiteral("SELECT"));
    // One statement for the whole list: neither the lines nor their references cause a SELECT of
    // their own.
    ASSERT_EQ(selects.size(), 1);
    EXPECT_FALSE(selects[0].contains(QStringLiteral("G_CIUDADES"))) << S(selects[0]);
    EXPECT_FALSE(selects[0].contains(QStringLiteral("JOIN"))) << S(selects[0]);
    // ORDEN gives 0 for VAC-1 and 1 for LLE-1, the reverse of the order in which they were stored.
    EXPECT_EQ(renglones->LoadedUuids, (QStringList{"VAC-1", "LLE-1"}));
    EXPECT_FALSE(planilla->IsModified());

    // Called after the statements were checked, since it sends SELECTs of its own.
    const std::vector<TSystemObjectPtr> expected = ThroughTheQuery(*planilla);
    ASSERT_EQ(expected.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        TSystemObject* item = renglones->GetItem(i);
        const TSystemObject& want = *expected[static_cast<size_t>(i)];
        const std::string who = item->Uuid.toStdString();
        EXPECT_EQ(item->Uuid, want.Uuid);
        EXPECT_FALSE(item->IsNew) << who;
        EXPECT_FALSE(item->IsModified()) << who;
        EXPECT_FALSE(item->HasFreshIdentity()) << who;
        EXPECT_FALSE(item->HasState(osLoading)) << who;
        EXPECT_EQ(item->Owner(), planilla.get()) << who;
        for (int k = 0; k < item->PropertyCount(); ++k) {
            TSystemProperty* p = item->PropertyByIndex(k);
            // Both items are of the same class and declare the same properties in the same order,
            // so index k is the same property in each. The static_casts below rely on this.
            const TSystemProperty* q = want.PropertyByIndex(k);
            const std::string what = who + " " + p->Name.toStdString();
            EXPECT_FALSE(p->IsModified()) << what;
            if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
                const auto* c = static_cast<const TBasicProperty*>(q);
                EXPECT_EQ(b->Value().IsNull(), c->Value().IsNull()) << what;
                EXPECT_EQ(b->Value().AsString(), c->Value().AsString()) << what;
                EXPECT_EQ(b->OldValue().AsString(), c->OldValue().AsString()) << what;
                // A NULL has to be NULL among the old values too; comparing them as text alone
                // might not tell it from an empty one.
                EXPECT_EQ(b->OldValue().IsNull(), b->Value().IsNull()) << what;
            } else if (auto* l = dynamic_cast<TLinkedObjectProperty*>(p)) {
                const auto* m = static_cast<const TLinkedObjectProperty*>(q);
                EXPECT_EQ(l->GetLinkedUuid(), m->GetLinkedUuid()) << what;
                EXPECT_EQ(l->OldUuid(), m->OldUuid()) << what;
                EXPECT_EQ(l->IsLoaded(), m->IsLoaded()) << what;
            } else if (auto* list = dynamic_cast<TBasicListProperty*>(p)) {
                // IsLoaded is asked instead of GetCount, because counting would itself read the
                // list.
                EXPECT_FALSE(list->IsLoaded()) << what;
            } else if (auto* bin = dynamic_cast<TBinaryProperty*>(p)) {
                EXPECT_FALSE(bin->IsLoaded()) << what;
            }
        }
    }

    // the empty line: NULL stays NULL (the flag too); no city, an empty one on demand
    TSystemObject* vacio = renglones->GetItem(0);
    // NULL in the row wins over the declared default of true.
    EXPECT_TRUE(vacio->BasicProperty(QStringLiteral("PAGADO"))->Value().IsNull());
    EXPECT_TRUE(vacio->BasicProperty(QStringLiteral("FECHA"))->Value().IsNull());
    auto* sinCiudad = Prop<TLinkedObjectProperty>(*vacio, "CIUDAD");
    // A reference without a target still gives an object, one with a blank identifier, so a caller
    // gets no null pointer here.
    ASSERT_NE(sinCiudad->GetLinkedObject(), nullptr);
    EXPECT_TRUE(IsBlankUuid(sinCiudad->GetLinkedObject()->Uuid));
    EXPECT_TRUE(Prop<TLinkedObjectBagProperty>(*vacio, "DESTINO")->GetLinkedUuid().isEmpty());

    // the full line: its references, blob and own list are read when asked for
    TSystemObject* lleno = renglones->GetItem(1);
    EXPECT_EQ(lleno->BasicProperty(QStringLiteral("IMPORTE"))->GetAsFloat(), 1234.56);
    EXPECT_EQ(lleno->BasicProperty(QStringLiteral("CANTIDAD"))->GetAsInteger(), -42);
    EXPECT_FALSE(lleno->BasicProperty(QStringLiteral("PAGADO"))->GetAsBoolean());
    EXPECT_EQ(lleno->BasicProperty(QStringLiteral("NOTAS"))->GetAsString(), QStringLiteral("línea 1\r\nlínea 2"));
    auto* ciudad = Prop<TLinkedObjectProperty>(*lleno, "CIUDAD");
    // The city was not joined when the lines were read, so its name has to come from a read made
    // at this point.
    EXPECT_EQ(ciudad->GetLinkedObject()->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(),
              QStringLiteral("Rosario"));
    auto* destino = Prop<TLinkedObjectBagProperty>(*lleno, "DESTINO");
    EXPECT_EQ(destino->GetLinkedUuid(), QStringLiteral("B1"));
    EXPECT_EQ(destino->OldSelectorValue, QStringLiteral("B")) << "the row's own selector, declared after the bag";
    EXPECT_FALSE(destino->IsModified());
    ASSERT_NE(destino->GetTarget(), nullptr);
    EXPECT_EQ(destino->GetTarget()->BasicProperty(QStringLiteral("SIGLA"))->GetAsString(), QStringLiteral("BNA"));
    // Compared with the explicit length again, so that the bytes after the zero count too.
    EXPECT_EQ(Prop<TBinaryProperty>(*lleno, "FOTO")->GetStream(), QByteArray("\x89PNG\r\n\x00\x01", 8));
    EXPECT_EQ(Prop<TEmbededListProperty>(*lleno, "DOCUMENTOS")->GetCount(), 1);
    // Reading references, the image and the inner list on demand must not count as a change of the
    // sheet.
    EXPECT_FALSE(planilla->IsModified());
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// Only the tables the condition or the order name are joined: a condition on a
// reference's column still reads through its table.
TEST_F(ListRead, RowsReadDirectlyJoinOnlyTheTablesTheyName) {
    StorePlanilla();
    struct TCase {
        const char* condition;
        QStringList uuids;
        bool joinsCities;
    };
    // Rows come sorted by UUID. The last case needs an outer join: lines without a city have no
    // row to join and an inner join would lose them. It has no ESTADO condition, so the deleted
    // BOR-1 appears.
    const std::vector<TCase> cases = {
        {"SELF.ESTADO<>'D' ", {"LLE-1", "VAC-1"}, false},
        {"CIUDAD.NOMBRE = 'Rosario' ", {"LLE-1"}, true},
        {"CIUDAD.UUID IS NULL ", {"BOR-1", "VAC-1"}, true},
    };
    for (const TCase& c : cases) {
        TSystemObjectQuery query;
        query.SelectClass(QStringLiteral("TlRenglon"), 0);
        TDataScope d(nullptr);
        // Cleared for each case, so that the SELECT examined below belongs to the current
        // condition.
        db.ForgetStatements();
        QStringList uuids;
        EXPECT_TRUE(query.ForEachRow(QString::fromLatin1(c.condition), QStringLiteral("SELF.UUID"), *d,
                                     [&](const TSystemDataSet& row) {
                                         auto item = SystemObjectFactory().Create<TlRenglon>();
                                         // The row is read into a separate item while it is the
                                         // current one; the item is dropped after its identifier
                                         // has been noted.
                                         query.ReadRow(row, *item);
                                         uuids << item->Uuid;
                                     }))
            << c.condition;
        EXPECT_EQ(uuids, c.uuids) << c.condition;
        const QStringList selects = db.StatementsStartingWith(QStringLiteral("SELECT"));
        ASSERT_EQ(selects.size(), 1) << c.condition;
        EXPECT_EQ(selects[0].contains(QStringLiteral("G_CIUDADES")), c.joinsCities) << S(selects[0]);
        // PLANILLA is also a reference, but neither the condition nor the order names it, so its
        // table has to stay out of each of the three statements.
        EXPECT_FALSE(selects[0].contains(QStringLiteral("L_PLANILLAS"))) << S(selects[0]);
    }
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

// The same list of many owners read at once keeps each owner's items in the order of
// its integer order property (NULL first, as one owner's own read sorts), then in the
// order they were stored, also once record numbers pass a multiple of 256 (ordering by
// the engine's record key compares its bytes, least significant first).
TEST_F(ListRead, ListsReadTogetherKeepTheOrderOfTheirOwnRead) {
    struct TCase {
        const char* renglon;
        std::function<TValue(int)> orden;  // the k-th stored document's ORDEN
    };
    // The last two show the order best. With "orden inverso" k = 119 gets 881 and comes first, k =
    // 0 gets 1000 and comes last. With "mezclado" k = 0 is NULL, 1 gives 1, 2 gives 2, 3 gives 0
    // and 4 is NULL again.
    const std::vector<TCase> cases = {
        {"sin orden", [](int) { return TValue(); }},
        {"orden repetido", [](int) { return TValue(qint64(1)); }},
        {"orden inverso", [](int k) { return TValue(qint64(1000 - k)); }},
        {"mezclado", [](int k) { return k % 4 == 0 ? TValue() : TValue(qint64(k % 3)); }},
    };
    // Four owners with 120 documents each make 480 rows, enough for their record numbers to pass a
    // multiple of 256.
    constexpr int kDocuments = 120;
    auto p = SystemObjectFactory().Create<TlPlanilla>();
    p->InitNewObject();
    p->Uuid = QStringLiteral("PL2");
    auto* renglones = Prop<TEmbededListProperty>(*p, "RENGLONES");
    for (const TCase& c : cases) {
        TSystemObject* r = renglones->AddNew();
        r->InitNewObject();
        r->BasicProperty(QStringLiteral("TEXTO"))->SetAsString(QString::fromLatin1(c.renglon));
        // Numbers the lines by position, so that the copy read back has them in the same order as
        // here.
        r->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(renglones->GetCount());
        auto* documentos = Prop<TEmbededListProperty>(*r, "DOCUMENTOS");
        documentos->SetLoaded(true);
        for (int k = 0; k < kDocuments; ++k)
            documentos->AddNew()
                ->BasicProperty(QStringLiteral("NUMERO"))
                ->SetAsString(QStringLiteral("%1-%2").arg(c.renglon).arg(k));
    }
    // more owners, some without items, read in the same batch
    for (int i = 0; i < 25; ++i) {
        TSystemObject* r = renglones->AddNew();
        r->InitNewObject();
        r->BasicProperty(QStringLiteral("TEXTO"))->SetAsString(QStringLiteral("extra %1").arg(i));
        r->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(renglones->GetCount());
        auto* documentos = Prop<TEmbededListProperty>(*r, "DOCUMENTOS");
        documentos->SetLoaded(true);
        // The extra owners get 0, 1 or 2 documents in turn, so empty lists stand between filled
        // ones in the batch.
        for (int k = 0; k < i % 3; ++k)
            documentos->AddNew()
                ->BasicProperty(QStringLiteral("NUMERO"))
                ->SetAsString(QStringLiteral("extra %1-%2").arg(i).arg(k));
    }
    ASSERT_TRUE(p->SaveObject()) << db.Manager().LastError().toStdString();
    std::map<QString, QStringList> expected;
    // The first lines belong to the cases and are handled below. An extra owner without documents
    // gets no entry here, and looking it up later gives an empty list, which is what it should
    // have.
    for (int i = static_cast<int>(cases.size()); i < renglones->GetCount(); ++i)
        for (int k = 0; k < (i - static_cast<int>(cases.size())) % 3; ++k)
            expected[renglones->GetItem(i)->Uuid]
                << QStringLiteral("extra %1-%2").arg(i - static_cast<int>(cases.size())).arg(k);
    bool keyOrderDiffers = false;
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        const TCase& c = cases[static_cast<size_t>(i)];
        const QString owner = renglones->GetItem(i)->Uuid;
        // The key is (has a value, value, k). false sorts before true, so NULL comes first, then
        // the numbers, and equal ones keep the order of storing. In "mezclado" k = 0 gives (false,
        // 0, 0), ahead of k = 3 with (true, 0, 3) and k = 1 with (true, 1, 1).
        std::vector<std::tuple<bool, qint64, int>> keys;
        for (int k = 0; k < kDocuments; ++k) {
            const TValue orden = c.orden(k);
            // Set by SQL after saving, so that the column holds exactly the value or NULL the case
            // asks for.
            db.Exec(QStringLiteral("UPDATE G_DOCUMENTOS SET ORDEN=%1 WHERE NUMERO='%2-%3'")
                        .arg(orden.IsNull() ? QStringLiteral("NULL") : orden.AsString(), QString::fromLatin1(c.renglon))
                        .arg(k));
            keys.emplace_back(!orden.IsNull(), orden.IsNull() ? 0 : orden.AsInteger(), k);
        }
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) expected[owner] << QStringLiteral("%1-%2").arg(c.renglon).arg(std::get<2>(key));
        const QString rows = QStringLiteral("SELECT NUMERO FROM G_DOCUMENTOS WHERE FAMILIAR='%1' ").arg(owner);
        // Compares the order in which the engine returns the rows with the order of its record
        // key. One owner where they differ is enough.
        keyOrderDiffers |= Rows(rows) != Rows(rows + QStringLiteral("ORDER BY RDB$DB_KEY"));
    }
    // Guards the test itself: if no owner's rows showed the difference, sorting by the record key
    // would pass unnoticed.
    ASSERT_TRUE(keyOrderDiffers) << "the rows of one owner cross a multiple of 256 in record numbers";

    auto copy = SystemObjectFactory().Create<TlPlanilla>(nullptr, QStringLiteral("PL2"));
    auto* read = Prop<TEmbededListProperty>(*copy, "RENGLONES");
    // Counting the lines also reads them, so this has to come before the statements are cleared;
    // then the first SELECT recorded is the one for the documents.
    ASSERT_EQ(read->GetCount(), renglones->GetCount());
    db.ForgetStatements();
    auto numeros = [](TSystemObject& owner) {
        QStringList out;
        auto* list = Prop<TEmbededListProperty>(owner, "DOCUMENTOS");
        for (int k = 0; k < list->GetCount(); ++k)
            out << list->GetItem(k)->BasicProperty(QStringLiteral("NUMERO"))->GetAsString();
        return out;
    };
    // Returns order values instead of document numbers, because two reads may place equal values
    // differently. NULL is written as a word so that it shows in the comparison.
    auto ordenes = [](TSystemObject& owner) {
        QStringList out;
        auto* list = Prop<TEmbededListProperty>(owner, "DOCUMENTOS");
        for (int k = 0; k < list->GetCount(); ++k) {
            const TValue orden = list->GetItem(k)->BasicProperty(QStringLiteral("ORDEN"))->Value();
            out << (orden.IsNull() ? QStringLiteral("NULL") : orden.AsString());
        }
        return out;
    };
    for (int i = 0; i < read->GetCount(); ++i) {
        TSystemObject* renglon = read->GetItem(i);
        const std::string what = renglon->BasicProperty(QStringLiteral("TEXTO"))->GetAsString().toStdString();
        // The first pass through this loop triggers the read for all owners; the later ones find
        // their documents already in memory.
        EXPECT_EQ(numeros(*renglon), expected[renglon->Uuid]) << what;
        EXPECT_FALSE(renglon->IsModified()) << what;
        // read alone, the engine sorts: the same order values (its ties in an order of its own)
        auto alone = SystemObjectFactory().Create<TlRenglon>(nullptr, renglon->Uuid);
        EXPECT_EQ(ordenes(*alone), ordenes(*renglon)) << what << ", read alone";
    }
    const QStringList selects = db.StatementsStartingWith(QStringLiteral("SELECT"));
    // A lower limit only, since the lines read alone in the loop add SELECTs of their own. Just
    // the first one is examined.
    ASSERT_GE(selects.size(), 1);
    EXPECT_TRUE(selects[0].contains(QStringLiteral(" IN (")))
        << "the first read takes every owner's list: " << S(selects[0]);
    // Without ORDER BY the sorting is left to the program, which has to reproduce the order worked
    // out in expected.
    EXPECT_FALSE(selects[0].contains(QStringLiteral("ORDER BY"))) << S(selects[0]);
    for (int i = 0; i < read->GetCount(); ++i)
        EXPECT_TRUE(Prop<TEmbededListProperty>(*read->GetItem(i), "DOCUMENTOS")->IsLoaded()) << i;
    EXPECT_TRUE(NoFailures()) << db.Manager().LastError().toStdString();
}

}  // namespace
}  // namespace tarvelo::test
