// The print module (PrintModule.h): the only code of the program that uses Qt PrintSupport.
#include "PrintModule.h"

#include <QPrintDialog>
#include <QPrinter>

#include <type_traits>

extern "C" Q_DECL_EXPORT voxlinga::printModule::Outcome voxlingaPrint(QWidget* parent, const QString& title,
                                                                      const QString& documentName,
                                                                      voxlinga::printModule::PaintPages paint,
                                                                      void* context)
{
    static_assert(std::is_same_v<decltype(&voxlingaPrint), voxlinga::printModule::Print>,
                  "the function is the one the program looks up");
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return voxlinga::printModule::Cancelled;
    return paint(printer, context) ? voxlinga::printModule::Printed : voxlinga::printModule::Failed;
}
