#pragma once
// The commercial database: the sales and treasury tables the commercial vouchers read,
// kept by a sales system in a database of its own (its cities and provinces are not the
// payroll's). Where it is: the settings clause COMERCIALDB (a Firebird path or alias);
// who logs in: DBUSER; the password: TARVELO_COMERCIAL_DB_PASSWORD, or else the owner-only
// file named by COMERCIALDBPASSWORDFILE, never logged. It is read over a second attachment
// in read-only transactions only; the system's own database is not touched.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Data/FbClient.h"

namespace tarvelo {

extern const char* const kComercialDbClause;              // "COMERCIALDB"
extern const char* const kComercialDbPasswordFileClause;  // "COMERCIALDBPASSWORDFILE"
extern const char* const kComercialDbPasswordVariable;    // "TARVELO_COMERCIAL_DB_PASSWORD"
extern const QString kSinBaseComercial;                   // "No está configurada la base comercial (COMERCIALDB)."
extern const QString kNoExisteComprobante;                // "No existe el comprobante."

// The database named when the settings have no COMERCIALDB (the terminal tool's
// environment variable); empty: none.
void SetBaseComercialPorDefecto(const QString& database);
// The database the next reading opens: the clause, else the default above; empty when
// none is configured.
QString BaseComercialConfigurada();
// Closes the commercial attachment (the program's end, a test's end); the next reading
// opens it again. No reading may be alive.
void CerrarBaseComercial();

// One reading of the commercial database: the attachment (opened on first use, kept for
// the next readings) and a read-only transaction, ended when the reading goes. Statements
// are prepared once per attachment and take their values as bound parameters.
class TLecturaComercial {
public:
    // Never raises: when the database is not configured or cannot be opened, the reading
    // is not usable and Error() says why in Spanish.
    TLecturaComercial();
    ~TLecturaComercial();
    TLecturaComercial(const TLecturaComercial&) = delete;
    TLecturaComercial& operator=(const TLecturaComercial&) = delete;

    explicit operator bool() const { return transaction_ != nullptr; }
    const QString& Error() const { return error_; }
    // Whether the failure is the missing COMERCIALDB clause.
    bool SinConfigurar() const { return sinConfigurar_; }

    // Runs `sql` ('?' parameters) and hands each row over while it is current. Raises TFbError.
    void Select(const QString& sql, const std::vector<TFbValue>& params,
                const std::function<void(const TFbRow&)>& onRow);
    // The rows of `sql` kept. Raises TFbError.
    std::vector<TFbRow> Rows(const QString& sql, const std::vector<TFbValue>& params);

    // Reports a failure: the missing clause and a missing document in an error box of
    // their own, a database failure as the data layer does (the SQL log and its error box).
    // After a failed statement the attachment is closed with the reading, so that the
    // next reading opens a fresh one.
    static void Informar(const QString& message);

private:
    std::unique_ptr<TFbTransaction> transaction_;
    QString error_;
    bool sinConfigurar_ = false;
};

// A table of the commercial database by the name the prints build (the document table and
// a suffix): Firebird 3 holds names of up to 31 characters, so a longer one stands for its
// first 31 ("NOTA_DE_CREDITO_DE_VENTA_IMPUESTO" is "NOTA_DE_CREDITO_DE_VENTA_IMPUES").
QString TablaComercial(const QString& name);
inline constexpr int kLargoNombreTabla = 31;

// Called with each statement a reading runs and its values, before it runs (tests and
// measurements watch what is read); none by default.
using TObservadorSentencias = std::function<void(const QString& sql, const std::vector<TFbValue>& params)>;
void SetObservadorSentencias(TObservadorSentencias observer);

// The rows of a query over a commercial voucher's documents (the designer's test print
// looks one up so), read from the commercial database; false when it cannot be read (the
// operator has been told why, as for a print).
bool LeerDocumentosComerciales(const QString& sql, const std::vector<TFbValue>& params, std::vector<TFbRow>& rows);

// The result of looking a document up by its number.
struct TDocumentoComercial {
    enum TEstado { Encontrado, NoEncontrado, Fallo } estado = NoEncontrado;
    QString uuid;   // Encontrado
    QString error;  // Fallo: the Spanish message (kSinBaseComercial when not configured)
};

// The first document of the data table `table` whose NUMERO is `numero` (any number when
// 0 or negative) and whose TIPO is `letter` (any letter when empty), leaving out those
// deleted (ESTADO 'D'). The designer's test print picks the document it prints so. Reports
// nothing itself.
TDocumentoComercial PrimerDocumentoComercial(const QString& table, qint64 numero, const QString& letter);

}  // namespace tarvelo
