#pragma once
// A command-line tool's arguments are all its own: its application object is given the
// program's name alone, or Qt would take out of them the options it knows (-reverse,
// -style, -platform...), and the tool would act on what was left.
#include <QString>
#include <QStringList>

namespace tarvelo {

// The argc and argv an application object is given: the program's name alone. Qt keeps
// them for as long as the object lives, so they must live as long.
struct TApplicationArguments {
    explicit TApplicationArguments(char* program) : argv{program, nullptr} {}
    int argc = 1;
    char* argv[2];
};

// The tool's arguments after its name, as the system gives them.
inline QStringList ToolArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace tarvelo
