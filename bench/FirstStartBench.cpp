// The first structure check on an empty database with the reference tables of the
// payroll model (their seeds included), against the same check over as many
// generated classes of like size that seed nothing, in the same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/PayrollModel.h"
#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

// A class with the stored columns and searches of a model class, and nothing else:
// no references to follow, no lists, no hooks.
class TGemela : public TSystemObject {
public:
    // Both pointers are borrowed, so the class objects they point to have to outlive the instance.
    // cls is the twin's own registry entry, and model is the class whose layout it copies.
    TGemela(const TSystemObjectClass* cls, const TSystemObjectClass* model) : cls_(cls), model_(model) {}
    const TSystemObjectClass& GetClass() const override { return *cls_; }
    // The layout is read from a throwaway instance of the model class at run time, so a column or
    // search added to the model reaches its twin without an edit here. A property of a kind the
    // switch doesn't list gets no column.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        TSystemObjectPtr model(model_->construct());
        model->Create(nullptr);
        Caption = model->Caption + QStringLiteral(" (gemela)");
        // The prefix gives the twin a table name of its own: a model table X becomes G_X.
        TableName = QStringLiteral("G_") + model->TableName;
        ClassVersion = model->ClassVersion;
        for (int i = 0; i < model->PropertyCount(); ++i) {
            TSystemProperty* p = model->PropertyByIndex(i);
            switch (p->Kind) {
                case pkInteger: AddIntegerProperty(p->Name); break;
                case pkString: AddStringProperty(p->Name, static_cast<TBasicProperty*>(p)->Size()); break;
                case pkDouble: AddDoubleProperty(p->Name, 0); break;
                case pkBoolean: AddBooleanProperty(p->Name, TValue(true)); break;
                // Every coded column gets the same two codes, whatever codes the model declares.
                // The letters pair with the captions by position, A with Activo and D with
                // Borrado, and A is the default.
                case pkStringCode:
                    AddStringCodeProperty(p->Name, QStringLiteral("AD"),
                                          {QStringLiteral("Activo"), QStringLiteral("Borrado")},
                                          TValue(QStringLiteral("A")));
                    break;
                case pkLinkedObject: AddStringProperty(p->Name, 22); break;  // a UUID column
                default: break;                                              // lists have no column
            }
        }
        // Searches name their properties, so they are added once the loop above has declared the
        // columns.
        for (int i = 0; i < model->SearchPropertyCount(); ++i)
            AddSearchProperty(model->SearchPropertyByIndex(i)->propertyName, model->SearchPropertyByIndex(i)->mode);
    }

private:
    const TSystemObjectClass* cls_;
    const TSystemObjectClass* model_;
};

// Borrowed pointers to the registered payroll classes under test, in registration order.
std::vector<const TSystemObjectClass*> g_model;
// Owns the twin classes. The registry and the construct lambdas hold raw pointers to them, so they
// have to stay alive as long as a twin can be registered or built.
std::vector<std::unique_ptr<TSystemObjectClass>> g_twins;

void WriteSettings(const QString& folder) {
    QFile f(folder + QStringLiteral("/tarvelo.INI"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("DEBUGGING=F\nSQLDEBUGGING=F\nCHECKCLASSES=F\n");
    TAppEnvironment::Instance().Reset();
}

// Only one set of classes is registered at a time; the check skips names it cannot find.
void Activate(const std::vector<const TSystemObjectClass*>& on, const std::vector<const TSystemObjectClass*>& off) {
    // Unregistering comes first, so the two sets never overlap in the registry, not even within
    // this call.
    for (const TSystemObjectClass* cls : off) UnregisterSystemObjectClass(*cls);
    for (const TSystemObjectClass* cls : on) RegisterSystemObjectClass(*cls);
}

// One first start on a new, empty database; seconds. `tables` gets how many tables it made.
double FirstStart(const QString& folder, int round, const char* tag, int& tables) {
    // Tag and round make one file per call, such as gemelas_0.fdb and modelo_0.fdb, so no check
    // finds tables left by an earlier one.
    const QString path = folder + QStringLiteral("/%1_%2.fdb").arg(QLatin1String(tag)).arg(round);
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    // The attachment is needed only to create the file. It is detached at once, and the manager
    // then opens its own connection.
    TFbAttachment::CreateDatabase(params, false)->Detach();
    TSystemDataManager manager;
    manager.DatabasePath = path;
    // A negative time marks the failure. It survives the std::min in main, since no real time is
    // lower, and the test after the loop catches it.
    if (!manager.Connect(true)) return -1;
    SystemObjectFactory().FullCheck = false;
    QElapsedTimer t;
    // The timer covers the structure check alone; creating the file, connecting and counting the
    // tables stay outside it.
    t.start();
    SystemModuleManager().CheckDatabaseStructure(false);
    const double seconds = t.nsecsElapsed() / 1e9;
    TDataScope d(nullptr, 0, &manager);
    // The flag filter leaves out the system's own relations. The count serves to prove that both
    // sets made equally many tables.
    d->OpenDts(0, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0"));
    tables = static_cast<int>(d->FieldAsInteger(0, 0));
    d->CloseDataSet(0);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int rounds = smoke ? 1 : 3;
    QTemporaryDir dir;
    // Nothing is created at this path; it only places the program in the temporary folder, where
    // WriteSettings then puts the INI file.
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath(QStringLiteral("tarvelo")));
    WriteSettings(dir.path());
    SystemObjectFactory().Version = 8;

    // These two are registered before the index below is taken, so Activate never removes them and
    // they take part in both checks.
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    const size_t before = RegisteredSystemObjectClasses().size();
    RegisterPayrollModelClasses();
    // the reference tables only; the model's other classes stay out of both checks
    const QStringList references = {
        "TConceptoF931", "TConceptoLSD",     "TConvenio",  "TVariable",      "TDeduccion",
        "TGanancias",    "TGananciasEscala", "TBanco",     "TBancoSucursal", "TBancoTipoCuenta",
        "TPaises",       "TProvincias",      "TCiudades",  "TActividad",     "TTipoEmpleador",
        "TZona",         "TCalificacion",    "TTarea",     "TObraSocial",    "TModalidad",
        "TSiniestrado",  "TCondicion",       "TSituacion", "TSindicato",     "TSector"};
    std::vector<const TSystemObjectClass*> others;
    // The loop only sorts pointers into two lists. Unregistering waits until it ends, because that
    // changes the registry being walked by index.
    for (size_t i = before; i < RegisteredSystemObjectClasses().size(); ++i) {
        const TSystemObjectClass* cls = RegisteredSystemObjectClasses()[i];
        (references.contains(cls->name) ? g_model : others).push_back(cls);
    }
    Activate({}, others);
    std::vector<const TSystemObjectClass*> twins;
    for (const TSystemObjectClass* model : g_model) {
        auto cls = std::make_unique<TSystemObjectClass>();
        cls->name = model->name + QStringLiteral("Gemela");
        cls->parent = &TSystemObject::StaticClass();
        // The lambda captures the raw pointer because cls is moved into g_twins. The object stays
        // at the same heap address when the vector grows.
        const TSystemObjectClass* raw = cls.get();
        cls->construct = [raw, model] { return new TGemela(raw, model); };
        twins.push_back(raw);
        g_twins.push_back(std::move(cls));
    }
    // The loop below expects neither set to be registered when a round begins.
    Activate({}, g_model);

    // Starts above any real time, so the first round always replaces it.
    double bestModel = 1e9, bestTwins = 1e9;
    int modelTables = 0, twinTables = 0;
    for (int r = 0; r < rounds; ++r) {
        Activate(twins, {});
        bestTwins = std::min(bestTwins, FirstStart(dir.path(), r, "gemelas", twinTables));
        Activate(g_model, twins);
        bestModel = std::min(bestModel, FirstStart(dir.path(), r, "modelo", modelTables));
        // Leaves both sets unregistered, as the next round's first Activate call assumes.
        Activate({}, g_model);
    }
    // Unequal table counts would make the times incomparable. The 25 is the length of the list of
    // names above, so a class renamed in the model fails here instead of silently shrinking the
    // set.
    if (bestModel < 0 || bestTwins < 0 || modelTables != twinTables || g_model.size() != 25) {
        std::fprintf(stderr, "fallo: tablas %d y %d\n", modelTables, twinTables);
        return 1;
    }
    std::printf("classes: %d\n", static_cast<int>(g_model.size()));
    std::printf("tables made: %d\n", modelTables);
    std::printf("first start with seeds seconds: %.3f\n", bestModel);
    std::printf("first start of generated classes seconds: %.3f\n", bestTwins);
    // The share that the seeds and the model's own hooks add: 3.0 s against 2.0 s prints 1.50.
    std::printf("first start vs generated classes ratio: %.2f\n", bestModel / bestTwins);
    return 0;
}
