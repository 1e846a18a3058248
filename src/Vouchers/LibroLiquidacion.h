#pragma once
// The two reports of a payroll run drawn in millimetres on A4 through the page-command
// printer, whose preview the operator prints from: the statutory ledger "LIBRO TARVELO
// Y JORNALES Ley Nro. 20.744", one framed block per pay slip with the employee, family
// and concept lines, and the "RESUMEN POR CONCEPTO", one line per concept with the
// run's sums. Both read the run as the calculation stored it; nothing is recalculated.
#include <QString>
#include <vector>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TLiquidacion;
class TMWPrintObject;

extern const QString kTituloLibroLiquidacion;  // "LIBRO TARVELO Y JORNALES Ley Nro. 20.744"
extern const QString kTituloResumenConceptos;  // "RESUMEN POR CONCEPTO"

// What both headings show: the company and the run's period and kind.
struct TLibroCabecera {
    QString empresaNombre, empresaDireccion, empresaCiudad, empresaInscripcion, empresaCuit, actividad;
    int periodoMes = 0;
    int periodoAno = 0;
    QString tipo;  // the run kind letter
};

struct TLibroLinea {
    QString codigo, descripcion, tipo;  // the concept's
    double cantidad = 0, importe = 0;
    double haberes = 0, asignaciones = 0, descuentos = 0;
};

struct TLibroFamiliar {
    QString nombre;
    TDateTime comienzoVinculo = 0;  // 0: none
    QString parentezco;
};

struct TLibroRecibo {
    QString uuid;
    QString nombre, legajo, cuil, sector, tarea;
    TDateTime fechaIngreso = 0;  // 0: none
    double sueldoBasico = 0;
    double haberes = 0, asignaciones = 0, descuentos = 0, aPercibir = 0;
    std::vector<TLibroFamiliar> familia;  // in the family list's order
    std::vector<TLibroLinea> lineas;      // every stored line, in the slip's order
};

struct TLibroLiquidacion {
    TLibroCabecera cabecera;
    std::vector<TLibroRecibo> recibos;  // in employee-number order (OrdenLegajo.h)
};

struct TResumenConcepto {
    QString codigo, descripcion;
    double haberes = 0, asignaciones = 0, descuentos = 0, contribuciones = 0;
};

// The run's kind name in the headings ("Segunda quincena/Mes" for 'M'); empty for an
// unknown letter.
QString NombreTipoLiquidacion(const QString& tipo);

// "Liquidación: 03 2024 Segunda quincena/Mes".
QString TextoLiquidacion(const TLibroCabecera& cabecera);

// The amounts of both reports: "$,0.00" with the workstation's separators.
QString MontoLibro(double amount);

enum class TLecturaLibro {
    Leida,
    NoEncontrada,  // no run of that UUID is stored
    Fallida,       // a read failed; the data layer told the operator
};

// Reads the run `liquidacion` (its UUID).
TLecturaLibro LeerLibroLiquidacion(const QString& liquidacion, TLibroLiquidacion& libro);
TLecturaLibro LeerResumenConceptos(const QString& liquidacion, TLibroCabecera& cabecera,
                                   std::vector<TResumenConcepto>& filas);

// The page headings, drawn at the running Y `y`, which they advance.
void EncabezadoLibroLiquidacion(TMWPrintObject& p, const TLibroCabecera& cabecera, double& y);
void EncabezadoResumenConceptos(TMWPrintObject& p, const TLibroCabecera& cabecera, double& y);

// The first number of the ledger (a line's quantity or amount, a side's total, the "R: ... N:
// ..." totals) or of the summary (a sum) wider than its column in the reports' font, as the
// refusal names it: the value, the concept, the employee; empty when every one fits. Nothing
// is cut or drawn over a neighbour: the reports refuse such a run before they are drawn.
QString ValorNoCabeLibro(const TLibroLiquidacion& libro);
QString ValorNoCabeResumen(const std::vector<TResumenConcepto>& filas);

// The pages of each report on a job begun (BeginJob) and not yet ended.
void DibujarLibroLiquidacion(TMWPrintObject& p, const TLibroLiquidacion& libro);
void DibujarResumenConceptos(TMWPrintObject& p, const TLibroCabecera& cabecera,
                             const std::vector<TResumenConcepto>& filas);

// The whole reports of a stored run: read, drawn on a page-command job of their own (A4,
// millimetres, preview) and shown. A run that is not stored, or one with a number wider than
// its column, is told in an error box and nothing is drawn.
void ImprimirLibroLiquidacion(TLiquidacion& liquidacion);
void ImprimirResumenConceptos(TLiquidacion& liquidacion);

}  // namespace tarvelo
