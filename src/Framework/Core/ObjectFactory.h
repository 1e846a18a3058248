#pragma once
// The class registry and the one factory through which business objects are made.
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSystemData;

void RegisterSystemObjectClass(const TSystemObjectClass& cls);
template <class T>
void RegisterSystemObjectClass() {
    RegisterSystemObjectClass(T::StaticClass());
}
void UnregisterSystemObjectClass(const TSystemObjectClass& cls);
const TSystemObjectClass* FindSystemObjectClass(const QString& name);
const std::vector<const TSystemObjectClass*>& RegisteredSystemObjectClasses();
// Every registered class name in small letters, in registration order; only grows.
// The module manager checks these at start-up.
const QStringList& ClassNamesToCheck();

class TSystemObjectFactory {
public:
    int Version = 2;
    bool FullCheck = false;

    // A declared object of the class with a fresh UUID; loaded by `uuid` when given.
    TSystemObjectPtr CreateObject(const TSystemObjectClass& cls, TSystemObject* owner = nullptr,
                                  const QString& uuid = QString(), TSystemData* data = nullptr);
    // A declared object of the class without a UUID, for a stored row to fill: the row
    // gives its key (a run's lines are read by the tens of thousands).
    TSystemObjectPtr CreateObjectForRow(const TSystemObjectClass& cls, TSystemObject* owner = nullptr);
    template <class T>
    std::unique_ptr<T> Create(TSystemObject* owner = nullptr, const QString& uuid = QString(),
                              TSystemData* data = nullptr) {
        return std::unique_ptr<T>(static_cast<T*>(CreateObject(T::StaticClass(), owner, uuid, data).release()));
    }
    void FreeObject(TSystemObjectPtr& object) noexcept;
    // Compares the stored framework version (-1 when none) and reads CHECKCLASSES;
    // defined by the data layer. True when they differ: a full check is due, after
    // which the caller stores the version.
    bool CheckSystemVersion(int storedVersion);
};

TSystemObjectFactory& SystemObjectFactory();

}  // namespace tarvelo
