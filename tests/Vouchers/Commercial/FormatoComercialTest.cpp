// The value formats of the commercial vouchers with the workstation's separators: amounts,
// prices, counts, document numbers, rates, dates, and the person flags and texts.
#include <gtest/gtest.h>

#include "Platform/Base/FormatSettings.h"
#include "Vouchers/Commercial/FormatoComercial.h"

using namespace tarvelo;

TEST(FormatoComercial, TheMasksWithTheRegionalSeparators) {
    // The separators are one shared setting, so the test keeps the current ones and puts them back
    // on its last line; otherwise later tests would format with the Argentine ones.
    const TFormatSettings before = TFormatSettings::Current();
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    struct Case {
        // One signature serves all the masks, so counts and document numbers also arrive as
        // double; the largest here, 1234567890123, is still exact in that type.
        QString (*format)(double);
        double value;
        const char* text;
    };
    // 0.005 rounds up to 0,01 while the count 2.4 drops to 2. The rate mask groups no thousands:
    // 1234,50 against 1.234,50 for an amount. A document number splits before its last eight
    // digits, each part zero-padded: 300012345 gives 0003 and 00012345.
    const std::vector<Case> cases = {
        {FormatoImporte, 1234567.891, "1.234.567,89"},
        {FormatoImporte, -1234.5, "-1.234,50"},
        {FormatoImporte, 0, "0,00"},
        {FormatoImporte, 0.005, "0,01"},
        {FormatoPrecio, 10.0 / 3, "3,3333"},
        {FormatoPrecio, 1234.5, "1.234,5000"},
        {FormatoCantidad, 12345, "12.345"},
        {FormatoCantidad, 2.4, "2"},
        {FormatoCoeficiente, 1234.5, "1234,50"},
        {FormatoCoeficiente, 0, "0,00"},
        {FormatoNumeroComprobante, 300012345, "0003-00012345"},
        {FormatoNumeroComprobante, 0, "0000-00000000"},
        {FormatoNumeroComprobante, 7.4, "0000-00000007"},
        {FormatoNumeroComprobante, 1234567890123, "12345-67890123"},  // a longer number keeps its digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.format(c.value), QString::fromUtf8(c.text));
    }
    // Reached even after a mismatch, because the loop uses EXPECT, which does not leave the test.
    TFormatSettings::SetCurrent(before);
}

TEST(FormatoComercial, DatesFlagsAndDeliveryTexts) {
    TFbValue fecha;
    fecha.type = TFbValue::Date;
    fecha.number = EncodeDate(2026, 3, 5);
    // Left without type or number: a null value must give an empty text, as a null pointer does,
    // not a date.
    const TFbValue nula;
    EXPECT_EQ(FormatoFecha(&fecha), "05/03/2026");
    EXPECT_EQ(FormatoFecha(&nula), "");
    EXPECT_EQ(FormatoFecha(nullptr), "");
    // Only the exact capital T counts as yes; "TT" guards against comparing just the first letter.
    for (const auto& [flag, text] : std::vector<std::pair<const char*, const char*>>{
             {"T", "SI"}, {"t", "NO"}, {"", "NO"}, {"F", "NO"}, {"TT", "NO"}})
        EXPECT_EQ(TextoSiNo(flag), text) << flag;
    for (const auto& [letter, text] : std::vector<std::pair<const char*, const char*>>{
             {"P", "*/- Transporte Propio"}, {"R", "-/* Retira el cliente"}, {"M", "*/* Mixto"}, {"p", ""}, {"", ""}})
        EXPECT_EQ(TextoEntrega(letter), text) << letter;
}
