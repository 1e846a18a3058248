#pragma once
// The browse window's Excel export: the list as loaded, written cell by cell into a
// workbook with typed cells and formats (numbers as numbers, dates as dates), its header
// row at each column's visible place, the totals under the last row and the title cells.
// No window here: the window shows the progress and asks about opening the file.
#include <QString>
#include <functional>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TBrowseGrid;
class TGridConfig;
class TSystemObject;

struct TBrowseWorkbookTitles {
    QString caption;      // the window's caption
    QString filter;       // the active filter's description
    QString systemTitle;  // the data manager's title text
    QString user;         // the current user's name
    QString version;      // the system-version text
    TDateTime now = 0;
};

// Writes the rows of `grid` (row 0 the headers, the totals row last when the class has
// totals) as `browse`'s class lays them out under `config`. `rowObject` is rebuilt from
// each row. `progress` gets each row's percentage. The target is replaced only when the
// whole workbook was written; false with a Spanish reason otherwise (an earlier file of
// that name stays as it was).
bool WriteBrowseWorkbook(TSystemObject& browse, TSystemObject& rowObject, const TBrowseGrid& grid,
                         const TGridConfig& config, const TBrowseWorkbookTitles& titles, const QString& path,
                         QString* error, const std::function<void(int percent)>& progress = {});

}  // namespace tarvelo
