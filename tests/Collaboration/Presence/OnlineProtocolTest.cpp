// The protocol between running copies without sockets: requests read in pieces of any
// size, each command's lines, the replies byte for byte, the directory's records.
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "Collaboration/Presence/OnlineProtocol.h"

using namespace tarvelo;

namespace {

using Status = TOnlineRequestReader::Status;

// Feeds the bytes whole, then one byte at a time (every line end split), and checks both agree.
Status Read(const QByteArray& bytes, TOnlineRequestReader& whole, bool split = true) {
    // The caller passes in its own reader so that it can inspect the result afterwards. This one
    // gets all the bytes in a single call and serves as the reference for the second reading.
    whole.Feed(bytes);
    if (!split) return whole.State();
    TOnlineRequestReader single;
    // The loop stops at the first state other than More, so bytes behind the end of a request are
    // not fed to this reader. For "GET /" followed by header lines it ends with the request line,
    // while the whole reading received the rest too and must still agree.
    for (char c : bytes)
        if (single.Feed(&c, 1) != Status::More) break;
    EXPECT_EQ(single.State(), whole.State()) << "byte by byte";
    // Body and protocol are compared only for a finished request; in the other states only the
    // state itself has to match.
    if (single.State() == Status::Ready) {
        EXPECT_EQ(single.Body(), whole.Body());
        EXPECT_EQ(single.Protocol(), whole.Protocol());
    }
    return whole.State();
}

// A fixed moment keeps the replies comparable byte for byte. The offset is given in seconds, -3 *
// 3600 = -10800, and prints as -0300 in the Date line of kHeaders200, so the two must be changed
// together.
QDateTime Wednesday() { return QDateTime(QDate(2025, 3, 5), QTime(9, 5, 7), QTimeZone(-3 * 3600)); }

// A peer's whole answer to the bytes; "(none)" when it closes without one.
QByteArray Serve(const QByteArray& request, TOnlineMessage* decoded = nullptr) {
    TOnlineRequestReader reader;
    // The two refusals stay distinct: "(closed)" means the bytes did not make a finished request,
    // "(none)" below means a finished request that AnswerRequest chose not to answer.
    if (reader.Feed(request) != Status::Ready) return "(closed)";
    TOnlineMessage message;
    QByteArray reply;
    if (!AnswerRequest(reader, Wednesday(), message, reply)) return "(none)";
    if (decoded) *decoded = message;
    return reply;
}

// Requests are built with the client's own writer, so the tests that use this also check that both
// ends of the protocol agree.
QByteArray Get(const QStringList& lines) { return WriteRequest("127.0.0.1", 7002, lines); }

// %1 takes the body length in bytes, filled in through QString::arg. The rest is compared exactly,
// including the lower-case second words of the header names and the blank line that ends the
// headers.
const QByteArray kHeaders200 =
    "HTTP/1.0 200\r\nContent-type: Text/Html\r\nContent-length: %1\r\nConnection: close\r\n"
    "Date: Wed, 5 Mar 2025 09:05:07 -0300\r\nServer: Brisol OnLine HTTP server\r\n\r\n";

}  // namespace

TEST(OnlineProtocol, StatusLettersBothWays) {
    // Only the exact one-character string counts. Lower case, two letters or a leading blank give
    // None, so callers have to trim a letter before they look it up.
    const struct {
        const char* letter;
        EstadoOnline status;
    } cases[] = {{"O", EstadoOnline::Online},       {"B", EstadoOnline::Busy},    {"I", EstadoOnline::LetterI},
                 {"D", EstadoOnline::Disconnected}, {"H", EstadoOnline::LetterH}, {"", EstadoOnline::None},
                 {"o", EstadoOnline::None},         {"OB", EstadoOnline::None},   {" O", EstadoOnline::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(StatusFromLetter(QString::fromLatin1(c.letter)), c.status);
    }
    // The round trip covers the values 0 to 5. A value whose letter was not recognised would come
    // back as None and fail here, unless it is None itself, which travels as the empty string.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(StatusFromLetter(StatusLetter(EstadoOnline(i))), EstadoOnline(i));
    EXPECT_EQ(StatusLetter(EstadoOnline::None), QString());
}

TEST(OnlineProtocol, RequestsAreReadInPiecesOfAnySizeUpToTheirCaps) {
    // The rows separate two ways of refusing. Close is for a request line without its parts or
    // with a protocol other than HTTP; Drop is for broken limits and forbidden bytes. A length
    // that cannot be read, such as "1x", is neither: the request is Ready with an empty body. Byte
    // 0xFF is refused in the request line but accepted in the body, where it is a Latin-1 letter.
    const struct {
        const char* name;
        QByteArray bytes;
        Status status;
        QByteArray body;
        bool split = true;  // read byte by byte too
    } cases[] = {
        {"CR LF", "GET / HTTP/1.0\r\nContent-Length: 14\r\n\r\nARE YOU THERE?", Status::Ready, "ARE YOU THERE?"},
        {"LF alone", "GET / HTTP/1.0\nContent-Length: 3\n\nA\r\n", Status::Ready, "A\r\n"},
        {"header case", "GET / HTTP/1.0\r\ncontent-LENGTH: 2\r\nX-Other: 9\r\n\r\nAB", Status::Ready, "AB"},
        {"no blank after the colon: no body", "GET / HTTP/1.0\r\nContent-Length:14\r\n\r\n", Status::Ready, ""},
        {"not a number: no body", "GET / HTTP/1.0\r\nContent-Length: 1x\r\n\r\n", Status::Ready, ""},
        {"no protocol: no header read", "GET /\r\nContent-Length: 3\r\n\r\nABC", Status::Ready, ""},
        {"blanks around words", "  GET   /   HTTP/1.0 \r\n\r\n", Status::Ready, ""},
        {"Latin-1 body", "GET / HTTP/1.0\r\nContent-Length: 2\r\n\r\n\xF1\xFF", Status::Ready, "\xF1\xFF"},
        {"empty request line", "\r\n", Status::Close, ""},
        {"method alone", "GET\r\n", Status::Close, ""},
        {"other protocol", "GET / FTP/1.0\r\n\r\n", Status::Close, ""},
        {"length 10^12", "GET / HTTP/1.0\r\nContent-Length: 1000000000000\r\n\r\n", Status::Drop, ""},
        {"length -1", "GET / HTTP/1.0\r\nContent-Length: -1\r\n\r\n", Status::Drop, ""},
        {"length past the body cap", "GET / HTTP/1.0\r\nContent-Length: 8193\r\n\r\n", Status::Drop, ""},
        {"64 KB without a line end", QByteArray(64 * 1024, 'A'), Status::Drop, ""},
        {"10,000 header lines", "GET / HTTP/1.0\r\n" + QByteArray("X: 1\r\n").repeated(10000), Status::Drop, ""},
        // in pieces the announced body is whole before the extra byte comes
        {"body longer than announced", "GET / HTTP/1.0\r\nContent-Length: 3\r\n\r\nABCD", Status::Drop, "", false},
        {"NUL in a header", QByteArrayLiteral("GET / HTTP/1.0\r\nX: \0\r\n\r\n"), Status::Drop, ""},
        {"0xFF in the request line", "GET /\xFF HTTP/1.0\r\n\r\n", Status::Drop, ""},
        {"NUL in the body", QByteArrayLiteral("GET / HTTP/1.0\r\nContent-Length: 3\r\n\r\nA\0B"), Status::Drop, ""},
        {"waiting for the body", "GET / HTTP/1.0\r\nContent-Length: 5\r\n\r\nAB", Status::More, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOnlineRequestReader reader;
        EXPECT_EQ(Read(c.bytes, reader, c.split), c.status);
        // The body column means something only for Ready rows; for the others it is left empty and
        // not compared.
        if (c.status == Status::Ready) {
            EXPECT_EQ(reader.Body(), c.body);
        }
        // A dropped request has to say why, whichever limit or byte caused it.
        if (c.status == Status::Drop) {
            EXPECT_FALSE(reader.Reason().isEmpty());
        }
        // The bound is twice the line cap plus the body cap, 2 * (1024 + 8192) = 18432 bytes. It
        // is checked in every row, so the 65536 bytes without a line end must not have been stored
        // whole.
        EXPECT_LE(reader.BytesHeld(), 2 * (1024 + 8 * 1024)) << "memory within the caps";
    }
}

TEST(OnlineProtocol, TheReaderNeverHoldsMoreThanItsCaps) {
    TOnlineRequestReader reader;
    // The line has 10 + 1000 + 2 = 1012 bytes, just under the cap for one line, so what stops the
    // reader below is the total and not a single long line.
    const QByteArray header = "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
    reader.Feed("GET / HTTP/1.0\r\n");
    // With the 16 bytes of the request line, 32 headers make 32400 bytes and the reader still
    // wants more. A 33rd would make 33412, so the limit tested here lies between the two.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(reader.Feed(header), Status::More);
    // After 32400 bytes fed, at most 4096 may be held: header lines already read must not pile up
    // in memory.
    EXPECT_LE(reader.BytesHeld(), 4 * 1024);
    EXPECT_EQ(reader.Feed(header), Status::Drop);
    // Dropping a request also releases what was buffered, so a refused connection costs no memory
    // while its reader lives on.
    EXPECT_EQ(reader.BytesHeld(), 0);
}

TEST(OnlineProtocol, ARequestCutAnywhereReadsAsWhole) {
    // "X-Filler: " takes 10 characters, so this line has exactly 1024, not counting its line end.
    // The table uses it as it is, which must be accepted, and with one "y" more, 1025, which must
    // be dropped.
    const QByteArray longHeader = "X-Filler: " + QByteArray(1024 - 10, 'x');
    // In the last row the literal is split after \x01 because a hex escape swallows every hex
    // digit behind it: written together with the 2 it would be another escape.
    const struct {
        const char* name;
        QByteArray bytes;
        Status status;
    } cases[] = {
        {"chat", Get({"CHAT MESSAGE", "0000", "abcdefghijklmnopqrstuv", QString(150, 'a')}), Status::Ready},
        {"no protocol", "  GET   /x \r\nContent-Length: 3\r\n\r\nABC", Status::Ready},
        {"LF alone", "GET / HTTP/1.0\nContent-Length: 3\n\nA\r\n", Status::Ready},
        {"header line at its cap", "GET / HTTP/1.0\r\n" + longHeader + "\r\nContent-Length: 2\r\n\r\nAB",
         Status::Ready},
        {"header line past its cap", "GET / HTTP/1.0\r\n" + longHeader + "y\r\n\r\n", Status::Drop},
        {"control byte in a cut line",
         "GET / HTTP/1.0\r\nX-A: 1\x01"
         "2\r\n\r\n",
         Status::Drop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOnlineRequestReader whole;
        ASSERT_EQ(whole.Feed(c.bytes), c.status);
        // Each cut from 1 to size - 1 leaves two non-empty pieces, so line ends, header names, the
        // length and the body are each split at every position.
        for (qsizetype cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            TOnlineRequestReader pieces;
            // The rest is fed only while the reader asks for more. In the row without a protocol
            // the request line is 13 bytes long, so from cut 13 on the first piece already holds
            // the whole request and the second stays out.
            if (pieces.Feed(c.bytes.left(cut)) == Status::More) pieces.Feed(c.bytes.mid(cut));
            ASSERT_EQ(pieces.State(), c.status);
            // A dropped request has no parts worth comparing; its state was checked just above.
            if (c.status != Status::Ready) continue;
            EXPECT_EQ(pieces.Method(), whole.Method());
            EXPECT_EQ(pieces.Uri(), whole.Uri());
            EXPECT_EQ(pieces.Protocol(), whole.Protocol());
            EXPECT_EQ(pieces.Body(), whole.Body());
        }
    }
}

TEST(OnlineProtocol, ABodyDecodesAsItsLinesWhateverTheLineEnds) {
    // each body beside the lines it holds: both decode alike
    const struct {
        // Some rows are picked by their index after the loop, so a new row belongs at the end of
        // the table or those indexes have to move with it.
        const char* name;
        QByteArray body;
    } cases[] = {
        {"CR LF", "SETSTATUS\r\n10.0.0.9\r\n7002\r\nB\r\n"},
        {"LF and CR", "SETSTATUS\n10.0.0.9\r7002\nB"},
        {"blank lines at the end", "SETSTATUS\r\n10.0.0.9\r\n7002\r\n\r\n\r\n"},
        {"one line short", "SETSTATUS\r\n10.0.0.9\r\n7002\r\n"},
        {"Latin-1 blanks trimmed",
         "NEWUSER\r\n10.0.0.5\r\n\xA0\t7003\x85\r\n\xA0uuid\x0B\r\n\x0C"
         "Pe\xF1"
         "a \r\nO\r\n"},
        {"signed numbers", "CHAT MESSAGE\r\n+0001\r\nu\r\nt\r\n"},
        {"number of 13 characters", "CHAT MESSAGE\r\n0000000000001\r\nu\r\nt\r\n"},
        {"chat cut", "CHAT MESSAGE\r\n0000\r\n" + QByteArray(30, 'u') + "\r\n" + QByteArray(200, '\xE9')},
        {"authorization answer", "AUTHORIZATION ANSWER\r\n\xF1\xF1\r\n" + QByteArray(30, 'b') + "\r\n\xD1o\r\n"},
        {"authorization cancel", "AUTHORIZATION CANCEL\ra\rb"},
        {"an empty first line", "\r\nARE YOU THERE?\r\n"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same body goes in by two routes, straight from the bytes and through SplitBodyLines,
        // and every field must match, the reason for a refusal included. A change to the rules of
        // one decoder has to be made in the other.
        const TOnlineMessage bytes = DecodeBody(c.body);
        const TOnlineMessage lines = DecodeMessage(SplitBodyLines(c.body));
        EXPECT_EQ(bytes.command, lines.command);
        EXPECT_EQ(bytes.reply, lines.reply);
        EXPECT_EQ(bytes.usable, lines.usable);
        EXPECT_EQ(bytes.reason, lines.reason);
        EXPECT_EQ(bytes.host, lines.host);
        EXPECT_EQ(bytes.port, lines.port);
        EXPECT_EQ(bytes.uuid, lines.uuid);
        EXPECT_EQ(bytes.name, lines.name);
        EXPECT_EQ(bytes.letter, lines.letter);
        EXPECT_EQ(bytes.number, lines.number);
        EXPECT_EQ(bytes.text, lines.text);
        EXPECT_EQ(bytes.answer, lines.answer);
    }
    // The blanks around these lines include 0xA0, 0x85, vertical tab and form feed, not just space
    // and tab. All are trimmed, so the port line still reads as 7003.
    const TOnlineMessage newUser = DecodeBody(cases[4].body);
    EXPECT_TRUE(newUser.usable);
    EXPECT_EQ(newUser.port, 7003);
    EXPECT_EQ(newUser.uuid, "uuid");
    EXPECT_EQ(newUser.name, QString::fromUtf8("Peña"));
    const TOnlineMessage chat = DecodeBody(cases[7].body);
    // A chat's sender is cut to 22 characters, here from 30, and its text to 150, here from 200.
    // The message stays usable.
    EXPECT_EQ(chat.uuid, QString(22, 'u'));
    EXPECT_EQ(chat.text, QString(150, QChar(0xE9)));
    // Only the first character of the answer line counts, so "Ño" gives Ñ, which is 0xD1.
    EXPECT_EQ(DecodeBody(cases[8].body).answer, QChar(0xD1));
    // The two lines before the answer are joined first and cut to 23 characters afterwards: 2 of ñ
    // and 30 of b make 32, of which 2 + 21 remain.
    EXPECT_EQ(DecodeBody(cases[8].body).text, QString::fromUtf8("ññ") + QString(21, 'b'));
    // The command is the first line even when that line is empty. It reads as an unknown command,
    // not as a missing one, and the question on the second line is not looked for.
    EXPECT_EQ(DecodeBody(cases[10].body).command, ComandoOnline::Other);
    EXPECT_FALSE(DecodeBody(cases[11].body).reply);
}

TEST(OnlineProtocol, BodiesSplitAtEveryKindOfLineEnd) {
    const struct {
        // CR LF counts as one line end, CR or LF alone also as one, but LF CR as two, which leaves
        // an empty line between A and B. A line end at the very end opens no further line, while a
        // body of just CR LF holds one empty line.
        QByteArray body;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\rB\nC", {"A", "B", "C"}},
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"A\n\rB", {"A", "", "B"}},
        {"\xF1o\xF1o\r\n\xFF", {QString::fromUtf8("ñoño"), QString::fromUtf8("ÿ")}},
    };
    for (const auto& c : cases) {
        // The trace shows the body in hex because line ends and Latin-1 bytes would not be
        // readable in the output.
        SCOPED_TRACE(c.body.toHex().constData());
        EXPECT_EQ(SplitBodyLines(c.body), c.lines);
    }
    // Every line gets its CR LF, the last one too. The euro sign does not exist in Latin-1 and
    // goes out as a question mark, so such text does not survive the trip.
    EXPECT_EQ(JoinBodyLines({QString::fromUtf8("Peña"), QString::fromUtf8("5 €")}), QByteArray("Pe\xF1"
                                                                                               "a\r\n5 ?\r\n"));
    // Text within Latin-1 comes back unchanged, and so does an empty line in the middle.
    EXPECT_EQ(SplitBodyLines(JoinBodyLines({QString::fromUtf8("ñ ÿ é"), "", "x"})),
              QStringList({QString::fromUtf8("ñ ÿ é"), "", "x"}));
}

TEST(OnlineProtocol, RepliesByteForByte) {
    // The length counts the line end: "YES" and CR LF are 5 bytes.
    EXPECT_EQ(Serve("GET / HTTP/1.0\r\nContent-Length: 14\r\n\r\nARE YOU THERE?"),
              QString::fromLatin1(kHeaders200).arg(5).toLatin1() + "YES\r\n");
    EXPECT_EQ(Serve("GET / HTTP/1.0\r\nContent-Length:14\r\n\r\nARE YOU THERE?"), "(none)")
        << "no body: a GET without lines gets no reply";
    EXPECT_EQ(Serve("GET /\r\n"), "(none)");
    // A method other than GET gets the bare status line, with no headers and no blank line behind
    // it.
    EXPECT_EQ(Serve("POST /\r\n"), "HTTP/1.0 504\r\n");
    EXPECT_EQ(Serve("GET / FTP/1.0\r\n\r\n"), "(closed)");
    // An unknown command is answered with this page under status 200, so a client cannot tell the
    // failure from the status. UPDATE is treated the same way.
    const QByteArray page =
        "<html>\r\n<head></head>\r\n<body>\r\nRequest Uri: /\r\n<br>\r\nError del Servidor!\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(Serve(Get({"UPDATE"})), QString::fromLatin1(kHeaders200).arg(page.size()).toLatin1() + page);
    EXPECT_EQ(Serve(Get({"WHATEVER", "x"})), QString::fromLatin1(kHeaders200).arg(page.size()).toLatin1() + page);
    EXPECT_EQ(Serve(Get({"are you there?"})).right(page.size()), page) << "commands are case-sensitive";
    // A command that is accepted but has nothing to say still gets the full headers, with length 0
    // and no body.
    EXPECT_EQ(Serve(Get({"NEWUSER", "10.0.0.5", "7002", "u", "Ana", "O"})),
              QString::fromLatin1(kHeaders200).arg(0).toLatin1());
}

TEST(OnlineProtocol, TheDateLineUsesEnglishNamesWhateverTheLocale) {
    // This is a precondition: under an English default locale the test would pass even if the
    // names were taken from the locale.
    ASSERT_EQ(QLocale().name(), "es_AR");
    // The day has no leading zero, as in "5 Mar" and "1 Sep", while the time does. The half-hour
    // offsets check the minutes: 5 * 3600 + 1800 seconds give +0530, and the negative one gives
    // -0930, with the sign covering hours and minutes together.
    const struct {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2025, 3, 5), QTime(9, 5, 7), QTimeZone(-3 * 3600)), "Wed, 5 Mar 2025 09:05:07 -0300"},
        {QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59), QTimeZone(0)), "Sun, 27 Dec 2026 23:59:59 +0000"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0), QTimeZone(5 * 3600 + 1800)), "Thu, 29 Feb 2024 00:00:00 +0530"},
        {QDateTime(QDate(2025, 9, 1), QTime(12, 0), QTimeZone(-(9 * 3600 + 1800))), "Mon, 1 Sep 2025 12:00:00 -0930"},
    };
    for (const auto& c : cases) EXPECT_EQ(Rfc822Date(c.when), QString::fromLatin1(c.text));
}

TEST(OnlineProtocol, EachCommandReadsItsLines) {
    // This and the text below are one character past their limits of 22 and 150, so the "chat cut"
    // row fails if either limit is off by one.
    const QString longUuid = QString(23, 'U');
    const QString longText = QString(151, 'x');
    const struct {
        const char* name;
        QStringList lines;
        ComandoOnline command;
        // The two flags are independent. A NEWUSER with a missing line or a bad port is answered
        // but not usable, whereas the other commands get no answer when a line is missing or a
        // number cannot be read.
        bool reply, usable;
        QString host;
        // The port is kept as it was read, even out of range: 70000 stays in the message and only
        // makes it unusable.
        int port;
        QString uuid, text;
        // For an authorization answer this is the first character of its line, or a blank if that
        // line is empty. A cancel sets C without any such line, and the remaining commands leave
        // it null.
        QChar answer;
    } cases[] = {
        {"newuser",
         {"NEWUSER", "10.0.0.5", " 7003 ", " uuid ", " Ana ", "B", "extra"},
         ComandoOnline::NewUser,
         true,
         true,
         "10.0.0.5",
         7003,
         "uuid",
         "",
         {}},
        {"newuser missing a line",
         {"NEWUSER", "10.0.0.5", "7003", "u", "Ana"},
         ComandoOnline::NewUser,
         true,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"newuser port not a number",
         {"NEWUSER", "10.0.0.5", "x", "u", "Ana", "O"},
         ComandoOnline::NewUser,
         true,
         false,
         "10.0.0.5",
         0,
         "",
         "",
         {}},
        {"newuser host a name",
         {"NEWUSER", "evil.example", "7002", "u", "Ana", "O"},
         ComandoOnline::NewUser,
         true,
         false,
         "evil.example",
         7002,
         "u",
         "",
         {}},
        {"newuser port 70000",
         {"NEWUSER", "10.0.0.5", "70000", "u", "Ana", "O"},
         ComandoOnline::NewUser,
         true,
         false,
         "10.0.0.5",
         70000,
         "u",
         "",
         {}},
        {"newuser 1,000-character key",
         {"NEWUSER", "10.0.0.5", "7002", QString(1000, 'k'), "Ana", "O"},
         ComandoOnline::NewUser,
         true,
         false,
         "10.0.0.5",
         7002,
         QString(1000, 'k'),
         "",
         {}},
        {"set offline: port then host",
         {"SET OFFLINE", "7004", "10.0.0.9"},
         ComandoOnline::SetOffline,
         true,
         true,
         "10.0.0.9",
         7004,
         "",
         "",
         {}},
        {"set offline port not a number",
         {"SET OFFLINE", "10.0.0.9", "7004"},
         ComandoOnline::SetOffline,
         false,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"set offline missing a line",
         {"SET OFFLINE", "7004"},
         ComandoOnline::SetOffline,
         false,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"setstatus",
         {"SETSTATUS", "10.0.0.9", "7002", "B"},
         ComandoOnline::SetStatus,
         true,
         true,
         "10.0.0.9",
         7002,
         "",
         "",
         {}},
        {"setstatus empty letter",
         {"SETSTATUS", "10.0.0.9", "7002", ""},
         ComandoOnline::SetStatus,
         true,
         true,
         "10.0.0.9",
         7002,
         "",
         "",
         {}},
        {"setstatus without its letter",
         {"SETSTATUS", "10.0.0.9", "7002"},
         ComandoOnline::SetStatus,
         false,
         false,
         "10.0.0.9",
         0,
         "",
         "",
         {}},
        {"setstatus host a name",
         {"SETSTATUS", "evil.example", "7002", "O"},
         ComandoOnline::SetStatus,
         true,
         false,
         "evil.example",
         7002,
         "",
         "",
         {}},
        {"chat",
         {"CHAT MESSAGE", "0001", " sender ", "<b>x</b>"},
         ComandoOnline::ChatMessage,
         true,
         true,
         "",
         0,
         "sender",
         "<b>x</b>",
         {}},
        {"chat cut",
         {"CHAT MESSAGE", "0000", longUuid, longText},
         ComandoOnline::ChatMessage,
         true,
         true,
         "",
         0,
         longUuid.left(22),
         longText.left(150),
         {}},
        {"chat number abc",
         {"CHAT MESSAGE", "abc", "u", "t"},
         ComandoOnline::ChatMessage,
         false,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"chat without text",
         {"CHAT MESSAGE", "0000", "u"},
         ComandoOnline::ChatMessage,
         false,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"authorization request",
         {"AUTHORIZATION REQUEST", QString(20, 'a'), QString(20, 'b')},
         ComandoOnline::AuthorizationRequest,
         true,
         true,
         "",
         0,
         "",
         QString(20, 'a') + QString(20, 'b'),
         {}},
        {"authorization answer",
         {"AUTHORIZATION ANSWER", QString(20, 'a'), "bcdef", "Si"},
         ComandoOnline::AuthorizationAnswer,
         true,
         true,
         "",
         0,
         "",
         QString(20, 'a') + "bcd",
         u'S'},
        {"authorization answer empty",
         {"AUTHORIZATION ANSWER", "a", "b", ""},
         ComandoOnline::AuthorizationAnswer,
         true,
         true,
         "",
         0,
         "",
         "ab",
         u' '},
        {"authorization cancel",
         {"AUTHORIZATION CANCEL", "a", "b"},
         ComandoOnline::AuthorizationCancel,
         true,
         true,
         "",
         0,
         "",
         "ab",
         u'C'},
        {"authorization cancel short",
         {"AUTHORIZATION CANCEL", "a"},
         ComandoOnline::AuthorizationCancel,
         false,
         false,
         "",
         0,
         "",
         "",
         {}},
        {"are you there", {"ARE YOU THERE?"}, ComandoOnline::AreYouThere, true, true, "", 0, "", "", {}},
        {"no line", {}, ComandoOnline::None, false, false, "", 0, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TOnlineMessage m = DecodeMessage(c.lines);
        EXPECT_EQ(m.command, c.command);
        EXPECT_EQ(m.reply, c.reply);
        EXPECT_EQ(m.usable, c.usable);
        if (!c.usable) {
            EXPECT_FALSE(m.reason.isEmpty());
        }
        // Without a reply the fields are not compared, so the host given in the row for a
        // SETSTATUS without its letter is not checked.
        if (!c.reply) continue;
        EXPECT_EQ(m.host, c.host);
        EXPECT_EQ(m.port, c.port);
        // An unusable message may hold a key that its row leaves empty, so the key is compared
        // only if the message is usable or the row names one. The 1,000-character key is expected
        // uncut.
        if (c.usable || !c.uuid.isEmpty()) {
            EXPECT_EQ(m.uuid, c.uuid);
        }
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.answer, c.answer);
    }
    // The number and the letter have no column in the table, so they are checked here on their
    // own.
    const TOnlineMessage chat = DecodeMessage({"CHAT MESSAGE", "0001", "s", "t"});
    EXPECT_EQ(chat.number, 1);
    EXPECT_EQ(DecodeMessage({"NEWUSER", "10.0.0.5", "7003", "u", "Ana", "B"}).letter, "B");
}

TEST(OnlineProtocol, WhatTheClientWritesReadsBack) {
    const QStringList lines = {"CHAT MESSAGE", "0000", "abcdefghijklmnopqrstuv", QString::fromUtf8("¿Cómo estás? ñ")};
    const QByteArray request = WriteRequest("10.1.2.3", 7003, lines);
    // The length counts Latin-1 bytes with their line ends: 14 + 6 + 24 + 16 = 60. In UTF-8 the
    // four accented or inverted characters would take two bytes each and make it 64.
    EXPECT_TRUE(request.startsWith("GET / HTTP/1.0\r\nHost: 10.1.2.3:7003\r\nContent-Length: 60\r\n\r\n"));
    TOnlineRequestReader reader;
    ASSERT_EQ(Read(request, reader), Status::Ready);
    EXPECT_EQ(reader.Method(), "GET");
    EXPECT_EQ(reader.Uri(), "/");
    EXPECT_EQ(SplitBodyLines(reader.Body()), lines);
}

TEST(OnlineProtocol, RepliesAreReadUpToTheirCap) {
    // A given length cuts the body, so 3 leaves "YES" without its line end; without one,
    // everything after the blank line counts. The status code is not judged, and a bare 504 line
    // reads as a good reply with an empty body.
    const struct {
        QByteArray reply;
        qsizetype cap;
        bool ok;
        QByteArray body;
    } cases[] = {
        {"HTTP/1.0 200\r\nContent-length: 5\r\n\r\nYES\r\n", 8192, true, "YES\r\n"},
        {"HTTP/1.0 200\r\nContent-length: 3\r\n\r\nYES\r\n", 8192, true, "YES"},
        {"HTTP/1.0 200\nX: y\n\nA;B\r\n", 8192, true, "A;B\r\n"},
        {"HTTP/1.0 504\r\n", 8192, true, ""},
        {"garbage", 8192, false, ""},
        {"HTTP/1.0 200\r\n\r\n" + QByteArray(100, 'x'), 64, false, ""},
    };
    for (const auto& c : cases) {
        TOnlineReplyReader reader(c.cap);
        reader.Feed(c.reply);
        QByteArray body;
        // In the last row 16 bytes of head and 100 of body exceed the cap of 64. Body must then
        // return false and leave the output empty instead of handing over a shortened text.
        EXPECT_EQ(reader.Body(body), c.ok);
        EXPECT_EQ(body, c.body);
    }
}

TEST(OnlineProtocol, DirectoryRecordsAreReadByPosition) {
    // The name ends at the first quote followed by a semicolon, and whatever comes after it is the
    // letter. A semicolon inside the name is therefore kept, as in Ana;"B, but a name containing
    // that pair is cut there and its rest lands in the letter. Host and port are enough for a
    // valid record.
    const struct {
        QString line;
        bool ok;
        QString host;
        int port;
        QString uuid, name, letter;
    } cases[] = {
        {"10.0.0.5;7002;\"abcdefghijklmnopqrstuv\";\"Ana\";O", true, "10.0.0.5", 7002, "abcdefghijklmnopqrstuv", "Ana",
         "O"},
        {"10.0.0.5;7003;\"short                 \";\"Luis Peña\";", true, "10.0.0.5", 7003, "short", "Luis Peña", ""},
        {"10.0.0.5;7002;\"abcdefghijklmnopqrstuv\";\"Ana\";X\";O", true, "10.0.0.5", 7002, "abcdefghijklmnopqrstuv",
         "Ana", "X\";O"},
        {"10.0.0.5;7002;\"abcdefghijklmnopqrstuv\";\"Ana;\"B\";D", true, "10.0.0.5", 7002, "abcdefghijklmnopqrstuv",
         "Ana;\"B", "D"},
        {"10.0.0.5;x;\"abcdefghijklmnopqrstuv\";\"Ana\";O", false, "", 0, "", "", ""},
        {"10.0.0.5", false, "", 0, "", "", ""},
        {"10.0.0.5;7002", true, "10.0.0.5", 7002, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TOnlineRecord r;
        ASSERT_EQ(ParseRecord(c.line, r), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(r.host, c.host);
        EXPECT_EQ(r.port, c.port);
        EXPECT_EQ(r.uuid, c.uuid);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.letter, c.letter);
    }
    const TOnlineRecord written{"192.168.1.20", 7004, "abcdefghijklmnopqrstuv", "Ana", "B"};
    TOnlineRecord back;
    // Writing and reading back must keep all five fields; the key here has 22 characters, the full
    // width of its place.
    ASSERT_TRUE(ParseRecord(WriteRecord(written), back));
    EXPECT_EQ(back.host, written.host);
    EXPECT_EQ(back.port, written.port);
    EXPECT_EQ(back.uuid, written.uuid);
    EXPECT_EQ(back.name, written.name);
    EXPECT_EQ(back.letter, written.letter);
}

TEST(OnlineProtocol, AddressesAndPortsAreCheckedNeverLookedUp) {
    // Four numbers up to 255 are required and nothing is trimmed, so a blank at either end fails,
    // as does a part with four digits. Names are refused, which spares a lookup.
    const struct {
        const char* host;
        bool ok;
    } hosts[] = {{"10.0.0.1", true},   {"255.255.255.255", true}, {"0.0.0.0", true},     {"evil.example", false},
                 {"256.0.0.1", false}, {"1.2.3", false},          {"1.2.3.4.5", false},  {"1..2.3", false},
                 {" 1.2.3.4", false},  {"1.2.3.4 ", false},       {"0001.2.3.4", false}, {"", false}};
    for (const auto& h : hosts) EXPECT_EQ(IsDottedIPv4(QString::fromLatin1(h.host)), h.ok) << h.host;
    EXPECT_FALSE(IsValidPort(0));
    EXPECT_TRUE(IsValidPort(1));
    EXPECT_TRUE(IsValidPort(65535));
    EXPECT_FALSE(IsValidPort(70000));
    int v = 0;
    EXPECT_TRUE(ReadOnlineInteger("-12", v));
    EXPECT_EQ(v, -12);
    // The value exceeds the 2147483647 that a 32-bit int can hold, and must be refused instead of
    // wrapping round.
    EXPECT_FALSE(ReadOnlineInteger("99999999999", v));
    EXPECT_FALSE(ReadOnlineInteger("1 2", v));
    // An empty text is an error and not zero, so a blank port or number line is told apart from a
    // 0.
    EXPECT_FALSE(ReadOnlineInteger("", v));
}
