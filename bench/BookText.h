#pragma once

#include <QString>

#include <cstdio>
#include <string>

namespace voxlinga::bench {

// A book of real Chinese text: the Chinese manual pages (package manpages-zh), markup
// and all, cut to the requested number of characters; roughly three in ten have readings.
inline QString bookText(qsizetype characters = 1'000'000)
{
    std::string bytes;
    if (FILE* pipe = popen("zcat $(ls /usr/share/man/zh_CN/man*/*.gz | sort) 2>/dev/null", "r")) {
        char buffer[65536];
        std::size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            bytes.append(buffer, got);
        pclose(pipe);
    }
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (text.isEmpty())
        return text;
    while (text.size() < characters)
        text += text;
    return text.left(characters);
}

} // namespace voxlinga::bench
