// The start-up database structure check: base structure, module hooks, framework
// version, external functions and procedures, every class's table, class hooks.
#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/SystemStructure.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Modules/ExternalFunctions.h"
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

namespace {

// A row of REGISTERED_CLASSES together with the data source it was read from, because each source
// keeps its own versions and the same class name may occur in both.
struct TRegisteredClassVersion {
    QString className;  // upper case
    int version = 0;
    quint8 dataSource = 0;
};

// Filled by one Read per data source, which appends, and then emptied entry by entry through Take.
class TStoredVersions {
public:
    void Read(TSystemDataManager& manager, quint8 source) {
        TDataScope data(nullptr, source, &manager);
        if (!data) return;
        const int n = data->DataSetCount();
        // A failed read must stop the check: with an empty list Take would answer -1 for each
        // class, and tables that exist would be treated as not yet created.
        if (!data->OpenDts(n, QStringLiteral("SELECT UPPER(CLASSNAME) CN, CURRENT_VERSION CV FROM ") +
                                  data->GetTablePrefix() + QStringLiteral("REGISTERED_CLASSES ") +
                                  QStringLiteral("ORDER BY UPPER(CLASSNAME)")))
            throw std::runtime_error("No se pudieron leer las versiones de las clases.");
        for (auto& ds = data->GetDataSet(n); !ds.Eof(); ds.Next())
            entries_.push_back({ds.FieldAsString(0).trimmed(), static_cast<int>(ds.FieldAsInteger(1)), source});
        data->CloseDataSet(n);
    }
    // Looking an entry up takes it out of the list.
    int Take(const QString& upperName, quint8 source) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->className == upperName && it->dataSource == source) {
                const int v = it->version;
                entries_.erase(it);
                return v;
            }
        }
        return -1;
    }

private:
    std::vector<TRegisteredClassVersion> entries_;
};

QString ExceptionClassName(const std::exception& e) {
    int status = 0;
    // typeid on the reference gives the thrown type, and demangling makes it readable:
    // "St13runtime_error" becomes "std::runtime_error". If that fails the raw name is used. The
    // buffer comes from malloc, hence std::free, after the text was copied.
    char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
    std::free(demangled);
    return name;
}

void DeclareExternalFunctions(TSystemDataManager& manager) {
    TDataScope data(nullptr, 0, &manager);
    const int n = data->DataSetCount();
    for (const TExternalFunction& f : ExternalFunctions()) {
        // Firebird stores unquoted names in upper case, so both sides are compared that way. Only
        // missing functions are declared, which lets this run again after an interrupted start.
        data->OpenDts(n, QStringLiteral("select count( * ) from rdb$functions where UPPER(rdb$function_name)=") +
                             SqlQuoted(f.name.toUpper()));
        const bool missing = data->FieldAsInteger(n, 0) == 0;
        data->CloseDataSet(n);
        if (missing) data->ExecDts(n, f.declaration);
    }
    data->CloseDataSet(n);
    // Declarations belong to the transaction in Firebird, so they last only once it is committed.
    data->Commit();
}

void RunClassHooks(TSystemDataManager& manager, const QStringList& classNames) {
    // Stays true when the query fails or no session was ever stored, so the daily hooks run in
    // those cases too. With a latest start of yesterday at 18:40 it is true as well; with one from
    // earlier today it becomes false.
    bool firstStartOfDay = true;
    {
        TDataScope data(nullptr, 0, &manager);
        const int n = data->DataSetCount();
        if (data->OpenDts(n, QStringLiteral("SELECT MAX(COMIENZO) FROM ") + data->GetTablePrefix() +
                                 QStringLiteral("SESIONES_DE_USUARIOS"))) {
            if (!data->FieldIsNull(n, 0)) firstStartOfDay = DateOf(data->FieldAsDateTime(n, 0)) != manager.GetToday();
        }
        data->CloseDataSet(n);
        // The daily hooks of all classes come before the first start hook, each on a temporary
        // object made for that call. An exception in one ends the whole round.
        if (firstStartOfDay) {
            for (const QString& name : classNames)
                if (const TSystemObjectClass* cls = FindSystemObjectClass(name))
                    SystemObjectFactory().CreateObject(*cls)->ClassDailyHook();
        }
    }
    for (const QString& name : classNames)
        if (const TSystemObjectClass* cls = FindSystemObjectClass(name))
            SystemObjectFactory().CreateObject(*cls)->ClassStartHook();
}

}  // namespace

// Runs the structure check in a fixed order: base structure and versions, module hooks, external
// functions and procedures, tables, module initialisation, queued statements, class hooks.
// Failures in the shared steps are logged and thrown on, while one in a single class or in the
// class hooks is only logged.
void TSystemModuleManager::CheckDatabaseStructure(bool mainSourceOnly) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) throw std::runtime_error("No hay conexión con la base de datos.");
    TStoredVersions stored;
    QStringList classes = ClassNamesToCheck();
    try {
        CreateSystemStructure(*manager);
        stored.Read(*manager, 0);
        stored.Read(*manager, 1);

        // The module's item receives its description and versions before BeforeCheckStructure, so
        // the hook can already rely on them.
        ForEachModule(
            [](TSystemModule* m) {
                DebugLog(m->Description + QStringLiteral(" (") + m->ClassName() + QChar(')'));
                m->Item()->description = m->Description;
                m->Item()->moduleVersion = m->ModuleVersion;
                m->Item()->databaseVersion = m->DatabaseVersion;
                m->BeforeCheckStructure();
            },
            false);

        // The loop over the classes runs from the end, so moving this class to the last position
        // makes it the first one treated. With 40 classes and the numbering at 12 it goes to 39.
        const int numbering = classes.indexOf(QStringLiteral("tnumeracionsistema"));
        if (numbering >= 0) classes.move(numbering, classes.size() - 1);

        const bool versionDiffers = SystemObjectFactory().CheckSystemVersion(stored.Take(QStringLiteral("SISTEMA"), 0));
        if (SystemObjectFactory().FullCheck) {
            // The results of the single statements are not tested in DeclareExternalFunctions, so
            // a grown failure count is how a failed declaration is noticed here.
            const qint64 failuresBefore = manager->FailureCount();
            DeclareExternalFunctions(*manager);
            CreateSystemProcedures(*manager);
            // the version says the functions and procedures are there: stored only once
            // they are, so a start interrupted before (or failing in) them makes them again
            if (versionDiffers) {
                if (manager->FailureCount() == failuresBefore)
                    StoreSystemVersion(*manager, SystemObjectFactory().Version);
                else
                    DebugLog(
                        QStringLiteral("No se completaron las funciones externas y los procedimientos; se intentará "
                                       "nuevamente en el próximo inicio"),
                        true);
            }
        }
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Error de actualización: ") + ExceptionClassName(e) + QStringLiteral(" - ") +
                 QString::fromUtf8(e.what()));
        throw;
    }

    // Counting down lets the position double as the number of classes still to check in the log.
    for (int position = classes.size() - 1; position >= 0; --position) {
        const QString& name = classes[position];
        // The try sits inside the loop so that an error in one class leaves the others to be
        // checked.
        try {
            DebugLog(QStringLiteral("Restan chequear estructura: ") + QString::number(position));
            if (const TSystemObjectClass* cls = FindSystemObjectClass(name)) {
                quint8 source = 0;
                {
                    // The data source is a member of the object, so one has to be created to learn
                    // it; the block destroys it before the table is touched.
                    auto templateObject = SystemObjectFactory().CreateObject(*cls);
                    source = templateObject->DataSource;
                }
                // With mainSourceOnly, classes of another source are left alone and their stored
                // versions stay in the list.
                if (source == 0 || !mainSourceOnly)
                    UpdateClassStructure(*cls, stored.Take(cls->name.toUpper(), source), manager);
            }
        } catch (const std::exception& e) {
            DebugLog(QStringLiteral("Error al actualizar ") + name + QStringLiteral(". ") +
                     QString::fromUtf8(e.what()));
        }
    }

    try {
        ForEachModule(
            [](TSystemModule* m) {
                DebugLog(QStringLiteral("Inicializando módulo ") + m->Description + QStringLiteral(" (") +
                         m->ClassName() + QChar(')'));
                m->InitializeModule();
            },
            false);
        // Indexes and other statements queued during the class loop run only now, when the tables
        // of all classes have been gone through and the modules are initialised.
        manager->RunDelayedQueries();
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Error de actualización: ") + ExceptionClassName(e) + QStringLiteral(" - ") +
                 QString::fromUtf8(e.what()));
        throw;
    }

    DebugLog(QStringLiteral("Autoiniciando clases"));
    // Class hooks are not part of the structure, so an error in them is logged and the start goes
    // on.
    try {
        RunClassHooks(*manager, ClassNamesToCheck());
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Error en autoinicio de clases: ") + QString::fromUtf8(e.what()), true);
    }
    DebugLog(QStringLiteral("Fin de autoinicio de clases"));
}

}  // namespace tarvelo
