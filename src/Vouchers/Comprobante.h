#pragma once
// A voucher: a document kind whose printed layout is stored in COMPROBANTES_DISENIO under
// the kind's key, as one row per layout item and six "MAIN_" setting rows. A voucher
// class declares its catalogue (variables, bands, columns) in DefineItems and prints by
// writing its values at the items' places on the one shared character-grid job.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Data/FbClient.h"
#include "Printing/GridPrinter.h"
#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

class TSystemDataSet;
class TComprobante;

// The one print job of every voucher and of the layout preview: made on first use, on
// the main thread, and freed when the program ends. Its pages stay until the next
// NewDocument.
TQmPrinter& ComprobantePrinter();

// The text fitted to Width by the alignment code: 0 left (cut, never padded), 1 centre
// (half the room in blanks first, else cut), 2 right (the room in blanks first, else its
// last Width characters); any other code gives an empty text.
QString AjustarTextoAncho(int Width, const QString& Text, int AlignmentCode);

// What a voucher class is made by: the equivalent of its virtual constructor.
using TComprobanteClass = std::unique_ptr<TComprobante> (*)(quint8 DbIndex);
template <class T>
std::unique_ptr<TComprobante> NewComprobante(quint8 DbIndex) {
    return std::make_unique<T>(DbIndex);
}

// One row of the designer's scratch table that SaveDesign fills and writes.
struct TComprobanteDesignRow {
    QString Uuid;            // set for a row inserted by the save
    QString ItemKey;         // 50
    QString ItemProperties;  // 200
    QString DynamicUuid;     // 22, left empty
};

// The sizes of the stored columns (ITEM_KEY, ITEM_PROPERTIES).
inline constexpr int kComprobanteKeyLength = 50;
inline constexpr int kComprobantePropertiesLength = 200;

class TComprobante {
public:
    // A class's constructor runs this one, sets ReceiptKind, Title, Letter and TableName,
    // runs DefineItems and, in most classes, LoadDesign.
    explicit TComprobante(quint8 DbIndex);
    virtual ~TComprobante();
    TComprobante(const TComprobante&) = delete;
    TComprobante& operator=(const TComprobante&) = delete;

    // Declares the catalogue (kinds A to D). An override runs this one first, returns at
    // once when the voucher already holds items, and otherwise declares in order.
    virtual void DefineItems();
    // One document. The base prepares the shared job from the layout's settings (loading
    // the layout first when it was never loaded) and writes the visible free items; it
    // starts no document and answers !ShowDialog. When the layout cannot be read (the
    // data layer has shown why) it answers false, touches nothing, and Loaded stays false:
    // the caller then prints nothing. A class starts the document before it, writes its
    // data after it, runs the job and answers whether the job answered 1.
    virtual bool Print(const QString& Uuid);

    // ---- fields
    const quint8 DbIndex;
    QString ReceiptKind;  // the RECEIPT_KIND_UUID of the stored rows
    quint8 Copies = 0;
    bool ShowDialog = false;  // preview before printing
    QString PrintMode;        // "Windows" prints through pages drawn to scale; anything else fast text mode
    std::function<void(TComprobante&)> OnLoaded;  // after every successful load
    bool Loaded = false;
    bool UsePrinterCopies = false;
    QString Title;
    QString Letter;
    QString TableName;

    // Page length in lines and width in columns; 0 until loaded. Values outside 1 to 255
    // are refused (false, nothing changes): a page of 0 or 256 lines prints nothing.
    int Lines() const { return lines_; }
    int Columns() const { return columns_; }
    bool SetLines(int value);
    bool SetColumns(int value);

    // ---- items
    TComprobanteItem* AddVariable(const QString& Key, const QString& Caption, TAlignment Alignment, int Width);
    TComprobanteItem* AddVariableMemo(const QString& Key, const QString& Caption, int Lines, int Width);
    // Kinds 0, 1, 2 and 4 to 8, hidden; kind 3 and kinds above 8 make nothing (nullptr).
    TComprobanteItem* AddItem(int Kind, const QString& Key, TAlignment Alignment, int Width, const QString& Caption);
    // Kind 3 only: a column of the band ParentKey; any other kind makes nothing.
    TComprobanteItem* AddDetailColumn(int Kind, const QString& Key, TAlignment Alignment, int Width,
                                      const QString& ParentKey, const QString& Caption);
    void DeleteItem(TComprobanteItem* Item);
    // Frees every item and declares the catalogue again, all hidden; free items are gone.
    void ClearItems();
    TComprobanteItem* GetItem(int Index) const;  // nullptr outside the list
    // The first item whose key equals Key ignoring letter case; nullptr when none.
    TComprobanteItem* FindItem(const QString& Key) const;
    int ItemCount() const { return int(items_.size()); }

    // ---- storage
    // Reads the stored layout in a read-only transaction of its own (another window's
    // pending work is neither seen nor ended) and merges it into the items: presets first
    // (preview on, 70 lines, 80 columns, one copy when none), then the rows. False when
    // the rows could not be read (the data layer showed its error box); then Loaded stays
    // false and OnLoaded is not fired.
    bool LoadDesign();
    // The last load read at least one stored item of the kind: without one a print would
    // give blank pages.
    bool HasStoredDesign() const { return storedItems_ > 0; }
    // Writes the layout in one transaction: the rows of DeletedRows marked 'D', then each
    // item and setting row updated under its kind and key, or inserted with a new UUID.
    // RowsToSave is emptied and refilled with the rows written. A layout that cannot be
    // stored as it is (an item's text over 200 characters, a value holding ';', characters
    // the database lacks, lines or columns outside 1 to 255) is refused whole with a
    // message naming the item; a failing statement rolls everything back and shows the
    // data layer's error box. False in both cases, and nothing is stored. A free item
    // whose row the save inserted takes that row's UUID.
    bool SaveDesign(std::vector<TComprobanteDesignRow>& RowsToSave, const QStringList& DeletedRows);
    // Where a stored layout row comes from: this database, whose row the free item then
    // names, or another branch's, whose row UUID is never taken (an item keeps its own row,
    // a new one has none until it is saved).
    enum class TDesignRowOrigin : quint8 { ThisDatabase, OtherDatabase };
    // One stored row (its UUID, ITEM_KEY and ITEM_PROPERTIES) merged into the items and
    // settings: kinds A to D into the declared item of the key (an undeclared key is
    // ignored), E to I into the item of the key or a new one, the "MAIN_" settings (a
    // value out of range or no whole number gives the preset). Loading runs it per row.
    void MergeDesignRow(const QString& RowUuid, const QString& Key, const QString& Properties,
                        TDesignRowOrigin Origin = TDesignRowOrigin::ThisDatabase);

    // ---- the documents the voucher prints
    // Runs Sql, a query with '?' parameters over the voucher's documents (TableName), and
    // hands back its rows; Shown gives the text with its values for the logs. False when
    // it failed (the data layer has shown why). The system's database, read in a read-only
    // transaction of its own; a voucher whose documents live elsewhere reads them there.
    virtual bool ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params,
                               const std::function<QString()>& Shown, std::vector<TFbRow>& Rows) const;

    // ---- writing values on the shared job (nothing for a missing or hidden key)
    // The text fitted to the item's W by its A, at its X, Y, in its FONT. A number that does
    // not fit its item (NumerosComprobante.h) is written as asterisks across it, never in
    // part, and kept for EjecutarSiCaben.
    void PrintVariable(const QString& Key, const QString& Text);
    // The same with a field of an open query, as text.
    void PrintFieldVariable(const QString& Key, const TSystemDataSet& DataSet, int Field);
    // The same at the given row and column instead of the item's X and Y.
    void PrintVariableAt(const QString& Key, const QString& Text, int Row, int Col);
    // A kind-B item: the lines of Text in its rectangle, wrapped at the last blank or
    // after '.', lines beyond Y2 dropped.
    void PrintVariableMemo(const QString& Key, const QString& Text);
    // The layout itself (the designer's preview) as held in memory: captions of the
    // variables, bands as boxes, the free items, and the columns of "DETAIL_ITEMS" side by
    // side; then runs the job with its current settings. The job's answer.
    int PrintPreview();

    // ---- a document whose numbers all fit
    // Starts a new document on the shared job; no number of it has failed to fit yet.
    void NuevoDocumento();
    // Runs the job and answers whether it answered 1, when every number written since
    // NuevoDocumento fitted its item. Otherwise the job is not run: the refusal naming the
    // first number that did not fit and the document `Nombre` ("Factura A 0001-00001234") is
    // told, the document's pages are dropped, and the answer is false.
    bool EjecutarSiCaben(const QString& Nombre);

protected:
    // Writes every visible free item of the layout on the job's current page.
    void PrintFreeItems(TQmPrinter& job) const;

private:
    friend class TComprobanteBand;
    // PrintVariableAt with the item already found.
    void WriteAt(const TComprobanteItem& Item, const QString& Text, int Row, int Col);
    // Text fitted to the item; asterisks for a number that does not fit, which is kept.
    QString Fitted(const TComprobanteItem& Item, const QString& Text);
    void Invalidate() { indexed_ = false; }
    void BuildIndex() const;
    void Index(TComprobanteItem* item) const;  // after the items before it
    TComprobanteItem* Append(std::unique_ptr<TComprobanteItem> item);

    std::vector<std::unique_ptr<TComprobanteItem>> items_;
    int lines_ = 0;
    int columns_ = 0;
    int storedItems_ = 0;  // item rows of this database merged by the last load
    // the first number of the document that did not fit its item
    struct TNoCabe {
        QString caption;
        int caracteres = 0;
        int ancho = 0;
    };
    std::optional<TNoCabe> noCabe_;
    // the first item of each key ignoring case: by the key folded to one case, and by
    // each key as written (no folding for the usual call); rebuilt after the list changed
    mutable QHash<QString, TComprobanteItem*> folded_;
    mutable QHash<QString, TComprobanteItem*> exact_;
    mutable bool indexed_ = false;
};

// "No hay un diseño guardado para el Recibo de Sueldo. Diséñelo en Archivo > Configuración >
// Diseño de Comprobantes.", with the voucher's title.
QString NoHayDisenoGuardado(const TComprobante& Voucher);

// Why an item's properties could not be stored and read back as they are (a value
// holding ';', a text over the stored column, characters the database lacks), as the
// end of a sentence; empty when they can.
QString ComprobanteItemRefusal(const TComprobanteItem& Item);

// How a band places its columns. The pay slip and the money vouchers: visible columns
// only, each written one column right of the running column, compressed 3W/5 to the
// nearest. The sales documents' tax and due-date bands: a hidden column is not written but
// keeps its room. Their items band: written at the running column itself, compressed 3W/5
// rounded up. The printed documents differ so on purpose; each voucher names its rule.
struct TComprobanteBandRule {
    bool HiddenColumnsTakeRoom = false;
    int Offset = 1;  // the grid column is the running column plus this
    bool CompressedRoundsUp = false;
};
inline constexpr TComprobanteBandRule kReglaBandaComun{false, 1, false};
inline constexpr TComprobanteBandRule kReglaBandaImpuestos{true, 1, false};
inline constexpr TComprobanteBandRule kReglaBandaItems{false, 0, true};

// The advance of the running column of a band after a column: its width in normal
// characters (compressed 3W/5 by the rule's rounding, double width 2W) plus its S.
int ComprobanteColumnAdvance(const TComprobanteItem& Column, const TComprobanteBandRule& Rule = kReglaBandaComun);

// A detail band (kind C) laid out once for filling by a band rule: its columns of
// positions 0 to the item count minus 1, by position and then item order, each visible one
// with the grid column it is written at. Columns of other bands and of a position outside
// the range take no place; hidden columns take none unless the rule gives them their room.
class TComprobanteBand {
public:
    TComprobanteBand(TComprobante& Voucher, const QString& BandKey,
                     const TComprobanteBandRule& Rule = kReglaBandaComun);
    // The band exists and is visible: only then is it filled.
    bool Visible() const { return band_ && band_->Visible; }
    const TComprobanteItem* Item() const { return band_; }
    int X() const { return x_; }
    int Y() const { return y_; }

    struct TColumn {
        const TComprobanteItem* item;
        int col;                          // running column + the rule's offset
        const TComprobanteItem* written;  // the first item of the column's key
    };
    const std::vector<TColumn>& Columns() const { return columns_; }

    // One line at Row: every column's value written with PrintVariableAt; a column whose
    // value the voucher does not fill (nullopt) writes nothing.
    void PrintLine(int Row, const std::function<std::optional<QString>(const TComprobanteItem& Column)>& ValueOf) const;

private:
    TComprobante& voucher_;
    const TComprobanteItem* band_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    std::vector<TColumn> columns_;
};

}  // namespace tarvelo
