/*
 * Reads the commercial database through one attachment shared by the whole process. A reading
 * closes a broken or outdated attachment, starts a transaction on it and runs statements, which
 * are cached by their SQL text and pass rows to a callback. A failed statement marks the shared
 * state as broken, and the attachment is closed once that reading ends. Two lookups wrap a reading
 * and turn a TFbError into false or a Fallo state.
 */
#include "Vouchers/Commercial/BaseComercial.h"

#include <QRegularExpression>
#include <map>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/FbValues.h"
#include "Framework/Data/ReadOnlyDatabase.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

const char* const kComercialDbClause = "COMERCIALDB";
const char* const kComercialDbPasswordFileClause = "COMERCIALDBPASSWORDFILE";
const char* const kComercialDbPasswordVariable = "TARVELO_COMERCIAL_DB_PASSWORD";
const QString kSinBaseComercial = QStringLiteral("No está configurada la base comercial (COMERCIALDB).");
const QString kNoExisteComprobante = QStringLiteral("No existe el comprobante.");

// named: the library compiles its sources together, and these names are this file's own
namespace base_comercial {

TReadOnlyDatabaseLogin ComercialLogin() {
    TReadOnlyDatabaseLogin login;
    login.databaseClause = kComercialDbClause;
    login.userClause = "DBUSER";
    login.passwordVariable = kComercialDbPasswordVariable;
    login.passwordFileClause = kComercialDbPasswordFileClause;
    return login;
}

// The attachment and its prepared statements, for the program's life (never freed: the
// client library may be gone when statics are destroyed; CerrarBaseComercial closes it).
struct TBaseComercial {
    TReadOnlyDatabase database{ComercialLogin()};
    // Keyed by the whole SQL text, so a value written into the text instead of bound as '?' would
    // add an entry for each value.
    std::map<QString, std::unique_ptr<TFbStatement>> statements;
    bool broken = false;  // a statement failed: open a fresh attachment next time
    TObservadorSentencias observer;

    void Close() {
        // The statements were prepared on this attachment, so they are dropped before it is
        // detached.
        statements.clear();
        database.Detach();
        broken = false;
    }
};

TBaseComercial& Base() {
    static TBaseComercial* base = new TBaseComercial;
    return *base;
}

QString ShownValue(const TFbValue& v) {
    // Tested before the type, so that a null value is shown as NULL even if it is typed as text.
    if (v.IsNull()) return QStringLiteral("NULL");
    if (v.type == TFbValue::Text) return QChar('\'') + v.text + QChar('\'');
    return FbValueAsString(&v);
}

}  // namespace base_comercial


void SetBaseComercialPorDefecto(const QString& database) {
    base_comercial::Base().database.SetDefaultDatabase(database);
}

QString BaseComercialConfigurada() { return base_comercial::Base().database.Params().database; }

void CerrarBaseComercial() { base_comercial::Base().Close(); }

void SetObservadorSentencias(TObservadorSentencias observer) { base_comercial::Base().observer = std::move(observer); }

QString TablaComercial(const QString& name) { return name.left(kLargoNombreTabla); }

TLecturaComercial::TLecturaComercial() {
    base_comercial::TBaseComercial& base = base_comercial::Base();
    if (BaseComercialConfigurada().isEmpty()) {
        sinConfigurar_ = true;
        error_ = kSinBaseComercial;
        return;
    }
    try {
        // Closing also drops the cached statements, so nothing prepared on the old attachment is
        // run on the new one.
        if (base.broken || !base.database.IsCurrent()) base.Close();
        transaction_ = base.database.StartTransaction();
    } catch (const TFbError& e) {
        transaction_.reset();
        base.Close();
        error_ = e.Message();
    }
}

TLecturaComercial::~TLecturaComercial() {
    transaction_.reset();  // read-only: nothing to keep
    // Select cannot close the attachment when it fails, because this reading's transaction is
    // still open on it. The close waits until here, after the transaction has ended.
    if (base_comercial::Base().broken) base_comercial::Base().Close();
}

void TLecturaComercial::Select(const QString& sql, const std::vector<TFbValue>& params,
                               const std::function<void(const TFbRow&)>& onRow) {
    // A caller that skipped the bool test gets the constructor's message as the exception.
    if (!transaction_) throw TFbError(error_);
    base_comercial::TBaseComercial& base = base_comercial::Base();
    if (base.observer) base.observer(sql, params);
    if (IsSqlDebugging()) {
        QStringList values;
        for (const TFbValue& v : params) values << base_comercial::ShownValue(v);
        SqlLog(QStringLiteral("COMERCIALDB: ") + sql +
               (values.isEmpty() ? QString() : QStringLiteral(" [") + values.join(QStringLiteral(", ")) + QChar(']')));
    }
    try {
        std::unique_ptr<TFbStatement>& statement = base.statements[sql];
        // A new SQL text has just put a null pointer in the map; it is replaced only once Prepare
        // has succeeded.
        if (!statement || !statement->IsPrepared()) {
            auto prepared = std::make_unique<TFbStatement>(base.database.Attachment());
            prepared->Prepare(*transaction_, sql);
            statement = std::move(prepared);
        }
        statement->Execute(*transaction_, params, [&](TFbRow& row) { onRow(row); });
    } catch (const TFbError&) {
        // An error of this type raised inside onRow also lands here and marks the attachment
        // broken; other exception types pass through without doing so.
        base.statements.erase(sql);
        base.broken = true;
        throw;
    }
}

std::vector<TFbRow> TLecturaComercial::Rows(const QString& sql, const std::vector<TFbValue>& params) {
    std::vector<TFbRow> rows;
    // A row is current only during the callback, so a copy is kept.
    Select(sql, params, [&](const TFbRow& row) { rows.push_back(row); });
    return rows;
}

void TLecturaComercial::Informar(const QString& message) {
    // The kind of failure is told by comparing the text, so callers must pass these two messages
    // on unchanged.
    if (message == kSinBaseComercial || message == kNoExisteComprobante) {
        ErrorMessage(message);
        return;
    }
    SqlLog(QStringLiteral("Exception: ") + TFbError::ClassName() + QStringLiteral(" - ") + message);
    ShowDatabaseError(message);
}

bool LeerDocumentosComerciales(const QString& sql, const std::vector<TFbValue>& params, std::vector<TFbRow>& rows) {
    // Cleared first, so a false result leaves no rows from an earlier call.
    rows.clear();
    TLecturaComercial lectura;
    if (!lectura) {
        TLecturaComercial::Informar(lectura.Error());
        return false;
    }
    try {
        rows = lectura.Rows(sql, params);
    } catch (const TFbError& e) {
        TLecturaComercial::Informar(e.Message());
        return false;
    }
    return true;
}

TDocumentoComercial PrimerDocumentoComercial(const QString& table, qint64 numero, const QString& letter) {
    TDocumentoComercial result;
    // A table name cannot be bound as a parameter and goes into the SQL text, so a name with a
    // space or a quote ends in Fallo before a reading is opened.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(table).hasMatch()) {
        result.estado = TDocumentoComercial::Fallo;
        result.error = QStringLiteral("La tabla del comprobante no es válida.");
        return result;
    }
    TLecturaComercial lectura;
    if (!lectura) {
        result.estado = TDocumentoComercial::Fallo;
        result.error = lectura.Error();
        return result;
    }
    // A null ESTADO is read as 'A'; compared directly with 'D' it would give null and the row
    // would be left out. Without an ORDER BY, the server decides which match comes first.
    QString sql =
        QStringLiteral("SELECT FIRST 1 UUID FROM ") + table + QStringLiteral(" WHERE COALESCE(ESTADO, 'A') <> 'D'");
    std::vector<TFbValue> params;
    // Values are pushed in the order their '?' marks are added: numero 15 with letter B gives "AND
    // NUMERO = ? AND TIPO = ?" with 15, then B.
    if (numero > 0) {
        sql += QStringLiteral(" AND NUMERO = ?");
        params.push_back(TFbValue::FromInteger(numero));
    }
    if (!letter.isEmpty()) {
        sql += QStringLiteral(" AND TIPO = ?");
        params.push_back(TFbValue::FromText(letter));
    }
    try {
        lectura.Select(sql, params, [&](const TFbRow& row) {
            if (result.estado == TDocumentoComercial::Encontrado || row.empty()) return;
            result.estado = TDocumentoComercial::Encontrado;
            result.uuid = FbValueAsString(&row[0]).trimmed();
        });
    } catch (const TFbError& e) {
        result.estado = TDocumentoComercial::Fallo;
        result.error = e.Message();
    }
    return result;
}

}  // namespace tarvelo
