// ctest-labels: data
// The import of a layout from another branch's database: the branch list from the
// system's own database, a second database file holding the stored layout, the merge into
// the voucher in memory, and the import dialog over both.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "Framework/Data/FbClient.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoControls.h"
#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Designer/DesignerImport.h"
#include "Vouchers/Designer/EditorComprobanteImportar.h"
#include "support/ModalWidgets.h"
#include "BranchDatabaseSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Every item as "KEY=PROPERTIES row=UUID" and the settings: what "nothing changed" compares.
QStringList ImportSnapshot(const TComprobante& v) {
    // The row UUID is part of each line because an import could leave the properties alike and
    // still tie an item to another row, which would change what a later save touches.
    QStringList out;
    for (int i = 0; i < v.ItemCount(); ++i)
        out << v.GetItem(i)->Key() + '=' + v.GetItem(i)->EncodeProperties() + " row=" + v.GetItem(i)->RowUuid;
    out << QStringLiteral("copies=%1 lines=%2 columns=%3 mode=%4 dialog=%5 usecopies=%6")
               .arg(v.Copies)
               .arg(v.Lines())
               .arg(v.Columns())
               .arg(v.PrintMode)
               .arg(v.ShowDialog)
               .arg(v.UsePrinterCopies);
    return out;
}

// Each test gets the system's database from the base fixture and decides for itself whether the
// branch table and the branch's file exist. The missing ones are cases of their own, so SetUp
// creates neither.
class DesignerImport : public TComprobanteDatabaseTest {
protected:
    void SetUp() override {
        // The base runs first, since the branch path is built from the folder of the database it
        // prepares.
        TComprobanteDatabaseTest::SetUp();
        branch = db.Folder() + QStringLiteral("/sucursal_norte.fdb");
    }
    // The branch table as the other installation keeps it, in the system's own database.
    void BranchTable(const QStringList& rows) {
        db.Exec("CREATE TABLE EMPRESA_SUCURSALES (NOMBRE VARCHAR(60), DB VARCHAR(250), ESTADO CHAR(1))");
        for (const QString& values : rows)
            db.Exec("INSERT INTO EMPRESA_SUCURSALES (NOMBRE, DB, ESTADO) VALUES (" + values + ")");
    }
    // The branch's stored pay slip: a variable, an undeclared key, a free text the voucher
    // lacks and one it has, the settings with an unreadable line count; a deleted row and
    // another kind's row that must stay out.
    void NorthLayout() {
        // The fields are row UUID, receipt kind, item key, properties and state. The first letter
        // of the properties tells the kind of item: here A is a variable, E a free text and G a
        // box. The MAIN_ rows hold a bare setting instead.
        MakeBranchDatabase(
            branch, {
                        {"N01", "RECIBO_NORTE", "EMPRESA_NOMBRE", "A;Visible;X=I3;Y=I2;W=I30;A=I1;FONT=FN;", "A"},
                        {"N02", "RECIBO_NORTE", "NO_DECLARADA", "A;Visible;X=I1;", "A"},
                        {"N03", "RECIBO_NORTE", "LEYENDA_NORTE",
                         "E;Visible;X=I5;Y=I60;W=I30;A=I0;FONT=F;TEXT=SSucursal Norte;", "A"},
                        {"N04", "RECIBO_NORTE", "TEXTO_1", "E;Visible;X=I9;Y=I9;W=I10;A=I2;FONT=F;TEXT=SNorte;", "A"},
                        {"N05", "RECIBO_NORTE", "MAIN_LINES", "xx", "A"},
                        {"N06", "RECIBO_NORTE", "MAIN_COLUMNS", "132", "A"},
                        {"N07", "RECIBO_NORTE", "MAIN_COPIES", "2", "A"},
                        {"N08", "RECIBO_NORTE", "MAIN_MODE", "Rápida", "A"},
                        {"N09", "RECIBO_NORTE", "MAIN_DIALOG", "F", "A"},
                        {"N10", "RECIBO_NORTE", "MAIN_USE_COPIES", "T", "A"},
                        {"N11", "RECIBO_NORTE", "BORRADA", "E;Visible;TEXT=Sno;", "D"},
                        {"N12", "FACTURA_NORTE", "OTRA", "E;Visible;TEXT=Sno;", "A"},
                        {"N13", "RECIBO_NORTE", "CAJA_NORTE", "G;Visible;X1=I1;X2=I9;Y1=I1;Y2=I4;D=BT;", "A"},
                    });
    }
    QString branch;
};

// A system without the table is an ordinary state: the caller gets an empty list and a text to
// show, and no error reaches the shell.
TEST_F(DesignerImport, WithoutTheBranchTableThereIsNoBranchToOffer) {
    QString message;
    EXPECT_TRUE(TDesignerImport().Branches(message).empty());
    EXPECT_EQ(message, "No hay sucursales configuradas.");
    EXPECT_TRUE(shell.Errors().isEmpty());
}

// The row in state D is left out. The file of the second branch is not created here and the branch
// is still listed, so building the list does not depend on opening each database.
TEST_F(DesignerImport, TheActiveBranchesInTheirOrderAndTheKindsStoredInOne) {
    NorthLayout();
    BranchTable({"'Norte', " + SqlQuoted(branch) + ", 'A'", "'Cerrada', '/no/existe.fdb', 'D'",
                 "'Sur ''Centro''', '/otra/sur.fdb', 'A'"});
    QString message;
    const auto branches = TDesignerImport().Branches(message);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(branches.size(), 2u);
    EXPECT_EQ(branches[0].Nombre, "Norte");
    EXPECT_EQ(branches[0].Db, branch);
    EXPECT_EQ(branches[1].Nombre, "Sur 'Centro'");

    // RECIBO_NORTE has many rows but appears once, and FACTURA_NORTE comes first although its row
    // was stored later: the kinds are distinct and sorted.
    EXPECT_EQ(TDesignerImport().ReceiptKinds(branch, message), (QStringList{"FACTURA_NORTE", "RECIBO_NORTE"}));
    EXPECT_TRUE(message.isEmpty());
}

// Follows a layout from the branch file into the voucher and then into this database. Import
// changes memory alone; SaveDesign is what writes rows, under the voucher's own kind RECDESUELDO
// and not the branch's RECIBO_NORTE.
TEST_F(DesignerImport, TheBranchLayoutMergesIntoTheVoucherInMemoryAndIsSavedUnderItsOwnKind) {
    NorthLayout();
    // TEXTO_1 is in both layouts, to show which values win and whose row UUID stays. TOTAL_NETO is
    // in this one alone, to show what the merge leaves untouched.
    Row("RECDESUELDO", "TEXTO_1", "E;Visible;X=I2;Y=I3;W=I20;A=I0;FONT=F;TEXT=SHola;", "A", "LOCALROWUUID000000001");
    Row("RECDESUELDO", "TOTAL_NETO", "A;Visible;X=I60;Y=I40;W=I10;A=I2;FONT=F;");
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    // 66 is neither the preset nor a value from the branch, so the later check for 70 can tell a
    // fall back to the preset from a line count that was simply left alone.
    voucher.SetLines(66);

    // An empty message means success. Qt treats a null and an empty string as equal, so either
    // passes.
    ASSERT_EQ(TDesignerImport().Import(voucher, branch, "RECIBO_NORTE"), QString());
    EXPECT_EQ(voucher.FindItem("EMPRESA_NOMBRE")->EncodeProperties(), "A;Visible;X=I3;Y=I2;W=I30;A=I1;FONT=FN;");
    // what the other layout lacks keeps its values
    EXPECT_EQ(voucher.FindItem("TOTAL_NETO")->IntProperty("X"), 60);
    // A variable is filled in by the voucher, so a key it does not declare has nothing to show and
    // is dropped. Free items such as the text and the box below carry their own content and are
    // created when the voucher lacks them.
    EXPECT_EQ(voucher.FindItem("NO_DECLARADA"), nullptr);
    EXPECT_EQ(voucher.FindItem("BORRADA"), nullptr);
    EXPECT_EQ(voucher.FindItem("OTRA"), nullptr);
    const TComprobanteItem* leyenda = voucher.FindItem("LEYENDA_NORTE");
    ASSERT_NE(leyenda, nullptr);
    EXPECT_EQ(leyenda->Kind(), tiText);
    EXPECT_TRUE(leyenda->Caption.isEmpty());
    EXPECT_EQ(leyenda->GetProperty("TEXT").AsString(), "Sucursal Norte");
    EXPECT_TRUE(leyenda->RowUuid.isEmpty());  // the branch's row is no row of this database
    EXPECT_EQ(voucher.FindItem("CAJA_NORTE")->Kind(), tiBox);
    // a free item this database stores keeps its own row: deleting it must mark that row
    const TComprobanteItem* texto = voucher.FindItem("TEXTO_1");
    EXPECT_EQ(texto->GetProperty("TEXT").AsString(), "Norte");
    EXPECT_EQ(texto->RowUuid, "LOCALROWUUID000000001");
    EXPECT_EQ(voucher.Lines(), 70);  // "xx" is no line count
    EXPECT_EQ(voucher.Columns(), 132);
    EXPECT_EQ(voucher.Copies, 2);
    EXPECT_EQ(voucher.PrintMode, "Rápida");
    EXPECT_FALSE(voucher.ShowDialog);
    EXPECT_TRUE(voucher.UsePrinterCopies);
    // nothing reached this database yet
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 2);

    std::vector<TComprobanteDesignRow> rows;
    // The second argument lists the rows to mark as deleted. Passing the UUID that survived the
    // import shows that it still leads to the row stored here, which is checked below as state D.
    ASSERT_TRUE(voucher.SaveDesign(rows, {texto->RowUuid}));
    EXPECT_EQ(db.Scalar("SELECT ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE ITEM_KEY = 'LEYENDA_NORTE' AND "
                        "RECEIPT_KIND_UUID = 'RECDESUELDO' AND ESTADO = 'A'"),
              "E;Visible;X=I5;Y=I60;W=I30;A=I0;FONT=F;TEXT=SSucursal Norte;");
    // A row under any other kind would mean that the branch's kind had travelled along with its
    // items.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE RECEIPT_KIND_UUID <> 'RECDESUELDO'"), 0);
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM COMPROBANTES_DISENIO WHERE UUID = 'LOCALROWUUID000000001'"), "D");
    // The fallback value is what gets stored, so the unreadable "xx" does not pass into this
    // database.
    EXPECT_EQ(db.Scalar("SELECT ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE ITEM_KEY = 'MAIN_LINES'"), "70");
}

// The shared UUID belongs here to a row of another kind, FACTURA, while the voucher being edited
// is saved as RECDESUELDO. If the import kept the branch's UUID on the new item, deleting that
// item would mark the FACTURA row and damage a different voucher's layout.
TEST_F(DesignerImport, DeletingAnImportedItemNeverMarksARowOfThisDatabase) {
    // a branch that began as a copy of this database: its rows carry this one's UUIDs
    Row("FACTURA", "LEYENDA", "E;Visible;X=I1;Y=I1;W=I10;A=I0;FONT=F;TEXT=SFactura;", "A", "SHAREDROWUUID00000001");
    MakeBranchDatabase(branch, {{"SHAREDROWUUID00000001", "FACTURA", "LEYENDA",
                                 "E;Visible;X=I1;Y=I1;W=I10;A=I0;FONT=F;TEXT=SFactura;", "A"}});
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    ASSERT_EQ(TDesignerImport().Import(voucher, branch, "FACTURA"), QString());
    TComprobanteItem* leyenda = voucher.FindItem("LEYENDA");
    ASSERT_NE(leyenda, nullptr);
    // the designer deletes it before saving: its row, if any, is remembered for the save
    const QStringList deleted{leyenda->RowUuid};
    voucher.DeleteItem(leyenda);
    std::vector<TComprobanteDesignRow> rows;
    ASSERT_TRUE(voucher.SaveDesign(rows, deleted));
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM COMPROBANTES_DISENIO WHERE UUID = 'SHAREDROWUUID00000001'"), "A");
    // Still a single row: the deleted item was not written as a new one under the voucher's kind
    // either.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE ITEM_KEY = 'LEYENDA'"), 1);
}

// The branch stores no settings here, so the values checked can come from nowhere but the presets:
// 70 lines, 80 columns, one copy and Windows mode. Without them a voucher that was never loaded
// would end the import with no usable page.
TEST_F(DesignerImport, AnUnsetVoucherTakesThePresetsFirst) {
    MakeBranchDatabase(branch, {{"N01", "RECIBO_NORTE", "EMPRESA_NOMBRE", "A;Visible;X=I3;", "A"}});
    TComprobantePrueba voucher(1);  // never loaded: no lines, columns, copies or mode
    ASSERT_EQ(TDesignerImport().Import(voucher, branch, "RECIBO_NORTE"), QString());
    EXPECT_EQ(voucher.Lines(), 70);
    EXPECT_EQ(voucher.Columns(), 80);
    EXPECT_EQ(voucher.Copies, 1);
    EXPECT_EQ(voucher.PrintMode, "Windows");
    EXPECT_EQ(voucher.FindItem("EMPRESA_NOMBRE")->IntProperty("X"), 3);
}

// The first kind must match its own row in spite of the apostrophe. The second, if pasted into the
// query text, would turn the condition into one that holds for each row; taken as a value it
// matches none, so X stays 7 and not 9.
TEST_F(DesignerImport, AKindHoldingQuotesIsReadAsAValue) {
    MakeBranchDatabase(branch, {{"N01", "O'Higgins", "EMPRESA_NOMBRE", "A;Visible;X=I7;", "A"},
                                {"N02", "X", "EMPRESA_NOMBRE", "A;Visible;X=I9;", "A"}});
    TComprobantePrueba voucher(1);
    EXPECT_EQ(TDesignerImport().Import(voucher, branch, "O'Higgins"), QString());
    EXPECT_EQ(voucher.FindItem("EMPRESA_NOMBRE")->IntProperty("X"), 7);
    // A kind without rows is no failure: the message is empty and the voucher keeps what it had.
    EXPECT_EQ(TDesignerImport().Import(voucher, branch, "X' OR '1'='1"), QString());
    EXPECT_EQ(voucher.FindItem("EMPRESA_NOMBRE")->IntProperty("X"), 7);
}

// Covers a file that does not exist, a database without the layout table, an empty name and a name
// on another server. Import and ReceiptKinds must report each with the same opening words, and the
// voucher must come out exactly as it was loaded.
TEST_F(DesignerImport, ABranchWhoseDatabaseCannotBeReadChangesNothing) {
    Row("RECDESUELDO", "TEXTO_1", "E;Visible;X=I2;Y=I3;W=I20;A=I0;FONT=F;TEXT=SHola;", "A", "LOCALROWUUID000000001");
    MakeBranchDatabase(db.Folder() + "/sin_tabla.fdb", {});
    TFbConnectionParams params;
    params.database = db.Folder() + "/vacia.fdb";
    params.user = "SYSDBA";
    // Detached at once, so the import makes its own connection to a database that nothing here
    // still holds open.
    TFbAttachment::CreateDatabase(params, false)->Detach();  // no layout table at all
    struct Case {
        QString db;
        // Compared as a beginning, because the message may go on with details of the failure that
        // the test does not fix.
        QString starts;
    };
    const std::vector<Case> cases = {
        {db.Folder() + "/no_existe.fdb",
         "No se pudo leer la base de datos de la sucursal \"" + db.Folder() + "/no_existe.fdb\"."},
        {db.Folder() + "/vacia.fdb", "No se pudo leer la base de datos de la sucursal"},
        {"", "No se pudo leer la base de datos de la sucursal \"\"."},
        // the system's credentials never go to a server the table names
        {"otro-servidor:/datos/norte.fdb",
         "No se pudo leer la base de datos de la sucursal \"otro-servidor:/datos/norte.fdb\".\nLa sucursal debe indicar "
         "una base de datos del mismo servidor que la del sistema."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db.toStdString());
        TComprobantePrueba voucher(1);
        ASSERT_TRUE(voucher.LoadDesign());
        // Taken after LoadDesign, so the comparison covers the stored text and the presets, and a
        // partial import would show up in it.
        const QStringList before = ImportSnapshot(voucher);
        const QString message = TDesignerImport().Import(voucher, c.db, "RECIBO_NORTE");
        EXPECT_TRUE(message.startsWith(c.starts)) << message.toStdString();
        EXPECT_EQ(ImportSnapshot(voucher), before);
        QString kindsMessage;
        EXPECT_TRUE(TDesignerImport().ReceiptKinds(c.db, kindsMessage).isEmpty());
        EXPECT_TRUE(kindsMessage.startsWith(c.starts)) << kindsMessage.toStdString();
    }
}

// The server part of the system's own name is put before the branch's path or alias:
// "servidor/3051:BASE" with " NORTE " gives "servidor/3051:NORTE", spaces trimmed. An empty result
// means the name is refused, as when it is blank or points to another server. The single letter in
// "C:\\datos" is a drive and must not be taken for a server.
TEST(DesignerImportNames, TheBranchDatabaseIsOpenedOnTheSystemsOwnServer) {
    struct Case {
        QString own, db, opened;
    };
    const std::vector<Case> cases = {
        {"/datos/BASE.FDB", "/datos/norte.fdb", "/datos/norte.fdb"},
        {"/datos/BASE.FDB", "NORTE", "NORTE"},
        {"servidor:/datos/BASE.FDB", "/datos/norte.fdb", "servidor:/datos/norte.fdb"},
        {"servidor/3051:BASE", " NORTE ", "servidor/3051:NORTE"},
        {"inet://servidor:3051/BASE", "NORTE", "inet://servidor:3051/NORTE"},
        {"/datos/BASE.FDB", "", ""},
        {"/datos/BASE.FDB", "otro:/datos/norte.fdb", ""},
        {"servidor:/datos/BASE.FDB", "inet://otro/norte", ""},
        {"C:\\datos\\BASE.FDB", "C:\\datos\\norte.fdb", "C:\\datos\\norte.fdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.own + " + " + c.db).toStdString());
        EXPECT_EQ(TDesignerImport::BranchDatabaseName(c.own, c.db), c.opened);
    }
}

// ---------------------------------------------------------------- the dialog

TDropDownList* ImportList(TsoString* field) { return field->List(); }

// Chooses the entry of a drop-down list with the keyboard, as the operator does.
void ImportChoose(TsoString* field, int index) {
    TDropDownList* list = ImportList(field);
    list->setFocus();
    // Home first, so that the count of Down presses does not depend on the entry chosen before.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// The message from Branches goes to the status panel, and the kind list stays read-only because no
// branch can be chosen to fill it.
TEST_F(DesignerImport, TheDialogWithoutBranchesSaysSoAndCanOnlyBeCancelled) {
    TEditorComprobanteImportar dialog;
    EXPECT_EQ(dialog.windowTitle(), "Importación de Configuración de Comprobante");
    EXPECT_EQ(dialog.edtSucursal()->Items(), QStringList{"*** Seleccione la sucursal de origen ***"});
    EXPECT_EQ(dialog.edtSucursal()->ItemIndex(), 0);
    EXPECT_EQ(dialog.StatusPanel()->text(), "No hay sucursales configuradas.");
    EXPECT_TRUE(dialog.edtComprobante()->GetReadOnly());

    // Registered before ExecModal, which does not return until the dialog closes; the steps have
    // to run from inside it.
    WhenModalShows([](QWidget* w) {
        auto* d = qobject_cast<TEditorComprobanteImportar*>(w);
        ASSERT_NE(d, nullptr);
        // Accepting without a branch records the error and leaves the dialog open, so Cancel is
        // still needed to end the modal loop with 0.
        d->SaveAction()->trigger();
        EXPECT_TRUE(d->isVisible());
        d->CancelAction()->trigger();
    });
    EXPECT_EQ(dialog.ExecModal(), 0);
    EXPECT_EQ(shell.Errors(), QStringList{"Se debe indicar la sucursal."});
}

// Choosing a branch fills the kind list, unlocks it and locks the branch list. The lock keeps the
// kinds on offer and the selected database from ever belonging to different branches.
TEST_F(DesignerImport, TheDialogChoosesTheBranchOnceAndThenItsKind) {
    NorthLayout();
    BranchTable({"'Norte', " + SqlQuoted(branch) + ", 'A'"});
    TEditorComprobanteImportar dialog;
    dialog.show();
    ASSERT_EQ(dialog.edtSucursal()->Items(), (QStringList{"*** Seleccione la sucursal de origen ***", "Norte"}));
    EXPECT_TRUE(dialog.StatusPanel()->text().isEmpty());
    ImportChoose(dialog.edtSucursal(), 1);
    EXPECT_EQ(dialog.SelectedDatabase(), branch);
    EXPECT_EQ(dialog.edtComprobante()->Items(),
              (QStringList{"*** Seleccione el comprobante ***", "FACTURA_NORTE", "RECIBO_NORTE"}));
    EXPECT_FALSE(dialog.edtComprobante()->GetReadOnly());
    EXPECT_TRUE(dialog.edtSucursal()->GetReadOnly());
    // the branch can no longer be changed
    ImportChoose(dialog.edtSucursal(), 0);
    EXPECT_EQ(dialog.edtSucursal()->ItemIndex(), 1);

    dialog.SaveAction()->trigger();
    EXPECT_EQ(shell.Errors(), QStringList{"Se debe indicar el comprobante"});
    EXPECT_TRUE(dialog.isVisible());
    // Index 2, because the prompt entry is 0 and the sorted kinds put FACTURA_NORTE at 1.
    ImportChoose(dialog.edtComprobante(), 2);
    EXPECT_EQ(dialog.SelectedReceiptKind(), "RECIBO_NORTE");
}

// Run shows the dialog and, when it is accepted, merges the chosen kind into the voucher passed
// in. It returns true for a merge and false for a cancel.
TEST_F(DesignerImport, TheImportCommandMergesWhatTheDialogChose) {
    NorthLayout();
    BranchTable({"'Norte', " + SqlQuoted(branch) + ", 'A'"});
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    WhenModalShows([](QWidget* w) {
        auto* d = qobject_cast<TEditorComprobanteImportar*>(w);
        ASSERT_NE(d, nullptr);
        ImportChoose(d->edtSucursal(), 1);
        ImportChoose(d->edtComprobante(), 2);
        d->SaveAction()->trigger();
    });
    EXPECT_TRUE(TEditorComprobanteImportar::Run(voucher));
    EXPECT_NE(voucher.FindItem("LEYENDA_NORTE"), nullptr);
    EXPECT_EQ(voucher.Columns(), 132);

    // cancelled: nothing changes
    const QStringList before = ImportSnapshot(voucher);
    WhenModalShows([](QWidget* w) { qobject_cast<TEditorComprobanteImportar*>(w)->CancelAction()->trigger(); });
    EXPECT_FALSE(TEditorComprobanteImportar::Run(voucher));
    EXPECT_EQ(ImportSnapshot(voucher), before);
    EXPECT_TRUE(shell.Errors().isEmpty());
}

}  // namespace
