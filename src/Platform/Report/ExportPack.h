#pragma once
// A prepared report as a PDF file: each page drawn into a bitmap, reduced to 256 colours
// and placed as one picture filling one page of the document, on the report's own sheet.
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

    // Writes the file FileName, under that very name, with indexed-colour pictures
    // (AsPalette) or JPEG ones; every page on the sheet and orientation of the report's
    // first page, at one scale. Producer also fills the creator. Answers the path
    // written, or an empty text after telling the operator it failed (an earlier file of
    // that name then stays as it was).
    QString ExportToPDF(const QString& FileName, bool AsPalette, const QString& Title = QString(),
                        const QString& Producer = QString(), const QString& Author = QString());

private:
    void Fail(const QString& text) const;

    TExportErrorNotice tellOperator_;
    IPreparedPages* report_ = nullptr;
};

}  // namespace tarvelo
