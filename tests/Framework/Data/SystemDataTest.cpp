// ctest-labels: data server
// The data manager and its units of work: the shared transaction, what every query
// and statement logs and posts, failures, parameters and the numbered data sets.
#include <QFile>
#include <stdexcept>

#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/FileWriter.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

class SystemDataTest : public TDatabaseTest {
protected:
    // ID is NOT NULL so that a test can make a statement fail by inserting NULL. Exec leaves the
    // table in place for the units that the tests open afterwards.
    void SetUp() override { db.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, NOMBRE VARCHAR(30))")); }
    // What another workstation sees: only committed rows.
    qint64 CommittedRows() {
        // The count runs over a second connection, which does not see pending rows of the first.
        // The scope is declared after the connection and so ends before it, in reverse order of
        // declaration.
        auto other = db.Connect();
        TDataScope d(nullptr, 0, other.get());
        d->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM T"));
        return d->FieldAsInteger(0, 0);
    }
    TSystemDataManager& m() { return db.Manager(); }
};

TEST_F(SystemDataTest, ACommitByOneUnitCommitsTheWorkOfAllLiveUnits) {
    // AcquireData hands out raw pointers that go back through ReleaseData. Both units work in the
    // one transaction of their manager, so neither has pending work of its own.
    TSystemData* a = m().AcquireData(0);
    TSystemData* b = m().AcquireData(0);
    EXPECT_EQ(a->ExecDts(0, QStringLiteral("INSERT INTO T VALUES (1, 'a')")), 1);
    EXPECT_EQ(b->ExecDts(0, QStringLiteral("INSERT INTO T VALUES (2, 'b')")), 1);
    EXPECT_TRUE(a->InTransaction());
    EXPECT_TRUE(b->InTransaction());
    EXPECT_TRUE(a->Commit());
    // The second unit never called Commit, yet its transaction is over, because it was the same
    // one. Its row is counted as committed below.
    EXPECT_FALSE(b->InTransaction());
    m().ReleaseData(a);
    m().ReleaseData(b);
    EXPECT_EQ(CommittedRows(), 2);
}

TEST_F(SystemDataTest, ReleasingTheLastLiveUnitRollsBackWhatIsPending) {
    TSystemData* writer = m().AcquireData(0);
    TSystemData* reader = m().AcquireData(0);
    writer->ExecDts(0, QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    // Releasing the writer neither commits nor rolls back while the reader is alive. The reader
    // still counts the pending row, since both share the transaction.
    m().ReleaseData(writer);
    EXPECT_TRUE(reader->InTransaction()) << "another unit still lives";
    reader->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM T"));
    EXPECT_EQ(reader->FieldAsInteger(0, 0), 1);
    // With this the count of live units reaches 0 and the uncommitted row is lost. Code that means
    // to keep its work has to commit before the last release.
    m().ReleaseData(reader);
    EXPECT_EQ(m().LiveDataCount(), 0);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM T")), 0);
}

TEST_F(SystemDataTest, AReadOnlyUnitReadsInATransactionOfItsOwn) {
    TSystemData* writer = m().AcquireData(0);
    writer->ExecDts(0, QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    // The row inserted above is still pending in the shared transaction. A reader that joined that
    // transaction would count 1 instead of 0.
    TSystemData* reader = m().AcquireReadOnlyData(0);
    ASSERT_NE(reader, nullptr);
    // the shared transaction's pending row is not seen, with a literal or a prepared query
    reader->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM T"));
    EXPECT_EQ(reader->FieldAsInteger(0, 0), 0);
    // The query is passed twice: with a ? and its value, and through the lambda as text with the
    // value written in. The result has to be 0 by this route too.
    reader->OpenPrepared(1, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = ?"), {TFbValue::FromInteger(1)},
                         [] { return QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 1"); });
    EXPECT_EQ(reader->FieldAsInteger(1, 0), 0);
    // the engine refuses its changes
    EXPECT_EQ(reader->ExecDts(2, QStringLiteral("INSERT INTO T VALUES (2, 'b')")), 0);
    EXPECT_TRUE(reader->Failed(2));
    // ending it ends only its own transaction
    EXPECT_TRUE(reader->InTransaction());
    reader->Rollback();
    EXPECT_FALSE(reader->InTransaction());
    EXPECT_TRUE(writer->InTransaction());
    // Releasing the read-only unit must not trigger the rollback that goes with the last shared
    // unit. The writer's row is still pending and is committed afterwards.
    m().ReleaseData(reader);
    EXPECT_TRUE(writer->InTransaction());
    EXPECT_TRUE(writer->Commit());
    m().ReleaseData(writer);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM T")), 1);
    // Kind 2 gives a null pointer here, as it does from AcquireData, so a caller with a variable
    // kind has to check the result before using it.
    EXPECT_EQ(m().AcquireReadOnlyData(2), nullptr);
}

TEST_F(SystemDataTest, UnitsOfAnUnknownKindAreRefused) {
    // Kinds 0 and 1 yield a unit and kind 2 a null pointer. The refused call leaves nothing to
    // release.
    EXPECT_EQ(m().AcquireData(2), nullptr);
    TSystemData* one = m().AcquireData(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Kind(), 1);
    m().ReleaseData(one);
}

TEST_F(SystemDataTest, AFailingQueryIsShownLoggedAndReadsAsEmpty) {
    db.EnableSqlLog();
    TDataScope d(nullptr, 0, &m());
    const QString sql = QStringLiteral("SELECT NO_EXISTE FROM T");
    EXPECT_FALSE(d->OpenDts(0, sql));
    EXPECT_TRUE(d->Failed(0));
    EXPECT_TRUE(d->GetDataSet(0).Eof());
    // After a failed opening the data set has no columns, and reading one by name gives null
    // instead of an error. Callers that skip the check of the result therefore read an empty set.
    EXPECT_TRUE(d->FieldIsNullByName(0, QStringLiteral("NO_EXISTE")));
    const QString message = d->GetDataSet(0).ErrorMessage();
    ASSERT_FALSE(message.isEmpty());
    // Exactly one box, whose text ends in the engine's own message. Its parts are separated by a
    // carriage return alone, so the comparison depends on \r and not on \n.
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_EQ(shell.Errors().first(),
              QStringLiteral("Ha ocurrido un problema en el acceso a la base de datos.\rPor favor avise a la gente de "
                             "sistemas que ha aparecido este error.\rError:") +
                  message);
    // The failure leaves two traces in the log: the exception with its class name, and the opening
    // error followed by the statement that caused it.
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Exception: EFirebirdError - ") + message));
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Error de apertura de SQL: ") + message + QChar('\r') + sql));
}

TEST_F(SystemDataTest, AFailingStatementIsLoggedAndReportsNoRowsWithItsFailureFlag) {
    db.EnableSqlLog();
    TDataScope d(nullptr, 0, &m());
    const QString sql = QStringLiteral("INSERT INTO T VALUES (NULL, 'sin id')");
    // The NULL breaks the NOT NULL of ID. The return value is a count of rows and cannot tell this
    // failure from a statement without matches, which is what Failed is for.
    EXPECT_EQ(d->ExecDts(0, sql), 0);
    EXPECT_TRUE(d->Failed(0));
    const QString message = d->GetDataSet(0).ErrorMessage();
    EXPECT_TRUE(shell.Errors().isEmpty()) << "a statement shows no box";
    // The same error is logged twice, once ending after the message and once followed by a
    // carriage return and the statement. The character after the message tells the two entries
    // apart.
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Error de ejecución de SQL: ") + message + QChar('\n')));
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Error de ejecución de SQL: ") + message + QChar('\r') + sql));
    EXPECT_EQ(m().LastError(), message);

    // an UPDATE that matches no row also reports 0 rows, but it did not fail
    EXPECT_EQ(d->ExecDts(0, QStringLiteral("UPDATE T SET NOMBRE = 'x' WHERE ID = 99")), 0);
    // The flag belongs to the last statement run on the data set: it was set by the INSERT above
    // and this UPDATE clears it.
    EXPECT_FALSE(d->Failed(0));
}

// ExecDts works through ExecuteDts, and each logs its text at the start and its duration at the
// end. The calls are nested, so both texts come first and both durations after them.
TEST_F(SystemDataTest, ExecDtsLogsBothDurationsAndPostsTwoPairsOfActivityMessages) {
    db.EnableSqlLog();
    TDataScope d(nullptr, 0, &m());
    // Clears what was recorded so far, and the log lines already present are skipped by their
    // number, so that only this one call is measured.
    shell.Clear();
    const QStringList before = db.SqlLogLines();
    d->ExecDts(0, QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    const QStringList lines = db.SqlLogLines().mid(before.size());
    ASSERT_EQ(lines.size(), 4) << lines.join(QChar('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("ExecDts: INSERT INTO T VALUES (1, 'a')"));
    EXPECT_EQ(lines[1], QStringLiteral("ExecuteDts: INSERT INTO T VALUES (1, 'a')"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Duración: 00:00:")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Duración: 00:00:")));
    const auto messages = shell.Messages();
    ASSERT_EQ(messages.size(), 4u);
    // Pairs of wParam and lParam in order of posting: 1, 1 marks a start and 0, 0 an end. The
    // inner pair lies within the outer one, so two starts are followed by two ends.
    const int expected[4][2] = {{1, 1}, {1, 1}, {0, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(messages[i].message, WM_SYSTEM_ACTIVITY);
        EXPECT_EQ(messages[i].wParam, expected[i][0]);
        EXPECT_EQ(messages[i].lParam, expected[i][1]);
    }
}

TEST_F(SystemDataTest, OpenDtsWithoutTextOpensNothingButStillLogsAndPosts) {
    db.EnableSqlLog();
    TDataScope d(nullptr, 0, &m());
    shell.Clear();
    const int before = static_cast<int>(db.SqlLogLines().size());
    // An empty text is no error but gives false, like a failure. The log lines and the pair of
    // messages still come, so whoever follows the activity sees a start matched by its end.
    EXPECT_FALSE(d->OpenDts(0, QString()));
    EXPECT_FALSE(d->GetDataSet(0).IsOpen());
    const QStringList lines = db.SqlLogLines().mid(before);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("OpenDts: "));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Duración: ")));
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_ACTIVITY, 1, 1), 1);
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_ACTIVITY, 0, 0), 1);
}

// Parsing works on text alone, so this test needs neither the fixture nor a connection.
TEST(NamedParametersTest, NamesOutsideQuotesAndCommentsBecomePositions) {
    struct TCase {
        const char* sql;
        const char* positional;
        QStringList names;
        // One entry for each ? in order, holding the index of its name. In C = :c AND D = :C both
        // marks stand for the single name C, so the names are {C} and the positions {0, 0}. A
        // value set once then serves both marks.
        std::vector<int> positions;
    };
    // A doubled quote does not end a literal, so the :b in 'a '':b'' c' stays text. A literal left
    // open runs to the end of the statement, and the :X inside it is not a parameter.
    const TCase cases[] = {
        {"UPDATE X SET A=:A WHERE B=:B", "UPDATE X SET A=? WHERE B=?", {"A", "B"}, {0, 1}},
        {"INSERT INTO X VALUES ('10:30:00', :HORA, 'a '':b'' c')",
         "INSERT INTO X VALUES ('10:30:00', ?, 'a '':b'' c')",
         {"HORA"},
         {0}},
        {"SELECT \"A:B\" FROM X WHERE C = :c AND D = :C", "SELECT \"A:B\" FROM X WHERE C = ? AND D = ?", {"C"}, {0, 0}},
        {"SELECT 1 FROM X -- :NO\nWHERE A = :SI /* :TAMPOCO */",
         "SELECT 1 FROM X -- :NO\nWHERE A = ? /* :TAMPOCO */",
         {"SI"},
         {0}},
        {"SELECT CAST('a' AS VARCHAR(2)) FROM X WHERE Y=:Y_1",
         "SELECT CAST('a' AS VARCHAR(2)) FROM X WHERE Y=?",
         {"Y_1"},
         {0}},
        {"SELECT 'sin cerrar :X", "SELECT 'sin cerrar :X", {}, {}},
    };
    for (const auto& c : cases) {
        QString positional;
        QStringList names;
        std::vector<int> positions;
        ParseNamedParameters(QString::fromUtf8(c.sql), positional, names, positions);
        EXPECT_EQ(positional, QString::fromUtf8(c.positional)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
        EXPECT_EQ(positions, c.positions) << c.sql;
    }
}

TEST_F(SystemDataTest, ParametersTravelByPositionAndLiteralsWithColonsStayAsWritten) {
    TDataScope d(nullptr, 0, &m());
    // The colon of 10:30 stands inside a literal and must not become a parameter. The names found
    // are ID and NOMBRE, and the setters below address them by index, 0 and 1.
    d->SetSQL(0, QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, 'hora 10:30 ' || :NOMBRE)"));
    EXPECT_EQ(d->GetDataSet(0).ParameterNames(), (QStringList{"ID", "NOMBRE"}));
    d->SetParamFloat(0, 0, 7);
    d->SetParamString(0, 1, QStringLiteral("Peña"));
    EXPECT_EQ(d->ExecuteDts(0), 1);
    EXPECT_FALSE(d->Failed(0));
    // Only ID is set again. NOMBRE keeps the value of the first run, which is why both rows read
    // back the same text.
    d->SetParamFloat(0, 0, 8);  // the same statement again, prepared once
    EXPECT_EQ(d->ExecuteDts(0), 1);
    EXPECT_TRUE(d->Commit());
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE FROM T ORDER BY ID")),
              (QStringList{QStringLiteral("hora 10:30 Peña"), QStringLiteral("hora 10:30 Peña")}));
}

TEST_F(SystemDataTest, AHelperReadsThroughTheNextFreeDataSetAndLeavesTheCallersAlone) {
    // Both %1 marks take the same number, so the rows are (1, n1), (2, n2) and (3, n3).
    for (int i = 1; i <= 3; ++i) db.Exec(QStringLiteral("INSERT INTO T VALUES (%1, 'n%1')").arg(i));
    TDataScope d(nullptr, 0, &m());
    d->OpenDts(0, QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    d->OpenDts(1, QStringLiteral("SELECT NOMBRE FROM T ORDER BY ID DESC"));
    // Moves data set 0 to its second row, so that a helper that reopened or rewound it would be
    // noticed: the ID read afterwards would not be 2.
    d->GetDataSet(0).Next();
    EXPECT_EQ(d->ReadConfig(QStringLiteral("USUARIO"), QStringLiteral("SYSTEM"), QStringLiteral("COLOR_SCHEMA")),
              QString());
    // Data sets 0 and 1 belong to the caller, so the helper worked through number 2 and closed it.
    // A helper that left it open would raise the count with each call.
    EXPECT_EQ(d->DataSetCount(), 2) << "the helper's data set 2 was freed";
    EXPECT_EQ(d->FieldAsInteger(0, 0), 2);
    EXPECT_EQ(d->FieldAsString(1, 0), QStringLiteral("n3"));
    EXPECT_TRUE(d->TableExists(QStringLiteral("T")));
    EXPECT_TRUE(d->ColumnExists(QStringLiteral("T"), QStringLiteral("NOMBRE")));
    EXPECT_FALSE(d->ColumnExists(QStringLiteral("T"), QStringLiteral("OTRA")));
    EXPECT_EQ(d->DataSetCount(), 2);
    EXPECT_EQ(d->FieldAsInteger(0, 0), 2);
}

// Rows handed over one by one as they are fetched: in order, with their values, none
// kept; other statements may run meanwhile; a failure or a handler's exception leaves the
// unit usable.
TEST_F(SystemDataTest, RowsHandedOverAsFetchedAreNotKept) {
    for (int i = 1; i <= 5; ++i) db.Exec(QStringLiteral("INSERT INTO T VALUES (%1, 'n%1')").arg(i));
    db.Exec(QStringLiteral("INSERT INTO T VALUES (6, NULL)"));
    TDataScope d(nullptr, 0, &m());
    QStringList seen;
    // OpenEach calls the handler once for each row, while the cursor is still open. The row
    // belongs to the data set and is replaced by the next, so the handler copies out what it wants
    // to keep.
    const bool ok = d->OpenEach(0, QStringLiteral("SELECT ID, NOMBRE FROM T ORDER BY ID"), [&](TSystemDataSet& row) {
        EXPECT_EQ(row.RecordCount(), 1) << "only the current row is held";
        // another statement while the cursor is open
        const int n = d->DataSetCount();
        // IDs run from 1 without gaps, so counting those up to the current one gives the ID
        // itself. The third part of each text therefore repeats the first, as in 2:n2:2, if the
        // inner query read the right row.
        d->OpenDts(n, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID <= ") + QString::number(row.FieldAsInteger(0)));
        seen << QStringLiteral("%1:%2:%3")
                    .arg(row.FieldAsInteger(0))
                    .arg(row.FieldIsNull(1) ? QStringLiteral("NULL") : row.FieldAsString(1))
                    .arg(d->FieldAsInteger(n, 0));
        // Closing the last data set frees its index, so each call of the handler gets the same
        // number again.
        d->CloseDataSet(n);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, (QStringList{"1:n1:1", "2:n2:2", "3:n3:3", "4:n4:4", "5:n5:5", "6:NULL:6"}));
    // Afterwards the data set stands at its end with no records, so it cannot be read again as one
    // filled by OpenDts can.
    EXPECT_TRUE(d->GetDataSet(0).Eof());
    EXPECT_EQ(d->GetDataSet(0).RecordCount(), 0);
    EXPECT_FALSE(d->Failed(0));

    // a SELECT that fails hands nothing over and is reported as OpenDts reports it
    int calls = 0;
    EXPECT_FALSE(d->OpenEach(0, QStringLiteral("SELECT NO_EXISTE FROM T"), [&](TSystemDataSet&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(d->Failed(0));
    EXPECT_EQ(shell.Errors().size(), 1);

    // a handler's exception reaches the caller after the rows before it; the unit goes on
    calls = 0;
    // The handler throws at ID 3, so it was called for 1, 2 and 3 and not for the rest. The
    // exception passes through OpenEach unchanged.
    EXPECT_THROW(d->OpenEach(0, QStringLiteral("SELECT ID FROM T ORDER BY ID"),
                             [&](TSystemDataSet& row) {
                                 ++calls;
                                 if (row.FieldAsInteger(0) == 3) throw std::runtime_error("tercera fila");
                             }),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(d->GetDataSet(0).Eof());
    // The same data set is opened again straight after the exception. The counter goes on from 3,
    // and the table's six rows bring it to 9.
    EXPECT_TRUE(d->OpenEach(0, QStringLiteral("SELECT ID FROM T ORDER BY ID"), [&](TSystemDataSet&) { ++calls; }));
    EXPECT_EQ(calls, 9);
    EXPECT_EQ(d->ExecDts(1, QStringLiteral("UPDATE T SET NOMBRE = 'x' WHERE ID = 1")), 1);
}

// Rows handed over as fetched read each text as the rows kept by OpenDts do; a text equal
// to the row before's (the owner's key of a list's rows, say) is that row's text again.
TEST_F(SystemDataTest, RowsHandedOverAsFetchedReadRepeatedTextsOnce) {
    // CHAR and VARCHAR are both needed because their trailing blanks differ: 'A ' in C reads as A,
    // while 'ab ' in V keeps its blank.
    db.Exec(QStringLiteral("CREATE TABLE REPETIDOS (ID INTEGER, C CHAR(5), V VARCHAR(10))"));
    // V's rows differ only past the shorter length, by a trailing blank, or by NULL or ''
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"'A'", "'ab'"}, {"'A'", "'ab'"}, {"'A '", "'abc'"}, {"'B'", "'ab'"}, {"NULL", "'ab '"}, {"NULL", "NULL"},
        {"''", "NULL"},  {"''", "''"},    {"'B'", "''"},     {"'B'", "'x'"},  {"'ñ'", "'xñ'"},   {"'ñ'", "'xñ'"},
    };
    // The loop index becomes the ID, so ORDER BY ID returns the rows in the order of the list and
    // the numbers in the checks below count from 0.
    for (size_t i = 0; i < rows.size(); ++i)
        db.Exec(QStringLiteral("INSERT INTO REPETIDOS VALUES (%1, %2, %3)")
                    .arg(i)
                    .arg(QString::fromUtf8(rows[i].first), QString::fromUtf8(rows[i].second)));
    const QString sql = QStringLiteral("SELECT ID, C, V FROM REPETIDOS ORDER BY ID");
    TDataScope d(nullptr, 0, &m());
    ASSERT_TRUE(d->OpenDts(1, sql));
    QStringList kept;
    // Rows read through OpenDts are the reference. NULL is written out as a word, so that a NULL
    // taken for an empty text, or the reverse, makes the two lists differ.
    for (TSystemDataSet& ds = d->GetDataSet(1); !ds.Eof(); ds.Next())
        kept << QStringLiteral("[%1|%2]").arg(ds.FieldIsNull(1) ? QStringLiteral("NULL") : ds.FieldAsString(1),
                                              ds.FieldIsNull(2) ? QStringLiteral("NULL") : ds.FieldAsString(2));
    d->CloseDataSet(1);
    QStringList streamed;
    QString previousC;
    int sharedC = 0;
    ASSERT_TRUE(d->OpenEach(0, sql, [&](TSystemDataSet& row) {
        streamed << QStringLiteral("[%1|%2]").arg(row.FieldIsNull(1) ? QStringLiteral("NULL") : row.FieldAsString(1),
                                                  row.FieldIsNull(2) ? QStringLiteral("NULL") : row.FieldAsString(2));
        const QString c = row.FieldAsString(1);
        // isSharedWith asks whether two strings use the same data, not merely equal text. Empty
        // texts are left out, so a NULL or '' after another does not add to the count, and the B
        // that follows '' has nothing to share.
        if (!c.isEmpty() && c.isSharedWith(previousC)) ++sharedC;
        // The copy shares its data with the row's text and keeps that alive until the next row is
        // compared with it.
        previousC = c;
    }));
    EXPECT_EQ(streamed, kept);
    EXPECT_EQ(kept.size(), static_cast<int>(rows.size()));
    EXPECT_EQ(kept[2], QStringLiteral("[A|abc]")) << "a CHAR's trailing blanks are not part of its text";
    EXPECT_EQ(kept[4], QStringLiteral("[NULL|ab ]"));
    EXPECT_EQ(sharedC, 4) << "rows 1, 2 (the same CHAR), 9 and 11 repeat the text before";
}

TEST_F(SystemDataTest, ClosingADataSetFreesOnlyTheLast) {
    TDataScope d(nullptr, 0, &m());
    for (int i = 0; i < 3; ++i) d->OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM T"));
    // Number 1 is in the middle: it is closed but its place remains, because removing it would
    // change the index of number 2.
    d->CloseDataSet(1);
    EXPECT_EQ(d->DataSetCount(), 3);
    EXPECT_FALSE(d->GetDataSet(1).IsOpen());
    EXPECT_TRUE(d->GetDataSet(0).IsOpen());
    // Only the last place goes. Number 1 is closed by now but still counts, so the result is 2 and
    // not 1.
    d->CloseDataSet(2);
    EXPECT_EQ(d->DataSetCount(), 2);
    d->CloseDataSet(7);  // no such data set: nothing
    EXPECT_EQ(d->DataSetCount(), 2);
}

TEST_F(SystemDataTest, DelayedStatementsRunInOrderEachInItsOwnCommitAndFailuresAreSkipped) {
    // Statements are only queued here and run in RunDelayedQueries. The third changes the row
    // inserted by the first, so its result also proves the order.
    m().AddDelayedQuery(0, QStringLiteral("INSERT INTO T VALUES (1, 'primero')"));
    m().AddDelayedQuery(0, QStringLiteral("INSERT INTO NO_EXISTE VALUES (1)"));
    m().AddDelayedQuery(0, QStringLiteral("UPDATE T SET NOMBRE = NOMBRE || ' y segundo'"));
    m().RunDelayedQueries();
    // The queue is empty although one statement failed, so a failed statement is dropped and not
    // tried again on the next run.
    EXPECT_EQ(m().DelayedQueryCount(), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM T")), QStringLiteral("primero y segundo"));
}

TEST_F(SystemDataTest, FieldsReadByNameAndByTypeOfColumn) {
    db.Exec(
        QStringLiteral("CREATE TABLE TIPOS (C CHAR(22), V VARCHAR(10), I INTEGER, S SMALLINT, B BIGINT, "
                       "N NUMERIC(15,4), D DOUBLE PRECISION, F DATE, H TIME, TS TIMESTAMP, M BLOB SUB_TYPE 1, "
                       "X BLOB SUB_TYPE 0)"));
    // The date literals are month first: 03/15/2024 is 15 March. The BIGINT value exceeds 32 bits,
    // so reading it through a plain int would change it.
    db.Exec(
        QStringLiteral("INSERT INTO TIPOS VALUES ('DEFAULT', 'texto', -7, 12, 9000000000, 1234.5678, 0.25, "
                       "'03/15/2024', '13:45:30', '03/15/2024 13:45:30.250', 'memo largo', 'bytes')"));
    TDataScope d(nullptr, 0, &m());
    d->OpenDts(0, QStringLiteral("SELECT * FROM TIPOS"));
    // The column is asked for as c and found as C, so the lookup ignores case. CHAR(22) pads the
    // value with blanks, and they are gone from the text read.
    EXPECT_EQ(d->FieldAsStringByName(0, QStringLiteral("c")), QStringLiteral("DEFAULT"));
    EXPECT_EQ(d->FieldAsStringByName(0, QStringLiteral("V")), QStringLiteral("texto"));
    EXPECT_EQ(d->FieldAsIntegerByName(0, QStringLiteral("I")), -7);
    EXPECT_EQ(d->FieldAsIntegerByName(0, QStringLiteral("S")), 12);
    EXPECT_EQ(d->FieldAsIntegerByName(0, QStringLiteral("B")), 9000000000LL);
    EXPECT_DOUBLE_EQ(d->FieldAsFloatByName(0, QStringLiteral("N")), 1234.5678);
    EXPECT_DOUBLE_EQ(d->FieldAsFloatByName(0, QStringLiteral("D")), 0.25);
    EXPECT_DOUBLE_EQ(d->FieldAsDateTimeByName(0, QStringLiteral("F")), EncodeDate(2024, 3, 15));
    // A TIME reads as a fraction of a day without a date part: 13:45:30 is 49530 of 86400 seconds,
    // about 0.5733. A TIMESTAMP is the sum of such a fraction and the day.
    EXPECT_DOUBLE_EQ(d->FieldAsDateTimeByName(0, QStringLiteral("H")), EncodeTime(13, 45, 30));
    EXPECT_DOUBLE_EQ(d->FieldAsDateTimeByName(0, QStringLiteral("TS")),
                     EncodeDate(2024, 3, 15) + EncodeTime(13, 45, 30, 250));
    EXPECT_EQ(d->FieldAsStringByName(0, QStringLiteral("M")), QStringLiteral("memo largo"));
    QByteArray bytes;
    // Binary contents are read by column index, which is looked up from the name first. The text
    // blob above reads through the ordinary string function.
    EXPECT_TRUE(d->ReadBlob(0, d->GetDataSet(0).FieldIndex(QStringLiteral("X")), bytes));
    EXPECT_EQ(bytes, QByteArray("bytes"));
    // An unknown column counts as null and raises nothing, so a misspelt name looks the same as a
    // missing value.
    EXPECT_TRUE(d->FieldIsNullByName(0, QStringLiteral("NO_HAY")));
}

TEST_F(SystemDataTest, IsWorkingDayLooksAtTheCompanyScheduleAndTheHolidays) {
    db.Exec(QStringLiteral("CREATE TABLE EMPRESAS_HORARIOS (DIA CHAR(1), ESTADO CHAR(1))"));
    db.Exec(QStringLiteral("CREATE TABLE FERIADOS (FECHA TIMESTAMP, ESTADO CHAR(1))"));
    // The case of the letter matters: m is Wednesday and M is Tuesday. A comparison that ignored
    // case would mix up the two rows and their states.
    db.Exec(QStringLiteral("INSERT INTO EMPRESAS_HORARIOS VALUES ('m', 'A')"));  // Wednesdays
    db.Exec(QStringLiteral("INSERT INTO EMPRESAS_HORARIOS VALUES ('M', 'D')"));  // Tuesdays, deleted
    db.Exec(QStringLiteral("INSERT INTO FERIADOS VALUES ('05/01/2024', 'A')"));  // Wednesday
    db.Exec(QStringLiteral("INSERT INTO FERIADOS VALUES ('04/30/2024', 'A')"));  // Tuesday
    db.Exec(QStringLiteral("INSERT INTO FERIADOS VALUES ('05/08/2024', 'D')"));  // Wednesday, deleted
    // The second case is the least obvious: 30 April is a holiday, yet it counts as working,
    // because the only schedule row for Tuesdays is deleted. A holiday alone is thus not enough to
    // make a day free.
    struct TCase {
        int day, month;
        bool working;
    } cases[] = {
        {1, 5, false},  // a holiday on a scheduled Wednesday
        {30, 4, true},  // a holiday on a Tuesday without an active schedule row
        {8, 5, true},   // a deleted holiday
        {15, 5, true},  // an ordinary Wednesday
    };
    for (const auto& c : cases)
        EXPECT_EQ(m().IsWorkingDay(EncodeDate(2024, c.month, c.day)), c.working) << c.day << "/" << c.month;
    // IsWorkingDay takes its own unit for the queries and gives it back. One left over would keep
    // the shared transaction from ending with the caller's last unit.
    EXPECT_EQ(m().LiveDataCount(), 0);
}

TEST_F(SystemDataTest, TheDatabaseFileSettingWinsUnlessADatabaseSwitchIsGiven) {
    TSystemDataManager other(false);
    // A path that does not exist, so a successful connection proves that the name came from the
    // settings file and replaced this one.
    other.DatabasePath = QStringLiteral("/no/existe/base.fdb");
    db.WriteSettings({QStringLiteral("DATABASEFILE=") + db.DatabaseName()});
    EXPECT_TRUE(other.Connect(true));
    EXPECT_EQ(other.DatabaseName(), db.DatabaseName());
    other.Connect(false);
    EXPECT_FALSE(other.IsConnected());

    // with a "D" switch the settings file's database is not read
    TAppEnvironment::Instance().SetArguments({QStringLiteral("/D=") + db.DatabasePath()});
    other.DatabasePath = QStringLiteral("/no/existe/base.fdb");
    other.Server = QStringLiteral("servidor");
    db.WriteSettings({QStringLiteral("DATABASEFILE=") + db.DatabaseName()});
    other.SetDatabasePassword(QStringLiteral("x"));
    EXPECT_FALSE(other.Connect(true));
    EXPECT_EQ(other.DatabaseName(), QStringLiteral("servidor:/no/existe/base.fdb"));
    // The arguments belong to a single instance shared by the process, so they are emptied again
    // for the tests that follow.
    TAppEnvironment::Instance().SetArguments({});
}

TEST_F(SystemDataTest, TheDatabaseUserIsASettingAndSysdbaByDefault) {
    EXPECT_EQ(m().UserName, QStringLiteral("sysdba"));
    db.WriteSettings({QStringLiteral("DBUSER=operador")});
    // The settings are written before this manager is built, and its user name is right without
    // connecting, so it is read on construction.
    TSystemDataManager other(false);
    EXPECT_EQ(other.UserName, QStringLiteral("operador"));
}

// The password of a server login: from the environment or from a file only its owner
// can read; it never reaches a log.
TEST_F(SystemDataTest, APasswordFileOthersCanReadIsRefusedAndNoPasswordIsLogged) {
    // The environment is shared by the process, so its password is kept to be put back at the end.
    // It is then removed, because otherwise it would go before the file and the first checks would
    // not reach it.
    const QByteArray savedPassword = qgetenv(kDbPasswordVariable);
    qunsetenv(kDbPasswordVariable);
    const QString secret = QStringLiteral("clave-Secreta-9137");
    const QString file = db.Folder() + QStringLiteral("/clave.txt");
    {
        // The inner block closes the file, so its contents are on disk before the manager reads
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(secret.toUtf8() + "\n");
    }
    // Both logs are switched on, since the checks for an absent password mean something only if
    // the log is being written. The password file is given by its bare name, although it lies in
    // the test's folder.
    db.WriteSettings(
        {QStringLiteral("SQLDEBUGGING=T"), QStringLiteral("DEBUGGING=T"), QStringLiteral("DBPASSWORDFILE=clave.txt")});
    TSystemDataManager other(false);
    // Each attempt to connect fails with this address. What tells the cases apart is LastError: a
    // complaint about the file, or one about the connection.
    other.Server = QStringLiteral("127.0.0.1/1");  // nothing listens there
    other.DatabasePath = QStringLiteral("/no/existe/base.fdb");

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(other.Connect(true));
    EXPECT_TRUE(other.LastError().contains(QStringLiteral("debe ser legible solo por su dueño")))
        << other.LastError().toStdString();

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // With the file readable by its owner alone, the attempt gets past the file check and fails at
    // the connection, whose message does not speak of the owner.
    EXPECT_FALSE(other.Connect(true));
    EXPECT_FALSE(other.LastError().contains(QStringLiteral("dueño")));
    // Shows that the failed connection did reach the log, so the password's absence, checked next,
    // is not due to an empty log.
    EXPECT_TRUE(db.AllLogText().contains(QStringLiteral("Error al conectar a la base del sistema: ")));
    EXPECT_FALSE(db.AllLogText().contains(secret));

    // the environment's password goes first, and is not logged either
    const QString fromEnvironment = QStringLiteral("clave-del-entorno-5521");
    qputenv(kDbPasswordVariable, fromEnvironment.toUtf8());
    // The file is made readable by others again, which would bring back the refusal if it were
    // opened. Its absence shows that the environment's password was enough.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(other.Connect(true));
    EXPECT_FALSE(other.LastError().contains(QStringLiteral("dueño"))) << "the file is not read";
    EXPECT_FALSE(db.AllLogText().contains(fromEnvironment));
    qunsetenv(kDbPasswordVariable);
    // A variable that was unset or empty before stays unset.
    if (!savedPassword.isEmpty()) qputenv(kDbPasswordVariable, savedPassword);
}

// The program's database file, while it is open, is no file any output may replace; a
// server's database has no file here; a second connection (a worker's) changes nothing.
TEST_F(SystemDataTest, TheOpenDatabaseFileIsNoOutput) {
    const QString file = db.DatabasePath();
    const QString inUse = QStringLiteral("es la base de datos en uso (") + file + QChar(')');
    // With a local file the refusal names the path in use. With a server the result is empty,
    // since the database is then no file of this machine.
    EXPECT_EQ(DatabaseFileRefusal(file), TTestDatabase::UseServer() ? QString() : inUse);
    {
        auto worker = db.Connect();
        // The second connection to the same database is closed while the first stays open. Its
        // closing must not lift the protection that belongs to the first.
        worker->Connect(false);
    }
    EXPECT_EQ(DatabaseFileRefusal(file), TTestDatabase::UseServer() ? QString() : inUse);
    m().Connect(false);
    EXPECT_EQ(DatabaseFileRefusal(file), QString()) << "closed, it is a file like any";
    // Connecting again restores the refusal, so it follows the state of the main connection and is
    // not set once for the whole run.
    ASSERT_TRUE(m().Connect(true));
    EXPECT_EQ(DatabaseFileRefusal(file), TTestDatabase::UseServer() ? QString() : inUse);
}

TEST_F(SystemDataTest, ConnectingCreatesTheSharedTransactionWithoutStartingIt) {
    db.Reconnect();
    EXPECT_TRUE(m().IsConnected());
    ASSERT_NE(m().Transaction(), nullptr);
    // The transaction object exists at once but is idle. It becomes active with the first
    // statement, as the earlier tests show when InTransaction is true after an ExecDts with no
    // explicit start.
    EXPECT_FALSE(m().Transaction()->IsActive());
    EXPECT_EQ(m().LiveDataCount(), 0);
}

}  // namespace
}  // namespace tarvelo::test
