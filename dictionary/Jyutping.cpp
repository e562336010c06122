#include "Jyutping.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace voxlinga::jyutping {

extern const char* const kTableText;

namespace {

Table parse(const std::string& text)
{
    Table table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string part;
        fields >> part;
        std::vector<std::string>* list = part == "initials" ? &table.initials
                                         : part == "finals" ? &table.finals
                                         : part == "nasals" ? &table.nasals
                                         : part == "tones"  ? &table.tones
                                                            : nullptr;
        if (!list)
            throw std::logic_error("jyutping.txt: unknown line \"" + line + "\"");
        for (std::string value; fields >> value;)
            list->push_back(value);
    }
    return table;
}

bool contains(const std::vector<std::string>& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const Table& table()
{
    static const Table parsed = parse(kTableText);
    return parsed;
}

bool isSyllable(std::string_view name)
{
    // Every syllable body of the table, once: each row of a dictionary is checked on loading.
    static const std::unordered_set<std::string> bodies = [] {
        const Table& t = table();
        std::unordered_set<std::string> all(t.nasals.begin(), t.nasals.end());
        all.insert(t.finals.begin(), t.finals.end());
        for (const std::string& initial : t.initials)
            for (const std::string& final : t.finals)
                all.insert(initial + final);
        return all;
    }();
    if (name.size() < 2 || name.size() > 8)
        return false;
    std::string lower(name);
    for (char& c : lower) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!contains(table().tones, std::string_view(lower).substr(lower.size() - 1)))
        return false;
    lower.pop_back();
    return bodies.count(lower) != 0;
}

} // namespace voxlinga::jyutping
