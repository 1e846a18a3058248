/*
 * Turns one declarative row per code table into the class values, properties, searches and seeded
 * records the framework works with. MakeRows builds the rows once, in the order of the ids;
 * CodeTableRows and CodeTableClass then hand out references to the shared rows and to the class
 * values made from them. DeclareProperties walks a row's columns in order, and the getters find a
 * property again by its column's position in that same list. UpgradeData compares the stored
 * version with the row's bounds to decide what to seed or register. A new table needs its id and
 * its row at the same position.
 */
#include "Payroll/Model/CodeTables.h"

#include <array>
#include <iterator>
#include <utility>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Modules/TareasDePermisos.h"

namespace tarvelo {

namespace {

using CodeCol = TCodeColumnKind;
using CodeCtl = TCodeControlKind;

// CODIGO (text 10) and DESCRIPCION (text 100), both required, as most tables begin.
std::vector<TCodeColumn> CodeAndDescription() {
    // The other column lists append to this one, so in those tables the code is column 0 and the
    // description column 1.
    return {{"CODIGO", CodeCol::Text, 10, true}, {"DESCRIPCION", CodeCol::Text, 100, true}};
}

// Those, the agency's two contribution flags with one default for both, and ESTADO.
std::vector<TCodeColumn> CodeDescriptionAndFlags(bool flagDefault, bool required) {
    // The result has five columns: the pair at 0 and 1, APORTE at 2, CONTRIBUCION at 3 and ESTADO
    // at 4. Inserting one elsewhere shifts the property indexes of the tables that use this list.
    std::vector<TCodeColumn> columns = CodeAndDescription();
    columns.push_back({"APORTE", CodeCol::Flag, 0, required, flagDefault});
    columns.push_back({"CONTRIBUCION", CodeCol::Flag, 0, required, flagDefault});
    // Size, required and default stay at the struct's initial values here, as DeclareProperties
    // reads none of them for an ESTADO column.
    columns.push_back({"ESTADO", CodeCol::Estado});
    return columns;
}

// Those and ESTADO.
std::vector<TCodeColumn> CodeAndDescriptionColumns() {
    std::vector<TCodeColumn> columns = CodeAndDescription();
    columns.push_back({"ESTADO", CodeCol::Estado});
    return columns;
}

// A frame of the code and the description, as most tables show them.
TCodeFrame CodeFrame(const QString& name, int width, int height, const QString& code = QStringLiteral("&Código:"),
                     const QString& text = QStringLiteral("&Descripción:")) {
    // The second edit starts 27 pixels below the first (8 + 27 = 35) and ends at 35 + 21 = 56,
    // which the frame heights of 64 to 68 leave room for. The ampersand in a caption marks its
    // shortcut key, so a frame's captions should not share a letter.
    return {name,
            width,
            height,
            {{CodeCtl::String, "CODIGO", QRect(3, 8, 221, 21), code},
             {CodeCtl::String, "DESCRIPCION", QRect(3, 35, 441, 21), text}}};
}

// The same with the two flags below.
TCodeFrame FlagFrame(const QString& name, const QString& aporte, const QString& contribucion, QSize contribucionSize,
                     const QString& code = QStringLiteral("&Código:"),
                     const QString& text = QStringLiteral("&Descripción:")) {
    // The flags continue below the description at 62 and 85. With the tallest second box, 19
    // pixels, the last control ends at 104, inside the fixed height of 119. The size of the second
    // box is a parameter because the tables differ: 118 by 17, 118 by 19 or 221 by 19.
    TCodeFrame frame = CodeFrame(name, 454, 119, code, text);
    frame.controls.push_back({CodeCtl::Boolean, "APORTE", QRect(3, 62, 118, 17), aporte});
    frame.controls.push_back({CodeCtl::Boolean, "CONTRIBUCION", QRect(QPoint(3, 85), contribucionSize), contribucion});
    return frame;
}

// The geography tables' frames: plain edits, then their labels.
TCodeControl PlainControl(const QString& property, QRect geometry, const QString& label, QPoint labelAt,
                          const QString& caption, CodeCtl kind = CodeCtl::PlainEdit) {
    // The parameters come in another order than the struct's members: the caption is the last text
    // passed but goes before the label's name and place. The -1 fills labelWidth, which only bound
    // controls use.
    return {kind, property, geometry, caption, -1, label, labelAt};
}

// A table of a code and its description (the flags among them when `columns` has them),
// searched by the code and then by the description.
TCodeTableRow CodeRow(TCodeTableId id, const QString& className, const QString& caption, const QString& table,
                      int version, std::vector<TCodeColumn> columns, TCodeFrame frame) {
    // Members not named here keep their initial values: no unicity constraints, no seeds and no
    // task. MakeRows adds the seeds and the task afterwards for the tables that have them. The
    // designators must follow the order in which TCodeTableRow declares its members, or this does
    // not compile.
    return {.id = id,
            .className = className,
            .caption = caption,
            .table = table,
            .displayFields = "DESCRIPCION",
            .version = version,
            .columns = std::move(columns),
            .codeSearch = "CODIGO",
            .textSearch = "DESCRIPCION",
            .frame = std::move(frame)};
}

// An edit to these rows reaches a database only if its stored version is below the table's
// seedBelow; one already past that bound does not run the seeding again. Codes are text, so "00"
// and "0" would be two different codes. Codes and texts have to fit the 10 and 100 characters that
// CodeAndDescription declares.
const TSeededCode kActividades[] = {
    {"00", "Zona de Desastre. Decreto 1386/01 excepto actividad agropecuaria", true, true},
    {"1", "Producción Primaria excepto actividad agropecuaria", true, true},
    {"2", "Producción de bienes sin comercialización", true, true},
    {"3", "Construcción de inmuebles", true, true},
    {"4", "Turismo", true, true},
    {"5", "Investigación  Científica y Tecnológica", true, true},
    {"6", "Administración  Publica. CON OBRA SOCIAL 23660", true, true},
    {"7", "Enseñanza Privada L.13047 no comprendidos en el D 137/05", true, true},
    {"8", "Servicio Doméstico", true, true},
};

// "N°" carries the degree sign, "Nº" the masculine ordinal, as the agency writes them.
const TSeededCode kCondiciones[] = {
    {"0", "Jubilado Decreto N° 894/01 y/o Dec 2288/02", false, false},
    {"1", "SERVICIOS COMUNES Mayor de 18 años", true, true},
    {"2", "Jubilado", false, false},
    {"3", "Menor", true, true},
    {"5", "SERVICIOS DIFERENCIADOS Mayor de 18 años", true, true},
    {"6", "Pre- jubilables Sin relacion de dependencia -Sin servicios reales", true, true},
    {"9", "Jubilado Decreto N° 206/00 y/o Decreto Nº 894/01.", true, true},
    {"10", "Pensión (NO SIPA)", true, true},
    {"11", "Pensión no Contributiva (NO SIPA)", true, true},
    {"12", "Art. 8º Ley Nº 27426", true, true},
    {"13", "Servicios Diferenciados no alcanzados por el Dto. 633/2018", true, true},
};

// Runs once, as the initializer of the static in CodeTableRows. It must not call CodeTableRows,
// CodeTableRow or CodeTableClass, since entering that initialization again is undefined behaviour.
// This is why a link column names its target by id: the class value is looked up later, in
// DeclareProperties.
std::vector<TCodeTableRow> MakeRows() {
    // A row's place must equal its id, so ctPaises, the fifth enumerator, is at index 4. Members
    // left out keep their initial values: the geography rows have version 0, and TBancoTipoCuenta,
    // TSindicato and TSector have no code search. The order of the columns matters too, because it
    // becomes the order of the properties.
    std::vector<TCodeTableRow> rows = {
        CodeRow(ctConceptoF931, "TConceptoF931", "Concepto F931", "CONCEPTOS_F931", 2, CodeAndDescriptionColumns(),
                CodeFrame("ConceptoF931", 454, 65)),
        CodeRow(ctConceptoLSD, "TConceptoLSD", "Concepto LSD", "CONCEPTOS_LSD", 2, CodeAndDescriptionColumns(),
                CodeFrame("ConceptoLSD", 454, 65)),
        CodeRow(ctConvenio, "TConvenio", "Convenio", "CONVENIOS", 1, CodeAndDescriptionColumns(),
                CodeFrame("Convenio", 453, 64)),
        {.id = ctBancoTipoCuenta,
         .className = "TBancoTipoCuenta",
         .caption = "Tipo de Cuenta Bancaria",
         .table = "BANCO_TIPO_CUENTA",
         .displayFields = "DESCRIPCION",
         .version = 2,
         .columns = {{"DESCRIPCION", CodeCol::Text, 50, true},
                     {"CODIGO", CodeCol::Text, 20},
                     {"ESTADO", CodeCol::Estado}},
         .textSearch = "DESCRIPCION",
         .frame = {"BancoTipoCuenta",
                   436,
                   67,
                   {{CodeCtl::String, "DESCRIPCION", QRect(16, 8, 400, 21), "&Descripción:"},
                    {CodeCtl::String, "CODIGO", QRect(16, 35, 221, 21), "&Código:"}}}},
        {.id = ctPaises,
         .className = "TPaises",
         .caption = "Paises",
         .table = "PAISES",
         .displayFields = "NOMBRE",
         .columns = {{"CODIGO", CodeCol::Text, 10, true},
                     {"NOMBRE", CodeCol::Text, 50, true},
                     {"ESTADO", CodeCol::PlainEstado}},
         .codeSearch = "CODIGO",
         .textSearch = "NOMBRE",
         .unicity = {{QStringLiteral("CODIGO")}, {QStringLiteral("NOMBRE")}},
         .frame = {QString(),
                   390,
                   73,
                   {PlainControl("CODIGO", QRect(69, 16, 121, 19), "lblCodigo", QPoint(20, 19), "&Código:"),
                    PlainControl("NOMBRE", QRect(69, 40, 300, 19), "lblNombre", QPoint(16, 43), "&Nombre:")}}},
        {.id = ctProvincias,
         .className = "TProvincias",
         .caption = "Provincias",
         .table = "PROVINCIAS",
         .displayFields = "NOMBRE;UUID_PAIS",
         .columns = {{"CODIGO", CodeCol::Text, 10, true},
                     {"NOMBRE", CodeCol::Text, 50, true},
                     {"UUID_PAIS", CodeCol::Link, 0, true, false, ctPaises, "PAIS"},
                     {"ESTADO", CodeCol::PlainEstado}},
         .codeSearch = "CODIGO",
         .textSearch = "NOMBRE",
         // a province name is unique within its country
         .unicity = {{QStringLiteral("CODIGO")}, {QStringLiteral("UUID_PAIS"), QStringLiteral("NOMBRE")}},
         .frame = {QString(),
                   374,
                   83,
                   {PlainControl("UUID_PAIS", QRect(61, 8, 300, 19), "lblPais", QPoint(23, 11),
                                 "&País:", CodeCtl::PlainLookup),
                    PlainControl("CODIGO", QRect(61, 32, 121, 19), "lblCodigo", QPoint(12, 35), "&Código:"),
                    PlainControl("NOMBRE", QRect(61, 56, 300, 19), "lblNombre", QPoint(8, 59), "&Nombre:")}}},
        {.id = ctCiudades,
         .className = "TCiudades",
         .caption = "Ciudades",
         .table = "CIUDADES",
         .displayFields = "NOMBRE;UUID_PROVINCIA",
         .columns = {{"CODIGO", CodeCol::Text, 10, true},
                     {"NOMBRE", CodeCol::Text, 50, true},
                     {"UUID_PROVINCIA", CodeCol::Link, 0, true, false, ctProvincias, "PROVINCIA"},
                     {"ESTADO", CodeCol::PlainEstado}},
         .codeSearch = "CODIGO",
         .textSearch = "NOMBRE",
         // a city name is unique within its province
         .unicity = {{QStringLiteral("CODIGO")}, {QStringLiteral("UUID_PROVINCIA"), QStringLiteral("NOMBRE")}},
         .frame = {QString(),
                   374,
                   83,
                   {PlainControl("UUID_PROVINCIA", QRect(61, 8, 300, 19), "lblProvincia", QPoint(8, 11),
                                 "&Provincia:", CodeCtl::PlainLookup),
                    PlainControl("CODIGO", QRect(61, 32, 121, 19), "lblCodigo", QPoint(12, 35), "&Código:"),
                    PlainControl("NOMBRE", QRect(61, 56, 300, 19), "lblNombre", QPoint(8, 59), "&Nombre:")}}},
        CodeRow(ctActividad, "TActividad", "Actividad", "ACTIVIDADES", 4, CodeDescriptionAndFlags(true, true),
                FlagFrame("Actividad", "Aporte:", "Contribución:", QSize(118, 17))),
        CodeRow(ctTipoEmpleador, "TTipoEmpleador", "Tipo Empleador", "TIPO_EMPLEADOR", 2, CodeAndDescriptionColumns(),
                CodeFrame("TipoEmpleador", 454, 65)),
        {.id = ctZona,
         .className = "TZona",
         .caption = "Zona",
         .table = "ZONAS",
         .displayFields = "DESCRIPCION;PROVINCIA",
         .version = 2,
         .columns = {{"CODIGO", CodeCol::Text, 10, true},
                     {"DESCRIPCION", CodeCol::Text, 100, true},
                     {"PROVINCIA", CodeCol::Link, 0, true, false, ctProvincias},
                     {"ESTADO", CodeCol::Estado}},
         .codeSearch = "CODIGO",
         .textSearch = "DESCRIPCION",
         .unicity = {{QStringLiteral("CODIGO")}, {QStringLiteral("PROVINCIA"), QStringLiteral("DESCRIPCION")}},
         .frame = {"Zona",
                   454,
                   98,
                   {{CodeCtl::LinkedObject, "PROVINCIA", QRect(0, 5, 300, 21), "Provincia:", 100},
                    {CodeCtl::String, "CODIGO", QRect(0, 32, 221, 21), "Código:", 100},
                    {CodeCtl::String, "DESCRIPCION", QRect(0, 59, 441, 21), "Descripción:", 100}}}},
        CodeRow(ctCalificacion, "TCalificacion", "Clasificación", "CLASIFICACIONES", 1, CodeAndDescriptionColumns(),
                CodeFrame("Calificacion", 456, 68)),
        CodeRow(ctTarea, "TTarea", "Tarea", "EMPLEADOS_TAREAS", 2, CodeAndDescriptionColumns(),
                CodeFrame("Tarea", 451, 64)),
        CodeRow(ctObraSocial, "TObraSocial", "Obra Social", "OBRAS_SOCIALES", 1, CodeAndDescriptionColumns(),
                CodeFrame("ObraSocial", 454, 65)),
        CodeRow(ctModalidad, "TModalidad", "Modalidad", "MODALIDADES", 4, CodeDescriptionAndFlags(false, false),
                FlagFrame("Modalidad", "&Aporte:", "&Contribución:", QSize(118, 19))),
        CodeRow(ctSiniestrado, "TSiniestrado", "Siniestrado", "SINIESTRADO", 4, CodeDescriptionAndFlags(true, false),
                FlagFrame("Siniestrado", "&Aporte:", "&Contribución:", QSize(118, 17))),
        CodeRow(ctCondicion, "TCondicion", "Condicion", "CONDICIONES", 4, CodeDescriptionAndFlags(true, false),
                FlagFrame("Condicion", "Aporte:", "Contribución:", QSize(221, 19), "Código:", "Descripción:")),
        CodeRow(ctSituacion, "TSituacion", "Situacion", "SITUACIONES", 4, CodeDescriptionAndFlags(true, false),
                FlagFrame("Situacion", "&Aporte:", "&Contribución:", QSize(118, 17))),
        {.id = ctSindicato,
         .className = "TSindicato",
         .caption = "Sindicato",
         .table = "SINDICATOS",
         .displayFields = "NOMBRE",
         .version = 1,
         // ESTADO comes first in this table
         .columns = {{"ESTADO", CodeCol::Estado}, {"NOMBRE", CodeCol::Text, 50, true}},
         .textSearch = "NOMBRE",
         .frame = {"Sindicato", 435, 51, {{CodeCtl::String, "NOMBRE", QRect(10, 16, 400, 21), "&Nombre:"}}}},
        {.id = ctSector,
         .className = "TSector",
         .caption = "Sector",
         .table = "SECTORES",
         .displayFields = "NOMBRE",
         .version = 1,
         .columns = {{"NOMBRE", CodeCol::Text, 50, true},
                     {"CODIGO_CENTRO_COSTOS", CodeCol::Text, 50},
                     {"ESTADO", CodeCol::Estado}},
         .textSearch = "NOMBRE",
         .frame = {"Sector",
                   428,
                   77,
                   {{CodeCtl::String, "NOMBRE", QRect(24, 16, 385, 21), "&Nombre:"},
                    {CodeCtl::String, "CODIGO_CENTRO_COSTOS", QRect(24, 43, 385, 21), "&Centro de Costos:"}}}},
    };
    // Everything that looks a row up indexes the vector by id, so a row out of place would give
    // one table the columns of another. If the rows of ctPaises (4) and ctProvincias (5) were
    // swapped, index 4 would hold id 5 and qFatal would end the program naming TProvincias. The
    // check comes before the assignments below because they index by id as well.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id != TCodeTableId(i)) qFatal("code table %s out of its place", qPrintable(rows[i].className));
    // the rows seeded below version 2; the activities' permission task below version 3
    rows[ctActividad].seedBelow = 2;
    // The bound stays at 2 although the table's version is 4: a database at version 2 or 3 already
    // has its rows and must not be seeded again.
    rows[ctActividad].seeds.assign(std::begin(kActividades), std::end(kActividades));
    // In member order: the version bound, orden, clave, identificador and nombre. A database at
    // version 2 gets this task but no seeds; one at version 1 gets both.
    rows[ctActividad].task = {3, 10001, "ACTIVIDADES", 10001, "Actividad"};
    rows[ctCondicion].seedBelow = 2;
    rows[ctCondicion].seeds.assign(std::begin(kCondiciones), std::end(kCondiciones));
    return rows;
}

// The index has to be a compile-time constant because it selects the type TCodeTableOf<Id>, which
// a run-time loop could not do. The pack expands to one class value per id, in id order, so the
// array can be indexed by id like the rows.
template <size_t... I>
std::array<TSystemObjectClass, kCodeTableCount> MakeClasses(std::index_sequence<I...>) {
    return {TSystemObjectClass{CodeTableRows()[I].className,
                               []() -> TSystemObject* { return new TCodeTableOf<TCodeTableId(I)>(); },
                               &TSystemObject::StaticClass()}...};
}

}  // namespace

// The static is built on the first call, so the rows can be used while other files' statics are
// still being initialized. The reference stays valid until the program's statics are destroyed,
// which lets callers keep references into a row.
const std::vector<TCodeTableRow>& CodeTableRows() {
    static const std::vector<TCodeTableRow> rows = MakeRows();
    return rows;
}

// There is no range check: the id must be below kCodeTableCount. That value is also the initial
// target of a column that is not a link, so a target may be looked up only for link columns.
const TCodeTableRow& CodeTableRow(TCodeTableId id) { return CodeTableRows()[id]; }

// Calls for the same id return the same object, so GetClass on an instance and StaticClass on its
// type give one address.
const TSystemObjectClass& CodeTableClass(TCodeTableId id) {
    // Building the classes calls CodeTableRows, so the rows are complete first and, statics being
    // destroyed in reverse order, they also outlive the classes.
    static const std::array<TSystemObjectClass, kCodeTableCount> classes =
        MakeClasses(std::make_index_sequence<kCodeTableCount>());
    return classes[id];
}

// Both ends are included: ctPaises to ctCiudades registers ids 4, 5 and 6, and a first id above
// the last registers nothing. The last id may be ctSector at most, because kCodeTableCount would
// index past the array.
void RegisterCodeTableClasses(TCodeTableId first, TCodeTableId last) {
    for (int id = first; id <= last; ++id) RegisterSystemObjectClass(CodeTableClass(TCodeTableId(id)));
}

// Adds one property per column in the row's order, which Column relies on to turn a column's
// position into a property index. Do not add a property between the columns or ahead of them. The
// searches and constraints follow because they refer to the columns by name.
void TCodeTable::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    const TCodeTableRow& row = Row();
    Caption = row.caption;
    TableName = row.table;
    DisplayFields = row.displayFields;
    ClassVersion = row.version;
    for (const TCodeColumn& c : row.columns) {
        switch (c.kind) {
            case CodeCol::Text: {
                TBasicProperty* p = AddStringProperty(c.name, c.size);
                // Called just for required columns, so an optional one keeps the state the
                // property was created with. The flag case below passes the value either way.
                if (c.required) p->SetRequired(true);
                break;
            }
            // The default and the requirement are independent: TActividad has true and required,
            // TCondicion true and optional, TModalidad false and optional.
            case CodeCol::Flag: AddBooleanProperty(c.name, TValue(c.flagDefault))->SetRequired(c.required); break;
            case CodeCol::Link: {
                // Passes the target's class value, not an object of it. A city refers to a
                // province this way and a province to a country.
                TLinkedObjectProperty* p = AddLinkedObjectProperty(c.name, CodeTableClass(c.target));
                if (c.required) p->SetRequired(true);
                // The test is for a null string, which is what a column that names no caption has.
                // PROVINCIA in TZona keeps the property's own caption, while UUID_PAIS is shown as
                // PAIS.
                if (!c.caption.isNull()) p->SetCaption(c.caption);
                break;
            }
            case CodeCol::Estado: AddEstadoProperty(*this); break;
            case CodeCol::PlainEstado: AddPlainEstadoProperty(*this); break;
        }
    }
    AddCodeSearches(*this, row.codeSearch, row.textSearch);
    // Each list is a constraint of its own over all its names together. For provinces CODIGO must
    // be unique by itself, while NOMBRE may repeat under another UUID_PAIS. Tables built by
    // CodeRow have no lists, so nothing is added here for them.
    for (const QStringList& names : row.unicity) AddUnicityConstraint(names);
}

// The two steps are decided separately. For TActividad a stored version of -1, 0 or 1 runs both, 2
// registers the task alone, and 3 or more runs neither.
void TCodeTable::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // -1 (no version yet) and 0 are both below every bound
    const TCodeTableRow& row = Row();
    // The test for empty seeds is needed besides the version: a table without seeds has a bound of
    // 0, and a stored version of -1 is below that too.
    if (!row.seeds.empty() && storedVersion < row.seedBelow) SeedCodeRows(GetClass(), row.seeds);
    // The same holds here: a row without a task has a bound of 0, which -1 would pass, so the
    // empty clave is what rules it out.
    if (!row.task.clave.isEmpty() && storedVersion < row.task.below)
        RegistrarTareaDePermiso(row.task.orden, row.task.clave, row.task.identificador, row.task.nombre);
}

// Finds the column's position in the row and takes the property at that index, so it needs
// DeclareProperties to have run. The comparison is case sensitive. Looking up by name lets the
// tables order their columns freely: ESTADO is at 0 in TSindicato but at 2 in TConvenio.
TSystemProperty* TCodeTable::Column(const char* name) const {
    const std::vector<TCodeColumn>& columns = Row().columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == QLatin1String(name)) return PropertyByIndex(int(i));
    return nullptr;
}

// A dynamic_cast of a null pointer gives null, so in these getters a missing column and a property
// of another type both end as nullptr. Callers must check unless they know the table.
TBasicProperty* TCodeTable::GetCodigo() const { return dynamic_cast<TBasicProperty*>(Column("CODIGO")); }
TBasicProperty* TCodeTable::GetDescripcion() const { return dynamic_cast<TBasicProperty*>(Column("DESCRIPCION")); }
TBasicProperty* TCodeTable::GetAporte() const { return dynamic_cast<TBasicProperty*>(Column("APORTE")); }
TBasicProperty* TCodeTable::GetContribucion() const { return dynamic_cast<TBasicProperty*>(Column("CONTRIBUCION")); }
TBasicProperty* TCodeTable::GetNombre() const { return dynamic_cast<TBasicProperty*>(Column("NOMBRE")); }
// Only TSector declares this column.
TBasicProperty* TCodeTable::GetCodigoCentroCostos() const {
    return dynamic_cast<TBasicProperty*>(Column("CODIGO_CENTRO_COSTOS"));
}
// Answers for TZona alone. The link of a city is named UUID_PROVINCIA, so for TCiudades this
// returns nullptr.
TLinkedObjectProperty* TCodeTable::GetProvincia() const {
    return dynamic_cast<TLinkedObjectProperty*>(Column("PROVINCIA"));
}
TStringCodeProperty* TCodeTable::GetEstado() const { return dynamic_cast<TStringCodeProperty*>(Column("ESTADO")); }

// A table without a NOMBRE column gives a null string instead of failing.
QString TCodeTable::GetNombreAsString() const {
    const TBasicProperty* nombre = GetNombre();
    return nombre ? nombre->GetAsString() : QString();
}

}  // namespace tarvelo
