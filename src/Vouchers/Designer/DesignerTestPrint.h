#pragma once
// The designer's test print without a window: the answer of the input box read as a
// voucher number and the document of the voucher's data table it names. Deleted
// documents are never offered; the number and the letter travel as bound parameters.
#include <QString>
#include <optional>

namespace tarvelo {

class TComprobante;

struct TDesignerTestPrintLookup {
    QString Uuid;     // the document to print; empty when none
    QString Message;  // why nothing is printed; empty when Uuid is set
};

class TDesignerTestPrint {
public:
    static const QString Title;    // "Imprimir comprobante"
    static const QString Prompt;   // "Numero  (Ingrese 0 para Imprimir cualquiera):"
    static const QString Default;  // "0"

    // The answer as a voucher number; nullopt when it is not a whole number, and for -1,
    // which stands for an unreadable answer. 0 and other negatives ask for any document.
    static std::optional<int> ReadNumber(const QString& Answer);

    // The document the answer names: with a number above 0 the one of that NUMERO (and
    // the voucher's letter as TIPO when it has one), otherwise the first document (of its
    // letter). Messages: "No es un numero de comprobante valido." and "No existe el
    // comprobante con ese numero."; a query that failed was shown by the data layer and
    // gives neither UUID nor message.
    static TDesignerTestPrintLookup Find(const TComprobante& Voucher, const QString& Answer);
};

}  // namespace tarvelo
