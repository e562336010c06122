#include "PulseOutput.h"

#include "PulseLibrary.h"

#include <QCoreApplication>

#include <QString>

#include <stdexcept>

namespace voxlinga {
namespace {

const PulseLibrary& pulse()
{
    const PulseLibrary& library = PulseLibrary::get();
    if (!library.problem.isEmpty())
        throw AudioError(QCoreApplication::translate(
                             "voxlinga::Sound", "无法播放声音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。")
                             .arg(library.problem)
                             .toStdString());
    return library;
}

[[noreturn]] void failMidPlay(int error)
{
    throw AudioError(QCoreApplication::translate("voxlinga::Sound",
                                                 "播放音节时声音服务器断开了（%1）。请确认 PulseAudio 或 PipeWire "
                                                 "正在运行；再播放音节时会重新连接。")
                         .arg(QString::fromUtf8(pulse().strerror(error)))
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
    const PulseLibrary& library = pulse();
    pa_sample_spec sampleSpec{};
    sampleSpec.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sampleSpec.rate = uint32_t(format.sampleRate);
    sampleSpec.channels = uint8_t(format.channels);

    // Only the target length is ours; the server picks the rest to suit it.
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = uint32_t(library.usecToBytes(pa_usec_t(m_latency.count()) * 1000, &sampleSpec));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);

    int error = 0;
    m_stream = library.simpleNew(nullptr, "Voxlinga", PA_STREAM_PLAYBACK, nullptr, "Syllable", &sampleSpec, nullptr,
                                 &buffer, &error);
    if (!m_stream)
        throw AudioError(
            QCoreApplication::translate(
                "voxlinga::Sound", "无法播放声音：声音服务器没有应答（%1）。请确认 PulseAudio 或 PipeWire 正在运行。")
                .arg(QString::fromUtf8(library.strerror(error)))
                .toStdString());
}

void PulseOutput::write(QByteArrayView pcm)
{
    if (!m_stream)
        throw std::logic_error("PulseOutput::write called without an open stream");
    int error = 0;
    if (pulse().simpleWrite(m_stream, pcm.data(), size_t(pcm.size()), &error) < 0)
        failMidPlay(error);
}

void PulseOutput::drain()
{
    if (!m_stream)
        return;
    int error = 0;
    if (pulse().simpleDrain(m_stream, &error) < 0)
        failMidPlay(error);
}

void PulseOutput::close()
{
    if (m_stream)
        pulse().simpleFree(m_stream);
    m_stream = nullptr;
}

} // namespace voxlinga
