#pragma once
// Splits a script into tokens: names, numbers, texts, symbols and reserved words.
#include <QString>
#include <cstdint>
#include <vector>

namespace tarvelo {

enum class TTokenKind : std::uint8_t {
    EndOfText,
    Identifier,
    IntegerLiteral,
    RealLiteral,
    StringLiteral,
    // Symbols.
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    LeftParen,
    RightParen,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Dot,
    DotDot,
    // Reserved words.
    And,
    Begin,
    Case,
    Const,
    Div,
    Do,
    Downto,
    Else,
    End,
    Except,
    Finally,
    For,
    Function,
    If,
    Mod,
    Not,
    Of,
    Or,
    Procedure,
    Raise,
    Repeat,
    String,
    Then,
    To,
    Try,
    Until,
    Var,
    While,
    With,
    Xor,
};

struct TToken {
    TTokenKind kind = TTokenKind::EndOfText;
    int position = 0;
    int length = 0;
    QString text;  // identifiers as written; the value of text literals
    std::int64_t integer = 0;
    double real = 0;
    bool minMagnitude = false;  // 9223372036854775808: an Integer only after a minus sign
};

// Tokens up to the end of the text, or up to "end." (the end of a program): Pascal
// ignores what follows it.

// How a token is shown in "Se esperaba ..." messages: 'then', ';', identificador...
QString TokenKindText(TTokenKind kind);

class TScriptLexer {
public:
    // Throws TScriptError at the first character that cannot start or end a token.
    static std::vector<TToken> Tokenize(const QString& source);
};

}  // namespace tarvelo
