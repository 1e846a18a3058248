/*
 * Supplies low-level services that share no state with each other: keyed item lists, text
 * splitting, point tests, host and user identity, binary stream values and picture scaling.
 * TUuidItems keeps its items in step with a caller's string list by changing both in the same
 * call. The typed stream functions pass through WriteRaw or ReadRaw, which turn a short transfer
 * into TStreamError. The stream carries no type marks, so values must be read in the order and
 * with the types used to write them.
 */
#include "Framework/Core/Utils.h"

#include <QFile>
#include <QIODevice>
#include <QSysInfo>
#include <QtEndian>
#include <cstring>
#include <netinet/in.h>
#include <pwd.h>
#include <resolv.h>
#include <unistd.h>

namespace tarvelo {

// ---------------------------------------------------------------- TUuidItems

TUuidItems::TUuidItems(IStringList* strings, int defaultIndex) : strings_(strings), defaultIndex_(defaultIndex) {}

// Empties the caller's list as well, so that list must outlive this object or be detached first
// with SetStrings(nullptr).
TUuidItems::~TUuidItems() { Clear(); }

int TUuidItems::Add(const QString& uuid, const QString& text) {
    const int existing = IndexOfUuid(uuid);
    // A key already held keeps its first text and index; the new text is dropped. Keys compare
    // trimmed, so "A1" and "A1  " are one item.
    if (existing >= 0) return existing;
    items_.push_back({text, uuid});
    if (strings_) strings_->Append(text);
    return static_cast<int>(items_.size()) - 1;
}

void TUuidItems::Clear() {
    items_.clear();
    if (strings_) strings_->Clear();
}

QString TUuidItems::TextAt(int index) const {
    // Any index is accepted: the -1 of a failed search gives an empty text.
    return index >= 0 && index < Count() ? items_[index].text : QString();
}

QString TUuidItems::UuidAt(int index) const {
    return index >= 0 && index < Count() ? items_[index].uuid : QString();
}

int TUuidItems::IndexOfUuid(const QString& uuid) const {
    const QString key = uuid.trimmed();
    for (int i = 0; i < Count(); ++i)
        if (items_[i].uuid.trimmed() == key) return i;
    return -1;
}

int TUuidItems::IndexOfUuidOrDefault(const QString& uuid) const {
    const int i = IndexOfUuid(uuid);
    // The default is returned without a range check, so it may name no item at all.
    return i >= 0 ? i : defaultIndex_;
}

QString TUuidItems::UuidOfText(const QString& text) const {
    for (const auto& item : items_)
        if (item.text == text) return item.uuid;
    return QString();
}

// ---------------------------------------------------------------- text helpers

QString CapitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

void SepararTexto(QChar delimiter, const QString& text, QStringList& list) {
    list.clear();
    const int n = text.size();
    int p = 0;
    while (p < n) {
        QString piece;
        if (text[p] == QChar('"')) {
            // quoted piece: doubled quotes stand for one; runs to the closing quote or the end
            ++p;
            while (p < n) {
                if (text[p] == QChar('"')) {
                    // The doubled quote must be tested before the closing one. Delimiters inside
                    // quotes are plain text: "a""b,c" yields the single piece a"b,c.
                    if (p + 1 < n && text[p + 1] == QChar('"')) {
                        piece += QChar('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                piece += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && text[p] != delimiter) ++p;
            piece = text.mid(start, p - start);
        }
        list << piece;
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n) list << QString();
            ++p;
        }
    }
}

bool PointInRect(const QPoint& point, const QRect& rect) {
    // All four edges count as inside. QRect's right is left + width - 1, so a rectangle at 0 with
    // width 10 takes x from 0 to 9, and an empty one takes no point.
    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() &&
           point.y() <= rect.bottom();
}

// ---------------------------------------------------------------- workstation identity

QString ProgramVersion() { return QStringLiteral(TARVELO_VERSION); }

// Uncut: workstations whose names share a long beginning must stay apart (their printers).
QString LocalComputerName() { return QSysInfo::machineHostName().trimmed(); }

// The resolver's own domain (its configuration, else the host name after its first dot):
// read without asking any name server.
QString LocalDomainName() {
    // A resolver state of our own leaves the process-wide one untouched.
    struct __res_state state;
    std::memset(&state, 0, sizeof state);
    if (res_ninit(&state) != 0) return QString();
    QString domain = QString::fromLatin1(state.defdname).trimmed();
    // Without a default domain, the first entry of the search list serves.
    if (domain.isEmpty() && state.dnsrch[0]) domain = QString::fromLatin1(state.dnsrch[0]).trimmed();
    // The search entries point into the state, so their text has to be copied before this call.
    res_nclose(&state);
    while (domain.endsWith(QChar('.'))) domain.chop(1);
    return domain;
}

QString OsUserName() {
    // Takes the effective user, not the login one; the environment is asked only when the system
    // has no entry for that id.
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name).trimmed();
    return qEnvironmentVariable("USER").trimmed();
}

// ---------------------------------------------------------------- stream primitives

namespace {
void WriteRaw(QIODevice& s, const void* data, qint64 size) {
    if (s.write(static_cast<const char*>(data), size) != size)
        throw TStreamError(QStringLiteral("No se pudo escribir el flujo de datos."));
}
void ReadRaw(QIODevice& s, void* data, qint64 size) {
    if (s.read(static_cast<char*>(data), size) != size)
        throw TStreamError(QStringLiteral("El flujo de datos está incompleto o dañado."));
}
}  // namespace

void StreamWriteByte(QIODevice& s, std::uint8_t v) { WriteRaw(s, &v, 1); }
void StreamWriteBool(QIODevice& s, bool v) { StreamWriteByte(s, v ? 1 : 0); }
void StreamWriteChar(QIODevice& s, QChar v) {
    // One byte per character: a code above 255, such as the euro sign (U+20AC), is stored as '?'.
    StreamWriteByte(s, static_cast<std::uint8_t>(v.unicode() < 256 ? v.unicode() : '?'));
}
void StreamWriteInt32(QIODevice& s, std::int32_t v) {
    const std::int32_t le = qToLittleEndian(v);
    WriteRaw(s, &le, 4);
}
void StreamWriteDouble(QIODevice& s, double v) {
    std::uint64_t bits;
    // The byte order is changed on an integer copy of the bits, since a double with swapped bytes
    // is not a meaningful number to pass around.
    std::memcpy(&bits, &v, 8);
    bits = qToLittleEndian(bits);
    WriteRaw(s, &bits, 8);
}
void StreamWriteText(QIODevice& s, const QString& text) {
    // The length counts encoded bytes. "año" takes 7 bytes: 03 00 00 00, then 61 F1 6F. Null and
    // empty texts both write just a zero length.
    const QByteArray bytes = text.toLatin1();
    StreamWriteInt32(s, static_cast<std::int32_t>(bytes.size()));
    if (!bytes.isEmpty()) WriteRaw(s, bytes.constData(), bytes.size());
}

std::uint8_t StreamReadByte(QIODevice& s) {
    std::uint8_t v = 0;
    ReadRaw(s, &v, 1);
    return v;
}
bool StreamReadBool(QIODevice& s) { return StreamReadByte(s) != 0; }
QChar StreamReadChar(QIODevice& s) { return QChar(static_cast<ushort>(StreamReadByte(s))); }
std::int32_t StreamReadInt32(QIODevice& s) {
    std::int32_t v = 0;
    ReadRaw(s, &v, 4);
    return qFromLittleEndian(v);
}
double StreamReadDouble(QIODevice& s) {
    std::uint64_t bits = 0;
    ReadRaw(s, &bits, 8);
    bits = qFromLittleEndian(bits);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
QString StreamReadText(QIODevice& s) {
    const std::int32_t len = StreamReadInt32(s);
    // A negative length reads as an empty text, like zero.
    if (len <= 0) return QString();
    // never trust a length beyond what the stream still holds
    if (!s.isSequential() && len > s.bytesAvailable())
        throw TStreamError(QStringLiteral("El flujo de datos está incompleto o dañado."));
    QByteArray bytes(len, Qt::Uninitialized);
    // A sequential device cannot tell its remaining size beforehand, so there a length that is too
    // long is caught by this read.
    ReadRaw(s, bytes.data(), len);
    return QString::fromLatin1(bytes);
}

// ---------------------------------------------------------------- bitmap resize

void ResampleBitmap(const TRgbImage& source, TRgbImage& dest) {
    if (source.width <= 0 || source.height <= 0 || dest.width <= 0 || dest.height <= 0) return;
    // Source step per target pixel, where 32768 is one whole pixel. From 3 columns to 4 the step
    // is 2 * 32768 / 4 = 16384, half a pixel. The product is formed in int, which limits a source
    // side to 65536 pixels.
    const std::uint32_t xs = static_cast<std::uint32_t>((source.width - 1) * 32768) / static_cast<std::uint32_t>(dest.width);
    const std::uint32_t ys = static_cast<std::uint32_t>((source.height - 1) * 32768) / static_cast<std::uint32_t>(dest.height);
    for (int r = 0; r < dest.height; ++r) {
        const std::uint32_t sy = static_cast<std::uint32_t>(r) * ys;
        const int upper = static_cast<int>(sy / 32768);
        // A source of one row has no lower neighbour, so that row is blended with itself.
        const int lower = source.height > 1 ? std::min(upper + 1, source.height - 1) : upper;
        const std::uint32_t fy = sy % 32768;
        const std::uint32_t wt = 32768 - fy, wb = fy;
        for (int c = 0; c < dest.width; ++c) {
            const std::uint32_t sx = static_cast<std::uint32_t>(c) * xs;
            const int left = static_cast<int>(sx / 32768);
            const int right = source.width > 1 ? std::min(left + 1, source.width - 1) : left;
            const std::uint32_t fx = sx % 32768;
            // Each second weight is the remainder of a subtraction, so the four always add up to
            // 32768 despite truncation, and the blended sum divided by 32768 stays within 0 to
            // 255. With fx = fy = 16384 each weight is 8192.
            const std::uint32_t wur = (fx * wt) / 32768, wul = wt - wur;
            const std::uint32_t wlr = (fx * wb) / 32768, wll = wb - wlr;
            const std::uint8_t* ul = source.Pixel(left, upper);
            const std::uint8_t* ur = source.Pixel(right, upper);
            const std::uint8_t* ll = source.Pixel(left, lower);
            const std::uint8_t* lr = source.Pixel(right, lower);
            std::uint8_t* d = dest.Pixel(c, r);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>((ul[k] * wul + ur[k] * wur + ll[k] * wll + lr[k] * wlr) / 32768);
        }
    }
}

}  // namespace tarvelo
