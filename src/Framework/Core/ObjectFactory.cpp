/*
 * Keeps the list of business object classes and makes objects of them. A class is registered by
 * address and found by name; the factory constructs the object, calls Create on it and only then
 * loads it. Storage is reached through one replaceable pointer, which starts at a store that does
 * nothing, so ObjectStore() has something to return before a real store is set.
 */
#include "Framework/Core/ObjectFactory.h"

#include "Framework/Core/ObjectStore.h"

namespace tarvelo {

namespace {
std::vector<const TSystemObjectClass*>& Registry() {
    static std::vector<const TSystemObjectClass*> registry;
    return registry;
}
QStringList& NamesToCheck() {
    static QStringList names;
    return names;
}

// Stands in until a store is set: loads, saves and deletes report failure, while Validate accepts
// the object and no version check comes due.
class TNullObjectStore : public IObjectStore {
public:
    bool LoadObject(TSystemObject&, const QString&, TSystemData*) override { return false; }
    bool SaveObject(TSystemObject&, TSystemData*) override { return false; }
    bool DeleteObject(TSystemObject&, TSystemData*) override { return false; }
    bool Validate(TSystemObject&) override { return true; }
    bool LoadBinary(TBinaryProperty&, TSystemData*, QByteArray&) override { return false; }
    void AssignNextNumber(TAutoIncrementalProperty&, TSystemData*) override {}
    std::vector<TStringCodeItem> ReadSetItems(TSetProperty&) override { return {}; }
    QString ReadSetCaption(const TSetProperty&, QChar) override { return QString(); }
    bool CheckSystemVersion(int) override { return false; }
    void LoadFromDataSet(TSystemObject&, int, TSystemData&, const QString&) override {}
    void FillGridRow(TSystemObject&, IStringGrid&, int, const QStringList*, const QStringList*,
                     TSystemObject&) override {}
    void AccumulateSumaries(TSystemObject&) override {}
};
TNullObjectStore g_nullStore;
IObjectStore* g_store = &g_nullStore;
}  // namespace

IObjectStore& ObjectStore() { return *g_store; }
// The store is not owned and must outlive its use here; null puts the do-nothing store back.
void SetObjectStore(IObjectStore* store) { g_store = store ? store : &g_nullStore; }

// Keeps the address of cls, so the class description must outlive its registration. Duplicates are
// not filtered out: each call adds an entry.
void RegisterSystemObjectClass(const TSystemObjectClass& cls) {
    Registry().push_back(&cls);
    NamesToCheck() << cls.name.toLower();
}

// Removes the first entry with this address; the name stays in the list of names to check.
void UnregisterSystemObjectClass(const TSystemObjectClass& cls) {
    auto& r = Registry();
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (*it == &cls) {
            r.erase(it);
            return;
        }
    }
}

// Case is ignored and the earliest registration wins; null when no class has the name.
const TSystemObjectClass* FindSystemObjectClass(const QString& name) {
    for (const TSystemObjectClass* c : Registry())
        if (c->name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

const std::vector<const TSystemObjectClass*>& RegisteredSystemObjectClasses() { return Registry(); }

const QStringList& ClassNamesToCheck() { return NamesToCheck(); }

TSystemObjectPtr TSystemObjectFactory::CreateObject(const TSystemObjectClass& cls, TSystemObject* owner,
                                                    const QString& uuid, TSystemData* data) {
    // Held by the smart pointer from the start, so an exception in Create or LoadObject does not
    // leak the object.
    TSystemObjectPtr object(cls.construct());
    object->Create(owner);
    if (!uuid.isEmpty()) object->LoadObject(uuid, data);
    return object;
}

TSystemObjectPtr TSystemObjectFactory::CreateObjectForRow(const TSystemObjectClass& cls, TSystemObject* owner) {
    TSystemObjectPtr object(cls.construct());
    object->Create(owner, false);
    return object;
}

void TSystemObjectFactory::FreeObject(TSystemObjectPtr& object) noexcept {
    try {
        object.reset();
    } catch (...) {
    }
}

bool TSystemObjectFactory::CheckSystemVersion(int storedVersion) {
    return ObjectStore().CheckSystemVersion(storedVersion);
}

// One instance for the whole program, so Version and FullCheck are shared by its callers.
TSystemObjectFactory& SystemObjectFactory() {
    static TSystemObjectFactory factory;
    return factory;
}

}  // namespace tarvelo
