// ctest-labels: data
// Lists in edit frames against a fresh database: the grid of an embedded list, editing
// an item on a copy, viewing, deleting, mass load, the linked list's lookup and check
// marks (all, none, invert), the export in every format read back, and the printout.
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include "BindingModel.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/ListItemEditing.h"
#include "Framework/Ui/PrintPreview.h"
#include "Platform/Report/Report.h"
#include <QComboBox>
#include <QFontMetricsF>
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "ItemWindowsFake.h"
#include "Platform/Export/ExportReaders.h"
#include "Platform/Export/ListPrintLayout.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Each identifier here is 22 characters long. Keep a new one at that length: several cases compare
// Uuid with these constants untrimmed, and the SQL reads that join a UUID with ':' would show any
// padding.
const QString kPersona = QStringLiteral("PERSONA-JUAN-PEREZ-001");
const QString kAna = QStringLiteral("FAMILIAR-ANA-000000001");
const QString kLuis = QStringLiteral("FAMILIAR-LUIS-00000002");
const QString kD1 = QStringLiteral("DEDUCCION-UNO-00000001");
const QString kD2 = QStringLiteral("DEDUCCION-DOS-00000002");
const QString kD3 = QStringLiteral("DEDUCCION-TRES-0000003");

// Takes its own copy, so callers can pass a literal list. By these names kD2 (DOS) sorts before
// kD3 (TRES) and kD1 (UNO), which is also the order that the ORDER BY DEDUCCION query returns.
QStringList Sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

// A click on the check mark of a check-list line, as the operator does.
void ClickCheckMark(TjvObjectList* list, int index) {
    QListWidget* check = list->CheckList();
    QApplication::processEvents();  // the lines are laid out
    QStyleOptionViewItem opt;
    // The option is filled by hand with only what the style needs to place the mark: the line's
    // rectangle and the flag saying that it has a check indicator. Without that flag the style may
    // give no rectangle for the mark.
    opt.rect = check->visualItemRect(check->item(index));
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect mark = check->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, check);
    // visualItemRect answers in viewport coordinates and the mark is computed inside that
    // rectangle, so the click goes to the viewport and not to the list widget itself.
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, mark.center());
}

// Looks the control up by its object name in the frame built by frameMaker. An unknown name gives
// null and the callers use the result directly, so a name used in a script must be one that the
// frame maker sets.
TsoString* Field(TSystemObject* o, const char* name) {
    return o->Frame()->findChild<TsoString*>(QString::fromLatin1(name));
}

// Every case runs three times: with the test's scripted item windows, and with the
// record windows the shell installs and the framework's own dialogs, both driven
// through their buttons.
class ListEditing : public TBindingDatabaseTest, public ::testing::WithParamInterface<TItemWindowsUnder> {
protected:
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        // The three deductions go in before the person, who links to the first of them further
        // down.
        Insert<TbDeduccion>(kD1, {{"DESCRIPCION", TValue("Seguro")}, {"IMPORTE", TValue(100.0)}});
        Insert<TbDeduccion>(kD2, {{"DESCRIPCION", TValue("Cuota sindical")}, {"IMPORTE", TValue(250.5)}});
        Insert<TbDeduccion>(kD3, {{"DESCRIPCION", TValue("Préstamo")}, {"IMPORTE", TValue(1000.0)}});
        // This object lives only during SetUp. ShowPersona later reads the person from the
        // database, so the cases work on stored data and not on what was assigned here.
        auto p = SystemObjectFactory().Create<TbPersona>();
        p->InitNewObject();
        p->Uuid = kPersona;
        p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Juan Pérez"));
        // The order of this list matters: Ana becomes grid row 1 with ORDEN 1 and Luis row 2 with
        // ORDEN 2, and nearly every case picks its item by row number.
        for (const auto& [uuid, name, cuota] : {std::tuple{kAna, "Ana", 10.5}, std::tuple{kLuis, "Luis", 1234.0}}) {
            TSystemObject* f = p->Familiares()->AddNew();
            f->Uuid = uuid;
            f->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(name));
            f->BasicProperty(QStringLiteral("CUOTA"))->SetAsFloat(cuota);
        }
        // Only kD1 is linked, which leaves kD2 and kD3 as candidates for the lookup and the check
        // list.
        p->Deducciones()->AddByUuid(kD1);
        // A fatal failure here keeps the test body from running, so no case goes on with a person
        // that was not stored.
        ASSERT_TRUE(p->SaveObject());
        // Controls are tied to properties by object name, "edt" followed by the property's name.
        // PARENTESCO gets a code control, while the back link PERSONA gets a plain text one, which
        // is why Field can find it.
        TbFamiliar::frameMaker = [](TSystemObject*) {
            auto* frame = new QWidget;
            auto* name = new TsoString(frame);
            name->setObjectName(QStringLiteral("edtNOMBRE"));
            auto* kin = new TsoStringCode(frame);
            kin->setObjectName(QStringLiteral("edtPARENTESCO"));
            auto* back = new TsoString(frame);
            back->setObjectName(QStringLiteral("edtPERSONA"));
            return frame;
        };
    }
    void TearDown() override {
        // The person goes first, while the database of the base fixture is still there. The two
        // handlers are cleared because the lambdas set by the cases refer to local variables of a
        // test body that has already ended.
        persona.reset();
        SetExportChooser(nullptr);
        SetListPrintHandler(nullptr);
        TBindingDatabaseTest::TearDown();
    }

    // The person read again and shown with its two list controls.
    void ShowPersona(quint8 mode = wmEdit, TjvObjectListStyle deductions = osLinked) {
        // The maker runs inside GetFrame and fills the fixture's two list pointers, which are null
        // until then, so a case has to call ShowPersona before it touches either list. The frame
        // is the parent of both controls and deletes them with itself.
        TbPersona::frameMaker = [this, deductions](TSystemObject*) {
            auto* frame = new THostWindow;
            familiares = new TsoEmbededList(frame);
            familiares->setObjectName(QStringLiteral("edtFAMILIARES"));
            familiares->setGeometry(0, 0, 600, 200);
            deducciones = new TjvObjectList(frame);
            deducciones->setObjectName(QStringLiteral("edtDEDUCCIONES"));
            deducciones->SetStyle(deductions);
            deducciones->setGeometry(0, 210, 600, 200);
            return frame;
        };
        persona = SystemObjectFactory().Create<TbPersona>(nullptr, kPersona);
        // The mode is set before the frame is made and the data shown, so both steps already run
        // with it. A view-only check list, for example, ends up with other lines than one in edit
        // mode.
        persona->WindowMode = mode;
        static_cast<THostWindow*>(persona->GetFrame())->ShowActive();
        ShowData(*persona);
    }

    // Names come in list order, not sorted, so comparing them also checks the position of each
    // item.
    QStringList FamilyNames() {
        QStringList names;
        for (int i = 0; i < persona->Familiares()->GetCount(); ++i)
            names << persona->Familiares()->GetItem(i)->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString();
        return names;
    }
    // Reads the person's own list and sorts the result, so the cases compare which deductions are
    // linked and not their order.
    QStringList DeductionUuids() {
        QStringList uuids;
        for (int i = 0; i < persona->Deducciones()->GetCount(); ++i)
            uuids << persona->Deducciones()->GetItem(i)->Uuid.trimmed();
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    // Reads the marks on the control, where DeductionUuids reads the object. Cases compare both
    // with the same expected list to show that screen and data agree.
    QStringList CheckedUuids() {
        QStringList uuids;
        for (int i = 0; i < deducciones->CheckList()->count(); ++i)
            if (deducciones->IsChecked(i)) uuids << deducciones->CheckItemUuid(i).trimmed();
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    void Click(TjvObjectList* list, TObjectListButton button) {
        // Qt ignores click() on a disabled button, so without this check a command that was
        // switched off would look like one that did nothing. The assertion leaves only this
        // helper: the calling test carries on after the failure.
        ASSERT_TRUE(list->Button(button)->isEnabled()) << int(button);
        list->Button(button)->click();
    }

    std::unique_ptr<TbPersona> persona;
    TsoEmbededList* familiares = nullptr;
    TjvObjectList* deducciones = nullptr;
    // Stands in for the operator in each item window: it runs the case's script and records the
    // kinds, captions and refused saves. A script returns 1 to accept and 0 to cancel, and stays
    // in place for later windows until the case sets another.
    TScriptedItemWindows windows{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(ItemWindows, ListEditing,
                         ::testing::Values(TItemWindowsUnder::Scripted, TItemWindowsUnder::RecordWindows,
                                           TItemWindowsUnder::Dialogs),
                         ItemWindowsName);

TEST_P(ListEditing, TheEmbeddedGridShowsTheItemsUnderCapitalCaptions) {
    ShowPersona();
    ASSERT_EQ(familiares->Style(), osEmbeded);
    EXPECT_EQ(familiares->Caption(), QStringLiteral("FAMILIARES"));
    // the back link is hidden; ESTADO is not shown in grids
    ASSERT_EQ(familiares->ColCount(), 4);
    QStringList headers, first, second;
    for (int c = 0; c < 4; ++c) {
        // Cell takes the column first and then the row. Row 0 holds the captions, so the items
        // start at row 1.
        headers << familiares->Cell(c, 0);
        first << familiares->Cell(c, 1);
        second << familiares->Cell(c, 2);
    }
    EXPECT_EQ(headers, QStringList({"NOMBRE", "PARENTESCO", "CUOTA", "ORDEN"}));
    // PARENTESCO was never assigned in SetUp, so "Hijo" is the value a new item starts with. The
    // amount 10.5 is shown with a decimal comma and two places, and 1234.0 below also gets a dot
    // for the thousands.
    EXPECT_EQ(first, QStringList({"Ana", "Hijo", "10,50", "1"}));
    EXPECT_EQ(second, QStringList({"Luis", "Hijo", "1.234,00", "2"}));
    // Two items plus the caption row.
    EXPECT_EQ(familiares->RowCount(), 3);
    // the row's UUID after the columns, then the references' UUIDs
    EXPECT_EQ(familiares->UuidCol(), 4);
    EXPECT_EQ(familiares->Cell(4, 1).trimmed(), kAna);
    EXPECT_EQ(familiares->Cell(5, 1).trimmed(), kPersona);
    EXPECT_TRUE(familiares->CanChangeOrder());
    EXPECT_TRUE(familiares->Button(olbEdit)->isEnabled());
    // the linked list in its grid style
    EXPECT_EQ(deducciones->Style(), osLinked);
    EXPECT_EQ(deducciones->Cell(0, 1), QStringLiteral("Seguro"));
    EXPECT_FALSE(deducciones->Button(olbEdit)->isEnabled());
    SavePicture(static_cast<QWidget*>(persona->Frame()), QStringLiteral("list_editing_frame"));
}

TEST(ListColumnWidths, ByKind) {
    // This case does not use the fixture, so it registers the model itself before creating an
    // object. It needs neither stored rows nor a frame, as the widths come from the properties
    // alone.
    RegisterBindingModel();
    auto f = SystemObjectFactory().Create<TbFamiliar>();
    EXPECT_EQ(ListColumnWidth(*f->PropertyByName(QStringLiteral("NOMBRE"))), 300);     // 50 characters × 6
    EXPECT_EQ(ListColumnWidth(*f->PropertyByName(QStringLiteral("PARENTESCO"))), 49);  // "Cónyuge" × 7
    EXPECT_EQ(ListColumnWidth(*f->PropertyByName(QStringLiteral("CUOTA"))), 60);
    EXPECT_EQ(ListColumnWidth(*f->PropertyByName(QStringLiteral("PERSONA"))), 200);
}

TEST_P(ListEditing, EditingWorksOnACopyThatReplacesTheItemOnlyWhenAccepted) {
    ShowPersona();
    int changes = 0;
    persona->OnChange = [&](TSystemObject*) { ++changes; };
    familiares->SetCurrentRow(1);
    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.kind, TItemWindowKind::Update);
        EXPECT_EQ(r.object->Uuid, kAna);
        EXPECT_EQ(r.object->WindowMode, wmEdit);
        // Setting up the copy must not count as a change, or every opened item would look edited.
        EXPECT_FALSE(r.object->IsModified()) << "the copy starts unmodified";
        EXPECT_TRUE(r.object->PropertyByName(QStringLiteral("PERSONA"))->ReadOnly);
        Field(r.object, "edtNOMBRE")->SetText(QStringLiteral("Ana María"));
        return 0;  // cancelled
    };
    Click(familiares, olbEdit);
    // Three things must hold after cancelling: the names are the same, the list is not marked as
    // modified and the owner was not notified. The new text stayed in the discarded copy.
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis"}));
    EXPECT_FALSE(persona->Familiares()->IsModified());
    EXPECT_EQ(changes, 0);
    const QStringList log = db.DebugLogLines();
    // Exactly one line each for the edit and for the clone, so one click makes one copy.
    EXPECT_TRUE(log.filter(QStringLiteral("Editando...TbFamiliar ") + kAna).size() == 1)
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("Clon...TbFamiliar ") + kAna).size() == 1);

    windows.script = [](TItemWindowRequest& r) {
        Field(r.object, "edtNOMBRE")->SetText(QStringLiteral("Ana María"));
        return 1;
    };
    // Empties the record of statements, so that Writes() below covers the accepted edit alone and
    // not the work of SetUp.
    db.ForgetStatements();
    Click(familiares, olbEdit);
    EXPECT_TRUE(db.Writes().isEmpty()) << "the accepted copy is handed back unsaved";
    // Captions add up over the whole case: one from the cancelled window and one from the accepted
    // one.
    EXPECT_EQ(windows.captions, QStringList({"Modificación de Familiar", "Modificación de Familiar"}));
    EXPECT_EQ(windows.savesRefused, 0);
    EXPECT_EQ(FamilyNames(), QStringList({"Ana María", "Luis"}));
    EXPECT_EQ(familiares->Cell(0, 1), QStringLiteral("Ana María"));
    EXPECT_TRUE(persona->Familiares()->GetItem(0)->IsModified());
    EXPECT_FALSE(persona->Familiares()->GetItem(1)->IsModified());
    EXPECT_GE(changes, 1);
    // saved, only the edited row is written
    db.Exec(QStringLiteral("UPDATE B_FAMILIARES SET ENVIADO='T'"));
    ASSERT_TRUE(persona->SaveObject());
    // ENVIADO was set to 'T' on both rows just before saving. Ana's row comes back as 'F' because
    // the save wrote it; Luis still has 'T', which proves that his unmodified row was left alone.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE || ':' || ENVIADO FROM B_FAMILIARES ORDER BY ORDEN")),
              QStringList({"Ana María:F", "Luis:T"}));
}

TEST_P(ListEditing, AnItemThatDoesNotValidateIsNeitherAcceptedNorAdded) {
    ShowPersona();
    familiares->SetCurrentRow(1);
    windows.script = [](TItemWindowRequest& r) {
        Field(r.object, "edtNOMBRE")->SetText(QString());  // the name is required
        return 1;
    };
    Click(familiares, olbEdit);
    // The script answers 1, yet validation stops the save and the window ends without an accepted
    // item. The operator gets a single error that names the missing property.
    EXPECT_EQ(windows.savesRefused, 1);
    EXPECT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors().value(0).contains(QStringLiteral("NOMBRE"))) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis"}));
    EXPECT_FALSE(persona->Familiares()->IsModified());
    // a new item left without its name
    windows.script = [](TItemWindowRequest&) { return 1; };
    // The script leaves the new item as it was created, with no name, so the refusal count goes
    // from 1 to 2 and neither the list nor the grid grows: still two items and the caption row.
    Click(familiares, olbAdd);
    EXPECT_EQ(windows.savesRefused, 2);
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis"}));
    EXPECT_EQ(familiares->RowCount(), 3);
}

TEST_P(ListEditing, ADeniedEditShowsItsMessageAndAnEmptyRowOpensNothing) {
    ShowPersona();
    // Refuses Luis alone by turning allow off. Row 2 is his, so the edit below must stop before
    // any window opens.
    persona->Familiares()->OnBeforeEdit = [](TBasicListProperty*, TSystemObject* item, bool& allow) {
        allow = item->Uuid != kLuis;
    };
    familiares->SetCurrentRow(2);
    Click(familiares, olbEdit);
    EXPECT_TRUE(windows.kinds.empty());
    // an empty list: the data row holds no item
    persona->Familiares()->Clear();
    // The grid keeps a row 1 even with no items. The commands stay enabled there, as Click
    // asserts, and each must notice that the row has no item: no window opens and no error is
    // shown.
    familiares->SetCurrentRow(1);
    Click(familiares, olbEdit);
    Click(familiares, olbView);
    Click(familiares, olbDelete);
    EXPECT_TRUE(windows.kinds.empty());
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_P(ListEditing, ViewingShowsAReadOnlyCopyAndChangesNothing) {
    ShowPersona();
    familiares->SetCurrentRow(2);
    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.kind, TItemWindowKind::View);
        EXPECT_EQ(r.object->WindowMode, wmView);
        EXPECT_FALSE(r.object->HasState(osViewingItem));
        TsoString* name = Field(r.object, "edtNOMBRE");
        EXPECT_EQ(name->Text(), QStringLiteral("Luis"));
        EXPECT_TRUE(name->GetReadOnly());
        // Writes to the copy from code, which the read-only state does not prevent, and then
        // accepts. The checks after the click show that a viewed copy is dropped even when its
        // window ends with 1.
        name->SetText(QStringLiteral("cambiado"));
        return 1;
    };
    Click(familiares, olbView);
    EXPECT_EQ(windows.kinds, std::vector<TItemWindowKind>({TItemWindowKind::View}));
    EXPECT_EQ(windows.captions, QStringList({"Visualización de Familiar"}));
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis"}));
    EXPECT_FALSE(persona->Familiares()->IsModified());
    // the double click views (the preference starts at 0)
    const QPoint cell = familiares->Grid()->visualItemRect(familiares->Grid()->item(1, 0)).center();
    // A real double click begins with a plain click, so both events are sent. The script above
    // still runs and expects Luis, so the cell must be his: this grid's row 1 is row 2 for Cell,
    // which counts the captions as row 0.
    QTest::mouseClick(familiares->Grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(familiares->Grid()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(windows.kinds.size(), 2u);
    EXPECT_EQ(windows.kinds.back(), TItemWindowKind::View);
}

TEST_P(ListEditing, DeletingAsksFirstAndRemovesTheItemOfTheRow) {
    ShowPersona();
    familiares->SetCurrentRow(1);
    // The first attempt answers no and must leave the list alone; only the second, with yes,
    // deletes.
    shell.confirmAnswer = false;
    Click(familiares, olbDelete);
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis"}));
    shell.confirmAnswer = true;
    int deleted = 0;
    persona->Familiares()->OnItemDeleted = [&](TBasicListProperty*, TSystemObject* item) {
        // Adds 1 only when the deleted item is Ana, so a count of 1 means that the event came once
        // and for the right item.
        deleted += item->Uuid == kAna;
    };
    Click(familiares, olbDelete);
    EXPECT_EQ(FamilyNames(), QStringList({"Luis"}));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(familiares->RowCount(), 2);
    EXPECT_EQ(familiares->Cell(0, 1), QStringLiteral("Luis"));
    ASSERT_TRUE(persona->SaveObject());
    // Saving does not remove the row from the table. Ana stays with ESTADO 'D' while Luis keeps
    // 'A', and she still sorts first because her ORDEN is kept.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE || ':' || ESTADO FROM B_FAMILIARES ORDER BY ORDEN")),
              QStringList({"Ana:D", "Luis:A"}));
}

TEST_P(ListEditing, DeletingAsksWithTheItemsText) {
    // the question the operator answers, word for word
    struct TConfirming : TLookupShell {
        // Creating this shell puts it in place of the fixture's for the rest of the case. It
        // writes down each question with its default answer and says no, so neither list loses an
        // item.
        bool ConfirmMessage(const QString& text, bool defaultNo) override {
            asked << text + (defaultNo ? QStringLiteral(" [No]") : QStringLiteral(" [Sí]"));
            return false;
        }
        QStringList asked;
    } confirming;
    ShowPersona();
    familiares->SetCurrentRow(2);
    Click(familiares, olbDelete);
    deducciones->SetCurrentRow(1);
    Click(deducciones, olbDelete);
    // The family item has a text to show and appears in the question by name; the linked deduction
    // is asked about without one. Both questions have No as the default.
    EXPECT_EQ(confirming.asked,
              QStringList({QStringLiteral("¿Está seguro de querer eliminar este item (Luis) de la lista? [No]"),
                           QStringLiteral("¿Está seguro de querer eliminar este item? [No]")}));
}

TEST_P(ListEditing, MassLoadOfThreeItemsNumbersThemAfterTheOthers) {
    ShowPersona();
    std::vector<QString> previous;
    // Hooks each new item once its frame is ready. OnMassLoadItem then receives the item accepted
    // just before, so it fires for the second and third windows and not for the first.
    persona->Familiares()->OnAddFrameReady = [&](TBasicListProperty*, TSystemObject* item) {
        item->OnMassLoadItem = [&](TSystemObject* before) {
            previous.push_back(before->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString());
        };
    };
    int call = 0;
    windows.script = [&](TItemWindowRequest& r) {
        EXPECT_EQ(r.kind, TItemWindowKind::Create);
        EXPECT_EQ(r.object->WindowMode, wmNew);
        EXPECT_EQ(static_cast<TbFamiliar*>(r.object)->prepared, 1);
        // the back link holds the owner and cannot be changed
        EXPECT_EQ(Field(r.object, "edtPERSONA")->Text(), QStringLiteral("Juan Pérez"));
        EXPECT_TRUE(Field(r.object, "edtPERSONA")->GetReadOnly());
        ++call;
        Field(r.object, "edtNOMBRE")->SetText(QStringLiteral("Hijo %1").arg(call));
        // True for calls 1 and 2 and false for 3, so exactly three windows open in a chain from
        // one click on the add button.
        r.massLoadDown = call < 3;  // the operator lets the button up on the third
        return 1;
    };
    db.ForgetStatements();
    Click(familiares, olbAdd);
    ASSERT_EQ(call, 3);
    EXPECT_TRUE(db.Writes().isEmpty()) << "the new items are handed back unsaved";
    EXPECT_EQ(windows.massLoadOffered, std::vector<bool>({true, true, true}));
    EXPECT_EQ(windows.captions, QStringList({"Alta de Familiar", "Alta de Familiar", "Alta de Familiar"}));
    // Each window starts with the button as the previous one left it: up in the first, down in the
    // second and third. Letting it up in the third ends the chain.
    EXPECT_EQ(windows.massLoadStartedDown, std::vector<bool>({false, true, true}));
    EXPECT_EQ(previous, std::vector<QString>({QStringLiteral("Hijo 1"), QStringLiteral("Hijo 2")}));
    EXPECT_EQ(FamilyNames(), QStringList({"Ana", "Luis", "Hijo 1", "Hijo 2", "Hijo 3"}));
    EXPECT_EQ(familiares->RowCount(), 6);
    // The last item added becomes the current row, here row 5 of 6 counting the captions.
    EXPECT_EQ(familiares->Cell(0, familiares->CurrentRow()), QStringLiteral("Hijo 3"));
    ASSERT_TRUE(persona->SaveObject());
    // ORDEN goes on from the two stored items, so the new ones get 3, 4 and 5, and each row
    // carries the person's UUID as its back link.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE || ':' || ORDEN || ':' || PERSONA FROM B_FAMILIARES "
                                       "WHERE NOMBRE STARTING WITH 'Hijo' ORDER BY ORDEN")),
              QStringList({"Hijo 1:3:" + kPersona, "Hijo 2:4:" + kPersona, "Hijo 3:5:" + kPersona}));
    // a creation cancelled at once adds nothing
    windows.script = [](TItemWindowRequest&) { return 0; };
    Click(familiares, olbAdd);
    EXPECT_EQ(persona->Familiares()->GetCount(), 5);
}

TEST_P(ListEditing, TheLinkedListAddsWhatTheLookupChoosesOnce) {
    ShowPersona();
    // The lookup answers kD2 each time it is asked, so the second add offers an item that is
    // already in the list.
    shell.answer = [](TSystemObject& chosen) {
        EXPECT_EQ(chosen.ClassName(), QStringLiteral("TbDeduccion"));
        return kD2;
    };
    // The condition set on the list property has to reach the lookup unchanged as its browse
    // condition.
    persona->Deducciones()->CandidateCondition = QStringLiteral("SELF.IMPORTE > 0");
    Click(deducciones, olbAdd);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].browseCondition, QStringLiteral("SELF.IMPORTE > 0"));
    EXPECT_EQ(DeductionUuids(), Sorted({kD1, kD2}));
    // Row 1 is kD1 from SetUp, and the item just added becomes the current one at row 2.
    EXPECT_EQ(deducciones->CurrentRow(), 2);
    Click(deducciones, olbAdd);
    // A duplicate is not added a second time; the operator gets an information message instead of
    // an error.
    EXPECT_EQ(shell.Infos(), QStringList({QStringLiteral("El item seleccionado ya formaba parte de la lista.")}));
    EXPECT_EQ(DeductionUuids(), Sorted({kD1, kD2}));
    // deleting by the row's UUID
    shell.confirmAnswer = true;
    deducciones->SetCurrentRow(1);
    Click(deducciones, olbDelete);
    EXPECT_EQ(DeductionUuids(), QStringList({kD2}));
    ASSERT_TRUE(persona->SaveObject());
    // The removed link stays in the table as 'D'. The kD2 row comes first only because DOS sorts
    // before UNO.
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT DEDUCCION || ':' || ESTADO FROM B_PERSONAS_DEDUCCIONES ORDER BY DEDUCCION")),
        QStringList({kD2 + ":A", kD1 + ":D"}));
}

TEST_P(ListEditing, CheckAllNoneAndInvertTwiceRestores) {
    ShowPersona(wmEdit, osLinkedMultiselect);
    // In edit mode the check list shows every candidate, not just the linked items: three lines,
    // of which only kD1 is marked.
    ASSERT_EQ(deducciones->CheckList()->count(), 3);
    EXPECT_EQ(CheckedUuids(), QStringList({kD1}));
    int changes = 0;
    persona->OnChange = [&](TSystemObject*) { ++changes; };
    Click(deducciones, olbCheckAll);
    EXPECT_EQ(DeductionUuids(), Sorted({kD1, kD2, kD3}));
    EXPECT_EQ(CheckedUuids(), Sorted({kD1, kD2, kD3}));
    Click(deducciones, olbUncheckAll);
    EXPECT_TRUE(DeductionUuids().isEmpty());
    EXPECT_TRUE(CheckedUuids().isEmpty());
    EXPECT_EQ(changes, 0) << "these three do not notify the owner";
    // from D1 alone: inverted, then inverted back
    persona->Deducciones()->AddByUuid(kD1);
    // kD1 was added through the object and not by a click. Inverting must take it into account and
    // give kD2 and kD3; getting all three would mean that the addition was missed.
    Click(deducciones, olbInvert);
    EXPECT_EQ(DeductionUuids(), Sorted({kD2, kD3}));
    EXPECT_EQ(CheckedUuids(), Sorted({kD2, kD3}));
    Click(deducciones, olbInvert);
    EXPECT_EQ(DeductionUuids(), QStringList({kD1}));
    EXPECT_EQ(CheckedUuids(), QStringList({kD1}));
    // the operator's check mark adds and removes an item and notifies the owner
    const int d3 = deducciones->IndexOfUuid(kD3);
    // The first click on kD3 adds it and the second takes it out again, which makes at least the
    // two notifications expected below.
    ClickCheckMark(deducciones, d3);
    EXPECT_EQ(DeductionUuids(), Sorted({kD1, kD3}));
    ClickCheckMark(deducciones, d3);
    EXPECT_EQ(DeductionUuids(), QStringList({kD1}));
    EXPECT_GE(changes, 2);
    // the list reports its modification when saved
    Click(deducciones, olbCheckAll);
    ASSERT_TRUE(persona->SaveObject());
    // The link stored by SetUp and the two added by the command are all active, with no duplicate
    // row for kD1.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM B_PERSONAS_DEDUCCIONES WHERE ESTADO='A'")), 3);
}

TEST_P(ListEditing, AViewedCheckListShowsTheItemsWithoutItsCommands) {
    ShowPersona(wmView, osLinkedMultiselect);
    // When viewing, only the linked items are listed: one line, where edit mode shows three.
    EXPECT_EQ(deducciones->CheckList()->count(), 1);
    EXPECT_EQ(CheckedUuids(), QStringList({kD1}));
    EXPECT_FALSE(deducciones->Button(olbCheckAll)->isEnabled());
}

TEST_P(ListEditing, EveryExportFormatIsWrittenAndReadsBack) {
    ShowPersona();
    QTemporaryDir dir;
    TExportChoice asked;
    TExportFormat format = TExportFormat::Excel;
    // The chooser replaces the export dialog. It holds format by reference and reads it at each
    // click, so the loop only has to change the variable. The offered choice is copied before it
    // is overwritten, to keep what the operator would have seen first.
    SetExportChooser([&](TExportChoice& choice) {
        asked = choice;
        choice.format = format;
        choice.fileName = dir.filePath(QStringLiteral("familiares.") + ExportFormatExtension(format));
        return true;
    });
    // The same rows are expected from every table format: the captions first, then the texts as
    // the grid shows them, without the hidden UUID columns.
    const TRows expected = {
        {"NOMBRE", "PARENTESCO", "CUOTA", "ORDEN"}, {"Ana", "Hijo", "10,50", "1"}, {"Luis", "Hijo", "1.234,00", "2"}};
    for (int f = 0; f < kExportFormatCount; ++f) {
        format = static_cast<TExportFormat>(f);
        SCOPED_TRACE(ExportFormatName(format).toStdString());
        Click(familiares, olbExport);
        const QString path = dir.filePath(QStringLiteral("familiares.") + ExportFormatExtension(format));
        switch (format) {
            case TExportFormat::Html: EXPECT_EQ(ReadHtmlTable(ReadFileBytes(path)), expected); break;
            case TExportFormat::Excel: EXPECT_EQ(ReadXlsx(path), expected); break;
            case TExportFormat::Word: EXPECT_EQ(ReadDocxTable(path), expected); break;
            case TExportFormat::Csv: EXPECT_EQ(ReadCsv(ReadFileBytes(path)), expected); break;
            case TExportFormat::Tab: EXPECT_EQ(ReadTab(ReadFileBytes(path)), expected); break;
            case TExportFormat::Rtf: EXPECT_EQ(ReadRtfTable(ReadFileBytes(path)), expected); break;
            case TExportFormat::Text:
                // Columns are as wide as their longest text and parted by one space, with numbers
                // to the right. CUOTA is 8 wide because of "1.234,00", so its 5-letter caption
                // gets 3 spaces of padding plus the separator, 4 in all.
                EXPECT_EQ(TextLines(ReadFileBytes(path)),
                          QStringList({"NOMBRE PARENTESCO    CUOTA ORDEN", "Ana    Hijo          10,50     1",
                                       "Luis   Hijo       1.234,00     2"}));
                break;
            case TExportFormat::Pdf: ADD_FAILURE() << "a list's export offers no PDF"; break;
        }
    }
    // asked holds the offer of the last export in the loop, so Excel is still proposed after other
    // formats were chosen.
    EXPECT_EQ(asked.format, TExportFormat::Excel) << "Excel is offered first";
    // a folder that does not exist: the operator is told
    SetExportChooser([&](TExportChoice& choice) {
        choice.fileName = dir.filePath(QStringLiteral("no/existe.xlsx"));
        return true;
    });
    Click(familiares, olbExport);
    // A single error over the whole case also shows that none of the exports in the loop reported
    // one.
    ASSERT_EQ(shell.Errors().size(), 1);
    // Only the beginning is compared, as the rest would depend on the temporary folder's path.
    EXPECT_TRUE(shell.Errors()[0].startsWith(QStringLiteral("No se pudo escribir el archivo ")));
}

TEST_P(ListEditing, ThePrintoutLaysOutTheGridsColumnsAndReadsItsRows) {
    ShowPersona();
    std::shared_ptr<TListPrintout> printed;
    // Catches the printout in place of the preview and shares its ownership, so it can still be
    // read after the click has returned.
    SetListPrintHandler([&](std::shared_ptr<TListPrintout> p) { printed = std::move(p); });
    familiares->SetColumnWidth(0, 400);  // the operator widened a column on screen
    Click(familiares, olbPrint);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->title, QStringLiteral("Juan Pérez - FAMILIARES"));
    EXPECT_EQ(printed->windowCaption, QStringLiteral("Impresión de detalle de Juan Pérez - FAMILIARES"));
    const TReportPage& page = printed->page;
    // on paper each column is as wide as its caption and its widest value in the fonts
    // they print in, whatever its width on screen
    const TListPrintMeasure measure;
    const QFontMetricsF captions(measure.CaptionFont()), values(measure.ValueFont());
    // The first column starts at 30, and each following one starts 5 after the end of the one
    // before. With a width of 60, for instance, the second column would start at 95.
    int x = 30;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TReportMemo* h = page.FindMemo(QStringLiteral("HFLD%1").arg(c));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->left, x);
        double widest = captions.horizontalAdvance(h->text);
        for (int r = 1; r < familiares->RowCount(); ++r)
            widest = std::max(widest, values.horizontalAdvance(familiares->Cell(c, r)));
        // The width is a whole number while the measured text is not, so up to 3 extra are
        // allowed: a widest text of 61.2 accepts 62, 63 or 64.
        EXPECT_GE(h->width, widest);
        EXPECT_LE(h->width, widest + 3);
        EXPECT_EQ(page.FindMemo(QStringLiteral("DFLD%1").arg(c))->width, h->width);
        x += h->width + 5;
    }
    EXPECT_EQ(page.FindMemo(QStringLiteral("HFLD0"))->text, QStringLiteral("NOMBRE"));
    // The value memo holds a field name in brackets, not a text. The name is "fldVal" plus the
    // property, and the same name without brackets reads the value from the printout below.
    EXPECT_EQ(page.FindMemo(QStringLiteral("DFLD2"))->text, QStringLiteral("[fldValCUOTA]"));
    EXPECT_EQ(page.FindMemo(QStringLiteral("DFLD2"))->align, TReportAlign::Right);
    EXPECT_FALSE(page.FindMemo(QStringLiteral("HFLD4"))) << "the UUID column is not printed";
    QStringList rows;
    // The printout works as a cursor: Value answers for the current row, so First must come before
    // reading and Next moves on until Eof.
    for (printed->First(); !printed->Eof(); printed->Next())
        rows << printed->Value(QStringLiteral("fldValNOMBRE")) + QChar('|') +
                    printed->Value(QStringLiteral("fldValCUOTA"));
    EXPECT_EQ(rows, QStringList({"Ana|10,50", "Luis|1.234,00"}));
    // The rows have been read to the end by now, and the title is still available because it does
    // not depend on a row.
    EXPECT_EQ(printed->Value(QStringLiteral("TITULO")), printed->title);
}

// Printed, the grid is a report on A4 landscape in a docked preview: the captions on the
// page header, a row per item, the page number and count.
TEST_P(ListEditing, ThePrintoutIsPreparedAndDockedInAPreview) {
    ShowPersona();
    // With no handler set, printing goes to the preview window, which the loop below finds among
    // the docked forms.
    SetListPrintHandler(nullptr);
    Click(familiares, olbPrint);
    TfrmPrintPreview* window = nullptr;
    for (QWidget* w : DockedForms())
        if (auto* p = qobject_cast<TfrmPrintPreview*>(w)) window = p;
    ASSERT_TRUE(window);
    EXPECT_TRUE(shell.FormCalls().join("|").contains("closable=1"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Impresión de detalle de Juan Pérez - FAMILIARES"));
    TReport* report = window->Report();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->PageCount(), 1);
    const TPreparedPage& page = report->PreparedPages().Page(0);
    EXPECT_EQ(page.paper, int(kPaperA4));
    EXPECT_TRUE(page.landscape);
    // A4 is 297 by 210 mm, which at 96 dots per inch rounds to 1123 by 794; landscape puts the
    // long side across.
    EXPECT_EQ(page.size, QSize(1123, 794));
    QStringList texts;
    for (const TPreparedText& t : page.texts) texts << t.text;
    for (const char* expected :
         {"Juan Pérez - FAMILIARES", "NOMBRE", "CUOTA", "Ana", "10,50", "Luis", "1.234,00", "1 de 1"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)));
    }
    EXPECT_EQ(window->cmbPaper->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(window->cmbOrientation->currentText(), QStringLiteral("Apaisado"));
    // The preview is docked outside the person's frame, so the case closes it itself before the
    // fixture is torn down.
    window->ForceClose();
}

// Columns that fill the landscape page, the preview switched to portrait: the columns are
// laid out again for the narrower page, each once, none beyond its right margin, their
// letters as much smaller; back on landscape they take their own widths again.
TEST_P(ListEditing, AChangeOfOrientationLaysTheColumnsOutAgain) {
    ShowPersona();
    SetListPrintHandler(nullptr);
    // a name that takes most of the landscape page
    const QString longName = QStringLiteral("Fernández de la Vega Etcheverry, María Guadalupe").repeated(3);
    // Only the cell on screen changes, not the item. The printout reads the grid, so this is
    // enough to get a very wide first column.
    familiares->SetCell(0, 1, longName);
    const TListPrintMeasure measure;
    std::vector<int> widths;
    int end = 30;
    for (int c = 0; c < 4; ++c) {
        QStringList cells;
        for (int r = 1; r < familiares->RowCount(); ++r) cells << familiares->Cell(c, r);
        TListPrintColumn column{c, QString(), familiares->Cell(c, 0), 0, TReportAlign::Left};
        // Measures each column with the same class the printout uses, so the expected widths
        // follow the fonts of the machine running the test and are not fixed numbers.
        measure.Fit(column, cells);
        widths.push_back(column.width);
        end += widths.back() + 5;
    }
    // These two checks guard the premise of the case. The columns must end at 1063 or less and
    // beyond 734; with other fonts or a shorter name there might be nothing to shrink, and the
    // checks below would prove little.
    ASSERT_LE(end, 1123 - 60) << "the columns fit the landscape page";
    ASSERT_GT(end, 794 - 60) << "not the portrait one";
    Click(familiares, olbPrint);
    TfrmPrintPreview* window = nullptr;
    for (QWidget* w : DockedForms())
        if (auto* p = qobject_cast<TfrmPrintPreview*>(w)) window = p;
    ASSERT_TRUE(window);
    TReport* report = window->Report();
    ASSERT_TRUE(report);
    struct Case {
        const char* orientation;
        QSize page;
        int firstWidth;   // the first column's width on that page
        int valuePixels;  // the values' letters
    };
    const int valuePixels = measure.ValueFont().pixelSize();
    // The page width without its two margins of 30 is shared out in proportion. If the columns
    // ended at 1000 and the first were 800 wide, portrait would give it 734 * 800 / 1000 = 587,
    // and letters of 12 pixels would become 8. Landscape comes second, to show that the original
    // sizes return and are not scaled from the reduced ones.
    const Case cases[] = {{"Vertical", QSize(794, 1123), (794 - 60) * widths[0] / end, valuePixels * (794 - 60) / end},
                          {"Apaisado", QSize(1123, 794), widths[0], valuePixels}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.orientation);
        window->cmbOrientation->setCurrentIndex(window->cmbOrientation->findText(QString::fromLatin1(k.orientation)));
        // Called directly after choosing the entry, so the report is prepared again before its
        // pages are read.
        window->cmbPaperChange();
        ASSERT_EQ(report->PageCount(), 1);
        const TPreparedPage& page = report->PreparedPages().Page(0);
        EXPECT_EQ(page.size, k.page);
        int columns = 0;
        for (const TReportMemo& m : report->Page.memos) {
            if (!m.name.startsWith(QLatin1String("HFLD")) && !m.name.startsWith(QLatin1String("DFLD"))) continue;
            ++columns;
            EXPECT_LE(m.left + m.width, k.page.width() - 30) << m.name.toStdString();
        }
        // Four captions and four values. A higher count would mean that the new layout was added
        // to the old one instead of replacing it.
        EXPECT_EQ(columns, 8) << "each column once";
        // Allows a difference of 1 for the rounding of whole-number divisions.
        EXPECT_NEAR(report->Page.FindMemo(QStringLiteral("HFLD0"))->width, k.firstWidth, 1);
        QStringList texts;
        for (const TPreparedText& t : page.texts) {
            texts << t.text;
            // The memos above are the layout; these are the texts actually placed on the page,
            // which must stay inside it too.
            EXPECT_LE(t.rect.right(), k.page.width()) << t.text.toStdString();
            if (t.text == longName) {
                EXPECT_EQ(report->PreparedPages().Font(t.font).pixelSize(), k.valuePixels);
                EXPECT_LE(QFontMetricsF(report->PreparedPages().Font(t.font)).horizontalAdvance(t.text), t.rect.width())
                    << "printed whole";
            }
        }
        for (const char* expected : {"NOMBRE", "PARENTESCO", "CUOTA", "ORDEN", "1.234,00"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        // Makes sure that the long name was printed at all. Without it, the checks on its font and
        // width inside the loop could be skipped unnoticed.
        EXPECT_TRUE(texts.contains(longName));
    }
    window->ForceClose();
}

TEST_P(ListEditing, AnEmbeddedCheckListChecksTheItemsByWhatTheyReferTo) {
    auto perfil = SystemObjectFactory().Create<TbPerfil>();
    perfil->InitNewObject();
    perfil->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Liquidador"));
    TSystemObject* tarea = perfil->Tareas()->AddNew();
    // The item is a row of its own that refers to a deduction through TAREA. The check list must
    // mark the line of that deduction, not one with the item's own UUID.
    static_cast<TLinkedObjectProperty*>(tarea->PropertyByName(QStringLiteral("TAREA")))->SetLinkedUuid(kD2);
    ASSERT_TRUE(perfil->SaveObject());
    const QString uuid = perfil->Uuid;
    // The UUID is copied first, then the object is dropped, so the profile shown below is read
    // from the database.
    perfil.reset();

    TjvObjectList* tareas = nullptr;
    TbPerfil::frameMaker = [&](TSystemObject*) {
        auto* frame = new THostWindow;
        tareas = new TjvObjectList(frame);
        tareas->setObjectName(QStringLiteral("edtTAREAS"));
        tareas->SetStyle(osLinkedMultiselect);
        tareas->setGeometry(0, 0, 400, 200);
        return frame;
    };
    perfil = SystemObjectFactory().Create<TbPerfil>(nullptr, uuid);
    perfil->WindowMode = wmEdit;
    static_cast<THostWindow*>(perfil->GetFrame())->ShowActive();
    ShowData(*perfil);
    ASSERT_EQ(tareas->CheckList()->count(), 3);  // every deduction is a candidate
    // The lines are found by the deductions' UUIDs, although the list's items have others.
    EXPECT_TRUE(tareas->IsChecked(tareas->IndexOfUuid(kD2)));
    EXPECT_FALSE(tareas->IsChecked(tareas->IndexOfUuid(kD1)));
    // all, none and invert belong to linked lists only
    EXPECT_FALSE(tareas->Button(olbCheckAll)->isEnabled());
    // Collects what each item refers to, not the items' own UUIDs, which are made when an item is
    // added and cannot be known beforehand.
    auto refersTo = [&] {
        QStringList uuids;
        for (int i = 0; i < perfil->Tareas()->GetCount(); ++i)
            uuids << static_cast<TLinkedObjectProperty*>(
                         perfil->Tareas()->GetItem(i)->PropertyByName(QStringLiteral("TAREA")))
                         ->GetLinkedUuid()
                         .trimmed();
        return Sorted(uuids);
    };
    // Marking kD3 has to create a new item that refers to it, and unmarking kD2 afterwards has to
    // delete the stored item that does.
    ClickCheckMark(tareas, tareas->IndexOfUuid(kD3));
    EXPECT_EQ(refersTo(), Sorted({kD2, kD3}));
    ClickCheckMark(tareas, tareas->IndexOfUuid(kD2));
    EXPECT_EQ(refersTo(), QStringList({kD3}));
    ASSERT_TRUE(perfil->SaveObject());
    // ORDER BY ESTADO puts the new 'A' row before the deleted 'D' one. Both carry the profile's
    // UUID, so the item created by the click got its back link as well.
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT TAREA || ':' || ESTADO || ':' || PERFIL FROM B_PERFILES_TAREAS ORDER BY ESTADO")),
              QStringList({kD3 + ":A:" + uuid, kD2 + ":D:" + uuid}));
    perfil.reset();
}

}  // namespace
