/*
 * Turns a band design and its rows into pages of ready primitives and paints them. PrepareReport
 * groups the design's objects by band, then calls Run twice on one TPass, which carries the page
 * count from the first run to the second. The second run fills the pages, whose texts refer to the
 * prepared fonts by index. DrawUnits paints a page in report units, and both DrawPage and
 * DrawPageOnDevice only place and scale the painter before calling it. Print needs a successful
 * PrepareReport first, otherwise it has no pages to send.
 */
#include "Platform/Report/Report.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <exception>

#include "Platform/Base/Clock.h"
#include "Platform/Print/JobPrinter.h"
#include "Platform/Report/Code39.h"

namespace tarvelo {

// ======================================================================= fonts

QString ReportFontFamily(const QString& name) {
    // Answers are kept for the life of the process under the exact spelling asked for, so a font
    // installed later is not noticed for a name already resolved. The map has no lock: calls must
    // not overlap between threads.
    static std::map<QString, QString> resolved;
    const auto known = resolved.find(name);
    if (known != resolved.end()) return known->second;
    const QStringList families = QFontDatabase::families();
    auto has = [&](const QString& f) { return families.contains(f, Qt::CaseInsensitive); };
    QString face = name;
    if (!has(name)) {
        QStringList candidates;
        if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
            candidates = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
        else if (name.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
            candidates = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
        else
            candidates = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        // The order is the preference: the first installed candidate wins, and with none installed
        // the face stays the requested name.
        for (const QString& c : candidates)
            if (has(c)) {
                face = c;
                break;
            }
    }
    resolved[name] = face;
    return face;
}

QFont ReportMemoFont(const TReportMemo& memo, const QString& defaultName, int defaultSize) {
    QFont font(ReportFontFamily(memo.fontName.isEmpty() ? defaultName : memo.fontName));
    // A height in units wins over any point size. Otherwise 10 points give 10 * 96 / 72 + 0.5 =
    // 13.83, cut to 13 units, and the result is at least 1.
    const int size = memo.fontSize > 0 ? memo.fontSize : defaultSize;
    // points to report units (96 per inch), unless the design gives its height in units
    font.setPixelSize(memo.fontPixels > 0 ? memo.fontPixels : std::max(1, int(size * 96.0 / 72.0 + 0.5)));
    font.setBold(memo.bold);
    // Hinting would fit glyph widths to the pixel grid of each device; without it a text keeps
    // nearly the same proportions at every scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// ======================================================================= prepared pages

QSize TPreparedReport::PagePixelSize(int index) const { return pages_.at(size_t(index)).size; }

// Page indexes count from 0, and at() raises std::out_of_range for one outside the prepared pages,
// here and in the other accessors.
bool TPreparedReport::PageVisible(int index) const { return pages_.at(size_t(index)).visible; }

void TPreparedReport::SetPageVisible(int index, bool visible) { pages_.at(size_t(index)).visible = visible; }

void TPreparedReport::DrawPage(int index, QPainter& painter, const QRect& rect) {
    const TPreparedPage& page = pages_.at(size_t(index));
    // An empty size would make the scale below divide by zero.
    if (page.size.isEmpty()) return;
    painter.save();
    painter.translate(rect.topLeft());
    // Each axis has its own scale, so a rect of other proportions stretches the page. A page 800
    // units wide drawn into 400 pixels is scaled by 0.5 across.
    painter.scale(double(rect.width()) / page.size.width(), double(rect.height()) / page.size.height());
    DrawUnits(index, painter);
    painter.restore();
}

void TPreparedReport::DrawUnits(int index, QPainter& painter) const {
    const TPreparedPage& page = pages_.at(size_t(index));
    // The clip, pen, brush and font set below are undone by the restore at the end. The clip is
    // intersected, so one the caller has already set still holds.
    painter.save();
    // nothing is drawn off the paper
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(page.size)), Qt::IntersectClip);
    // Keeps the edges of bars and lines sharp instead of blending them into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const TPreparedPicture& p : page.pictures) {
        if (p.image.isNull()) continue;
        // The picture is fitted without distortion and stays at the box's top left corner: a 200 x
        // 100 image in a 100 x 100 box is drawn 100 x 50, leaving the lower half free.
        QSizeF fitted = QSizeF(p.image.size()).scaled(p.rect.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(p.rect.topLeft(), fitted), p.image);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& b : page.bars) painter.fillRect(b, Qt::black);
    // Frames are outlines only; with the black brush still set, drawRect would fill them and cover
    // the pictures beneath.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    for (const QLineF& l : page.lines) painter.drawLine(l);
    for (const QRectF& f : page.frames) painter.drawRect(f);
    // No font has index -1, so the first text drawn sets its font; after that the painter's font
    // changes only when the index does.
    int font = -1;
    for (const TPreparedText& t : page.texts) {
        if (t.text.isEmpty()) continue;
        if (t.font != font) {
            font = t.font;
            painter.setFont(fonts_.at(size_t(font)));
        }
        const int horizontal = t.align == TReportAlign::Right    ? Qt::AlignRight
                               : t.align == TReportAlign::Center ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
        // a text's box clips it: one line, nothing beyond its edges
        painter.drawText(t.rect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, t.text);
    }
    painter.restore();
}

int TPreparedReport::FindText(const QString& text, int fromPage) const {
    if (text.isEmpty()) return -1;
    // A negative start counts as page 0. Each text is searched on its own, so a phrase split over
    // two memos is not found.
    for (int i = std::max(0, fromPage); i < PageCount(); ++i)
        for (const TPreparedText& t : pages_[size_t(i)].texts)
            if (t.text.contains(text, Qt::CaseInsensitive)) return i;
    return -1;
}

void TPreparedReport::Clear() {
    pages_.clear();
    fonts_.clear();
}

// ======================================================================= preparing

namespace report_detail {

// A memo's text cut into literal parts and names between brackets.
struct TTemplate {
    // With name set, text is what stood between the brackets; otherwise it is copied as it is.
    struct TPart {
        bool name = false;
        QString text;
    };
    std::vector<TPart> parts;
    // "Page [PAGE#] of [TOTALPAGES]" becomes the literal "Page ", the name PAGE#, the literal " of
    // " and the name TOTALPAGES. An empty text gives no parts.
    static TTemplate Parse(const QString& text) {
        TTemplate t;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(QLatin1Char('['), i);
            const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            // A bracket that is never closed is not a name: the rest of the text, bracket
            // included, stays literal.
            if (open < 0 || close < 0) {
                t.parts.push_back({false, text.mid(i)});
                break;
            }
            if (open > i) t.parts.push_back({false, text.mid(i, open - i)});
            t.parts.push_back({true, text.mid(open + 1, close - open - 1)});
            i = close + 1;
        }
        return t;
    }
};

// What one band prints. The entries of templates match memos by position, and those of
// barTemplates match barCodes, so each pair must be added together. The pointers lead into the
// report's Page, whose lists must not change while a pass uses them.
struct TBandObjects {
    const TReportBand* band = nullptr;
    std::vector<std::pair<const TReportMemo*, int>> memos;  // memo, font index
    std::vector<TTemplate> templates;
    std::vector<const TReportLine*> lines;
    std::vector<const TReportShape*> shapes;
    std::vector<const TReportPicture*> pictures;
    std::vector<const TReportBarCode*> barCodes;
    std::vector<TTemplate> barTemplates;
};

}  // namespace report_detail

namespace {
QString BandName(const TReportBand* band) { return band ? band->name : QString(); }
}  // namespace

using report_detail::TBandObjects;
using report_detail::TTemplate;

// State shared by the two runs. While resolve is false, Run only counts pages in pageCount; once
// it is true, Run also appends to pages and can use totalPages. Objects are keyed by the address
// of their band in Page.bands.
struct TReport::TPass {
    bool resolve = false;
    int totalPages = 0;
    int pageCount = 0;
    QString date, time;
    IReportDataSet* data = nullptr;
    std::vector<TPreparedPage>* pages = nullptr;
    std::map<const TReportBand*, TBandObjects> objects;
};

TReport::TReport(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("Report")); }

TReport::~TReport() = default;

void TReport::SetDataSet(const QString& name, IReportDataSet* dataSet) {
    // A null set removes the name. The pointer is kept as given, so the set must live until
    // preparing ends; drawing reads only the prepared texts.
    if (dataSet)
        dataSets_[name] = dataSet;
    else
        dataSets_.erase(name);
}

IReportDataSet* TReport::DataSet(const QString& name) const {
    const auto found = dataSets_.find(name);
    return found == dataSets_.end() ? nullptr : found->second;
}

bool TReport::PrepareReport() {
    // The old pages go first, so a failed run leaves an empty report and not the previous one.
    prepared_.Clear();
    error_.clear();
    try {
        // fonts, one per face, size and weight
        std::map<std::tuple<QString, int, bool>, int> fontIndex;
        // The key is taken from the finished font, after substitution and defaults, so memos that
        // name different fonts but end up with the same face, height and weight share one index.
        auto fontOf = [&](const TReportMemo& m) {
            const QFont font = ReportMemoFont(m, DefaultFontName, DefaultFontSize);
            const auto key = std::make_tuple(font.family(), font.pixelSize(), font.bold());
            const auto found = fontIndex.find(key);
            if (found != fontIndex.end()) return found->second;
            prepared_.fonts_.push_back(font);
            const int index = int(prepared_.fonts_.size()) - 1;
            fontIndex.emplace(key, index);
            return index;
        };

        TPass pass;
        // Every band gets an entry, even one with no objects.
        for (const TReportBand& b : Page.bands) pass.objects[&b].band = &b;
        // A memo belongs to the band that BandAt finds for its top edge, and is left out when
        // there is none. The same holds for the other objects below.
        for (const TReportMemo& m : Page.memos)
            if (const TReportBand* b = Page.BandAt(m.top)) {
                pass.objects[b].memos.push_back({&m, fontOf(m)});
                pass.objects[b].templates.push_back(TTemplate::Parse(m.text));
            }
        for (const TReportLine& l : Page.lines)
            if (const TReportBand* b = Page.BandAt(l.top)) pass.objects[b].lines.push_back(&l);
        for (const TReportShape& s : Page.shapes)
            if (const TReportBand* b = Page.BandAt(s.top)) pass.objects[b].shapes.push_back(&s);
        for (const TReportPicture& p : Page.pictures)
            if (const TReportBand* b = Page.BandAt(p.top)) pass.objects[b].pictures.push_back(&p);
        for (const TReportBarCode& c : Page.barCodes)
            if (const TReportBand* b = Page.BandAt(c.top)) {
                pass.objects[b].barCodes.push_back(&c);
                pass.objects[b].barTemplates.push_back(TTemplate::Parse(c.text));
            }
        // Read once, so all pages carry the same date and time even if preparing runs past
        // midnight.
        const TDateTime now = TClock::Now();
        pass.date = FormatDateTime(QStringLiteral("dd/mm/yyyy"), now);
        pass.time = FormatDateTime(QStringLiteral("hh:nn"), now);

        // Pages are built aside and moved into the prepared report only after both runs succeed.
        std::vector<TPreparedPage> pages;
        pass.pages = &pages;
        // The data set is walked from First to Eof here and again in the second run, so it must
        // give the same rows both times, or the total would not match the pages.
        Run(pass);  // lays out the pages
        pass.totalPages = pass.pageCount;
        pass.resolve = true;
        // Run adds to the count, so it starts again from zero.
        pass.pageCount = 0;
        Run(pass);  // resolves the texts
        prepared_.pages_ = std::move(pages);
    } catch (const std::exception& e) {
        prepared_.Clear();
        error_ = QString::fromUtf8(e.what());
        if (error_.isEmpty()) error_ = QStringLiteral("No se pudo preparar el reporte.");
        return false;
    }
    return true;
}

namespace {
// Carries the text as UTF-8, which is how PrepareReport reads what() back, so accented letters
// survive.
class TPrepareError : public std::runtime_error {
public:
    explicit TPrepareError(const QString& text) : std::runtime_error(text.toStdString()) {}
};
}  // namespace

// Lays the bands out from top to bottom. Both runs follow the same path and move y alike; only
// place and newPage look at resolve, to decide whether anything is stored.
void TReport::Run(TPass& pass) {
    const TReportBand* masterHeader = nullptr;
    const TReportBand* masterData = nullptr;
    const TReportBand* masterFooter = nullptr;
    const TReportBand* pageFooter = nullptr;
    std::vector<const TReportBand*> topBands;  // report title and page headers
    int topMargin = Page.bands.empty() ? 0 : Page.bands.front().top;
    for (const TReportBand& b : Page.bands) {
        topMargin = std::min(topMargin, b.top);
        switch (b.kind) {
            case TReportBandKind::ReportTitle:
            case TReportBandKind::PageHeader: topBands.push_back(&b); break;
            // For the master bands and the page footer the first one in the design counts; later
            // ones of the same kind are not placed.
            case TReportBandKind::MasterHeader:
                if (!masterHeader) masterHeader = &b;
                break;
            case TReportBandKind::MasterData:
                if (!masterData) masterData = &b;
                break;
            case TReportBandKind::MasterFooter:
                if (!masterFooter) masterFooter = &b;
                break;
            case TReportBandKind::PageFooter:
                if (!pageFooter) pageFooter = &b;
                break;
        }
    }
    // Titles and page headers are stacked by design top, and those with equal tops keep their
    // design order.
    std::stable_sort(topBands.begin(), topBands.end(),
                     [](const TReportBand* a, const TReportBand* b) { return a->top < b->top; });
    topMargin = std::max(0, topMargin);
    // The lower limit for rows. With a page height of 1123, a highest band at 38 and a footer of
    // 40, it is 1123 - 38 - 40 = 1045.
    const int footerTop = Page.height - topMargin - (pageFooter ? pageFooter->height : 0);
    IReportDataSet* data = masterData ? DataSet(masterData->dataSet) : nullptr;
    pass.data = data;

    // every page but the first has the page headers alone above the rows
    int headers = 0;
    for (const TReportBand* b : topBands)
        if (b->kind == TReportBandKind::PageHeader) headers += b->height;
    const int laterPageRows = topMargin + headers;
    // A band may end exactly on the limit: with footerTop 1045, a height of 45 still fits at y =
    // 1000.
    auto fits = [&](int y, int height) { return y + height <= footerTop; };

    const QString pageText = QStringLiteral("página");
    int y = 0;
    int page = 0;

    auto place = [&](const TReportBand* band, int at) {
        // The counting run stops here, so place never moves y; callers add the band's height
        // themselves in both runs.
        if (!pass.resolve || !band) return;
        const TBandObjects& objects = pass.objects[band];
        TPreparedPage& target = pass.pages->back();
        // Objects keep their offset within the band: one at 104 in a band designed at 100 and
        // placed at 340 moves by 240, to 344.
        const int dy = at - band->top;
        auto resolve = [&](const TTemplate& t) {
            QString out;
            for (const TTemplate::TPart& part : t.parts) {
                if (!part.name) {
                    out += part.text;
                    continue;
                }
                const QString& n = part.text;
                // Built-in names are compared first and with exact letter case, so a field of the
                // same name is never asked for.
                if (n == QLatin1String("PAGE#"))
                    out += QString::number(page);
                else if (n == QLatin1String("TOTALPAGES"))
                    out += QString::number(pass.totalPages);
                else if (n == QLatin1String("DATE"))
                    out += pass.date;
                else if (n == QLatin1String("TIME"))
                    out += pass.time;
                else {
                    QString value;
                    // The current row answers first, then the callback. After the last row Eof is
                    // true, so names in the master footer and the last page footer go straight to
                    // the callback. At a page break the set already stands on the row that opens
                    // the next page.
                    if (pass.data && !pass.data->Eof() && pass.data->FieldByName(n, value))
                        out += value;
                    else if (OnGetValue)
                        out += OnGetValue(n);
                }
            }
            return out;
        };
        for (size_t i = 0; i < objects.memos.size(); ++i) {
            const TReportMemo& m = *objects.memos[i].first;
            target.texts.push_back({QRectF(m.left, m.top + dy, m.width, m.height), resolve(objects.templates[i]),
                                    objects.memos[i].second, m.align});
        }
        for (const TReportLine* l : objects.lines)
            target.lines.emplace_back(l->left, l->top + dy, l->left + l->width, l->top + dy + l->height);
        for (const TReportShape* s : objects.shapes)
            target.frames.emplace_back(s->left, s->top + dy, s->width, s->height);
        for (const TReportPicture* p : objects.pictures)
            target.pictures.push_back({QRectF(p->left, p->top + dy, p->width, p->height), p->image});
        for (size_t i = 0; i < objects.barCodes.size(); ++i) {
            const TReportBarCode& c = *objects.barCodes[i];
            for (const TBar& bar : Code39Bars(resolve(objects.barTemplates[i]), c.module, c.ratio)) {
                // a bar code is cut at its box's right edge
                const double right = std::min(c.left + bar.left + bar.width, double(c.left + c.width));
                // Bars wholly past the edge are dropped. In a box at 10 with width 100, a bar at
                // offset 98 and width 6 would span 108 to 114 and is cut to 110, while one at
                // offset 101 starts at 111 and is skipped.
                if (right > c.left + bar.left)
                    target.bars.emplace_back(c.left + bar.left, c.top + dy, right - c.left - bar.left, c.height);
            }
        }
    };
    auto newPage = [&]() {
        ++page;
        ++pass.pageCount;
        // The page is added before any band is placed, as place writes to the last page in the
        // list.
        if (pass.resolve) {
            TPreparedPage p;
            p.paper = Page.paper;
            p.landscape = Page.landscape;
            p.size = QSize(Page.width, Page.height);
            pass.pages->push_back(std::move(p));
        }
        y = topMargin;
        for (const TReportBand* b : topBands) {
            if (b->kind == TReportBandKind::ReportTitle && page > 1) continue;
            place(b, y);
            y += b->height;
        }
    };
    auto endPage = [&]() {
        // The footer sits at its fixed position however far down the rows ended.
        if (pageFooter) place(pageFooter, footerTop);
    };

    if (data) {
        const int rowHeight = masterData->height + (masterHeader ? masterHeader->height : 0);
        // Checked before any page is made: a row with its header must fit on a fresh page, since
        // the loop below breaks only once before placing a row. The title is not counted, because
        // a row it leaves no room for moves to page two.
        if (!fits(laterPageRows, rowHeight))
            throw TPrepareError(QStringLiteral("La banda \"%1\" no cabe en la %2.").arg(masterData->name, pageText));
        if (masterFooter && !fits(laterPageRows, masterFooter->height))
            throw TPrepareError(
                QStringLiteral("La banda \"%1\" no cabe en la %2.").arg(BandName(masterFooter), pageText));
    }
    // Goes before newPage, so that titles and headers of the first page can read fields of the
    // first row.
    if (data) data->First();
    // A report without a data set, or with an empty one, still gets this one page with its top
    // bands and footer.
    newPage();
    if (data) {
        int rows = 0;
        bool headerDue = true;
        while (!data->Eof()) {
            // The header is counted with its row, so it is never left alone at the foot of a page.
            // At y = 1000 with the limit at 1045, a row of 20 fits, but with a header of 30 it
            // needs 50 and goes to the next page.
            const int need = masterData->height + (headerDue && masterHeader ? masterHeader->height : 0);
            if (!fits(y, need)) {
                endPage();
                newPage();
                headerDue = true;
            }
            if (headerDue && masterHeader) {
                place(masterHeader, y);
                y += masterHeader->height;
            }
            headerDue = false;
            place(masterData, y);
            y += masterData->height;
            ++rows;
            data->Next();
        }
        // With no rows, neither the master header nor the master footer is printed. A footer
        // pushed to a new page does not bring the master header with it.
        if (masterFooter && rows > 0) {
            if (!fits(y, masterFooter->height)) {
                endPage();
                newPage();
            }
            place(masterFooter, y);
            y += masterFooter->height;
        }
    }
    // Closes the last page; the earlier ones were closed just before each newPage.
    endPage();
}

// ======================================================================= printing

TReportDeviceMap TReport::DeviceMap(const QPrinter& printer) {
    const TDeviceMetrics m = JobPrinterMetrics(printer);
    TReportDeviceMap map;
    map.dpiX = m.dpiX;
    map.dpiY = m.dpiY;
    map.offset = QPointF(m.physicalOffset);
    return map;
}

void TReport::DrawPageOnDevice(int index, QPainter& painter, const TReportDeviceMap& map) const {
    painter.save();
    // The shift comes before the scale, so it counts in device dots. At 600 dpi with an offset of
    // 100, unit 96 lands on 96 * 6.25 - 100 = 500.
    painter.translate(-map.offset);
    painter.scale(map.dpiX / 96.0, map.dpiY / 96.0);
    prepared_.DrawUnits(index, painter);
    painter.restore();
}

bool TReport::Print(QPrinter& printer, int fromPage, int toPage) {
    const int count = PageCount();
    fromPage = std::max(1, fromPage);
    toPage = std::min(count, toPage);
    // Having nothing to print counts as success, and the printer is left untouched.
    if (count == 0 || fromPage > toPage) return true;
    const TPreparedPage& first = prepared_.Page(0);
    const QPageLayout layout = printer.pageLayout();
    // QPageSize takes the upright sheet and the orientation is given apart, so a landscape page
    // has its sides swapped. Units become millimetres: 794 * 25.4 / 96 is about 210.
    QPageSize sheet(QSizeF(first.landscape ? first.size.height() : first.size.width(),
                           first.landscape ? first.size.width() : first.size.height()) *
                        (25.4 / 96.0),
                    QPageSize::Millimeter);
    if (first.paper == kPaperA4) sheet = QPageSize(QPageSize::A4);
    if (first.paper == kPaperLetter) sheet = QPageSize(QPageSize::Letter);
    if (first.paper == kPaperLegal) sheet = QPageSize(QPageSize::Legal);
    // The sheet is set before painting begins, so the first page already has it; the printer's own
    // margins and units are kept.
    printer.setPageLayout(QPageLayout(sheet, first.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      layout.margins(), layout.units()));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Read after the layout is set, as the unprintable edges can depend on the sheet and its
    // orientation.
    const TReportDeviceMap map = DeviceMap(printer);
    for (int p = fromPage; p <= toPage; ++p) {
        // Beginning to paint already opens the first sheet, so a new one is asked for only between
        // pages; otherwise a blank sheet would come out first.
        if (p > fromPage && !printer.newPage()) return false;
        // Page numbers count from 1 here, prepared pages from 0.
        DrawPageOnDevice(p - 1, painter, map);
    }
    return painter.end();
}

}  // namespace tarvelo
