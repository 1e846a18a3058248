// Bound-control figures: showing a large HTML e-mail body in the memo (HtmlToRtf and
// our RTF reader) against Qt reading the same content as HTML, and filling the object
// list's grid against a plain QTableWidget, both measured in this run.
// --smoke: a short run that checks the results and exits 0.
#include <QApplication>
#include <QTableWidget>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/RichText.h"
#include "Framework/Ui/SoMemo.h"
#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A payroll e-mail: greeting lines and a table of concept lines.
QString EmailBody(int rows) {
    QString html = QStringLiteral("Estimado empleado:<br>Le enviamos el detalle de su liquidación.<br><br><table>");
    for (int i = 0; i < rows; ++i)
        html += QStringLiteral("<tr><td>%1</td><td>Concepto número %1</td><td>%2,50</td></tr>").arg(i).arg(i * 37);
    html += QStringLiteral("</table>Saludos cordiales.<br>Recursos Humanos");
    return html;
}

// The same content as Qt's own rich text, the floor.
QString EmailHtml(int rows) {
    QString html =
        QStringLiteral("<p>Estimado empleado:</p><p>Le enviamos el detalle de su liquidación.</p><p></p><table>");
    for (int i = 0; i < rows; ++i)
        html += QStringLiteral("<tr><td>%1</td><td>Concepto número %1</td><td>%2,50</td></tr>").arg(i).arg(i * 37);
    html += QStringLiteral("</table><p>Saludos cordiales.</p><p>Recursos Humanos</p>");
    return html;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int emailRows = smoke ? 50 : 2000;
    const int gridRows = smoke ? 200 : 5000;
    const int repeats = smoke ? 1 : 5;

    // E-mail body in the memo's HTML mode.
    const QString body = EmailBody(emailRows);
    double oursMs = 1e300, floorMs = 1e300;
    int tables = 0;
    for (int r = 0; r < repeats; ++r) {
        TsoMemo memo;
        memo.SetEditMode(memHTML);
        auto t0 = std::chrono::steady_clock::now();
        memo.SetText(body);
        oursMs = std::min(oursMs, Ms(t0));
        tables = ReadRtf(memo.Text()).TableCount();

        QTextDocument doc;
        const QString html = EmailHtml(emailRows);
        t0 = std::chrono::steady_clock::now();
        doc.setHtml(html);
        floorMs = std::min(floorMs, Ms(t0));
    }
    if (tables != 1) {
        std::fprintf(stderr, "UiBench: the e-mail table was not read\n");
        return 1;
    }
    std::printf("UiBench email %d rows (%lld KB) ms: %.2f\n", emailRows, static_cast<long long>(body.size() / 1024),
                oursMs);
    std::printf("UiBench email vs Qt html ratio: %.2f\n", oursMs / std::max(floorMs, 1e-3));

    // Grid fill: six columns plus the hidden UUID column.
    double listMs = 1e300, tableMs = 1e300;
    for (int r = 0; r < repeats; ++r) {
        TjvObjectList list;
        list.SetAlternateColors(true);
        TObjectGrid* grid = list.Grid();
        auto t0 = std::chrono::steady_clock::now();
        grid->SetColCount(6);
        grid->SetRowCount(gridRows + 1);
        list.SetUuidCol(6);
        for (int row = 1; row <= gridRows; ++row) {
            for (int c = 0; c < 6; ++c) grid->SetCell(c, row, QStringLiteral("Celda %1/%2").arg(row).arg(c));
            grid->SetCell(6, row, QStringLiteral("UUID%1").arg(row, 18, 10, QChar('0')));
        }
        list.SelectByUuid(QStringLiteral("UUID%1").arg(gridRows, 18, 10, QChar('0')));
        listMs = std::min(listMs, Ms(t0));
        if (grid->Row() != gridRows) {
            std::fprintf(stderr, "UiBench: the last row was not selected\n");
            return 1;
        }

        QTableWidget plain;
        t0 = std::chrono::steady_clock::now();
        plain.setColumnCount(7);
        plain.setRowCount(gridRows);
        for (int row = 0; row < gridRows; ++row)
            for (int c = 0; c < 7; ++c)
                plain.setItem(row, c, new QTableWidgetItem(QStringLiteral("Celda %1/%2").arg(row).arg(c)));
        tableMs = std::min(tableMs, Ms(t0));
    }
    std::printf("UiBench grid fill %d rows ms: %.2f\n", gridRows, listMs);
    std::printf("UiBench grid fill vs QTableWidget ratio: %.2f\n", listMs / std::max(tableMs, 1e-3));
    return 0;
}
