/*
 * Finds the parts of a report page by name or position and sets its paper size. The lookups return
 * a pointer to the first match in the page's own vectors, or null, so adding or removing elements
 * can leave an earlier result dangling.
 */
#include "Platform/Report/ReportModel.h"

#include <utility>

namespace tarvelo {

const TReportMemo* TReportPage::FindMemo(const QString& name) const {
    for (const TReportMemo& m : memos)
        if (m.name == name) return &m;
    return nullptr;
}

TReportMemo* TReportPage::FindMemo(const QString& name) {
    for (TReportMemo& m : memos)
        if (m.name == name) return &m;
    return nullptr;
}

TReportPicture* TReportPage::FindPicture(const QString& name) {
    for (TReportPicture& p : pictures)
        if (p.name == name) return &p;
    return nullptr;
}

TReportBand* TReportPage::FindBand(const QString& name) {
    for (TReportBand& b : bands)
        if (b.name == name) return &b;
    return nullptr;
}

QSize TReportPage::PaperUnits(int paperCode) {
    switch (paperCode) {
        case kPaperA4: return {794, 1123};      // 210 x 297 mm
        case kPaperLetter: return {816, 1056};  // 8.5 x 11 in
        case kPaperLegal: return {816, 1344};   // 8.5 x 14 in
        default: return {};
    }
}

void TReportPage::SetPaper(int paperCode, bool isLandscape) {
    const QSize sheet = PaperUnits(paperCode);
    paper = paperCode;
    if (!sheet.isEmpty()) {
        width = isLandscape ? sheet.height() : sheet.width();
        height = isLandscape ? sheet.width() : sheet.height();
    } else if (isLandscape != landscape) {
        // Compares with the old orientation, so landscape must be stored last; asking twice for
        // the same orientation turns the page once.
        std::swap(width, height);
    }
    landscape = isLandscape;
}

const TReportBand* TReportPage::BandAt(int top) const {
    const TReportBand* found = nullptr;
    // The extent is half open: a band at 100 with height 50 holds 149 but not 150.
    for (const TReportBand& b : bands)
        if (top >= b.top && top < b.top + b.height && (!found || b.top > found->top)) found = &b;
    return found;
}

}  // namespace tarvelo
