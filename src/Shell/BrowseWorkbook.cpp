/*
 * Builds an Excel workbook from a browse list by way of libxlsxwriter. WriteBrowseWorkbook refuses
 * a list too long for a sheet, then has BuildWorkbook write under the name it is handed.
 * BuildWorkbook lays out the headings, reloads one shared row object per grid row and passes its
 * properties to WriteCell, then adds totals, column widths and titles. Cells go through TSheet,
 * which picks the format, tracks column widths and holds the first error, so a failure stops
 * further writing and surfaces as the reason once the book is closed.
 */
#include "Shell/BrowseWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>
#include <xlsxwriter.h>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/GridConfig.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/CNumericLocale.h"
#include "Platform/Export/GridExport.h"
#include "Shell/BrowseGrid.h"

namespace tarvelo {

namespace {

// Also the offset from grid rows to sheet rows: grid row 1, the first with data, lands on sheet
// row 4, just under the captions.
constexpr int kHeaderRow = 3;  // sheet rows count from 0; the titles take rows 0 and 1

// The workbook's formats by the index the list export gives them; 0 is the default.
enum TCellFormat {
    fmGeneral = 0,
    fmDate,
    fmDateTime,
    fmTime,
    fmInteger,
    fmAmount,
    fmBold,
    fmDocumentNumber,
    fmMoney,
    fmPercent2,
    fmPercent0,
    fmIntegerBold,
    fmAmountBold,
    kFormatCount
};

struct TFormatDecl {
    const char* numberFormat;  // nullptr: general
    bool bold;
};
// Indexed by TCellFormat, so the entries must stay in the enum's order; one added in only one of
// the two places shifts or blanks the formats after it. The document number pads both halves:
// 100000123 shows as 0001-00000123. The money format has its own section for negatives, where
// Excel drops the sign, hence the minus written out in it.
constexpr TFormatDecl kFormats[kFormatCount] = {
    {nullptr, false},
    {"dd/MM/yyyy", false},
    {"dd/MM/yyyy hh:mm", false},
    {"hh:mm", false},
    {"#,##0", false},
    {"#,##0.00", false},
    {nullptr, true},
    {"0000-00000000", false},
    {"$ #,##0.00;[Red]$ -#,##0.00", false},
    {"0.00%", false},
    {"0%", false},
    {"#,##0", true},
    {"#,##0.00", true},
};

// Writes cells to one worksheet and remembers the first error: after it, Text, Number and
// FitColumns do nothing, so callers can write on without testing each call. It owns neither the
// sheet nor the formats; both belong to the book and are gone after workbook_close.
class TSheet {
public:
    TSheet(lxw_workbook* book, lxw_worksheet* sheet) : sheet_(sheet) {
        formats_[0] = nullptr;  // the writer's default
        for (int i = 1; i < kFormatCount; ++i) {
            lxw_format* f = workbook_add_format(book);
            if (kFormats[i].numberFormat) format_set_num_format(f, kFormats[i].numberFormat);
            if (kFormats[i].bold) format_set_bold(f);
            formats_[i] = f;
        }
    }

    void Text(int row, int col, const QString& text, TCellFormat format) {
        if (failed()) return;
        Widen(col, text);
        // Cut to what a cell may hold, because the library rejects a longer string with an error,
        // and that error would stop the rest of the sheet.
        const QByteArray utf8 = text.left(kExcelCellCharacters).toUtf8();
        error_ = worksheet_write_string(sheet_, Row(row), Col(col), utf8.constData(), formats_[format]);
    }
    // `shown` is never written; it only measures the column. The cell keeps the raw value, so
    // Excel can still calculate with it.
    void Number(int row, int col, double value, TCellFormat format, const QString& shown) {
        if (failed()) return;
        Widen(col, shown);
        error_ = worksheet_write_number(sheet_, Row(row), Col(col), value, formats_[format]);
    }
    // Each column as wide as its widest text; columns without cells keep their width.
    void FitColumns() {
        for (const auto& [col, chars] : widths_) {
            if (failed()) return;
            error_ = worksheet_set_column(sheet_, Col(col), Col(col), chars + 1.0, nullptr);
        }
    }
    bool failed() const { return error_ != LXW_NO_ERROR; }
    lxw_error error() const { return error_; }

private:
    static lxw_row_t Row(int r) { return static_cast<lxw_row_t>(r); }
    static lxw_col_t Col(int c) { return static_cast<lxw_col_t>(c); }
    void Widen(int col, const QString& text) {
        // The first access creates the entry at 0, so a column counts as used even when its text
        // is empty.
        int& w = widths_[col];
        w = std::max(w, static_cast<int>(std::min<qsizetype>(text.size(), 255)));
    }

    lxw_worksheet* sheet_;
    lxw_format* formats_[kFormatCount];
    std::map<int, int> widths_;
    lxw_error error_ = LXW_NO_ERROR;
};

// The property's display-text event, when it has one: the text for its value (an empty
// value for what is not a scalar).
bool EventText(const TSystemProperty& p, QString& text) {
    if (!p.OnGetDisplayText()) return false;
    const auto* b = dynamic_cast<const TBasicProperty*>(&p);
    p.OnGetDisplayText()(b ? b->GetValue() : TValue(), text);
    // True even if the event left the text empty: the event decides the cell alone, and WriteCell
    // does not fall back to the value.
    return true;
}

// Keeps a memo on one line of its cell: "a\r\nb" becomes "a / b".
QString JoinedLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    return text;
}

// One data cell of a row: `p` the rebuilt row's property, `layout` the browse object's.
void WriteCell(TSheet& sheet, int row, int col, TSystemProperty& p, const TSystemProperty& layout,
               const TBrowseGrid& grid, int gridRow) {
    // Comes before the checks for nulls and unplaced columns, so an event can supply text for a
    // property that has no value.
    if (QString text; EventText(p, text)) {
        sheet.Text(row, col, text, fmGeneral);
        return;
    }
    auto* b = dynamic_cast<TBasicProperty*>(&p);
    // Linked and embedded objects are left out even if they derive from TBasicProperty, since
    // their null state and column are judged differently. The scalar cases below use `b` untested
    // and rely on their kinds being basic properties.
    const bool scalar = b && p.Kind != pkLinkedObject && p.Kind != pkLinkedObjectBag && p.Kind != pkEmbededObject;
    if ((scalar || p.Kind == pkCalculated) && layout.ColumnIndex() < 0) return;
    if (scalar && b->IsNull()) return;
    // the width a number needs is that of the row's own cell text, already formatted
    const int shownColumn = DisplayedColumn(layout);
    // Without a displayed column the text is empty and the number adds nothing to the width.
    const QString shown = shownColumn >= 0 ? grid.Cell(shownColumn, gridRow) : QString();
    switch (p.Kind) {
        case pkInteger: sheet.Number(row, col, static_cast<double>(b->GetAsInteger()), fmInteger, shown); return;
        case pkString: sheet.Text(row, col, b->GetAsString(), fmGeneral); return;
        case pkDouble: {
            const double v = b->GetAsFloat();
            const auto* d = dynamic_cast<const TDoubleProperty*>(&p);
            // A double without the TDoubleProperty type gets code 0 and so the plain amount
            // format. For codes 2 and 1 the property holds whole percents while Excel multiplies
            // by 100 to display: 21 is stored as 0.21 and shows as 21.00% or 21%.
            switch (d ? d->FormatCode() : 0) {
                case 8: sheet.Number(row, col, v, fmDocumentNumber, shown); return;
                case 5: sheet.Number(row, col, v, fmMoney, shown); return;
                case 2: sheet.Number(row, col, v / 100, fmPercent2, shown); return;
                case 1: sheet.Number(row, col, v / 100, fmPercent0, shown); return;
                default: sheet.Number(row, col, v, fmAmount, shown); return;
            }
        }
        case pkBoolean:
            sheet.Text(row, col, b->GetAsBoolean() ? QStringLiteral("SI") : QStringLiteral("NO"), fmGeneral);
            return;
        case pkDate:
            // A zero date means no date and leaves the cell empty, instead of showing the serial
            // number's day zero.
            if (const double v = b->GetAsDate(); v != 0) sheet.Number(row, col, v, fmDate, shown);
            return;
        case pkDateTime:
            if (const double v = b->GetAsDateTime(); v != 0) sheet.Number(row, col, v, fmDateTime, shown);
            return;
        case pkTime:
            if (const double v = b->GetAsDateTime(); v != 0) sheet.Number(row, col, v, fmTime, shown);
            return;
        case pkMemo: sheet.Text(row, col, JoinedLines(b->GetAsString()), fmGeneral); return;
        case pkStringCode:
            if (const auto* c = dynamic_cast<const TStringCodeProperty*>(&p))
                sheet.Text(row, col, c->GetValueCaption(), fmGeneral);
            return;
        case pkLinkedObject:
        case pkLinkedObjectBag: {
            // The referenced object's text is the row's own description cell: the list
            // query read it, so no object is loaded per row.
            const auto* link = dynamic_cast<const TLinkedObjectProperty*>(&p);
            const auto* bag = dynamic_cast<const TLinkedObjectBagProperty*>(&p);
            const QString uuid = link ? link->GetLinkedUuid() : bag ? bag->GetLinkedUuid() : QString();
            const int textColumn = DisplayedColumn(layout);
            // The link decides whether there is anything to write: with an empty uuid the cell
            // stays blank, whatever the grid shows.
            if (!uuid.isEmpty() && textColumn >= 0) sheet.Text(row, col, grid.Cell(textColumn, gridRow), fmGeneral);
            return;
        }
        case pkAutoIncremental: {
            const auto* d = dynamic_cast<const TDoubleProperty*>(&p);
            // Other numbering stays in the general format, without thousands separators.
            sheet.Number(row, col, b->GetAsFloat(), d && d->FormatCode() == 8 ? fmDocumentNumber : fmGeneral, shown);
            return;
        }
        case pkCalculated: {
            auto& c = static_cast<TCalculatedProperty&>(p);
            if (c.AsText) {
                sheet.Text(row, col, c.GetDisplayText(), fmGeneral);
                return;
            }
            const TValue v = c.GetValue();
            // Tested before the conversions below, so a calculation with no result leaves a blank
            // cell and not a 0.
            if (v.IsNull() || (v.Type() == TValueType::Text && v.AsString().isEmpty())) return;
            switch (c.ResultKind) {
                case 0: sheet.Number(row, col, static_cast<double>(c.GetAsInteger()), fmInteger, shown); return;
                case 2: sheet.Number(row, col, c.GetAsFloat(), fmAmount, shown); return;
                case 4: sheet.Number(row, col, c.GetAsDate(), fmDate, shown); return;
                case 5: sheet.Number(row, col, c.GetAsDateTime(), fmDateTime, shown); return;
                case 9: sheet.Number(row, col, v.AsDouble(), fmGeneral, shown); return;
                default: return;
            }
        }
        default: return;  // images, binaries, lists
    }
}

bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The workbook written under `name`; an empty text, or why it could not be.
QString BuildWorkbook(const QByteArray& name, const QByteArray& folder, TSystemObject& browse, TSystemObject& rowObject,
                      const TBrowseGrid& grid, const TGridConfig& config, const TBrowseWorkbookTitles& titles,
                      const std::function<void(int)>& progress) {
    const int gridRows = grid.RowCount();
    // Must live until after workbook_close, since that is when the library formats the XML.
    const TCNumericLocale numbers;  // the sheet's XML takes '.' decimals
    // the library's own temporary files in the target's folder, never the shared one
    lxw_workbook_options options{};
    // The options keep only the pointer, so `folder` has to outlive the book. The cast is for the
    // field's type.
    options.tmpdir = const_cast<char*>(folder.constData());
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    if (!book) return QStringLiteral("no se pudo crear el libro");
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    if (!ws) {
        // Closing is also what frees the book, so it is needed on this path too.
        workbook_close(book);
        return QStringLiteral("no se pudo crear la hoja");
    }
    TSheet sheet(book, ws);

    // The properties that go to the sheet, in declaration order, with their column.
    struct TColumn {
        int index;   // in the class's declaration
        int column;  // the sheet's
    };
    std::vector<TColumn> columns;
    for (int k = 0; k < browse.PropertyCount(); ++k) {
        const TSystemProperty* p = browse.PropertyByIndex(k);
        const TGridColConfig* entry = config.FindColumn(p->Name);
        if (!entry || !p->Visible || !p->ShownInGrid) continue;
        // The index is used on both `browse` and `rowObject`, so the two must declare the same
        // properties in the same order. The sheet's column comes from the configuration, so the
        // operator's column order holds although the loop follows the declaration.
        columns.push_back({k, entry->VisibleIndex()});
        sheet.Text(kHeaderRow, entry->VisibleIndex(), p->GetCaption(), fmBold);
    }

    const bool totals = browse.SumaryCount() > 0;
    // The grid's last row is the totals row when there are summaries, and is not a data row. With
    // 10 data rows and totals, gridRows is 12 and n is 11: rows 1 to 10 go to sheet rows 4 to 13.
    const int n = totals ? gridRows - 1 : gridRows;
    for (int r = 1; r < n && !sheet.failed(); ++r) {
        if (progress) progress(static_cast<int>(std::lround(100.0 * r / n)));
        // The same object is refilled for each row, so its cells must be written before the next
        // load.
        LoadObjectFromRow(rowObject, browse, grid, r);
        for (const TColumn& c : columns) {
            TSystemProperty* p = rowObject.PropertyByIndex(c.index);
            if (p) WriteCell(sheet, r + kHeaderRow, c.column, *p, *browse.PropertyByIndex(c.index), grid, r);
        }
    }

    if (totals) {
        // Directly under the data: with gridRows 12 the last data row is 13 and the totals go to
        // 14.
        const int row = gridRows + 2;
        for (int k = 0; k < browse.SumaryCount(); ++k) {
            const TSystemObjectSumary* s = browse.SumaryByIndex(k);
            const TSystemProperty* p = FindProperty(browse, s->propertyName);
            const TGridColConfig* entry = p ? config.FindColumn(p->Name) : nullptr;
            if (!entry || !entry->IsVisible()) continue;  // a hidden column's total is not written
            const int col = entry->VisibleIndex();
            switch (s->kind) {
                case skCount:
                    sheet.Text(row, col, QStringLiteral("Cant: ") + FormatFloat(QStringLiteral(",0"), s->count),
                               fmBold);
                    break;
                case skAverage:
                    // A zero count leaves the cell empty and avoids the division.
                    if (s->count != 0)
                        sheet.Text(
                            row, col,
                            QStringLiteral("Promedio: ") + FormatFloat(QStringLiteral(",0.00"), s->sum / s->count),
                            fmBold);
                    break;
                // A sum is written as a number, unlike the count and average, whose labels make
                // them text. The formatted string only sets the width.
                case skSum: {
                    const bool whole = p->Kind == pkInteger || p->Kind == pkAutoIncremental;
                    sheet.Number(row, col, s->sum, whole ? fmIntegerBold : fmAmountBold,
                                 FormatFloat(whole ? QStringLiteral(",0") : QStringLiteral(",0.00"), s->sum));
                    break;
                }
            }
        }
    }

    // Before the titles on purpose: their long texts would otherwise stretch columns 0 and 6.
    sheet.FitColumns();
    sheet.Text(0, 0, titles.caption, fmBold);
    sheet.Text(1, 0, titles.filter, fmBold);
    sheet.Text(0, 6, QStringLiteral("Sistema: ") + titles.systemTitle + QStringLiteral(" - Usuario: ") + titles.user,
               fmBold);
    sheet.Text(1, 6,
               QStringLiteral("Generación: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), titles.now) +
                   QStringLiteral(" - ") + titles.version,
               fmBold);

    // The book is closed even after a failed write, because closing releases it. The write error
    // is reported first, being the earlier cause.
    const lxw_error written = sheet.failed() ? sheet.error() : LXW_NO_ERROR;
    const lxw_error closed = workbook_close(book);
    if (written != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        return WorkbookFailure(written != LXW_NO_ERROR ? written : closed, QFile::decodeName(folder),
                               QFileInfo(QFile::decodeName(name)).size());
    return QString();
}

}  // namespace

bool WriteBrowseWorkbook(TSystemObject& browse, TSystemObject& rowObject, const TBrowseGrid& grid,
                         const TGridConfig& config, const TBrowseWorkbookTitles& titles, const QString& path,
                         QString* error, const std::function<void(int)>& progress) {
    // Checked before anything is built. The lowest row written is gridRows + 2, so the limit
    // leaves a small margin.
    if (grid.RowCount() + kHeaderRow + 2 > static_cast<int>(LXW_ROW_MAX))
        return Fail(error, QStringLiteral("la lista tiene más filas de las que admite una planilla de Excel"));
    // built under a private name and written to the target only when complete, as every file is
    return WriteBuiltPackage(
        path,
        [&](const QByteArray& name, const QByteArray& folder) {
            return BuildWorkbook(name, folder, browse, rowObject, grid, config, titles, progress);
        },
        error);
}

}  // namespace tarvelo
