#pragma once
// Declaration and seeding helpers shared by the payroll model's classes.
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSystemData;
class TSystemDataManager;

// The property at a declaration index, as the kind the class declared there.
template <class P = TBasicProperty>
P* DeclaredProperty(const TSystemObject& object, int index) {
    return static_cast<P*>(object.PropertyByIndex(index));
}

// ESTADO as most classes declare it: 'A' and 'D' with their captions, 'A' by
// default, not a column of list grids.
TStringCodeProperty* AddEstadoProperty(TSystemObject& object, const QString& activeCaption = QStringLiteral("Activo"),
                                       const QString& deletedCaption = QStringLiteral("Borrado"));
// ESTADO as plain one-character text "A" (no code set), not a column of list grids.
TBasicProperty* AddPlainEstadoProperty(TSystemObject& object);
// CODIGO (text 10) and DESCRIPCION (text 100), both required.
void AddCodeAndDescription(TSystemObject& object);
// Quick search by `code` exact (when given), then `text` by prefix, then containing it.
void AddCodeSearches(TSystemObject& object, const QString& code, const QString& text);

// The rows the program seeds into one class's table, inside `data`'s open
// transaction. Each row is an upsert keyed by a fixed UUID: the row keyed `key` is
// loaded (a new object when absent), its UUID set to the key, `fill` sets its values
// and it is saved (insert when new, otherwise update; ESTADO and lists stay as they
// were). The keys the table holds are read once, so a missing row is not asked for.
class TSeededRows {
public:
    TSeededRows(const TSystemObjectClass& cls, TSystemData& data);
    // False when the save failed.
    bool Save(const QString& key, const std::function<void(TSystemObject&)>& fill);

private:
    const TSystemObjectClass& cls_;
    TSystemData& data_;
    QSet<QString> stored_;
};

// Runs `seed` in one transaction of its own, committed after the last row: a failing
// row rolls back every row of it. False when any row or the commit failed. On the
// program's data manager unless another is given.
bool SeedInOneTransaction(const std::function<bool(TSystemData&)>& seed, TSystemDataManager* manager = nullptr);

// One seeded row of an agency code table: its code (also its key), its text (UTF-8
// here, ISO 8859-1 in the database) and the two contribution flags.
struct TSeededCode {
    const char* codigo;
    const char* descripcion;
    bool aporte;
    bool contribucion;
};
// Seeds the rows in their order, all in one transaction. False when any failed.
bool SeedCodeRows(const TSystemObjectClass& cls, const std::vector<TSeededCode>& rows);

// A number typed through a digit mask (a CUIT or CUIL, "00-00000000-0"): an editor
// with no digit typed leaves only the mask's literals ("--"); the property then holds
// no value, so the required check sees it. Installs the property's change handler.
void ClearWhenNoDigit(TBasicProperty& property);

}  // namespace tarvelo
