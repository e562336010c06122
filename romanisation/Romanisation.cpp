#include "Romanisation.h"

#include "Jyutping.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voxlinga {

namespace romanisation_tables {
extern const char* const kYale;
extern const char* const kCantonesePinyin;
extern const char* const kGuangzhou;
extern const char* const kIpa;
} // namespace romanisation_tables

namespace {

struct SystemNames {
    const char* key;
    const char* displayName;  // the interface's source text
    const char* fileName;     // in romanisation/data/; none for Jyutping itself
    const char* const* table; // that file's text
};

// In the order of the enum.
const SystemNames kSystemNames[] = {
    {"jyutping", QT_TRANSLATE_NOOP("voxlinga::Romanisation", "粤拼"), nullptr, nullptr},
    {"yale", QT_TRANSLATE_NOOP("voxlinga::Romanisation", "耶鲁拼音"), "yale.tsv", &romanisation_tables::kYale},
    {"cantonese-pinyin", QT_TRANSLATE_NOOP("voxlinga::Romanisation", "教院式拼音"), "cantonese-pinyin.tsv",
     &romanisation_tables::kCantonesePinyin},
    {"guangzhou", QT_TRANSLATE_NOOP("voxlinga::Romanisation", "广州话拼音方案"), "guangzhou.tsv",
     &romanisation_tables::kGuangzhou},
    {"ipa", QT_TRANSLATE_NOOP("voxlinga::Romanisation", "国际音标"), "ipa.tsv", &romanisation_tables::kIpa},
};

const SystemNames& namesOf(Romanisation romanisation)
{
    return kSystemNames[static_cast<std::size_t>(romanisation)];
}

// One line of a system's table: how it writes a Jyutping initial, final or syllabic nasal,
// perhaps only next to certain others (the condition).
struct Spelling {
    std::string jyutping;
    QString written;
    QStringList condition; // initial: the Jyutping finals it comes before, by their beginning;
                           // final: the written initials it comes after
};

struct ToneSpelling {
    QString written;   // digits: the suffix; marks: the combining mark, or nothing
    QString lowLetter; // marks: the letter after the vowels (Yale's h), or nothing
};

struct SystemTable {
    const char* fileName = nullptr;
    bool marks = false; // tone marks on the vowel, as Yale; otherwise a suffix
    std::vector<Spelling> initials;
    std::vector<Spelling> finals;
    std::vector<Spelling> nasals;
    std::map<std::string, ToneSpelling> tones;
    std::map<std::string, ToneSpelling> checkedTones; // on a final that ends in p, t or k, where they differ
    std::vector<std::string> preferredFinals;
};

[[noreturn]] void tableFault(const char* fileName, const std::string& what)
{
    throw std::logic_error(std::string("romanisation/data/") + fileName + ": " + what);
}

QString combiningMark(const QString& name, const char* fileName)
{
    if (name == "macron")
        return QString(QChar(0x0304));
    if (name == "acute")
        return QString(QChar(0x0301));
    if (name == "grave")
        return QString(QChar(0x0300));
    if (name == "none")
        return QString();
    tableFault(fileName, "unknown tone mark \"" + name.toStdString() + "\"");
}

SystemTable parseTable(const char* fileName, const char* text)
{
    SystemTable table;
    table.fileName = fileName;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        const QString& kind = fields[0];
        if (kind == "style" && fields.size() == 2 && (fields[1] == "marks" || fields[1] == "digits")) {
            table.marks = fields[1] == "marks";
        } else if (kind == "prefer" && fields.size() == 2) {
            for (const QString& final : fields[1].split(u' '))
                table.preferredFinals.push_back(final.toStdString());
        } else if (kind == "tone" && (fields.size() == 3 || fields.size() == 4)) {
            ToneSpelling tone{fields[2], fields.size() == 4 ? fields[3] : QString()};
            if (table.marks)
                tone.written = combiningMark(fields[2], fileName);
            table.tones[fields[1].toStdString()] = tone;
        } else if (kind == "checked" && fields.size() == 3 && !table.marks) {
            table.checkedTones[fields[1].toStdString()] = {fields[2], QString()};
        } else if ((kind == "initial" || kind == "final" || kind == "nasal") &&
                   (fields.size() == 3 || fields.size() == 4)) {
            auto& list = kind == "initial" ? table.initials : kind == "final" ? table.finals : table.nasals;
            list.push_back(
                {fields[1].toStdString(), fields[2], fields.size() == 4 ? fields[3].split(u' ') : QStringList()});
        } else {
            tableFault(fileName, "the line \"" + line.toStdString() + "\" is not understood");
        }
    }
    return table;
}

// The spelling of a part: the first whose condition holds, or else the one without condition.
template <typename Holds>
const Spelling& spellingOf(const std::vector<Spelling>& list, const std::string& jyutping, const char* kind,
                           const char* fileName, Holds holds)
{
    const Spelling* plain = nullptr;
    for (const Spelling& spelling : list) {
        if (spelling.jyutping != jyutping)
            continue;
        if (spelling.condition.isEmpty()) {
            if (!plain)
                plain = &spelling;
        } else if (std::any_of(spelling.condition.begin(), spelling.condition.end(), holds)) {
            return spelling;
        }
    }
    if (!plain)
        tableFault(fileName, std::string("no spelling of the ") + kind + " " + jyutping);
    return *plain;
}

bool isChecked(const std::string& final)
{
    return !final.empty() && std::string_view("ptk").find(final.back()) != std::string_view::npos;
}

const ToneSpelling& toneOf(const SystemTable& table, const std::string& tone, const std::string& final)
{
    if (isChecked(final))
        if (const auto checked = table.checkedTones.find(tone); checked != table.checkedTones.end())
            return checked->second;
    const auto found = table.tones.find(tone);
    if (found == table.tones.end())
        tableFault(table.fileName, "no spelling of tone " + tone);
    return found->second;
}

bool isVowelLetter(QChar c)
{
    return QStringView(u"aeiou").contains(c);
}

QString writeSyllable(const SystemTable& table, const std::string& initial, const std::string& final,
                      const std::string& tone)
{
    const char* fileName = table.fileName;
    const QString writtenInitial =
        initial.empty() ? QString()
                        : spellingOf(table.initials, initial, "initial", fileName, [&](const QString& start) {
                              return final.rfind(start.toStdString(), 0) == 0;
                          }).written;
    const QString writtenFinal = spellingOf(table.finals, final, "final", fileName, [&](const QString& after) {
                                     return after == writtenInitial;
                                 }).written;
    const ToneSpelling& toneSpelling = toneOf(table, tone, final);
    if (!table.marks)
        return writtenInitial + QString(writtenFinal).remove(u'|') + toneSpelling.written;

    const qsizetype bar = writtenFinal.indexOf(u'|');
    QString vowels = writtenFinal.left(bar);
    const auto vowel = std::find_if(vowels.begin(), vowels.end(), isVowelLetter);
    if (bar < 0 || vowel == vowels.end())
        tableFault(fileName, "the final " + final + " needs its vowels and a | after them");
    vowels.insert(vowel - vowels.begin() + 1, toneSpelling.written);
    return (writtenInitial + vowels + toneSpelling.lowLetter + writtenFinal.mid(bar + 1))
        .normalized(QString::NormalizationForm_C);
}

QString writeNasal(const SystemTable& table, const std::string& nasal, const std::string& tone)
{
    QString written =
        spellingOf(table.nasals, nasal, "nasal", table.fileName, [](const QString&) { return false; }).written;
    const ToneSpelling& toneSpelling = toneOf(table, tone, std::string());
    if (!table.marks)
        return written + toneSpelling.written;
    // The mark sits on the nasal itself: m̀h, ńgh, hm̄.
    written.insert(written.startsWith(u'h') ? 2 : 1, toneSpelling.written);
    return (written + toneSpelling.lowLetter).normalized(QString::NormalizationForm_C);
}

// A syllable of up to 8 letters and digits as one number, any letter case alike, so that
// finding it costs no allocation; nothing for any other text.
std::optional<std::uint64_t> packedName(QStringView syllable)
{
    if (syllable.size() < 2 || syllable.size() > 8)
        return std::nullopt;
    std::uint64_t key = 0;
    for (const QChar c : syllable) {
        const char16_t u = c.unicode();
        std::uint64_t code = 0;
        if (u >= u'a' && u <= u'z')
            code = u - u'a' + 1;
        else if (u >= u'A' && u <= u'Z')
            code = u - u'A' + 1;
        else if (u >= u'0' && u <= u'9')
            code = 27 + (u - u'0');
        else
            return std::nullopt;
        key = key << 6 | code;
    }
    return key;
}

constexpr std::size_t kSystemCount = std::size(kRomanisations);

// Every syllable of the syllable table, written in every system, and the way back.
struct Inventory {
    std::vector<QString> jyutping;
    std::unordered_map<std::uint64_t, std::uint32_t> indexOfName;
    std::array<std::vector<QString>, kSystemCount> written;
    std::array<QHash<QString, std::uint32_t>, kSystemCount> back;
};

struct Parts {
    bool hasInitial;
    std::string final; // none for a syllabic nasal
};

Inventory makeInventory()
{
    const jyutping::Table& syllables = jyutping::table();
    std::array<std::optional<SystemTable>, kSystemCount> tables;
    for (std::size_t system = 0; system < kSystemCount; ++system)
        if (kSystemNames[system].table)
            tables[system] = parseTable(kSystemNames[system].fileName, *kSystemNames[system].table);

    Inventory inventory;
    std::vector<Parts> parts; // of each syllable
    const auto add = [&](const std::string& initial, const std::string& final, const std::string& nasal,
                         const std::string& tone) {
        const QString name = QString::fromStdString(initial + final + nasal + tone);
        const auto index = static_cast<std::uint32_t>(inventory.jyutping.size());
        if (!inventory.indexOfName.emplace(*packedName(name), index).second)
            throw std::logic_error("the syllable table spells " + name.toStdString() + " twice");
        inventory.jyutping.push_back(name);
        parts.push_back({!initial.empty(), final});
        for (std::size_t system = 0; system < kSystemCount; ++system) {
            const auto& table = tables[system];
            inventory.written[system].push_back(!table          ? name
                                                : nasal.empty() ? writeSyllable(*table, initial, final, tone)
                                                                : writeNasal(*table, nasal, tone));
        }
    };
    for (const std::string& tone : syllables.tones) {
        for (const std::string& final : syllables.finals) {
            add("", final, "", tone);
            for (const std::string& initial : syllables.initials)
                add(initial, final, "", tone);
        }
        for (const std::string& nasal : syllables.nasals)
            add("", "", nasal, tone);
    }

    // Where a system writes two syllables alike, the way back takes the one with a final the
    // system's table prefers, then the one with an initial (jyu before a bare yu), then the
    // first in the syllable table's order.
    for (std::size_t system = 0; system < kSystemCount; ++system) {
        static const std::vector<std::string> kNone;
        const auto& preferredFinals = tables[system] ? tables[system]->preferredFinals : kNone;
        const auto rank = [&](std::uint32_t index) {
            const bool preferred =
                std::find(preferredFinals.begin(), preferredFinals.end(), parts[index].final) != preferredFinals.end();
            return int(preferred) * 2 + int(parts[index].hasInitial);
        };
        auto& back = inventory.back[system];
        for (std::uint32_t index = 0; index < inventory.jyutping.size(); ++index) {
            const auto found = back.find(inventory.written[system][index]);
            if (found == back.end())
                back.insert(inventory.written[system][index], index);
            else if (rank(index) > rank(*found))
                *found = index;
        }
    }
    return inventory;
}

const Inventory& inventory()
{
    static const Inventory made = makeInventory();
    return made;
}

std::size_t indexOf(Romanisation romanisation)
{
    return static_cast<std::size_t>(romanisation);
}

// The syllable's place in the inventory, or nothing for no syllable.
std::optional<std::uint32_t> findSyllable(QStringView jyutpingSyllable)
{
    const Inventory& all = inventory();
    if (const auto name = packedName(jyutpingSyllable)) {
        const auto found = all.indexOfName.find(*name);
        if (found != all.indexOfName.end())
            return found->second;
    }
    return std::nullopt;
}

[[noreturn]] void notJyutping(QStringView text)
{
    throw std::invalid_argument("\"" + text.toString().toStdString() +
                                "\" is not a Jyutping syllable (letters of the syllable table and a tone digit 1-6)");
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Letters each followed by one tone digit, as syllables are written: "xyz1", "mp3", "ab1cd2".
bool looksLikeSyllables(QStringView run)
{
    bool afterLetter = false;
    for (const QChar c : run) {
        const bool digit = c >= u'1' && c <= u'6';
        if (digit && !afterLetter)
            return false;
        if (!digit && c.isDigit())
            return false;
        afterLetter = !digit;
    }
    return !afterLetter && !run.isEmpty();
}

// A run of letters and digits written in the system, or nothing when it is not all syllables.
std::optional<QString> romaniseRun(QStringView run, Romanisation romanisation)
{
    QString written;
    qsizetype start = 0;
    while (start < run.size()) {
        qsizetype end = start;
        while (end < run.size() && !isDigit(run[end]))
            ++end;
        if (end == run.size())
            return std::nullopt; // letters without a tone digit
        const QStringView syllable = run.mid(start, end + 1 - start);
        if (!findSyllable(syllable))
            return std::nullopt;
        written += romanise(syllable, romanisation);
        start = end + 1;
    }
    return written;
}

} // namespace

QString keyOf(Romanisation romanisation)
{
    return QString::fromLatin1(namesOf(romanisation).key);
}

std::optional<Romanisation> fromKey(QStringView key)
{
    for (const Romanisation romanisation : kRomanisations)
        if (key == QLatin1String(namesOf(romanisation).key))
            return romanisation;
    return std::nullopt;
}

QString keyList()
{
    QStringList keys;
    for (const Romanisation romanisation : kRomanisations)
        keys << keyOf(romanisation);
    return keys.join(u", ");
}

const char* displayNameSource(Romanisation romanisation)
{
    return namesOf(romanisation).displayName;
}

QString displayName(Romanisation romanisation)
{
    return QCoreApplication::translate(kRomanisationContext, displayNameSource(romanisation));
}

QString romanise(QStringView jyutpingSyllable, Romanisation romanisation)
{
    if (const auto index = findSyllable(jyutpingSyllable))
        return romanisation == Romanisation::Jyutping ? jyutpingSyllable.toString()
                                                      : inventory().written[indexOf(romanisation)][*index];
    notJyutping(jyutpingSyllable);
}

std::function<QString(const QString& jyutpingSyllable)> spellingFor(Romanisation romanisation)
{
    if (romanisation == Romanisation::Jyutping)
        return {};
    return [romanisation](const QString& syllable) {
        if (const auto index = findSyllable(syllable))
            return inventory().written[indexOf(romanisation)][*index];
        return syllable;
    };
}

QString romaniseText(QStringView text, Romanisation romanisation, QStringList* unknown)
{
    QString written;
    written.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiLetterOrDigit(text[i])) {
            written += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isAsciiLetterOrDigit(text[end]))
            ++end;
        const QStringView run = text.mid(i, end - i);
        const auto romanised = romaniseRun(run, romanisation);
        written += romanised ? *romanised : run.toString();
        if (!romanised && unknown && looksLikeSyllables(run))
            unknown->append(run.toString());
        i = end;
    }
    return written;
}

QString toJyutping(QStringView syllable, Romanisation romanisation)
{
    const Inventory& all = inventory();
    if (romanisation == Romanisation::Jyutping) {
        const auto index = findSyllable(syllable);
        if (!index)
            notJyutping(syllable);
        return all.jyutping[*index];
    }
    const auto& back = all.back[indexOf(romanisation)];
    auto found = back.constFind(syllable.toString());
    if (found == back.constEnd()) // another Unicode form, or capitals
        found = back.constFind(syllable.toString().normalized(QString::NormalizationForm_C).toLower());
    if (found == back.constEnd())
        throw std::invalid_argument("\"" + syllable.toString().toStdString() + "\" is not a syllable as the " +
                                    namesOf(romanisation).key + " romanisation writes it");
    return all.jyutping[*found];
}

} // namespace voxlinga
