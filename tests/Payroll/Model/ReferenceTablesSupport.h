#pragma once
// What the reference-table tests share: the program's classes registered once, one
// ordinary start's structure check, and texts of declarations for table-driven cases.
#include <QString>
#include <QStringList>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/PayrollModel.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// The classes the program registers before its structure check, in its order.
inline void RegisterProgramClassesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterPayrollModelClasses();
}

// One program start's structure check on `db` (settings as written in its folder).
inline void RunStructureCheck() {
    RegisterProgramClassesOnce();
    SystemObjectFactory().Version = 8;
    SystemObjectFactory().FullCheck = false;
    TAppEnvironment::Instance().Reset();
    SystemModuleManager().CheckDatabaseStructure(false);
}

// "NAME=value" for every scalar property of a new object, NULL as "NULL".
inline QString DefaultsText(const TSystemObject& object) {
    QStringList parts;
    for (int i = 0; i < object.PropertyCount(); ++i) {
        auto* p = dynamic_cast<TBasicProperty*>(object.PropertyByIndex(i));
        if (!p) continue;
        const TValue v = p->GetValue();
        QString text = v.IsNull() ? QStringLiteral("NULL") : v.AsString();
        if (v.Type() == TValueType::Boolean) text = v.AsBoolean() ? QStringLiteral("T") : QStringLiteral("F");
        parts << p->Name + QChar('=') + text;
    }
    return parts.join(QChar(' '));
}

// The names of the properties whose flag is set.
inline QString RequiredText(const TSystemObject& object) {
    QStringList names;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (object.PropertyByIndex(i)->Required) names << object.PropertyByIndex(i)->Name;
    return names.join(QChar(' '));
}

inline QString HiddenText(const TSystemObject& object) {
    QStringList names;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (!object.PropertyByIndex(i)->Visible) names << object.PropertyByIndex(i)->Name;
    return names.join(QChar(' '));
}

// "NAME:CODE caption,CODE caption" for every code property.
inline QString CodeSetsText(const TSystemObject& object) {
    QStringList sets;
    for (int i = 0; i < object.PropertyCount(); ++i) {
        auto* p = dynamic_cast<TStringCodeProperty*>(object.PropertyByIndex(i));
        if (!p) continue;
        QStringList items;
        for (int k = 0; k < p->ItemCount(); ++k) items << QString(p->CodeAt(k)) + QChar(' ') + p->CaptionAt(k);
        sets << p->Name + QChar(':') + items.join(QChar(','));
    }
    return sets.join(QChar(';'));
}

// "NAME/mode" in declaration order.
inline QString SearchText(const TSystemObject& object) {
    QStringList items;
    for (int i = 0; i < object.SearchPropertyCount(); ++i)
        items << object.SearchPropertyByIndex(i)->propertyName + QChar('/') +
                     QString::number(object.SearchPropertyByIndex(i)->mode);
    return items.join(QChar(' '));
}

inline QString UnicityText(const TSystemObject& object) {
    QStringList items;
    for (const auto& c : object.UnicityConstraints()) items << c.propertyNames.join(QChar(','));
    return items.join(QChar(' '));
}

// The table's columns in order with their domains, as the catalogue holds them.
inline QString ColumnsText(TTestDatabase& db, const QString& table) {
    const QStringList rows = db.Column(
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) || ' ' || TRIM(RF.RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS RF "
                       "WHERE RF.RDB$RELATION_NAME='") +
        table + QStringLiteral("' ORDER BY RF.RDB$FIELD_POSITION"));
    return rows.join(QStringLiteral(", "));
}

}  // namespace tarvelo::test
