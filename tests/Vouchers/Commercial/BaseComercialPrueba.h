/*
 * Creates a Firebird database file and turns each request of a test into SQL on the one attachment
 * opened by the constructor. The table groups go through Tabla, and both Tabla and Fila build a
 * statement for Exec, which commits it in a transaction of its own; Filas does the same for many
 * rows in one transaction. TDatoComercial converts plain C++ values into the bound parameters of a
 * row. A table has to be created before rows go into it, and nothing can be executed after Detach.
 */
#pragma once
// A commercial database for one test, in the test's own folder: made of exactly the tables
// and columns the commercial prints read (keys as the prints join them), one function per
// group of tables, and rows added by name. The settings clause COMERCIALDB points at it
// while the test writes it in its settings.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

#include "Framework/Data/FbClient.h"
#include "Platform/Base/DateTime.h"
#include "Vouchers/Commercial/BaseComercial.h"

namespace tarvelo::test {

// A value of a fixture row: text, number, date or null.
struct TDatoComercial {
    TFbValue value;
    // The constructors are not explicit, so a row can be written with plain literals, as in
    // {"NUMERO", 7}. Text literals are read as UTF-8. A 64-bit integer converts equally well to
    // double and to int, so it needs a cast to compile.
    TDatoComercial(const char* text) : value(TFbValue::FromText(QString::fromUtf8(text))) {}
    TDatoComercial(const QString& text) : value(TFbValue::FromText(text)) {}
    TDatoComercial(double number) : value(TFbValue::FromDouble(number)) {}
    TDatoComercial(int number) : value(TFbValue::FromInteger(number)) {}
    // The result carries a whole number of days from EncodeDate and the type Date, which suits the
    // DATE columns.
    static TDatoComercial Fecha(int year, int month, int day) {
        TDatoComercial d(0);
        // There is no default constructor, so the object starts as the integer 0 and its value is
        // then replaced, leaving nothing of that integer behind.
        d.value = TFbValue();
        d.value.type = TFbValue::Date;
        d.value.number = EncodeDate(year, month, day);
        return d;
    }
    // Builds on Fecha and changes the type to Timestamp; without that change the value would still
    // be marked as a plain date.
    static TDatoComercial FechaHora(int year, int month, int day, int hour, int minute) {
        TDatoComercial d = Fecha(year, month, day);
        d.value.type = TFbValue::Timestamp;
        // The time is a fraction of a day of 1440 minutes: 6:00 gives 360 / 1440.0 = 0.25. The
        // divisor must stay a double, since integer division would turn every time before midnight
        // into 0. Hours and minutes are not range-checked, so hour 24 lands on the next day.
        d.value.number += (hour * 60 + minute) / 1440.0;
        return d;
    }
    // For a column that a row must name and still leave null; Fila binds it like any other value.
    static TDatoComercial Nulo() {
        TDatoComercial d(0);
        d.value = TFbValue();
        return d;
    }
};
using TFilaComercial = std::vector<std::pair<QString, TDatoComercial>>;

// One object goes with one file and one attachment. Two databases in the same folder need
// different file names, because the second constructor would otherwise remove the first one's
// file.
class TBaseComercialPrueba {
public:
    explicit TBaseComercialPrueba(const QString& folder, const QString& file = QStringLiteral("COMERCIAL.FDB"))
        : path_(QDir(folder).filePath(file)) {
        // Clears a file left at the same path, so the database starts without tables. When there
        // is none, remove just returns false.
        QFile::remove(path_);
        TFbConnectionParams params;
        params.database = path_;
        params.user = QStringLiteral("SYSDBA");
        attachment_ = TFbAttachment::CreateDatabase(params, false);
    }
    ~TBaseComercialPrueba() {
        // Called before the test's own attachment is let go. It is a free function and not tied to
        // this object, so it also runs when another test database is still alive.
        CerrarBaseComercial();
        // The pointer is null if the test has already called Detach. The file itself is not
        // deleted here.
        if (attachment_) attachment_->Detach();
    }
    // Declaring the copy operations as deleted also leaves the class without move operations, so a
    // fixture that creates the database in SetUp has to hold it through a pointer.
    TBaseComercialPrueba(const TBaseComercialPrueba&) = delete;
    TBaseComercialPrueba& operator=(const TBaseComercialPrueba&) = delete;

    const QString& Path() const { return path_; }
    // The settings line that points at it.
    QString Clausula() const { return QStringLiteral("COMERCIALDB=") + path_; }

    // ---- groups of tables
    // Cities and provinces of the sales system (not the payroll's).
    void TablasGeografia() {
        // PROVINCIA holds the UUID of a row in PROVINCIAS. None of the tables in this class
        // declares a foreign key, so rows can be added in any order and a key may point at
        // nothing, which lets a test try a missing relation.
        Tabla("CIUDADES", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, PROVINCIA VARCHAR(38)");
        Tabla("PROVINCIAS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60)");
    }
    // Clients, carriers, sellers and suppliers; the clients' establishments.
    void TablasPersonas() {
        // Clients, sellers, carriers and suppliers share this one table, so their UUIDs must
        // differ from each other too.
        Tabla(
            "PERSONAS",
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO INTEGER, CODIGO VARCHAR(20), NOMBRE_DE_FANTASIA VARCHAR(100), "
            "RAZON_SOCIAL VARCHAR(100), DIRECCION VARCHAR(100), LOCALIDAD VARCHAR(60), CIUDAD VARCHAR(38), "
            "CODIGO_POSTAL VARCHAR(10), TELEFONO VARCHAR(40), FAX VARCHAR(40), EMAIL VARCHAR(80), WEB VARCHAR(80), "
            "CONDICION_DE_IVA CHAR(1), CUIT VARCHAR(13), INGRESOS_BRUTOS VARCHAR(20), CONTACTO VARCHAR(60), "
            "HORARIO VARCHAR(60), OBSERVACIONES BLOB SUB_TYPE TEXT, CLIENTE_CLAVE_DE_PROVEEDOR VARCHAR(20), "
            "ENTREGA CHAR(1), IB_BSAS_PERCIBIR CHAR(1), IB_BSAS_COEFICIENTE NUMERIC(15,4)");
        // There is no client column here: a sales document names its CLIENTE and its
        // ESTABLECIMIENTO separately, and nothing in the tables checks that they belong together.
        Tabla(
            "CLIENTES_ESTABLECIMIENTOS",
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO VARCHAR(20), DIRECCION VARCHAR(100), LOCALIDAD VARCHAR(60), "
            "CIUDAD VARCHAR(38), CODIGO_POSTAL VARCHAR(10), TELEFONO VARCHAR(40), FAX VARCHAR(40), EMAIL VARCHAR(80), "
            "HORARIO VARCHAR(60), CONTACTO VARCHAR(60), OBSERVACIONES BLOB SUB_TYPE TEXT, TRANSPORTE VARCHAR(38)");
    }
    // Sale conditions and price lists.
    void TablasCondiciones() {
        Tabla("CONDICIONES_DE_VENTA", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60)");
        Tabla("PRECIOS_LISTAS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(60)");
    }
    // Articles: headers, items (with size and colour), units, sizes, colours, VAT types, prices.
    void TablasArticulos() {
        Tabla("ARTICULOS_CABECERAS",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO VARCHAR(20), DESCRIPCION VARCHAR(100), "
              "UNIDAD_DE_MEDIDA VARCHAR(38), TIPO_DE_IVA VARCHAR(38)");
        // An item reaches its unit and VAT type through ARTICULO_CAB, the UUID of its header,
        // while size and colour hang from the item itself.
        Tabla("ARTICULOS_ITEMS",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO_BARRAS VARCHAR(20), DESCRIPCION VARCHAR(100), "
              "ARTICULO_CAB VARCHAR(38), TALLE VARCHAR(38), COLOR VARCHAR(38)");
        Tabla("UNIDADES_DE_MEDIDA", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO VARCHAR(10)");
        Tabla("ARTICULOS_TALLES", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO VARCHAR(10)");
        Tabla("ARTICULOS_COLORES", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, CODIGO VARCHAR(10)");
        Tabla("TIPOS_DE_IVA", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, ALICUOTA NUMERIC(15,4), ESTADO CHAR(1)");
        // Without a primary key, the table accepts two prices for the same article and list, so a
        // test can insert duplicates or rows with different ESTADO.
        Tabla("PRECIOS_ARTICULOS",
              "ARTICULO VARCHAR(38), LISTA_DE_PRECIOS VARCHAR(38), PRECIO NUMERIC(18,4), ESTADO CHAR(1)");
    }
    // One sales document table D (FACTURA_DE_VENTA, NOTA_DE_CREDITO_DE_VENTA,
    // NOTA_DE_DEBITO_DE_VENTA) with its tax, due-date and item tables.
    void TablasVenta(const QString& d) {
        // The name passed in becomes the table name and the stem of three more: FACTURA_DE_VENTA
        // also gives FACTURA_DE_VENTA_IMPUESTO, FACTURA_DE_VENTA_VENCIM and factura_de_venta_item.
        Tabla(
            d,
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, TIPO CHAR(1), FECHA DATE, NUMERO NUMERIC(15,0), CLIENTE VARCHAR(38), "
            "ESTABLECIMIENTO VARCHAR(38), VENDEDOR VARCHAR(38), CONDICION_DE_VENTA VARCHAR(38), "
            "LISTA_DE_PRECIOS VARCHAR(38), CONDICION_DE_IVA CHAR(1), CUIT VARCHAR(13), IB_BSAS_PERCIBIR CHAR(1), "
            "IB_BSAS_COEFICIENTE NUMERIC(15,4), IB_BSAS_ALICUOTA NUMERIC(15,4), IMPORTE_BRUTO NUMERIC(18,2), "
            "DESCUENTO NUMERIC(15,2), IMPORTE_DESCUENTO NUMERIC(18,2), IMPORTE_NETO NUMERIC(18,2), "
            "IMPORTE_NO_GRAVADO NUMERIC(18,2), IMPORTE_GRAVADO NUMERIC(18,2), IMPORTE_IVA NUMERIC(18,2), "
            "IMPORTE_IB NUMERIC(18,2), IMPORTE_TOTAL NUMERIC(18,2), OBSERVACIONES BLOB SUB_TYPE TEXT, "
            "CAE_CODIGO VARCHAR(20), CAE_VENCIMIENTO VARCHAR(10), CAE_OBSERVACION BLOB SUB_TYPE TEXT, ESTADO CHAR(1)");
        // The column that points to the document is named after the document table, so a tax row
        // of an invoice fills FACTURA_DE_VENTA with the invoice's UUID. The due-date and item
        // tables follow the same rule.
        Tabla(d + QStringLiteral("_IMPUESTO"),
              d + QStringLiteral(" VARCHAR(38), BASE NUMERIC(18,2), ALICUOTA NUMERIC(15,2), IMPORTE NUMERIC(18,2), "
                                 "IMPUESTO VARCHAR(10), ESTADO CHAR(1), ORDEN INTEGER"));
        Tabla(d + QStringLiteral("_VENCIM"), d + QStringLiteral(" VARCHAR(38), DESCRIPCION VARCHAR(60), FECHA DATE, "
                                                                "IMPORTE NUMERIC(18,2), ESTADO CHAR(1)"));
        // The column names are unquoted, so Firebird stores them in capitals and uuid here is the
        // same name as UUID.
        Tabla(d.toLower() + QStringLiteral("_item"),
              QStringLiteral("uuid VARCHAR(38) NOT NULL PRIMARY KEY, ") + d.toLower() +
                  QStringLiteral(" VARCHAR(38), articulo VARCHAR(38), cantidad NUMERIC(18,4), precio NUMERIC(18,4), "
                                 "alicuota_iva NUMERIC(15,2), estado CHAR(1), orden INTEGER"));
    }
    // The delivery notes an invoice's items came from.
    void TablasRemitos() {
        // The link has no key of its own, so one invoice item can come from several delivery
        // notes. The note's number is reached in steps: remito_item, then remito_de_envio, then
        // numero.
        Tabla("factura_de_venta_item_remito", "factura_item VARCHAR(38), remito_item VARCHAR(38)");
        Tabla("remito_de_envio_item", "uuid VARCHAR(38) NOT NULL PRIMARY KEY, remito_de_envio VARCHAR(38)");
        Tabla("remito_de_envio", "uuid VARCHAR(38) NOT NULL PRIMARY KEY, numero NUMERIC(15,0)");
    }
    // The pro-forma invoice and the order assembly it shares its key with.
    void TablasProforma() {
        // FECHA_HORA is the only TIMESTAMP in these tables; a row needs TDatoComercial::FechaHora
        // to give it a time, as Fecha carries only the day.
        Tabla("FACTURA_PROFORMA",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, FECHA_HORA TIMESTAMP, NUMERO NUMERIC(15,0), CLIENTE VARCHAR(38), "
              "ESTABLECIMIENTO VARCHAR(38), VENDEDOR VARCHAR(38), CONDICION_DE_VENTA VARCHAR(38), "
              "LISTA_DE_PRECIOS VARCHAR(38), IMPORTE_BRUTO NUMERIC(18,2), IMPORTE_DESCUENTO NUMERIC(18,2), "
              "IMPORTE_NETO NUMERIC(18,2), IMPORTE_NO_GRAVADO NUMERIC(18,2), IMPORTE_GRAVADO NUMERIC(18,2), "
              "IMPORTE_IVA NUMERIC(18,2), IMPORTE_IB NUMERIC(18,2), IMPORTE_TOTAL NUMERIC(18,2), "
              "CANTIDAD_ITEMS NUMERIC(15,0), TIPO CHAR(1), ESTADO CHAR(1)");
        Tabla("PEDIDOS_ARMADO", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, TIPO CHAR(1), COMPROBANTE VARCHAR(38)");
        // PEDIDOS and PEDIDOS_BOLSAS have the same two columns, so a number can be looked up by
        // UUID in the same way in either.
        Tabla("PEDIDOS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO NUMERIC(15,0)");
        Tabla("PEDIDOS_BOLSAS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO NUMERIC(15,0)");
        Tabla("PEDIDOS_ARMADO_ITEM",
              "PEDIDO_ARMADO VARCHAR(38), ARTICULO VARCHAR(38), INCLUIDO NUMERIC(18,4), ESTADO CHAR(1)");
    }
    // The workshop flow: pieces sent to a workshop and delivered to a customer.
    void TablasTaller() {
        // A separate table from ARTICULOS_CABECERAS, with the description directly on the article,
        // so articles added for the sales prints are not found here.
        Tabla("ARTICULOS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(100)");
        Tabla("PROCESOS", "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(100)");
        Tabla("ENVIO_A_TALLER",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, FECHA DATE, NUMERO NUMERIC(15,0), ARTICULO VARCHAR(38), "
              "PROCESO VARCHAR(38), TALLER VARCHAR(38), PIEZAS_ENVIADAS NUMERIC(15,2), PESO NUMERIC(15,2), "
              "OBSERVACIONES BLOB SUB_TYPE TEXT, COLOR VARCHAR(40), ESTADO CHAR(1)");
        Tabla("ENVIO_A_TALLER_PIEZA", "ENVIO_A_TALLER VARCHAR(38), PIEZA VARCHAR(38), ESTADO CHAR(1), ORDEN INTEGER");
        Tabla("ARTICULO_PIEZA",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, MAQUINA VARCHAR(20), NUMERO VARCHAR(20), PESO NUMERIC(15,2)");
        Tabla("ENVIO_CLIENTE",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, FECHA DATE, NUMERO NUMERIC(15,0), CLIENTE VARCHAR(38), "
              "CANTIDAD_PIEZAS NUMERIC(15,2), PESO NUMERIC(15,2), ESTADO CHAR(1)");
        // Unlike ENVIO_A_TALLER_PIEZA, this link has neither ESTADO nor ORDEN, so a row can only
        // be present or absent.
        Tabla("ENVIO_CLIENTE_PIEZA", "ENVIO_CLIENTE VARCHAR(38), PIEZA VARCHAR(38)");
        Tabla(
            "RECEPCION_TALLER_PIEZA",
            "UUID VARCHAR(38) NOT NULL PRIMARY KEY, NUMERO VARCHAR(20), PESO NUMERIC(15,2), ARTICULO_VARIANTE VARCHAR(38)");
        // A received piece leads to its article in two steps: ARTICULO_VARIANTE gives the variant,
        // and the variant's ARTICULO gives the article.
        Tabla("ARTICULO_VARIANTE",
              "UUID VARCHAR(38) NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(100), ARTICULO VARCHAR(38)");
    }
    // What every sales document print reads.
    void TablasDeVentas() {
        // The pro-forma and workshop tables are not included. Call this once per database and not
        // together with one of the groups it contains, because creating a table that already
        // exists fails.
        TablasGeografia();
        TablasPersonas();
        TablasCondiciones();
        TablasArticulos();
        TablasRemitos();
        // Three documents with four tables each, twelve in all.
        for (const char* d : {"FACTURA_DE_VENTA", "NOTA_DE_CREDITO_DE_VENTA", "NOTA_DE_DEBITO_DE_VENTA"})
            TablasVenta(QString::fromLatin1(d));
    }

    // ---- rows and statements
    // A table with its column definitions; a test may also make one of its own.
    void Tabla(const QString& name, const QString& columns) {
        // Creation and insertion both pass the name through TablaComercial, so they spell the
        // table in the same way. The column definitions enter the SQL exactly as given.
        Exec(QStringLiteral("CREATE TABLE ") + TablaComercial(name) + QStringLiteral(" (") + columns + QChar(')'));
    }
    // Taken when both arguments are literals; a call with at least one QString, as in TablasVenta,
    // goes to the other overload.
    void Tabla(const char* name, const char* columns) {
        Tabla(QString::fromLatin1(name), QString::fromLatin1(columns));
    }
    // A row of `table`: the named columns with their values, the others null.
    void Fila(const QString& table, const TFilaComercial& values) {
        // Names, marks and values grow in the same pass, so the nth mark always receives the nth
        // value. {"UUID", "FA7"} and {"NUMERO", 7} give (UUID,NUMERO) VALUES (?,?) with FA7 and 7
        // bound. Column names are not bound but written into the statement, and the list must not
        // be empty.
        QStringList names, marks;
        std::vector<TFbValue> params;
        for (const auto& [name, dato] : values) {
            names << name;
            marks << QStringLiteral("?");
            params.push_back(dato.value);
        }
        Exec(QStringLiteral("INSERT INTO ") + TablaComercial(table) + QStringLiteral(" (") + names.join(QChar(',')) +
                 QStringLiteral(") VALUES (") + marks.join(QChar(',')) + QChar(')'),
             params);
    }
    // Many rows of the same columns in one transaction.
    void Filas(const QString& table, const QStringList& columns, const std::vector<std::vector<TFbValue>>& rows) {
        // One mark per column, so each row must hold exactly as many values as there are columns,
        // in the same order. The values are plain TFbValue, without the conversions of
        // TDatoComercial.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        TFbTransaction transaction(*attachment_);
        transaction.Start();
        TFbStatement statement(*attachment_);
        statement.Prepare(transaction, QStringLiteral("INSERT INTO ") + TablaComercial(table) + QStringLiteral(" (") +
                                           columns.join(QChar(',')) + QStringLiteral(") VALUES (") +
                                           marks.join(QChar(',')) + QChar(')'));
        // The statement is prepared once and run for each row, which spares a large load a prepare
        // and a commit per row. An exception here skips the Commit below, so the rows before it
        // are not committed either.
        for (const auto& row : rows) statement.Execute(transaction, row, nullptr);
        statement.Free();
        transaction.Commit();
    }
    // Firebird makes a new table usable when its transaction commits, so a Fila right after a
    // Tabla depends on the commit at the end of each call. attachment_ must still be set, as it is
    // dereferenced without a check.
    void Exec(const QString& sql, const std::vector<TFbValue>& params = {}) {
        TFbTransaction transaction(*attachment_);
        transaction.Start();
        TFbStatement statement(*attachment_);
        statement.Prepare(transaction, sql);
        statement.Execute(transaction, params, nullptr);
        statement.Free();
        transaction.Commit();
    }
    // Lets the file go (an attachment opened by the program sees the rows either way).
    void Detach() {
        if (attachment_) attachment_->Detach();
        // The null pointer makes a second Detach do nothing and tells the destructor that there is
        // nothing left to detach. Path and Clausula still work afterwards, since they read only
        // path_.
        attachment_.reset();
    }

private:
    QString path_;
    // Owned here and null after Detach.
    std::unique_ptr<TFbAttachment> attachment_;
};

}  // namespace tarvelo::test
