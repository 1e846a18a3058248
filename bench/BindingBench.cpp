// Edit-frame figures: binding a frame of 60 property controls (ShowData) against
// writing the same values into the same controls by hand, and exporting a list grid
// of many rows to Excel and Word against writing it as CSV, all in this run.
// --smoke: a short run that checks the results and exits 0.
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/SoControls.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Export/GridExport.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// Milliseconds since t0 on a clock that doesn't jump when the system time is changed.
double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Twenty of each of the three kinds make the 60 controls. Properties, controls, values and the
// hand-written loop all run to this one number.
constexpr int kEach = 20;  // texts, integers and decimals

// Ties properties to controls by name: TEXTO3 is shown in edtTEXTO3. The two methods below must
// therefore build the same names, or the lookups by name in main find nothing.
class TBenchObject : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBenchObject, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Banco de pruebas");
        for (int i = 0; i < kEach; ++i) {
            // Every third text is required: 0, 3, 6 and so on up to 18, seven of the twenty.
            AddStringProperty(QStringLiteral("TEXTO%1").arg(i), 50)->SetRequired(i % 3 == 0);
            AddIntegerProperty(QStringLiteral("ENTERO%1").arg(i));
            AddDoubleProperty(QStringLiteral("IMPORTE%1").arg(i), 0);
        }
    }
    // The controls are children of the frame, so they are destroyed with it. The frame itself is
    // created without a parent.
    QObject* CreateDefaultFrame() override {
        auto* frame = new QWidget;
        for (int i = 0; i < kEach; ++i) {
            (new TsoString(frame))->setObjectName(QStringLiteral("edtTEXTO%1").arg(i));
            (new TsoInteger(frame))->setObjectName(QStringLiteral("edtENTERO%1").arg(i));
            (new TsoDouble(frame))->setObjectName(QStringLiteral("edtIMPORTE%1").arg(i));
        }
        return frame;
    }
};

// Gives each property a value that depends on its index, so a control bound to the wrong one shows
// a wrong figure. IMPORTE7 gets 1234.5 + 7 = 1241.5, the value main looks for.
void Fill(TSystemObject& o) {
    for (int i = 0; i < kEach; ++i) {
        o.BasicProperty(QStringLiteral("TEXTO%1").arg(i))->SetAsString(QStringLiteral("Texto número %1").arg(i));
        o.BasicProperty(QStringLiteral("ENTERO%1").arg(i))->SetAsInteger(1000 + i);
        o.BasicProperty(QStringLiteral("IMPORTE%1").arg(i))->SetAsFloat(1234.5 + i);
    }
}

// Header, alignments and each row list the same six columns in the same order. Cells are finished
// texts with a decimal comma: row 0 reads 1, "Pérez, Juan 0", 20-30000000-3, Administración,
// 250000,00 and 210000,50.
TExportTable Table(int rows) {
    TExportTable t;
    t.header = {"LEGAJO", "APELLIDO Y NOMBRE", "CUIL", "SECTOR", "BÁSICO", "NETO"};
    t.alignments = {TExportAlignment::Right, TExportAlignment::Left,  TExportAlignment::Left,
                    TExportAlignment::Left,  TExportAlignment::Right, TExportAlignment::Right};
    for (int r = 0; r < rows; ++r)
        t.rows.push_back({QString::number(r + 1), QStringLiteral("Pérez, Juan %1").arg(r),
                          QStringLiteral("20-%1-3").arg(30000000 + r), QStringLiteral("Administración"),
                          QStringLiteral("%1,00").arg(250000 + r), QStringLiteral("%1,50").arg(210000 + r)});
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // Without a platform in the environment the run needs no display. It has to be set before the
    // QApplication is built, which reads it then.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int repeats = smoke ? 1 : 20;
    const int exportRows = smoke ? 200 : 20000;

    // ---- ShowData against writing the values by hand
    double bindMs = 1e300, handMs = 1e300;
    // Each side keeps its fastest repeat, which drops rounds disturbed by other load; both
    // minimums start at 1e300 so the first measurement replaces them.
    for (int r = 0; r < repeats; ++r) {
        auto o = SystemObjectFactory().Create<TBenchObject>();
        Fill(*o);
        o->WindowMode = wmEdit;
        // The frame is created before the clock starts, so only the binding is measured and not
        // the making of the controls.
        o->GetFrame();
        auto t0 = std::chrono::steady_clock::now();
        ShowData(*o);
        bindMs = std::min(bindMs, Ms(t0));
        auto* probe = o->Frame()->findChild<TsoDouble*>(QStringLiteral("edtIMPORTE7"));
        // Checked outside the clock, so that a ShowData that did nothing can't pass as a fast one.
        // 1241.5 has an exact binary form, so comparing for equality works.
        if (!probe || probe->DoubleValue() != 1241.5) {
            std::fprintf(stderr, "BindingBench: the frame was not bound\n");
            return 1;
        }
        // A second object with its own frame: this side must not write into controls that ShowData
        // has already filled.
        auto h = SystemObjectFactory().Create<TBenchObject>();
        Fill(*h);
        QObject* frame = h->GetFrame();
        t0 = std::chrono::steady_clock::now();
        // Finds each control and each property by name, as part of the measured work. The results
        // are used without a test, so the names must match those of CreateDefaultFrame.
        for (int i = 0; i < kEach; ++i) {
            frame->findChild<TsoString*>(QStringLiteral("edtTEXTO%1").arg(i))
                ->SetText(h->BasicProperty(QStringLiteral("TEXTO%1").arg(i))->GetAsString());
            frame->findChild<TsoInteger*>(QStringLiteral("edtENTERO%1").arg(i))
                ->SetIntValue(h->BasicProperty(QStringLiteral("ENTERO%1").arg(i))->GetAsInteger());
            frame->findChild<TsoDouble*>(QStringLiteral("edtIMPORTE%1").arg(i))
                ->SetDoubleValue(h->BasicProperty(QStringLiteral("IMPORTE%1").arg(i))->GetAsFloat());
        }
        handMs = std::min(handMs, Ms(t0));
    }
    std::printf("BindingBench showdata %d controls ms: %.3f\n", 3 * kEach, bindMs);
    // The lower bound of a microsecond keeps the division from meeting a zero time.
    std::printf("BindingBench showdata vs hand-written values ratio: %.2f\n", bindMs / std::max(handMs, 1e-3));

    // ---- exports
    QTemporaryDir dir;
    // Built once and shared by the three formats, so making the rows is in none of the figures.
    const TExportTable table = Table(exportRows);
    // Best of three writes of one format to the same path, each replacing the one before. A failed
    // export ends the program with 1, as there would be no time to return.
    auto timed = [&](TExportFormat format) {
        double best = 1e300;
        for (int r = 0; r < (smoke ? 1 : 3); ++r) {
            const QString path = dir.filePath(QStringLiteral("lista.") + ExportFormatExtension(format));
            QString error;
            auto t0 = std::chrono::steady_clock::now();
            if (!WriteExport(format, table, path, &error)) {
                std::fprintf(stderr, "BindingBench: %s\n", qPrintable(error));
                std::exit(1);
            }
            best = std::min(best, Ms(t0));
        }
        return best;
    };
    const double csvMs = timed(TExportFormat::Csv);
    const double xlsxMs = timed(TExportFormat::Excel);
    const double docxMs = timed(TExportFormat::Word);
    std::printf("BindingBench export %d rows csv ms: %.2f\n", exportRows, csvMs);
    std::printf("BindingBench export %d rows xlsx ms: %.2f\n", exportRows, xlsxMs);
    std::printf("BindingBench export %d rows docx ms: %.2f\n", exportRows, docxMs);
    std::printf("BindingBench export xlsx vs csv ratio: %.2f\n", xlsxMs / std::max(csvMs, 1e-3));
    std::printf("BindingBench export docx vs csv ratio: %.2f\n", docxMs / std::max(csvMs, 1e-3));
    return 0;
}
