// The layers of the source tree: a file includes headers of its own layer or of a lower one,
// never of a higher one; the folders include one another in one direction only; and the units
// of the bound controls and the edit-frame binding never reach themselves again.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "support/QtPrinters.h"
#include "support/TestFiles.h"

namespace {

using TGraph = std::map<QString, std::set<QString>>;

// Unit -> the units of the same folder its header or source includes.
TGraph UnitIncludes(const QString& folder, const QString& prefix) {
    TGraph graph;
    static const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\\.h\""),
                                            QRegularExpression::MultilineOption);
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files)) {
        const QString unit = file.section(QChar('.'), 0, 0);
        graph[unit];
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1);
            if (!path.startsWith(prefix)) continue;
            const QString other = path.mid(prefix.size());
            if (other != unit && !other.contains(QChar('/'))) graph[unit].insert(other);
        }
    }
    return graph;
}

// The first cycle found, as "A -> B -> A"; empty when there is none.
QString FindCycle(const TGraph& graph) {
    std::map<QString, int> state;  // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& unit) -> QString {
        state[unit] = 1;
        path << unit;
        auto found = graph.find(unit);
        if (found != graph.end()) {
            for (const QString& next : found->second) {
                if (state[next] == 1) return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
                if (state[next] == 0) {
                    const QString cycle = visit(next);
                    if (!cycle.isEmpty()) return cycle;
                }
            }
        }
        path.removeLast();
        state[unit] = 2;
        return QString();
    };
    for (const auto& [unit, edges] : graph)
        if (state[unit] == 0) {
            const QString cycle = visit(unit);
            if (!cycle.isEmpty()) return cycle;
        }
    return QString();
}

QString SourceTree() { return tarvelo::test::TestSourceDir() + QStringLiteral("/../src"); }

// The layers, lowest first. A folder of a layer includes its own layer and the ones below.
struct TLayer {
    const char* prefix;
    int rank;
};
const TLayer kLayers[] = {
    {"Platform/", 0}, {"Framework/", 1}, {"Payroll/Model/", 2}, {"Payroll/Calculation/", 3},
    {"Printing/", 4}, {"Vouchers/", 4},  {"Statutory/", 4},     {"Collaboration/", 4},
    {"Shell/", 5},
};

// Folders of one rank keep out of each other's headers, but for these (includer, included):
// the vouchers and the payroll ledger print through the character-grid and page-command
// printers.
const std::pair<const char*, const char*> kPeerIncludes[] = {
    {"Vouchers/", "Printing/"},
};

// The layer of a path under src/ (the longest prefix that matches); null when none does.
const TLayer* LayerOf(const QString& path) {
    const TLayer* found = nullptr;
    for (const TLayer& layer : kLayers)
        if (path.startsWith(QLatin1String(layer.prefix)) && (!found || qstrlen(layer.prefix) > qstrlen(found->prefix)))
            found = &layer;
    return found;
}

bool PeerAllowed(const TLayer& from, const TLayer& to) {
    if (&from == &to) return true;
    for (const auto& [includer, included] : kPeerIncludes)
        if (qstrcmp(from.prefix, includer) == 0 && qstrcmp(to.prefix, included) == 0) return true;
    return false;
}

// The includes of one file (its path under src/) that its layer may not make, one line each:
// "file:line: header (why)".
QStringList LayerViolations(const QString& file, const QString& text) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QStringList found;
    const TLayer* own = LayerOf(file);
    if (!own) return {file + QStringLiteral(": in no layer")};
    const QStringList lines = text.split(QChar('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = include.match(lines[i]);
        if (!match.hasMatch()) continue;
        const QString header = match.captured(1);
        const QString where = file + QChar(':') + QString::number(i + 1) + QStringLiteral(": ") + header;
        const TLayer* other = LayerOf(header);
        if (!other)
            found << where + QStringLiteral(" (in no layer)");
        else if (other->rank > own->rank)
            found << where + QStringLiteral(" (a higher layer)");
        else if (other->rank == own->rank && !PeerAllowed(*own, *other))
            found << where + QStringLiteral(" (a folder of the same layer)");
    }
    return found;
}

// Every header and source under src/, by its path there.
std::map<QString, QString> SourceFiles() {
    std::map<QString, QString> files;
    const QDir root(SourceTree());
    QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) files[root.relativeFilePath(path)] = QString::fromUtf8(f.readAll());
    }
    return files;
}

TEST(IncludeGraph, NoFileIncludesAHigherLayer) {
    const std::map<QString, QString> files = SourceFiles();
    ASSERT_GT(files.size(), 500u) << SourceTree().toStdString();
    QStringList violations;
    for (const auto& [file, text] : files) violations << LayerViolations(file, text);
    EXPECT_EQ(violations.join(QChar('\n')), QString());
}

TEST(IncludeGraph, TheLayersOfPaths) {
    const struct {
        const char* path;
        const char* prefix;  // null: in no layer
    } cases[] = {
        {"Platform/Base/Clock.h", "Platform/"},
        {"Framework/Core/Settings.h", "Framework/"},
        {"Payroll/Model/Empleado.h", "Payroll/Model/"},
        {"Payroll/Calculation/Liquidacion.h", "Payroll/Calculation/"},
        {"Vouchers/Designer/DesignerGrid.h", "Vouchers/"},
        {"Shell/Main/main.cpp", "Shell/"},
        {"Payroll/Other.h", nullptr},
        {"PlatformX/A.h", nullptr},
        {"support/TestFiles.h", nullptr},
    };
    for (const auto& c : cases) {
        const TLayer* layer = LayerOf(QLatin1String(c.path));
        EXPECT_EQ(std::string(layer ? layer->prefix : ""), std::string(c.prefix ? c.prefix : "")) << c.path;
    }
}

TEST(IncludeGraph, AnUpwardIncludeIsNamedWithItsLine) {
    const QString text = QStringLiteral(
        "#include \"Framework/Core/Settings.h\"\n"
        "\n"
        "#include <QString>\n"
        "#include \"Platform/Base/Clock.h\"\n"
        "  #  include \"Payroll/Model/Empleado.h\"\n"
        "#include \"Framework/Data/Database.h\"\n"
        "// #include \"Shell/Backup.h\"\n");
    EXPECT_EQ(LayerViolations(QStringLiteral("Framework/Core/A.cpp"), text),
              QStringList{QStringLiteral("Framework/Core/A.cpp:5: Payroll/Model/Empleado.h (a higher layer)")});
    EXPECT_EQ(LayerViolations(QStringLiteral("Platform/Report/A.cpp"), text),
              (QStringList{QStringLiteral("Platform/Report/A.cpp:1: Framework/Core/Settings.h (a higher layer)"),
                           QStringLiteral("Platform/Report/A.cpp:5: Payroll/Model/Empleado.h (a higher layer)"),
                           QStringLiteral("Platform/Report/A.cpp:6: Framework/Data/Database.h (a higher layer)")}));
    EXPECT_EQ(LayerViolations(QStringLiteral("Shell/A.cpp"), text), QStringList());
    EXPECT_EQ(LayerViolations(QStringLiteral("Other/A.cpp"), text),
              QStringList{QStringLiteral("Other/A.cpp: in no layer")});
    EXPECT_EQ(LayerViolations(QStringLiteral("Shell/A.cpp"), QStringLiteral("#include \"support/X.h\"")),
              QStringList{QStringLiteral("Shell/A.cpp:1: support/X.h (in no layer)")});
}

TEST(IncludeGraph, FoldersOfOneLayerKeepApart) {
    const struct {
        const char* file;
        const char* header;
        bool allowed;
    } cases[] = {
        {"Vouchers/Comprobante.h", "Printing/GridPrinter.h", true},
        {"Vouchers/Designer/DesignerGrid.h", "Printing/GridPrinter.h", true},
        {"Printing/GridPrinter.h", "Vouchers/Comprobante.h", false},
        {"Statutory/F931/A.cpp", "Printing/PageCommandPrinter.h", false},
        {"Statutory/A.cpp", "Collaboration/Chat/B.h", false},
        {"Collaboration/A.cpp", "Vouchers/B.h", false},
        {"Statutory/F931/A.cpp", "Statutory/Lsd/B.h", true},
        {"Payroll/Calculation/A.cpp", "Payroll/Model/B.h", true},
        {"Payroll/Model/A.cpp", "Payroll/Calculation/B.h", false},
    };
    for (const auto& c : cases) {
        const QStringList found =
            LayerViolations(QLatin1String(c.file), QStringLiteral("#include \"%1\"").arg(QLatin1String(c.header)));
        EXPECT_EQ(found.isEmpty(), c.allowed)
            << c.file << " -> " << c.header << ": " << found.join(QChar(' ')).toStdString();
    }
}

// Folder -> the other folders whose headers its files include.
TGraph FolderIncludes(const std::map<QString, QString>& files) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)/[^/\"]+\""),
                                            QRegularExpression::MultilineOption);
    TGraph graph;
    for (const auto& [file, text] : files) {
        const QString folder = file.section(QChar('/'), 0, -2);
        graph[folder];
        for (auto it = include.globalMatch(text); it.hasNext();) {
            const QString other = it.next().captured(1);
            if (other != folder) graph[folder].insert(other);
        }
    }
    return graph;
}

TEST(IncludeGraph, TheFoldersHaveNoCycle) {
    const TGraph graph = FolderIncludes(SourceFiles());
    ASSERT_TRUE(graph.count(QStringLiteral("Framework/Ui")));
    ASSERT_TRUE(graph.count(QStringLiteral("Platform/Base")));
    EXPECT_EQ(FindCycle(graph), QString()) << FindCycle(graph).toStdString();
}

TEST(IncludeGraph, TheUiUnitsHaveNoCycle) {
    const QString folder = SourceTree() + QStringLiteral("/Framework/Ui");
    const TGraph graph = UnitIncludes(folder, QStringLiteral("Framework/Ui/"));
    ASSERT_GT(graph.size(), 10u) << folder.toStdString();
    ASSERT_TRUE(graph.count(QStringLiteral("FrameBinding")));
    EXPECT_EQ(FindCycle(graph), QString()) << FindCycle(graph).toStdString();
}

// Whether `to` is reached from `from`.
bool Reaches(const TGraph& graph, const QString& from, const QString& to) {
    std::set<QString> seen;
    std::function<bool(const QString&)> visit = [&](const QString& unit) {
        if (unit == to) return true;
        if (!seen.insert(unit).second) return false;
        const auto found = graph.find(unit);
        if (found == graph.end()) return false;
        for (const QString& next : found->second)
            if (visit(next)) return true;
        return false;
    };
    return visit(from);
}

// A run and its slips: the run's unit includes the slip's; the slip reaches the run's class
// through a declaration of its own header, never by including the run.
TEST(IncludeGraph, ASlipNeverReachesItsRun) {
    struct TCase {
        QString folder, run, slip;
    };
    const std::vector<TCase> cases = {{"Payroll/Calculation", "Liquidacion", "ReciboSueldo"},
                                      {"Statutory/F931", "LiquidacionF931", "ReciboSueldoF931"},
                                      {"Statutory/Lsd", "LiquidacionLsd", "ReciboSueldoLsd"},
                                      {"Statutory/Lsd", "ReciboSueldoLsd", "ReciboSueldoDetalleLsd"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.folder + QChar('/') + c.slip).toStdString());
        const TGraph graph = UnitIncludes(SourceTree() + QChar('/') + c.folder, c.folder + QChar('/'));
        ASSERT_TRUE(graph.count(c.run) && graph.count(c.slip));
        EXPECT_TRUE(Reaches(graph, c.run, c.slip));
        EXPECT_FALSE(Reaches(graph, c.slip, c.run));
    }
}

TEST(IncludeGraph, TheStatutoryUnitsHaveNoCycle) {
    for (const char* folder :
         {"Statutory", "Statutory/F931", "Statutory/Lsd", "Statutory/Payments", "Statutory/Registry"}) {
        SCOPED_TRACE(folder);
        const QString f = QString::fromLatin1(folder);
        const TGraph graph = UnitIncludes(SourceTree() + QChar('/') + f, f + QChar('/'));
        ASSERT_FALSE(graph.empty());
        EXPECT_EQ(FindCycle(graph), QString()) << FindCycle(graph).toStdString();
    }
}

// The print engines' folders and the vouchers' printer units: no two units include each
// other, directly or around a ring.
TEST(IncludeGraph, ThePrintUnitsHaveNoCycle) {
    const struct {
        const char* folder;
        const char* unit;  // one unit the folder must hold, so a moved folder is noticed
    } folders[] = {
        {"Printing", "GridPrinter"},   {"Platform/Print", "Printers"},      {"Platform/Report", "Report"},
        {"Platform/Pdf", "PdfWriter"}, {"Vouchers", "ImpresorasDelEquipo"},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        const QString folder = QLatin1String(f.folder);
        const TGraph graph = UnitIncludes(SourceTree() + QChar('/') + folder, folder + QChar('/'));
        ASSERT_TRUE(graph.count(QLatin1String(f.unit)));
        EXPECT_EQ(FindCycle(graph), QString());
    }
}

// Units are read from the folder's files: a header and a source of one name are one unit,
// and only includes of the folder itself count.
TEST(IncludeGraph, AUnitCycleIsReadFromTheFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const char* text) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("A.h", "#pragma once\n#include \"X/Y/C.h\"\n");
    write("A.cpp", "#include \"X/Y/A.h\"\n#include \"X/Y/B.h\"\n#include \"X/Z/B.h\"\n");
    write("B.h", "#include \"X/Y/Sub/A.h\"\n#include \"X/Y/B.h\"\n");
    write("B.cpp", "// #include \"X/Y/A.h\"\n");
    write("C.h", "#include <X/Y/A.h>\n");
    const TGraph graph = UnitIncludes(dir.path(), QStringLiteral("X/Y/"));
    EXPECT_EQ(graph, (TGraph{{"A", {"B", "C"}}, {"B", {}}, {"C", {}}}));
    EXPECT_EQ(FindCycle(graph), QString());

    write("B.cpp", "#include \"X/Y/B.h\"\n#include \"X/Y/A.h\"\n");
    EXPECT_EQ(FindCycle(UnitIncludes(dir.path(), QStringLiteral("X/Y/"))), QStringLiteral("A -> B -> A"));
}

TEST(IncludeGraph, ACycleIsFound) {
    const TGraph withCycle = {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"D", {"A"}}};
    EXPECT_EQ(FindCycle(withCycle), QStringLiteral("A -> B -> C -> A"));
    const TGraph without = {{"A", {"B", "C"}}, {"B", {"C"}}, {"C", {}}};
    EXPECT_EQ(FindCycle(without), QString());
}

}  // namespace
