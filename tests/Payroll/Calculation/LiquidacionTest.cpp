// ctest-labels: data server
// Payroll runs as an operator creates them: the period and SAC defaults taken from the
// clock when the run is created, the bank that follows the company, the company preset
// of a new run, and a whole run with its slips and lines saved at once and read back.
#include <gtest/gtest.h>

#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Checks payroll runs at the level of the object model, from creation to the stored rows. A run
// takes its date defaults from the clock when it is created, its bank follows the chosen company,
// showing a new run may preset both, and one save writes the run with its slips, lines and
// deductions. The tests therefore fix the clock before creating a run and insert companies and
// accounts before linking them. A text dump of the object tree compares a run before saving with
// the same run loaded again, and the last test covers contextual actions declared by name.
class LiquidacionTest : public TDatabaseTest {
protected:
    void SetUp() override { RunCalculationStructureCheck(); }
    // Creates the run through the factory and initialises it, as a create window would. The caller
    // owns the result, and a fixed clock must already be in place because the defaults are read
    // here.
    std::unique_ptr<TLiquidacion> NewRun() {
        auto run = SystemObjectFactory().Create<TLiquidacion>();
        run->InitNewObject();
        return run;
    }
};

TEST_F(LiquidacionTest, PeriodAndSacDefaultsComeFromTheClockAtCreation) {
    struct Case {
        int year, month, day;
        int mes, ano, ultimoMes, ultimoAno;
        const char* semestre;
        int sacAno;
    };
    // The expected values follow the month before the run: January 2025 gives 12/2024 and the
    // second half of 2024, July looks at June and stays in the first half, and August looks at
    // July and moves to the second.
    const Case cases[] = {
        {2025, 1, 15, 1, 2025, 12, 2024, "2", 2024},   {2025, 2, 1, 2, 2025, 1, 2025, "1", 2025},
        {2025, 7, 31, 7, 2025, 6, 2025, "1", 2025},    {2025, 8, 1, 8, 2025, 7, 2025, "2", 2025},
        {2025, 12, 31, 12, 2025, 11, 2025, "2", 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.day).arg(c.month).arg(c.year).toStdString());
        // The afternoon time is there to show that the run's date keeps the day alone.
        TFixedClock clock(EncodeDate(c.year, c.month, c.day) + EncodeTime(17, 45, 12, 500));
        auto run = NewRun();
        EXPECT_EQ(run->GetFechaLiquidacion()->GetAsDate(), EncodeDate(c.year, c.month, c.day)) << "no time of day";
        EXPECT_EQ(run->GetPeriodoMes()->GetAsInteger(), c.mes);
        EXPECT_EQ(run->GetPeriodoAno()->GetAsInteger(), c.ano);
        EXPECT_EQ(run->BasicProperty(QStringLiteral("PERIODO_ULTIMO_APORTE_MES"))->GetAsInteger(), c.ultimoMes);
        EXPECT_EQ(run->BasicProperty(QStringLiteral("PERIODO_ULTIMO_APORTE_ANO"))->GetAsInteger(), c.ultimoAno);
        EXPECT_EQ(run->GetSacSemestre()->GetAsString(), QString::fromLatin1(c.semestre));
        EXPECT_EQ(run->GetSacAno()->GetAsInteger(), c.sacAno);
    }
}

TEST_F(LiquidacionTest, ARunCreatedInJanuaryKeepsJanuarysValuesWhenSavedInFebruary) {
    InsertEmpresa(db, QStringLiteral("E1"), QString());
    // One minute before the month ends, so that the later change of clock crosses into February
    // while the run is still unsaved.
    TFixedClock clock(EncodeDate(2025, 1, 31) + EncodeTime(23, 59, 0));
    auto run = NewRun();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("E1"));
    clock.Set(EncodeDate(2025, 2, 1) + EncodeTime(0, 0, 30));
    run->InitNewObject();  // the create window starts the values again: still the declared ones
    // The company is linked again because initialising starts the values over.
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("E1"));
    ASSERT_TRUE(run->SaveObject());
    // Joining the columns checks them in one go, and since SQL makes the whole text NULL when one
    // part is NULL, a missing default fails too. The date, period and SAC values are January's
    // although the save happens in February; the final 1 is the run's number.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(FECHA_LIQUIDACION AS VARCHAR(30)) || ' ' || PERIODO_MES || '/' || "
                                       "PERIODO_ANO || ' ' || PERIODO_ULTIMO_APORTE_MES || '/' || "
                                       "PERIODO_ULTIMO_APORTE_ANO || ' ' || SAC_SEMESTRE || ' ' || SAC_ANO || ' ' || "
                                       "NUMERO FROM LIQUIDACIONES")),
              QStringLiteral("2025-01-31 00:00:00.0000 1/2025 12/2024 2 2024 1"));
}

TEST_F(LiquidacionTest, TheBankFollowsThePrincipalAccountOfTheChosenCompany) {
    InsertBanco(db, QStringLiteral("B1"));
    InsertBanco(db, QStringLiteral("B2"));
    InsertEmpresa(db, QStringLiteral("CON"), QStringLiteral("C1"));
    InsertCuenta(db, QStringLiteral("C1"), QStringLiteral("CON"), QStringLiteral("B1"));
    // A second account at another bank makes the test fail if the bank were taken from just any
    // account of the company.
    InsertCuenta(db, QStringLiteral("C2"), QStringLiteral("CON"), QStringLiteral("B2"));  // not the principal one
    InsertEmpresa(db, QStringLiteral("SIN"), QString());
    InsertEmpresa(db, QStringLiteral("BORRADA"), QStringLiteral("C3"));
    InsertCuenta(db, QStringLiteral("C3"), QStringLiteral("BORRADA"), QStringLiteral("B2"), QStringLiteral("D"));
    // The company names a principal account that has no row, which must lead to no bank, just as a
    // deleted account does.
    InsertEmpresa(db, QStringLiteral("FALTA"), QStringLiteral("NOEXISTE"));
    auto run = NewRun();
    struct Step {
        const char* empresa;
        const char* banco;
    };
    // The steps return to CON before SIN, BORRADA and FALTA, so the run holds B1 each time and an
    // empty result proves that the old bank was cleared. The last step removes the company itself.
    for (const Step& s : {Step{"CON", "B1"}, Step{"SIN", ""}, Step{"CON", "B1"}, Step{"BORRADA", ""}, Step{"CON", "B1"},
                          Step{"FALTA", ""}, Step{"", ""}}) {
        SCOPED_TRACE(s.empresa);
        run->GetEmpresa()->SetLinkedUuid(QString::fromLatin1(s.empresa));
        EXPECT_EQ(run->GetBanco()->GetLinkedUuid().trimmed(), QString::fromLatin1(s.banco));
    }
}

TEST_F(LiquidacionTest, ANewRunOfTheOnlyActiveCompanyIsPresetWithItsBank) {
    InsertBanco(db, QStringLiteral("B1"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* empresa;
        const char* banco;
    };
    // The cases build on one another and must keep their order: each arrangement changes the rows
    // the earlier ones left. In the fourth, for example, E2 joins E1 and no company is preset
    // because two are active.
    const std::vector<Case> cases = {
        {"ninguna", [] {}, "", ""},
        {"una",
         [&] {
             InsertEmpresa(db, QStringLiteral("E1"), QStringLiteral("C1"));
             InsertCuenta(db, QStringLiteral("C1"), QStringLiteral("E1"), QStringLiteral("B1"));
         },
         "E1", "B1"},
        {"una y otra inactiva", [&] { InsertEmpresa(db, QStringLiteral("E0"), QString(), QStringLiteral("D")); }, "E1",
         "B1"},
        {"dos", [&] { InsertEmpresa(db, QStringLiteral("E2"), QString()); }, "", ""},
        {"una sin cuenta", [&] { db.Exec(QStringLiteral("UPDATE EMPRESAS SET ESTADO='D' WHERE UUID='E1'")); }, "", ""},
        {"una con la cuenta borrada",
         [&] {
             db.Exec(QStringLiteral("UPDATE EMPRESAS SET ESTADO='D' WHERE UUID='E2'"));
             db.Exec(QStringLiteral("UPDATE EMPRESAS SET ESTADO='A' WHERE UUID='E1'"));
             db.Exec(QStringLiteral("UPDATE EMPRESAS_CUENTAS_BANCARIAS SET ESTADO='D' WHERE UUID='C1'"));
         },
         "", ""},
        {"una con la cuenta que falta", [&] { db.Exec(QStringLiteral("DELETE FROM EMPRESAS_CUENTAS_BANCARIAS")); }, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto run = NewRun();
        // The preset is made here, when the data are about to be shown, so creating and
        // initialising the run is not enough to see it.
        run->BeforeShowData();
        EXPECT_EQ(run->GetEmpresa()->GetLinkedUuid().trimmed(), QString::fromLatin1(c.empresa));
        EXPECT_EQ(run->GetBanco()->GetLinkedUuid().trimmed(), QString::fromLatin1(c.banco));
    }
    // A missing or deleted account is an ordinary situation for the preset and must not bring up
    // an error.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST_F(LiquidacionTest, AStoredRunShownAgainKeepsItsCompanyAndBank) {
    InsertBanco(db, QStringLiteral("B1"));
    InsertBanco(db, QStringLiteral("VIEJO"));
    InsertEmpresa(db, QStringLiteral("ANTES"), QString());
    auto run = NewRun();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("ANTES"));
    // The bank is set after the company because choosing a company replaces the bank; in the
    // opposite order VIEJO would be lost.
    run->GetBanco()->SetLinkedUuid(QStringLiteral("VIEJO"));
    ASSERT_TRUE(run->SaveObject());
    // the company is deactivated; another one is now the only active one
    db.Exec(QStringLiteral("UPDATE EMPRESAS SET ESTADO='D' WHERE UUID='ANTES'"));
    // For a new run this company and its bank B1 would be preset, so a stored run taking them over
    // would show up at once.
    InsertEmpresa(db, QStringLiteral("AHORA"), QStringLiteral("C1"));
    InsertCuenta(db, QStringLiteral("C1"), QStringLiteral("AHORA"), QStringLiteral("B1"));
    for (quint8 mode : {wmView, wmEdit}) {
        SCOPED_TRACE(mode);
        auto stored = SystemObjectFactory().Create<TLiquidacion>();
        ASSERT_TRUE(stored->LoadObject(run->Uuid));
        // The mode is set before BeforeShowData so that the call meets the run as a view or edit
        // window would present it.
        stored->WindowMode = mode;
        stored->BeforeShowData();
        EXPECT_EQ(stored->GetEmpresa()->GetLinkedUuid().trimmed(), QStringLiteral("ANTES"));
        EXPECT_EQ(stored->GetBanco()->GetLinkedUuid().trimmed(), QStringLiteral("VIEJO"));
        // Showing a stored run must leave it unmodified as well, not merely with the same values.
        EXPECT_FALSE(stored->IsModified());
    }
}

// Every value and link of an object and of its lists' items, in order; drawn numbers
// left out, a back-link to the owner shown as '^'.
QString Dump(TSystemObject& object, const QString& backLink = QString()) {
    QStringList parts;
    for (int i = 0; i < object.PropertyCount(); ++i) {
        TSystemProperty* p = object.PropertyByIndex(i);
        // These numbers are drawn on saving, so a dump made before the save could never equal one
        // made after loading.
        if (p->Kind == pkAutoIncremental) continue;
        if (auto* b = dynamic_cast<TBasicProperty*>(p)) {
            const TValue v = b->GetValue();
            QString text = v.IsNull() ? QStringLiteral("NULL") : v.AsString();
            // Dates are written down to the millisecond in a fixed format, so a lost fraction of a
            // second would show as a difference.
            if (!v.IsNull() && (p->Kind == pkDate || p->Kind == pkDateTime))
                text = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), b->GetAsDateTime());
            parts << p->Name + QChar('=') + text;
        } else if (auto* l = dynamic_cast<TLinkedObjectProperty*>(p)) {
            QString uuid = l->GetLinkedUuid().trimmed();
            // An unsaved item may have an empty back-link while a loaded one holds the owner's
            // key; both become '^'. The owner is read only when the name matches and the link is
            // filled, and the outermost call passes no back-link name.
            if (p->Name == backLink && (uuid.isEmpty() || uuid == object.Owner()->Uuid)) uuid = QStringLiteral("^");
            parts << p->Name + QStringLiteral("->") + uuid;
        } else if (auto* list = dynamic_cast<TEmbededListProperty*>(p)) {
            QStringList items;
            for (int k = 0; k < list->GetCount(); ++k)
                items << QChar('{') + Dump(*list->GetItem(k), list->BackLinkProperty) + QChar('}');
            parts << p->Name + QChar('[') + items.join(QChar(',')) + QChar(']');
        }
    }
    return parts.join(QChar(' '));
}

TEST_F(LiquidacionTest, ARunWithItsSlipsAndLinesIsSavedAtOnceAndReadBackEqual) {
    InsertEmpresa(db, QStringLiteral("E1"), QString());
    TFixedClock clock(EncodeDate(2025, 6, 30) + EncodeTime(9, 0, 0));
    auto run = NewRun();
    run->GetEmpresa()->SetLinkedUuid(QStringLiteral("E1"));
    run->GetDescripcion()->SetAsString(QStringLiteral("Junio"));
    // The values cover a large amount, a single cent, a sum that binary floating point does not
    // hold as exactly 0.3, and one close to a hundred million. The first slip takes entries 0 and
    // 2, the second 1 and 3.
    const double amounts[] = {1234567.89, 0.01, 0.1 + 0.2, 99999999.99};
    for (int s = 0; s < 2; ++s) {
        auto* slip = static_cast<TReciboSueldo*>(run->GetRecibos()->AddNew());
        slip->InitNewObject();
        slip->GetPersonal()->SetLinkedUuid(QStringLiteral("P%1").arg(s + 1));
        slip->GetHaberes()->SetAsFloat(amounts[s]);
        slip->GetAPercibir()->SetAsFloat(amounts[s + 2]);
        slip->GetHorasNormales()->SetAsInteger(160 + s);
        slip->BasicProperty(QStringLiteral("OBSERVACIONES"))->SetAsString(QStringLiteral("Recibo %1").arg(s + 1));
        // The first slip gets two lines and the second three, which makes the five detail rows
        // counted below; different lengths would also reveal lines stored under the wrong slip.
        for (int k = 0; k < 2 + s; ++k) {
            auto* line = static_cast<TReciboSueldoDetalle*>(slip->GetDetalle()->AddNew());
            line->InitNewObject();
            line->GetConcepto()->SetLinkedUuid(QStringLiteral("K%1").arg(k + 1));
            line->GetCantidad()->SetAsFloat(k + 1);
            line->GetImporte()->SetAsFloat(amounts[k]);
            line->GetSueldo()->SetAsFloat(amounts[k]);
        }
        auto* deduccion = static_cast<TReciboSueldoDeduccion*>(slip->GetDeducciones()->AddNew());
        deduccion->InitNewObject();
        deduccion->GetDeduccion()->SetLinkedUuid(QStringLiteral("D%1").arg(s + 1));
        deduccion->GetImporte()->SetAsFloat(amounts[3 - s]);
    }
    // Taken before the save, so the loaded run is compared with what was entered and not with
    // something the save may have adjusted.
    const QString before = Dump(*run);
    ASSERT_TRUE(run->SaveObject());
    EXPECT_EQ(run->GetNumero()->GetAsInteger(), 1);
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NUMERO FROM LIQ_RECIBOS ORDER BY NUMERO")), QStringList({"1", "2"}));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DETALLE")), 5);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LIQ_RECIBOS_DEDUCCIONES")), 2);
    // amounts exact to the cent in the columns
    EXPECT_EQ(db.Column(QStringLiteral("SELECT CAST(HABERES AS VARCHAR(30)) || ' ' || CAST(A_PERCIBIR AS VARCHAR(30)) "
                                       "FROM LIQ_RECIBOS ORDER BY NUMERO")),
              QStringList({"1234567.8900 0.3000", "0.0100 99999999.9900"}));
    // a new slip: income tax 0, every other amount NULL
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT COALESCE(DESCUENTOS, -1) || ' ' || COALESCE(SUELDO, -1) || ' ' || "
                                 "COALESCE(BASE_GANANCIAS, -1) || ' ' || GANANCIAS || ' ' || NETO_GANANCIAS || ' ' || "
                                 "COALESCE(BASE11, -1) || ' ' || PRE_ENT_HORAS FROM LIQ_RECIBOS ORDER BY NUMERO")),
        QStringList(
            {"-1.0000 -1.0000 -1.0000 0.0000 0.0000 -1.0000 0", "-1.0000 -1.0000 -1.0000 0.0000 0.0000 -1.0000 0"}));
    // No quantity was set on the deductions, so the ones come from the default of a new deduction.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT CAST(CANTIDAD AS VARCHAR(30)) FROM LIQ_RECIBOS_DEDUCCIONES")),
              QStringList({"1.0000", "1.0000"}));

    // The numbers drawn during the save are also put back into the slips in memory, without
    // loading the run again.
    EXPECT_EQ(static_cast<TReciboSueldo*>(run->GetRecibos()->GetItem(1))->GetNumero()->GetAsInteger(), 2);

    auto reloaded = SystemObjectFactory().Create<TLiquidacion>();
    ASSERT_TRUE(reloaded->LoadObject(run->Uuid));
    // Covers the entire tree, slips and lines in their order included. Numbers are absent from the
    // dump, which is why the run's own is checked separately.
    EXPECT_EQ(Dump(*reloaded).toStdString(), before.toStdString());
    EXPECT_EQ(reloaded->GetNumero()->GetAsInteger(), 1);
    EXPECT_EQ(static_cast<TReciboSueldo*>(reloaded->GetRecibos()->GetItem(0))->GetHaberes()->GetAsFloat(), 1234567.89);
}

}  // namespace

namespace {

// An action registered under a name the run declares: what it was run on.
class TRecordingAction : public TSystemObjectContextualAction {
public:
    TRecordingAction() { Caption = QStringLiteral("Registrada"); }
    int Execute(TSystemObject* object) override {
        executedOn = object;
        return 1;
    }
    // Static because the run creates the action from its registered class and the test does not
    // build the instance; the last object run on stays readable here.
    static inline TSystemObject* executedOn = nullptr;
};

TEST_F(LiquidacionTest, TheActionsDeclaredByNameTakeTheirClassesWhenRegistered) {
    auto run = NewRun();
    ASSERT_EQ(run->ContextualActionCount(), 8);
    auto* generar = dynamic_cast<TCaRecibosGenerar*>(run->GetContextualAction(0));
    ASSERT_NE(generar, nullptr);
    EXPECT_EQ(generar->Caption, QStringLiteral("Generar Recibos"));
    EXPECT_EQ(generar->ShortCaption, QStringLiteral("Recibos"));
    // Compared as a whole and not bit by bit, so an extra mode would fail as well.
    EXPECT_EQ(generar->Modes, amCreate | amUpdate) << "not in the view window";

    // a name whose class is not written yet stands in, offered nowhere, until registered
    int index = -1;
    for (int i = 0; i < run->ContextualActionCount() && index < 0; ++i)
        if (dynamic_cast<TMissingContextualAction*>(run->GetContextualAction(i))) index = i;
    if (index < 0) GTEST_SKIP() << "every action of the run has its class";
    auto* standIn = dynamic_cast<TMissingContextualAction*>(run->GetContextualAction(index));
    const QString name = standIn->ClassName;
    EXPECT_EQ(standIn->Modes, 0) << "offered in no window";
    EXPECT_EQ(standIn->Execute(run.get()), 0);

    RegisterActionClassByName(name, ActionClass<TRecordingAction>());
    auto later = NewRun();
    ASSERT_EQ(later->ContextualActionCount(), 8);
    auto* action = dynamic_cast<TRecordingAction*>(later->GetContextualAction(index));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(later->RunContextualAction(index), 1);
    // The action must receive the run it was launched from, not the earlier one, which is still
    // alive.
    EXPECT_EQ(TRecordingAction::executedOn, later.get());
    EXPECT_NE(dynamic_cast<TCaRecibosGenerar*>(later->GetContextualAction(0)), nullptr) << "the others in their places";
}

}  // namespace
