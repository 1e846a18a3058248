// ctest-labels: data
// References in edit frames against a fresh database: what the operator types is
// resolved by a candidate, by the property's resolver, by quick search or through the
// lookup window (cancelling it keeps the reference a name was typed over); F4, F3, F2 and F7; the other
// controls a reference can have; bags.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include "BindingModel.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/LinkedFields.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "ItemWindowsFake.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Fixed keys let the tests compare a reference by value. They are 22 characters long, the same as
// the keys the bulk insert further down builds from "P" and 21 digits.
const QString kCordobaUuid = QStringLiteral("CIUDAD-CORDOBA-0000001");
const QString kRosarioUuid = QStringLiteral("CIUDAD-ROSARIO-0000002");
const QString kRafaela = QStringLiteral("CIUDAD-RAFAELA-0000003");
const QString kNacion = QStringLiteral("BANCO-NACION-000000001");
const QString kGalicia = QStringLiteral("BANCO-GALICIA-00000002");

// Every test starts with three cities and two banks. The data is chosen so that a text can match
// one row or several: the codes are unique, "córd" begins one name, and "R" begins both Rosario
// and Rafaela.
class LinkedFields : public TBindingDatabaseTest {
protected:
    // The base fixture comes first, since the inserts need its database. Later checks count these
    // rows, so another city would change the expected 3 candidates, the 201 of the bulk test and
    // the 4 rows after F3.
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        Insert<TbCiudad>(kCordobaUuid, {{"NOMBRE", TValue("Córdoba")}, {"CODIGO", TValue(1)}});
        Insert<TbCiudad>(kRosarioUuid, {{"NOMBRE", TValue("Rosario")}, {"CODIGO", TValue(2)}});
        Insert<TbCiudad>(kRafaela, {{"NOMBRE", TValue("Rafaela")}, {"CODIGO", TValue(3)}});
        Insert<TbBanco>(kNacion, {{"DENOMINACION", TValue("Banco Nación")}});
        Insert<TbBanco>(kGalicia, {{"DENOMINACION", TValue("Banco Galicia")}});
    }
    // As the person is shown in a frame and tied to the database, it goes before the base fixture
    // takes its part down.
    void TearDown() override {
        persona.reset();
        TBindingDatabaseTest::TearDown();
    }

    // A person (new, or read by UUID) shown in a frame holding the controls `build`
    // makes, plus a line edit to move the focus to.
    void ShowPersona(const std::function<void(QWidget*)>& build, quint8 mode = wmNew, const QString& uuid = QString(),
                     const std::function<void(TbPersona&)>& before = nullptr) {
        // The maker is static and outlives this call, so `build` is copied into it. The lambdas
        // passed as `build` refer to locals of the caller, though, so the frame has to be made
        // before the caller ends, as GetFrame below does.
        TbPersona::frameMaker = [this, build](TSystemObject*) {
            auto* frame = new THostWindow;
            build(frame);
            // Points into the latest frame: each new one replaces it, so Leave works on the person
            // shown last.
            away = new QLineEdit(frame);
            away->setObjectName(QStringLiteral("otro"));
            away->move(0, 200);
            return frame;
        };
        // The new person is made first and the assignment then destroys the earlier one. A test
        // that calls this again has to fetch its property pointers anew.
        persona = SystemObjectFactory().Create<TbPersona>(nullptr, uuid);
        // Only a new object is initialised; one read by its UUID keeps the values it was stored
        // with.
        if (uuid.isEmpty()) persona->InitNewObject();
        persona->WindowMode = mode;
        // Runs before the frame is made and filled, so what it sets (a reference, AutoSelect, a
        // condition, a state) is already in place when the controls get their candidates and text.
        if (before) before(*persona);
        static_cast<THostWindow*>(persona->GetFrame())->ShowActive();
        ShowData(*persona);
    }

    // Makes a control whose object name ties it to a property. The frame owns it, so callers keep
    // a plain pointer.
    template <class W>
    W* Add(QWidget* frame, const char* name) {
        auto* w = new W(frame);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // `city` is filled through the reference while ShowPersona builds the frame, so it is set by
    // the time it is returned. It is good until the next person is shown.
    TsoLinkedObject* ShowWithCityControl(quint8 mode = wmNew, const QString& uuid = QString(),
                                         const std::function<void(TbPersona&)>& before = nullptr) {
        TsoLinkedObject* city = nullptr;
        ShowPersona([&](QWidget* f) { city = Add<TsoLinkedObject>(f, "edtCIUDAD"); }, mode, uuid, before);
        return city;
    }

    // Enters text as the operator would: takes the focus, selects what is there so the new text
    // replaces it, then sends keys. An empty text becomes the Delete key, which erases the
    // selection.
    void Type(QLineEdit* editor, const QString& text) {
        editor->setFocus();
        QApplication::processEvents();
        editor->selectAll();
        bool ascii = true;
        // One character from 128 up sends the whole text through insert: in "córd" the ó is 243,
        // so no key clicks are used. insert replaces the selection just as typing does.
        for (const QChar c : text) ascii = ascii && c.unicode() < 128;
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else if (ascii)
            QTest::keyClicks(editor, text);
        else
            editor->insert(text);  // the test keyboard types ASCII only
    }
    // Moving the focus to the spare line edit is what makes a reference control resolve its text,
    // so the tests read the reference after this call.
    void Leave() {
        away->setFocus();
        QApplication::processEvents();
    }

    // Stores a person and gives back its UUID. A failed save gives an empty string, which
    // ShowPersona would take as a request for a new person.
    QString SavedPersona(const QString& name, const QString& city = QString()) {
        auto p = SystemObjectFactory().Create<TbPersona>();
        p->InitNewObject();
        p->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(name);
        if (!city.isEmpty()) p->Ciudad()->SetLinkedUuid(city);
        return p->SaveObject() ? p->Uuid : QString();
    }

    std::unique_ptr<TbPersona> persona;
    QLineEdit* away = nullptr;
};

// The simplest way in: the typed text is exactly one of the three candidates, so leaving the field
// sets the reference without a window.
TEST_F(LinkedFields, TheCandidatesFeedTheControlAndTypingOneSetsTheReference) {
    TsoLinkedObject* city = ShowWithCityControl();
    EXPECT_EQ(city->Items().size(), 3);
    EXPECT_TRUE(city->Text().isEmpty());
    Type(city->SuggestEdit(), QStringLiteral("Rosario"));
    Leave();
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRosarioUuid);
    EXPECT_TRUE(shell.calls.empty()) << "no window opens for a candidate's text";
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario"));
}

// Takes one control through the ways of resolving a text, in turn. `resolved` counts the successes
// over the whole test, so the order of the steps matters to the final number.
TEST_F(LinkedFields, ATypedTextIsResolvedByTheResolverThenByQuickSearchThenByTheLookup) {
    TsoLinkedObject* city = ShowWithCityControl();
    TLinkedObjectProperty* link = persona->Ciudad();
    int resolved = 0;
    // Called once for a text that led to a reference; the total is checked after the four of them.
    link->OnResolved = [&](TLinkedObjectProperty*) { ++resolved; };

    // by quick search: a code that exists once, then the first letters of a name
    Type(city->SuggestEdit(), QStringLiteral("2"));
    Leave();
    EXPECT_EQ(link->GetLinkedUuid(), kRosarioUuid);
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario"));
    Type(city->SuggestEdit(), QStringLiteral("córd"));
    Leave();
    EXPECT_EQ(link->GetLinkedUuid(), kCordobaUuid);
    EXPECT_EQ(city->Text(), QStringLiteral("Córdoba"));
    EXPECT_TRUE(shell.calls.empty());

    // by the resolver, which takes the place of quick search
    QStringList asked;
    // Records the text and condition it is asked with. An empty answer means not found, and only
    // "raf" is known here.
    link->OnResolve = [&](TLinkedObjectProperty*, const QString& text, const QString& condition) {
        asked << text + QChar('|') + condition;
        return text == QLatin1String("raf") ? kRafaela : QString();
    };
    // Set from here on, so the earlier quick searches ran without a condition while the resolver
    // and the lookup below both receive this one.
    link->FixedCondition = QStringLiteral("SELF.CODIGO > 0");
    Type(city->SuggestEdit(), QStringLiteral("raf"));
    Leave();
    EXPECT_EQ(link->GetLinkedUuid(), kRafaela);
    EXPECT_EQ(city->Text(), QStringLiteral("Rafaela"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("raf|SELF.CODIGO > 0")}));
    // Removed so that the next text goes back to quick search and, failing that, to the lookup.
    link->OnResolve = nullptr;

    // by the lookup: "R" names two cities; the operator picks one
    shell.answer = [](TSystemObject&) { return kRosarioUuid; };
    Type(city->SuggestEdit(), QStringLiteral("R"));
    Leave();
    // Stops the test if no window opened, because the lines below read the first entry of the
    // list.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].className, QStringLiteral("TbCiudad"));
    EXPECT_EQ(shell.calls[0].text, QStringLiteral("R"));
    EXPECT_EQ(shell.calls[0].condition, QStringLiteral("SELF.CODIGO > 0"));
    EXPECT_EQ(link->GetLinkedUuid(), kRosarioUuid);
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario"));
    // One each for "2", "córd", "raf" and "R". The reference set through the lookup counts like
    // the ones found without a window.
    EXPECT_EQ(resolved, 4);

    // leaving without a change resolves nothing
    city->SuggestEdit()->setFocus();
    Leave();
    EXPECT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(resolved, 4);
}

// A name that matches nothing opens the lookup; cancelled, the reference the field held
// stays with its text; an empty field or an erased text leaves the reference empty.
TEST_F(LinkedFields, ACancelledLookupKeepsTheReferenceATextWasTypedOver) {
    // One row per starting point. `kept` and `text` belong together: the reference after the
    // cancelled lookup and the name the field must then show for it.
    struct TCase {
        const char* name;
        QString stored;  // the reference before
        QString typed;
        QString kept;  // the reference after, and its text
        QString text;
    };
    // The first row shows that an erased text opens the lookup as well, and that cancelling there
    // leaves the field empty. A wrong name typed over Córdoba instead brings Córdoba back.
    const std::vector<TCase> cases = {
        {"text erased", kCordobaUuid, QString(), QString(), QString()},
        {"over a reference", kCordobaUuid, QStringLiteral("Zzz"), kCordobaUuid, QStringLiteral("Córdoba")},
        {"over an empty field", QString(), QStringLiteral("Zzz"), QString(), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell is shared by the turns of the loop, so its list is emptied to let each case
        // count its own window.
        shell.calls.clear();
        const QString uuid = SavedPersona(QStringLiteral("Ana"), c.stored);
        TsoLinkedObject* city = ShowWithCityControl(wmEdit, uuid);
        TLinkedObjectProperty* link = persona->Ciudad();
        int changes = 0;
        persona->OnChange = [&](TSystemObject*) { ++changes; };
        shell.answer = nullptr;  // the operator cancels
        Leave();                 // the field is entered as the operator does, with its text remembered
        Type(city->SuggestEdit(), c.typed);
        Leave();
        EXPECT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(link->GetLinkedUuid(), c.kept);
        EXPECT_EQ(city->Text(), c.text);
        EXPECT_EQ(link->DescriptionText, c.text);
        // Modified is measured against the stored value: Córdoba typed over and put back is not a
        // change, Córdoba erased is.
        EXPECT_EQ(link->IsModified(), c.kept != c.stored);
        // Typing and putting the old text back may each be reported, so at least one change is
        // asked for, not an exact number.
        EXPECT_GE(changes, 1);
        // saved, the reference is what the field shows
        ASSERT_TRUE(persona->SaveObject());
        // An empty reference is expected to read back as an empty text, so one comparison serves
        // the three cases.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CIUDAD FROM B_PERSONAS WHERE UUID='") + uuid + QChar('\'')), c.kept);
        // the same text again is not searched again
        const size_t calls = shell.calls.size();
        // The field is entered and left without typing. The text settled by the cancelled lookup
        // must count as unchanged, or the window would open on every visit.
        city->SuggestEdit()->setFocus();
        Leave();
        EXPECT_EQ(shell.calls.size(), calls);
        // OnChange refers to this turn's `changes`, so the person is destroyed before that
        // variable goes out of scope.
        persona.reset();
    }
}

TEST_F(LinkedFields, WithMoreThan200CandidatesNoneIsLoadedAndTypingStillResolves) {
    db.Exec(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 198) DO BEGIN "
                       "INSERT INTO B_CIUDADES (UUID, NOMBRE, CODIGO, ESTADO) VALUES ('P' || LPAD(:I, 21, '0'), "
                       "'Pueblo ' || :I, 1000 + :I, 'A'); I = I + 1; END END"));
    TsoLinkedObject* city = ShowWithCityControl();
    // The candidates are still counted although the control's list stays empty.
    EXPECT_EQ(persona->Ciudad()->CandidateCount(), 201);
    EXPECT_TRUE(city->Items().isEmpty());
    // The list holds nothing to match, so this text, a candidate in the first test, has to be
    // found by searching the database.
    Type(city->SuggestEdit(), QStringLiteral("Rosario"));
    Leave();
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRosarioUuid);
    EXPECT_TRUE(shell.calls.empty());
    // a code typed and Enter: resolved without leaving, the whole text selected
    Type(city->SuggestEdit(), QStringLiteral("1005"));
    // Code 1005 belongs to row 5, so the text becomes "Pueblo 5". Enter keeps the focus in the
    // field, and with the whole text selected the next key typed replaces it.
    QTest::keyClick(city->SuggestEdit(), Qt::Key_Return);
    EXPECT_EQ(city->Text(), QStringLiteral("Pueblo 5"));
    EXPECT_EQ(city->SuggestEdit()->selectedText(), QStringLiteral("Pueblo 5"));
    EXPECT_EQ(persona->Ciudad()->DescriptionText, QStringLiteral("Pueblo 5"));
}

// The same setting is tried on a new person and on a stored one without a city. The stored one
// must keep its empty reference, or opening it would already change it.
TEST_F(LinkedFields, AutoSelectGivesANewObjectTheFirstCandidateButNotAnExistingOne) {
    auto autoSelect = [](TbPersona& p) { p.Ciudad()->AutoSelect = true; };
    TsoLinkedObject* city = ShowWithCityControl(wmNew, QString(), autoSelect);
    // The expected city is read from the candidate list itself, so the test does not depend on how
    // the names are sorted; it needs at least one entry to read.
    ASSERT_EQ(persona->Ciudad()->Items.Count(), 3);
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), persona->Ciudad()->Items.UuidAt(0));
    EXPECT_EQ(city->Text(), persona->Ciudad()->Items.TextAt(0));
    const QString uuid = SavedPersona(QStringLiteral("Sin ciudad"));
    // Shows a second person; `city` is replaced because the first control belonged to the earlier
    // one.
    city = ShowWithCityControl(wmEdit, uuid, autoSelect);
    EXPECT_TRUE(persona->Ciudad()->GetLinkedUuid().isEmpty());
    EXPECT_TRUE(city->Text().isEmpty());
}

// Follows one lookup from the key to the reference, then repeats it through the button with the
// operator cancelling.
TEST_F(LinkedFields, F4OpensTheLookupWithBothConditionsJoinedAndItsInitialText) {
    // Set for the class, so the city that the lookup creates for itself carries it.
    TbCiudad::browseCondition = QStringLiteral("SELF.CODIGO < 100");
    TsoLinkedObject* city = ShowWithCityControl(wmNew, QString(), [](TbPersona& p) {
        p.Ciudad()->OnGetCondition = [](QString& c) { c = QStringLiteral("SELF.CODIGO > 0 AND "); };
    });
    int changes = 0;
    persona->OnChange = [&](TSystemObject*) { ++changes; };
    shell.answer = [](TSystemObject& searched) {
        searched.OnGetInitialSearchText = nullptr;
        return kRafaela;
    };
    city->SetFocus();
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F4);
    ASSERT_EQ(shell.calls.size(), 1u);
    // The condition from the property ended in a loose "AND ". It is cut off before the two are
    // joined, so the result is two bracketed parts with a single AND between them.
    EXPECT_EQ(shell.calls[0].condition, QStringLiteral("(SELF.CODIGO > 0) AND (SELF.CODIGO < 100)"));
    // The reference was empty, so the lookup starts without a search text.
    EXPECT_EQ(shell.calls[0].text, QString());
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRafaela);
    EXPECT_EQ(city->Text(), QStringLiteral("Rafaela"));
    EXPECT_EQ(persona->Ciudad()->DescriptionText, QStringLiteral("Rafaela"));
    // The reference, the field's text and the description are all updated, yet the person reports
    // one change.
    EXPECT_EQ(changes, 1);
    // the button does the same; a cancelled lookup changes nothing
    shell.answer = nullptr;
    city->SuggestEdit()->Button()->click();
    EXPECT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRafaela);
    // with a modifier F4 is an ordinary key
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(shell.calls.size(), 2u);
}

// Goes through the four combinations of the two conditions without a database. A single condition
// is passed on as it stands; brackets come in when both are present.
TEST(LinkedLookupCondition, OneOrBothConditions) {
    RegisterBindingModel();
    auto persona = SystemObjectFactory().Create<TbPersona>();
    auto city = SystemObjectFactory().Create<TbCiudad>();
    TLinkedObjectProperty* link = persona->Ciudad();
    EXPECT_EQ(LinkedLookupCondition(*link, *city), QString());
    link->FixedCondition = QStringLiteral("SELF.CODIGO = 1 OR SELF.CODIGO = 2");
    EXPECT_EQ(LinkedLookupCondition(*link, *city), QStringLiteral("SELF.CODIGO = 1 OR SELF.CODIGO = 2"));
    // The brackets matter because AND binds tighter than OR. Without them "code 1 or code 2 and
    // state A" would let in a city with code 1 in any state.
    city->BrowseCondition = QStringLiteral("SELF.ESTADO = 'A'");
    EXPECT_EQ(LinkedLookupCondition(*link, *city),
              QStringLiteral("(SELF.CODIGO = 1 OR SELF.CODIGO = 2) AND (SELF.ESTADO = 'A')"));
    link->FixedCondition.clear();
    EXPECT_EQ(LinkedLookupCondition(*link, *city), QStringLiteral("SELF.ESTADO = 'A'"));
}

// The windows F3, F2 and F7 open: the test's scripted ones, and the shell's record
// windows and the framework's dialogs driven through their buttons.
class LinkedFieldWindows : public LinkedFields, public ::testing::WithParamInterface<TItemWindowsUnder> {};
// Runs each LinkedFieldWindows test three times, once per way of showing the window.
// ItemWindowsName supplies the suffix, so a failure names the kind of window it happened in.
INSTANTIATE_TEST_SUITE_P(ItemWindows, LinkedFieldWindows,
                         ::testing::Values(TItemWindowsUnder::Scripted, TItemWindowsUnder::RecordWindows,
                                           TItemWindowsUnder::Dialogs),
                         ItemWindowsName);

// F3 runs a whole cycle: create a city, show its window, save it, link it. A second F3, cancelled,
// must leave no trace.
TEST_P(LinkedFieldWindows, F3CreatesSavesAndLinksTheNewObject) {
    // Installs itself as the item windows on construction and takes itself out on destruction, so
    // it lasts for this test only.
    TScriptedItemWindows windows{GetParam()};
    TbCiudad::frameMaker = [](TSystemObject*) {
        auto* frame = new QWidget;
        auto* name = new TsoString(frame);
        name->setObjectName(QStringLiteral("edtNOMBRE"));
        return frame;
    };
    TsoLinkedObject* city = ShowWithCityControl();
    QStringList created;
    persona->Ciudad()->OnBeforeCreate = [&](TSystemObject* o) { created << o->ClassName(); };
    // Runs while the window is open and acts on the new city's frame. The 1 stands for Guardar,
    // which validates first, so the required name has to be filled here.
    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.object->WindowMode, wmNew);
        EXPECT_FALSE(r.massLoadEnabled);
        auto* name = r.object->Frame()->findChild<TsoString*>(QStringLiteral("edtNOMBRE"));
        name->SetText(QStringLiteral("Villa María"));
        return 1;
    };
    city->SetFocus();
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F3);
    ASSERT_EQ(windows.kinds, std::vector<TItemWindowKind>({TItemWindowKind::Create}));
    EXPECT_EQ(windows.massLoadOffered, std::vector<bool>({false})) << "one new object, no mass load";
    EXPECT_EQ(created, QStringList({QStringLiteral("TbCiudad")}));
    // The new row is looked up by the key the reference now holds, which proves in one step that
    // the city was saved and that this very city was linked.
    const QString uuid = persona->Ciudad()->GetLinkedUuid();
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM B_CIUDADES WHERE UUID='") + uuid + QChar('\'')),
              QStringLiteral("Villa María"));
    EXPECT_EQ(city->Text(), QStringLiteral("Villa María"));
    // The candidates were loaded before the city existed, so the list must have been brought up to
    // date.
    EXPECT_TRUE(city->Items().contains(QStringLiteral("Villa María")));
    // cancelled: nothing is written and the reference stays
    windows.script = [](TItemWindowRequest&) { return 0; };
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F3);
    // The fixture's three cities and the one from the first F3; the cancelled one added none.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM B_CIUDADES")), 4);
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), uuid);
}

// Three steps: both keys on an empty reference, F2 changing the city, F7 trying to change it. The
// stored name tells which changes got through.
TEST_P(LinkedFieldWindows, F2EditsTheReferredObjectAndF7ShowsItReadOnly) {
    TScriptedItemWindows windows{GetParam()};
    TbCiudad::frameMaker = [](TSystemObject*) {
        auto* frame = new QWidget;
        auto* name = new TsoString(frame);
        name->setObjectName(QStringLiteral("edtNOMBRE"));
        return frame;
    };
    // F2 on an empty reference opens nothing
    TsoLinkedObject* city = ShowWithCityControl();
    city->SetFocus();
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F2);
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F7);
    // One check covers F2 and F7: with nothing referred to, neither opens a window.
    EXPECT_TRUE(windows.kinds.empty());

    // The reference is set on the shown person and not saved with it, so the keys work from what
    // the field holds and not from the stored row.
    city = ShowWithCityControl(wmEdit, SavedPersona(QStringLiteral("Ana")),
                               [](TbPersona& p) { p.Ciudad()->SetLinkedUuid(kRosarioUuid); });
    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.object->Uuid, kRosarioUuid);
        EXPECT_EQ(r.object->WindowMode, wmEdit);
        auto* name = r.object->Frame()->findChild<TsoString*>(QStringLiteral("edtNOMBRE"));
        EXPECT_EQ(name->Text(), QStringLiteral("Rosario"));
        name->SetText(QStringLiteral("Rosario Norte"));
        return 1;
    };
    city->SetFocus();
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F2);
    // F2 writes the city by itself; the person is not saved in this test.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM B_CIUDADES WHERE UUID='") + kRosarioUuid + QChar('\'')),
              QStringLiteral("Rosario Norte"));
    // The reference still points to the same key, but its name has changed, so the field's text
    // has to be read again.
    EXPECT_EQ(city->Text(), QStringLiteral("Rosario Norte"));
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRosarioUuid);

    windows.script = [](TItemWindowRequest& r) {
        EXPECT_EQ(r.kind, TItemWindowKind::View);
        auto* name = r.object->Frame()->findChild<TsoString*>(QStringLiteral("edtNOMBRE"));
        EXPECT_TRUE(name->GetReadOnly());
        // Changes the text and answers 1 on purpose. In the real windows there is no Guardar to
        // press in a view, so the answer turns into a click on the closing button; in all three
        // runs the stored name must stay as it was.
        name->SetText(QStringLiteral("no se guarda"));
        return 1;
    };
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F7);
    EXPECT_EQ(windows.kinds.back(), TItemWindowKind::View);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM B_CIUDADES WHERE UUID='") + kRosarioUuid + QChar('\'')),
              QStringLiteral("Rosario Norte"));
}

// The reference is filled, so F2 has something to open; that nothing happens is due to the
// person's view mode. F7 still opens, since looking at the city changes nothing.
TEST_P(LinkedFieldWindows, InViewModeOnlyF7Works) {
    TScriptedItemWindows windows{GetParam()};
    TsoLinkedObject* city = ShowWithCityControl(wmView, SavedPersona(QStringLiteral("Ana")),
                                                [](TbPersona& p) { p.Ciudad()->SetLinkedUuid(kCordobaUuid); });
    city->SetFocus();
    // The three keys are sent first and checked together: no lookup for F4, no item window for F3
    // or F2.
    for (int key : {Qt::Key_F4, Qt::Key_F3, Qt::Key_F2}) QTest::keyClick(city->SuggestEdit(), Qt::Key(key));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(windows.kinds.empty());
    QTest::keyClick(city->SuggestEdit(), Qt::Key_F7);
    EXPECT_EQ(windows.kinds, std::vector<TItemWindowKind>({TItemWindowKind::View}));
}

// Binds the same property to a combo box, a line edit with a button and a text control, showing a
// new person for each. The pointers are set again whenever a frame is built.
TEST_F(LinkedFields, OtherControlsOfAReference) {
    QComboBox* combo = nullptr;
    QLineEdit* comboEdit = nullptr;
    TsoString* text = nullptr;
    // a combo box: candidates in the list, the chosen item sets the reference
    ShowPersona([&](QWidget* f) { combo = Add<QComboBox>(f, "edtCIUDAD"); }, wmEdit,
                SavedPersona(QStringLiteral("Ana")), [](TbPersona& p) { p.Ciudad()->SetLinkedUuid(kRosarioUuid); });
    EXPECT_EQ(combo->count(), 3);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Rosario"));
    // Setting the index from code stands for the operator's choice, and the reference follows it.
    // The next lines go the other way, from the property to the combo.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Rafaela")));
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRafaela);
    persona->Ciudad()->SetLinkedUuid(kCordobaUuid);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Córdoba"));

    // a list item being viewed offers only its own reference
    ShowPersona([&](QWidget* f) { combo = Add<QComboBox>(f, "edtCIUDAD"); }, wmView,
                SavedPersona(QStringLiteral("Bea")),
                [](TbPersona& p) {
                    p.Ciudad()->SetLinkedUuid(kRosarioUuid);
                    p.AddState(osViewingItem);
                });
    // The state mattered while the combo was being filled and can go now; the list keeps its
    // single entry.
    persona->RemoveState(osViewingItem);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Rosario"));

    // a combo edit: suggestions, resolution on leaving, the button searches
    ShowPersona([&](QWidget* f) {
        // A plain line edit becomes a combo edit by getting the button, added before the data is
        // shown so that the binding finds it there.
        comboEdit = Add<QLineEdit>(f, "edtCIUDAD");
        AddComboButton(comboEdit);
    });
    ASSERT_TRUE(comboEdit->completer());
    EXPECT_EQ(comboEdit->completer()->model()->rowCount(), 3);
    // The lower-case letters begin one city's name only, so leaving the field resolves them
    // without a window.
    Type(comboEdit, QStringLiteral("ros"));
    Leave();
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRosarioUuid);
    EXPECT_EQ(comboEdit->text(), QStringLiteral("Rosario"));
    shell.answer = [](TSystemObject&) { return kCordobaUuid; };
    ComboButton(comboEdit)->trigger();
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kCordobaUuid);
    EXPECT_EQ(comboEdit->text(), QStringLiteral("Córdoba"));

    // a text control: quick search straight away, Enter resolves and is consumed
    ShowPersona([&](QWidget* f) { text = Add<TsoString>(f, "edtCIUDAD"); });
    // "3" is Rafaela's code. Enter alone settles the reference here; the focus does not leave the
    // field.
    Type(text->LineEdit(), QStringLiteral("3"));
    QTest::keyClick(text->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(persona->Ciudad()->GetLinkedUuid(), kRafaela);
    EXPECT_EQ(text->Text(), QStringLiteral("Rafaela"));
}

// A bag can refer to objects of more than one class, and TIPO_REF says which. With "B" the class
// is the bank, so the candidates are the fixture's two banks and no city.
TEST_F(LinkedFields, ABagTakesItsCandidatesFromTheSelectedClass) {
    TsoLinkedObjectBag* bag = nullptr;
    ShowPersona([&](QWidget* f) { bag = Add<TsoLinkedObjectBag>(f, "edtREFERENCIA"); }, wmNew, QString(),
                [](TbPersona& p) { p.BasicProperty(QStringLiteral("TIPO_REF"))->SetAsChar(QChar('B')); });
    EXPECT_EQ(bag->Items().size(), 2);
    Type(bag->SuggestEdit(), QStringLiteral("Banco Galicia"));
    Leave();
    EXPECT_EQ(persona->Referencia()->GetLinkedUuid(), kGalicia);
    // F4 looks up the selected class
    shell.answer = [](TSystemObject& searched) {
        // Checked inside the answer because that is where the object being searched is at hand.
        EXPECT_EQ(searched.ClassName(), QStringLiteral("TbBanco"));
        return kNacion;
    };
    bag->SetFocus();
    QTest::keyClick(bag->SuggestEdit(), Qt::Key_F4);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(persona->Referencia()->GetLinkedUuid(), kNacion);
    EXPECT_EQ(bag->Text(), QStringLiteral("Banco Nación"));
    // a text matching no candidate goes to the lookup; cancelled, the reference stays
    shell.answer = nullptr;
    // No bank is called that, so the second window of the test opens. Cancelled, it brings the
    // earlier bank back, as for a single-class reference.
    Type(bag->SuggestEdit(), QStringLiteral("Ciudad"));
    Leave();
    EXPECT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(persona->Referencia()->GetLinkedUuid(), kNacion);
    EXPECT_EQ(bag->Text(), QStringLiteral("Banco Nación"));
    // an erased text, cancelled, empties it
    Type(bag->SuggestEdit(), QString());
    Leave();
    // The operator's answer is still to cancel. Erasing differs from a wrong name: nothing is
    // brought back.
    EXPECT_TRUE(persona->Referencia()->GetLinkedUuid().isEmpty());
    EXPECT_TRUE(bag->Text().isEmpty());
}

// Saves a picture of a filled frame and also checks a few things in it, so the test can fail
// without anyone looking at the image.
TEST_F(LinkedFields, APictureOfAFrameWithItsReferences) {
    ShowPersona(
        [&](QWidget* f) {
            auto* name = Add<TsoString>(f, "edtNOMBRE");
            name->SetCaption(QStringLiteral("Nombre:"));
            name->setGeometry(10, 10, 360, 21);
            auto* city = Add<TsoLinkedObject>(f, "edtCIUDAD");
            city->SetCaption(QStringLiteral("Ciudad:"));
            city->setGeometry(10, 40, 360, 21);
            auto* bag = Add<TsoLinkedObjectBag>(f, "edtREFERENCIA");
            bag->SetCaption(QStringLiteral("Referencia:"));
            bag->setGeometry(10, 70, 360, 21);
        },
        wmEdit, SavedPersona(QStringLiteral("Ana Pérez")),
        [](TbPersona& p) {
            p.Ciudad()->SetLinkedUuid(kCordobaUuid);
            p.Referencia()->SetLinkedUuid(kRosarioUuid);
        });
    // The picture is both stored under this name and returned, and the pixel count below works on
    // the returned one.
    const QImage image = SavePicture(static_cast<QWidget*>(persona->Frame()), QStringLiteral("linked_fields"));
    auto* city = persona->Frame()->findChild<TsoLinkedObject*>(QStringLiteral("edtCIUDAD"));
    EXPECT_EQ(city->Text(), QStringLiteral("Córdoba"));
    // The text check above reads the control's value; this one asks whether something was painted
    // in its editor. The low limit of 30 pixels leaves room for different fonts.
    EXPECT_GT(InkPixels(image, RectIn(city->Editor(), static_cast<QWidget*>(persona->Frame()))), 30);
    // the name is required: yellow
    auto* name = persona->Frame()->findChild<TsoString*>(QStringLiteral("edtNOMBRE"));
    // The name is filled and valid, so yellow marks a required field as such; the validation test
    // shows red for one that failed.
    EXPECT_EQ(name->Color(), QColor(Qt::yellow));
}

}  // namespace
