/*
 * Puts users, password change and a permission report on the menu, and defines that report and the
 * table of distributable executables. The report has no table of its own: its properties name the
 * columns of a query that FillReport builds when the grid asks to be filled. DeclareProperties
 * sets up four links as filter parameters, FilterUuid reads the chosen values back by property
 * name, and Condition turns each into a piece of SQL. The names of the link properties therefore
 * tie the declaration, the filter and the query together.
 */
#include "Framework/Security/UsersAndPermissionsModule.h"

#include <memory>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/ChangeUserPassword.h"
#include "Framework/Security/Users.h"

namespace tarvelo {

// ======================================================================= module

TModulePermisosYUsuarios::TModulePermisosYUsuarios(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Permisos y Usuarios");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    // pictures drawn by the shell: letters on a coloured tile
    Images = {QStringLiteral("theme:apps/preferences-desktop-accessibility"),
              QStringLiteral("theme:actions/system-lock-screen")};
}

void TModulePermisosYUsuarios::RegisterActions() {
    TSystemModule::RegisterActions();
    AddMenuBrowse(QStringLiteral("Archivo"), QStringLiteral("Usuarios"), TUsuarios::StaticClass(), 0);
    AddMenuCreateNoSecurity(QStringLiteral("Archivo"), QStringLiteral("Cambiar contraseña"),
                            TsoChangeUserPassword::StaticClass(), 1);
    AddMenuBrowse(QStringLiteral("Archivo"), QStringLiteral("Reporte de Permisos Asignados"),
                  TReporteDePermisosAsignados::StaticClass(), -1);
}

// ======================================================================= permission report

namespace {

// The UUID a filter value names; empty when it names none.
QString FilterUuid(const TSystemObject& report, const QString& propertyName) {
    // The cast is needed because Filters() cannot be called on a const object; the filter is only
    // read here.
    const TSystemObjectFilter* filter = const_cast<TSystemObject&>(report).Filters().GetCurrentFilter();
    if (!filter) return QString();
    for (int i = 0; i < filter->ParamCount(); ++i) {
        const TSystemObjectFilterParam* param = filter->GetParam(i);
        for (int n = 0; n < param->PropertyCount(); ++n) {
            const auto* link = dynamic_cast<const TLinkedObjectProperty*>(param->GetProperty(n));
            // The first link with the wanted name decides, whatever its case. If it has no value
            // chosen, the result is empty, the same as for a name that is not found.
            if (link && link->Name.compare(propertyName, Qt::CaseInsensitive) == 0)
                return link->GetLinkedUuid().trimmed();
        }
    }
    return QString();
}

QString Condition(const QString& column, const QString& uuid) {
    return uuid.isEmpty() ? QString() : QStringLiteral(" and ") + column + QChar('=') + SqlQuoted(uuid) + QChar(' ');
}

}  // namespace

void TReporteDePermisosAsignados::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Reporte de Permisos Asignados");
    ClassVersion = 2;
    // The lines are results of a query, not stored records, so there is nothing to add, edit,
    // delete or open.
    CanAddItems = CanEditItems = CanDelItems = CanViewItems = CanSearchItems = false;
    // These names match the column aliases of the query in FillReport, from which each row is
    // loaded; rename them in both places.
    AddStringProperty(QStringLiteral("CODIGO"), 20);
    AddStringProperty(QStringLiteral("NOMBRE"), 100);
    AddStringProperty(QStringLiteral("PERFIL"), 100);
    AddStringProperty(QStringLiteral("TAREA"), 100);
    AddDateTimeProperty(QStringLiteral("ASIGNADO_EL"));
    AddStringProperty(QStringLiteral("ASIGNADO_POR"), 100);
    struct TParameter {
        const char* name;
        const char* caption;
        const TSystemObjectClass& cls;
    };
    // FillReport asks for these parameters by name. Users appear twice, once as the holder of the
    // permissions and once as the one who assigned them.
    const TParameter parameters[] = {{"PAR_PERSONA", "Persona", TUsuarios::StaticClass()},
                                     {"PAR_PERFIL", "Pefil", TPerfilesDeUsuarios::StaticClass()},
                                     {"PAR_TAREA", "Tarea", TTareasDePermisos::StaticClass()},
                                     {"PAR_ASIGNADO_POR", "Asignador", TUsuarios::StaticClass()}};
    std::vector<TLinkedObjectProperty*> links;
    for (const TParameter& p : parameters) {
        TLinkedObjectProperty* link = AddLinkedObjectProperty(QString::fromLatin1(p.name), p.cls);
        link->SetCaption(QString::fromLatin1(p.caption));
        // The links serve as filter parameters and are not meant as columns of the report.
        link->Visible = false;
        links.push_back(link);
    }
    // Letters and captions pair by position: 'A' is Activo and 'D' is Borrado.
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
    TSystemObjectFilter* filter = Filters().AddFilter(QStringLiteral("General"));
    const char* captions[] = {"&Persona:", "P&erfil:", "&Tarea:", "&Asignado Por:"};
    // Captions and links pair by index, so both lists must keep the same order and length; a fifth
    // link would read past the four captions.
    for (size_t i = 0; i < links.size(); ++i) filter->AddEqualParam(*links[i], QString::fromUtf8(captions[i]), true);
    // The filter just added is the last one, so its index is the count less one: 0 when it is the
    // only filter.
    Filters().Select(Filters().Count() - 1);
    Filters().WaitForFilter = true;
    OnFillGrid = [this](QObject* grid) {
        // A grid of another kind is ignored.
        if (auto* cells = dynamic_cast<IStringGrid*>(grid)) FillReport(*cells);
    };
}

int TReporteDePermisosAsignados::FillReport(IStringGrid& grid) {
    TReadScope data(nullptr, 0);
    // Without a connection the grid is left as it was.
    if (!data) return 0;
    TSystemData& d = *data;
    const QString prefix = d.Manager().GetTablePrefix(0);
    // The inner joins keep users with an active link to an active profile; the left joins keep a
    // profile without tasks, with an empty task. 'distinct' folds lines that end up equal: two
    // inactive tasks of one profile both give a null task and appear once. The assigner is found
    // through the session that last changed the user's link to the profile, and the date is that
    // of the same change.
    const QString sql =
        QStringLiteral(
            "select distinct p.codigo as codigo, p.nombre as nombre, pu.nombre as perfil, t.nombre as tarea, "
            "up.ultimo_cambio_fecha as asignado_el, pa.nombre as asignado_por, 'A' as estado, null as uuid, "
            "p.uuid as par_persona, pu.uuid as par_perfil, t.uuid as par_tarea, "
            "pa.uuid as par_asignado_por from ") +
        prefix + QStringLiteral("usuarios p ") + QStringLiteral("inner join ") + prefix +
        QStringLiteral("usuarios_perfiles up on (up.uuid_usuario=p.uuid and up.estado='A') ") +
        QStringLiteral("inner join ") + prefix +
        QStringLiteral("perfiles_de_usuarios pu on (up.uuid_perfil=pu.uuid and pu.estado='A' ") +
        Condition(QStringLiteral("pu.uuid"), FilterUuid(*this, QStringLiteral("PAR_PERFIL"))) + QStringLiteral(") ") +
        QStringLiteral("left join ") + prefix +
        QStringLiteral("perfiles_tareas pt on (pt.uuid_perfil=pu.uuid and pt.estado='A') ") +
        QStringLiteral("left join ") + prefix + QStringLiteral("tareas t on (pt.uuid_tarea=t.uuid and t.estado='A' ") +
        Condition(QStringLiteral("t.uuid"), FilterUuid(*this, QStringLiteral("PAR_TAREA"))) + QStringLiteral(") ") +
        QStringLiteral("left join ") + prefix +
        QStringLiteral("sesiones_de_usuarios s on (up.ultimo_cambio_sesion=s.uuid) ") + QStringLiteral("left join ") +
        prefix + QStringLiteral("usuarios pa on (s.usuario_uuid=pa.uuid) ") + QStringLiteral("where p.estado='A' ") +
        Condition(QStringLiteral("p.uuid"), FilterUuid(*this, QStringLiteral("PAR_PERSONA"))) +
        Condition(QStringLiteral("pa.uuid"), FilterUuid(*this, QStringLiteral("PAR_ASIGNADO_POR")));
    // The data set is opened at the index after the existing ones, so those already open in this
    // scope keep their place.
    const int n = d.DataSetCount();
    d.OpenDts(n, sql);
    // One object is reused for all the lines: each load replaces the values of the previous one,
    // so a line must be written to the grid before the next is read.
    auto row = SystemObjectFactory().Create<TReporteDePermisosAsignados>();
    int count = 0;
    for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof(); ds.Next()) {
        row->LoadFromDataSet(n, d);
        // Counted before the line is written, so the first goes to grid row 1 and row 0 stays free
        // for the headings.
        ++count;
        FillGridRow(grid, count, nullptr, nullptr, row.get());
        row->AccumulateSumaries();
    }
    d.CloseDataSet(n);
    // One row more than the lines, for the headings: 5 lines give 6 rows. An empty result still
    // gives 2, the headings and a blank row.
    grid.SetRowCount(count == 0 ? 2 : count + 1);
    return count;
}

// ======================================================================= distributable executables

void TExeVersion::DeclareProperties(TSystemObject* owner) {
    // Plain table of files with their size, version and MD5 text. The class declares no required
    // field and no unicity constraint, so it does not itself stop two rows with the same FILENAME.
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Ejecutables Distribuibles");
    TableName = QStringLiteral("EXE_VERSIONS");
    DisplayFields = QStringLiteral("FILENAME");
    ClassVersion = 3;
    AddStringProperty(QStringLiteral("FILENAME"), 50);
    AddIntegerProperty(QStringLiteral("FILESIZE"));
    AddStringProperty(QStringLiteral("FILEVERSION"), 50);
    AddStringProperty(QStringLiteral("FILEMD5"), 50);
    AddStringProperty(QStringLiteral("LINKEDTO"), 50);
    AddBooleanProperty(QStringLiteral("ONLY_SID"), TValue(false));
    // New rows start active; the state is kept as one letter and hidden, as in the report above.
    AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                          {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

}  // namespace tarvelo
