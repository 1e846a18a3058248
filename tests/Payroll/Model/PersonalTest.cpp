// ctest-labels: data server ui
// Employees as the operator meets them: the frame and its page "Ganancias", the
// filter of the browse, a whole employee saved and read back, family members.
#include <QCheckBox>
#include <QLineEdit>

#include "Framework/Core/ObjectFilters.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/PersonalFrame.h"
#include "Payroll/Model/PersonalVariable.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

namespace tarvelo::test {
namespace {

// Checks an employee object from two sides: through the controls of its edit frame and through the
// rows it leaves in the database. The fixture registers the payroll classes and runs the structure
// check before each test, because tests then write to those tables by SQL or by saving objects.
// Frame tests on an employee go through Open, which keeps the object alive in personal while the
// test works with the frame; the others own their objects locally. The round-trip test relies on
// Dump, which turns an object and its list items into text, so that two employees can be compared
// as strings.
class PersonalTest : public TDatabaseTest {
protected:
    // Registration comes first because the structure check makes tables for the classes it knows.
    // SetUp runs for each test, so the registration helper is called many times in one program.
    void SetUp() override {
        RegisterPayrollOnce();
        RunStructureCheck();
    }
    // Releases the employee before the fixture is destroyed, so its end does not depend on the
    // order in which members and bases go.
    void TearDown() override { personal.reset(); }
    // An empty uuid gives a new employee in mode wmNew, any other uuid opens the stored one in
    // wmEdit. Assigning personal releases the employee of an earlier call, so a frame pointer from
    // that call must not be used again.
    TPayrollEditFrame* Open(const QString& uuid = QString()) {
        personal = SystemObjectFactory().Create<TPersonal>(nullptr, uuid);
        // Only a new employee gets its initial values here; an opened one keeps what was read.
        if (uuid.isEmpty()) personal->InitNewObject();
        return ShowFrame(*personal, uuid.isEmpty() ? wmNew : wmEdit);
    }
    // Finds the page by its object name and asks for its tab. A hidden tab keeps its index in the
    // tab widget, so the lookup works in both states; a page that is not in the widget has index
    // -1 and counts as not shown.
    bool GananciasShown(TPayrollEditFrame* frame) {
        return frame->Pages()->isTabVisible(frame->Pages()->indexOf(frame->Page(QStringLiteral("pgGanancias"))));
    }
    std::unique_ptr<TPersonal> personal;
};

// One employee goes through the whole cycle: mark off, on, off, on, then saved and reopened. Each
// click builds on the state the previous one left, so the steps cannot be reordered.
TEST_F(PersonalTest, ThePageGananciasFollowsTheIncomeTaxMark) {
    TPayrollEditFrame* frame = Open();
    EXPECT_EQ(frame->objectName(), QStringLiteral("Personal"));
    EXPECT_EQ(frame->size(), QSize(661, 395));
    QStringList pages;
    // Each page becomes name:caption:icon, for example pgGanancias:Ganancias:8, so one comparison
    // covers order, captions and icon numbers.
    for (int i = 0; i < frame->Pages()->count(); ++i)
        pages << frame->Pages()->widget(i)->objectName() + QChar(':') + frame->Pages()->tabText(i) + QChar(':') +
                     frame->Pages()->widget(i)->property("imageIndex").toString();
    // pgGanancias is expected here although it is hidden at this point, since count() includes
    // hidden tabs.
    EXPECT_EQ(
        pages.join(QChar(' ')),
        QStringLiteral("pgPersonal:Personal:4 pgGrupoFamiliar:Grupo Familiar:0 pgCuentaBancaria:Cuenta Bancaria:10 "
                       "pgLaboral:Laboral:6 pgConceptos:Conceptos:3 pgVariables:Variables:11 pgGanancias:Ganancias:8"));
    EXPECT_EQ(frame->Pages()->currentIndex(), 0);
    EXPECT_FALSE(GananciasShown(frame)) << "a new employee pays no income tax";
    auto* mark = Ctl<TsoBoolean>(frame, QStringLiteral("APLICA_GANANCIAS"));
    // The click goes to the inner check box, so the whole path from control to property to page is
    // exercised, which setting the property would skip.
    mark->CheckBox()->click();
    EXPECT_TRUE(personal->GetAplicaGanancias()->GetAsBoolean());
    EXPECT_TRUE(GananciasShown(frame)) << "shown at once";
    // a deduction linked, then the mark cleared: the page hides, the deduction stays
    db.Exec(QStringLiteral(
        "INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('D1', '1', 'Seguro', 'A')"));
    personal->GetDeducciones()->AddByUuid(QStringLiteral("D1"));
    mark->CheckBox()->click();
    EXPECT_FALSE(GananciasShown(frame));
    // Hiding the page must not drop data that the operator can no longer see.
    EXPECT_EQ(personal->GetDeducciones()->GetCount(), 1);
    // Third click: the mark has to be on again when the employee is saved, or the reopened frame
    // would have no reason to show the page.
    mark->CheckBox()->click();
    personal->GetNombre()->SetAsString(QStringLiteral("Con ganancias"));
    ASSERT_TRUE(personal->SaveObject());
    // Copied now because the employee that holds it is released before the uuid is used.
    const QString uuid = personal->Uuid;
    SavePicture(frame, QStringLiteral("personal"));
    // opening an employee who pays it shows the page
    personal.reset();
    // The frame pointer is replaced too, since the old one came from the released employee.
    frame = Open(uuid);
    EXPECT_TRUE(GananciasShown(frame));
    EXPECT_EQ(Ctl<TjvObjectList>(frame, QStringLiteral("DEDUCCIONES"))->Style(), osLinkedMultiselect);
    // The link is a row of its own in EMPLEADOS_DEDUCCIONES. Exactly one active row shows that
    // clearing and ticking the mark neither lost nor doubled it.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMPLEADOS_DEDUCCIONES WHERE ESTADO='A'")), 1);
}

// Saves four employees, then appends the filter's condition to a query and compares the file
// numbers found. Names match by part and in any case, file numbers as a whole.
TEST_F(PersonalTest, TheFilterFindsPartOfANameInAnyCaseAndAWholeFileNumber) {
    for (const auto& [legajo, nombre] : std::vector<std::pair<const char*, const char*>>{
             {"A12", "Perez Juan"}, {"A123", "PEREZ ANA"}, {"B7", "Lopez perez Maria"}, {"C1", "Gomez Luis"}}) {
        auto p = SystemObjectFactory().Create<TPersonal>();
        p->InitNewObject();
        p->GetLegajo()->SetAsString(QString::fromLatin1(legajo));
        p->GetNombre()->SetAsString(QString::fromLatin1(nombre));
        ASSERT_TRUE(p->SaveObject());
    }
    // This object is never saved; it only supplies the filter.
    auto browse = SystemObjectFactory().Create<TPersonal>();
    TSystemObjectFilter* general = browse->Filters().GetCurrentFilter();
    // The filter's parameters use these boxes to tell whether they apply. They live on the stack,
    // so the conditions may only be asked for within this test.
    QCheckBox nombreBox, legajoBox;
    general->GetParam(0)->AddCheckBox(0, &nombreBox);
    general->GetParam(1)->AddCheckBox(0, &legajoBox);
    // Parameter 0 is the name and parameter 1 the file number. The cast is unchecked and relies on
    // the first property of each being a basic one.
    auto value = [&](int param) { return static_cast<TBasicProperty*>(general->GetParam(param)->GetProperty(0)); };
    // The filter text follows an existing condition directly, so it has to bring its own leading
    // operator. Sorting by LEGAJO makes the joined result stable, as in "A12 A123 B7".
    auto found = [&] {
        return db
            .Column(QStringLiteral("SELECT LEGAJO FROM EMPLEADOS SELF WHERE SELF.ESTADO<>'D'") +
                    browse->Filters().GetWhere() + QStringLiteral(" ORDER BY LEGAJO"))
            .join(QChar(' '));
    };
    // A null pointer means that the box is not ticked. The last field lists the expected file
    // numbers in order, separated by blanks.
    struct Case {
        const char* nombre;
        const char* legajo;
        const char* found;
    };
    // "pere" fits three names in mixed case, while "PEREZ A" leaves only PEREZ ANA. "A1" finds
    // nobody although A12 and A123 begin with it. "perez" with "b7" gives only B7, so the two
    // conditions narrow each other. The last text must be searched for like any name, find nobody
    // and leave the table as it was.
    const std::vector<Case> cases = {
        {"pere", nullptr, "A12 A123 B7"},
        {"PEREZ A", nullptr, "A123"},
        {"gomez", nullptr, "C1"},
        {nullptr, "a12", "A12"},
        {nullptr, "A1", ""},
        {"perez", "b7", "B7"},
        {"'; DELETE FROM EMPLEADOS; --", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nombre ? c.nombre : "-") + " / " + (c.legajo ? c.legajo : "-"));
        nombreBox.setChecked(c.nombre != nullptr);
        legajoBox.setChecked(c.legajo != nullptr);
        // Both values are written in every round, so no text from the previous case stays behind
        // an unticked box.
        value(0)->SetAsString(QString::fromLatin1(c.nombre ? c.nombre : ""));
        value(1)->SetAsString(QString::fromLatin1(c.legajo ? c.legajo : ""));
        EXPECT_EQ(found(), QString::fromLatin1(c.found));
    }
    // All four employees are still there after the last case, so its text was not run as a
    // statement.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMPLEADOS")), 4);
}

// Every value of an object and of its lists' items, as text, for comparing objects.
QString Dump(TSystemObject& o, const QString& indent = QString()) {
    QStringList lines;
    // The uuid is trimmed so that trailing blanks do not count as a difference.
    lines << indent + o.ClassName() + QChar(' ') + o.Uuid.trimmed();
    for (int i = 0; i < o.PropertyCount(); ++i) {
        TSystemProperty* p = o.PropertyByIndex(i);
        QString text;
        // The first cast that fits decides how a property is printed.
        if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            const TValue v = b->GetValue();
            // a date set in code is a number, one read back a date-time: the day counts
            const bool day = p->Kind == pkDate || p->Kind == pkDateTime || p->Kind == pkTime;
            // Null is tested first and printed as NULL, which keeps it apart from an empty string.
            // Dates are printed as numbers with six decimals, a step of 0.0864 seconds, so both
            // representations give the same text.
            text = v.IsNull() ? QStringLiteral("NULL") : day ? QString::number(v.AsDouble(), 'f', 6) : v.AsString();
        } else if (auto* l = dynamic_cast<TLinkedObjectProperty*>(p)) {
            // Only the uuid of a linked object is printed. This also ends the recursion, because
            // an item's link back to its employee is not followed.
            text = l->GetLinkedUuid().trimmed();
        } else if (auto* bin = dynamic_cast<TBinaryProperty*>(p)) {
            // Binary content is reduced to size and hash; a changed byte shows up without filling
            // the text.
            text = QString::number(bin->GetStream().size()) + QStringLiteral(" bytes ") +
                   QString::number(qHash(bin->GetStream()), 16);
        } else if (auto* list = dynamic_cast<TBasicListProperty*>(p)) {
            QStringList items;
            // Items are dumped in list order, indented by two more blanks, so a changed order
            // makes the texts differ.
            for (int k = 0; k < list->GetCount(); ++k) items << Dump(*list->GetItem(k), indent + QStringLiteral("  "));
            text = QStringLiteral("[\n") + items.join(QChar('\n')) + QChar(']');
        } else {
            continue;  // calculated
        }
        lines << indent + p->Name + QChar('=') + text;
    }
    return lines.join(QChar('\n'));
}

// Fills every kind of value an employee holds here: plain values, a picture, owned items and
// linked rows. It saves them, reads them into a second object and compares the two dumps.
TEST_F(PersonalTest, AWholeEmployeeSavesAndReadsBackEqual) {
    db.Exec(QStringLiteral(
        "INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES ('S1', 'BANK_11', 1, 'Centro', 'A')"));
    db.Exec(QStringLiteral(
        "INSERT INTO BANCO_TIPO_CUENTA (UUID, DESCRIPCION, CODIGO, ESTADO) VALUES ('CA', 'Caja de ahorro', 'CA', 'A')"));
    // QString::arg replaces every %1 in the text, so one call fills the whole row: for k = 2 it
    // gives C2, 2, C2, Concepto 2 and order 2.
    for (int k = 1; k <= 3; ++k)
        db.Exec(QStringLiteral(
                    "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, ESTADO, TIPO, CALCULO, ORDEN_EJECUCION) "
                    "VALUES ('C%1', '%1', 'C%1', 'Concepto %1', 'A', 'R', 'begin end;', %1)")
                    .arg(k));
    for (int k = 1; k <= 2; ++k) {
        db.Exec(QStringLiteral(
                    "INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES ('V%1', 'VAR%1', %1, 'A')")
                    .arg(k));
        db.Exec(
            QStringLiteral(
                "INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('D%1', '%1', 'Deducción %1', 'A')")
                .arg(k));
    }
    auto p = SystemObjectFactory().Create<TPersonal>();
    p->InitNewObject();
    p->GetLegajo()->SetAsString(QStringLiteral("0042"));
    // The accented letters check that the text survives the way to the database and back.
    p->GetNombre()->SetAsString(QStringLiteral("Núñez, José María"));
    p->GetFechaNacimiento()->SetAsDate(EncodeDate(1980, 2, 29));
    p->GetSexo()->SetAsString(QStringLiteral("M"));
    p->GetEstadoCivil()->SetAsString(QStringLiteral("C"));
    p->GetCUIL()->SetAsString(QStringLiteral("20-12345678-3"));
    p->GetFechaIngreso()->SetAsDate(EncodeDate(2015, 3, 1));
    p->GetSueldoBasico()->SetAsFloat(123456.78);
    p->GetMNI()->SetAsFloat(1500.5);
    p->GetEmail()->SetAsString(QStringLiteral("jose@empresa.com.ar"));
    p->GetAplicaGanancias()->SetAsBoolean(true);
    p->GetTipoHorario()->SetAsString(QStringLiteral("H"));
    // The length is given because the content holds a zero byte, where a plain C string would end:
    // 4 leading bytes, 22 of text and the zero make 27.
    p->GetFoto()->SetContent(QByteArray("\xFF\xD8\xFF\xE0 not really a picture \x00\x01", 27));
    for (const auto& [nombre, parentezco] : {std::pair{"Ana", "C"}, std::pair{"Luis", "H"}}) {
        auto f = SystemObjectFactory().Create<TPersonal_Familiar>(p.get());
        f->InitNewObject();
        f->GetNombre()->SetAsString(QString::fromLatin1(nombre));
        f->GetParentezco()->SetAsString(QString::fromLatin1(parentezco));
        f->GetAdicionalObraSocial()->SetAsFloat(2.5);
        // Set by hand, because without a frame the percentage does not tick this mark.
        f->GetAdherente()->SetAsBoolean(true);
        // The list takes over the item, so f must not be used after this line.
        p->GetGrupoFamiliar()->Add(std::move(f));
    }
    for (const char* number : {"111", "222"}) {
        auto a = SystemObjectFactory().Create<TPersonalCuentaBancaria>(p.get());
        a->InitNewObject();
        a->GetBanco()->SetLinkedUuid(QStringLiteral("BANK_11"));
        a->GetSucursal()->SetLinkedUuid(QStringLiteral("S1"));
        a->GetTipoCuenta()->SetLinkedUuid(QStringLiteral("CA"));
        a->GetNumeroCuenta()->SetAsString(QString::fromLatin1(number));
        a->GetCBU()->SetAsString(QStringLiteral("0110000000000000000") + QString::fromLatin1(number));
        p->GetCuentaBancaria()->Add(std::move(a));
    }
    // The second account becomes the main one. The line has to follow the loop, since the link
    // takes the uuid of an account already in the list; items carry a uuid before they are saved.
    p->GetCuentaPrincipal()->SetLinkedUuid(p->GetCuentaBancaria()->GetItem(1)->Uuid);
    for (int k = 1; k <= 3; ++k) {
        auto c = SystemObjectFactory().Create<TPersonalConcepto>(p.get());
        c->InitNewObject();
        c->GetConcepto()->SetLinkedUuid(QStringLiteral("C%1").arg(k));
        p->GetConceptos()->Add(std::move(c));
    }
    // Variables are items created for this employee, whereas deductions are existing rows linked
    // by uuid. The values 100.25 and 200.5 are exact in binary, so reading them back brings no
    // rounding.
    for (int k = 1; k <= 2; ++k) {
        auto v = SystemObjectFactory().Create<TPersonalVariable>(p.get());
        v->InitNewObject();
        v->GetConceptoVariable()->SetLinkedUuid(QStringLiteral("V%1").arg(k));
        v->GetValor()->SetAsFloat(100.25 * k);
        p->GetConceptosVariables()->Add(std::move(v));
        p->GetDeducciones()->AddByUuid(QStringLiteral("D%1").arg(k));
    }
    ASSERT_TRUE(p->SaveObject());
    p->AcceptChanges();
    // Dumped after the save, so anything the save itself writes into the object is part of the
    // comparison.
    const QString saved = Dump(*p);
    // A second object, so the values come from the database and not from the memory of p.
    auto read = SystemObjectFactory().Create<TPersonal>(nullptr, p->Uuid);
    EXPECT_EQ(Dump(*read), saved);
    // Reading must not count as a change, or an employee merely opened would look edited.
    EXPECT_FALSE(read->IsModified());
    // Two equal dumps could both lack their items; these counts rule that out.
    EXPECT_EQ(read->GetGrupoFamiliar()->GetCount(), 2);
    EXPECT_EQ(read->GetCuentaBancaria()->GetCount(), 2);
    EXPECT_EQ(read->GetConceptos()->GetCount(), 3);
    EXPECT_EQ(read->GetConceptosVariables()->GetCount(), 2);
    EXPECT_EQ(read->GetDeducciones()->GetCount(), 2);
    EXPECT_TRUE(saved.contains(QStringLiteral("NOMBRE=Núñez, José María")));
    // Nothing in this test sets ACTIVO directly, yet exactly one of the two accounts must be
    // stored with it.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMPLEADOS_CUENTAS_BANCARIAS WHERE ACTIVO='T'")), 1);
    // each item's back link holds the employee
    for (const char* table :
         {"EMPLEADOS_FAMILIARES", "EMPLEADOS_CUENTAS_BANCARIAS", "EMPLEADOS_CONCEPTOS", "EMPLEADOS_VARIABLES"})
        EXPECT_EQ(
            db.Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PERSONAL<>'%2'").arg(QLatin1String(table), p->Uuid)),
            0)
            << table;
}

// Nothing is saved in this test, so the duplicate can only be found among the items of the
// employee's own list, not by a query.
TEST_F(PersonalTest, AConceptAssignedTwiceIsRefusedBeforeTheFirstSave) {
    db.Exec(
        QStringLiteral("INSERT INTO CONCEPTOS (UUID, CODIGO, ID, ESTADO, TIPO, CALCULO, ORDEN_EJECUCION) "
                       "VALUES ('C1', '1', 'C1', 'A', 'R', 'begin end;', 1)"));
    db.Exec(QStringLiteral(
        "INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES ('V1', 'TOPE', 1000, 'A')"));
    auto p = SystemObjectFactory().Create<TPersonal>();
    p->InitNewObject();
    // Plain pointers, kept because the lists take over the items. An entry is valid only while its
    // item is in the list.
    TSystemObject* items[2];
    for (TSystemObject*& item : items) {
        auto c = SystemObjectFactory().Create<TPersonalConcepto>(p.get());
        c->InitNewObject();
        c->GetConcepto()->SetLinkedUuid(QStringLiteral("C1"));
        c->GetPersonal()->SetLinkedUuid(p->Uuid);  // as the item window sets it
        item = c.get();
        p->GetConceptos()->Add(std::move(c));
    }
    EXPECT_FALSE(items[1]->Validate());
    // The message belongs to the property CONCEPTO and names both fields of the rule.
    EXPECT_EQ(items[1]->PropertyByName(QStringLiteral("CONCEPTO"))->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (PERSONAL, CONCEPTO)"));
    // With the second item gone the first one validates, so the refusal came from its neighbour.
    // items[1] must not be used again until the next loop fills it.
    p->GetConceptos()->Delete(1);
    EXPECT_TRUE(items[0]->Validate());
    // one value per variable
    for (int k = 0; k < 2; ++k) {
        auto v = SystemObjectFactory().Create<TPersonalVariable>(p.get());
        v->InitNewObject();
        v->GetConceptoVariable()->SetLinkedUuid(QStringLiteral("V1"));
        v->GetPersonal()->SetLinkedUuid(p->Uuid);
        items[k] = v.get();
        p->GetConceptosVariables()->Add(std::move(v));
    }
    EXPECT_FALSE(items[1]->Validate());
    // The message shows the name with a blank, while the property is looked up with an underscore.
    EXPECT_EQ(items[1]->PropertyByName(QStringLiteral("CONCEPTO_VARIABLE"))->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (PERSONAL, CONCEPTO VARIABLE)"));
}

// The rule belongs to the frame: a change of the percentage ticks the mark, and a manual untick
// holds until the next change.
TEST_F(PersonalTest, ThePercentageOfAFamilyMemberTicksAdherente) {
    auto familiar = SystemObjectFactory().Create<TPersonal_Familiar>();
    familiar->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*familiar, wmNew);
    EXPECT_EQ(frame->objectName(), QStringLiteral("Personal_Familiar"));
    auto* adherente = Ctl<TsoBoolean>(frame, QStringLiteral("ADHERENTE"));
    auto* porcentaje = Ctl<TsoDouble>(frame, QStringLiteral("ADICIONAL_OBRA_SOCIAL"));
    EXPECT_FALSE(adherente->BooleanValue());
    porcentaje->SetDoubleValue(2.5);
    EXPECT_EQ(familiar->GetAdicionalObraSocial()->GetAsFloat(), 2.5);
    EXPECT_TRUE(adherente->BooleanValue()) << "typing the percentage ticks the box";
    EXPECT_TRUE(familiar->GetAdherente()->GetAsBoolean());
    adherente->CheckBox()->click();
    EXPECT_FALSE(familiar->GetAdherente()->GetAsBoolean()) << "unticking it afterwards stays";
    EXPECT_EQ(familiar->GetAdicionalObraSocial()->GetAsFloat(), 2.5) << "and the percentage stays";
    porcentaje->Clear();
    // An emptied control must give null, not 0.
    EXPECT_TRUE(familiar->GetAdicionalObraSocial()->IsNull());
    EXPECT_TRUE(adherente->BooleanValue()) << "clearing it ticks the box too";
    // without a frame nothing is ticked
    auto bare = SystemObjectFactory().Create<TPersonal_Familiar>();
    // The same change made on the object alone leaves the mark off, so code working without a
    // frame has to set it itself.
    bare->GetAdicionalObraSocial()->SetAsFloat(3);
    EXPECT_FALSE(bare->GetAdherente()->GetAsBoolean());
}

// The field has a mask with fixed hyphens. The test types digits only, then deletes them all.
TEST_F(PersonalTest, ACuilWithNoDigitTypedIsEmpty) {
    TPayrollEditFrame* frame = Open();
    auto* cuil = Ctl<TsoString>(frame, QStringLiteral("CUIL"));
    QChar key('b');
    // The handler takes the key by reference and changes it in place, here from b to B.
    cuil->OnKeyPress(cuil, key);
    EXPECT_EQ(key, QChar('B'));
    auto* edit = cuil->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);  // the operator starts at the mask's first place
    // Eleven digits are typed and the mask adds the hyphens: 27123456784 becomes 27-12345678-4.
    QTest::keyClicks(edit, QStringLiteral("27123456784"));
    EXPECT_EQ(edit->text(), QStringLiteral("27-12345678-4"));
    EXPECT_EQ(personal->GetCUIL()->GetAsString(), QStringLiteral("27-12345678-4"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // The hyphens left in the mask must not be stored as a value.
    EXPECT_TRUE(personal->GetCUIL()->IsNull()) << personal->GetCUIL()->GetAsString().toStdString();
}

}  // namespace
}  // namespace tarvelo::test
