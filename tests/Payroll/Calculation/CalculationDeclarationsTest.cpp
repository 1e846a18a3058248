// ctest-labels: data server
// The runs, slips, lines and attendance classes against the tables a start makes of
// them, and every declared trait an operator meets in the generic windows.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

#include "Payroll/Calculation/AsistenciaPersonal.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/EmpresaHorario.h"
#include "Payroll/Calculation/Feriado.h"
#include "Payroll/Calculation/Fichada.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "support/DeclaredAlike.h"
#include "support/DeclarationText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Compares the calculation classes with expected texts written out in tables of cases. The
// structure test lets a start create the tables, reads columns, versions and indexes back from the
// database, and repeats the start to see that nothing moves. The declaration tests create objects
// in memory, turn their properties, filters, summaries and actions into short strings through the
// helper functions, and compare those with the case of the same class. Order counts throughout,
// because whole strings are compared. This constant holds the change columns that close the column
// list of the tables tested here.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");
// Used for the snapshots around the second start and for finding statements that write to one of
// these tables. A table added to StructureCases belongs here as well, or the second start goes
// unchecked for it.
const QStringList kTables = {"LIQUIDACIONES", "LIQ_RECIBOS", "LIQ_RECIBOS_DETALLE", "LIQ_RECIBOS_DEDUCCIONES",
                             "FICHADAS",      "FERIADOS",    "EMPRESAS_HORARIOS",   "ASISTENCIA_PERSONAL"};

// Puts each name in place of %1 and joins the results: the pattern "%1 DM_MONEY" with HABERES and
// GANANCIAS gives "HABERES DM_MONEY, GANANCIAS DM_MONEY". No separator is added at either end, so
// callers write the comma or space that ties the result to its neighbours. An empty list gives an
// empty string.
QString Repeat(const QString& pattern, const QStringList& names, const QString& separator = QStringLiteral(", ")) {
    QStringList parts;
    for (const QString& n : names) parts << pattern.arg(n);
    return parts.join(separator);
}

// Counting starts at 1 and includes the last number, so BASE with 11 gives BASE1 to BASE11. A
// count of zero gives an empty list.
QStringList Numbered(const QString& prefix, int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k) names << prefix + QString::number(k);
    return names;
}

// Amount columns that the slip and its lines have in common, in the order both tables hold them.
// The list feeds the expected columns, defaults and hidden properties, so a change in order here
// shifts all of those texts at once.
const QStringList kF931 = {"SUELDO",
                           "ADICIONAL_REMUNERATIVO",
                           "ADICIONAL_NO_REMUNERATIVO",
                           "ADICIONAL_ZONA_DESFAVORABLE",
                           "PREMIO",
                           "ADICIONAL_HORAS_EXTRAS",
                           "SAC",
                           "VACACIONES",
                           "MATERNIDAD",
                           "NO_REMUNERATIVO_ART",
                           "AJUSTE_APORTE_DECRETO_561",
                           "INCREMENTO_SALARIAL_DECRETO_14",
                           "APORTE_ADICIONAL_OBRA_SOCIAL",
                           "CONTRIB_ADICIONAL_OBRA_SOCIAL",
                           "APORTE_ADICIONAL_SEG_SOCIAL",
                           "CONTRIB_TAREA_DIF_SEG_SOCIAL"};
// Hour counters shared by the slip and the attendance class. They are integer columns in both
// tables, and new objects of both classes start them at 0.
const QStringList kHoras = {"HORAS_NORMALES", "PRE_ENT_HORAS", "POS_SAL_HORAS", "POS_ENT_HORAS",
                            "PRE_SAL_HORAS",  "AUSENCIAS",     "PRESENCIAS",    "HORAS_TOTALES"};

// What a start must leave for one class: the table's column text and the version recorded in
// REGISTERED_CLASSES.
struct TStructureCase {
    const char* className;
    const char* table;
    int version;
    QString columns;  // after UUID, before the change columns
};

// Columns are spelled in table order, which is why some groups are split: in the slip's lines,
// ESTADO stands between the first five amounts and the rest. List properties such as the slip's
// DETALLE and DEDUCCIONES have no column here; their rows point back through a link column such as
// RECIBO.
std::vector<TStructureCase> StructureCases() {
    const QString money = QStringLiteral("%1 DM_MONEY");
    return {
        {"TLiquidacion", "LIQUIDACIONES", 16,
         "FECHA_LIQUIDACION DM_DATETIME, TIPO DM_CHAR, DESCRIPCION DM_VARCHAR_0100, FECHA_PAGO DM_DATETIME, "
         "FECHA_ULTIMO_DEPOSITO DM_DATETIME, BANCO DM_UUID, EMPRESA DM_UUID, " +
             Repeat(money, {"TOTAL_HABERES", "TOTAL_DESCUENTOS", "TOTAL_ASIGNACIONES", "TOTAL_CONTRIBUCIONES",
                            "TOTAL_A_PERCIBIR"}) +
             ", PERIODO_MES DM_INTEGER, PERIODO_ANO DM_INTEGER, PERIODO_ULTIMO_APORTE_MES DM_INTEGER, "
             "PERIODO_ULTIMO_APORTE_ANO DM_INTEGER, SAC_SEMESTRE DM_CHAR, SAC_ANO DM_INTEGER, NUMERO DM_RECEIPT_NUMBER, "
             "TIPO_EMPLEADOS DM_CHAR, ESTADO DM_CHAR"},
        {"TReciboSueldo", "LIQ_RECIBOS", 13,
         "NUMERO DM_RECEIPT_NUMBER, LIQUIDACION DM_UUID, PERSONAL DM_UUID, " +
             Repeat(money, QStringList{"HABERES", "DESCUENTOS", "ASIGNACIONES", "A_PERCIBIR"} + kF931 +
                               Numbered("BASE", 11) + QStringList{"CONTRIBUCIONES", "MATERNIDAD_ANSES"}) +
             ", ESTADO DM_CHAR, " +
             Repeat(money, {"BASE_SAC", "BASE_PLUS_VACACIONAL", "BASE_GANANCIAS", "GANANCIAS", "NETO_GANANCIAS"}) +
             ", " + Repeat(QStringLiteral("%1 DM_INTEGER"), kHoras) + ", OBSERVACIONES DM_MEMO"},
        {"TReciboSueldoDetalle", "LIQ_RECIBOS_DETALLE", 12,
         "RECIBO DM_UUID, CONCEPTO DM_UUID, " +
             Repeat(money, {"CANTIDAD", "IMPORTE", "HABERES", "DESCUENTOS", "ASIGNACIONES"}) + ", ESTADO DM_CHAR, " +
             Repeat(money, kF931 + Numbered("BASE", 11) +
                               QStringList{"CONTRIBUCIONES", "MATERNIDAD_ANSES", "BASE_SAC", "BASE_PLUS_VACACIONAL",
                                           "BASE_GANANCIAS", "GANANCIAS"})},
        {"TReciboSueldoDeduccion", "LIQ_RECIBOS_DEDUCCIONES", 3,
         "RECIBO DM_UUID, DEDUCCION DM_UUID, CANTIDAD DM_MONEY, IMPORTE DM_MONEY, ESTADO DM_CHAR"},
        {"TFichada", "FICHADAS", 1, "PERSONAL DM_UUID, EMPRESA DM_UUID, FECHA_HORA DM_DATETIME, ESTADO DM_CHAR"},
        {"TFeriado", "FERIADOS", 2, "NOMBRE DM_DESCRIPTION, FECHA DM_DATETIME, ESTADO DM_CHAR"},
        {"TEmpresaHorario", "EMPRESAS_HORARIOS", 2,
         "EMPRESA DM_UUID, DIA DM_CHAR, INICIO DM_TIME, FIN DM_TIME, ESTADO DM_CHAR"},
        {"TAsistenciaPersonal", "ASISTENCIA_PERSONAL", 1,
         "NUMERO_LIQUIDACION DM_INTEGER, LEGAJO DM_INTEGER, " + Repeat(QStringLiteral("%1 DM_INTEGER"), kHoras) +
             ", ESTADO DM_CHAR"},
    };
}

class CalculationStructure : public TDatabaseTest {};

// The first half checks the result of a start on a fresh database, the second half runs the start
// again on the same tables. The steps depend on each other, since the snapshot taken in between is
// the reference for the second run.
TEST_F(CalculationStructure, AStartMakesTheEightTablesAndASecondStartChangesNothing) {
    RunCalculationStructureCheck();
    const auto cases = StructureCases();
    for (const TStructureCase& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(ColumnsText(db, c.table), QStringLiteral("UUID DM_UUID, ") + c.columns + kTail);
        // The registry keeps class names in upper case, so TFichada is looked up as TFICHADA.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                            QString::fromLatin1(c.className).toUpper() + QChar('\'')),
                  QString::number(c.version));
    }
    // the declared indexes, those of the search properties, and one on each list's link column
    struct Indexes {
        // The expected text lists each index as its name, then a letter A joined to its columns:
        // "EMPRESAS_HORARIOS_0 ADIA,INICIO" is one index over two columns. An index on a link
        // column takes its name from the owning table, so LIQ_RECIBOS carries LIQUIDACIONES_E2 on
        // its LIQUIDACION column.
        const char* table;
        const char* indexes;
    };
    for (const Indexes& i :
         {Indexes{"LIQUIDACIONES",
                  "LIQUIDACIONES_0 ADESCRIPCION LIQUIDACIONES_1 APERIODO_MES LIQUIDACIONES_2 "
                  "APERIODO_ANO PK_LIQUIDACIONES AUUID"},
          Indexes{"LIQ_RECIBOS", "LIQUIDACIONES_E2 ALIQUIDACION PK_LIQ_RECIBOS AUUID"},
          Indexes{"LIQ_RECIBOS_DETALLE", "LIQ_RECIBOS_E3 ARECIBO PK_LIQ_RECIBOS_DETALLE AUUID"},
          Indexes{"LIQ_RECIBOS_DEDUCCIONES", "LIQ_RECIBOS_E43 ARECIBO PK_LIQ_RECIBOS_DEDUCCIONES AUUID"},
          Indexes{"FICHADAS", "FICHADAS_0 APERSONAL PK_FICHADAS AUUID"},
          Indexes{"FERIADOS", "FERIADOS_0 AFECHA FERIADOS_1 ANOMBRE PK_FERIADOS AUUID"},
          Indexes{"EMPRESAS_HORARIOS",
                  "EMPRESAS_HORARIOS_0 ADIA,INICIO EMPRESAS_HORARIOS_1 ADIA PK_EMPRESAS_HORARIOS AUUID"},
          Indexes{"ASISTENCIA_PERSONAL", "PK_ASISTENCIA_PERSONAL AUUID"}})
        EXPECT_EQ(IndexesText(db, QString::fromLatin1(i.table)), QString::fromLatin1(i.indexes)) << i.table;
    // The tables can look right although the start reported a problem, so the collected errors are
    // checked separately.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();

    // One string per table, holding columns and indexes, so a difference in either shows up in the
    // comparison after the second start.
    QStringList before;
    for (const QString& table : kTables) before << ColumnsText(db, table) + QChar('|') + IndexesText(db, table);
    db.Reconnect();
    // Drops the statements of the first start, which created the tables; without this the loop
    // over the writes below would fail on them.
    db.ForgetStatements();
    RunCalculationStructureCheck();
    QStringList after;
    for (const QString& table : kTables) after << ColumnsText(db, table) + QChar('|') + IndexesText(db, table);
    EXPECT_EQ(after, before);
    // Writes to other tables are allowed. The name is matched with a space before it and a space
    // or bracket after it, so that LIQ_RECIBOS is not found inside LIQ_RECIBOS_DETALLE.
    for (const QString& write : db.Writes())
        for (const QString& table : kTables)
            EXPECT_FALSE(write.contains(QChar(' ') + table + QChar(' ')) ||
                         write.contains(QChar(' ') + table + QChar('(')))
                << write.toStdString();
}

// ---- declarations

QString SumariesText(TSystemObject& object) {
    // Gives entries such as "HABERES/0", the property name and the number of the summary kind, in
    // the order they were declared. An object without summaries gives an empty string.
    QStringList items;
    for (int i = 0; i < object.SumaryCount(); ++i)
        items << object.SumaryByIndex(i)->propertyName + QChar('/') + QString::number(object.SumaryByIndex(i)->kind);
    return items.join(QChar(' '));
}

// Lists names in property order, so the expected text of a case has to follow the declaration and
// not the alphabet.
QString ReadOnlyText(const TSystemObject& object) {
    QStringList names;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (object.PropertyByIndex(i)->ReadOnly) names << object.PropertyByIndex(i)->Name;
    return names.join(QChar(' '));
}

// Properties whose caption is not their name, as "NAME=caption".
QString CaptionsText(const TSystemObject& object) {
    QStringList items;
    for (int i = 0; i < object.PropertyCount(); ++i) {
        TSystemProperty* p = object.PropertyByIndex(i);
        // Asks for the explicit caption, so properties that just show their own name stay out and
        // the expected text remains short.
        if (!p->ExplicitCaption().isEmpty()) items << p->Name + QChar('=') + p->ExplicitCaption();
    }
    return items.join(QChar(';'));
}

// Flags print as 1 or 0. A class whose objects can be viewed and filtered but not changed reads
// "add=0 edit=0 del=0 view=1 filter=1".
QString SwitchesText(const TSystemObject& o) {
    return QStringLiteral("add=%1 edit=%2 del=%3 view=%4 filter=%5")
        .arg(o.CanAddItems)
        .arg(o.CanEditItems)
        .arg(o.CanDelItems)
        .arg(o.CanViewItems)
        .arg(o.CanChangeFilter);
}

// The class of each action: the name a stand-in waits for, or the class of the real one.
QString ActionsText(TSystemObject& object) {
    QStringList names;
    for (int i = 0; i < object.ContextualActionCount(); ++i) {
        TSystemObjectContextualAction* action = object.GetContextualAction(i);
        if (auto* standIn = dynamic_cast<TMissingContextualAction*>(action)) {
            names << standIn->ClassName;
            continue;
        }
        int status = 0;
        // The type is taken from the object itself, so the most derived class is reported. The
        // demangler allocates the buffer and the caller must free it; on failure it returns null,
        // which free accepts, and the name becomes a question mark.
        char* demangled = abi::__cxa_demangle(typeid(*action).name(), nullptr, nullptr, &status);
        const QString name = status == 0 ? QString::fromLatin1(demangled) : QStringLiteral("?");
        std::free(demangled);
        names << name.section(QStringLiteral("::"), -1);
    }
    return names.join(QChar(' '));
}

// One class's declared traits, mostly as the text that the matching helper produces. An empty text
// is an expectation too: the object must declare nothing of that sort. Texts put together from
// shared lists are QString, the plain literals are const char pointers.
struct TDeclarationCase {
    const char* className;
    const char* caption;
    const char* displayFields;
    int helpContext;
    QString defaults;
    const char* required;
    QString readOnly;
    QString hidden;  // not list columns
    const char* captions;
    QString codeSets;
    QString sumaries;
    const char* searches;
    const char* unicity;
    const char* switches;
    QString filters;
    const char* actions;
};

// At 15/03/2025 10:30 (day 45731): a month from February to July. A new object on a fresh
// database previews its number 1; the equal parameters start at the property's default.
std::vector<TDeclarationCase> DeclarationCases() {
    // Code set text shared by the classes whose state is just active or deleted. TFichada spells
    // out its own because it adds R for repeated punches.
    const QString estado = QStringLiteral("ESTADO:A Activo,D Borrado");
    const QString nullMoney = QStringLiteral("%1=NULL");
    // The slip's visible list columns. It is shorter to name these eight and derive the hidden
    // ones than to write out the many hidden amounts.
    const QStringList slipList = {"PERSONAL",     "DETALLE",    "HABERES",        "DESCUENTOS",
                                  "ASIGNACIONES", "A_PERCIBIR", "CONTRIBUCIONES", "DEDUCCIONES"};
    QStringList slipHidden;
    // All the slip's properties in declaration order. The hidden text is built by walking this
    // list, so a new slip property must be inserted at its real position for the comparison to
    // hold.
    const QStringList slipProps =
        QStringList{"NUMERO",  "LIQUIDACION", "PERSONAL",     "DETALLE",
                    "HABERES", "DESCUENTOS",  "ASIGNACIONES", "A_PERCIBIR"} +
        kF931 + Numbered("BASE", 11) +
        QStringList{"CONTRIBUCIONES", "MATERNIDAD_ANSES", "ESTADO",         "BASE_SAC",   "BASE_PLUS_VACACIONAL",
                    "BASE_GANANCIAS", "GANANCIAS",        "NETO_GANANCIAS", "DEDUCCIONES"} +
        kHoras + QStringList{"OBSERVACIONES"};
    // Keeps the order of slipProps while leaving out the visible ones, so the result starts
    // NUMERO, LIQUIDACION and then goes on with the first of the shared amounts.
    for (const QString& p : slipProps)
        if (!slipList.contains(p)) slipHidden << p;
    const QString fourColumns = QStringLiteral(
        "HABERES=H. REMUNERATIVOS;DESCUENTOS=DEDUCCIONES;ASIGNACIONES=H. NO "
        "REMUNERATIVOS");
    // The dates follow from the fixed clock. Day 45731 is 15/03/2025, and the filters start 30
    // days earlier, at 45701 or 13/02/2025. March gives contribution month 2 and semester 1. In
    // the filter texts, the entries with 2 and 4 after the name are the lower and upper ends of a
    // date range. NULL and 0 are different expectations: a new slip has GANANCIAS=0, a new line
    // has GANANCIAS=NULL.
    return {
        {"TLiquidacion", "Liquidación", "FECHA_LIQUIDACION;DESCRIPCION", 0,
         "FECHA_LIQUIDACION=45731 TIPO=M DESCRIPCION=NULL FECHA_PAGO=NULL FECHA_ULTIMO_DEPOSITO=NULL " +
             Repeat(nullMoney,
                    {"TOTAL_HABERES", "TOTAL_DESCUENTOS", "TOTAL_ASIGNACIONES", "TOTAL_CONTRIBUCIONES",
                     "TOTAL_A_PERCIBIR"},
                    QStringLiteral(" ")) +
             " PERIODO_MES=3 PERIODO_ANO=2025 PERIODO_ULTIMO_APORTE_MES=2 PERIODO_ULTIMO_APORTE_ANO=2025 "
             "SAC_SEMESTRE=1 SAC_ANO=2025 NUMERO=1 TIPO_EMPLEADOS=T ESTADO=A",
         "FECHA_LIQUIDACION EMPRESA", "NUMERO", "PERIODO_MES PERIODO_ANO ESTADO",
         "TOTAL_HABERES=H. REMUNERATIVOS;TOTAL_DESCUENTOS=DEDUCCIONES;TOTAL_ASIGNACIONES=H. NO REMUNERATIVOS;"
         "TOTAL_CONTRIBUCIONES=CONTRIBUCIONES;TOTAL_A_PERCIBIR=A PERCIBIR;PERIODO_ANO=PERIODO AÑO",
         "TIPO:Z Semanal,Q Primera quincena,M Segunda quincena/Mes,S SAC,V Vacaciones,O Otras Liquidaciones;"
         "SAC_SEMESTRE:1 Primer,2 Segundo;TIPO_EMPLEADOS:T Todos,D Días,H Horas;" +
             estado,
         "TOTAL_HABERES/0 TOTAL_DESCUENTOS/0 TOTAL_ASIGNACIONES/0 TOTAL_CONTRIBUCIONES/0 TOTAL_A_PERCIBIR/0",
         "DESCRIPCION/1 DESCRIPCION/2 PERIODO_MES/0 PERIODO_ANO/0", "", "add=1 edit=1 del=1 view=1 filter=1",
         "General*(EMPRESA/0/&Empresa: BANCO/0/&Banco: PERIODO_MES/0/&Mes=3 PERIODO_ANO/0/&Año=2025 "
         "FECHA_LIQUIDACION/2/&Desde:=45701 FECHA_LIQUIDACION/4/&Hasta:=45731)",
         "TCaRecibosGenerar TCaRecibosIndicadosGenerar TCaRecibosRecalcular TCaRecibosRecalcularParcialmente "
         "TCaImprimirLiquidacion TCaImprimirLibroTarvelo TCaImprimirReporteConceptos TCaCopiarDireccionesEmail"},
        {"TReciboSueldo", "Recibo de Sueldo", "LIQUIDACION;PERSONAL", 0,
         "NUMERO=1 " +
             Repeat(nullMoney,
                    QStringList{"HABERES", "DESCUENTOS", "ASIGNACIONES", "A_PERCIBIR"} + kF931 + Numbered("BASE", 11) +
                        QStringList{"CONTRIBUCIONES", "MATERNIDAD_ANSES"},
                    QStringLiteral(" ")) +
             " ESTADO=A BASE_SAC=NULL BASE_PLUS_VACACIONAL=NULL BASE_GANANCIAS=NULL GANANCIAS=0 NETO_GANANCIAS=0 " +
             Repeat(QStringLiteral("%1=0"), kHoras, QStringLiteral(" ")) + " OBSERVACIONES=NULL",
         "", "NUMERO HABERES DESCUENTOS ASIGNACIONES A_PERCIBIR CONTRIBUCIONES", slipHidden.join(' '),
         "PERSONAL=EMPLEADO;HABERES=H. REMUNERATIVOS;DESCUENTOS=DEDUCCIONES;ASIGNACIONES=H. NO REMUNERATIVOS", estado,
         "HABERES/0 DESCUENTOS/0 ASIGNACIONES/0 CONTRIBUCIONES/0 A_PERCIBIR/0", "", "",
         "add=0 edit=0 del=0 view=1 filter=1", "General*(LIQUIDACION/0/&Liquidacion: PERSONAL/0/&Personal:)",
         "TCaRecibosRecalcular TCaRecibosRecalcularParcialmente TCaImprimirRecibo TCaEnviarEmail"},
        {"TReciboSueldoDetalle", "Línea de Recibo de Sueldo", "RECIBO;CONCEPTO", 0,
         Repeat(nullMoney, {"CANTIDAD", "IMPORTE", "HABERES", "DESCUENTOS", "ASIGNACIONES"}, QStringLiteral(" ")) +
             " ESTADO=A " +
             Repeat(nullMoney,
                    kF931 + Numbered("BASE", 11) +
                        QStringList{"CONTRIBUCIONES", "MATERNIDAD_ANSES", "BASE_SAC", "BASE_PLUS_VACACIONAL",
                                    "BASE_GANANCIAS", "GANANCIAS"},
                    QStringLiteral(" ")),
         "CONCEPTO", "",
         "RECIBO ESTADO " + kF931.join(' ') + " " + Numbered("BASE", 11).join(' ') +
             " MATERNIDAD_ANSES BASE_SAC BASE_PLUS_VACACIONAL BASE_GANANCIAS GANANCIAS",
         "HABERES=H. REMUNERATIVOS;DESCUENTOS=DEDUCCIONES;ASIGNACIONES=H. NO REMUNERATIVOS", estado,
         "HABERES/0 DESCUENTOS/0 ASIGNACIONES/0 CONTRIBUCIONES/0", "", "", "add=0 edit=0 del=0 view=1 filter=1",
         "General*(CONCEPTO/0/&Concepto: RECIBO/0/&Recibo:)", ""},
        {"TReciboSueldoDeduccion", "Deducción de Ganancias", "RECIBO;DEDUCCION", 0, "CANTIDAD=1 IMPORTE=0 ESTADO=A",
         "DEDUCCION", "", "RECIBO ESTADO", "", estado, "", "", "", "add=0 edit=0 del=0 view=1 filter=1",
         "General*(DEDUCCION/0/&Deduccion: RECIBO/0/&Recibo:)", ""},
        {"TFichada", "Registro de Fichadas", "EMPRESA;PERSONAL;FECHA_HORA", 0, "FECHA_HORA=NULL ESTADO=A", "", "",
         "ESTADO", "", "ESTADO:A Válida,R Repetida,D Borrada", "", "PERSONAL/0", "FECHA_HORA,PERSONAL",
         "add=0 edit=0 del=1 view=1 filter=1",
         "General*(EMPRESA/0/&Empresa PERSONAL/0/&Empleado: FECHA_HORA/2/&Desde:=13/02/2025 "
         "FECHA_HORA/4/&Hasta:=15/03/2025)",
         ""},
        {"TFeriado", "Feriados", "NOMBRE;FECHA", 1590, "NOMBRE=NULL FECHA=NULL ESTADO=A", "NOMBRE FECHA", "", "ESTADO",
         "", "", "", "NOMBRE/1 NOMBRE/2", "FECHA", "add=1 edit=1 del=1 view=1 filter=1", "", ""},
        {"TEmpresaHorario", "Horario de la Empresa", "DIA;INICIO;FIN", 2100, "DIA=NULL INICIO=NULL FIN=NULL ESTADO=A",
         "", "", "EMPRESA ESTADO", "", "DIA:D Domingo,L Lunes,M Martes,m Miercoles,J Jueves,V Viernes,S Sabado", "",
         "DIA/1 DIA/2", "", "add=1 edit=1 del=1 view=1 filter=1", "", ""},
        {"TAsistenciaPersonal", "Asistencia del Personal", "NUMERO_LIQUIDACION;LEGAJO", 0,
         "NUMERO_LIQUIDACION=0 LEGAJO=0 " + Repeat(QStringLiteral("%1=0"), kHoras, QStringLiteral(" ")) + " ESTADO=A",
         "", "", "ESTADO", "", estado, Repeat(QStringLiteral("%1/0"), kHoras, QStringLiteral(" ")), "", "",
         "add=0 edit=0 del=1 view=0 filter=1",
         "General*(NUMERO_LIQUIDACION/0/&Nro. Liquidación:=0 LEGAJO/0/&Legajo:=0)", ""},
    };
}

// The fixture adds no setup of its own, so each test calls RegisterCalculationOnce before it asks
// the factory for an object or looks a class up by name.
class CalculationDeclarations : public TDatabaseTest {};

// The calculation's classes as classes of their own: their first objects are made here.
class TLineaAparte : public TReciboSueldoDetalle {
    // The macro gives the derived class a StaticClass of its own. Objects of TReciboSueldoDetalle
    // made elsewhere in the same process therefore cannot already have taken the place of its
    // first object.
    TARVELO_SYSTEM_OBJECT(TLineaAparte, TReciboSueldoDetalle)
};
class TReciboAparte : public TReciboSueldo {
    TARVELO_SYSTEM_OBJECT(TReciboAparte, TReciboSueldo)
};
class TLiquidacionAparte : public TLiquidacion {
    TARVELO_SYSTEM_OBJECT(TLiquidacionAparte, TLiquidacion)
};

// A run makes tens of thousands of lines and slips from what their class's first object
// declared: each must be what that first one is, property by property.
TEST_F(CalculationDeclarations, LaterLinesSlipsAndRunsAreDeclaredAsTheFirstOfTheirClass) {
    // Registration comes first, then a run and a slip owned by it, because lines need a slip as
    // owner and slips need a run. Both owners are held here for the whole test, since the cases
    // keep just raw pointers to them.
    RegisterCalculationOnce();
    TSystemObjectPtr run = SystemObjectFactory().CreateObject(TLiquidacion::StaticClass());
    TSystemObjectPtr slip = SystemObjectFactory().CreateObject(TReciboSueldo::StaticClass(), run.get());
    // The owner differs by class: a line gets the slip, a slip gets the run, and a run stands
    // alone with a null owner.
    const std::pair<const TSystemObjectClass*, TSystemObject*> cases[] = {
        {&TLineaAparte::StaticClass(), slip.get()},
        {&TReciboAparte::StaticClass(), run.get()},
        {&TLiquidacionAparte::StaticClass(), nullptr},
    };
    for (const auto& [cls, owner] : cases) {
        SCOPED_TRACE(cls->name.toStdString());
        // The order matters: the first creation is the one that declares the class, and the second
        // must come out equal to it. Both have the same owner, so a difference cannot come from
        // there.
        TSystemObjectPtr first = SystemObjectFactory().CreateObject(*cls, owner);
        TSystemObjectPtr later = SystemObjectFactory().CreateObject(*cls, owner);
        ExpectDeclaredAlike(*later, *first);
        // Summaries and indexes belong to the object and not to a single property, so they are
        // compared on their own.
        EXPECT_EQ(later->SumaryCount(), first->SumaryCount());
        EXPECT_EQ(later->Indexes(), first->Indexes());
    }
}

TEST_F(CalculationDeclarations, EveryClassDeclaresWhatTheGenericWindowsShow) {
    RegisterCalculationOnce();
    // The clock has to be fixed before the objects are created and initialised, because default
    // dates, periods and filter ranges are taken from the current time.
    TFixedClock clock(EncodeDate(2025, 3, 15) + EncodeTime(10, 30, 0));
    for (const TDeclarationCase& c : DeclarationCases()) {
        SCOPED_TRACE(c.className);
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(c.className));
        // Ends the test at once when a class is not registered, since the next step dereferences
        // the pointer.
        ASSERT_NE(cls, nullptr);
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        // Fills in the defaults that the case expects, including the previewed number and the
        // state A.
        object->InitNewObject();
        // Captions contain accented letters and are read as UTF-8, here and for the property
        // captions below; the plain names and codes go through Latin-1.
        EXPECT_EQ(object->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(object->DisplayFields, QString::fromLatin1(c.displayFields));
        EXPECT_EQ(object->HelpContext, c.helpContext);
        EXPECT_EQ(DefaultsText(*object), c.defaults);
        EXPECT_EQ(RequiredText(*object), QString::fromLatin1(c.required));
        EXPECT_EQ(ReadOnlyText(*object), c.readOnly);
        EXPECT_EQ(HiddenText(*object), c.hidden);
        EXPECT_EQ(CaptionsText(*object), QString::fromUtf8(c.captions));
        EXPECT_EQ(CodeSetsText(*object), c.codeSets);
        EXPECT_EQ(SumariesText(*object), c.sumaries);
        EXPECT_EQ(SearchText(*object), QString::fromLatin1(c.searches));
        EXPECT_EQ(UnicityText(*object), QString::fromLatin1(c.unicity));
        EXPECT_EQ(SwitchesText(*object), QString::fromLatin1(c.switches));
        EXPECT_EQ(FiltersText(*object), c.filters);
        EXPECT_EQ(ActionsText(*object), QString::fromLatin1(c.actions));
    }
}

// The slip's getters reach their properties by place: each must be the one of its name.
TEST_F(CalculationDeclarations, TheSlipsGettersAreThePropertiesOfTheirNames) {
    RegisterCalculationOnce();
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(TReciboSueldo::StaticClass());
    const auto& slip = static_cast<const TReciboSueldo&>(*object);
    // Pairs getters with names for the properties from BASE_GANANCIAS onwards. A property inserted
    // or moved in the declaration would make a getter that works by position return its neighbour,
    // with no compile error.
    const std::pair<TSystemProperty*, const char*> cases[] = {
        {slip.GetBaseGanancias(), "BASE_GANANCIAS"}, {slip.GetGanancias(), "GANANCIAS"},
        {slip.GetNetoGanancias(), "NETO_GANANCIAS"}, {slip.GetDeducciones(), "DEDUCCIONES"},
        {slip.GetHorasNormales(), "HORAS_NORMALES"}, {slip.GetPreEntHoras(), "PRE_ENT_HORAS"},
        {slip.GetPosSalHoras(), "POS_SAL_HORAS"},    {slip.GetPosEntHoras(), "POS_ENT_HORAS"},
        {slip.GetPreSalHoras(), "PRE_SAL_HORAS"},    {slip.GetAusencias(), "AUSENCIAS"},
        {slip.GetPresencias(), "PRESENCIAS"},        {slip.GetHorasTotales(), "HORAS_TOTALES"},
    };
    for (const auto& [property, name] : cases) {
        // Two null pointers would compare equal, so the null check must come before the comparison
        // with the property found by name.
        ASSERT_NE(property, nullptr) << name;
        EXPECT_EQ(property, object->PropertyByName(QString::fromLatin1(name))) << name;
    }
    // Covers the indexed access used for loops over the hours: positions 0 to 7 must follow the
    // same order as the names in HorasAsistencia, or amounts would land in the wrong counter.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(slip.GetHoras(k)->Name, HorasAsistencia()[k]);
}

}  // namespace
