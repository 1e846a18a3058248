/*
 * Pins down the byte layout that the stream helpers produce and how they fail on short input. One
 * test writes a run of values into a single buffer, compares the raw bytes and reads them back in
 * the same order. The other feeds hand-made bytes to the text reader.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "Framework/Core/StreamPrimitives.h"

using namespace tarvelo;

TEST(StreamPrimitives, WriteAndReadBack) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    StreamWriteByte(buffer, 0xAB);
    StreamWriteBool(buffer, true);
    StreamWriteChar(buffer, QChar(0xF1));  // ñ
    StreamWriteInt32(buffer, -2);
    StreamWriteDouble(buffer, 1234.5);
    // A text is a four-byte little-endian length followed by one byte per character, so this one
    // gives 04000000 and then 5065f161. A null text is just a zero length.
    StreamWriteText(buffer, QStringLiteral("Peña"));
    StreamWriteText(buffer, QString());
    EXPECT_EQ(buffer.data().toHex(), QByteArray("ab01f1feffffff00000000004a9340"
                                                "040000005065f161"
                                                "00000000"));
    // Writing left the buffer's position at its end, and reading uses that same position.
    buffer.seek(0);
    EXPECT_EQ(StreamReadByte(buffer), 0xAB);
    EXPECT_TRUE(StreamReadBool(buffer));
    EXPECT_EQ(StreamReadChar(buffer), QChar(0xF1));
    EXPECT_EQ(StreamReadInt32(buffer), -2);
    EXPECT_EQ(StreamReadDouble(buffer), 1234.5);
    EXPECT_EQ(StreamReadText(buffer), QStringLiteral("Peña"));
    EXPECT_EQ(StreamReadText(buffer), QString());
    EXPECT_THROW(StreamReadByte(buffer), TStreamError);
}

TEST(StreamPrimitives, ShortOrLyingDataIsAnError) {
    const struct {
        QByteArray bytes;
        bool ok;
    } texts[] = {
        {QByteArray::fromHex("ffffffff"), true},     // negative length: empty text
        {QByteArray::fromHex("0500000041"), false},  // says 5, holds 1
        {QByteArray::fromHex("ffffff7f41"), false},  // absurd length
        {QByteArray::fromHex("0200"), false},        // the length itself is cut
    };
    for (const auto& t : texts) {
        QBuffer b;
        // The bytes go in before open, because QBuffer ignores setData while it is open.
        b.setData(t.bytes);
        b.open(QIODevice::ReadOnly);
        if (t.ok)
            EXPECT_EQ(StreamReadText(b), QString());
        else
            EXPECT_THROW(StreamReadText(b), TStreamError) << t.bytes.toHex().toStdString();
    }
}
