/*
 * Checks two text helpers on fixed inputs: one puts the first letter in upper case and the rest in
 * lower case, accented letters included; the other splits a text at a separator outside double
 * quotes.
 */
#include <gtest/gtest.h>

#include "Framework/Core/TextHelpers.h"

using namespace tarvelo;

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
        // The list starts with an entry that must be gone afterwards, even for the empty text,
        // which gives no pieces.
        QStringList out = {"basura"};
        SepararTexto('_', c.text, out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}
