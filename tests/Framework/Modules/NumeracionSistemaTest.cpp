// ctest-labels: data server
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using tarvelo::test::TDatabaseTest;

namespace {

// A numbered class: its counter lives in NUMERACION under its caption.
class TRecibo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TRecibo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Recibo de Prueba";
        TableName = "RECIBOS_PRUEBA";
        // The caption set above is the key of this counter: the test below finds the row with
        // CLAVE='Recibo de Prueba'. A changed caption would mean a different counter.
        AddAutoIncrementalProperty("NUMERO", true, 0);
        AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue("A"));
    }
};

class Numeracion : public TDatabaseTest {
protected:
    // Creates the counters' table before the class that takes its numbers from it.
    void SetUp() override {
        UpdateClassStructure(TNumeracionSistema::StaticClass(), -1);
        UpdateClassStructure(TRecibo::StaticClass(), -1);
    }
    // Saves a real receipt, so each call uses up a number. A failed save is reported with
    // EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
    QString NextNumber() {
        auto r = SystemObjectFactory().Create<TRecibo>();
        r->InitNewObject();
        EXPECT_TRUE(r->SaveObject());
        return r->BasicProperty("NUMERO")->GetAsString();
    }
};

TEST_F(Numeracion, TheBrowseShowsOnlyConfigurableCounters) {
    auto n = SystemObjectFactory().Create<TNumeracionSistema>();
    ASSERT_EQ(n->Filters().Count(), 1);
    EXPECT_EQ(n->Filters().SelectedIndex(), 0);
    // The condition begins with AND, so it can only follow an existing WHERE condition.
    EXPECT_EQ(n->Filters().GetWhere(), " AND (CONFIGURABLE='T')");
    // Joined with "or", so a single permission left on makes the check fail.
    EXPECT_FALSE(n->CanAddItems || n->CanDelItems || n->CanViewItems || n->CanChangeFilter);
    EXPECT_TRUE(n->CanEditItems && n->CanSearchItems);
    // the check records the version it brought the table to, so the next start does no work
    EXPECT_EQ(
        db.Scalar("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='TNUMERACIONSISTEMA'").trimmed(),
        QString::number(n->ClassVersion));
}

TEST_F(Numeracion, SettingTheLastNumberContinuesTheSequence) {
    EXPECT_EQ(NextNumber(), "1");
    const QString key = db.Scalar("SELECT UUID FROM NUMERACION WHERE CLAVE='Recibo de Prueba'").trimmed();
    auto counter = SystemObjectFactory().Create<TNumeracionSistema>(nullptr, key);
    // Shows that the key found an existing row; a new object would make the checks below
    // meaningless.
    ASSERT_FALSE(counter->IsNew);
    EXPECT_EQ(counter->BasicProperty("NUMERO")->GetAsInteger(), 1);
    // The property holds the last number given, not the next one: after 99 the next receipt gets
    // 100.
    counter->BasicProperty("NUMERO")->SetAsFloat(99);
    ASSERT_TRUE(counter->SaveObject());
    EXPECT_EQ(NextNumber(), "100");

    counter->BasicProperty("NUMERO")->Clear();
    EXPECT_FALSE(counter->Validate());  // the number is required
}

}  // namespace
