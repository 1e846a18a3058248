// Layouts against the real table: the presets and the "MAIN_" settings, the rows merged
// into the catalogue, the save (once, twice, with deleted rows, refused, failing half
// way) and the load in a transaction of its own.
#include <gtest/gtest.h>

#include "ComprobanteSupport.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"
#include "Vouchers/ComprobantesDisenioFrame.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Runs each test on the database and printers that the fixture sets up. Most tests write rows with
// Row or save through one voucher, then load a second voucher of the same kind, so what they
// compare has been through the table and not just through memory. A load starts from the declared
// catalogue, lays the live rows over it and takes the "MAIN_" rows as page and printer settings. A
// save goes the other way and hands back the rows it prepared. The clock and the statement list
// are shared state, so tests set or clear them just before the step they measure.
class ComprobanteStorage : public TComprobanteDatabaseTest {};

namespace {

// Keeps the order of the rows, so a test can check the sequence in which a save prepares them as
// well as which keys are there.
QStringList Keys(const std::vector<TComprobanteDesignRow>& rows) {
    QStringList keys;
    for (const auto& r : rows) keys << r.ItemKey;
    return keys;
}

}  // namespace

TEST_F(ComprobanteStorage, AKindWithNoRowsLoadsThePresets) {
    TComprobantePrueba voucher(1, QStringLiteral("FACTURA_A"));
    // Counts the calls of OnLoaded, so that a load announcing itself twice would fail as surely as
    // one that stays silent.
    int fired = 0;
    voucher.OnLoaded = [&](TComprobante& v) {
        ++fired;
        EXPECT_EQ(&v, &voucher);
    };
    ASSERT_TRUE(voucher.LoadDesign());
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(voucher.Loaded);
    EXPECT_TRUE(voucher.ShowDialog);
    EXPECT_EQ(voucher.Lines(), 70);
    EXPECT_EQ(voucher.Columns(), 80);
    EXPECT_EQ(voucher.Copies, 1);
    EXPECT_EQ(voucher.PrintMode, QStringLiteral("Windows"));
    EXPECT_FALSE(voucher.UsePrinterCopies);
    ASSERT_EQ(voucher.ItemCount(), 7);
    for (int i = 0; i < voucher.ItemCount(); ++i) {
        SCOPED_TRACE(voucher.GetItem(i)->Key().toStdString());
        EXPECT_FALSE(voucher.GetItem(i)->Visible);
        // A memo encodes X1, X2, Y1 and Y2 but no X or Y, so this check also expects IntProperty
        // to give nothing but zeros for properties an item lacks.
        EXPECT_EQ(voucher.GetItem(i)->IntProperty("X") + voucher.GetItem(i)->IntProperty("Y"), 0);
    }
    // copies and a print mode it already had stay
    TComprobantePrueba other(1, QStringLiteral("FACTURA_A"));
    // Set before the load: the presets fill in copies and mode only where the voucher has none, as
    // the first voucher's 1 and "Windows" show.
    other.Copies = 3;
    other.PrintMode = QStringLiteral("Rapido");
    ASSERT_TRUE(other.LoadDesign());
    EXPECT_EQ(other.Copies, 3);
    EXPECT_EQ(other.PrintMode, QStringLiteral("Rapido"));
    EXPECT_EQ(ComprobantePrinter().Zoom(), zWidth);
}

// Number settings fall back to their preset when the text is not a whole number in range, and the
// ranges differ: copies accept 0 to 255, lines and columns 1 to 255. So "0" gives 0 copies but
// leaves 70 lines. Flags have no such fallback: exactly "T" is true and other text is false, which
// is why "X" turns the dialog off although its preset is on. An empty mode counts as a value and
// replaces "Windows".
TEST_F(ComprobanteStorage, EveryMainSettingAndItsFallback) {
    // The fields after value hold the whole expected state, not just the setting under test, so a
    // row that disturbs a neighbouring setting fails too.
    struct Case {
        const char* key;
        const char* value;
        int copies;
        bool useCopies;
        bool dialog;
        const char* mode;
        int lines;
        int columns;
    };
    // presets: copies 1, no printer copies, preview, "Windows", 70 lines, 80 columns
    const std::vector<Case> cases = {
        {"MAIN_COPIES", "3", 3, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "0", 0, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "255", 255, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "256", 1, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "-1", 1, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "abc", 1, false, true, "Windows", 70, 80},
        {"MAIN_COPIES", "2.5", 1, false, true, "Windows", 70, 80},
        {"MAIN_USE_COPIES", "T", 1, true, true, "Windows", 70, 80},
        {"MAIN_USE_COPIES", "t", 1, false, true, "Windows", 70, 80},
        {"MAIN_DIALOG", "F", 1, false, false, "Windows", 70, 80},
        {"MAIN_DIALOG", "X", 1, false, false, "Windows", 70, 80},
        {"MAIN_DIALOG", "T", 1, false, true, "Windows", 70, 80},
        {"MAIN_MODE", "", 1, false, true, "", 70, 80},
        {"MAIN_MODE", "Rapido", 1, false, true, "Rapido", 70, 80},
        {"MAIN_LINES", "66", 1, false, true, "Windows", 66, 80},
        {"MAIN_LINES", "abc", 1, false, true, "Windows", 70, 80},
        {"MAIN_LINES", "0", 1, false, true, "Windows", 70, 80},
        {"MAIN_LINES", "256", 1, false, true, "Windows", 70, 80},
        {"MAIN_LINES", "255", 1, false, true, "Windows", 255, 80},
        {"MAIN_COLUMNS", "136", 1, false, true, "Windows", 70, 136},
        {"MAIN_COLUMNS", "abc", 1, false, true, "Windows", 70, 80},
        {"MAIN_COLUMNS", "300", 1, false, true, "Windows", 70, 80},
        // setting keys are compared exactly; other "MAIN_" keys are ignored
        {"main_lines", "66", 1, false, true, "Windows", 70, 80},
        {"MAIN_OTRO", "T", 1, false, true, "Windows", 70, 80},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A kind of its own for each case, K1, K2 and so on. The table is not emptied between
        // cases and a load reads by kind, so a shared kind would mix in the settings of earlier
        // cases.
        const QString kind = QStringLiteral("K%1").arg(++n);
        Row(kind, QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        TComprobantePrueba voucher(1, kind);
        ASSERT_TRUE(voucher.LoadDesign());
        EXPECT_EQ(voucher.Copies, c.copies);
        EXPECT_EQ(voucher.UsePrinterCopies, c.useCopies);
        EXPECT_EQ(voucher.ShowDialog, c.dialog);
        EXPECT_EQ(voucher.PrintMode, QString::fromLatin1(c.mode));
        EXPECT_EQ(voucher.Lines(), c.lines);
        EXPECT_EQ(voucher.Columns(), c.columns);
        // Setting rows, including the unknown "MAIN_OTRO" and the lower-case key, must not turn
        // into items: the seven of the catalogue remain.
        EXPECT_EQ(voucher.ItemCount(), 7);
    }
}

TEST_F(ComprobanteStorage, RowsMergeIntoTheCatalogueAndMakeTheFreeItems) {
    const QString kind = QStringLiteral("RECDESUELDO");
    // The text starts with the letter of the item kind, then an optional Visible, then NAME=value
    // parts whose first letter gives the type: X=I10 is the integer 10, D=BT is true, TEXT=SHola
    // is the string "Hola". The key is in lower case here to show that it still finds
    // EMPRESA_NOMBRE.
    Row(kind, "empresa_nombre", "A;Visible;X=I10;Y=I5;W=I40;A=I0;FONT=FN;");
    Row(kind, "TOTAL_NETO", "A;X=I60;Y=I40;");  // placed, hidden
    Row(kind, "COL_CODIGO", "D;Visible;I=I0;W=I6;PARENT=SOTRA;");
    // A variable can only come from the catalogue, so an undeclared key of kind A is dropped.
    // TEXTO_1 and CAJA_1 below have no declaration either, but their kinds E and G are free items
    // that the row itself creates.
    Row(kind, "NO_DECLARADA", "A;Visible;X=I1;");
    Row(kind, "TEXTO_1", "E;Visible;X=I2;Y=I3;W=I20;A=I0;FONT=F;TEXT=SHola;", "A", "FREEROWUUID00000000001");
    Row(kind, "CAJA_1", "G;X1=I1;X2=I9;Y1=I1;Y2=I4;D=BT;", "A", "FREEROWUUID00000000002");
    Row(kind, "VACIA", "");
    Row(kind, "RARA", "Z;Visible;");
    // Left out because of its state D. The next row is left out because it belongs to another
    // kind.
    Row(kind, "BORRADA", "E;Visible;TEXT=Sno;", "D");
    Row(QStringLiteral("OTRO"), "TEXTO_2", "E;Visible;TEXT=Sno;");
    // two rows of one key: the last read gives the values, either shows the item
    Row(kind, "EMPLEADO_LEGAJO", "A;Visible;X=I1;Y=I1;");
    Row(kind, "EMPLEADO_LEGAJO", "A;X=I2;");

    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    const TComprobanteItem* nombre = voucher.FindItem("EMPRESA_NOMBRE");
    ASSERT_NE(nombre, nullptr);
    EXPECT_TRUE(nombre->Visible);
    // Encoding gives back the stored text character for character, with the property order
    // unchanged.
    EXPECT_EQ(nombre->EncodeProperties(), QStringLiteral("A;Visible;X=I10;Y=I5;W=I40;A=I0;FONT=FN;"));
    // An item of the catalogue does not take the UUID of its row. Free items do, since that UUID
    // is what a later save needs to mark their row as deleted.
    EXPECT_TRUE(nombre->RowUuid.isEmpty());
    EXPECT_FALSE(voucher.FindItem("TOTAL_NETO")->Visible);
    EXPECT_EQ(voucher.FindItem("TOTAL_NETO")->IntProperty("X"), 60);
    EXPECT_EQ(voucher.FindItem("COL_CODIGO")->GetProperty("PARENT").AsString(), QStringLiteral("OTRA"));
    const TComprobanteItem* legajo = voucher.FindItem("EMPLEADO_LEGAJO");
    EXPECT_TRUE(legajo->Visible);
    // The load's query has no ORDER BY, so either row may be read last and both values of X are
    // right. Y is 1 in both orders, because the row without a Y leaves the one already merged.
    EXPECT_EQ(legajo->IntProperty("X") == 2 || legajo->IntProperty("X") == 1, true);
    EXPECT_EQ(legajo->IntProperty("Y"), 1);
    // the catalogue, then the free items of the live rows
    ASSERT_EQ(voucher.ItemCount(), 9);
    EXPECT_EQ(voucher.FindItem("NO_DECLARADA"), nullptr);
    EXPECT_EQ(voucher.FindItem("BORRADA"), nullptr);
    EXPECT_EQ(voucher.FindItem("TEXTO_2"), nullptr);
    const TComprobanteItem* texto = voucher.FindItem("texto_1");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->Kind(), tiText);
    EXPECT_TRUE(texto->Visible);
    EXPECT_EQ(texto->GetProperty("TEXT").AsString(), QStringLiteral("Hola"));
    EXPECT_EQ(texto->RowUuid, QStringLiteral("FREEROWUUID00000000001"));
    // The caption is not part of the stored text, so a free item read from a row has none.
    EXPECT_TRUE(texto->Caption.isEmpty());
    const TComprobanteItem* caja = voucher.FindItem("CAJA_1");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->Kind(), tiBox);
    // The row has no Visible part, and absence means hidden.
    EXPECT_FALSE(caja->Visible);
    EXPECT_TRUE(caja->GetProperty("D").AsBoolean());
    EXPECT_EQ(caja->RowUuid, QStringLiteral("FREEROWUUID00000000002"));

    // the designer's reload: cleared, declared again, loaded again
    voucher.ClearItems();
    EXPECT_EQ(voucher.ItemCount(), 7);
    // The constructor declared the catalogue once and ClearItems did it again. DefineItems raises
    // the counter only when it finds the voucher empty, so 2 also proves that the items were gone
    // by then.
    EXPECT_EQ(voucher.defined, 2);
    EXPECT_FALSE(voucher.FindItem("EMPRESA_NOMBRE")->Visible);
    ASSERT_TRUE(voucher.LoadDesign());
    EXPECT_EQ(voucher.ItemCount(), 9);
}

// Follows one layout through a full cycle: save into an empty table, load into a second voucher,
// change one property and save from that second voucher. The first save must insert each row and
// the second must update each of them, which shows that rows are matched by key and not by the
// voucher object that wrote them.
TEST_F(ComprobanteStorage, ASavedLayoutComesBackAndASecondSaveInsertsNothing) {
    // A fixed time lets the change stamp be compared exactly in SQL below.
    TClock::SetFixed(EncodeDate(2026, 5, 14) + EncodeTime(10, 30, 0));
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    TComprobanteItem* nombre = voucher.FindItem("EMPRESA_NOMBRE");
    nombre->Visible = true;
    nombre->SetPropertyValue("X", TValue(qint64(12)));
    nombre->SetPropertyValue("FONT", TValue(QStringLiteral("CN")));
    TComprobanteItem* texto = voucher.AddItem(tiTextMemo, "TEXTO_LARGO", TAlignment::Left, 60, QString());
    texto->Visible = true;
    // a free text of 150 characters, which a cut at 100 used to lose
    const QString largo = QString(70, u'a') + u'|' + QString(79, u'b');
    // 70 + 1 + 79 = 150 characters, with a '|' at the place where the two runs meet, so a lost or
    // altered separator shows as well as a cut.
    texto->SetPropertyValue("TEXT", TValue(largo));
    voucher.AddItem(tiHorizLine, "LINEA_1", TAlignment::Left, 0, QString())->Visible = true;
    voucher.Copies = 2;
    voucher.ShowDialog = false;
    voucher.UsePrinterCopies = true;
    // An empty mode is stored as a row with empty text. Without that row the next load would fall
    // back to "Windows".
    voucher.PrintMode = QString();
    ASSERT_TRUE(voucher.SetLines(66));
    ASSERT_TRUE(voucher.SetColumns(136));

    std::vector<TComprobanteDesignRow> rows;
    // Drops the statements of the load, so the counts below belong to the save alone.
    db.ForgetStatements();
    ASSERT_TRUE(voucher.SaveDesign(rows, {}));
    // Items come first, in voucher order, then the six settings: 7 declared + 2 added + 6 = 15
    // rows. The indexes used below depend on it, with rows[9] as MAIN_COPIES. Hidden items are
    // saved too.
    EXPECT_EQ(Keys(rows), QStringList({"EMPRESA_NOMBRE", "EMPLEADO_LEGAJO", "TOTAL_NETO", "OBSERVACIONES", "CONCEPTOS",
                                       "COL_CODIGO", "COL_CONCEPTOS", "TEXTO_LARGO", "LINEA_1", "MAIN_COPIES",
                                       "MAIN_USE_COPIES", "MAIN_DIALOG", "MAIN_MODE", "MAIN_LINES", "MAIN_COLUMNS"}));
    for (const auto& r : rows) {
        // A UUID in a returned row means that the save inserted it. After the second save, where
        // each row is an update, the same field is empty.
        EXPECT_EQ(r.Uuid.size(), 22);
        EXPECT_TRUE(r.DynamicUuid.isEmpty());
    }
    EXPECT_EQ(rows[9].ItemProperties, QStringLiteral("2"));
    EXPECT_EQ(rows[10].ItemProperties, QStringLiteral("T"));
    EXPECT_EQ(rows[11].ItemProperties, QStringLiteral("F"));
    EXPECT_EQ(rows[12].ItemProperties, QString());
    EXPECT_EQ(db.StatementsStartingWith("INSERT").size(), 15);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 15);
    // the rows carry the session and the time like every other change
    EXPECT_EQ(
        db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE ULTIMO_CAMBIO_SESION = 'SESIONSESIONSESIONSES1' "
                 "AND ULTIMO_CAMBIO_FECHA = '2026-05-14 10:30:00' AND ESTADO = 'A'"),
        15);

    TComprobantePrueba back(1);
    ASSERT_TRUE(back.LoadDesign());
    EXPECT_EQ(back.Copies, 2);
    EXPECT_FALSE(back.ShowDialog);
    EXPECT_TRUE(back.UsePrinterCopies);
    EXPECT_EQ(back.PrintMode, QString());
    EXPECT_EQ(back.Lines(), 66);
    EXPECT_EQ(back.Columns(), 136);
    ASSERT_EQ(back.ItemCount(), voucher.ItemCount());
    for (int i = 0; i < voucher.ItemCount(); ++i) {
        SCOPED_TRACE(voucher.GetItem(i)->Key().toStdString());
        // Comparing the encoded text covers kind, visibility and each stored property at once. It
        // goes by position, so the free items must also come back in the order they were added.
        EXPECT_EQ(back.GetItem(i)->EncodeProperties(), voucher.GetItem(i)->EncodeProperties());
    }
    EXPECT_EQ(back.FindItem("TEXTO_LARGO")->GetProperty("TEXT").AsString(), largo);

    // the second save finds every key and updates it
    TClock::SetFixed(EncodeDate(2026, 5, 15));
    back.FindItem("LINEA_1")->SetPropertyValue("Y", TValue(qint64(9)));
    db.ForgetStatements();
    ASSERT_TRUE(back.SaveDesign(rows, {}));
    EXPECT_TRUE(db.StatementsStartingWith("INSERT").isEmpty());
    EXPECT_EQ(db.StatementsStartingWith("UPDATE").size(), 15);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 15);
    // The new Y shows beside unchanged neighbours: the whole property text is rewritten, not just
    // the part that changed.
    EXPECT_EQ(db.Scalar("SELECT ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE ITEM_KEY = 'LINEA_1'"),
              QStringLiteral("I;Visible;X1=I0;X2=I0;Y=I9;D=BF;"));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE ULTIMO_CAMBIO_FECHA = '2026-05-15'"), 15);
    for (const auto& r : rows) EXPECT_TRUE(r.Uuid.isEmpty()) << r.ItemKey.toStdString();
    TClock::Reset();
}

// Deleting is done in two steps. DeleteItem takes the item out of the voucher, while the stored
// row changes only when its UUID is passed to SaveDesign, which sets ESTADO to D and keeps the
// row.
TEST_F(ComprobanteStorage, DeletedRowsAreMarkedAndNeverComeBack) {
    Row("RECDESUELDO", "TEXTO_1", "E;Visible;X=I2;TEXT=Sa;", "A", "FREEROWUUID00000000001");
    Row("RECDESUELDO", "TEXTO_2", "E;Visible;X=I3;TEXT=Sb;", "A", "FREEROWUUID00000000002");
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    TComprobanteItem* gone = voucher.FindItem("TEXTO_1");
    ASSERT_NE(gone, nullptr);
    // Copied out before DeleteItem, because the UUID is read through the item and the item leaves
    // the voucher there.
    const QStringList deleted = {gone->RowUuid, QString(), QStringLiteral("   ")};  // never-saved items give no UUID
    voucher.DeleteItem(gone);
    EXPECT_EQ(voucher.FindItem("TEXTO_1"), nullptr);
    std::vector<TComprobanteDesignRow> rows;
    ASSERT_TRUE(voucher.SaveDesign(rows, deleted));
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM COMPROBANTES_DISENIO WHERE UUID = 'FREEROWUUID00000000001'"), "D");
    EXPECT_EQ(db.Scalar("SELECT ULTIMO_CAMBIO_SESION FROM COMPROBANTES_DISENIO WHERE UUID = 'FREEROWUUID00000000001'"),
              "SESIONSESIONSESIONSES1");
    // The other free item is still in the voucher and not in the list, so its row stays live.
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM COMPROBANTES_DISENIO WHERE UUID = 'FREEROWUUID00000000002'"), "A");
    // saving again with the same list changes nothing more
    ASSERT_TRUE(voucher.SaveDesign(rows, deleted));
    TComprobantePrueba back(1);
    ASSERT_TRUE(back.LoadDesign());
    EXPECT_EQ(back.FindItem("TEXTO_1"), nullptr);
    EXPECT_NE(back.FindItem("TEXTO_2"), nullptr);
    // Still one row after two saves: it was neither removed from the table nor inserted again
    // under the same key.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE ITEM_KEY = 'TEXTO_1'"), 1);
}

// Each case spoils one thing and expects one message and no write at all, so the checks have to
// run over the whole layout before the first statement. The message names an item by its caption,
// as with "Leyenda", and by its key when the caption is empty.
TEST_F(ComprobanteStorage, ALayoutThatWouldNotLoadBackIsRefusedWhole) {
    struct Case {
        const char* name;
        std::function<void(TComprobante&)> change;
        const char* message;
    };
    // The 207 of the first case: "E;X=I0;Y=I0;W=I20;A=I0;FONT=F;TEXT=S" is 36 characters, the
    // closing ';' makes 37, and 37 + 170 = 207. The limit applies to the whole encoded text and
    // not to the TEXT value alone.
    const std::vector<Case> cases = {
        {"a text over 200 characters",
         [](TComprobante& v) {
             v.AddItem(tiText, "TEXTO_1", TAlignment::Left, 20, "Leyenda")
                 ->SetPropertyValue("TEXT", TValue(QString(170, u'x')));
         },
         "No se puede guardar el diseño del comprobante: las propiedades de \"Leyenda\" ocupan 207 caracteres y caben 200."},
        {"a text holding ';'",
         [](TComprobante& v) {
             v.AddItem(tiTextMemo, "TEXTO_2", TAlignment::Left, 20, QString())
                 ->SetPropertyValue("TEXT", TValue(QStringLiteral("a;b")));
         },
         "No se puede guardar el diseño del comprobante: el valor TEXT de \"TEXTO_2\" tiene el carácter ';', que el diseño "
         "no puede guardar."},
        {"a character the database lacks",
         [](TComprobante& v) {
             v.AddItem(tiText, "TEXTO_3", TAlignment::Left, 20, QString())
                 ->SetPropertyValue("TEXT", TValue(QStringLiteral("5 €")));
         },
         "No se puede guardar el diseño del comprobante: \"TEXTO_3\" tiene caracteres que la base de datos no admite (€)."},
        {"a layout never loaded has no lines", [](TComprobante&) {},
         "No se puede guardar el diseño del comprobante: las líneas y las columnas de la página deben ser de 1 a 255."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors pile up in the recorder, and the comparison below expects a list with just this
        // case's message.
        shell.Clear();
        TComprobantePrueba voucher(1);
        // Lines and columns stay 0 until a load or a setter gives them a value. Loading here would
        // bring in 70 and 80, and this case would no longer be refused.
        if (std::string(c.name) != "a layout never loaded has no lines") {
            ASSERT_TRUE(voucher.LoadDesign());
        }
        c.change(voucher);
        std::vector<TComprobanteDesignRow> rows;
        db.ForgetStatements();
        // The UUID to delete is there to show that a refused save does not mark deletions either.
        // Without it, the check for no writes would say nothing about them.
        EXPECT_FALSE(voucher.SaveDesign(rows, {QStringLiteral("CUALQUIERA000000000001")}));
        EXPECT_EQ(shell.Errors(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(db.Writes().isEmpty());
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 0);
    }
    // exactly 200 characters is stored and comes back whole
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    voucher.AddItem(tiText, "TEXTO_1", TAlignment::Left, 20, QString())
        ->SetPropertyValue("TEXT", TValue(QString(163, u'x')));
    // 37 characters of fixed text + 163 = 200, the last size accepted. Asserted first, so a change
    // in the encoding cannot quietly move the test off the limit.
    ASSERT_EQ(voucher.FindItem("TEXTO_1")->EncodeProperties().size(), 200);
    std::vector<TComprobanteDesignRow> rows;
    ASSERT_TRUE(voucher.SaveDesign(rows, {}));
    TComprobantePrueba back(1);
    ASSERT_TRUE(back.LoadDesign());
    EXPECT_EQ(back.FindItem("TEXTO_1")->GetProperty("TEXT").AsString(), QString(163, u'x'));
}

TEST_F(ComprobanteStorage, LinesAndColumnsOutsideOneTo255AreRefused) {
    TComprobantePrueba voucher(1);
    for (int bad : {0, -1, 256, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(voucher.SetLines(bad));
        EXPECT_FALSE(voucher.SetColumns(bad));
    }
    // The voucher was not loaded, so 0 is its starting value: a refused call leaves what was there
    // and does not clamp 256 to 255.
    EXPECT_EQ(voucher.Lines(), 0);
    EXPECT_TRUE(voucher.SetLines(255));
    EXPECT_TRUE(voucher.SetColumns(1));
    EXPECT_EQ(voucher.Lines(), 255);
    EXPECT_EQ(voucher.Columns(), 1);
}

// The save has to be one transaction. The trigger lets the first four rows through and rejects the
// fifth, so changes already sent must be undone together with the deletion.
TEST_F(ComprobanteStorage, AStatementThatFailsLeavesTheStoredLayoutAsItWas) {
    Row("RECDESUELDO", "TEXTO_1", "E;Visible;X=I2;TEXT=Sa;", "A", "FREEROWUUID00000000001");
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    std::vector<TComprobanteDesignRow> rows;
    ASSERT_TRUE(voucher.SaveDesign(rows, {}));
    const QStringList before = Stored("RECDESUELDO");
    // 7 declared items + TEXTO_1 + 6 settings.
    ASSERT_EQ(before.size(), 14);
    // the fifth row of the next save fails
    db.Exec("CREATE EXCEPTION E_QUINTA_FILA 'quinta fila rechazada'");
    // Fires on insert and on update. CONCEPTOS is already stored, so the failing statement of the
    // next save is an update.
    db.Exec(
        "CREATE TRIGGER T_QUINTA_FILA FOR COMPROBANTES_DISENIO BEFORE INSERT OR UPDATE AS BEGIN "
        "IF (NEW.ITEM_KEY = 'CONCEPTOS') THEN EXCEPTION E_QUINTA_FILA; END");

    TComprobantePrueba edited(1);
    ASSERT_TRUE(edited.LoadDesign());
    // EMPRESA_NOMBRE is the first item, so this change is sent before the failure and would stay
    // in the table if the save were not rolled back.
    edited.FindItem("EMPRESA_NOMBRE")->Visible = true;
    edited.FindItem("EMPRESA_NOMBRE")->SetPropertyValue("Y", TValue(qint64(7)));
    TComprobanteItem* gone = edited.FindItem("TEXTO_1");
    const QString goneRow = gone->RowUuid;
    edited.DeleteItem(gone);
    edited.AddItem(tiBox, "CAJA_NUEVA", TAlignment::Left, 0, QString())->Visible = true;
    // Guards the setup: if the catalogue order changed, the failure would come at another row and
    // fewer changes might be waiting to be undone.
    ASSERT_EQ(edited.GetItem(4)->Key(), QStringLiteral("CONCEPTOS"));
    shell.Clear();
    EXPECT_FALSE(edited.SaveDesign(rows, {goneRow}));
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors().first().startsWith(
        "Ha ocurrido un problema en el acceso a la base de datos.\rPor favor avise a la gente de sistemas que ha aparecido "
        "este error.\rError:"));
    EXPECT_TRUE(shell.Errors().first().contains("quinta fila rechazada"));
    // Compares keys, properties and states. TEXTO_1 must still be live and CAJA_NUEVA must not
    // appear.
    EXPECT_EQ(Stored("RECDESUELDO"), before);
    // No UUID may be handed back for a row that is not in the table after the rollback.
    for (const auto& r : rows) EXPECT_TRUE(r.Uuid.isEmpty());
}

// The window here holds an uncommitted insert of the kind that the voucher loads. Reading through
// the window's transaction would show the row, and ending that transaction would settle the
// window's work for it, so the test checks both.
TEST_F(ComprobanteStorage, ALoadLeavesAnotherWindowsPendingWorkAlone) {
    TSystemData* window = db.Manager().AcquireData(0);
    window->StartTransaction();
    // The count is the index of the next free data set, so the insert does not take over one that
    // the window already uses.
    const int n = window->DataSetCount();
    window->ExecDts(n,
                    "INSERT INTO COMPROBANTES_DISENIO (UUID, RECEIPT_KIND_UUID, ITEM_KEY, ITEM_PROPERTIES, ESTADO) "
                    "VALUES ('PENDIENTE0000000000001', 'RECDESUELDO', 'TEXTO_9', 'E;Visible;TEXT=Sx;', 'A')");
    ASSERT_FALSE(window->Failed(n));
    TComprobantePrueba voucher(1);
    ASSERT_TRUE(voucher.LoadDesign());
    // not seen: it is not committed
    EXPECT_EQ(voucher.FindItem("TEXTO_9"), nullptr);
    // Still open after the load, so the load neither committed nor rolled back work that is not
    // its own.
    EXPECT_TRUE(window->InTransaction());
    ASSERT_TRUE(window->Commit());
    db.Manager().ReleaseData(window);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE UUID = 'PENDIENTE0000000000001'"), 1);
    // and a load with nothing pending starts no shared transaction
    TSystemData* other = db.Manager().AcquireData(0);
    TComprobantePrueba again(1);
    ASSERT_TRUE(again.LoadDesign());
    // The same row is found now that it is committed, so its absence before came from the open
    // transaction and not from the row itself.
    EXPECT_NE(again.FindItem("TEXTO_9"), nullptr);
    EXPECT_FALSE(other->InTransaction());
    db.Manager().ReleaseData(other);
}

TEST_F(ComprobanteStorage, FindItemIgnoresLetterCaseAndGivesTheFirst) {
    TComprobantePrueba voucher(1);
    EXPECT_EQ(voucher.FindItem("empresa_nombre"), voucher.GetItem(0));
    EXPECT_EQ(voucher.FindItem("Total_Neto"), voucher.GetItem(2));
    EXPECT_EQ(voucher.FindItem("NADA"), nullptr);
    // Valid positions are 0 to 6. One past the end and a negative index give null.
    EXPECT_EQ(voucher.GetItem(7), nullptr);
    EXPECT_EQ(voucher.GetItem(-1), nullptr);
    // AddItem accepts a key that is already taken, even in another letter case. The earlier item
    // hides the new one until it is deleted.
    TComprobanteItem* second = voucher.AddItem(tiText, "empresa_NOMBRE", TAlignment::Left, 20, QString());
    EXPECT_EQ(voucher.FindItem("empresa_NOMBRE"), voucher.GetItem(0));
    voucher.DeleteItem(voucher.GetItem(0));
    EXPECT_EQ(voucher.FindItem("EMPRESA_NOMBRE"), second);
    // The next three calls use a kind that the method does not take: a column needs
    // AddDetailColumn, 9 is no kind it accepts, and AddDetailColumn refuses a variable. Each
    // returns null and adds nothing, so the count is 7 + 1 added - 1 deleted = 7.
    EXPECT_EQ(voucher.AddItem(tiDetailColumn, "X", TAlignment::Left, 1, QString()), nullptr);
    EXPECT_EQ(voucher.AddItem(9, "X", TAlignment::Left, 1, QString()), nullptr);
    EXPECT_EQ(voucher.AddDetailColumn(tiVariable, "X", TAlignment::Left, 1, "CONCEPTOS", QString()), nullptr);
    EXPECT_EQ(voucher.ItemCount(), 7);
    // a multi-line item made by AddItem has one line
    EXPECT_EQ(voucher.AddItem(tiVariableMemo, "M", TAlignment::Left, 30, QString())->EncodeProperties(),
              QStringLiteral("B;X1=I0;X2=I30;Y1=I0;Y2=I1;FONT=F;"));
    // AddVariableMemo takes the height before the width: 10 becomes Y2 and 50 becomes X2.
    EXPECT_EQ(voucher.AddVariableMemo("M2", QString(), 10, 50)->EncodeProperties(),
              QStringLiteral("B;X1=I0;X2=I50;Y1=I0;Y2=I10;FONT=F;"));
}

TEST_F(ComprobanteStorage, TheTableIsMadeAsEveryOtherTableAndHasAnEmptyFrame) {
    auto object = SystemObjectFactory().Create<TComprobantesDisenio>();
    EXPECT_EQ(object->Caption, QStringLiteral("Registro de Diseño de Comprobante"));
    EXPECT_EQ(object->TableName, QStringLiteral("COMPROBANTES_DISENIO"));
    EXPECT_EQ(object->ClassVersion, 1);
    EXPECT_TRUE(object->DisplayFields.isEmpty());
    // Firebird pads the names in its system tables with blanks, hence the TRIM. The part after the
    // colon is the column's domain.
    EXPECT_EQ(
        db.Column("SELECT TRIM(RDB$FIELD_NAME) || ':' || TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS WHERE "
                  "RDB$RELATION_NAME = 'COMPROBANTES_DISENIO' AND RDB$FIELD_NAME IN ('RECEIPT_KIND_UUID', 'ITEM_KEY', "
                  "'ITEM_PROPERTIES', 'ESTADO', 'ULTIMO_CAMBIO_SESION', 'ULTIMO_CAMBIO_FECHA') ORDER BY 1"),
        QStringList({"ESTADO:DM_CHAR", "ITEM_KEY:DM_DESCRIPTION", "ITEM_PROPERTIES:DM_VARCHAR_2000",
                     "RECEIPT_KIND_UUID:DM_UUID", "ULTIMO_CAMBIO_FECHA:DM_DATETIME", "ULTIMO_CAMBIO_SESION:DM_UUID"}));
    // the ascending index on the kind, beside the key's
    EXPECT_TRUE(db.Column("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
                          "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'COMPROBANTES_DISENIO' AND "
                          "COALESCE(I.RDB$INDEX_TYPE, 0) = 0")
                    .contains(QStringLiteral("RECEIPT_KIND_UUID")));
    // Has to come before FindFrameClass, which looks the frame up by its class name.
    RegisterComprobanteFrames();
    // The lookup gives a function that builds the frame for an object. The frame is declared after
    // the object, so it is destroyed first and does not outlive what it was built on.
    std::unique_ptr<QObject> frame(FindFrameClass(QStringLiteral("TComprobantesDisenio_frm"))(object.get()));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("ComprobantesDisenio"));
    EXPECT_EQ(frame->property("size").toSize(), QSize(320, 240));
}

TEST_F(ComprobanteStorage, AFieldOfAnOpenQueryIsPrintedAsText) {
    TComprobantePrueba voucher(1);
    // Set by hand because this test prints from the catalogue alone and loads no layout.
    voucher.Loaded = true;
    voucher.FindItem("TOTAL_NETO")->Visible = true;
    voucher.FindItem("TOTAL_NETO")->SetPropertyValue("X", TValue(qint64(4)));
    TDataScope d(nullptr, 0);
    ASSERT_TRUE(d->OpenDts(0, "SELECT 'uno', CAST(1234.5 AS DOUBLE PRECISION) FROM RDB$DATABASE"));
    // The printer job is shared, so a new document is started to keep writes of earlier tests out
    // of the page read below.
    ComprobantePrinter().NewDocument();
    voucher.PrintFieldVariable("TOTAL_NETO", d->GetDataSet(0), 0);
    voucher.PrintFieldVariable("EMPLEADO_LEGAJO", d->GetDataSet(0), 0);  // hidden
    // TOTAL_NETO is 10 wide and right aligned, so "uno" gets 7 blanks in front. It starts at
    // column 4 from X, on row 0, and the font part is empty. The hidden item writes nothing, not
    // even blanks.
    EXPECT_EQ(PageWrites(), QStringList{"4,0,:       uno"});
}

// Checks that logged statements carry their values in place of parameters, with the quote in
// O'NEIL doubled and times written as month/day/year with milliseconds. It also shows how a save
// works: it looks each key up among the live rows and inserts it when there is none.
TEST_F(ComprobanteStorage, TheSqlLogShowsTheStatementsWithTheirValues) {
    TClock::SetFixed(EncodeDate(2026, 5, 14) + EncodeTime(10, 30, 0));
    // Switched on before the load, because the first expected statement is the load's own query.
    db.EnableSqlLog();
    TComprobantePrueba voucher(1, QStringLiteral("O'NEIL"));
    ASSERT_TRUE(voucher.LoadDesign());
    std::vector<TComprobanteDesignRow> rows;
    // No row has this UUID. The UPDATE is still sent and logged, and matching nothing does not
    // make the save fail.
    ASSERT_TRUE(voucher.SaveDesign(rows, {QStringLiteral("BORRADA00000000000001")}));
    const QString log = db.SqlLogLines().join(u'\n');
    // Each text is searched for anywhere in the log, so the test does not fix the order of the
    // statements.
    for (const QString& shown : {
             QStringLiteral("OpenDts: SELECT UUID, ITEM_KEY, ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE "
                            "RECEIPT_KIND_UUID = 'O''NEIL' AND ESTADO='A' "),
             QStringLiteral(
                 "UPDATE COMPROBANTES_DISENIO SET ESTADO='D', ULTIMO_CAMBIO_SESION='SESIONSESIONSESIONSES1', "
                 "ULTIMO_CAMBIO_FECHA='05/14/2026 10:30:00.000' WHERE UUID = 'BORRADA00000000000001'"),
             QStringLiteral("OpenDts: SELECT UUID FROM COMPROBANTES_DISENIO WHERE RECEIPT_KIND_UUID = 'O''NEIL' AND "
                            "ITEM_KEY = 'MAIN_COPIES' AND ESTADO='A' "),
             QStringLiteral("'O''NEIL','MAIN_COPIES','1','A','SESIONSESIONSESIONSES1','05/14/2026 10:30:00.000')"),
         }) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(log.contains(shown)) << log.toStdString();
    }
    TClock::Reset();
}
