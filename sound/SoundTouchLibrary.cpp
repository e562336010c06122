#include "SoundTouchLibrary.h"

#include "SharedLibrary.h"

namespace voxlinga {

const SoundTouchLibrary& SoundTouchLibrary::get()
{
    static const SoundTouchLibrary library = [] {
        const SharedLibrary opened({"libSoundTouchDll.so.1"});
        SoundTouchLibrary resolved;
        opened.resolve(resolved.createInstance, "soundtouch_createInstance");
        opened.resolve(resolved.destroyInstance, "soundtouch_destroyInstance");
        opened.resolve(resolved.setSampleRate, "soundtouch_setSampleRate");
        opened.resolve(resolved.setChannels, "soundtouch_setChannels");
        opened.resolve(resolved.setSetting, "soundtouch_setSetting");
        opened.resolve(resolved.setTempo, "soundtouch_setTempo");
        opened.resolve(resolved.putSamples, "soundtouch_putSamples");
        opened.resolve(resolved.flush, "soundtouch_flush");
        opened.resolve(resolved.receiveSamples, "soundtouch_receiveSamples");
        return resolved;
    }();
    return library;
}

} // namespace voxlinga
