// ctest-labels: ui
// The printer roles' edit frames offscreen: their controls and captions, the
// assignment's printer list as the operator meets it, and the workstation's list of
// assignments that can be edited but neither added to nor deleted from.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "PrinterRolesFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Every bound control of a frame as "name caption left,top widthxheight".
QStringList PrnFrameControls(QWidget* frame) {
    // The order is that of findChildren, so the expected lists in the tests pin the order of the
    // controls in the frame's object tree as well as their places. Positions are relative to each
    // control's parent widget.
    QStringList items;
    for (auto* p : frame->findChildren<TsoProperty*>()) {
        const QRect g = p->geometry();
        // The two-string arg fills %1 and %2 in one go; each number then takes the lowest marker
        // left, so the calls must stay in the order left, top, width, height. The colon in
        // "edtNOMBRE &Nombre: 16,3 300x21" comes from the caption, not from this pattern.
        items << QStringLiteral("%1 %2 %3,%4 %5x%6")
                     .arg(p->objectName(), p->Caption())
                     .arg(g.left())
                     .arg(g.top())
                     .arg(g.width())
                     .arg(g.height());
    }
    return items;
}

class PrinterRoleFrames : public TPrinterRolesTest {
protected:
    void SetUp() override { StartAndLogIn(); }
    // Builds an assignment of the REMITO role in memory, without saving it; stored may be empty or
    // name a printer that is not installed. The caller owns the item and must keep it alive while
    // a frame shows it.
    std::unique_ptr<TImpresoraDelEquipo> Assignment(const QString& stored) {
        auto item = SystemObjectFactory().Create<TImpresoraDelEquipo>();
        item->InitNewObject();
        item->GetImpresora()->SetLinkedUuid(QStringLiteral("REMITO"));
        item->GetAsignada()->SetAsString(stored);
        // Comes last so that the values just set count as the unmodified state; otherwise the
        // later check that showing the frame modifies nothing would fail from the start.
        item->AcceptChanges();
        return item;
    }
};

TEST_F(PrinterRoleFrames, TheFramesAreLaidOutAsDesigned) {
    auto role = SystemObjectFactory().Create<TImpresoraDelSistema>(nullptr, QStringLiteral("REMITO"));
    TPayrollEditFrame* roleFrame = ShowFrame(*role);
    ASSERT_NE(roleFrame, nullptr);
    EXPECT_EQ(roleFrame->objectName(), "ImpresoraDelSistema");
    EXPECT_EQ(roleFrame->size(), QSize(437, 60));
    EXPECT_EQ(PrnFrameControls(roleFrame),
              QStringList({"edtNOMBRE &Nombre: 16,3 300x21", "edtDESCRIPCION &Descripción: 16,30 400x21"}));
    EXPECT_EQ(Ctl<TsoString>(roleFrame, "NOMBRE")->Text(), "Remito");

    auto item = Assignment(kPrnLaser);
    TPayrollEditFrame* frame = ShowFrame(*item);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), "ImpresoraDelEquipo");
    EXPECT_EQ(frame->size(), QSize(441, 116));
    EXPECT_EQ(PrnFrameControls(frame),
              QStringList({"edtIMPRESORA Impresora: 16,11 400x21", "edtASIGNADA &Asignada: 16,38 400x21",
                           "edtMODALIDAD &Modalidad: 16,65 400x21", "edtVISTA_PREVIA &Vista Previa: 16,92 121x21"}));
    EXPECT_EQ(Ctl<TsoString>(frame, "ASIGNADA")->EditMode(), semComboList);
    // The role itself is fixed here: the operator chooses a printer for it, not another role.
    EXPECT_EQ(Ctl<TsoLinkedObject>(frame, "IMPRESORA")->GetReadOnly(), true);
    EXPECT_EQ(Ctl<TsoStringCode>(frame, "MODALIDAD")->Items(), QStringList({"Windows", "D.O.S."}));
}

TEST_F(PrinterRoleFrames, TheListOffersTheInstalledPrintersAfterTheFirstEntry) {
    struct TCase {
        const char* name;
        QString stored;
        int shown;
    };
    // shown is an index into the list checked below: 0 the prompt, 1 the startup printer, 2 the
    // laser, 3 the matrix, 4 the PDF printer.
    const std::vector<TCase> cases = {
        {"an installed printer is selected", kPrnMatrix, 3},
        {"nothing stored shows the first entry", QString(), 0},
        {"an uninstalled printer shows the first entry", QStringLiteral("Okidata_Vieja"), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item for each case, so that the picks made at the end of one do not reach the
        // next.
        auto item = Assignment(c.stored);
        TPayrollEditFrame* frame = ShowFrame(*item);
        ASSERT_NE(frame, nullptr);
        auto* printer = Ctl<TsoString>(frame, "ASIGNADA");
        EXPECT_EQ(printer->Items(), QStringList({"*** SELECCIONE UNA IMPRESORA ***", kPrnStartup, kPrnLaser, kPrnMatrix,
                                                 Printers().PdfPrinterName()}));
        EXPECT_EQ(printer->ItemIndex(), c.shown);
        EXPECT_EQ(printer->Text(), printer->Items().value(c.shown));
        // showing changes nothing stored
        EXPECT_EQ(item->GetAsignada()->GetAsString(), c.stored);
        EXPECT_FALSE(item->IsModified());
        // An uninstalled name is still stored at this point, yet it is refused just as an empty
        // one is: what counts is whether the list shows a real printer.
        EXPECT_EQ(item->Validate(), c.shown > 0);
        if (c.shown == 0) {
            EXPECT_EQ(item->GetAsignada()->ErrorMessage(), "Debe seleccionar una impresora");
        }

        // the operator picks the laser printer: now it can be saved
        printer->List()->setCurrentIndex(2);
        // In Qt setCurrentIndex does not emit activated, which is kept for a choice by the user,
        // so the test emits it by hand to stand for the pick.
        emit printer->List()->activated(2);
        EXPECT_EQ(item->GetAsignada()->GetAsString(), kPrnLaser);
        EXPECT_TRUE(item->Validate());
        // and picking the first entry again refuses it, and never stores the entry
        printer->List()->setCurrentIndex(0);
        emit printer->List()->activated(0);
        EXPECT_FALSE(item->Validate());
        bool cancel = false;
        // The stored value is read only after the save hook has run, since that is the state a
        // save would write: empty, not the prompt's text.
        item->BeforeSave(cancel);
        EXPECT_TRUE(item->GetAsignada()->GetAsString().isEmpty());
    }
}

TEST_F(PrinterRoleFrames, TheWorkstationListEditsButNeitherAddsNorDeletes) {
    // Has to run before the object is created, as it returns the key the workstation is loaded by.
    const QString eqp = PrepareWorkstationPrinters(db.Manager(), PrinterWorkstationName());
    auto workstation = SystemObjectFactory().Create<TImpresorasDelEquipo>(nullptr, eqp);
    TPayrollEditFrame* frame = ShowFrame(*workstation);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), "ImpresorasDelEquipo");
    EXPECT_EQ(frame->size(), QSize(320, 240));
    auto* list = Ctl<TsoEmbededList>(frame, "IMPRESORAS");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 320, 240));
    // kept in the roles' order: nothing to move up or down
    EXPECT_FALSE(list->CanChangeOrder());
    // 18 rows are 1 heading and 17 roles, so a new role changes this number.
    EXPECT_EQ(list->Grid()->RowCount(), 18);  // the heading and one row per role
    // Hidden or disabled will do: either way the operator cannot press the button.
    for (TObjectListButton b : {olbAdd, olbDelete})
        EXPECT_TRUE(!list->Button(b)->isVisible() || !list->Button(b)->isEnabled()) << b;
    EXPECT_TRUE(list->Button(olbEdit)->isEnabled());
    frame->resize(500, 400);
    EXPECT_EQ(list->size(), QSize(500, 400));
}

}  // namespace
