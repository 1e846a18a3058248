/*
 * Writes PDF 1.4 documents whose pages carry pictures, and reduces pictures to 256 colours.
 * BeginDoc starts a document, the Draw methods and NewPage fill it, and EndDoc writes it out and
 * resets the writer. The information object and finished page contents gather in head_, while
 * picture objects wait in a scratch file without their numbers, which depend on the final page
 * count. Object numbers come from arithmetic on pages and pictures, and offsets_ receives one
 * entry per object in that same order; the cross-reference table is right only while both agree.
 */
#include "Platform/Pdf/PdfWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <bit>
#include <jpeglib.h>
#include <limits>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <unistd.h>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/FileWriter.h"
#include "Platform/Print/CodePages.h"

namespace tarvelo {

namespace {

// Offsets and lengths count both bytes of it.
constexpr char kEol[] = "\r\n";
// "stream", "endstream" and "endobj" with their line ends.
constexpr int kStreamFrame = 27;

// The position gives the resource name: EndDoc writes the first as /F1 and "Courier" as /F5. These
// are the standard PDF fonts, so no font file is embedded.
const char* const kFontNames[14] = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                                    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                                    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                                    "Symbol",      "ZapfDingbats"};

QByteArray Num(qint64 n) { return QByteArray::number(n); }

QByteArray Line(const QByteArray& text) { return text + kEol; }

// An information text between parentheses: Windows-1252 bytes, '?' for a character the
// page lacks, and a backslash before "(", ")" and "\".
QByteArray InfoText(const QString& text) {
    // Each character is converted and converted back: if it does not return unchanged, the page
    // lacks it. "a(b" becomes "(a\(b)".
    QByteArray out = "(";
    for (const QChar c : text) {
        QByteArray byte = ToAnsi(QStringView(&c, 1));
        if (FromAnsi(byte) != QString(c)) byte = "?";
        if (byte == "(" || byte == ")" || byte == "\\") out += '\\';
        out += byte;
    }
    return out + ")";
}

QByteArray ObjectHead(int number) { return Line(Num(number) + " 0 obj"); }
QByteArray ObjectEnd() { return Line("endobj"); }

// manager must stay the first member, because the error handler casts the library's pointer to it
// back to the whole struct.
struct TJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Compresses into a buffer that libjpeg allocates and this function frees, both after success and
// after a jump back from a failure.
QByteArray JpegBytes(const QImage& bitmap) {
    // Three components whatever the bitmap: a one-component JPEG under /DeviceRGB would
    // be drawn as three squeezed copies.
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    TJpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    // The encoder's failures come back here instead of ending the program.
    error.manager.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Set before jpeg_create_compress, since that call can already report an error. error_exit
    // must not return to the library, so it jumps here and the exception is thrown from this
    // frame.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw TPdfError(QStringLiteral("No se pudo comprimir una imagen en JPEG."));
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The library advances next_scanline with each row written. The cast is needed because its row
    // type is not const, though the encoder only reads.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the rest and sets the final buffer and size, so the copy can be made only after it.
    jpeg_finish_compress(&cinfo);
    const QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// Leaves the dictionary open for the caller to add its entries and ">>". The "n 0 obj" line is
// missing on purpose: EndDoc writes it once the number is known.
QByteArray ImageHead(const QImage& bitmap) {
    QByteArray head;
    head += Line("<< /Type /XObject");
    head += Line("/Subtype /Image");
    head += Line("/Width " + Num(bitmap.width()));
    head += Line("/Height " + Num(bitmap.height()));
    return head;
}

// Where a run of `colour` (alpha aside) that goes on at x ends in a row of `width` pixels.
int RunEnd(const QRgb* line, int x, int width, QRgb colour) {
#ifdef __SSE2__
    // four pixels a step (measured: reducing 200 report pages 0.51 -> 0.44 s)
    const __m128i wanted = _mm_set1_epi32(int(colour)), opaque = _mm_set1_epi32(int(0xFF000000u));
    // The bound keeps the unaligned load inside the row; the last zero to three pixels are left to
    // the loop below.
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)), opaque);
        // Four mask bits per pixel, the first pixel lowest. A mask of 0x00FF has eight ones from
        // the bottom, so two pixels match and the run ends at x + 2.
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi32(four, wanted)));
        if (same != 0xFFFFu) return x + std::countr_one(same) / 4;
    }
#endif
    while (x < width && (line[x] | 0xFF000000u) == colour) ++x;
    return x;
}

}  // namespace

// A 32-bit picture's colours counted run by run, its palette, and its pixels written as
// palette indices. A page is mostly runs of one colour: each run is counted and recorded
// once, and written back as one fill; the writer keeps one for all its pictures and
// reduces straight into the image object (measured: 200 drawn report pages through the
// writer 1.0-1.6 s -> 0.45-0.68 s).
class TPaletteReduction {
public:
    // Takes a 32-bit picture and replaces the previous result, so Palette and Write speak of the
    // latest one. The vectors keep their memory from picture to picture.
    void Reduce(const QImage& rgb32) {
        width_ = rgb32.width();
        height_ = rgb32.height();
        Count(rgb32);
        ChoosePalette();
    }
    const QList<QRgb>& Palette() const { return palette_; }
    // Row y of the indices at target + y * stride.
    void Write(uchar* target, qsizetype stride) const {
        // A run may cross row ends and is filled in pieces. With width 4, a run of 6 that starts
        // at x = 3 fills 1, 4 and 1 pixels and leaves x at 1.
        int x = 0;
        for (const TRun& run : runs_) {
            const uchar value = index_[run.colour];
            for (quint32 left = run.length; left > 0;) {
                const int n = int(std::min<quint32>(left, quint32(width_ - x)));
                std::memset(target + x, value, size_t(n));
                left -= quint32(n);
                x += n;
                if (x == width_) {
                    x = 0;
                    target += stride;
                }
            }
        }
    }

private:
    // Refers to the colour by its id, which stays the same when the hash table grows.
    struct TRun {
        quint32 colour;  // in colours_
        quint32 length;
    };

    // Open addressing over the colours (alpha always set, so 0 marks a free slot).
    quint32 ColourId(QRgb colour) {
        // The product's top bits select the slot, and a collision moves on to the next one. The
        // table is kept at most half full, so the search meets the colour or a free slot. New ids
        // follow the order of first appearance.
        for (quint32 slot = (colour * 0x9E3779B1u) >> shift_;; slot = (slot + 1) & mask_) {
            if (keys_[slot] == colour) return ids_[slot];
            if (keys_[slot] == 0) {
                const quint32 id = quint32(colours_.size());
                keys_[slot] = colour;
                ids_[slot] = id;
                colours_.push_back(colour);
                uses_.push_back(0);
                // Growing moves the slots, which is why the id is returned and not a position in
                // the table.
                if (colours_.size() * 2 > keys_.size()) Grow();
                return id;
            }
        }
    }
    // Doubles the table: 1024 slots with shift 22 become 2048 with shift 21. The colours are known
    // to be distinct, so reinsertion looks just for a free slot.
    void Grow() {
        const std::vector<QRgb> colours = colours_;
        keys_.assign(keys_.size() * 2, 0);
        ids_.assign(keys_.size(), 0);
        --shift_;
        mask_ = quint32(keys_.size() - 1);
        for (quint32 id = 0; id < colours.size(); ++id) {
            quint32 slot = (colours[id] * 0x9E3779B1u) >> shift_;
            while (keys_[slot] != 0) slot = (slot + 1) & mask_;
            keys_[slot] = colours[id];
            ids_[slot] = id;
        }
    }

    void Count(const QImage& rgb32) {
        keys_.assign(1024, 0);
        ids_.assign(1024, 0);
        // 32 - 22 = 10 bits address the 1024 slots; size, shift and mask must change together.
        shift_ = 22;
        mask_ = 1023;
        colours_.clear();
        uses_.clear();
        runs_.clear();
        // runs go on from one row to the next
        QRgb colour = 0;
        // Colour 0 cannot equal a pixel, whose alpha is set below, so the first pixel starts a
        // run; the zero length keeps this starting value from being recorded.
        quint32 length = 0;
        for (int y = 0; y < height_; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
            for (int x = 0; x < width_;) {
                const QRgb c = line[x] | 0xFF000000u;
                // Looks no further than the row's end; a next row beginning with the same colour
                // lengthens the open run.
                const int end = RunEnd(line, x + 1, width_, c);
                if (c == colour) {
                    length += quint32(end - x);
                } else {
                    if (length > 0) Close(colour, length);
                    colour = c;
                    length = quint32(end - x);
                }
                x = end;
            }
        }
        // The last run has no change of colour after it to close it. An empty picture has none.
        if (length > 0) Close(colour, length);
    }
    // One table lookup per run instead of one per pixel.
    void Close(QRgb colour, quint32 length) {
        const quint32 id = ColourId(colour);
        uses_[id] += length;
        runs_.push_back({id, length});
    }

    // Ranks the colours by pixels covered, keeps up to 256 and gives each remaining one a
    // substitute. With 300 colours, the 44 least used are mapped to their nearest palette entry.
    void ChoosePalette() {
        std::vector<quint32> byUse(colours_.size());
        for (quint32 id = 0; id < byUse.size(); ++id) byUse[id] = id;
        // the most used first, equal uses by colour: the same page always gets the same palette
        std::sort(byUse.begin(), byUse.end(), [&](quint32 a, quint32 b) {
            return uses_[a] != uses_[b] ? uses_[a] > uses_[b] : colours_[a] < colours_[b];
        });
        const size_t kept = std::min<size_t>(byUse.size(), 256);
        palette_.clear();
        index_.assign(colours_.size(), 0);
        std::vector<bool> inPalette(colours_.size(), false);
        for (size_t i = 0; i < kept; ++i) {
            palette_ << colours_[byUse[i]];
            index_[byUse[i]] = uchar(i);
            inPalette[byUse[i]] = true;
        }
        // every other colour takes the nearest, the first of equals
        for (quint32 id = 0; id < colours_.size(); ++id) {
            if (inPalette[id]) continue;
            const QRgb colour = colours_[id];
            int best = 0;
            qint64 bestDistance = std::numeric_limits<qint64>::max();
            for (int i = 0; i < palette_.size(); ++i) {
                const qint64 dr = qRed(colour) - qRed(palette_[i]), dg = qGreen(colour) - qGreen(palette_[i]),
                             db = qBlue(colour) - qBlue(palette_[i]);
                // Squared distance in red, green and blue. The strict comparison below keeps the
                // earlier of two equal entries, which is the more used or, at equal use, the lower
                // colour value.
                const qint64 distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            index_[id] = uchar(best);
        }
    }

    int width_ = 0, height_ = 0;
    // Parallel arrays: the slot that holds a colour in keys_ holds its id in ids_.
    std::vector<quint32> keys_, ids_;
    // Number of slots less one; it wraps the search because that number is a power of two.
    quint32 mask_ = 0;
    int shift_ = 0;
    std::vector<QRgb> colours_;  // by first appearance
    // Pixels covered, by colour id.
    std::vector<qint64> uses_;
    std::vector<TRun> runs_;
    std::vector<uchar> index_;  // a colour's place in the palette
    QList<QRgb> palette_;
};

// Null and already indexed pictures come back unchanged. The others keep their size and
// resolution, and Write gets bytesPerLine because QImage pads its rows.
QImage ToPaletteImage(const QImage& picture) {
    if (picture.isNull() || picture.format() == QImage::Format_Indexed8) return picture;
    TPaletteReduction reduction;
    reduction.Reduce(picture.convertToFormat(QImage::Format_RGB32));
    QImage out(picture.width(), picture.height(), QImage::Format_Indexed8);
    out.setColorTable(reduction.Palette());
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    reduction.Write(out.bits(), out.bytesPerLine());
    return out;
}

TPrintPDF::TPrintPDF(QObject* owner) : QObject(owner) {}

// Defined here because reduction_ needs the complete TPaletteReduction to be destroyed, and that
// class is declared in this source.
TPrintPDF::~TPrintPDF() = default;

// Drops the document but not the settings, such as titles, page size and file name, nor the
// reduction's reusable memory.
void TPrintPDF::Reset() {
    open_ = false;
    head_.clear();
    content_.clear();
    contentOpen_.clear();
    offsets_.clear();
    lastObject_ = 0;
    images_.clear();
    imageFile_.reset();  // removes the file
    imageFileSize_ = 0;
}

// head_ is the start of the file, so its size before the addition is the object's offset. Calls
// must come in the order of the object numbers.
void TPrintPDF::AppendObject(const QByteArray& object) {
    offsets_.push_back(head_.size());
    head_ += object;
    ++lastObject_;
}

// A document still open is discarded. The information object takes number 1, which the trailer
// refers to, and the page number must be set before OpenContent, which derives its object number
// from it.
void TPrintPDF::BeginDoc() {
    Reset();
    pageNumber_ = 1;
    head_ = Line("%PDF-1.4");
    const QByteArray created = ToQDateTime(TClock::Now()).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray info = ObjectHead(1);
    info += Line("<<");
    info += Line("/Producer " + InfoText(producer_));
    info += Line("/Author " + InfoText(author_));
    info += Line("/CreationDate (D:" + created + ")");
    info += Line("/Creator " + InfoText(creator_));
    info += Line("/Keywords " + InfoText(keywords_));
    info += Line("/Subject " + InfoText(subject_));
    info += Line("/Title " + InfoText(title_));
    info += Line("/ModDate ()");
    info += Line(">>");
    info += ObjectEnd();
    AppendObject(info);
    open_ = true;
    OpenContent();
}

// Page n has its content in object 2n and its length in 2n + 1: page 1 uses 2 and 3. The indirect
// length lets the dictionary be made before the content exists.
void TPrintPDF::OpenContent() {
    const int stream = 2 * pageNumber_;
    contentOpen_ = ObjectHead(stream) + Line("<< /Length " + Num(stream + 1) + " 0 R") + Line(" >>");
    content_.clear();
}

void TPrintPDF::CloseContent() {
    const int stream = 2 * pageNumber_;
    const QByteArray object = contentOpen_ + Line("stream") + content_ + Line("endstream") + ObjectEnd();
    AppendObject(object);
    // What remains after the head and the 8 + 11 + 8 framing bytes is exactly the content's size.
    const qint64 length = object.size() - contentOpen_.size() - kStreamFrame;
    AppendObject(ObjectHead(stream + 1) + Line(Num(length)) + ObjectEnd());
    contentOpen_.clear();
    content_.clear();
}

// Does nothing outside a document. The page size should stay fixed until EndDoc, which gives the
// same one to the whole document, while Place has already used it for positions.
void TPrintPDF::NewPage() {
    if (!open_) return;
    CloseContent();
    ++pageNumber_;
    OpenContent();
}

// Fits the picture into the room right of X and below Y, keeping its proportions and enlarging
// small ones too. On a 595 x 842 page at 0, 0, a picture of 800 x 600 is limited by width: 595 by
// 714800 / 1600 = 446. Room is at least 1, and the products are 64-bit to avoid overflow.
QSize TPrintPDF::PlacedSize(int X, int Y, int width, int height) const {
    if (width <= 0 || height <= 0) return QSize(0, 0);
    const qint64 aw = std::max<qint64>(qint64(pageWidth_) - X, 1), ah = std::max<qint64>(qint64(pageHeight_) - Y, 1);
    const qint64 pw = width, ph = height;
    // the side that limits takes the whole room; the other, its share to the nearest point
    if (pw * ah >= ph * aw) return QSize(int(aw), int((2 * ph * aw + pw) / (2 * pw)));
    return QSize(int((2 * pw * ah + ph) / (2 * ph)), int(ah));
}

// Created with the first picture, so a document without pictures makes no scratch file.
QFile& TPrintPDF::ImageFile() {
    if (!imageFile_) {
        // Without a name, beside the document (a stream's in the temporary folder): nothing
        // of it stays behind, however the process ends.
        const QString folder = fileName_.isEmpty() ? QDir::tempPath() : QFileInfo(fileName_).absolutePath();
        QString reason;
        const int fd = OpenScratchFile(folder, &reason);
        auto file = std::make_unique<QFile>();
        if (fd < 0 || !file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            // AutoCloseHandle gives the descriptor to QFile only if open succeeds; after a failure
            // it is still ours to close.
            if (fd >= 0) ::close(fd);
            throw TPdfError(QStringLiteral("No se pudo crear el archivo de trabajo de las imágenes del PDF: ") +
                            (reason.isEmpty() ? file->errorString() : reason) + QChar('.'));
        }
        imageFile_ = std::move(file);
    }
    return *imageFile_;
}

// The picture is stored before it is recorded or mentioned in the page, so a failed write leaves
// no reference to it and the next picture reuses its number.
void TPrintPDF::Place(int X, int Y, const QImage& bitmap, const QByteArray& dictionaryAndData) {
    QFile& file = ImageFile();
    TImageRecord record;
    record.offset = imageFileSize_;
    // a full disk says so, as the document's own file would
    if (const int e =
            WriteAllAt(file.handle(), imageFileSize_, dictionaryAndData.constData(), dictionaryAndData.size());
        e != 0)
        throw TPdfError(QStringLiteral("No se pudo guardar una imagen del PDF: ") + SystemErrorText(e) + QChar('.'));
    imageFileSize_ += dictionaryAndData.size();
    record.size = dictionaryAndData.size();
    images_.push_back(record);
    const int index = int(images_.size());
    const QSize size = PlacedSize(X, Y, bitmap.width(), bitmap.height());
    // q and Q confine the matrix to this picture; otherwise it would also scale the following
    // ones.
    content_ += Line("q");
    // PDF measures upwards from the bottom edge: on a page 842 high, a picture 200 high at Y = 50
    // has its lower edge at 842 - 50 - 200 = 592.
    content_ += Line(Num(size.width()) + " 0 0 " + Num(size.height()) + " " + Num(X) + " " +
                     Num(qint64(pageHeight_) - Y - size.height()) + " cm");
    content_ += Line("/Im" + Num(index) + " Do");
    content_ += Line("Q");
}

void TPrintPDF::DrawPaletteImage(int X, int Y, const QImage& Bitmap) {
    if (!open_ || Bitmap.isNull()) return;
    // A picture in colours is reduced straight into the object, without an 8-bit copy.
    const bool indexed = Bitmap.format() == QImage::Format_Indexed8;
    if (!indexed) {
        // Made on first use and kept across pictures and documents.
        if (!reduction_) reduction_ = std::make_unique<TPaletteReduction>();
        reduction_->Reduce(Bitmap.convertToFormat(QImage::Format_RGB32));
    }
    // Must equal the number Place arrives at after recording the picture, since the page calls it
    // by that name.
    const int index = int(images_.size()) + 1;
    const int width = Bitmap.width(), height = Bitmap.height();
    const QList<QRgb> table = indexed ? Bitmap.colorTable() : reduction_->Palette();
    QByteArray palette;
    palette.reserve(256 * 7);
    char group[8];
    // /Indexed with 255 promises 256 entries, so a shorter table is filled up with black. Each
    // group takes seven characters, and the eighth byte of the buffer holds the null.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        std::snprintf(group, sizeof group, "%02X%02X%02X ", qRed(c), qGreen(c), qBlue(c));
        palette += QByteArray(group, 7);
    }
    QByteArray object = ImageHead(Bitmap);
    object += Line("/ColorSpace [/Indexed /DeviceRGB 255 <" + palette + ">]");
    object += Line("/BitsPerComponent 8");
    object += Line("/Length " + Num(qint64(width) * height));
    object += Line("/Name /Im" + Num(index));
    object += Line(">>");
    object += Line("stream");
    const qsizetype pixels = object.size();
    // The new bytes are uninitialised; the rows written below cover them all. The pointer is taken
    // after resize, which may move the buffer.
    object.resize(pixels + qsizetype(width) * height);
    // Rows as they are, without the padding a bitmap keeps at their ends.
    uchar* const target = reinterpret_cast<uchar*>(object.data() + pixels);
    if (indexed) {
        for (int y = 0; y < height; ++y)
            std::memcpy(target + qsizetype(y) * width, Bitmap.constScanLine(y), size_t(width));
    } else {
        reduction_->Write(target, width);
    }
    // This line end precedes "endstream" and is not part of /Length.
    object += kEol;
    object += Line("endstream");
    Place(X, Y, Bitmap, object);
}

void TPrintPDF::DrawJpegImage(int X, int Y, const QImage& Bitmap) {
    if (!open_ || Bitmap.isNull()) return;
    const int index = int(images_.size()) + 1;
    // Compression may throw, and does so before anything is stored. The result goes in as it is,
    // since /DCTDecode reads JPEG data.
    const QByteArray jpeg = JpegBytes(Bitmap);
    QByteArray object = ImageHead(Bitmap);
    object += Line("/ColorSpace /DeviceRGB");
    object += Line("/BitsPerComponent 8");
    object += Line("/Length " + Num(jpeg.size()));
    object += Line("/Name /Im" + Num(index));
    object += Line("/Filter [/DCTDecode]");
    object += Line(">>");
    object += Line("stream");
    object += jpeg;
    object += kEol;
    object += Line("endstream");
    Place(X, Y, Bitmap, object);
}

// Without an open document it writes one empty page. Then come the collected head, outlines,
// fonts, page tree, resources, pictures, page dictionaries and catalog, and last the
// cross-reference table.
void TPrintPDF::EndDoc(QIODevice* Stream) {
    if (!open_) BeginDoc();
    // Whatever happens below, the pictures' file goes and the document is over.
    struct TCleanup {
        TPrintPDF* self;
        ~TCleanup() { self->Reset(); }
    } cleanup{this};
    CloseContent();

    // The numbers after the page contents, with 2 pages and 1 picture: outlines 6, fonts 7 to 20,
    // page tree 21, resources 22, picture 23, pages 24 and 25, catalog 26, size 27. The objects
    // below must be written in this order.
    const int P = pageNumber_;
    const int M = int(images_.size());
    const int outlines = 2 * P + 2;
    const int firstFont = 2 * P + 3;
    const int pages = 2 * P + 17;
    const int resources = 2 * P + 18;
    const int firstPage = 2 * P + 19 + M;
    const int catalog = 2 * P + 19 + M + P;
    const int size = catalog + 1;

    std::optional<TFileWriter> file;
    QIODevice* out = Stream;
    bool openedHere = false;
    if (out) {
        // A buffer's former content is replaced, and the buffer stays open afterwards. Another
        // device that is already open is written from where it stands and left open too.
        if (auto* buffer = qobject_cast<QBuffer*>(out)) {
            if (!buffer->isOpen()) buffer->open(QIODevice::WriteOnly);
            buffer->buffer().clear();
            buffer->seek(0);
        } else if (!out->isOpen()) {
            if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw TPdfError(QStringLiteral("No se pudo abrir el destino del documento PDF."));
            openedHere = true;
        }
    } else {
        if (fileName_.isEmpty()) throw TPdfError(QStringLiteral("Falta el nombre del archivo PDF."));
        file.emplace(fileName_);
        if (!file->Open())
            throw TPdfError(QStringLiteral("No se pudo crear el archivo '%1': %2")
                                .arg(QDir::toNativeSeparators(fileName_), file->ErrorString()));
    }
    const auto failed = [&] {
        if (file) {
            file->Cancel();
            return TPdfError(QStringLiteral("No se pudo escribir el archivo '%1': %2")
                                 .arg(QDir::toNativeSeparators(fileName_), file->ErrorString()));
        }
        // Read before close, which resets the device's error text.
        const QString reason = out->errorString();
        if (openedHere) out->close();
        return TPdfError(QStringLiteral("No se pudo escribir el documento PDF: %1").arg(reason));
    };

    qint64 offset = 0;
    // Counts what has been written, which gives the offsets. A short write counts as a failure.
    const auto put = [&](const QByteArray& bytes) {
        if (file ? !file->Write(bytes) : out->write(bytes) != bytes.size()) throw failed();
        offset += bytes.size();
    };
    // Continues the list AppendObject began; those first offsets hold because head_ is written
    // first, at offset 0.
    const auto object = [&](int number, const QByteArray& body) {
        offsets_.push_back(offset);
        put(ObjectHead(number) + body + ObjectEnd());
    };

    put(head_);
    object(outlines, Line("<< /Type /Outlines") + Line("/Count 0") + Line(">>"));
    for (int j = 0; j < 14; ++j)
        object(firstFont + j, Line("<< /Type /Font") + Line("/Subtype /Type1") + Line("/Name /F" + Num(j + 1)) +
                                  Line(QByteArray("/BaseFont /") + kFontNames[j]) + Line("/Encoding /WinAnsiEncoding") +
                                  Line(">>"));
    QByteArray kids = Line("<< /Type /Pages") + Line("/Kids [");
    for (int k = 0; k < P; ++k) kids += Line(Num(firstPage + k) + " 0 R");
    kids += Line("]") + Line("/Count " + Num(P)) + Line(">>");
    object(pages, kids);
    QByteArray shared = Line("<< /ProcSet [ /PDF /Text /ImageC]") + Line("/XObject << ");
    // One resource dictionary serves the whole document, so picture names are unique across pages.
    for (int i = 1; i <= M; ++i) shared += Line("/Im" + Num(i) + " " + Num(resources + i) + " 0 R");
    shared += Line(">>") + Line("/Font << ");
    for (int j = 0; j < 14; ++j) shared += Line("/F" + Num(j + 1) + " " + Num(firstFont + j) + " 0 R ");
    shared += Line(">>") + Line(">>");
    object(resources, shared);

    if (M > 0) {
        QFile& file = *imageFile_;
        QByteArray chunk;
        for (int i = 0; i < M; ++i) {
            offsets_.push_back(offset);
            put(ObjectHead(resources + 1 + i));
            if (!file.seek(images_[i].offset))
                throw TPdfError(QStringLiteral("No se pudo leer una imagen del PDF de su archivo de trabajo."));
            // Copied in pieces of up to 1 MiB, so a large picture is not loaded whole. An empty
            // read must end in an error, or the loop would not finish.
            for (qint64 left = images_[i].size; left > 0;) {
                chunk = file.read(std::min<qint64>(left, 1 << 20));
                if (chunk.isEmpty())
                    throw TPdfError(QStringLiteral("No se pudo leer una imagen del PDF de su archivo de trabajo."));
                put(chunk);
                left -= chunk.size();
            }
            put(ObjectEnd());
        }
    }
    for (int k = 1; k <= P; ++k)
        object(firstPage + k - 1, Line("<< /Type /Page") + Line("/Parent " + Num(pages) + " 0 R") +
                                      Line("/MediaBox [ 0 0 " + Num(pageWidth_) + " " + Num(pageHeight_) + "]") +
                                      Line("/Contents " + Num(2 * k) + " 0 R") +
                                      Line("/Resources " + Num(resources) + " 0 R") + Line(">>"));
    object(catalog, Line("<< /Type /Catalog") + Line("/Pages " + Num(pages) + " 0 R") +
                        Line("/Outlines " + Num(outlines) + " 0 R") + Line(">>"));

    const qint64 xref = offset;
    QByteArray tail = Line("xref") + Line("0 " + Num(size)) + Line("0000000000 65535 f");
    char entry[32];
    for (int n = 1; n < size; ++n) {
        // A cross-reference entry must be exactly 20 bytes: 10 digits, blank, 5 digits, blank,
        // "n", CR LF. Offset 17 gives "0000000017 00000 n". Object n sits at n - 1, because object
        // 0, the free entry, has no offset.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offsets_[size_t(n - 1)]));
        tail += entry;
    }
    tail += Line("trailer") + Line("<< /Size " + Num(size)) + Line("/Root " + Num(catalog) + " 0 R") +
            Line("/Info 1 0 R") + Line(">>") + Line("startxref") + Line(Num(xref)) + Line("%%EOF");
    put(tail);

    // A failed commit is reported like a failed write. A device opened here is closed; the
    // caller's own stays as it was.
    if (file) {
        if (!file->Commit()) throw failed();
    } else if (openedHere) {
        out->close();
    }
}

}  // namespace tarvelo
