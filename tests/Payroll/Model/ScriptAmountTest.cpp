// ctest-labels: data server
// A Currency amount a concept script computes reaches the stored amount unchanged: the
// interpreter hands the host the double nearest to it, the host keeps it in an amount
// property and the database's four-decimal amount column holds exactly its
// ten-thousandths, which read back as the same double.
#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Platform/Script/ScriptInterpreter.h"

namespace tarvelo::test {
namespace {

class ScriptAmount : public TDatabaseTest {
protected:
    void SetUp() override { CreateTables(db, {&TDeduccion::StaticClass()}); }
};

TEST_F(ScriptAmount, CurrencyReachesTheStoredAmountToTheTenThousandth) {
    struct TCase {
        const char* script;
        qint64 units;  // ten-thousandths the column must hold
    } cases[] = {
        {"c := 100000 / 3; IMPORTE := c;", 333333333},
        {"c := 100000 / 3; IMPORTE := c * 3;", 999999999},
        {"c := 0.1; IMPORTE := c + c + c;", 3000},
        {"c := 1234567.8901; IMPORTE := c * 7;", 86419752307},
        {"c := -0.0005; IMPORTE := c;", -5},
        {"c := 21474836.47; c := c + 0.01; IMPORTE := c;", 214748364800},
        {"c := 0.00005; IMPORTE := c;", 0},  // halves to even when assigned
        {"c := 0.00015; IMPORTE := c;", 1},
        {"c := 99999999999.9999; IMPORTE := c;", 999999999999999},  // the largest the column holds
        {"c := -99999999999.9999; IMPORTE := c;", -999999999999999},
        {"c := 12345.6789; IMPORTE := c / 1;", 123456789},  // through a real and back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TScriptInterpreter interp;
        auto deduccion = SystemObjectFactory().Create<TDeduccion>();
        deduccion->InitNewObject();
        deduccion->WindowMode = wmNew;
        deduccion->GetCodigo()->SetAsString(QStringLiteral("D1"));
        deduccion->BasicProperty(QStringLiteral("DESCRIPCION"))->SetAsString(QStringLiteral("Cuota"));
        // The payroll's host: what the script assigns to IMPORTE is kept as a real.
        TScriptValue handed;
        interp.SetSetValue([&](const QString& name, const TScriptValue& v) {
            if (name.compare(QLatin1String("IMPORTE"), Qt::CaseInsensitive) != 0) return false;
            handed = v;
            deduccion->GetImporte()->SetAsFloat(v.AsDouble());
            return true;
        });
        interp.SetSource(QStringLiteral("var c: Currency; begin ") + QString::fromLatin1(c.script) +
                         QStringLiteral(" end;"));
        ASSERT_NO_THROW(interp.Run()) << interp.LastError().Message().toStdString();
        ASSERT_EQ(handed.Type(), TScriptType::Double);
        EXPECT_EQ(handed.AsDouble(), CurrencyToDouble(c.units));

        ASSERT_TRUE(deduccion->SaveObject());
        // The column's own text: its digits are the ten-thousandths.
        const QString stored =
            db.Scalar(QStringLiteral("SELECT CAST(IMPORTE AS VARCHAR(24)) FROM DEDUCCIONES WHERE UUID = '%1'")
                          .arg(deduccion->Uuid));
        EXPECT_EQ(QString(stored).remove(u'.').toLongLong(), c.units) << stored.toStdString();
        auto read = SystemObjectFactory().Create<TDeduccion>(nullptr, deduccion->Uuid);
        EXPECT_EQ(read->GetImporte()->GetAsFloat(), CurrencyToDouble(c.units));
        db.Exec(QStringLiteral("DELETE FROM DEDUCCIONES"));
    }
}

}  // namespace
}  // namespace tarvelo::test
