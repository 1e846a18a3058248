// ctest-labels: ui data
// The nineteen code tables as a whole: what each class declares, every statement its
// first start and an upgrade send to the database (tables, triggers, seeded rows,
// permission tasks) and every control of its edit frame, against the texts recorded in
// golden/code_tables_*.txt. A difference writes the text found beside the test
// executable (code_tables_*.found.txt) and fails.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Ui/SoProperty.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/PayrollModelFrames.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Platform/Base/Clock.h"
#include "support/DeclarationText.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The nineteen, in the order the program registers them, with the C++ name each
// caller uses.
const std::vector<std::pair<const char*, const TSystemObjectClass*>>& NineteenTables() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    // The order matters twice: the registration test expects it, and the golden texts are joined
    // in it, so moving an entry changes all three files.
    static const std::vector<std::pair<const char*, const TSystemObjectClass*>> tables = {
        {"TConceptoF931", &TConceptoF931::StaticClass()},
        {"TConceptoLSD", &TConceptoLSD::StaticClass()},
        {"TConvenio", &TConvenio::StaticClass()},
        {"TBancoTipoCuenta", &TBancoTipoCuenta::StaticClass()},
        {"TPaises", &TPaises::StaticClass()},
        {"TProvincias", &TProvincias::StaticClass()},
        {"TCiudades", &TCiudades::StaticClass()},
        {"TActividad", &TActividad::StaticClass()},
        {"TTipoEmpleador", &TTipoEmpleador::StaticClass()},
        {"TZona", &TZona::StaticClass()},
        {"TCalificacion", &TCalificacion::StaticClass()},
        {"TTarea", &TTarea::StaticClass()},
        {"TObraSocial", &TObraSocial::StaticClass()},
        {"TModalidad", &TModalidad::StaticClass()},
        {"TSiniestrado", &TSiniestrado::StaticClass()},
        {"TCondicion", &TCondicion::StaticClass()},
        {"TSituacion", &TSituacion::StaticClass()},
        {"TSindicato", &TSindicato::StaticClass()},
        {"TSector", &TSector::StaticClass()},
    };
    return tables;
}

QString Flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }

// Null is asked first, so it never looks like an empty text. Other values that are not booleans
// carry the number of their type, which keeps a numeric 1 and a text "1" apart; renumbering
// TValueType would therefore change the golden text.
QString ValueText(const TValue& v) {
    if (v.IsNull()) return QStringLiteral("NULL");
    if (v.Type() == TValueType::Boolean) return v.AsBoolean() ? QStringLiteral("T") : QStringLiteral("F");
    return QString::number(int(v.Type())) + QChar(':') + v.AsString();
}

// A null class prints as "-", which covers a class with no parent and window classes or link
// targets that are not set.
QString ClassNameOf(const TSystemObjectClass* cls) { return cls ? cls->name : QStringLiteral("-"); }

// Writes one property as a single line: the facts common to all kinds first, then a block for each
// kind the property turns out to be.
QString PropertyText(const TSystemProperty& p) {
    QStringList parts;
    parts << p.Name.Text() << QStringLiteral("kind=%1").arg(int(p.Kind));
    // The first match names the kind, so "basic" must stay last: a code or linked property that is
    // also a basic one would otherwise lose its more telling name.
    if (dynamic_cast<const TStringCodeProperty*>(&p))
        parts << QStringLiteral("code");
    else if (dynamic_cast<const TLinkedObjectProperty*>(&p))
        parts << QStringLiteral("link");
    else if (dynamic_cast<const TBasicProperty*>(&p))
        parts << QStringLiteral("basic");
    // For the events only the presence of a handler is recorded, in the order change, validate,
    // refresh, display text, modified. "TFFFF" means that only OnChange is set; what a handler
    // does is not compared.
    parts << QStringLiteral("visible=") + Flag(p.Visible) << QStringLiteral("required=") + Flag(p.Required)
          << QStringLiteral("readonly=") + Flag(p.ReadOnly) << QStringLiteral("grid=") + Flag(p.ShownInGrid)
          << QStringLiteral("align=%1").arg(int(p.Alignment)) << QStringLiteral("writeback=") + Flag(p.WritingBack)
          << QStringLiteral("stored=") + Flag(p.IsStored()) << QStringLiteral("caption=[%1]").arg(p.GetCaption())
          << QStringLiteral("label=[%1]").arg(p.GetLabelText())
          << QStringLiteral("dependants=[%1]").arg(p.Dependants().join(QChar(',')))
          << QStringLiteral("column=%1").arg(p.ColumnIndex())
          << QStringLiteral("events=%1%2%3%4%5")
                 .arg(Flag(bool(p.OnChange())), Flag(bool(p.OnValidate())), Flag(bool(p.OnRefresh())),
                      Flag(bool(p.OnGetDisplayText())), Flag(bool(p.OnIsModified())));
    // These three tests are independent, not an else chain, so a property that answers to more
    // than one type writes more than one block.
    if (const auto* b = dynamic_cast<const TBasicProperty*>(&p)) {
        parts << QStringLiteral("size=%1").arg(b->Size()) << QStringLiteral("default=") + ValueText(b->DefaultValue())
              << QStringLiteral("value=") + ValueText(b->Value()) << QStringLiteral("sql=") + b->GetSqlValue()
              << QStringLiteral("shown=[%1]").arg(b->GetDisplayText());
    }
    if (const auto* c = dynamic_cast<const TStringCodeProperty*>(&p)) {
        QStringList items;
        // Items are written in their own order as code, blank, caption, so reordering them counts
        // as a difference just as renaming one does.
        for (int k = 0; k < c->ItemCount(); ++k) items << QString(c->CodeAt(k)) + QChar(' ') + c->CaptionAt(k);
        parts << QStringLiteral("items=[%1]").arg(items.join(QChar(',')));
    }
    if (const auto* l = dynamic_cast<const TLinkedObjectProperty*>(&p)) {
        parts << QStringLiteral("target=") + ClassNameOf(l->TargetClass)
              << QStringLiteral("condition=[%1]").arg(l->FixedCondition)
              << QStringLiteral("autoselect=") + Flag(l->AutoSelect)
              << QStringLiteral("can=%1%2%3%4")
                     .arg(Flag(l->CanSearch), Flag(l->CanUpdate), Flag(l->CanCreate), Flag(l->CanView))
              << QStringLiteral("sql=") + l->GetSqlValue();
    }
    return parts.join(QChar(' '));
}

// Everything a class's new object declares, one line a fact.
QString DeclarationText(const char* name, const TSystemObjectClass& cls) {
    // Each call works on a fresh object, and InitNewObject runs before anything is read, so the
    // values printed are those a new record starts with and not leftovers of another test.
    TSystemObjectPtr o = SystemObjectFactory().CreateObject(cls);
    o->InitNewObject();
    QStringList lines;
    lines << QStringLiteral("== ") + QString::fromLatin1(name);
    lines << QStringLiteral("class=%1 parent=%2 object=%3").arg(cls.name, ClassNameOf(cls.parent), o->ClassName());
    // The first arg call fills %1 to %4 in one pass, and each later call fills the lowest number
    // still left. The calls must therefore stay in the order of the numbers.
    lines << QStringLiteral("caption=[%1] table=%2 display=[%3] separator=[%4] version=%5 help=%6 source=%7")
                 .arg(o->Caption, o->TableName, o->DisplayFields, o->DescriptionSeparator)
                 .arg(o->ClassVersion)
                 .arg(o->HelpContext)
                 .arg(int(o->DataSource));
    // Nine flags go into the first call and the last two into a second one, which fills %10 and
    // %11. In "print=%9%10" the first letter is CanPrintReport and the second CanExportReport.
    lines << QStringLiteral("can=%1%2%3%4%5 filter=%6 mass=%7 grid=%8 print=%9%10 run=%11")
                 .arg(Flag(o->CanAddItems), Flag(o->CanEditItems), Flag(o->CanDelItems), Flag(o->CanViewItems),
                      Flag(o->CanSearchItems), Flag(o->CanChangeFilter), Flag(o->CanAddMassItems),
                      Flag(o->CanConfigBrowseGrid), Flag(o->CanPrintReport))
                 .arg(Flag(o->CanExportReport), Flag(o->CanRunProcess));
    // The toolbar flag is written inverted: T means the toolbar is shown, that is, HideToolbar is
    // false.
    lines << QStringLiteral(
                 "toolbar=%1 background=%2 softset=%3 autoclose=%4 image=%5 autorun=%6 recovery=%7 "
                 "uuidcol=%8")
                 .arg(Flag(!o->HideToolbar), Flag(o->RunOnBackground), Flag(o->SoftDeletedBySet))
                 .arg(o->AutoCloseAfterRunSeconds)
                 .arg(o->CreateItemImageIndex)
                 .arg(Flag(o->ReportAutoRun), Flag(o->WriteRecoverySnapshot))
                 .arg(o->UuidColumn);
    lines << QStringLiteral("windows=%1/%2/%3 simpledisplay=%4")
                 .arg(ClassNameOf(o->ViewClass), ClassNameOf(o->UpdateClass), ClassNameOf(o->CreateClass),
                      Flag(o->HasSimpleDisplayFields()));
    // The index is part of the line, so inserting a property in the middle changes the line of
    // every property after it.
    for (int i = 0; i < o->PropertyCount(); ++i)
        lines << QStringLiteral("property %1 ").arg(i) + PropertyText(*o->PropertyByIndex(i));
    lines << QStringLiteral("searches=[%1]").arg(SearchText(*o));
    lines << QStringLiteral("indexes=[%1]").arg(o->Indexes().join(QChar('|')));
    // Each constraint prints its properties joined by commas, a slash and the excepted value: A
    // and B with exception X give "A,B/X", and with an empty exception "A,B/".
    QStringList unicity;
    for (const auto& c : o->UnicityConstraints())
        unicity << c.propertyNames.join(QChar(',')) + QChar('/') + c.exceptedValue;
    lines << QStringLiteral("unicity=[%1]").arg(unicity.join(QChar(' ')));
    lines << QStringLiteral("sumaries=%1").arg(o->SumaryCount());
    lines << QStringLiteral("filters=[%1]").arg(FiltersText(*o));
    lines << QStringLiteral("actions=[%1]").arg(ActionsText(*o));
    return lines.join(QChar('\n')) + QChar('\n');
}

// One widget and, indented, what it holds. The frame's own controls give their place;
// a plain label gives its top, its buddy and whether it ends before it (its width is
// the font's), and what a bound control holds gives only its kind and name.
void DescribeTree(QWidget* w, QWidget* frame, int depth, QStringList& lines) {
    // Walks the widget tree depth first, adding one line per widget to the shared list before
    // going into its children. Depth 0 is the frame itself and depth 1 its own controls; each
    // level indents by two blanks.
    QString text = QString(depth * 2, QChar(' ')) + QString::fromLatin1(w->metaObject()->className()) + QChar(' ') +
                   (w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName());
    const QRect g = w->geometry();
    auto* label = qobject_cast<QLabel*>(w);
    if (depth == 1 && label && !qobject_cast<TsoProperty*>(w->parentWidget())) {
        // A label without a buddy prints "-" and before=F. With one, touching still counts as
        // ending before it: x 10 and width 50 against a buddy at 60 gives T, against one at 59
        // gives F.
        QWidget* buddy = label->buddy();
        text += QStringLiteral(" top=%1 text=[%2] buddy=%3 before=%4")
                    .arg(g.y())
                    .arg(label->text(), buddy ? buddy->objectName() : QStringLiteral("-"),
                         Flag(buddy && g.x() + g.width() <= buddy->x()));
    } else if (depth <= 1) {
        text += QStringLiteral(" %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    // isHidden is used because isVisible would be false for every control of a frame that has not
    // been shown; isHidden tells the controls that were hidden on purpose.
    text += QStringLiteral(" hidden=%1 focus=%2").arg(Flag(w->isHidden())).arg(int(w->focusPolicy()));
    if (auto* p = qobject_cast<TsoProperty*>(w))
        text += QStringLiteral(" caption=[%1] lw=%2 layout=%3")
                    .arg(p->Caption())
                    .arg(p->LabelWidth())
                    .arg(int(p->LabelLayout()));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text += QStringLiteral(" max=%1 readonly=%2 frame=%3")
                    .arg(e->maxLength())
                    .arg(Flag(e->isReadOnly()), Flag(e->hasFrame()));
    if (auto* c = qobject_cast<QCheckBox*>(w)) text += QStringLiteral(" text=[%1]").arg(c->text());
    lines << text;
    // children() also holds layouts and other objects that are not widgets, which the cast drops.
    // Child widgets that are windows of their own, such as popups, are left out with all they
    // contain.
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) DescribeTree(cw, frame, depth + 1, lines);
}

// The frame's controls in tab order: each focusable widget by the frame's control that holds it.
QString TabOrder(QWidget* frame) {
    QStringList names;
    // The focus chain of Qt is a ring, so the walk ends on coming back to the frame.
    for (QWidget* w = frame->nextInFocusChain(); w && w != frame; w = w->nextInFocusChain()) {
        // The chain can run through widgets outside the frame and through ones that Tab does not
        // stop at. Keeping only descendants of the frame also guarantees that the climb below
        // meets the frame and ends.
        if (!(w->focusPolicy() & Qt::TabFocus) || !frame->isAncestorOf(w)) continue;
        QWidget* control = w;
        while (control->parentWidget() != frame) control = control->parentWidget();
        // Only neighbours are merged: an edit and a button inside control A followed by control B
        // give "A B", while focus that returns to A after B gives "A B A" and so shows a broken
        // order.
        if (names.isEmpty() || names.last() != control->objectName()) names << control->objectName();
    }
    return names.join(QChar(' '));
}

QString FrameText(const char* name, const TSystemObjectClass& cls) {
    // The object is held until the text is complete, because the frame is obtained from it and
    // read throughout.
    TSystemObjectPtr o = SystemObjectFactory().CreateObject(cls);
    auto* frame = qobject_cast<QWidget*>(o->GetFrame());
    QStringList lines;
    lines << QStringLiteral("== ") + QString::fromLatin1(name);
    // A table that yields no frame widget still gets its heading and a line of its own, so gaining
    // or losing a frame shows as a difference.
    if (!frame) {
        lines << QStringLiteral("no frame");
        return lines.join(QChar('\n')) + QChar('\n');
    }
    // Qt normally postpones layout work until the widget is shown or events run. Neither happens
    // here, so the layout is applied at once; otherwise the geometry read below could be the one
    // from before the layout.
    if (frame->layout()) frame->layout()->activate();
    // The actual size stands beside the size the object declares, so a change in either one is
    // noticed.
    lines << QStringLiteral("size=%1x%2 declared=%3x%4")
                 .arg(frame->width())
                 .arg(frame->height())
                 .arg(o->FrameWidth)
                 .arg(o->FrameHeight);
    DescribeTree(frame, frame, 0, lines);
    lines << QStringLiteral("tab order: ") + TabOrder(frame);
    return lines.join(QChar('\n')) + QChar('\n');
}

// Compares with the golden file; a difference leaves the text found beside the executable.
void ExpectGolden(const QString& file, const QString& found) {
    // The comparison is made on the whole decoded text, so blanks, line ends and the final newline
    // all count.
    const QString golden =
        QString::fromUtf8(ReadFileBytes(TestSourceDir() + QStringLiteral("/Payroll/Model/golden/") + file));
    if (golden == found) return;
    // The name is resolved against the current working directory: code_tables_frames.txt is
    // written there as code_tables_frames.found.txt, and a later difference in the same file
    // overwrites it.
    const QString foundPath =
        QDir::current().absoluteFilePath(QString(file).replace(QStringLiteral(".txt"), QStringLiteral(".found.txt")));
    WriteFileBytes(foundPath, found.toUtf8());
    const QStringList a = golden.split(QChar('\n')), b = found.split(QChar('\n'));
    // Finds the first line that differs, or the end of the shorter text. The index counts from 0,
    // hence the + 1 in the message; a side that has run out of lines is reported as "(end)".
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
    // The failure is not fatal, so the calling test carries on after it.
    ADD_FAILURE() << file.toStdString() << " differs from line " << line + 1
                  << ":\n  golden: " << (line < a.size() ? a[line].toStdString() : std::string("(end)"))
                  << "\n  found:  " << (line < b.size() ? b[line].toStdString() : std::string("(end)"))
                  << "\n  whole text found: " << foundPath.toStdString();
}

class CodeTables : public TDatabaseTest {
protected:
    // Classes and frames are registered before any test body, since the tests look them up by name
    // and create objects through the factory. The clock stands at noon on 15 June 2025 (0.5 is
    // half a day), so text that depends on it is the same on every run.
    void SetUp() override {
        RegisterProgramClassesOnce();
        RegisterPayrollModelFrames();
        TClock::SetFixed(EncodeDate(2025, 6, 15) + 0.5);
    }
    // Releases the shared clock after each test, even one that an ASSERT ended early.
    void TearDown() override { TClock::Reset(); }
};


TEST_F(CodeTables, EachIsRegisteredUnderItsNameInItsPlaceAndNamedByItsType) {
    QStringList order;
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses()) order << cls->name;
    // Starting at -1 also catches a missing class: indexOf gives -1, which is never greater than
    // the last position. Other classes may stand between two of these tables; only their relative
    // order is checked.
    qsizetype last = -1;
    for (const auto& [name, cls] : NineteenTables()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindSystemObjectClass(QString::fromLatin1(name)), cls);
        EXPECT_EQ(cls->name, QString::fromLatin1(name));
        const qsizetype at = order.indexOf(QString::fromLatin1(name));
        EXPECT_GT(at, last) << "registered after the one before it";
        last = at;
        TSystemObjectPtr o = SystemObjectFactory().CreateObject(*cls);
        // Compares addresses: the object must report the very class descriptor it was created
        // from, not merely one with the same name.
        EXPECT_EQ(&o->GetClass(), cls);
        // The edit frame is found by a naming rule, the class name plus "_frm", so renaming a
        // class means registering its frame under the new name too.
        EXPECT_TRUE(FindFrameClass(QString::fromLatin1(name) + QStringLiteral("_frm")));
    }
    EXPECT_EQ(SystemObjectFactory().Create<TCiudades>()->GetClass().name, QStringLiteral("TCiudades"));
}

TEST_F(CodeTables, EachDeclaresWhatItDid) {
    // All tables go into one text, compared once at the end, so the message points only at the
    // first difference; the whole text found shows the rest.
    QString text;
    for (const auto& [name, cls] : NineteenTables()) text += DeclarationText(name, *cls);
    ExpectGolden(QStringLiteral("code_tables_declarations.txt"), text);
}

TEST_F(CodeTables, EachSendsTheStatementsItDidOnItsFirstStartAndOnAnUpgrade) {
    // The permission tasks class is set up first, outside the recorded text, because the tables
    // seed tasks of their own. Going on without it would make the recorded statements meaningless,
    // hence ASSERT.
    ASSERT_TRUE(UpdateClassStructure(TTareasDePermisos::StaticClass(), -1));
    db.Manager().RunDelayedQueries();
    QString text;
    for (const auto& [name, cls] : NineteenTables()) {
        // -1 stands for a first start with nothing stored; the others are stored versions to
        // upgrade from. That makes four sections per table, 76 in all.
        for (int stored : {-1, 0, 1, 3}) {
            // Clearing before each run keeps a section to its own statements; the first clearing
            // also drops those of the permission tasks setup above.
            db.ForgetStatements();
            const bool checked = UpdateClassStructure(*cls, stored);
            // Delayed queries have to run before the statements are read, or they would be missing
            // from this section.
            db.Manager().RunDelayedQueries();
            text += QStringLiteral("== %1 from %2: %3\n").arg(QString::fromLatin1(name)).arg(stored).arg(Flag(checked));
            // Statements keep the order in which they were sent, marked Q for a query and W for
            // any other, so a change of order alone also fails.
            for (const auto& s : db.Statements())
                text += (s.query ? QStringLiteral("Q ") : QStringLiteral("W ")) + s.sql + QChar('\n');
        }
    }
    ExpectGolden(QStringLiteral("code_tables_statements.txt"), text);
}

TEST_F(CodeTables, EachBuildsTheFrameItDid) {
    QString text;
    for (const auto& [name, cls] : NineteenTables()) text += FrameText(name, *cls);
    ExpectGolden(QStringLiteral("code_tables_frames.txt"), text);
}

TEST_F(CodeTables, TheNamedAccessorsGiveTheColumnOfThatNameOrNoneWhereTheTableHasNone) {
    for (const auto& [name, cls] : NineteenTables()) {
        SCOPED_TRACE(name);
        TSystemObjectPtr o = SystemObjectFactory().CreateObject(*cls);
        // The accessors belong to TCodeTable, so each class must derive from it. ASSERT leaves the
        // test here, as the pointer is used right below.
        auto* table = dynamic_cast<TCodeTable*>(o.get());
        ASSERT_NE(table, nullptr);
        const std::vector<std::pair<const char*, TSystemProperty*>> accessors = {
            {"CODIGO", table->GetCodigo()},       {"DESCRIPCION", table->GetDescripcion()},
            {"APORTE", table->GetAporte()},       {"CONTRIBUCION", table->GetContribucion()},
            {"NOMBRE", table->GetNombre()},       {"CODIGO_CENTRO_COSTOS", table->GetCodigoCentroCostos()},
            {"PROVINCIA", table->GetProvincia()},
        };
        for (const auto& [column, property] : accessors) {
            SCOPED_TRACE(column);
            // Pointers are compared, so the accessor must give the object's own property and not a
            // copy. Where a table lacks the column both sides must be null, which lets one list
            // serve all the tables.
            EXPECT_EQ(property, o->PropertyByName(QString::fromLatin1(column)));
        }
        // the code set of ESTADO; the geography tables keep it as plain text
        EXPECT_EQ(table->GetEstado(), dynamic_cast<TStringCodeProperty*>(o->PropertyByName(QStringLiteral("ESTADO"))));
        // Without this, a table with no ESTADO at all would pass the line above, as both sides
        // would be null.
        EXPECT_NE(o->PropertyByName(QStringLiteral("ESTADO")), nullptr);
    }
    auto city = SystemObjectFactory().Create<TCiudades>();
    // The name is written through the property and read back through the text accessor, with an
    // accented letter to show that it survives the trip.
    city->GetNombre()->SetAsString(QStringLiteral("Río Cuarto"));
    EXPECT_EQ(city->GetNombreAsString(), QStringLiteral("Río Cuarto"));
    EXPECT_EQ(SystemObjectFactory().Create<TZona>()->GetNombreAsString(), QString());
}

}  // namespace
