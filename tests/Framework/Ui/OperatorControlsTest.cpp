// ctest-labels: data
// The edit controls as an operator meets them, on a frame bound to an object of a fresh
// database: a view window that no button, mouse click or key can change; a cleared date
// that can be typed again; an impossible date kept in sight and failed; the dot of the
// main keyboard in an amount; numbers shown and stored as typed; captions of failed
// fields that can be read; the keyboard leaving a list; Enter in an item window.
#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "BindingModel.h"
#include "ItemWindowsFake.h"
#include "Framework/Data/Validation.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoSetEditor.h"
#include "Framework/Ui/WindowHelpers.h"
#include "RecordingDialogs.h"
#include "UiTestSupport.h"
#include "support/ModalWidgets.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// An employee-like record with a property of each kind an operator types or picks.
class TbLegajo : public TSystemObject, public TFramed<TbLegajo> {
    TARVELO_SYSTEM_OBJECT(TbLegajo, TSystemObject)
public:
    // The base declares its own properties before these are added. The names given here are the
    // keys the tests use, and TLegajoFrame::Make names each control "edt" plus the same name, so a
    // renamed property must be renamed there too.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Legajo");
        TableName = QStringLiteral("B_LEGAJOS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddDateProperty(QStringLiteral("INGRESO"));
        AddDateTimeProperty(QStringLiteral("VISITA"));
        AddTimeProperty(QStringLiteral("HORA"));
        AddDoubleProperty(QStringLiteral("SUELDO"), 0);
        AddIntegerProperty(QStringLiteral("HORAS"));
        AddIntegerProperty(QStringLiteral("HIJOS"));
        // Each character of "MJ" is a code matched by position with the captions: M is Mensual, J
        // is Jornal. The last argument gives M as the starting value, so a test that wants TIPO
        // empty has to clear it.
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("MJ"),
                              {QStringLiteral("Mensual"), QStringLiteral("Jornal")}, TValue(QStringLiteral("M")));
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        AddImageProperty(QStringLiteral("FOTO"));
        DeclareBindingEstado(this);
    }
    // The maker is a static slot of the class, so one assignment serves every TbLegajo; with no
    // maker set the record has no frame.
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    // Covers the basic properties. CIUDAD and FOTO are reached through PropertyByName and a cast
    // to their own class instead.
    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
};

// The frame of TbLegajo: one control per property, caption on the left.
struct TLegajoFrame {
    // The pointers are null until Make runs, and each run overwrites them all. They always refer
    // to the latest frame, so a test must read them again after a new record is shown.
    THostWindow* frame = nullptr;
    TsoString* nombre = nullptr;
    TsoDate* ingreso = nullptr;
    TsoDateTime* visita = nullptr;
    TsoTime* hora = nullptr;
    TsoDouble* sueldo = nullptr;
    TsoInteger* horas = nullptr;  // spin edit
    TsoInteger* hijos = nullptr;  // calculator edit
    TsoStringCode* tipo = nullptr;
    TsoLinkedObject* ciudad = nullptr;
    TsoImage* foto = nullptr;
    // Kept narrow on purpose for the tests of failed fields: a caption followed by an error
    // message must not fit in this width.
    int labelWidth = 120;

    // The controls are created in the order an operator tabs through them, because Qt's default
    // tab order follows creation. Tests press Tab to go from nombre to ingreso and from visita to
    // hora, so reordering these lines breaks them.
    QWidget* Make() {
        frame = new THostWindow;
        frame->setWindowTitle(QStringLiteral("Legajo"));
        int y = 10;
        // Stacks the controls downwards with 6 pixels between them: the first sits at y 10, the
        // second at 10 + 21 + 6 = 37, and the picture at 253. Returning the same pointer keeps its
        // concrete type, so creation and assignment fit on one line.
        auto place = [&](auto* c, const char* name, const char* caption, int height = 21) {
            c->setObjectName(QStringLiteral("edt") + QString::fromLatin1(name));
            // Captions go through UTF-8 because one of them has an accent ("Última visita:"); the
            // object names are plain ASCII.
            c->SetCaption(QString::fromUtf8(caption));
            c->SetLabelWidth(labelWidth);
            c->setGeometry(10, y, 380, height);
            y += height + 6;
            return c;
        };
        nombre = place(new TsoString(frame), "NOMBRE", "Nombre:");
        ingreso = place(new TsoDate(frame), "INGRESO", "Ingreso:");
        visita = place(new TsoDateTime(frame), "VISITA", "Última visita:");
        hora = place(new TsoTime(frame), "HORA", "Hora:");
        sueldo = place(new TsoDouble(frame), "SUELDO", "Sueldo:");
        horas = place(new TsoInteger(frame), "HORAS", "Horas:");
        hijos = new TsoInteger(frame);
        // horas keeps the mode a TsoInteger starts with, while hijos is switched to the
        // calculator, so both ways of editing a whole number are on the frame.
        hijos->SetEditMode(iemCalcEdit);
        place(hijos, "HIJOS", "Hijos:");
        tipo = place(new TsoStringCode(frame), "TIPO", "Tipo:");
        ciudad = place(new TsoLinkedObject(frame), "CIUDAD", "Ciudad:");
        foto = place(new TsoImage(frame), "FOTO", "Foto:", 120);
        // After the picture y is 253 + 120 + 6 = 379, so the frame ends up 400 by 389 pixels, with
        // room below the last control.
        frame->resize(400, y + 10);
        return frame;
    }
};

// Encodes a small picture of one colour in memory. The buffer writes straight into the byte array,
// so no file is needed.
QByteArray JpegBytes(QColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A handler may post further events, such as focus changes or repaints, so several passes are made
// before a test reads any state. It does not wait for time to pass: a timer that is not yet due
// stays pending.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Whatever pop-up a try opened, the operator picks in it what would change the value.
void PickInOpenPopup() {
    // A pop-up may open from a queued event, so pending events run before looking for one.
    Settle();
    QWidget* popup = QApplication::activePopupWidget();
    // The normal way out for a read-only control: nothing opened, so there is nothing to pick.
    if (!popup) return;
    // The calendar is looked up as a child because the pop-up is the window around it, whereas the
    // calculator and the suggestion list are themselves the pop-up and are recognised by a cast.
    if (auto* calendar = popup->findChild<QCalendarWidget*>()) {
        // Emitting the signal stands for a click on a day without having to find its cell on
        // screen. 1 January 2001 differs from the dates LoadSaved stores, so a pick that got
        // through would be noticed.
        emit calendar->clicked(QDate(2001, 1, 1));
    } else if (auto* calculator = qobject_cast<TCalculatorPopup*>(popup)) {
        calculator->Press(QStringLiteral("7"));
        calculator->Press(QStringLiteral("Aceptar"));
    } else if (auto* suggestions = qobject_cast<QAbstractItemView*>(popup)) {
        if (suggestions->model() && suggestions->model()->rowCount() > 0) {
            // The last line is taken, and only when the model has rows; an empty list is left
            // alone.
            suggestions->setCurrentIndex(suggestions->model()->index(suggestions->model()->rowCount() - 1, 0));
            QTest::keyClick(suggestions, Qt::Key_Return);
        }
    } else {
        // Other pop-ups, such as a drop-down list, get Down and Return, which moves to another
        // line and takes it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    }
    Settle();
    // A pop-up left open would grab the mouse and keyboard events of the next try, so one that
    // survived the pick is closed here.
    if (QWidget* still = QApplication::activePopupWidget()) still->close();
    Settle();
}

// Qt does not turn a mouse press on a disabled button into a click, so on a locked control nothing
// opens and PickInOpenPopup returns at once.
void ClickButton(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    PickInOpenPopup();
}

// The widget gets the focus and the resulting events run before the key is sent, so the key meets
// the control as it is while being edited. Whatever the key opens is then picked from.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->setFocus(Qt::OtherFocusReason);
    Settle();
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    PickInOpenPopup();
}

// Selects the whole text of an edit, then presses the key, as an operator who
// emptied the field would.
void KeyOnWholeText(QLineEdit* e, int key) {
    // The focus comes first because gaining it may move the caret or change the selection; the
    // selection made afterwards is the one the key acts on. Unlike Key, this looks for no pop-up.
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    QTest::keyClick(e, static_cast<Qt::Key>(key));
    Settle();
}

class OperatorControls : public TBindingDatabaseTest {
protected:
    // Runs before each test: the base fixture prepares the database first, then the table of
    // TbLegajo is added to it.
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        // A static local runs its initialiser once per process, so the class is registered a
        // single time however many tests the fixture serves. The comma expression only supplies
        // the true that is stored.
        static const bool registered = (RegisterSystemObjectClass<TbLegajo>(), true);
        (void)registered;
        UpdateClassStructure(TbLegajo::StaticClass(), -1, &db.Manager());
        // The structure update may leave its statements queued, so they are run now, before any
        // test inserts or loads a TbLegajo.
        db.Manager().RunDelayedQueries();
        // The lambda holds this fixture, while the slot it is stored in outlives it; TearDown
        // therefore empties the slot.
        TbLegajo::frameMaker = [this](TSystemObject*) { return f.Make(); };
    }
    void TearDown() override {
        // Undone in reverse: first the maker that points at this fixture, then the record, and
        // last the base fixture with the database the record came from.
        TbLegajo::frameMaker = nullptr;
        legajo.reset();
        TBindingDatabaseTest::TearDown();
    }

    // A saved record with every value filled, loaded again as a view or edit window would.
    void LoadSaved() {
        // Rosario is the city the record refers to. Paraná exists as the answer of the faked
        // lookup, so a lookup that ran by mistake would change the reference to a real, different
        // city.
        Insert<TbCiudad>(QStringLiteral("CIUDAD-ROSARIO-0000001"), {{"NOMBRE", TValue(QStringLiteral("Rosario"))}});
        Insert<TbCiudad>(QStringLiteral("CIUDAD-PARANA-00000001"), {{"NOMBRE", TValue(QStringLiteral("Paraná"))}});
        auto saved = SystemObjectFactory().Create<TbLegajo>();
        saved->InitNewObject();
        // Set after InitNewObject so that this fixed identifier is the one saved; the load below
        // and the final checks of the tests find the record by it.
        saved->Uuid = QStringLiteral("LEGAJO-PRUEBA-00000001");
        saved->P("NOMBRE")->SetAsString(QStringLiteral("Pérez"));
        saved->P("INGRESO")->SetAsDate(EncodeDate(2020, 5, 4));
        // Date and time values add up: the date 15/03/2024 plus 10:30 gives the moment that the
        // two parts of the date-time control later show separately.
        saved->P("VISITA")->SetAsDateTime(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0));
        saved->P("SUELDO")->SetAsFloat(1234567.89);
        saved->P("HORAS")->SetAsInteger(160);
        saved->P("HIJOS")->SetAsInteger(2);
        saved->P("TIPO")->SetAsString(QStringLiteral("M"));
        // The reference is set by identifier alone. The cast is unchecked and relies on CIUDAD
        // being declared as a linked object in DeclareProperties; the same holds for FOTO as a
        // binary property.
        static_cast<TLinkedObjectProperty*>(saved->PropertyByName(QStringLiteral("CIUDAD")))
            ->SetUuidText(QStringLiteral("CIUDAD-ROSARIO-0000001"));
        static_cast<TBinaryProperty*>(saved->PropertyByName(QStringLiteral("FOTO")))->SetContent(JpegBytes(Qt::red));
        ASSERT_TRUE(saved->SaveObject()) << db.Manager().LastError().toStdString();
        // A second object is loaded rather than the saved one reused, so its values come from the
        // database and the tests can take IsModified as a sign of what the operator did.
        legajo = SystemObjectFactory().Create<TbLegajo>();
        ASSERT_TRUE(legajo->LoadObject(QStringLiteral("LEGAJO-PRUEBA-00000001")));
    }

    // A new record in an edit frame, shown and bound.
    void ShowNew() {
        // Replaces any former record, which is destroyed by the assignment, and the new record
        // gets a frame of its own. Controls taken from f before a call must not be used after it;
        // the loop over impossible dates fetches them again each time for this reason.
        legajo = SystemObjectFactory().Create<TbLegajo>();
        legajo->InitNewObject();
        // The mode is set before the data is shown, and the frame is active before that too, since
        // the tests move the real keyboard focus straight away.
        legajo->WindowMode = wmNew;
        static_cast<THostWindow*>(legajo->GetFrame())->ShowActive();
        ShowData(*legajo);
        Settle();
    }

    // Stands in for message boxes for the length of a test and collects their texts, so a failed
    // save can be examined without a box waiting for an answer.
    TRecordingDialogs dialogs;
    TLegajoFrame f;
    std::unique_ptr<TbLegajo> legajo;
};

// A null becomes the word NULL, so in a comparison of texts it cannot pass for an empty string,
// and a failed expectation prints both values readably.
QString Shown(const TValue& v) { return v.IsNull() ? QStringLiteral("NULL") : v.AsString(); }

// ----------------------------------------------------------------------- read-only

TEST_F(OperatorControls, AViewWindowKeepsEveryValueWhateverTheOperatorTries) {
    LoadSaved();
    // Gives the paste button something to paste; with an empty clipboard that try would prove
    // nothing.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    // If a lookup does run, it answers Paraná instead of doing nothing, so the mistake shows both
    // in the list of calls and in the reference.
    shell.answer = [](TSystemObject&) { return QStringLiteral("CIUDAD-PARANA-00000001"); };
    struct TTry {
        const char* what;
        std::function<void()> act;
    };
    // The frame is not made yet at this point and the pointers in f are still null. The lambdas
    // hold f by reference and read them when a try runs, inside the open window.
    const std::vector<TTry> tries = {
        {"calendar button of a date", [&] { ClickButton(f.ingreso->DateEdit()->Button()); }},
        {"F4 on a date", [&] { Key(f.ingreso->DateEdit(), Qt::Key_F4); }},
        {"Delete on a whole date", [&] { KeyOnWholeText(f.ingreso->DateEdit(), Qt::Key_Delete); }},
        {"Backspace on a whole date", [&] { KeyOnWholeText(f.ingreso->DateEdit(), Qt::Key_Backspace); }},
        {"digits on a date", [&] { QTest::keyClicks(f.ingreso->DateEdit(), QStringLiteral("01012001")); }},
        {"calendar button of a date-time", [&] { ClickButton(f.visita->DateEdit()->Button()); }},
        {"F4 on a date-time", [&] { Key(f.visita->DateEdit(), Qt::Key_F4); }},
        {"Delete on a whole date-time", [&] { KeyOnWholeText(f.visita->DateEdit(), Qt::Key_Delete); }},
        {"Backspace on a whole date-time", [&] { KeyOnWholeText(f.visita->DateEdit(), Qt::Key_Backspace); }},
        {"Up on the time part", [&] { Key(f.visita->TimePart(), Qt::Key_Up); }},
        {"digits on the time part", [&] { QTest::keyClicks(f.visita->TimePart(), QStringLiteral("0815")); }},
        {"calculator button of an amount", [&] { ClickButton(f.sueldo->NumberEditor()->Button()); }},
        {"F4 on an amount", [&] { Key(f.sueldo->NumberEditor(), Qt::Key_F4); }},
        {"Delete on a whole amount", [&] { KeyOnWholeText(f.sueldo->NumberEditor(), Qt::Key_Delete); }},
        {"Backspace on a whole amount", [&] { KeyOnWholeText(f.sueldo->NumberEditor(), Qt::Key_Backspace); }},
        {"digits on an amount", [&] { QTest::keyClicks(f.sueldo->NumberEditor(), QStringLiteral("99")); }},
        {"Up on a spin edit", [&] { Key(f.horas->NumberEditor(), Qt::Key_Up); }},
        {"Down on a spin edit", [&] { Key(f.horas->NumberEditor(), Qt::Key_Down); }},
        {"Delete on a whole spin edit", [&] { KeyOnWholeText(f.horas->NumberEditor(), Qt::Key_Delete); }},
        {"calculator button of an integer", [&] { ClickButton(f.hijos->NumberEditor()->Button()); }},
        {"F4 on an integer", [&] { Key(f.hijos->NumberEditor(), Qt::Key_F4); }},
        {"click on a code list",
         [&] {
             // The list is no QAbstractButton, so the two steps of ClickButton are written out
             // here.
             QTest::mouseClick(f.tipo->List(), Qt::LeftButton);
             PickInOpenPopup();
         }},
        {"Down on a code list", [&] { Key(f.tipo->List(), Qt::Key_Down); }},
        {"F4 on a code list", [&] { Key(f.tipo->List(), Qt::Key_F4); }},
        {"ellipsis button of a reference", [&] { ClickButton(f.ciudad->SuggestEdit()->Button()); }},
        {"Down on a reference", [&] { Key(f.ciudad->SuggestEdit(), Qt::Key_Down); }},
        {"Enter on a reference", [&] { Key(f.ciudad->SuggestEdit(), Qt::Key_Return); }},
        {"picture's open button", [&] { ClickButton(f.foto->Button(ibOpen)); }},
        {"picture's paste button", [&] { ClickButton(f.foto->Button(ibPaste)); }},
        {"picture's clear button", [&] { ClickButton(f.foto->Button(ibClear)); }},
    };
    std::vector<std::string> changed;
    bool ran = false;
    // Set up beforehand because ShowItemWindow blocks until its window closes: this callback runs
    // while that window is up, does all the tries and then closes it.
    WhenModalShows([&](QWidget* window) {
        ran = true;
        Settle();
        const QImage before = SavePicture(window, QStringLiteral("operator_view_window"));
        for (const TTry& t : tries) {
            SCOPED_TRACE(t.what);
            t.act();
            // The modified mark is not reset between tries. Once one try changes the record, the
            // later ones are listed as well, so in a failure the first name of the list is the one
            // to look at.
            if (legajo->IsModified()) changed.push_back(t.what);
        }
        // The controls are checked apart from the record, because a control could show another
        // text while the record stays unmodified.
        EXPECT_EQ(f.ingreso->DateEdit()->text(), QStringLiteral("04/05/2020"));
        EXPECT_EQ(f.visita->DateEdit()->text(), QStringLiteral("15/03/2024"));
        EXPECT_EQ(f.visita->TimePart()->ShownText(), QStringLiteral("10:30"));
        // Exact comparison of a double is intended: the value must come back untouched, not
        // recalculated or rounded.
        EXPECT_EQ(f.sueldo->DoubleValue(), 1234567.89);
        EXPECT_EQ(f.horas->IntValue(), 160);
        EXPECT_EQ(f.ciudad->Text(), QStringLiteral("Rosario"));
        EXPECT_FALSE(f.foto->Jpeg().IsEmpty());
        // Ends the modal loop; a rejected window gives the 0 expected from ShowItemWindow below.
        static_cast<QDialog*>(window)->reject();
    });
    TItemWindowRequest request;
    request.kind = TItemWindowKind::View;
    request.object = legajo.get();
    // View mode is set before the data is shown. Nothing else in this test makes the controls
    // read-only, so the lock has to come from that mode.
    request.prepare = [&] {
        legajo->WindowMode = wmView;
        ShowData(*legajo);
    };
    request.contextualToolbar = false;
    EXPECT_EQ(TItemDialogs().ShowItemWindow(request), 0);
    // Without this check the test could pass with no window ever shown, since the list of changes
    // would be empty as well.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(changed.empty()) << "changed by: " << ::testing::PrintToString(changed);
    EXPECT_FALSE(legajo->IsModified());
    EXPECT_TRUE(shell.calls.empty()) << "a lookup ran from a read-only reference";
    // what the database holds is what the window showed
    auto again = SystemObjectFactory().Create<TbLegajo>();
    // Loaded into a new object, so a change written to the database without marking the record in
    // the window would be seen too.
    ASSERT_TRUE(again->LoadObject(QStringLiteral("LEGAJO-PRUEBA-00000001")));
    EXPECT_EQ(again->P("INGRESO")->GetAsDate(), EncodeDate(2020, 5, 4));
    EXPECT_EQ(again->P("SUELDO")->GetAsFloat(), 1234567.89);
}

TEST_F(OperatorControls, AReadOnlyReferenceInAnEditWindowIsNeitherSearchedNorCreated) {
    LoadSaved();
    TScriptedItemWindows windows;
    // The faked item window would answer 1, the result of an accepted window, so nothing but the
    // read-only lock holds back the creation of a city.
    windows.script = [](TItemWindowRequest&) { return 1; };
    shell.answer = [](TSystemObject&) { return QStringLiteral("CIUDAD-PARANA-00000001"); };
    // The property, not the control, is made read-only, and before ShowData, which carries the
    // lock over to the control; the ASSERT below confirms it arrived before any key is tried.
    legajo->PropertyByName(QStringLiteral("CIUDAD"))->ReadOnly = true;
    legajo->WindowMode = wmEdit;
    static_cast<THostWindow*>(legajo->GetFrame())->ShowActive();
    ShowData(*legajo);
    Settle();
    ASSERT_TRUE(f.ciudad->GetReadOnly());
    for (int key : {int(Qt::Key_F4), int(Qt::Key_F3), int(Qt::Key_Return)}) {
        SCOPED_TRACE(key);
        Key(f.ciudad->SuggestEdit(), key);
    }
    ClickButton(f.ciudad->SuggestEdit()->Button());
    // Two separate ways out are watched: the shell's calls for a search, and the kinds of item
    // window asked for when a city would be created or opened.
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(windows.kinds.empty());
    EXPECT_EQ(f.ciudad->Text(), QStringLiteral("Rosario"));
    EXPECT_FALSE(legajo->IsModified());
}

TEST(OperatorReadOnly, ButtonsOfReadOnlyEditorsAreLockedAndOpenNothing) {
    // The host is declared before its controls, so they are destroyed first and detach from it.
    // The other way round, the host would try to delete children that live on the stack.
    THostWindow host;
    TsoDate date(&host);
    TsoDouble amount(&host);
    amount.move(0, 30);
    TsoString combo(&host);
    combo.SetEditMode(semComboEdit);
    combo.move(0, 60);
    int buttonClicks = 0;
    combo.OnButtonClick = [&](QObject*) { ++buttonClicks; };
    host.ShowActive();
    struct TCase {
        const char* what;
        TButtonLineEdit* edit;
        std::function<void()> open;
    };
    // The calendar and the calculator are opened by calling their methods directly, which goes
    // past the disabled button and shows that the methods themselves refuse in a read-only editor.
    // The combo is tried through its button.
    const std::vector<TCase> cases = {
        {"calendar", date.DateEdit(), [&] { date.DateEdit()->ShowCalendar(); }},
        {"calculator", amount.NumberEditor(), [&] { amount.NumberEditor()->ShowPopup(); }},
        {"ellipsis", combo.SuggestEdit(), [&] { QTest::mouseClick(combo.SuggestEdit()->Button(), Qt::LeftButton); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit->setReadOnly(true);
        EXPECT_FALSE(c.edit->Button()->isEnabled());
        c.open();
        Settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // Unlocking shows that the lock can be undone and that the button follows the editor in
        // both directions.
        c.edit->setReadOnly(false);
        EXPECT_TRUE(c.edit->Button()->isEnabled());
    }
    EXPECT_EQ(buttonClicks, 0);
    // The positive half of the test: once writable, a click counts 1, which proves the handler was
    // connected and gives the 0 above its meaning.
    combo.SetReadOnly(false);
    QTest::mouseClick(combo.SuggestEdit()->Button(), Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1);
}

TEST(OperatorReadOnly, AReadOnlySetEditorTicksNoLine) {
    THostWindow host;
    TsoSet list(sekCheckList, &host);
    TsoSet combo(sekCheckedCombo, &host);
    combo.move(0, 100);
    // The order matters: items first, then the lines built from them, then the ticked value, and
    // the lock last, so that the setup itself does not depend on how a locked editor treats
    // changes.
    for (TsoSet* s : {&list, &combo}) {
        s->SetItems().Add(QChar('A'), QStringLiteral("Alfa"));
        s->SetItems().Add(QChar('B'), QStringLiteral("Beta"));
        FillSetEditor(*s);
        SetSetEditorValue(*s, QStringLiteral("A"));
        s->SetReadOnly(true);
    }
    host.ShowActive();
    // the check list: a click on a line's box and the space bar
    QListWidget* lines = list.CheckList();
    lines->setFocus();
    // Row 1 is Beta, which is not ticked. If the space bar or the click got through, the value
    // would go from "A" to "AB".
    lines->setCurrentRow(1);
    QTest::keyClick(lines, Qt::Key_Space);
    const QRect second = lines->visualItemRect(lines->item(1));
    // visualItemRect answers in viewport coordinates, hence the click goes to the viewport. Eight
    // pixels from the left edge lies on the check box; a click on the caption would merely select
    // the line.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(second.left() + 8, second.center().y()));
    EXPECT_EQ(GetSetEditorValue(list), QStringLiteral("A"));
    // the checked list does not drop
    combo.CheckedCombo()->showPopup();
    Settle();
    EXPECT_FALSE(combo.CheckedCombo()->view()->isVisible());
    EXPECT_EQ(GetSetEditorValue(combo), QStringLiteral("A"));
    // writable again
    list.SetReadOnly(false);
    // The current row is still Beta, so the same key that was ignored before now ticks it and both
    // codes are held.
    QTest::keyClick(lines, Qt::Key_Space);
    EXPECT_EQ(GetSetEditorValue(list), QStringLiteral("AB"));
}

// ----------------------------------------------------------------------- dates typed again

TEST_F(OperatorControls, AClearedOrEmptyDateIsFilledFromTheStartOfItsMask) {
    ShowNew();
    struct TCase {
        const char* how;
        const char* property;
        std::function<TDateEdit*()> enter;  // the operator reaches the empty date
    };
    const std::vector<TCase> cases = {
        {"Tab into an empty date", "INGRESO",
         [&] {
             // Starts in the field just before the date, so a single Tab reaches it.
             f.nombre->SetFocus();
             QTest::keyClick(f.nombre->Editor(), Qt::Key_Tab);
             return f.ingreso->DateEdit();
         }},
        {"click at the end of an empty date", "INGRESO",
         [&] {
             TDateEdit* e = f.ingreso->DateEdit();
             // Thirty pixels from the right edge is past the text but short of the calendar
             // button. An ordinary edit would leave its caret at the end after such a click.
             QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 30, e->height() / 2));
             return e;
         }},
        {"Delete on a whole date", "INGRESO",
         [&] {
             // A full date is put in first, so that the key has something to clear; the blank
             // state afterwards comes from the operator's own key.
             f.ingreso->SetDate(EncodeDate(2024, 3, 15));
             KeyOnWholeText(f.ingreso->DateEdit(), Qt::Key_Delete);
             return f.ingreso->DateEdit();
         }},
        {"Backspace on a whole date", "INGRESO",
         [&] {
             f.ingreso->SetDate(EncodeDate(2024, 3, 15));
             KeyOnWholeText(f.ingreso->DateEdit(), Qt::Key_Backspace);
             return f.ingreso->DateEdit();
         }},
        {"Delete on a whole date-time", "VISITA",
         [&] {
             f.visita->SetDateTime(EncodeDate(2024, 3, 15));
             KeyOnWholeText(f.visita->DateEdit(), Qt::Key_Delete);
             return f.visita->DateEdit();
         }},
        {"click on an empty date-time", "VISITA",
         [&] {
             TDateEdit* e = f.visita->DateEdit();
             QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 30, e->height() / 2));
             return e;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case starts with both dates empty and the focus elsewhere. Otherwise a field still
        // focused from the previous case would not be entered again, and entering is what places
        // the caret.
        f.ingreso->Clear();
        f.visita->Clear();
        f.nombre->SetFocus();
        Settle();
        TDateEdit* e = c.enter();
        Settle();
        ASSERT_TRUE(e->hasFocus());
        // The blank text is asked for by its own method because the mask keeps its separators in
        // an empty date, so the text itself is not an empty string.
        ASSERT_TRUE(e->IsBlankText());
        EXPECT_EQ(e->cursorPosition(), 0);
        // Eight digits are typed and the mask supplies the slashes. This works only with the caret
        // at 0; from any other place the digits would land in the wrong positions.
        QTest::keyClicks(e, QStringLiteral("31012024"));
        EXPECT_EQ(e->text(), QStringLiteral("31/01/2024"));
        EXPECT_EQ(e->Date(), EncodeDate(2024, 1, 31));
        // The property is read while the caret is still in the field: a complete date is stored as
        // soon as it is typed, without leaving.
        EXPECT_EQ(legajo->P(c.property)->GetAsDate(), EncodeDate(2024, 1, 31));
    }

    // an empty time is filled from its hours, however it is entered
    const std::vector<std::pair<const char*, std::function<void()>>> times = {
        {"click at the end of an empty time",
         [&] {
             // The click goes to the inner edit, yet the focus is expected on the picker around
             // it, which is also where the digits are sent.
             QLineEdit* e = f.hora->Picker()->Edit();
             QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
         }},
        {"Tab into an empty time",
         [&] {
             f.visita->Clear();  // an empty date-time's time part is no tab stop
             // Starts in the date part of the empty date-time, so one Tab has to skip its time
             // part and arrive at HORA.
             f.visita->DateEdit()->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(f.visita->DateEdit(), Qt::Key_Tab);
         }},
    };
    for (const auto& [how, enter] : times) {
        SCOPED_TRACE(how);
        f.hora->Clear();
        f.nombre->SetFocus();
        Settle();
        enter();
        Settle();
        ASSERT_TRUE(f.hora->Picker()->hasFocus());
        QTest::keyClicks(f.hora->Picker(), QStringLiteral("0815"));
        EXPECT_EQ(f.hora->Picker()->ShownText(), QStringLiteral("08:15"));
        // Unlike the dates above, the time is read from the property after the field has been
        // left.
        f.nombre->SetFocus();
        Settle();
        EXPECT_EQ(legajo->P("HORA")->GetAsDateTime(), EncodeTime(8, 15, 0));
    }
}

// ----------------------------------------------------------------------- impossible dates

TEST_F(OperatorControls, AnImpossibleDateStaysInSightAndFails) {
    // typed holds digits alone. 31022024 is complete but names a day that does not exist, while
    // 1203 leaves the year blank; both must be handled as unreadable, not as empty.
    struct TCase {
        const char* typed;
        bool required;
        bool dateTime;
    };
    const std::vector<TCase> cases = {
        {"31022024", false, false}, {"31022024", true, false}, {"1203", true, false},  // left half typed
        {"31022024", false, true},  {"31022024", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.required ? " required" : "") + (c.dateTime ? " date-time" : " date"));
        ShowNew();
        const char* name = c.dateTime ? "VISITA" : "INGRESO";
        // With a required property two complaints compete, since nothing is stored. The checks
        // below expect the message about the unreadable date, not the one about a missing value.
        legajo->P(name)->SetRequired(c.required);
        // One arm is cast to the common base because the two control classes are different pointer
        // types, which a conditional expression cannot join on its own.
        TsoEmptyStateControl* control = c.dateTime ? static_cast<TsoEmptyStateControl*>(f.visita) : f.ingreso;
        TDateEdit* e = c.dateTime ? f.visita->DateEdit() : f.ingreso->DateEdit();
        // Kept before the failure, because the label's caption gets the message appended to it.
        const QString caption = control->Caption();
        control->SetFocus();
        Settle();
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        // Nothing is judged while the operator is still typing; moving to another field is what
        // brings the red mark and the message.
        f.sueldo->SetFocus();  // leaving the field
        Settle();
        EXPECT_TRUE(legajo->P(name)->IsNull());  // nothing of it is stored
        EXPECT_NE(control->ShownTextColor(), control->Color()) << "the typed text is not drawn";
        EXPECT_EQ(control->Color(), QColor(Qt::red));
        EXPECT_EQ(control->Label()->Caption(), caption + QStringLiteral(" - La fecha ingresada no es válida. "));
        // the save says the same, required or not
        EXPECT_FALSE(legajo->Validate());
        EXPECT_EQ(legajo->P(name)->ErrorMessage(), kDateInputError);
        EXPECT_EQ(control->Color(), QColor(Qt::red));
        // a readable date lifts the mark once the operator leaves
        control->SetFocus();
        // The same caret and mask rules apply as for an empty date: the impossible text is deleted
        // whole, so the new digits start from the first position.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // 29 February exists in 2024, a leap year, so a date close to the impossible one is
        // accepted.
        QTest::keyClicks(e, QStringLiteral("29022024"));
        f.sueldo->SetFocus();
        Settle();
        EXPECT_TRUE(legajo->P(name)->ErrorMessage().isEmpty());
        EXPECT_NE(control->Color(), QColor(Qt::red));
        EXPECT_EQ(legajo->P(name)->GetAsDate(), EncodeDate(2024, 2, 29));
        // With a readable date stored, the required cases pass as well; no other property of this
        // record is required.
        EXPECT_TRUE(legajo->Validate()) << legajo->P(name)->ErrorMessage().toStdString();
    }
}

// ----------------------------------------------------------------------- numbers

TEST_F(OperatorControls, AnAmountTypedOnTheMainKeyboardIsStoredAsItReads) {
    ShowNew();
    struct TCase {
        const char* typed;
        bool keypadDot;  // the dot comes from the keypad
        TValue stored;
        const char* shown;  // after leaving the field
    };
    // A dot from the main keyboard is read by what follows it. In "1.234" three digits follow, so
    // it marks thousands and 1234 is stored; in "12.5", "12.50" and "1234.5" one or two follow, so
    // it is the decimal mark. The keypad's dot is decimal from the start.
    const std::vector<TCase> cases = {
        {"1234.5", false, TValue(1234.5), "1.234,50"},
        {"12.5", false, TValue(12.5), "12,50"},
        {"1.234", false, TValue(1234.0), "1.234,00"},
        {"1.234.567,89", false, TValue(1234567.89), "1.234.567,89"},
        {"1234,5", false, TValue(1234.5), "1.234,50"},
        {"12.50", false, TValue(12.5), "12,50"},
        {"-12.5", false, TValue(-12.5), "-12,50"},
        {"12.5", true, TValue(12.5), "12,50"},  // the keypad's decimal key gives ','
        // what cannot be read whole is refused: the text stays for the operator to correct,
        // the property keeps what the field last read whole (after the emptying, nothing;
        // typed digit by digit, the eleven digits that fitted) and the save is refused
        {"-", false, TValue(), "-"},  // a lone sign is no number, never 0
        {"99999999999,99", false, TValue(99999999999.99), "99.999.999.999,99"},
        // a twelfth integer digit does not fit an amount column: never cut to eleven
        {"999999999999", false, TValue(99999999999.0), "999999999999"},
        {"999999999999999999999", false, TValue(99999999999.0), "999999999999999999999"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.keypadDot ? " keypad" : ""));
        TNumberEdit* e = f.sueldo->NumberEditor();
        f.sueldo->SetFocus();
        // All cases share one record, so the field is emptied first. That also stores null, which
        // is why the lone "-" is expected to leave nothing rather than the previous case's amount.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Sent one character at a time so that the dot alone can carry the keypad modifier, which
        // is how Qt tells the two dot keys apart.
        for (QChar ch : QString::fromLatin1(c.typed)) {
            if (ch == QChar('.') && c.keypadDot)
                QTest::keyClick(e, Qt::Key_Period, Qt::KeypadModifier);
            else
                QTest::keyClicks(e, QString(ch));
        }
        f.nombre->SetFocus();
        Settle();
        // Compared as text, so that null, which has no number to compare, is covered by the same
        // line.
        EXPECT_EQ(Shown(legajo->P("SUELDO")->GetValue()), Shown(c.stored));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown));
        // Worked out from the row instead of kept in a column: a refused text stays exactly as
        // typed and has no comma, like "-" or "999999999999". "1.234.567,89" also stays as typed,
        // but its comma marks it as accepted, since an accepted amount is shown with two decimals.
        const bool refused = QString::fromLatin1(c.shown) == QString::fromLatin1(c.typed) &&
                             !QString::fromLatin1(c.typed).contains(QChar(','));
        // the save's validation refuses the field with this message
        EXPECT_EQ(f.sueldo->InputError(), refused ? QStringLiteral("El número ingresado no es válido.") : QString());
        if (refused) {
            // A name is filled in so that the refusal can be put down to SUELDO, whose message is
            // checked next.
            legajo->P("NOMBRE")->SetAsString(QStringLiteral("Pérez"));
            EXPECT_FALSE(legajo->Validate());
            EXPECT_EQ(legajo->P("SUELDO")->ErrorMessage(), QStringLiteral("El número ingresado no es válido."));
        }
    }
}

TEST_F(OperatorControls, NumbersShowAsTheOperatorExpects) {
    ShowNew();
    // the calculator opens with the control's decimals
    f.sueldo->SetDoubleValue(1234567.89);
    f.sueldo->NumberEditor()->setFocus();
    QTest::keyClick(f.sueldo->NumberEditor(), Qt::Key_F4);
    Settle();
    // The cast gives null both when nothing opened and when another kind of pop-up did; the ASSERT
    // stops either way before the pointer is used.
    auto* calculator = qobject_cast<TCalculatorPopup*>(QApplication::activePopupWidget());
    ASSERT_NE(calculator, nullptr);
    // The display uses the decimal comma but no thousands marks, unlike the field, which would
    // show 1.234.567,89.
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1234567,89"));
    calculator->Press(QStringLiteral("+"));
    calculator->Press(QStringLiteral("1"));
    calculator->Press(QStringLiteral("="));
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("1234568,89"));
    // a result beyond what the column holds is not taken
    calculator->Press(QStringLiteral("*"));
    // 1234568,89 times 999999 is about 1,23 billion thousands, thirteen integer digits against the
    // eleven an amount holds, so Aceptar must leave the field at its former value.
    for (int i = 0; i < 6; ++i) calculator->Press(QStringLiteral("9"));
    calculator->Press(QStringLiteral("Aceptar"));
    Settle();
    EXPECT_EQ(f.sueldo->DoubleValue(), 1234567.89);

    struct TResult {
        double value;
        int decimals;
        const char* text;
    };
    // The decimals do not cut a result: 1/3 with 2 decimals shows ten of them, and 1234.5 with
    // none keeps its half. Binary noise goes, so 0.1 + 0.2, which is 0.30000000000000004 as a
    // double, reads 0,3, and no zeros are added to a plain 2.
    for (const TResult& r : std::vector<TResult>{{1234567.89, 2, "1234567,89"},
                                                 {0.1 + 0.2, 2, "0,3"},
                                                 {1.0 / 3.0, 2, "0,3333333333"},
                                                 {2, 2, "2"},
                                                 {1234.5, 0, "1234,5"}}) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(TCalculatorPopup::ResultText(r.value, r.decimals), QString::fromLatin1(r.text));
    }

    // whole numbers: the spin edit shows no thousands mark, the calculator mode does
    legajo->P("HORAS")->SetAsInteger(1457);
    legajo->P("HIJOS")->SetAsInteger(1457);
    f.nombre->SetFocus();
    Settle();
    EXPECT_EQ(f.horas->NumberEditor()->text(), QStringLiteral("1457"));
    EXPECT_EQ(f.hijos->NumberEditor()->text(), QStringLiteral("1.457"));
    // a lone "-" in a whole number is refused: the number stays as it was
    f.horas->SetFocus();
    f.horas->NumberEditor()->selectAll();
    // The "-" replaces the selected number in one step. The field never passes through an empty
    // state, so the record keeps 1457, whereas in the amount test a Delete came first and left
    // null.
    QTest::keyClicks(f.horas->NumberEditor(), QStringLiteral("-"));
    f.nombre->SetFocus();
    Settle();
    EXPECT_EQ(legajo->P("HORAS")->GetAsInteger(), 1457);
    EXPECT_EQ(f.horas->NumberEditor()->text(), QStringLiteral("-"));
    EXPECT_EQ(f.horas->InputError(), QStringLiteral("El número ingresado no es válido."));
}

TEST_F(OperatorControls, AnAmountItsColumnCannotHoldIsToldInSpanishNotLostAtTheSave) {
    ShowNew();
    legajo->P("NOMBRE")->SetAsString(QStringLiteral("Pérez"));
    // set in code, past what the control lets an operator type
    legajo->P("SUELDO")->SetAsFloat(999999999999999999999.0);
    EXPECT_FALSE(legajo->Validate());
    EXPECT_EQ(legajo->P("SUELDO")->ErrorMessage(),
              QStringLiteral("Tiene un valor que la base de datos no admite (el mayor es 99.999.999.999,9999 y el "
                             "menor, su negativo)"));
    EXPECT_EQ(f.sueldo->Color(), QColor(Qt::red));
    // a save from a window that fails says why in a box
    dialogs.errors.clear();
    EXPECT_FALSE(SaveObjectOrTell(*legajo));
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The box opens with the caption of the record's class, and a carriage return separates that
    // line from the reason.
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("No se pudo guardar Legajo.\r")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("99.999.999.999,9999"))) << dialogs.errors[0].toStdString();
}

// ----------------------------------------------------------------------- captions of failed fields

// Renders a widget at a device pixel ratio, as a screen scaled by it shows it.
QImage RenderAt(QWidget* w, qreal ratio, const QString& name) {
    Settle();
    // The bitmap is sized in device pixels while painting stays in the widget's own units, thanks
    // to the ratio set on the image. A frame of 400 by 389 at 1.25 gives 500 by 486 pixels.
    QImage image((QSizeF(w->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents; a white ground is needed before the ink is counted.
    image.fill(Qt::white);
    QPainter painter(&image);
    w->render(&painter);
    // The painter has to let go of the image before it is saved and returned.
    painter.end();
    image.save(PictureDir() + QChar('/') + name + QStringLiteral(".png"));
    return image;
}

TEST_F(OperatorControls, AFailedFieldsCaptionShowsTheStartOfItsMessage) {
    ShowNew();
    // PropertyByName is used instead of P because CIUDAD is a linked object and not a basic
    // property.
    for (const char* name : {"NOMBRE", "INGRESO", "SUELDO", "TIPO", "CIUDAD"})
        legajo->PropertyByName(QString::fromLatin1(name))->SetRequired(true);
    // TIPO starts with a code of its own, so it would satisfy the requirement unless emptied.
    legajo->P("TIPO")->Clear();
    EXPECT_FALSE(legajo->Validate());
    for (TsoProperty* c : std::vector<TsoProperty*>{f.nombre, f.ingreso, f.sueldo, f.tipo, f.ciudad}) {
        SCOPED_TRACE(c->objectName().toStdString());
        // The outer label keeps the whole caption with its message, while its inner label holds
        // the text as cut for the screen; the two are compared below.
        const QString whole = c->Label()->Caption();
        ASSERT_TRUE(whole.contains(kRequiredMessage));
        const QString shown = c->Label()->InnerLabel()->text();
        // the start of the caption, cut with "…" where it does not fit the label
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // The last character is the ellipsis, so it is dropped before the rest is compared with
        // the start of the whole caption.
        EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
        // Measured with the inner label's own font, since a failed field could be drawn in a font
        // other than the default.
        EXPECT_LE(QFontMetrics(c->Label()->InnerLabel()->font()).horizontalAdvance(shown), c->Label()->width());
        // the whole message, in the tooltips of the caption and of the field
        EXPECT_TRUE(c->Label()->toolTip().contains(kRequiredMessage));
        EXPECT_TRUE(c->Hint().contains(kRequiredMessage));
    }
    // the operator in a field that did not fail: no message label over the captions
    f.hora->SetFocus();
    Settle();
    // Fractional ratios matter here because rounding of positions can shift the text by a pixel.
    for (qreal ratio : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(ratio);
        const QImage image =
            RenderAt(f.frame, ratio, QStringLiteral("operator_failed_fields_%1").arg(int(ratio * 100)));
        // each caption's text starts at the left of its label, not cut off by its edge
        for (TsoProperty* c : std::vector<TsoProperty*>{f.nombre, f.ingreso, f.sueldo}) {
            const QRect r = RectIn(c->Label(), f.frame);
            // RectIn gives widget units, but the image is examined pixel by pixel, so position and
            // size are both scaled by the ratio.
            const QRect scaled((QPointF(r.topLeft()) * ratio).toPoint(), (QSizeF(r.size()) * ratio).toSize());
            // Enough dark pixels show that a text is drawn at all; without this, the edge check
            // that follows could pass on an empty label.
            EXPECT_GT(InkPixels(image, scaled), 40);
            // The leftmost ink must lie more than one pixel inside the label. A text pushed out to
            // the left would be clipped and touch the edge.
            EXPECT_GT(InkEdge(image, scaled, false), scaled.left() + 1);
        }
    }
}

TEST(OperatorLooks, AReadOnlyDateTimeDrawsItsTimeInTheReadOnlyColours) {
    THostWindow host;
    host.resize(300, 40);
    TsoDateTime c(&host);
    c.SetCaption(QStringLiteral("Visita:"));
    c.setGeometry(10, 10, 280, 21);
    host.ShowActive();
    c.SetDateTime(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0));
    // The control stands alone, with no record bound to it, so the lock and the colours are set by
    // hand.
    c.SetReadOnly(true);
    c.SetColor(QColor(0xC0, 0xC0, 0xC0));
    c.SetFontColor(Qt::black);
    // The time part must stay enabled: a disabled widget is drawn by Qt in greyed colours, which
    // would set it apart from the date beside it.
    EXPECT_TRUE(c.TimePart()->isEnabled());
    EXPECT_TRUE(c.TimePart()->isReadOnly());
    const QImage image = SavePicture(&host, QStringLiteral("operator_readonly_datetime"));
    // Three pixels are trimmed on each side to leave out the border, and 22 on the right of the
    // date to leave out its calendar button, so the dominant colour is that of the ground.
    const QColor date = DominantColor(image, RectIn(c.DateEdit(), &host).adjusted(3, 3, -22, -3));
    const QColor time = DominantColor(image, RectIn(c.TimePart(), &host).adjusted(3, 3, -3, -3));
    EXPECT_EQ(date, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(time, date);
    // its text is drawn black like the date's, not greyed
    const QRect timeRect = RectIn(c.TimePart(), &host).adjusted(3, 3, -3, -3);
    EXPECT_GT(InkPixels(image, timeRect), 20);
    EXPECT_LT(InkEdge(image, timeRect, false, 200), timeRect.right());
    // nothing typed reaches it
    c.TimePart()->setFocus();
    // The focus is given on purpose: a read-only part may still hold it, and both the arrow and
    // the digits must then do nothing.
    QTest::keyClick(c.TimePart(), Qt::Key_Up);
    QTest::keyClicks(c.TimePart(), QStringLiteral("08"));
    EXPECT_EQ(c.TimePart()->ShownText(), QStringLiteral("10:30"));
}

// ----------------------------------------------------------------------- the keyboard leaves a list

TEST_F(OperatorControls, TabAndShiftTabLeaveAListArrowsMoveInside) {
    TsoString* nombre = nullptr;
    TsoEmbededList* familiares = nullptr;
    TsoInteger* legajoNumero = nullptr;
    // The maker holds these local pointers by reference and fills them when the frame is built, so
    // it must not stay in the static slot after this test; the last line empties it.
    TbPersona::frameMaker = [&](TSystemObject*) {
        auto* frame = new THostWindow;
        nombre = new TsoString(frame);
        nombre->setObjectName(QStringLiteral("edtNOMBRE"));
        nombre->setGeometry(10, 10, 300, 21);
        familiares = new TsoEmbededList(frame);
        familiares->setObjectName(QStringLiteral("edtFAMILIARES"));
        familiares->setGeometry(10, 40, 500, 150);
        legajoNumero = new TsoInteger(frame);
        legajoNumero->setObjectName(QStringLiteral("edtLEGAJO"));
        legajoNumero->setGeometry(10, 200, 300, 21);
        return frame;
    };
    auto persona = SystemObjectFactory().Create<TbPersona>();
    persona->InitNewObject();
    persona->WindowMode = wmNew;
    // The three items are added before the frame is shown, so the grid is filled when the record
    // is bound.
    for (const char* name : {"Ana", "Luis", "Marta"})
        persona->Familiares()
            ->AddNew()
            ->BasicProperty(QStringLiteral("NOMBRE"))
            ->SetAsString(QString::fromLatin1(name));
    static_cast<THostWindow*>(persona->GetFrame())->ShowActive();
    ShowData(*persona);
    Settle();
    TObjectGrid* grid = familiares->Grid();
    // The header counts as a row: one for it and three for the items.
    ASSERT_EQ(grid->RowCount(), 4);
    struct TCase {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<QWidget*()> focusAfter;
        int rowAfter;  // the grid's current row (1 = first item)
    };
    // The focus targets are lambdas, evaluated after each key. All cases start at Row() 2, so Tab,
    // Shift+Tab and Right keep 2, Down gives 3 and Up gives 1.
    const std::vector<TCase> cases = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, [&] { return legajoNumero->Editor(); }, 2},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, [&] { return nombre->Editor(); }, 2},
        {"Down", Qt::Key_Down, Qt::NoModifier, [&] { return static_cast<QWidget*>(grid); }, 3},
        {"Up", Qt::Key_Up, Qt::NoModifier, [&] { return static_cast<QWidget*>(grid); }, 1},
        {"Right", Qt::Key_Right, Qt::NoModifier, [&] { return static_cast<QWidget*>(grid); }, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setFocus(Qt::OtherFocusReason);
        // setCurrentCell counts from 0 without the header, while Row() counts the header as 0;
        // cell row 1 is therefore Row() 2, the second item. Setting it in every case undoes the
        // move of the one before.
        grid->setCurrentCell(1, grid->columnCount() - 1);  // row 2, last column: a Tab here used to wrap round
        Settle();
        QTest::keyClick(grid, c.key, c.mods);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter());
        EXPECT_EQ(grid->Row(), c.rowAfter);
    }
    TbPersona::frameMaker = nullptr;
}

// ----------------------------------------------------------------------- Enter in an item window

TEST_F(OperatorControls, EnterInAnItemWindowsFieldMovesOnAndDoesNotAccept) {
    TsoString* nombre = nullptr;
    TsoDouble* cuota = nullptr;
    TbFamiliar::frameMaker = [&](TSystemObject*) {
        // A plain widget is enough here, because the item window that hosts it supplies the window
        // and its buttons.
        auto* frame = new QWidget;
        nombre = new TsoString(frame);
        nombre->setObjectName(QStringLiteral("edtNOMBRE"));
        nombre->SetCaption(QStringLiteral("Nombre:"));
        nombre->setGeometry(10, 10, 300, 21);
        cuota = new TsoDouble(frame);
        cuota->setObjectName(QStringLiteral("edtCUOTA"));
        cuota->SetCaption(QStringLiteral("Cuota:"));
        cuota->setGeometry(10, 40, 300, 21);
        frame->resize(320, 80);
        return frame;
    };
    auto familiar = SystemObjectFactory().Create<TbFamiliar>();
    familiar->InitNewObject();
    familiar->WindowMode = wmNew;
    struct TStep {
        const char* what;
        std::function<QWidget*()> focus;  // where Enter is pressed
        std::function<QWidget*()> after;  // where the focus goes (nullptr: the window closed)
    };
    TItemDialog* dialog = nullptr;
    // NOMBRE stays empty through all three steps, so an Enter that accepted the window would
    // accept a half-filled item.
    const std::vector<TStep> steps = {
        {"Enter in the first field", [&] { return nombre->Editor(); }, [&] { return cuota->Editor(); }},
        {"Enter with the keypad's key", [&] { return nombre->Editor(); }, [&] { return cuota->Editor(); }},
        {"Enter in the last field", [&] { return cuota->Editor(); }, nullptr},
    };
    int result = -1;
    bool ran = false;
    WhenModalShows([&](QWidget* window) {
        ran = true;
        dialog = static_cast<TItemDialog*>(window);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].what);
            QWidget* w = steps[i].focus();
            w->setFocus(Qt::OtherFocusReason);
            Settle();
            // Qt reports the keypad's key as Key_Enter and the main one as Key_Return. The second
            // step sends the keypad's, so handling just one of them would fail here.
            QTest::keyClick(w, i == 1 ? Qt::Key_Enter : Qt::Key_Return, i == 1 ? Qt::KeypadModifier : Qt::NoModifier);
            Settle();
            EXPECT_TRUE(window->isVisible()) << "the half-filled item was accepted";
            // The step for the last field names no target: it checks that the window is still open
            // and leaves open where the focus goes.
            if (steps[i].after) {
                EXPECT_EQ(QApplication::focusWidget(), steps[i].after());
            }
        }
        // Enter on Guardar: the item is validated (NOMBRE is required) and stays open
        dialog->SaveButton()->setFocus();
        QTest::keyClick(dialog->SaveButton(), Qt::Key_Return);
        Settle();
        EXPECT_TRUE(window->isVisible());
        // filled, Enter on Guardar accepts it
        QTest::keyClicks(nombre->Editor(), QStringLiteral("Ana"));
        dialog->SaveButton()->setFocus();
        // This time the validation passes and the window closes by itself, which ends the modal
        // call with 1; no reject is needed as in the view window.
        QTest::keyClick(dialog->SaveButton(), Qt::Key_Return);
    });
    TItemWindowRequest request;
    request.kind = TItemWindowKind::Create;
    request.object = familiar.get();
    request.prepare = [&] { ShowData(*familiar); };
    request.contextualToolbar = false;
    result = TItemDialogs().ShowItemWindow(request);
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(familiar->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Ana"));
}

// Delete pressed in a stored date with the caret at its start: the field shows what was
// typed and the record keeps its date; leaving tells the date cannot be read, the save is
// refused; the digit typed back restores it; Delete on the whole text empties both.
TEST_F(OperatorControls, DeleteInAStoredDateNeverLeavesATextTheRecordDoesNotHold) {
    struct TCase {
        const char* name;
        bool dateTime;
        const char* stored;
    };
    const std::vector<TCase> cases = {{"INGRESO", false, "04/05/2020"}, {"VISITA", true, "15/03/2024"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSaved();
        legajo->WindowMode = wmEdit;
        static_cast<THostWindow*>(legajo->GetFrame())->ShowActive();
        ShowData(*legajo);
        Settle();
        TsoEmptyStateControl* control = c.dateTime ? static_cast<TsoEmptyStateControl*>(f.visita) : f.ingreso;
        TDateEdit* e = c.dateTime ? f.visita->DateEdit() : f.ingreso->DateEdit();
        // Taken from the property before any key is pressed; the later comparisons are against
        // this value, so for VISITA they include the time of 10:30 as well.
        const TValue before = legajo->P(c.name)->GetValue();
        ASSERT_EQ(e->text(), QString::fromLatin1(c.stored));
        control->SetFocus();
        Settle();
        // Gaining the focus may select the text, and Delete would then clear the whole date. With
        // no selection and the caret at 0 it removes a single digit.
        e->deselect();
        e->setCursorPosition(0);
        QTest::keyClick(e, Qt::Key_Delete);
        Settle();
        // displayText is used because text() of a masked edit leaves out the blanks of the mask.
        // 04/05/2020 without its first digit must read " 4/05/2020", with the gap kept in place.
        EXPECT_EQ(e->displayText(), QChar(' ') + QString::fromLatin1(c.stored).mid(1));
        EXPECT_TRUE(legajo->P(c.name)->GetValue().Equals(before)) << Shown(legajo->P(c.name)->GetValue()).toStdString();
        f.sueldo->SetFocus();
        Settle();
        EXPECT_EQ(legajo->P(c.name)->ErrorMessage(), kDateInputError);
        EXPECT_NE(control->ShownTextColor(), control->Color()) << "the typed text is drawn";
        EXPECT_FALSE(legajo->Validate());
        EXPECT_TRUE(legajo->P(c.name)->GetValue().Equals(before));
        // the digit typed back
        control->SetFocus();
        Settle();
        e->deselect();
        e->setCursorPosition(0);
        // Types back the first character of the stored text, 0 for INGRESO and 1 for VISITA, which
        // completes the same date again.
        QTest::keyClicks(e, QString(QChar::fromLatin1(c.stored[0])));
        f.sueldo->SetFocus();
        Settle();
        EXPECT_TRUE(legajo->P(c.name)->ErrorMessage().isEmpty());
        EXPECT_TRUE(legajo->P(c.name)->GetValue().Equals(before));
        // the whole text deleted: nothing shown, nothing held
        KeyOnWholeText(e, Qt::Key_Delete);
        f.sueldo->SetFocus();
        Settle();
        EXPECT_TRUE(e->IsBlankText());
        EXPECT_TRUE(legajo->P(c.name)->IsNull());
        // The record is let go before the next round loads another one and binds a new frame.
        legajo.reset();
    }
}

// A failed field whose caption label (120 pixels) cannot hold its message: while the
// operator is in it, the caption and the whole message show under it in a label as wide
// as they are, inside the window; leaving the field or correcting it hides that label.
TEST_F(OperatorControls, TheFocusedFailedFieldShowsItsWholeMessageInALabelThatFitsIt) {
    ShowNew();
    legajo->P("NOMBRE")->SetRequired(true);
    EXPECT_FALSE(legajo->Validate());
    const QString whole = QStringLiteral("Nombre: - ") + legajo->P("NOMBRE")->ErrorMessage();
    // A precondition of the test: if the message fitted the caption label, there would be no need
    // for the wider one and the checks below would prove nothing.
    ASSERT_GT(f.nombre->Label()->InnerLabel()->fontMetrics().horizontalAdvance(whole), f.nombre->Label()->width());
    // Finds the label by its object name on every call and takes a visible one, so a hidden label
    // left in the frame counts as none.
    auto shownLabel = [&]() -> QLabel* {
        for (QLabel* l : f.frame->findChildren<QLabel*>(QStringLiteral("lblMensaje")))
            if (l->isVisible()) return l;
        return nullptr;
    };
    // The field has already failed at this point, so the missing label depends on the focus alone.
    f.sueldo->SetFocus();
    Settle();
    EXPECT_EQ(shownLabel(), nullptr) << "not while the operator is elsewhere";
    f.nombre->SetFocus();
    Settle();
    QLabel* message = shownLabel();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), whole);
    // Three things are checked: it is wide enough for the text in its own font, it lies whole
    // inside the frame, and it starts no higher than the bottom of the field.
    EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(whole));
    EXPECT_TRUE(f.frame->rect().contains(message->geometry())) << "inside the window";
    EXPECT_GE(message->y(), RectIn(f.nombre, f.frame).bottom()) << "under the field";
    f.sueldo->SetFocus();
    Settle();
    EXPECT_EQ(shownLabel(), nullptr);
    // back in it, then corrected: the label goes at once
    f.nombre->SetFocus();
    Settle();
    ASSERT_NE(shownLabel(), nullptr);
    QTest::keyClicks(f.nombre->Editor(), QStringLiteral("Ana"));
    Settle();
    // The check follows after leaving the field; the empty error message shows that the typed
    // name, and not just the loss of focus, removed the cause.
    f.sueldo->SetFocus();
    Settle();
    EXPECT_TRUE(legajo->P("NOMBRE")->ErrorMessage().isEmpty());
    EXPECT_EQ(shownLabel(), nullptr);
}

}  // namespace
