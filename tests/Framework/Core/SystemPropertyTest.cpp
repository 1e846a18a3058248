/*
 * Exercises the typed properties of a system object: what their declaration gives them, how a
 * value is compared with its old value, and the texts, SQL literals, notifications and control
 * colours that follow from it. The fixture creates a new object through the factory, and the tests
 * fetch its properties by name, write values and read back the results. Objects of one class share
 * their declarations until one of them changes its own, so several tests create a second object to
 * see that nothing reached it. Many checks are tables of cases; two tests replay strings of step
 * letters, where the order of the letters is what is being tested.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreTestClasses.h"
#include "Framework/Core/ObjectFactory.h"
#include "Platform/Base/FormatSettings.h"

using namespace tarvelo;
using tarvelo::test::TTodosLosTipos;

namespace {

// Stands in for an edit-frame control: records what the property asks of it.
struct TRecordingControl : IPropertyControl {
    // Both colours hold the last value pushed, so a test sees the final state and not how often it
    // was set.
    quint32 color = 0, font = 0;
    bool readOnly = false;
    // Counted, not flagged, so that a test can tell a second refresh from the first.
    int refreshes = 0, labelRefreshes = 0;
    void SetControlColor(quint32 rgb) override { color = rgb; }
    void SetControlFontColor(quint32 rgb) override { font = rgb; }
    void SetControlReadOnly(bool flag) override { readOnly = flag; }
    void RefreshFromProperty() override { ++refreshes; }
    void RefreshLabel() override { ++labelRefreshes; }
};

// GoogleTest builds a new fixture for each test, so handlers, state flags and changed declarations
// left on obj by one test do not reach the next.
class Properties : public ::testing::Test {
protected:
    std::unique_ptr<TTodosLosTipos> obj = SystemObjectFactory().Create<TTodosLosTipos>();
    // The property belongs to obj, so the pointer must not be used once obj is replaced. The test
    // of text shapes replaces obj in its loop and therefore asks for the property again in each
    // round.
    TBasicProperty* P(const char* name) { return obj->BasicProperty(name); }
};

// The SQL literal a text property writes for `text`.
QString SqlTextOf(TBasicProperty& p, const char* text) {
    // The value is kept here and put back after the literal is read, so the probe can run on a
    // property in the middle of a test without leaving its own text behind.
    const TValue before = p.GetValue();
    p.SetAsString(QString::fromLatin1(text));
    const QString sql = p.GetSqlValue();
    p.SetValue(before);
    return sql;
}

TEST_F(Properties, DeclarationSetsKindsDefaultsAndOrder) {
    // The position in this table is the property's index: the loop compares entry i with
    // PropertyByIndex(i), so a reordered declaration fails here even when kinds and names are
    // right.
    const struct {
        const char* name;
        TSystemPropertyKind kind;
        TAlignment alignment;
    } expected[] = {
        {"CANTIDAD", pkInteger, TAlignment::Right},  {"CODIGO", pkString, TAlignment::Left},
        {"IMPORTE", pkDouble, TAlignment::Right},    {"ACTIVO", pkBoolean, TAlignment::Left},
        {"FECHA_INGRESO", pkDate, TAlignment::Left}, {"MOMENTO", pkDateTime, TAlignment::Left},
        {"NOTAS", pkMemo, TAlignment::Left},         {"ESTADO", pkStringCode, TAlignment::Left},
        {"HORA", pkTime, TAlignment::Right},         {"FOTO", pkImage, TAlignment::Left},
        {"DATOS", pkBinary, TAlignment::Left},       {"DESCRIPCION", pkString, TAlignment::Left},
    };
    // An ASSERT, because a wrong count must stop the test: an index past the end gives nullptr,
    // and the loop reads through the pointer without checking it.
    ASSERT_EQ(obj->PropertyCount(), 12);
    for (int i = 0; i < 12; ++i) {
        TSystemProperty* p = obj->PropertyByIndex(i);
        EXPECT_EQ(p->Name, expected[i].name);
        EXPECT_EQ(p->Kind, expected[i].kind) << p->Name.toStdString();
        EXPECT_EQ(p->Alignment, expected[i].alignment) << p->Name.toStdString();
    }
    // The indexes just outside the range, 12 and -1, give nullptr.
    EXPECT_EQ(obj->PropertyByIndex(12), nullptr);
    EXPECT_EQ(obj->PropertyByIndex(-1), nullptr);
    EXPECT_TRUE(P("CANTIDAD")->IsNull());  // 2147483647 means no default
    EXPECT_EQ(P("ACTIVO")->GetValue(), TValue(true));
    EXPECT_EQ(P("ESTADO")->GetAsString(), "A");
    EXPECT_EQ(P("ESTADO")->Size(), 1);
    EXPECT_EQ(P("CODIGO")->Size(), 10);
    EXPECT_FALSE(obj->PropertyByName("FOTO")->Visible);
    EXPECT_FALSE(obj->PropertyByName("ESTADO")->Visible);
    EXPECT_TRUE(obj->PropertyByName("CODIGO")->Required);
    // Lookup by name ignores case and must return the same property, not an equal one. An unknown
    // name gives nullptr.
    EXPECT_EQ(obj->PropertyByName("estado"), obj->PropertyByName("ESTADO"));
    EXPECT_EQ(obj->PropertyByName("NO_EXISTE"), nullptr);
}

TEST_F(Properties, ModificationCompareOldAndNewValues) {
    TBasicProperty* p = P("CANTIDAD");
    // NULL differs from 0 and from a text but equals NULL, while 5 and 5.0 are the same number in
    // spite of their types.
    const struct {
        TValue old, now;
        bool modified;
    } cases[] = {
        {TValue(5), TValue(5), false},     {TValue(), TValue(0), true},     {TValue("x"), TValue(), true},
        {TValue(), TValue(), false},       {TValue(5), TValue(5.0), false}, {TValue(5), TValue(6), true},
        {TValue("abc"), TValue(3), false},  // a comparison that fails is no change
    };
    for (const auto& c : cases) {
        p->SetOldValue(c.old);
        p->SetRawValue(c.now);
        EXPECT_EQ(p->IsModified(), c.modified)
            << c.old.AsString().toStdString() << " -> " << c.now.AsString().toStdString();
    }
    p->SetRawValue(TValue(1));
    p->SetOldValue(TValue(1));
    // Both values are 1, so the comparison alone would say unmodified. The handler's answer takes
    // its place.
    p->SetOnIsModified([](const TSystemProperty*) { return true; });
    EXPECT_TRUE(p->IsModified());
}

// The objects of a class share their properties' declarations until one object changes
// its own; the old value is what it was, whatever the value did since.
TEST_F(Properties, ADeclarationChangedOnOneObjectLeavesTheOthersAsDeclared) {
    auto other = SystemObjectFactory().Create<TTodosLosTipos>();
    auto* mine = P("CODIGO");
    auto* theirs = other->BasicProperty("CODIGO");
    // Compares addresses, not contents: before any change both objects must point at the very same
    // declaration.
    EXPECT_EQ(&mine->Decl(), &theirs->Decl()) << "equal declarations are held once";
    mine->SetCaption(QStringLiteral("Código interno"));
    mine->SetSize(4);
    mine->SetDefaultValue(TValue("X"));
    mine->SetColumnIndex(3);
    mine->AddDependant(QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(mine->GetCaption(), QStringLiteral("Código interno"));
    EXPECT_EQ(theirs->GetCaption(), QStringLiteral("CODIGO"));
    EXPECT_EQ(theirs->Size(), 10);
    EXPECT_TRUE(theirs->DefaultValue().IsNull());
    EXPECT_EQ(theirs->ColumnIndex(), -1);
    EXPECT_TRUE(theirs->Dependants().isEmpty());
    // Created after the changes, so a size of 10 here shows that SetSize(4) went to a declaration
    // of mine's own and not to the one new objects start from.
    auto third = SystemObjectFactory().Create<TTodosLosTipos>();
    EXPECT_EQ(third->BasicProperty("CODIGO")->Size(), 10) << "a new object gets the class's declaration";
    // The size limits the text written to SQL: with size 4 the seven letters are cut to ABCD,
    // while the other object still has size 10 and writes them whole.
    EXPECT_EQ(SqlTextOf(*mine, "ABCDEFG"), QStringLiteral("'ABCD'"));
    EXPECT_EQ(SqlTextOf(*theirs, "ABCDEFG"), QStringLiteral("'ABCDEFG'"));
}

// A property's rare part (handlers, an error text, a kept old value) and its declaration
// share one word: each keeps what it was given whatever the other did meanwhile.
TEST_F(Properties, ADeclarationChangedWhileTheRarePartComesAndGoesStaysThePropertys) {
    // The orders matter more than the letters. HC changes the declaration while a handler is
    // present, CH adds the handler afterwards, and CHh takes it away again; the caption must
    // survive all three.
    const char* cases[] = {
        // H handler set, h handler removed, E error text, e error text cleared, C new caption,
        // Z new size, K an old value kept apart, A changes accepted
        "HC", "CH", "HCh", "CHh", "HCZh", "EHCeZh", "CEHeCh", "KC", "CKA", "HKCZhA", "HhHhC", "C",
    };
    for (const char* steps : cases) {
        SCOPED_TRACE(steps);
        auto o = SystemObjectFactory().Create<TTodosLosTipos>();
        auto* codigo = o->BasicProperty("CODIGO");
        // The number of captions set becomes part of the caption text, so the last one can be told
        // from the earlier ones: CEHeCh must end with "Código 2".
        int changes = 0, captions = 0;
        bool handler = false;
        QString error;
        // The size the class declares for CODIGO, expected to remain in the cases without a Z
        // step.
        int size = 10;
        for (const char* step = steps; *step; ++step) {
            switch (*step) {
                case 'H':
                    codigo->SetOnChange([&](TSystemProperty*) { ++changes; });
                    handler = true;
                    break;
                case 'h':
                    codigo->SetOnChange(nullptr);
                    handler = false;
                    break;
                case 'E':
                    error = QStringLiteral("Falta el código");
                    codigo->SetErrorText(error);
                    break;
                case 'e':
                    error.clear();
                    codigo->SetErrorText(error);
                    break;
                case 'C': codigo->SetCaption(QStringLiteral("Código %1").arg(++captions)); break;
                case 'Z': codigo->SetSize(size = 4); break;
                case 'K':
                    // The value A1 and the old value Z9 differ on purpose, so the old value cannot
                    // be derived from the value and has to be stored apart.
                    codigo->SetAsString(QStringLiteral("A1"));
                    codigo->SetOldValue(TValue("Z9"));
                    break;
                case 'A': o->AcceptChanges(); break;
            }
        }
        EXPECT_EQ(codigo->GetCaption(),
                  captions ? QStringLiteral("Código %1").arg(captions) : QStringLiteral("CODIGO"));
        EXPECT_EQ(codigo->Size(), size);
        EXPECT_EQ(codigo->ErrorMessage(), error);
        EXPECT_EQ(static_cast<bool>(codigo->OnChange()), handler);
        // The K step writes a text too, and in HKCZhA it does so while the handler is set, so the
        // count may already be above zero. Only the difference made by the next write is checked.
        const int before = changes;
        codigo->SetAsString(QStringLiteral("B2"));
        EXPECT_EQ(changes - before, handler ? 1 : 0);
        EXPECT_TRUE(codigo->Required);
        // a declaration of its own is held once, by this property alone
        if (!codigo->Decl().immortal) {
            // The count is checked just for declarations not marked immortal. A count of 1 means
            // that the steps left no second holder behind.
            EXPECT_EQ(codigo->Decl().ref.loadRelaxed(), 1);
        }
        // the class's objects still start from what the class declares
        auto other = SystemObjectFactory().Create<TTodosLosTipos>();
        EXPECT_EQ(other->BasicProperty("CODIGO")->GetCaption(), QStringLiteral("CODIGO"));
        EXPECT_EQ(other->BasicProperty("CODIGO")->Size(), 10);
        EXPECT_TRUE(other->BasicProperty("CODIGO")->ErrorMessage().isEmpty());
        EXPECT_FALSE(other->BasicProperty("CODIGO")->OnChange());
    }
}

TEST_F(Properties, TheOldValueStaysWhatItWasWhateverTheValueDoes) {
    // Traced for NSAS: the new object starts at true, S makes it false, A takes false as the old
    // value, and S returns to true. The old value is then false and the property is modified.
    const struct {
        const char* steps;  // N new object, A accept, S set value, D new default, O set old to NULL
        TValue old;
        bool modified;
    } cases[] = {
        {"N", TValue(true), false},  // ACTIVO declares true
        {"NS", TValue(true), true},     {"NSA", TValue(false), false},
        {"NSAS", TValue(false), true},  // the accepted false stays the old value
        {"NSD", TValue(true), true},    // a new default does not move the old value
        {"NSAD", TValue(false), false}, {"NO", TValue(), true},
        {"NOA", TValue(true), false},
    };
    for (const auto& c : cases) {
        auto o = SystemObjectFactory().Create<TTodosLosTipos>();
        auto* activo = o->BasicProperty("ACTIVO");
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'N': o->InitNewObject(); break;
                case 'A': o->AcceptChanges(); break;
                // A toggle, so that an S step changes the value whatever it was before.
                case 'S': activo->SetAsBoolean(!activo->GetAsBoolean()); break;
                // The new default is the opposite of the declared one. If it moved the old value,
                // NSD would read false where the table expects true.
                case 'D': activo->SetDefaultValue(TValue(false)); break;
                case 'O': activo->SetOldValue(TValue()); break;
            }
        }
        // The type is checked apart from the value, so that a match does not depend on how
        // strictly equality treats types.
        EXPECT_EQ(activo->OldValue().Type(), c.old.Type()) << c.steps;
        EXPECT_EQ(activo->OldValue(), c.old) << c.steps;
        EXPECT_EQ(activo->IsModified(), c.modified) << c.steps;
    }
    // a kept old value handed back to itself stays
    auto* codigo = P("CODIGO");
    codigo->SetAsString(QStringLiteral("A1"));
    obj->AcceptChanges();
    codigo->SetAsString(QStringLiteral("B2"));
    codigo->SetOldValue(codigo->OldValue());
    EXPECT_EQ(codigo->OldValue(), TValue("A1"));
    EXPECT_TRUE(codigo->IsModified());
}

TEST_F(Properties, AValueKeepsItsTypeAndContentsWhateverThePropertyHeldBefore) {
    // every type after every type on one property: a text after a number, a number
    // after a text, NULL between them; the old value kept from each
    const TValue values[] = {TValue(),
                             TValue(qint64(-7)),
                             TValue(2.5),
                             TValue(true),
                             TValue::FromDateTime(45351.75),
                             TValue("Año 2024"),
                             TValue(""),
                             TValue(qint64(1) << 40),
                             TValue(false)};
    // Nine values against nine give 81 ordered pairs, including each value followed by itself. A
    // new object per pair keeps one pair's storage from influencing the next. One of the values, 1
    // shifted left by 40, does not fit in 32 bits.
    for (const TValue& first : values) {
        for (const TValue& second : values) {
            auto o = SystemObjectFactory().Create<TTodosLosTipos>();
            TBasicProperty* p = o->BasicProperty("DESCRIPCION");
            p->SetValue(first);
            o->AcceptChanges();
            p->SetValue(second);
            const std::string label = first.AsString().toStdString() + " -> " + second.AsString().toStdString();
            EXPECT_EQ(p->Value().Type(), second.Type()) << label;
            EXPECT_EQ(p->GetValue().AsString(), second.AsString()) << label;
            EXPECT_EQ(p->OldValue().Type(), first.Type()) << label;
            EXPECT_EQ(p->GetOldValue().AsString(), first.AsString()) << label;
            // Read before AcceptChanges, since afterwards the property is expected to be
            // unmodified in all cases.
            const bool modified = p->IsModified();  // text against a number compares as no change
            o->AcceptChanges();
            // A pair that compares as equal, such as a text against a number, counts as no change,
            // so the type of its old value after accepting is left open here.
            if (modified) {
                EXPECT_EQ(p->OldValue().Type(), second.Type()) << label;
            }
            EXPECT_FALSE(p->IsModified()) << label;
        }
    }
}

TEST_F(Properties, TextsOfEveryShapeAreKeptReadAndLetGoUnchanged) {
    // a property keeps most texts as the text's own shared data: every shape of text
    // must come back as it went in, stay out of its caller's later changes, and be let go
    static const char16_t raw[] = u"crudo sin fin";
    // The lengths 65535 and 65536 lie on the two sides of what a 16-bit count can hold, and 100000
    // is well beyond it.
    const struct {
        const char* label;
        std::function<QString()> make;
        bool heap;  // its own block, held by nobody else
    } cases[] = {
        {"nulo", [] { return QString(); }, false},
        {"vacio", [] { return QString(QLatin1String("")); }, false},
        {"literal", [] { return QStringLiteral("Activo"); }, false},
        {"crudo", [] { return QString::fromRawData(reinterpret_cast<const QChar*>(raw), 5); }, false},
        {"con NUL", [] { return QStringView(u"a\0b", 3).toString(); }, true},
        {"eñe", [] { return QString::fromUtf8("Peña, Ñandú"); }, true},
        {"desplazado",
         [] {
             QString s = QString::fromUtf8("xxxResto de un texto");
             s.remove(0, 3);  // its characters no longer start its block
             return s;
         },
         true},
        {"65535", [] { return QString(65535, QChar('y')); }, true},
        {"65536 y ñ", [] { return QString(65535, QChar('z')) + QChar(0xF1); }, true},
        {"100000", [] { return QString(100000, QChar('m')); }, true},
    };
    for (const auto& c : cases) {
        QString given = c.make();
        // Built from the characters, so it shares no data with given and does not disturb the
        // reference check at the end. Null is treated apart because a null text and an empty one
        // are different results and the test checks which comes back.
        const QString expected = given.isNull() ? QString() : QString(given.constData(), given.size());
        {
            // Declared in the inner block so that it is destroyed at its end, together with the
            // reference its properties may take in AssignFrom.
            auto other = SystemObjectFactory().Create<TTodosLosTipos>();
            TBasicProperty* p = P("DESCRIPCION");
            p->SetAsString(given);
            EXPECT_EQ(p->GetAsString(), expected) << c.label;
            EXPECT_EQ(p->GetAsString().isNull(), given.isNull()) << c.label;
            EXPECT_EQ(p->Value(), TValue(expected)) << c.label;
            {
                // The alias shares its data with given, and append makes it take a copy of its
                // own. The property's text must not gain the exclamation mark.
                QString alias = given;
                alias.append(QStringLiteral("!"));
            }
            EXPECT_EQ(p->GetAsString(), expected) << c.label;
            obj->AcceptChanges();
            EXPECT_FALSE(p->IsModified()) << c.label;
            // From here on the first text lives in the property only as its old value, which the
            // copy to the other object must carry along as well.
            p->SetAsString(QStringLiteral("otro"));
            EXPECT_EQ(p->GetOldValue().AsString(), expected) << c.label;
            other->AssignFrom(*obj, true, false);
            EXPECT_EQ(other->BasicProperty("DESCRIPCION")->GetOldValue().AsString(), expected) << c.label;
            p->SetAsString(given);  // the same text again
            EXPECT_FALSE(p->IsModified()) << c.label;
            p->SetAsInteger(3);  // a number after a text
            EXPECT_EQ(p->GetAsInteger(), 3) << c.label;
            p->SetAsString(given);
            EXPECT_EQ(p->GetAsString(), expected) << c.label;
        }
        // Assigning the new object destroys the previous one, which has to happen before the check
        // below, as its properties may still hold the text.
        obj = SystemObjectFactory().Create<TTodosLosTipos>();
        // every reference the properties took went with them
        if (c.heap) {
            // isDetached is true when given is the sole holder of its block, so a reference that
            // was not released shows up here. The cases that are not marked heap do not own such a
            // block and are skipped.
            EXPECT_TRUE(given.isDetached()) << c.label;
        }
        EXPECT_EQ(given, expected) << c.label;
    }
}

// The stored type decides what a reader returns: a reader that does not accept that type gives a
// neutral value such as 0 and does not convert.
TEST_F(Properties, TypedReadersFollowTheValueTag) {
    TBasicProperty* p = P("IMPORTE");
    p->SetAsFloat(2.5);
    EXPECT_EQ(p->GetAsInteger(), 2);  // halves to the even neighbour
    p->SetAsFloat(3.5);
    EXPECT_EQ(p->GetAsInteger(), 4);
    p->SetAsFloat(-2.5);
    EXPECT_EQ(p->GetAsInteger(), -2);
    p->SetAsString("12");
    EXPECT_EQ(p->GetAsInteger(), 0);  // text is not a number here
    EXPECT_EQ(p->GetAsFloat(), 0);
    p->SetAsDateTime(45000.75);
    EXPECT_EQ(p->GetAsFloat(), 0);  // a date-time read as a float gives 0
    EXPECT_EQ(p->GetAsInteger(), 0);
    EXPECT_EQ(p->GetAsDateTime(), 45000.75);
    // A date-time is a day number with the time as its fraction: 45000.75 splits into day 45000
    // and 0.75 of a day, which is 18:00.
    EXPECT_EQ(p->GetAsDate(), 45000);
    EXPECT_EQ(p->GetAsTime(), 0.75);
    p->SetAsDate(45000);  // dates are plain doubles
    EXPECT_EQ(p->GetAsFloat(), 45000);
    p->Clear();
    EXPECT_EQ(p->GetAsDate(), 0);
    EXPECT_FALSE(p->GetAsBoolean());
    EXPECT_EQ(p->GetAsChar(), QChar(' '));
    p->SetAsString("Xyz");
    EXPECT_EQ(p->GetAsChar(), QChar('X'));
    p->SetOldValue(TValue(7.5));
    EXPECT_EQ(p->GetOldAsInteger(), 8);
    EXPECT_EQ(p->GetOldAsFloat(), 7.5);
    // The character is the first one of the value's text, so 7.5 gives 7 as a character.
    EXPECT_EQ(p->GetOldAsChar(), QChar('7'));
    // The typed readers see what the handler puts in r. The stored value is still the text Xyz,
    // which would read as the integer 0.
    p->SetOnGetValue([](const TValue&, TValue& r) { r = TValue(99); });
    EXPECT_EQ(p->GetAsInteger(), 99);
}

TEST_F(Properties, DisplayTextByKind) {
    // The expected texts rest on these settings: a dot for thousands, a comma for decimals and the
    // day before the month.
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9);
    P("CANTIDAD")->SetAsInteger(1234567);
    P("CODIGO")->SetAsString("A-1");
    P("IMPORTE")->SetAsFloat(1234.5);
    P("ACTIVO")->SetAsBoolean(false);
    P("FECHA_INGRESO")->SetAsDate(EncodeDate(2024, 3, 5));
    P("MOMENTO")->SetAsDateTime(when);
    P("NOTAS")->SetAsString("linea uno\r\nlinea dos");
    // The 59 seconds are dropped and not rounded up: the display text is 08:30.
    P("HORA")->SetAsTime(EncodeTime(8, 30, 59));
    // ESTADO is not set above, so its text is the caption of its declared default, A.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"CANTIDAD", "1.234.567"},
        {"CODIGO", "A-1"},
        {"IMPORTE", "$ 1.234,50"},
        {"ACTIVO", "NO"},
        {"FECHA_INGRESO", "05/03/2024"},
        {"MOMENTO", "05/03/2024 14:07:09"},
        {"NOTAS", "linea uno / linea dos"},
        {"ESTADO", "Activo"},
        {"HORA", "08:30"},
        {"DESCRIPCION", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(obj->PropertyByName(c.name)->GetDisplayText(), c.text) << c.name;
    P("ACTIVO")->SetAsBoolean(true);
    EXPECT_EQ(P("ACTIVO")->GetDisplayText(), "SI");
    P("CODIGO")->SetOnGetDisplayText([](const TValue& v, QString& t) { t = "<" + v.AsString() + ">"; });
    EXPECT_EQ(P("CODIGO")->GetDisplayText(), "<A-1>");
}

TEST_F(Properties, DoubleFormatCodes) {
    // The cast is not checked at run time and relies on IMPORTE being declared as a double
    // property.
    auto* d = static_cast<TDoubleProperty*>(P("IMPORTE"));
    // Codes differ in decimals, rounding and affixes: code 7 rounds 999.5 to 1.000, code 4 keeps
    // four decimals, and code 8 pads 123 with zeros to twelve digits split after the fourth. The
    // code -1 gives two decimals, as code 0 does.
    const struct {
        int code;
        double value;
        const char* text;
    } cases[] = {
        {0, 1234.5, "1.234,50"},   {1, 21, "21 %"},          {2, 10.5, "10,50 %"},  {3, 1234.5, "$ 1.234,50"},
        {4, 0.12345, "$ 0,1235"},  {5, -7, "-$ 7,00"},       {6, 1234.4, "1.234"},  {7, 999.5, "1.000"},
        {8, 123, "0000-00000123"}, {9, 1234567, "1234567"},  {10, 1.2346, "1,235"}, {11, 1.5, "1,5000"},
        {12, 2, "2,000000"},       {13, 1234.5, "1.234,50"}, {-1, 0, "0,00"},
    };
    for (const auto& c : cases) {
        d->SetFormatCode(c.code);
        d->SetAsFloat(c.value);
        EXPECT_EQ(d->GetDisplayText(), QString::fromUtf8(c.text)) << "code " << c.code;
    }
    // NULL gives an empty text, although under the code set last a zero shows as 0,00.
    d->Clear();
    EXPECT_EQ(d->GetDisplayText(), "");
}

TEST_F(Properties, SqlLiteralByKind) {
    EXPECT_EQ(P("CANTIDAD")->GetSqlValue(), "NULL");
    P("CANTIDAD")->SetAsFloat(2.5);  // integers go as the rounded integer
    EXPECT_EQ(P("CANTIDAD")->GetSqlValue(), "2");
    P("CODIGO")->SetAsString("O'Brien");
    EXPECT_EQ(P("CODIGO")->GetSqlValue(), "'O''Brien'");
    P("IMPORTE")->SetAsFloat(1234.5);
    EXPECT_EQ(P("IMPORTE")->GetSqlValue(), "1234.5");
    EXPECT_EQ(P("ACTIVO")->GetSqlValue(), "'T'");
    // The half day is there to be dropped: a date property writes the day alone, with the month
    // first whatever the display settings say.
    P("FECHA_INGRESO")->SetAsDate(EncodeDate(2024, 1, 31) + 0.5);
    EXPECT_EQ(P("FECHA_INGRESO")->GetSqlValue(), "'01/31/2024'");
    P("MOMENTO")->SetAsDateTime(EncodeDate(2024, 1, 31) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(P("MOMENTO")->GetSqlValue(), "'01/31/2024 23:59:59.999'");
    P("NOTAS")->SetAsString(QString(300, QChar('x')));  // not cut here
    // The 300 characters plus the two quotes around them.
    EXPECT_EQ(P("NOTAS")->GetSqlValue().size(), 302);
    EXPECT_EQ(P("ESTADO")->GetSqlValue(), "'A'");
    P("HORA")->SetAsTime(EncodeTime(7, 5, 3));
    EXPECT_EQ(P("HORA")->GetSqlValue(), "'07:05:03'");
    // An image yields an empty text here, not the word NULL.
    EXPECT_EQ(obj->PropertyByName("FOTO")->GetSqlValue(), "");
}

TEST_F(Properties, ChangeNotificationsAreSuppressedWhileTheObjectIsBusy) {
    int propertyChanges = 0, objectChanges = 0;
    TBasicProperty* p = P("CODIGO");
    p->SetOnChange([&](TSystemProperty*) { ++propertyChanges; });
    obj->OnChange = [&](TSystemObject*) { ++objectChanges; };

    p->SetAsString("A");
    EXPECT_EQ(propertyChanges, 1);
    EXPECT_EQ(objectChanges, 1);
    p->SetAsString("A");  // same value: nothing
    EXPECT_EQ(propertyChanges, 1);
    p->Clear();
    p->Clear();  // NULL on NULL: nothing
    EXPECT_EQ(propertyChanges, 2);

    // The flags are tried one at a time, so each must silence both handlers by itself.
    for (unsigned flag :
         {osCreating, osDestroying, osLoading, osShowingData, osSaving, osBrowseTemplate, osViewingItem}) {
        obj->AddState(flag);
        // Writes a new text, so that the silence comes from the state flag and not from the rule
        // that an equal value changes nothing.
        p->SetAsString(QString::number(flag));
        obj->RemoveState(flag);
    }
    EXPECT_EQ(propertyChanges, 2);
    EXPECT_EQ(objectChanges, 2);
}

TEST_F(Properties, DependantsRefreshThroughTheirBoundControl) {
    TRecordingControl codeControl, descControl;
    TBasicProperty* code = P("CODIGO");
    TBasicProperty* desc = P("DESCRIPCION");
    code->SetControl(&codeControl);
    code->AddDependant("DESCRIPCION");
    code->AddDependant("descripcion");  // no duplicates
    EXPECT_EQ(code->Dependants().size(), 1);
    int refreshed = 0;
    desc->SetOnRefresh([&](TSystemProperty*) { ++refreshed; });

    code->SetAsString("X");
    EXPECT_EQ(refreshed, 0);  // the dependant has no control: no refresh
    EXPECT_EQ(codeControl.refreshes, 1);

    desc->SetControl(&descControl);
    // Counts after this write: the code's own control has been refreshed twice, for X and Y, and
    // the dependant once, since it had no control at the time of X.
    code->SetAsString("Y");
    EXPECT_EQ(refreshed, 1);

    // The flag holds back the refresh of the property's own control, which stays at 2. The
    // dependants are still told, so their count rises to 2.
    code->WritingBack = true;  // a control writing its own value is not refreshed again
    code->SetAsString("Z");
    EXPECT_EQ(codeControl.refreshes, 2);
    EXPECT_EQ(refreshed, 2);
    code->WritingBack = false;

    obj->AddState(osBrowseTemplate);
    // Called directly, without a change in CODIGO, to show that the dependant itself ignores the
    // call in this state.
    desc->DependencyChanged();
    EXPECT_EQ(refreshed, 2);
    obj->RemoveState(osBrowseTemplate);
}

// The states have an order of precedence: an error colours the control before read-only does,
// read-only before required, and the plain colours come last. Removing one state must bring back
// the colours of the next one still set.
TEST_F(Properties, ColoursAndLocksOfTheBoundControl) {
    TRecordingControl c;
    TBasicProperty* p = P("DESCRIPCION");
    p->SetControl(&c);
    p->SetRequired(true);
    EXPECT_EQ(c.color, colors::Yellow);
    EXPECT_EQ(c.font, colors::Blue);
    p->SetReadOnly(true);
    EXPECT_TRUE(c.readOnly);
    EXPECT_EQ(c.color, colors::Silver);
    EXPECT_EQ(c.font, colors::Black);
    p->SetErrorMessage("Debe completar la información del campo (obligatorio)");
    EXPECT_EQ(c.color, colors::Red);
    EXPECT_EQ(c.font, colors::White);
    EXPECT_EQ(p->GetLabelText(), QStringLiteral("Descripcion - Debe completar la información del campo (obligatorio)"));
    // The property is still read-only and required, so clearing the error leads back to silver and
    // not to yellow or white.
    p->SetErrorMessage(QString());
    EXPECT_EQ(c.color, colors::Silver);
    p->SetReadOnly(false);
    EXPECT_FALSE(c.readOnly);
    EXPECT_EQ(c.color, colors::Yellow);
    p->SetRequired(false);
    EXPECT_EQ(c.color, colors::White);
    EXPECT_EQ(c.font, colors::Black);
}

TEST(PropertyCaptions, DerivedFromTheName) {
    TBasicProperty p(nullptr);
    // One UUID marker is removed, at the start or at the end, and underscores become spaces.
    // UUID_X_UUID loses just the leading one and becomes X UUID. The label is the caption with
    // everything after the first letter in lower case.
    const struct {
        const char* name;
        const char* caption;
        const char* label;
    } cases[] = {
        {"CUENTA_PRINCIPAL", "CUENTA PRINCIPAL", "Cuenta principal"},
        {"UUID_EMPRESA", "EMPRESA", "Empresa"},
        {"EMPRESA_UUID", "EMPRESA", "Empresa"},
        {"FECHA_INGRESO", "FECHA INGRESO", "Fecha ingreso"},
        {"UUID_X_UUID", "X UUID", "X uuid"},
    };
    for (const auto& c : cases) {
        p.Name = c.name;
        EXPECT_EQ(p.GetCaption(), c.caption);
        EXPECT_EQ(p.GetLabelText(), c.label);
    }
    // A label derived from a caption set by hand is lower-cased in the same way, while a label set
    // by hand is used as given.
    p.SetCaption("Número de Legajo");
    EXPECT_EQ(p.GetLabelText(), QStringLiteral("Número de legajo"));
    p.SetLabel("Legajo");
    EXPECT_EQ(p.GetLabelText(), "Legajo");
}

TEST_F(Properties, StringCodeCaptions) {
    auto* e = static_cast<TStringCodeProperty*>(P("ESTADO"));
    e->SetAsString("");
    EXPECT_EQ(e->GetDisplayText(), "Activo");  // empty text: the default stands in
    e->Clear();
    EXPECT_EQ(e->GetDisplayText(), "");
    e->SetAsString("D");
    EXPECT_EQ(e->GetDisplayText(), "Borrado");
    EXPECT_EQ(e->CodeIndex(), 1);
    // The search ignores case and surrounding blanks. A caption that is not found gives a space,
    // whereas an index out of range gives the NUL character.
    EXPECT_EQ(e->CodeOfCaption(" borrado "), QChar('D'));
    EXPECT_EQ(e->CodeOfCaption("Otro"), QChar(' '));
    EXPECT_EQ(e->CodeAt(5), QChar(0));
    EXPECT_EQ(e->CaptionAt(-1), "");
    // The length of Borrado, the longer of the captions seen here; Activo has 6.
    EXPECT_EQ(e->MaxCaptionLength(), 7);
    e->SetAsString("Z");
    EXPECT_EQ(e->GetDisplayText(), "");
    EXPECT_EQ(e->CodeIndex(), -1);
    // The handler also runs for a code that has no caption. It then receives an empty text, which
    // it can replace, as it does here for Z.
    e->OnGetCaption = [](const QString& caption, QString& result) { result = caption.isEmpty() ? "?" : caption; };
    EXPECT_EQ(e->GetDisplayText(), "?");
}

TEST_F(Properties, CopyFromTakesValuesAndOptionallyOldValues) {
    auto other = SystemObjectFactory().Create<TTodosLosTipos>();
    other->BasicProperty("CODIGO")->SetAsString("B7");
    other->BasicProperty("CODIGO")->SetOldValue(TValue("B6"));
    other->BasicProperty("IMPORTE")->Clear();
    P("IMPORTE")->SetAsFloat(5);
    static_cast<TBinaryProperty*>(other->PropertyByName("FOTO"))->SetContent(QByteArray("\xFF\xD8jpeg", 6));

    // Without the second argument the old value stays behind: the text becomes B7 and the old
    // value is still NULL. The next call passes true and brings B6 too.
    P("CODIGO")->CopyFrom(*other->PropertyByName("CODIGO"), false, false);
    EXPECT_EQ(P("CODIGO")->GetAsString(), "B7");
    EXPECT_TRUE(P("CODIGO")->OldValue().IsNull());
    P("CODIGO")->CopyFrom(*other->PropertyByName("CODIGO"), true, false);
    EXPECT_EQ(P("CODIGO")->OldValue(), TValue("B6"));
    // NULL is copied like any other value, so the 5 set above is cleared and not kept.
    P("IMPORTE")->CopyFrom(*other->PropertyByName("IMPORTE"), false, false);
    EXPECT_TRUE(P("IMPORTE")->IsNull());
    auto* foto = static_cast<TBinaryProperty*>(obj->PropertyByName("FOTO"));
    foto->CopyFrom(*other->PropertyByName("FOTO"), false, false);
    EXPECT_EQ(foto->Content, QByteArray("\xFF\xD8jpeg", 6));
    // Copying content without old values leaves the picture modified, as the object did not have
    // this content before.
    EXPECT_TRUE(foto->IsModified());
}

TEST_F(Properties, CalculatedValuesFromFormulaAndEvent) {
    auto* calc = obj->AddCalculatedProperty("RESUMEN", QString(), 1, 0);
    EXPECT_TRUE(calc->ReadOnly);
    EXPECT_TRUE(calc->AsText);
    calc->SetOnCalculate([this](TCalculatedProperty*, TValue& v) { v = TValue(P("CODIGO")->GetAsString() + "!"); });
    // Set after the handler was attached, and the text read below already contains K9: the
    // calculation follows the current value of CODIGO.
    P("CODIGO")->SetAsString("K9");
    EXPECT_EQ(calc->GetDisplayText(), "K9!");
    // A calculated value does not count as a change, although its text now differs from what it
    // gave at the start.
    EXPECT_FALSE(calc->IsModified());

    auto* importe = obj->AddCalculatedProperty("IMPORTE_CALC", "IMPORTE", 2, 0);
    EXPECT_EQ(importe->Alignment, TAlignment::Right);
    // The formula names another property, and the result follows that property's value even when
    // it is set after the calculated one was created.
    P("IMPORTE")->SetAsFloat(10.25);
    EXPECT_EQ(importe->GetAsFloat(), 10.25);
    EXPECT_EQ(importe->GetAsInteger(), 10);
    EXPECT_EQ(importe->GetDisplayText(), "10,25");
    EXPECT_EQ(importe->GetAsDate(), 0);
    // A formula whose name matches no property gives an empty text and no failure.
    auto* missing = obj->AddCalculatedProperty("FALTA", "NO_EXISTE", 2, 0);
    EXPECT_EQ(missing->GetDisplayText(), "");
}

}  // namespace
