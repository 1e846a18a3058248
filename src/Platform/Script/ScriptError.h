#pragma once
// The one error a script compile or run ends with: a code, a short Spanish message
// naming the thing at fault, and the character position in the source (-1 unknown),
// counted as QString and the editor's text cursor count (UTF-16 units from 0).
#include <QByteArray>
#include <QString>
#include <exception>

namespace tarvelo {

enum class TScriptErrorCode : int {
    None = 0,
    // Text that does not read as a script.
    InvalidCharacter = 101,
    UnterminatedString = 102,
    UnterminatedComment = 103,
    InvalidNumber = 104,
    Expected = 105,
    NestingTooDeep = 106,
    NotSupported = 107,
    // Names, types and calls checked when compiling.
    DuplicateIdentifier = 201,
    UnknownType = 202,
    ArgumentCount = 203,
    VariableRequired = 204,
    CannotAssign = 205,
    MisplacedStatement = 206,
    ConstantRequired = 207,
    TypeMismatch = 208,  // also at run time, for values of host names
    DuplicateCaseLabel = 209,
    // Run time.
    UnknownIdentifier = 301,
    AssignmentRefused = 302,
    DivisionByZero = 303,
    IntegerOverflow = 304,
    InvalidFloat = 305,
    InvalidArgument = 306,
    ConversionError = 307,
    StringTooLong = 308,
    Raised = 309,  // raise Exception.Create(message): the script's own message
    // Runaway scripts: a script's except cannot catch these.
    StepLimit = 401,
    CallDepth = 402,
    // A failure inside the host's callbacks.
    HostFailure = 501,
};

class TScriptError : public std::exception {
public:
    TScriptError() = default;
    TScriptError(TScriptErrorCode code, const QString& message, int position);

    TScriptErrorCode Code() const { return code_; }
    int CodeNumber() const { return static_cast<int>(code_); }
    const QString& Message() const { return message_; }
    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }

    const char* what() const noexcept override { return what_.constData(); }

private:
    TScriptErrorCode code_ = TScriptErrorCode::None;
    QString message_;
    int position_ = -1;
    QByteArray what_;
};

[[noreturn]] void ThrowScriptError(TScriptErrorCode code, const QString& message, int position);

}  // namespace tarvelo
