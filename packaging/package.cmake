# The Debian package, made by CPack from what `cmake --install` puts in place:
#   cmake --build build --target package     ->  build/voxlinga_<version>_<arch>.deb
# Include it after resources/install.cmake, which sets the maker data used here.
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME voxlinga)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VOXLINGA_MAKER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOXLINGA_MAKER} <${VOXLINGA_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VOXLINGA_WEB_SITE}")
# The linked libraries (Qt, libmdb) come from dpkg-shlibdeps; what is loaded at run time is
# named here: the PulseAudio client (opened at the first sound), libsndfile (opened at the first
# recording decoded or study card written), SoundTouch (opened when read-all first changes a
# syllable's length), SQLite and libzip (opened when study cards are first written), aubio (opened when a pitch is first tracked:
# the practice window, voxlinga-dict tone), OpenSSL's libcrypto (opened when tongue.mdb is
# read, for its rows' digest), Qt's platform plugins, the CJK font that stands in for the
# window's 宋体 and Qt's Chinese translation, for the buttons and menus that Qt draws.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpulse0, libaubio5, libssl3, libsqlite3-0, libzip4, libsndfile1, libsoundtouch1, qt6-qpa-plugins, fonts-noto-cjk, qt6-translations-l10n")
# A sound server to hear the syllables; the maker links open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "learn the Cantonese pronunciation of Chinese text
Voxlinga teaches the pronunciation of Cantonese. Paste Chinese text and
convert it: every character is shown with its Jyutping syllables, each
reading gets a button that speaks it, and the whole text can be read aloud,
each character as it is said in its word. The window is in Chinese.
.
The package also holds voxlinga-dict, a command-line tool that annotates any
text and builds, prints and checks the dictionary file. The dictionary is
derived from rime-cantonese and the Unicode Han Database.")

include(CPack)
