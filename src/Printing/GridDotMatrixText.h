#pragma once
// Fast text mode: a document as plain text for a dot-matrix printer. Every row becomes
// a line ended by CR LF, lines and boxes become the box characters of code page 437,
// fonts become the model's escapes and every page ends with a form feed (or blank lines
// on continuous paper). The same composition serves the spooler and the port thread.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Print/CodePages.h"
#include "Printing/GridPage.h"
#include "Printing/PrinterModels.h"

namespace tarvelo {

// One fast-mode print job: copies of the pages and of everything that shapes the bytes,
// so that the document may change while the job prints.
struct TPrintJob {
    QString Title;
    TPageSize PageSize = pzLegal;
    quint8 PageLength = 0;
    quint8 PageContinuousJump = 5;
    // The pages to print. A job queued to the spooler thread owns copies; one printed on
    // the calling thread reads the document's own pages, which nothing changes meanwhile.
    std::vector<const TPrintPage*> Pages;
    std::vector<TPrintPage> OwnPages;
    int Copies = 1;
    TFuente Font;
    QString Port;
    quint8 LinesPerPage = 0;
    bool Transliterate = true;
    TOemCodePage OemPage = TOemCodePage::Cp850;
    TEscapes Escapes;
};

// Bytes being composed: plain appends, the buffer kept between pages.
class TByteBuffer {
public:
    void Append(const char* data, qsizetype size) {
        Reserve(size);
        std::memcpy(data_.data() + size_, data, size_t(size));
        size_ += size;
    }
    void Append(const QByteArray& bytes) { Append(bytes.constData(), bytes.size()); }
    void Append(const std::string& bytes) { Append(bytes.data(), qsizetype(bytes.size())); }
    void Append(char c) {
        Reserve(1);
        data_[size_++] = c;
    }
    // Each byte through a 256-byte table.
    void AppendMapped(const char* data, qsizetype size, const std::uint8_t* table) {
        Reserve(size);
        char* to = data_.data() + size_;
        for (qsizetype i = 0; i < size; ++i) to[i] = char(table[std::uint8_t(data[i])]);
        size_ += size;
    }
    void Fill(char c, qsizetype count) {
        Reserve(count);
        std::memset(data_.data() + size_, c, size_t(count));
        size_ += count;
    }
    const char* Data() const { return data_.data(); }
    qsizetype Size() const { return size_; }
    void Clear() { size_ = 0; }
    QByteArray ToByteArray() const { return QByteArray(Data(), Size()); }

private:
    void Reserve(qsizetype extra) {
        if (size_ + extra > qsizetype(data_.size()))
            data_.resize(std::max(data_.size() * 2, size_t(size_ + extra) + 4096));
    }
    std::vector<char> data_;
    qsizetype size_ = 0;
};

// Composes the pages of one job; bytes are appended to the caller's buffer.
class TFastTextWriter {
public:
    explicit TFastTextWriter(const TPrintJob& job);

    // Reset, Setup, SelLength with the page length, and the document font.
    void PageStart(TByteBuffer& out);
    // Rows 1 to RowCount of a page are printed: up to its highest row, never LinesPerPage
    // or beyond.
    int RowCount(const TPrintPage& page) const;
    // Row r of the page; rows come in order from 1 (the writes are scanned once per page).
    void Row(const TPrintPage& page, int r, TByteBuffer& out);
    // A form feed, or blank lines on continuous paper without a page length.
    void PageEnd(TByteBuffer& out);

    // The line buffer of row r: the box characters of its lines, blanks between them
    // (position c of the row is byte c - 1).
    static QByteArray LineBuffer(const TPrintPage& page, int r);
    static void LineBuffer(const TPrintPage& page, int r, std::string& buffer);

private:
    void SwitchFont(TFuente font, TByteBuffer& out) {
        if (font != current_) SendFontEscapes(font, out);
    }
    void SendFontEscapes(TFuente font, TByteBuffer& out) {
        out.Append(fontEscapes_[font.Byte()]);
        current_ = font;
    }

    const TPrintJob& job_;
    QByteArray escapes_[kEscapeCount];
    QByteArray fontEscapes_[32];  // the escapes of every font set, composed once
    std::string buffer_;
    TFuente current_;
    const TPrintPage* scanPage_ = nullptr;
    size_t scan_ = 0;
};

// The message of a spooler failure: "System Spooler Error (n)" and, for (4) and (5), the
// operator's explanation.
QString SpoolerErrorText(int code, const QString& printer = QString());

}  // namespace tarvelo
