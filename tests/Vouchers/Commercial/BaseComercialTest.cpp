// The commercial database: configured by the settings, read over a second attachment that
// never writes, the system's own database left alone; the lookup of a document by its
// number and letter with bound values; failures in Spanish that never show the password.
#include <gtest/gtest.h>

#include <QFile>

#include "Framework/Data/FbValues.h"

#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/BaseComercialPrueba.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

class BaseComercial : public TDatabaseTest {
protected:
    void SetUp() override {
        comercial = std::make_unique<TBaseComercialPrueba>(db.Folder());
        comercial->TablasVenta(QStringLiteral("FACTURA_DE_VENTA"));
        for (const auto& [uuid, tipo, numero, estado] :
             std::vector<std::tuple<const char*, const char*, int, const char*>>{
                 {"FA7-BORRADA", "A", 7, "D"}, {"FA7", "A", 7, "A"}, {"FB7", "B", 7, "A"}, {"FA8", "A", 8, "A"}})
            comercial->Fila("FACTURA_DE_VENTA",
                            {{"UUID", uuid}, {"TIPO", tipo}, {"NUMERO", numero}, {"ESTADO", estado}});
        Settings();
    }
    void TearDown() override { qunsetenv(kComercialDbPasswordVariable); }
    void Settings(const QStringList& more = {}) {
        db.WriteSettings(
            QStringList{comercial->Clausula(), QStringLiteral("SQLDEBUGGING=T"), QStringLiteral("DEBUGGING=T")} + more);
    }
    static QString Encontrado(const TDocumentoComercial& d) {
        switch (d.estado) {
            case TDocumentoComercial::Encontrado: return d.uuid;
            case TDocumentoComercial::NoEncontrado: return QStringLiteral("(ninguno)");
            default: return QStringLiteral("(fallo) ") + d.error;
        }
    }
    std::unique_ptr<TBaseComercialPrueba> comercial;
};

TEST_F(BaseComercial, TheLookupFindsTheFirstDocumentByNumberAndLetterLeavingDeletedOnesOut) {
    struct Case {
        const char* table;
        qint64 numero;
        const char* letter;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"FACTURA_DE_VENTA", 7, "A", "FA7"},  // the deleted one with the same number is left out
        {"FACTURA_DE_VENTA", 7, "B", "FB7"},
        {"FACTURA_DE_VENTA", 8, "", "FA8"},  // no letter: any letter
        {"FACTURA_DE_VENTA", 8, "B", "(ninguno)"},
        {"FACTURA_DE_VENTA", 9, "A", "(ninguno)"},
        {"FACTURA_DE_VENTA", 0, "B", "FB7"},  // 0 or less: any number of the letter
        {"FACTURA_DE_VENTA", -5, "B", "FB7"},
        {"FACTURA_DE_VENTA", 7, "'", "(ninguno)"},  // a letter is a value, never SQL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.numero).arg(c.letter).toStdString());
        EXPECT_EQ(Encontrado(PrimerDocumentoComercial(c.table, c.numero, QString::fromUtf8(c.letter))),
                  QString::fromLatin1(c.expected));
    }
    // a table name is never a way into the statement
    const TDocumentoComercial raro = PrimerDocumentoComercial("FACTURA_DE_VENTA WHERE 1=1 --", 0, QString());
    EXPECT_EQ(raro.estado, TDocumentoComercial::Fallo);
    EXPECT_EQ(raro.error, "La tabla del comprobante no es válida.");
    // the values travelled bound
    const QString log = db.AllLogText();
    EXPECT_TRUE(
        log.contains("COMERCIALDB: SELECT FIRST 1 UUID FROM FACTURA_DE_VENTA WHERE COALESCE(ESTADO, 'A') <> 'D' "
                     "AND NUMERO = ? AND TIPO = ? [7, 'A']"))
        << log.toStdString();
}

TEST_F(BaseComercial, WithoutTheClauseOrWithAWrongPathOrATableMissingItFailsInSpanishAndTheSystemDatabaseIsNotTouched) {
    db.ForgetStatements();
    // no clause
    db.WriteSettings({QStringLiteral("DEBUGGING=T")});
    EXPECT_TRUE(BaseComercialConfigurada().isEmpty());
    {
        TLecturaComercial lectura;
        EXPECT_FALSE(lectura);
        EXPECT_TRUE(lectura.SinConfigurar());
        EXPECT_EQ(lectura.Error(), "No está configurada la base comercial (COMERCIALDB).");
    }
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 7, "A")),
              "(fallo) No está configurada la base comercial (COMERCIALDB).");

    // a file that is not there
    db.WriteSettings({QStringLiteral("COMERCIALDB=") + db.Folder() + QStringLiteral("/NOESTA.FDB")});
    const TDocumentoComercial sinArchivo = PrimerDocumentoComercial("FACTURA_DE_VENTA", 7, "A");
    EXPECT_EQ(sinArchivo.estado, TDocumentoComercial::Fallo);
    EXPECT_TRUE(sinArchivo.error.contains("NOESTA.FDB")) << sinArchivo.error.toStdString();

    // a table the database lacks; the next reading works again
    Settings();
    const TDocumentoComercial sinTabla = PrimerDocumentoComercial("NOTA_DE_CREDITO", 0, "X");
    EXPECT_EQ(sinTabla.estado, TDocumentoComercial::Fallo);
    EXPECT_TRUE(sinTabla.error.contains("NOTA_DE_CREDITO")) << sinTabla.error.toStdString();
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 7, "A")), "FA7");

    // reporting: the missing clause in its own box, a database failure in the data layer's
    shell.Clear();
    TLecturaComercial::Informar(kSinBaseComercial);
    TLecturaComercial::Informar(QStringLiteral("Table unknown"));
    ASSERT_EQ(shell.Errors().size(), 2);
    EXPECT_EQ(shell.Errors()[0], "No está configurada la base comercial (COMERCIALDB).");
    EXPECT_TRUE(shell.Errors()[1].startsWith("Ha ocurrido un problema")) << shell.Errors()[1].toStdString();
    EXPECT_TRUE(shell.Errors()[1].endsWith("Table unknown"));

    EXPECT_TRUE(db.Statements().empty());
}

TEST_F(BaseComercial, TheReadingCannotWriteAndFollowsTheClauseToAnotherDatabase) {
    {
        TLecturaComercial lectura;
        ASSERT_TRUE(lectura) << lectura.Error().toStdString();
        EXPECT_THROW(lectura.Rows("UPDATE FACTURA_DE_VENTA SET NUMERO = 99", {}), TFbError);
    }
    {
        TLecturaComercial lectura;
        ASSERT_TRUE(lectura);
        const auto rows =
            lectura.Rows("SELECT COUNT(*) FROM FACTURA_DE_VENTA WHERE NUMERO = ?", {TFbValue::FromInteger(99)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(FbValueAsInteger(&rows[0][0]), 0);
    }
    // another database named by the settings is opened in place of the first
    TBaseComercialPrueba otra(db.Folder(), QStringLiteral("OTRA.FDB"));
    otra.TablasVenta(QStringLiteral("FACTURA_DE_VENTA"));
    otra.Fila("FACTURA_DE_VENTA", {{"UUID", "OTRA7"}, {"TIPO", "A"}, {"NUMERO", 7}});
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 7, "A")), "FA7");
    db.WriteSettings({otra.Clausula()});
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 7, "A")), "OTRA7");
}

TEST_F(BaseComercial, ThePasswordComesFromTheEnvironmentOrAnOwnerOnlyFileAndIsNeverLogged) {
    const QString secreto = QStringLiteral("Cl4veComerc1al");
    qputenv(kComercialDbPasswordVariable, secreto.toUtf8());
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 8, "A")), "FA8");
    qunsetenv(kComercialDbPasswordVariable);
    CerrarBaseComercial();

    // a file that others can read is refused, and the message does not show what it holds
    const QString file = db.Folder() + QStringLiteral("/comercial.pass");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(secreto.toUtf8() + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    Settings({QStringLiteral("COMERCIALDBPASSWORDFILE=") + file});
    const TDocumentoComercial abierto = PrimerDocumentoComercial("FACTURA_DE_VENTA", 8, "A");
    EXPECT_EQ(abierto.estado, TDocumentoComercial::Fallo);
    EXPECT_TRUE(abierto.error.contains("chmod 600")) << abierto.error.toStdString();
    EXPECT_FALSE(abierto.error.contains(secreto));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Encontrado(PrimerDocumentoComercial("FACTURA_DE_VENTA", 8, "A")), "FA8");

    EXPECT_FALSE(db.AllLogText().contains(secreto));
}
