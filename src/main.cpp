#include "program.h"

namespace {

[[noreturn]] void exe_main() { corvanta::run(); }

}  // namespace

int main() { exe_main(); }
