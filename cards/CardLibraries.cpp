/*
 * Opens SQLite and libzip at run time and fills a table of function pointers for each, which the
 * card writers call through. Each accessor keeps its table in a local static, so the library is
 * loaded at the first call and later calls return the same table. Loading errors, those of
 * libsndfile included, become std::runtime_error with one wording.
 */
#include "CardLibraries.h"

#include "SharedLibrary.h"

#include <stdexcept>
#include <string>

namespace voxlinga {
namespace {

// For libzip the message begins "Cannot write study cards without libzip: " and ends with the
// loader's own reason.
std::string studyCardsNeed(const char* what, const SharedLibraryError& error)
{
    return std::string("Cannot write study cards without ") + what + ": " + error.what();
}

// Opens the library and lets resolveAll fill the table. Both steps are inside the try, so a
// SharedLibraryError from either is reported in the same way. The table is returned once
// resolveAll is through, so callers do not see one half filled.
template <typename Library>
Library load(const char* soname, const char* what, void (*resolveAll)(const SharedLibrary&, Library&))
{
    try {
        const SharedLibrary library({soname});
        Library loaded;
        resolveAll(library, loaded);
        return loaded;
    } catch (const SharedLibraryError& error) {
        throw std::runtime_error(studyCardsNeed(what, error));
    }
}

} // namespace

const Sqlite& sqliteLibrary()
{
    // C++ initialises this once even when several threads arrive together. If load throws, the
    // static stays unset and the next call tries again. A function added to the struct needs its
    // line here too, or its pointer stays null.
    static const Sqlite library =
        load<Sqlite>("libsqlite3.so.0", "SQLite", [](const SharedLibrary& opened, Sqlite& into) {
            opened.resolve(into.bind_int64, "sqlite3_bind_int64");
            opened.resolve(into.bind_text, "sqlite3_bind_text");
            opened.resolve(into.close, "sqlite3_close");
            opened.resolve(into.errmsg, "sqlite3_errmsg");
            opened.resolve(into.exec, "sqlite3_exec");
            opened.resolve(into.finalize, "sqlite3_finalize");
            opened.resolve(into.free, "sqlite3_free");
            opened.resolve(into.open, "sqlite3_open");
            opened.resolve(into.prepare_v2, "sqlite3_prepare_v2");
            opened.resolve(into.serialize, "sqlite3_serialize");
            opened.resolve(into.step, "sqlite3_step");
        });
    return library;
}

const Zip& zipLibrary()
{
    static const Zip library = load<Zip>("libzip.so.4", "libzip", [](const SharedLibrary& opened, Zip& into) {
        opened.resolve(into.close, "zip_close");
        opened.resolve(into.discard, "zip_discard");
        opened.resolve(into.error_fini, "zip_error_fini");
        opened.resolve(into.error_init, "zip_error_init");
        opened.resolve(into.error_strerror, "zip_error_strerror");
        opened.resolve(into.file_add, "zip_file_add");
        opened.resolve(into.open_from_source, "zip_open_from_source");
        opened.resolve(into.set_file_compression, "zip_set_file_compression");
        opened.resolve(into.source_buffer, "zip_source_buffer");
        opened.resolve(into.source_buffer_create, "zip_source_buffer_create");
        opened.resolve(into.source_close, "zip_source_close");
        opened.resolve(into.source_error, "zip_source_error");
        opened.resolve(into.source_free, "zip_source_free");
        opened.resolve(into.source_keep, "zip_source_keep");
        opened.resolve(into.source_open, "zip_source_open");
        opened.resolve(into.source_read, "zip_source_read");
        opened.resolve(into.source_stat, "zip_source_stat");
        opened.resolve(into.strerror, "zip_strerror");
    });
    return library;
}

// The table belongs to SndFileLibrary; this adds the study cards' wording to its error.
const SndFileLibrary& sndfileLibrary()
{
    try {
        return SndFileLibrary::get();
    } catch (const SharedLibraryError& error) {
        throw std::runtime_error(studyCardsNeed("libsndfile", error));
    }
}

} // namespace voxlinga
