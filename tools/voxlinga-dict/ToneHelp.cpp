// The tone command's usage and help: text only, so that voxlinga-dict can list and explain the
// command without linking what judges tones.
#include "ToneCommand.h"

namespace voxlinga {
namespace {

// Keeps the tone command's usage line in one constant, from which both functions below build their
// text, so the list of commands and the command's own help cannot disagree.
constexpr const char* kUsage = "voxlinga-dict tone [--reference REF.wav]... [--syllables N] FILE.wav...";

} // namespace

// The bare line, with no "usage: " in front and no newline behind: usage() in main.cpp puts " | "
// between the commands' lines, and toolHelp() indents each one and ends it itself.
std::string toneCommandUsage()
{
    return kUsage;
}

// run() in main.cpp answers "help tone" with this text before it calls toolHelpOrVersion(), which
// searches only kSubcommands and would reject tone as unknown. The exit statuses are spelled out
// here because commonOptionsAndExitStatus() is not appended, as it is for the commands in that
// table.
std::string toneCommandHelp()
{
    // The std::string has to come first, since two C strings cannot be joined with +. The literals
    // after kUsage merge into one at compile time, so each needs its own \n.
    return std::string("usage: ") + kUsage +
           "\n\n"
           "Tracks the pitch of each FILE.wav, a recording of a Cantonese syllable or a\n"
           "word said whole, finds its syllables and prints one line for it: the file, a\n"
           "tab, the tone heard in each syllable (1-6, or ? for a contour that is no\n"
           "Cantonese tone, said on standard error), a tab and each syllable's contour:\n"
           "the pitch on the voice's five-level tone scale at 10, 30, 50, 70 and 90 % of\n"
           "its voiced part (one decimal each, spaces between, \" / \" between syllables).\n"
           "Any uncompressed WAV: 8-, 16-, 24- or 32-bit PCM or floating point, any\n"
           "sample rate, mono or stereo.\n"
           "\n"
           "  --reference REF.wav  a recording of the same voice whose name ends in its\n"
           "                       tone digit (si1.wav, SI3.WAV); its tone tells the\n"
           "                       voice's range. Best three: si1, si3 and si4. Without\n"
           "                       references the range is estimated from the syllables\n"
           "                       of the files themselves, as standard error says; when\n"
           "                       they span too little to tell it (one level tone, say)\n"
           "                       nothing is judged and the exit status is 2.\n"
           "  --syllables N        find exactly N syllables (1 to 8) in each file, parting\n"
           "                       its voice at the deepest dips or joining it across the\n"
           "                       shortest breaks; without it as many as are heard.\n"
           "  --help, -h           print this help and exit\n"
           "\n"
           "Exit status: 0 every file judged; 2 bad usage, a voice range that cannot be\n"
           "told, or a file that could not be read or holds no voice (a line on standard\n"
           "error names it; the other files are judged all the same).\n";
}

} // namespace voxlinga
