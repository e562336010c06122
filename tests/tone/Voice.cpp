#include "Voice.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace voxlinga::test {

ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = program + " did not run: " + process.errorString();
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

VoiceFolder::VoiceFolder(int cents, QStringList format) : m_cents(cents), m_format(std::move(format)) {}

QString VoiceFolder::wav(const QString& name)
{
    const QString target = m_folder.filePath(name + ".wav");
    if (QFileInfo::exists(target))
        return target;
    const QString decoded = m_folder.filePath(name + ".decoded.wav");
    const ProgramRun decode =
        runProgram(VOXLINGA_OPUSDEC,
                   {"--quiet", "--rate", "48000", QStringLiteral(VOXLINGA_VOICE_DIR "/") + name + ".opus", decoded});
    EXPECT_EQ(decode.status, 0) << decode.err.toStdString();
    QStringList arguments{"-V1", decoded};
    arguments << m_format << target;
    if (m_cents != 0)
        arguments << "pitch" << QString::number(m_cents);
    const ProgramRun convert = runProgram(VOXLINGA_SOX, arguments);
    EXPECT_EQ(convert.status, 0) << convert.err.toStdString();
    return decode.status == 0 && convert.status == 0 ? target : QString();
}

QString VoiceFolder::joined(const QStringList& names)
{
    const QString target = m_folder.filePath(names.join('-') + ".wav");
    if (QFileInfo::exists(target))
        return target;
    QStringList arguments{"-V1"};
    for (const QString& name : names)
        arguments << wav(name);
    arguments << target;
    const ProgramRun join = runProgram(VOXLINGA_SOX, arguments);
    EXPECT_EQ(join.status, 0) << join.err.toStdString();
    return join.status == 0 ? target : QString();
}

} // namespace voxlinga::test
