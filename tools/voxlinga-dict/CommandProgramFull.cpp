// voxlinga-dict-full's side of CommandProgram.h: every command runs here.
#include "CommandProgram.h"

namespace voxlinga {

void runCommandInItsProgram(char**) {}

} // namespace voxlinga
