#pragma once
// Lists in edit frames: a list property (linked, kind 10, or embedded, kind 11) bound to
// its TjvObjectList, and the handlers of the list's buttons and check marks: add, edit
// (on a copy), view, delete, mass load, check all, none and invert, export and print.
// The handlers take the list control; the property is its tag and the owner the
// property's owner. Item windows open through ObjectItemWindows(), the lookup of a
// linked list through Shell().Lookup.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "Platform/Export/GridExport.h"
#include "Platform/Export/ListPrintLayout.h"

namespace tarvelo {

class TSystemObject;
class TSystemProperty;
class TBasicListProperty;
class TjvObjectList;

// The binding of a list property to its control (called by BindControl).
void BindListControl(TSystemObject& owner, TBasicListProperty& list, TjvObjectList& control);
// The grid's columns from the item template: one per property shown in grids or
// included and not excluded, captions in capitals, widths by kind; the template's
// column numbers (and, for an embedded list, hidden UUID columns for references).
void SetUpListGrid(TBasicListProperty& list, TjvObjectList& control);
// The width a column of the property starts with.
int ListColumnWidth(const TSystemProperty& property);

// ---- handlers
void AddEmbededListItem(QObject* control);
void EditEmbededListItem(QObject* control);
void ViewEmbededListItem(QObject* control);
void DeleteEmbededListItem(QObject* control);
void ListItemDblClick(QObject* control);
void AddLinkedListItem(QObject* control);
void ViewLinkedListItem(QObject* control);
void DeleteLinkedListItem(QObject* control);
void ToggleLinkedListCheck(QObject* control, const QString& uuid, bool checked);
void ToggleEmbededListCheck(QObject* control, const QString& uuid, bool checked);
void CheckAllLinkedItems(QObject* control);
void UncheckAllLinkedItems(QObject* control);
void InvertLinkedChecks(QObject* control);
void ExportList(QObject* control);  // ExportEmbededList and ExportLinkedList
void PrintList(QObject* control);   // PrintEmbededList and PrintLinkedList

// What the export writes: the grid's visible columns, the title row and every item row.
TExportTable ListExportTable(TjvObjectList& control);

// A printout of a list's grid: the page laid out for the report engine, its title,
// the preview window's caption, and the values by row (a copy of the grid, so the
// printout does not depend on the frame that made it).
class TListPrintout {
public:
    TReportPage page;
    QString title;          // the owner's text, " - " and the list's caption
    QString windowCaption;  // "Impresión de detalle de " followed by the title
    int rowCount = 0;       // the grid's rows, the title row included

    // The user data set of the report: rows from 1 until the grid's row count.
    void First() { row_ = 1; }
    void Next() { ++row_; }
    bool Eof() const { return row_ >= rowCount; }
    int Row() const { return row_; }
    // "TITULO", or "fldVal" followed by a property's name: the cell of the current row.
    QString Value(const QString& name) const;
    // The columns laid out again on `page` for its paper and orientation.
    void Relayout(TReportPage& page) const { LayoutListPrint(page, columnLayout_); }

private:
    friend std::shared_ptr<TListPrintout> MakeListPrintout(TjvObjectList& control);
    std::vector<TListPrintColumn> columnLayout_;
    int row_ = 1;
    std::map<QString, int> columns_;  // property name (upper case) -> grid column
    std::map<std::pair<int, int>, QString> cells_;
};

std::shared_ptr<TListPrintout> MakeListPrintout(TjvObjectList& control);

// The printout prepared on A4 landscape and shown in a preview window docked as a tab
// ("Impresión de detalle de ..."); the window owns the report. A change of paper or
// orientation there lays the columns out again for the new width.
class TfrmPrintPreview;
TfrmPrintPreview* ShowListPrintout(std::shared_ptr<TListPrintout> printout);
// Tests may take the printout instead; an empty handler shows it.
using TListPrintHandler = std::function<void(std::shared_ptr<TListPrintout>)>;
void SetListPrintHandler(TListPrintHandler handler);

}  // namespace tarvelo
