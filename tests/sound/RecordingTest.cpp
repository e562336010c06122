#include "Recording.h"
#include "TestSounds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace voxlinga;
using voxlinga::test::wavFile;

namespace {

struct GoodFile {
    const char* name;
    QByteArray file;
    AudioFormat format;
    QByteArray pcm;
};

TEST(Recording, ReadsPlayableFiles)
{
    const QByteArray monoPcm("\x80\x81\x7f\x90", 4);
    const QByteArray stereoPcm("\x01\x00\xff\xff\x00\x10\x00\xf0", 8);
    // A LIST chunk of odd length (padded) before the samples, as some editors write it.
    QByteArray withList = wavFile({11025, 1, 8}, monoPcm);
    withList.insert(36, QByteArray("LIST\x03\x00\x00\x00"
                                   "abc\0",
                                   12));
    withList.replace(4, 4, QByteArray("\x34\x00\x00\x00", 4));
    // Wider samples come back as 16-bit: 0x7f00 / 0x8000 is 0.99219 in 24-bit and in float.
    const QByteArray as16("\x00\x7f\x00\xc0", 4);
    const QByteArray pcm24("\x00\x00\x7f\x00\x00\xc0", 6);
    QByteArray float32(8, '\0');
    qToLittleEndian(float(0x7f00) / 32768.0f, float32.data());
    qToLittleEndian(-0.5f, float32.data() + 4);
    const GoodFile cases[] = {
        {"bank format", wavFile({11025, 1, 8}, monoPcm), {11025, 1, 8}, monoPcm},
        {"24-bit", wavFile({48000, 1, 24}, pcm24), {48000, 1, 16}, as16},
        {"32-bit float", wavFile({44100, 1, 32}, float32, 3), {44100, 1, 16}, as16},
        {"stereo 16-bit", wavFile({22050, 2, 16}, stereoPcm), {22050, 2, 16}, stereoPcm},
        {"extra chunk", withList, {11025, 1, 8}, monoPcm},
    };
    for (const GoodFile& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording recording = Recording::fromWav(c.file, "X1.wav");
        EXPECT_EQ(recording.format, c.format);
        EXPECT_EQ(recording.pcm, c.pcm);
        EXPECT_EQ(recording.source, "X1.wav");
    }
}

struct BrokenFile {
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* message;
};

TEST(Recording, RejectsFilesThatCannotBePlayed)
{
    const BrokenFile cases[] = {
        {"empty", [](QByteArray& f) { f.clear(); },
         "X1.wav is not a playable sound file: it does not start with a RIFF/WAVE header."},
        {"not wave", [](QByteArray& f) { f.replace(8, 4, "AVI "); },
         "X1.wav is not a playable sound file: it does not start with a RIFF/WAVE header."},
        {"cut short", [](QByteArray& f) { f.chop(2); },
         "X1.wav is not a playable sound file: "
         "it is cut short (the header announces 48 bytes, the file holds 46)."},
        {"compressed", [](QByteArray& f) { f[20] = 2; },
         "X1.wav is not a playable sound file: it is not uncompressed PCM (format tag 2)."},
        {"six channels", [](QByteArray& f) { f[22] = 6; },
         "X1.wav is not a playable sound file: it has 6 channels; only mono and stereo are played."},
        {"12-bit", [](QByteArray& f) { f[34] = 12; },
         "X1.wav is not a playable sound file: it has 12 bits per sample; only 8, 16, 24 and 32 (or 32- and "
         "64-bit floating point) are read."},
        {"zero rate", [](QByteArray& f) { f.replace(24, 4, QByteArray(4, '\0')); },
         "X1.wav is not a playable sound file: its sample rate 0 Hz is out of range."},
        {"wrong byte rate", [](QByteArray& f) { f[28] = 0; },
         "X1.wav is not a playable sound file: "
         "its format chunk contradicts itself (block 1, 11008 bytes/s)."},
        {"data runs past end", [](QByteArray& f) { f[40] = 9; },
         "X1.wav is not a playable sound file: its \"data\" chunk runs past the end of the file."},
        {"no samples",
         [](QByteArray& f) {
             f.chop(4);
             f[40] = 0;
             f[4] = 36;
         },
         "X1.wav is not a playable sound file: it holds no samples."},
        {"no data chunk", [](QByteArray& f) { f.replace(36, 4, "junk"); },
         "X1.wav is not a playable sound file: it has no data chunk."},
        {"no format chunk", [](QByteArray& f) { f.replace(12, 4, "junk"); },
         "X1.wav is not a playable sound file: its samples come before their format."},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = wavFile({11025, 1, 8}, QByteArray("\x80\x81\x7f\x90", 4));
        c.damage(file);
        try {
            Recording::fromWav(file, "X1.wav");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
