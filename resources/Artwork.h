#pragma once

#include <QIcon>

#include <initializer_list>

namespace voxlinga {

// An icon made of the program's own pictures (":/icons/…", ":/toolbar/…"), each a PNG.
QIcon artworkIcon(std::initializer_list<const char*> pictures);

} // namespace voxlinga
