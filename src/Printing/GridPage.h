#pragma once
// The pages of a character-grid document: text writes on a grid of character columns
// and rows, with their font attributes, and the horizontal and vertical lines.
#include <QtGlobal>
#include <initializer_list>
#include <string>
#include <vector>

namespace tarvelo {

enum TTipoFuente : quint8 { Negrita, Italica, Subrayado, Comprimido, DobleAncho };

// A set of font attributes in one byte: bit n holds member n.
class TFuente {
public:
    constexpr TFuente() = default;
    constexpr TFuente(std::initializer_list<TTipoFuente> members) {
        for (TTipoFuente m : members) bits_ |= quint8(1u << m);
    }
    static constexpr TFuente FromByte(quint8 bits) {
        TFuente f;
        f.bits_ = bits & 0x1F;
        return f;
    }
    constexpr quint8 Byte() const { return bits_; }
    constexpr bool Has(TTipoFuente m) const { return bits_ & (1u << m); }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr TFuente Without(TTipoFuente m) const { return FromByte(quint8(bits_ & ~(1u << m))); }
    constexpr TFuente With(TTipoFuente m) const { return FromByte(quint8(bits_ | (1u << m))); }
    constexpr bool operator==(const TFuente&) const = default;

private:
    quint8 bits_ = 0;
};

// One text write. The text is held in the program's single-byte page (Windows-1252),
// one byte per column; short texts live inside the write, so printing walks the page's
// writes without chasing pointers.
struct TEscritura {
    quint8 Col = 0;
    quint8 Row = 0;
    TFuente Font;
    std::string Text;
};

// A line on the grid. Horizontal: columns Col..ColTo on Row. Vertical: column Col,
// rows Row..RowTo. A non-zero Double draws it doubled.
struct TPrintLine {
    quint8 Col = 0;
    quint8 ColTo = 0;
    quint8 Row = 0;
    quint8 RowTo = 0;
    quint8 Double = 0;
};

struct TPrintPage {
    std::vector<TEscritura> Writes;  // by row, then column, then the order written
    std::vector<TPrintLine> VerticalLines;
    std::vector<TPrintLine> HorizontalLines;
    int MaxRow = 0;  // the highest row touched by a write or a line end
};

}  // namespace tarvelo
