/*
 * Gives the voucher tests a known starting point and ways to read results back as plain text. The
 * fixture prepares printers, tables and session before each test, and the voucher class declares
 * the same seven items each time, so tests can rely on positions and counts. Rows go into the
 * table directly, without the save code, which lets a test store text that a save would refuse.
 * Raw documents are collected in memory while a spooler object lives, and the page readers look at
 * the job that all vouchers share, so a test must start a new document before it counts on their
 * content.
 */
#pragma once
// What the voucher tests share: a voucher class with a small catalogue (variables, a memo,
// a band with its columns), a fresh database with the layout table, fixed printers and the
// shared job's pages read back as text.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Modules/SystemModule.h"
#include "Platform/Print/RawSpooler.h"
#include "Vouchers/Comprobante.h"
#include "Vouchers/ComprobantesDisenio.h"
#include "support/FixedPrinters.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// The parameter type turns an int literal into a qint64 before the TValue is built.
inline TValue Whole(qint64 n) { return TValue(n); }

// Raw documents kept in memory, installed while it lives.
class TComprobanteSpooler : public IRawSpooler {
public:
    TComprobanteSpooler() { SetRawSpooler(this); }
    // Leaves no spooler installed and does not bring back an earlier one, so keep one of these
    // alive at a time.
    ~TComprobanteSpooler() override { SetRawSpooler(nullptr); }
    struct TDocument {
        QString printer, name;
        QByteArray bytes;
    };
    std::deque<TDocument> documents;  // an open document keeps its place
    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& name,
                                                TSpoolerFailure*) override {
        documents.push_back({printer, name, {}});
        // The open document writes straight into the stored entry. Adding to the end of a deque
        // keeps references to its elements valid, which a vector would not do when it grows.
        return std::make_unique<TOpen>(documents.back().bytes);
    }
    std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& name, const TDocumentOptions&,
                                           TSpoolerFailure* failure) override {
        // The options are dropped, so a job and a plain document look the same in the list.
        return StartDocument(printer, name, failure);
    }

private:
    class TOpen : public IRawDocument {
    public:
        explicit TOpen(QByteArray& bytes) : bytes_(bytes) {}
        bool Write(const char* data, qint64 size) override {
            bytes_.append(data, size);
            return true;
        }
        bool Finish() override { return true; }
        // Keeps the entry and the bytes written so far, so a cancelled document can still be
        // inspected.
        void Cancel() override {}

    private:
        // Points into the spooler's list, so the spooler must outlive its open documents.
        QByteArray& bytes_;
    };
};

class TComprobantePrueba : public TComprobante {
public:
    explicit TComprobantePrueba(quint8 DbIndex, const QString& kind = QStringLiteral("RECDESUELDO"))
        : TComprobante(DbIndex) {
        ReceiptKind = kind;
        Title = QStringLiteral("Recibo de Prueba");
        TableName = QStringLiteral("LIQ_RECIBOS");
        // Inside this constructor the call reaches the override below, but not one in a class
        // derived from this.
        DefineItems();
    }
    void DefineItems() override {
        TComprobante::DefineItems();
        // Makes a repeated call harmless: items are declared only into an empty voucher, and the
        // counter moves only then.
        if (ItemCount() > 0) return;
        ++defined;
        AddVariable(QStringLiteral("EMPRESA_NOMBRE"), QStringLiteral("Empresa - Nombre"), TAlignment::Left, 50);
        AddVariable(QStringLiteral("EMPLEADO_LEGAJO"), QStringLiteral("Empleado - Legajo"), TAlignment::Center, 5);
        AddVariable(QStringLiteral("TOTAL_NETO"), QStringLiteral("Total Neto"), TAlignment::Right, 10);
        AddVariableMemo(QStringLiteral("OBSERVACIONES"), QStringLiteral("Observaciones"), 10, 50);
        // The fifth item, at index 4. Its two columns name it as their band and follow it.
        AddItem(tiDetail, QStringLiteral("CONCEPTOS"), TAlignment::Left, 0, QStringLiteral("Detalle de Conceptos"));
        AddDetailColumn(tiDetailColumn, QStringLiteral("COL_CODIGO"), TAlignment::Right, 5, QStringLiteral("CONCEPTOS"),
                        QStringLiteral("Código"));
        AddDetailColumn(tiDetailColumn, QStringLiteral("COL_CONCEPTOS"), TAlignment::Left, 50,
                        QStringLiteral("CONCEPTOS"), QStringLiteral("Conceptos"));
    }
    int defined = 0;
};

// The layout table on a fresh database; the fixed printers "Oficina" (default) and
// "Deposito".
class TComprobanteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        printers.queues = {TPrinterInfo{QStringLiteral("Oficina"), true, false},
                           TPrinterInfo{QStringLiteral("Deposito"), false, false}};
        printers.Install();
        RegisterComprobanteClasses();
        SystemObjectFactory().Version = 8;
        SystemObjectFactory().FullCheck = false;
        TAppEnvironment::Instance().Reset();
        // Runs after the classes are registered, so that the layout table is among those it
        // creates.
        SystemModuleManager().CheckDatabaseStructure(false);
        db.Manager().SessionUuid = QStringLiteral("SESIONSESIONSESIONSES1");
    }
    // A stored row as the program writes them.
    void Row(const QString& kind, const QString& key, const QString& text, const QString& estado = QStringLiteral("A"),
             QString uuid = QString()) {
        // Shared by all tests of the run. 'R' and 21 digits padded with zeros make the 22
        // characters of a UUID: the first is R, twenty zeros and 1.
        static int n = 0;
        if (uuid.isEmpty()) uuid = QStringLiteral("R%1").arg(++n, 21, 10, QLatin1Char('0'));
        db.Exec(QStringLiteral("INSERT INTO COMPROBANTES_DISENIO (UUID, RECEIPT_KIND_UUID, ITEM_KEY, ITEM_PROPERTIES, "
                               "ESTADO) VALUES (") +
                SqlQuoted(uuid) + u',' + SqlQuoted(kind) + u',' + SqlQuoted(key) + u',' + SqlQuoted(text) + u',' +
                SqlQuoted(estado) + u')');
    }
    // Every stored row of a kind as "KEY|PROPERTIES|ESTADO", in key order.
    QStringList Stored(const QString& kind) {
        // State and UUID in the ordering give rows of one key a fixed order, so two snapshots can
        // be compared.
        return db.Column(QStringLiteral("SELECT ITEM_KEY || '|' || ITEM_PROPERTIES || '|' || ESTADO FROM "
                                        "COMPROBANTES_DISENIO WHERE RECEIPT_KIND_UUID = ") +
                         SqlQuoted(kind) + QStringLiteral(" ORDER BY ITEM_KEY, ESTADO, UUID"));
    }

    TRecordingShell shell;
    TFixedPrinters printers;
    // Declared last, so it is destroyed before the printers and the shell.
    TTestDatabase db;
};

// The writes of the shared job's page `page` as "col,row,font:text", in order.
inline QStringList PageWrites(int page = 0) {
    QStringList out;
    const auto& pages = ComprobantePrinter().Pages();
    // A page that does not exist gives an empty list and no failure. The number must not be
    // negative.
    if (page >= int(pages.size())) return out;
    // The text is filled in last, so a "%1" printed on the page is not taken for a placeholder.
    for (const TEscritura& w : pages[size_t(page)].Writes)
        out << QStringLiteral("%1,%2,%3:%4")
                   .arg(w.Col)
                   .arg(w.Row)
                   .arg(FuenteToFontLetters(w.Font))
                   .arg(QString::fromLatin1(w.Text.data(), qsizetype(w.Text.size())));
    return out;
}

// Its lines as "H col-colTo row d" and "V col row-rowTo d".
inline QStringList PageLines(int page = 0) {
    QStringList out;
    const auto& pages = ComprobantePrinter().Pages();
    if (page >= int(pages.size())) return out;
    // Horizontal lines are listed before vertical ones, whatever order they were drawn in. A line
    // from column 1 to 9 on row 4 starts as "H 1-9 4".
    for (const TPrintLine& l : pages[size_t(page)].HorizontalLines)
        out << QStringLiteral("H %1-%2 %3 %4").arg(l.Col).arg(l.ColTo).arg(l.Row).arg(l.Double);
    for (const TPrintLine& l : pages[size_t(page)].VerticalLines)
        out << QStringLiteral("V %1 %2-%3 %4").arg(l.Col).arg(l.Row).arg(l.RowTo).arg(l.Double);
    return out;
}

}  // namespace tarvelo::test
