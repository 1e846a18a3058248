// The strokes of a line control: single and double lines across its middle and a box's
// two frames inset by half a cell.
#include <gtest/gtest.h>

#include "Vouchers/Designer/LineStrokes.h"

using namespace tarvelo;

// Compares the strokes computed for a cell of 10 by 15 pixels with a table, in their exact order.
// A single line runs through the middle, at 17 / 2 = 8, and a double one 2 pixels to either side,
// at 6 and 10. A box is inset by half a cell rounded down, 5 and 7; doubled, its frames lie 2
// pixels outside and inside that. An unknown direction gives no strokes.
TEST(LineStrokes, SingleAndDoubleLinesAndBoxes) {
    struct Case {
        const char* name;
        QString sentido;
        int w, h;
        bool doble;
        std::vector<QLine> strokes;
    };
    const std::vector<Case> cases = {
        {"horizontal", "Horizontal", 102, 17, false, {{0, 8, 102, 8}}},
        {"double horizontal", "Horizontal", 102, 17, true, {{0, 6, 102, 6}, {0, 10, 102, 10}}},
        {"vertical", "Vertical", 12, 152, false, {{6, 0, 6, 152}}},
        {"double vertical", "Vertical", 12, 152, true, {{4, 0, 4, 152}, {8, 0, 8, 152}}},
        {"box", "Cuadro", 52, 77, false, {{5, 7, 47, 7}, {47, 7, 47, 70}, {47, 70, 5, 70}, {5, 70, 5, 7}}},
        {"double box",
         "Cuadro",
         52,
         77,
         true,
         {{3, 5, 49, 5},
          {49, 5, 49, 72},
          {49, 72, 3, 72},
          {3, 72, 3, 5},
          {7, 9, 45, 9},
          {45, 9, 45, 68},
          {45, 68, 7, 68},
          {7, 68, 7, 9}}},
        {"unknown", "Diagonal", 50, 50, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TLineStrokes::Of(c.sentido, c.w, c.h, c.doble, 10, 15), c.strokes);
    }
}
