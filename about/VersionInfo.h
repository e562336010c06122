#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace voxlinga {

// major, minor, patch, build
using VersionNumber = std::array<std::uint32_t, 4>;

// Reads the version note (owner "Voxlinga", type 1, four 32-bit numbers) from
// an ELF file, 32- or 64-bit, either byte order, through its section headers
// or, when those are gone, its PT_NOTE program headers. Returns nothing for a
// file that cannot be read, is not ELF, is cut short or carries no such note.
std::optional<VersionNumber> readVersionNote(const QString& fileName);

enum class BuildNumber { Include, Omit };
// "1.1 Build 57" with the build number, "1.1" without; the third number is never
// shown. Empty when the file has no version note.
QString versionString(const QString& fileName, BuildNumber buildNumber);

} // namespace voxlinga
