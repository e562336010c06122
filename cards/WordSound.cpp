/*
 * Makes the MP3 of a word by joining the recordings of its syllables, and gives that sound its
 * file name. wordSound turns each recording into float samples and hands them all to encodeMp3,
 * where libsndfile writes through the memory callbacks into a MemoryFile. The name depends on the
 * word alone, not on the bank or the audio.
 */
#include "WordSound.h"

#include "CardLibraries.h"
#include "ReadingPace.h"
#include "SoundBank.h"

#include <QCryptographicHash>

#include <sndfile.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace voxlinga {
namespace {

// Samples of the PCM that Recording plays, as floats from -1 to 1.
void appendSamples(const Recording& recording, std::vector<float>& samples)
{
    const QByteArray& pcm = recording.pcm;
    // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
    // Other formats are read as 16-bit.
    if (recording.format.bitsPerSample == 8) {
        for (char byte : pcm)
            samples.push_back((float(static_cast<unsigned char>(byte)) - 128.0f) / 128.0f);
    } else {
        // Low byte first: the bytes 0x00 and 0x80 make -32768, which becomes -1. An odd byte at
        // the end is left out.
        for (qsizetype at = 0; at + 1 < pcm.size(); at += 2) {
            const auto low = static_cast<unsigned char>(pcm[at]);
            const auto high = static_cast<unsigned char>(pcm[at + 1]);
            samples.push_back(float(static_cast<std::int16_t>(low | (high << 8))) / 32768.0f);
        }
    }
}

// libsndfile writes through these into a byte array, so no file is made on the way.
struct MemoryFile {
    QByteArray bytes;
    // Shared by reads and writes, as in a real file. A seek may put it beyond the end of the
    // bytes.
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* data)
{
    return static_cast<MemoryFile*>(data)->bytes.size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    // With 100 bytes, an offset of -10 from SEEK_END gives 90. A result before the start becomes
    // 0.
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    // At or past the end nothing is available, and the returned 0 tells libsndfile so.
    const sf_count_t available = std::max<sf_count_t>(0, file->bytes.size() - file->position);
    const sf_count_t taken = std::min(count, available);
    std::memcpy(destination, file->bytes.constData() + file->position, std::size_t(taken));
    file->position += taken;
    return taken;
}

sf_count_t memoryWrite(const void* source, sf_count_t count, void* data)
{
    auto* file = static_cast<MemoryFile*>(data);
    const sf_count_t end = file->position + count;
    // Grows only for what reaches past the end: 20 bytes at position 90 of 100 make 110, while 10
    // bytes at position 0 overwrite and leave the length as it is.
    if (end > file->bytes.size())
        file->bytes.resize(qsizetype(end));
    std::memcpy(file->bytes.data() + file->position, source, std::size_t(count));
    file->position = end;
    return count;
}

sf_count_t memoryTell(void* data)
{
    return static_cast<MemoryFile*>(data)->position;
}

QByteArray encodeMp3(const std::vector<float>& samples, const AudioFormat& format)
{
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // The callbacks are given by position: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // Declared before the sound, so that it is destroyed after it: closing the sound still writes
    // here.
    MemoryFile file;
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(sndfileLibrary().open_virtual(&io, SFM_WRITE, &info, &file),
                                                      sndfileLibrary().close);
    if (!sound)
        throw std::runtime_error(std::string("Cannot make the word's MP3 sound: ") +
                                 sndfileLibrary().strerror(nullptr));
    // A frame is one sample for each channel, so 4410 stereo samples are 2205 frames.
    const auto frames = sf_count_t(samples.size()) / format.channels;
    if (sndfileLibrary().writef_float(sound.get(), samples.data(), frames) != frames)
        throw std::runtime_error(std::string("Cannot make the word's MP3 sound: ") +
                                 sndfileLibrary().strerror(sound.get()));
    // The encoder's last frames are written as it closes.
    if (sndfileLibrary().close(sound.release()) != 0)
        throw std::runtime_error("Cannot make the word's MP3 sound: the encoder did not finish");
    return file.bytes;
}

} // namespace

QByteArray wordSound(const StudyWord& word, const SoundBank& bank)
{
    std::vector<float> samples;
    AudioFormat format;
    for (const QString& syllable : word.syllables) {
        // A syllable the bank does not have gets the fallback recording, so the word still has a
        // sound.
        const Recording recording = readingPace::atPace(bank.find(syllable).value_or(bank.fallback()), Pace::Reading);
        // A sample rate of 0 marks the format as not yet set; the first syllable sets it. The
        // samples are joined without conversion, so the later ones must match it.
        if (format.sampleRate == 0)
            format = recording.format;
        else if (recording.format != format)
            throw std::runtime_error("Cannot make the sound of " + word.characters.toStdString() + ": " +
                                     recording.source.toStdString() +
                                     " is recorded in another format than the word's other syllables");
        appendSamples(recording, samples);
    }
    if (samples.empty())
        throw std::runtime_error("Cannot make the sound of " + word.characters.toStdString() + ": it has no syllables");
    return encodeMp3(samples, format);
}

QString wordSoundName(const StudyWord& word)
{
    // The same key by which studyWords tells words apart. Words that sound alike share the
    // readable part of the name and differ in the digest, 20 hex digits or 80 bits, which is taken
    // before the syllables are put in lower case.
    const QByteArray key = (word.characters + QLatin1Char('\t') + word.syllables.join(QLatin1Char(' '))).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("voxlinga-%1-%2.mp3")
        .arg(word.syllables.join(QLatin1Char('-')).toLower(), QString::fromLatin1(digest));
}

} // namespace voxlinga
