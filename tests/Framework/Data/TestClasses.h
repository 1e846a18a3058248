/*
 * Declares small business classes whose properties, table names and versions give the data-layer
 * tests something to build and upgrade. DeclareProperties describes the class to the framework,
 * and the upgrade hooks leave a trace the tests can read. Static members choose what is declared
 * and collect those traces; they are shared by all objects of a class and keep their values
 * between tests. A test therefore sets or resets them before it starts an upgrade.
 */
#pragma once
// Business classes declared for the data-layer tests.
#include <QStringList>
#include <vector>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo::test {

// One property of every stored scalar and binary kind, plus a calculated one.
class TPrueba : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPrueba, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Prueba");
        TableName = QStringLiteral("PRUEBAS");
        DisplayFields = QStringLiteral("NOMBRE");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("CODIGO"), 10);
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddStringProperty(QStringLiteral("EMAIL"), 100);
        // A size of 200 lies above 150, so this column gets the 2000 character domain.
        AddStringProperty(QStringLiteral("DESCRIPCION"), 200);
        AddIntegerProperty(QStringLiteral("CANTIDAD"));
        AddDoubleProperty(QStringLiteral("IMPORTE"), 3);
        AddBooleanProperty(QStringLiteral("ACTIVO"));
        AddDateProperty(QStringLiteral("FECHA"));
        AddDateTimeProperty(QStringLiteral("MOMENTO"));
        AddMemoProperty(QStringLiteral("NOTAS"));
        AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("AB"),
                              {QStringLiteral("Alta"), QStringLiteral("Baja")});
        AddTimeProperty(QStringLiteral("HORA"));
        AddImageProperty(QStringLiteral("FOTO"));
        AddBinaryProperty(QStringLiteral("ARCHIVO"));
        AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
        // Has a name of its own but no column in the generated table.
        AddCalculatedProperty(QStringLiteral("ETIQUETA"), QStringLiteral("NOMBRE"), 1, 0);
        AddIntegerProperty(QStringLiteral("AVANCE"), 0, true);
        AddDoubleProperty(QStringLiteral("SALDO"), 0, 0, true);
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
        // Hiding the property does not affect storage: the generated table still has an ESTADO
        // column.
        PropertyByName(QStringLiteral("ESTADO"))->Visible = false;
    }
    void AfterSave(TSystemData*) override { ++afterSave; }
    void AfterCommit() override {
        TSystemObject::AfterCommit();
        ++afterCommit;
    }
    void AfterSoftDelete() override { ++afterSoftDelete; }
    // The flag is handed back through the reference, so a test can set handleSave to have the
    // object declare its own save as done.
    void CustomSave(bool& handled, TSystemData*) override { handled = handleSave; }

    TBasicProperty* P(const char* name) const { return BasicProperty(QString::fromLatin1(name)); }
    int afterSave = 0, afterCommit = 0, afterSoftDelete = 0;
    bool handleSave = false;
};

// A class whose declaration grows between versions (gVersion picks it).
class TEvolutiva : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEvolutiva, TSystemObject)
public:
    static inline int gVersion = 1;
    // One entry per hook call, in call order, holding the version that was stored before the
    // upgrade.
    static inline std::vector<int> structureHooks, dataHooks;
    static inline bool failInHook = false;
    static inline QStringList rowsSeenInHook;  // REGISTERED_CLASSES while the structure hook runs

    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Evolutiva");
        TableName = QStringLiteral("EVOLUTIVAS");
        ClassVersion = gVersion;
        // Tests for exactly 2, so version 3 asks for 50 characters again and offers a narrower
        // declaration than the column already has.
        AddStringProperty(QStringLiteral("CODIGO"), gVersion == 2 ? 100 : 50);
        AddStringProperty(QStringLiteral("NOMBRE"), gVersion >= 2 ? 200 : 50);
        // The same name changes its kind between versions, which makes the upgrade convert a text
        // column that may hold data.
        if (gVersion >= 2)
            AddMemoProperty(QStringLiteral("OBSERVACION"));
        else
            AddStringProperty(QStringLiteral("OBSERVACION"), 50);
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
        // These properties are new in version 2. Their defaults differ by type, so an upgrade of a
        // table with rows shows how each one is filled.
        if (gVersion >= 2) {
            AddDoubleProperty(QStringLiteral("PRECIO"), 0, 0);
            AddStringProperty(QStringLiteral("CATEGORIA"), 10, TValue("GENERAL"));
            AddMemoProperty(QStringLiteral("COMENTARIO"), TValue("sin relleno"));
            AddBooleanProperty(QStringLiteral("ACTIVO"), TValue(false));
            AddDateProperty(QStringLiteral("ALTA"), false, EncodeDate(2024, 1, 31));
            AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 100);
            // Declared ahead of the older index on NOMBRE, so its place in the declaration differs
            // from the number it gets in an upgraded table.
            AddIndex(QStringLiteral("CODIGO"), true);
        }
        AddIndex(QStringLiteral("NOMBRE"), true);
    }
    void UpgradeStructure(int stored) override;  // in the test that uses it
    void UpgradeData(int stored) override { dataHooks.push_back(stored); }
};

// Generated names are cut to the identifier limit.
class TNombreLargo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TNombreLargo, TSystemObject)
public:
    // At 28 characters the name still fits behind "PK_" within 31, but has to be cut to make room
    // for the trigger's suffix.
    static inline QString gTable = QStringLiteral("TABLA_DE_NOMBRE_MUY_LARGO_28");
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Nombre largo");
        TableName = gTable;
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("DATO"), 50);
    }
};

// A class that declares no table (a process).
class TProceso : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TProceso, TSystemObject)
public:
    static inline int hooks = 0;
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Proceso");
        // No table name is set, yet the version is 3, so the class still has something to record.
        ClassVersion = 3;
    }
    // Both hooks raise the same counter and ignore the version they receive.
    void UpgradeStructure(int) override { ++hooks; }
    void UpgradeData(int) override { ++hooks; }
};

}  // namespace tarvelo::test
