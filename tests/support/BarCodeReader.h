#pragma once
// Reads a Code 39 bar code back from a row of pixels: runs of dark and light pixels,
// each run narrow or wide by the midpoint of the shortest and longest, nine runs a
// symbol, between '*' and '*'. Its own table, so a wrong table in the engine shows.
#include <QImage>
#include <QString>
#include <map>
#include <vector>

namespace tarvelo::test {

inline QString ReadCode39(const QImage& image, int y, int fromX = 0, int toX = -1) {
    if (toX < 0) toX = image.width();
    std::vector<std::pair<bool, int>> runs;  // dark?, length
    for (int x = fromX; x < toX; ++x) {
        const bool dark = qGray(image.pixel(x, y)) < 128;
        if (!runs.empty() && runs.back().first == dark)
            ++runs.back().second;
        else
            runs.push_back({dark, 1});
    }
    while (!runs.empty() && !runs.front().first) runs.erase(runs.begin());
    while (!runs.empty() && !runs.back().first) runs.pop_back();
    if (runs.size() < 9) return QString();
    int shortest = 1 << 30, longest = 0;
    for (const auto& r : runs) shortest = std::min(shortest, r.second), longest = std::max(longest, r.second);
    const double mid = (shortest + longest) / 2.0;
    // the nine elements of each symbol, bar first: wide 'w', narrow 'n'
    static const std::map<QString, QChar> table = {
        {"nnnwwnwnn", '0'}, {"wnnwnnnnw", '1'}, {"nnwwnnnnw", '2'}, {"wnwwnnnnn", '3'}, {"nnnwwnnnw", '4'},
        {"wnnwwnnnn", '5'}, {"nnwwwnnnn", '6'}, {"nnnwnnwnw", '7'}, {"wnnwnnwnn", '8'}, {"nnwwnnwnn", '9'},
        {"wnnnnwnnw", 'A'}, {"nnwnnwnnw", 'B'}, {"wnwnnwnnn", 'C'}, {"nnnnwwnnw", 'D'}, {"wnnnwwnnn", 'E'},
        {"nnwnwwnnn", 'F'}, {"nnnnnwwnw", 'G'}, {"wnnnnwwnn", 'H'}, {"nnwnnwwnn", 'I'}, {"nnnnwwwnn", 'J'},
        {"wnnnnnnww", 'K'}, {"nnwnnnnww", 'L'}, {"wnwnnnnwn", 'M'}, {"nnnnwnnww", 'N'}, {"wnnnwnnwn", 'O'},
        {"nnwnwnnwn", 'P'}, {"nnnnnnwww", 'Q'}, {"wnnnnnwwn", 'R'}, {"nnwnnnwwn", 'S'}, {"nnnnwnwwn", 'T'},
        {"wwnnnnnnw", 'U'}, {"nwwnnnnnw", 'V'}, {"wwwnnnnnn", 'W'}, {"nwnnwnnnw", 'X'}, {"wwnnwnnnn", 'Y'},
        {"nwwnwnnnn", 'Z'}, {"nwnnnnwnw", '-'}, {"wwnnnnwnn", '.'}, {"nwwnnnwnn", ' '}, {"nwnnwnwnn", '*'},
        {"nwnwnwnnn", '$'}, {"nwnwnnnwn", '/'}, {"nwnnnwnwn", '+'}, {"nnnwnwnwn", '%'},
    };
    QString text;
    size_t i = 0;
    while (i + 9 <= runs.size()) {
        QString widths;
        for (size_t k = i; k < i + 9; ++k) widths += runs[k].second > mid ? u'w' : u'n';
        const auto found = table.find(widths);
        if (found == table.end()) return QStringLiteral("?");
        text += found->second;
        i += 10;  // nine elements and the gap between symbols
    }
    if (text.size() < 2 || !text.startsWith(u'*') || !text.endsWith(u'*')) return QStringLiteral("?") + text;
    return text.mid(1, text.size() - 2);
}

}  // namespace tarvelo::test
