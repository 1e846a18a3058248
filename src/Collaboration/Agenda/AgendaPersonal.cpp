/*
 * Builds the agenda's SQL, reads its rows into plain structures and decides on urgency, alert
 * texts, colours and sort order, without touching a window. LoadAgendaRows takes its text from
 * AgendaQuery, puts in the day and the user, and reads the result by column position. The
 * remaining functions work on a row or on cell texts, and those that depend on the time take `now`
 * as an argument.
 */
#include "Collaboration/Agenda/AgendaPersonal.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateText.h"

namespace tarvelo {

namespace {

// The columns and joins every part selects; the type and the employee are outer
// joins, so a task whose type row is missing is still listed.
QString Select(const QString& recipientJoin) {
    // LoadAgendaRows reads these columns by position, and ORDER BY 4, 5 means FECHA and HORA, so a
    // new column belongs at the end. The recipient join has to define the alias D and stand before
    // the join to USUARIOS, which uses it.
    return QStringLiteral(
               "SELECT A.UUID, D.USUARIO_UUID, U.NOMBRE, A.FECHA, A.HORA, COALESCE(T.DESCRIPCION, ''), A.TITULO, "
               "E.NOMBRE, CASE WHEN D.INTERACCION='A' THEN 'ACCION' ELSE 'VISUALIZACION' END "
               "FROM AGENDA A ") +
           recipientJoin +
           QStringLiteral(
               "LEFT JOIN AGENDA_TIPOS T ON (T.UUID=A.TIPO_UUID) "
               "LEFT JOIN EMPLEADOS E ON (E.UUID=A.INTERESADO_UUID) "
               "INNER JOIN USUARIOS U ON (U.UUID=D.USUARIO_UUID) "
               "WHERE A.FECHA<=:FECHA AND A.ESTADO='A' ");
}

// The user's own pending rows, whether he is actor or viewer.
QString Own() {
    return Select(
        QStringLiteral("INNER JOIN AGENDA_DESTINATARIOS D ON (D.AGENDA_UUID=A.UUID AND "
                       "D.USUARIO_UUID=:USUARIO AND D.ESTADO='A' AND D.PENDIENTE='T') "));
}

// G1 holds the colleague's memberships and G2 the user's in the same group, both active. Of a
// colleague just the actor rows count, and the user himself is left out because Own() already
// supplies his. The table name goes into the text as it is, so it has to be a fixed name as in
// AgendaQuery.
QString Colleagues(const QString& memberTable) {
    return Select(
        QStringLiteral("INNER JOIN AGENDA_DESTINATARIOS D ON (D.AGENDA_UUID=A.UUID AND "
                       "D.USUARIO_UUID<>:USUARIO AND D.ESTADO='A' AND D.PENDIENTE='T' AND "
                       "D.INTERACCION='A') "
                       "INNER JOIN ") +
        memberTable + QStringLiteral(" G1 ON (G1.USUARIO_UUID=D.USUARIO_UUID AND G1.ESTADO='A') INNER JOIN ") +
        memberTable +
        QStringLiteral(" G2 ON (G2.GRUPO_UUID=G1.GRUPO_UUID AND G2.USUARIO_UUID=:USUARIO AND G2.ESTADO='A') "));
}

// Keeps the sign of a fraction that a cast to int would lose: two times an hour apart differ by
// about 0.04, which would become 0.
int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// A time cell "H:NN" as a fraction of the day; -1 when it is none.
double TimeCell(const QString& text) {
    TDateTime t = 0;
    return TryTextToTime(text.trimmed(), t) ? TimeOf(t) : -1;
}

}  // namespace

// `colleagues` has no effect on the personal style. The order is given by column number because it
// applies to the result of the union, where the aliases of the single parts are not available.
QString AgendaQuery(TAgendaStyle style, TAgendaColleagues colleagues) {
    if (style == TAgendaStyle::Personal) return Own() + QStringLiteral("ORDER BY 4, 5");
    const QString members = colleagues == TAgendaColleagues::WorkGroups ? QStringLiteral("GRUPOS_DE_TRABAJO_INTEGR")
                                                                        : QStringLiteral("USUARIOS_GRUPOS_INTEGRANTES");
    // the union drops a colleague's row found through two shared groups
    return Own() + QStringLiteral("UNION ") + Colleagues(members) + QStringLiteral("ORDER BY 4, 5");
}

bool LoadAgendaRows(TSystemData& data, TAgendaStyle style, TAgendaColleagues colleagues, const QString& user,
                    TDateTime dateLimit, std::vector<TAgendaRow>& rows, QString& error) {
    rows.clear();
    error.clear();
    // A far day stands for "no limit", so the query keeps one shape with or without a date.
    const TDateTime limit = dateLimit > 0 ? DateOf(dateLimit) : EncodeDate(9999, 12, 31);
    QString sql = AgendaQuery(style, colleagues);
    // the day is ours, never typed text: it goes as a literal
    sql.replace(QStringLiteral(":FECHA"), SqlDate(limit));
    // With :FECHA already replaced, :USUARIO is the one name left, so each position takes the same
    // user: one position for the personal style, three for a group style.
    QString positional;
    QStringList names;
    std::vector<int> positions;
    ParseNamedParameters(sql, positional, names, positions);
    const std::vector<TFbValue> params(positions.size(), TFbValue::FromText(user));
    // The present count is the index of the next data set, which is closed again on both ways out.
    const int n = data.DataSetCount();
    try {
        // prepared once per connection: the agenda reloads every minute
        data.OpenPreparedRaising(n, positional, params, [&] {
            QString shown = sql;
            return shown.replace(QStringLiteral(":USUARIO"), SqlQuoted(user));
        });
        TSystemDataSet& ds = data.GetDataSet(n);
        for (; !ds.Eof(); ds.Next()) {
            TAgendaRow r;
            r.taskUuid = ds.FieldAsString(0).trimmed();
            r.userUuid = ds.FieldAsString(1).trimmed();
            r.userName = ds.FieldAsString(2);
            r.fecha = DateOf(ds.FieldAsDateTime(3));
            r.horaNull = ds.FieldIsNull(4);
            // A task without a time keeps 0, which AgendaRowOverdue takes as midnight: it is due
            // from the start of its day.
            r.hora = r.horaNull ? 0 : TimeOf(ds.FieldAsDateTime(4));
            r.tipo = ds.FieldAsString(5);
            r.titulo = ds.FieldAsString(6);
            r.interesado = ds.FieldAsString(7);
            r.interaccion = ds.FieldAsString(8).trimmed();
            rows.push_back(std::move(r));
        }
    } catch (const TFbError& e) {
        // Rows read before the failure are dropped, so the caller gets a complete list or an empty
        // one.
        error = e.Message();
        data.CloseDataSet(n);
        rows.clear();
        return false;
    }
    data.CloseDataSet(n);
    return true;
}

// The margin of 1e-9 day, under a tenth of a millisecond, absorbs rounding in the fractions. At
// 10:00 a task for today at 10:00 is due and one at 10:01 is not.
bool AgendaRowOverdue(TDateTime fecha, TDateTime hora, TDateTime now) {
    const TDateTime today = DateOf(now);
    if (DateOf(fecha) < today) return true;
    return DateOf(fecha) == today && TimeOf(hora) <= TimeOf(now) + 1e-9;
}

QString AgendaAlertHeader(const TAgendaRow& row) {
    return QStringLiteral("Tarea Vencida: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), row.fecha + row.hora);
}

// The lines are parted by '\r'; the alert window turns them into line feeds for its label.
QString AgendaAlertMessage(const TAgendaRow& row) {
    return QStringLiteral("Responsable: ") + row.userName + QChar('\r') + QStringLiteral("Tipo: ") + row.tipo +
           QChar('\r') + QStringLiteral("Asunto: ") + row.titulo;
}

// Components up to 128 rise by 50 and higher ones fall by 50, so none leaves 0..255: 128 becomes
// 178 and 129 becomes 79. Red 0xFF0000 turns into 0xCD3232.
quint32 AgendaSelectedColor(quint32 rgb) {
    quint32 result = 0;
    for (int shift : {16, 8, 0}) {
        const int c = static_cast<int>((rgb >> shift) & 0xFF);
        result |= static_cast<quint32>(c <= 128 ? c + 50 : c - 50) << shift;
    }
    return result;
}

// A "Dias" cell that is no number, or that lies in the future, leaves both flags false. Earlier
// days give white on red; today's tasks are maroon on yellow or green, depending on the hour.
TAgendaCellColors AgendaCellColors(const QString& diasCell, const QString& horaCell, TDateTime now, bool selected) {
    TAgendaCellColors c;
    bool whole = false;
    const int dias = diasCell.trimmed().toInt(&whole);
    if (!whole || dias > 0) return c;
    c.ownBackground = c.ownFont = true;
    if (dias < 0) {
        c.background = 0xFF0000;
        c.font = 0xFFFFFF;
    } else {
        double hora = TimeCell(horaCell);
        // A missing or unreadable time counts as 9:00, so such a task for today is green up to
        // nine and yellow after it.
        if (horaCell.trimmed().isEmpty() || hora < 0) hora = EncodeTime(9, 0, 0);
        c.background = TimeOf(now) > hora + 1e-9 ? 0xFFFF00 : kMoneyGreen;
        c.font = kMaroon;
    }
    if (selected) c.background = AgendaSelectedColor(c.background);
    return c;
}

int CompareAgendaCells(const QString& key, const QString& x, const QString& y) {
    if (key == QLatin1String("Dias")) {
        bool okX = false, okY = false;
        const qint64 a = x.trimmed().toLongLong(&okX), b = y.trimmed().toLongLong(&okY);
        // A cell that is no number sorts before those that are; two such cells compare as equal,
        // since both values stay 0.
        if (okX != okY) return okX ? 1 : -1;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (key == QLatin1String("Fecha")) {
        TDateTime a = 0, b = 0;
        const bool okX = TryTextToDate(x.trimmed(), a), okY = TryTextToDate(y.trimmed(), b);
        if (okX != okY) return okX ? 1 : -1;
        return Sign(a - b);
    }
    // An unreadable or empty time is -1 and so comes before midnight, which is 0.
    if (key == QLatin1String("Hora")) return Sign(TimeCell(x) - TimeCell(y));
    return x.toUpper().compare(y.toUpper());
}

}  // namespace tarvelo
