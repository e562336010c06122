#pragma once

#include <QApplication>

namespace voxlinga {

// The application object; its notify() is the one place where an exception that
// escapes a command is shown to the user, after which the program goes on.
class VoxlingaApplication : public QApplication {
public:
    VoxlingaApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void showUnexpectedError(const QString& message);
};

} // namespace voxlinga
