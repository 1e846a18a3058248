#pragma once
// A second database that this program only reads (the access-control system's, the
// sales system's): where it is, who logs in and where the password is come from
// settings clauses; the password is read when the attachment is opened, kept only
// in memory and never logged; every transaction on it is read-only, so the engine
// itself refuses any change.
#include <QString>
#include <memory>

#include "Framework/Data/FbClient.h"

namespace tarvelo {

// The settings of one such database.
struct TReadOnlyDatabaseLogin {
    const char* databaseClause = nullptr;  // a Firebird path or alias
    QString defaultDatabase;               // when the clause is empty (may be empty)
    const char* userClause = nullptr;
    QString defaultUser = QStringLiteral("sysdba");
    const char* passwordVariable = nullptr;    // environment variable, read first
    const char* passwordFileClause = nullptr;  // owner-only file, read next
};

class TReadOnlyDatabase {
public:
    explicit TReadOnlyDatabase(TReadOnlyDatabaseLogin login);
    ~TReadOnlyDatabase();  // detaches
    TReadOnlyDatabase(const TReadOnlyDatabase&) = delete;
    TReadOnlyDatabase& operator=(const TReadOnlyDatabase&) = delete;

    // The login as the settings stand now, without the password. `database` is empty
    // when neither the clause nor a default names one.
    TFbConnectionParams Params() const;
    // The attachment, opened on first use and opened again when the settings name
    // another database or user than the open one. Raises TFbError (also when no
    // database is named; the caller tells that case by Params()).
    TFbAttachment& Attachment();
    // A started read-only transaction on the attachment. Raises TFbError.
    std::unique_ptr<TFbTransaction> StartTransaction();
    bool IsAttached() const;
    // Attached to the database and user the settings name now.
    bool IsCurrent() const;
    // Replaces the login's default database (a terminal tool's environment variable).
    void SetDefaultDatabase(const QString& database) { login_.defaultDatabase = database; }
    // Closes the attachment (after a failure, so that the next use opens a fresh one);
    // transactions and statements on it must be gone. Never raises.
    void Detach();

private:
    TReadOnlyDatabaseLogin login_;
    std::unique_ptr<TFbAttachment> attachment_;
    QString database_, user_;  // of the open attachment
};

}  // namespace tarvelo
