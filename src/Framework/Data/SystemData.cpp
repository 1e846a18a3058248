/*
 * Runs SQL on one Firebird attachment through units of work, each holding numbered data sets. A
 * statement goes from a TSystemData call through RunStatement, which starts the transaction, logs
 * and handles failures, to the data set's Run or RunPrepared, which executes it and keeps or
 * streams the rows that the Field readers convert. Ordinary units share the manager's single
 * transaction, so a commit or rollback by one settles the work of the others too, and the last one
 * destroyed rolls back what is pending. A read-only unit has a transaction of its own. The manager
 * also holds the attachment and the cache of prepared statements.
 */
#include "Framework/Data/SystemData.h"

#include "Framework/Data/FbValues.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <cmath>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/Workstation.h"
#include "Framework/Data/GraphPersistence.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemProperty.h"
#include "Framework/Core/Value.h"
#include "Framework/Data/Persistence.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

// The first two name settings clauses and the third an environment variable; ResolvePassword tries
// the variable before the file.
const char* const kDbUserClause = "DBUSER";
const char* const kDbPasswordFileClause = "DBPASSWORDFILE";
const char* const kDbPasswordVariable = "TARVELO_DB_PASSWORD";

namespace {

// Not owned: set by a manager built with installAsGlobal and cleared by that manager's destructor,
// if no other has taken its place since.
TSystemDataManager* g_global = nullptr;
// Called after a successful commit of the shared transaction; the commit of a unit with its own
// transaction does not call it.
std::function<void()> g_afterCommit;

const QString kOpenErrorBox = QStringLiteral(
    "Ha ocurrido un problema en el acceso a la base de datos.\r"
    "Por favor avise a la gente de sistemas que ha aparecido este error.\r"
    "Error:");

QString Elapsed(const QElapsedTimer& timer) {
    // The formatter takes a time as a fraction of a day, hence the division: 1500 ms shows as
    // 00:00:01.500.
    return FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), static_cast<double>(timer.elapsed()) / kMsPerDay);
}

void PostActivity(bool busy) { Shell().PostSystemMessage(WM_SYSTEM_ACTIVITY, busy ? 1 : 0, busy ? 1 : 0); }

bool IsIdentifierStart(QChar c) { return c.isLetter() || c == QChar('_'); }
bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QChar('_') || c == QChar('$'); }

// The scale is a power of ten: 12345 with scale -2 gives 12345 / 100 = 123.45, and with scale 2
// gives 1234500. The divisor is built first and divided by once, so the result is rounded once and
// not at each digit.
double ScaledToDouble(const TFbValue& v) {
    double d = static_cast<double>(v.integer);
    if (v.scale < 0) {
        double div = 1;
        for (int i = 0; i < -v.scale; ++i) div *= 10;
        d /= div;
    } else {
        for (int i = 0; i < v.scale; ++i) d *= 10;
    }
    return d;
}

bool TextToDouble(const QString& text, double& out) { return ReadWrittenNumber(text, out); }

}  // namespace

// ======================================================================= parameters

void ParseNamedParameters(const QString& sql, QString& positional, QStringList& names, std::vector<int>& positions) {
    // Each :NAME becomes a question mark, and positions tells which name each mark stands for.
    // "A=:X AND B=:Y OR C=:x" gives "A=? AND B=? OR C=?", names X and Y, and positions 0, 1, 0.
    // Quoted texts and comments are stepped over, so a colon inside them is left alone.
    positional.clear();
    positional.reserve(sql.size());
    names.clear();
    positions.clear();
    const int n = static_cast<int>(sql.size());
    int copied = 0;  // sql[copied, i) is still to be copied
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QChar('\'') || c == QChar('"')) {
            // a quoted literal or identifier, doubled quotes included
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote is part of the literal: in 'O''Higgins' the pair is skipped
                    // and the literal ends at the last quote. Ending it at the first of the pair
                    // would leave the scan out of step with the quotes.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == QChar('-') && i + 1 < n && sql[i + 1] == QChar('-')) {
            while (i < n && sql[i] != QChar('\n')) ++i;
        } else if (c == QChar('/') && i + 1 < n && sql[i + 1] == QChar('*')) {
            // A block comment without its end runs to the end of the text.
            const int end = static_cast<int>(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QChar(':') && i + 1 < n && IsIdentifierStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && IsIdentifierChar(sql[j])) ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            int index = static_cast<int>(names.indexOf(name));
            if (index < 0) {
                names << name;
                index = static_cast<int>(names.size()) - 1;
            }
            positions.push_back(index);
            // Text is copied in stretches: what lies between the previous parameter and this one
            // goes over in one piece, and the rest after the loop.
            positional += QStringView(sql).mid(copied, i - copied);
            positional += QChar('?');
            i = j;
            copied = j;
        } else {
            ++i;
        }
    }
    positional += QStringView(sql).mid(copied);
}

// ======================================================================= data set

TSystemDataSet::TSystemDataSet(TSystemData& owner) : owner_(owner) {}

TSystemDataSet::~TSystemDataSet() = default;

// Drops the rows but keeps the text, the parameters and the prepared statement, so running the
// same text again needs no new preparation.
void TSystemDataSet::Close() {
    rows_.clear();
    current_ = 0;
    open_ = false;
}

void TSystemDataSet::SetText(const QString& sql, bool namedParameters) {
    Close();
    // The parameter values also stay as they were, so a caller that repeats a text must set again
    // each one that changes. A new text starts with them all NULL.
    if (sql == sql_ && namedParameters == named_) return;  // same text: keep it prepared
    sql_ = sql;
    named_ = namedParameters;
    if (namedParameters) {
        ParseNamedParameters(sql, positionalSql_, paramNames_, positions_);
    } else {
        positionalSql_ = sql;
        paramNames_.clear();
        positions_.clear();
    }
    params_.assign(paramNames_.size(), TFbValue());
}

int TSystemDataSet::ParameterIndex(const QString& name) const {
    return static_cast<int>(paramNames_.indexOf(name.toUpper()));
}

void TSystemDataSet::SetParameter(int index, const TFbValue& value) {
    // An index out of range is ignored, and so is the -1 that ParameterIndex gives for a name the
    // text does not have.
    if (index >= 0 && index < static_cast<int>(params_.size())) params_[index] = value;
}

// Executes the data set's text with its current parameters and raises TFbError on failure, which
// RunStatement handles. Without onRow the rows are kept in rows_; with it they are handed over one
// at a time and none remain afterwards.
void TSystemDataSet::Run(bool open, const std::function<void()>& onRow) {
    TSystemDataManager& manager = owner_.manager_;
    failed_ = false;
    error_.clear();
    rowsAffected_ = 0;
    Close();
    if (!manager.attachment_ || !manager.attachment_->IsAttached())
        throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
    TFbTransaction& tx = owner_.ActiveTransaction();
    // Told before the statement is prepared or run, so that a change of structure empties the
    // manager's cache of statements first.
    manager.NoteStatementText(positionalSql_);
    if (!statement_ || !statement_->IsPrepared() || preparedSql_ != positionalSql_) {
        statement_ = std::make_unique<TFbStatement>(*manager.attachment_);
        // Cleared before Prepare: if that raises, the old text and columns are not left describing
        // a statement that no longer exists.
        preparedSql_.clear();
        columns_.clear();
        columnIndex_.clear();
        statement_->Prepare(tx, positionalSql_);
        preparedSql_ = positionalSql_;
        columns_ = statement_->ColumnNames();
        for (int i = 0; i < columns_.size(); ++i) {
            const QString key = columns_[i].toUpper();
            // When two columns share a name, as in a join that selects UUID from both tables, the
            // first keeps it; the other can be read by index.
            if (!columnIndex_.contains(key)) columnIndex_.insert(key, i);
        }
    }
    std::vector<TFbValue> values;
    values.reserve(positions_.size());
    // One value goes in for each question mark, not for each name: positions 0, 1, 0 send the
    // first parameter twice.
    for (int p : positions_) values.push_back(params_[p]);
    manager.statements_.fetch_add(1, std::memory_order_relaxed);
    if (manager.OnStatement) manager.OnStatement(sql_, open || statement_->HasCursor());
    if (!onRow) {
        rowsAffected_ = statement_->Execute(tx, values, &rows_);
        open_ = open || statement_->HasCursor();
        return;
    }
    rowsAffected_ = Stream(*statement_, tx, values, onRow);
}

qint64 TSystemDataSet::Stream(TFbStatement& statement, TFbTransaction& tx, const std::vector<TFbValue>& values,
                              const std::function<void()>& onRow) {
    open_ = true;
    // One row serves as the buffer for the whole result, so memory does not grow with the number
    // of rows. The handler must copy what it wants to keep, and must not close or reopen this data
    // set, because the buffer is used again when it returns.
    rows_.resize(1);
    qint64 affected = 0;
    try {
        affected = statement.Execute(tx, values, [&](TFbRow& row) {
            // Swapping puts the fetched row where the Field readers look without copying its
            // values.
            rows_.front().swap(row);
            current_ = 0;
            onRow();
            rows_.front().swap(row);  // its storage serves the next row
        });
    } catch (...) {
        // An exception skips the swap back, so the buffer still holds the row being handled; it is
        // dropped before the exception goes on.
        rows_.clear();
        throw;
    }
    rows_.clear();
    current_ = 0;
    return affected;
}

// Runs a text through the manager's cache instead of the data set's own statement, so data sets
// that use the same text share one preparation. The parameters go by position, and shown gives the
// readable form for the log and the OnStatement listener.
void TSystemDataSet::RunPrepared(bool open, const QString& sql, const std::vector<TFbValue>& params,
                                 const std::function<QString()>& shown, const std::function<void()>& onRow) {
    TSystemDataManager& manager = owner_.manager_;
    failed_ = false;
    error_.clear();
    rowsAffected_ = 0;
    Close();
    // the data set's own statement and text are no longer those of its columns
    statement_.reset();
    preparedSql_.clear();
    sql_.clear();
    positionalSql_.clear();
    paramNames_.clear();
    positions_.clear();
    params_.clear();
    columns_.clear();
    columnIndex_.clear();
    if (!manager.attachment_ || !manager.attachment_->IsAttached())
        throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
    TFbTransaction& tx = owner_.ActiveTransaction();
    // The shared pointer keeps the statement alive until this call ends, even if a row handler
    // runs something that empties the cache meanwhile.
    const std::shared_ptr<TSystemDataManager::TPrepared> prepared = manager.Prepared(sql, &tx);
    // Copied, because the rows are still read by name after the cache may have dropped the entry.
    columns_ = prepared->columns;
    columnIndex_ = prepared->columnIndex;
    manager.statements_.fetch_add(1, std::memory_order_relaxed);
    // The readable text is built here only when there is a listener, since putting the literals
    // together costs time on each statement.
    if (manager.OnStatement) manager.OnStatement(shown(), open || prepared->statement->HasCursor());
    if (onRow) {
        rowsAffected_ = Stream(*prepared->statement, tx, params, onRow);
        return;
    }
    rowsAffected_ = prepared->statement->Execute(tx, params, &rows_);
    open_ = open || prepared->statement->HasCursor();
}

int TSystemDataSet::FieldIndex(const QString& name) const {
    // The name is looked up as given first, which saves an upper-case copy for each field; the
    // second lookup serves names in lower or mixed case. An unknown name gives -1, which Field
    // answers with a null pointer.
    const auto it = columnIndex_.constFind(name);  // property names are upper case already
    return it != columnIndex_.constEnd() ? *it : columnIndex_.value(name.toUpper(), -1);
}

// The pointer leads into the current row and holds until the data set is closed or run again, or,
// while rows are streamed, until the handler returns. Past the last row, or for an index the row
// lacks, it is null, and the readers below turn that into an empty or zero value.
const TFbValue* TSystemDataSet::Field(int index) const {
    if (Eof() || index < 0 || index >= static_cast<int>(rows_[current_].size())) return nullptr;
    return &rows_[current_][index];
}

bool TSystemDataSet::FieldIsNull(int index) const { return FbValueIsNull(Field(index)); }

bool FbValueIsNull(const TFbValue* v) { return !v || v->IsNull(); }

QString TSystemDataSet::FieldAsString(int index) const { return FbValueAsString(Field(index)); }

QString FbValueAsString(const TFbValue* v) {
    if (!v) return QString();
    switch (v->type) {
        case TFbValue::Null: return QString();
        case TFbValue::Text: return v->text;
        case TFbValue::Integer:
            // An unscaled integer is written digit for digit; a scaled one, such as 12345 with
            // scale -2, goes through a double and takes the form TValue gives 123.45.
            if (v->scale == 0) return QString::number(v->integer);
            return TValue(ScaledToDouble(*v)).AsString();
        case TFbValue::Double: return TValue(v->number).AsString();
        case TFbValue::Date:
        case TFbValue::Time:
        case TFbValue::Timestamp: return TValue::FromDateTime(v->number).AsString();
        case TFbValue::Bytes: return QString::fromLatin1(v->bytes);
        case TFbValue::Boolean: return v->integer ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

qint64 TSystemDataSet::FieldAsInteger(int index) const { return FbValueAsInteger(Field(index)); }

qint64 FbValueAsInteger(const TFbValue* v) {
    if (!v) return 0;
    switch (v->type) {
        case TFbValue::Integer: return v->scale == 0 ? v->integer : RoundHalfEven(ScaledToDouble(*v));
        case TFbValue::Double:
        case TFbValue::Date:
        case TFbValue::Time:
        case TFbValue::Timestamp:
            // The bound stays below the largest 64-bit integer, about 9.22e18, because converting
            // a larger double is undefined. Infinities, NaN and anything beyond the bound give 0.
            return std::isfinite(v->number) && std::fabs(v->number) < 9e18 ? RoundHalfEven(v->number) : 0;
        case TFbValue::Text: {
            double d = 0;
            // A text that is not a number gives 0, just as a NULL does; a caller that must tell
            // them apart reads the field as a string.
            return TextToDouble(v->text, d) && std::fabs(d) < 9e18 ? RoundHalfEven(d) : 0;
        }
        case TFbValue::Boolean: return v->integer;
        default: return 0;
    }
}

double TSystemDataSet::FieldAsFloat(int index) const { return FbValueAsFloat(Field(index)); }

double FbValueAsFloat(const TFbValue* v) {
    if (!v) return 0;
    switch (v->type) {
        case TFbValue::Integer: return ScaledToDouble(*v);
        case TFbValue::Double:
        case TFbValue::Date:
        case TFbValue::Time:
        case TFbValue::Timestamp: return v->number;
        case TFbValue::Text: {
            double d = 0;
            return TextToDouble(v->text, d) ? d : 0;
        }
        case TFbValue::Boolean: return static_cast<double>(v->integer);
        default: return 0;
    }
}

TDateTime TSystemDataSet::FieldAsDateTime(int index) const { return FbValueAsDateTime(Field(index)); }

// Dates and numbers give their numeric value. A text is not parsed as a date and gives 0, as NULL
// does.
TDateTime FbValueAsDateTime(const TFbValue* v) {
    if (!v) return 0;
    switch (v->type) {
        case TFbValue::Date:
        case TFbValue::Time:
        case TFbValue::Timestamp:
        case TFbValue::Double: return v->number;
        case TFbValue::Integer: return ScaledToDouble(*v);
        default: return 0;
    }
}

QByteArray TSystemDataSet::FieldAsBytes(int index) const {
    const TFbValue* v = Field(index);
    if (!v) return QByteArray();
    if (v->type == TFbValue::Bytes) return v->bytes;
    if (v->type == TFbValue::Text) return v->text.toLatin1();
    return QByteArray();
}

// ======================================================================= unit of work

TSystemData::TSystemData(TSystemDataManager& manager, quint8 kind, TTransactionUse use)
    : manager_(manager), kind_(kind) {
    // A unit with its own transaction does not enter the manager's count of users, so its end
    // neither keeps the shared transaction open nor rolls it back. The transaction is created here
    // but started by the first statement.
    if (use == TTransactionUse::OwnReadOnly) {
        if (manager_.attachment_) own_ = std::make_unique<TFbTransaction>(*manager_.attachment_, TFbAccess::ReadOnly);
        return;
    }
    manager_.UnitCreated();
}

TSystemData::~TSystemData() {
    // The data sets go first, since their statements have run in the transaction that is ended
    // next.
    dataSets_.clear();
    if (own_) {
        own_.reset();  // rolled back when still active
        return;
    }
    manager_.UnitDestroyed();
}

// Creates the data sets up to n when they are missing; a negative n means 0. They are held by
// pointer, so a reference obtained earlier stays good when the vector grows.
TSystemDataSet& TSystemData::GetDataSet(int n) {
    if (n < 0) n = 0;
    while (static_cast<int>(dataSets_.size()) <= n) dataSets_.push_back(std::make_unique<TSystemDataSet>(*this));
    return *dataSets_[n];
}

// Only the last data set is removed; one in the middle is emptied but keeps its place, so the
// numbers above it stay valid. With 0, 1 and 2 in use, closing 1 leaves the count at 3, and
// closing 2 then brings it to 2. Code that nests queries should close them in reverse order of
// opening.
void TSystemData::CloseDataSet(int n) {
    const int count = DataSetCount();
    if (count == 0 || n < 0 || n >= count) return;
    if (n == count - 1)
        dataSets_.pop_back();
    else
        dataSets_[n]->Close();
}

void TSystemData::EnsureTransaction() { ActiveTransaction(); }

TFbTransaction& TSystemData::ActiveTransaction() {
    // A unit's own transaction comes before the shared one, and either is started on first use,
    // also after a commit or rollback has ended it.
    TFbTransaction* tx = own_ ? own_.get() : manager_.transaction_.get();
    if (!tx) throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
    if (!tx->IsActive()) tx->Start();
    return *tx;
}

// The common course of a statement: log, signal activity, make sure of the transaction, run, and
// treat a TFbError as the failure mode says. OpenRaising logs it and passes it on. Open also shows
// the message box, while Execute and Prepare log without one; these three record the manager's
// last error and return false. In each mode the data set is marked as failed.
template <class Run>
bool TSystemData::RunStatement(TSystemDataSet& ds, const QString& logHead, const TShownText& shown,
                               TStatementFailure failure, const Run& run) {
    QElapsedTimer timer;
    timer.start();
    // Read once, so that a change of the setting while the statement runs cannot leave a head line
    // without its duration, or the reverse.
    const bool sqlLog = IsSqlDebugging();
    if (sqlLog) SqlLog(logHead + shown());
    PostActivity(true);
    // Each way out of this method calls this, the exceptions included; otherwise the shell would
    // go on showing activity after the statement had ended.
    const auto finish = [&] {
        PostActivity(false);
        if (sqlLog) SqlLog(QStringLiteral("Duración: ") + Elapsed(timer));
    };
    try {
        // Inside the try, so that a transaction that cannot start is reported in the same way as a
        // statement that fails.
        EnsureTransaction();
        run();
    } catch (const TFbError& e) {
        // a statement that never ran leaves the data set's rows as they were
        if (failure != TStatementFailure::Prepare) ds.Close();
        ds.failed_ = true;
        ds.error_ = e.Message();
        if (failure == TStatementFailure::OpenRaising) {
            SqlLog(QStringLiteral("Exception: ") + TFbError::ClassName() + QStringLiteral(" - ") + e.Message());
            finish();
            throw;
        }
        manager_.SetLastError(e.Message());
        if (failure == TStatementFailure::Open) {
            SqlLog(QStringLiteral("Exception: ") + TFbError::ClassName() + QStringLiteral(" - ") + e.Message());
            ErrorMessage(kOpenErrorBox + e.Message());
            DebugLog(QStringLiteral("Error de apertura de SQL: ") + e.Message() + QChar('\r') + shown(), true);
        } else {
            SqlLog(QStringLiteral("Error de ejecución de SQL: ") + e.Message());
            DebugLog(QStringLiteral("Error de ejecución de SQL: ") + e.Message() + QChar('\r') + shown(), true);
        }
        finish();
        return false;
    } catch (...) {
        finish();  // what a caller's row handler raised
        throw;
    }
    finish();
    return true;
}

bool TSystemData::OpenDts(int n, const QString& sql) {
    TSystemDataSet& ds = GetDataSet(n);
    const bool ok = RunStatement(
        ds, QStringLiteral("OpenDts: "), [&] { return sql; }, TStatementFailure::Open,
        [&] {
            // An empty text runs nothing: the result is false, yet no failure is recorded and the
            // data set keeps what it had.
            if (sql.isEmpty()) return;
            ds.SetText(sql, false);
            ds.Run(true);
        });
    return ok && !sql.isEmpty();
}

// Like OpenDts, but each row goes to onRow as it is fetched. A TFbError raised by the handler
// counts as a failure of this statement; another kind of exception goes through to the caller.
bool TSystemData::OpenEach(int n, const QString& sql, const std::function<void(TSystemDataSet&)>& onRow) {
    TSystemDataSet& ds = GetDataSet(n);
    const bool ok = RunStatement(
        ds, QStringLiteral("OpenDts: "), [&] { return sql; }, TStatementFailure::Open,
        [&] {
            if (sql.isEmpty()) return;
            ds.SetText(sql, false);
            ds.Run(true, [&] { onRow(ds); });
        });
    return ok && !sql.isEmpty();
}

// For callers that handle the failure themselves: it is logged, no box is shown, and TFbError
// reaches them.
void TSystemData::OpenDtsRaising(int n, const QString& sql) {
    TSystemDataSet& ds = GetDataSet(n);
    RunStatement(
        ds, QStringLiteral("OpenDts: "), [&] { return sql; }, TStatementFailure::OpenRaising,
        [&] {
            ds.SetText(sql, false);
            ds.Run(true);
        });
}

// Runs the text the data set already holds, with the parameters set on it. A failure returns 0,
// just as a statement that touched no row does, so a caller that must know the difference asks
// Failed(n) before closing the data set.
qint64 TSystemData::ExecuteDts(int n) {
    TSystemDataSet& ds = GetDataSet(n);
    qint64 rows = 0;
    RunStatement(
        ds, QStringLiteral("ExecuteDts: "), [&] { return ds.SQL(); }, TStatementFailure::Execute,
        [&] {
            ds.Run(false);
            rows = ds.rowsAffected_;
        });
    return rows;
}

qint64 TSystemData::ExecDts(int n, const QString& sql) {
    TSystemDataSet& ds = GetDataSet(n);
    qint64 rows = 0;
    RunStatement(
        ds, QStringLiteral("ExecDts: "), [&] { return sql; }, TStatementFailure::Prepare,
        [&] {
            // With an empty text, the one already in the data set is run again.
            if (!sql.isEmpty()) ds.SetText(sql, false);
            // ExecuteDts has a RunStatement of its own that catches its errors. The outer one is
            // thus left with failures that come before, such as a transaction that cannot start,
            // and those leave the rows already there untouched.
            rows = ExecuteDts(n);  // reports its own failure
        });
    return rows;
}

bool TSystemData::ShowsStatements() const { return IsSqlDebugging() || static_cast<bool>(manager_.OnStatement); }

// The statement is found in the cache by its exact text, so values belong in params; written into
// sql, each different value would make another entry.
bool TSystemData::OpenPrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                               const TShownText& shown) {
    TSystemDataSet& ds = GetDataSet(n);
    return RunStatement(ds, QStringLiteral("OpenDts: "), shown, TStatementFailure::Open,
                        [&] { ds.RunPrepared(true, sql, params, shown); });
}

bool TSystemData::OpenPreparedEach(int n, const QString& sql, const std::vector<TFbValue>& params,
                                   const TShownText& shown, const std::function<void(TSystemDataSet&)>& onRow) {
    TSystemDataSet& ds = GetDataSet(n);
    return RunStatement(ds, QStringLiteral("OpenDts: "), shown, TStatementFailure::Open,
                        [&] { ds.RunPrepared(true, sql, params, shown, [&] { onRow(ds); }); });
}

void TSystemData::OpenPreparedRaising(int n, const QString& sql, const std::vector<TFbValue>& params,
                                      const TShownText& shown) {
    TSystemDataSet& ds = GetDataSet(n);
    RunStatement(ds, QStringLiteral("OpenDts: "), shown, TStatementFailure::OpenRaising,
                 [&] { ds.RunPrepared(true, sql, params, shown); });
}

qint64 TSystemData::ExecutePrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                                    const TShownText& shown) {
    TSystemDataSet& ds = GetDataSet(n);
    qint64 rows = 0;
    RunStatement(ds, QStringLiteral("ExecuteDts: "), shown, TStatementFailure::Execute, [&] {
        ds.RunPrepared(false, sql, params, shown);
        rows = ds.rowsAffected_;
    });
    return rows;
}

// Nested like ExecDts: a failure to start the transaction is reported here and a failure of the
// statement in ExecutePrepared, so neither is reported twice.
qint64 TSystemData::ExecPrepared(int n, const QString& sql, const std::vector<TFbValue>& params,
                                 const TShownText& shown) {
    TSystemDataSet& ds = GetDataSet(n);
    qint64 rows = 0;
    RunStatement(ds, QStringLiteral("ExecDts: "), shown, TStatementFailure::Prepare,
                 [&] { rows = ExecutePrepared(n, sql, params, shown); });
    return rows;
}

// The text is parsed for :NAME parameters, whereas OpenDts and ExecDts send a colon on as written.
// The parameters are set after this call and before ExecuteDts, because a new text clears them.
void TSystemData::SetSQL(int n, const QString& sql) { GetDataSet(n).SetText(sql, true); }

void TSystemData::SetParamString(int n, int index, const QString& text) {
    GetDataSet(n).SetParameter(index, TFbValue::FromText(text));
}

void TSystemData::SetParamFloat(int n, int index, double value) {
    GetDataSet(n).SetParameter(index, TFbValue::FromDouble(value));
}

void TSystemData::SetParamNull(int n, int index) { GetDataSet(n).SetParameter(index, TFbValue()); }

void TSystemData::SetParamBlob(int n, const QString& name, const QByteArray& content) {
    TSystemDataSet& ds = GetDataSet(n);
    ds.SetParameter(ds.ParameterIndex(name), TFbValue::FromBlobBytes(content));
}

void TSystemData::SetParamBlobText(int n, const QString& name, const QString& text) {
    TSystemDataSet& ds = GetDataSet(n);
    ds.SetParameter(ds.ParameterIndex(name), TFbValue::FromBlobText(text));
}

// A number with no data set counts as not failed, and closing the last data set removes it. The
// question must therefore come before CloseDataSet.
bool TSystemData::Failed(int n) const { return n >= 0 && n < DataSetCount() && dataSets_[n]->Failed(); }

bool TSystemData::ReadBlob(int n, int index, QByteArray& content) {
    const TFbValue* v = GetDataSet(n).Field(index);
    content.clear();
    // False means there is no current row or no such column. A NULL blob gives true with empty
    // content.
    if (!v) return false;
    content = GetDataSet(n).FieldAsBytes(index);
    return true;
}

QString TSystemData::FieldAsString(int n, int index) { return GetDataSet(n).FieldAsString(index); }
qint64 TSystemData::FieldAsInteger(int n, int index) { return GetDataSet(n).FieldAsInteger(index); }
double TSystemData::FieldAsFloat(int n, int index) { return GetDataSet(n).FieldAsFloat(index); }
TDateTime TSystemData::FieldAsDateTime(int n, int index) { return GetDataSet(n).FieldAsDateTime(index); }
bool TSystemData::FieldIsNull(int n, int index) { return GetDataSet(n).FieldIsNull(index); }

QString TSystemData::FieldAsStringByName(int n, const QString& name) {
    TSystemDataSet& ds = GetDataSet(n);
    // A name the result lacks becomes index -1 and reads as an empty text; the other readers by
    // name give 0 or NULL in the same way.
    return ds.FieldAsString(ds.FieldIndex(name));
}
qint64 TSystemData::FieldAsIntegerByName(int n, const QString& name) {
    TSystemDataSet& ds = GetDataSet(n);
    return ds.FieldAsInteger(ds.FieldIndex(name));
}
double TSystemData::FieldAsFloatByName(int n, const QString& name) {
    TSystemDataSet& ds = GetDataSet(n);
    return ds.FieldAsFloat(ds.FieldIndex(name));
}
TDateTime TSystemData::FieldAsDateTimeByName(int n, const QString& name) {
    TSystemDataSet& ds = GetDataSet(n);
    return ds.FieldAsDateTime(ds.FieldIndex(name));
}
bool TSystemData::FieldIsNullByName(int n, const QString& name) {
    // Without this, GetDataSet would take a negative number as data set 0 and answer for another
    // query.
    if (n < 0) return true;
    TSystemDataSet& ds = GetDataSet(n);
    return ds.FieldIsNull(ds.FieldIndex(name));
}

// ---------------------------------------------------------------- transaction

void TSystemData::StartTransaction() {
    // A failure is recorded and logged but not returned; a caller that depends on the transaction
    // asks InTransaction afterwards.
    try {
        EnsureTransaction();
    } catch (const TFbError& e) {
        manager_.SetLastError(e.Message());
        DebugLog(QStringLiteral("Error al iniciar la transacción: ") + e.Message(), true);
    }
}

// Returns true also when there is nothing to commit. When the commit fails, the transaction is
// rolled back, so that the next statement starts a new one instead of going on in the failed one.
// The error handed back is the commit's; one raised by that rollback is dropped, as it would hide
// the cause.
bool TSystemData::TryCommit(QString* error) {
    if (own_) {
        if (!own_->IsActive()) return true;
        try {
            own_->Commit();
            return true;
        } catch (const TFbError& e) {
            if (error) *error = e.Message();
        }
        try {
            own_->Rollback();
        } catch (const TFbError&) {
        }
        return false;
    }
    TFbTransaction* tx = manager_.transaction_.get();
    if (!tx || !tx->IsActive()) return true;
    try {
        tx->Commit();
        // Comes before the hook, so that whatever the hook runs starts with the finished
        // transaction's records already cleared.
        manager_.TransactionEnded(true);
        if (g_afterCommit) g_afterCommit();
        return true;
    } catch (const TFbError& e) {
        if (error) *error = e.Message();
    }
    try {
        tx->Rollback();
    } catch (const TFbError&) {
    }
    // Puts back the properties that had drawn a number in this transaction, since their rows were
    // not stored.
    manager_.TransactionEnded(false);
    return false;
}

bool TSystemData::Commit() {
    QString error;
    if (TryCommit(&error)) return true;
    manager_.SetLastError(error);
    SqlLog(QStringLiteral("Error al confirmar la transacción: ") + error);
    DebugLog(QStringLiteral("Error al confirmar la transacción: ") + error, true);
    return false;
}

void TSystemData::Rollback() {
    if (!own_) {
        // This undoes the pending work of all the units on the shared transaction, not just this
        // one's.
        manager_.RollbackTransaction();
        return;
    }
    if (!own_->IsActive()) return;
    try {
        own_->Rollback();
    } catch (const TFbError& e) {
        DebugLog(QStringLiteral("Error al deshacer la transacción: ") + e.Message(), true);
    }
}

bool TSystemData::InTransaction() const {
    if (own_) return own_->IsActive();
    return manager_.transaction_ && manager_.transaction_->IsActive();
}

// ---------------------------------------------------------------- catalog

bool TSystemData::TableExists(const QString& name) {
    const int i = DataSetCount();
    OpenDts(i, QStringLiteral("select count( * ) from rdb$relations where rdb$system_flag=0 and rdb$relation_name=") +
                   SqlQuoted(name) + QChar(' '));
    // A failed query leaves no row and so reads as 0: the table then counts as missing. The name
    // is compared as given, so its case must be that of the catalog.
    const bool exists = FieldAsInteger(i, 0) > 0;
    CloseDataSet(i);
    return exists;
}

bool TSystemData::ColumnExists(const QString& table, const QString& column) {
    const int i = DataSetCount();
    OpenDts(i, QStringLiteral("select count(*) from rdb$relation_fields rf where rf.rdb$relation_name = ") +
                   SqlQuoted(table) + QChar(' ') + QStringLiteral("and rf.rdb$field_name = ") + SqlQuoted(column));
    const bool exists = FieldAsInteger(i, 0) > 0;
    CloseDataSet(i);
    return exists;
}

namespace {
// Turns the framework's type names into Firebird's. The size matters for VARCHAR, CHAR and NUMERIC
// and the scale for NUMERIC alone: NUMERIC with 12 and 2 gives numeric(12,2). A name not listed is
// passed on unchanged, so a native type can be given directly.
QString DomainTypeText(const QString& typeName, int size, int scale) {
    const QString t = typeName.toUpper();
    if (t == QLatin1String("VARCHAR")) return QStringLiteral("varchar(%1)").arg(size);
    if (t == QLatin1String("CHAR")) return QStringLiteral("char(%1)").arg(size);
    if (t == QLatin1String("INTEGER")) return QStringLiteral("int");
    if (t == QLatin1String("SMALLINT")) return QStringLiteral("smallint");
    if (t == QLatin1String("NUMERIC")) return QStringLiteral("numeric(%1,%2)").arg(size).arg(scale);
    if (t == QLatin1String("MONEY")) return QStringLiteral("numeric(15,4)");
    if (t == QLatin1String("BOOLEAN")) return QStringLiteral("char(1)");
    if (t == QLatin1String("MEMO")) return QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET ISO8859_1");
    if (t == QLatin1String("SET")) return QStringLiteral("varchar(100)");
    if (t == QLatin1String("TIME")) return QStringLiteral("TIME");
    if (t == QLatin1String("DATE")) return QStringLiteral("DATE");
    if (t == QLatin1String("IMAGE") || t == QLatin1String("BINARY"))
        return QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 80");
    return typeName;
}
}  // namespace

void TSystemData::CreateDomain(const QString& name, const QString& typeName, int size, int scale, bool nullable) {
    const int i = DataSetCount();
    OpenDts(i, QStringLiteral("select count( * ) from rdb$fields where rdb$field_name=") + SqlQuoted(name));
    // The count also reads as 0 when the query failed, so the failure is tested first; otherwise
    // an error would be followed by an attempt to create a domain that may exist.
    if (!Failed(i) && FieldAsInteger(i, 0) == 0) {
        ExecDts(i, QStringLiteral("CREATE DOMAIN \"") + name + QStringLiteral("\" AS ") +
                       DomainTypeText(typeName, size, scale) + (nullable ? QString() : QStringLiteral(" NOT NULL")));
        // Committed at once so that tables can use the domain. On the shared transaction this also
        // commits whatever the other units had pending.
        Commit();
    }
    CloseDataSet(i);
}

void TSystemData::GetTableIndexes(const QString&, const QString&, QStringList&, QStringList&) {}

// ---------------------------------------------------------------- per-user settings

void TSystemData::FillConfigCache(const QString& owner, const QString& group) {
    // The cache holds one owner and group at a time and counts as filled even when the query
    // fails, so the same pair is not queried again until another one has been asked for.
    configFilled_ = true;
    configOwner_ = owner;
    configGroup_ = group;
    configKeys_.clear();
    configValues_.clear();
    const int i = DataSetCount();
    OpenDts(i, QStringLiteral("SELECT CLAVE, VALOR FROM ") + GetTablePrefix() + QStringLiteral("CONFIGURACION ") +
                   QStringLiteral("WHERE PROPIETARIO=") + SqlQuoted(owner) + QChar(' ') + QStringLiteral("AND GRUPO=") +
                   SqlQuoted(group));
    TSystemDataSet& ds = GetDataSet(i);
    configKeys_.reserve(ds.RecordCount());
    configValues_.reserve(ds.RecordCount());
    for (; !ds.Eof(); ds.Next()) {
        // Keys and values are appended together, so one index serves both lists.
        configKeys_ << ds.FieldAsString(0);
        configValues_ << ds.FieldAsString(1);
    }
    CloseDataSet(i);
}

int TSystemData::ConfigIndex(const QString& key) const { return static_cast<int>(configKeys_.indexOf(key)); }

QString TSystemData::ReadConfig(const QString& owner, const QString& group, const QString& key) {
    if (!configFilled_ || configOwner_ != owner || configGroup_ != group) FillConfigCache(owner, group);
    const int index = ConfigIndex(key);
    // A missing key and a stored empty value look the same to the caller.
    return index >= 0 ? configValues_[index] : QString();
}

qint64 TSystemData::ReadConfigInt(const QString& owner, const QString& group, const QString& key) {
    qint64 v = 0;
    return ReadWrittenInteger(ReadConfig(owner, group, key), v) ? v : 0;
}

bool TSystemData::WriteConfig(const QString& owner, const QString& group, const QString& key, const QString& value) {
    // The whole texts are tested before they are cut, so a character the database lacks is refused
    // even if it lies past the part that would be stored.
    for (const QString* text : {&owner, &group, &key, &value}) {
        if (IsLatin1(*text)) continue;
        // stored, it would come back as something else
        const QString message = QStringLiteral("No se puede guardar la configuración ") + group + QChar('/') + key +
                                QStringLiteral(": tiene caracteres que la base de datos no admite.");
        manager_.SetLastError(message);
        DebugLog(message, true);
        return false;
    }
    const QString o = owner.left(22);
    const QString g = group.left(50);
    // Rows are stored under the cut names, while ReadConfig may have filled the cache with longer
    // ones. Both sides are cut for the comparison, so an owner of 30 characters finds the cache
    // that was filled for it.
    if (!configFilled_ || configOwner_.left(22) != o || configGroup_.left(50) != g) FillConfigCache(o, g);
    const int index = ConfigIndex(key);
    const QString cached = index >= 0 ? configValues_[index] : QString();
    // Nothing is written when the value is the one already there. An empty value for a key without
    // a row also ends here, so no row is inserted for it.
    if (cached == value) return true;
    const int i = DataSetCount();
    if (index < 0)
        SetSQL(i, QStringLiteral("INSERT INTO ") + GetTablePrefix() +
                      QStringLiteral("CONFIGURACION (VALOR,PROPIETARIO,GRUPO,CLAVE,UUID) VALUES "
                                     "(:VALOR,:PROPIETARIO,:GRUPO,:CLAVE,") +
                      SqlQuoted(NewShortUuid()) + QChar(')'));
    else
        SetSQL(i, QStringLiteral("UPDATE ") + GetTablePrefix() +
                      QStringLiteral("CONFIGURACION SET VALOR=:VALOR WHERE PROPIETARIO=:PROPIETARIO AND GRUPO=:GRUPO "
                                     "AND CLAVE=:CLAVE"));
    const QString stored = value.left(100);
    // Parameters are numbered by their first appearance in the text, and both statements name
    // VALOR, PROPIETARIO, GRUPO and CLAVE in that order. Changing the order in either one would
    // store values in the wrong columns.
    SetParamString(i, 0, stored);
    SetParamString(i, 1, o);
    SetParamString(i, 2, g);
    SetParamString(i, 3, key.left(50));
    ExecuteDts(i);
    // Asked before the close, which removes the data set and its failure mark.
    const bool written = !Failed(i);
    // The cache learns what was written, so a second write of the same key in this
    // unit of work updates the row instead of inserting it again.
    if (!Failed(i) && configOwner_ == o && configGroup_ == g) {
        if (index < 0) {
            configKeys_ << key;
            configValues_ << stored;
        } else {
            configValues_[index] = stored;
        }
    }
    CloseDataSet(i);
    return written;
}

bool TSystemData::WriteConfigInt(const QString& owner, const QString& group, const QString& key, qint64 value) {
    return WriteConfig(owner, group, key, QString::number(value));
}

// ======================================================================= manager

TSystemDataManager::TSystemDataManager(bool installAsGlobal) {
    const QString user = ReadSetting(QString::fromLatin1(kDbUserClause));
    UserName = user.isEmpty() ? QStringLiteral("sysdba") : user;
    ComputerName = LocalComputerName();
    // A manager that is not global leaves the object store and the graph persistence as they are,
    // so it can serve a second connection beside the program's own.
    if (installAsGlobal) {
        global_ = true;
        g_global = this;
        SetObjectStore(&DataObjectStore());
        InstallGraphPersistence();
    }
}

TSystemDataManager::~TSystemDataManager() {
    // What follows goes from the dependent to what it depends on: the units, whose destructors
    // still call the manager, then the transaction, the prepared statements and last the
    // attachment.
    delayed_.clear();
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<TSystemData*> live;
        live.swap(live_);
        // The units' destructors take unitLock_ and not lock_, so deleting them while lock_ is
        // held does not block.
        for (TSystemData* d : live) delete d;
    }
    RollbackTransaction();
    ForgetPreparedStatements();
    transaction_.reset();
    if (attachment_) attachment_->Detach();
    attachment_.reset();
    // If another manager has become the global one since, its installation must stay.
    if (global_ && g_global == this) {
        SetDatabaseFileInUse(QString());
        g_global = nullptr;
        SetObjectStore(nullptr);
        UninstallGraphPersistence();
    }
}

TSystemDataManager* TSystemDataManager::Global() { return g_global; }

QString TSystemDataManager::GlobalOperatorUuid() { return g_global ? g_global->OperatorUuid : QString(); }

// The database file setting comes first unless the D parameter is given; then, or when the setting
// is empty, the manager's own fields are used. Server "srv" with path "/db/a.fdb" gives
// "srv:/db/a.fdb", and without a server the path stands alone.
QString TSystemDataManager::ResolveDatabaseName() const {
    QString name;
    if (GetParamValue(QStringLiteral("D"), QString()).isEmpty()) name = ReadDatabaseFileSetting();
    if (name.isEmpty()) name = Server.isEmpty() ? DatabasePath : Server + QChar(':') + DatabasePath;
    return name;
}

QString TSystemDataManager::ResolvePassword(const QString& databaseName) const {
    if (!password_.isEmpty()) return password_;
    if (!IsRemoteDatabaseName(databaseName)) return QString();  // the embedded engine asks for none
    return ReadDatabasePassword(kDbPasswordVariable, kDbPasswordFileClause);
}

QString ReadDatabasePassword(const char* variable, const char* fileClause) {
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    const QString file = ReadSetting(QString::fromLatin1(fileClause));
    if (file.isEmpty()) return QString();
    QString line, error;
    // A file that is configured but cannot be read raises, so the operator sees that cause and not
    // a login refused for an empty password. With no file configured the password is simply empty.
    if (!ReadSecretFileLine(file, QStringLiteral("contraseña de la base de datos"), line, error)) throw TFbError(error);
    return line;
}

TFbConnectionParams TSystemDataManager::ConnectionParams() const {
    TFbConnectionParams params;
    // Keeps to the name used by the last Connect, so that a change of the settings since then does
    // not lead another connection to a different database.
    params.database = databaseName_.isEmpty() ? ResolveDatabaseName() : databaseName_;
    params.user = UserName;
    params.password = ResolvePassword(params.database);
    return params;
}

// Closes whatever is open and, when value is true, attaches again with the current settings. A
// TFbError is logged, kept as the last error and reported as false; other exceptions are logged
// and raised again.
bool TSystemDataManager::Connect(bool value) {
    try {
        const QString name = ResolveDatabaseName();
        DebugLog(QStringLiteral("Conectando base de datos del sistema"));
        try {
            // closing first: statements and the transaction belong to the old connection
            {
                std::lock_guard<std::mutex> guard(lock_);
                // The units themselves survive a reconnection, for their owners still hold them,
                // but they lose their data sets and the rows in them.
                for (TSystemData* d : live_) d->dataSets_.clear();
            }
            RollbackTransaction();
            ForgetPreparedStatements();
            transaction_.reset();
            if (attachment_) attachment_->Detach();
            attachment_.reset();
            connected_ = false;
            connectionAdvice_.clear();
            const bool program = global_ && g_global == this;
            if (program) SetDatabaseFileInUse(QString());
            if (value) {
                databaseName_ = name;
                TFbConnectionParams params;
                params.database = name;
                params.user = UserName;
                params.password = ResolvePassword(name);
                attachment_ = TFbAttachment::Attach(params);
                // a file of this computer: no output of the program may take its place (a
                // server's database has no file here)
                if (program && !IsRemoteDatabaseName(name)) SetDatabaseFileInUse(name);
            }
        } catch (const TFbError& e) {
            attachment_.reset();
            connectionAdvice_ = e.AttachAdvice();
            SetLastError(e.Message());
            DebugLog(QStringLiteral("Error al conectar a la base del sistema: ") + e.Message(), true);
        }
        if (value && attachment_) {
            // Creating a unit builds the shared transaction for the new attachment, which units
            // that lived through the reconnection need too. Releasing the unit leaves that object
            // in place.
            TSystemData* d = AcquireData(0);
            ReleaseData(d);
        }
        if (IsConnected()) {
            DebugLog(QStringLiteral("Conectado con base de datos"));
            connected_ = true;
        } else if (value) {
            DebugLog(QStringLiteral("No se pudo conectar con la base de datos"));
        }
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Error de conexión con base de datos: \r") + QString::fromUtf8(e.what()), true);
        throw;
    }
    return IsConnected();
}

bool TSystemDataManager::IsConnected() const { return attachment_ && attachment_->IsAttached(); }

void TSystemDataManager::UnitCreated() {
    std::lock_guard<std::recursive_mutex> guard(unitLock_);
    // The transaction object is made once for each attachment and reused; committing or rolling
    // back ends its work but does not replace it.
    if (!transaction_ && attachment_) transaction_ = std::make_unique<TFbTransaction>(*attachment_);
    ++transactionUsers_;
}

void TSystemDataManager::UnitDestroyed() {
    std::lock_guard<std::recursive_mutex> guard(unitLock_);
    if (transactionUsers_ > 0) --transactionUsers_;
    // With no unit left nobody could commit any more, so pending work is undone. A unit must
    // commit before it is released.
    if (transactionUsers_ == 0) RollbackTransaction();
}

void TSystemDataManager::RollbackTransaction() {
    if (!transaction_ || !transaction_->IsActive()) return;
    try {
        transaction_->Rollback();
    } catch (const TFbError& e) {
        DebugLog(QStringLiteral("Error al deshacer la transacción: ") + e.Message(), true);
    }
    // Also reached when the rollback raised, so the drawn numbers are put back in either case.
    TransactionEnded(false);
}

// Must be called before the new number is set: the values copied here are the ones
// TransactionEnded restores. The life token tells it whether the property still exists by then.
void TSystemDataManager::NoteNumberDraw(TAutoIncrementalProperty& property) {
    drawn_.push_back({&property, property.LifeToken(), property.Value(), property.OldValue(), property.LastNumber});
}

namespace {
// Statements that change the structure: prepared statements of the tables they touch
// must be prepared again.
bool ChangesStructure(const QString& sql) {
    // The first word decides, whatever its case: "alter table" counts as a change and a SELECT
    // does not, even one on the RDB$ tables, since it only reads them.
    int i = 0;
    const int n = static_cast<int>(sql.size());
    while (i < n && sql[i].isSpace()) ++i;
    int j = i;
    while (j < n && sql[j].isLetter()) ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char* w : {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "COMMENT"})
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    // a block may change the structure through EXECUTE STATEMENT; a procedure call does not
    if (word.compare(QLatin1String("EXECUTE"), Qt::CaseInsensitive) == 0)
        return QStringView(sql).mid(j).trimmed().startsWith(QLatin1String("BLOCK"), Qt::CaseInsensitive);
    // the catalog written directly
    return sql.contains(QLatin1String("RDB$"), Qt::CaseInsensitive) &&
           (word.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0);
}
}  // namespace

void TSystemDataManager::NoteStatementText(const QString& sql) {
    if (!ChangesStructure(sql)) return;
    ForgetPreparedStatements();
    // Stays set until the transaction ends, when the cache is emptied a second time.
    schemaChanged_ = true;
}

std::shared_ptr<TSystemDataManager::TPrepared> TSystemDataManager::Prepared(const QString& sql,
                                                                            TFbTransaction* transaction) {
    // Looks the text up exactly as written and prepares it on a miss. With no transaction given it
    // uses the shared one, starting it if needed, because Firebird prepares within a transaction.
    const auto it = prepared_.constFind(sql);
    if (it != prepared_.constEnd()) return *it;
    if (!attachment_ || !attachment_->IsAttached() || (!transaction && !transaction_))
        throw TFbError(QStringLiteral("No hay conexión con la base de datos"));
    TFbTransaction& tx = transaction ? *transaction : *transaction_;
    if (!tx.IsActive()) tx.Start();
    auto prepared = std::make_shared<TPrepared>();
    prepared->statement = std::make_unique<TFbStatement>(*attachment_);
    prepared->statement->Prepare(tx, sql);  // a failure caches nothing
    prepared->columns = prepared->statement->ColumnNames();
    for (int i = 0; i < prepared->columns.size(); ++i) {
        const QString key = prepared->columns[i].toUpper();
        if (!prepared->columnIndex.contains(key)) prepared->columnIndex.insert(key, i);
    }
    // a bound on what the connection keeps: texts built from changing column sets
    if (prepared_.size() >= kMaxPreparedStatements) ForgetPreparedStatements();
    prepared_.insert(sql, prepared);
    return prepared;
}

// This drops the cache's hold on the statements; one that is running has a shared pointer in
// RunPrepared and lives until that returns.
void TSystemDataManager::ForgetPreparedStatements() { prepared_.clear(); }

void TSystemDataManager::TransactionEnded(bool committed) {
    if (schemaChanged_) {
        // statements prepared while the change was pending saw the structure before it
        ForgetPreparedStatements();
        schemaChanged_ = false;
    }
    numberBlocks_.clear();
    std::vector<TDrawnNumber> drawn;
    // Taken out first, so that a draw noted while the controls refresh belongs to the next
    // transaction and does not disturb the loop.
    drawn.swap(drawn_);
    if (committed) return;
    // the latest draw first, so a property drawn twice ends as it was before the first
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // The property went away with its object since the draw, so its pointer must not be
        // followed. For one that is still there and drew twice, going from 0 to 5 and then to 6,
        // the notes hold 0 and 5; read backwards they restore 5 and then 0.
        if (it->alive.expired()) continue;
        TAutoIncrementalProperty& p = *it->property;
        p.SetRawValue(it->value);
        p.SetOldValue(it->oldValue);
        p.LastNumber = it->lastNumber;
        p.RefreshControl();
    }
}

// Gives null for a kind above 1. The caller hands the unit back with ReleaseData; those still live
// when the manager is destroyed are deleted by it.
TSystemData* TSystemDataManager::AcquireData(quint8 kind) {
    if (kind > 1) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    auto* d = new TSystemData(*this, kind);
    live_.push_back(d);
    return d;
}

TSystemData* TSystemDataManager::AcquireReadOnlyData(quint8 kind) {
    // A connection is required here, because the unit's own transaction is created on the
    // attachment straight away.
    if (kind > 1 || !IsConnected()) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    auto* d = new TSystemData(*this, kind, TSystemData::TTransactionUse::OwnReadOnly);
    live_.push_back(d);
    return d;
}

// Deletes the unit, which rolls back its uncommitted work if it was the last one on the shared
// transaction or had its own. The pointer must not be used or released again.
void TSystemDataManager::ReleaseData(TSystemData* data) {
    if (!data) return;
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = live_.begin(); it != live_.end(); ++it) {
        if (*it == data) {
            live_.erase(it);
            break;
        }
    }
    delete data;
}

int TSystemDataManager::LiveDataCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(live_.size());
}

void TSystemDataManager::AddDelayedQuery(quint8 kind, const QString& sql) {
    delayed_.push_back({kind, sql, {}, {}, {}});
}

void TSystemDataManager::RunDelayedQueries() {
    while (!delayed_.empty()) {
        const TSystemDataManagerDelayedQuery entry = delayed_.front();
        // Taken off the queue before it runs, so a statement that fails is not tried again, and
        // one queued meanwhile is still run by this loop. Each is committed separately.
        delayed_.erase(delayed_.begin());
        TSystemData* d = AcquireData(entry.kind);
        if (!d) continue;
        d->ExecDts(0, entry.sql);
        d->Commit();
        ReleaseData(d);
    }
}

QString TSystemDataManager::GetTablePrefix(quint8) const { return QString(); }

void TSystemDataManager::SetLastError(const QString& text) {
    ++failures_;
    std::lock_guard<std::mutex> guard(errorLock_);
    lastError_ = text;
}

QString TSystemDataManager::LastError() const {
    std::lock_guard<std::mutex> guard(errorLock_);
    return lastError_;
}

// ---------------------------------------------------------------- helpers

TDateTime TSystemDataManager::GetNow() const { return TClock::Now(); }
TDateTime TSystemDataManager::GetToday() const { return DateOf(TClock::Now()); }
TDateTime TSystemDataManager::GetTimeOfDay() const { return TimeOf(TClock::Now()); }

QString TSystemDataManager::GetMoneyFormat() {
    if (MoneyFormat.isEmpty()) MoneyFormat = QStringLiteral("$ ,0.00");
    return MoneyFormat;
}

QString TSystemDataManager::FormatMoney(double amount) { return FormatMoneyText(GetMoneyFormat(), amount); }

QString TSystemDataManager::GetSystemTitle() const {
    return TitleText.isEmpty() ? QStringLiteral("Corvanel Argentina") : QStringLiteral("Tarvelo");
}

QString TSystemDataManager::IvaConditionName(const QString& code) const { return tarvelo::IvaConditionName(code); }
QString TSystemDataManager::DurationText(double days) const { return tarvelo::DurationText(days); }
QString TSystemDataManager::AmountInWords(double amount) const { return tarvelo::AmountInWords(amount); }

bool TSystemDataManager::IsWorkingDay(TDateTime date) {
    static const char* const kLetters[] = {"D", "L", "M", "m", "J", "V", "S"};
    // DayOfWeek counts from 1 and the table from 0: day 1 gives D and day 7 gives S. M and m are
    // different days, so the letter's case matters in the query.
    const QString letter = QString::fromLatin1(kLetters[DayOfWeek(date) - 1]);
    TSystemData* d = AcquireData(0);
    bool working = true;
    d->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS_HORARIOS WHERE DIA = ") + SqlQuoted(letter) +
                      QStringLiteral(" AND ESTADO='A' "));
    if (d->FieldAsInteger(0, 0) != 0) {
        d->CloseDataSet(0);
        d->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM FERIADOS WHERE FECHA = ") + SqlDate(date) +
                          QStringLiteral(" AND ESTADO='A' "));
        working = d->FieldAsInteger(0, 0) == 0;
    }
    d->CloseDataSet(0);
    ReleaseData(d);
    return working;
}

// ======================================================================= scope

TDataScope::TDataScope(TSystemData* given, quint8 kind, TSystemDataManager* manager) : data_(given), owned_(false) {
    // A unit that was given is borrowed and never released here. Without one, and without a
    // manager to ask, the scope stays empty, so callers test it before use.
    if (!data_) {
        TSystemDataManager* m = manager ? manager : TSystemDataManager::Global();
        if (m) {
            data_ = m->AcquireData(kind);
            owned_ = data_ != nullptr;
        }
    }
}

TDataScope::~TDataScope() {
    if (owned_) data_->Manager().ReleaseData(data_);
}

TReadScope::TReadScope(TSystemData* given, quint8 kind, TSystemDataManager* manager) : scope_(given, kind, manager) {
    // A transaction already active belongs to the caller, whose pending changes the read should
    // see and leave alone.
    if (scope_ && !scope_->InTransaction()) {
        scope_->StartTransaction();
        started_ = true;
    }
}

TReadScope::~TReadScope() {
    // Ends only what this scope started, and before scope_ releases the unit. The second test
    // covers a transaction that never started or was ended meanwhile.
    if (started_ && scope_->InTransaction()) scope_->Rollback();
}

void ShowDatabaseError(const QString& message) { ErrorMessage(kOpenErrorBox + message); }

// Replaces the previous hook; an empty function removes it.
void SetAfterCommitHook(std::function<void()> hook) { g_afterCommit = std::move(hook); }

void BeginBusy() {}
void EndBusy() {}

}  // namespace tarvelo
