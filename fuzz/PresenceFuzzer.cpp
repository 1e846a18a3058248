// Fuzzes the presence protocol: bytes in pieces of fuzzer-chosen sizes feed the request
// reader, the command decoder, the reply writer and the directory-reply reader; a request
// the client writes must read back line for line, a request read in pieces must read as
// whole, a body decoded in place must decode as its split lines. Traps when a field passes
// its cut or the reader holds more than its caps allow.
#include <QDateTime>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>

#include "Collaboration/Presence/OnlineProtocol.h"

using namespace tarvelo;

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr qsizetype kHeldCap = 4 * (1024 + 8 * 1024);

void Serve(const uint8_t* data, size_t size, uint8_t seed) {
    TOnlineRequestReader reader;
    size_t pos = 0;
    for (int i = 0; pos < size && reader.State() == TOnlineRequestReader::Status::More; ++i) {
        const size_t piece = std::min<size_t>(size - pos, 1 + (static_cast<size_t>(seed) * (i + 3)) % 131);
        reader.Feed(reinterpret_cast<const char*>(data) + pos, static_cast<qsizetype>(piece));
        pos += piece;
        Check(reader.BytesHeld() <= kHeldCap);
    }
    if (reader.State() == TOnlineRequestReader::Status::Drop) Check(!reader.Reason().isEmpty());
    if (reader.State() != TOnlineRequestReader::Status::Ready) return;
    Check(reader.Body().size() <= 8 * 1024);
    Check(reader.Method().size() <= 1024 && reader.Uri().size() <= 1024);
    // the same bytes fed whole read alike
    TOnlineRequestReader whole;
    whole.Feed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(pos));
    Check(whole.State() == TOnlineRequestReader::Status::Ready && whole.Body() == reader.Body() &&
          whole.Method() == reader.Method() && whole.Uri() == reader.Uri() && whole.Protocol() == reader.Protocol());
    TOnlineMessage m;
    QByteArray reply;
    const QDateTime now(QDate(2025, 3, 5), QTime(10, 0), QTimeZone(-3 * 3600));
    if (!AnswerRequest(reader, now, m, reply)) return;
    Check(reply.startsWith("HTTP/1.0 "));
    switch (m.command) {
    case ComandoOnline::ChatMessage:
        Check(m.uuid.size() <= kOnlineUuidLength && m.text.size() <= kOnlineChatLength);
        break;
    case ComandoOnline::AuthorizationAnswer:
    case ComandoOnline::AuthorizationCancel:
        Check(m.text.size() <= kOnlineAuthLength);
        break;
    case ComandoOnline::NewUser:
        if (m.usable)
            Check(m.uuid.size() <= kOnlineUuidLength && m.name.size() <= kOnlineNameLength && IsDottedIPv4(m.host) &&
                  IsValidPort(m.port));
        break;
    case ComandoOnline::SetStatus:
    case ComandoOnline::SetOffline:
        if (m.usable) Check(IsDottedIPv4(m.host) && IsValidPort(m.port));
        break;
    default:
        break;
    }
}

// The body read in place decodes as its lines split as text do.
void Decode(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TOnlineMessage a = DecodeBody(body);
    const TOnlineMessage b = DecodeMessage(SplitBodyLines(body));
    Check(a.command == b.command && a.reply == b.reply && a.usable == b.usable && a.reason == b.reason &&
          a.host == b.host && a.port == b.port && a.uuid == b.uuid && a.name == b.name && a.letter == b.letter &&
          a.number == b.number && a.text == b.text && a.answer == b.answer);
}

void ReadDirectory(const uint8_t* data, size_t size, uint8_t seed) {
    TOnlineReplyReader reader(1024 * 1024);
    size_t pos = 0;
    for (int i = 0; pos < size; ++i) {
        const size_t piece = std::min<size_t>(size - pos, 1 + (static_cast<size_t>(seed) * (i + 7)) % 257);
        if (!reader.Feed(reinterpret_cast<const char*>(data) + pos, static_cast<qsizetype>(piece))) return;
        pos += piece;
    }
    QByteArray body;
    if (!reader.Body(body)) return;
    for (const QString& line : SplitBodyLines(body)) {
        TOnlineRecord record;
        if (!ParseRecord(line, record)) break;
        Check(record.uuid.size() <= kOnlineUuidLength);
    }
}

void RoundTrip(const uint8_t* data, size_t size) {
    const QStringList lines = SplitBodyLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QByteArray request = WriteRequest(QStringLiteral("127.0.0.1"), 7002, lines);
    TOnlineRequestReader reader;
    reader.Feed(request);
    const QByteArray body = JoinBodyLines(lines);
    if (body.size() > 8 * 1024 || body.contains('\0')) {
        Check(reader.State() == TOnlineRequestReader::Status::Drop);
        return;
    }
    Check(reader.State() == TOnlineRequestReader::Status::Ready);
    Check(SplitBodyLines(reader.Body()) == lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t seed = data[0];
    ++data;
    --size;
    Serve(data, size, seed);
    Decode(data, size);
    ReadDirectory(data, size, seed);
    RoundTrip(data, size);
    return 0;
}
