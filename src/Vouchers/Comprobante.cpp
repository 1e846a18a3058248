/*
 * Keeps a voucher's layout as a list of items placed on a character grid, stores that layout as
 * table rows, and prints values through it. LoadDesign reads the stored rows and MergeDesignRow
 * lays each one over the items already defined; SaveDesign checks the items and writes them back
 * in one transaction. Stored rows, printed values and bands reach their items by key through
 * FindItem and its lazily built index. Output goes to one printer job shared by all vouchers, so
 * NuevoDocumento has to come before a document's values. A value too wide for its item is
 * remembered while printing, and EjecutarSiCaben then drops the whole document instead of running
 * the job.
 */
#include "Vouchers/Comprobante.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/Rounding.h"
#include "Platform/Print/Printers.h"
#include "Vouchers/NumerosComprobante.h"

namespace tarvelo {

namespace {

// Created by the first call to ComprobantePrinter and shared by all vouchers, so job settings and
// written content carry over from one voucher to the next until they are replaced.
TQmPrinter* g_job = nullptr;

// A plain function, so that both qAddPostRoutine and atexit can take it. The pointer is cleared
// because a second run would otherwise delete the same job again.
void FreeJob() {
    delete g_job;
    g_job = nullptr;
}

// Keys with this prefix hold settings of the page, not items. MergeDesignRow tests the prefix
// first, so an item whose key began with it would never get its stored properties back.
const QString kMain = QStringLiteral("MAIN_");
const QString kMainCopies = QStringLiteral("MAIN_COPIES");
const QString kMainUseCopies = QStringLiteral("MAIN_USE_COPIES");
const QString kMainDialog = QStringLiteral("MAIN_DIALOG");
const QString kMainMode = QStringLiteral("MAIN_MODE");
const QString kMainLines = QStringLiteral("MAIN_LINES");
const QString kMainColumns = QStringLiteral("MAIN_COLUMNS");
const QString kWindows = QStringLiteral("Windows");
// The trailing blank matters: the statements below append WHERE or SET directly after it.
const QString kTable = QStringLiteral("COMPROBANTES_DISENIO ");

// Page size used before the stored rows are merged, and again when a stored size is unreadable or
// outside 1 to 255.
constexpr int kPresetLines = 70;
constexpr int kPresetColumns = 80;

// The upper limit is what one byte holds, since Cell narrows the page length and the coordinates
// to a byte.
bool InGridRange(int value) { return value >= 1 && value <= 255; }

// A stored whole number within [low, high], else `fallback`.
int StoredWhole(const QString& text, int low, int high, int fallback) {
    qint64 n = 0;
    // The range is tested on the 64-bit number, so the narrowing below loses nothing. A stored
    // "300" with the range 0 to 255 gives the fallback, not 44.
    if (!ReadWrittenInteger(text, n) || n < low || n > high) return fallback;
    return int(n);
}

// "COLUMN = ?" with the value bound, or "COLUMN IS NULL" for an empty one, as the
// literal comparison of the log reads.
QString Condition(const QString& column, const QString& value, std::vector<TFbValue>& params) {
    // A parameter is added only when a question mark is written, so conditions must be built in
    // the order in which their marks stand in the statement.
    if (value.isEmpty()) return column + QStringLiteral(" IS NULL");
    params.push_back(TFbValue::FromText(value));
    return column + QStringLiteral(" = ?");
}

TFbValue Timestamp(TDateTime value) {
    TFbValue v;
    v.type = TFbValue::Timestamp;
    v.number = value;
    return v;
}

QString ItemName(const TComprobanteItem& item) { return item.Caption.isEmpty() ? item.Key() : item.Caption; }

QStringList TextLines(const QString& text) {
    // The two-character break comes first in the pattern, so "a\r\nb" gives two lines and not
    // three with an empty one between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // Splitting an empty text gives one empty string, which the step below removes, so an empty
    // text has no lines. "a\n\n" keeps two lines, "a" and an empty one.
    QStringList lines = text.split(breaks);
    // a final line break ends the last line; it starts no further one
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

// Each creation registers FreeJob once. Callers should fetch the reference when they need it and
// not keep it past the end of the application, when the job is deleted.
TQmPrinter& ComprobantePrinter() {
    if (!g_job) {
        g_job = new TQmPrinter(nullptr);
        // freed with the application object when there is one, else at exit
        if (QCoreApplication::instance())
            qAddPostRoutine(FreeJob);
        else
            std::atexit(FreeJob);
    }
    return *g_job;
}

namespace {
// Blanks and the text in one allocation: most cells of a voucher are padded (the voucher
// print benchmark's ratio went from 1.34 to 1.21 with it).
QString Padded(qsizetype blanks, const QString& text) {
    // The buffer starts uninitialised, so the two steps below must together write every character.
    // The count of blanks must not be negative; the callers pass only positive ones.
    QString out(blanks + text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    std::fill_n(to, blanks, QChar(u' '));
    std::copy_n(text.constData(), text.size(), to + blanks);
    return out;
}
}  // namespace

// Code 0 aligns left, 1 centres and 2 aligns right; another code gives an empty text. No blanks
// are added after the text, so the result can be shorter than Width. Centring "abc" in 10 leaves 7
// spare and puts 3 blanks in front. A text that is too long keeps its start, except with code 2,
// where "12345" in 3 gives "345". Width is tested for zero and below because QString::left and
// right return the whole text for a negative length.
QString AjustarTextoAncho(int Width, const QString& Text, int AlignmentCode) {
    const qsizetype d = Width - Text.size();
    switch (AlignmentCode) {
        case 0: return Width <= 0 ? QString() : Text.left(Width);
        case 1:
            if (d > 0) return d / 2 > 0 ? Padded(d / 2, Text) : Text;
            return Width <= 0 ? QString() : Text.left(Width);
        case 2:
            if (d > 0) return Padded(d, Text);
            return Width <= 0 ? QString() : Text.right(Width);
        default: break;
    }
    return QString();
}

// ---------------------------------------------------------------- voucher

TComprobante::TComprobante(quint8 DbIndex) : DbIndex(DbIndex) {}

TComprobante::~TComprobante() = default;

// The base voucher has no items of its own. ClearItems calls this to refill the list, so an
// override should add the fixed items here.
void TComprobante::DefineItems() {}

// A value outside 1 to 255 is refused with false and the previous one stays in force.
bool TComprobante::SetLines(int value) {
    if (!InGridRange(value)) return false;
    lines_ = value;
    return true;
}

bool TComprobante::SetColumns(int value) {
    if (!InGridRange(value)) return false;
    columns_ = value;
    return true;
}

// The list owns the item; the pointer returned stays good while the list grows, and ends with
// DeleteItem, ClearItems or the voucher itself.
TComprobanteItem* TComprobante::Append(std::unique_ptr<TComprobanteItem> item) {
    TComprobanteItem* added = item.get();
    items_.push_back(std::move(item));
    // a load adds its free items one by one between lookups: the index grows with them
    // (rebuilding it for each made a 120-row load six times slower)
    if (indexed_) Index(added);
    return added;
}

TComprobanteItem* TComprobante::AddVariable(const QString& Key, const QString& Caption, TAlignment Alignment,
                                            int Width) {
    return Append(std::make_unique<TComprobanteItemVariable>(Key, Caption, Width, AlignmentCode(Alignment)));
}

TComprobanteItem* TComprobante::AddVariableMemo(const QString& Key, const QString& Caption, int Lines, int Width) {
    return Append(std::make_unique<TComprobanteItemVariableMemo>(Key, Caption, Width, Lines));
}

// Builds an item from its kind number, as MergeDesignRow needs for stored free items that the
// voucher does not define. Detail columns get null here because they need a parent key, which only
// AddDetailColumn takes.
TComprobanteItem* TComprobante::AddItem(int Kind, const QString& Key, TAlignment Alignment, int Width,
                                        const QString& Caption) {
    std::unique_ptr<TComprobanteItem> item;
    switch (Kind) {
        case tiVariable:
            item = std::make_unique<TComprobanteItemVariable>(Key, Caption, Width, AlignmentCode(Alignment));
            break;
        case tiVariableMemo: item = std::make_unique<TComprobanteItemVariableMemo>(Key, Caption, Width, 1); break;
        case tiDetail: item = std::make_unique<TComprobanteItemDetail>(Key, Caption); break;
        case tiText: item = std::make_unique<TComprobanteItemText>(Key, Caption, Width); break;
        case tiTextMemo: item = std::make_unique<TComprobanteItemTextMemo>(Key, Caption, Width); break;
        case tiBox: item = std::make_unique<TComprobanteItemBox>(Key, Caption); break;
        case tiVertLine: item = std::make_unique<TComprobanteItemVertLine>(Key, Caption); break;
        case tiHorizLine: item = std::make_unique<TComprobanteItemHorizLine>(Key, Caption); break;
        default: return nullptr;
    }
    // Items made through this method start hidden, unlike those from AddVariable, AddVariableMemo
    // and AddDetailColumn, whose visibility is left as constructed.
    item->Visible = false;
    return Append(std::move(item));
}

TComprobanteItem* TComprobante::AddDetailColumn(int Kind, const QString& Key, TAlignment Alignment, int Width,
                                                const QString& ParentKey, const QString& Caption) {
    if (Kind != tiDetailColumn) return nullptr;
    return Append(
        std::make_unique<TComprobanteItemDetailColumn>(Key, Caption, Width, AlignmentCode(Alignment), ParentKey));
}

// Finds the item by address, so a pointer that is not in the list changes nothing. After a match
// the item is destroyed and the caller's pointer must not be used again.
void TComprobante::DeleteItem(TComprobanteItem* Item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->get() != Item) continue;
        items_.erase(it);
        // The index holds plain pointers to items, so it has to be dropped as soon as one of them
        // is destroyed.
        Invalidate();
        return;
    }
}

void TComprobante::ClearItems() {
    items_.clear();
    // Dropped before DefineItems runs: Append would otherwise add the new items to an index that
    // still points at destroyed ones.
    Invalidate();
    DefineItems();
}

TComprobanteItem* TComprobante::GetItem(int Index) const {
    return Index >= 0 && Index < ItemCount() ? items_[size_t(Index)].get() : nullptr;
}

// The first item with a given key, ignoring case, wins in both maps. With "Total" followed by
// "TOTAL", the exact entry for "TOTAL" also leads to the first item, so either spelling finds the
// same one. Items must therefore be indexed in list order.
void TComprobante::Index(TComprobanteItem* item) const {
    const QString folded = item->Key().toCaseFolded();
    auto it = folded_.find(folded);
    if (it == folded_.end()) it = folded_.insert(folded, item);
    if (!exact_.contains(item->Key())) exact_.insert(item->Key(), it.value());
}

void TComprobante::BuildIndex() const {
    folded_.clear();
    exact_.clear();
    for (const auto& item : items_) Index(item.get());
    indexed_ = true;
}

// Tries the spelling as given first, which saves folding the key in the usual case, then falls
// back to the folded one. Returns null when no item matches. The index is built on the first
// lookup after it was dropped.
TComprobanteItem* TComprobante::FindItem(const QString& Key) const {
    if (!indexed_) BuildIndex();
    if (const auto it = exact_.constFind(Key); it != exact_.constEnd()) return it.value();
    return folded_.value(Key.toCaseFolded(), nullptr);
}

// ---------------------------------------------------------------- loading

bool TComprobante::LoadDesign() {
    // The layout table is read through database 0, while its table name takes the prefix of
    // DbIndex. The deleter hands the unit back on every way out, so the early returns below need
    // no release of their own.
    TSystemDataManager* manager = TSystemDataManager::Global();
    std::unique_ptr<TSystemData, std::function<void(TSystemData*)>> unit(
        manager ? manager->AcquireReadOnlyData(0) : nullptr, [manager](TSystemData* d) {
            if (d) manager->ReleaseData(d);
        });
    // Values are set back before the rows are merged, so a setting with no stored row does not
    // keep what an earlier load gave it. Copies and the print mode are treated differently: what
    // the caller set is kept, and only zero copies or an empty mode get a preset. All of them can
    // then be replaced by a stored row.
    ShowDialog = true;
    storedItems_ = 0;
    lines_ = kPresetLines;
    columns_ = kPresetColumns;
    if (Copies == 0) Copies = 1;
    if (!unit) {
        ShowDatabaseError(QStringLiteral("No hay conexión con la base de datos"));
        return false;
    }
    TSystemData& d = *unit;
    const QString prefix = manager->GetTablePrefix(DbIndex);
    const QString head =
        QStringLiteral("SELECT UUID, ITEM_KEY, ITEM_PROPERTIES FROM ") + prefix + kTable + QStringLiteral("WHERE ");
    std::vector<TFbValue> params;
    const QString sql =
        head + Condition(QStringLiteral("RECEIPT_KIND_UUID"), ReceiptKind, params) + QStringLiteral(" AND ESTADO='A'");
    // The same query with its value written out in place of the question mark, handed over beside
    // the prepared one.
    const auto shown = [&] {
        return head + SqlCompare(QStringLiteral("RECEIPT_KIND_UUID"), ReceiptKind, true) + QChar(' ') +
               QStringLiteral("AND ESTADO='A' ");
    };
    ComprobantePrinter().SetZoom(zWidth);
    if (PrintMode.isEmpty()) PrintMode = kWindows;
    const int n = d.DataSetCount();
    const bool ok = d.OpenPreparedEach(n, sql, params, shown, [&](TSystemDataSet& row) {
        MergeDesignRow(row.FieldAsString(0), row.FieldAsString(1), row.FieldAsString(2));
    });
    // Closing and ending the transaction come before the result is tested, so they also happen
    // after a failed read. Nothing was written, so the rollback discards nothing.
    d.CloseDataSet(n);
    d.Rollback();
    if (!ok) return false;
    // The hook sees the items with all stored rows merged, but runs before Loaded is set. After a
    // failed read neither happens, and Print will try the load again unless an earlier one had
    // succeeded.
    if (OnLoaded) OnLoaded(*this);
    Loaded = true;
    return true;
}

void TComprobante::MergeDesignRow(const QString& RowUuid, const QString& key, const QString& text,
                                  TDesignRowOrigin Origin) {
    if (!key.startsWith(kMain)) {
        // An empty row leaves the item as it was defined, and also must not reach front(), which
        // needs at least one character.
        if (text.isEmpty()) return;
        const char16_t letter = text.front().unicode();
        if (letter >= u'A' && letter <= u'D') {
            TComprobanteItem* item = FindItem(key);
            if (!item) return;
            item->DecodeProperties(text);
            if (Origin == TDesignRowOrigin::ThisDatabase) ++storedItems_;
        } else if (letter >= u'E' && letter <= u'I') {
            TComprobanteItem* item = FindItem(key);
            if (!item) item = AddItem(letter - u'A', key, TAlignment::Left, 20, QString());
            item->DecodeProperties(text);
            // another database's row UUID names nothing here, or (in a copy of this database)
            // some row of this one, which deleting the item would then mark deleted
            if (Origin == TDesignRowOrigin::ThisDatabase) {
                item->RowUuid = RowUuid;
                ++storedItems_;
            }
        }
    } else if (key == kMainCopies) {
        // Zero is accepted as stored; only an unreadable or out-of-range number becomes 1.
        Copies = quint8(StoredWhole(text, 0, 255, 1));
    } else if (key == kMainUseCopies) {
        // Only an exact "T" switches the setting on; "t", an empty text or anything else switches
        // it off.
        UsePrinterCopies = text == QLatin1String("T");
    } else if (key == kMainDialog) {
        ShowDialog = text == QLatin1String("T");
    } else if (key == kMainMode) {
        PrintMode = text;
    } else if (key == kMainLines) {
        lines_ = StoredWhole(text, 1, 255, kPresetLines);
    } else if (key == kMainColumns) {
        columns_ = StoredWhole(text, 1, 255, kPresetColumns);
    }
}

bool TComprobante::ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params,
                                 const std::function<QString()>& Shown, std::vector<TFbRow>& Rows) const {
    // Emptied first, so a failed read never leaves rows of an earlier call in the caller's hands.
    Rows.clear();
    TSystemDataManager* manager = TSystemDataManager::Global();
    // Documents are read from the voucher's own database, DbIndex, unlike the layout, which
    // LoadDesign reads through database 0.
    TSystemData* unit = manager ? manager->AcquireReadOnlyData(DbIndex) : nullptr;
    if (!unit) {
        ShowDatabaseError(QStringLiteral("No hay conexión con la base de datos"));
        return false;
    }
    const int n = unit->DataSetCount();
    const bool ok = unit->OpenPrepared(n, Sql, Params, Shown);
    // The rows are taken out before the data set is closed and the unit is given back, so the
    // caller can use them without holding a connection.
    if (ok) Rows = unit->GetDataSet(n).TakeRows();
    unit->CloseDataSet(n);
    manager->ReleaseData(unit);
    return ok;
}

QString NoHayDisenoGuardado(const TComprobante& Voucher) {
    return QStringLiteral("No hay un diseño guardado para el ") + Voucher.Title +
           QStringLiteral(". Diséñelo en Archivo > Configuración > Diseño de Comprobantes.");
}

// Returns the first reason why an item cannot be stored, or an empty text when it can. The
// separator is checked first, then the length, then the characters.
QString ComprobanteItemRefusal(const TComprobanteItem& Item) {
    for (int i = 0; i < Item.PropertyCount(); ++i) {
        if (Item.PropertyText(i).contains(u';'))
            return QStringLiteral("el valor ") + Item.PropertyName(i) + QStringLiteral(" de \"") + ItemName(Item) +
                   QStringLiteral("\" tiene el carácter ';', que el diseño no puede guardar.");
    }
    // Measured after trimming because SaveDesign writes the trimmed text; a text of exactly the
    // permitted length still passes.
    const QString text = Item.EncodeProperties().trimmed();
    if (text.size() > kComprobantePropertiesLength)
        return QStringLiteral("las propiedades de \"") + ItemName(Item) +
               QStringLiteral("\" ocupan %1 caracteres y caben %2.").arg(text.size()).arg(kComprobantePropertiesLength);
    // The key is checked together with the properties since both are written to the row.
    const QString outside = CharactersOutsideLatin1(Item.Key() + Item.EncodeProperties());
    if (!outside.isEmpty())
        return QChar(u'"') + ItemName(Item) + QStringLiteral("\" tiene caracteres que la base de datos no admite (") +
               outside + QStringLiteral(").");
    return {};
}

// ---------------------------------------------------------------- saving

bool TComprobante::SaveDesign(std::vector<TComprobanteDesignRow>& RowsToSave, const QStringList& DeletedRows) {
    // RowsToSave is an output: whatever it held is dropped, and it is rebuilt from the items and
    // the page settings. After a successful save, a row with a UUID was inserted and one without
    // was updated.
    RowsToSave.clear();
    const QString refusal = QStringLiteral("No se puede guardar el diseño del comprobante: ");
    // Refused before anything is written: a text that would not load back as it was saved.
    for (const auto& item : items_) {
        const QString why = ComprobanteItemRefusal(*item);
        if (!why.isEmpty()) {
            ErrorMessage(refusal + why);
            return false;
        }
        const QString text = item->EncodeProperties();
        RowsToSave.push_back({QString(), item->Key(), text, QString()});
    }
    if (!InGridRange(lines_) || !InGridRange(columns_)) {
        ErrorMessage(refusal + QStringLiteral("las líneas y las columnas de la página deben ser de 1 a 255."));
        RowsToSave.clear();
        return false;
    }
    if (const QString outside = CharactersOutsideLatin1(PrintMode + ReceiptKind); !outside.isEmpty()) {
        ErrorMessage(refusal +
                     QStringLiteral("el modo de impresión tiene caracteres que la base de datos no admite (") +
                     outside + QStringLiteral(")."));
        // The rows gathered so far are dropped, so the caller does not receive a list that was
        // never written.
        RowsToSave.clear();
        return false;
    }
    const auto flag = [](bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); };
    // The page settings travel as ordinary rows, with the keys and the T and F values that
    // MergeDesignRow reads back. A new setting has to be added in both places.
    RowsToSave.push_back({QString(), kMainCopies, QString::number(Copies), QString()});
    RowsToSave.push_back({QString(), kMainUseCopies, flag(UsePrinterCopies), QString()});
    RowsToSave.push_back({QString(), kMainDialog, flag(ShowDialog), QString()});
    RowsToSave.push_back({QString(), kMainMode, PrintMode, QString()});
    RowsToSave.push_back({QString(), kMainLines, QString::number(lines_), QString()});
    RowsToSave.push_back({QString(), kMainColumns, QString::number(columns_), QString()});

    // Opened on database 0 with the prefix of DbIndex, matching how LoadDesign finds the table.
    TDataScope scope(nullptr, 0);
    if (!scope) {
        ShowDatabaseError(QStringLiteral("No hay conexión con la base de datos"));
        return false;
    }
    TSystemData& d = *scope;
    TSystemDataManager& manager = d.Manager();
    const QString prefix = manager.GetTablePrefix(DbIndex);
    const QString kind = ReceiptKind.trimmed();
    const QString session = manager.SessionUuid;
    // Read once, so every row touched by this save carries the same time.
    const TDateTime now = manager.GetNow();
    const int n = d.DataSetCount();
    // One transaction: a layout is stored whole or not at all.
    if (!d.InTransaction()) d.StartTransaction();
    // The error text is fetched before the data set is closed and the work rolled back. UUIDs
    // given to inserted rows are cleared because those rows no longer exist after the rollback.
    const auto fail = [&] {
        const QString error = d.GetDataSet(n).ErrorMessage();
        d.CloseDataSet(n);
        d.Rollback();
        ShowDatabaseError(error.isEmpty() ? manager.LastError() : error);
        for (TComprobanteDesignRow& row : RowsToSave) row.Uuid.clear();
        return false;
    };

    // Deleting only marks the row with state D; loading asks for state A and so no longer sees it.
    const QString deleteSql =
        QStringLiteral("UPDATE ") + prefix + kTable +
        QStringLiteral("SET ESTADO='D', ULTIMO_CAMBIO_SESION=?, ULTIMO_CAMBIO_FECHA=? WHERE UUID=?");
    // Deletions come before the rows are stored. If an item was removed and another added under
    // the same key, the lookup below then finds no active row and inserts a new one, instead of
    // updating a row that is about to be marked deleted.
    for (const QString& deleted : DeletedRows) {
        const QString uuid = deleted.trimmed();
        if (uuid.isEmpty()) continue;  // an item never saved has no row
        d.ExecPrepared(n, deleteSql, {TFbValue::FromText(session), Timestamp(now), TFbValue::FromText(uuid)}, [&] {
            return QStringLiteral("UPDATE ") + prefix + kTable +
                   QStringLiteral("SET ESTADO='D', ULTIMO_CAMBIO_SESION=") + SqlQuoted(session) +
                   QStringLiteral(", ULTIMO_CAMBIO_FECHA=") + SqlDateTime(now) + QStringLiteral(" WHERE ") +
                   SqlCompare(QStringLiteral("UUID"), uuid, true);
        });
        if (d.Failed(n)) return fail();
    }

    const QString insertSql = QStringLiteral("INSERT INTO ") + prefix +
                              QStringLiteral(
                                  "COMPROBANTES_DISENIO (UUID, RECEIPT_KIND_UUID, ITEM_KEY, ITEM_PROPERTIES,"
                                  "ESTADO,ULTIMO_CAMBIO_SESION,ULTIMO_CAMBIO_FECHA) VALUES (?,?,?,?,'A',?,?)");
    const QString updateSql = QStringLiteral("UPDATE ") + prefix +
                              QStringLiteral(
                                  "COMPROBANTES_DISENIO SET ITEM_PROPERTIES=?, ULTIMO_CAMBIO_SESION=?, "
                                  "ULTIMO_CAMBIO_FECHA=? WHERE RECEIPT_KIND_UUID=? AND ITEM_KEY=?");
    for (TComprobanteDesignRow& row : RowsToSave) {
        const QString key = row.ItemKey.trimmed().left(kComprobanteKeyLength);
        // For items the cut removes nothing, since ComprobanteItemRefusal has already held the
        // trimmed text to this length.
        const QString text = row.ItemProperties.trimmed().left(kComprobantePropertiesLength);
        std::vector<TFbValue> params;
        const QString lookHead = QStringLiteral("SELECT UUID FROM ") + prefix + kTable + QStringLiteral("WHERE ");
        // The kind is bound before the key, in the order of their marks. With an empty kind the
        // condition reads IS NULL and binds nothing, which leaves the key as the only parameter.
        QString look = lookHead + Condition(QStringLiteral("RECEIPT_KIND_UUID"), kind, params);
        look += QStringLiteral(" AND ") + Condition(QStringLiteral("ITEM_KEY"), row.ItemKey.trimmed(), params) +
                QStringLiteral(" AND ESTADO='A'");
        d.OpenPrepared(n, look, params, [&] {
            return lookHead + SqlCompare(QStringLiteral("RECEIPT_KIND_UUID"), kind, true) + QStringLiteral(" AND ") +
                   SqlCompare(QStringLiteral("ITEM_KEY"), row.ItemKey.trimmed(), true) +
                   QStringLiteral(" AND ESTADO='A' ");
        });
        if (d.Failed(n)) return fail();
        // Only the existence of an active row matters here. The data set is closed at once because
        // the insert or update below uses the same one.
        const bool found = !d.GetDataSet(n).Eof();
        d.GetDataSet(n).Close();
        if (!found) {
            // Only inserted rows get a UUID, and the loop at the end relies on this to tell which
            // items have a new row to remember.
            row.Uuid = NewShortUuid();
            d.ExecPrepared(n, insertSql,
                           {TFbValue::FromText(row.Uuid), TFbValue::FromText(kind), TFbValue::FromText(key),
                            TFbValue::FromText(text), TFbValue::FromText(session), Timestamp(now)},
                           [&] {
                               return QStringLiteral("INSERT INTO ") + prefix +
                                      QStringLiteral(
                                          "COMPROBANTES_DISENIO (UUID, RECEIPT_KIND_UUID, ITEM_KEY, "
                                          "ITEM_PROPERTIES,ESTADO,ULTIMO_CAMBIO_SESION,ULTIMO_CAMBIO_FECHA) "
                                          "VALUES (") +
                                      SqlQuoted(row.Uuid) + QChar(',') + SqlQuoted(kind) + QChar(',') + SqlQuoted(key) +
                                      QChar(',') + SqlQuoted(text) + QStringLiteral(",'A',") + SqlQuoted(session) +
                                      QChar(',') + SqlDateTime(now) + QChar(')');
                           });
        } else {
            // deleted rows of the same kind and key take the same text: harmless, never read
            d.ExecPrepared(n, updateSql,
                           {TFbValue::FromText(text), TFbValue::FromText(session), Timestamp(now),
                            TFbValue::FromText(kind), TFbValue::FromText(key)},
                           [&] {
                               return QStringLiteral("UPDATE ") + prefix +
                                      QStringLiteral("COMPROBANTES_DISENIO SET ITEM_PROPERTIES =") + SqlQuoted(text) +
                                      QStringLiteral(", ULTIMO_CAMBIO_SESION=") + SqlQuoted(session) +
                                      QStringLiteral(", ULTIMO_CAMBIO_FECHA=") + SqlDateTime(now) +
                                      QStringLiteral(" WHERE RECEIPT_KIND_UUID =") + SqlQuoted(kind) +
                                      QStringLiteral(" AND ITEM_KEY=") + SqlQuoted(key);
                           });
        }
        if (d.Failed(n)) return fail();
    }
    d.CloseDataSet(n);
    if (!d.Commit()) {
        ShowDatabaseError(manager.LastError());
        for (TComprobanteDesignRow& row : RowsToSave) row.Uuid.clear();
        return false;
    }
    // A free item now has its row: deleted later in the same window, that row is the one
    // marked deleted, or it would come back with the next load.
    for (const TComprobanteDesignRow& row : RowsToSave)
        if (!row.Uuid.isEmpty())
            if (TComprobanteItem* item = FindItem(row.ItemKey); item && item->Kind() >= tiText)
                item->RowUuid = row.Uuid;
    return true;
}

// ---------------------------------------------------------------- printing

namespace {

// Values outside 0 to 255 wrap round without notice: 256 becomes 0 and -1 becomes 255.
quint8 Cell(int value) { return quint8(value); }  // the grid takes each value as one byte

const QString kPX = QStringLiteral("X");
const QString kPY = QStringLiteral("Y");
const QString kPW = QStringLiteral("W");
const QString kPA = QStringLiteral("A");
const QString kPX1 = QStringLiteral("X1");
const QString kPX2 = QStringLiteral("X2");
const QString kPY1 = QStringLiteral("Y1");
const QString kPY2 = QStringLiteral("Y2");
const QString kPD = QStringLiteral("D");
// A column's position within its band, counted from 0; several columns may share one.
const QString kPI = QStringLiteral("I");
// Blank cells left after a detail column before the next one begins.
const QString kPS = QStringLiteral("S");
const QString kPLines = QStringLiteral("LINES");
const QString kPParent = QStringLiteral("PARENT");
const QString kPText = QStringLiteral("TEXT");
const QString kPDetailed = QStringLiteral("DETAILED");
// Key of the band whose columns PrintPreview draws. TComprobanteBand is told its band by the
// caller instead.
const QString kDetailItems = QStringLiteral("DETAIL_ITEMS");

quint8 LineWidth(const TComprobanteItem& item) { return item.GetProperty(kPD).AsBoolean() ? 1 : 0; }

// Shared by PrintFreeItems and PrintPreview, so fixed texts, boxes and lines come out the same in
// both. Kinds other than the free ones are ignored.
void WriteFreeItem(TQmPrinter& job, const TComprobanteItem& item) {
    switch (item.Kind()) {
        case tiText:
            job.Write(
                Cell(item.IntProperty(kPX)), Cell(item.IntProperty(kPY)),
                AjustarTextoAncho(item.IntProperty(kPW), item.GetProperty(kPText).AsString(), item.IntProperty(kPA)),
                item.Font());
            break;
        case tiTextMemo: {
            // X2 and Y2 lie one past the area. With X1 5, X2 25, Y1 3 and Y2 5 the text has 20
            // columns on rows 3 and 4, so "a|b|c" loses its third part. Each part is cut to the
            // width and not wrapped onto the next row.
            const int x1 = item.IntProperty(kPX1);
            const int y1 = item.IntProperty(kPY1);
            const int width = item.IntProperty(kPX2) - x1;
            const int limit = item.IntProperty(kPY2) - y1;
            const QStringList segments = item.GetProperty(kPText).AsString().split(u'|');
            const TFuente font = item.Font();
            for (int n = 0; n < segments.size() && n < limit; ++n)
                job.Write(Cell(x1), Cell(y1 + n), AjustarTextoAncho(width, segments[n], 0), font);
            break;
        }
        case tiBox:
            // The far corner handed over is one less than X2 and Y2: an X2 of 25 is drawn to
            // column 24.
            job.Box(Cell(item.IntProperty(kPX1)), Cell(item.IntProperty(kPY1)), Cell(item.IntProperty(kPX2) - 1),
                    Cell(item.IntProperty(kPY2) - 1), LineWidth(item));
            break;
        case tiVertLine:
            job.VerticalLine(Cell(item.IntProperty(kPX)), Cell(item.IntProperty(kPY1)),
                             Cell(item.IntProperty(kPY2) - 1), LineWidth(item));
            break;
        case tiHorizLine:
            job.HorizontalLine(Cell(item.IntProperty(kPX1)), Cell(item.IntProperty(kPX2)), Cell(item.IntProperty(kPY)),
                               LineWidth(item));
            break;
        default: break;
    }
}

}  // namespace

void TComprobante::PrintFreeItems(TQmPrinter& job) const {
    // Relies on the order of the kinds: the free ones start at tiText, and those filled with data
    // come before it. SaveDesign makes the same test.
    for (const auto& item : items_)
        if (item->Visible && item->Kind() >= tiText) WriteFreeItem(job, *item);
}

bool TComprobante::Print(const QString&) {
    // The layout is read once and reused by later prints; a failed load leaves the printer job
    // untouched.
    if (!Loaded && !LoadDesign()) return false;
    // Sets up the shared job and writes only the fixed items. It neither starts a new document nor
    // runs the job; that is left to NuevoDocumento and EjecutarSiCaben.
    TQmPrinter& job = ComprobantePrinter();
    job.SetTitle(Title);
    job.SetCopies(Copies);
    // Every mode text other than the exact "Windows" selects fast printing.
    job.SetMode(PrintMode == kWindows ? pmWindows : pmFast);
    // the printer the print action made current for the document's role
    job.SelectPrinter(Printers().CurrentName());
    job.SetPageLength(Cell(lines_));
    job.SetPreview(ShowDialog ? ppYes : ppNo);
    job.SetUsePrinterCopies(UsePrinterCopies);
    PrintFreeItems(job);
    // False is returned both when the layout could not be loaded and when it loaded but asks for
    // the dialog, so the result alone does not tell a failure.
    return !ShowDialog;
}

// Gives the text as it goes into the item's cells. A value that does not fit becomes a row of
// asterisks, six for a width of 6, so that a cut number cannot be read as a different one.
QString TComprobante::Fitted(const TComprobanteItem& Item, const QString& Text) {
    const TComprobanteItem::TPlace& place = Item.Place();
    if (ValorCabe(Item.Numero, place.w, Text))
        return AjustarTextoAncho(place.w, ValorQueCabe(Item.Numero, place.w, Text), place.a);
    // A negative width is raised to 0 before it is used as a text length.
    const int ancho = std::max(0, place.w);
    // Only the first misfit of a document is kept, and it is the one the error message will
    // describe.
    if (!noCabe_) noCabe_ = TNoCabe{Item.Caption, int(CaracteresNecesarios(Text)), ancho};
    return QString(ancho, QChar(u'*'));
}

void TComprobante::PrintVariable(const QString& Key, const QString& Text) {
    const TComprobanteItem* item = FindItem(Key);
    // An unknown key or a hidden item prints nothing and reports nothing. The test comes before
    // Fitted, so a value that is not shown cannot block the document.
    if (!item || !item->Visible) return;
    const TComprobanteItem::TPlace& place = item->Place();
    ComprobantePrinter().Write(Cell(place.x), Cell(place.y), Fitted(*item, Text), place.font);
}

void TComprobante::PrintFieldVariable(const QString& Key, const TSystemDataSet& DataSet, int Field) {
    PrintVariable(Key, DataSet.FieldAsString(Field));
}

// The caller gives the position in place of the item's own; width, alignment and font still come
// from the item.
void TComprobante::PrintVariableAt(const QString& Key, const QString& Text, int Row, int Col) {
    if (const TComprobanteItem* item = FindItem(Key)) WriteAt(*item, Text, Row, Col);
}

void TComprobante::WriteAt(const TComprobanteItem& Item, const QString& Text, int Row, int Col) {
    if (!Item.Visible) return;
    // The job takes the column before the row, the reverse of this method's parameters.
    ComprobantePrinter().Write(Cell(Col), Cell(Row), Fitted(Item, Text), Item.Place().font);
}

void TComprobante::PrintVariableMemo(const QString& Key, const QString& Text) {
    const TComprobanteItem* item = FindItem(Key);
    // Other kinds are turned away because the area is read from X1, X2, Y1 and Y2.
    if (!item || !item->Visible || item->Kind() != tiVariableMemo) return;
    const int x1 = item->IntProperty(kPX1);
    const int x2 = item->IntProperty(kPX2);
    // The right edge works out as X2 less 1, so X1 10 and X2 50 reach column 49. The text does not
    // pass through Fitted, so a long memo never stops the document from printing.
    ComprobantePrinter().WriteLines(Cell(x1), Cell(item->IntProperty(kPY1)), Cell(x1 + (x2 - x1) - 1),
                                    Cell(item->IntProperty(kPY2)), TextLines(Text), true, false, item->Font());
}

void TComprobante::NuevoDocumento() {
    // Cleared together with the written content; a misfit left over from the previous document
    // would otherwise refuse this one.
    noCabe_.reset();
    ComprobantePrinter().NewDocument();
}

bool TComprobante::EjecutarSiCaben(const QString& Nombre) {
    TQmPrinter& job = ComprobantePrinter();
    // With no misfit recorded, success means that the job answered exactly 1; any other answer
    // counts as not printed.
    if (!noCabe_) return job.Execute() == 1;
    // Copied before the reset because the message below still needs its values.
    const TNoCabe no = *noCabe_;
    noCabe_.reset();
    // nothing of it is previewed, printed or kept
    job.NewDocument();
    ErrorMessage(TextoNumeroNoCabe(no.caption, Nombre, no.caracteres, no.ancho));
    return false;
}

// Draws the layout itself: captions stand where values would go, and hidden items are left out of
// the first pass. It writes to the shared job directly and does not touch the recorded misfit.
int TComprobante::PrintPreview() {
    TQmPrinter& job = ComprobantePrinter();
    job.NewDocument();
    for (const auto& item : items_) {
        if (!item->Visible) continue;
        switch (item->Kind()) {
            case tiVariable: {
                // a number too narrow for its widest value shows asterisks, never a cut caption
                const int w = item->IntProperty(kPW);
                job.Write(Cell(item->IntProperty(kPX)), Cell(item->IntProperty(kPY)),
                          NumeroEstrecho(item->Numero, w) ? QString(w, QChar(u'*'))
                                                          : AjustarTextoAncho(w, item->Caption, item->IntProperty(kPA)),
                          item->Font());
                break;
            }
            case tiVariableMemo:
                // The caption marks only the first row of the memo's area, cut to the width X2
                // less X1.
                job.Write(Cell(item->IntProperty(kPX1)), Cell(item->IntProperty(kPY1)),
                          AjustarTextoAncho(item->IntProperty(kPX2) - item->IntProperty(kPX1), item->Caption, 0),
                          item->Font());
                break;
            case tiDetail: {
                const int x = item->IntProperty(kPX);
                const int y = item->IntProperty(kPY);
                job.Box(Cell(x), Cell(y), Cell(x + 5),
                        Cell(y + item->IntProperty(kPLines) + item->IntProperty(kPDetailed)), 0);
                break;
            }
            // Skipped here because a column has no X of its own: its place depends on the band and
            // on the columns before it, which the second pass adds up.
            case tiDetailColumn: break;
            default: WriteFreeItem(job, *item); break;
        }
    }
    if (const TComprobanteItem* band = FindItem(kDetailItems)) {
        int running = band->IntProperty(kPX);
        const int y = band->IntProperty(kPY);
        const int lines = band->IntProperty(kPLines);
        // Each turn looks for the columns at position j, so they are drawn by position whatever
        // their order in the list, and those sharing a position follow list order. Positions below
        // 0 or not below the item count are not drawn.
        for (int j = 0; j < ItemCount(); ++j) {
            for (const auto& column : items_) {
                if (column->Kind() != tiDetailColumn || column->IntProperty(kPI) != j) continue;
                const int w = column->IntProperty(kPW);
                // captions in the normal font: the box is W normal characters wide
                const QString caption = NumeroEstrecho(column->Numero, w) ? QString(w, QChar(u'*')) : column->Caption;
                job.Write(Cell(running), Cell(y), caption, TFuente());
                job.Box(Cell(running), Cell(y), Cell(running + w), Cell(y + lines), 0);
                // With the band at X 2 and a first column of W 10 and S 1, the next one starts at
                // 13.
                running += w + column->IntProperty(kPS);
            }
        }
    }
    return job.Execute();
}

// ---------------------------------------------------------------- band rule

int ComprobanteColumnAdvance(const TComprobanteItem& Column, const TComprobanteBandRule& Rule) {
    // Cells from the start of one column to the start of the next. A compressed column takes three
    // fifths of W: 12 gives 7.2, which is 8 when the rule rounds up and 7 otherwise. A
    // double-width column takes 24. Compressed is tested first, so it decides when a font has
    // both. S is added afterwards, unscaled.
    const int w = Column.IntProperty(kPW);
    const TFuente font = Column.Font();
    int width = w;
    // 3W/5 never falls on a half, so the nearest needs no tie rule
    if (font.Has(Comprimido))
        width = Rule.CompressedRoundsUp ? int(std::ceil(w * 3.0 / 5.0)) : RoundHalfEvenToInt(w * 3.0 / 5.0);
    else if (font.Has(DobleAncho))
        width = 2 * w;
    return width + Column.IntProperty(kPS);
}

// Works out once where each column of a band starts, so PrintLine can be called for many rows
// cheaply. It keeps a reference to the voucher and plain pointers to its items, so it must not
// outlive either, nor be used after an item is deleted or the list cleared.
TComprobanteBand::TComprobanteBand(TComprobante& Voucher, const QString& BandKey, const TComprobanteBandRule& Rule)
    : voucher_(Voucher) {
    band_ = Voucher.FindItem(BandKey);
    // Without the band there are no columns, and PrintLine then writes nothing.
    if (!band_) return;
    x_ = band_->IntProperty(kPX);
    y_ = band_->IntProperty(kPY);
    const int count = Voucher.ItemCount();
    // the columns by position, each position's in item order (a stable sort)
    std::vector<std::pair<int, const TComprobanteItem*>> placed;
    for (int k = 0; k < count; ++k) {
        const TComprobanteItem* item = Voucher.GetItem(k);
        // A hidden column is never printed, but under HiddenColumnsTakeRoom it still pushes the
        // later ones to the right.
        if (item->Kind() != tiDetailColumn || (!item->Visible && !Rule.HiddenColumnsTakeRoom)) continue;
        const int position = item->IntProperty(kPI);
        // The same limits as the position loop in PrintPreview.
        if (position < 0 || position >= count) continue;
        // Compared with case, against the key as the band item spells it, although the band itself
        // was found ignoring case.
        if (item->GetProperty(kPParent).AsString() != band_->Key()) continue;
        placed.emplace_back(position, item);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The offset shifts every column equally and is not added up. With X 2, Offset 1 and a first
    // advance of 11, the columns start at 3 and 14.
    int running = x_;
    for (const auto& [position, item] : placed) {
        // the item PrintVariableAt would find by the column's key, found once for every line
        if (item->Visible) columns_.push_back(TColumn{item, running + Rule.Offset, Voucher.FindItem(item->Key())});
        running += ComprobanteColumnAdvance(*item, Rule);
    }
}

// Asks for a value for each visible column and writes those it gets on the given row. The column's
// start is fixed by the constructor, so only the row changes between calls.
void TComprobanteBand::PrintLine(
    int Row, const std::function<std::optional<QString>(const TComprobanteItem& Column)>& ValueOf) const {
    for (const TColumn& column : columns_) {
        // The value is asked for by the column's own item, while format and visibility come from
        // the item found by key; the two differ only when keys repeat. No value skips the cell
        // altogether, whereas an empty text still goes through WriteAt.
        const std::optional<QString> value = ValueOf(*column.item);
        if (value) voucher_.WriteAt(*column.written, *value, Row, column.col);
    }
}

}  // namespace tarvelo
