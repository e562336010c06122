#pragma once

namespace voxlinga {

// SoundTouch's C interface (libSoundTouchDll, in the same Debian package as libSoundTouch),
// opened when read-all first changes a syllable's length rather than at every start of the
// window. Debian ships no header for it, so its few functions used here are declared as its
// own header has them; each member is the function of that name after "soundtouch_".
struct SoundTouchLibrary {
    using Handle = void*;
    Handle (*createInstance)() = nullptr;
    void (*destroyInstance)(Handle) = nullptr;
    void (*setSampleRate)(Handle, unsigned int) = nullptr;
    void (*setChannels)(Handle, unsigned int) = nullptr;
    int (*setSetting)(Handle, int settingId, int value) = nullptr;
    void (*setTempo)(Handle, float) = nullptr;
    void (*putSamples)(Handle, const float* samples, unsigned int frames) = nullptr;
    void (*flush)(Handle) = nullptr;
    unsigned int (*receiveSamples)(Handle, float* samples, unsigned int frames) = nullptr;

    // Opened at the first call, then kept for the rest of the run. Throws SharedLibraryError
    // with the loader's reason while the library cannot be opened.
    static const SoundTouchLibrary& get();
};

} // namespace voxlinga
