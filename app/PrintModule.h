#pragma once

class QPagedPaintDevice;
class QString;
class QWidget;

namespace voxlinga::printModule {

// Printing's dialog and printer live in a module of their own beside the program, opened at the
// first print: Qt PrintSupport, which they need, is then not mapped at every start. In a folder of
// its own, so that the package's installation does not run ldconfig for it as for a library.
constexpr const char* kFileName = "modules/voxlinga-print.so";
constexpr const char* kFunctionName = "voxlingaPrint";

enum Outcome : int { Cancelled, Printed, Failed };
// Paints the pages on the printer chosen; false when it could not.
using PaintPages = bool (*)(QPagedPaintDevice& printer, void* context);
// The module's one function: asks for a printer (the dialog under `title`, over `parent`), then
// has `paint` paint the document named `documentName` on it.
using Print = Outcome (*)(QWidget* parent, const QString& title, const QString& documentName, PaintPages paint,
                          void* context);

} // namespace voxlinga::printModule
