// ctest-labels: data server ui
// Pay concepts against a fresh database and in their edit frame: defaults, the rules
// of the type, the bases and the run kinds, the execution order from the code, the
// unicity of ID and the script check as the operator meets it.
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/ScriptEditor.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Variable.h"

namespace tarvelo::test {
namespace {

// Drives a pay concept through its edit frame as the operator would, and checks what the controls,
// the object and the database then hold. Open creates or loads concepto and shows it in frame, and
// the helpers that follow act on that frame, so a test calls Open before them. Click and Choose go
// through the controls, which sets off the rules on type, flags, bases and run kind; setting a
// property directly is used to get round a read-only control. Some tests build concepts with no
// frame, to show what still works without one.
class ConceptoTest : public TDatabaseTest {
protected:
    void SetUp() override {
        CreateTables(db, {&TConceptoLSD::StaticClass(), &TConceptoF931::StaticClass(), &TVariable::StaticClass(),
                          &TConcepto::StaticClass()});
    }
    // Releases the concept at the end of the test body, ahead of the destruction of the fixture.
    void TearDown() override { concepto.reset(); }

    // Without a uuid the concept is new and gets its defaults from InitNewObject; with one it is
    // loaded and opened for editing. The assignment builds the new concept before it destroys the
    // old, so tests that open a second time reset concepto first.
    TPayrollEditFrame* Open(const QString& uuid = QString()) {
        concepto = SystemObjectFactory().Create<TConcepto>(nullptr, uuid);
        if (uuid.isEmpty()) concepto->InitNewObject();
        frame = ShowFrame(*concepto, uuid.isEmpty() ? wmNew : wmEdit);
        return frame;
    }
    TsoBoolean* Box(const QString& name) { return Ctl<TsoBoolean>(frame, name); }
    bool Checked(const QString& name) { return Box(name)->BooleanValue(); }
    // Qt ignores click() on a disabled box, so a flag has to be enabled by the type before it can
    // be clicked here.
    void Click(const QString& name) { Box(name)->CheckBox()->click(); }
    // Chooses a code in a code control's list, as the operator does.
    void Choose(const QString& property, char code) {
        auto* control = Ctl<TsoStringCode>(frame, property);
        control->SetCode(QChar::fromLatin1(code));
        // Qt sends activated when a user picks an entry, not when the index is set by code, so it
        // is emitted by hand. Without it the rules tied to the choice would not run.
        emit control->List()->activated(control->List()->currentIndex());
    }
    void SetTipo(const char* tipo) { Choose(QStringLiteral("TIPO"), *tipo); }
    // The checked bases in rising order with blanks between them, such as "1 10", or an empty text
    // when none is checked.
    QString Bases() {
        QString s;
        for (int k = 1; k <= 10; ++k)
            if (Checked(QStringLiteral("BASE") + QString::number(k))) s += QString::number(k) + QChar(' ');
        return s.trimmed();
    }
    // The state of a control: E enabled or D disabled, then W editable or R read-only.
    QString State(const QString& name) {
        auto* c = Ctl<TsoProperty>(frame, name);
        return QString(c->Enabled() ? QChar('E') : QChar('D')) + (c->GetReadOnly() ? QChar('R') : QChar('W'));
    }

    std::unique_ptr<TConcepto> concepto;
    // A plain pointer that the fixture does not delete; it refers to the frame of the last Open.
    TPayrollEditFrame* frame = nullptr;
};

// What a new concept holds before the operator touches anything, and the layout of its frame.
// Sizes, page count and captions are pinned, so a deliberate change to the frame has to be made
// here too.
TEST_F(ConceptoTest, ANewConceptAndItsFrame) {
    Open();
    EXPECT_EQ(concepto->GetTipo()->GetAsString(), QStringLiteral("R"));
    EXPECT_EQ(concepto->GetIncluirEn()->GetAsString(), QStringLiteral("T"));
    EXPECT_EQ(concepto->GetUnidad()->GetAsString(), QStringLiteral("$"));
    EXPECT_TRUE(concepto->GetImprimir()->GetAsBoolean());
    EXPECT_EQ(concepto->GetOrdenEjecucion()->GetAsInteger(), 0);
    // The 0 above is a stored value and not an empty field.
    EXPECT_FALSE(concepto->GetOrdenEjecucion()->IsNull());
    EXPECT_EQ(concepto->GetCalculo()->GetAsString(), QStringLiteral("begin\nend;"));
    // 5 letters, one LF and the 4 characters of "end;" make 10; a CR LF would make 11.
    EXPECT_EQ(concepto->GetCalculo()->GetAsString().size(), 10);
    EXPECT_EQ(Ctl<TScriptEditor>(frame, QStringLiteral("CALCULO"))->toPlainText(), QStringLiteral("begin\nend;"));
    EXPECT_TRUE(Checked(QStringLiteral("IMPRIMIR")));
    // A new concept is of type R, whose bases follow from the contribution flags and cannot be set
    // by hand.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(State(QStringLiteral("BASE") + QString::number(k)), QStringLiteral("ER")) << k;
    EXPECT_EQ(frame->Pages()->currentWidget()->objectName(), QStringLiteral("pgGeneral"));
    EXPECT_EQ(frame->size(), QSize(661, 395));
    EXPECT_EQ(frame->Pages()->count(), 3);
    EXPECT_EQ(frame->Page(QStringLiteral("pgBases"))->property("imageIndex").toInt(), 8);
    // the filter, the searches and the action as declared
    ASSERT_EQ(concepto->Filters().Count(), 1) << "no Ninguno";
    EXPECT_EQ(concepto->Filters().GetCurrentFilter()->Caption, QStringLiteral("General"));
    EXPECT_EQ(concepto->Filters().GetCurrentFilter()->ParamCount(), 5);
    ASSERT_EQ(concepto->ContextualActionCount(), 1);
    EXPECT_EQ(concepto->GetContextualAction(0)->Caption, QStringLiteral("Exportar TXT Conceptos AFIP"));
    EXPECT_EQ(concepto->GetContextualAction(0)->ShortCaption, QStringLiteral("Exportar"));
    // The action is offered while browsing and while viewing, and in no other mode.
    EXPECT_EQ(concepto->GetContextualAction(0)->Modes, amBrowse | amView);
    EXPECT_FALSE(GlyphPixmap(concepto->GetContextualAction(0)->Image16).isNull()) << "a picture of its own";
    SavePicture(frame, QStringLiteral("concepto_general"));
    frame->Pages()->setCurrentIndex(2);
    SavePicture(frame, QStringLiteral("concepto_bases"));
}

TEST_F(ConceptoTest, TheTypeSetsTheControls) {
    Open();
    // Expected states as State writes them: EW is open for input, ER shown but locked, DW and DR
    // disabled.
    struct Case {
        const char* tipo;
        const char* codes;     // CODIGO_F931, CODIGO_LSD, REPETIBLE
        const char* imprimir;  // state and value (1 checked)
        const char* flags;     // the seventeen and the three
        const char* ganancias;
        const char* bases;
    };
    // Each row starts from a fresh frame of an R concept, so what a row leaves alone
    // shows as the R state.
    const std::vector<Case> cases = {
        {"R", "EW", "EW1", "EW", "EW", "ER"}, {"N", "EW", "EW1", "EW", "EW", "ER"},
        {"D", "EW", "EW1", "DW", "EW", "EW"}, {"C", "EW", "EW1", "DW", "DW", "EW"},
        {"G", "EW", "EW1", "DW", "DW", "DR"}, {"Q", "DW", "ER0", "DW", "DW", "DR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo);
        concepto.reset();
        Open();
        SetTipo(c.tipo);
        ASSERT_EQ(concepto->GetTipo()->GetAsString(), QString::fromLatin1(c.tipo));
        for (const char* name : {"CODIGO_F931", "CODIGO_LSD", "REPETIBLE"}) EXPECT_EQ(State(name), c.codes) << name;
        // The state and the value are joined, so ER0 reads as enabled, read-only and unchecked.
        EXPECT_EQ(State(QStringLiteral("IMPRIMIR")) + (Checked(QStringLiteral("IMPRIMIR")) ? "1" : "0"), c.imprimir);
        // The box and the property are checked separately, since a rule could change one and miss
        // the other.
        EXPECT_EQ(concepto->GetImprimir()->GetAsBoolean(), c.imprimir[2] == '1');
        for (const char* name : kConceptContributionFlags) EXPECT_EQ(State(name), c.flags) << name;
        for (const char* name : kConceptThreeFlags) EXPECT_EQ(State(name), c.flags) << name;
        EXPECT_EQ(State(QStringLiteral("GANANCIAS")), c.ganancias);
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(State(QStringLiteral("BASE") + QString::number(k)), c.bases) << k;
        // Ctl gives null for a name without a control, and the other tests rely on bases 1 to 10
        // being all there is on the frame.
        EXPECT_EQ(Ctl<TsoProperty>(frame, QStringLiteral("BASE11")), nullptr) << "BASE11 has no control";
    }
}

// The state of IMPRIMIR depends on the types chosen before, not just on the current one. After Q
// it stays locked and unchecked under R, until G opens it again.
TEST_F(ConceptoTest, QLocksImprimirUntilGOrANewFrame) {
    Open();
    SetTipo("Q");
    EXPECT_EQ(State(QStringLiteral("IMPRIMIR")), QStringLiteral("ER"));
    SetTipo("R");
    EXPECT_EQ(State(QStringLiteral("IMPRIMIR")), QStringLiteral("ER")) << "only G makes it editable again";
    EXPECT_FALSE(concepto->GetImprimir()->GetAsBoolean());
    SetTipo("G");
    EXPECT_EQ(State(QStringLiteral("IMPRIMIR")), QStringLiteral("EW"));
    // disabling keeps values: the flags of a D concept keep what they had
    SetTipo("R");
    // Clicked while the type is R, because D disables the flag and the click would do nothing.
    Click(QStringLiteral("APORTES_SIPA"));
    SetTipo("D");
    EXPECT_TRUE(concepto->GetAportesSipa()->GetAsBoolean());
    // a saved Q concept opens with Imprimir unchecked and locked
    SetTipo("Q");
    concepto->GetCodigo()->SetAsString(QStringLiteral("1"));
    concepto->GetID()->SetAsString(QStringLiteral("CALC"));
    ASSERT_TRUE(concepto->SaveObject());
    const QString uuid = concepto->Uuid;
    concepto.reset();
    // The type rule also runs when a saved concept is shown, unlike the run kind rule tested
    // further down.
    Open(uuid);
    EXPECT_EQ(State(QStringLiteral("IMPRIMIR")), QStringLiteral("ER"));
    EXPECT_FALSE(Checked(QStringLiteral("IMPRIMIR")));
    EXPECT_EQ(State(QStringLiteral("CODIGO_LSD")), QStringLiteral("DW"));
}

TEST(TipoRules, EveryLetterAndAnyOtherText) {
    for (const char* tipo : {"R", "N", "D", "C", "G", "Q"}) EXPECT_TRUE(TipoRuleOf(QString::fromLatin1(tipo))) << tipo;
    // The match is exact: a lower-case r, a doubled letter and an empty text have no rule.
    for (const char* other : {"", "X", "r", "RR"}) EXPECT_FALSE(TipoRuleOf(QString::fromLatin1(other))) << other;
    EXPECT_TRUE(TipoRuleOf(QStringLiteral("Q"))->clearImprimir);
    EXPECT_FALSE(TipoRuleOf(QStringLiteral("G"))->clearImprimir);
    // A rule may leave a state unset, and then the control keeps what the previous type gave it.
    // That is why the order of the types chosen matters for IMPRIMIR.
    EXPECT_FALSE(TipoRuleOf(QStringLiteral("D"))->imprimir.enabled.has_value()) << "left as it is";
}

// Clicks each flag on and off again and reads the bases it switches. Several flags share a base,
// as APORTES_OBRA_SOCIAL and APORTES_FSR share 4, and three flags switch none.
TEST_F(ConceptoTest, TheSeventeenFlagsSetTheBases) {
    Open();
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"APORTES_SIPA", "1"},          {"CONTRIBUCIONES_SIPA", "2"},
        {"APORTES_INSSJYP", "5"},       {"CONTRIBUCIONES_INSSJYP", "2"},
        {"APORTES_OBRA_SOCIAL", "4"},   {"CONTRIBUCIONES_OBRA_SOCIAL", "8"},
        {"APORTES_FSR", "4"},           {"CONTRIBUCIONES_FSR", "8"},
        {"APORTES_RENATRE", ""},        {"CONTRIBUCIONES_RENATRE", "3"},
        {"CONTRIBUCIONES_AAFF", "3"},   {"CONTRIBUCIONES_FNE", "3"},
        {"APORTES_DIFERENCIALES", "6"}, {"CONTRIBUCIONES_DIFERENCIALES", ""},
        {"APORTES_ESPECIALES", "7"},    {"CONTRIBUCIONES_ESPECIALES", ""},
        {"RIESGO_TRABAJO", "9"},
    };
    // Keeps the table complete: a row lost from it would otherwise go untested without a word.
    ASSERT_EQ(cases.size(), 17u);
    for (const auto& [flag, bases] : cases) {
        SCOPED_TRACE(flag);
        Click(QString::fromLatin1(flag));
        EXPECT_TRUE(Checked(QString::fromLatin1(flag)));
        EXPECT_EQ(Bases(), QString::fromLatin1(bases));
        // The second click brings the frame back to no flags and no bases, so the next row starts
        // clean.
        Click(QString::fromLatin1(flag));
        EXPECT_EQ(Bases(), QString());
    }
    // one base from several flags: it stays while one of them is checked
    Click(QStringLiteral("CONTRIBUCIONES_AAFF"));
    Click(QStringLiteral("CONTRIBUCIONES_FNE"));
    EXPECT_EQ(Bases(), QStringLiteral("3"));
    // Base 3 must be worked out from all the flags that feed it. Clearing it because one flag went
    // off would lose the share of FNE.
    Click(QStringLiteral("CONTRIBUCIONES_AAFF"));
    EXPECT_EQ(Bases(), QStringLiteral("3"));
    Click(QStringLiteral("CONTRIBUCIONES_FNE"));
    EXPECT_EQ(Bases(), QString());
    // BASE10 is never touched by the flags
    concepto->GetBase(10)->SetAsBoolean(true);
    Click(QStringLiteral("APORTES_SIPA"));
    EXPECT_EQ(Bases(), QStringLiteral("1 10"));
    EXPECT_TRUE(concepto->GetBase(1)->GetAsBoolean());
}

// For types D and C one base remains after a click, the lowest of those checked. With 2 checked a
// click on 5 is undone, while with 5 checked a click on 1 clears the 5.
TEST_F(ConceptoTest, ADeductionOrAContributionCountsInOneBase) {
    Open();
    SetTipo("D");
    Click(QStringLiteral("BASE2"));
    Click(QStringLiteral("BASE5"));
    EXPECT_EQ(Bases(), QStringLiteral("2")) << "a higher base is unchecked again";
    // Base 2 has to be unchecked first, or the next click on 5 would be undone as before.
    Click(QStringLiteral("BASE2"));
    Click(QStringLiteral("BASE5"));
    EXPECT_EQ(Bases(), QStringLiteral("5"));
    Click(QStringLiteral("BASE1"));
    EXPECT_EQ(Bases(), QStringLiteral("1")) << "a lower base wins";
    SetTipo("C");
    // Base 1 is still checked from the D concept. BASE10 falls under this rule too, although the
    // flags leave it alone, and gives way to the lower base.
    Click(QStringLiteral("BASE10"));
    EXPECT_EQ(Bases(), QStringLiteral("1"));
    // an R concept's bases are read-only; set in code they may be several
    SetTipo("R");
    concepto->GetBase(4)->SetAsBoolean(true);
    EXPECT_EQ(Bases(), QStringLiteral("1 4"));
}

// For an R concept the choice in INCLUIR_EN decides whether SAC and PLUS_VACACIONAL are enabled. S
// disables both, M and H disable PLUS_VACACIONAL alone, and V leaves both enabled.
TEST_F(ConceptoTest, TheRunKindOfARemunerativeConcept) {
    Open();
    struct Case {
        char tipo, incluir;
        const char* sac;
        const char* plus;
    };
    // The DW in the D row is what the type itself gives: V would leave both controls enabled on an
    // R concept.
    const std::vector<Case> cases = {
        {'R', 'S', "DW", "DW"},
        {'R', 'V', "EW", "EW"},
        {'R', 'M', "EW", "DW"},
        {'R', 'H', "EW", "DW"},
        // other types: nothing changes
        {'N', 'S', "EW", "EW"},
        {'D', 'V', "DW", "DW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.tipo) + c.incluir);
        // A fresh frame for each row, since a control disabled by one row would still be disabled
        // in the next.
        concepto.reset();
        Open();
        // The temporary string lives until the call returns, and SetTipo reads just its first
        // letter.
        SetTipo(std::string(1, c.tipo).c_str());
        Choose(QStringLiteral("INCLUIR_EN"), c.incluir);
        ASSERT_EQ(concepto->GetIncluirEn()->GetAsString(), QString(QChar::fromLatin1(c.incluir)));
        EXPECT_EQ(State(QStringLiteral("SAC")), c.sac);
        EXPECT_EQ(State(QStringLiteral("PLUS_VACACIONAL")), c.plus);
    }
    // showing the data does not run the rule
    SetTipo("R");
    concepto->GetIncluirEn()->SetAsString(QStringLiteral("S"));
    concepto->GetCodigo()->SetAsString(QStringLiteral("5"));
    concepto->GetID()->SetAsString(QStringLiteral("SAC1"));
    ASSERT_TRUE(concepto->SaveObject());
    const QString uuid = concepto->Uuid;
    concepto.reset();
    Open(uuid);
    // Choosing S by hand gives DW, as the first row above shows; loading a concept that already
    // holds S leaves SAC enabled.
    EXPECT_EQ(State(QStringLiteral("SAC")), QStringLiteral("EW"));
}

// The execution order is the code read as a 32-bit integer, and 0 when it cannot be read as one.
// Leading zeros, a leading blank and a sign are accepted; a trailing blank, a letter or an empty
// text are not. 2147483647 is the highest value that fits, so 2147483648 gives 0.
TEST_F(ConceptoTest, TheCodeGivesTheExecutionOrder) {
    Open();
    const std::vector<std::pair<const char*, qint64>> cases = {
        {"0100", 100},     {"A1", 0},         {"7", 7}, {" 12", 12}, {"-5", -5}, {"12 ", 0}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"9999999999", 0}, {"", 0},
    };
    auto* codigo = Ctl<TsoString>(frame, QStringLiteral("CODIGO"));
    for (const auto& [text, orden] : cases) {
        SCOPED_TRACE(text);
        // The text goes in through the control, so the rule runs and both the property and the
        // order shown change without a save.
        codigo->SetText(QString::fromLatin1(text));
        EXPECT_EQ(concepto->GetCodigo()->GetAsString(), QString::fromLatin1(text));
        EXPECT_EQ(concepto->GetOrdenEjecucion()->GetAsInteger(), orden);
        EXPECT_EQ(Ctl<TsoInteger>(frame, QStringLiteral("ORDEN_EJECUCION"))->IntValue(), orden) << "shown at once";
    }
    // without a frame the rules have nothing to act on
    auto bare = SystemObjectFactory().Create<TConcepto>();
    bare->GetCodigo()->SetAsString(QStringLiteral("0100"));
    // With a frame the same code gives 100, as in the first row above.
    EXPECT_EQ(bare->GetOrdenEjecucion()->GetAsInteger(), 0);
}

// Validate compares the ID with the stored concepts, so the first concept is saved before the
// second is checked. The message lands on the ID property, and a different ID makes the same
// object valid again.
TEST_F(ConceptoTest, TwoConceptsCannotShareAnID) {
    auto first = SystemObjectFactory().Create<TConcepto>();
    first->InitNewObject();
    first->GetCodigo()->SetAsString(QStringLiteral("1"));
    first->GetID()->SetAsString(QStringLiteral("BASICO_MES"));
    ASSERT_TRUE(first->Validate());
    ASSERT_TRUE(first->SaveObject());
    auto second = SystemObjectFactory().Create<TConcepto>();
    second->InitNewObject();
    second->GetCodigo()->SetAsString(QStringLiteral("2"));
    second->GetID()->SetAsString(QStringLiteral("BASICO_MES"));
    EXPECT_FALSE(second->Validate());
    EXPECT_EQ(second->GetID()->ErrorMessage(), QStringLiteral("Ya existe otro registro con estos valores (ID)"));
    second->GetID()->SetAsString(QStringLiteral("OTRO"));
    EXPECT_TRUE(second->Validate());
    // the required values
    auto empty = SystemObjectFactory().Create<TConcepto>();
    empty->InitNewObject();
    // InitNewObject fills in a default script, so CALCULO has to be emptied before it can be
    // reported as missing.
    empty->GetCalculo()->Clear();  // what an emptied editor leaves
    EXPECT_FALSE(empty->Validate());
    for (const char* name : {"CODIGO", "ID", "CALCULO"})
        EXPECT_EQ(empty->PropertyByName(QString::fromLatin1(name))->ErrorMessage(),
                  QStringLiteral("Debe completar la información del campo (obligatorio)"))
            << name;
}

// Follows one fault from the check to the editor: Validate fails, the message is shown with the
// name of the property, and the caret goes to the unknown name. The name is refused because
// HORAS_EXTRA_IMPORTE splits into three parts, although the concept HORAS_EXTRA exists.
TEST_F(ConceptoTest, AFaultyScriptIsRefusedWithTheCaretOnTheFault) {
    // Inserted by SQL, so this concept is there for the lookup without going through the
    // validation under test.
    db.Exec(
        QStringLiteral("INSERT INTO CONCEPTOS (UUID, CODIGO, ID, ESTADO, TIPO, CALCULO, ORDEN_EJECUCION) "
                       "VALUES ('HE', '3', 'HORAS_EXTRA', 'A', 'R', 'begin end;', 3)"));
    Open();
    concepto->GetCodigo()->SetAsString(QStringLiteral("10"));
    concepto->GetID()->SetAsString(QStringLiteral("PREMIO"));
    auto* editor = Ctl<TScriptEditor>(frame, QStringLiteral("CALCULO"));
    editor->setPlainText(QStringLiteral("begin\n  IMPORTE := HORAS_EXTRA_IMPORTE;\nend;"));
    ASSERT_EQ(concepto->GetCalculo()->GetAsString(),
              QStringLiteral("begin\r\n  IMPORTE := HORAS_EXTRA_IMPORTE;\r\nend;"))
        << "the memo keeps CR LF";
    // The stored text has one CR before the name, so the fault is at 20 there and at 19 in the
    // editor.
    ASSERT_EQ(concepto->GetCalculo()->GetAsString().indexOf(QStringLiteral("HORAS")), 20);
    // Moved to the start, so that 19 below can only come from the validation.
    editor->SetCaretPosition(0);
    EXPECT_FALSE(concepto->Validate());
    EXPECT_EQ(shell.Errors(),
              QStringList{QStringLiteral("Error de validación de CALCULO: 301: Identificador desconocido: "
                                         "HORAS_EXTRA_IMPORTE")});
    EXPECT_EQ(editor->CaretPosition(), 19) << "the editor counts LF line ends";
    EXPECT_FALSE(editor->textCursor().hasSelection());
    // The one row is HORAS_EXTRA, inserted at the start.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS")), 1) << "nothing saved";
    // reading the concept by its ID passes, and the concept saves
    shell.Clear();
    editor->setPlainText(QStringLiteral("begin\n  IMPORTE := HORAS_EXTRA;\nend;"));
    EXPECT_TRUE(concepto->Validate()) << concepto->GetCalculo()->ErrorMessage().toStdString();
    EXPECT_TRUE(shell.Errors().isEmpty());
    ASSERT_TRUE(concepto->SaveObject());
    // The stored script has CR LF line ends, though the editor was given LF.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CALCULO FROM CONCEPTOS WHERE ID='PREMIO'")),
              QStringLiteral("begin\r\n  IMPORTE := HORAS_EXTRA;\r\nend;"));
    // without a frame the check still runs; nothing to place the caret in
    auto bare = SystemObjectFactory().Create<TConcepto>();
    bare->InitNewObject();
    bare->GetCodigo()->SetAsString(QStringLiteral("11"));
    bare->GetID()->SetAsString(QStringLiteral("X"));
    // BRUTO cannot be assigned, so the message carries 302 and not the 301 of an unknown name.
    bare->GetCalculo()->SetAsString(QStringLiteral("begin BRUTO := 1; end;"));
    EXPECT_FALSE(bare->Validate());
    EXPECT_TRUE(bare->GetCalculo()->ErrorMessage().startsWith(QStringLiteral("302: ")));
}

}  // namespace
}  // namespace tarvelo::test
