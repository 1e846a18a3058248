/*
 * Supplies edit-frame tests with classes whose tables are built from their own declarations, a
 * shell with scripted lookups, and a fixture that joins the two. SetUp registers the classes with
 * the factory, updates the table of each one and checks that the shell recorded no error; Insert
 * then fills the tables through ordinary object saves. A test steers the objects through static
 * members, frameMaker and browseCondition, which all objects of a class share. Those statics
 * outlive the test, so TearDown has to reset them.
 */
#pragma once
// Business classes for the edit-frame tests: a person with a city reference, a bag,
// an embedded list of family members and a linked list of deductions; and a class
// with one property of every bound kind. Frames are made by the test through
// frameMaker, so each test builds the controls it looks at.
#include <QWidget>
#include <functional>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/TableGeneration.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// A frame that builds itself with the test's maker (none: no frame).
template <class Self>
struct TFramed {
    // Being a member of a template on Self, the maker exists once per framed class: setting
    // TbCiudad::frameMaker leaves TbPersona::frameMaker empty. It is static, so it serves objects
    // the framework creates itself, which the test never gets to touch beforehand.
    static inline std::function<QWidget*(TSystemObject*)> frameMaker;
};

inline void DeclareBindingEstado(TSystemObject* o) {
    // Codes and captions pair by position: 'A' is Activo and 'D' is Borrado, with 'A' as the
    // default. A new code needs its letter and its caption at the same place in both lists.
    o->AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                             {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")))
        ->Visible = false;
}

class TbCiudad : public TSystemObject, public TFramed<TbCiudad> {
    TARVELO_SYSTEM_OBJECT(TbCiudad, TSystemObject)
public:
    // As in the other classes here, the base declaration runs first and this class then adds its
    // captions, table and properties.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Ciudad");
        TableName = QStringLiteral("B_CIUDADES");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
        AddIntegerProperty(QStringLiteral("CODIGO"));
        DeclareBindingEstado(this);
        AddSearchProperty(QStringLiteral("CODIGO"), smExact);
        AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
        // The static is read while the properties are being declared, so a test has to set it
        // before the object is created; a later change does not reach an object already declared.
        BrowseCondition = browseCondition;
    }
    // Without a maker the object answers null, meaning it has no frame. With one, the maker
    // receives this object, so the frame can bind to the properties it will show.
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    static inline QString browseCondition;
};

// Leaves out TFramed, so it has no maker and keeps the inherited CreateDefaultFrame. It serves as
// the second possible class of the REFERENCIA bag in TbPersona.
class TbBanco : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbBanco, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Banco");
        TableName = QStringLiteral("B_BANCOS");
        DisplayFields = QStringLiteral("DENOMINACION");
        AddStringProperty(QStringLiteral("DENOMINACION"), 100);
        DeclareBindingEstado(this);
        AddSearchProperty(QStringLiteral("DENOMINACION"), smStartsWith);
    }
};

// TbPersona and TbFamiliar name each other's StaticClass(), so neither can be written completely
// before the other.
class TbPersona;

class TbFamiliar : public TSystemObject, public TFramed<TbFamiliar> {
    TARVELO_SYSTEM_OBJECT(TbFamiliar, TSystemObject)
public:
    // Only declared here: the body calls TbPersona::StaticClass(), which needs the complete class,
    // and so it follows TbPersona below.
    void DeclareProperties(TSystemObject* owner) override;
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    // Counts its calls per object, so a test can tell whether, and how often, the framework
    // prepared a given new item.
    void PrepareNewItem() override { ++prepared; }
    int prepared = 0;
};

// Holds no reference to a person. The tie is kept in the link table that TbPersona names for
// DEDUCCIONES.
class TbDeduccion : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbDeduccion, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Deducción");
        TableName = QStringLiteral("B_DEDUCCIONES");
        DisplayFields = QStringLiteral("DESCRIPCION");
        AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
        AddDoubleProperty(QStringLiteral("IMPORTE"), 0);
        DeclareBindingEstado(this);
    }
};

class TbPersona : public TSystemObject, public TFramed<TbPersona> {
    TARVELO_SYSTEM_OBJECT(TbPersona, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Persona");
        TableName = QStringLiteral("B_PERSONAS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        // This code decides which class REFERENCIA points to. It starts as 'C', so a new person's
        // reference is to a city until the code changes to 'B'.
        AddStringCodeProperty(QStringLiteral("TIPO_REF"), QStringLiteral("CB"),
                              {QStringLiteral("Ciudad"), QStringLiteral("Banco")}, TValue(QStringLiteral("C")));
        // The two lists run in parallel: 'C' goes with TbCiudad and 'B' with TbBanco. The letters
        // have to be the ones TIPO_REF allows, and the property name has to be exactly TIPO_REF.
        AddLinkedObjectBagProperty(QStringLiteral("REFERENCIA"), QStringLiteral("TIPO_REF"),
                                   {QStringLiteral("C"), QStringLiteral("B")},
                                   {&TbCiudad::StaticClass(), &TbBanco::StaticClass()});
        // PERSONA is the property of TbFamiliar that leads back to its owner; renaming it there
        // means renaming it here too.
        AddEmbededListProperty(QStringLiteral("FAMILIARES"), QStringLiteral("PERSONA"), TbFamiliar::StaticClass());
        // Unlike the embedded list, this one goes through a table of its own,
        // B_PERSONAS_DEDUCCIONES, whose PERSONA and DEDUCCION columns name the two ends of a link.
        AddLinkedListProperty(QStringLiteral("DEDUCCIONES"), QStringLiteral("B_PERSONAS_DEDUCCIONES"),
                              QStringLiteral("PERSONA"), QStringLiteral("DEDUCCION"), TbDeduccion::StaticClass());
        DeclareBindingEstado(this);
        AddSearchProperty(QStringLiteral("LEGAJO"), smExact);
        AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    }
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    // These accessors look the property up by name and cast it to its kind. The cast gives null if
    // the property is declared as another kind, so a change of kind above has to be followed here.
    TLinkedObjectProperty* Ciudad() {
        return dynamic_cast<TLinkedObjectProperty*>(PropertyByName(QStringLiteral("CIUDAD")));
    }
    TLinkedObjectBagProperty* Referencia() {
        return dynamic_cast<TLinkedObjectBagProperty*>(PropertyByName(QStringLiteral("REFERENCIA")));
    }
    TEmbededListProperty* Familiares() {
        return dynamic_cast<TEmbededListProperty*>(PropertyByName(QStringLiteral("FAMILIARES")));
    }
    TLinkedListProperty* Deducciones() {
        return dynamic_cast<TLinkedListProperty*>(PropertyByName(QStringLiteral("DEDUCCIONES")));
    }
};

// TbPersona is complete from here on, so its StaticClass() can be called. The definition is marked
// inline because several test sources may include this header.
inline void TbFamiliar::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Familiar");
    TableName = QStringLiteral("B_FAMILIARES");
    DisplayFields = QStringLiteral("NOMBRE");
    AddLinkedObjectProperty(QStringLiteral("PERSONA"), TbPersona::StaticClass());
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    AddStringCodeProperty(QStringLiteral("PARENTESCO"), QStringLiteral("HCO"),
                          {QStringLiteral("Hijo"), QStringLiteral("Cónyuge"), QStringLiteral("Otro")},
                          TValue(QStringLiteral("H")));
    AddDoubleProperty(QStringLiteral("CUOTA"), 0);
    AddIntegerProperty(QStringLiteral("ORDEN"));
    DeclareBindingEstado(this);
}

// A profile whose tasks are an embedded list of items that each refer to a deduction
// (standing for a task): an embedded check list.
class TbTareaPerfil : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbTareaPerfil, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Tarea del perfil");
        TableName = QStringLiteral("B_PERFILES_TAREAS");
        DisplayFields = QStringLiteral("TAREA");
        // The tie to the profile is a plain string here, whereas TbFamiliar uses a linked object
        // for PERSONA. TAREAS in TbPerfil refers to it by this name.
        AddStringProperty(QStringLiteral("PERFIL"), 22);
        // The item carries no caption of its own: DisplayFields points at this reference, so what
        // is shown for an item comes from the deduction.
        AddLinkedObjectProperty(QStringLiteral("TAREA"), TbDeduccion::StaticClass());
        AddIntegerProperty(QStringLiteral("ORDEN"));
        DeclareBindingEstado(this);
    }
};

class TbPerfil : public TSystemObject, public TFramed<TbPerfil> {
    TARVELO_SYSTEM_OBJECT(TbPerfil, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Perfil");
        TableName = QStringLiteral("B_PERFILES");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        AddEmbededListProperty(QStringLiteral("TAREAS"), QStringLiteral("PERFIL"), TbTareaPerfil::StaticClass());
        DeclareBindingEstado(this);
    }
    QObject* CreateDefaultFrame() override { return frameMaker ? frameMaker(this) : nullptr; }
    TEmbededListProperty* Tareas() {
        return dynamic_cast<TEmbededListProperty*>(PropertyByName(QStringLiteral("TAREAS")));
    }
};

inline void RegisterBindingModel() {
    // The initialiser of a local static runs once per process, so SetUp can call this before each
    // test and the classes are still registered a single time. A new model class has to be added
    // here and to the table list in SetUp.
    static const bool done = [] {
        RegisterSystemObjectClass<TbCiudad>();
        RegisterSystemObjectClass<TbBanco>();
        RegisterSystemObjectClass<TbFamiliar>();
        RegisterSystemObjectClass<TbDeduccion>();
        RegisterSystemObjectClass<TbPersona>();
        RegisterSystemObjectClass<TbTareaPerfil>();
        RegisterSystemObjectClass<TbPerfil>();
        return true;
    }();
    (void)done;
}

// A recording shell whose lookup window is played by the test: each call is
// recorded, and the answer chooses a UUID (loaded into the template) or cancels.
class TLookupShell : public TRecordingShell {
public:
    struct TCall {
        QString className;
        QString condition;
        QString text;
        QString browseCondition;
    };
    // Plays the operator: a non-empty UUID from answer is loaded into the caller's template and
    // the result of that load is returned; an empty one returns false and leaves the template as
    // it was.
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                const QString& caption) override {
        (void)caption;
        // Recorded before the answer is asked for, so cancelled lookups are counted as well.
        // BrowseCondition is taken from the template as it stands at the call.
        calls.push_back({templateObject->ClassName(), condition, searchText, templateObject->BrowseCondition});
        const QString uuid = answer ? answer(*templateObject) : QString();
        if (uuid.isEmpty()) return false;
        return templateObject->LoadObject(uuid);
    }
    std::vector<TCall> calls;
    std::function<QString(TSystemObject&)> answer;  // empty: the operator cancels
};

// A fresh database holding the tables of the classes above.
class TBindingDatabaseTest : public ::testing::Test {
protected:
    // Declared before db, so it is constructed first and destroyed last, and stays alive for the
    // whole life of the database.
    TLookupShell shell;
    TTestDatabase db;

    void SetUp() override {
        // Comes first because Insert creates its objects through the factory, which has to know
        // the classes by then.
        RegisterBindingModel();
        db.Manager().SessionUuid = QStringLiteral("SESION-DE-PRUEBA-00001");
        for (const TSystemObjectClass* cls :
             {&TbCiudad::StaticClass(), &TbBanco::StaticClass(), &TbFamiliar::StaticClass(),
              &TbDeduccion::StaticClass(), &TbPersona::StaticClass(), &TbTareaPerfil::StaticClass(),
              &TbPerfil::StaticClass()})
            UpdateClassStructure(*cls, -1, &db.Manager());
        // Runs what the manager has put off before the errors are checked, so a failure in a
        // delayed query shows up here as well.
        db.Manager().RunDelayedQueries();
        // A fatal failure in SetUp makes googletest skip the test body, so a broken table is
        // reported here and not as a puzzling failure later.
        ASSERT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(QChar('\n')).toStdString();
    }
    // The makers are usually lambdas that may refer to locals of the finished test. Left in place
    // they would be called by the next test, and a leftover browse condition would filter its
    // lookups.
    void TearDown() override {
        TbCiudad::browseCondition.clear();
        TbCiudad::frameMaker = nullptr;
        TbFamiliar::frameMaker = nullptr;
        TbPersona::frameMaker = nullptr;
        TbPerfil::frameMaker = nullptr;
    }

    // Saves a new object of class T with the given UUID and values.
    template <class T>
    QString Insert(const QString& uuid, std::initializer_list<std::pair<const char*, TValue>> values) {
        auto o = SystemObjectFactory().Create<T>();
        o->InitNewObject();
        // Set after InitNewObject, so the fixed UUID replaces whatever the new object was given
        // and tests can refer to rows by known keys.
        o->Uuid = uuid;
        for (const auto& [name, value] : values) o->BasicProperty(QString::fromLatin1(name))->SetValue(value);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // save the test therefore goes on and still receives the UUID.
        EXPECT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        return uuid;
    }
};

}  // namespace tarvelo::test
