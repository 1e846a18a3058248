// ctest-labels: data
// The test print's lookup: the operator's answer read as a voucher number, the document
// found in the voucher's data table (the pay slips of a fixture), deleted ones never
// offered, the number and the letter bound as parameters, and the voucher's own reader used.
#include <gtest/gtest.h>

#include "Vouchers/Designer/DesignerTestPrint.h"
#include "Vouchers/DocumentosSupport.h"
#include "Vouchers/ReciboTarvelo.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QString kTestPrintInvalid = QStringLiteral("No es un numero de comprobante valido.");
const QString kTestPrintMissing = QStringLiteral("No existe el comprobante con ese numero.");

// Runs on a real database with three live pay slips, numbered 3, 7 and 12, and a deleted one,
// numbered 9.
class DesignerTestPrint : public ::testing::Test {
protected:
    void SetUp() override {
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 12 WHERE UUID = 'R12'");
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 3 WHERE UUID = 'R3'");
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 7 WHERE UUID = 'R7'");
        // ESTADO 'D' marks a deleted document. Its number 9 belongs to no live slip, so asking for
        // 9 must end in the "missing" message.
        InsertRecibo(db, "R9", "L1", "P7", {{"NUMERO", "9"}, {"ESTADO", "'D'"}});
    }
    TRecordingShell shell;
    TTestDatabase db;
};

TEST_F(DesignerTestPrint, TheAnswerNamesAPaySlipOrSaysWhyNot) {
    TReciboTarvelo voucher(1);
    struct Case {
        QString answer;
        QStringList uuids;  // any of them
        QString message;
    };
    // Blanks around the number and a plus sign are accepted. 0 asks for any document, and so does
    // -5, whereas -1 is refused as invalid. "99999999999" does not fit a 32-bit integer, and "3 OR
    // 1=1" is refused whole instead of being read as 3.
    const std::vector<Case> cases = {
        {"3", {"R3"}, ""},
        {" 7 ", {"R7"}, ""},
        {"+12", {"R12"}, ""},
        {"0", {"R12", "R3", "R7"}, ""},
        {"-5", {"R12", "R3", "R7"}, ""},
        {"9", {}, kTestPrintMissing},  // deleted
        {"99", {}, kTestPrintMissing},
        {"abc", {}, kTestPrintInvalid},
        {"-1", {}, kTestPrintInvalid},
        {"", {}, kTestPrintInvalid},
        {"1.5", {}, kTestPrintInvalid},
        {"3 OR 1=1", {}, kTestPrintInvalid},
        {"99999999999", {}, kTestPrintInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const TDesignerTestPrintLookup found = TDesignerTestPrint::Find(voucher, c.answer);
        // For a single number the list holds one UUID; for "any" it holds the three live slips,
        // since which of them comes first is left open.
        if (c.uuids.isEmpty())
            EXPECT_TRUE(found.Uuid.isEmpty());
        else
            EXPECT_TRUE(c.uuids.contains(found.Uuid)) << found.Uuid.toStdString();
        EXPECT_EQ(found.Message, c.message);
    }
    // Find hands its message back in the result and shows nothing itself.
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(DesignerTestPrint, AnyDocumentSkipsTheDeletedOnes) {
    // With R9 already deleted in SetUp, R7 is the only slip left to find.
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE UUID IN ('R12', 'R3')");
    TReciboTarvelo voucher(1);
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "0").Uuid, "R7");
    db.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D'");
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "0").Message, kTestPrintMissing);
}

// A voucher whose documents live elsewhere answers through its own reader.
class TTestPrintElsewhere : public TComprobante {
public:
    TTestPrintElsewhere() : TComprobante(0) {
        TableName = QStringLiteral("VENTAS");
        Letter = QStringLiteral("B");
    }
    // Plays the data layer: it answers from the fields below and keeps the last document query for
    // the test to compare. The lookup of table columns is answered apart and returns early, so it
    // does not overwrite what was recorded.
    bool ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params, const std::function<QString()>& Shown,
                       std::vector<TFbRow>& Rows) const override {
        // RDB$RELATION_FIELDS is Firebird's system table of columns. One row back means that the
        // table has ESTADO, none that it has not, and the single parameter must be the table's
        // name.
        if (Sql.contains(QLatin1String("RDB$RELATION_FIELDS"))) {
            Rows.clear();
            if (hasEstado && Params.size() == 1 && Params[0].text == TableName)
                Rows.push_back({TFbValue::FromInteger(1)});
            return !fail;
        }
        sql = Sql;
        // The readable form of the query, with the values in place of the question marks, is built
        // only when this function is called.
        shown = Shown();
        params.clear();
        // Integers and texts are both turned into strings so that one list can hold them in
        // binding order.
        for (const TFbValue& p : Params) params << (p.type == TFbValue::Integer ? QString::number(p.integer) : p.text);
        Rows = answer;
        return !fail;
    }
    // Mutable because ReadDocuments is const and still has to record what it was given.
    mutable QString sql, shown;
    mutable QStringList params;
    std::vector<TFbRow> answer;
    bool fail = false;
    bool hasEstado = true;
};

TEST(DesignerTestPrintHook, TheNumberAndTheLetterTravelAsParametersToTheVouchersReader) {
    TTestPrintElsewhere voucher;
    // The trailing blank imitates a CHAR column, which Firebird pads to its full length; the UUID
    // must come back as "V15".
    voucher.answer = {{TFbValue::FromText("V15 ")}};
    TDesignerTestPrintLookup found = TDesignerTestPrint::Find(voucher, "15");
    EXPECT_EQ(found.Uuid, "V15");
    EXPECT_EQ(voucher.sql,
              "SELECT FIRST 1 UUID FROM VENTAS WHERE NUMERO = ? AND TIPO = ? AND (ESTADO IS NULL OR ESTADO <> 'D')");
    EXPECT_EQ(voucher.params, (QStringList{"15", "B"}));
    EXPECT_EQ(voucher.shown,
              "SELECT FIRST 1 UUID FROM VENTAS WHERE NUMERO = 15 AND TIPO = 'B' AND (ESTADO IS NULL OR ESTADO <> 'D')");

    // 0 drops the condition on the number, but the letter and the exclusion of deleted documents
    // stay.
    TDesignerTestPrint::Find(voucher, "0");
    EXPECT_EQ(voucher.sql, "SELECT FIRST 1 UUID FROM VENTAS WHERE TIPO = ? AND (ESTADO IS NULL OR ESTADO <> 'D')");
    EXPECT_EQ(voucher.params, QStringList{"B"});

    voucher.answer.clear();
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "15").Message, kTestPrintMissing);
    // a read that failed was shown by the data layer: no second message
    voucher.fail = true;
    found = TDesignerTestPrint::Find(voucher, "15");
    // Both fields empty is a third outcome, a failed read, distinct from a found document and from
    // a message.
    EXPECT_TRUE(found.Uuid.isEmpty());
    EXPECT_TRUE(found.Message.isEmpty());
}

TEST(DesignerTestPrintHook, ATableWithoutEstadoIsSearchedWithoutIt) {
    TTestPrintElsewhere voucher;
    voucher.hasEstado = false;
    voucher.answer = {{TFbValue::FromText("V1")}};
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "15").Uuid, "V1");
    EXPECT_EQ(voucher.sql, "SELECT FIRST 1 UUID FROM VENTAS WHERE NUMERO = ? AND TIPO = ?");
    // With no letter, no number and no ESTADO there is no condition left, and the WHERE itself has
    // to go.
    voucher.Letter.clear();
    TDesignerTestPrint::Find(voucher, "0");
    EXPECT_EQ(voucher.sql, "SELECT FIRST 1 UUID FROM VENTAS");
}

// The same on a real table of the database: a document table with no ESTADO column.
class TTestPrintSinEstado : public TComprobante {
public:
    // Firebird folds unquoted names to upper case, so this lower-case name and the one in CREATE
    // TABLE mean the same table.
    TTestPrintSinEstado() : TComprobante(1) { TableName = QStringLiteral("fondos_sin_estado"); }
};

TEST_F(DesignerTestPrint, ADocumentTableWithoutEstadoStillFindsItsDocuments) {
    db.Exec("CREATE TABLE FONDOS_SIN_ESTADO (UUID CHAR(16), NUMERO INTEGER)");
    db.Exec("INSERT INTO FONDOS_SIN_ESTADO VALUES ('F4', 4)");
    TTestPrintSinEstado voucher;
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "4").Uuid, "F4");
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "0").Uuid, "F4");
    EXPECT_EQ(TDesignerTestPrint::Find(voucher, "5").Message, kTestPrintMissing);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST(DesignerTestPrintHook, TheInputBoxTexts) {
    EXPECT_EQ(TDesignerTestPrint::Title, "Imprimir comprobante");
    EXPECT_EQ(TDesignerTestPrint::Prompt, "Numero  (Ingrese 0 para Imprimir cualquiera):");
    // The default is the answer that Find takes as "any document", so accepting the box unchanged
    // prints one.
    EXPECT_EQ(TDesignerTestPrint::Default, "0");
}

}  // namespace
