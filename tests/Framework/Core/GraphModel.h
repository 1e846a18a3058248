/*
 * Builds a small graph of business classes and the helpers to create and inspect them. Each class
 * runs the base declaration first, then sets its caption, table and display fields and adds its
 * properties. TgPersona ties the graph together: it reaches TgCiudad, TgBanco, TgFamiliar and
 * TgDeduccion through different kinds of property, and TgFamiliar points back to it and holds
 * TgDocumento items. Tests obtain objects through Make, which registers the classes before it asks
 * the factory, and then reach a property with its concrete type through Prop.
 */
#pragma once
// Business classes for the object-graph tests: a person (owner) with a reference, a
// bag, an image, an embedded list of family members (each with its own embedded list
// of documents) and a linked list of deductions.
#include <QStringList>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo::test {

// Adds the same hidden status property to each class that calls it. The code letters and the
// captions run in the same order, A for Activo and D for Borrado, and a new object starts with A.
inline void DeclareEstado(TSystemObject* o) {
    o->AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                             {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

class TgCiudad : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgCiudad, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Ciudad");
        TableName = QStringLiteral("G_CIUDADES");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddIntegerProperty(QStringLiteral("CODIGO"));
        DeclareEstado(this);
        // The search properties refer by name to properties declared above: the number must match
        // exactly, while a name matches from its beginning.
        AddSearchProperty(QStringLiteral("CODIGO"), smExact);
        AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    }
};

class TgBanco : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgBanco, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Banco");
        TableName = QStringLiteral("G_BANCOS");
        // Two display fields are joined with a semicolon in one string, not passed as a list.
        DisplayFields = QStringLiteral("DENOMINACION;SIGLA");
        AddStringProperty(QStringLiteral("DENOMINACION"), 100);
        AddStringProperty(QStringLiteral("SIGLA"), 10);
        DeclareEstado(this);
    }
};

class TgDocumento : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgDocumento, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Documento");
        TableName = QStringLiteral("G_DOCUMENTOS");
        DisplayFields = QStringLiteral("NUMERO");
        // Holds the key of the family member that owns the document. The name must equal the link
        // field that TgFamiliar gives to its DOCUMENTOS list, and 22 is the length of a generated
        // UUID.
        AddStringProperty(QStringLiteral("FAMILIAR"), 22);
        AddStringProperty(QStringLiteral("NUMERO"), 20);
        AddIntegerProperty(QStringLiteral("ORDEN"));
        DeclareEstado(this);
    }
};

class TgPersona;

class TgFamiliar : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgFamiliar, TSystemObject)
public:
    // Only declared here, because the body names TgPersona::StaticClass() and so needs that class
    // complete, while TgPersona's own inline body needs this one.
    void DeclareProperties(TSystemObject* owner) override;
};

class TgDeduccion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgDeduccion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Deducción");
        TableName = QStringLiteral("G_DEDUCCIONES");
        DisplayFields = QStringLiteral("DESCRIPCION");
        AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
        AddDoubleProperty(QStringLiteral("IMPORTE"), 3);
        DeclareEstado(this);
    }
};

class TgPersona : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgPersona, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Persona");
        TableName = QStringLiteral("G_PERSONAS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        AddDoubleProperty(QStringLiteral("SUELDO"), 3);
        AddBooleanProperty(QStringLiteral("ACTIVO"), TValue(true));
        AddDateProperty(QStringLiteral("FECHA_INGRESO"));
        AddDateTimeProperty(QStringLiteral("ULTIMO_ACCESO"));
        AddMemoProperty(QStringLiteral("NOTAS"));
        AddTimeProperty(QStringLiteral("HORA_ENTRADA"));
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TgCiudad::StaticClass());
        // Selector for the REFERENCIA bag: its value, C or B, decides which class the bag's UUID
        // refers to.
        AddStringCodeProperty(QStringLiteral("TIPO_REF"), QStringLiteral("CB"),
                              {QStringLiteral("Ciudad"), QStringLiteral("Banco")});
        // The two lists are parallel: C at index 0 goes with TgCiudad and B at index 1 with
        // TgBanco. A code added to TIPO_REF needs an entry in both, or the bag finds no class for
        // it.
        AddLinkedObjectBagProperty(QStringLiteral("REFERENCIA"), QStringLiteral("TIPO_REF"),
                                   {QStringLiteral("C"), QStringLiteral("B")},
                                   {&TgCiudad::StaticClass(), &TgBanco::StaticClass()});
        AddImageProperty(QStringLiteral("FOTO"));
        // PERSONA is the property of TgFamiliar that refers back to this object, so renaming it
        // there means renaming it here.
        AddEmbededListProperty(QStringLiteral("FAMILIARES"), QStringLiteral("PERSONA"), TgFamiliar::StaticClass());
        // Unlike the embedded list, the link lives in a table of its own with one field for each
        // side, so TgDeduccion carries no reference to a person.
        AddLinkedListProperty(QStringLiteral("DEDUCCIONES"), QStringLiteral("G_PERSONAS_DEDUCCIONES"),
                              QStringLiteral("PERSONA"), QStringLiteral("DEDUCCION"), TgDeduccion::StaticClass());
        // The expression walks through the CIUDAD reference to the city's NOMBRE, so its text
        // depends on the target that this person's own CIUDAD holds.
        AddCalculatedProperty(QStringLiteral("CIUDAD_NOMBRE"), QStringLiteral("CIUDAD.NOMBRE"), 1, 0);
        DeclareEstado(this);
        AddSearchProperty(QStringLiteral("LEGAJO"), smExact);
        AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    }
};

// Defined outside the class, so it must say inline itself; otherwise two sources that include this
// header would both define it.
inline void TgFamiliar::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Familiar");
    TableName = QStringLiteral("G_FAMILIARES");
    DisplayFields = QStringLiteral("NOMBRE");
    AddLinkedObjectProperty(QStringLiteral("PERSONA"), TgPersona::StaticClass());
    AddStringProperty(QStringLiteral("NOMBRE"), 50);
    // The list tests rely on this property for numbering: items added to FAMILIARES get 1, 2, 3
    // here without the list being told a name.
    AddIntegerProperty(QStringLiteral("ORDEN"));
    AddEmbededListProperty(QStringLiteral("DOCUMENTOS"), QStringLiteral("FAMILIAR"), TgDocumento::StaticClass());
    DeclareEstado(this);
}

// Two references to the same class.
class TgViaje : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgViaje, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Viaje");
        TableName = QStringLiteral("G_VIAJES");
        DisplayFields = QStringLiteral("ORIGEN;DESTINO");
        // Both references have the same target class, so only the property name tells them apart.
        AddLinkedObjectProperty(QStringLiteral("ORIGEN"), TgCiudad::StaticClass());
        AddLinkedObjectProperty(QStringLiteral("DESTINO"), TgCiudad::StaticClass());
        AddDateProperty(QStringLiteral("FECHA"));
        AddDoubleProperty(QStringLiteral("KM"), 0);
        DeclareEstado(this);
    }
};

// Names and dates to search in; no search property of its own (tests add them).
class TgNombre : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgNombre, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Nombre");
        TableName = QStringLiteral("G_NOMBRES");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddDateTimeProperty(QStringLiteral("FECHA"));
        DeclareEstado(this);
    }
};

// An embedded object (no declaration operation offers it: added by hand).
class TgSucursal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TgSucursal, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Sucursal");
        TableName = QStringLiteral("G_SUCURSALES");
        DisplayFields = QStringLiteral("NOMBRE;DOMICILIO");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        // Name and target class are filled in before AddProperty, because the move hands the
        // property over and leaves this pointer null.
        auto domicilio = std::make_unique<TEmbededObjectProperty>(this);
        domicilio->Name = QStringLiteral("DOMICILIO");
        domicilio->TargetClass = &TgCiudad::StaticClass();
        AddProperty(std::move(domicilio));
        DeclareEstado(this);
    }
};

// Registers the classes once per test program.
inline void RegisterGraphModel() {
    // A static local is initialised on the first call only, so Make can call this each time at no
    // cost. The lambda exists to run the registrations inside that initialisation, and the cast to
    // void keeps the unused flag from raising a warning.
    static const bool done = [] {
        RegisterSystemObjectClass<TgCiudad>();
        RegisterSystemObjectClass<TgBanco>();
        RegisterSystemObjectClass<TgDocumento>();
        RegisterSystemObjectClass<TgFamiliar>();
        RegisterSystemObjectClass<TgDeduccion>();
        RegisterSystemObjectClass<TgPersona>();
        RegisterSystemObjectClass<TgViaje>();
        RegisterSystemObjectClass<TgNombre>();
        RegisterSystemObjectClass<TgSucursal>();
        return true;
    }();
    (void)done;
}

// Creates an object without an owner; the caller holds it through the unique_ptr. Without an
// argument a null string goes to the factory as the UUID.
template <class T>
std::unique_ptr<T> Make(const QString& uuid = QString()) {
    RegisterGraphModel();
    auto o = SystemObjectFactory().Create<T>(nullptr, uuid);
    return o;
}

// Finds a property by name and casts it to P. The result is null when the property is of another
// type, so P must fit what DeclareProperties added. The pointer is borrowed and must not outlive
// the object.
template <class P>
P* Prop(TSystemObject& o, const char* name) {
    return dynamic_cast<P*>(o.PropertyByName(QString::fromLatin1(name)));
}

}  // namespace tarvelo::test
