// ctest-labels: data
// One pay slip computed from plain values: how each concept type posts its line, the
// names a script reads, what stops the slip, and the net taxable amount and income tax
// against a scale stored in a real database.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CalculoFuente.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/GenerationSupport.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Platform/Base/FloatText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Builds a concept in memory, without a database row. The key is "C_" plus the ID, which Dump
// relies on when it strips two characters, and the code is the ID cut to ten, so HORAS_EXTRA gets
// the code HORAS_EXTR. The script is taken as it stands, and the F.931 code is 1 unless a test
// gives another, which is why F1 shows up in so many expected texts.
TConceptoCalculo Concepto(const QString& id, const QString& tipo, const QString& script, const QStringList& flags = {},
                          const QString& f931 = QStringLiteral("1")) {
    TConceptoCalculo c;
    c.uuid = QStringLiteral("C_") + id;
    c.codigo = id.left(10);
    c.id = id;
    c.descripcion = QStringLiteral("Concepto ") + id;
    c.tipo = tipo;
    c.incluirEn = QStringLiteral("T");
    c.calculo = script;
    c.codigoF931 = f931;
    for (const QString& f : flags) {
        // Flag numbers count from 1 and the arrays from 0: BASE2 sets base[1] and BASE10, read
        // from its fifth character on, sets base[9]. The number must be there and lie within the
        // array, since nothing here checks it. A flag that matches none of these tests is ignored
        // without a word, so a misspelt one only shows as a missing figure in the expected text.
        if (f.startsWith(QLatin1String("BASE"))) c.base[static_cast<std::size_t>(f.mid(4).toInt() - 1)] = true;
        if (f.startsWith(QLatin1String("GRUPO"))) c.grupo[static_cast<std::size_t>(f.mid(5).toInt() - 1)] = true;
        if (f == QLatin1String("SAC")) c.sac = true;
        if (f == QLatin1String("MATERNIDAD_ANSES")) c.maternidadAnses = true;
        if (f == QLatin1String("PLUS_VACACIONAL")) c.plusVacacional = true;
        if (f == QLatin1String("GANANCIAS")) c.ganancias = true;
    }
    return c;
}

// "begin CANTIDAD := q; IMPORTE := i; end;"
QString Fija(const QString& cantidad, const QString& importe) {
    // The two-argument arg() puts both texts in during one pass. They land in the script as source
    // text, so "-100.005" or "1E300" is parsed by the interpreter like any number a user would
    // write there.
    return QStringLiteral("begin\r\n  CANTIDAD := %1;\r\n  IMPORTE := %2;\r\nend;").arg(cantidad, importe);
}

// Fifteen significant digits hide the binary noise of a sum of doubles: 0.1 + 0.2 prints as 0.3.
// The expected texts can then be written as plain decimals, but a difference beyond the fifteenth
// digit does not show here; the tests that need exact equality compare the doubles themselves.
QString Num(double v) { return QString::number(v, 'g', 15); }

// The figures of a computed slip as one text: each line "ID h/d/a/c" and its non-zero
// bases (Bk), F.931 amounts (Fk), SAC, plus, maternity and income-tax bases; then the
// slip's totals and non-zero bases.
QString Dump(TReciboSueldo& slip) {
    QStringList out;
    TEmbededListProperty* detalle = slip.GetDetalle();
    for (int i = 0; i < detalle->GetCount(); ++i) {
        auto* l = static_cast<TReciboSueldoDetalle*>(detalle->GetItem(i));
        // The line is named by the key its concept link holds, less the "C_" that Concepto() put
        // before the ID, so no concept has to exist in the database for the name to be printed.
        QString t = l->GetConcepto()->GetLinkedUuid().mid(2) + QChar(' ');
        // A null amount differs from a zero one. A type letter that posts nothing leaves the
        // amounts null and prints "X1 -", while an informative line or an empty script prints
        // 0/0/0/0. Only Haberes is looked at, and its state stands for the four.
        if (l->GetHaberes()->IsNull()) {
            t += QStringLiteral("-");
        } else {
            t += Num(l->GetHaberes()->GetAsFloat()) + QChar('/') + Num(l->GetDescuentos()->GetAsFloat()) + QChar('/') +
                 Num(l->GetAsignaciones()->GetAsFloat()) + QChar('/') + Num(l->GetContribuciones()->GetAsFloat());
        }
        // Zero figures are left out, so an expected text without B10 is itself a check that BASE10
        // is 0 on that line. When a new figure begins to be posted, the comparison fails because
        // the text grows.
        for (int k = 1; k <= 10; ++k)
            if (l->GetBase(k)->GetAsFloat() != 0)
                t += QStringLiteral(" B%1=").arg(k) + Num(l->GetBase(k)->GetAsFloat());
        // There are sixteen columns. The codes 17 and 18 used in these tests have none, so a line
        // carrying one of them prints no F figure at all.
        for (int k = 1; k <= 16; ++k)
            if (l->GetImporteF931(k)->GetAsFloat() != 0)
                t += QStringLiteral(" F%1=").arg(k) + Num(l->GetImporteF931(k)->GetAsFloat());
        if (l->GetBaseSac()->GetAsFloat() != 0) t += QStringLiteral(" SAC=") + Num(l->GetBaseSac()->GetAsFloat());
        if (l->GetBasePlusVacacional()->GetAsFloat() != 0)
            t += QStringLiteral(" PV=") + Num(l->GetBasePlusVacacional()->GetAsFloat());
        if (l->GetMaternidadAnses()->GetAsFloat() != 0)
            t += QStringLiteral(" MA=") + Num(l->GetMaternidadAnses()->GetAsFloat());
        if (l->GetBaseGanancias()->GetAsFloat() != 0)
            t += QStringLiteral(" BG=") + Num(l->GetBaseGanancias()->GetAsFloat());
        out << t;
    }
    // The slip's own totals are read from its properties and not added up from the lines above, so
    // a total that drifts from its lines shows as a mismatch. Contributions are printed fourth
    // although they do not enter the net.
    QString s = QStringLiteral("= ") + Num(slip.GetHaberes()->GetAsFloat()) + QChar('/') +
                Num(slip.GetDescuentos()->GetAsFloat()) + QChar('/') + Num(slip.GetAsignaciones()->GetAsFloat()) +
                QChar('/') + Num(slip.GetContribuciones()->GetAsFloat()) + QStringLiteral(" neto ") +
                Num(slip.GetAPercibir()->GetAsFloat());
    for (int k = 1; k <= 10; ++k)
        if (slip.GetBase(k)->GetAsFloat() != 0)
            s += QStringLiteral(" B%1=").arg(k) + Num(slip.GetBase(k)->GetAsFloat());
    for (int k = 1; k <= 16; ++k)
        if (slip.GetImporteF931(k)->GetAsFloat() != 0)
            s += QStringLiteral(" F%1=").arg(k) + Num(slip.GetImporteF931(k)->GetAsFloat());
    // Of the flagged bases only the income tax one is printed for the slip. SAC, vacation plus and
    // maternity appear on the lines alone, so a test about the slip's totals of those has to read
    // them itself.
    if (slip.GetBaseGanancias()->GetAsFloat() != 0)
        s += QStringLiteral(" BG=") + Num(slip.GetBaseGanancias()->GetAsFloat());
    out << s;
    return out.join(QStringLiteral("\n"));
}

// Fixture shared by the tests that need a database. Tests change liq and empleado first and then
// build a TTrabajo over them. Google Test makes a new fixture for each test, so a change never
// reaches another test, but it does stay for the following cases of a loop, which is why the loops
// set again whatever they vary.
class CalculoReciboTest : public TDatabaseTest {
protected:
    void SetUp() override {
        RunCalculationStructureCheck();
        // EMP is the company that the tests on LeerDatosDeEmpresa and Empleados ask for. No
        // employee row is added here: empleado exists in memory only, so a test that reads the
        // company's employees from the tables inserts P1 itself.
        InsertEmpresa(db, QStringLiteral("EMP"), QString());
        liq.uuid = QStringLiteral("LIQ");
        liq.descripcion = QStringLiteral("Marzo");
        // Many expected figures hang on this date. Being in March, it prorates the yearly scale by
        // 3/12, it closes the range in which earlier slips count, and length of service is
        // measured up to it.
        liq.fechaLiquidacion = EncodeDate(2025, 3, 31);
        liq.tipo = QStringLiteral("M");
        liq.numero = 7;
        // The key P1 ties this employee to the stored slips and variable values of the tests. The
        // file number 12 and the name come back in the expected error texts, so changing them here
        // breaks those comparisons.
        empleado.uuid = QStringLiteral("P1");
        empleado.legajo = QStringLiteral("12");
        empleado.nombre = QStringLiteral("Perez, Ana");
        empleado.sueldoBasico = 50000;
        empleado.fechaIngreso = EncodeDate(2020, 1, 1);
    }

    // The worker and a new slip over a unit of work of its own.
    struct TTrabajo {
        // The members are built in the order they are declared further down, whatever the order
        // written here: the scope, the source that reads through it, the worker that uses the
        // source, then the slip. All of them, progress included, exist before the body connects
        // the callback.
        explicit TTrabajo(const TLiquidacionCalculo& liq)
            : scope(nullptr),
              fuente(*scope),
              worker(liq, fuente),
              object(SystemObjectFactory().CreateObject(TReciboSueldo::StaticClass())) {
            // The callback keeps a pointer to this TTrabajo, so the object has to stay where it
            // was built: in a copy, the worker's messages would still go to the list of the first
            // one. The tests create it as a local and do not pass it by value.
            worker.OnProgress = [this](const QString& text) { progress << text; };
        }
        // The cast holds because the factory was asked for the class TReciboSueldo in the
        // constructor; the pointer itself is of the general object type.
        TReciboSueldo& Slip() { return static_cast<TReciboSueldo&>(*object); }
        // The order of these members matters. The source receives the scope and the worker
        // receives the source, so each must be declared after the one it uses; it is then also
        // destroyed before it. Moving scope below fuente would hand the source an object not yet
        // built.
        TReadScope scope;
        TFuenteCalculoBase fuente;
        TCalculoRecibo worker;
        TSystemObjectPtr object;
        QStringList progress;
    };

    // Runs a whole slip: family, deductions, concepts and attendance, where a test leaves out what
    // it does not need. Concepts are worked out in the order of the vector, which stands for the
    // execution order, so a concept can read only those placed before it.
    void Calcular(TTrabajo& t, const std::vector<TConceptoCalculo>& conceptos,
                  const std::vector<TFamiliarCalculo>& familia = {},
                  const std::vector<TDeduccionCalculo>& deducciones = {}, const TAsistenciaCalculo& asistencia = {}) {
        std::vector<const TConceptoCalculo*> lista;
        // The list holds pointers into the caller's vector. When a test passes a braced list, that
        // vector lives only until the call's statement ends, so nothing may follow these pointers
        // after Calcular has returned.
        for (const TConceptoCalculo& c : conceptos) lista.push_back(&c);
        t.worker.CalcularRecibo(t.Slip(), empleado, familia, deducciones, lista, asistencia);
    }

    TLiquidacionCalculo liq;
    TEmpleadoCalculo empleado;
};

TEST_F(CalculoReciboTest, EachTypePostsItsLineIntoTheSlip) {
    // The first figure is empleado.mni and the last the full Dump text. Comparing the complete
    // text, and not chosen figures, also catches an amount posted where none is expected.
    struct Case {
        const char* name;
        double mni;
        std::vector<TConceptoCalculo> conceptos;
        const char* expected;
    };
    // In the first case D1 carries BASE2 and BASE5 and takes 11 % of BASE2 alone: 110 of 1000, not
    // 165 of 1500. Its F.931 amount is the rate 11, so F1 adds up to 1000 + 500 + 11 = 1511, and
    // the income tax base falls to 1000 - 110 = 890. With an MNI of 1000, BASE10 is 1200 + 300 -
    // 1000 = 500: the MNI is taken off once for the slip, while the lines show their gross 1200
    // and 300.
    const std::vector<Case> cases = {
        {"a deduction takes its percentage of the first base it has",
         0,
         {Concepto("R1", "R", Fija("1", "1000"), {"BASE2", "GANANCIAS"}),
          Concepto("R2", "R", Fija("1", "500"), {"BASE5"}),
          Concepto("D1", "D", Fija("1", "11"), {"BASE2", "BASE5", "GANANCIAS"})},
         "R1 1000/0/0/0 B2=1000 F1=1000 BG=1000\nR2 500/0/0/0 B5=500 F1=500\nD1 0/110/0/0 F1=11 BG=110\n"
         "= 1500/110/0/0 neto 1390 B2=1000 B5=500 F1=1511 BG=890"},
        {"a deduction without base flags takes its amount",
         0,
         {Concepto("R1", "R", Fija("1", "1000")), Concepto("D1", "D", Fija("1", "11"))},
         "R1 1000/0/0/0 F1=1000\nD1 0/11/0/0 F1=11\n= 1000/11/0/0 neto 989 F1=1011"},
        {"BASE2 feeds BASE10 less MNI",
         1000,
         {Concepto("R1", "R", Fija("2", "600"), {"BASE2"}), Concepto("R2", "R", Fija("1", "300"), {"BASE2"})},
         "R1 1200/0/0/0 B2=1200 B10=1200 F1=1200\nR2 300/0/0/0 B2=300 B10=300 F1=300\n"
         "= 1500/0/0/0 neto 1500 B2=1500 B10=500 F1=1500"},
        {"without MNI BASE10 stays 0",
         0,
         {Concepto("R1", "R", Fija("2", "600"), {"BASE2"})},
         "R1 1200/0/0/0 B2=1200 F1=1200\n= 1200/0/0/0 neto 1200 B2=1200 F1=1200"},
        {"an information line is followed by a posted one",
         0,
         {Concepto("Q1", "Q", Fija("1", "70"), {"BASE1", "GRUPO1"}, "5"),
          Concepto("R1", "R", QStringLiteral("begin IMPORTE := GRUPO1 + 1; CANTIDAD := 1; end;"), {"BASE1"})},
         "Q1 0/0/0/0 F5=70\nR1 71/0/0/0 B1=71 F1=71\n= 71/0/0/0 neto 71 B1=71 F1=71 F5=70"},
        {"a contribution is a percentage outside the net; an allowance adds to it",
         0,
         {Concepto("R1", "R", Fija("1", "1000"), {"BASE1", "SAC", "PLUS_VACACIONAL", "MATERNIDAD_ANSES"}, "17"),
          Concepto("C1", "C", Fija("1", "5"), {"BASE1"}, "18"),
          Concepto("N1", "N", Fija("3", "100"), {"BASE1", "GANANCIAS"}, "3")},
         "R1 1000/0/0/0 B1=1000 SAC=1000 PV=1000 MA=1000\nC1 0/0/0/50\nN1 0/0/300/0 F3=300 BG=300\n"
         "= 1000/0/300/50 neto 1300 B1=1000 F3=300 BG=300"},
        {"groups count every type, a letter outside the types posts nothing",
         0,
         {Concepto("R1", "R", Fija("1", "100"), {"GRUPO1", "GRUPO3"}), Concepto("D1", "D", Fija("1", "10"), {"GRUPO1"}),
          Concepto("X1", "X", Fija("1", "5"), {"GRUPO1", "BASE1"}),
          Concepto("R2", "R", QStringLiteral("begin CANTIDAD := 1; IMPORTE := GRUPO1 * 1000 + GRUPO3; end;"))},
         "R1 100/0/0/0 F1=100\nD1 0/10/0/0 F1=10\nX1 - F1=5\nR2 115100/0/0/0 F1=115100\n"
         "= 115200/10/0/0 neto 115190 F1=115215"},
        {"every F.931 code from 1 to 16 has its own column",
         0,
         {Concepto("A", "R", Fija("1", "1"), {}, "1"), Concepto("B", "R", Fija("1", "2"), {}, "10"),
          Concepto("C", "R", Fija("1", "4"), {}, "16"), Concepto("D", "R", Fija("1", "8"), {}, "16")},
         "A 1/0/0/0 F1=1\nB 2/0/0/0 F10=2\nC 4/0/0/0 F16=4\nD 8/0/0/0 F16=8\n= 15/0/0/0 neto 15 F1=1 F10=2 F16=12"},
        {"an empty script keeps the new line's zeros",
         0,
         {Concepto("R1", "R", QString())},
         "R1 0/0/0/0\n= 0/0/0/0 neto 0"},
    };
    // Further sums in the table: GRUPO1 is 100 + 10 + 5 = 115, the 5 coming from the line of type
    // X that posts nothing, and GRUPO3 is 100, so R2 becomes 115 x 1000 + 100 = 115100. The F.931
    // case uses 1, 2, 4 and 8 so that a sum tells which lines are in it: 12 in column 16 can only
    // be 4 + 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empleado.mni = c.mni;
        // A new worker, source and slip per case, made after the MNI is set. Running bases and
        // groups therefore start from nothing and cannot carry over from the case before.
        TTrabajo t(liq);
        Calcular(t, c.conceptos);
        EXPECT_EQ(Dump(t.Slip()), QString::fromLatin1(c.expected));
    }
}

// Every posted amount is rounded to the cent, halves away from zero as its decimal digits
// read, before anything takes it: the line's four amounts, its F.931 amount and bases, the
// running bases later percentages use, and so the slip's sums and net, which add up exactly.
TEST_F(CalculoReciboTest, EveryPostingIsToTheCentAndTheSlipAddsItsLinesExactly) {
    InsertEscala(db, QStringLiteral("G25"), 2025);
    // After the two keys come the lower bound, the upper bound, the fixed amount, the percentage
    // and the amount over which the percentage applies. This single bracket is a plain 10 %, wide
    // enough to hold the slip's taxable amount even when March cuts its bounds to a quarter.
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 1000000000, 0, 10, 0);
    TTrabajo t(liq);
    // The order of the concepts is part of the test. CONTR needs the three amounts of BASE1 posted
    // before it: 106211.24 + 9259.26 - 100.01 = 115370.49. GAN needs JUBIL already taken off:
    // 106211.24 + 9259.26 - 3186.34 = 112284.16. REDON comes last because it completes the net of
    // all the others.
    Calcular(t, {// 106.211,24: a base of the percentages below
                 Concepto("SUELDO", "R", Fija("1", "106211.24"), {"BASE1", "BASE2", "GANANCIAS"}),
                 // a quantity with decimals times a unit value with four: 9.259,2585
                 Concepto("EXTRAS", "R", Fija("7.5", "1234.5678"), {"BASE1", "GANANCIAS"}),
                 // below zero a half goes away from zero: -100,005
                 Concepto("NEG", "R", Fija("1", "-100.005"), {"BASE1"}),
                 Concepto("PLUS", "R", Fija("1", "5125.05"), {"BASE3"}),
                 // 3 % of 106.211,24 is 3.186,3372; the F.931 amount is the rate
                 Concepto("JUBIL", "D", Fija("1", "3"), {"BASE2", "GANANCIAS"}),
                 // 10 % of 5.125,05 is a half cent: 512,505
                 Concepto("SIND", "D", Fija("1", "10"), {"BASE3"}),
                 // 18 % of the running base 1 (115.370,49) is 20.766,6882
                 Concepto("CONTR", "C", Fija("1", "18"), {"BASE1"}, "5"),
                 // 10 % of the net taxable 112.284,16 is 11.228,416
                 Concepto("GAN", "G", QStringLiteral("begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;"), {}, "18"),
                 // the net so far in cents: 105.568,27
                 Concepto("REDON", "N", QStringLiteral("begin CANTIDAD := 1; IMPORTE := REDONDEO; end;"), {}, "18")});
    // The net closes on a whole number: 120495.54 - 14927.27 = 105568.27, and the allowance of
    // 0.73 brings it to 105569. F1 is the remunerative total plus the two rates, 120495.54 + 3 +
    // 10 = 120508.54, since a deduction reports its percentage there and not its amount.
    EXPECT_EQ(Dump(t.Slip()),
              QStringLiteral("SUELDO 106211.24/0/0/0 B1=106211.24 B2=106211.24 F1=106211.24 BG=106211.24\n"
                             "EXTRAS 9259.26/0/0/0 B1=9259.26 F1=9259.26 BG=9259.26\n"
                             "NEG -100.01/0/0/0 B1=-100.01 F1=-100.01\n"
                             "PLUS 5125.05/0/0/0 B3=5125.05 F1=5125.05\n"
                             "JUBIL 0/3186.34/0/0 F1=3 BG=3186.34\n"
                             "SIND 0/512.51/0/0 F1=10\n"
                             "CONTR 0/0/0/20766.69 F5=18\n"
                             "GAN 0/11228.42/0/0\n"
                             "REDON 0/0/0.73/0\n"
                             "= 120495.54/14927.27/0.73/20766.69 neto 105569 B1=115370.49 B2=106211.24 B3=5125.05 "
                             "F1=120508.54 F5=18 BG=112284.16"));
    // EXPECT_EQ on doubles is meant: the posted value has to be the very double nearest to
    // 11228.42. The raw 10 %, 11228.416, would fail here although it looks the same in two
    // decimals.
    EXPECT_EQ(t.Slip().GetGanancias()->GetAsFloat(), 11228.42);
    EXPECT_EQ(t.worker.Estado().ganancias, 11228.42) << "scripts read the withholding as posted";
    // the script's own values stay as it gave them
    auto* extras = static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(1));
    EXPECT_EQ(extras->GetCantidad()->GetAsFloat(), 7.5);
    EXPECT_EQ(extras->GetImporte()->GetAsFloat(), 1234.5678);

    // every total is the exact sum of its lines, in cents
    const auto cents = [](TDoubleProperty* p) {
        // Turns an amount into a whole number so that the sums below have no binary error. The
        // units are hundredths of a cent, not cents: 0.73 gives 7300. That is why the check on
        // each line asks for a remainder of 0 when divided by 100. The result is dereferenced
        // without a test, so the amount must be one that TMoney can hold.
        return TMoney::FromDouble(p->GetAsFloat(), TRounding::HalfUp)->Units();
    };
    qint64 haberes = 0, descuentos = 0, asignaciones = 0, contribuciones = 0, base1 = 0, f931 = 0;
    TEmbededListProperty* detalle = t.Slip().GetDetalle();
    for (int i = 0; i < detalle->GetCount(); ++i) {
        auto* l = static_cast<TReciboSueldoDetalle*>(detalle->GetItem(i));
        // These six figures of a line are the ones that feed the totals compared afterwards.
        // Checking whole cents on each line matters on its own: sums could agree by chance while
        // two lines carry opposite fractions.
        for (TDoubleProperty* p : {l->GetHaberes(), l->GetDescuentos(), l->GetAsignaciones(), l->GetContribuciones(),
                                   l->GetBase(1), l->GetImporteF931(1)})
            EXPECT_EQ(cents(p) % 100, 0) << "whole cents";
        haberes += cents(l->GetHaberes());
        descuentos += cents(l->GetDescuentos());
        asignaciones += cents(l->GetAsignaciones());
        contribuciones += cents(l->GetContribuciones());
        base1 += cents(l->GetBase(1));
        f931 += cents(l->GetImporteF931(1));
    }
    TReciboSueldo& slip = t.Slip();
    EXPECT_EQ(cents(slip.GetHaberes()), haberes);
    EXPECT_EQ(cents(slip.GetDescuentos()), descuentos);
    EXPECT_EQ(cents(slip.GetAsignaciones()), asignaciones);
    EXPECT_EQ(cents(slip.GetContribuciones()), contribuciones);
    EXPECT_EQ(cents(slip.GetBase(1)), base1);
    EXPECT_EQ(cents(slip.GetImporteF931(1)), f931);
    // The net is checked from the summed lines, not from the slip's other totals. Contributions
    // are left out of it: here their 20766.69 changes nothing in the 105569.
    EXPECT_EQ(cents(slip.GetAPercibir()), haberes - descuentos + asignaciones);
}

// What no amount can be stops the slip, naming the employee, the concept and the value.
TEST_F(CalculoReciboTest, AnAmountThatCannotBePostedStopsTheSlip) {
    // Three amounts beyond what a line can post. The last is the smallest in size, about 1.2E14,
    // and shows both that the limit lies below 1E15 and that it applies to negative amounts as
    // well.
    for (const char* importe : {"1E300", "1E15", "-123456789012345"}) {
        SCOPED_TRACE(importe);
        TTrabajo t(liq);
        try {
            // R1 is an ordinary amount placed first, so the expected code R2 proves that the error
            // names the concept being worked out and not simply the first one of the slip.
            Calcular(t, {Concepto("R1", "R", Fija("1", "1000")),
                         Concepto("R2", "R", Fija("1", QString::fromLatin1(importe)))});
            ADD_FAILURE() << "posted";
        } catch (const TErrorCalculo& e) {
            EXPECT_EQ(e.legajo, QStringLiteral("12"));
            EXPECT_EQ(e.conceptoCodigo, QStringLiteral("R2"));
            EXPECT_TRUE(e.causa.startsWith(QStringLiteral("El importe calculado ("))) << e.causa.toStdString();
        }
    }
    // an informative line that posts nothing may hold any number
    TTrabajo t(liq);
    // Nothing takes this number: type Q posts no amount, there are no base flags, and code 18 has
    // no F.931 column. With a code from 1 to 16 the amount would go to a column, as the
    // informative line with code 5 does in the table of types.
    Calcular(t, {Concepto("Q1", "Q", Fija("1", "1E300"), {}, "18")});
    EXPECT_EQ(Dump(t.Slip()), QStringLiteral("Q1 0/0/0/0\n= 0/0/0/0 neto 0"));
}

TEST_F(CalculoReciboTest, AnUnknownF931CodeIsReportedAndTheLineGoesOn) {
    // Codes are matched as text: "01" is as unknown as "X", although as a number it would be 1.
    // Stored codes must therefore be written without a leading zero to reach their column.
    for (const char* code : {"", "0", "19", "01", "X"}) {
        SCOPED_TRACE(code);
        TTrabajo t(liq);
        Calcular(t, {Concepto("R1", "R", Fija("1", "10"), {}, QString::fromLatin1(code))});
        EXPECT_TRUE(t.progress.contains(QStringLiteral("Concepto F931 Desconocido!")));
        // The message is all that happens: the 10 is still posted as earnings and reaches the net,
        // and only the F.931 column stays empty. The slip does not stop.
        EXPECT_EQ(Dump(t.Slip()), QStringLiteral("R1 10/0/0/0\n= 10/0/0/0 neto 10"));
    }
    TTrabajo t(liq);
    // Code 17 is the other side of the rule. It has no column of its own either, but it is known,
    // so no message may appear.
    Calcular(t, {Concepto("R1", "R", Fija("1", "10"), {}, QStringLiteral("17"))});
    EXPECT_FALSE(t.progress.contains(QStringLiteral("Concepto F931 Desconocido!")));
}

// Each line reports "Calculo "/"Recalculo " and the concept's description as they are
// when the line is worked out, also when the worker already saw that concept.
TEST_F(CalculoReciboTest, EachLineReportsTheTextAndDescriptionOfItsMoment) {
    TTrabajo t(liq);
    TConceptoCalculo c = Concepto("R1", "R", Fija("1", "10"), {}, QStringLiteral("1"));
    c.descripcion = QStringLiteral("Sueldo");
    // The slip is begun once and the lines are then evaluated one by one, without CalcularRecibo.
    // One worker has to serve all the cases, because the test is about what it may remember of a
    // concept between two lines.
    t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
    const struct {
        const char* texto;  // the worker's TextoCalculo
        const char* descripcion;
        const char* expected;
    } cases[] = {{"Calculo ", "Sueldo", "Calculo Sueldo"},
                 {"Calculo ", "Sueldo", "Calculo Sueldo"},
                 {"Recalculo ", "Sueldo", "Recalculo Sueldo"},
                 {"Recalculo ", "Sueldo b\xe1sico", "Recalculo Sueldo b\xe1sico"},
                 {"", "", ""},
                 {"Calculo ", "Sueldo", "Calculo Sueldo"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expected);
        t.worker.TextoCalculo = QString::fromLatin1(k.texto);
        c.descripcion = QString::fromLatin1(k.descripcion);
        // Clearing the list makes first() the message of this line. The check that it is not empty
        // must stop the test, since first() may not be called on an empty list; in the case of
        // empty texts an empty message still has to arrive.
        t.progress.clear();
        auto* linea = static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->AddNew());
        t.worker.EvaluarConcepto(t.Slip(), *linea, c);
        ASSERT_FALSE(t.progress.isEmpty());
        EXPECT_EQ(t.progress.first(), QString::fromLatin1(k.expected));
    }
}

TEST_F(CalculoReciboTest, ScriptsReadTheNamesOfTheSlipTheEmployeeAndTheVariables) {
    InsertVariable(db, QStringLiteral("V1"), QStringLiteral("TOPE"), 100);
    // P1 has a value of its own for V1, so TOPE reads 150 and not the variable's 100. The value
    // for V2 belongs to another employee, so for P1 GLOBAL stays at the variable's 40.
    InsertValorEmpleado(db, QStringLiteral("EV1"), QStringLiteral("P1"), QStringLiteral("V1"), 150);
    InsertVariable(db, QStringLiteral("V2"), QStringLiteral("GLOBAL"), 40);
    InsertValorEmpleado(db, QStringLiteral("EV2"), QStringLiteral("OTRO"), QStringLiteral("V2"), 99);
    InsertVariable(db, QStringLiteral("V3"), QStringLiteral("INACTIVA"), 5, QStringLiteral("D"));
    InsertValorEmpleado(db, QStringLiteral("EV3"), QStringLiteral("P1"), QStringLiteral("V3"), 6);
    InsertVariable(db, QStringLiteral("V4"), QStringLiteral("X"), 1234);    // hides the concept X
    InsertVariable(db, QStringLiteral("V5"), QStringLiteral("BASICO"), 1);  // never reached
    InsertVariable(db, QStringLiteral("V6"), QStringLiteral("VACIA"), 0);
    // The insert helper takes a number, so the NULL is written afterwards. The script is expected
    // to read it as 0 and not to fail.
    db.Exec(QStringLiteral("UPDATE CONCEPTOS_VARIABLES SET VALOR = NULL WHERE UUID = 'V6'"));
    // V8 is inserted before V7 on purpose. DOBLE has to read 8, the value of the lower key V7, so
    // the answer cannot depend on the order in which the rows were written.
    InsertVariable(db, QStringLiteral("V8"), QStringLiteral("DOBLE"), 7);  // the first by key wins
    InsertVariable(db, QStringLiteral("V7"), QStringLiteral("DOBLE"), 8);

    // The two last fields have defaults, so most rows give only the expression and its value. The
    // default of 2000 days before the run's date is a length of service that matters only to the
    // rows about service, vacation or entry date, and those set their own.
    struct Case {
        const char* expression;
        double expected;
        int ingresoDiasAntes = 2000;
        double mni = 0;
    };
    // Several counts are packed into one number, a decimal digit each, so a mix-up shows: 2111
    // reads as 2 children, 1 spouse, 1 dependant and 1 at school. Vacation goes by whole weeks:
    // 188 days are 26 weeks and give 5, one day more makes 27 weeks and gives 14. BASE10 is 22.5 -
    // 1000 = -977.5, as the MNI may take it below zero.
    const Case cases[] = {
        {"basico", 50000},
        {"Y", 22.5},  // IMPORTE x CANTIDAD of Y
        {"y_importe", 7.5},
        {"Y_CANTIDAD", 3},
        {"HORAS_EXTRA", 10},  // an ID with an underscore, by its whole ID
        {"DUP", 2},           // an ID twice: its first entry
        {"X", 1234},          // the variable hides the concept
        {"TOPE", 150},        // the employee's value wins
        {"GLOBAL", 40},       // another employee's value is not this one's
        {"VACIA", 0},
        {"DOBLE", 8},
        {"BRUTO", 22.5 + 10 + 2 + 4},
        {"GRUPO2", 22.5},
        {"HIJOS * 1000 + CONYUGE * 100 + A_CARGO * 10 + ESCOLARIZADOS", 2111},
        {"DISCAPACITADOS * 10 + ADHERENTES", 22},
        {"TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL", 4},
        {"HORAS_NORMALES + PRE_ENT_HORAS * 10 + POS_SAL_HORAS * 100 + POS_ENT_HORAS * 1000", 4321},
        {"PRE_SAL_HORAS + AUSENCIAS * 10 + PRESENCIAS * 100 + HORAS_TOTALES * 1000", 8765},
        {"ANTIGUEDAD", 0, 364},
        {"ANTIGUEDAD", 1, 365},
        {"DIAS_VACACIONES", 5, 26 * 7 + 6},
        {"DIAS_VACACIONES", 14, 27 * 7},
        {"DIAS_VACACIONES", 35, 1043 * 7},
        {"FECHA_INGRESO", EncodeDate(2025, 3, 31) - 400, 400},
        {"FECHA_BAJA", 0},
        {"BASE10", -1000 + 22.5, 2000, 1000},
        {"SAC", 0},
        {"GANANCIAS", 0},
        {"REDONDEO", 0.5},  // the net before this line: 38.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Dates count days, so subtracting a whole number moves the entry date back by that many
        // days. This and the MNI are set before the TTrabajo is built and the slip is begun.
        empleado.fechaIngreso = liq.fechaLiquidacion - c.ingresoDiasAntes;
        empleado.mni = c.mni;
        TTrabajo t(liq);
        std::vector<TFamiliarCalculo> familia(4);
        familia[0].parentezco = QStringLiteral("H");
        familia[0].escolarizado = true;
        familia[0].adherente = true;
        familia[0].adicionalObraSocial = 2.5;
        familia[1].parentezco = QStringLiteral("H");
        familia[1].discapacitado = true;
        familia[1].aCargo = true;
        familia[2].parentezco = QStringLiteral("C");
        familia[3].parentezco = QStringLiteral("O");
        familia[3].adicionalObraSocial = 9;  // not an adherent
        familia[3].discapacitado = true;
        // The fifth relative starts as a copy of the first, taken after that one was filled in, so
        // it is an adherent too. It is then made neither a child nor at school, and its 1.5 joins
        // the first one's 2.5 to give the total of 4; the 9 of the relative who is not an adherent
        // stays out.
        familia.push_back(familia[0]);
        familia.back().parentezco = QStringLiteral("O");
        familia.back().escolarizado = false;
        familia.back().adicionalObraSocial = 1.5;
        // HIJOS 2, CONYUGE 1, A_CARGO 1, ESCOLARIZADOS 1, DISCAPACITADOS 2, ADHERENTES 2
        Calcular(
            t,
            {Concepto("Y", "R", Fija("3", "7.5"), {"BASE2", "GRUPO2"}), Concepto("HORAS_EXTRA", "R", Fija("2", "5")),
             Concepto("DUP", "R", Fija("1", "2")), Concepto("DUP", "R", Fija("1", "4")),
             Concepto("Z", "Q", QStringLiteral("begin IMPORTE := %1; CANTIDAD := 1; end;").arg(c.expression))},
            familia, {}, {1, 2, 3, 4, 5, 6, 7, 8});
        // Z is the fifth concept, hence index 4. It is informative, so the expression under test
        // is read without Z adding to the gross, the net or the bases. Its expression sees the
        // four lines before it: 22.5 + 10 + 2 + 4 = 38.5.
        auto* z = static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(4));
        EXPECT_DOUBLE_EQ(z->GetImporte()->GetAsFloat(), c.expected);
    }
}

TEST_F(CalculoReciboTest, RedondeoIsOneLessTheFractionOfTheNetSoFar) {
    struct Case {
        const char* before;  // the amount of an earlier line; empty: the first line
        double expected;
    };
    // A whole net gives 1 and not 0, so a concept that posts REDONDEO raises 1234 to 1235. A
    // negative net keeps the sign of its fraction: 1 - (-0.25) = 1.25. With no line before it the
    // net is 0 and the result is again 1.
    const Case cases[] = {{"1234.25", 0.75}, {"1234", 1}, {"", 1}, {"-0.25", 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TTrabajo t(liq);
        std::vector<TConceptoCalculo> conceptos;
        if (*c.before) conceptos.push_back(Concepto("A", "R", Fija("1", QString::fromLatin1(c.before))));
        conceptos.push_back(Concepto("B", "Q", QStringLiteral("begin IMPORTE := REDONDEO; end;")));
        Calcular(t, conceptos);
        // B is always the last concept, at index 1 after an earlier line and at index 0 when it
        // stands alone, so its place is taken from the size of the list.
        auto* b =
            static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(static_cast<int>(conceptos.size()) - 1));
        EXPECT_DOUBLE_EQ(b->GetImporte()->GetAsFloat(), c.expected);
    }
}

TEST_F(CalculoReciboTest, ComputedAmountsReachLaterScriptsThroughFifteenDigits) {
    TTrabajo t(liq);
    // A keeps the full double in its line, but B receives 0.333333333333333, fifteen digits, and
    // gets 0.999999999999999 or its nearest double, not 1. The posting of A to the cent plays no
    // part: A_IMPORTE reads the script's value and not the 0.33 posted.
    Calcular(t, {Concepto("A", "R", QStringLiteral("begin CANTIDAD := 1; IMPORTE := 1/3; end;")),
                 Concepto("B", "Q", QStringLiteral("begin CANTIDAD := 1; IMPORTE := A_IMPORTE * 3; end;"))});
    auto* a = static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(0));
    auto* b = static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(1));
    EXPECT_EQ(a->GetImporte()->GetAsFloat(), 1.0 / 3);
    EXPECT_EQ(b->GetImporte()->GetAsFloat(), 0.333333333333333 * 3) << "read back from 15 significant digits";
}

// Every way a later script reads an earlier amount (ID, ID_IMPORTE, ID_CANTIDAD) gets the
// value its 15-digit text reads back as; one whose text does not read back is not there.
// Informative lines without an F.931 amount: nothing posts what no amount can be.
const QString kSinF931 = QStringLiteral("18");

TEST_F(CalculoReciboTest, EarlierAmountsAreReadAsTheirTextReadsBackWhicheverTheWay) {
    // Fractions without an end, a sum with binary noise, more than fifteen digits, the smallest
    // double, both zeros and the largest doubles. The last two fail because fifteen digits round
    // 1.7976931348623157E308 up to 1.79769313486232E308, which is more than a double can hold;
    // 1E308, the product before them, still reads back.
    const char* const importes[] = {"1/3",
                                    "2/3",
                                    "0.1 + 0.2",
                                    "123456789012.345678",
                                    "1E15 + 0.5",
                                    "-1/7 / 1E6",
                                    "5E-324",
                                    "0",
                                    "-0.0",
                                    "1E300 * 1E8",
                                    "1.7976931348623157E308",
                                    "-1.7976931348623157E308"};
    int sinLectura = 0;
    for (const char* importe : importes) {
        SCOPED_TRACE(importe);
        TTrabajo t(liq);
        // This first run computes A alone, to learn the double its script really yields. The text
        // round trip is then done here with the same two conversions, which gives the value a
        // later script should see.
        Calcular(t,
                 {Concepto("A", "Q",
                           QStringLiteral("begin CANTIDAD := 1; IMPORTE := %1; end;").arg(QString::fromLatin1(importe)),
                           {}, kSinF931)});
        const double computed =
            static_cast<TReciboSueldoDetalle*>(t.Slip().GetDetalle()->GetItem(0))->GetImporte()->GetAsFloat();
        double back = 0;
        const bool readsBack = TryStrToFloat(FloatToStr(computed), back);
        if (!readsBack) ++sinLectura;
        // The ID alone gives the amount times the quantity, so with a quantity of 1 the three
        // forms must agree. The third one also mixes small and capital letters, as names are found
        // in either.
        for (const char* lee : {"A", "A_IMPORTE", "a_importe * A_CANTIDAD"}) {
            SCOPED_TRACE(lee);
            TTrabajo u(liq);
            try {
                Calcular(
                    u,
                    {Concepto(
                         "A", "Q",
                         QStringLiteral("begin CANTIDAD := 1; IMPORTE := %1; end;").arg(QString::fromLatin1(importe)),
                         {}, kSinF931),
                     Concepto("B", "Q",
                              QStringLiteral("begin CANTIDAD := 1; IMPORTE := %1; end;").arg(QString::fromLatin1(lee)),
                              {}, kSinF931)});
                // Reaching this line means that B could read A, which is allowed only if the text
                // reads back. When it does not, the read has to end in the catch below with the
                // same cause as a concept that has not been worked out yet.
                ASSERT_TRUE(readsBack) << "read although its text does not read back";
                const double leido =
                    static_cast<TReciboSueldoDetalle*>(u.Slip().GetDetalle()->GetItem(1))->GetImporte()->GetAsFloat();
                EXPECT_EQ(leido, back);
            } catch (const TErrorCalculo& e) {
                EXPECT_FALSE(readsBack) << e.causa.toStdString();
                EXPECT_EQ(e.causa, QStringLiteral("Concepto no calculado todavía en este recibo: A"));
            }
        }
    }
    // Without this count the test could pass with the error branch never taken. It goes up once
    // per amount and not once per way of reading, so the two largest doubles make 2.
    EXPECT_EQ(sinLectura, 2) << "the largest amounts' texts do not read back";
}

TEST_F(CalculoReciboTest, WhatStopsASlipNamesTheConceptAndTheCause) {
    // Scripts look names up in capitals, so a variable stored as "Tope" does not answer to TOPE.
    // The inactive variable has an active value for this employee, which must not bring it back.
    InsertVariable(db, QStringLiteral("V1"), QStringLiteral("Tope"), 100);  // lower case: never found
    InsertVariable(db, QStringLiteral("V2"), QStringLiteral("INACTIVA"), 5, QStringLiteral("D"));
    InsertValorEmpleado(db, QStringLiteral("EV2"), QStringLiteral("P1"), QStringLiteral("V2"), 6);
    struct Case {
        const char* script;
        const char* cause;  // the cause begins with this
    };
    // A name without an underscore that nothing answers to is reported as a concept not yet worked
    // out, even when no concept bears it, as with TOPE. NO_EXISTE and A_B_C, with underscores and
    // no match, end in the interpreter's own 301. The numbers before the colon are interpreter
    // codes: 302 for assigning to a name that can only be read, 401 for the loop that never ends.
    const Case cases[] = {
        {"begin IMPORTE := LUEGO; end;", "Concepto no calculado todavía en este recibo: LUEGO"},
        {"begin IMPORTE := luego_importe; end;", "Concepto no calculado todavía en este recibo: LUEGO"},
        {"begin IMPORTE := LUEGO_CANTIDAD; end;", "Concepto no calculado todavía en este recibo: LUEGO"},
        {"begin IMPORTE := TOPE; end;", "Concepto no calculado todavía en este recibo: TOPE"},
        {"begin IMPORTE := INACTIVA; end;", "Concepto no calculado todavía en este recibo: INACTIVA"},
        {"begin IMPORTE := NO_EXISTE; end;", "301: "},
        {"begin IMPORTE := A_B_C; end;", "301: "},
        {"begin BASICO := 1; end;", "302: "},
        {"begin BRUTO := 1; end;", "302: "},
        {"begin IMPORTE := ; end;", "105: "},
        {"begin while true do IMPORTE := 1; end;", "401: "},
        {"begin IMPORTE := 'abc'; end;", "307: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TTrabajo t(liq);
        try {
            // The script under test stands between two plain concepts. ANTES shows that the error
            // does not name a line already done, and LUEGO belongs to the slip but comes too late
            // to be read.
            Calcular(t, {Concepto("ANTES", "R", Fija("1", "1")), Concepto("ESTE", "R", QString::fromLatin1(c.script)),
                         Concepto("LUEGO", "R", Fija("1", "1"))});
            ADD_FAILURE() << "no error";
        } catch (const TErrorCalculo& e) {
            // The causes hold accented letters written in this source, so they are read as UTF-8;
            // the scripts are plain ASCII and go through Latin-1. Reading the causes as Latin-1
            // would break "todavía".
            EXPECT_TRUE(e.causa.startsWith(QString::fromUtf8(c.cause))) << e.causa.toStdString();
            EXPECT_EQ(e.conceptoCodigo, QStringLiteral("ESTE"));
            EXPECT_EQ(e.conceptoDescripcion, QStringLiteral("Concepto ESTE"));
            EXPECT_EQ(e.legajo, QStringLiteral("12"));
            EXPECT_EQ(e.nombre, QStringLiteral("Perez, Ana"));
        }
    }
}

TEST_F(CalculoReciboTest, TheErrorBoxNamesTheEmployeeTheConceptAndTheCause) {
    TErrorCalculo error(QStringLiteral("301: causa"));
    error.SetEmpleado(QStringLiteral("12"), QStringLiteral("Perez, Ana"));
    // Lines are parted by a carriage return alone. The concept's line exists only once SetConcepto
    // has been called, so an error that arises outside a concept shows three lines and not an
    // empty heading.
    EXPECT_EQ(TextoErrorCalculo(QStringLiteral("Primera."), error),
              QStringLiteral("Primera.\rEmpleado: 12 - Perez, Ana\r301: causa"));
    error.SetConcepto(QStringLiteral("100"), QStringLiteral("Sueldo"));
    EXPECT_EQ(TextoErrorCalculo(QStringLiteral("Primera."), error),
              QStringLiteral("Primera.\rEmpleado: 12 - Perez, Ana\rConcepto: 100 - Sueldo\r301: causa"));
}

// Every failure inside a step of the calculation leaves as one kind of error naming where
// it happened, without overwriting a place the error already names; a cancel passes.
TEST(CalculationErrors, AFailureLeavesNamingTheEmployeeAndTheConceptItHappenedIn) {
    TConceptoCalculo concepto;
    concepto.codigo = QStringLiteral("100");
    concepto.descripcion = QStringLiteral("Sueldo");
    // Stands for an error of the program's own raised while a script was calling back. The
    // interpreter can only report HostFailure, so the real error is kept aside and handed over
    // separately; its cause then takes the place of the text "host".
    TErrorCalculo delHost(QStringLiteral("No hay una escala de ganancias activa"));
    struct Case {
        const char* name;
        // Each case throws from inside a function, so that the conversion meets a real exception
        // in flight. A null text marks the script error, whose expected message is put together
        // further down from the enumeration's value.
        std::function<void()> falla;
        bool conConcepto, conHost;
        const char* texto;  // the error box's lines after the first, joined by '|'
    };
    const std::vector<Case> cases = {
        {"a calculation error", [] { throw TErrorCalculo(QStringLiteral("causa")); }, true, false,
         "Empleado: 12 - Perez, Ana|Concepto: 100 - Sueldo|causa"},
        {"without a concept", [] { throw TErrorCalculo(QStringLiteral("causa")); }, false, false,
         "Empleado: 12 - Perez, Ana|causa"},
        {"a place already named stays",
         [] {
             TErrorCalculo e(QStringLiteral("causa"));
             e.SetEmpleado(QStringLiteral("7"), QStringLiteral("Otro"));
             e.SetConcepto(QStringLiteral("9"), QStringLiteral("Previo"));
             throw e;
         },
         true, false, "Empleado: 7 - Otro|Concepto: 9 - Previo|causa"},
        {"a script's error",
         [] { throw TScriptError(TScriptErrorCode::ConversionError, QStringLiteral("no es\nun número"), 3); }, true,
         false, nullptr},
        {"a failure of ours inside a callback",
         [] { throw TScriptError(TScriptErrorCode::HostFailure, QStringLiteral("host"), 0); }, true, true,
         "Empleado: 12 - Perez, Ana|Concepto: 100 - Sueldo|No hay una escala de ganancias activa"},
        {"any other exception", [] { throw std::runtime_error("sin memoria"); }, false, false,
         "Empleado: 12 - Perez, Ana|sin memoria"},
    };
    // The place holds only a pointer to the concept, null when the failure happened outside one.
    // The concept declared at the top outlives the loop, as the pointer needs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLugarCalculo lugar{QStringLiteral("12"), QStringLiteral("Perez, Ana"),
                                  c.conConcepto ? &concepto : nullptr};
        try {
            // RelanzarErrorCalculo is given the place but not the exception, so it has to be
            // called from within a handler, where the current exception can still be reached. The
            // inner try provides that handler, and the outer one receives what comes out of it.
            try {
                c.falla();
            } catch (...) {
                RelanzarErrorCalculo(lugar, c.conHost ? &delHost : nullptr);
            }
        } catch (const TErrorCalculo& e) {
            // section() from 1 on drops the opening line, which is the same for every case.
            // Replacing the carriage returns by bars keeps the expected texts on one line; the
            // line break inside the script's message must already have become a blank by then.
            QString text = TextoErrorCalculo(QStringLiteral("Primera."), e).section(QChar('\r'), 1);
            text.replace(QChar('\r'), QChar('|'));
            if (c.texto)
                EXPECT_EQ(text, QString::fromUtf8(c.texto));
            else  // the interpreter's code before its text, on one line
                EXPECT_TRUE(text.startsWith(QStringLiteral("Empleado: 12 - Perez, Ana|Concepto: 100 - Sueldo|") +
                                            QString::number(static_cast<int>(TScriptErrorCode::ConversionError)) +
                                            QStringLiteral(": no es un número")))
                    << text.toStdString();
            // Skips the failure after the handlers, which is reached only when nothing at all was
            // thrown again. Swallowing the exception would thus be noticed.
            continue;
        }
        ADD_FAILURE() << "no error";
    }
    EXPECT_THROW(
        {
            try {
                throw TCalculoCancelado();
            } catch (...) {
                RelanzarErrorCalculo({QStringLiteral("12"), QStringLiteral("Perez, Ana")});
            }
        },
        TCalculoCancelado);
    // Something that is neither an error of the calculation nor a standard exception keeps its
    // type: an int goes in and an int comes out. Only what carries a text can be turned into a
    // TErrorCalculo.
    EXPECT_THROW(
        {
            try {
                throw 7;
            } catch (...) {
                RelanzarErrorCalculo({QStringLiteral("12"), QStringLiteral("Perez, Ana")});
            }
        },
        int);
}

TEST_F(CalculoReciboTest, TheNetTaxableAmountTakesEachDeductionWithItsCap) {
    struct Case {
        const char* name;
        TDeduccionFila deduccion;
        double cantidad, importe;
        double expected;  // NETO_GANANCIAS on a base of 50 000
    };
    // The third argument is the cap, a yearly one for type "A" and a monthly one for type "M". The
    // fourth is a percentage of the taxable base, and both count only when aplicaTope is set.
    auto fila = [](const char* tipoImporte, bool tope, double importeTope, double porcentaje) {
        TDeduccionFila d;
        d.uuid = QStringLiteral("D1");
        d.codigo = QStringLiteral("1");
        d.tipoImporte = QString::fromLatin1(tipoImporte);
        d.aplicaTope = tope;
        d.importeTope = importeTope;
        d.porcentajeTope = porcentaje;
        return d;
    };
    // Annual: 120000 / 12 = 10000 off 50000. With a cap of 60000, its twelfth of 5000 is taken
    // instead. Below the cap the percentage limit applies: 10 % of 50000 is 5000, less than the
    // 10000. Once the amount passes the cap, the cap alone decides: 5000 is over 1000, so 1000 is
    // deducted although 1 % of the base would be only 500.
    const Case cases[] = {
        {"annual: a twelfth", fila("A", false, 0, 0), 1, 120000, 40000},
        {"annual with a cap reached: the cap's twelfth", fila("A", true, 60000, 100), 1, 120000, 45000},
        {"monthly: quantity times amount", fila("M", false, 0, 0), 2, 3000, 44000},
        {"monthly under the cap and the limit", fila("M", true, 10000, 50), 2, 3000, 44000},
        {"a zero cap deducts nothing", fila("A", true, 0, 100), 1, 120000, 50000},
        {"a zero percentage deducts nothing below the cap", fila("A", true, 240000, 0), 1, 120000, 50000},
        {"the percentage limit below the amount", fila("A", true, 240000, 10), 1, 120000, 45000},
        {"the cap wins over a lower limit", fila("M", true, 1000, 1), 1, 5000, 49000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the key D1, so the previous row has to go before the next is inserted.
        // The TTrabajo built afterwards then reads the new row and keeps nothing of the old one.
        db.Exec(QStringLiteral("DELETE FROM DEDUCCIONES"));
        Insert(db, c.deduccion);
        TTrabajo t(liq);
        t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
        // Kind "P" leaves the new line's amount at 0, so the quantity and amount of the case are
        // written onto the line by hand, as if they had been entered on the slip. The row in the
        // table supplies only the type and the caps.
        t.worker.AgregarDeducciones(t.Slip(), {{QStringLiteral("D1"), QStringLiteral("P"), 0}});
        auto* linea = static_cast<TReciboSueldoDeduccion*>(t.Slip().GetDeducciones()->GetItem(0));
        linea->GetCantidad()->SetAsFloat(c.cantidad);
        linea->GetImporte()->SetAsFloat(c.importe);
        // No concept runs in this test, so the taxable base is set directly. It has to be there
        // before CalcularNetoGanancias, which starts from it and also measures the percentage
        // limits on it.
        t.Slip().GetBaseGanancias()->SetAsFloat(50000);
        t.worker.CalcularNetoGanancias(t.Slip());
        EXPECT_DOUBLE_EQ(t.Slip().GetNetoGanancias()->GetAsFloat(), c.expected);
    }
}

TEST_F(CalculoReciboTest, NewDeductionLinesCopyTheAmountOfGeneralDeductionsOnly) {
    TTrabajo t(liq);
    t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
    // Both lines start with a quantity of 1, but only kind "G" brings its amount along. For kind
    // "P" the 900 is left behind and the line waits at 0 for a figure of its own.
    t.worker.AgregarDeducciones(t.Slip(), {{QStringLiteral("G1"), QStringLiteral("G"), 1500},
                                           {QStringLiteral("P1"), QStringLiteral("P"), 900}});
    TEmbededListProperty* lista = t.Slip().GetDeducciones();
    ASSERT_EQ(lista->GetCount(), 2);
    auto* g = static_cast<TReciboSueldoDeduccion*>(lista->GetItem(0));
    auto* p = static_cast<TReciboSueldoDeduccion*>(lista->GetItem(1));
    EXPECT_EQ(g->GetDeduccion()->GetLinkedUuid(), QStringLiteral("G1"));
    EXPECT_EQ(g->GetCantidad()->GetAsFloat(), 1);
    EXPECT_EQ(g->GetImporte()->GetAsFloat(), 1500);
    EXPECT_EQ(p->GetCantidad()->GetAsFloat(), 1);
    EXPECT_EQ(p->GetImporte()->GetAsFloat(), 0);
}

TEST_F(CalculoReciboTest, AStoredSlipKeepsItsLinesWhenItsCalculationBegins) {
    // The slip and its run are stored for real, with one line of each sort written by SQL, because
    // the test is about lines that came from the database and not about lines added in memory.
    InsertLiquidacion(db, QStringLiteral("LIQ"), EncodeDate(2025, 3, 31), 3, 2025);
    InsertRecibo(db, QStringLiteral("R1"), QStringLiteral("LIQ"), QStringLiteral("P1"), 0, 0);
    db.Exec(
        QStringLiteral("INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, CANTIDAD, IMPORTE, ESTADO) VALUES "
                       "('L1', 'R1', 'C1', 2, 300, 'A')"));
    db.Exec(
        QStringLiteral("INSERT INTO LIQ_RECIBOS_DEDUCCIONES (UUID, RECIBO, DEDUCCION, CANTIDAD, IMPORTE, ESTADO) "
                       "VALUES ('D1', 'R1', 'X', 1, 50, 'A')"));
    TTrabajo t(liq);
    ASSERT_TRUE(t.Slip().LoadObject(QStringLiteral("R1")));
    // Beginning the calculation must neither drop nor add detail lines. AgregarDeducciones then
    // appends: the stored D1 stays first and the new one follows, which makes two.
    t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
    t.worker.AgregarDeducciones(t.Slip(), {{QStringLiteral("G1"), QStringLiteral("G"), 10}});
    ASSERT_EQ(t.Slip().GetDetalle()->GetCount(), 1);
    EXPECT_EQ(t.Slip().GetDetalle()->GetItem(0)->Uuid, QStringLiteral("L1"));
    ASSERT_EQ(t.Slip().GetDeducciones()->GetCount(), 2);
    EXPECT_EQ(t.Slip().GetDeducciones()->GetItem(0)->Uuid, QStringLiteral("D1"));
}

// The company's assignments are read once and ordered here by each concept's place in
// the execution order: the lists must be the ones the database's ORDER BY gives.
TEST_F(CalculoReciboTest, EachEmployeesConceptsComeInTheOrderTheDatabaseGivesThem) {
    InsertEmpresa(db, QStringLiteral("OTRA"), QString());
    for (const char* uuid : {"P1", "P2"})
        Insert(db, TEmpleadoFila{QString::fromLatin1(uuid), QStringLiteral("1"), QStringLiteral("N")});
    // P3 works for another company. Its assignment of CA must not come out when the data of EMP is
    // read, even though the concept itself is the same.
    TEmpleadoFila otra{QStringLiteral("P3"), QStringLiteral("3"), QStringLiteral("Otra")};
    otra.empresa = QStringLiteral("OTRA");
    Insert(db, otra);
    // Inside this test the name Concepto means this local struct and hides the builder function
    // used elsewhere, so concepts are inserted as rows here and cannot be built with that
    // function.
    struct Concepto {
        const char* uuid;
        const char* codigo;
        int orden;  // -1: NULL
        const char* estado;
    };
    // keys with ':', digits and a blank inside, as the one-text-per-employee read writes keys
    const Concepto conceptos[] = {{"CA", "20", 2, "A"},    {"CB", "30", 1, "A"}, {"CC", "10", 1, "A"},
                                  {"CD", "10", 1, "A"},    {"CE", "5", -1, "A"}, {"CF", "1", 0, "D"},
                                  {"CG", "1 ", 1, "A"},    {"C0", "10", 1, "A"}, {"2:C", "40", 3, "A"},
                                  {"C:9 X", "41", 3, "A"}, {"12", "42", 3, "A"}};
    for (const Concepto& c : conceptos) {
        TConceptoFila fila;
        fila.uuid = QString::fromLatin1(c.uuid);
        fila.codigo = QString::fromLatin1(c.codigo);
        fila.id = fila.uuid;
        fila.descripcion = fila.uuid;
        fila.tipo = QStringLiteral("R");
        fila.orden = c.orden;
        fila.estado = QString::fromLatin1(c.estado);
        Insert(db, fila);
        // The row is first stored with -1 and then set to NULL, since the field of the row is a
        // plain int. NULL sorts before any number, so CE, whose order is NULL, has to come first.
        if (c.orden < 0)
            db.Exec(QStringLiteral("UPDATE CONCEPTOS SET ORDEN_EJECUCION = NULL WHERE UUID = %1").arg(Q(fila.uuid)));
    }
    // Columns: assignment key, employee, concept and state. Some rows carry a trailing blank in
    // the employee or the concept and must still match. Others must vanish: inactive assignments,
    // an employee or a concept that does not exist, and the inactive concept CF.
    const char* asignaciones[][4] = {
        {"A1", "P1", "CA", "A"},    {"A2", "P1", "CB", "A"},  {"A3", "P1", "CC", "A"},    {"A4", "P1", "CD", "A"},
        {"A5", "P1", "CE", "A"},    {"A6", "P1", "CF", "A"},  {"A7", "P1", "CA", "D"},    {"A8", "P1 ", "CC", "A"},
        {"A9", "P1", "CG", "A"},    {"B1", "P1", "C0", "A"},  {"B2", "P3", "CA", "A"},    {"B3", "P1", "CB ", "A"},
        {"B4", "NADIE", "CA", "A"}, {"B5", "P1", "2:C", "A"}, {"B6", "P1", "C:9 X", "A"}, {"B7", "P1", "12", "A"},
        {"B8", "P1", "2:C", "D"},   {"B9", "P1", "3:", "A"},
    };
    for (const auto& a : asignaciones)
        Asignar(db, QString::fromLatin1(a[0]), QString::fromLatin1(a[1]), QString::fromLatin1(a[2]),
                QString::fromLatin1(a[3]));

    TTrabajo t(liq);
    // The company's data has to be read before ConceptosDe is asked for an employee. An employee
    // without assignments, one of another company and an unknown one then all give an empty list
    // and not an error.
    t.fuente.LeerDatosDeEmpresa(QStringLiteral("EMP"));
    for (const char* personal : {"P1", "P2", "P3", "NADIE"}) {
        SCOPED_TRACE(personal);
        QStringList leidos;
        for (const TConceptoCalculo* c : t.fuente.ConceptosDe(QString::fromLatin1(personal))) leidos << c->uuid;
        const QStringList esperados = db.Column(
            QStringLiteral(
                "SELECT EC.CONCEPTO FROM EMPLEADOS_CONCEPTOS EC JOIN CONCEPTOS C ON EC.CONCEPTO = C.UUID JOIN "
                "EMPLEADOS E ON E.UUID = EC.PERSONAL WHERE E.EMPRESA = 'EMP' AND EC.ESTADO = 'A' AND C.ESTADO "
                "= 'A' AND EC.PERSONAL = %1 ORDER BY EC.PERSONAL, C.ORDEN_EJECUCION, C.CODIGO, C.UUID, EC.UUID")
                .arg(Q(QString::fromLatin1(personal))));
        // The query returns the key as the assignment wrote it, "CB " with its blank, while the
        // source gives the key of the concept it found. The blanks are cut on the expected side so
        // that the two can be compared.
        QStringList sinBlancos;
        for (const QString& e : esperados) sinBlancos << e.trimmed();
        EXPECT_EQ(leidos, sinBlancos);
    }
    QStringList p1;
    for (const TConceptoCalculo* c : t.fuente.ConceptosDe(QStringLiteral("P1"))) p1 << c->uuid;
    // A fixed list beside the query guards against both sides being wrong alike. NULL comes first;
    // within order 1 the codes "1 ", "10" and "30" follow, and code 10 is settled by key: C0, CC
    // twice, CD. Order 2 gives CA, and order 3 the three awkward keys by their codes.
    EXPECT_EQ(p1.join(QChar(',')), QStringLiteral("CE,CG,C0,CC,CC,CD,CB,CB,CA,2:C,C:9 X,12"));

    // An employee with more assignments than one text holds: read one row per assignment.
    db.Exec(
        QStringLiteral("INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) SELECT 'M' || A.I || '_' || "
                       "B.I, 'P2', IIF(MOD(A.I, 2) = 0, 'CA', 'CC'), 'A' FROM (WITH RECURSIVE N (I) AS (SELECT 1 FROM "
                       "RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 40) SELECT I FROM N) A CROSS JOIN (WITH "
                       "RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 40) "
                       "SELECT I FROM N) B"));
    // A new source is needed, because t has already read the company's assignments and would not
    // see the rows just inserted.
    TTrabajo u(liq);
    u.fuente.LeerDatosDeEmpresa(QStringLiteral("EMP"));
    QStringList p2;
    for (const TConceptoCalculo* c : u.fuente.ConceptosDe(QStringLiteral("P2"))) p2 << c->uuid;
    // The insert crosses two series of 40, which gives 1600 rows; the underscore keeps keys such
    // as 1_11 and 11_1 apart. Odd numbers take CC and even ones CA, 800 each, and CC comes first
    // because its order is 1 against 2.
    EXPECT_EQ(p2.size(), 1600);
    EXPECT_EQ(p2.count(QStringLiteral("CC")), 800);
    EXPECT_EQ(p2.first(), QStringLiteral("CC"));
    EXPECT_EQ(p2.last(), QStringLiteral("CA"));
    // P1 is read again in the same run as the very long employee, to show that reading one
    // employee row by row leaves the lists of the others as they were.
    p1.clear();
    for (const TConceptoCalculo* c : u.fuente.ConceptosDe(QStringLiteral("P1"))) p1 << c->uuid;
    EXPECT_EQ(p1.join(QChar(',')), QStringLiteral("CE,CG,C0,CC,CC,CD,CB,CB,CA,2:C,C:9 X,12"));
}

// Family and deductions are read unsorted and put in order here: each employee's lists
// must be the ones the database's ORDER BY gives, over texts whose order is awkward
// (blanks at the end, a tab, capitals before small letters, 'ñ', digits as text, NULL).
TEST_F(CalculoReciboTest, EachEmployeesFamilyAndDeductionsComeInTheOrderTheDatabaseGivesThem) {
    InsertEmpresa(db, QStringLiteral("OTRA"), QString());
    for (const char* uuid : {"P1", "P2"})
        Insert(db, TEmpleadoFila{QString::fromLatin1(uuid), QStringLiteral("1"), QStringLiteral("N")});
    TEmpleadoFila otra{QStringLiteral("P3"), QStringLiteral("3"), QStringLiteral("Otra")};
    otra.empresa = QStringLiteral("OTRA");
    Insert(db, otra);

    // family: the key orders them; ADICIONAL_OBRA_SOCIAL tells the rows apart
    const struct {
        const char* uuid;
        const char* personal;
        const char* estado;
    } familia[] = {{"Fb", "P1", "A"},    {"FB", "P1", "A"},  {"F\t", "P1 ", "A"},  {"F", "P1", "A"},
                   {"F\xf1", "P1", "A"}, {"F10", "P1", "A"}, {"F9", "P1 ", "A"},   {"F8", "P1", "D"},
                   {"Fz", "P1", "A"},    {"G1", "P3", "A"},  {"G2", "NADIE", "A"}, {"F0", "P2", "A"}};
    // Numbers the relatives 1, 2, 3 and so on in the order of the table. The number is stored as
    // the additional percentage, the value the lists are compared by, because several keys look
    // alike when printed.
    int n = 0;
    for (const auto& f : familia) {
        TFamiliarFila fila;
        fila.uuid = QString::fromLatin1(f.uuid);
        fila.personal = QString::fromLatin1(f.personal);
        fila.parentezco = QStringLiteral("H");
        fila.adicional = ++n;
        fila.estado = QString::fromLatin1(f.estado);
        Insert(db, fila);
    }
    // deductions: by code (NULL first), then key
    const struct {
        const char* uuid;
        const char* codigo;  // nullptr: NULL
        const char* estado;
    } deducciones[] = {{"DA", "a", "A"},   {"DB", "B", "A"},     {"DC", "A ", "A"},   {"DD", "A", "A"},
                       {"DE", "A\t", "A"}, {"DF", nullptr, "A"}, {"DG", "\xf1", "A"}, {"DH", "z", "A"},
                       {"DI", "10", "A"},  {"DJ", "9", "A"},     {"DK", "", "A"},     {"DL", nullptr, "A"},
                       {"DM", "0", "D"},   {"D0", "A", "A"}};
    for (const auto& d : deducciones) {
        TDeduccionFila fila;
        fila.uuid = QString::fromLatin1(d.uuid);
        // The row's code is a text, so NULL cannot be given here: "x" is stored and then replaced.
        // The empty code of DK stays a text, and it has to sort after the NULLs and before any
        // other code.
        fila.codigo = QString::fromLatin1(d.codigo ? d.codigo : "x");
        fila.estado = QString::fromLatin1(d.estado);
        Insert(db, fila);
        if (!d.codigo)
            db.Exec(QStringLiteral("UPDATE DEDUCCIONES SET CODIGO = NULL WHERE UUID = %1").arg(Q(fila.uuid)));
        // Splits the assignments between "P1" and "P1 " by the second character of the key: D0 and
        // DA to DG go to the first, DH to DM to the second. Both must end in one list, sorted as a
        // whole and not half after half.
        AsignarDeduccion(db, d.uuid[1] < 'H' ? QStringLiteral("P1") : QStringLiteral("P1 "), fila.uuid);
    }
    AsignarDeduccion(db, QStringLiteral("P3"), QStringLiteral("DA"));
    AsignarDeduccion(db, QStringLiteral("P2"), QStringLiteral("DB"));
    AsignarDeduccion(db, QStringLiteral("P2"), QStringLiteral("DF"));

    TTrabajo t(liq);
    t.fuente.LeerDatosDeEmpresa(QStringLiteral("EMP"));
    for (const char* personal : {"P1", "P2", "P3", "NADIE"}) {
        SCOPED_TRACE(personal);
        const QString p = QString::fromLatin1(personal);
        QStringList leidos;
        for (const TFamiliarCalculo& f : t.fuente.FamiliaDe(p)) leidos << QString::number(f.adicionalObraSocial);
        // The database gives the percentage with its decimals, so it goes through a double to get
        // the same short text as the value read by the source.
        QStringList esperados;
        for (const QString& v :
             db.Column(QStringLiteral(
                           "SELECT F.ADICIONAL_OBRA_SOCIAL FROM EMPLEADOS_FAMILIARES F JOIN EMPLEADOS E ON E.UUID = "
                           "F.PERSONAL WHERE E.EMPRESA = 'EMP' AND F.ESTADO = 'A' AND F.PERSONAL = %1 ORDER BY "
                           "F.PERSONAL, F.UUID")
                           .arg(Q(p))))
            esperados << QString::number(v.toDouble());
        EXPECT_EQ(leidos, esperados);

        leidos.clear();
        for (const TDeduccionCalculo& d : t.fuente.DeduccionesDe(p)) leidos << d.uuid;
        esperados.clear();
        for (const QString& v : db.Column(
                 QStringLiteral("SELECT D.UUID FROM EMPLEADOS_DEDUCCIONES ED JOIN DEDUCCIONES D ON ED.DEDUCCION = "
                                "D.UUID JOIN EMPLEADOS E ON E.UUID = ED.PERSONAL WHERE E.EMPRESA = 'EMP' AND "
                                "ED.ESTADO = 'A' AND D.ESTADO = 'A' AND ED.PERSONAL = %1 ORDER BY ED.PERSONAL, "
                                "D.CODIGO, D.UUID")
                     .arg(Q(p))))
            esperados << v.trimmed();
        EXPECT_EQ(leidos, esperados);
    }
    QStringList p1;
    for (const TDeduccionCalculo& d : t.fuente.DeduccionesDe(QStringLiteral("P1"))) p1 << d.uuid;
    // NULL codes first, by key, then the empty one. "10" precedes "9" because codes compare as
    // text. "A" and "A " count as equal, so D0, DC and DD follow their keys, and the one with a
    // tab comes after them. Capitals precede small letters and "ñ" closes the list. DM is inactive
    // and absent.
    EXPECT_EQ(p1.join(QChar(',')), QStringLiteral("DF,DL,DK,DI,DJ,D0,DC,DD,DE,DB,DA,DH,DG"));
    QStringList familiaP1;
    for (const TFamiliarCalculo& f : t.fuente.FamiliaDe(QStringLiteral("P1")))
        familiaP1 << QString::number(f.adicionalObraSocial);
    // The numbers stand for the keys F, F with a tab, F10, F9, FB, Fb, Fz and Fñ. The 8 is missing
    // because F8 is inactive, and 10 to 12 belong to other employees.
    EXPECT_EQ(familiaP1.join(QChar(',')), QStringLiteral("4,3,6,7,2,1,9,5"));
}

// The company's employees are read unsorted and put in order here: by NOMBRE (NULL
// first) and UUID, as the database's ORDER BY gives them, over awkward names.
TEST_F(CalculoReciboTest, TheCompanysEmployeesComeInTheOrderTheDatabaseGivesThem) {
    InsertEmpresa(db, QStringLiteral("OTRA"), QString());
    const struct {
        const char* uuid;
        const char* nombre;  // nullptr: NULL
        const char* horario;
        const char* empresa;
        bool activo;
    } filas[] = {{"E01", "Perez", "D", "EMP", true},      {"E02", "perez", "H", "EMP", true},
                 {"E03", "P\xe9rez", "D", "EMP", true},   {"E04", "Perez ", "D", "EMP", true},
                 {"E05", "Perez\t", "H", "EMP", true},    {"E06", nullptr, "D", "EMP", true},
                 {"E07", "", "D", "EMP", true},           {"E08", "Zeta", "D", "EMP", true},
                 {"E09", "\xc1lvarez", "D", "EMP", true}, {"E00", "Perez", "D", "EMP", true},
                 {"E10", "Abad", "D", "OTRA", true},      {"E11", "Abad", "D", "EMP", false},
                 {"E12", nullptr, "H", "EMP", true},      {"E13", "Perez Ana", "H", "EMP", true}};
    for (const auto& f : filas) {
        // The helper needs a name, so a NULL one is stored as "x" first and changed after the
        // insert. The state is left at the row's default; what varies here is the schedule type,
        // the company and the active mark.
        TEmpleadoFila e{QString::fromLatin1(f.uuid), QStringLiteral("1"),
                        QString::fromLatin1(f.nombre ? f.nombre : "x")};
        e.tipoHorario = QString::fromLatin1(f.horario);
        e.empresa = QString::fromLatin1(f.empresa);
        e.activo = f.activo;
        Insert(db, e);
        if (!f.nombre) db.Exec(QStringLiteral("UPDATE EMPLEADOS SET NOMBRE = NULL WHERE UUID = %1").arg(Q(e.uuid)));
    }
    TTrabajo t(liq);
    // "T" asks for both schedule types, "D" and "H" for one. The list is sorted again for each
    // request, so the order is compared in the three selections and not only in the full one.
    for (const char* tipo : {"T", "D", "H"}) {
        SCOPED_TRACE(tipo);
        QStringList leidos;
        for (const TEmpleadoCalculo& e : t.fuente.Empleados(QStringLiteral("EMP"), QString::fromLatin1(tipo)))
            leidos << e.uuid;
        const QStringList esperados = db.Column(
            QStringLiteral("SELECT UUID FROM EMPLEADOS WHERE EMPRESA = 'EMP' AND (TIPO_HORARIO = '%1' OR '%1' = "
                           "'T') AND ESTADO = 'A' AND ACTIVO = 'T' ORDER BY NOMBRE, UUID")
                .arg(QString::fromLatin1(tipo)));
        EXPECT_EQ(leidos, esperados);
    }
    QStringList todos;
    for (const TEmpleadoCalculo& e : t.fuente.Empleados(QStringLiteral("EMP"), QStringLiteral("T"))) todos << e.uuid;
    // After the two NULL names and the empty one, "Perez" and "Perez " are equal and go by key:
    // E00, E01, E04. The tab sorts before the blank of "Perez Ana". Letters go by character code,
    // so "Pérez" follows these, "Zeta" precedes "perez", and "Álvarez" comes last. E10 is of
    // another company and E11 is not active.
    EXPECT_EQ(todos.join(QChar(',')), QStringLiteral("E06,E12,E07,E00,E01,E04,E05,E13,E03,E08,E02,E09"));
}

// Adds a short cut for tests that start from a taxable amount and have no concepts. The base
// fixture's SetUp still runs, so EMP, the run and the employee are as described there.
class GananciasTest : public CalculoReciboTest {
protected:
    // The tax of a slip whose net taxable amount is `neto`, in a run dated `fecha`.
    double Impuesto(double neto, TDateTime fecha) {
        // The run keeps this date after the call. It has to be set before the TTrabajo is built,
        // because both the month for the scale and the range of earlier slips follow from it.
        liq.fechaLiquidacion = fecha;
        TTrabajo t(liq);
        t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
        // The amount is put in as the slip's base. As the slip has no deductions,
        // CalcularNetoGanancias passes it on unchanged, and only then can CalcularGanancias look
        // for the bracket. Running the two in the other order would tax a net that has not been
        // worked out yet.
        t.Slip().GetBaseGanancias()->SetAsFloat(neto);
        t.worker.CalcularNetoGanancias(t.Slip());
        t.worker.CalcularGanancias(t.Slip());
        EXPECT_TRUE(t.progress.contains(QStringLiteral("Calculo ganancias de Perez, Ana")));
        // The withholding is kept twice, on the slip and in the state the scripts read. Both must
        // hold the same posted value.
        EXPECT_EQ(t.Slip().GetGanancias()->GetAsFloat(), t.worker.Estado().ganancias);
        return t.worker.Estado().ganancias;
    }
};

TEST_F(GananciasTest, TheScaleIsProratedToTheMonthAndEarlierWithholdingsAreTakenOff) {
    InsertEscala(db, QStringLiteral("G25"), 2025);
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 2000000, 0, 5, 0);
    // From 2000000 on the tax is 100000 plus 10 % of what exceeds 2000000. The first bracket ends
    // at 5 % of 2000000, also 100000, so the two meet without a jump.
    InsertTramo(db, QStringLiteral("T2"), QStringLiteral("G25"), 2000000, 4000000, 100000, 10, 2000000);
    // Earlier slips of the employee this year: counted only when active, of an active
    // run of this year up to the run's date, and not of the run itself.
    InsertLiquidacion(db, QStringLiteral("ENE"), EncodeDate(2025, 1, 31), 1, 2025);
    // The only earlier slip that may count: no taxable amount, 2000 withheld. The slips after it
    // fail one condition each and carry 100000 and 500, so letting a single one in would change
    // the result clearly.
    InsertRecibo(db, QStringLiteral("R1"), QStringLiteral("ENE"), QStringLiteral("P1"), 0, 2000);
    InsertRecibo(db, QStringLiteral("R2"), QStringLiteral("ENE"), QStringLiteral("P1"), 100000, 500, 0,
                 QStringLiteral("D"));
    InsertRecibo(db, QStringLiteral("R3"), QStringLiteral("ENE"), QStringLiteral("OTRO"), 100000, 500);
    InsertLiquidacion(db, QStringLiteral("DIC"), EncodeDate(2024, 12, 31), 12, 2024);
    InsertRecibo(db, QStringLiteral("R4"), QStringLiteral("DIC"), QStringLiteral("P1"), 100000, 500);
    InsertLiquidacion(db, QStringLiteral("ABR"), EncodeDate(2025, 4, 1), 4, 2025);
    InsertRecibo(db, QStringLiteral("R5"), QStringLiteral("ABR"), QStringLiteral("P1"), 100000, 500);
    InsertLiquidacion(db, QStringLiteral("BOR"), EncodeDate(2025, 2, 1), 2, 2025, QStringLiteral("D"));
    InsertRecibo(db, QStringLiteral("R6"), QStringLiteral("BOR"), QStringLiteral("P1"), 100000, 500);
    InsertLiquidacion(db, QStringLiteral("LIQ"), EncodeDate(2025, 3, 31), 3, 2025);
    InsertRecibo(db, QStringLiteral("R7"), QStringLiteral("LIQ"), QStringLiteral("P1"), 100000, 500);  // regenerated

    struct Case {
        const char* name;
        double neto;
        TDateTime fecha;
        double expected;
    };
    // In March the bounds are 3/12 of the yearly ones, so the brackets meet at 500000. There the
    // tax is 25000 + 0 - 2000 = 23000. A cent lower, 5 % gives 24999.9995, and less 2000 it rounds
    // to the same 23000. On 15 January the slip dated the 31st is still to come, so the whole 5 %
    // of 100000 stays.
    const Case cases[] = {
        {"March: 300 000 at 5 % less 2 000", 300000, EncodeDate(2025, 3, 31), 13000},
        {"the upper bracket from its lower bound on", 500000, EncodeDate(2025, 3, 31),
         3 * 100000.0 / 12 + (500000 - 3 * 2000000.0 / 12) * 10 / 100 - 2000},
        // 22.999,9995 posted to the cent
        {"just below it the lower one", 499999.99, EncodeDate(2025, 3, 31), 23000},
        {"in January nothing earlier counts", 100000, EncodeDate(2025, 1, 15), 5000},
        {"a negative amount, below the whole scale: the earlier withholdings back", -10, EncodeDate(2025, 3, 31),
         -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Impuesto(c.neto, c.fecha), c.expected);
    }
}

TEST_F(GananciasTest, EachIncomeTaxConceptTaxesTheBaseSoFar) {
    InsertEscala(db, QStringLiteral("G25"), 2025);
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 1000000000, 0, 10, 0);
    // The fixture's March date is replaced, and with it the share of the scale: the bracket now
    // ends at 1000000000 / 12, still far above the 3000 of this test.
    liq.fechaLiquidacion = EncodeDate(2025, 1, 31);  // January: the bounds are a twelfth
    struct Case {
        const char* name;
        std::vector<TConceptoCalculo> conceptos;
        const char* expected;
        double ganancias, neto;
    };
    const QString gan = QStringLiteral("begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;");
    // GA taxes 10 % of the 1000 posted so far and is not reopened when R2 adds 2000, yet the
    // slip's net taxable amount is that of the end, 3000. With a second tax concept GB takes 10 %
    // of 3000. Both lines are deducted, 100 + 300 = 400, while the slip's tax field keeps only the
    // last 300.
    const std::vector<Case> cases = {
        {"a tax concept before a remunerative one: the tax of the base so far, the net of the whole base",
         {Concepto("R1", "R", Fija("1", "1000"), {"GANANCIAS"}), Concepto("GA", "G", gan, {}, "18"),
          Concepto("R2", "R", Fija("1", "2000"), {"GANANCIAS"})},
         "R1 1000/0/0/0 F1=1000 BG=1000\nGA 0/100/0/0\nR2 2000/0/0/0 F1=2000 BG=2000\n= 3000/100/0/0 neto 2900 F1=3000 BG=3000",
         100,
         3000},
        {"two tax concepts: each on the base so far, the slip keeps the last",
         {Concepto("R1", "R", Fija("1", "1000"), {"GANANCIAS"}), Concepto("GA", "G", gan, {}, "18"),
          Concepto("R2", "R", Fija("1", "2000"), {"GANANCIAS"}), Concepto("GB", "G", gan, {}, "18")},
         "R1 1000/0/0/0 F1=1000 BG=1000\nGA 0/100/0/0\nR2 2000/0/0/0 F1=2000 BG=2000\nGB 0/300/0/0\n"
         "= 3000/400/0/0 neto 2600 F1=3000 BG=3000",
         300,
         3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTrabajo t(liq);
        Calcular(t, c.conceptos);
        EXPECT_EQ(Dump(t.Slip()), QString::fromLatin1(c.expected));
        EXPECT_DOUBLE_EQ(t.Slip().GetGanancias()->GetAsFloat(), c.ganancias);
        EXPECT_DOUBLE_EQ(t.Slip().GetNetoGanancias()->GetAsFloat(), c.neto);
    }
}

TEST_F(GananciasTest, TheBracketBoundsAreTheDatabasesTruncatedQuotients) {
    InsertEscala(db, QStringLiteral("G25"), 2025);
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 0, 1, 0, 1, 0);
    // The second bracket starts where the first ends, and both bounds are cut in the same way, so
    // no amount falls between them. The lower bound belongs to its bracket and the upper one does
    // not: 0.0833 is already at 2 %, though 1/12 worked out exactly would still put it in the
    // first.
    InsertTramo(db, QStringLiteral("T2"), QStringLiteral("G25"), 1, 1000000, 0, 2, 0);
    // In January 1 x 1 / 12 is 0.0833 for the database (four decimals, cut), 0.08333... exactly.
    struct Case {
        double neto;
        double porcentaje;
    };
    const Case cases[] = {{0.0832, 1}, {0.0833, 2}, {0.08331, 2}, {0.083333, 2}, {0.0834, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neto);
        // the tax of amounts this small is below the cent: the bracket is read as the slip reads it
        TTrabajo t(liq);
        // Asks the source for the year, the month and the accumulated amount, without a slip. The
        // percentage tells which bracket was found, as the two differ in nothing else that could
        // be read from a tax.
        const std::optional<TTramoGanancias> tramo = t.fuente.Tramo(2025, 1, c.neto);
        ASSERT_TRUE(tramo.has_value());
        EXPECT_EQ(tramo->porcentaje, c.porcentaje);
    }
}

// The year's earlier slips and the scale are read once per run; every answer must be the
// one the slip's own query gives, compared here with that query run against the same rows.
TEST_F(GananciasTest, TheRunsSingleReadsAnswerAsEachSlipsOwnQuery) {
    InsertLiquidacion(db, QStringLiteral("DIC"), EncodeDate(2024, 12, 31), 12, 2024);
    InsertLiquidacion(db, QStringLiteral("ENE"), EncodeDate(2025, 1, 31), 1, 2025);
    InsertLiquidacion(db, QStringLiteral("FEB"), EncodeDate(2025, 2, 28), 2, 2025);
    InsertLiquidacion(db, QStringLiteral("BOR"), EncodeDate(2025, 2, 10), 2, 2025, QStringLiteral("D"));
    InsertLiquidacion(db, QStringLiteral("LIQ"), EncodeDate(2025, 3, 31), 3, 2025);
    InsertRecibo(db, QStringLiteral("R1"), QStringLiteral("DIC"), QStringLiteral("P1"), 700000.5, 9000);
    InsertRecibo(db, QStringLiteral("R2"), QStringLiteral("ENE"), QStringLiteral("P1"), 0.1, 0.3333);
    InsertRecibo(db, QStringLiteral("R3"), QStringLiteral("FEB"), QStringLiteral("P1"), 0.2, 1234.5678);
    // Stored for "P1 " with a trailing blank: it must count as a slip of P1. Its amounts sit near
    // the ends of what the column holds, next to 0.1 and 0.2, so summing in doubles instead of
    // exact decimals would show in the comparison.
    InsertRecibo(db, QStringLiteral("R4"), QStringLiteral("FEB"), QStringLiteral("P1 "), 99999999999.9999, -0.0001);
    InsertRecibo(db, QStringLiteral("R5"), QStringLiteral("BOR"), QStringLiteral("P1"), 5, 5);
    InsertRecibo(db, QStringLiteral("R6"), QStringLiteral("FEB"), QStringLiteral("P1"), 3, 3, 0, QStringLiteral("D"));
    InsertRecibo(db, QStringLiteral("R7"), QStringLiteral("LIQ"), QStringLiteral("P1"), 11, 11);
    InsertRecibo(db, QStringLiteral("R8"), QStringLiteral("ENE"), QStringLiteral("P3"), 42, 7);
    // P3 has one slip with both amounts NULL and another with only the tax NULL. The taxable sum
    // is then 1.5 and the tax sum has no value at all, which must come out as 0.
    db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET NETO_GANANCIAS = NULL, GANANCIAS = NULL WHERE UUID = 'R8'"));
    InsertRecibo(db, QStringLiteral("R9"), QStringLiteral("FEB"), QStringLiteral("P3"), 1.5, 0);
    db.Exec(QStringLiteral("UPDATE LIQ_RECIBOS SET GANANCIAS = NULL WHERE UUID = 'R9'"));

    struct Acumulado {
        const char* name;
        const char* personal;
        const char* recibo;
        const char* liquidacion;
        TDateTime fecha;
    };
    // The columns are employee, slip, run and date. Neighbouring rows change the date or the run,
    // because what was read for one pair must not answer for another, and the last row goes back
    // to the first pair to show that returning also works.
    const Acumulado acumulados[] = {
        {"earlier slips of this year, one stored with a trailing blank", "P1", "NUEVO", "LIQ", EncodeDate(2025, 3, 31)},
        {"an employee with no earlier slips", "P2", "NUEVO", "LIQ", EncodeDate(2025, 3, 31)},
        {"the slip's own stored row is left out", "P1", "R3", "LIQ", EncodeDate(2025, 3, 31)},
        {"its key with a trailing blank too", "P1", "R3 ", "LIQ", EncodeDate(2025, 3, 31)},
        {"NULL amounts are not summed; none at all is 0", "P3", "NUEVO", "LIQ", EncodeDate(2025, 3, 31)},
        {"another date: read again", "P1", "NUEVO", "LIQ", EncodeDate(2025, 1, 31)},
        {"a January run: the slips of another year do not count", "P1", "NUEVO", "ENE", EncodeDate(2025, 1, 31)},
        {"a December run of the year before", "P1", "NUEVO", "OTRA", EncodeDate(2024, 12, 31)},
        {"another run of the same date", "P1", "NUEVO", "FEB", EncodeDate(2025, 3, 31)},
        {"back to the first run", "P1", "R2", "LIQ", EncodeDate(2025, 3, 31)},
    };
    // One source for all the rows: with a new one per row, nothing kept from an earlier question
    // could ever give a wrong answer. The comparing queries go through a scope of their own and do
    // not touch the source's data sets.
    TTrabajo t(liq);
    TReadScope own(nullptr);
    for (const Acumulado& c : acumulados) {
        SCOPED_TRACE(c.name);
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(c.fecha, ano, mes, dia);
        const TAcumuladoAnual a =
            t.fuente.AcumuladoAnual(QString::fromLatin1(c.personal), QString::fromLatin1(c.recibo),
                                    QString::fromLatin1(c.liquidacion), c.fecha);
        // The number of open data sets is the index the next one will take, so it is read just
        // before opening. Closing that set at the end of the round gives the index back.
        const int n = own->DataSetCount();
        ASSERT_TRUE(own->OpenDts(
            n,
            QStringLiteral("SELECT SUM(LR.NETO_GANANCIAS), SUM(LR.GANANCIAS) FROM LIQ_RECIBOS LR JOIN LIQUIDACIONES L "
                           "ON L.UUID = LR.LIQUIDACION WHERE LR.PERSONAL = %1 AND L.FECHA_LIQUIDACION BETWEEN %2 AND "
                           "%3 AND LR.UUID <> %4 AND LR.LIQUIDACION <> %5 AND L.ESTADO = 'A' AND LR.ESTADO = 'A'")
                .arg(Q(QString::fromLatin1(c.personal)), D(EncodeDate(ano, 1, 1)), D(c.fecha),
                     Q(QString::fromLatin1(c.recibo)), Q(QString::fromLatin1(c.liquidacion)))));
        // The doubles must be identical, not merely close. A total that strays in its last digit
        // could fall on the other side of a bracket's bound.
        EXPECT_EQ(a.netoGanancias, own->FieldAsFloat(n, 0));
        EXPECT_EQ(a.ganancias, own->FieldAsFloat(n, 1));
        own->CloseDataSet(n);
    }

    // Brackets with bounds cut by the database, a gap, NULL bounds and an inactive one.
    InsertEscala(db, QStringLiteral("G25"), 2025);
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), -1000, 1, 0, 1, 0);
    InsertTramo(db, QStringLiteral("T2"), QStringLiteral("G25"), 1, 1000, 0, 2, 0);
    InsertTramo(db, QStringLiteral("T3"), QStringLiteral("G25"), 2000, 9999999999.9999, 0, 3, 0);
    InsertTramo(db, QStringLiteral("T4"), QStringLiteral("G25"), 500, 600, 0, 4, 0);  // inside T2: T2 comes first
    InsertTramo(db, QStringLiteral("T5"), QStringLiteral("G25"), 0, 5000, 0, 5, 0, QStringLiteral("D"));
    InsertTramo(db, QStringLiteral("T6"), QStringLiteral("G25"), 0, 5000, 0, 6, 0);
    // A NULL bound makes the comparison unknown, so T6 never encloses an amount and never counts
    // as reached, though it is still an active row of the year's scale.
    db.Exec(QStringLiteral("UPDATE GANANCIAS_ESCALA SET DE_MAS_DE = NULL WHERE UUID = 'T6'"));
    InsertEscala(db, QStringLiteral("G26"), 2026);
    InsertTramo(db, QStringLiteral("U1"), QStringLiteral("G26"), 100, 200, 0, 7, 0);
    struct Escala {
        int ano, mes;
        double acumulado;
    };
    // In January the gap runs from 83.3333 to 166.6666, the cut twelfths of 1000 and 2000: 83.3333
    // and 100 have no bracket, and 166.6666 is in T3. Below, -83.3333 is still in T1 and -83.34
    // under the whole scale. In June 2026 the bounds are 50 and 100, so 120 lies above them; 2027
    // has no scale at all.
    const Escala escalas[] = {
        {2025, 1, 0.0832},     {2025, 1, 0.0833},    {2025, 1, 0.08331},
        {2025, 1, 1.0 / 3},    {2025, 1, 83.3333},   {2025, 1, 83.3334},
        {2025, 1, 100},        {2025, 1, 166.6666},  {2025, 1, 166.6667},
        {2025, 1, -83.3333},   {2025, 1, -83.34},    {2025, 7, 0.5833},
        {2025, 7, 0.58333333}, {2025, 7, 1166.6666}, {2025, 12, 1000},
        {2025, 12, 999.9999},  {2025, 12, 2000},     {2025, 12, 9999999999.9999},
        {2025, 12, 1e-7},      {2025, 12, 1e16},     {2025, 3, 0.1 + 0.2},
        {2026, 6, 50},         {2026, 6, 49.99},     {2026, 6, 120},
        {2027, 1, 10},
    };
    for (const Escala& c : escalas) {
        // Seventeen significant digits name the double without doubt in a failure's message, where
        // 0.1 + 0.2 would otherwise look like 0.3.
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.mes).arg(c.ano).arg(c.acumulado, 0, 'g', 17).toStdString());
        const std::optional<TTramoGanancias> tramo = t.fuente.Tramo(c.ano, c.mes, c.acumulado);
        const QString bound = SqlFloat(c.acumulado);
        const QString where = QStringLiteral(
                                  "FROM GANANCIAS_ESCALA GE JOIN GANANCIAS G ON G.UUID = GE.GANANCIAS WHERE "
                                  "G.PERIODO_ANO = %1 AND G.ESTADO = 'A' AND GE.ESTADO = 'A'")
                                  .arg(c.ano);
        const QStringList porcentajes = db.Column(
            QStringLiteral(
                "SELECT CAST(GE.PORCENTAJE AS INTEGER) %1 AND GE.DE_MAS_DE * %2 / 12 <= %3 AND GE.HASTA * %2 / 12 > %3 ORDER BY GE.UUID")
                .arg(where)
                .arg(c.mes)
                .arg(bound));
        // First the two sides have to agree on whether there is a bracket, and only then on which
        // one. Where T4 lies inside T2 the query lists both, and the first by key is the one that
        // counts.
        ASSERT_EQ(tramo.has_value(), !porcentajes.isEmpty());
        if (tramo) {
            EXPECT_EQ(tramo->porcentaje, porcentajes.first().toInt());
        }
        const qint64 total = db.Count(QStringLiteral("SELECT COUNT(*) %1").arg(where));
        const qint64 alcanzados = db.Count(
            QStringLiteral("SELECT COUNT(*) %1 AND GE.DE_MAS_DE * %2 / 12 <= %3").arg(where).arg(c.mes).arg(bound));
        // The reason is worked out from two counts: no active row for the year means no scale; a
        // lower bound at or below the amount means a gap, or an amount above the scale; otherwise
        // the amount is under the whole scale. FueraDeEscala is asked for enclosed amounts too,
        // and for those the second reason is expected.
        const TFueraDeEscala fuera = total == 0       ? TFueraDeEscala::SinEscala
                                     : alcanzados > 0 ? TFueraDeEscala::FueraDeTramos
                                                      : TFueraDeEscala::DebajoDeLaEscala;
        EXPECT_EQ(t.fuente.FueraDeEscala(c.ano, c.mes, c.acumulado), fuera);
    }
}

TEST_F(GananciasTest, NoScaleOrAnAmountNoBracketEnclosesStopsTheSlip) {
    // One scale is active but of the year before, the other is of the right year but inactive.
    // Neither may serve a run of 2025, so the slip must stop with the message that names that
    // year.
    InsertEscala(db, QStringLiteral("G24"), 2024);
    InsertTramo(db, QStringLiteral("T0"), QStringLiteral("G24"), 0, 1000000, 0, 5, 0);
    InsertEscala(db, QStringLiteral("GD"), 2025, QStringLiteral("D"));
    InsertTramo(db, QStringLiteral("TD"), QStringLiteral("GD"), 0, 1000000, 0, 5, 0);
    try {
        Impuesto(1000, EncodeDate(2025, 6, 30));
        ADD_FAILURE() << "no error";
    } catch (const TErrorCalculo& e) {
        EXPECT_EQ(e.causa, QStringLiteral("No hay una escala de ganancias activa para el año 2025."));
    }
    InsertEscala(db, QStringLiteral("G25"), 2025);
    InsertTramo(db, QStringLiteral("T1"), QStringLiteral("G25"), 1200, 120000, 0, 5, 0);
    InsertTramo(db, QStringLiteral("T2"), QStringLiteral("G25"), 240000, 1200000, 0, 10, 0);
    struct Case {
        double neto;
        const char* cause;  // empty: a tax
    };
    // In June the bounds are halved: 600 to 60000 and 120000 to 600000. Under 600 there is simply
    // no tax and no error. Both 60000 and 600000 are upper bounds, which do not belong to their
    // bracket, so the first falls into the gap and the second above the scale.
    const Case cases[] = {
        {599.99, ""},  // below 1 200 x 6 / 12
        {600, ""},     // in the first bracket
        {60000, "El acumulado de ganancias 60000.00 no está en ningún tramo de la escala del año 2025."},    // a gap
        {600000, "El acumulado de ganancias 600000.00 no está en ningún tramo de la escala del año 2025."},  // above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neto);
        try {
            // Both ways out are checked. If a tax comes back, the expected cause has to be empty;
            // if an error comes, its text must equal the cause, which an empty one never does.
            Impuesto(c.neto, EncodeDate(2025, 6, 30));
            EXPECT_STREQ(c.cause, "");
        } catch (const TErrorCalculo& e) {
            EXPECT_EQ(e.causa, QString::fromUtf8(c.cause));
        }
    }
}

TEST_F(GananciasTest, SacIsTheBestMonthProratedToTheMonthsWorked) {
    InsertLiquidacion(db, QStringLiteral("L1"), EncodeDate(2025, 1, 31), 1, 2025);
    InsertLiquidacion(db, QStringLiteral("L2"), EncodeDate(2025, 2, 28), 2, 2025);
    InsertLiquidacion(db, QStringLiteral("L2B"), EncodeDate(2025, 2, 15), 2, 2025);
    InsertLiquidacion(db, QStringLiteral("L7"), EncodeDate(2025, 7, 31), 7, 2025);
    InsertRecibo(db, QStringLiteral("R1"), QStringLiteral("L1"), QStringLiteral("P1"), 0, 0, 1000);
    InsertRecibo(db, QStringLiteral("R2"), QStringLiteral("L2"), QStringLiteral("P1"), 0, 0, 700);
    // Two runs of the same month are added before months are compared: February has 700 + 500 =
    // 1200 and beats January's 1000, though no single slip does. The 5000 of July would win if the
    // semester were not respected.
    InsertRecibo(db, QStringLiteral("R3"), QStringLiteral("L2B"), QStringLiteral("P1"), 0, 0, 500);  // February: 1 200
    InsertRecibo(db, QStringLiteral("R4"), QStringLiteral("L7"), QStringLiteral("P1"), 0, 0, 5000);  // other semester
    struct Case {
        TDateTime ingreso;
        double expected;
    };
    // Half of the best month is 600. Entering on 10 March leaves March to June, four months of six
    // with March counted whole, so 600 x 4 / 6 = 400. Entry on the first day of the semester or
    // long before gives the full half.
    const Case cases[] = {{EncodeDate(2025, 3, 10), 400}, {EncodeDate(2024, 5, 1), 600}, {EncodeDate(2025, 1, 1), 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A run of type "S" takes its semester and year from these two texts and not from its
        // date. They are set before the TTrabajo is built, and the amount is in the state as soon
        // as IniciarRecibo has run, with no concept worked out.
        liq.tipo = QStringLiteral("S");
        liq.sacSemestre = QStringLiteral("1");
        liq.sacAno = QStringLiteral("2025");
        empleado.fechaIngreso = c.ingreso;
        TTrabajo t(liq);
        t.worker.IniciarRecibo(t.Slip(), empleado, {}, {});
        EXPECT_DOUBLE_EQ(t.worker.Estado().sac, c.expected);
    }
}

}  // namespace
