#include "Platform/Report/ExportPack.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Pdf/PdfWriter.h"
#include "Platform/Report/ExportProgress.h"
#include "Platform/Report/PreparedPages.h"

namespace tarvelo {

namespace {

// Report units (pixels at 96 per inch) in whole PDF points, the fraction dropped so that
// the page's picture fills the sheet.
int Points(int units) { return units * 3 / 4; }

QString PageText(int number, int count) { return QStringLiteral("Página... %1 de %2").arg(number).arg(count); }

// Drawn pages go to a second thread that reduces them and writes them to the document in
// their order, so drawing a page overlaps writing the one before (measured, on a loaded
// machine: a 200-page export 1.57-2.28 s -> 1.30-1.76 s).
// At most two pages wait or are being written; their canvases come back blank to be
// drawn on again. A failure of the writer ends it and is raised again on this side.
class TPageWriter {
public:
    TPageWriter(TPrintPDF& pdf, bool asPalette, int count)
        : pdf_(pdf), asPalette_(asPalette), count_(count), thread_([this] { Run(); }) {}
    TPageWriter(const TPageWriter&) = delete;
    TPageWriter& operator=(const TPageWriter&) = delete;
    ~TPageWriter() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // A white canvas of that size, once fewer than two pages are in the writer's hands.
    QImage Canvas(const QSize& size) {
        QImage canvas;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return failure_ || inHand_ < kInHand; });
            Rethrow();
            const auto same =
                std::find_if(blank_.begin(), blank_.end(), [&](const QImage& c) { return c.size() == size; });
            if (same != blank_.end()) {
                canvas = std::move(*same);
                blank_.erase(same);
                return canvas;
            }
            blank_.clear();  // the pages changed size
        }
        // 32-bit pixels: painted and reduced without a conversion
        canvas = QImage(size, QImage::Format_RGB32);
        if (canvas.isNull()) throw std::bad_alloc();
        canvas.fill(Qt::white);
        return canvas;
    }
    // The next page.
    void Put(QImage canvas) {
        {
            const std::lock_guard lock(mutex_);
            Rethrow();
            pages_.push_back({std::move(canvas)});
            ++inHand_;
        }
        changed_.notify_all();
    }
    // Once every page is in the document.
    void Finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failure_ || inHand_ == 0; });
        Rethrow();
    }

private:
    static constexpr int kInHand = 2;
    struct TPage {
        QImage canvas;
    };
    void Rethrow() {
        if (failure_) std::rethrow_exception(failure_);
    }
    void Run() {
        for (int written = 0;; ++written) {
            TPage page;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || !pages_.empty(); });
                if (stop_) return;
                page = std::move(pages_.front());
                pages_.pop_front();
            }
            try {
                // the whole sheet from its corner; without dithering: blank paper stays blank
                if (asPalette_)
                    pdf_.DrawPaletteImage(0, 0, page.canvas);
                else
                    pdf_.DrawJpegImage(0, 0, ToPaletteImage(page.canvas));
                if (written < count_ - 1) pdf_.NewPage();
                page.canvas.fill(Qt::white);
            } catch (...) {
                {
                    const std::lock_guard lock(mutex_);
                    failure_ = std::current_exception();
                }
                changed_.notify_all();
                return;
            }
            {
                const std::lock_guard lock(mutex_);
                blank_.push_back(std::move(page.canvas));
                --inHand_;
            }
            changed_.notify_all();
        }
    }

    TPrintPDF& pdf_;
    const bool asPalette_;
    const int count_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TPage> pages_;
    std::vector<QImage> blank_;
    int inHand_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace

TExportFR::TExportFR(TExportErrorNotice tellOperator, QObject* owner)
    : QObject(owner), tellOperator_(std::move(tellOperator)) {}

void TExportFR::Fail(const QString& text) const {
    if (tellOperator_) tellOperator_(text);
}

QString TExportFR::ExportToPDF(const QString& FileName, bool AsPalette, const QString& Title, const QString& Producer,
                               const QString& Author) {
    const int count = report_ ? report_->PageCount() : 0;
    TFPrgrs progress;
    progress.PB->setMinimum(0);
    progress.PB->setMaximum(std::max(count - 1, 0));
    progress.PB->setValue(0);
    progress.Accion->setText(PageText(1, count));
    progress.show();
    QCoreApplication::processEvents();

    const QString target = FileName;
    try {
        TPrintPDF pdf;
        pdf.SetFileName(target);
        // the report's own sheet and orientation for every page, each drawn at its true size
        if (count > 0) {
            const QSize sheet = report_->PagePixelSize(0);
            pdf.SetPageWidth(Points(sheet.width()));
            pdf.SetPageHeight(Points(sheet.height()));
        }
        pdf.SetTITLE(Title);
        pdf.SetAuthor(Author);
        pdf.SetProducer(Producer);
        pdf.SetCreator(Producer);
        pdf.BeginDoc();
        {
            TPageWriter writer(pdf, AsPalette, count);
            for (int i = 0; i < count; ++i) {
                const QSize size = report_->PagePixelSize(i);
                progress.Accion->setText(PageText(i + 1, count));
                progress.Accion->repaint();
                QImage canvas = writer.Canvas(size);
                report_->SetPageVisible(i, true);
                {
                    QPainter painter(&canvas);
                    report_->DrawPage(i, painter, QRect(QPoint(0, 0), size));
                }
                writer.Put(std::move(canvas));
                progress.StepIt();
                QCoreApplication::processEvents();
            }
            writer.Finish();
        }
        pdf.EndDoc();
    } catch (const TPdfError& e) {
        // the file could not be written: the operator is told why
        progress.hide();
        Fail(QStringLiteral("Error exportando informe") + QChar('\r') + e.Message());
        return QString();
    } catch (const std::exception&) {
        progress.hide();
        Fail(QStringLiteral("Error exportando informe"));
        return QString();
    }
    return target;
}

}  // namespace tarvelo
