#pragma once
// One line naming the machine a benchmark ran on, printed beside its figures.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace corvanta::bench {

inline void print_machine() {
    std::string model = "unknown processor";
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    const double memory_gib =
        static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 30);
    std::printf("machine: %ld cores (%s), %.1f GiB memory\n", sysconf(_SC_NPROCESSORS_ONLN), model.c_str(),
                memory_gib);
}

}  // namespace corvanta::bench
