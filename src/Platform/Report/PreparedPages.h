#pragma once
// The pages of a report once prepared: what the export, the preview and printing ask of
// the report model. Sizes are in screen pixels.
#include <QRect>
#include <QSize>

class QPainter;

namespace tarvelo {

class IPreparedPages {
public:
    virtual ~IPreparedPages() = default;
    virtual int PageCount() const = 0;
    virtual QSize PagePixelSize(int index) const = 0;
    // Only visible pages are drawn.
    virtual bool PageVisible(int index) const = 0;
    virtual void SetPageVisible(int index, bool visible) = 0;
    // Draws page `index`, scaled into `rect` of the painter; raises an exception
    // (std::exception) when the page cannot be drawn.
    virtual void DrawPage(int index, QPainter& painter, const QRect& rect) = 0;
};

}  // namespace tarvelo
