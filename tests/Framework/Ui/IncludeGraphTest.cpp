// The units of the bound controls and the edit-frame binding include one another in
// one direction only: a unit (its header and its source) never reaches itself again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <set>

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

TEST(IncludeGraph, TheUiUnitsHaveNoCycle) {
    const QString folder = tarvelo::test::TestSourceDir() + QStringLiteral("/../src/Framework/Ui");
    const TGraph graph = UnitIncludes(folder, QStringLiteral("Framework/Ui/"));
    ASSERT_GT(graph.size(), 10u) << folder.toStdString();
    ASSERT_TRUE(graph.count(QStringLiteral("FrameBinding")));
    EXPECT_EQ(FindCycle(graph), QString()) << FindCycle(graph).toStdString();
}

TEST(IncludeGraph, ACycleIsFound) {
    const TGraph withCycle = {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"D", {"A"}}};
    EXPECT_EQ(FindCycle(withCycle), QStringLiteral("A -> B -> C -> A"));
    const TGraph without = {{"A", {"B", "C"}}, {"B", {"C"}}, {"C", {}}};
    EXPECT_EQ(FindCycle(without), QString());
}

}  // namespace
