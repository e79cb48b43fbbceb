/*
 * Checks the text of the script that hands an event to the page.
 */
#include "shell/page_scripts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace corvanta::shell {
namespace {

TEST(PageEvents, PayloadsGoInAsJsonLiterals) {
    EXPECT_EQ(page_event_script("window:resized", {{"width", 1280}, {"height", 800}}),
              R"(window.__CORVANTA_IPC__&&window.__CORVANTA_IPC__.__emit("window:resized",{"height":800,"width":1280});)");
    // An unescaped quote would end the name's literal and let the rest run as script.
    EXPECT_EQ(page_event_script("a\");x(\"", nullptr).find("x(\""), std::string::npos);
}

}  // namespace
}  // namespace corvanta::shell
