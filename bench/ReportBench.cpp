// The band report engine on a 200-page list printout (8 columns, 40 rows a page, A4
// landscape):
// - preparing it and drawing every prepared page into a page-size picture, against
//   drawing the same resolved texts at the same places with QPainter::drawText into 200
//   such pictures;
// - exporting the 200 pages through TExportFR, against TPrintPDF writing the same 200
//   page pictures, already rendered and reduced.
// Three rounds of each (five of the PDF ones), alternating; medians.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Export/ListPrintLayout.h"
#include "Platform/Pdf/PdfWriter.h"
#include "Platform/Report/ExportPack.h"
#include "Platform/Report/Report.h"

using namespace tarvelo;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The list printout's layout with a footer of 34 units: 40 rows of 14 a page.
void Layout(TReport& report) {
    std::vector<TListPrintColumn> columns;
    for (int c = 0; c < 8; ++c)
        columns.push_back({c, QStringLiteral("C%1").arg(c), QStringLiteral("COLUMNA %1").arg(c), 125,
                           c % 3 == 2 ? TReportAlign::Right : TReportAlign::Left});
    LayoutListPrint(report.Page, columns);
    report.Page.FindBand(QStringLiteral("PageFooter"))->height = 34;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int pages = smoke ? 5 : 200;
    const int rounds = smoke ? 1 : 3;
    const int pdfRounds = smoke ? 1 : 5;
    const int rows = pages * 40;

    TReport report;
    Layout(report);
    int row = 0;
    TUserDataSet data;
    data.OnFirst = [&] { row = 0; };
    data.OnNext = [&] { ++row; };
    data.OnCheckEof = [&] { return row >= rows; };
    report.SetDataSet(QStringLiteral("frUserDataset"), &data);
    report.OnGetValue = [&](const QString& name) {
        if (name == QLatin1String("TITULO")) return QStringLiteral("Empleados - Listado de prueba");
        return QStringLiteral("%1 %2").arg(name.mid(6)).arg(row * 37 % 100000);
    };

    QImage canvas(1123, 794, QImage::Format_RGB32);
    std::vector<double> engine, paint;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        if (!report.PrepareReport() || report.PageCount() != pages) {
            std::fprintf(stderr, "prepared %d pages: %s\n", report.PageCount(),
                         report.LastError().toUtf8().constData());
            return 1;
        }
        for (int p = 0; p < report.PageCount(); ++p) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            report.PreparedPages().DrawPage(p, painter, canvas.rect());
        }
        engine.push_back(Ms(t));

        // the floor: the same texts, fonts and boxes, straight to drawText
        const TPreparedReport& prepared = report.PreparedPages();
        t.restart();
        for (int p = 0; p < prepared.PageCount(); ++p) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            int font = -1;
            for (const TPreparedText& text : prepared.Page(p).texts) {
                if (text.font != font) {
                    font = text.font;
                    painter.setFont(prepared.Font(font));
                }
                const int flags = text.align == TReportAlign::Right    ? Qt::AlignRight
                                  : text.align == TReportAlign::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
                painter.drawText(text.rect, flags | Qt::AlignVCenter | Qt::TextSingleLine, text.text);
            }
        }
        paint.push_back(Ms(t));
    }
    const double e = Median(engine), d = Median(paint);
    std::printf("pages: %d\n", pages);
    std::printf("report prepare and draw ms: %.2f\n", e);
    std::printf("drawText floor ms: %.2f\n", d);
    std::printf("report prepare and draw vs paint ratio: %.2f\n", d > 0 ? e / d : 0.0);

    // PDF: the export against the writer alone on the same pictures
    QTemporaryDir dir;
    std::vector<QImage> pictures;
    double drawing = 0, reducing = 0, converting = 0;
    for (int p = 0; p < report.PageCount(); ++p) {
        QElapsedTimer part;
        part.start();
        QSize size = report.PreparedPages().PagePixelSize(p);
        if (p == 0) size.rwidth() += 180;  // as the export widens a landscape first page
        QImage bitmap(size, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        {
            QPainter painter(&bitmap);
            report.PreparedPages().DrawPage(p, painter, QRect(QPoint(0, 0), size));
        }
        drawing += Ms(part);
        part.restart();
        pictures.push_back(ToPaletteImage(bitmap));
        reducing += Ms(part);
        part.restart();
        const QImage dithered = bitmap.convertToFormat(QImage::Format_Indexed8);
        converting += Ms(part);
    }
    // what drawing and reducing the pages cost, beside the writer (and Qt's dithering
    // 8-bit conversion, for scale)
    std::printf("export page drawing ms: %.2f\n", drawing);
    std::printf("palette reduction ms: %.2f\n", reducing);
    std::printf("qt 8-bit conversion ms: %.2f\n", converting);
    std::vector<double> exported, written;
    for (int round = 0; round < pdfRounds; ++round) {
        QElapsedTimer t;
        t.start();
        TExportFR exporter([](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
        exporter.SetReport(&report.PreparedPages());
        if (exporter.ExportToPDF(dir.filePath(QStringLiteral("export")), true).isEmpty()) return 1;
        exported.push_back(Ms(t));

        t.restart();
        try {
            TPrintPDF pdf;
            pdf.SetFileName(dir.filePath(QStringLiteral("writer.pdf")));
            pdf.BeginDoc();
            pdf.SetPageWidth(792);
            pdf.SetPageHeight(612);
            for (size_t p = 0; p < pictures.size(); ++p) {
                pdf.DrawPaletteImage(10, 0, pictures[p]);
                if (p + 1 < pictures.size()) pdf.NewPage();
            }
            pdf.EndDoc();
        } catch (const TPdfError& err) {
            std::fprintf(stderr, "%s\n", err.what());
            return 1;
        }
        written.push_back(Ms(t));
    }
    const double x = Median(exported), w = Median(written);
    std::printf("report pdf export ms: %.2f\n", x);
    std::printf("pdf writer floor ms: %.2f\n", w);
    std::printf("report pdf vs pdf writer ratio: %.2f\n", w > 0 ? x / w : 0.0);
    return 0;
}
