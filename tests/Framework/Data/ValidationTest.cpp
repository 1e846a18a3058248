// ctest-labels: data server
// Validation before a save: required values, validators, unicity against the table,
// the colours and texts the operator sees, and the e-mail and non-negative validators.
#include <QWidget>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Data/Validation.h"
#include "TestClasses.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// A bound control that remembers how it was coloured.
class TRecordingControl : public IPropertyControl {
public:
    // Keeps the last colour only, so a test sees the state after the whole validation and not the
    // steps in between.
    void SetControlColor(quint32 rgb) override { color = rgb; }
    void SetControlFontColor(quint32 rgb) override { fontColor = rgb; }
    void SetControlReadOnly(bool) override {}
    void RefreshFromProperty() override {}
    // The focus message is expected to carry this widget's address, so the widget has to live as
    // long as the control.
    QObject* ControlObject() override { return &widget; }
    quint32 color = 0, fontColor = 0;
    QWidget widget;
};

// The subject of most tests here: a required code, two properties with validators, an automatic
// number and two unicity constraints, one on a single property and one on a pair.
class TUnica : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TUnica, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Única");
        TableName = QStringLiteral("UNICAS");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
        AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
        AddStringProperty(QStringLiteral("EMAIL"), 100)->SetOnValidate(EmailValidator);
        AddIntegerProperty(QStringLiteral("DIAS"), 0)->SetOnValidate(NonNegativeValidator);
        AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
        // Codes and captions pair up by position: 'A' is Activo and 'D' is Borrado. The unicity
        // tests rely on 'D' marking a row that no longer counts.
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
        AddUnicityConstraint({QStringLiteral("CODIGO")});
        // Both values must match for this one to fail. A row with the same description and other
        // days is no duplicate.
        AddUnicityConstraint({QStringLiteral("DESCRIPCION"), QStringLiteral("DIAS")});
    }
    // Shortens access to values. The tests use PropertyByName instead when they need the error
    // text or the control.
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

// An owner whose list items may not repeat a code.
class TDueno;
// The two classes name each other, so DeclareProperties is only declared here and is defined
// below, once TDueno is complete.
class TItemUnico : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TItemUnico, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};
class TDueno : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TDueno, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TableName = QStringLiteral("DUENOS");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("ESTADO"), 1, TValue("A"));
        // The second name is the item's property that points back to its owner. It must be the
        // same as the linked property declared in TItemUnico.
        AddEmbededListProperty(QStringLiteral("ITEMS"), QStringLiteral("DUENO"), TItemUnico::StaticClass());
    }
    // The cast is unchecked and holds only while ITEMS is declared as a list property.
    TBasicListProperty* Items() const {
        return static_cast<TBasicListProperty*>(PropertyByName(QStringLiteral("ITEMS")));
    }
};
void TItemUnico::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    TableName = QStringLiteral("ITEMS_UNICOS");
    ClassVersion = 1;
    AddLinkedObjectProperty(QStringLiteral("DUENO"), TDueno::StaticClass());
    AddStringProperty(QStringLiteral("CODIGO"), 10);
    AddStringProperty(QStringLiteral("NOTA"), 10);
    AddStringProperty(QStringLiteral("ESTADO"), 1, TValue("A"));
    // With DUENO in the constraint, codes are unique per owner: two owners may each have an item
    // with X and n.
    AddUnicityConstraint({QStringLiteral("DUENO"), QStringLiteral("CODIGO"), QStringLiteral("NOTA")});
}

class ValidationTest : public TDatabaseTest {
protected:
    // The table has to exist before the two INSERTs. OTRA is active and supplies the values that
    // the tests collide with; BORRADA differs in having state 'D', so its code B1 is free again.
    void SetUp() override {
        ASSERT_TRUE(UpdateClassStructure(TUnica::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
        db.Exec(
            QStringLiteral("INSERT INTO UNICAS (UUID, CODIGO, DESCRIPCION, DIAS, ESTADO) VALUES ('OTRA', 'A1', "
                           "'Peña', 5, 'A')"));
        db.Exec(
            QStringLiteral("INSERT INTO UNICAS (UUID, CODIGO, DESCRIPCION, DIAS, ESTADO) VALUES ('BORRADA', 'B1', "
                           "'Borrada', 1, 'D')"));
    }
    // Builds an object that passes validation: the required code is filled and neither text
    // matches a seeded row. Each test then spoils just the values it is about.
    std::unique_ptr<TUnica> Valid() {
        auto o = SystemObjectFactory().Create<TUnica>();
        o->P("CODIGO")->SetAsString(QStringLiteral("NUEVO"));
        o->P("DESCRIPCION")->SetAsString(QStringLiteral("nueva"));
        return o;
    }
};

TEST_F(ValidationTest, ARequiredTextOfBlanksFailsAndTheBoxNamesIt) {
    auto o = Valid();
    TRecordingControl control;
    o->PropertyByName(QStringLiteral("CODIGO"))->SetControl(&control);
    // Three blanks are not an empty string, yet they must fail the required check like one.
    o->P("CODIGO")->SetAsString(QStringLiteral("   "));
    EXPECT_FALSE(o->Validate());
    EXPECT_EQ(o->PropertyByName(QStringLiteral("CODIGO"))->ErrorMessage(),
              QStringLiteral("Debe completar la información del campo (obligatorio)"));
    // A failing property turns white on red. Once it is valid again the same control must go to
    // blue on yellow, which is checked further down.
    EXPECT_EQ(control.color, colors::Red);
    EXPECT_EQ(control.fontColor, colors::White);
    EXPECT_EQ(shell.Errors(), QStringList{QStringLiteral("Error de validación de CODIGO: Debe completar la información "
                                                         "del campo (obligatorio)")});
    // Focus is requested exactly once, with the widget's address in both message parameters.
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_FOCUS_CONTROL, reinterpret_cast<qintptr>(&control.widget),
                                  reinterpret_cast<qintptr>(&control.widget)),
              1);

    // Forgets the first box, so that the check for no errors below speaks of the second validation
    // alone.
    shell.Clear();
    o->P("CODIGO")->SetAsString(QStringLiteral("x"));
    EXPECT_TRUE(o->Validate());
    EXPECT_TRUE(o->PropertyByName(QStringLiteral("CODIGO"))->ErrorMessage().isEmpty());
    EXPECT_EQ(control.color, colors::Yellow);
    EXPECT_EQ(control.fontColor, colors::Blue);
    EXPECT_TRUE(shell.Errors().isEmpty());
    // Locals are destroyed in reverse order, so the control goes before the object. Detaching it
    // keeps the property from holding a pointer to a destroyed control.
    o->PropertyByName(QStringLiteral("CODIGO"))->SetControl(nullptr);
}

TEST_F(ValidationTest, ValidatorsReportTheirOwnMessages) {
    auto o = Valid();
    o->P("EMAIL")->SetAsString(QStringLiteral("sin-arroba"));
    o->P("DIAS")->SetAsInteger(-1);
    EXPECT_FALSE(o->Validate());
    EXPECT_EQ(o->PropertyByName(QStringLiteral("EMAIL"))->ErrorMessage(),
              QStringLiteral("La dirección de email ingresada es inválida"));
    EXPECT_EQ(o->PropertyByName(QStringLiteral("DIAS"))->ErrorMessage(),
              QStringLiteral("El valor debe ser igual o mayor a 0"));
    // Both properties keep their own message, but the operator gets one box, for EMAIL, which is
    // declared before DIAS.
    EXPECT_EQ(shell.Errors(),
              QStringList{QStringLiteral("Error de validación de EMAIL: La dirección de email ingresada es inválida")});
}

TEST(EmailValidatorTest, AcceptsWhatHasAUserADomainAndTwoLettersAfterTheDot) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},       {"   ", true},    {"a@b.cd", true}, {"  a@b.cd  ", true}, {"a@b.c", false},
        {"@b.cd", false}, {"a@.cd", false}, {"ab.cd", false}, {"a@bcd", false},     {"nombre@empresa.com.ar", true},
    };
    auto o = SystemObjectFactory().Create<TPrueba>();
    TSystemProperty* p = o->PropertyByName(QStringLiteral("EMAIL"));
    for (const auto& c : cases) {
        o->P("EMAIL")->SetAsString(QString::fromLatin1(c.text));
        // One object serves all the cases, so the message of a failed case has to be cleared
        // before the next one.
        p->SetErrorText(QString());
        // The validator is called directly, without Validate(), and reports through this flag.
        // Starting at true shows that a valid text leaves it alone and an invalid one lowers it.
        bool valid = true;
        EmailValidator(p, valid);
        EXPECT_EQ(valid, c.valid) << '"' << c.text << '"';
        // Flag and message must agree: there is a text exactly when the value is invalid.
        EXPECT_EQ(p->ErrorMessage().isEmpty(), c.valid) << c.text;
    }
}

TEST_F(ValidationTest, UnicityCountsOtherActiveRowsOnly) {
    auto o = Valid();
    o->P("CODIGO")->SetAsString(QStringLiteral("A1"));
    EXPECT_FALSE(o->Validate());
    EXPECT_EQ(o->PropertyByName(QStringLiteral("CODIGO"))->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (CODIGO)"));
    EXPECT_TRUE(shell.Errors().isEmpty()) << "only unicity failed: the labels tell it";

    o->P("CODIGO")->SetAsString(QStringLiteral("B1"));  // a deleted row does not count
    EXPECT_TRUE(o->Validate());
    // Taking the UUID of the seeded row makes this object stand for that row, as when an existing
    // record is edited and saved with its code unchanged.
    o->Uuid = QStringLiteral("OTRA");  // nor does the object's own row
    o->P("CODIGO")->SetAsString(QStringLiteral("A1"));
    EXPECT_TRUE(o->Validate()) << o->PropertyByName(QStringLiteral("CODIGO"))->ErrorMessage().toStdString();

    // two properties together; a NULL never matches
    auto p = Valid();
    p->P("DESCRIPCION")->SetAsString(QStringLiteral("Peña"));
    p->P("DIAS")->SetAsInteger(5);
    EXPECT_FALSE(p->Validate());
    // The message names both properties of the constraint, and it is found on DIAS, the second of
    // them.
    EXPECT_EQ(p->PropertyByName(QStringLiteral("DIAS"))->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (DESCRIPCION, DIAS)"));
    // Cleared means NULL, not 0. With DIAS at NULL the pair cannot equal the row with 'Peña' and
    // 5, although the description still does.
    p->P("DIAS")->Clear();
    EXPECT_TRUE(p->Validate());
}

// Nothing is saved in this test, so each duplicate it finds comes from the owner's list in memory
// and not from the table.
TEST_F(ValidationTest, AListItemIsComparedWithTheUnsavedItemsOfItsOwnersList) {
    ASSERT_TRUE(UpdateClassStructure(TDueno::StaticClass(), -1));
    ASSERT_TRUE(UpdateClassStructure(TItemUnico::StaticClass(), -1));
    auto dueno = SystemObjectFactory().Create<TDueno>();
    dueno->InitNewObject();
    // Adds an item to the owner's list and returns a plain pointer that is not freed here. A null
    // note leaves NOTA untouched.
    auto add = [&](const char* code, const char* note) {
        TSystemObject* item = dueno->Items()->AddNew();
        item->BasicProperty(QStringLiteral("CODIGO"))->SetAsString(QString::fromLatin1(code));
        if (note) item->BasicProperty(QStringLiteral("NOTA"))->SetAsString(QString::fromLatin1(note));
        return item;
    };
    TSystemObject* first = add("X", "n");
    EXPECT_TRUE(first->Validate()) << "alone in the list";
    TSystemObject* second = add("X", "n");
    EXPECT_FALSE(second->Validate()) << "the same values, neither saved yet";
    EXPECT_EQ(second->PropertyByName(QStringLiteral("CODIGO"))->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (DUENO, CODIGO, NOTA)"));
    // The first item passed while it was alone. It now fails without having changed, because the
    // comparison looks at the whole list and not only at earlier items.
    EXPECT_FALSE(first->Validate()) << "either way round";

    struct Case {
        const char* what;
        const char* code;
        const char* note;
        bool valid;
    };
    // Each case changes the second item and compares it with the first, which stays at X and n.
    const std::vector<Case> cases = {
        {"another code", "Y", "n", true},
        {"a NULL equals nothing, as in the table", "X", nullptr, true},
        {"case counts, as in the table", "x", "n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        second->BasicProperty(QStringLiteral("CODIGO"))->SetAsString(QString::fromLatin1(c.code));
        // The null case has to clear NOTA, because the item still holds the "n" of the round
        // before.
        if (c.note)
            second->BasicProperty(QStringLiteral("NOTA"))->SetAsString(QString::fromLatin1(c.note));
        else
            second->BasicProperty(QStringLiteral("NOTA"))->Clear();
        EXPECT_EQ(second->Validate(), c.valid);
    }
    // a copy being edited (same UUID, same owner) is not its own duplicate
    auto copy = SystemObjectFactory().CreateObject(TItemUnico::StaticClass(), dueno.get());
    // The copy is created under the same owner without being added to the list, and takes the
    // values of the first item. The second item now has "x", so the only possible match is the
    // original itself.
    copy->AssignFrom(*first, false, true);
    EXPECT_TRUE(copy->Validate());
    // an item of another owner's list does not count
    auto other = SystemObjectFactory().Create<TDueno>();
    other->InitNewObject();
    // Same code and note as the first item, but under another owner, so the DUENO part of the
    // constraint differs.
    TSystemObject* elsewhere = other->Items()->AddNew();
    elsewhere->BasicProperty(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("X"));
    elsewhere->BasicProperty(QStringLiteral("NOTA"))->SetAsString(QStringLiteral("n"));
    EXPECT_TRUE(elsewhere->Validate());
}

TEST_F(ValidationTest, ADatabaseErrorInTheUnicityQueryFailsTheValidation) {
    auto o = Valid();
    // The class still declares the column, so the unicity query that names it fails.
    db.Exec(QStringLiteral("ALTER TABLE UNICAS DROP DESCRIPCION"));
    db.Reconnect();
    // An unanswered query counts as a failed validation. Were it taken for "no duplicate found", a
    // repeated record could be saved.
    EXPECT_FALSE(o->Validate());
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(
        shell.Errors().first().startsWith(QStringLiteral("Ha ocurrido un problema en el acceso a la base de datos.")));
}

TEST_F(ValidationTest, ANewObjectTakesAFreshPreviewOfItsNumberWhenValidated) {
    auto o = Valid();
    o->InitNewObject();
    o->P("CODIGO")->SetAsString(QStringLiteral("NUEVO"));
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 1);
    db.Exec(QStringLiteral("UPDATE NUMERACION SET NUMERO = 9 WHERE CLAVE = 'Única'"));  // others saved meanwhile
    o->WindowMode = wmNew;
    EXPECT_TRUE(o->Validate());
    // The counter moved from the previewed 1 to 9 in the meantime, so validation replaces the
    // preview with 9 + 1 = 10.
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 10);
    // Refreshing the preview must not mark the property as modified; the number was not entered by
    // the operator.
    EXPECT_FALSE(o->P("NUMERO")->IsModified());
    // a number the operator typed is kept
    o->P("NUMERO")->SetAsFloat(500);
    EXPECT_TRUE(o->Validate());
    EXPECT_EQ(o->P("NUMERO")->GetAsInteger(), 500);
}

}  // namespace
}  // namespace tarvelo::test
