// ctest-labels: data server
// The declarations of concepts, employees and companies against the tables a start's
// structure check makes of them, their defaults, their permission tasks at their
// version bounds, and the actions they declare by name.
#include <gtest/gtest.h>

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/PersonalVariable.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Appended to the expected columns of each class in EmployeeCases, so it begins with its own ", ".
// EMPLEADOS_DEDUCCIONES does not use it: that link table has ESTADO between ENVIADO and the two
// ULTIMO_CAMBIO columns, so its columns are spelled out in the test.
const QString kChangeColumns =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// Puts each name in the place of %1 and joins the results with ", ", the separator of the column
// texts. Repeat("%1 DM_LOGIC", {"SAC", "GANANCIAS"}) gives "SAC DM_LOGIC, GANANCIAS DM_LOGIC".
// Texts of defaults are separated by a space, so their callers replace the comma afterwards.
QString Repeat(const QString& pattern, const QStringList& names) {
    QStringList parts;
    for (const QString& n : names) parts << pattern.arg(n);
    return parts.join(QStringLiteral(", "));
}

// Counts from 1 up to and including count: ("GRUPO", 4) gives GRUPO1 to GRUPO4, and a count of 0
// gives an empty list.
QStringList Numbered(const QString& prefix, int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k) names << prefix + QString::number(k);
    return names;
}

// One class with what it should declare and the table it should get. The rows are filled by
// position, so a field added or moved here must be added or moved in each row of EmployeeCases;
// two neighbouring texts swapped by mistake would still compile. The list texts are compared as
// whole strings, which makes the order of the names in them part of the expectation.
struct TEmployeeDeclarationCase {
    // Used twice: as written to find the class, and in upper case to find its row in
    // REGISTERED_CLASSES.
    const char* className;
    const char* table;
    const char* caption;
    const char* displayFields;
    // Checked against ClassVersion in the object and against CURRENT_VERSION in the database, so
    // raising the version of a class means raising it here too.
    int version;
    QString columns;  // after UUID, before the change columns
    // NAME=value pairs separated by spaces, with NULL for a property that starts without a value.
    // Links such as BANCO and images such as FOTO have no pair, while CBU has one although its
    // column is DM_UUID like those of the links.
    QString defaults;
    // Property names separated by spaces; empty when the class requires none by declaration, as
    // for TPersonal.
    const char* required;
    QString hidden;
    // The properties that are unique together, separated by commas instead of spaces; empty when
    // the class declares no such set.
    const char* unicity;
};

// Builds the rows anew at each call. The long runs of similar columns are generated first, once as
// column text and once as default text, and then joined into the rows that need them.
std::vector<TEmployeeDeclarationCase> EmployeeCases() {
    // The 21 logical columns of TConcepto that stand between CALCULO and BASE1. Their order is the
    // order of the columns in the table.
    const QString flags = Repeat(QStringLiteral("%1 DM_LOGIC"), {"APORTES_SIPA",
                                                                 "CONTRIBUCIONES_SIPA",
                                                                 "APORTES_INSSJYP",
                                                                 "CONTRIBUCIONES_INSSJYP",
                                                                 "APORTES_OBRA_SOCIAL",
                                                                 "CONTRIBUCIONES_OBRA_SOCIAL",
                                                                 "APORTES_FSR",
                                                                 "CONTRIBUCIONES_FSR",
                                                                 "APORTES_RENATRE",
                                                                 "CONTRIBUCIONES_RENATRE",
                                                                 "CONTRIBUCIONES_AAFF",
                                                                 "CONTRIBUCIONES_FNE",
                                                                 "APORTES_DIFERENCIALES",
                                                                 "CONTRIBUCIONES_DIFERENCIALES",
                                                                 "APORTES_ESPECIALES",
                                                                 "CONTRIBUCIONES_ESPECIALES",
                                                                 "RIESGO_TRABAJO",
                                                                 "MATERNIDAD_ANSES",
                                                                 "SAC",
                                                                 "PLUS_VACACIONAL",
                                                                 "GANANCIAS"});
    // The same 21 names in the same order as in flags, here with their default F. A flag added to
    // the class has to be entered in both lists, or either the column check or the default check
    // fails. The replace turns "APORTES_SIPA=F, CONTRIBUCIONES_SIPA=F" into the space-separated
    // form of the defaults; no name contains ", ", so nothing else is touched.
    const QString flagDefaults = Repeat(QStringLiteral("%1=F"), {"APORTES_SIPA",
                                                                 "CONTRIBUCIONES_SIPA",
                                                                 "APORTES_INSSJYP",
                                                                 "CONTRIBUCIONES_INSSJYP",
                                                                 "APORTES_OBRA_SOCIAL",
                                                                 "CONTRIBUCIONES_OBRA_SOCIAL",
                                                                 "APORTES_FSR",
                                                                 "CONTRIBUCIONES_FSR",
                                                                 "APORTES_RENATRE",
                                                                 "CONTRIBUCIONES_RENATRE",
                                                                 "CONTRIBUCIONES_AAFF",
                                                                 "CONTRIBUCIONES_FNE",
                                                                 "APORTES_DIFERENCIALES",
                                                                 "CONTRIBUCIONES_DIFERENCIALES",
                                                                 "APORTES_ESPECIALES",
                                                                 "CONTRIBUCIONES_ESPECIALES",
                                                                 "RIESGO_TRABAJO",
                                                                 "MATERNIDAD_ANSES",
                                                                 "SAC",
                                                                 "PLUS_VACACIONAL",
                                                                 "GANANCIAS"})
                                     .replace(QStringLiteral(", "), QStringLiteral(" "));
    // Fifteen columns, BASE1 to BASE11 followed by GRUPO1 to GRUPO4. They come last in the table,
    // just before the change columns.
    const QString bases = Repeat(QStringLiteral("%1 DM_LOGIC"),
                                 Numbered(QStringLiteral("BASE"), 11) + Numbered(QStringLiteral("GRUPO"), 4));
    // The replace works on the finished text of all fifteen pairs, giving "BASE1=F BASE2=F" and so
    // on up to "GRUPO4=F".
    const QString baseDefaults =
        Repeat(QStringLiteral("%1=F"), Numbered(QStringLiteral("BASE"), 11) + Numbered(QStringLiteral("GRUPO"), 4))
            .replace(QStringLiteral(", "), QStringLiteral(" "));
    // The columns that the accounts of employees and of companies have in common. The column of
    // the owner, PERSONAL or EMPRESA, differs and is put in front by each of the two rows, so a
    // change here changes the expectation for both tables.
    const QString account = QStringLiteral(
        "BANCO DM_UUID, SUCURSAL DM_UUID, TIPO_CUENTA DM_UUID, NUMERO_CUENTA DM_DESCRIPTION, ORDEN DM_INTEGER, "
        "ESTADO DM_CHAR, CBU DM_UUID, ACTIVO DM_LOGIC");
    // The default of CALCULO holds a line break and a space of its own, "begin\nend; ", where the
    // space is the separator before the first flag. In the account rows ORDEN is required although
    // it starts at 1, and it is left out of the unique set: two accounts of one owner that differ
    // in ORDEN alone count as the same under that set.
    return {
        {"TConcepto", "CONCEPTOS", "Concepto", "CODIGO;DESCRIPCION", 13,
         "CODIGO DM_CODE, ID DM_DESCRIPTION, DESCRIPCION DM_VARCHAR_0100, ESTADO DM_CHAR, TIPO DM_CHAR, INCLUIR_EN DM_CHAR, "
         "UNIDAD DM_CHAR, CODIGO_LSD DM_UUID, CODIGO_F931 DM_UUID, IMPRIMIR DM_LOGIC, REPETIBLE DM_LOGIC, "
         "ORDEN_EJECUCION DM_INTEGER, EXCLUIR_RECALCULO_PARCIAL DM_LOGIC, CALCULO DM_MEMO, " +
             flags + ", " + bases,
         "CODIGO=NULL ID=NULL DESCRIPCION=NULL ESTADO=A TIPO=R INCLUIR_EN=T UNIDAD=$ IMPRIMIR=T REPETIBLE=F "
         "ORDEN_EJECUCION=0 EXCLUIR_RECALCULO_PARCIAL=F CALCULO=begin\nend; " +
             flagDefaults + " " + baseDefaults,
         "CODIGO ID ORDEN_EJECUCION CALCULO", "ESTADO", "ID"},
        {"TPersonal", "EMPLEADOS", "Personal", "NOMBRE", 27,
         "LEGAJO DM_CODE, ACTIVO DM_LOGIC, NOMBRE DM_VARCHAR_0100, FECHA_NACIMIENTO DM_DATETIME, SEXO DM_CHAR, "
         "ESTADO_CIVIL DM_CHAR, DOCUMENTO_TIPO DM_CHAR, DOCUMENTO_NUMERO DM_TELEFONO, CUIL DM_TELEFONO, "
         "NACIONALIDAD DM_CHAR, DOMICILIO DM_VARCHAR_0100, FOTO DM_IMAGE, FECHA_INGRESO DM_DATETIME, "
         "FECHA_BAJA DM_DATETIME, CALIFICACION DM_UUID, TAREA DM_UUID, OBRA_SOCIAL DM_UUID, SECTOR DM_UUID, "
         "SUELDO_BASICO DM_MONEY, SINDICATO DM_UUID, EMPRESA DM_UUID, CUENTA_PRINCIPAL DM_UUID, EMAIL DM_EMAILS, "
         "ACTIVIDAD DM_UUID, MODALIDAD DM_UUID, CONDICION DM_UUID, SINIESTRADO DM_UUID, CONVENCIONADO DM_LOGIC, "
         "SEGURO_VIDA DM_LOGIC, MNI DM_MONEY, SITUACION DM_UUID, ESTADO DM_CHAR, BCD_APORTE_OS_FSR DM_MONEY, "
         "BCD_CONTRIBUCIONES_OS_FSR DM_MONEY, BCD_RIESGOS_TRABAJO DM_MONEY, BCD_CONTRIBS_SEG_SOCIAL DM_MONEY, "
         "BCD_APORTE_SEG_SOCIAL DM_MONEY, CORRESPONDE_REDUCCION DM_LOGIC, TRABAJADOR_CCT DM_LOGIC, TIPO_HORARIO DM_CHAR, "
         "APLICA_GANANCIAS DM_LOGIC",
         "LEGAJO=NULL ACTIVO=T NOMBRE=NULL FECHA_NACIMIENTO=NULL SEXO=M ESTADO_CIVIL=S DOCUMENTO_TIPO=D "
         "DOCUMENTO_NUMERO=NULL CUIL=NULL NACIONALIDAD=A DOMICILIO=NULL FECHA_INGRESO=NULL FECHA_BAJA=NULL "
         "SUELDO_BASICO=NULL EMAIL=NULL CONVENCIONADO=F SEGURO_VIDA=F MNI=NULL ESTADO=A BCD_APORTE_OS_FSR=NULL "
         "BCD_CONTRIBUCIONES_OS_FSR=NULL BCD_RIESGOS_TRABAJO=NULL BCD_CONTRIBS_SEG_SOCIAL=NULL BCD_APORTE_SEG_SOCIAL=NULL "
         "CORRESPONDE_REDUCCION=F TRABAJADOR_CCT=F TIPO_HORARIO=D APLICA_GANANCIAS=F",
         "",
         "FOTO SUELDO_BASICO CUENTA_PRINCIPAL ACTIVIDAD MODALIDAD CONDICION SINIESTRADO CONVENCIONADO SEGURO_VIDA MNI "
         "SITUACION ESTADO BCD_APORTE_OS_FSR BCD_CONTRIBUCIONES_OS_FSR BCD_RIESGOS_TRABAJO BCD_CONTRIBS_SEG_SOCIAL "
         "BCD_APORTE_SEG_SOCIAL CORRESPONDE_REDUCCION TRABAJADOR_CCT APLICA_GANANCIAS",
         ""},
        {"TPersonal_Familiar", "EMPLEADOS_FAMILIARES", "Familiar", "NOMBRE", 4,
         "PERSONAL DM_UUID, NOMBRE DM_VARCHAR_0100, PARENTEZCO DM_CHAR, COMIENZO_VINCULO DM_DATETIME, "
         "FIN_VINCULO DM_DATETIME, DOCUMENTO_TIPO DM_CHAR, DOCUMENTO_NUMERO DM_TELEFONO, ESCOLARIZADO DM_LOGIC, "
         "DISCAPACITADO DM_LOGIC, A_CARGO DM_LOGIC, ADHERENTE DM_LOGIC, IMPRIME_LIBRO_LEY DM_LOGIC, ESTADO DM_CHAR, "
         "ADICIONAL_OBRA_SOCIAL DM_MONEY",
         "NOMBRE=NULL PARENTEZCO=H COMIENZO_VINCULO=NULL FIN_VINCULO=NULL DOCUMENTO_TIPO=D DOCUMENTO_NUMERO=NULL "
         "ESCOLARIZADO=F DISCAPACITADO=F A_CARGO=F ADHERENTE=F IMPRIME_LIBRO_LEY=F ESTADO=A ADICIONAL_OBRA_SOCIAL=NULL",
         "", "PERSONAL ESTADO", ""},
        {"TPersonalCuentaBancaria", "EMPLEADOS_CUENTAS_BANCARIAS", "Cuenta Bancaria del Empleado",
         "BANCO.DESCRIPCION;NUMERO_CUENTA", 9, "PERSONAL DM_UUID, " + account,
         "NUMERO_CUENTA=NULL ORDEN=1 ESTADO=A CBU=NULL ACTIVO=F",
         "PERSONAL BANCO SUCURSAL TIPO_CUENTA NUMERO_CUENTA ORDEN CBU", "PERSONAL ESTADO ACTIVO",
         "PERSONAL,BANCO,SUCURSAL,TIPO_CUENTA,NUMERO_CUENTA,CBU"},
        {"TPersonalConcepto", "EMPLEADOS_CONCEPTOS", "Concepto del Empleado", "CONCEPTO.DESCRIPCION", 1,
         "PERSONAL DM_UUID, CONCEPTO DM_UUID, ESTADO DM_CHAR", "ESTADO=A", "PERSONAL CONCEPTO", "PERSONAL ESTADO",
         "PERSONAL,CONCEPTO"},
        {"TPersonalVariable", "EMPLEADOS_VARIABLES", "Variable del Empleado", "CONCEPTO_VARIABLE.NOMBRE", 3,
         "PERSONAL DM_UUID, CONCEPTO_VARIABLE DM_UUID, VALOR DM_MONEY, ESTADO DM_CHAR", "VALOR=0 ESTADO=A",
         "PERSONAL CONCEPTO_VARIABLE", "PERSONAL ESTADO", "PERSONAL,CONCEPTO_VARIABLE"},
        {"TEmpresa", "EMPRESAS", "Empresa", "NOMBRE", 9,
         "ID DM_CODE, NOMBRE DM_VARCHAR_0100, DIRECCION DM_VARCHAR_0100, CIUDAD DM_UUID, POSTAL DM_CODE, "
         "CUIT DM_TELEFONO, LOGO DM_IMAGE, TIPO_EMPLEADOR DM_UUID, ACTIVIDAD DM_UUID, ZONA DM_UUID, "
         "NUMERO_INSCRIPCION DM_CODE, INFORMACION_DISCRECIONAL DM_TELEFONO, ESTADO DM_CHAR, CUENTA_PRINCIPAL DM_UUID",
         "ID=NULL NOMBRE=NULL DIRECCION=NULL POSTAL=NULL CUIT=NULL NUMERO_INSCRIPCION=NULL INFORMACION_DISCRECIONAL=NULL "
         "ESTADO=A",
         "NOMBRE DIRECCION CIUDAD POSTAL CUIT", "LOGO ESTADO", ""},
        {"TEmpresaCuentaBancaria", "EMPRESAS_CUENTAS_BANCARIAS", "Cuenta Bancaria de la Empresa",
         "BANCO.DESCRIPCION;NUMERO_CUENTA", 1, "EMPRESA DM_UUID, " + account,
         "NUMERO_CUENTA=NULL ORDEN=1 ESTADO=A CBU=NULL ACTIVO=F",
         "EMPRESA BANCO SUCURSAL TIPO_CUENTA NUMERO_CUENTA ORDEN CBU", "EMPRESA ESTADO ACTIVO",
         "EMPRESA,BANCO,SUCURSAL,TIPO_CUENTA,NUMERO_CUENTA,CBU"},
    };
}

// Adds nothing to TDatabaseTest but a name that groups the tests below. GoogleTest makes a new
// fixture object for each test, so no test may count on members set by another.
class EmployeesDeclarations : public TDatabaseTest {};

// Gives the tasks found as one line of text, so that one comparison covers key, name, order and
// number. The keys go into the statement as they stand: the caller must pass them quoted and
// separated by commas. For the ID card the result is "EMPLEADO_CARNET:Imprimir Carnet:101:101",
// and without matching rows it is empty.
QString TaskRows(TTestDatabase& db, const QString& keys) {
    // TRIM takes off the padding of the stored key, which would otherwise stand before the colon.
    // Sorting by ORDEN makes the text the same whatever order the rows were written in.
    return db
        .Column(QStringLiteral("SELECT TRIM(UUID) || ':' || NOMBRE || ':' || ORDEN || ':' || IDENTIFICADOR FROM TAREAS "
                               "WHERE UUID IN (") +
                keys + QStringLiteral(") ORDER BY ORDEN"))
        .join(QChar(' '));
}

// Compares three things for each class: the live object, its table, and the version recorded for
// it. A difference in one of them points to a declaration changed without its counterpart here.
TEST_F(EmployeesDeclarations, EveryClassMakesTheTableItDeclares) {
    // Once for all the classes and before the loop, since the columns and the recorded versions
    // read below are the result of this check.
    RunStructureCheck();
    for (const TEmployeeDeclarationCase& c : EmployeeCases()) {
        // The checks are the same lines for each class, so a failure would not tell which one it
        // concerns without this name.
        SCOPED_TRACE(c.className);
        // Looked up by name as text, so the test also shows that the class is registered under
        // exactly this name. A class not found ends the whole test at the next line, because the
        // pointer is dereferenced after it.
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(c.className));
        ASSERT_NE(cls, nullptr);
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        // Has to come before DefaultsText, which reads the values that a new object starts with.
        object->InitNewObject();
        EXPECT_EQ(object->TableName, QString::fromLatin1(c.table));
        EXPECT_EQ(object->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(object->DisplayFields, QString::fromLatin1(c.displayFields));
        EXPECT_EQ(object->ClassVersion, c.version);
        // The expected text is put together from three parts: the UUID column that comes first in
        // each of these tables, the columns of the class, and the change columns. For
        // TPersonalConcepto the middle part is just PERSONAL, CONCEPTO and ESTADO.
        EXPECT_EQ(ColumnsText(db, c.table), QStringLiteral("UUID DM_UUID, ") + c.columns + kChangeColumns);
        // CLASSNAME is stored in upper case, TEMPRESA for TEmpresa, so the name is converted
        // before it is compared. The version comes back as text and is compared as text.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                            QString::fromLatin1(c.className).toUpper() + QChar('\'')),
                  QString::number(c.version));
        // Properties appear in the order of the class. TPersonalVariable gives "VALOR=0 ESTADO=A",
        // with nothing for its two links.
        EXPECT_EQ(DefaultsText(*object), c.defaults);
        EXPECT_EQ(RequiredText(*object), QString::fromLatin1(c.required));
        EXPECT_EQ(HiddenText(*object), c.hidden);
        EXPECT_EQ(UnicityText(*object), QString::fromLatin1(c.unicity));
    }
    // the employee's deductions are a link table of UUID pairs
    EXPECT_EQ(ColumnsText(db, QStringLiteral("EMPLEADOS_DEDUCCIONES")),
              QStringLiteral("PERSONAL DM_UUID, DEDUCCION DM_UUID, ENVIADO DM_LOGIC, ESTADO DM_STATUS, "
                             "ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME"));
}

// Code sets, filters and searches are written out as text and compared whole, so a changed caption
// or a changed order fails as well as a missing entry.
TEST_F(EmployeesDeclarations, CodeSetsSearchesAndFilters) {
    RegisterProgramClassesOnce();
    auto personal = SystemObjectFactory().Create<TPersonal>();
    // Each set reads PROPERTY:code caption, with commas between the codes and semicolons between
    // the properties. The defaults of a new employee, such as SEXO=M and TIPO_HORARIO=D, are codes
    // of these sets; removing a code means looking at the default too.
    EXPECT_EQ(
        CodeSetsText(*personal),
        QStringLiteral("SEXO:M Masculino,F Femenino;ESTADO_CIVIL:S Soltero/a,C Casado/a,V Viudo/a,D Divorciado/a;"
                       "DOCUMENTO_TIPO:D D.N.I.,C Cédula,P Pasaporte,O Otro;NACIONALIDAD:A Argentino/a,E Extrangero/a;"
                       "ESTADO:A Activo,D Borrado;TIPO_HORARIO:D Días,H Horas"));
    ASSERT_EQ(personal->Filters().Count(), 1) << "no Ninguno";
    // No filter has been chosen at this point, so the test also shows that the single filter is
    // the current one from the start.
    const TSystemObjectFilter* general = personal->Filters().GetCurrentFilter();
    EXPECT_EQ(general->Caption, QStringLiteral("General"));
    QStringList params;
    // Writes each parameter as name/operator/caption. Just the first property, operator and
    // caption of a parameter are read, so a second one would go unnoticed here.
    for (int i = 0; i < general->ParamCount(); ++i)
        params << general->GetParam(i)->GetProperty(0)->Name + QChar('/') +
                      QString::number(general->GetParam(i)->GetOperator(0)) + QChar('/') +
                      general->GetParam(i)->GetCaption(0);
    // The captions of TAREA and EMPRESA end without the colon that the other four have. NOMBRE is
    // the one parameter with an operator other than 0.
    EXPECT_EQ(params.join(QChar(' ')), QStringLiteral("NOMBRE/7/&Apellido y Nombre: LEGAJO/0/&Legajo: "
                                                      "CALIFICACION/0/&Calificación: SECTOR/0/&Sector: TAREA/0/&Tarea "
                                                      "EMPRESA/0/&Empresa"));
    // The employee declares no searches; its filter with six parameters is checked above instead.
    EXPECT_EQ(SearchText(*personal), QString());
    auto familiar = SystemObjectFactory().Create<TPersonal_Familiar>();
    // DOCUMENTO_TIPO and ESTADO have the same codes as in the employee, but each class declares
    // its own set, so a new document type has to be added in both.
    EXPECT_EQ(CodeSetsText(*familiar),
              QStringLiteral("PARENTEZCO:H Hijo/a,C Conyuge,O Otro;DOCUMENTO_TIPO:D D.N.I.,C Cédula,P Pasaporte,O Otro;"
                             "ESTADO:A Activo,D Borrado"));
    // One property may be declared with several kinds of search; here NOMBRE appears with 1 and
    // with 2.
    EXPECT_EQ(SearchText(*familiar), QStringLiteral("NOMBRE/1 NOMBRE/2"));
    auto concepto = SystemObjectFactory().Create<TConcepto>();
    // A code has a meaning within its own property alone: D is Borrado in ESTADO, Deducción in
    // TIPO and Días in UNIDAD. The defaults R, T and $ of a new concept are the first codes of
    // TIPO, INCLUIR_EN and UNIDAD.
    EXPECT_EQ(
        CodeSetsText(*concepto),
        QStringLiteral("ESTADO:A Activo,D Borrado;TIPO:R Remunerativo,N No Remunerativo,D Deducción,C Contribución,"
                       "G Ganancias,Q Para Cálculos;INCLUIR_EN:T Todas las liquidaciones,Z Semanal,Q Primera quincena,"
                       "M Segunda quincena/Mes,H Primera o Segunda quincena/Mes,S SAC,E Segunda quincena/Mes o SAC,"
                       "V Vacaciones,W Segunda quincena/Mes o Vacaciones,K Primera o Segunda quincena/Mes o Vacaciones,"
                       "O Otras Liquidaciones;UNIDAD:$ Tipo de moneda,% Porcentuales,A Año,M Mes,Q Quincena,S Semanal,"
                       "D Días,H Horas"));
    EXPECT_EQ(SearchText(*concepto), QStringLiteral("CODIGO/0 ID/0 DESCRIPCION/1 DESCRIPCION/2"));
}

TEST_F(EmployeesDeclarations, ActionsDeclaredByNameStandInUntilTheirClassesAreRegistered) {
    RegisterProgramClassesOnce();
    auto personal = SystemObjectFactory().Create<TPersonal>();
    auto empresa = SystemObjectFactory().Create<TEmpresa>();
    // The object is borrowed; personal and empresa own the two objects and outlive the loop.
    struct Case {
        TSystemObject* object;
        int index;
        const char* name;
    };
    // The index is the place of the action in the declaration, so reordering the declared actions
    // of a class breaks these cases.
    for (const Case& c : {Case{personal.get(), 0, "TCaImprimirCarnet"}, Case{personal.get(), 1, "TCaEnviarEmail"},
                          Case{empresa.get(), 0, "TCaCargarDatosFiscalesDeAFIP"}}) {
        SCOPED_TRACE(c.name);
        auto* standIn = dynamic_cast<TMissingContextualAction*>(c.object->GetContextualAction(c.index));
        ASSERT_NE(standIn, nullptr);
        EXPECT_EQ(standIn->ClassName, QString::fromLatin1(c.name));
        EXPECT_EQ(standIn->Modes, 0) << "offered in no window";
        EXPECT_EQ(standIn->Execute(c.object), 0);
    }
    EXPECT_EQ(personal->ContextualActionCount(), 2);
    EXPECT_EQ(empresa->ContextualActionCount(), 1);
    // the unit that writes the action registers it; objects made afterwards get it
    class TCarnet : public TSystemObjectContextualAction {
    public:
        // The captions are set in the constructor so that the action made by the registry can be
        // recognised below.
        TCarnet() {
            Caption = QStringLiteral("Imprimir Carnet");
            ShortCaption = QStringLiteral("Imprimir");
        }
    };
    // The name that links the two is the declared one, not the name of the C++ class, so TCarnet
    // may be called anything.
    RegisterActionClassByName(QStringLiteral("TCaImprimirCarnet"), ActionClass<TCarnet>());
    // A second employee is needed because the first one was made before the registration.
    auto later = SystemObjectFactory().Create<TPersonal>();
    EXPECT_NE(dynamic_cast<TCarnet*>(later->GetContextualAction(0)), nullptr);
    EXPECT_EQ(later->GetContextualAction(0)->Caption, QStringLiteral("Imprimir Carnet"));
    EXPECT_NE(dynamic_cast<TMissingContextualAction*>(later->GetContextualAction(1)), nullptr);
}

// Calls the data upgrade of each class with versions on both sides of its bound and looks at the
// rows it leaves in TAREAS.
TEST_F(EmployeesDeclarations, EachTaskIsRegisteredOnceAtItsVersionBound) {
    RegisterProgramClassesOnce();
    // Keys select the rows to look at, and the two lists hold the versions passed to UpgradeData.
    struct Case {
        const TSystemObjectClass* cls;
        QString keys;  // quoted, for IN (...)
        QString rows;  // as registered
        std::vector<int> registering, notRegistering;
    };
    // The last registering version and the first one that does not show the bound: the four tasks
    // of TPersonal are registered from 14 but not from 15. The ID card has its own case because
    // its bound lies between 26 and 27; from 15 or 26 it is registered while the other four are
    // not. TEmpresaCuentaBancaria still registers from 1, which is its current version.
    const std::vector<Case> cases = {
        {&TPersonal::StaticClass(),
         "'EMPLEADOS','EMPLEADO_ALTA','EMPLEADO_MODIF','EMPLEADO_BAJA'",
         "EMPLEADOS:Personal:201:201 EMPLEADO_ALTA:Alta de Personal:202:202 EMPLEADO_MODIF:Modificación de Personal:203:203 "
         "EMPLEADO_BAJA:Eliminación de Personal:204:204",
         {-1, 0, 14},
         {15, 26}},
        // the ID card's task, for the databases made before it too
        {&TPersonal::StaticClass(),
         "'EMPLEADO_CARNET'",
         "EMPLEADO_CARNET:Imprimir Carnet:101:101",
         {-1, 0, 14, 26},
         {27}},
        {&TPersonalCuentaBancaria::StaticClass(),
         "'EMP_CTAS_BANCARIAS'",
         "EMP_CTAS_BANCARIAS:Cuentas Bancarias de Empleados:90011:90011",
         {-1, 4},
         {5, 9}},
        {&TEmpresaCuentaBancaria::StaticClass(),
         "'EMPRESAS_CUENTAS_BANCA'",
         "EMPRESAS_CUENTAS_BANCA:Cuentas Bancarias de la Empresa:90012:90012",
         {-1, 1},
         {2}},
        {&TPersonalConcepto::StaticClass(),
         "'EMP_CONCEPTOS'",
         "EMP_CONCEPTOS:Conceptos de Empleados:90013:90013",
         {-1, 0},
         {1}},
        {&TPersonalVariable::StaticClass(),
         "'EMP_VARIABLES'",
         "EMP_VARIABLES:Variables de Empleados:90015:90015",
         {-1, 0},
         {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name.toStdString());
        // One object serves all the versions of a case, since the version is an argument of
        // UpgradeData and not taken from the object.
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*c.cls);
        for (int version : c.registering) {
            // Cleared before each version, so the rows found afterwards come from this call and
            // not from the version before.
            db.Exec(QStringLiteral("DELETE FROM TAREAS WHERE UUID IN (") + c.keys + QChar(')'));
            object->UpgradeData(version);
            EXPECT_EQ(TaskRows(db, c.keys), c.rows) << version;
            object->UpgradeData(version);  // again: updated in place, still once
            EXPECT_EQ(TaskRows(db, c.keys), c.rows) << version;
        }
        for (int version : c.notRegistering) {
            // Needed here above all: the rows left by the last registering version would otherwise
            // make the empty result impossible.
            db.Exec(QStringLiteral("DELETE FROM TAREAS WHERE UUID IN (") + c.keys + QChar(')'));
            object->UpgradeData(version);
            EXPECT_EQ(TaskRows(db, c.keys), QString()) << version;
        }
    }
    // Rows that look right do not prove that each statement succeeded, so the shell must have
    // received no error in any of the cases.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

// First shows that the longer key is refused, then that two starts with the shorter one give a
// single task and a recorded version.
TEST_F(EmployeesDeclarations, TheCompanyAccountsTaskFitsTheKeyAndTwoStartsLeaveItOnce) {
    // the key the task had before does not fit TAREAS.UUID: the database refuses it
    EXPECT_FALSE(RegistrarTareaDePermiso(90012, QStringLiteral("EMPRESAS_CUENTAS_BANCARIAS"), 90012,
                                         QStringLiteral("Cuentas Bancarias de la Empresa")));
    // The refusal leaves nothing behind, so the single row counted further down comes from the
    // structure checks.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM TAREAS WHERE IDENTIFICADOR=90012")), 0);
    // The refusal above was provoked on purpose, so what the shell holds from it is dropped before
    // the real starts.
    shell.Clear();
    RunStructureCheck();
    // The new connection between the two checks makes the second one work like a later start, on
    // what the first one left in the database.
    db.Reconnect();
    RunStructureCheck();
    // Zero would mean that the task was not registered, two that the second start added it again.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM TAREAS WHERE IDENTIFICADOR=90012")), 1);
    // The key has 22 characters where the refused one has 26; its name and number are the same.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(UUID) FROM TAREAS WHERE IDENTIFICADOR=90012")),
              QStringLiteral("EMPRESAS_CUENTAS_BANCA"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE "
                                       "CLASSNAME='TEMPRESACUENTABANCARIA'")),
              QStringLiteral("1"));
    // The log is searched as well, because a failed update can leave a message there while the
    // rows above look right.
    EXPECT_TRUE(db.DebugLogLines().filter(QStringLiteral("Error al actualizar")).isEmpty());
}

}  // namespace
