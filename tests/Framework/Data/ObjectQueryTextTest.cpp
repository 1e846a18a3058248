// The statement an object query builds and how a result row fills the objects
// (no database: the rows are given).
#include <gtest/gtest.h>

#include "Framework/Core/GraphModel.h"
#include "Framework/Data/ObjectQuery.h"
#include "support/TestText.h"

namespace tarvelo::test {
namespace {

// The aliases count like spreadsheet columns, with an underscore at the end. There is no zero
// digit: after Z_ (25) comes AA_ (26), not BA_, so 0 to 25 take one letter, 26 to 701 take two and
// 702 to 18277 take three.
TEST(ObjectQueryText, AliasesInRegistrationOrder) {
    // The pairs sit on both sides of each change of length and of first letter. For 675, taking
    // off the 26 one-letter names leaves 649, which is 24 * 26 + 25, hence Y and Z.
    const std::vector<std::pair<int, QString>> cases = {{0, "A_"},
                                                        {1, "B_"},
                                                        {25, "Z_"},
                                                        {26, "AA_"},
                                                        {51, "AZ_"},
                                                        {52, "BA_"},
                                                        {675, "YZ_"},
                                                        // past ZZ_ the aliases go on as identifiers
                                                        {701, "ZZ_"},
                                                        {702, "AAA_"},
                                                        {703, "AAB_"},
                                                        {18277, "ZZZ_"}};
    for (const auto& [n, alias] : cases) EXPECT_EQ(S(TSystemObjectQuery::AliasOf(n)), S(alias)) << n;
}

// With no references there is nothing to join, and the columns are the key as F0 and then the
// properties in order. The prefix SELF. becomes the root alias A_, in the condition as well as in
// the order.
TEST(ObjectQueryText, SelectOfAClassWithoutReferences) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgCiudad"), 1);
    EXPECT_EQ(
        S(q.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QString())),
        "SELECT A_.UUID F0,A_.\"NOMBRE\" F1,A_.\"CODIGO\" F2,A_.\"ESTADO\" F3 FROM G_CIUDADES A_  \rWHERE A_.ESTADO <> 'D' ");
    EXPECT_EQ(
        S(q.SelectText(QString(), QStringLiteral("SELF.NOMBRE DESC"))),
        "SELECT A_.UUID F0,A_.\"NOMBRE\" F1,A_.\"CODIGO\" F2,A_.\"ESTADO\" F3 FROM G_CIUDADES A_  \rORDER BY A_.NOMBRE DESC");
    // The count keeps the FROM and the rewritten condition of the select but drops the column
    // list.
    EXPECT_EQ(S(q.CountText(QStringLiteral("SELF.CODIGO = 1"))),
              "SELECT COUNT(*) FROM G_CIUDADES A_  \rWHERE A_.CODIGO = 1");
}

// The row's own reference key is selected and its table joined, but at depth 0 no B_ column is
// read. No order is passed in, so the ORDER BY comes from the ORDEN column of the class; TgCiudad,
// which has none, got no ORDER BY above.
TEST(ObjectQueryText, JoinsEveryReferenceAndOrdersByOrden) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgFamiliar"), 0);
    EXPECT_EQ(S(q.SelectText(QString(), QString())),
              "SELECT A_.UUID F0,A_.\"PERSONA\" F1,A_.\"NOMBRE\" F2,A_.\"ORDEN\" F3,A_.\"ESTADO\" F4 "
              "FROM G_FAMILIARES A_ \rLEFT JOIN G_PERSONAS B_ ON (A_.PERSONA= B_.UUID)  \rORDER BY A_.ORDEN");
}

// Joins are told apart by the property that refers, not by the class referred to: ORIGEN takes B_
// and DESTINO takes C_, though both are G_CIUDADES. The columns of a reference follow its key at
// once, so the key is read twice, as A_."ORIGEN" F1 and as B_.UUID F2.
TEST(ObjectQueryText, TwoReferencesToOneClassGetTwoAliases) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgViaje"), 1);
    const QString sql = q.SelectText(QStringLiteral("ORIGEN.NOMBRE LIKE 'A%' AND DESTINO.CODIGO = 2"), QString());
    EXPECT_EQ(
        S(sql),
        "SELECT A_.UUID F0,A_.\"ORIGEN\" F1,B_.UUID F2,B_.\"NOMBRE\" F3,B_.\"CODIGO\" F4,B_.\"ESTADO\" F5,"
        "A_.\"DESTINO\" F6,C_.UUID F7,C_.\"NOMBRE\" F8,C_.\"CODIGO\" F9,C_.\"ESTADO\" F10,"
        "A_.\"FECHA\" F11,A_.\"KM\" F12,A_.\"ESTADO\" F13 "
        "FROM G_VIAJES A_ \rLEFT JOIN G_CIUDADES B_ ON (A_.ORIGEN= B_.UUID) \rLEFT JOIN G_CIUDADES C_ ON (A_.DESTINO= C_.UUID)  "
        "\rWHERE B_.NOMBRE LIKE 'A%' AND C_.CODIGO = 2");
}

// A path is replaced by the alias of the object it leads to, but text between quotes must pass
// unchanged, even when it reads like a path.
TEST(ObjectQueryText, ConditionRewritingLeavesLiteralsAlone) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    // A bag joins one table for each class it can point to, so the single property REFERENCIA uses
    // two aliases. The letter after it in a path picks one: C gives the city C_, B gives the bank
    // D_.
    q.SelectClass(QStringLiteral("TgPersona"), 1);
    // A_ person, B_ its city, C_ and D_ the bag's city and bank
    struct Case {
        QString in, out;
    };
    // In the last case the doubled quote stands for a quote inside the literal, so the literal
    // ends only at the final quote and the words between are plain text.
    const std::vector<Case> cases = {
        {"CIUDAD.NOMBRE LIKE 'A%' AND SELF.ESTADO <> 'D'", "B_.NOMBRE LIKE 'A%' AND A_.ESTADO <> 'D'"},
        {"REFERENCIA.B.SIGLA = 'BNA'", "D_.SIGLA = 'BNA'"},
        {"REFERENCIA.C.NOMBRE = SELF.NOMBRE", "C_.NOMBRE = A_.NOMBRE"},
        {"SELF.NOMBRE = 'SELF.NOMBRE and CIUDAD.X'", "A_.NOMBRE = 'SELF.NOMBRE and CIUDAD.X'"},
        {"SELF.NOMBRE = '''; DELETE FROM G_PERSONAS; --'", "A_.NOMBRE = '''; DELETE FROM G_PERSONAS; --'"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(q.RewriteCondition(c.in)), S(c.out)) << S(c.in);
    TgPersona* p = static_cast<TgPersona*>(q.Object());
    EXPECT_EQ(S(q.GetAlias(p)), "A_");
    EXPECT_EQ(S(q.GetAlias(Prop<TLinkedObjectProperty>(*p, "CIUDAD")->LinkedObject())), "B_");
    // This is a TgCiudad like the one behind B_, yet it does not share that alias: objects are
    // matched by instance, not by class. A_ to D_ are taken, so it gets number 4, E_.
    TgCiudad stranger;
    EXPECT_EQ(S(q.GetAlias(&stranger)), "E_") << "an object the query does not know gets the next alias";
}

// A class whose selected filter gives the WHERE alone.
class TgFiltrada : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgFiltrada, TSystemObject)
public:
    // NOMBRE has to be added before the filter, because the filter parameter looks it up by name
    // and dereferences the result.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("G_FILTRADA");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        TSystemObjectFilter* f = Filters().AddFilter(QStringLiteral("General"));
        TBasicProperty* value = static_cast<TBasicProperty*>(
            f->AddEqualParam(*PropertyByName(QStringLiteral("NOMBRE")), QString(), true)->GetProperty(0));
        value->SetAsString(QStringLiteral("x"));
        Filters().Select(0);
    }
};

// The query is built on an existing object, whose selected filter then takes part in the
// statement. The value x is written as 'X' because it is compared with UPPER(A_.NOMBRE).
TEST(ObjectQueryText, FilterFragmentAloneBecomesTheWhere) {
    TgFiltrada* o = new TgFiltrada();
    o->Create(nullptr);
    TSystemObjectPtr owned(o);
    TSystemObjectQuery q(o);
    q.SelectClass(QStringLiteral("TgFiltrada"), 1);
    EXPECT_EQ(S(q.SelectText(QString(), QString())),
              "SELECT A_.UUID F0,A_.\"NOMBRE\" F1 FROM G_FILTRADA A_  \rWHERE UPPER(A_.NOMBRE)  = 'X'");
    // The caller's condition goes in parentheses before the filter is added with AND; without them
    // an OR in the condition would let rows past the filter.
    EXPECT_EQ(
        S(q.SelectText(QStringLiteral("SELF.NOMBRE IS NOT NULL"), QString())),
        "SELECT A_.UUID F0,A_.\"NOMBRE\" F1 FROM G_FILTRADA A_  \rWHERE (A_.NOMBRE IS NOT NULL) AND UPPER(A_.NOMBRE)  = 'X'");
}

// Column values of a TgViaje row at depth 1 (see the SELECT above).
TQueryRow ViajeRow(const char* uuid, const TValue& origen, const char* origenNombre, const TValue& destino) {
    TQueryRow row(14);
    row[0] = TValue(uuid);
    row[1] = origen;
    row[2] = origen;
    if (origenNombre) row[3] = TValue(origenNombre);
    row[4] = TValue(3);
    row[5] = TValue("A");
    row[6] = destino;
    row[7] = destino;
    row[11] = TValue::FromDateTime(EncodeDate(2024, 5, 2));
    row[12] = TValue(12.5);
    row[13] = TValue("A");
    return row;
}

TEST(ObjectQueryRows, EachRowFillsTheObjectAndItsReferences) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgViaje"), 1);
    ASSERT_EQ(q.FieldCount(), 14);
    EXPECT_TRUE(q.Eof());
    q.Next();  // nothing to walk
    EXPECT_TRUE(q.Eof());

    TQueryResult rows;
    rows.push_back(ViajeRow("V1", TValue("C1"), "Rosario", TValue()));
    rows.push_back(ViajeRow("V2", TValue(), nullptr, TValue("C2")));
    // Giving the result already loads the first row, so the checks below need no Next() before
    // them.
    q.SetResult(std::move(rows));
    // The query refills this one object for each row. The pointers taken here therefore stay good
    // across Next(), but the values they show are replaced.
    auto* viaje = static_cast<TgViaje*>(q.Object());
    auto* origen = Prop<TLinkedObjectProperty>(*viaje, "ORIGEN");
    auto* destino = Prop<TLinkedObjectProperty>(*viaje, "DESTINO");
    int changes = 0;
    // The handler is set after the first row was loaded, so the count covers only what the moves
    // below do.
    viaje->OnChange = [&](TSystemObject*) { ++changes; };

    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(S(viaje->Uuid), "V1");
    EXPECT_FALSE(viaje->IsNew);
    EXPECT_TRUE(origen->IsLoaded()) << "its columns came with the row";
    EXPECT_EQ(S(origen->GetDisplayText()), "Rosario");
    EXPECT_EQ(S(destino->GetLinkedUuid()), "");
    EXPECT_EQ(viaje->BasicProperty(QStringLiteral("KM"))->GetAsFloat(), 12.5);
    EXPECT_EQ(viaje->BasicProperty(QStringLiteral("FECHA"))->GetAsDate(), EncodeDate(2024, 5, 2));
    EXPECT_FALSE(viaje->IsModified()) << "a row read is unmodified";
    EXPECT_FALSE(origen->LinkedObject()->IsModified());

    q.Next();
    EXPECT_EQ(S(viaje->Uuid), "V2");
    EXPECT_EQ(S(origen->GetLinkedUuid()), "") << "a NULL reference empties the property even after one with a value";
    EXPECT_EQ(S(origen->GetDisplayText()), "");
    EXPECT_EQ(S(destino->GetLinkedUuid()), "C2");
    EXPECT_FALSE(viaje->IsModified());
    EXPECT_EQ(changes, 0) << "loading a row fires no change events";
    EXPECT_FALSE(viaje->HasAnyState());

    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(S(viaje->Uuid), "V2") << "past the last row the object keeps the last one";
}

TEST(ObjectQueryRows, DepthZeroKeepsOnlyTheKey) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgViaje"), 0);
    // The 14 columns of depth 1 lose the four of each joined city: 14 - 2 * 4 = 6.
    ASSERT_EQ(q.FieldCount(), 6);
    EXPECT_TRUE(q.SelectText(QString(), QString()).contains(QStringLiteral("LEFT JOIN G_CIUDADES B_")))
        << "the referenced tables are joined without columns";
    TQueryRow row(6);
    row[0] = TValue("V1");
    row[1] = TValue("C1");
    row[2] = TValue("C2");
    q.SetResult({row});
    auto* origen = Prop<TLinkedObjectProperty>(*q.Object(), "ORIGEN");
    // The key is known from the row although the object behind it is not loaded, so asking for the
    // key needs no read.
    EXPECT_FALSE(origen->IsLoaded()) << "read on first use";
    EXPECT_EQ(S(origen->GetLinkedUuid()), "C1");
    EXPECT_FALSE(origen->IsModified());
}

TEST(ObjectQueryRows, BagTargetFollowsTheRowsSelector) {
    RegisterGraphModel();
    TSystemObjectQuery q;
    q.SelectClass(QStringLiteral("TgPersona"), 1);
    TgPersona* p = static_cast<TgPersona*>(q.Object());
    // find the columns of TIPO_REF, REFERENCIA and the bank's DENOMINACION
    const QString sql = q.SelectText(QString(), QString());
    // Reads the number that follows the given text, up to the next comma: for A_."TIPO_REF" F5, it
    // would give 5. The text must be in the statement and must not name the last column, which is
    // followed by FROM instead of a comma.
    auto column = [&](const QString& text) {
        const int at = sql.indexOf(text);
        return sql.mid(at + text.size(), sql.indexOf(QChar(','), at) - at - text.size()).toInt();
    };
    const int tipo = column(QStringLiteral("A_.\"TIPO_REF\" F"));
    const int ref = column(QStringLiteral("A_.\"REFERENCIA\" F"));
    const int denominacion = column(QStringLiteral("D_.\"DENOMINACION\" F"));
    TQueryRow row(q.FieldCount());
    row[0] = TValue("P1");
    // The selector B makes the bag take its text from the D_ columns; those of the city alias C_
    // stay unfilled in this row.
    row[tipo] = TValue("B");
    row[ref] = TValue("B7");
    row[denominacion] = TValue("Banco Galicia");
    q.SetResult({row});
    auto* bag = Prop<TLinkedObjectBagProperty>(*p, "REFERENCIA");
    EXPECT_TRUE(bag->IsLoaded());
    EXPECT_EQ(S(bag->GetLinkedUuid()), "B7");
    EXPECT_EQ(S(bag->GetDisplayText()), "Banco Galicia");
    EXPECT_FALSE(bag->IsModified());
}

}  // namespace
}  // namespace tarvelo::test
