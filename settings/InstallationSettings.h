#pragma once

#include <QString>

namespace voxlinga {

// The values of one installation, read from "install.ini" beside the program:
// the dictionary password and the maker data that the windows show and link to.
struct InstallationSettings {
    QString dictionaryPassword;
    QString webSiteAddress;
    QString feedbackAddress;
    QString makerName;
    QString webSiteText;
    QString makerNotice;

    // Throws std::runtime_error when the file or one of its keys is missing.
    static InstallationSettings load(const QString& path);
    // "install.ini" in the folder of the running program.
    static QString pathBesideProgram();
};

} // namespace voxlinga
