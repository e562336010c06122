#include "PulseOutput.h"

#include <QString>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <stdexcept>

namespace voxlinga {
namespace {

[[noreturn]] void failMidPlay(int error)
{
    throw AudioError(QStringLiteral("The sound server went away while a syllable was playing (%1). "
                                    "Check that PulseAudio or PipeWire is running; the next syllable "
                                    "you play tries again.")
                         .arg(QString::fromUtf8(pa_strerror(error)))
                         .toStdString());
}

} // namespace

PulseOutput::PulseOutput(std::chrono::milliseconds latency) : m_latency(latency) {}

PulseOutput::~PulseOutput()
{
    close();
}

void PulseOutput::open(const AudioFormat& format)
{
    close();
    pa_sample_spec sampleSpec{};
    sampleSpec.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleSpec.rate = uint32_t(format.sampleRate);
    sampleSpec.channels = uint8_t(format.channels);

    // Only the target length is ours; the server picks the rest to suit it.
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(m_latency.count()) * 1000, &sampleSpec));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);

    int error = 0;
    m_stream = pa_simple_new(nullptr, "Voxlinga", PA_STREAM_PLAYBACK, nullptr, "Syllable", &sampleSpec, nullptr,
                             &buffer, &error);
    if (!m_stream)
        throw AudioError(QStringLiteral("No sound can be played: the sound server did not answer (%1). "
                                        "Check that PulseAudio or PipeWire is running.")
                             .arg(QString::fromUtf8(pa_strerror(error)))
                             .toStdString());
}

void PulseOutput::write(QByteArrayView pcm)
{
    if (!m_stream)
        throw std::logic_error("PulseOutput::write called without an open stream");
    int error = 0;
    if (pa_simple_write(m_stream, pcm.data(), size_t(pcm.size()), &error) < 0)
        failMidPlay(error);
}

void PulseOutput::drain()
{
    if (!m_stream)
        return;
    int error = 0;
    if (pa_simple_drain(m_stream, &error) < 0)
        failMidPlay(error);
}

void PulseOutput::close()
{
    if (m_stream)
        pa_simple_free(m_stream);
    m_stream = nullptr;
}

} // namespace voxlinga
