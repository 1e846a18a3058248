// ctest-labels: data server
// A task's chain as the completion reads it, marking seen and completing, and the
// personal agenda's queries, on a real database.
#include <gtest/gtest.h>

#include "AgendaFixture.h"
#include "Collaboration/Agenda/AgendaPersonal.h"
#include "Collaboration/Agenda/CompletadoTareaAgenda.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Each test starts with the users in place and the clock held at 10 March 2025, 10:00. Tasks go in
// by plain SQL through AddTask, the code under test reads or writes them, and Chain, Rows or a
// direct query shows what the database holds afterwards.
class AgendaCompletion : public TAgendaTest {
protected:
    void SetUp() override {
        StartWithUsers();
        // The fixed time outlives the test body, and the destructor of TAgendaTest resets it.
        TClock::SetFixed(Day(10, 3, 2025) + EncodeTime(10, 0, 0));
    }
    // Gives one string per row as "uuid|parent|state|closing user", with '-' for NULL, because a
    // NULL in a concatenation would turn the whole string NULL. It takes the root and the rows
    // that name it as parent, oldest first, so an entry hung under another follow-up would be
    // absent from the result.
    QStringList Chain(const QString& root) {
        return db.Column(QStringLiteral("SELECT TRIM(UUID) || '|' || COALESCE(TRIM(AGENDA_PADRE_UUID), '-') || '|' || "
                                        "ESTADO || '|' || COALESCE(TRIM(CIERRE_USUARIO_UUID), '-') FROM AGENDA WHERE "
                                        "UUID=") +
                         SqlQuoted(root) + QStringLiteral(" OR AGENDA_PADRE_UUID=") + SqlQuoted(root) +
                         QStringLiteral(" ORDER BY FECHA, HORA"));
    }
    // Loads the agenda in its own read scope and flattens each row to "task|user|interaction", in
    // the order LoadAgendaRows returned them. A failed load is reported but does not stop the
    // test, so the comparison in the caller may fail as well.
    QStringList Rows(TAgendaStyle style, TAgendaColleagues colleagues, const QString& user, TDateTime limit) {
        TReadScope data(nullptr, 0);
        std::vector<TAgendaRow> rows;
        QString error;
        EXPECT_TRUE(LoadAgendaRows(*data, style, colleagues, user, limit, rows, error)) << error.toStdString();
        QStringList out;
        for (const TAgendaRow& r : rows) out << r.taskUuid + QChar('|') + r.userUuid + QChar('|') + r.interaccion;
        return out;
    }
};

TEST_F(AgendaCompletion, TheChainIsReadNewestFirstWithItsAttachmentsOnceAndTheEnabledUsers) {
    // T1 is the closed root, T2 a closed follow-up and T3 the open one. X9 stands outside the
    // chain with the same date, time and recipient as T3, so a selection by anything but the
    // parent link would let it in.
    AddTask("T1", Day(1, 3, 2025), "09:00", {"U1:A"}, "COMUN", "", "C");
    AddTask("T2", Day(5, 3, 2025), "11:00", {"U1:A"}, "COMUN", "T1", "C");
    AddTask("T3", Day(5, 3, 2025), "15:00", {"U2:A"}, "COMUN", "T1", "A");
    AddTask("X9", Day(5, 3, 2025), "15:00", {"U2:A"});
    // The serial keeps the attachment keys apart when an owner comes twice: T11, T32, T33 and X94.
    // The three rows of T1 and T3 name the same object with the same title and must come out as
    // one attachment.
    int serial = 0;
    for (const char* owner : {"T1", "T3", "T3", "X9"})
        db.Exec(QStringLiteral("INSERT INTO AGENDA_ADJUNTOS (UUID, AGENDA_UUID, TITULO, CLASSNAME, OBJECTUUID, ESTADO) "
                               "VALUES ('") +
                QString::fromLatin1(owner) + QString::number(++serial) + QStringLiteral("','") +
                QString::fromLatin1(owner) + QStringLiteral("', ") +
                (QString::fromLatin1(owner) == "X9" ? QStringLiteral("'Otro'") : QStringLiteral("'Legajo 7'")) +
                QStringLiteral(", 'TPersonal', 'E7', 'A')"));
    // Opened on the follow-up T2, not on the root, so Root has to climb to T1 by the parent link.
    TAgendaCompletion c(QStringLiteral("T2"), QStringLiteral("U1"), TAgendaWindowMode::View);
    c.Load();
    EXPECT_EQ(c.Root(), "T1");
    QStringList history;
    for (const auto& e : c.History()) history << e->Uuid.trimmed();
    // T3 and T2 share 5 March, so the time decides between them: 15:00 comes before 11:00.
    EXPECT_EQ(history, QStringList({"T3", "T2", "T1"}));
    ASSERT_NE(c.Current(), nullptr);
    // The current entry is the open T3, not T2, on which the window was opened.
    EXPECT_EQ(c.Current()->Uuid.trimmed(), "T3");
    // An assertion and not an expectation, because the next line indexes the list.
    ASSERT_EQ(c.Attachments().size(), 1u);
    EXPECT_EQ(c.Attachments()[0].titulo, "Legajo 7");
    QStringList users;
    for (const TAgendaUser& u : c.Users()) users << u.nombre;
    EXPECT_EQ(users, QStringList({"Administrador", "Ana", "Beto", "Carla"}));  // Dora is disabled
    // viewing writes nothing
    QString error;
    EXPECT_EQ(c.SaveCompletion(true, {}, error), TAgendaSaveResult::NothingToWrite);
    // T3 and X9 are still open, so the refused completion left both alone.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA WHERE ESTADO='A'"), 2);
}

TEST_F(AgendaCompletion, MarkingSeenClearsOnlyTheOpenedForUsersMark) {
    // AddTask writes both recipients with PENDIENTE 'T'; the test follows those two marks.
    AddTask("T1", Day(10, 3, 2025), "09:00", {"U1:V", "U2:V"});
    TAgendaCompletion c(QStringLiteral("T1"), QStringLiteral("U1"), TAgendaWindowMode::Seen);
    c.Load();
    QString error;
    // With false, the window closes without marking: the result is NothingToWrite and both marks
    // stay. The same object can still save the mark afterwards.
    EXPECT_EQ(c.SaveSeen(false, error), TAgendaSaveResult::NothingToWrite);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA_DESTINATARIOS WHERE PENDIENTE='T'"), 2);
    EXPECT_EQ(c.SaveSeen(true, error), TAgendaSaveResult::Saved);
    EXPECT_EQ(db.Column("SELECT TRIM(USUARIO_UUID) || PENDIENTE FROM AGENDA_DESTINATARIOS ORDER BY USUARIO_UUID"),
              QStringList({"U1F", "U2T"}));
}

// Runs one completion in three variants on a fresh copy of the same chain: ending the matter,
// handing it to a chosen user, and handing it on with no user chosen. In all three, T2 is closed
// by U1 and one new row is added.
TEST_F(AgendaCompletion, CompletingAFollowUpClosesTheNewestOpenEntryAndPointsAtTheFirstRow) {
    struct TCase {
        const char* name;
        bool closeMatter;
        QString chosen;
    };
    for (const TCase& t : {TCase{"closing entry", true, ""}, TCase{"follow-up for Carla", false, "U3"},
                           TCase{"follow-up for nobody chosen", false, ""}}) {
        SCOPED_TRACE(t.name);
        // The cases share one database, so the rows of the previous one must go, or they would
        // join the chain of T1.
        db.Exec("DELETE FROM AGENDA_DESTINATARIOS");
        db.Exec("DELETE FROM AGENDA");
        AddTask("T1", Day(1, 3, 2025), "09:00", {"U1:A"}, "SISTEMAS", "", "C");
        // The title "Seguir" differs from that of the follow-up, "Llamar", so the checks below can
        // tell which one a new row took.
        AddTask("T2", Day(5, 3, 2025), "11:00", {"U1:A"}, "SISTEMAS", "T1", "A", "Seguir");
        TAgendaCompletion c(QStringLiteral("T2"), QStringLiteral("U1"), TAgendaWindowMode::Completion);
        c.Load();
        ASSERT_EQ(c.Mode(), TAgendaWindowMode::Completion);
        // Filled in for the closing case too, where only the note may reach the new row.
        TAgendaCompletion::TFollowUp next;
        next.fecha = Day(12, 3, 2025);
        next.hora = EncodeTime(16, 15, 0);
        next.titulo = QStringLiteral("Llamar");
        next.nota = QStringLiteral("Nota final");
        next.chosenUser = t.chosen;
        QString error;
        ASSERT_EQ(c.SaveCompletion(t.closeMatter, next, error), TAgendaSaveResult::Saved) << error.toStdString();
        const QStringList chain = Chain("T1");
        ASSERT_EQ(chain.size(), 3);
        // T1 was closed by plain SQL without a closing user, and the '-' shows that the completion
        // did not touch it.
        EXPECT_EQ(chain[0], "T1|-|C|-");
        EXPECT_EQ(chain[1], "T2|T1|C|U1");
        // The new row's parent is the root T1, although the entry completed was T2. Its key is
        // generated, so only the rest of the string can be compared.
        EXPECT_TRUE(chain[2].contains("|T1|")) << chain[2].toStdString();
        if (t.closeMatter) {
            EXPECT_TRUE(chain[2].endsWith("|C|U1"));
            // The closing entry keeps the title and type of the matter, takes the note from the
            // form and has U1 as originator. Leaving out T2 makes the new row the only match.
            EXPECT_EQ(
                db.Scalar("SELECT TITULO || '|' || NOTA || '|' || TRIM(TIPO_UUID) || '|' || TRIM(ORIGINANTE_UUID) "
                          "FROM AGENDA WHERE ESTADO='C' AND AGENDA_PADRE_UUID='T1' AND UUID<>'T2'"),
                "Seguir|Nota final|SISTEMAS|U1");
        } else {
            EXPECT_TRUE(chain[2].endsWith("|A|-"));
            // With nobody chosen, the follow-up goes to U1, who opened the completion.
            const QString user = t.chosen.isEmpty() ? QStringLiteral("U1") : t.chosen;
            // T1 and T2 are closed by now, so the new task is the only open one. For Carla the
            // string reads "Llamar|Nota final|U3A|12|16".
            EXPECT_EQ(
                db.Scalar("SELECT A.TITULO || '|' || A.NOTA || '|' || TRIM(D.USUARIO_UUID) || D.INTERACCION || "
                          "'|' || EXTRACT(DAY FROM A.FECHA) || '|' || EXTRACT(HOUR FROM A.HORA) FROM AGENDA A JOIN "
                          "AGENDA_DESTINATARIOS D ON D.AGENDA_UUID=A.UUID WHERE A.ESTADO='A'"),
                "Llamar|Nota final|" + user + "A|12|16");
        }
        // the recipients of the completed task keep their mark
        EXPECT_EQ(db.Scalar("SELECT PENDIENTE FROM AGENDA_DESTINATARIOS WHERE AGENDA_UUID='T2'"), "T");
    }
}

// Another workstation closed the entry in between: nothing is written, the chain is read again.
TEST_F(AgendaCompletion, ATaskCompletedElsewhereIsNotClosedTwice) {
    AddTask("T1", Day(5, 3, 2025), "11:00", {"U1:A"});
    TAgendaCompletion c(QStringLiteral("T1"), QStringLiteral("U1"), TAgendaWindowMode::Completion);
    c.Load();
    // The change comes after Load, so the object still holds the task as open, and only a check
    // against the database during the save can notice it.
    db.Exec("UPDATE AGENDA SET ESTADO='C', CIERRE_USUARIO_UUID='U2' WHERE UUID='T1'");
    QString error;
    EXPECT_EQ(c.SaveCompletion(true, {}, error), TAgendaSaveResult::AlreadyCompleted);
    EXPECT_EQ(error, kAgendaAlreadyCompletedMessage);
    // U2 stays as the closing user and no closing entry was added.
    EXPECT_EQ(Chain("T1"), QStringList({"T1|-|C|U2"}));
    // The object falls back to viewing, so a further save from the same window has nothing to
    // write.
    EXPECT_EQ(c.Mode(), TAgendaWindowMode::View);
    // opened when nothing is open: completion acts as viewing
    TAgendaCompletion again(QStringLiteral("T1"), QStringLiteral("U1"), TAgendaWindowMode::Completion);
    again.Load();
    EXPECT_EQ(again.Mode(), TAgendaWindowMode::View);
    EXPECT_EQ(again.SaveCompletion(false, {}, error), TAgendaSaveResult::NothingToWrite);
}

TEST_F(AgendaCompletion, TheAgendaListsPendingRowsOfOpenTasksAndColleaguesActorTasks) {
    // U2 shares two work groups with U1, which would double U2's tasks in a plain join. In W3 the
    // memberships of both U1 and U4 are in state 'D'.
    AddGroup("GRUPOS_DE_TRABAJO", "W1", {"U1", "U2", "U3"});
    AddGroup("GRUPOS_DE_TRABAJO", "W2", {"U1", "U2"});
    AddGroup("GRUPOS_DE_TRABAJO", "W3", {"U1", "U4"}, "D");
    AddGroup("USUARIOS_GRUPOS", "G1", {"U1", "U3"});
    AddTask("A1", Day(9, 3, 2025), "09:00", {"U1:A"}, "SIN_FILA");  // a type without row
    AddTask("A2", Day(10, 3, 2025), "09:30", {"U1:V"}, "SISTEMAS");
    AddTask("A3", Day(20, 3, 2025), "09:30", {"U1:A"});                   // past the limit
    AddTask("A4", Day(9, 3, 2025), "09:30", {"U1:A"}, "COMUN", "", "C");  // closed
    AddTask("B1", Day(9, 3, 2025), "08:00", {"U2:A"});                    // colleague in two work groups
    AddTask("B2", Day(9, 3, 2025), "08:00", {"U2:V"});                    // colleague's viewer task
    AddTask("C1", Day(9, 3, 2025), "08:30", {"U3:A"});                    // colleague of W1 and of G1
    AddTask("D1", Day(9, 3, 2025), "08:45", {"U4:A"});                    // a removed member's task
    // A2 falls out because its mark is cleared, although the task is still open and within the
    // limit.
    db.Exec("UPDATE AGENDA_DESTINATARIOS SET PENDIENTE='F' WHERE AGENDA_UUID='A2'");
    AddTask("A5", Day(10, 3, 2025), "09:30", {"U1:A"});
    const TDateTime today = Day(10, 3, 2025);
    // A5 is at 09:30 on the limit's own day, while the limit is midnight: the limit works on the
    // date and includes that whole day.
    EXPECT_EQ(Rows(TAgendaStyle::Personal, TAgendaColleagues::WorkGroups, "U1", today),
              QStringList({"A1|U1|ACCION", "A5|U1|ACCION"}));
    // A limit of 0 means no limit, so A3 of 20 March appears at the end.
    EXPECT_EQ(Rows(TAgendaStyle::Personal, TAgendaColleagues::WorkGroups, "U1", 0),
              QStringList({"A1|U1|ACCION", "A5|U1|ACCION", "A3|U1|ACCION"}));
    // Rows are sorted by date and then time, across users. B1 comes once despite the two shared
    // groups, B2 is missing because a colleague's viewer tasks are not listed, and D1 because its
    // membership is removed.
    EXPECT_EQ(Rows(TAgendaStyle::GruposDeTrabajo, TAgendaColleagues::WorkGroups, "U1", today),
              QStringList({"B1|U2|ACCION", "C1|U3|ACCION", "A1|U1|ACCION", "A5|U1|ACCION"}));
    // alerts follow the user groups
    EXPECT_EQ(Rows(TAgendaStyle::GruposDeTrabajo, TAgendaColleagues::UserGroups, "U1", today),
              QStringList({"C1|U3|ACCION", "A1|U1|ACCION", "A5|U1|ACCION"}));
}

}  // namespace
