#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace voxlinga {

// The ways of writing a Cantonese syllable that the learner may choose. How each one writes
// the syllables, and where its tables come from: romanisation/README.md.
enum class Romanisation { Jyutping, Yale, CantonesePinyin, Guangzhou, Ipa };

constexpr std::array<Romanisation, 5> kRomanisations = {Romanisation::Jyutping, Romanisation::Yale,
                                                        Romanisation::CantonesePinyin, Romanisation::Guangzhou,
                                                        Romanisation::Ipa};

// The name on the command line and in the settings, never translated and never changed:
// "jyutping", "yale", "cantonese-pinyin", "guangzhou", "ipa".
QString keyOf(Romanisation romanisation);
// The system a key names (exactly, in small letters), or nothing for any other text.
std::optional<Romanisation> fromKey(QStringView key);
// The keys in the order of kRomanisations, separated by ", ": for messages that list them.
QString keyList();

// The translation context of the systems' names.
inline constexpr char kRomanisationContext[] = "voxlinga::Romanisation";
// The name for a menu as the interface's source texts write it (Simplified Chinese, as
// QT_TRANSLATE_NOOP marks it in kRomanisationContext): "耶鲁拼音", "教院式拼音", ...
const char* displayNameSource(Romanisation romanisation);
// That name in the interface's language, through the translators installed.
QString displayName(Romanisation romanisation);

// One Jyutping syllable with its tone digit, in any letter case ("gwong2", "NG5"), written
// in the system; Jyutping gives the text back as it is. Yale comes with its tone marks and
// the h of the low tones (NFC), IPA without brackets, so that a word's syllables can share
// one pair. Throws std::invalid_argument naming the text when it is no syllable of the
// syllable table (dictionary/Jyutping.h).
QString romanise(QStringView jyutpingSyllable, Romanisation romanisation);

// How a view writes each syllable in the system: nothing (an empty function) for Jyutping, which
// is shown as the dictionary stores it, byte for byte; a syllable the table lacks is written as
// the dictionary has it.
std::function<QString(const QString& jyutpingSyllable)> spellingFor(Romanisation romanisation);

// The text with every Jyutping syllable in it written in the system and everything else as it
// is. A run of ASCII letters and digits that is one or more syllables, each ending in its
// tone digit ("zi6", "nei5hou2"), is written syllable by syllable; any other run ("mp3",
// "2024", "ngo") is left alone. Runs shaped like syllables, letters each followed by a tone
// digit 1-6, that are not syllables ("xyz1", "mp3") are added to `unknown` when it is given.
QString romaniseText(QStringView text, Romanisation romanisation, QStringList* unknown = nullptr);

// The way back: one syllable as the system writes it (in NFC or NFD, in any letter case)
// to its Jyutping, in small letters. Where the system
// writes two Jyutping syllables alike (Yale's "a" for both aa and a, Guangzhou's "gui" for
// both gui and gwi), the common one is given, as romanisation/README.md lists them.
// Throws std::invalid_argument naming the text when the system writes no syllable so.
QString toJyutping(QStringView syllable, Romanisation romanisation);

} // namespace voxlinga
