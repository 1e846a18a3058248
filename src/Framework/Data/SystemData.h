#pragma once
// The data manager and its units of work: every SQL statement of the program on its
// own database runs through here. One connection, one shared transaction, numbered
// data sets per unit of work, SQL log and activity messages around every call.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Framework/Core/Value.h"
#include "Framework/Data/FbClient.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TSystemDataManager;
class TSystemData;
class TAutoIncrementalProperty;

// One numbered data set of a unit of work: a statement, its parameters and the rows
// it read. A query that failed to open reports end of data at once.
class TSystemDataSet {
public:
    explicit TSystemDataSet(TSystemData& owner);
    ~TSystemDataSet();
    TSystemDataSet(const TSystemDataSet&) = delete;
    TSystemDataSet& operator=(const TSystemDataSet&) = delete;

    // ---- rows
    bool Eof() const { return current_ >= static_cast<int>(rows_.size()); }
    void Next() {
        if (!Eof()) ++current_;
    }
    void First() { current_ = 0; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsOpen() const { return open_; }
    void Close();  // forgets the rows; the prepared statement stays for reuse
    // Hands the rows over to the caller (the data set is left at its end, empty).
    std::vector<TFbRow> TakeRows() {
        std::vector<TFbRow> rows;
        rows.swap(rows_);
        current_ = 0;
        return rows;
    }

    // ---- fields of the current row (an absent field or row reads as NULL)
    int FieldCount() const { return static_cast<int>(columns_.size()); }
    QString FieldName(int index) const { return columns_.value(index); }
    int FieldIndex(const QString& name) const;  // -1 when no column has that name
    bool FieldIsNull(int index) const;
    QString FieldAsString(int index) const;
    qint64 FieldAsInteger(int index) const;
    double FieldAsFloat(int index) const;
    TDateTime FieldAsDateTime(int index) const;
    QByteArray FieldAsBytes(int index) const;
    const TFbValue* Field(int index) const;

    // ---- statement
    const QString& SQL() const { return sql_; }
    // Did the last query or statement of this data set fail? A statement that matched
    // no row did not fail: it affected 0 rows.
    bool Failed() const { return failed_; }
    const QString& ErrorMessage() const { return error_; }
    qint64 RowsAffected() const { return rowsAffected_; }
    const QStringList& ParameterNames() const { return paramNames_; }

private:
    friend class TSystemData;
    void SetText(const QString& sql, bool namedParameters);
    bool named_ = false;
    void SetParameter(int index, const TFbValue& value);
    int ParameterIndex(const QString& name) const;
    // Raises TFbError. With `onRow` every fetched row is the current row only while
    // onRow runs, and none is kept.
    void Run(bool open, const std::function<void()>& onRow = {});
    // Runs a statement of the connection's cache; raises TFbError.
    void RunPrepared(bool open, const QString& sql, const std::vector<TFbValue>& params,
                     const std::function<QString()>& shown, const std::function<void()>& onRow = {});
    // Each row fetched by `statement` is the current row while onRow runs; none is kept.
    qint64 Stream(TFbStatement& statement, TFbTransaction& tx, const std::vector<TFbValue>& values,
                  const std::function<void()>& onRow);

    TSystemData& owner_;
    QString sql_;
    QString positionalSql_;
    QStringList paramNames_;        // distinct names in order of first appearance
    std::vector<int> positions_;    // for every '?' the index of its name
    std::vector<TFbValue> params_;  // by distinct name
    std::unique_ptr<TFbStatement> statement_;
    QString preparedSql_;
    QStringList columns_;
    QHash<QString, int> columnIndex_;
    std::vector<TFbRow> rows_;
    int current_ = 0;
    bool open_ = false;
    bool failed_ = false;
    QString error_;
    qint64 rowsAffected_ = 0;
};

// A unit of work: acquired from the manager for one request, released when done.
// All live units share the connection's one transaction: a commit or rollback by any
// of them ends the work of all of them.
class TSystemData {
public:
    // Which transaction the unit's statements run in.
    enum class TTransactionUse : quint8 {
        Shared,       // the connection's one transaction, with every other unit
        OwnReadOnly,  // one of its own that only reads: it neither sees nor ends the shared work
    };
    TSystemData(TSystemDataManager& manager, quint8 kind, TTransactionUse use = TTransactionUse::Shared);
    // When it was the last live unit of the shared transaction, rolls back what is pending;
    // a unit of its own rolls back its own transaction only.
    ~TSystemData();
    TSystemData(const TSystemData&) = delete;
    TSystemData& operator=(const TSystemData&) = delete;

    TSystemDataManager& Manager() const { return manager_; }
    quint8 Kind() const { return kind_; }

    // ---- data sets (created on demand; a helper that must not disturb its caller's
    // open queries takes index DataSetCount() and closes it afterwards)
    TSystemDataSet& GetDataSet(int n);
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    void CloseDataSet(int n);

    // ---- queries and statements (every database error is caught here)
    bool OpenDts(int n, const QString& sql);  // false when it failed to open
    // As OpenDts, but each row is handed to `onRow` as it is fetched (the data set's
    // current row while onRow runs) and none is kept: a long result is never held whole.
    // Afterwards the data set is at its end. A failure part way through comes after the
    // rows already handed over.
    bool OpenEach(int n, const QString& sql, const std::function<void(TSystemDataSet&)>& onRow);
    qint64 ExecDts(int n, const QString& sql);  // rows affected, 0 on failure
    // Like OpenDts, but a failure reaches the caller as TFbError (no box, no error line):
    // for callers that retry or report the failure themselves.
    void OpenDtsRaising(int n, const QString& sql);
    void SetSQL(int n, const QString& sql);  // ":NAME" marks a parameter (not inside quotes)
    void SetParamString(int n, int index, const QString& text);
    void SetParamFloat(int n, int index, double value);
    void SetParamNull(int n, int index);
    void SetParamBlob(int n, const QString& name, const QByteArray& content);
    void SetParamBlobText(int n, const QString& name, const QString& text);
    qint64 ExecuteDts(int n);

    // ---- statements prepared once per connection (the generic loads, saves and deletes).
    // `sql` has '?' parameters, bound by position from `params`, and is the key of the
    // connection's cache. `shown` gives the statement as the operator reads it, with its
    // values, for the SQL log, the statement hook and the error lines; it is called only
    // when one of them needs it. The log lines are those of the literal call named.
    using TShownText = std::function<QString()>;
    bool OpenPrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                      const TShownText& shown);  // as OpenDts
    void OpenPreparedRaising(int n, const QString& sql, const std::vector<TFbValue>& params,
                             const TShownText& shown);  // as OpenDtsRaising
    // As OpenPrepared, each row handed to `onRow` as it is fetched (as OpenEach).
    bool OpenPreparedEach(int n, const QString& sql, const std::vector<TFbValue>& params, const TShownText& shown,
                          const std::function<void(TSystemDataSet&)>& onRow);
    qint64 ExecutePrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                           const TShownText& shown);  // as ExecuteDts
    qint64 ExecPrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                        const TShownText& shown);  // as ExecDts
    // Whether statements are shown (the SQL log is on or a statement hook is set).
    bool ShowsStatements() const;
    bool Failed(int n) const;  // the last call on data set n failed
    bool ReadBlob(int n, int index, QByteArray& content);

    // ---- current row by index or by name
    QString FieldAsString(int n, int index);
    qint64 FieldAsInteger(int n, int index);
    double FieldAsFloat(int n, int index);
    TDateTime FieldAsDateTime(int n, int index);
    bool FieldIsNull(int n, int index);
    QString FieldAsStringByName(int n, const QString& name);
    qint64 FieldAsIntegerByName(int n, const QString& name);
    double FieldAsFloatByName(int n, const QString& name);
    TDateTime FieldAsDateTimeByName(int n, const QString& name);
    bool FieldIsNullByName(int n, const QString& name);

    // ---- the shared transaction
    void StartTransaction();
    bool Commit();  // false when the commit failed (then everything pending is rolled back)
    void Rollback();
    bool InTransaction() const;

    // ---- catalog helpers
    QString GetTablePrefix() const { return QString(); }
    bool TableExists(const QString& name);
    bool ColumnExists(const QString& table, const QString& column);
    // Creates a domain when no domain of that name exists, and commits.
    void CreateDomain(const QString& name, const QString& typeName, int size, int scale, bool nullable);
    // Leaves both lists as they are: every declared index is queued for creation.
    void GetTableIndexes(const QString& table, const QString& prefix, QStringList& names, QStringList& signatures);

    // ---- per-user settings (cached per owner and group for the life of the unit)
    QString ReadConfig(const QString& owner, const QString& group, const QString& key);
    qint64 ReadConfigInt(const QString& owner, const QString& group, const QString& key);
    // False when the value was not written: a failed statement, or a text outside
    // ISO8859_1 (refused with a message naming the key, nothing written).
    bool WriteConfig(const QString& owner, const QString& group, const QString& key, const QString& value);
    bool WriteConfigInt(const QString& owner, const QString& group, const QString& key, qint64 value);

private:
    friend class TSystemDataSet;
    friend class TSystemDataManager;
    void FillConfigCache(const QString& owner, const QString& group);
    int ConfigIndex(const QString& key) const;
    void EnsureTransaction();
    // The transaction the unit's statements run in, started when it was not.
    TFbTransaction& ActiveTransaction();
    bool TryCommit(QString* error);
    // How a statement's database error is recorded: an open (box and error line), an open
    // that raises to its caller, an execution, or the transaction and text before one
    // (the data set's rows are left alone).
    enum class TStatementFailure { Open, OpenRaising, Execute, Prepare };
    // The frame of every statement: its SQL log line and duration, the activity light,
    // the transaction, and the failure recorded on the data set. False when it failed.
    template <class Run>
    bool RunStatement(TSystemDataSet& ds, const QString& logHead, const TShownText& shown, TStatementFailure failure,
                      const Run& run);

    TSystemDataManager& manager_;
    quint8 kind_;
    std::unique_ptr<TFbTransaction> own_;  // a read-only unit's own transaction
    std::vector<std::unique_ptr<TSystemDataSet>> dataSets_;
    bool configFilled_ = false;
    QString configOwner_, configGroup_;
    QStringList configKeys_, configValues_;
};

struct TSystemDataManagerDelayedQuery {
    quint8 kind = 0;
    QString sql;
    // For a statement that creates an index: the table, the index's name and signature
    // ("A" or "D" and its columns), so a later class on the same table sees it as made.
    QString indexTable, indexName, indexSignature;
};

class TSystemDataManager {
public:
    // The manager that installs the object store is the program's data manager
    // (Global()); a second one (another connection) is for tests and workers.
    explicit TSystemDataManager(bool installAsGlobal = true);
    ~TSystemDataManager();
    TSystemDataManager(const TSystemDataManager&) = delete;
    TSystemDataManager& operator=(const TSystemDataManager&) = delete;
    static TSystemDataManager* Global();
    // The logged-in operator's user UUID; empty without a program's data manager.
    static QString GlobalOperatorUuid();

    // ---- connection
    bool Connect(bool value);  // raises only what is not a connection failure
    bool IsConnected() const;
    QString DatabaseName() const { return databaseName_; }  // as resolved by the last Connect
    QString Server;                                         // settings "SERVER"
    QString DatabasePath;                                   // "D" switch, settings "DB" or the default path
    QString UserName;                                       // settings "DBUSER", "sysdba" when missing
    // The database password stays in memory: given here, or for a server taken from
    // TARVELO_DB_PASSWORD or the file named by the settings clause "DBPASSWORDFILE".
    void SetDatabasePassword(const QString& password) { password_ = password; }
    // What the last Connect logged in with (the backup service logs in the same way);
    // the password is kept in memory only, never written anywhere.
    TFbConnectionParams ConnectionParams() const;

    // ---- units of work
    TSystemData* AcquireData(quint8 kind = 0);  // nullptr for a kind other than 0 or 1
    // A unit that reads in a read-only transaction of its own (released as any other):
    // what it reads leaves another window's pending work in the shared transaction alone.
    // nullptr for a kind other than 0 or 1 or without a connection.
    TSystemData* AcquireReadOnlyData(quint8 kind = 0);
    void ReleaseData(TSystemData* data);
    int LiveDataCount() const;
    void AddDelayedQuery(quint8 kind, const QString& sql);
    void AddDelayedQuery(const TSystemDataManagerDelayedQuery& query) { delayed_.push_back(query); }
    void RunDelayedQueries();
    int DelayedQueryCount() const { return static_cast<int>(delayed_.size()); }
    // What still waits to run, in order (the indexes the classes checked so far queued).
    const std::vector<TSystemDataManagerDelayedQuery>& DelayedQueries() const { return delayed_; }
    QString GetTablePrefix(quint8 kind) const;

    // ---- session (filled by the login)
    QString SessionUuid;
    QString OperatorLogin;  // the code as typed
    QString OperatorUuid;
    QString OperatorName;  // the user's NOMBRE
    QString TitleText;
    QString MoneyFormat;
    QString VersionText;
    QString ComputerName;

    // The message of the last failed query, statement or commit (for the caller's box).
    QString LastError() const;
    // What the operator is told of the last failed connection (the database held by
    // another program, ...); empty when nothing more than the failure is known.
    const QString& ConnectionAdvice() const { return connectionAdvice_; }
    // How many queries, statements and commits failed on this connection so far.
    qint64 FailureCount() const { return failures_; }
    void NoteFailure(const QString& message) { SetLastError(message); }
    void ForgiveFailure() { --failures_; }  // a failure the caller expected

    // Told of every statement this connection sends to the database, logged or not: its
    // text as sent and whether it reads rows. Checks that count statements use it. Setting
    // it makes every statement build the text it shows, as the SQL log does.
    std::function<void(const QString& sql, bool query)> OnStatement;
    // How many statements this connection has sent to the database (what OnStatement is
    // told of), counted without building their texts.
    qint64 StatementCount() const { return statements_.load(std::memory_order_relaxed); }

    // ---- helpers
    TDateTime GetNow() const;
    TDateTime GetToday() const;
    TDateTime GetTimeOfDay() const;
    QString GetMoneyFormat();
    QString FormatMoney(double amount);
    QString GetSystemTitle() const;
    QString IvaConditionName(const QString& code) const;
    QString DurationText(double days) const;
    QString AmountInWords(double amount) const;
    bool IsWorkingDay(TDateTime date);

    // A number drawn in the shared transaction (the property's value, old value and
    // last number before the draw). A rollback puts every such property back as it
    // was, so the next save draws again; a commit makes the numbers final.
    void NoteNumberDraw(TAutoIncrementalProperty& property);

    // Numbers of one sequence drawn together for the new objects a save stores next
    // (TNumberBlockDraw); the draws of that save take them in turn. By sequence key; let
    // go when the shared transaction ends.
    struct TNumberBlock {
        QString uuid;     // the sequence row
        double next = 0;  // the next number to give
        double last = 0;  // the block's last number
    };
    QHash<QString, TNumberBlock>& NumberBlocks() { return numberBlocks_; }

    // ---- statements prepared once per connection, by their '?' text. Emptied when the
    // connection closes and around every change of the structure (a statement that
    // creates, alters or drops something, and the end of its transaction).
    struct TPrepared {
        std::unique_ptr<TFbStatement> statement;
        QStringList columns;
        QHash<QString, int> columnIndex;  // upper-case name -> first column of that name
    };
    // Prepares on first use (in `transaction`, else in the shared one); a failure raises
    // TFbError and caches nothing.
    std::shared_ptr<TPrepared> Prepared(const QString& sql, TFbTransaction* transaction = nullptr);
    void ForgetPreparedStatements();
    int PreparedStatementCount() const { return static_cast<int>(prepared_.size()); }
    static constexpr int kMaxPreparedStatements = 1000;

    // ---- for the units of work
    TFbAttachment* Attachment() const { return attachment_.get(); }
    TFbTransaction* Transaction() const { return transaction_.get(); }

private:
    friend class TSystemData;
    friend class TSystemDataSet;
    QString ResolveDatabaseName() const;
    QString ResolvePassword(const QString& databaseName) const;
    void SetLastError(const QString& text);
    void UnitCreated();
    void UnitDestroyed();
    // The shared transaction ended: drawn numbers become final or are given back.
    void TransactionEnded(bool committed);
    void RollbackTransaction();

    struct TDrawnNumber {
        TAutoIncrementalProperty* property;
        std::weak_ptr<void> alive;
        TValue value, oldValue;
        double lastNumber;
    };
    std::vector<TDrawnNumber> drawn_;
    QHash<QString, TNumberBlock> numberBlocks_;
    QHash<QString, std::shared_ptr<TPrepared>> prepared_;
    std::atomic<qint64> statements_{0};
    bool schemaChanged_ = false;  // in the current transaction
    void NoteStatementText(const QString& sql);

    mutable std::mutex lock_;
    std::vector<TSystemData*> live_;
    std::vector<TSystemDataManagerDelayedQuery> delayed_;
    std::unique_ptr<TFbAttachment> attachment_;
    std::unique_ptr<TFbTransaction> transaction_;
    int transactionUsers_ = 0;
    bool connected_ = false;
    bool global_ = false;
    QString databaseName_;
    QString password_;
    mutable std::mutex errorLock_;
    QString lastError_;
    QString connectionAdvice_;
    std::atomic<qint64> failures_{0};
    std::recursive_mutex unitLock_;
};

// Uses the given unit of work or acquires one of the manager for as long as it lives.
class TDataScope {
public:
    explicit TDataScope(TSystemData* given, quint8 kind = 0, TSystemDataManager* manager = nullptr);
    ~TDataScope();
    TDataScope(const TDataScope&) = delete;
    TDataScope& operator=(const TDataScope&) = delete;
    TSystemData* get() const { return data_; }
    TSystemData* operator->() const { return data_; }
    TSystemData& operator*() const { return *data_; }
    bool Owned() const { return owned_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    TSystemData* data_;
    bool owned_;
};

// A read in a unit of work (the given one or one of its own): starts the transaction
// when none is active and rolls it back at the end when it started it, so a read leaves
// no transaction behind.
class TReadScope {
public:
    explicit TReadScope(TSystemData* given, quint8 kind = 0, TSystemDataManager* manager = nullptr);
    ~TReadScope();
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;
    TSystemData* get() const { return scope_.get(); }
    TSystemData* operator->() const { return scope_.get(); }
    TSystemData& operator*() const { return *scope_; }
    explicit operator bool() const { return static_cast<bool>(scope_); }

private:
    TDataScope scope_;
    bool started_ = false;
};

// Turns ":NAME" parameters into positional ones. Text inside single quotes, quoted
// identifiers and comments is left alone. `positions` gets, for every '?', the index
// of its name in `names` (distinct names in order of first appearance).
void ParseNamedParameters(const QString& sql, QString& positional, QStringList& names, std::vector<int>& positions);

// The data layer's error box for a database failure the caller reports itself
// ("Ha ocurrido un problema en el acceso a la base de datos." ... and the message).
void ShowDatabaseError(const QString& message);

// Called after every commit of a shared transaction; tests interrupt the work of a
// process there (nothing of the program sets it).
void SetAfterCommitHook(std::function<void()> hook);

// Long operations call these around their work; they have no effect.
void BeginBusy();
void EndBusy();

// The password of a database login: the environment variable's value, else the first
// line of the owner-only file that the settings clause names; empty when neither is
// set. Raises TFbError (a Spanish text without the password) when the file cannot be used.
QString ReadDatabasePassword(const char* variable, const char* fileClause);

// The settings clauses of the database login.
extern const char* const kDbUserClause;          // "DBUSER"
extern const char* const kDbPasswordFileClause;  // "DBPASSWORDFILE"
extern const char* const kDbPasswordVariable;    // "TARVELO_DB_PASSWORD"

}  // namespace tarvelo
