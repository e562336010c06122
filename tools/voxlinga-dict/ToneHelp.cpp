// The tone command's usage and help: text only, so that voxlinga-dict can list and explain the
// command without linking what judges tones.
#include "ToneCommand.h"

namespace voxlinga {
namespace {

constexpr const char* kUsage = "voxlinga-dict tone [--reference REF.wav]... FILE.wav...";

} // namespace

std::string toneCommandUsage()
{
    return kUsage;
}

std::string toneCommandHelp()
{
    return std::string("usage: ") + kUsage +
           "\n\n"
           "Tracks the pitch of each FILE.wav, a recording of one Cantonese syllable,\n"
           "and prints one line for it: the file, a tab, the tone heard (1-6), a tab\n"
           "and the contour, the pitch on the voice's five-level tone scale at 10, 30,\n"
           "50, 70 and 90 % of the voiced part (one decimal each, spaces between).\n"
           "Any uncompressed PCM WAV: 8 or 16 bits, any sample rate, mono or stereo.\n"
           "\n"
           "  --reference REF.wav  a recording of the same voice whose name ends in its\n"
           "                       tone digit (si1.wav, SI3.WAV); its tone tells the\n"
           "                       voice's range. Best three: si1, si3 and si4. Without\n"
           "                       references the range is the one the files span.\n"
           "  --help, -h           print this help and exit\n"
           "\n"
           "Exit status: 0 every file judged; 2 bad usage, or a file that could not be\n"
           "read or holds no voice (a line on standard error names it; the other files\n"
           "are judged all the same).\n";
}

} // namespace voxlinga
