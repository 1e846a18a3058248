#pragma once
// The code tables: nineteen small classes of codes and names (the tax agency's codes,
// the employer's own lists, geography, concept codes, bank account types) that differ
// only in their names, columns, frames and seeded rows. One row of CodeTableRows()
// declares each; one class, TCodeTable, declares an object from its row, and each keeps
// its class name (TActividad, TZona...) as the C++ type its callers name.
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

class TLinkedObjectProperty;

// In the order the program registers them.
enum TCodeTableId : int {
    ctConceptoF931,
    ctConceptoLSD,
    ctConvenio,
    ctBancoTipoCuenta,
    ctPaises,
    ctProvincias,
    ctCiudades,
    ctActividad,
    ctTipoEmpleador,
    ctZona,
    ctCalificacion,
    ctTarea,
    ctObraSocial,
    ctModalidad,
    ctSiniestrado,
    ctCondicion,
    ctSituacion,
    ctSindicato,
    ctSector,
    kCodeTableCount
};

enum class TCodeColumnKind : quint8 {
    Text,         // text of `size` characters
    Flag,         // a boolean, `flagDefault` until set
    Link,         // a row of another code table (`target`)
    Estado,       // 'A' "Activo" / 'D' "Borrado", 'A' by default, hidden
    PlainEstado,  // one character of text, "A" by default, hidden
};

// A column of a code table, in declaration order.
struct TCodeColumn {
    QString name{};
    TCodeColumnKind kind{};
    int size = 0;
    bool required = false;
    bool flagDefault = false;
    TCodeTableId target = kCodeTableCount;
    QString caption{};  // a link's property caption, when not its name
};

enum class TCodeControlKind : quint8 {
    String,        // bound text control
    Boolean,       // bound check box
    LinkedObject,  // bound reference control
    PlainEdit,     // an edit with a plain label of its own, bound by name
    PlainLookup,   // the same with the ellipsis button of a reference
};

// A control of a code table's frame, in tab order.
struct TCodeControl {
    TCodeControlKind kind{};
    QString property{};
    QRect geometry{};
    QString caption{};
    int labelWidth = -1;  // bound controls: -1 keeps the default
    QString labelName{};  // plain edits: their label's name and place
    QPoint labelAt{};
};

struct TCodeFrame {
    QString name{};  // null: a frame without a name
    int width = 0, height = 0;
    std::vector<TCodeControl> controls{};
};

// A permission task the table registers, with the stored version below which it does.
struct TCodeTableTask {
    int below = 0;  // 0: none
    int orden = 0;
    QString clave{};
    double identificador = 0;
    QString nombre{};
};

// The texts are held as QString, made once: made again for every object they took a third
// of the time a city takes to be made (100,000 cities: 0.120 s against 0.081 s).
struct TCodeTableRow {
    TCodeTableId id{};
    QString className{};
    QString caption{};
    QString table{};
    QString displayFields{};
    int version = 0;
    std::vector<TCodeColumn> columns{};
    QString codeSearch{};  // searched exactly first, when given
    QString textSearch{};  // then by prefix, then containing the text
    std::vector<QStringList> unicity{};
    int seedBelow = 0;  // the rows are seeded when the stored version is below it
    std::vector<TSeededCode> seeds{};
    TCodeTableTask task{};
    TCodeFrame frame{};
};

// Every code table, indexed by its id.
const std::vector<TCodeTableRow>& CodeTableRows();
const TCodeTableRow& CodeTableRow(TCodeTableId id);
// The class value of a code table: its class name, the object of its C++ type.
const TSystemObjectClass& CodeTableClass(TCodeTableId id);
// Registers the code tables from `first` to `last`, in their order.
void RegisterCodeTableClasses(TCodeTableId first, TCodeTableId last);

class TCodeTable : public TSystemObject {
public:
    explicit TCodeTable(TCodeTableId id) : id_(id) {}
    const TSystemObjectClass& GetClass() const override { return CodeTableClass(id_); }
    const TCodeTableRow& Row() const { return CodeTableRow(id_); }

    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    // The column of that name as its row declares it; nullptr where the table has none.
    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetAporte() const;
    TBasicProperty* GetContribucion() const;
    TBasicProperty* GetNombre() const;
    TBasicProperty* GetCodigoCentroCostos() const;
    TLinkedObjectProperty* GetProvincia() const;
    // nullptr for the geography tables, whose ESTADO is plain text
    TStringCodeProperty* GetEstado() const;
    // NOMBRE as text (what printed documents show of the company's city).
    QString GetNombreAsString() const;

private:
    TSystemProperty* Column(const char* name) const;

    TCodeTableId id_;
};

// The C++ type of one code table.
template <TCodeTableId Id>
class TCodeTableOf final : public TCodeTable {
public:
    TCodeTableOf() : TCodeTable(Id) {}
    static const TSystemObjectClass& StaticClass() { return CodeTableClass(Id); }
};

using TConceptoF931 = TCodeTableOf<ctConceptoF931>;
using TConceptoLSD = TCodeTableOf<ctConceptoLSD>;
using TConvenio = TCodeTableOf<ctConvenio>;
using TBancoTipoCuenta = TCodeTableOf<ctBancoTipoCuenta>;
using TPaises = TCodeTableOf<ctPaises>;
using TProvincias = TCodeTableOf<ctProvincias>;
using TCiudades = TCodeTableOf<ctCiudades>;
using TActividad = TCodeTableOf<ctActividad>;
using TTipoEmpleador = TCodeTableOf<ctTipoEmpleador>;
using TZona = TCodeTableOf<ctZona>;
using TCalificacion = TCodeTableOf<ctCalificacion>;
using TTarea = TCodeTableOf<ctTarea>;
using TObraSocial = TCodeTableOf<ctObraSocial>;
using TModalidad = TCodeTableOf<ctModalidad>;
using TSiniestrado = TCodeTableOf<ctSiniestrado>;
using TCondicion = TCodeTableOf<ctCondicion>;
using TSituacion = TCodeTableOf<ctSituacion>;
using TSindicato = TCodeTableOf<ctSindicato>;
using TSector = TCodeTableOf<ctSector>;

}  // namespace tarvelo
