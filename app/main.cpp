#include "Unit1.h"
#include "VoxlingaApplication.h"

int main(int argc, char** argv)
{
    voxlinga::VoxlingaApplication application(argc, argv);
    voxlinga::TForm1 form1;
    if (form1.startupFailed())
        return 1;
    form1.show();
    return application.exec();
}
