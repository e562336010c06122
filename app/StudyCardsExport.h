#pragma once

#include "Conversion.h"

#include <QString>

class QWidget;

namespace voxlinga {

class ReadingSession;

// The words of play list entries [first, end) of the session's conversion as Anki study cards
// (cards/AnkiPackage.h), the reading in the session's romanisation: asks where to save them,
// then saves, and tells the learner when there is nothing to save or the file cannot be written.
// The main window's menu and the reading view's tool bar share it.
void askExportStudyCards(QWidget* parent, const ReadingSession& session, IndexRange entries);

// The same without asking: saves to `path`, throwing std::runtime_error on failure. Returns false,
// saving nothing, when the entries hold no word.
bool exportStudyCards(const QString& path, const ReadingSession& session, IndexRange entries);

} // namespace voxlinga
