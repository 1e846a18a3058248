// ctest-labels: data server
// The declarations of the reference tables, against the tables a structure check
// makes of them: one row per class.
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Payroll/Model/ReferenceTablesSupport.h"
#include "Platform/Base/Clock.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Compares the reference table classes with a table of expected texts, one row per class. Cases
// builds the rows from a few shared pieces, and the test creates an object of each class and turns
// its declarations into text through helpers. The columns and the registered version are read from
// the database, so the structure check has to run before the loop. The comparisons are on whole
// strings, so the order of columns, properties and codes counts as much as their presence. The
// clock is fixed during the test because one default depends on the current year.
const QString kTail =
    QStringLiteral(", ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// One class and everything expected of it. Lists are written as text: defaults as NAME=value with
// NULL for no value, required and hidden as property names, code sets as PROPERTY:code text with
// commas between codes and semicolons between properties. A new row has to follow the order in
// which the class declares its properties.
struct TDeclarationCase {
    const char* className;
    const char* table;
    const char* caption;
    const char* displayFields;
    // Expected twice: in the object and in its row of REGISTERED_CLASSES.
    int version;
    // A QString, unlike its neighbours, because most rows join it from shared pieces at run time.
    QString columns;  // after UUID, before the change columns
    const char* defaults;
    const char* required;
    const char* hidden;
    const char* codeSets;
    const char* searches;
    const char* unicity;
};

// ESTADO is left out because some tables place further columns between DESCRIPCION and ESTADO,
// such as the two flags or PROVINCIA.
const QString kCodeColumns = QStringLiteral("CODIGO DM_CODE, DESCRIPCION DM_VARCHAR_0100");
// Starts with a comma, so it can only follow other columns.
const QString kFlagColumns = QStringLiteral(", APORTE DM_LOGIC, CONTRIBUCION DM_LOGIC");
// Shared by the classes with exactly this wording. TBanco has its own text, Activa and Borrada, so
// a change here does not reach it.
const char* const kActive = "ESTADO:A Activo,D Borrado";
// DESCRIPCION stands twice with different numbers; both entries are expected, in this order.
const char* const kCodeSearch = "CODIGO/0 DESCRIPCION/1 DESCRIPCION/2";

// Near-identical rows differ on purpose. TActividad requires its two flags while the other flag
// tables do not, and TModalidad starts them at F instead of T. TSindicato has ESTADO before
// NOMBRE, both in its columns and in its defaults. Link columns such as BANCO, UUID_PAIS and
// PROVINCIA appear among the columns but have no entry in the defaults.
std::vector<TDeclarationCase> Cases() {
    const QString code = kCodeColumns + QStringLiteral(", ESTADO DM_CHAR");
    // Gives CODIGO, DESCRIPCION, APORTE, CONTRIBUCION, ESTADO, in that order.
    const QString flags = kCodeColumns + kFlagColumns + QStringLiteral(", ESTADO DM_CHAR");
    return {
        {"TConceptoF931", "CONCEPTOS_F931", "Concepto F931", "DESCRIPCION", 2, code,
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TConceptoLSD", "CONCEPTOS_LSD", "Concepto LSD", "DESCRIPCION", 2, code,
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TConvenio", "CONVENIOS", "Convenio", "DESCRIPCION", 1, code, "CODIGO=NULL DESCRIPCION=NULL ESTADO=A",
         "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TVariable", "CONCEPTOS_VARIABLES", "Variable", "NOMBRE", 1,
         "NOMBRE DM_DESCRIPTION, VALOR DM_MONEY, ESTADO DM_CHAR", "NOMBRE=NULL VALOR=0 ESTADO=A", "NOMBRE VALOR",
         "ESTADO", kActive, "NOMBRE/1 NOMBRE/2", ""},
        {"TDeduccion", "DEDUCCIONES", "Deduccion", "DESCRIPCION", 6,
         kCodeColumns + ", ESTADO DM_CHAR, APLICA_TOPE DM_LOGIC, PORCENTAJE_TOPE DM_MONEY, IMPORTE_TOPE DM_MONEY, "
                        "TIPO DM_CHAR, IMPORTE DM_MONEY, TIPO_IMPORTE DM_CHAR",
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A APLICA_TOPE=F PORCENTAJE_TOPE=NULL IMPORTE_TOPE=NULL TIPO=P IMPORTE=NULL "
         "TIPO_IMPORTE=A",
         "CODIGO DESCRIPCION", "ESTADO PORCENTAJE_TOPE IMPORTE_TOPE IMPORTE",
         "ESTADO:A Activo,D Borrado;TIPO:P Particular,G General;TIPO_IMPORTE:M Mensual,A Anual", kCodeSearch, ""},
        {"TGanancias", "GANANCIAS", "Tablas del Impuesto a las Ganancias", "DESCRIPCION", 2,
         "PERIODO_ANO DM_INTEGER, DESCRIPCION DM_DESCRIPTION, ESTADO DM_CHAR",
         "PERIODO_ANO=2025 DESCRIPCION=NULL ESTADO=A", "", "PERIODO_ANO ESTADO", kActive,
         "PERIODO_ANO/0 DESCRIPCION/1 DESCRIPCION/2", ""},
        {"TGananciasEscala", "GANANCIAS_ESCALA", "Escala de Impuesto a las Ganancias Detalle",
         "GANANCIAS;DE_MAS_DE;HASTA", 1,
         "GANANCIAS DM_UUID, DE_MAS_DE DM_MONEY, HASTA DM_MONEY, FIJO DM_MONEY, PORCENTAJE DM_MONEY, "
         "SOBRE_EXCEDENTE DM_MONEY, ESTADO DM_CHAR",
         "DE_MAS_DE=0 HASTA=0 FIJO=0 PORCENTAJE=NULL SOBRE_EXCEDENTE=0 ESTADO=A", "", "ESTADO", kActive, "", ""},
        {"TBanco", "BANCOS", "Banco", "DESCRIPCION", 2, "NUMERO DM_INTEGER, DESCRIPCION DM_DESCRIPTION, ESTADO DM_CHAR",
         "NUMERO=NULL DESCRIPCION=NULL ESTADO=A", "NUMERO DESCRIPCION", "ESTADO", "ESTADO:A Activa,D Borrada",
         "NUMERO/0 DESCRIPCION/1 DESCRIPCION/2", ""},
        {"TBancoSucursal", "BANCO_SUCURSAL", "Sucursal del Banco", "NUMERO;DESCRIPCION", 2,
         "BANCO DM_UUID, NUMERO DM_INTEGER, DESCRIPCION DM_DESCRIPTION, DIRECCION DM_VARCHAR_0100, "
         "TELEFONO DM_VARCHAR_0100, ESTADO DM_CHAR",
         "NUMERO=NULL DESCRIPCION=NULL DIRECCION=NULL TELEFONO=NULL ESTADO=A", "NUMERO DESCRIPCION", "ESTADO", kActive,
         "NUMERO/0 DESCRIPCION/1 DESCRIPCION/2", ""},
        {"TBancoTipoCuenta", "BANCO_TIPO_CUENTA", "Tipo de Cuenta Bancaria", "DESCRIPCION", 2,
         "DESCRIPCION DM_DESCRIPTION, CODIGO DM_TELEFONO, ESTADO DM_CHAR", "DESCRIPCION=NULL CODIGO=NULL ESTADO=A",
         "DESCRIPCION", "ESTADO", kActive, "DESCRIPCION/1 DESCRIPCION/2", ""},
        {"TPaises", "PAISES", "Paises", "NOMBRE", 0, "CODIGO DM_CODE, NOMBRE DM_DESCRIPTION, ESTADO DM_CHAR",
         "CODIGO=NULL NOMBRE=NULL ESTADO=A", "CODIGO NOMBRE", "ESTADO", "", "CODIGO/0 NOMBRE/1 NOMBRE/2",
         "CODIGO NOMBRE"},
        {"TProvincias", "PROVINCIAS", "Provincias", "NOMBRE;UUID_PAIS", 0,
         "CODIGO DM_CODE, NOMBRE DM_DESCRIPTION, UUID_PAIS DM_UUID, ESTADO DM_CHAR", "CODIGO=NULL NOMBRE=NULL ESTADO=A",
         "CODIGO NOMBRE UUID_PAIS", "ESTADO", "", "CODIGO/0 NOMBRE/1 NOMBRE/2", "CODIGO UUID_PAIS,NOMBRE"},
        {"TCiudades", "CIUDADES", "Ciudades", "NOMBRE;UUID_PROVINCIA", 0,
         "CODIGO DM_CODE, NOMBRE DM_DESCRIPTION, UUID_PROVINCIA DM_UUID, ESTADO DM_CHAR",
         "CODIGO=NULL NOMBRE=NULL ESTADO=A", "CODIGO NOMBRE UUID_PROVINCIA", "ESTADO", "", "CODIGO/0 NOMBRE/1 NOMBRE/2",
         "CODIGO UUID_PROVINCIA,NOMBRE"},
        {"TActividad", "ACTIVIDADES", "Actividad", "DESCRIPCION", 4, flags,
         "CODIGO=NULL DESCRIPCION=NULL APORTE=T CONTRIBUCION=T ESTADO=A", "CODIGO DESCRIPCION APORTE CONTRIBUCION",
         "ESTADO", kActive, kCodeSearch, ""},
        {"TTipoEmpleador", "TIPO_EMPLEADOR", "Tipo Empleador", "DESCRIPCION", 2, code,
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TZona", "ZONAS", "Zona", "DESCRIPCION;PROVINCIA", 2, kCodeColumns + ", PROVINCIA DM_UUID, ESTADO DM_CHAR",
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION PROVINCIA", "ESTADO", kActive, kCodeSearch,
         "CODIGO PROVINCIA,DESCRIPCION"},
        {"TCalificacion", "CLASIFICACIONES", "Clasificación", "DESCRIPCION", 1, code,
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TTarea", "EMPLEADOS_TAREAS", "Tarea", "DESCRIPCION", 2, code, "CODIGO=NULL DESCRIPCION=NULL ESTADO=A",
         "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TObraSocial", "OBRAS_SOCIALES", "Obra Social", "DESCRIPCION", 1, code,
         "CODIGO=NULL DESCRIPCION=NULL ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive, kCodeSearch, ""},
        {"TModalidad", "MODALIDADES", "Modalidad", "DESCRIPCION", 4, flags,
         "CODIGO=NULL DESCRIPCION=NULL APORTE=F CONTRIBUCION=F ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive,
         kCodeSearch, ""},
        {"TSiniestrado", "SINIESTRADO", "Siniestrado", "DESCRIPCION", 4, flags,
         "CODIGO=NULL DESCRIPCION=NULL APORTE=T CONTRIBUCION=T ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive,
         kCodeSearch, ""},
        {"TCondicion", "CONDICIONES", "Condicion", "DESCRIPCION", 4, flags,
         "CODIGO=NULL DESCRIPCION=NULL APORTE=T CONTRIBUCION=T ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive,
         kCodeSearch, ""},
        {"TSituacion", "SITUACIONES", "Situacion", "DESCRIPCION", 4, flags,
         "CODIGO=NULL DESCRIPCION=NULL APORTE=T CONTRIBUCION=T ESTADO=A", "CODIGO DESCRIPCION", "ESTADO", kActive,
         kCodeSearch, ""},
        {"TSindicato", "SINDICATOS", "Sindicato", "NOMBRE", 1, "ESTADO DM_CHAR, NOMBRE DM_DESCRIPTION",
         "ESTADO=A NOMBRE=NULL", "NOMBRE", "ESTADO", kActive, "NOMBRE/1 NOMBRE/2", ""},
        {"TSector", "SECTORES", "Sector", "NOMBRE", 1,
         "NOMBRE DM_DESCRIPTION, CODIGO_CENTRO_COSTOS DM_DESCRIPTION, ESTADO DM_CHAR",
         "NOMBRE=NULL CODIGO_CENTRO_COSTOS=NULL ESTADO=A", "NOMBRE", "ESTADO", kActive, "NOMBRE/1 NOMBRE/2", ""},
    };
}

// Surrounds the test with a fixed date, set before it and taken back after it.
class ReferenceDeclarations : public TDatabaseTest {
protected:
    // TGanancias fills PERIODO_ANO from the current year, so its expected default of 2025 holds
    // only with the clock at this date.
    void SetUp() override { TClock::SetFixed(EncodeDate(2025, 6, 15)); }
    // The fixed date is set through a static call and would otherwise stay in force for later
    // tests in the same program.
    void TearDown() override { TClock::Reset(); }
};

// Goes from the class name to the object, then to its table, and last to its declarations. A
// failed EXPECT lets the remaining checks and classes run, while a failed ASSERT ends the whole
// test.
TEST_F(ReferenceDeclarations, EveryClassMakesTheTableItDeclares) {
    RunStructureCheck();
    const auto cases = Cases();
    // Guards against a row lost from the table, which would otherwise just go unchecked.
    ASSERT_EQ(cases.size(), 25u);
    for (const TDeclarationCase& c : cases) {
        SCOPED_TRACE(c.className);
        const TSystemObjectClass* cls = FindSystemObjectClass(QString::fromLatin1(c.className));
        // cls is dereferenced on the next line, so a name that is not registered has to stop here.
        ASSERT_NE(cls, nullptr);
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        // Must come before the defaults are compared, because they are read from the values of
        // this new object.
        object->InitNewObject();
        EXPECT_EQ(object->TableName, QString::fromLatin1(c.table));
        // Read as UTF-8 because a caption can hold accents, as Clasificación does; the other texts
        // are plain ASCII.
        EXPECT_EQ(object->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(object->DisplayFields, QString::fromLatin1(c.displayFields));
        EXPECT_EQ(object->ClassVersion, c.version);
        // For TVariable this gives UUID, NOMBRE, VALOR, ESTADO and then the three change columns
        // of kTail, each with its domain.
        EXPECT_EQ(ColumnsText(db, c.table), QStringLiteral("UUID DM_UUID, ") + c.columns + kTail);
        // The class name is stored in capitals, so TBanco is looked up as TBANCO. Classes of
        // version 0, such as TPaises, need a row as well and must give the text 0.
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                            QString::fromLatin1(c.className).toUpper() + QChar('\'')),
                  QString::number(c.version));
        EXPECT_EQ(DefaultsText(*object), QString::fromLatin1(c.defaults));
        EXPECT_EQ(RequiredText(*object), QString::fromLatin1(c.required));
        // Describes a new object. TDeduccion therefore lists the amount and both caps as hidden,
        // which fits its defaults TIPO=P and APLICA_TOPE=F.
        EXPECT_EQ(HiddenText(*object), QString::fromLatin1(c.hidden));
        EXPECT_EQ(CodeSetsText(*object), QString::fromLatin1(c.codeSets));
        EXPECT_EQ(SearchText(*object), QString::fromLatin1(c.searches));
        EXPECT_EQ(UnicityText(*object), QString::fromLatin1(c.unicity));
        // only the bank declares a filter; no class offers contextual actions or totals
        EXPECT_EQ(object->Filters().Count(), c.className == QLatin1String("TBanco") ? 1 : 0);
        EXPECT_EQ(object->ContextualActionCount(), 0);
        EXPECT_EQ(object->SumaryCount(), 0);
    }
}

}  // namespace
