// ctest-labels: data server
#include <gtest/gtest.h>

#include "Framework/Core/Workstation.h"
#include "Framework/Security/UserSession.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks the login rules against a real database: which pairs are accepted, how refusals are
// counted, and what a session records from start to end. The fixture creates one user for each
// situation of interest, among them a disabled one, one in state "D" and one without a password.
// Attempts go through TUserLogin, which keeps the count of failures, while a success fills the
// data manager's operator and session fields. Changes made afterwards on that connection carry the
// session's identifier.
class Login : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro Peña", "peña", "Contraseña");
        AddUser("U2", "Hans", "ßÿ", "ÿß-x");
        AddUser("U3", "Inhabilitado", "inhab", "x1", false);
        AddUser("U4", "Borrado", "borrado", "x2", true, "D");
        // A null QString makes AddUser store NULL. An empty but non-null text would be hashed
        // instead, and then an empty password could match.
        AddUser("U5", "Sin clave", "sinclave", QString());
        // The counterpart of the "z€" case below: were that code sent with its last character
        // replaced, it would find this user with the right password.
        AddUser("U6", "Signo", "z?", "zeta");
    }
    // Counts sessions in any state. Ending a session keeps its row, so the number tells how many
    // logins succeeded.
    qint64 Sessions() { return db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS"); }
};

// Codes and passwords in either case, letters the database upper-cases and letters it
// keeps; every refusal alike, with the one message and no session.
TEST_F(Login, AcceptsTheRightPairAndRefusesEverythingElseAlike) {
    struct TCase {
        QString code, password;
        QString user;  // empty: refused
    };
    // "ßÿ" has no capitals in Latin-1 and is compared as it stands. "SSÿ" would match only if ß
    // were expanded to SS, as Qt's own toUpper does, so its refusal guards against using that
    // function here.
    const std::vector<TCase> cases = {
        {"A", "clave-admin", "ADMIN"},
        {"a", "CLAVE-ADMIN", "ADMIN"},
        {"PEÑA", "contraseña", "U1"},
        {"peña", "CONTRASEÑA", "U1"},
        {"ßÿ", "ÿß-X", "U2"},
        {"ßÿ", "ÿß-x", "U2"},
        {"inhab", "x1", ""},
        {"borrado", "x2", ""},
        {"nadie", "x", ""},
        {"A", "clave-mala", ""},
        {"A", "", ""},
        {"sinclave", "", ""},
        {"", "", ""},
        {"SSÿ", "ÿß-x", ""},
        {"' OR '1'='1", "x", ""},
        {"A", "' OR '1'='1", ""},
        {"' OR '1'='1", "' OR '1'='1", ""},
        {"A€", "clave-admin", ""},
        {"z€", "zeta", ""},  // sent, it would reach the database as "z?"
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.code + " / " + c.password).toStdString());
        shell.Clear();
        // An accepted case leaves its session in the manager, which would make the check after the
        // next refusal fail.
        db.Manager().SessionUuid.clear();
        const qint64 before = Sessions();
        // A new login for each case starts the count at zero, so a refusal must leave exactly one
        // failure and never reaches the limit.
        TUserLogin login(&db.Manager());
        QString typed = c.password;
        const TLoginResult result = login.Attempt(c.code, typed);
        EXPECT_TRUE(typed.isEmpty()) << "the typed password is wiped";
        if (c.user.isEmpty()) {
            EXPECT_EQ(result, TLoginResult::Refused);
            EXPECT_EQ(shell.Errors(), QStringList({kLoginRefusedMessage}));
            EXPECT_EQ(login.Failures(), 1);
            EXPECT_TRUE(db.Manager().SessionUuid.isEmpty());
            EXPECT_EQ(Sessions(), before);
        } else {
            EXPECT_EQ(result, TLoginResult::LoggedIn);
            EXPECT_TRUE(shell.Errors().isEmpty());
            EXPECT_EQ(db.Manager().OperatorUuid, c.user);
            // The manager keeps the code as typed, not as stored: logging in with "PEÑA" records
            // "PEÑA" although the row holds "peña".
            EXPECT_EQ(db.Manager().OperatorLogin, c.code);
            EXPECT_EQ(db.Manager().SessionUuid.size(), 22);
            EXPECT_EQ(Sessions(), before + 1);
        }
    }
}

// Two refusals then a success open the session; the third refusal ends the login.
TEST_F(Login, ThreeAttempts) {
    // The count lives in the login object, so the same one must serve all three attempts. A third
    // attempt that is right still succeeds after two failures.
    TUserLogin login(&db.Manager());
    for (const char* password : {"mala-1", "mala-2"}) {
        QString typed = password;
        EXPECT_EQ(login.Attempt("A", typed), TLoginResult::Refused);
    }
    QString typed = "clave-admin";
    EXPECT_EQ(login.Attempt("A", typed), TLoginResult::LoggedIn);
    EXPECT_EQ(Sessions(), 1);

    shell.Clear();
    // A new object starts counting again. Its third refusal returns Exhausted in place of Refused
    // and shows its own message in place of the usual one, so three attempts give three messages.
    TUserLogin other(&db.Manager());
    const std::vector<TLoginResult> expected = {TLoginResult::Refused, TLoginResult::Refused, TLoginResult::Exhausted};
    for (TLoginResult result : expected) {
        QString wrong = "mala";
        EXPECT_EQ(other.Attempt("A", wrong), result);
    }
    EXPECT_EQ(shell.Errors(), QStringList({kLoginRefusedMessage, kLoginRefusedMessage, kLoginExhaustedMessage}));
    EXPECT_EQ(Sessions(), 1);
}

// The session: the manager's fields, an active row with its start and workstation,
// plain-SQL changes stamped with it, and its end.
TEST_F(Login, SessionStampsChangesUntilItEnds) {
    db.Manager().VersionText = "9.8";
    LoginAs("peña", "contraseña");
    TSystemDataManager& m = db.Manager();
    EXPECT_EQ(m.OperatorName, "Pedro Peña");
    EXPECT_EQ(m.OperatorUuid, "U1");
    EXPECT_EQ(m.OperatorLogin, "peña");
    const QString session = m.SessionUuid;
    // %1 takes the column or expression to read, and further conditions can be appended, since the
    // text ends in the WHERE clause.
    const QString row = "SELECT %1 FROM SESIONES_DE_USUARIOS WHERE UUID=" + SqlQuoted(session);
    // In SQL, joining with NULL gives NULL, so one missing value among the three would fail the
    // comparison. TRIM drops padding from the user's identifier.
    EXPECT_EQ(db.Scalar(row.arg("TRIM(USUARIO_UUID) || '|' || ESTADO || '|' || VERSION_SISTEMA")), "U1|A|9.8");
    EXPECT_EQ(db.Count(row.arg("COUNT(*)") + " AND COMIENZO IS NOT NULL AND FIN IS NULL"), 1);
    EXPECT_EQ(db.Scalar(row.arg("COMPUTADORA_NOMBRE")), LocalComputerName());
    EXPECT_EQ(db.Scalar(row.arg("USUARIO_SISTEMA_OPERATIVO")), OsUserName());

    // The statement does not mention the session column, so the stamp found below must come from
    // the connection's session. Pedro's session changes another user's row, which tells the author
    // from the subject.
    db.Exec("UPDATE USUARIOS SET EMAIL='hans@example.com' WHERE UUID='U2'");
    EXPECT_EQ(db.Scalar("SELECT ULTIMO_CAMBIO_SESION FROM USUARIOS WHERE UUID='U2'"), session);

    EXPECT_TRUE(EndUserSession(&m));
    EXPECT_EQ(db.Scalar(row.arg("ESTADO")), "F");
    EXPECT_EQ(db.Count(row.arg("COUNT(*)") + " AND FIN IS NOT NULL AND FIN >= COMIENZO"), 1);
}

// Two workstations log in at once; each stamps its rows with its own session.
TEST_F(Login, TwoConnectionsStampTheirOwnSessions) {
    std::unique_ptr<TSystemDataManager> second = db.Connect();
    TUserLogin first(&db.Manager()), other(second.get());
    QString a = "clave-admin", b = "contraseña";
    ASSERT_EQ(first.Attempt("a", a), TLoginResult::LoggedIn);
    ASSERT_EQ(other.Attempt("peña", b), TLoginResult::LoggedIn);
    EXPECT_NE(db.Manager().SessionUuid, second->SessionUuid);
    {
        // Both transactions are open at the same time and touch different rows, so neither waits
        // for the other's lock. They commit in the reverse order, which would expose a stamp taken
        // from whichever session came last.
        TDataScope one(nullptr, 0, &db.Manager());
        TDataScope two(nullptr, 0, second.get());
        one->ExecDts(0, "UPDATE USUARIOS SET EMAIL='uno@example.com' WHERE UUID='U2'");
        two->ExecDts(0, "UPDATE USUARIOS SET EMAIL='dos@example.com' WHERE UUID='U3'");
        EXPECT_TRUE(two->Commit());
        EXPECT_TRUE(one->Commit());
    }
    EXPECT_EQ(db.Scalar("SELECT ULTIMO_CAMBIO_SESION FROM USUARIOS WHERE UUID='U2'"), db.Manager().SessionUuid);
    EXPECT_EQ(db.Scalar("SELECT ULTIMO_CAMBIO_SESION FROM USUARIOS WHERE UUID='U3'"), second->SessionUuid);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS WHERE ESTADO='A'"), 2);
    // Ending one session must leave the other active, so the count falls from 2 to 1.
    EXPECT_TRUE(EndUserSession(second.get()));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS WHERE ESTADO='A'"), 1);
}

// With every log on, neither a typed password nor its upper case reaches a log.
TEST_F(Login, NoLogHoldsATypedPassword) {
    db.EnableSqlLog();
    TUserLogin login(&db.Manager());
    // The wrong password comes first, so both the refused and the accepted path write to the log.
    for (const char* password : {"Equivocada-Ñ1", "Contraseña"}) {
        QString typed = password;
        login.Attempt("peña", typed);
    }
    const QString logs = db.AllLogText();
    EXPECT_TRUE(logs.contains("USUARIOS")) << "the SQL log was written";
    for (const char* secret : {"Equivocada-Ñ1", "EQUIVOCADA-Ñ1", "Contraseña", "CONTRASEÑA"})
        EXPECT_FALSE(logs.contains(QString::fromUtf8(secret))) << secret;
    // Proves that the second attempt really logged in. Otherwise the search could pass without the
    // accepted path having run.
    EXPECT_EQ(db.Manager().OperatorUuid, "U1");
}

}  // namespace
