/*
 * Cuts a script's text into a list of tokens in one pass from left to right. Each turn of Tokenize
 * skips blanks and comments, picks a branch from the next character and leaves the index just past
 * the token. Literals are converted on the spot, so a token carries its value as well as its place
 * in the source. The first malformed piece throws, so no partial list comes back. One table of
 * reserved words serves both to recognise them and to name their kinds.
 */
#include "Platform/Script/ScriptLexer.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Platform/Script/ScriptError.h"

namespace tarvelo {

namespace {

struct TReserved {
    const char* word;
    TTokenKind kind;
};

// Read in both directions: Tokenize goes from word to kind, TokenKindText from kind to word, so
// both follow a new row. A word not listed, such as integer, comes out as an Identifier.
const TReserved kReserved[] = {
    {"and", TTokenKind::And},
    {"begin", TTokenKind::Begin},
    {"case", TTokenKind::Case},
    {"const", TTokenKind::Const},
    {"div", TTokenKind::Div},
    {"do", TTokenKind::Do},
    {"downto", TTokenKind::Downto},
    {"else", TTokenKind::Else},
    {"end", TTokenKind::End},
    {"for", TTokenKind::For},
    {"function", TTokenKind::Function},
    {"if", TTokenKind::If},
    {"mod", TTokenKind::Mod},
    {"not", TTokenKind::Not},
    {"of", TTokenKind::Of},
    {"or", TTokenKind::Or},
    {"procedure", TTokenKind::Procedure},
    {"repeat", TTokenKind::Repeat},
    {"string", TTokenKind::String},
    {"then", TTokenKind::Then},
    {"to", TTokenKind::To},
    {"until", TTokenKind::Until},
    {"var", TTokenKind::Var},
    {"while", TTokenKind::While},
    {"xor", TTokenKind::Xor},
    {"try", TTokenKind::Try},
    {"except", TTokenKind::Except},
    {"finally", TTokenKind::Finally},
    {"raise", TTokenKind::Raise},
    {"with", TTokenKind::With},
};

bool IsIdentStart(QChar c) { return c == QChar('_') || c.isLetter(); }
bool IsIdentPart(QChar c) { return c == QChar('_') || c.isLetterOrNumber(); }
// ASCII digits only, since the conversions below understand no others. Other Unicode digits still
// count as name parts, so one glued to a number is refused.
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool IsHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
// Expects a character that IsDigit or IsHexDigit has accepted. Setting bit 0x20 turns capitals
// into small letters: 'F' is 0x46, becomes 0x66, and 0x66 - 0x61 + 10 gives 15.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
}

// A character written by its code, #65 or #$41, starting at `i`; moves `i` past it.
// -1 (and `i` unmoved) when no code follows the '#'. Codes stop at 255: texts are Latin-1.
int CharacterCode(const QString& source, int& i) {
    const int n = source.size();
    const int start = i;
    int j = i + 1;
    const bool hex = j < n && source[j] == QChar('$');
    if (hex) ++j;
    const int digitsAt = j;
    std::int64_t code = 0;
    while (j < n && (hex ? IsHexDigit(source[j]) : IsDigit(source[j]))) {
        code = code * (hex ? 16 : 10) + HexValue(source[j]);
        // Checked after every digit, so the code never passes 255 * 16 + 15 = 4095 and cannot
        // overflow however many digits follow. For #$41 it goes 4, then 4 * 16 + 1 = 65.
        if (code > 255)
            ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Código de carácter fuera de rango"),
                             start);
        ++j;
    }
    if (j == digitsAt) {
        if (hex) ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), start);
        return -1;
    }
    if (j < n && IsIdentPart(source[j]))
        ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), start);
    i = j;
    return static_cast<int>(code);
}

}  // namespace

// Gives the Spanish wording of a kind: signs and literals from the switch, reserved words from the
// table, quoted as in 'begin'. A kind found in neither gives an empty string.
QString TokenKindText(TTokenKind kind) {
    switch (kind) {
        case TTokenKind::EndOfText: return QStringLiteral("fin del texto");
        case TTokenKind::Identifier: return QStringLiteral("un identificador");
        case TTokenKind::IntegerLiteral:
        case TTokenKind::RealLiteral: return QStringLiteral("un número");
        case TTokenKind::StringLiteral: return QStringLiteral("una cadena");
        case TTokenKind::Plus: return QStringLiteral("'+'");
        case TTokenKind::Minus: return QStringLiteral("'-'");
        case TTokenKind::Star: return QStringLiteral("'*'");
        case TTokenKind::Slash: return QStringLiteral("'/'");
        case TTokenKind::Equal: return QStringLiteral("'='");
        case TTokenKind::NotEqual: return QStringLiteral("'<>'");
        case TTokenKind::Less: return QStringLiteral("'<'");
        case TTokenKind::LessEqual: return QStringLiteral("'<='");
        case TTokenKind::Greater: return QStringLiteral("'>'");
        case TTokenKind::GreaterEqual: return QStringLiteral("'>='");
        case TTokenKind::LeftParen: return QStringLiteral("'('");
        case TTokenKind::RightParen: return QStringLiteral("')'");
        case TTokenKind::Comma: return QStringLiteral("','");
        case TTokenKind::Semicolon: return QStringLiteral("';'");
        case TTokenKind::Colon: return QStringLiteral("':'");
        case TTokenKind::Assign: return QStringLiteral("':='");
        case TTokenKind::Dot: return QStringLiteral("'.'");
        case TTokenKind::DotDot: return QStringLiteral("'..'");
        default: break;
    }
    for (const auto& r : kReserved)
        if (r.kind == kind) return QStringLiteral("'%1'").arg(QLatin1String(r.word));
    return QString();
}

// Works on one index, i, which every branch moves forward, so the loop must end. Errors carry the
// position where the token or its faulty part begins, not where reading stopped.
std::vector<TToken> TScriptLexer::Tokenize(const QString& source) {
    std::vector<TToken> tokens;
    const int n = source.size();
    int i = 0;
    // Past the end this gives a null character, which matches none of the characters compared
    // below, so looking ahead needs no bounds check of its own.
    auto at = [&](int k) { return k < n ? source[k] : QChar(); };
    while (true) {
        // Blanks and the three kinds of comment.
        while (i < n) {
            const QChar c = source[i];
            if (c.unicode() <= ' ' || c.isSpace()) {
                ++i;
            } else if (c == QChar('{')) {
                const int close = source.indexOf(QChar('}'), i + 1);
                if (close < 0)
                    ThrowScriptError(TScriptErrorCode::UnterminatedComment, QStringLiteral("Comentario sin terminar"),
                                     i);
                i = close + 1;
            } else if (c == QChar('(') && at(i + 1) == QChar('*')) {
                // The search starts after the star, so "(*)" opens a comment without closing it.
                const int close = source.indexOf(QLatin1String("*)"), i + 2);
                if (close < 0)
                    ThrowScriptError(TScriptErrorCode::UnterminatedComment, QStringLiteral("Comentario sin terminar"),
                                     i);
                i = close + 2;
            } else if (c == QChar('/') && at(i + 1) == QChar('/')) {
                while (i < n && source[i] != QChar('\n') && source[i] != QChar('\r')) ++i;
            } else {
                break;
            }
        }
        TToken t;
        t.position = i;
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = source[i];
        if (IsIdentStart(c)) {
            int j = i + 1;
            while (j < n && IsIdentPart(source[j])) ++j;
            t.text = source.mid(i, j - i);
            t.kind = TTokenKind::Identifier;
            // Case is ignored, so BEGIN and begin give the same kind, while the text keeps the
            // script's own spelling.
            for (const auto& r : kReserved) {
                if (t.text.compare(QLatin1String(r.word), Qt::CaseInsensitive) == 0) {
                    t.kind = r.kind;
                    break;
                }
            }
            i = j;
        } else if (IsDigit(c)) {
            int j = i;
            while (j < n && IsDigit(source[j])) ++j;
            bool real = false;
            // "1..5" is a range, so a point makes a real only when a digit follows it.
            if (at(j) == QChar('.') && IsDigit(at(j + 1))) {
                real = true;
                ++j;
                while (j < n && IsDigit(source[j])) ++j;
            }
            // An exponent makes the number real even without a point: 1e3 is the real 1000. Once
            // the e is seen digits must follow, so 2end is an error rather than 2 and end.
            if (at(j) == QChar('e') || at(j) == QChar('E')) {
                real = true;
                int k = j + 1;
                if (at(k) == QChar('+') || at(k) == QChar('-')) ++k;
                if (!IsDigit(at(k)))
                    ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), i);
                while (k < n && IsDigit(source[k])) ++k;
                j = k;
            }
            if (j < n && IsIdentPart(source[j]))
                ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), i);
            const std::string digits = source.mid(i, j - i).toStdString();
            const char* first = digits.data();
            const char* last = digits.data() + digits.size();
            // The digits hold no sign, as a minus is a token of its own. Up to 9223372036854775807
            // the value fits; one more makes from_chars report out of range, and the text is read
            // again below as a real.
            if (!real && std::from_chars(first, last, t.integer).ec == std::errc()) {
                t.kind = TTokenKind::IntegerLiteral;
            } else {
                // Whole numbers beyond 64 bits are reals, as in Pascal.
                double value = 0;
                const auto res = std::from_chars(first, last, value);
                if (res.ec != std::errc() || !std::isfinite(value))
                    ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número fuera de rango"), i);
                t.kind = TTokenKind::RealLiteral;
                t.real = value;
                // Marks exactly 9223372036854775808, that is 2^63, whose negative is the smallest
                // 64-bit integer though the number itself does not fit. The double cannot tell,
                // because 9223372036854775809 rounds to the same value, so the digits are read
                // once more as unsigned.
                std::uint64_t magnitude = 0;
                t.minMagnitude = !real && std::from_chars(first, last, magnitude).ec == std::errc() &&
                                 magnitude == (std::uint64_t{1} << 63);
            }
            i = j;
        } else if (c == QChar('$')) {
            // Hexadecimal integer: $FF.
            int j = i + 1;
            std::uint64_t value = 0;
            while (j < n && IsHexDigit(source[j])) {
                // Tested before the shift: a value up to 0x07FFFFFFFFFFFFFF can take four more
                // bits and stay within INT64_MAX. So $7FFFFFFFFFFFFFFF passes, while
                // $8000000000000000 fails at its last digit, and no hexadecimal literal turns out
                // negative.
                if (value > (std::uint64_t{INT64_MAX} >> 4))
                    ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número fuera de rango"), i);
                value = value << 4 | static_cast<std::uint64_t>(HexValue(source[j]));
                ++j;
            }
            if (j == i + 1 || (j < n && IsIdentPart(source[j])))
                ThrowScriptError(TScriptErrorCode::InvalidNumber, QStringLiteral("Número no válido"), i);
            t.kind = TTokenKind::IntegerLiteral;
            t.integer = static_cast<std::int64_t>(value);
            i = j;
        } else if (c == QChar('\'') || (c == QChar('#') && (IsDigit(at(i + 1)) || at(i + 1) == QChar('$')))) {
            // Quoted parts and character codes written side by side make one text: 'a'#13#10'b'.
            int j = i;
            QString value;
            while (j < n && (source[j] == QChar('\'') || source[j] == QChar('#'))) {
                if (source[j] == QChar('#')) {
                    const int code = CharacterCode(source, j);
                    // A '#' with no code after it ends the text here and is then met again as a
                    // token of its own, where it is refused. This cannot happen on the first turn,
                    // because the branch condition has already seen a digit or '$'.
                    if (code < 0) break;
                    value += QChar(static_cast<char16_t>(code));
                    continue;
                }
                const int open = j++;
                while (true) {
                    // A quoted part must close on its own line; a line break inside a text has to
                    // be written by its codes.
                    if (j >= n || source[j] == QChar('\n') || source[j] == QChar('\r'))
                        ThrowScriptError(TScriptErrorCode::UnterminatedString, QStringLiteral("Cadena sin terminar"),
                                         open);
                    if (source[j] == QChar('\'')) {
                        // Two quotes in a row stand for one and do not close the part: 'it''s'
                        // gives it's, and '''' gives a single quote.
                        if (at(j + 1) == QChar('\'')) {
                            value += QChar('\'');
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    value += source[j++];
                }
            }
            t.kind = TTokenKind::StringLiteral;
            t.text = value;
            i = j;
        } else {
            // Signs of two characters are tried before their one-character beginnings, so <= is
            // never split into < and =.
            const QChar d = at(i + 1);
            int len = 1;
            switch (c.unicode()) {
                case '+': t.kind = TTokenKind::Plus; break;
                case '-': t.kind = TTokenKind::Minus; break;
                case '*': t.kind = TTokenKind::Star; break;
                case '/': t.kind = TTokenKind::Slash; break;
                case '=': t.kind = TTokenKind::Equal; break;
                case '(': t.kind = TTokenKind::LeftParen; break;
                case ')': t.kind = TTokenKind::RightParen; break;
                case ',': t.kind = TTokenKind::Comma; break;
                case ';': t.kind = TTokenKind::Semicolon; break;
                case '<':
                    if (d == QChar('>')) {
                        t.kind = TTokenKind::NotEqual;
                        len = 2;
                    } else if (d == QChar('=')) {
                        t.kind = TTokenKind::LessEqual;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Less;
                    }
                    break;
                case '>':
                    if (d == QChar('=')) {
                        t.kind = TTokenKind::GreaterEqual;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Greater;
                    }
                    break;
                case ':':
                    if (d == QChar('=')) {
                        t.kind = TTokenKind::Assign;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Colon;
                    }
                    break;
                case '.':
                    if (d == QChar('.')) {
                        t.kind = TTokenKind::DotDot;
                        len = 2;
                    } else {
                        t.kind = TTokenKind::Dot;
                    }
                    break;
                default:
                    ThrowScriptError(TScriptErrorCode::InvalidCharacter,
                                     QStringLiteral("Carácter no válido: %1").arg(c), i);
            }
            i += len;
        }
        // Counts source characters, not those of the decoded text: 'a''b' has length 6 but a text
        // of 3.
        t.length = i - t.position;
        // Must be worked out before the push, while back() is still the token before this one.
        // Blanks and comments between the two do not matter, so "end ." closes the program too.
        const bool finalEnd = t.kind == TTokenKind::Dot && tokens.size() > 0 && tokens.back().kind == TTokenKind::End;
        tokens.push_back(std::move(t));
        // "end." closes the program: what follows it is not read at all.
        if (finalEnd) {
            TToken eot;
            eot.position = i;
            tokens.push_back(eot);
            return tokens;
        }
    }
}

}  // namespace tarvelo
