// ctest-labels: data server ui
#include <gtest/gtest.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Security/SystemRequest.h"
#include "Framework/Ui/FrameBinding.h"
#include "Platform/Base/Clock.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises the system request object against a database: the defaults a new one takes, the state
// change on saving, what its window shows in each mode, who can be assigned, and the browse
// filter. SetUp starts the framework with a plain user, U1, and a user, S1, who holds the task
// USUARIO_SISTEMAS through the profile SIS. Each test logs in as U1 before it creates a request,
// because the requester and the filter conditions come from the session. Results are then read
// from the object, its controls or the tables.
class SystemRequest : public TSecurityTest {
protected:
    void SetUp() override {
        StartWithAdminPassword("clave-admin");
        AddUser("U1", "Pedro", "p", "clave-p");
        AddProfile("SIS", "Sistemas");
        GiveTask("SIS", "USUARIO_SISTEMAS");
        AddUser("S1", "Sistemas Uno", "s1", "x");
        GiveProfile("S1", "SIS");
    }
    // The first test pins the clock. Resetting it here keeps the fixed time out of the next test,
    // even when a failed assertion ends the test early.
    void TearDown() override { TClock::Reset(); }
    std::unique_ptr<TSolicitudDeSistema> Request(const QString& uuid = QString()) {
        return SystemObjectFactory().Create<TSolicitudDeSistema>(nullptr, uuid);
    }
    // Gives null when the property is of another kind. Callers use the result at once, so the name
    // must be that of a linked object.
    static TLinkedObjectProperty* Link(TSystemObject& o, const char* name) {
        return dynamic_cast<TLinkedObjectProperty*>(o.PropertyByName(name));
    }
};

// A new request: the logged-in requester, the date, pending; saved with its number and
// its progress entries.
TEST_F(SystemRequest, NewRequestTakesItsDefaultsAndSaves) {
    // Pinned before InitNewObject, since the request's date default is compared with exactly this
    // moment.
    TClock::SetFixed(EncodeDate(2024, 5, 6) + EncodeTime(9, 30, 0, 0));
    LoginAs("p", "clave-p");
    auto request = Request();
    request->InitNewObject();  // as the creation window does
    EXPECT_EQ(Link(*request, "SOLICITANTE")->GetLinkedUuid(), "U1");
    EXPECT_DOUBLE_EQ(request->BasicProperty("FECHA_SOLICITUD")->GetAsDateTime(),
                     EncodeDate(2024, 5, 6) + EncodeTime(9, 30, 0, 0));
    // ESTADO_SOLICITUD is the progress of the request, with P for pending. ESTADO is a separate
    // column, the row state found in the other tables too, where D marks a deleted row.
    const std::vector<std::pair<const char*, QString>> defaults = {
        {"TIPO", "A"}, {"PRIORIDAD", "B"}, {"ESTADO_SOLICITUD", "P"}, {"ESTADO", "A"}, {"PRIORIDAD_ASIGNADA", "5"}};
    for (const auto& [name, value] : defaults) EXPECT_EQ(request->BasicProperty(name)->GetAsString(), value) << name;
    request->BasicProperty("DESCRIPCION")->SetAsString("No imprime el recibo");
    // The list creates the entry and hands back a pointer to it. The entry has no save of its own
    // here: the request's SaveObject has to write it. A missing property gives null, which the
    // assertion stops before the entry is used.
    TSystemObject* entry = request->PropertyByName("NOVEDADES")
                               ? static_cast<TEmbededListProperty*>(request->PropertyByName("NOVEDADES"))->AddNew()
                               : nullptr;
    ASSERT_NE(entry, nullptr);
    entry->BasicProperty("DESCRIPCION")->SetAsString("Revisado");
    request->WindowMode = wmNew;
    ASSERT_TRUE(request->Validate());
    ASSERT_TRUE(request->SaveObject());
    // The test sets no number, so the 1 must come from the object. This is the one request in the
    // table, so the query needs no condition.
    EXPECT_EQ(db.Scalar("SELECT NUMERO FROM SOLICITUD_DE_SISTEMA"), "1");
    EXPECT_EQ(db.Scalar("SELECT DESCRIPCION FROM SOLICITUD_DE_SISTEMA_NOVEDAD WHERE SOLICITUD_DE_SISTEMA=" +
                        SqlQuoted(request->Uuid)),
              "Revisado");
}

// A pending request given an assignee becomes assigned; no other state moves.
TEST_F(SystemRequest, AssigneeMovesOnlyAPendingRequest) {
    LoginAs("p", "clave-p");
    struct TCase {
        QString state, assignee, expected;
    };
    // An assignee of blanks counts as none: three spaces leave the request at P, just as the empty
    // text does. With S1 given, P turns into A while E and F stay as they are.
    const std::vector<TCase> cases = {
        {"P", "S1", "A"}, {"E", "S1", "E"}, {"P", "", "P"}, {"F", "S1", "F"}, {"P", "   ", "P"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.state + " / " + c.assignee).toStdString());
        auto request = Request();
        request->BasicProperty("DESCRIPCION")->SetAsString("Pedido");
        request->BasicProperty("ESTADO_SOLICITUD")->SetAsString(c.state);
        Link(*request, "ASIGNADO_A")->SetLinkedUuid(c.assignee);
        bool cancel = false;
        // The hook is called by hand so that its cancel flag can be checked. The state is read
        // from the table after SaveObject, so the change is proved as stored and not just in
        // memory.
        request->BeforeSave(cancel);
        EXPECT_FALSE(cancel);
        ASSERT_TRUE(request->SaveObject());
        EXPECT_EQ(db.Scalar("SELECT ESTADO_SOLICITUD FROM SOLICITUD_DE_SISTEMA WHERE UUID=" + SqlQuoted(request->Uuid)),
                  c.expected);
    }
}

// The resolution is hidden while creating; editing shows it and locks the priority.
TEST_F(SystemRequest, FrameFollowsTheWindow) {
    LoginAs("p", "clave-p");
    struct TCase {
        quint8 mode;
        bool resolutionShown, priorityLocked;
    };
    // Viewing shows the resolution but does not lock the priority property; that lock belongs to
    // editing alone.
    for (const TCase& c : std::vector<TCase>{{wmNew, false, false}, {wmEdit, true, true}, {wmView, true, false}}) {
        SCOPED_TRACE(c.mode);
        auto request = Request();
        request->WindowMode = c.mode;
        ShowData(*request);
        auto* resolution = qobject_cast<QWidget*>(request->FindControl("RESOLUCION"));
        ASSERT_NE(resolution, nullptr);
        // isHidden reads the control's own flag. isVisible would also be false while a parent
        // window is not on screen, whatever the mode.
        EXPECT_EQ(!resolution->isHidden(), c.resolutionShown);
        EXPECT_EQ(request->PropertyByName("PRIORIDAD")->ReadOnly, c.priorityLocked);
        EXPECT_NE(request->FindControl("NOVEDADES"), nullptr);
    }
}

// Possible assignees: active users holding the task through an active profile and
// active links, each once.
TEST_F(SystemRequest, OnlyActiveHoldersOfTheTaskAreCandidates) {
    AddProfile("SIS2", "Soporte");
    GiveTask("SIS2", "USUARIO_SISTEMAS");
    // S1 now reaches the task through SIS and SIS2, so a plain join would list him twice. The
    // count of 2 below holds only if he is listed once.
    GiveProfile("S1", "SIS2");  // a second way to the task
    AddProfile("SISB", "Sistemas viejo", "D");
    GiveTask("SISB", "USUARIO_SISTEMAS");
    AddProfile("SIST", "Sin tarea activa");
    GiveTask("SIST", "USUARIO_SISTEMAS", "D");
    struct TUser {
        const char* uuid;
        const char* profile;
        const char* link;
        const char* state;
    };
    // S2 has every part active. Each of the others has a single inactive part: the user S3, the
    // link of S4, the profile of S5 and the task link of S6, so a wrong candidate points to the
    // condition that failed.
    for (const TUser& u : std::vector<TUser>{{"S2", "SIS", "A", "A"},
                                             {"S3", "SIS", "A", "D"},  // deleted user
                                             {"S4", "SIS", "D", "A"},  // inactive link
                                             {"S5", "SISB", "A", "A"},
                                             {"S6", "SIST", "A", "A"}}) {
        AddUser(u.uuid, QString("Usuario ") + u.uuid, QString("c") + u.uuid, "x", true, u.state);
        GiveProfile(u.uuid, u.profile, u.link);
    }
    LoginAs("p", "clave-p");
    auto request = Request();
    TLinkedObjectProperty* assignee = Link(*request, "ASIGNADO_A");
    EXPECT_EQ(assignee->CandidateCount(), 2);
    QStringList lines;
    // The names land in lines, by way of ref, and the uuids are kept by items. Each object points
    // to the one before it, so this order of declaration keeps the targets alive longer.
    TQStringListRef ref(&lines);
    TUuidItems items(&ref, -1);
    TSolicitudDeSistema::ListSystemsUsers(assignee, items);
    QStringList uuids;
    // Trimming and sorting make the comparison independent of padding and of the order in which
    // the users are listed.
    for (int i = 0; i < items.Count(); ++i) uuids << items.UuidAt(i).trimmed();
    uuids.sort();
    EXPECT_EQ(uuids, QStringList({"S1", "S2"}));
    lines.sort();
    EXPECT_EQ(lines, QStringList({"Sistemas Uno", "Usuario S2"}));
}

// Each user lists his own requests; the one filter cannot be changed.
TEST_F(SystemRequest, BrowseNamesTheLoggedInUser) {
    LoginAs("p", "clave-p");
    auto request = Request();
    EXPECT_EQ(request->GetBrowseCondition(), " A_.SOLICITANTE='U1' ");
    EXPECT_FALSE(request->CanChangeFilter);
    ASSERT_EQ(request->Filters().Count(), 1);
    const TSystemObjectFilter* filter = request->Filters().GetCurrentFilter();
    ASSERT_NE(filter, nullptr);
    struct TParam {
        QString caption, condition;
        bool visible, checked;
    };
    // Visible and InitiallyChecked are independent: the third condition is hidden yet checked, the
    // fourth is shown yet unchecked. The order counts too, because the loop compares by index.
    const std::vector<TParam> expected = {
        {"&Propias", " A_.SOLICITANTE='U1' ", false, false},
        {"&Activas", " A_.ESTADO_SOLICITUD IN ('P','A','E') ", true, true},
        {"Asignados a mi", " A_.ASIGNADO_A='U1' ", false, true},
        {"Sin Asignar", " A_.ASIGNADO_A IS NULL ", true, false},
    };
    // Must be an assertion: the loop runs to ParamCount and would read past the end of expected if
    // the filter had more parameters.
    ASSERT_EQ(filter->ParamCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < filter->ParamCount(); ++i) {
        SCOPED_TRACE(i);
        const TSystemObjectFilterParam* p = filter->GetParam(i);
        EXPECT_EQ(p->GetCaption(0), expected[i].caption);
        EXPECT_EQ(p->SqlCondition, expected[i].condition);
        EXPECT_EQ(p->Visible, expected[i].visible);
        EXPECT_EQ(p->InitiallyChecked, expected[i].checked);
        EXPECT_FALSE(p->AlwaysApplied);
    }
}

}  // namespace
