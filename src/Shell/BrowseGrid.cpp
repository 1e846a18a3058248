/*
 * Turns a browsable object and its saved column settings into a sorted text grid, and turns rows
 * and menu paths back into objects. ReconcileColumns brings the settings in line with the
 * properties; BuildColumns then assigns the columns and stores their numbers in the object.
 * LoadRows relies on those numbers to fill, sort and total the rows, and LoadObjectFromRow to read
 * a row back. Cells hold text, so sorting parses that text into keys. Row 0 is the header, data
 * starts at row 1, and a totals row, if there is one, comes last.
 */
#include "Shell/BrowseGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/GridConfig.h"
#include "Platform/Base/DateText.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

// ======================================================================= columns

namespace {

// The column that shows the property's text: a reference's description column, else its own.
void SetTextColumn(TSystemProperty& p, int column) {
    // A reference has two columns: DescriptionColumn for the shown text and ColumnIndex for its
    // uuid, so this leaves a reference's ColumnIndex alone. DisplayedColumn is the matching
    // reader.
    if (auto* l = dynamic_cast<TLinkedObjectProperty*>(&p))
        l->DescriptionColumn = column;
    else if (auto* b = dynamic_cast<TLinkedObjectBagProperty*>(&p))
        b->DescriptionColumn = column;
    else
        p.SetColumnIndex(column);
}

Qt::Alignment QtAlignment(int alignment) {
    switch (alignment) {
        case 1: return Qt::AlignRight;
        case 2: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
    }
}

}  // namespace

namespace {

// A date or time format with every place a zero: as wide as any value it writes.
QString ZeroedFormat(QString format) {
    for (QChar& c : format)
        if (c.isLetter()) c = QChar('0');
    return format;
}

// The widest text a column of the kind shows: an amount of the column's whole precision
// (NUMERIC(15,4): eleven integer digits, negative) in its format, a full date and time.
QString WidestText(const TSystemProperty& p) {
    const TFormatSettings settings = TFormatSettings::Current();
    switch (p.Kind) {
        case pkDouble: {
            const auto* d = dynamic_cast<const TDoubleProperty*>(&p);
            return FormatFloat(d ? d->GetDisplayFormat() : QStringLiteral(",0.00"), -99999999999.0, settings);
        }
        case pkDate: return ZeroedFormat(settings.shortDateFormat);
        case pkDateTime: return ZeroedFormat(settings.shortDateFormat + QChar(' ') + settings.longTimeFormat);
        case pkTime: return ZeroedFormat(settings.longTimeFormat);
        default: return QString();
    }
}
}  // namespace

int DefaultColumnWidth(const TSystemProperty& p, bool lookup) {
    // the header's caption is never cut ("APORTE", "CONTRIBUC...")
    return std::max(KindColumnWidth(p, lookup), ListCellWidth(p.GetCaption().toUpper()));
}

int KindColumnWidth(const TSystemProperty& p, bool lookup) {
    // amounts and dates are never cut ("$ ...", "17/12/2..."): at least their widest text
    if (const QString widest = WidestText(p); !widest.isEmpty()) {
        int base = 60;
        switch (p.Kind) {
            case pkDate: base = 66; break;
            case pkDateTime: base = 70; break;
            case pkTime: base = 50; break;
            default: break;
        }
        return std::max(base, ListCellWidth(widest));
    }
    switch (p.Kind) {
        case pkInteger: return 60;
        case pkString: {
            const auto* b = dynamic_cast<const TBasicProperty*>(&p);
            // Seven units per character: a Size of 30 gives 210. When the cast fails the result is
            // 0, and DefaultColumnWidth falls back on the caption's width.
            return 7 * (b ? b->Size() : 0);
        }
        case pkDouble: return 60;
        case pkBoolean: return 40;
        case pkDate: return 66;
        case pkDateTime: return 70;
        case pkMemo: return 100;
        case pkStringCode: {
            const auto* c = dynamic_cast<const TStringCodeProperty*>(&p);
            return 7 * (c ? c->MaxCaptionLength() : 0);
        }
        case pkTime: return 50;
        case pkAutoIncremental: return 80;
        case pkLinkedObject:
        case pkLinkedObjectBag:
        case pkEmbededObject: return 120;
        case pkCalculated: return lookup ? 80 : 120;
        default: return 80;
    }
}

// Width, visibility and sorting stay as saved, while alignment and caption are taken from the
// property on each call. Visible properties without an entry gain one; entries whose property is
// gone or no longer visible are dropped. BuildColumns writes the captions set here into the
// header, so this has to run first.
void ReconcileColumns(TGridConfig& config, TSystemObject& object, bool lookup) {
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        TGridColConfig* entry = config.FindColumn(p->Name);
        if (entry) {
            entry->Alignment = static_cast<int>(p->Alignment);
            p->ShownInGrid = entry->Visible;
        } else if (p->Visible) {
            entry = config.AddColumn();
            entry->PropertyName = p->Name;
            entry->Alignment = static_cast<int>(p->Alignment);
            entry->Visible = true;
            entry->SortPosition = -1;
            entry->Width = DefaultColumnWidth(*p, lookup);
        }
        if (entry && !p->Visible) {
            config.RemoveColumn(entry);
            entry = nullptr;
        }
        if (entry) entry->Caption = p->GetCaption();
    }
    // Runs backwards so that a removal does not shift the entries still to be checked. A property
    // with an empty caption loses its column here, even one added just above.
    for (int i = config.Count() - 1; i >= 0; --i) {
        TGridColConfig* entry = config.GetColumn(i);
        if (!FindProperty(object, entry->PropertyName) || entry->Caption.isEmpty()) config.RemoveColumn(entry);
    }
}

int DisplayedColumn(const TSystemProperty& property) {
    if (const auto* l = dynamic_cast<const TLinkedObjectProperty*>(&property)) return l->DescriptionColumn;
    if (const auto* b = dynamic_cast<const TLinkedObjectBagProperty*>(&property)) return b->DescriptionColumn;
    return property.ColumnIndex();
}

// Lays out the configured columns, then the uuid column, then working columns. With 5 configured
// columns and two references, the object's uuid goes to column 5, the references' uuids to 6 and
// 7, and columnsInUse is 8.
TColumnLayout BuildColumns(TGridConfig& config, TSystemObject& object, TBrowseGrid& grid, bool lookup) {
    TColumnLayout layout;
    const int count = config.Count();
    grid.SetColumnCount(count);
    layout.widths.assign(count, -1);
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        p->SetColumnIndex(-1);
        SetTextColumn(*p, -1);
        TGridColConfig* entry = config.FindColumn(p->Name);
        if (!entry) {
            p->ShownInGrid = false;
            continue;
        }
        const int column = entry->GetIndex();
        const bool visible = entry->IsVisible();
        p->ShownInGrid = p->Visible && visible;
        grid.SetCell(column, 0, entry->Caption.toUpper());
        grid.SetAlignment(column, QtAlignment(entry->Alignment));
        // A width of -1 marks a hidden column. It still gets its caption and column number, so
        // SortRows can sort by it.
        layout.widths[column] = visible ? entry->Width : -1;
        SetTextColumn(*p, column);
    }
    object.UuidColumn = count;
    int next = count + 1;
    const bool fillsGrid = !lookup && static_cast<bool>(object.OnFillGrid);
    // A reference needs a column for its uuid beside the description, because LoadObjectFromRow
    // sets the link from the uuid. When OnFillGrid writes the rows, properties that are not
    // visible get a column too, so a row can carry their values.
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        if (p->Kind == pkLinkedObject || p->Kind == pkLinkedObjectBag || p->Kind == pkEmbededObject)
            p->SetColumnIndex(next++);
        else if (fillsGrid && !p->Visible)
            p->SetColumnIndex(next++);
    }
    layout.columnsInUse = next;
    return layout;
}

// ======================================================================= sorting

namespace {

// One cell reduced to something comparable: number when numeric is true, text otherwise. Both
// sides of a comparison come from the same property, so CompareKeys tests the flag on one of them.
struct TCellKey {
    bool numeric = true;
    double number = 0;
    QString text;
};

// The amount a cell shows: digits, the decimal separator and a minus; 0 when none.
double AmountOfText(const QString& text, bool dropDashes) {
    const QChar dec = TFormatSettings::Current().decimalSeparator;
    QString clean;
    bool minus = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            clean += c;
        else if (c == dec)
            clean += QChar('.');
        else if (c == QChar('-') && !dropDashes && clean.isEmpty())
            minus = true;
    }
    bool ok = false;
    const double v = clean.toDouble(&ok);
    return ok ? (minus ? -v : v) : 0;
}

// Turns a date cell into a number according to how its text is written, which dateMode selects.
// Unreadable text gives 0, so such cells compare as equal and keep their load order among
// themselves.
double DateKey(const QString& raw, int dateMode) {
    const QString text = raw.trimmed();
    TDateTime value = 0;
    switch (dateMode) {
        case 0: {
            const QStringList parts = text.split(QChar('/'));
            if (parts.size() == 3) {
                bool a = false, b = false, c = false;
                const int d = parts[0].toInt(&a), m = parts[1].toInt(&b), y = parts[2].toInt(&c);
                if (a && b && c && TryEncodeDate(y, m, d, value)) return value;
            }
            return 0;
        }
        // Month and year: where MonthName gives "marzo", the text "Marzo de 2024" becomes 1 March
        // 2024. The year is read from the last four characters.
        case 1: {
            const int at = text.indexOf(QStringLiteral(" de "));
            const QString month = (at >= 0 ? text.left(at) : text).trimmed().left(20);
            bool ok = false;
            const int year = text.right(4).toInt(&ok);
            for (int m = 1; ok && m <= 12; ++m)
                if (MonthName(m).left(20).compare(month, Qt::CaseInsensitive) == 0 && TryEncodeDate(year, m, 1, value))
                    return value;
            return 0;
        }
        case 2: {
            bool ok = false;
            const int year = text.toInt(&ok);
            return ok && TryEncodeDate(year, 1, 1, value) ? value : 0;
        }
        // A length of time in days: "2 días 06:30" gives 2 + 390 / 1440, about 2.27. Searching for
        // " día" catches singular and plural. Hours and minutes count only if the colon stands
        // third from the end and the text has at least five characters.
        case 3: {
            double days = 0;
            const int at = text.indexOf(QStringLiteral(" día"));
            if (at >= 0) days = text.left(at).trimmed().toInt();
            const int n = static_cast<int>(text.size());
            if (n >= 5 && text[n - 3] == QChar(':')) {
                const int hours = text.mid(n - 5, 2).trimmed().toInt();
                const int minutes = text.mid(n - 2, 2).toInt();
                days += (hours * 60 + minutes) / 1440.0;
            }
            return days;
        }
        // CellKey passes -1 for lookups, which lands here: their dates go through the general date
        // parser, whatever mode the caller gave.
        default: return TryTextToDate(text, value) ? value : 0;
    }
}

double DateTimeKey(const QString& text) {
    TDateTime value = 0;
    if (TryTextToDateTime(text.trimmed(), value)) return value;
    if (TryTextToTime(text.trimmed(), value)) return value;
    return 0;
}

TCellKey CellKey(const TSystemProperty& p, const QString& text, int dateMode, bool lookup) {
    TCellKey key;
    switch (p.Kind) {
        case pkInteger:
        case pkAutoIncremental: key.number = AmountOfText(text, false); break;
        case pkDouble: {
            const auto* d = dynamic_cast<const TDoubleProperty*>(&p);
            // With format code 8 a leading dash is ignored, so "-5" sorts as 5.
            key.number = AmountOfText(text, d && d->FormatCode() == 8);
            break;
        }
        case pkDate: key.number = lookup ? DateKey(text, -1) : DateKey(text, dateMode); break;
        case pkDateTime:
        case pkTime: key.number = DateTimeKey(text); break;
        default:
            key.numeric = false;
            key.text = text.toUpper();
            break;
    }
    return key;
}

int CompareKeys(const TCellKey& a, const TCellKey& b) {
    if (a.numeric) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

int CompareCells(const TSystemProperty& property, const QString& x, const QString& y, bool descending, int dateMode) {
    const int c = CompareKeys(CellKey(property, x, dateMode, false), CellKey(property, y, dateMode, false));
    return descending ? -c : c;
}

int CompareLookupCells(const TSystemProperty& property, const QString& x, const QString& y, bool descending) {
    const int c = CompareKeys(CellKey(property, x, 0, true), CellKey(property, y, 0, true));
    return descending ? -c : c;
}

// Sorts data rows 1 to lastRow by at most three criteria, each later one breaking the ties of
// those before. The totals row must stay out of the range, so LoadRows sorts before adding it.
// Sort entries whose property no longer exists are passed over.
void SortRows(TBrowseGrid& grid, const TGridConfig& config, TSystemObject& object, bool lookup, int lastRow) {
    struct TCriterion {
        const TSystemProperty* property;
        int column;
        bool descending;
    };
    std::vector<TCriterion> criteria;
    const int count = config.SortColumnCount();
    for (int position = 0; position < 3 && position < count; ++position) {
        const TGridColConfig* entry = config.SortColumn(position);
        if (!entry) continue;
        const TSystemProperty* p = FindProperty(object, entry->PropertyName);
        if (!p) continue;
        criteria.push_back({p, DisplayedColumn(*p), entry->Direction == 1});
    }
    if (criteria.empty() || lastRow <= 1) return;
    const int rows = lastRow;  // data rows 1 .. lastRow
    std::vector<std::vector<TCellKey>> keys(criteria.size());
    for (size_t c = 0; c < criteria.size(); ++c) {
        keys[c].reserve(rows);
        for (int r = 1; r <= rows; ++r)
            keys[c].push_back(CellKey(*criteria[c].property, grid.Cell(criteria[c].column, r), 0, lookup));
    }
    std::vector<int> order(rows);
    for (int i = 0; i < rows; ++i) order[i] = i;
    // Stable, so rows with equal keys keep the order they were loaded in. That holds for
    // descending columns too, since the sign is flipped per criterion instead of reversing the
    // finished list.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t c = 0; c < criteria.size(); ++c) {
            int v = CompareKeys(keys[c][a], keys[c][b]);
            if (criteria[c].descending) v = -v;
            if (v != 0) return v < 0;
        }
        return false;
    });
    // Positions become grid rows, past the header: keys 30, 10, 20 sort to positions 1, 2, 0 and
    // are handed over as rows 2, 3, 1.
    for (int& o : order) ++o;
    grid.Reorder(order);
}

// ======================================================================= loading

QString BrowseConditionPart(TSystemObject& object) {
    QString condition = object.GetBrowseCondition();
    if (condition.isEmpty()) return QString();
    condition.replace(QStringLiteral("SELF."), QStringLiteral("A_."));
    // in parentheses: a class's condition holding OR must not re-admit deleted rows
    return QStringLiteral(" AND (") + condition + QStringLiteral(") ");
}

void WriteTotals(TBrowseGrid& grid, TSystemObject& object, int row) {
    for (int k = 0; k < object.SumaryCount(); ++k) {
        const TSystemObjectSumary* s = object.SumaryByIndex(k);
        const TSystemProperty* p = FindProperty(object, s->propertyName);
        if (!p) continue;
        const int column = DisplayedColumn(*p);
        if (column < 0) continue;
        QString text;
        switch (s->kind) {
            case skCount: text = QStringLiteral("Cant: ") + FormatFloat(QStringLiteral(",0"), s->count); break;
            case skAverage:
                if (s->count != 0)
                    text = QStringLiteral("Promedio: ") + FormatFloat(QStringLiteral(",0.00"), s->sum / s->count);
                break;
            case skSum:
                if (p->Kind == pkInteger || p->Kind == pkAutoIncremental)
                    text = FormatFloat(QStringLiteral(",0"), s->sum);
                else if (const auto* d = dynamic_cast<const TDoubleProperty*>(p))
                    text = FormatFloat(d->GetDisplayFormat(), s->sum);
                else if (const auto* c = dynamic_cast<const TCalculatedProperty*>(p))
                    text = FormatFloat(c->GetDisplayFormat(), s->sum);
                else
                    text = FormatFloat(QStringLiteral(",0.00"), s->sum);
                break;
        }
        grid.SetCell(column, row, text);
    }
}

// Takes the rows from OnFillGrid or, for lookups and objects without one, from a query. Returns
// the number of data rows, without header and totals, or -1 when the query cannot be opened, with
// the rows cleared. BuildColumns must have run on this object first: columnsInUse and the column
// numbers come from it.
int LoadRows(TBrowseGrid& grid, TSystemObject& object, const TGridConfig& config, int columnsInUse,
             const QString& extraCondition, bool lookup) {
    for (int k = 0; k < object.SumaryCount(); ++k) {
        TSystemObjectSumary* s = object.SumaryByIndex(k);
        s->count = 0;
        s->sum = 0;
    }
    grid.ClearRows(columnsInUse);
    int rows = 0;
    if (!lookup && object.OnFillGrid) {
        object.OnFillGrid(&grid);
        rows = grid.RowCount() - 1;
        // the filler may leave its one empty row
        if (rows == 1 && grid.Cell(object.UuidColumn, 1).isEmpty()) {
            // An empty uuid alone is no proof, since a filler may write rows without one; the row
            // is discounted only when all its cells are blank.
            bool empty = true;
            for (int c = 0; c < grid.ColumnCount() && empty; ++c) empty = grid.Cell(c, 1).isEmpty();
            if (empty) rows = 0;
        }
    } else {
        TSystemObjectQuery query(&object);
        query.SelectClass(object.ClassName(), 1);
        // extraCondition goes in as it stands, so it has to start with its own AND and keep an OR
        // inside parentheses; otherwise the test for deleted rows would not cover the whole
        // condition.
        const QString condition = QStringLiteral("SELF.ESTADO <> 'D' ") + extraCondition + BrowseConditionPart(object);
        if (!query.Open(object.ClassName(), condition, QStringLiteral("*"), QString(), 1)) {
            grid.ClearRows(columnsInUse);
            return -1;
        }
        int row = 1;
        while (!query.Eof()) {
            object.FillGridRow(grid, row);
            object.AccumulateSumaries();
            ++row;
            query.Next();
        }
        rows = row - 1;
        grid.SetRowCount(rows + 1);
    }
    if (config.SortColumnCount() > 0) SortRows(grid, config, object, lookup, rows);
    grid.SetTotalsRow(-1);
    if (!lookup && object.SumaryCount() > 0) {
        // An empty list keeps one blank row above the totals: 0 rows put them in row 2, 5 rows in
        // row 6.
        const int totals = std::max(rows, 1) + 1;
        grid.SetRowCount(totals + 1);
        WriteTotals(grid, object, totals);
        grid.SetTotalsRow(totals);
    }
    return rows;
}

// ======================================================================= context menu

int FittedWidth(const TBrowseGrid& grid, const QTableView& view, int column, int minimum) {
    // The header is measured in its own font, the cells, totals row included, in the view's. A
    // widest text of 92 gives 100 with the margin; an empty column gets the minimum if that
    // exceeds 8.
    const QFontMetrics cells(view.font());
    const QFontMetrics header(view.horizontalHeader()->font());
    int width = header.horizontalAdvance(grid.Cell(column, 0));
    for (int r = 1; r < grid.RowCount(); ++r) width = std::max(width, cells.horizontalAdvance(grid.Cell(column, r)));
    return std::max(width + 8, minimum);
}

// Fits the column to the left of the border that x is within 3 pixels of. For a column from 100 to
// 180, x = 178 fits the column itself, x = 102 the nearest visible one before it, and x = 140
// changes nothing and returns false.
bool FitColumnAtHeaderBorder(QTableView& view, const TBrowseGrid& grid, int column, int x) {
    const QHeaderView* header = view.horizontalHeader();
    const int left = header->sectionViewportPosition(column);
    const int right = left + header->sectionSize(column);
    int fitted = column;
    if (right - x > 3) {
        if (x - left > 3) return false;
        fitted = column - 1;
        while (fitted >= 0 && view.isColumnHidden(fitted)) --fitted;
    }
    if (fitted >= 0) view.setColumnWidth(fitted, FittedWidth(grid, view, fitted, 10));
    return true;
}

// Choosing the sole sort column again turns its direction round, 1 being descending as in
// SortRows. Otherwise the column becomes the one criterion, ascending, even if it was part of a
// sort over several columns.
void SortByColumn(TGridConfig& config, TGridColConfig& entry) {
    if (config.SortColumnCount() == 1 && entry.SortPosition == 0) {
        entry.Direction = entry.Direction == 1 ? 0 : 1;
        return;
    }
    config.ClearSort();
    entry.SortPosition = 0;
    entry.Direction = 0;
}

// Builds the menu back to front, inserting each item at the beginning. The finished order is Ver,
// Modificar, the actions by index, then the submenus, last property first. An item's data holds
// the path to its object and an index: -1 to view, -2 to modify, 0 and up for a contextual action.
// ResolveObjectPath can follow such a path.
std::vector<TContextMenuItem> BuildContextMenu(const QString& path, TSystemObject& object, int depth,
                                               bool isBrowseObject) {
    std::vector<TContextMenuItem> items;
    if (depth > 0) {
        // depth bounds the recursion; classes that refer to each other would otherwise unfold
        // without end.
        for (int k = 0; k < object.PropertyCount(); ++k) {
            auto* link = dynamic_cast<TLinkedObjectProperty*>(object.PropertyByIndex(k));
            if (!link || link->Kind != pkLinkedObject || !link->TargetClass) continue;
            const QString subPath = path.isEmpty() ? link->Name.Text() : path + QChar('.') + link->Name;
            TSystemObjectPtr target = SystemObjectFactory().CreateObject(*link->TargetClass);
            if (!target) continue;
            TContextMenuItem sub;
            sub.caption = link->GetCaption();
            sub.data.index = TContextMenuItem::kSubMenu;
            sub.data.path = subPath;
            sub.children = BuildContextMenu(subPath, *target, depth - 1, false);
            SystemObjectFactory().FreeObject(target);
            if (!sub.children.empty()) items.insert(items.begin(), std::move(sub));
        }
    }
    // Counting down while inserting in front leaves the actions in ascending order.
    for (int i = object.ContextualActionCount() - 1; i >= 0; --i) {
        TSystemObjectContextualAction* action = object.GetContextualAction(i);
        if (!action || !action->OfferedIn(amBrowse)) continue;
        TContextMenuItem item;
        item.caption = action->Caption;
        item.hint = action->Caption;
        item.shortCaption = action->ShortCaption;
        item.data = {i, path};
        item.toolButton = isBrowseObject;
        item.image16 = action->Image16;
        item.image32 = action->Image32;
        items.insert(items.begin(), std::move(item));
    }
    if (object.CanEditItems) {
        TContextMenuItem item;
        item.caption = QStringLiteral("Modificar");
        item.data = {-2, path};
        item.pictureIndex = 1;
        items.insert(items.begin(), std::move(item));
    }
    if (object.CanViewItems) {
        TContextMenuItem item;
        item.caption = QStringLiteral("Ver");
        item.data = {-1, path};
        item.pictureIndex = 0;
        items.insert(items.begin(), std::move(item));
    }
    return items;
}

// Follows a dotted path one reference at a time: for "CLIENTE.CIUDAD" it takes CLIENTE and calls
// itself with "CIUDAD". Null means that a name is no single or embedded reference, or has no
// linked object. An object with a blank uuid ends the walk and is returned itself, even with path
// left over.
TSystemObject* ResolveObjectPath(TSystemObject* object, const QString& path) {
    if (!object) return nullptr;
    if (path.isEmpty() || IsBlankUuid(object->Uuid)) return object;
    const int dot = path.indexOf(QChar('.'));
    const QString name = dot < 0 ? path : path.left(dot);
    TSystemProperty* p = FindProperty(object, name);
    TSystemObject* next = nullptr;
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) {
        if (link->Kind == pkLinkedObject || link->Kind == pkEmbededObject) next = link->GetLinkedObject();
    }
    if (!next) return nullptr;
    return dot < 0 ? next : ResolveObjectPath(next, path.mid(dot + 1));
}

// Rebuilds an object from the text of one row. The column numbers come from layout, the object
// BuildColumns worked on, and are matched by property name. Properties without a column are not
// touched, and the values read are only as exact as the cell's text.
void LoadObjectFromRow(TSystemObject& object, TSystemObject& layout, const TBrowseGrid& grid, int row) {
    object.Uuid = grid.Cell(layout.UuidColumn, row);
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        const TSystemProperty* lp = FindProperty(layout, p->Name);
        if (!lp || lp->ColumnIndex() < 0) continue;
        const QString text = grid.Cell(lp->ColumnIndex(), row);
        try {
            auto* b = dynamic_cast<TBasicProperty*>(p);
            switch (p->Kind) {
                case pkInteger:
                case pkAutoIncremental:
                    if (b) b->SetAsInteger(CleanStrToInt(text));
                    break;
                case pkString:
                case pkMemo:
                    if (b) b->SetAsString(text);
                    break;
                case pkDouble:
                    if (b) b->SetAsFloat(CleanStrToFloat(text, 0));
                    break;
                case pkBoolean:
                    if (b) b->SetAsBoolean(text == QLatin1String("SI"));
                    break;
                case pkDate: {
                    TDateTime d = 0;
                    if (b) b->SetAsDate(TryTextToDate(text, d) ? d : 0);
                    break;
                }
                case pkDateTime: {
                    TDateTime d = 0;
                    if (b) b->SetAsDateTime(TryTextToDateTime(text, d) ? d : 0);
                    break;
                }
                case pkTime: {
                    TDateTime d = 0;
                    if (b) b->SetAsTime(TryTextToTime(text, d) ? d : 0);
                    break;
                }
                case pkLinkedObject:
                case pkEmbededObject:
                    // For references ColumnIndex is the uuid column, not the description shown to
                    // the user.
                    if (auto* l = dynamic_cast<TLinkedObjectProperty*>(p)) l->SetLinkedUuid(text);
                    break;
                case pkLinkedObjectBag:
                    if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) bag->SetLinkedUuid(text);
                    break;
                case pkStringCode:
                    if (auto* c = dynamic_cast<TStringCodeProperty*>(p)) {
                        const QChar code = c->CodeOfCaption(text);
                        // When no code is found for the caption, the value is emptied instead of
                        // keeping the old one.
                        c->SetValue(code.isNull() ? TValue() : TValue(QString(code)));
                    }
                    break;
                default: break;
            }
        } catch (...) {
            // one unreadable value does not keep the others out
        }
    }
}

}  // namespace tarvelo
