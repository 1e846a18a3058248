// ctest-labels: data ui
// The lookup window against a fresh database: its search fields, the key condition of
// each kind, searching at once or not, the keys that work while typing, and Accept.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "BrowseModel.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/LinkedFields.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Shell/LookupWindow.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Drives the lookup window against a real database and reads the outcome back from its grid. The
// fixture lays down two cities and three employees, Window() shows a window over a fresh template
// object, and Rows() counts what the grid then holds. Expected counts follow from the numbering in
// Employees(), where name, LEGAJO and uuid derive from the row's number. The last test runs the
// window modally, so the operator's choice is queued before the call that opens it.
const QString kCordobaUuid = QStringLiteral("CIUDAD-CORDOBA-0000001");
const QString kRosarioUuid = QStringLiteral("CIUDAD-ROSARIO-0000002");

class Lookup : public TBindingDatabaseTest {
protected:
    // The class is registered and its table structure updated, with the delayed queries run,
    // before any row goes in: the INSERT in Employees() names columns of B_EMPLEADOS that must
    // exist by then.
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        TbEmpleado::Reset();
        RegisterSystemObjectClass<TbEmpleado>();
        UpdateClassStructure(TbEmpleado::StaticClass(), -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        Insert<TbCiudad>(kCordobaUuid, {{"NOMBRE", TValue("Cordoba")}, {"CODIGO", TValue(1)}});
        Insert<TbCiudad>(kRosarioUuid, {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2)}});
        Employees(3);
    }
    // n employees, the first in Rosario, the others in Cordoba
    void Employees(int n, int from = 0) {
        db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
                               "INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, SUELDO, ORDEN, CIUDAD, ESTADO) VALUES "
                               "('E' || LPAD(:I, 21, '0'), 'Empleado ' || :I, 100 + :I, 10 * :I, :I, "
                               "IIF(:I = 0, '%3', '%4'), 'A'); I = I + 1; END END")
                    .arg(from)
                    .arg(from + n)
                    .arg(kRosarioUuid, kCordobaUuid));
    }
    // The fixture member owns the template object and the window gets a plain pointer to it.
    // Object and initial key are set before the window is shown and prepared, because they decide
    // whether it searches without being asked.
    std::unique_ptr<TfrmSearchObject> Window(const QString& key = QString()) {
        object = SystemObjectFactory().Create<TbEmpleado>();
        auto w = std::make_unique<TfrmSearchObject>();
        w->SetObject(object.get());
        w->SetInitialKey(key);
        w->resize(900, 500);
        w->show();
        w->Prepare();
        QApplication::processEvents();
        return w;
    }
    int Rows(TfrmSearchObject& w) {
        int n = 0;
        // Data rows start at 1. A row counts when its uuid cell is filled, so a blank line in an
        // empty grid is not taken for a result.
        for (int r = 1; r < w.Grid()->RowCount(); ++r)
            if (!w.Grid()->Cell(object->UuidColumn, r).isEmpty()) ++n;
        return n;
    }
    std::unique_ptr<TbEmpleado> object;
};

TEST_F(Lookup, SearchFieldsAndTheKeyConditionOfEachKind) {
    auto o = SystemObjectFactory().Create<TbEmpleado>();
    const std::vector<TSearchField> fields = SearchFields(*o);
    QStringList captions;
    for (const TSearchField& f : fields) captions << f.caption;
    // The cases below pick fields by their position here: 0 is NOMBRE, 1 LEGAJO, 4 CIUDAD.NOMBRE,
    // 8 Banco.DENOMINACION. A changed order shifts them, and also the index the next test gives to
    // setCurrentIndex.
    EXPECT_EQ(captions, QStringList({"NOMBRE", "LEGAJO", "SUELDO", "INGRESO", "CIUDAD.NOMBRE", "CIUDAD.CODIGO",
                                     "Ciudad.NOMBRE", "Ciudad.CODIGO", "Banco.DENOMINACION"}));
    EXPECT_EQ(InitialSearchField(*o, fields), 0);
    TSystemObjectQuery query(o.get());
    query.SelectClass(o->ClassName(), 1);
    // The alias of the linked table is asked from the same query that LookupKeyCondition receives,
    // so the expected texts for fields 4 and 5 do not depend on how aliases are named.
    const QString city = query.GetAlias(
        dynamic_cast<TLinkedObjectProperty*>(o->PropertyByName(QStringLiteral("CIUDAD")))->GetLinkedObject());
    struct Case {
        int field;
        const char* key;
        QString expected;
    } cases[] = {
        {0, "o'neil", QStringLiteral(" AND UPPER(SELF.\"NOMBRE\") LIKE '%O''NEIL%' ")},
        {0, "  ", QString()},
        {1, "12", QStringLiteral(" AND SELF.\"LEGAJO\" = 12 ")},
        {1, "doce", QStringLiteral(" AND SELF.\"LEGAJO\" = -1 ")},
        {2, "1.000,5", QStringLiteral(" AND SELF.\"SUELDO\" = 1000.5")},
        {2, "mil", QStringLiteral(" AND SELF.\"SUELDO\" = 0")},
        {3, "31/12/2020", QStringLiteral(" AND SELF.\"INGRESO\" = '12/31/2020'")},
        {3, "ayer", QStringLiteral(" AND 1=0 ")},
        {4, "ros", QStringLiteral(" AND UPPER(") + city + QStringLiteral(".\"NOMBRE\") LIKE '%ROS%' ")},
        {5, "2", QStringLiteral(" AND ") + city + QStringLiteral(".\"CODIGO\" = 2 ")},
        {0, "\u20AC", QStringLiteral(" AND 1=0 ")},
        // what the operator types is matched as typed
        {0, "50%", QStringLiteral(" AND UPPER(SELF.\"NOMBRE\") LIKE '%50\\%%' ESCAPE '\\' ")},
        {0, "a_b\\", QStringLiteral(" AND UPPER(SELF.\"NOMBRE\") LIKE '%A\\_B\\\\%' ESCAPE '\\' ")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key));
        EXPECT_EQ(LookupKeyCondition(*o, query, fields[k.field], QString::fromUtf8(k.key)), k.expected);
    }
    EXPECT_TRUE(LookupKeyCondition(*o, query, fields[8], QStringLiteral("nac"))
                    .contains(QStringLiteral(".\"DENOMINACION\") LIKE '%NAC%'")));
}

TEST_F(Lookup, FewRowsAreSearchedAtOnceAndALinkFieldSearchesTheReferencedRows) {
    auto w = Window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Busqueda de Empleado"));
    // No Search() was called: three rows are few enough for the window to fill itself.
    EXPECT_EQ(Rows(*w), 3);
    EXPECT_EQ(w->Fields()->currentText(), QStringLiteral("NOMBRE"));
    w->Fields()->setCurrentIndex(4);  // CIUDAD.NOMBRE
    w->KeyEdit()->setText(QStringLiteral("ros"));
    w->Search();
    // Employee 0 is the one placed in Rosario, so a key on the city's name leaves that single
    // employee.
    EXPECT_EQ(Rows(*w), 1);
    EXPECT_EQ(w->Grid()->Cell(0, 1), QStringLiteral("Empleado 0"));
    // after a search every column is sized to its text, the hidden ones too
    w->View()->setColumnHidden(1, true);
    w->Search();
    EXPECT_FALSE(w->View()->isColumnHidden(1));
}

TEST_F(Lookup, TheCallersConditionKeepsItsOrAndTheKeyItsPercentSign) {
    // The deleted row fits the first two conditions by its LEGAJO and the key 50% by its name, so
    // it would show up if a condition got round the filter on ESTADO.
    db.Exec(QStringLiteral(
        "INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, ESTADO) VALUES ('BORRADO', 'Borrado 50%', 900, 'D')"));
    db.Exec(QStringLiteral(
        "INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, ESTADO) VALUES ('CINCUENTA', 'Descuento 50%', 901, 'A')"));
    db.Exec(QStringLiteral(
        "INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, ESTADO) VALUES ('QUINIENTOS', 'Descuento 500', 902, 'A')"));
    db.Exec(
        QStringLiteral("INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, ESTADO) VALUES ('GUION', 'Tasa_1', 903, 'A')"));
    db.Exec(QStringLiteral(
        "INSERT INTO B_EMPLEADOS (UUID, NOMBRE, LEGAJO, ESTADO) VALUES ('SINGUION', 'TasaX1', 904, 'A')"));
    struct Case {
        const char* condition;
        const char* key;
        QStringList names;
    };
    // AND binds tighter than OR. In the second case a key appended to an ungrouped condition would
    // restrict just the LEGAJO < 0 half, and the active rows from 900 on would appear whatever
    // their name. As wildcards, the % in 50% would also let in 'Descuento 500', and the _ in sa_1
    // would let in 'TasaX1'.
    const Case cases[] = {
        {"SELF.LEGAJO = 900 OR SELF.LEGAJO = 901", "", {"Descuento 50%"}},
        {"SELF.LEGAJO >= 900 OR SELF.LEGAJO < 0", "50%", {"Descuento 50%"}},
        {"", "sa_1", {"Tasa_1"}},
        {"", "50", {"Descuento 50%", "Descuento 500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + " / " + c.key);
        object = SystemObjectFactory().Create<TbEmpleado>();
        TfrmSearchObject w;
        w.SetObject(object.get());
        w.SetExtraCondition(QString::fromLatin1(c.condition));
        w.resize(900, 500);
        w.show();
        w.Prepare();
        w.KeyEdit()->setText(QString::fromLatin1(c.key));
        w.Search();
        QStringList names;
        for (int r = 1; r < w.Grid()->RowCount(); ++r)
            if (!w.Grid()->Cell(object->UuidColumn, r).isEmpty()) names << w.Grid()->Cell(0, r);
        // Sorted so that the comparison does not depend on the order in which the rows come back;
        // % sorts before 0.
        names.sort();
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(Lookup, TwoHundredRowsWaitForTheOperator) {
    // Three rows from SetUp plus 196 make 199, numbered 0 to 198. The row added further down is
    // number 199, the two hundredth.
    Employees(196, 3);
    {
        auto w = Window();
        EXPECT_EQ(Rows(*w), 199) << "fewer than 200: shown at once";
    }
    Employees(1, 199);
    auto w = Window();
    EXPECT_EQ(Rows(*w), 0);
    auto keyed = Window(QStringLiteral("Empleado 19"));
    // The key matches 'Empleado 19' itself and 190 to 199, which makes 11.
    EXPECT_EQ(Rows(*keyed), 11) << "an initial key searches at once";
}

TEST_F(Lookup, KeysWhileTypingAcceptAndCancel) {
    Employees(20, 3);
    auto w = Window();
    ASSERT_EQ(Rows(*w), 23);
    w->KeyEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->SelectedRow(), 1);
    QTest::keyClick(w->KeyEdit(), Qt::Key_Down);
    EXPECT_EQ(w->SelectedRow(), 2);
    QTest::keyClick(w->KeyEdit(), Qt::Key_PageDown);
    // A page is ten rows: 2 to 12, then 22, and the third press stops at 23 instead of reaching
    // 32.
    EXPECT_EQ(w->SelectedRow(), 12);
    QTest::keyClick(w->KeyEdit(), Qt::Key_PageDown);
    QTest::keyClick(w->KeyEdit(), Qt::Key_PageDown);
    EXPECT_EQ(w->SelectedRow(), 23) << "not past the last";
    QTest::keyClick(w->KeyEdit(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->SelectedRow(), 1);
    QTest::keyClick(w->KeyEdit(), Qt::Key_Up);
    EXPECT_EQ(w->SelectedRow(), 1) << "not above the first";
    QTest::keyClick(w->KeyEdit(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->SelectedRow(), 23);
    EXPECT_EQ(w->KeyEdit()->cursorPosition(), 0) << "the keys moved the grid, not the caret";
    // Ctrl with a digit picks the search field by its place counted from 1, so Ctrl+2 gives index
    // 1, LEGAJO. The key 105 then belongs to employee 5 alone.
    QTest::keyClick(w->KeyEdit(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w->Fields()->currentIndex(), 1);
    QTest::keyClicks(w->KeyEdit(), QStringLiteral("105"));
    QTest::keyClick(w->KeyEdit(), Qt::Key_Return);
    ASSERT_EQ(Rows(*w), 1);
    // Accept loads the row into the caller's object
    w->Accept();
    EXPECT_EQ(w->Result(), 1);
    EXPECT_EQ(object->Uuid, QStringLiteral("E") + QStringLiteral("5").rightJustified(21, QChar('0')));
    EXPECT_EQ(object->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Empleado 5"));
}

TEST_F(Lookup, AcceptOnAnEmptyResultStaysOpen) {
    auto w = Window();
    w->KeyEdit()->setText(QStringLiteral("nadie"));
    w->Search();
    EXPECT_EQ(Rows(*w), 0);
    // Selecting row 1 of an empty result gives Accept no row to load, so the window stays open
    // with Result() still 0. Cancel sets 2, where a successful Accept sets 1.
    w->SelectRow(1);
    w->Accept();
    EXPECT_EQ(w->Result(), 0);
    EXPECT_TRUE(w->isVisible());
    w->Cancel();
    EXPECT_EQ(w->Result(), 2);
    EXPECT_FALSE(w->isVisible());
}

// The program's shell: its lookup is the modal window.
class TWindowLookupShell : public TRecordingShell {
public:
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                const QString& caption) override {
        return RunLookup(templateObject, condition, searchText, caption);
    }
};

// As the operator would once the modal window shows: the row of `uuid`, then Aceptar.
void PickWhenShown(const QString& uuid) {
    // Must be called before the call that opens the window, since that one does not return until
    // the window closes. The zero timer fires inside the modal event loop, when the window is
    // already visible. Columns count from 0, so ColumnCount() names the one just past the counted
    // columns, where the uuid is found.
    QTimer::singleShot(0, [uuid] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* search = qobject_cast<TfrmSearchObject*>(w); search && search->isVisible()) {
                search->SelectRow(search->Grid()->FindRow(search->Grid()->ColumnCount(), uuid));
                search->Accept();
            }
    });
}

TEST_F(Lookup, TheShellsLookupIsTheModalWindowForSearchesAndReferences) {
    TWindowLookupShell windows;
    auto chosen = SystemObjectFactory().Create<TbEmpleado>();
    const QString second = QStringLiteral("E") + QStringLiteral("1").rightJustified(21, QChar('0'));
    PickWhenShown(second);
    EXPECT_TRUE(chosen->ExecuteSearch());
    EXPECT_EQ(chosen->Uuid, second);
    // F4 on a reference of an edit frame picks through the same window
    TbPersona::frameMaker = [](TSystemObject*) {
        auto* frame = new THostWindow;
        (new TsoLinkedObject(frame))->setObjectName(QStringLiteral("edtCIUDAD"));
        return frame;
    };
    auto persona = SystemObjectFactory().Create<TbPersona>();
    persona->InitNewObject();
    persona->WindowMode = wmNew;
    static_cast<THostWindow*>(persona->GetFrame())->ShowActive();
    ShowData(*persona);
    auto* city = persona->GetFrame()->findChild<TsoLinkedObject*>(QStringLiteral("edtCIUDAD"));
    ASSERT_NE(city, nullptr);
    PickWhenShown(kRosarioUuid);
    LinkedSearch(city);
    // The pick has to arrive twice: as the uuid in the persona's link and as the city's name in
    // the edit.
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRosarioUuid);
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario"));
}

}  // namespace
