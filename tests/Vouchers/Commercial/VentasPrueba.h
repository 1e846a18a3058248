/*
 * Takes a print test from stored rows to readable text. SetUp creates the commercial database and
 * names it in the settings; Partes then creates the sales tables, so it runs before Persona,
 * Documento or Item add rows. Voucher makes a voucher with its layout loaded, MostrarVariables and
 * MostrarBanda place its items at known rows, and the test prints it. Impreso pairs the page's
 * writes with the map from MostrarVariables, and Valor picks one variable out of the result. Map
 * and page must come from the same voucher, since positions are all that links them.
 */
#pragma once
// What the commercial print tests share: the voucher database with layouts printed in
// fast mode without preview, the commercial database of the test's folder named by the
// settings, the raw documents kept in memory, a layout that shows every variable of a
// voucher on a line of its own, and the parties and articles of a sales document.
#include <map>

#include "Vouchers/Commercial/BaseComercialPrueba.h"
#include "Vouchers/Commercial/ComprobantesComerciales.h"
#include "Vouchers/ComprobanteSupport.h"

namespace tarvelo::test {

// A derived fixture with a SetUp of its own calls this one before it touches comercial, which is
// null until then. Partes is not called here, so a test without sales documents can do without
// those tables.
class TComercialTest : public TComprobanteDatabaseTest {
protected:
    void SetUp() override {
        // The base fixture goes before the first use of db. The commercial database is created in
        // db's folder, and only then can it supply the clause that the settings need to name it.
        TComprobanteDatabaseTest::SetUp();
        RegisterComprobantesComerciales();
        comercial = std::make_unique<TBaseComercialPrueba>(db.Folder());
        db.WriteSettings({comercial->Clausula()});
    }
    void TearDown() override {
        // The connection is closed while the database object behind it still exists; reset then
        // destroys that object.
        CerrarBaseComercial();
        comercial.reset();
    }

    // The stored settings of a kind's layout: fast mode, no preview, 255 lines.
    void Rapido(const QString& kind) {
        Row(kind, QStringLiteral("MAIN_DIALOG"), QStringLiteral("F"));
        Row(kind, QStringLiteral("MAIN_MODE"), QStringLiteral("Texto"));
        // Enough lines for the variables from row 1 and a band as low as row 170 to share one
        // page.
        Row(kind, QStringLiteral("MAIN_LINES"), QStringLiteral("255"));
    }
    // The voucher of class `name` with its layout loaded (fast, no preview).
    std::unique_ptr<TComprobante> Voucher(const QString& name, const QString& kind) {
        // Stored before the voucher is made, because make may return it with the layout already
        // loaded and settings written later would come too late.
        Rapido(kind);
        const TComprobanteClass make = FindComprobanteClass(name);
        // EXPECT with a return of its own, since gtest's ASSERT macros need a function that
        // returns void. An unregistered name gives the caller a null pointer to check.
        EXPECT_NE(make, nullptr) << name.toStdString();
        if (!make) return nullptr;
        std::unique_ptr<TComprobante> v = make(1);
        if (!v->Loaded) {
            EXPECT_TRUE(v->LoadDesign());
        }
        return v;
    }
    // Every one-line and multi-line variable shown at column 1 on a line of its own, in
    // declaration order from line `first`; the line of each.
    std::map<int, QString> MostrarVariables(TComprobante& v, int first = 1) {
        std::map<int, QString> lines;
        int row = first;
        for (int i = 0; i < v.ItemCount(); ++i) {
            TComprobanteItem* item = v.GetItem(i);
            if (item->Kind() == tiVariable) {
                item->SetPropertyValue(QStringLiteral("X"), Whole(1));
                item->SetPropertyValue(QStringLiteral("Y"), Whole(row));
            } else if (item->Kind() == tiVariableMemo) {
                // A multi-line variable has a box instead of a point. With Y1 equal to Y2 the box
                // is one row high and does not overlap the next variable's.
                item->SetPropertyValue(QStringLiteral("X1"), Whole(1));
                item->SetPropertyValue(QStringLiteral("X2"), Whole(61));
                item->SetPropertyValue(QStringLiteral("Y1"), Whole(row));
                item->SetPropertyValue(QStringLiteral("Y2"), Whole(row));
            } else {
                continue;
            }
            item->Visible = true;
            lines[row++] = item->Key();
        }
        return lines;
    }
    // A band at X, Y with every one of its columns shown, in declaration order.
    void MostrarBanda(TComprobante& v, const QString& band, int x, int y) {
        TComprobanteItem* item = v.FindItem(band);
        ASSERT_NE(item, nullptr) << band.toStdString();
        item->Visible = true;
        item->SetPropertyValue(QStringLiteral("X"), Whole(x));
        item->SetPropertyValue(QStringLiteral("Y"), Whole(y));
        for (int i = 0; i < v.ItemCount(); ++i) {
            TComprobanteItem* column = v.GetItem(i);
            if (column->Kind() == tiDetailColumn && column->GetProperty(QStringLiteral("PARENT")).AsString() == band)
                column->Visible = true;
        }
    }
    // The page's writes: a variable's as "KEY=text", any other as "col,row,font:text".
    static QStringList Impreso(const std::map<int, QString>& variables, int page = 0) {
        QStringList out;
        for (const QString& w : PageWrites(page)) {
            const QStringList parts = w.section(u':', 0, 0).split(u',');
            const int col = parts.value(0).toInt(), row = parts.value(1).toInt();
            const auto found = variables.find(row);
            if (col == 1 && found != variables.end())
                out << found->second + u'=' + w.section(u':', 1);
            else
                out << w;
        }
        return out;
    }
    // The value a variable printed (its whole cell), or "(nada)" when it printed nothing.
    static QString Valor(const QStringList& impreso, const QString& key) {
        for (const QString& w : impreso)
            if (w.startsWith(key + u'=')) return w.mid(key.size() + 1);
        return QStringLiteral("(nada)");
    }

    // ---- the commercial rows of a sales document's parties and articles
    void Partes() {
        TBaseComercialPrueba& c = *comercial;
        c.TablasDeVentas();
        c.Fila("PROVINCIAS", {{"UUID", "PBA"}, {"DESCRIPCION", "Buenos Aires"}});
        c.Fila("PROVINCIAS", {{"UUID", "PCB"}, {"DESCRIPCION", "Córdoba"}});
        c.Fila("CIUDADES", {{"UUID", "MDP"}, {"PROVINCIA", "PBA"}});
        c.Fila("CIUDADES", {{"UUID", "RCU"}, {"PROVINCIA", "PCB"}});
        Persona("CLI", 15, "C015", "Ferretería Sur", "Sur Herrajes SRL", "I", "MDP",
                {{"CLIENTE_CLAVE_DE_PROVEEDOR", "PRV-9"},
                 {"ENTREGA", "P"},
                 {"IB_BSAS_PERCIBIR", "T"},
                 {"IB_BSAS_COEFICIENTE", 0.75}});
        Persona("TRA", 7, "T007", "Expreso Lito", "Lito Transportes SA", "M", "RCU");
        Persona("VEN", 3, "V003", "Marta Gil", "Gil Marta", "E", "MDP");
        // The establishment lies in RCU, in Córdoba, and the client in MDP, in Buenos Aires, so a
        // province taken from the wrong one of the two shows in the print.
        c.Fila("CLIENTES_ESTABLECIMIENTOS", {{"UUID", "EST"},
                                             {"CODIGO", "SUC-2"},
                                             {"DIRECCION", "Ruta 2 km 40"},
                                             {"LOCALIDAD", "Vivoratá"},
                                             {"CIUDAD", "RCU"},
                                             {"CODIGO_POSTAL", "7612"},
                                             {"TELEFONO", "0223-4600001"},
                                             {"FAX", "0223-4600002"},
                                             {"EMAIL", "suc2@sur.com.ar"},
                                             {"HORARIO", "8 a 12"},
                                             {"CONTACTO", "Raúl"},
                                             {"OBSERVACIONES", "Portón azul"},
                                             {"TRANSPORTE", "TRA"}});
        c.Fila("CONDICIONES_DE_VENTA", {{"UUID", "CV30"}, {"DESCRIPCION", "Cuenta corriente 30 días"}});
        c.Fila("PRECIOS_LISTAS", {{"UUID", "LMAY"}, {"DESCRIPCION", "Mayorista"}});
        c.Fila("UNIDADES_DE_MEDIDA", {{"UUID", "UN"}, {"CODIGO", "UN"}});
        c.Fila("UNIDADES_DE_MEDIDA", {{"UUID", "KG"}, {"CODIGO", "KG"}});
        // An article's unit is reached in two steps: the item names its heading in ARTICULO_CAB
        // and the heading names the unit. T10 and T12 share TOR and so print UN, while U08 gets KG
        // through TUE.
        c.Fila("ARTICULOS_CABECERAS",
               {{"UUID", "TOR"}, {"CODIGO", "ART1"}, {"DESCRIPCION", "Tornillo"}, {"UNIDAD_DE_MEDIDA", "UN"}});
        c.Fila("ARTICULOS_CABECERAS",
               {{"UUID", "TUE"}, {"CODIGO", "ART2"}, {"DESCRIPCION", "Tuerca"}, {"UNIDAD_DE_MEDIDA", "KG"}});
        c.Fila(
            "ARTICULOS_ITEMS",
            {{"UUID", "T10"}, {"CODIGO_BARRAS", "779001"}, {"DESCRIPCION", "Tornillo 10 mm"}, {"ARTICULO_CAB", "TOR"}});
        c.Fila(
            "ARTICULOS_ITEMS",
            {{"UUID", "T12"}, {"CODIGO_BARRAS", "779002"}, {"DESCRIPCION", "Tornillo 12 mm"}, {"ARTICULO_CAB", "TOR"}});
        c.Fila("ARTICULOS_ITEMS",
               {{"UUID", "U08"}, {"CODIGO_BARRAS", "779003"}, {"DESCRIPCION", "Tuerca 8 mm"}, {"ARTICULO_CAB", "TUE"}});
    }
    // Most texts are built from the key, as in "CLI-TEL" or "TRA-TEL", so a printed value tells
    // which party it came from.
    void Persona(const char* uuid, int numero, const char* codigo, const char* fantasia, const char* razon,
                 const char* condicion, const char* ciudad, TFilaComercial more = {}) {
        const QString u = QString::fromLatin1(uuid);
        TFilaComercial fila = {{"UUID", u},
                               {"NUMERO", numero},
                               {"CODIGO", codigo},
                               {"NOMBRE_DE_FANTASIA", fantasia},
                               {"RAZON_SOCIAL", razon},
                               {"DIRECCION", u + QStringLiteral(" Calle 1")},
                               {"LOCALIDAD", u + QStringLiteral(" Localidad")},
                               {"CIUDAD", ciudad},
                               {"CODIGO_POSTAL", "7600"},
                               {"TELEFONO", u + QStringLiteral("-TEL")},
                               {"FAX", u + QStringLiteral("-FAX")},
                               {"EMAIL", u.toLower() + QStringLiteral("@mail.com")},
                               {"WEB", u.toLower() + QStringLiteral(".com.ar")},
                               {"CONDICION_DE_IVA", condicion},
                               {"CUIT", u + QStringLiteral("-CUIT")},
                               {"INGRESOS_BRUTOS", u + QStringLiteral("-IB")},
                               {"CONTACTO", u + QStringLiteral(" Contacto")},
                               {"HORARIO", u + QStringLiteral(" Horario")},
                               {"OBSERVACIONES", u + QStringLiteral(" Observación")}};
        // Added at the end without looking for names already present, unlike in Documento, so
        // `more` should bring only columns that are not in the list above.
        fila.insert(fila.end(), more.begin(), more.end());
        comercial->Fila("PERSONAS", fila);
    }
    // A sales document of table `d` with its parties; `more` adds or overrides columns.
    void Documento(const QString& d, const char* uuid, const char* tipo, TFilaComercial more = {}) {
        TFilaComercial fila = {{"UUID", uuid},
                               {"TIPO", tipo},
                               {"FECHA", TDatoComercial::Fecha(2026, 3, 5)},
                               {"NUMERO", 300012345.0},
                               {"CLIENTE", "CLI"},
                               {"ESTABLECIMIENTO", "EST"},
                               {"VENDEDOR", "VEN"},
                               {"CONDICION_DE_VENTA", "CV30"},
                               {"LISTA_DE_PRECIOS", "LMAY"},
                               {"ESTADO", "A"}};
        // A name already in the row has its value replaced, any other is appended:
        // LISTA_DE_PRECIOS with Nulo() takes the place of LMAY, IMPORTE_TOTAL becomes a new
        // column. Names must match in case as well. If `more` repeats a name, the later value
        // wins.
        for (const auto& [name, value] : more) {
            bool replaced = false;
            for (auto& [n, v] : fila)
                if (n == name) {
                    v = value;
                    replaced = true;
                }
            if (!replaced) fila.emplace_back(name, value);
        }
        comercial->Fila(d, fila);
    }
    // An item line of a document of table `d`.
    void Item(const QString& d, const char* uuid, const char* documento, const char* articulo, double cantidad,
              double precio, double alicuota, int orden, const char* estado = "A") {
        // Table and column names are derived from `d` in lower case: FACTURA_DE_VENTA gives the
        // table factura_de_venta_item, whose column factura_de_venta holds the key of the
        // document.
        comercial->Fila(d.toLower() + QStringLiteral("_item"), {{"uuid", uuid},
                                                                {d.toLower(), documento},
                                                                {"articulo", articulo},
                                                                {"cantidad", cantidad},
                                                                {"precio", precio},
                                                                {"alicuota_iva", alicuota},
                                                                {"estado", estado},
                                                                {"orden", orden}});
    }

    TComprobanteSpooler spooler;
    // Exists from SetUp to TearDown; the fixture owns it and the helpers that add rows use it
    // without a null check.
    std::unique_ptr<TBaseComercialPrueba> comercial;
};

}  // namespace tarvelo::test
