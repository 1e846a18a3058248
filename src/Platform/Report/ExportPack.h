#pragma once
// A prepared report as a PDF file: each page drawn into a bitmap, reduced to 256 colours
// and placed as one picture on one page of the document.
#include <QObject>
#include <QString>
#include <functional>

namespace tarvelo {

class IPreparedPages;

// How a failure reaches the operator: the layers above pass their error message.
using TExportErrorNotice = std::function<void(const QString& text)>;

class TExportFR : public QObject {
    Q_OBJECT
public:
    explicit TExportFR(TExportErrorNotice tellOperator, QObject* owner = nullptr);

    IPreparedPages* Report() const { return report_; }
    void SetReport(IPreparedPages* report) { report_ = report; }

    // Writes FileName + ".PDF" with indexed-colour pictures (AsPalette) or JPEG ones;
    // Producer also fills the creator. Answers the path written, or an empty text after
    // telling the operator it failed (an earlier file of that name then stays as it was).
    QString ExportToPDF(const QString& FileName, bool AsPalette, const QString& Title = QString(),
                        const QString& Producer = QString(), const QString& Author = QString());

private:
    void Fail(const QString& text) const;

    TExportErrorNotice tellOperator_;
    IPreparedPages* report_ = nullptr;
};

// A chosen file name without its extension, as ExportToPDF takes it (it adds ".PDF").
QString PdfExportBaseName(const QString& fileName);

}  // namespace tarvelo
