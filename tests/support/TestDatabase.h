#pragma once
// A fresh database for one test: a temporary folder (settings file and logs live
// there too), a new database file in dialect 3 with ISO8859_1 as its character set,
// the program's data manager connected to it and the system base structure created.
// With TARVELO_TEST_SERVER=1 the database lives on the Firebird server at 127.0.0.1
// (password from TARVELO_DB_PASSWORD) instead of the embedded engine.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Framework/Data/SystemData.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo::test {

class TTestDatabase {
public:
    // `baseStructure` false leaves the database empty.
    explicit TTestDatabase(bool baseStructure = true);
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    static bool UseServer();
    TSystemDataManager& Manager() { return *manager_; }
    const QString& Folder() const { return folder_; }
    const QString& DatabasePath() const { return path_; }  // the file, without host
    QString DatabaseName() const;                          // what a connection opens
    // Another connection to the same database (a second workstation, a worker).
    std::unique_ptr<TSystemDataManager> Connect() const;
    // Replaces the program's data manager by a new one (a restart).
    void Reconnect();
    // Lets the database go, so another process opens it through the embedded engine
    // (which holds a file for one process at a time); Reconnect takes it back.
    void Disconnect() { manager_.reset(); }

    // ---- helpers for assertions; each runs in a unit of work of its own
    QString Scalar(const QString& sql);
    qint64 Count(const QString& sql);
    QStringList Column(const QString& sql);  // first column of every row
    // Column read between two runs of a tool: the database is taken back for the read
    // and let go again, with the connection closed, for the tool's next process.
    QStringList ColumnBetweenTools(const QString& sql);
    void Exec(const QString& sql);  // executes and commits; a failure fails the test

    // ---- the statements the program sent to the database through this data manager
    // since the database was made (or ForgetStatements), whatever the logs say: the text
    // as sent and whether it reads rows. The helpers' own statements above are not kept.
    struct TStatement {
        QString sql;
        bool query = false;
    };
    const std::vector<TStatement>& Statements() const { return recorder_->statements; }
    // The texts of those that begin with `start` (any letter case, leading blanks ignored).
    QStringList StatementsStartingWith(const QString& start) const;
    // The texts of those that change data or the structure.
    QStringList Writes() const;
    void ForgetStatements() { recorder_->statements.clear(); }

    // ---- the folder's settings file and logs
    void WriteSettings(const QStringList& lines);
    void EnableSqlLog();
    QStringList SqlLogLines() const;
    QStringList DebugLogLines() const;
    QString AllLogText() const;

private:
    struct TRecorder {
        std::vector<TStatement> statements;
        int paused = 0;
    };
    // While alive, the helpers' statements are not recorded.
    class TOwnStatements {
    public:
        explicit TOwnStatements(TRecorder& recorder) : recorder_(recorder) { ++recorder_.paused; }
        ~TOwnStatements() { --recorder_.paused; }

    private:
        TRecorder& recorder_;
    };
    void ConfigureManager(TSystemDataManager& manager) const;
    void CreateEmpty(const QString& file) const;
    void MakeTemplate(const QString& templ);
    std::shared_ptr<TRecorder> recorder_ = std::make_shared<TRecorder>();
    QString folder_;
    QString path_;
    std::unique_ptr<TSystemDataManager> manager_;
};

// A test with its own database and a recording shell.
class TDatabaseTest : public ::testing::Test {
protected:
    TRecordingShell shell;
    TTestDatabase db;
};

}  // namespace tarvelo::test
