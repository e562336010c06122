#pragma once

#include "SndFileLibrary.h"

#include <sqlite3.h>
#include <zip.h>

namespace voxlinga {

// The libraries that write study cards, opened at their first use rather than at every start of
// the window: together they bring a dozen others (the audio codecs, bzip2, libcrypto) that
// start-up has no use for. Each member is the library's function of that name after its
// prefix. The first use of a library that cannot be opened throws std::runtime_error naming it.

struct Sqlite {
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_close) close = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_free) free = nullptr;
    decltype(&::sqlite3_open) open = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_serialize) serialize = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
};
const Sqlite& sqliteLibrary();

struct Zip {
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init) error_init = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_set_file_compression) set_file_compression = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_source_close) source_close = nullptr;
    decltype(&::zip_source_error) source_error = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_source_keep) source_keep = nullptr;
    decltype(&::zip_source_open) source_open = nullptr;
    decltype(&::zip_source_read) source_read = nullptr;
    decltype(&::zip_source_stat) source_stat = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
};
const Zip& zipLibrary();

// The sound bank's own copy (sound/SndFileLibrary.h).
const SndFileLibrary& sndfileLibrary();

} // namespace voxlinga
