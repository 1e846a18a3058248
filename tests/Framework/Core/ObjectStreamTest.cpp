// The object stream: golden bytes of every declared kind and of the embedded object,
// nested objects and lists, and what a damaged stream does.
#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include "Framework/Core/GraphFakes.h"
#include "Framework/Core/GraphModel.h"
#include "Framework/Core/ObjectStream.h"

namespace tarvelo::test {
namespace {

// Spaces may be placed freely to group the bytes, since they are removed before decoding. Adjacent
// literals join into one string, which lets a record take a line of its own.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// Bytes are compared as spaced hex so that a mismatch shows which byte differs.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Writes the whole object, header included. The two flags appear in the header as the letters O
// and L, with a space for one that is off, so a reader can tell what the records contain.
QByteArray Save(TSystemObject& o, bool withOld, bool withLinked) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    o.SaveToStream(b, withOld, withLinked);
    return bytes;
}

// No flags are passed, unlike in Save: the stream's own header says whether old values and linked
// objects follow.
void Load(TSystemObject& o, const QByteArray& bytes) {
    // QBuffer needs a non-const array, hence the copy. It must live as long as the buffer that
    // reads from it.
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    o.LoadFromStream(b);
}

// Returns the property's data alone, without the name, kind and size that precede it in a full
// stream. Nothing in these bytes says whether old values are included, so whoever reads them back
// must pass the same withOld.
QByteArray Block(TSystemProperty& p, bool withOld, bool withLinked = false) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    p.WriteToStream(b, withOld, withLinked, nullptr);
    return bytes;
}

// The smallest object used here, with two properties. Its records follow the order of declaration,
// NOMBRE and then ESTADO, so changing that order changes the expected bytes.
class TgSimple : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgSimple, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_SIMPLE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        DeclareEstado(this);
    }
};

TEST(ObjectStream, TwoPropertyObjectWithoutOldValuesOrLinks) {
    auto o = SystemObjectFactory().Create<TgSimple>();
    o->Uuid = QStringLiteral("K1");
    o->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("abc"));
    // Numbers are 32-bit little-endian and texts carry their length in front. A record is name,
    // kind byte, size and data. For NOMBRE the data is one null flag, four length bytes and three
    // letters, hence size 8; ESTADO has the flag and a single character without a length, hence 2.
    const QByteArray expected =
        Hex("53 6f 30 30 30 31 20 20"                                               // So0001, no O, no L
            "08 00 00 00 54 67 53 69 6d 70 6c 65"                                   // "TgSimple"
            "02 00 00 00 4b 31"                                                     // UUID "K1"
            "02 00 00 00"                                                           // two records
            "06 00 00 00 4e 4f 4d 42 52 45 01 08 00 00 00 00 03 00 00 00 61 62 63"  // NOMBRE, kind 1, size 8
            "06 00 00 00 45 53 54 41 44 4f 0d 02 00 00 00 00 41");                  // ESTADO, kind 13, size 2
    EXPECT_EQ(HexOf(Save(*o, false, false)), HexOf(expected));

    auto back = SystemObjectFactory().Create<TgSimple>();
    // Reads the hand-written bytes rather than the saved ones, so a matching mistake in writer and
    // reader can't cancel out.
    Load(*back, expected);
    EXPECT_EQ(back->Uuid, QStringLiteral("K1"));
    EXPECT_EQ(back->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("abc"));
    EXPECT_EQ(back->HasAnyState(), false);
}

// The data block of each kind, with old values.
TEST(ObjectStream, DataBlockOfEveryKind) {
    // The blocks are checked in two rounds. InitNewObject resets the scalars but keeps the image
    // and the links, so the first round shows nulls and defaults along with the references, and
    // the second sets the scalars again to show real values.
    auto persona = Make<TgPersona>();
    auto basic = [&](const char* n) { return persona->BasicProperty(QString::fromLatin1(n)); };
    const TDateTime march31 = EncodeDate(2024, 3, 31);
    basic("LEGAJO")->SetAsInteger(42);
    basic("NOMBRE")->SetAsString(QStringLiteral("ñ"));
    basic("NOMBRE")->SetOldValue(TValue(QString()));
    basic("SUELDO")->SetAsFloat(1.5);
    basic("SUELDO")->SetOldValue(TValue(1.5));
    basic("ACTIVO")->SetAsBoolean(true);
    basic("ACTIVO")->SetOldValue(TValue(false));
    basic("FECHA_INGRESO")->SetAsDate(march31 + 0.75);  // the time part is not written
    basic("FECHA_INGRESO")->SetOldValue(TValue(march31 + 0.75));
    basic("ULTIMO_ACCESO")->SetAsDateTime(march31 + 0.75);
    basic("NOTAS")->SetAsString(QStringLiteral("a\r\nb"));
    basic("HORA_ENTRADA")->SetAsTime(0.5);
    basic("ESTADO")->SetAsString(QStringLiteral("A"));
    basic("ESTADO")->SetOldValue(TValue(QString()));
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->Clear();
    auto* foto = Prop<TBinaryProperty>(*persona, "FOTO");
    foto->SetContent(QByteArray("\x01\x02", 2));
    Prop<TLinkedObjectProperty>(*persona, "CIUDAD")->SetLinkedUuid(QStringLiteral("C1"));
    Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA")->SetLinkedUuid(QStringLiteral("B1"));
    Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA")->SetOldUuid(QStringLiteral("B0"));
    persona->InitNewObject();  // lists read: empty
    // InitNewObject put the defaults back into the scalars; set them again
    basic("LEGAJO")->SetAsInteger(42);
    basic("LEGAJO")->SetOldValue(TValue());

    // For one property, the block expected with old values and the block expected without them.
    struct Case {
        const char* property;
        const char* withOld;
        const char* withoutOld;
    };
    // A scalar begins with a null flag, and 01 ends it: no value follows. LEGAJO is 00, then 42 as
    // 2a 00 00 00, then 01 for its null old value. A reference is its UUID, the old UUID when
    // asked for, and 00 because no object follows. An empty list is three zero counts, and the
    // calculated CIUDAD_NOMBRE writes nothing at all.
    const std::vector<Case> cases = {
        {"LEGAJO", "00 2a 00 00 00 01", "00 2a 00 00 00"},
        {"NOMBRE", "01 01", "01"},  // InitNewObject: NULL value and old value
        {"ACTIVO", "00 01 00 01", "00 01"},
        {"FECHA_INGRESO", "01 01", "01"},
        {"TIPO_REF", "01 01", "01"},
        {"FOTO", "02 00 00 00 01 02 01 00 00 00 00", "02 00 00 00 01 02 00"},
        {"CIUDAD", "02 00 00 00 43 31 00 00 00 00 00", "02 00 00 00 43 31 00"},
        {"REFERENCIA", "02 00 00 00 42 31 02 00 00 00 42 30 00", "02 00 00 00 42 31 00"},
        {"FAMILIARES", "00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00"},
        {"DEDUCCIONES", "00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00"},
        {"CIUDAD_NOMBRE", "", ""},
    };
    for (const Case& c : cases) {
        TSystemProperty* p = persona->PropertyByName(QString::fromLatin1(c.property));
        EXPECT_EQ(HexOf(Block(*p, true)), HexOf(Hex(c.withOld))) << c.property;
        EXPECT_EQ(HexOf(Block(*p, false)), HexOf(Hex(c.withoutOld))) << c.property;
    }

    // the scalar kinds with values (set after InitNewObject)
    basic("NOMBRE")->SetAsString(QStringLiteral("ñ"));
    // An empty text is not null: the old value is written as flag 00 and length 0, where a null
    // one would be the single byte 01. The letter ñ takes one byte, f1, because texts are stored
    // in Latin-1.
    basic("NOMBRE")->SetOldValue(TValue(QString()));
    basic("SUELDO")->SetAsFloat(1.5);
    basic("SUELDO")->SetOldValue(TValue(1.5));
    basic("ACTIVO")->SetOldValue(TValue(false));
    // The two halves of the block differ on purpose. The value is written as the whole day 45382
    // (c0 28 e6 40 at the end), while the old value keeps its fraction, 45382.75 (d8 28 e6 40).
    basic("FECHA_INGRESO")->SetAsDate(march31 + 0.75);
    basic("FECHA_INGRESO")->SetOldValue(TValue(march31 + 0.75));
    basic("ULTIMO_ACCESO")->SetAsDateTime(march31 + 0.75);
    basic("ULTIMO_ACCESO")->SetOldValue(TValue());
    basic("NOTAS")->SetAsString(QStringLiteral("a\r\nb"));
    basic("HORA_ENTRADA")->SetAsTime(0.5);
    basic("ESTADO")->SetAsString(QStringLiteral("D"));
    // ESTADO holds exactly one character in the stream, so an empty old value is written as a
    // space, 20.
    basic("ESTADO")->SetOldValue(TValue(QString()));
    const std::vector<Case> values = {
        {"NOMBRE", "00 01 00 00 00 f1 00 00 00 00 00", "00 01 00 00 00 f1"},
        {"SUELDO", "00 00 00 00 00 00 00 f8 3f 00 00 00 00 00 00 00 f8 3f", "00 00 00 00 00 00 00 f8 3f"},
        {"ACTIVO", "00 01 00 00", "00 01"},
        {"FECHA_INGRESO", "00 00 00 00 00 c0 28 e6 40 00 00 00 00 00 d8 28 e6 40", "00 00 00 00 00 c0 28 e6 40"},
        {"ULTIMO_ACCESO", "00 00 00 00 00 d8 28 e6 40 01", "00 00 00 00 00 d8 28 e6 40"},
        {"NOTAS", "00 04 00 00 00 61 0d 0a 62 01", "00 04 00 00 00 61 0d 0a 62"},
        {"HORA_ENTRADA", "00 00 00 00 00 00 00 e0 3f 01", "00 00 00 00 00 00 00 e0 3f"},
        {"ESTADO", "00 44 00 20", "00 44"},
    };
    for (const Case& c : values) {
        TSystemProperty* p = persona->PropertyByName(QString::fromLatin1(c.property));
        EXPECT_EQ(HexOf(Block(*p, true)), HexOf(Hex(c.withOld))) << c.property;
        EXPECT_EQ(HexOf(Block(*p, false)), HexOf(Hex(c.withoutOld))) << c.property;
    }
}

// Value and old value carry separate null flags, so a field that was emptied can still say what it
// held before.
TEST(ObjectStream, NullIntegerWithOldValueFive) {
    auto persona = Make<TgPersona>();
    auto* legajo = persona->BasicProperty(QStringLiteral("LEGAJO"));
    legajo->Clear();
    legajo->SetOldValue(TValue(5));
    // 01 is the null value, with no number after it; 00 05 00 00 00 is the old value 5.
    EXPECT_EQ(HexOf(Block(*legajo, true)), "01 00 05 00 00 00");
    auto other = Make<TgPersona>();
    QByteArray bytes = Block(*legajo, true);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    // Starts from 9 so that the null found afterwards must have come from the stream and not from
    // a property that was empty to begin with.
    other->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(9);
    // The true has to match the one given to Block. With false the reader would stop after the
    // first byte and leave the old value unread.
    other->PropertyByName(QStringLiteral("LEGAJO"))->ReadFromStream(b, true, nullptr);
    EXPECT_TRUE(other->BasicProperty(QStringLiteral("LEGAJO"))->IsNull());
    EXPECT_EQ(other->BasicProperty(QStringLiteral("LEGAJO"))->OldValue(), TValue(5));
}

// An object whose single property holds another whole object, which tests a stream nested inside a
// record.
class TgConEmbebido : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgConEmbebido, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_CON_EMBEBIDO");
        // The property is built by hand, so its name and target class are set before AddProperty.
        // After the move, p is null and the object owns the property.
        auto p = std::make_unique<TEmbededObjectProperty>(this);
        p->Name = QStringLiteral("SUB");
        p->TargetClass = &TgSimple::StaticClass();
        AddProperty(std::move(p));
    }
};

// The embedded object: its UUID followed always by its own stream.
TEST(ObjectStream, EmbeddedObjectIsWrittenWhole) {
    auto o = SystemObjectFactory().Create<TgConEmbebido>();
    o->Uuid = QStringLiteral("E");
    auto* sub = Prop<TEmbededObjectProperty>(*o, "SUB");
    // The UUID given here is expected twice in the bytes: in front of the embedded object and
    // again in the header of its own stream.
    sub->SetUuidText(QStringLiteral("S1"));
    sub->GetEmbededObject()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("x"));
    // Size 74 covers all the nested data: 6 bytes of UUID, 30 of inner header (8 for mark and
    // flags, 12 for the class name, 6 for the UUID, 4 for the count), 21 for NOMBRE and 17 for
    // ESTADO. A change in the inner object therefore changes the outer size too. It is written
    // even though linked objects are switched off.
    const QByteArray expected =
        Hex("53 6f 30 30 30 31 20 20 0d 00 00 00 54 67 43 6f 6e 45 6d 62 65 62 69 64 6f 01 00 00 00 45"
            "01 00 00 00"                          // one record
            "03 00 00 00 53 55 42 09 4a 00 00 00"  // SUB, kind 9, size 74
            "02 00 00 00 53 31"                    // UUID S1
            "53 6f 30 30 30 31 20 20 08 00 00 00 54 67 53 69 6d 70 6c 65 02 00 00 00 53 31 02 00 00 00"
            "06 00 00 00 4e 4f 4d 42 52 45 01 06 00 00 00 00 01 00 00 00 78"
            "06 00 00 00 45 53 54 41 44 4f 0d 02 00 00 00 00 41");  // ESTADO 'A', its declared default
    const QByteArray written = Save(*o, false, false);
    EXPECT_EQ(HexOf(written), HexOf(expected));

    auto back = SystemObjectFactory().Create<TgConEmbebido>();
    Load(*back, written);
    auto* backSub = Prop<TEmbededObjectProperty>(*back, "SUB");
    // The embedded object came with the stream, so it must count as loaded rather than wait to be
    // read on demand.
    EXPECT_TRUE(backSub->IsLoaded());
    EXPECT_EQ(backSub->GetLinkedUuid(), QStringLiteral("S1"));
    EXPECT_EQ(backSub->GetEmbededObject()->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("x"));
}

// A person with every kind filled in: a loaded reference, a bag, an image, a family
// member with a document, and a deduction.
std::unique_ptr<TgPersona> FullPersona() {
    auto persona = Make<TgPersona>();
    // Must come before the values are set, because it puts the defaults back into the scalar
    // properties.
    persona->InitNewObject();
    persona->Uuid = QStringLiteral("P1");
    persona->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Peña, José"));
    persona->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(1042);
    persona->BasicProperty(QStringLiteral("SUELDO"))->SetAsFloat(350123.45);
    persona->BasicProperty(QStringLiteral("FECHA_INGRESO"))->SetAsDate(EncodeDate(2020, 2, 29));
    persona->BasicProperty(QStringLiteral("NOTAS"))->SetAsString(QStringLiteral("línea 1\r\nlínea 2"));
    persona->BasicProperty(QStringLiteral("TIPO_REF"))->SetAsString(QStringLiteral("B"));
    persona->BasicProperty(QStringLiteral("ULTIMO_ACCESO"))
        ->SetAsDateTime(EncodeDate(2024, 6, 1) + EncodeTime(17, 45, 30, 250));
    persona->BasicProperty(QStringLiteral("HORA_ENTRADA"))->SetAsTime(EncodeTime(8, 30, 0));
    persona->BasicProperty(QStringLiteral("ACTIVO"))->SetAsBoolean(false);
    auto* ciudad = Prop<TLinkedObjectProperty>(*persona, "CIUDAD");
    ciudad->SetLinkedUuid(QStringLiteral("C1"));
    // Changes the linked object itself, not the person. The name travels in the stream only when
    // linked objects are written, and CIUDAD_NOMBRE later shows it.
    ciudad->GetLinkedObject()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Rosario"));
    auto* bag = Prop<TLinkedObjectBagProperty>(*persona, "REFERENCIA");
    bag->SetLinkedUuid(QStringLiteral("B1"));
    bag->GetTarget()->BasicProperty(QStringLiteral("DENOMINACION"))->SetAsString(QStringLiteral("Banco Nación"));
    // The length is given because the content has a zero byte in third place; without it the array
    // would end after two bytes. The four escaped bytes and " jpeg" make 9.
    Prop<TBinaryProperty>(*persona, "FOTO")->SetContent(QByteArray("\xff\xd8\x00\x01 jpeg", 9));
    auto* familiares = Prop<TEmbededListProperty>(*persona, "FAMILIARES");
    TSystemObject* hijo = familiares->AddNew();
    hijo->Uuid = QStringLiteral("F1");
    hijo->InitNewObject();
    hijo->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Juan"));
    auto* vuelta = Prop<TLinkedObjectProperty>(*hijo, "PERSONA");
    vuelta->SetLinkedUuid(QStringLiteral("P1"));
    // Loading this reference closes a circle: person, family list, child, and the same person
    // again. The writer has to break it or it would not finish.
    vuelta->GetLinkedObject();  // loaded: points back to the owner
    TSystemObject* dni = Prop<TEmbededListProperty>(*hijo, "DOCUMENTOS")->AddNew();
    dni->Uuid = QStringLiteral("D1");
    dni->BasicProperty(QStringLiteral("NUMERO"))->SetAsString(QStringLiteral("40.123.456"));
    TSystemObject* deduccion = Prop<TLinkedListProperty>(*persona, "DEDUCCIONES")->AddNew();
    deduccion->Uuid = QStringLiteral("X1");
    deduccion->BasicProperty(QStringLiteral("DESCRIPCION"))->SetAsString(QStringLiteral("Cuota sindical"));
    // Pretends the list was read with X0 in it. As it now holds X1 instead, it counts as modified,
    // and both the items and these earlier keys must survive the stream.
    Prop<TLinkedListProperty>(*persona, "DEDUCCIONES")->LoadedUuids = {QStringLiteral("X0")};
    return persona;
}

// Writes a full person, reads it into a fresh one and compares scalars, old values, links, image
// and both lists. Writing the copy again must give identical bytes, which also covers what isn't
// compared by name.
TEST(ObjectStream, NestedObjectsAndListsComeBackWhole) {
    // Counts the list reads made through it, so a list that went back to the store after being
    // loaded from the stream would be noticed.
    TFakeGraphStore store;
    auto persona = FullPersona();
    const QByteArray bytes = Save(*persona, true, true);
    EXPECT_TRUE(bytes.startsWith("So0001OL"));

    auto back = Make<TgPersona>();
    Load(*back, bytes);
    EXPECT_EQ(store.listReads, 0) << "a list read from a stream is not read from the database too";
    EXPECT_EQ(back->Uuid, QStringLiteral("P1"));
    for (const char* name : {"NOMBRE", "LEGAJO", "SUELDO", "FECHA_INGRESO", "ULTIMO_ACCESO", "HORA_ENTRADA", "NOTAS",
                             "TIPO_REF", "ESTADO", "ACTIVO"}) {
        EXPECT_EQ(back->BasicProperty(QString::fromLatin1(name))->GetValue(),
                  persona->BasicProperty(QString::fromLatin1(name))->GetValue())
            << name;
        EXPECT_EQ(back->BasicProperty(QString::fromLatin1(name))->GetOldValue(),
                  persona->BasicProperty(QString::fromLatin1(name))->GetOldValue())
            << name;
    }
    EXPECT_EQ(back->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Peña, José"));
    // The calculated property isn't in the stream. "Rosario" can appear only if the linked city
    // was read with its own values.
    EXPECT_EQ(back->PropertyByName(QStringLiteral("CIUDAD_NOMBRE"))->GetDisplayText(), QStringLiteral("Rosario"));
    EXPECT_EQ(Prop<TLinkedObjectBagProperty>(*back, "REFERENCIA")->GetDisplayText(), QStringLiteral("Banco Nación"));
    EXPECT_EQ(Prop<TBinaryProperty>(*back, "FOTO")->Content, QByteArray("\xff\xd8\x00\x01 jpeg", 9));

    auto* familiares = Prop<TEmbededListProperty>(*back, "FAMILIARES");
    ASSERT_EQ(familiares->GetCount(), 1);
    TSystemObject* hijo = familiares->GetItem(0);
    EXPECT_EQ(hijo->Uuid, QStringLiteral("F1"));
    // Items must belong to the object that was read, not to the one that was written.
    EXPECT_EQ(hijo->Owner(), back.get());
    auto* documentos = Prop<TEmbededListProperty>(*hijo, "DOCUMENTOS");
    ASSERT_EQ(documentos->GetCount(), 1);
    EXPECT_EQ(documentos->GetItem(0)->BasicProperty(QStringLiteral("NUMERO"))->GetAsString(),
              QStringLiteral("40.123.456"));
    EXPECT_EQ(Prop<TLinkedObjectProperty>(*hijo, "PERSONA")->GetLinkedUuid(), QStringLiteral("P1"));

    auto* deducciones = Prop<TLinkedListProperty>(*back, "DEDUCCIONES");
    ASSERT_EQ(deducciones->GetCount(), 1);
    EXPECT_EQ(deducciones->GetItem(0)->BasicProperty(QStringLiteral("DESCRIPCION"))->GetAsString(),
              QStringLiteral("Cuota sindical"));
    // The earlier keys come back along with the items, so the copy still knows that X0 was there
    // and the list still counts as modified.
    EXPECT_EQ(deducciones->LoadedUuids, QStringList{QStringLiteral("X0")});
    EXPECT_TRUE(deducciones->IsModified());
    EXPECT_FALSE(back->HasAnyState());

    // written again, the copy gives the same bytes
    EXPECT_EQ(HexOf(Save(*back, true, true)), HexOf(bytes));
}

TEST(ObjectStream, ReferenceBackToTheListOwnerIsNotWrittenAgain) {
    auto persona = FullPersona();
    TSystemObject* hijo = Prop<TEmbededListProperty>(*persona, "FAMILIARES")->GetItem(0);
    auto* vuelta = Prop<TLinkedObjectProperty>(*hijo, "PERSONA");
    ASSERT_TRUE(vuelta->IsLoaded());
    // Even with linked objects on, the owner is written as its UUID alone. It is already being
    // written at that point, and writing it again from inside its own list would repeat without
    // end.
    EXPECT_EQ(HexOf(Block(*vuelta, false, true)), "02 00 00 00 50 31 00") << "UUID then byte 0";
    vuelta->SetLinkedUuid(QStringLiteral("P2"));
    vuelta->GetLinkedObject();
    const QByteArray other = Block(*vuelta, false, true);
    // The length takes four bytes and "P2" two, so offset 6 holds the byte that says whether an
    // object follows. From offset 7 the other person's own stream begins, with L on and O off like
    // the outer call.
    EXPECT_EQ(other.at(6), 1) << "another person is written whole";
    EXPECT_TRUE(other.mid(7).startsWith("So0001 L"));
    EXPECT_EQ(HexOf(Block(*vuelta, false, false)), "02 00 00 00 50 32 00") << "without L: no object";
}

TEST(ObjectStream, LinkedListItemsAreWrittenByKeyWithoutOldValues) {
    auto persona = FullPersona();
    auto* deducciones = Prop<TLinkedListProperty>(*persona, "DEDUCCIONES");
    // Reading across: one item, a byte 00, the key X1, then a count of 0, and last a count of 1
    // with the earlier key X0. The item's DESCRIPCION is not among the bytes.
    EXPECT_EQ(HexOf(Block(*deducciones, false)),
              "01 00 00 00 00 02 00 00 00 58 31 00 00 00 00 01 00 00 00 02 00 00 00 58 30");
    auto back = Make<TgPersona>();
    QByteArray bytes = Block(*deducciones, false);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    // Uses false for old values, as Block did above. Reading gives back an item with its key,
    // though none of its other values were in the block.
    back->PropertyByName(QStringLiteral("DEDUCCIONES"))->ReadFromStream(b, false, nullptr);
    auto* read = Prop<TLinkedListProperty>(*back, "DEDUCCIONES");
    ASSERT_EQ(read->GetCount(), 1);
    EXPECT_EQ(read->GetItem(0)->Uuid, QStringLiteral("X1"));
}

TEST(ObjectStream, CalculatedPropertiesAreNeverWritten) {
    auto persona = FullPersona();
    const QByteArray bytes = Save(*persona, false, false);
    EXPECT_FALSE(bytes.contains("CIUDAD_NOMBRE"));
    // record count: every property but the calculated one
    const int headerAndNames = 8 + 4 + 9 + 4 + 2;
    // The record count lies after 27 bytes: 8 of mark and flags, 4 + 9 for the length and letters
    // of "TgPersona", and 4 + 2 for the UUID "P1". Another class name or UUID in FullPersona would
    // move it.
    EXPECT_EQ(static_cast<int>(qFromLittleEndian<qint32>(bytes.constData() + headerAndNames)),
              persona->PropertyCount() - 1);
}

TEST(ObjectStream, WrongMagicOrClassIsRefusedAndTheObjectKept) {
    auto persona = FullPersona();
    const QByteArray bytes = Save(*persona, true, false);
    auto simple = SystemObjectFactory().Create<TgSimple>();
    simple->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("keep"));
    try {
        // The class name in the header is compared before any value is stored, which is why NOMBRE
        // still reads "keep" afterwards, although both classes have a property of that name.
        Load(*simple, bytes);
        FAIL() << "another class was read";
    } catch (const TStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La clase del archivo recibido es inválida."));
    }
    EXPECT_EQ(simple->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("keep"));
    QByteArray bad = bytes;
    // The class is right this time, so the broken first letter of the mark is what the reader must
    // refuse, with its own message.
    bad[0] = 'X';
    try {
        Load(*persona, bad);
        FAIL();
    } catch (const TStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("El formato del archivo no es válido."));
    }
}

// The size in each record lets the reader step over what it doesn't know, so a stream with extra
// or changed properties can still be read.
TEST(ObjectStream, UnknownRecordsAndRecordsOfAnotherKindAreSkipped) {
    auto o = SystemObjectFactory().Create<TgSimple>();
    // NOMBRE is placed last on purpose: it reads "q" only if both skipped records were passed over
    // by exactly their size.
    const QByteArray stream =
        Hex("53 6f 30 30 30 31 20 20 08 00 00 00 54 67 53 69 6d 70 6c 65 01 00 00 00 5a"
            "03 00 00 00"
            "04 00 00 00 4e 41 44 41 01 02 00 00 00 00 41"                      // NADA: unknown
            "06 00 00 00 45 53 54 41 44 4f 01 02 00 00 00 00 41"                // ESTADO as kind 1: skipped
            "06 00 00 00 4e 4f 4d 42 52 45 01 06 00 00 00 00 01 00 00 00 71");  // NOMBRE "q"
    // "D" differs both from the declared default and from the "A" in the stream, so a record read
    // by mistake would show.
    o->BasicProperty(QStringLiteral("ESTADO"))->SetAsString(QStringLiteral("D"));
    Load(*o, stream);
    EXPECT_EQ(o->Uuid, QStringLiteral("Z"));
    EXPECT_EQ(o->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("q"));
    EXPECT_EQ(o->BasicProperty(QStringLiteral("ESTADO"))->GetAsString(), QStringLiteral("D"));
}

// Every cut of a full stream, and damaged blocks, give the error and leave the object
// as it was: no half-read object is taken for a whole one.
TEST(ObjectStream, DamagedStreamLeavesTheObjectAsItWas) {
    TFakeGraphStore store;
    const QByteArray bytes = Save(*FullPersona(), true, true);
    auto target = Make<TgPersona>();
    target->InitNewObject();
    target->Uuid = QStringLiteral("ORIGINAL");
    target->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Sin cambios"));
    Prop<TEmbededListProperty>(*target, "FAMILIARES")->AddNew()->Uuid = QStringLiteral("F9");
    // Must follow all the edits above. It clears the modified mark, so that IsModified can later
    // reveal any trace of a failed load.
    target->AcceptChanges();

    // The same target serves for every damaged stream, so a change left by one failure would also
    // be seen in the following ones. The checks cover the UUID, a scalar, a list, a link and the
    // state marks.
    auto expectUnchanged = [&](const QByteArray& damaged, const std::string& what) {
        try {
            Load(*target, damaged);
            // ADD_FAILURE doesn't return, so the checks below still run and show what a wrongly
            // accepted stream did to the object.
            ADD_FAILURE() << "read without error: " << what;
        } catch (const TStreamError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(target->Uuid, QStringLiteral("ORIGINAL")) << what;
        EXPECT_EQ(target->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Sin cambios"))
            << what;
        auto* familiares = Prop<TEmbededListProperty>(*target, "FAMILIARES");
        ASSERT_EQ(familiares->GetCount(), 1) << what;
        EXPECT_EQ(familiares->GetItem(0)->Uuid, QStringLiteral("F9")) << what;
        // The full stream holds C1 here, so an empty link shows that nothing read before the error
        // was kept.
        EXPECT_EQ(Prop<TLinkedObjectProperty>(*target, "CIUDAD")->GetLinkedUuid(), QString()) << what;
        EXPECT_FALSE(target->IsModified()) << what;
        EXPECT_FALSE(target->HasAnyState()) << what;
    };
    // Cuts at every byte up to 200, where the header and first records lie, then at every seventh
    // to keep the test short. The full length is left out, as that stream is valid.
    for (int cut = 0; cut < bytes.size(); cut += (cut < 200 ? 1 : 7))
        expectUnchanged(bytes.left(cut), "cut at " + std::to_string(cut));

    QByteArray lying = bytes;
    // The pattern is 11 bytes: length, name and kind of a NOMBRE record. The replacement adds ff
    // ff ff 7f, so the reader finds a size of 2147483647 where the true one stood. Explicit
    // lengths are needed because of the zero bytes.
    lying.replace(QByteArray("\x06\x00\x00\x00NOMBRE\x01", 11),
                  QByteArray("\x06\x00\x00\x00NOMBRE\x01\xff\xff\xff\x7f", 15));
    // Trimmed to the original length, since the inserted bytes made the stream longer.
    expectUnchanged(lying.left(bytes.size()), "a size beyond the data");
    // a block longer than its kind reads
    QByteArray longer =
        Hex("53 6f 30 30 30 31 20 20 0a 00 00 00 54 67 50 65 72 73 6f 6e 61 01 00 00 00 5a 01 00 00 00"
            "06 00 00 00 4c 45 47 41 4a 4f 00 07 00 00 00 00 01 00 00 00 ff ff");
    expectUnchanged(longer, "a block with bytes left over");
}

// An empty source can't even supply the four length bytes. In the second case the length is there
// but announces 2147483647 bytes with one present, and this must raise the error too instead of
// returning a short result.
TEST(ObjectStream, TruncatedReadIsAnErrorNotSilence) {
    QByteArray empty;
    QBuffer b(&empty);
    b.open(QIODevice::ReadOnly);
    EXPECT_THROW(StreamReadBytes(b), TStreamError);
    QByteArray huge = Hex("ff ff ff 7f 01");
    QBuffer h(&huge);
    h.open(QIODevice::ReadOnly);
    EXPECT_THROW(StreamReadBytes(h), TStreamError) << "a length beyond the data is not trusted";
}

}  // namespace
}  // namespace tarvelo::test
