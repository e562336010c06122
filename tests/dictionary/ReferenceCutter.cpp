#include "ReferenceCutter.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace voxlinga::test {

std::vector<WordRow> readWordTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::vector<WordRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::size_t tab = line.find('\t');
        const std::size_t secondTab = line.find('\t', tab + 1);
        WordRow row{line.substr(0, tab), line.substr(tab + 1, secondTab - tab - 1), "0"};
        if (secondTab != std::string::npos)
            row.fq = line.substr(secondTab + 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::u32string codePoints(const std::string& utf8)
{
    const QList<uint> ucs4 = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    return {ucs4.begin(), ucs4.end()};
}

ReferenceCutter::ReferenceCutter(const std::vector<WordRow>& rows)
{
    double total = 0;
    const auto frequency = [](const WordRow& row) { return static_cast<double>(std::stoull(row.fq)); };
    for (const WordRow& row : rows)
        total += frequency(row) + 1;
    const double logTotal = std::log(total + 1);
    m_alone = -logTotal;
    m_words.reserve(rows.size()); // the map's keys are views into it: it must not move
    for (const WordRow& row : rows) {
        m_words.push_back(codePoints(row.cy));
        const float score = static_cast<float>(std::log(frequency(row) + 1) - logTotal);
        m_scores.emplace(m_words.back(), score); // a repeated word keeps its first row
        m_longest = std::max(m_longest, m_words.back().size());
    }
}

std::vector<std::pair<std::size_t, std::size_t>> ReferenceCutter::cut(std::u32string_view text) const
{
    const std::size_t length = text.size();
    // The graph: at each place, the words that start there (length, score), shortest first.
    std::vector<std::vector<std::pair<std::size_t, double>>> graph(length);
    for (std::size_t i = 0; i < length; ++i)
        for (std::size_t size = 2; size <= std::min(m_longest, length - i); ++size)
            if (const auto word = m_scores.find(text.substr(i, size));
                word != m_scores.end() && !partsAKeptPair(text, i, size))
                graph[i].emplace_back(size, word->second);

    std::vector<double> best(length + 1, 0);
    std::vector<std::size_t> step(length + 1, 1); // how far the best cut from a place goes first
    for (std::size_t i = length; i-- > 0;) {
        best[i] = m_alone + best[i + 1];
        for (const auto& [size, score] : graph[i]) {
            if (score + best[i + size] > best[i]) {
                best[i] = score + best[i + size];
                step[i] = size;
            }
        }
    }

    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t i = 0; i < length; i += step[i])
        if (step[i] > 1)
            words.emplace_back(i, step[i]);
    return words;
}

} // namespace voxlinga::test
