#include "Help.h"

namespace voxlinga {
namespace {

struct CommandText {
    std::string_view name;
    std::string_view summary;
    std::string_view details;
};

// Printed as they stand: keep each line within 80 columns.
constexpr CommandText kCommandTexts[] = {
    {"build", "make a dictionary file from text tables",
     "Reads the SOURCE.tsv files in turn and writes their rows to OUT.mdb, in the\n"
     "order of the lines. A line of one character, a tab and one Jyutping syllable\n"
     "(letters and a tone digit 1-6) is a reading, stored in table yy; a\n"
     "character's first line is its main reading. A line whose first field has\n"
     "several characters is a word, stored in table cy: the word, a tab, one\n"
     "syllable per character separated by single spaces, and optionally a tab and\n"
     "its frequency (a whole number up to 18446744073709551615, 0 when left out).\n"
     "Empty lines are skipped. Table digest holds the SHA-256 of each table's rows.\n"
     "OUT.mdb is replaced whole, or left as it was when a line is wrong; the error\n"
     "names the file and the line. A word listed twice is a wrong line; the\n"
     "sources must hold at least one reading of a character, as the program needs.\n"
     "\n"
     "  --output OUT.mdb, -o OUT.mdb\n"
     "                   the file to write; every argument is then a source\n"
     "\n"
     "OUT.mdb is only ever a new file or an Access database: an existing file of\n"
     "another kind (a forgotten OUT.mdb leaves a source last), a name ending in\n"
     ".tsv, a file also named as a source or a source named twice is refused.\n"},
    {"dump", "print a dictionary file's rows as text",
     "Prints the rows of FILE.mdb in store order, as lines of the form that build\n"
     "reads: the characters of table yy, then the words of table cy with their\n"
     "frequency (none for a file without that table). A row without a syllable is\n"
     "printed with an empty second field.\n"},
    {"check", "read a dictionary file the way the program does",
     "Reads all of FILE.mdb as the program does at start-up and prints one line:\n"
     "its rows, characters, syllables and skipped rows (rows that carry no\n"
     "reading), its words and skipped word rows. A file that cannot be read gives\n"
     "one line on standard error saying why, and exit status 2: a damaged file,\n"
     "rows lost to damage in either table, rows that are not those the file's\n"
     "digest was made of, a syllable that is not Jyutping, or words that are not\n"
     "all whole.\n"},
    {"annotate", "show the readings of a text, as the window does",
     "Reads UTF-8 text from the FILEs one after the other, as cat does (standard\n"
     "input when there is none, or for -), and converts it as the window's\n"
     "conversion (F2) does. A FILE that cannot be read is named on standard error\n"
     "and the others are read all the same; the exit status is then 1. For every character found, in text order, "
     "prints the\n"
     "character and all its syllables in store order, separated by tabs.\n"
     "\n"
     "  --dict FILE.mdb  use FILE.mdb instead of the tongue.mdb beside the tool\n"
     "  --no-cache       read the dictionary file itself, not its compiled form\n"
     "                   in the user's cache folder\n"
     "  --user-readings FILE\n"
     "                   read the corrected readings of FILE (lines\n"
     "                   word<TAB>syllables) instead of the window's file,\n"
     "                   $XDG_DATA_HOME/Voxlinga/readings.tsv; they win over the\n"
     "                   dictionary's words, a corrected character wherever it\n"
     "                   stands alone. A bad line is named with its number on\n"
     "                   standard error and skipped\n"
     "  --annotated      print the annotated text instead, as the window shows it:\n"
     "                   each reading as the character and (syllable)\n"
     "  --read-all       print instead, for every character found, the character,\n"
     "                   a tab and the one syllable that read-all (F5) speaks for\n"
     "                   it: the reading of the word it belongs to, or its main\n"
     "                   reading when it stands alone\n"},
    {"export", "write a text as the reading view shows it, as HTML or PDF, or its words as Anki cards",
     "Reads UTF-8 text from standard input, converts it as the window does and\n"
     "writes it as the reading view shows it: every character of the text in\n"
     "place, each one found under the reading it takes in context, a word's\n"
     "characters on one line, the syllables in the colours of their tones.\n"
     "\n"
     "  --format html    one self-contained web page: <ruby> with <rt> readings\n"
     "                   and <rp> parentheses, the colours in its style sheet\n"
     "  --format pdf     a PDF document of A4 pages\n"
     "  --format anki    an Anki package (.apkg, needs -o): one note per word of the\n"
     "                   text, its characters on the front; on the back each one\n"
     "                   under its reading and the word's sound, its syllables\n"
     "                   as read-all says them\n"
     "  --romanisation SYSTEM\n"
     "                   write the syllables in SYSTEM: jyutping (the default),\n"
     "                   yale, cantonese-pinyin, guangzhou or ipa\n"
     "  --no-colours     the syllables in the text's own colour\n"
     "  --dict FILE.mdb  use FILE.mdb instead of the tongue.mdb beside the tool\n"
     "  --no-cache       read the dictionary file itself, not its compiled form\n"
     "                   in the user's cache folder\n"
     "  --user-readings FILE\n"
     "                   read the corrected readings of FILE, as annotate does\n"
     "  --output FILE, -o FILE\n"
     "                   write FILE, whole or not at all, instead of standard\n"
     "                   output\n"},
    // Their details are in their own help (ToneCommand.cpp, RomaniseCommand.cpp).
    {"tone", "judge the tone of recorded Cantonese syllables", ""},
    {"romanise", "write the Jyutping syllables of a text in another romanisation", ""},
};

const CommandText* find(std::string_view command)
{
    for (const auto& text : kCommandTexts)
        if (text.name == command)
            return &text;
    return nullptr;
}

} // namespace

std::string toolVersionText()
{
    return std::string("voxlinga-dict ") + VOXLINGA_VERSION + "\n";
}

std::string_view toolIntroduction()
{
    return "Keeps Voxlinga's pronunciation dictionary, the Access (Jet 4) database\n"
           "tongue.mdb with its readings of characters (table yy) and of words (table\n"
           "cy), without Microsoft Access.\n";
}

std::string_view commandSummary(std::string_view command)
{
    const CommandText* text = find(command);
    return text ? text->summary : std::string_view();
}

std::string_view commandDetails(std::string_view command)
{
    const CommandText* text = find(command);
    return text ? text->details : std::string_view();
}

std::string_view commonOptionsAndExitStatus()
{
    return "Options of every command:\n"
           "  --password P     the database password; by default DictionaryPassword\n"
           "                   of the install.ini beside the tool\n"
           "  --help, -h       print the command's help and exit\n"
           "\n"
           "Exit status: 0 done, or the reader of the output closed it early; 1 the\n"
           "output or OUT.mdb could not be written, or a text FILE could not be read;\n"
           "2 bad usage, a wrong source line or a dictionary that cannot be read.\n"
           "\n"
           "The manual: man voxlinga-dict\n";
}

} // namespace voxlinga
