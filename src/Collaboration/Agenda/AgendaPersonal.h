#pragma once
// What the personal agenda reads and decides without a window: the pending tasks of a
// user (his own, or also his colleagues'), the tasks that became overdue, the cell
// colours by urgency and the order of the rows.
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TSystemData;

enum class TAgendaStyle : int { Personal = 0, GruposDeTrabajo = 1 };

// Which colleagues a group style takes: those of a work group (the grid) or of a user
// group (the alerts).
enum class TAgendaColleagues { WorkGroups, UserGroups };

struct TAgendaRow {
    QString taskUuid;
    QString userUuid;
    QString userName;
    TDateTime fecha = 0;
    TDateTime hora = 0;
    bool horaNull = true;
    QString tipo;
    QString titulo;
    QString interesado;
    QString interaccion;  // "ACCION" or "VISUALIZACION"
};

// The query of a style; its parameters are named :USUARIO and :FECHA. Only pending
// recipient rows of open tasks up to the day; member rows count while active.
QString AgendaQuery(TAgendaStyle style, TAgendaColleagues colleagues);

// Reads the rows of a style up to `dateLimit` (0: every pending task). False when the
// query failed; `error` then holds the data layer's message.
bool LoadAgendaRows(TSystemData& data, TAgendaStyle style, TAgendaColleagues colleagues, const QString& user,
                    TDateTime dateLimit, std::vector<TAgendaRow>& rows, QString& error);

// Due at `now`: before today, or today at a time not later than now's.
bool AgendaRowOverdue(TDateTime fecha, TDateTime hora, TDateTime now);

// The alert texts of an overdue row.
QString AgendaAlertHeader(const TAgendaRow& row);
QString AgendaAlertMessage(const TAgendaRow& row);

// The cell colours of a data row from its "Dias" and "Hora" cells at `now`.
struct TAgendaCellColors {
    bool ownBackground = false;  // false: the grid's colours
    bool ownFont = false;
    quint32 background = 0;  // 0xRRGGBB
    quint32 font = 0;
};
TAgendaCellColors AgendaCellColors(const QString& diasCell, const QString& horaCell, TDateTime now, bool selected);
// A background moved 50 towards the middle on each component.
quint32 AgendaSelectedColor(quint32 rgb);

constexpr quint32 kMoneyGreen = 0xC0DCC0;
constexpr quint32 kMaroon = 0x800000;

// How the cells of a column compare when sorting: "Dias" as a number, "Fecha" as a
// date, "Hora" as a time of day, every other column as its text in upper case.
int CompareAgendaCells(const QString& key, const QString& x, const QString& y);

}  // namespace tarvelo
