#pragma once
// The import of clock punches: the accesses of one company's card holders in a date
// range, read out of the access-control system's database over a second connection that
// only ever reads, become punches (FICHADAS) of the company's active employees.
#include <QString>
#include <memory>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/ReadOnlyDatabase.h"

namespace tarvelo {

// Settings of the source database: where it is, who logs in, where the password is.
extern const char* const kPersonalDbClause;              // "PERSONALDB", default "localhost:PERSONAL"
extern const char* const kPersonalDbUserClause;          // "PERSONALDBUSER", default "sysdba"
extern const char* const kPersonalDbPasswordFileClause;  // "PERSONALDBPASSWORDFILE"
extern const char* const kPersonalDbPasswordVariable;    // "TARVELO_PERSONAL_DB_PASSWORD"

class TImportarFichadasPersonal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TImportarFichadasPersonal, TSystemObject)
public:
    TImportarFichadasPersonal();
    ~TImportarFichadasPersonal() override;
    void DeclareProperties(TSystemObject* owner) override;
    void BeforeShowData() override;
    int Execute() override;

    TLinkedObjectProperty* GetEmpresa() const;
    TDateProperty* GetFechaDesde() const;
    TDateProperty* GetFechaHasta() const;

    // The login of the source database from the settings; the password is read when
    // the connection is opened and kept nowhere else.
    static TFbConnectionParams SourceParams();
    // The source connection, opened by the first import and kept while the object lives
    // (opened again when the settings name another database). Raises TFbError.
    TFbAttachment& Source();
    // A transaction on the source; the engine refuses any change made in it.
    std::unique_ptr<TFbTransaction> StartSourceTransaction();
    // The accesses of the company in the range, in time order: the whole last day, not
    // the first instant of the day after.
    QString SourceQuery(const QString& empresaNombre) const;

    // Punches saved per commit.
    int BatchSize = 500;

private:
    void SetEstadoVisible(bool visible);
    std::unique_ptr<TReadOnlyDatabase> source_;
};

}  // namespace tarvelo
