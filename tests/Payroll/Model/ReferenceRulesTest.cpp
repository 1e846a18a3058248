// ctest-labels: data server
// What operators meet in the reference tables: required values, unique codes and
// names under their parent, display texts through references, quick search, the
// bank's filter and the income-tax scale's year.
#include <gtest/gtest.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/Validation.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/GananciasEscala.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Payroll/Model/Variable.h"
#include "Platform/Base/Clock.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Builds, for each test, its own shell and database with the structure already in place, so no
// test sees another's rows. Make fills an unsaved object; Save goes through Make, then validates
// and stores it and returns the UUID. That UUID is how later rows name their parent, so parents
// are saved first: country, then province, then city or zone. Failures turns what Validate left on
// the properties into a list to compare.
class ReferenceRules : public ::testing::Test {
protected:
    ReferenceRules() {
        // Both members are already constructed when this body runs, so db can be written to here.
        // The settings are in place before the structure check starts.
        db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"});
        RunStructureCheck();
    }

    // A new object of `cls` with the given values (references by UUID).
    TSystemObjectPtr Make(const TSystemObjectClass& cls, const std::vector<std::pair<QString, QString>>& values) {
        TSystemObjectPtr o = SystemObjectFactory().CreateObject(cls);
        o->InitNewObject();
        o->WindowMode = wmNew;
        for (const auto& [name, value] : values) {
            // An unknown name gives a null pointer, on which both casts give null, so it ends in
            // ADD_FAILURE. That marks the test as failed but does not stop it: the remaining
            // values are still set and the object is returned.
            TSystemProperty* p = o->PropertyByName(name);
            if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p))
                link->SetLinkedUuid(value);
            else if (auto* b = dynamic_cast<TBasicProperty*>(p))
                b->SetAsString(value);
            else
                ADD_FAILURE() << "sin propiedad " << name.toStdString();
        }
        return o;
    }
    QString Save(const TSystemObjectClass& cls, const std::vector<std::pair<QString, QString>>& values) {
        TSystemObjectPtr o = Make(cls, values);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one. After a refused save the UUID still comes back and
        // the test runs on, so the first failure reported is the one to look at.
        EXPECT_TRUE(o->Validate());
        EXPECT_TRUE(o->SaveObject());
        return o->Uuid;
    }
    // The messages of the properties that failed, "NAME: message".
    static QStringList Failures(TSystemObject& o) {
        // Properties are walked by index, so the list has their order in the class, not the order
        // in which rules were checked. Expected lists have to be written in that same order. The
        // messages are the ones a previous Validate left; call it first.
        QStringList failures;
        for (int i = 0; i < o.PropertyCount(); ++i)
            if (!o.PropertyByIndex(i)->ErrorMessage().isEmpty())
                failures << o.PropertyByIndex(i)->Name + QStringLiteral(": ") + o.PropertyByIndex(i)->ErrorMessage();
        return failures;
    }

    // Declared before db, so it is constructed first and destroyed last.
    TRecordingShell shell;
    TTestDatabase db;
};

// Makes one object of each class with no values at all and compares the complete list of
// complaints, so a property that becomes required, or stops being so, shows up here. An empty list
// means that Validate has to accept the bare object.
TEST_F(ReferenceRules, MissingRequiredValuesAreRefused) {
    struct TCase {
        const TSystemObjectClass* cls;
        QStringList failing;
    };
    const std::vector<TCase> cases = {
        {&TBanco::StaticClass(), {"NUMERO", "DESCRIPCION"}},
        {&TBancoSucursal::StaticClass(), {"NUMERO", "DESCRIPCION"}},
        {&TBancoTipoCuenta::StaticClass(), {"DESCRIPCION"}},
        {&TPaises::StaticClass(), {"CODIGO", "NOMBRE"}},
        {&TProvincias::StaticClass(), {"CODIGO", "NOMBRE", "UUID_PAIS"}},
        {&TCiudades::StaticClass(), {"CODIGO", "NOMBRE", "UUID_PROVINCIA"}},
        {&TZona::StaticClass(), {"CODIGO", "DESCRIPCION", "PROVINCIA"}},
        {&TActividad::StaticClass(), {"CODIGO", "DESCRIPCION"}},
        {&TConceptoF931::StaticClass(), {"CODIGO", "DESCRIPCION"}},
        {&TSindicato::StaticClass(), {"NOMBRE"}},
        {&TSector::StaticClass(), {"NOMBRE"}},
        {&TVariable::StaticClass(), {"NOMBRE"}},
        {&TDeduccion::StaticClass(), {"CODIGO", "DESCRIPCION"}},
        {&TGanancias::StaticClass(), {}},
        {&TGananciasEscala::StaticClass(), {}},
    };
    for (const TCase& c : cases) {
        // All cases share the same two checks; the trace adds the class name to a failure so that
        // the case can be told.
        SCOPED_TRACE(c.cls->name.toStdString());
        TSystemObjectPtr o = Make(*c.cls, {});
        QStringList expected;
        for (const QString& name : c.failing) expected << name + QStringLiteral(": ") + kRequiredMessage;
        EXPECT_EQ(o->Validate(), c.failing.isEmpty());
        EXPECT_EQ(Failures(*o), expected);
    }
    // a variable without its value: the value is required too
    TSystemObjectPtr variable = Make(TVariable::StaticClass(), {{"NOMBRE", "TOPE"}});
    // The table above expects a bare TVariable to fail on NOMBRE only, so VALOR passes as it is
    // made. It has to be cleared by hand to reach its own required rule.
    static_cast<TBasicProperty*>(variable->PropertyByName("VALOR"))->Clear();
    EXPECT_FALSE(variable->Validate());
    EXPECT_EQ(Failures(*variable), QStringList({"VALOR: " + kRequiredMessage}));
}

// Stores a few rows, then validates candidates that collide with them in one respect at a time. A
// country has no parent, so its name is compared with all countries; provinces, cities and zones
// repeat a name freely under another parent, but not a code.
TEST_F(ReferenceRules, CodesAreUniqueEverywhereAndNamesUnderTheirParent) {
    const QString ar = Save(TPaises::StaticClass(), {{"CODIGO", "AR"}, {"NOMBRE", "Argentina"}});
    const QString uy = Save(TPaises::StaticClass(), {{"CODIGO", "UY"}, {"NOMBRE", "Uruguay"}});
    const QString sf = Save(TProvincias::StaticClass(), {{"CODIGO", "SF"}, {"NOMBRE", "Santa Fe"}, {"UUID_PAIS", ar}});
    const QString cb = Save(TProvincias::StaticClass(), {{"CODIGO", "CB"}, {"NOMBRE", "Córdoba"}, {"UUID_PAIS", ar}});
    Save(TCiudades::StaticClass(), {{"CODIGO", "ROS"}, {"NOMBRE", "Rosario"}, {"UUID_PROVINCIA", sf}});
    Save(TZona::StaticClass(), {{"CODIGO", "1"}, {"DESCRIPCION", "Zona Sur"}, {"PROVINCIA", sf}});
    const QString gone = Save(TPaises::StaticClass(), {{"CODIGO", "XX"}, {"NOMBRE", "Borrado"}});
    {
        // Loads the stored row by its UUID and deletes it, leaving XX and Borrado for a later case
        // to use again. ASSERT, since that case would prove nothing if the row were still there.
        auto deleted = SystemObjectFactory().Create<TPaises>(nullptr, gone);
        ASSERT_TRUE(deleted->DeleteObject());
    }

    const QString country = kDuplicateMessageStart + "CODIGO)";
    struct TCase {
        const char* what;
        const TSystemObjectClass* cls;
        std::vector<std::pair<QString, QString>> values;
        QStringList failing;  // empty: accepted
    };
    // A rule over two columns puts the same message on both properties. SF3 with Santa Fe under
    // Argentina collides with the saved SF in country and name, so NOMBRE and UUID_PAIS both
    // report "PAIS, NOMBRE)". The codes SF2 and SF3 are new so that only the name rule is tested;
    // San Fernando is a new name so that only the code rule is.
    const std::vector<TCase> cases = {
        {"country code again",
         &TPaises::StaticClass(),
         {{"CODIGO", "AR"}, {"NOMBRE", "Otra"}},
         {"CODIGO: " + kDuplicateMessageStart + "CODIGO)"}},
        {"country name again",
         &TPaises::StaticClass(),
         {{"CODIGO", "AR2"}, {"NOMBRE", "Argentina"}},
         {"NOMBRE: " + kDuplicateMessageStart + "NOMBRE)"}},
        {"a deleted country does not count", &TPaises::StaticClass(), {{"CODIGO", "XX"}, {"NOMBRE", "Borrado"}}, {}},
        {"province code in another country",
         &TProvincias::StaticClass(),
         {{"CODIGO", "SF"}, {"NOMBRE", "San Fernando"}, {"UUID_PAIS", uy}},
         {"CODIGO: " + kDuplicateMessageStart + "CODIGO)"}},
        {"province name in another country",
         &TProvincias::StaticClass(),
         {{"CODIGO", "SF2"}, {"NOMBRE", "Santa Fe"}, {"UUID_PAIS", uy}},
         {}},
        {"province name in the same country",
         &TProvincias::StaticClass(),
         {{"CODIGO", "SF3"}, {"NOMBRE", "Santa Fe"}, {"UUID_PAIS", ar}},
         {"NOMBRE: " + kDuplicateMessageStart + "PAIS, NOMBRE)",
          "UUID_PAIS: " + kDuplicateMessageStart + "PAIS, NOMBRE)"}},
        {"city code in another province",
         &TCiudades::StaticClass(),
         {{"CODIGO", "ROS"}, {"NOMBRE", "Río Segundo"}, {"UUID_PROVINCIA", cb}},
         {"CODIGO: " + kDuplicateMessageStart + "CODIGO)"}},
        {"city name in another province",
         &TCiudades::StaticClass(),
         {{"CODIGO", "ROS2"}, {"NOMBRE", "Rosario"}, {"UUID_PROVINCIA", cb}},
         {}},
        {"city name in the same province",
         &TCiudades::StaticClass(),
         {{"CODIGO", "ROS3"}, {"NOMBRE", "Rosario"}, {"UUID_PROVINCIA", sf}},
         {"NOMBRE: " + kDuplicateMessageStart + "PROVINCIA, NOMBRE)",
          "UUID_PROVINCIA: " + kDuplicateMessageStart + "PROVINCIA, NOMBRE)"}},
        {"zone code in another province",
         &TZona::StaticClass(),
         {{"CODIGO", "1"}, {"DESCRIPCION", "Zona Norte"}, {"PROVINCIA", cb}},
         {"CODIGO: " + kDuplicateMessageStart + "CODIGO)"}},
        {"zone name in another province",
         &TZona::StaticClass(),
         {{"CODIGO", "2"}, {"DESCRIPCION", "Zona Sur"}, {"PROVINCIA", cb}},
         {}},
        {"zone name in the same province",
         &TZona::StaticClass(),
         {{"CODIGO", "3"}, {"DESCRIPCION", "Zona Sur"}, {"PROVINCIA", sf}},
         {"DESCRIPCION: " + kDuplicateMessageStart + "PROVINCIA, DESCRIPCION)",
          "PROVINCIA: " + kDuplicateMessageStart + "PROVINCIA, DESCRIPCION)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Candidates are validated but not saved, so an accepted one does not become a row that
        // later cases collide with.
        TSystemObjectPtr o = Make(*c.cls, c.values);
        EXPECT_EQ(o->Validate(), c.failing.isEmpty());
        EXPECT_EQ(Failures(*o), c.failing);
    }

    // two F.931 rows may carry one code; two variables one name
    Save(TConceptoF931::StaticClass(), {{"CODIGO", "1"}, {"DESCRIPCION", "Sueldo"}});
    // Save itself expects Validate to accept the repeated code. The count of 2 then shows that a
    // second row was written and the first not replaced; it covers the whole table, so it also
    // relies on no other row having code 1.
    Save(TConceptoF931::StaticClass(), {{"CODIGO", "1"}, {"DESCRIPCION", "Sueldo (bis)"}});
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONCEPTOS_F931 WHERE CODIGO='1'"), 2);
    Save(TVariable::StaticClass(), {{"NOMBRE", "TOPE"}, {"VALOR", "1000"}});
    Save(TVariable::StaticClass(), {{"NOMBRE", "TOPE"}, {"VALOR", "2000"}});
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONCEPTOS_VARIABLES WHERE NOMBRE='TOPE'"), 2);
}

TEST_F(ReferenceRules, DisplayTextsFollowTheReferences) {
    const QString ar = Save(TPaises::StaticClass(), {{"CODIGO", "AR"}, {"NOMBRE", "Argentina"}});
    const QString sf = Save(TProvincias::StaticClass(), {{"CODIGO", "SF"}, {"NOMBRE", "Santa Fe"}, {"UUID_PAIS", ar}});
    const QString ros =
        Save(TCiudades::StaticClass(), {{"CODIGO", "ROS"}, {"NOMBRE", "Rosario"}, {"UUID_PROVINCIA", sf}});
    const QString zone = Save(TZona::StaticClass(), {{"CODIGO", "1"}, {"DESCRIPCION", "Zona Sur"}, {"PROVINCIA", sf}});

    // Read back through a new object, so the province and country in the text come from the stored
    // references and not from objects still in memory.
    auto city = SystemObjectFactory().Create<TCiudades>(nullptr, ros);
    EXPECT_EQ(city->GetDisplayText(), "Rosario - Santa Fe - Argentina");
    EXPECT_EQ(city->GetNombreAsString(), "Rosario");
    EXPECT_EQ(SystemObjectFactory().Create<TZona>(nullptr, zone)->GetDisplayText(), "Zona Sur - Santa Fe - Argentina");
    // a province without its country shows its name alone
    auto orphan = SystemObjectFactory().Create<TProvincias>();
    orphan->BasicProperty("NOMBRE")->SetAsString("Chaco");
    EXPECT_EQ(orphan->GetDisplayText(), "Chaco");

    // No test step creates BANK_11; it has to be among the rows the fixture's database starts
    // with.
    auto nacion = SystemObjectFactory().Create<TBanco>(nullptr, "BANK_11");
    TSystemObject* branch = nacion->GetSucursales()->AddNew();
    branch->BasicProperty("NUMERO")->SetAsInteger(12);
    branch->BasicProperty("DESCRIPCION")->SetAsString("Centro");
    EXPECT_EQ(branch->GetDisplayText(), "12 - Centro");
    EXPECT_EQ(nacion->GetDisplayText(), "BANCO DE LA NACION ARGENTINA");

    // Only the scale is saved, yet the bracket is then read by its own UUID: saving the scale has
    // to store its brackets too. The scale's UUID is usable for the link before the save. The
    // lower amount is never set and shows as $ 0,00; 1000 shows as $ 1.000,00, with a point for
    // thousands and a comma for decimals.
    auto scale = SystemObjectFactory().Create<TGanancias>();
    scale->InitNewObject();
    scale->GetDescripcion()->SetAsString("Escala 2025");
    auto* bracket = static_cast<TGananciasEscala*>(scale->GetEscala()->AddNew());
    bracket->GetHasta()->SetAsFloat(1000);
    bracket->GetGanancias()->SetLinkedUuid(scale->Uuid);
    ASSERT_TRUE(scale->SaveObject());
    auto read = SystemObjectFactory().Create<TGananciasEscala>(nullptr, bracket->Uuid);
    EXPECT_EQ(read->GetDisplayText(), "Escala 2025 - $ 0,00 - $ 1.000,00");
}

// The result is the UUID of the row found, or an empty text when no search ends in exactly one
// row. BANCO SUPERVIELLE fits two banks and gives nothing, while adding SA leaves one, BANK_27, in
// capitals or small letters alike.
TEST_F(ReferenceRules, QuickSearchTakesTheFirstSearchThatFindsOneRow) {
    auto bank = SystemObjectFactory().Create<TBanco>();
    struct TCase {
        const char* text;
        const char* found;
    };
    const std::vector<TCase> banks = {
        {"11", "BANK_11"},
        {"BANCO SUPERVIELLE", ""},  // two banks start so
        {"BANCO SUPERVIELLE SA", "BANK_27"},
        {"banco supervielle sa", "BANK_27"},
        {"MASVENTAS", "BANK_341"},
        {"DEUSCHE", "BANK_325"},
        {"999", ""},
        {"", ""},
    };
    for (const TCase& c : banks) {
        SCOPED_TRACE(c.text);
        // fromLatin1 reads each byte as one character, so the texts in this table have to stay
        // plain ASCII; an accented letter stored as UTF-8 would arrive as two wrong characters.
        EXPECT_EQ(bank->QuickSearch(QString::fromLatin1(c.text)), QString::fromLatin1(c.found));
    }
    auto activity = SystemObjectFactory().Create<TActividad>();
    EXPECT_EQ(activity->QuickSearch("1"), "1") << "the code before any description";
    EXPECT_EQ(activity->QuickSearch("00"), "00");
    EXPECT_EQ(activity->QuickSearch("turismo"), "4");
    EXPECT_EQ(activity->QuickSearch("Decreto"), "00");
    // a deleted bank is not found
    db.Exec("UPDATE BANCOS SET ESTADO='D' WHERE UUID='BANK_341'");
    EXPECT_EQ(bank->QuickSearch("341"), "");
}

TEST_F(ReferenceRules, ANewBankHasItsGeneralFilterAndTheBrowseOffersNoOther) {
    auto bank = SystemObjectFactory().Create<TBanco>();
    EXPECT_FALSE(bank->CanChangeFilter);
    // ASSERT here and on the parameter count, because the lines after them use the filter and its
    // first parameter without a check of their own.
    ASSERT_EQ(bank->Filters().Count(), 1);
    EXPECT_EQ(bank->Filters().SelectedIndex(), 0);
    TSystemObjectFilter* general = bank->Filters().GetCurrentFilter();
    EXPECT_EQ(general->Caption, "General");
    ASSERT_EQ(general->ParamCount(), 1);
    TSystemObjectFilterParam* param = general->GetParam(0);
    EXPECT_FALSE(param->AlwaysApplied);
    EXPECT_EQ(param->GetCaption(0), "&Descripción:");
    EXPECT_EQ(param->GetOperator(0), foContains);
    EXPECT_EQ(param->GetProperty(0)->Name, "DESCRIPCION");
    // other classes declare no filter at all
    EXPECT_EQ(SystemObjectFactory().Create<TBancoSucursal>()->Filters().Count(), 0);
}

TEST_F(ReferenceRules, ANewScaleTakesTheClocksYearWhenItIsMade) {
    // Dates count in days, so the time is a fraction: 23:59 is 1439 minutes of 1440, about 0.9993.
    // The .0 matters, as whole-number division would give 0 and set the clock to midnight. The two
    // scales are thus made one minute apart, on either side of the new year.
    TClock::SetFixed(EncodeDate(2025, 12, 31) + (23 * 60 + 59) / 1440.0);
    auto last = SystemObjectFactory().Create<TGanancias>();
    TClock::SetFixed(EncodeDate(2026, 1, 1));
    auto first = SystemObjectFactory().Create<TGanancias>();
    // The fixed time is shared by the whole process, so it is released before the first check; an
    // ASSERT that ends the test early cannot leave it set for others. The years read below were
    // therefore stored when the scales were made.
    TClock::Reset();
    EXPECT_EQ(last->GetPeriodoAno()->GetAsInteger(), 2025);
    EXPECT_EQ(first->GetPeriodoAno()->GetAsInteger(), 2026);
    first->InitNewObject();
    EXPECT_EQ(first->GetPeriodoAno()->GetAsInteger(), 2026) << "a new object keeps the year of its making";

    // a new bracket: the amounts 0, the rate empty; saved with its back link
    auto* bracket = static_cast<TGananciasEscala*>(first->GetEscala()->AddNew());
    bracket->InitNewObject();
    // Comparing with TValue(0.0) asks for a real zero, whereas the rate must be null: a bracket
    // starts with known amounts but no rate.
    EXPECT_EQ(bracket->GetDeMasDe()->GetValue(), TValue(0.0));
    EXPECT_EQ(bracket->GetHasta()->GetValue(), TValue(0.0));
    EXPECT_EQ(bracket->GetFijo()->GetValue(), TValue(0.0));
    EXPECT_EQ(bracket->GetSobreExcedente()->GetValue(), TValue(0.0));
    EXPECT_TRUE(bracket->GetPorcentaje()->IsNull());
    first->GetDescripcion()->SetAsString("Escala 2026");
    ASSERT_TRUE(first->SaveObject());
    // COALESCE turns an empty rate into -1, which a stored zero could not give; without it the
    // null would make the whole joined text null. The join finds the row only if the bracket holds
    // the scale's UUID, which this test, unlike the display test, does not set by hand.
    EXPECT_EQ(db.Column("SELECT G.PERIODO_ANO || '|' || E.DE_MAS_DE || '|' || COALESCE(E.PORCENTAJE, -1) FROM "
                        "GANANCIAS_ESCALA E JOIN GANANCIAS G ON G.UUID=E.GANANCIAS"),
              QStringList({"2026|0.0000|-1.0000"}));
}

TEST_F(ReferenceRules, AListOfCitiesReadsEachCountryOnceAndShowsEachRowsOwn) {
    const QString ar = Save(TPaises::StaticClass(), {{"CODIGO", "AR"}, {"NOMBRE", "Argentina"}});
    const QString uy = Save(TPaises::StaticClass(), {{"CODIGO", "UY"}, {"NOMBRE", "Uruguay"}});
    const QString sf = Save(TProvincias::StaticClass(), {{"CODIGO", "SF"}, {"NOMBRE", "Santa Fe"}, {"UUID_PAIS", ar}});
    const QString cb = Save(TProvincias::StaticClass(), {{"CODIGO", "CB"}, {"NOMBRE", "Córdoba"}, {"UUID_PAIS", ar}});
    const QString mo =
        Save(TProvincias::StaticClass(), {{"CODIGO", "MO"}, {"NOMBRE", "Montevideo"}, {"UUID_PAIS", uy}});
    // in code order the rows go Argentina, Argentina, Uruguay, Argentina
    Save(TCiudades::StaticClass(), {{"CODIGO", "1"}, {"NOMBRE", "Rosario"}, {"UUID_PROVINCIA", sf}});
    Save(TCiudades::StaticClass(), {{"CODIGO", "2"}, {"NOMBRE", "Rafaela"}, {"UUID_PROVINCIA", sf}});
    Save(TCiudades::StaticClass(), {{"CODIGO", "3"}, {"NOMBRE", "Carrasco"}, {"UUID_PROVINCIA", mo}});
    Save(TCiudades::StaticClass(), {{"CODIGO", "4"}, {"NOMBRE", "Villa María"}, {"UUID_PROVINCIA", cb}});
    // Drops the statements recorded while the rows were being saved, so that the count below
    // covers the reading of the list only.
    db.ForgetStatements();

    // as the browse and lookup windows read a class: one query, one level joined
    auto city = SystemObjectFactory().Create<TCiudades>();
    // The query is tied to this one object: each step puts the next row into city, and the loop
    // asks the same object for its text. A country kept from the row before would show up as a
    // wrong text, as for Carrasco after Rafaela.
    TSystemObjectQuery query(city.get());
    query.SelectClass("TCiudades", 1);
    query.Open("TCiudades", "SELF.ESTADO <> 'D' ", "*", "SELF.CODIGO", 1);
    QStringList texts;
    for (; !query.Eof(); query.Next()) texts << city->GetDisplayText();
    EXPECT_EQ(texts, QStringList({"Rosario - Santa Fe - Argentina", "Rafaela - Santa Fe - Argentina",
                                  "Carrasco - Montevideo - Uruguay", "Villa María - Córdoba - Argentina"}));
    int countryReads = 0;
    // contains gives true or false, added as 1 or 0, so a statement counts once however often it
    // names the table.
    for (const QString& sql : db.StatementsStartingWith(QString())) countryReads += sql.contains("FROM PAISES");
    // Rosario reads Argentina, Rafaela reuses it, Carrasco reads Uruguay and Villa María reads
    // Argentina again, through another province: 3. Reading for every row would give 4, and
    // remembering every country seen would give 2, so both the row order and the fourth city are
    // needed.
    EXPECT_EQ(countryReads, 3) << "a country is read again only when the row names another";
}

}  // namespace
