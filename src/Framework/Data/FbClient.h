#pragma once
// A thin RAII layer over the Firebird 3 client (its object interface). Nothing of
// Firebird's own headers leaks out of here: callers see attachments, transactions,
// prepared statements and plain values.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

// An error reported by the Firebird client or server: the formatted text and the
// status codes, so that callers can tell a lock conflict from any other failure.
// The operator's explanations of the failures an office meets (Spanish, what happened
// and what to do); the engine's own text follows them in the message.
extern const QString kFbConflictoDeActualizacion;  // another workstation changed or is changing the same row
extern const QString kFbBaseEnUso;                 // the file is held by another process
extern const QString kFbDiscoLleno;                // no room left for the database file
extern const QString kFbBaseNoExiste;              // no file at the database's path
extern const QString kFbNoEsBase;                  // the file is not a database
extern const QString kFbBaseDaniada;               // a page of the database could not be read
extern const QString kFbBaseSinPermiso;            // the file may not be opened

class TFbError : public std::runtime_error {
public:
    // `osErrors`: the system's error numbers the status carried (ENOSPC, ...).
    explicit TFbError(const QString& message, std::vector<long> codes = {}, std::vector<long> osErrors = {});
    // The explanation, a line break and the engine's text; the engine's text alone for
    // any other failure.
    const QString& Message() const { return message_; }
    // The explanation alone; empty for any other failure.
    const QString& Advice() const { return advice_; }
    // The explanation of a database that could not be opened: the above, or that there
    // is no file at its path, that the file is not a database or may not be opened.
    QString AttachAdvice() const;
    const std::vector<long>& Codes() const { return codes_; }
    bool HasCode(long code) const;
    // A concurrent transaction changed the row first; reading it again may succeed.
    bool IsUpdateConflict() const;
    bool IsLockTimeout() const;
    // The class name written to the SQL log next to the message.
    static QString ClassName() { return QStringLiteral("EFirebirdError"); }

private:
    QString message_;
    QString advice_;
    std::vector<long> codes_;
    std::vector<long> osErrors_;
};

// A value crossing the client boundary: a parameter, or a field of a fetched row.
struct TFbValue {
    enum Type : quint8 { Null, Integer, Double, Text, Date, Time, Timestamp, Bytes, Boolean };
    Type type = Null;
    bool blob = false;       // a parameter that must travel as a blob (memo, image)
    bool fixedChar = false;  // read from a CHAR column (already trimmed)
    int scale = 0;           // Integer: the value is integer * 10^scale
    qint64 integer = 0;
    double number = 0;  // Double; Date/Time/Timestamp as a day number
    QString text;
    QByteArray bytes;

    static TFbValue FromText(const QString& t) {
        TFbValue v;
        v.type = Text;
        v.text = t;
        return v;
    }
    static TFbValue FromDouble(double d) {
        TFbValue v;
        v.type = Double;
        v.number = d;
        return v;
    }
    static TFbValue FromInteger(qint64 i) {
        TFbValue v;
        v.type = Integer;
        v.integer = i;
        return v;
    }
    static TFbValue FromBlobText(const QString& t) {
        TFbValue v = FromText(t);
        v.blob = true;
        return v;
    }
    static TFbValue FromBlobBytes(const QByteArray& b) {
        TFbValue v;
        v.type = Bytes;
        v.bytes = b;
        v.blob = true;
        return v;
    }
    bool IsNull() const { return type == Null; }
};

using TFbRow = std::vector<TFbValue>;

struct TFbConnectionParams {
    QString database;  // "/path/x.fdb" opens the file in-process; "host:/path/x.fdb" a server
    QString user;
    QString password;  // kept in memory only; never logged
    QString charset = QStringLiteral("ISO8859_1");
    int dialect = 3;
};

// True when the name reaches a server ("host:path", "inet://..."), false for a local file.
bool IsRemoteDatabaseName(const QString& name);

// The client library handles SIGTERM and SIGINT itself by shutting every attachment
// down under the running program. A program that decides what those signals do calls
// this before its first attach: the library's shutdown on a signal is then refused
// (a program that blocks them in every thread never lets the library see them; this
// covers a signal that reaches a thread anyway).
void RefuseSignalShutdown();

class TFbAttachment {
public:
    // Both raise TFbError.
    static std::unique_ptr<TFbAttachment> Attach(const TFbConnectionParams& params);
    // A new database, dialect 3 and the given default character set. Forced writes
    // off suits throw-away databases (tests, benchmarks).
    static std::unique_ptr<TFbAttachment> CreateDatabase(const TFbConnectionParams& params, bool forcedWrites);
    ~TFbAttachment();
    TFbAttachment(const TFbAttachment&) = delete;
    TFbAttachment& operator=(const TFbAttachment&) = delete;

    void Detach();  // never raises
    void Drop();    // drops the database; raises TFbError
    bool IsAttached() const;
    // Texts in the attachment's character set (ISO8859_1): characters it lacks become '?'.
    QByteArray Encode(const QString& text) const;
    QString Decode(const char* data, int length, unsigned charSet) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    TFbAttachment();
    std::unique_ptr<Impl> impl_;
};

// What a transaction may do: read and write, or only read (the engine itself refuses
// every change made in it).
enum class TFbAccess : quint8 { ReadWrite, ReadOnly };

// One transaction: read committed (the latest committed rows), waiting on row locks
// up to a timeout, so two writers of the same row take turns.
class TFbTransaction {
public:
    explicit TFbTransaction(TFbAttachment& attachment, TFbAccess access = TFbAccess::ReadWrite);
    ~TFbTransaction();  // rolls back when still active
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    void Start();
    void Commit();
    void Rollback();
    bool IsActive() const;
    TFbAttachment& Attachment() const { return attachment_; }
    TFbAccess Access() const { return access_; }

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    static constexpr int kLockTimeoutSeconds = 30;

private:
    TFbAttachment& attachment_;
    TFbAccess access_;
    std::unique_ptr<Impl> impl_;
};

class TFbStatement {
public:
    explicit TFbStatement(TFbAttachment& attachment);
    ~TFbStatement();
    TFbStatement(const TFbStatement&) = delete;
    TFbStatement& operator=(const TFbStatement&) = delete;

    // Prepares positional text ('?' parameters); raises TFbError.
    void Prepare(TFbTransaction& transaction, const QString& sql);
    bool IsPrepared() const;
    void Free();  // never raises
    int ParameterCount() const;
    bool HasCursor() const;
    const QStringList& ColumnNames() const { return columns_; }

    // Runs the statement with the given parameters (by position). A statement with a
    // cursor fetches every row into `rows` (blobs included, CHAR fields trimmed);
    // the result is the number of rows inserted, updated or deleted. Raises TFbError.
    qint64 Execute(TFbTransaction& transaction, const std::vector<TFbValue>& params, std::vector<TFbRow>* rows);
    // The same, handing each fetched row to `onRow` as it comes instead of keeping it (the
    // row's storage is reused for the next one).
    qint64 Execute(TFbTransaction& transaction, const std::vector<TFbValue>& params,
                   const std::function<void(TFbRow&)>& onRow);

    struct Impl;

private:
    qint64 Run(TFbTransaction& transaction, const std::vector<TFbValue>& params, std::vector<TFbRow>* rows,
               const std::function<void(TFbRow&)>* onRow);
    TFbAttachment& attachment_;
    std::unique_ptr<Impl> impl_;
    QStringList columns_;
};

// A backup through the engine's services manager (the same engine the data manager
// reaches: in-process for a local file, the server's for "host:path"). The service
// logs in with `login`'s user and password. With `backupFile` the engine writes the
// backup there; without it the backup travels back and `sink` receives it in order.
// Raises TFbError with the engine's message when the backup fails.
struct TFbBackupRequest {
    TFbConnectionParams login;  // `database` names the database as a connection would
    QString backupFile;
    std::function<void(const char* data, qsizetype size)> sink;
};
void FbServiceBackup(const TFbBackupRequest& request);

// Day numbers and Firebird's dates: days since 1858-11-17 and ten-thousandths of a second.
int ToFbDate(TDateTime value);
unsigned ToFbTime(TDateTime value);
TDateTime FromFbDate(int date);
TDateTime FromFbTime(unsigned time);
TDateTime FromFbTimestamp(int date, unsigned time);

}  // namespace tarvelo
