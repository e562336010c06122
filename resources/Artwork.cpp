#include "Artwork.h"

#include <QImageReader>
#include <QPixmap>

namespace voxlinga {

QIcon artworkIcon(std::initializer_list<const char*> pictures)
{
    QIcon icon;
    for (const char* picture : pictures) {
        // Read by Qt's own PNG reader: an icon made from a file name asks every installed image
        // plugin whether it knows the format, which loads them all (and libjpeg) at start-up.
        QImageReader reader(QString::fromLatin1(picture), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace voxlinga
