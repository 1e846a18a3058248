/*
 * Gives browse tests their classes and a way to observe what the windows do with them. The classes
 * read static switches while they declare their properties, so a test sets the switches first and
 * opens the window afterwards. The actions and the module-windows recorder only append to lists,
 * which the tests compare with the expected calls. Since the switches and run lists are static,
 * they outlive each window and object, and TbEmpleado::Reset has to bring them back between tests.
 */
#pragma once
// A class of every kind the browse and lookup windows show: texts, numbers, money,
// dates, a code, a reference, a bag, an order, totals and an action; a fresh database
// holding its rows, and module windows that record what the browse asked of them.
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/BindingModel.h"

namespace tarvelo::test {

// An action of the employee class that counts its runs and answers what it is told.
class TCaContar : public TSystemObjectContextualAction {
public:
    TCaContar() {
        Caption = QStringLiteral("Contar Legajos");
        ShortCaption = QStringLiteral("Contar");
        // The picture names are read here, once per constructed action. A test that changes them
        // has to open a new window before the change shows.
        Image16 = image16;
        Image32 = image32;
    }
    int Execute(TSystemObject* object) override {
        // A run without an object is recorded as an empty text, so it still counts as a run. The
        // answer goes back to the window, which reloads its list when it is not zero.
        runs.push_back(object ? object->Uuid : QString());
        return answer;
    }
    // Static, because the window's own instance of the action is out of a test's reach; the runs
    // of all instances end up in this one list.
    static inline std::vector<QString> runs;
    static inline int answer = 0;
    static inline QString image16, image32;  // its pictures by name
};

// Records its runs as TCaContar does, but in a list of its own and with a fixed answer of 0.
class TCaCiudad : public TSystemObjectContextualAction {
public:
    TCaCiudad() { Caption = QStringLiteral("Mapa de la Ciudad"); }
    int Execute(TSystemObject* object) override {
        runs.push_back(object ? object->Uuid : QString());
        return 0;
    }
    static inline std::vector<QString> runs;
};

class TbEmpleado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbEmpleado, TSystemObject)
public:
    // The order of the Add calls is the default order of the columns, and a property with Visible
    // set to false gets no shown column. Moving a line here shifts the column numbers the tests
    // use, such as 3 for ACTIVO.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Empleado");
        TableName = QStringLiteral("B_EMPLEADOS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 30);
        AddIntegerProperty(QStringLiteral("LEGAJO"));
        AddDoubleProperty(QStringLiteral("SUELDO"), 3);  // "$ ,0.00"
        AddBooleanProperty(QStringLiteral("ACTIVO"));
        AddDateProperty(QStringLiteral("INGRESO"));
        // Letters and texts pair up by position: M is "Mensual" and Q is "Quincenal". A new object
        // starts with M.
        AddStringCodeProperty(QStringLiteral("MODALIDAD"), QStringLiteral("MQ"),
                              {QStringLiteral("Mensual"), QStringLiteral("Quincenal")}, TValue(QStringLiteral("M")));
        AddLinkedObjectProperty(QStringLiteral("CIUDAD"), TbCiudad::StaticClass());
        // Holds the letter that says which class REFERENCIA points to. It starts as B, so a new
        // employee's reference is a bank unless the letter is changed.
        AddStringCodeProperty(QStringLiteral("TIPO_REF"), QStringLiteral("CB"),
                              {QStringLiteral("Ciudad"), QStringLiteral("Banco")}, TValue(QStringLiteral("B")))
            ->Visible = false;
        // The letters and the classes are parallel lists: C goes with TbCiudad and B with TbBanco.
        // Both lists must keep the same length and order.
        AddLinkedObjectBagProperty(QStringLiteral("REFERENCIA"), QStringLiteral("TIPO_REF"),
                                   {QStringLiteral("C"), QStringLiteral("B")},
                                   {&TbCiudad::StaticClass(), &TbBanco::StaticClass()});
        AddMemoProperty(QStringLiteral("NOTAS"))->Visible = false;
        // Not shown, yet it decides the order in which the rows are listed before any sorting.
        AddIntegerProperty(QStringLiteral("ORDEN"))->Visible = false;
        DeclareBindingEstado(this);
        AddSearchProperty(QStringLiteral("LEGAJO"), smExact);
        // The three kinds give the totals row its texts: a count reads "Cant: 3", an average
        // "Promedio: 23,33", and a sum is written as an amount.
        AddSumary(QStringLiteral("NOMBRE"), skCount);
        AddSumary(QStringLiteral("LEGAJO"), skAverage);
        AddSumary(QStringLiteral("SUELDO"), skSum);
        AddContextualAction(ActionClass<TCaContar>());
        BrowseCondition = browseCondition;
        // The filter is built only on request. It looks up LEGAJO and dereferences the result, so
        // this block has to stay below the line that declares that property.
        if (withFilter) {
            TSystemObjectFilter* f = Filters().AddFilter(QStringLiteral("Por legajo"));
            f->AddEqualParam(*PropertyByName(QStringLiteral("LEGAJO")), QStringLiteral("Legajo"), true);
            Filters().WaitForFilter = waitForFilter;
        }
    }
    // Both answers are overwritten on each call. The silent flag matters only together with a
    // refusal: it suppresses the message, not the refusal.
    void CanDeleteObject(bool& deny, bool& silent) override {
        deny = denyDelete;
        silent = silentDeny;
    }
    // The widget has no parent, so whoever asks for it must take ownership.
    QObject* CreateDefaultFrame() override { return new QWidget; }
    static inline QString browseCondition;
    static inline bool withFilter = false, waitForFilter = false, denyDelete = false, silentDeny = false;
    // Called before the class is registered and again after each test, so that no switch, picture
    // name or recorded run leaks into the next one. TCaLeerFila::seen is not covered; its test
    // clears it itself.
    static void Reset() {
        browseCondition.clear();
        withFilter = waitForFilter = denyDelete = silentDeny = false;
        TCaContar::runs.clear();
        TCaContar::answer = 0;
        TCaContar::image16.clear();
        TCaContar::image32.clear();
        TCaCiudad::runs.clear();
    }
};

// A report that fills its own grid: no table rows, no audit; its objects come back
// from the rows.
class TCaLeerFila : public TSystemObjectContextualAction {
public:
    TCaLeerFila() { Caption = QStringLiteral("Leer Fila"); }
    int Execute(TSystemObject* object) override {
        // Name and number are joined as in "Beto/1200", which shows that both values of the row
        // reached the object.
        seen << (object ? object->BasicProperty(QStringLiteral("PERSONA"))->GetAsString() + QChar('/') +
                              QString::number(object->BasicProperty(QStringLiteral("CANTIDAD"))->GetAsInteger())
                        : QString());
        return 0;
    }
    static inline QStringList seen;
};

class TbInforme : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TbInforme, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Informe");
        TableName = QStringLiteral("B_INFORMES");
        AddStringProperty(QStringLiteral("PERSONA"), 30);
        AddIntegerProperty(QStringLiteral("CANTIDAD"));
        AddStringProperty(QStringLiteral("OCULTO"), 10)->Visible = false;
        // With both off, the context menu has neither "Ver" nor "Modificar" and is left with the
        // class's own action.
        CanEditItems = CanViewItems = false;
        AddContextualAction(ActionClass<TCaLeerFila>());
        // The handler captures this object and uses its properties as a scratch row: set the
        // values, write them to the grid, go on to the next. It must not be called after the
        // object is gone.
        OnFillGrid = [this](QObject* grid) {
            auto* cells = dynamic_cast<IStringGrid*>(grid);
            // The grid arrives as a plain QObject; one that does not offer IStringGrid is left
            // unfilled.
            if (!cells) return;
            const char* rows[][3] = {{"Ana", "3", "x"}, {"Beto", "1.200", "y"}};
            for (int r = 0; r < 2; ++r) {
                BasicProperty(QStringLiteral("PERSONA"))->SetAsString(QString::fromLatin1(rows[r][0]));
                // The dot groups thousands and toInt would reject it, giving 0; with the dot
                // removed "1.200" becomes 1200.
                BasicProperty(QStringLiteral("CANTIDAD"))
                    ->SetAsInteger(QString::fromLatin1(rows[r][1]).remove(QChar('.')).toInt());
                BasicProperty(QStringLiteral("OCULTO"))->SetAsString(QString::fromLatin1(rows[r][2]));
                Uuid = QStringLiteral("INFORME-%1").arg(r);
                // Row 0 holds the headers, so the data starts at row 1. The line writes the
                // current property values and therefore comes after all of them, the Uuid
                // included, are set.
                FillGridRow(*cells, r + 1);
            }
            // One header row and two data rows.
            cells->SetRowCount(3);
        };
    }
};

// What the browse asked of the module's windows.
class TRecordingWindows : public IModuleWindows {
public:
    // Registers itself as the one receiver of window requests and takes the registration away when
    // destroyed. Two living at once would disturb each other, since the end of either leaves none
    // registered.
    TRecordingWindows() { SetModuleWindows(this); }
    ~TRecordingWindows() override { SetModuleWindows(nullptr); }
    void BrowseClass(TSystemModule*, const TSystemObjectClass& cls, int, const QString&, int, int, bool) override {
        calls << QStringLiteral("Browse ") + cls.name;
    }
    TSystemObject* CreateObject(TSystemModule*, const TSystemObjectClass& cls, int, TSystemObject* source, bool,
                                std::function<void(TSystemObject*)>, int) override {
        // The brackets hold the key of the object offered as a source and stay empty when there is
        // none. No object is created, hence the null result.
        calls << QStringLiteral("Create %1 [%2]").arg(cls.name, source ? source->Uuid : QString());
        return nullptr;
    }
    // Answers that no such window is open yet, so the request goes on to OpenUpdate, where it is
    // recorded. ActivateView does the same for OpenView.
    bool ActivateUpdate(const TSystemObjectClass&, const QString&) override { return false; }
    void OpenUpdate(TSystemModule*, const TSystemObjectClass& cls, const QString& key, int, bool, int) override {
        calls << QStringLiteral("Update %1 %2").arg(cls.name, key);
    }
    bool ActivateView(const TSystemObjectClass&, const QString&) override { return false; }
    void OpenView(TSystemModule*, const TSystemObjectClass& cls, const QString& key, int, bool, int) override {
        calls << QStringLiteral("View %1 %2").arg(cls.name, key);
    }
    void RunProcessObject(TSystemModule*, const TSystemObjectClass&, int, int) override {}
    void ShowObjectReport(TSystemModule*, const TSystemObjectClass&, int, int) override {}
    QStringList calls;
};

}  // namespace tarvelo::test
