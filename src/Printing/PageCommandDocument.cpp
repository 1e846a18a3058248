/*
 * Keeps pages of recorded drawing commands and returns them by number from 1; the document owns
 * its pages and each page owns its commands.
 */
#include "Printing/PageCommandDocument.h"

#include <cmath>

namespace tarvelo {

QFont TMWFontData::ToQFont(double pixelsPerInch) const {
    QFont f(name);
    // Points are 1/72 inch: size 10 at 96 pixels per inch gives 13.33, rounded to 13. The minimum
    // of 1 is needed because Qt rejects a pixel size of 0.
    f.setPixelSize(std::max(1, int(std::lround(size * pixelsPerInch / 72.0))));
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

TMWPageList::TMWPageList() = default;
TMWPageList::~TMWPageList() = default;

TMWPrintCommand* TMWPageList::GetCommand(int n) const {
    if (n < 1 || n > Count()) return nullptr;
    return commands_[std::size_t(n - 1)].get();
}

QList<int> TMWPageList::Kinds() const {
    QList<int> kinds;
    kinds.reserve(Count());
    for (const auto& c : commands_) kinds.append(c->kind);
    return kinds;
}

TMWPageList& TMWPages::AddPage() {
    pages_.push_back(std::make_unique<TMWPageList>());
    return *pages_.back();
}

void TMWPages::AddCommand(std::unique_ptr<TMWPrintCommand> command) {
    // Without a page the command is destroyed here, since its ownership was already passed in.
    if (pages_.empty()) return;
    pages_.back()->Add(std::move(command));
}

TMWPageList* TMWPages::GetPage(int n) const {
    if (n < 1 || n > PageCount()) return nullptr;
    return pages_[std::size_t(n - 1)].get();
}

}  // namespace tarvelo
