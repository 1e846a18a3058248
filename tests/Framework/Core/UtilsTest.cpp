/*
 * Checks helpers reached through one header: keyed text lists, text and rectangle functions,
 * workstation names, binary stream primitives and a bitmap resize. The tests share no state and
 * can run in any order. The main stream test first fixes the exact bytes written and then reads
 * the same buffer back, so its write and read calls have to stay in the same sequence.
 */
#include <QSysInfo>
#include <gtest/gtest.h>

#include <QBuffer>

#include "Framework/Core/Utils.h"

using namespace tarvelo;

TEST(UuidItems, AddFindAndClearOverTheCallersList) {
    QStringList lines;
    TQStringListRef ref(&lines);
    TUuidItems items(&ref, 1);
    // Add returns the item's index. A key already held gives its old index and the text passed
    // with it is dropped, so lines still has two entries.
    EXPECT_EQ(items.Add("U1", "Uno"), 0);
    EXPECT_EQ(items.Add("U2", "Dos"), 1);
    EXPECT_EQ(items.Add("U1", "Otro texto"), 0);  // the key is there: no new line
    EXPECT_EQ(lines, QStringList({"Uno", "Dos"}));
    EXPECT_EQ(items.IndexOfUuid("U2"), 1);
    EXPECT_EQ(items.IndexOfUuid("U2                    "), 1);  // blank-padded CHAR(22) key
    EXPECT_EQ(items.IndexOfUuid("U9"), -1);
    // An unknown key gives 1, the number handed to the constructor, where IndexOfUuid gives -1.
    EXPECT_EQ(items.IndexOfUuidOrDefault("U9"), 1);
    EXPECT_EQ(items.UuidOfText("Dos"), "U2");
    EXPECT_EQ(items.UuidOfText("dos"), "");
    EXPECT_EQ(items.TextAt(5), "");
    EXPECT_EQ(items.UuidAt(-1), "");
    items.Clear();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(items.Count(), 0);

    // With no list attached, adding and clearing still have to work.
    TUuidItems withoutList(nullptr, -1);
    EXPECT_EQ(withoutList.Add("K", "T"), 0);
    withoutList.Clear();
    EXPECT_EQ(withoutList.Count(), 0);
}

TEST(TextHelpers, CapitalizeFirst) {
    EXPECT_EQ(CapitalizeFirst(QStringLiteral("pérez GARCÍA")), QStringLiteral("Pérez garcía"));
    EXPECT_EQ(CapitalizeFirst(QStringLiteral("ñandú")), QStringLiteral("Ñandú"));
    EXPECT_EQ(CapitalizeFirst(""), "");
}

TEST(TextHelpers, SepararTextoSplitsStrictly) {
    const struct {
        const char* text;
        QStringList pieces;
    } cases[] = {
        {"SUELDO_IMPORTE", {"SUELDO", "IMPORTE"}},
        {"SUELDO_", {"SUELDO", ""}},
        {"_A", {"", "A"}},
        {"A__B", {"A", "", "B"}},
        {"", {}},
        {" a _ b ", {" a ", " b "}},
        {"\"x_y\"_z", {"x_y", "z"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"sin cierre_z", {"sin cierre_z"}},
        {"_", {"", ""}},
    };
    for (const auto& c : cases) {
        // Prefilled, so a split that merely appended to the list would fail here.
        QStringList out = {"basura"};
        SepararTexto('_', c.text, out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

TEST(TextHelpers, PointInRectIncludesEdges) {
    // A QRect built from two points includes both corners, so x runs from 10 to 30 and y from 20
    // to 40.
    const QRect r(QPoint(10, 20), QPoint(30, 40));
    EXPECT_TRUE(PointInRect({10, 20}, r));
    EXPECT_TRUE(PointInRect({30, 40}, r));
    EXPECT_FALSE(PointInRect({31, 40}, r));
    EXPECT_FALSE(PointInRect({10, 19}, r));
}

TEST(Workstation, IdentityIsReadable) {
    EXPECT_FALSE(LocalComputerName().isEmpty());
    EXPECT_EQ(LocalComputerName(), QSysInfo::machineHostName().trimmed());
    // The domain may be empty, unlike the other two names, so its form is checked but not its
    // presence.
    EXPECT_EQ(LocalDomainName(), LocalDomainName().trimmed());
    EXPECT_FALSE(LocalDomainName().endsWith(QChar('.')));
    EXPECT_FALSE(OsUserName().isEmpty());
    EXPECT_EQ(OsUserName(), OsUserName().trimmed());
}

TEST(StreamPrimitives, WriteAndReadBack) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    StreamWriteByte(buffer, 0xAB);
    StreamWriteBool(buffer, true);
    StreamWriteChar(buffer, QChar(0xF1));  // ñ
    StreamWriteInt32(buffer, -2);
    StreamWriteDouble(buffer, 1234.5);
    StreamWriteText(buffer, QStringLiteral("Peña"));
    StreamWriteText(buffer, QString());
    // Numbers go out low byte first: -2 is feffffff. A text is a four-byte length followed by one
    // byte per character, so Peña takes 04000000 and 5065f161, and an empty text is just a zero
    // length.
    EXPECT_EQ(buffer.data().toHex(),
              QByteArray("ab01f1feffffff00000000004a9340"
                         "040000005065f161"
                         "00000000"));
    buffer.seek(0);
    EXPECT_EQ(StreamReadByte(buffer), 0xAB);
    EXPECT_TRUE(StreamReadBool(buffer));
    EXPECT_EQ(StreamReadChar(buffer), QChar(0xF1));
    EXPECT_EQ(StreamReadInt32(buffer), -2);
    EXPECT_EQ(StreamReadDouble(buffer), 1234.5);
    EXPECT_EQ(StreamReadText(buffer), QStringLiteral("Peña"));
    EXPECT_EQ(StreamReadText(buffer), QString());
    // The buffer is used up here, so one more read has to throw instead of giving a zero.
    EXPECT_THROW(StreamReadByte(buffer), TStreamError);
}

TEST(StreamPrimitives, ShortOrLyingDataIsAnError) {
    const struct {
        QByteArray bytes;
        bool ok;
    } texts[] = {
        {QByteArray::fromHex("ffffffff"), true},          // negative length: empty text
        {QByteArray::fromHex("0500000041"), false},       // says 5, holds 1
        {QByteArray::fromHex("ffffff7f41"), false},       // absurd length
        {QByteArray::fromHex("0200"), false},             // the length itself is cut
    };
    for (const auto& t : texts) {
        QBuffer b;
        b.setData(t.bytes);
        b.open(QIODevice::ReadOnly);
        if (t.ok)
            EXPECT_EQ(StreamReadText(b), QString());
        else
            EXPECT_THROW(StreamReadText(b), TStreamError) << t.bytes.toHex().toStdString();
    }
}

TEST(Bitmaps, BilinearResizeInFixedPoint) {
    TRgbImage src(2, 2);
    const std::uint8_t colours[4][3] = {{0, 0, 0}, {200, 100, 50}, {100, 50, 250}, {255, 255, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int k = 0; k < 3; ++k) src.Pixel(x, y)[k] = colours[y * 2 + x][k];
    TRgbImage dst(4, 4);
    ResampleBitmap(src, dst);
    // steps are (2-1)*32768/4 = 8192: the first pixel is the source's upper-left exactly
    EXPECT_EQ(dst.Pixel(0, 0)[0], 0);
    EXPECT_EQ(dst.Pixel(0, 0)[1], 0);
    EXPECT_EQ(dst.Pixel(0, 0)[2], 0);
    // (1,0): fx = 8192: 3/4 of the left, 1/4 of the right, on every byte
    EXPECT_EQ(dst.Pixel(1, 0)[0], 200 / 4);
    EXPECT_EQ(dst.Pixel(1, 0)[1], 100 / 4);
    // 50 / 4 is 12 in whole numbers: the fraction is cut off, not rounded.
    EXPECT_EQ(dst.Pixel(1, 0)[2], 50 / 4);
    // last column samples at 3/4 of the way, never beyond the source
    EXPECT_EQ(dst.Pixel(3, 0)[0], (200 * 24576) / 32768);
    // (0,2): halfway down the left column
    EXPECT_EQ(dst.Pixel(0, 2)[2], 250 / 2);

    TRgbImage single(1, 1);
    single.Pixel(0, 0)[0] = 77;
    TRgbImage big(3, 2);
    // From a source one pixel wide the step is (1-1)*32768/3 = 0, so the target pixels all sample
    // the single source pixel.
    ResampleBitmap(single, big);
    EXPECT_EQ(big.Pixel(2, 1)[0], 77);
}
