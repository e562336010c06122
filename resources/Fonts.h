#pragma once

#include <QFont>

#include <thread>

namespace voxlinga {

// Reads the system's font configuration on a thread of its own while Qt connects to the
// display. Otherwise the window's first font reads it on the main thread, the longest step
// of start-up. Start it before the application and finish it before the first font is
// asked for: if both threads read it at once, fontconfig keeps one reading and throws the
// other away, so nothing is gained. It sets the locale from the environment first, as Qt's
// application does, so make it before any other thread starts.
class FontConfigurationLoad {
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Returns once the configuration is read.
    void finish();

private:
    std::thread reading;
};

// Makes "宋体" and the window font resolve to installed fonts. Both lead to the same
// CJK face, so start-up opens one font file, not one per family.
void installFontSubstitutions();

// "MS Sans Serif" at 11 pixels, or its installed stand-in: the font of the window and,
// as the application's font, of everything that sets none of its own.
QFont windowFont();

// "宋体" for Chinese text, or its installed stand-in.
QFont songFont(int pixelSize, bool bold = false);

} // namespace voxlinga
