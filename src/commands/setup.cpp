/*
 * A start-up hook that does nothing with the handle it is given.
 */
#include "commands/setup.h"

namespace corvanta::commands {

void setup_app(shell::AppHandle&) {}

}  // namespace corvanta::commands
