#pragma once
// What the page-command printer's windows ask of the job they show: its pages drawn at a
// zoom and printed, the zoom kept between showings, a print cancelled. The printer
// answers it, so the windows need nothing more of the printer.
#include <QImage>

namespace tarvelo {

class IPageCommandJob {
public:
    virtual ~IPageCommandJob() = default;
    virtual int PageCount() const = 0;
    // The preview's zoom entry on opening: 0 the smallest to 4, full size.
    virtual int StartZoomIndex() const = 0;
    virtual double GetZoom() const = 0;
    virtual void SetZoom(double zoom) = 0;
    virtual QImage RenderPreviewImage(int n, double zoom) = 0;
    virtual bool PrintRecordedPages() = 0;
    virtual void ConfirmAbort() = 0;
};

}  // namespace tarvelo
