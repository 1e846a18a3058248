#include "Vouchers/LibroLiquidacion.h"

#include <QColor>
#include <QHash>
#include <algorithm>
#include <functional>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Print/Printers.h"
#include "Printing/PageCommandPrinter.h"
#include "Vouchers/NumerosComprobante.h"
#include "Vouchers/OrdenLegajo.h"

namespace tarvelo {

const QString kTituloLibroLiquidacion = QStringLiteral("LIBRO TARVELO Y JORNALES Ley Nro. 20.744");
const QString kTituloResumenConceptos = QStringLiteral("RESUMEN POR CONCEPTO");

namespace {

const QColor kAzulMarinoLibro(0, 0, 128);
const QString kFuenteLibro = QStringLiteral("Tahoma");
constexpr int kPlumaLibro = 3;
constexpr double kSaltoDePaginaLibro = 250;  // a running Y past it starts a new page
constexpr double kFondoDePaginaLibro = 287;  // no block is drawn below it
constexpr double kAltoRenglonLibro = 4;      // one line of a block or of the summary

// The heading's three lines from its top. A printer draws a text above its unprintable edge
// at that edge (a sixth of an inch on most, and on the PDF printer): the title at 3 mm came
// down over the company line. From 4.4 each line's box ends half a millimetre or more above
// the next one, the activity's above the frame at 15.
constexpr double kTituloLibroY = 4.4;
constexpr double kEmpresaLibroY = 8.4;
constexpr double kActividadLibroY = 11.7;
static_assert(kTituloLibroY >= kPdfPrinterMarginMm);

// ---- reading

QString ConUuidLibro(const QString& sql, const QString& uuid) {
    QString shown = sql;
    return shown.replace(QChar('?'), SqlQuoted(uuid));
}

// Runs `sql` with the run's UUID as its one parameter, each row to `onRow`.
bool LeerFilasLibro(TSystemData& d, const QString& sql, const QString& uuid,
                    const std::function<void(TSystemDataSet&)>& onRow) {
    const int n = d.DataSetCount();
    const bool ok = d.OpenPreparedEach(
        n, sql, {TFbValue::FromText(uuid)}, [&] { return ConUuidLibro(sql, uuid); }, onRow);
    const bool failed = !ok || d.Failed(n);
    d.CloseDataSet(n);
    return !failed;
}

TDateTime FechaLibroDeFila(const TSystemDataSet& row, int column) {
    return row.FieldIsNull(column) ? 0 : DateOf(row.FieldAsDateTime(column));
}

const QString kLibroCabeceraSql = QStringLiteral(
    "SELECT L.PERIODO_MES, L.PERIODO_ANO, L.TIPO, E.NOMBRE, E.DIRECCION, C.NOMBRE, E.NUMERO_INSCRIPCION, E.CUIT, "
    "A.DESCRIPCION FROM LIQUIDACIONES L LEFT JOIN EMPRESAS E ON E.UUID = L.EMPRESA LEFT JOIN CIUDADES C ON "
    "C.UUID = E.CIUDAD LEFT JOIN ACTIVIDADES A ON A.UUID = E.ACTIVIDAD WHERE L.UUID = ?");

bool LeerCabeceraLibro(TSystemData& d, const QString& uuid, TLibroCabecera& c, bool& encontrada) {
    encontrada = false;
    return LeerFilasLibro(d, kLibroCabeceraSql, uuid, [&](TSystemDataSet& row) {
        encontrada = true;
        c.periodoMes = int(row.FieldAsInteger(0));
        c.periodoAno = int(row.FieldAsInteger(1));
        c.tipo = row.FieldAsString(2).trimmed();
        c.empresaNombre = row.FieldAsString(3);
        c.empresaDireccion = row.FieldAsString(4);
        c.empresaCiudad = row.FieldAsString(5);
        c.empresaInscripcion = row.FieldAsString(6);
        c.empresaCuit = row.FieldAsString(7);
        c.actividad = row.FieldAsString(8);
    });
}

// The run's slips as its slip list holds them (every one not deleted), with their
// employees; sector and task as their links show them (name, description).
const QString kLibroRecibosSql = QStringLiteral(
    "SELECT LR.UUID, LR.HABERES, LR.ASIGNACIONES, LR.DESCUENTOS, LR.A_PERCIBIR, P.NOMBRE, P.LEGAJO, P.CUIL, "
    "P.FECHA_INGRESO, P.SUELDO_BASICO, S.NOMBRE, ET.DESCRIPCION FROM LIQ_RECIBOS LR LEFT JOIN EMPLEADOS P ON "
    "P.UUID = LR.PERSONAL LEFT JOIN SECTORES S ON S.UUID = P.SECTOR LEFT JOIN EMPLEADOS_TAREAS ET ON ET.UUID = "
    "P.TAREA WHERE LR.LIQUIDACION = ? AND LR.ESTADO <> 'D' ORDER BY P.LEGAJO, LR.UUID");

// Every line of those slips. The lists have no order column: their items go in the
// order their rows were stored, which the record keys give.
const QString kLibroLineasSql = QStringLiteral(
    "SELECT LRD.RECIBO, C.CODIGO, C.DESCRIPCION, C.TIPO, LRD.CANTIDAD, LRD.IMPORTE, LRD.HABERES, LRD.ASIGNACIONES, "
    "LRD.DESCUENTOS, LRD.RDB$DB_KEY FROM LIQ_RECIBOS LR JOIN LIQ_RECIBOS_DETALLE LRD ON LRD.RECIBO = LR.UUID LEFT "
    "JOIN CONCEPTOS C ON C.UUID = LRD.CONCEPTO WHERE LR.LIQUIDACION = ? AND LR.ESTADO <> 'D' AND LRD.ESTADO <> 'D'");

const QString kLibroFamiliaSql = QStringLiteral(
    "SELECT LR.UUID, F.NOMBRE, F.COMIENZO_VINCULO, F.PARENTEZCO, F.RDB$DB_KEY FROM LIQ_RECIBOS LR JOIN "
    "EMPLEADOS_FAMILIARES F ON F.PERSONAL = LR.PERSONAL WHERE LR.LIQUIDACION = ? AND LR.ESTADO <> 'D' AND "
    "F.ESTADO <> 'D'");

template <class T>
void EnOrdenDeAlta(std::vector<std::pair<quint64, T>>& rows, std::vector<T>& into) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    into.reserve(rows.size());
    for (auto& row : rows) into.push_back(std::move(row.second));
}

// ---- drawing

void RayaLibro(TMWPrintObject& p, double x1, double y1, double x2, double y2) {
    p.DrawLine(kPlumaLibro, x1, y1, x2, y2);
}

void FuenteLibro(TMWPrintObject& p, int size, bool bold) {
    p.SetFontSize(size);
    p.SetFontStyle(bold ? fsBold : 0);
}

QString FechaTextoLibro(TDateTime date, const QString& format) {
    return date == 0 ? QString() : FormatDateTime(format, date);
}

void EncabezadoLibro(TMWPrintObject& p, const TLibroCabecera& c, double y, const QString& titulo) {
    p.SetPenColor(kAzulMarinoLibro);
    p.SetFontColor(Qt::black);
    RayaLibro(p, 3, y + 15, 205, y + 15);
    RayaLibro(p, 3, y + 21, 205, y + 21);
    RayaLibro(p, 3, y + 15, 3, y + 21);
    RayaLibro(p, 205, y + 15, 205, y + 21);
    FuenteLibro(p, 10, true);
    p.WriteAt(titulo, 3, y + kTituloLibroY);
    FuenteLibro(p, 8, false);
    p.WriteAt(QStringList{c.empresaNombre, c.empresaDireccion, c.empresaCiudad}.join(QStringLiteral(", ")) +
                  QStringLiteral(", Nro. Inscripción:") + c.empresaInscripcion + QStringLiteral(", CUIT:") +
                  c.empresaCuit,
              3, y + kEmpresaLibroY);
    p.WriteAt(QStringLiteral("Actividad:") + c.actividad, 3, y + kActividadLibroY);
    FuenteLibro(p, 10, true);
    p.WriteCenteredAt(TextoLiquidacion(c), 100, y + 16);
}

// Where a ledger line goes and what it shows.
struct TLadoLinea {
    const TLibroLinea* linea;
    double monto;
};

// The columns of a side of a block, from its left edge (the right side starts 100 mm on):
// the code ends at 11.5 (a 5-digit code inside the frame), the description runs from 13 for
// 43 mm, the type letter at 57.5, the quantity ends at 71 and the amount at 98.5. With the
// program's font at 8 points a 5-digit quantity and a 13-digit amount stay apart; a longer
// description goes on in the rows below.
constexpr double kLadoDerechoLibro = 100;
constexpr double kCodigoLibro = 11.5;
constexpr double kDescripcionLibro = 13;
constexpr double kAnchoDescripcionLibro = 43;
constexpr double kTipoLibro = 57.5;
constexpr double kCantidadLibro = 71;
constexpr double kMontoLibro = 98.5;
constexpr double kRayaTotalLibro = 73.5;  // the rule over a side's total starts here
// A number is never drawn over another: each has its column, and one wider than it refuses
// the report. The quantity's starts past the widest type letter, the amount's (and the side's
// total's) where the rule over the total does; "R: ... N: ..." ends a millimetre before it.
constexpr double kColumnaCantidadLibro = kTipoLibro + 3;
constexpr double kFinTotalesRNLibro = kRayaTotalLibro - 1;

// The summary's columns: the code ends at 15, the description runs from 20 for 57 mm, the
// four sums end at 104, 136, 168 and 200 under their titles.
constexpr double kCodigoResumen = 15;
constexpr double kDescripcionResumen = 20;
constexpr double kAnchoDescripcionResumen = 57;
constexpr double kSumasResumen[] = {104, 136, 168, 200};
// Where each sum's column starts: a millimetre past the description's, or past the sum before.
constexpr double kColumnasResumen[] = {kDescripcionResumen + kAnchoDescripcionResumen + 1, kSumasResumen[0] + 1,
                                       kSumasResumen[1] + 1, kSumasResumen[2] + 1};

// A text cut into rows no wider than `ancho` as `medir` measures them: at blanks, and a
// word wider than a row at the last character that fits. Never empty.
QStringList RenglonesDeTexto(const QString& texto, double ancho, const std::function<double(const QString&)>& medir) {
    QStringList rows;
    QString row;
    const auto cabe = [&](const QString& t) { return medir(t) <= ancho; };
    for (const QString& word : texto.split(QChar(' '), Qt::SkipEmptyParts)) {
        const QString joined = row.isEmpty() ? word : row + QChar(' ') + word;
        if (cabe(joined)) {
            row = joined;
            continue;
        }
        if (!row.isEmpty()) rows << row;
        row = word;
        while (!cabe(row) && row.size() > 1) {
            qsizetype n = row.size() - 1;
            while (n > 1 && !cabe(row.left(n))) --n;
            rows << row.left(n);
            row = row.mid(n);
        }
    }
    rows << row;
    return rows;
}

// The printable lines of a slip split by side: deductions and income tax withheld on
// the right, everything else on the left, each with the amount its side holds.
void LadosLibro(const TLibroRecibo& recibo, std::vector<TLadoLinea>& izquierda, std::vector<TLadoLinea>& derecha) {
    for (const TLibroLinea& l : recibo.lineas) {
        if (l.tipo == QLatin1String("C") || l.tipo == QLatin1String("Q")) continue;
        if (l.cantidad == 0 || l.importe == 0) continue;
        if (l.tipo == QLatin1String("D") || l.tipo == QLatin1String("G"))
            derecha.push_back({&l, l.descuentos});
        else
            izquierda.push_back({&l, l.tipo == QLatin1String("R") ? l.haberes : l.asignaciones});
    }
}

// The quantity as the slip line's property shows it.
QString FormatoCantidadLibro() {
    TSystemObjectPtr linea = SystemObjectFactory().CreateObject(TReciboSueldoDetalle::StaticClass());
    return static_cast<TReciboSueldoDetalle*>(linea.get())->GetCantidad()->GetDisplayFormat();
}

// "R: $500.000,00     N: $20.000,00", under the left side from the block's edge.
QString TotalesRNLibro(const TLibroRecibo& recibo) {
    return QStringLiteral("R: ") + MontoLibro(recibo.haberes) + QStringLiteral("     N: ") +
           MontoLibro(recibo.asignaciones);
}

// A number's text, in the font the lines and rows are written with, is no wider than `ancho`
// millimetres.
bool CabeLibro(const QString& texto, double ancho) {
    TMWFontData font;
    font.name = kFuenteLibro;
    font.size = 8;
    font.style = 0;
    return TMWPrintObject::TextWidthInches(font, texto) * 25.4 <= ancho;
}

QString ConceptoLibro(const QString& codigo, const QString& descripcion) {
    return QStringLiteral(" del concepto ") + codigo.trimmed() + QChar(' ') + descripcion.trimmed();
}

const QString kTitulosResumen[] = {QStringLiteral("H. Remunerativos"), QStringLiteral("H. No Remunerativos"),
                                   QStringLiteral("Deducciones"), QStringLiteral("Contribuciones")};

class TDibujoLibro {
public:
    TDibujoLibro(TMWPrintObject& p, const TLibroLiquidacion& libro)
        : p_(p), libro_(libro), formatoCantidad_(FormatoCantidadLibro()) {}

    void Dibujar() {
        y_ = 0;
        EncabezadoLibroLiquidacion(p_, libro_.cabecera, y_);
        paginaVacia_ = true;
        for (const TLibroRecibo& recibo : libro_.recibos) Bloque(recibo);
    }

private:
    void NuevaPagina() {
        saltoPendiente_ = false;
        y_ = 0;
        p_.NewPage();
        EncabezadoLibroLiquidacion(p_, libro_.cabecera, y_);
        paginaVacia_ = true;
    }

    // The frame of the part of a block drawn on this page, from `top` down to `bottom`.
    void Marco(double top, double bottom) {
        RayaLibro(p_, 3, top + 3, 3, bottom);
        RayaLibro(p_, 205, top + 3, 205, bottom);
        RayaLibro(p_, 3, bottom, 205, bottom);
    }

    // A block too high for what is left of a page goes on after the heading of the next
    // one, under its employee's name and number; answers where its lines go on.
    double Continuar(double& top, double bottom, const TLibroRecibo& recibo) {
        Marco(top, bottom);
        NuevaPagina();
        top = y_;
        RayaLibro(p_, 3, top + 3, 205, top + 3);
        Nombre(recibo, top);
        return top + 9;
    }

    void Nombre(const TLibroRecibo& recibo, double y) {
        FuenteLibro(p_, 8, true);
        p_.WriteAt(recibo.nombre, 6, y + 4);
        FuenteLibro(p_, 8, false);
        p_.WriteCenteredAt(QStringLiteral("Legajo: ") + recibo.legajo, 104, y + 4);
    }

    // One printed row of a side: the first of a line carries its code, type, quantity and
    // amount, the rows after it the rest of a long description.
    struct TRenglon {
        const TLadoLinea* lado;  // nullptr on a row that goes on with a description
        QString descripcion;
    };

    // A side's rows, measured in the font the lines are written with.
    std::vector<TRenglon> Renglones(const std::vector<TLadoLinea>& lado) const {
        std::vector<TRenglon> rows;
        for (const TLadoLinea& l : lado) {
            const QStringList partes = RenglonesDeTexto(l.linea->descripcion, kAnchoDescripcionLibro,
                                                        [&](const QString& t) { return p_.GetTextWidth(t); });
            for (qsizetype k = 0; k < partes.size(); ++k) rows.push_back({k == 0 ? &l : nullptr, partes[k]});
        }
        return rows;
    }

    void Renglon(const TRenglon& r, double y, bool derecha) {
        const double x = derecha ? kLadoDerechoLibro : 0;
        if (r.lado) p_.WriteRightAt(r.lado->linea->codigo, kCodigoLibro + x, y);
        p_.WriteAt(r.descripcion, kDescripcionLibro + x, y);
        if (!r.lado) return;
        p_.WriteAt(r.lado->linea->tipo, kTipoLibro + x, y);
        p_.WriteRightAt(FormatFloat(formatoCantidad_, r.lado->linea->cantidad), kCantidadLibro + x, y);
        p_.WriteRightAt(MontoLibro(r.lado->monto), kMontoLibro + x, y);
    }

    void Bloque(const TLibroRecibo& recibo) {
        if (saltoPendiente_) NuevaPagina();
        std::vector<TLadoLinea> ladoIzquierdo, ladoDerecho;
        LadosLibro(recibo, ladoIzquierdo, ladoDerecho);
        FuenteLibro(p_, 8, false);  // the lines' font: their descriptions are measured in it
        const std::vector<TRenglon> izquierda = Renglones(ladoIzquierdo), derecha = Renglones(ladoDerecho);
        const int r = int(std::max(izquierda.size(), derecha.size()));
        // A block that would end below the page's foot starts on a new page, unless it
        // would not fit on a whole page either.
        if (y_ + 30 + kAltoRenglonLibro * r > kFondoDePaginaLibro && !paginaVacia_) NuevaPagina();
        paginaVacia_ = false;

        double top = y_;
        const double y = y_;
        RayaLibro(p_, 3, y + 3, 205, y + 3);
        RayaLibro(p_, 3, y + 19, 205, y + 19);
        Nombre(recibo, y);
        p_.WriteRightAt(QStringLiteral("Neto a cobrar: ") + MontoLibro(recibo.aPercibir), 202, y + 4);
        p_.WriteAt(QStringLiteral("CUIL: ") + recibo.cuil + QStringLiteral(" - Ingreso: ") +
                       FechaTextoLibro(recibo.fechaIngreso, QStringLiteral("dd/mm/yyyy")) +
                       QStringLiteral(" - Sector: ") + recibo.sector + QStringLiteral(" - Tarea: ") + recibo.tarea +
                       QStringLiteral(" - Básico: ") + MontoLibro(recibo.sueldoBasico),
                   6, y + 8);
        if (!recibo.familia.empty()) {
            const QString formato = TFormatSettings::Current().shortDateFormat;
            QStringList miembros;
            for (const TLibroFamiliar& f : recibo.familia)
                miembros << f.nombre + QChar('(') + FechaTextoLibro(f.comienzoVinculo, formato) + QChar(',') +
                                f.parentezco + QChar(')');
            p_.WriteAt(QStringLiteral("Familiares: ") + miembros.join(QStringLiteral(", ")), 6, y + 11);
        }
        p_.WriteAt(QStringLiteral("Haberes"), 6, y + 21);
        p_.WriteAt(QStringLiteral("Deducciones"), 100, y + 21);

        double renglon = y + 25;
        for (int i = 0; i < r; ++i) {
            if (renglon + kAltoRenglonLibro > kFondoDePaginaLibro) renglon = Continuar(top, renglon, recibo);
            if (i < int(izquierda.size())) Renglon(izquierda[size_t(i)], renglon, false);
            if (i < int(derecha.size())) Renglon(derecha[size_t(i)], renglon, true);
            renglon += kAltoRenglonLibro;
        }
        double t = renglon;
        if (t + 5 > kFondoDePaginaLibro) t = Continuar(top, t, recibo);
        RayaLibro(p_, kRayaTotalLibro, t, kMontoLibro, t);
        RayaLibro(p_, kLadoDerechoLibro + kRayaTotalLibro, t, kLadoDerechoLibro + kMontoLibro, t);
        // from the block's left edge: two 13-digit amounts end before the side's total
        p_.WriteAt(TotalesRNLibro(recibo), 6, t + 1);
        p_.WriteRightAt(MontoLibro(recibo.haberes + recibo.asignaciones), kMontoLibro, t + 1);
        p_.WriteRightAt(MontoLibro(recibo.descuentos), kLadoDerechoLibro + kMontoLibro, t + 1);
        Marco(top, t + 5);
        y_ = t + 5;
        // the next page only when a block follows: no sheet of the ledger with a heading alone
        saltoPendiente_ = y_ > kSaltoDePaginaLibro;
    }

    TMWPrintObject& p_;
    const TLibroLiquidacion& libro_;
    QString formatoCantidad_;
    double y_ = 0;
    bool paginaVacia_ = true;  // no block was drawn under this page's heading yet
    bool saltoPendiente_ = false;
};

void IniciarLibro(TMWPrintObject& p, const QString& titulo) {
    p.Title = titulo;
    p.Measurement = mtMM;
    p.Orientation = poPortrait;
    p.PaperSize = PAPER_A4;
    p.Preview = true;
}

}  // namespace

QString NombreTipoLiquidacion(const QString& tipo) {
    static const QHash<QString, QString> nombres = {
        {QStringLiteral("Z"), QStringLiteral("Semanal")},
        {QStringLiteral("Q"), QStringLiteral("Primera quincena")},
        {QStringLiteral("M"), QStringLiteral("Segunda quincena/Mes")},
        {QStringLiteral("S"), QStringLiteral("SAC/Vacaciones")},
        {QStringLiteral("V"), QStringLiteral("Vacaciones")},
        {QStringLiteral("O"), QStringLiteral("Otras Liquidaciones")},
    };
    return nombres.value(tipo.trimmed());
}

QString TextoLiquidacion(const TLibroCabecera& c) {
    return QStringLiteral("Liquidación: ") + CompletarConCeros(QString::number(c.periodoMes), 2) + QChar(' ') +
           QString::number(c.periodoAno) + QChar(' ') + NombreTipoLiquidacion(c.tipo);
}

QString MontoLibro(double amount) { return FormatFloat(QStringLiteral("$,0.00"), amount); }

TLecturaLibro LeerLibroLiquidacion(const QString& liquidacion, TLibroLiquidacion& libro) {
    libro = TLibroLiquidacion();
    const QString uuid = liquidacion.trimmed();
    TReadScope d(nullptr);
    if (!d) return TLecturaLibro::Fallida;
    bool found = false;
    if (!LeerCabeceraLibro(*d, uuid, libro.cabecera, found)) return TLecturaLibro::Fallida;
    if (!found) return TLecturaLibro::NoEncontrada;

    QHash<QString, size_t> indice;  // slip UUID -> place in libro.recibos
    const bool recibos = LeerFilasLibro(*d, kLibroRecibosSql, uuid, [&](TSystemDataSet& row) {
        TLibroRecibo r;
        r.uuid = row.FieldAsString(0).trimmed();
        r.haberes = row.FieldAsFloat(1);
        r.asignaciones = row.FieldAsFloat(2);
        r.descuentos = row.FieldAsFloat(3);
        r.aPercibir = row.FieldAsFloat(4);
        r.nombre = row.FieldAsString(5);
        r.legajo = row.FieldAsString(6);
        r.cuil = row.FieldAsString(7);
        r.fechaIngreso = FechaLibroDeFila(row, 8);
        r.sueldoBasico = row.FieldAsFloat(9);
        r.sector = row.FieldAsString(10);
        r.tarea = row.FieldAsString(11);
        libro.recibos.push_back(std::move(r));
    });
    if (!recibos) return TLecturaLibro::Fallida;
    OrdenarPorLegajo(libro.recibos, [](const TLibroRecibo& r) { return r.legajo; });
    indice.reserve(qsizetype(libro.recibos.size()));
    for (size_t k = 0; k < libro.recibos.size(); ++k) indice.insert(libro.recibos[k].uuid, k);

    std::vector<std::vector<std::pair<quint64, TLibroLinea>>> lineas(libro.recibos.size());
    const bool okLineas = LeerFilasLibro(*d, kLibroLineasSql, uuid, [&](TSystemDataSet& row) {
        const auto it = indice.constFind(row.FieldAsString(0).trimmed());
        if (it == indice.constEnd()) return;
        TLibroLinea l;
        l.codigo = row.FieldAsString(1);
        l.descripcion = row.FieldAsString(2);
        l.tipo = row.FieldAsString(3).trimmed();
        l.cantidad = row.FieldAsFloat(4);
        l.importe = row.FieldAsFloat(5);
        l.haberes = row.FieldAsFloat(6);
        l.asignaciones = row.FieldAsFloat(7);
        l.descuentos = row.FieldAsFloat(8);
        lineas[*it].emplace_back(TSystemObjectQuery::RecordNumber(row, 9), std::move(l));
    });
    if (!okLineas) return TLecturaLibro::Fallida;

    std::vector<std::vector<std::pair<quint64, TLibroFamiliar>>> familia(libro.recibos.size());
    const bool okFamilia = LeerFilasLibro(*d, kLibroFamiliaSql, uuid, [&](TSystemDataSet& row) {
        const auto it = indice.constFind(row.FieldAsString(0).trimmed());
        if (it == indice.constEnd()) return;
        TLibroFamiliar f;
        f.nombre = row.FieldAsString(1);
        f.comienzoVinculo = FechaLibroDeFila(row, 2);
        f.parentezco = row.FieldAsString(3).trimmed();
        familia[*it].emplace_back(TSystemObjectQuery::RecordNumber(row, 4), std::move(f));
    });
    if (!okFamilia) return TLecturaLibro::Fallida;

    for (size_t k = 0; k < libro.recibos.size(); ++k) {
        EnOrdenDeAlta(lineas[k], libro.recibos[k].lineas);
        EnOrdenDeAlta(familia[k], libro.recibos[k].familia);
    }
    return TLecturaLibro::Leida;
}

TLecturaLibro LeerResumenConceptos(const QString& liquidacion, TLibroCabecera& cabecera,
                                   std::vector<TResumenConcepto>& filas) {
    cabecera = TLibroCabecera();
    filas.clear();
    const QString uuid = liquidacion.trimmed();
    TReadScope d(nullptr);
    if (!d) return TLecturaLibro::Fallida;
    bool found = false;
    if (!LeerCabeceraLibro(*d, uuid, cabecera, found)) return TLecturaLibro::Fallida;
    if (!found) return TLecturaLibro::NoEncontrada;
    static const QString sql = QStringLiteral(
        "SELECT C.CODIGO, C.DESCRIPCION, SUM(LRD.HABERES), SUM(LRD.ASIGNACIONES), SUM(LRD.DESCUENTOS), "
        "SUM(LRD.CONTRIBUCIONES) FROM LIQ_RECIBOS_DETALLE LRD JOIN CONCEPTOS C ON LRD.CONCEPTO = C.UUID JOIN "
        "LIQ_RECIBOS LR ON LRD.RECIBO = LR.UUID WHERE LR.LIQUIDACION = ? AND LRD.ESTADO = 'A' AND C.ESTADO = 'A' AND "
        "LR.ESTADO = 'A' GROUP BY C.CODIGO, C.DESCRIPCION ORDER BY C.CODIGO");
    const bool ok = LeerFilasLibro(*d, sql, uuid, [&](TSystemDataSet& row) {
        TResumenConcepto f;
        f.codigo = row.FieldAsString(0);
        f.descripcion = row.FieldAsString(1);
        f.haberes = row.FieldAsFloat(2);
        f.asignaciones = row.FieldAsFloat(3);
        f.descuentos = row.FieldAsFloat(4);
        f.contribuciones = row.FieldAsFloat(5);
        filas.push_back(std::move(f));
    });
    return ok ? TLecturaLibro::Leida : TLecturaLibro::Fallida;
}

void EncabezadoLibroLiquidacion(TMWPrintObject& p, const TLibroCabecera& cabecera, double& y) {
    EncabezadoLibro(p, cabecera, y, kTituloLibroLiquidacion);
    y += 23;
}

void EncabezadoResumenConceptos(TMWPrintObject& p, const TLibroCabecera& cabecera, double& y) {
    EncabezadoLibro(p, cabecera, y, kTituloResumenConceptos);
    // in 8 bold over their columns, the sums' titles ending where the sums end: in 10 bold
    // the four titles are wider than the four sums they head
    FuenteLibro(p, 8, true);
    p.WriteAt(QStringLiteral("Código"), 4, y + 23);
    p.WriteAt(QStringLiteral("Concepto"), kDescripcionResumen, y + 23);
    for (int k = 0; k < 4; ++k) p.WriteRightAt(kTitulosResumen[k], kSumasResumen[k], y + 23);
    y += 27;
}

QString ValorNoCabeLibro(const TLibroLiquidacion& libro) {
    const QString formato = FormatoCantidadLibro();
    const QString libroTexto = QStringLiteral("libro");
    for (const TLibroRecibo& recibo : libro.recibos) {
        const QString nombre = recibo.nombre.trimmed();
        std::vector<TLadoLinea> izquierda, derecha;
        LadosLibro(recibo, izquierda, derecha);
        // both sides have the same columns, the right one 100 mm on
        for (const std::vector<TLadoLinea>* lado : {&izquierda, &derecha}) {
            for (const TLadoLinea& l : *lado) {
                const QString concepto = ConceptoLibro(l.linea->codigo, l.linea->descripcion);
                const QString cantidad = FormatFloat(formato, l.linea->cantidad);
                if (!CabeLibro(cantidad, kCantidadLibro - kColumnaCantidadLibro))
                    return TextoValorNoCabeColumna(QStringLiteral("Cantidad") + concepto, nombre, cantidad, libroTexto);
                const QString monto = MontoLibro(l.monto);
                if (!CabeLibro(monto, kMontoLibro - kRayaTotalLibro))
                    return TextoValorNoCabeColumna(QStringLiteral("Importe") + concepto, nombre, monto, libroTexto);
            }
        }
        const std::pair<QString, QString> totales[] = {
            {QStringLiteral("Total de Haberes"), MontoLibro(recibo.haberes + recibo.asignaciones)},
            {QStringLiteral("Total de Deducciones"), MontoLibro(recibo.descuentos)},
        };
        for (const auto& [caption, texto] : totales)
            if (!CabeLibro(texto, kMontoLibro - kRayaTotalLibro))
                return TextoValorNoCabeColumna(caption, nombre, texto, libroTexto);
        const QString rn = TotalesRNLibro(recibo);
        if (!CabeLibro(rn, kFinTotalesRNLibro - 6))
            return TextoValorNoCabeColumna(QStringLiteral("Remunerativo y No Remunerativo"), nombre, rn, libroTexto);
    }
    return QString();
}

QString ValorNoCabeResumen(const std::vector<TResumenConcepto>& filas) {
    for (const TResumenConcepto& f : filas) {
        const double sumas[] = {f.haberes, f.asignaciones, f.descuentos, f.contribuciones};
        for (int k = 0; k < 4; ++k) {
            const QString texto = MontoLibro(sumas[k]);
            if (!CabeLibro(texto, kSumasResumen[k] - kColumnasResumen[k]))
                return TextoValorNoCabeColumna(kTitulosResumen[k] + ConceptoLibro(f.codigo, f.descripcion), QString(),
                                               texto, QStringLiteral("resumen"));
        }
    }
    return QString();
}

void DibujarLibroLiquidacion(TMWPrintObject& p, const TLibroLiquidacion& libro) {
    p.SetFontName(kFuenteLibro);
    TDibujoLibro(p, libro).Dibujar();
}

void DibujarResumenConceptos(TMWPrintObject& p, const TLibroCabecera& cabecera,
                             const std::vector<TResumenConcepto>& filas) {
    p.SetFontName(kFuenteLibro);
    double y = 0;
    EncabezadoResumenConceptos(p, cabecera, y);
    for (const TResumenConcepto& f : filas) {
        if (y > kSaltoDePaginaLibro) {  // the next page only when a row follows
            y = 0;
            p.NewPage();
            EncabezadoResumenConceptos(p, cabecera, y);
        }
        // the heading leaves another font behind
        FuenteLibro(p, 8, false);
        p.SetFontColor(Qt::black);
        p.WriteRightAt(f.codigo, kCodigoResumen, y);
        const double sumas[] = {f.haberes, f.asignaciones, f.descuentos, f.contribuciones};
        for (int k = 0; k < 4; ++k) p.WriteRightAt(MontoLibro(sumas[k]), kSumasResumen[k], y);
        // a description wider than its column goes on in the rows below
        for (const QString& parte : RenglonesDeTexto(f.descripcion, kAnchoDescripcionResumen,
                                                     [&](const QString& t) { return p.GetTextWidth(t); })) {
            p.WriteAt(parte, kDescripcionResumen, y);
            y += kAltoRenglonLibro;
        }
    }
}

namespace {
const QString kLibroSinLiquidacion = QStringLiteral("La liquidación no está guardada: no hay nada que imprimir.");
}  // namespace

void ImprimirLibroLiquidacion(TLiquidacion& liquidacion) {
    TLibroLiquidacion libro;
    const TLecturaLibro lectura = LeerLibroLiquidacion(liquidacion.Uuid, libro);
    if (lectura == TLecturaLibro::NoEncontrada) ErrorMessage(kLibroSinLiquidacion);
    if (lectura != TLecturaLibro::Leida) return;
    // refused before the preview is drawn: a number over another states neither
    if (const QString no = ValorNoCabeLibro(libro); !no.isEmpty()) {
        ErrorMessage(no);
        return;
    }
    TMWPrintObject p;
    IniciarLibro(p, kTituloLibroLiquidacion);
    if (!p.BeginJob()) return;
    DibujarLibroLiquidacion(p, libro);
    p.EndJob();
}

void ImprimirResumenConceptos(TLiquidacion& liquidacion) {
    TLibroCabecera cabecera;
    std::vector<TResumenConcepto> filas;
    const TLecturaLibro lectura = LeerResumenConceptos(liquidacion.Uuid, cabecera, filas);
    if (lectura == TLecturaLibro::NoEncontrada) ErrorMessage(kLibroSinLiquidacion);
    if (lectura != TLecturaLibro::Leida) return;
    if (const QString no = ValorNoCabeResumen(filas); !no.isEmpty()) {
        ErrorMessage(no);
        return;
    }
    TMWPrintObject p;
    IniciarLibro(p, kTituloResumenConceptos);
    if (!p.BeginJob()) return;
    DibujarResumenConceptos(p, cabecera, filas);
    p.EndJob();
}

}  // namespace tarvelo
