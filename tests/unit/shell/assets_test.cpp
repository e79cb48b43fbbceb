/*
 * Checks how a request path is matched to an embedded file and how that file is sent.
 * resolve_asset turns the path into a table key or an error; serve_asset returns the decompressed
 * body with its content type and, for a page, the policy extended with script hashes. The tables
 * point into the fixture that built them, so each test declares its fixture before the table and
 * keeps it alive.
 */
#include "shell/assets.h"

#include <gtest/gtest.h>

#include "asset_fixture.h"

namespace corvanta::shell {
namespace {

// Hides the base class's table() with one that ties an inline script hash to /index.html, so a
// test passes just the global hashes.
class TableFixture : public testing::AssetFixture {
public:
    AssetTable table(std::vector<std::string> global = {}) const {
        return AssetFixture::table(std::move(global), {{"/index.html", {"'sha256-inline'"}}});
    }
};

// Returning by value is fine for the entries that point into the lists: a moved std::list keeps
// its nodes, so the paths and bytes stay where they were.
TableFixture page_files() {
    TableFixture files;
    files.add("/index.html", "<!doctype html><title>Corvanta</title>");
    files.add("/about.html", "about");
    files.add("/docs/index.html", "docs");
    files.add("/assets/app.css", "body{}");
    files.add("/a b.css", "spaced");
    return files;
}

TEST(AssetLookup, FallsBackInTheFixedOrder) {
    const TableFixture files = page_files();
    const AssetTable table = files.table();
    // A path may match as it stands, with .html added (/about), or with /index.html added (/docs).
    // What matches nothing, such as /patients, gets the main page.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/patients", "/index.html"},
        {"/patients/", "/index.html"},
        {"/about", "/about.html"},
        {"/about/", "/about.html"},
        {"/docs", "/docs/index.html"},
        {"/assets/app.css", "/assets/app.css"},
        {"/a%20b.css", "/a b.css"},
        {"/assets/app.css//", "/index.html"},  // only one trailing slash is removed
    };
    for (const auto& [request, key] : cases) {
        const AssetLookup lookup = resolve_asset(table, request);
        ASSERT_TRUE(lookup.key) << request << ": " << lookup.error;
        EXPECT_EQ(*lookup.key, key) << request;
    }
}

TEST(AssetLookup, RefusesPathsThatClimbOut) {
    const TableFixture files = page_files();
    const AssetTable table = files.table();
    // The check has to look at the decoded path: in the first request the .. segments appear only
    // once %2f has become a slash. An encoded NUL byte is refused too.
    for (const char* request : {"/..%2f..%2fetc%2fpasswd", "/assets/..", "/%2e%2e/index.html", "/a%00b"}) {
        const AssetLookup lookup = resolve_asset(table, request);
        EXPECT_FALSE(lookup.key) << request;
        EXPECT_NE(lookup.error.find("refused asset path"), std::string::npos) << request;
    }
}

TEST(AssetLookup, WithoutAnIndexNothingAnswers) {
    TableFixture files;
    files.add("/app.js", "1");
    const AssetTable table = files.table();
    const AssetLookup lookup = resolve_asset(table, "/missing");
    EXPECT_FALSE(lookup.key);
    // The message gives the path without its leading slash.
    EXPECT_EQ(lookup.error, "asset not found: missing");
}

TEST(PercentDecode, ReplacesBytesThatAreNotUtf8) {
    EXPECT_EQ(percent_decode("a%20b"), "a b");
    EXPECT_EQ(percent_decode("%C3%A9t%C3%A9"), "\xC3\xA9t\xC3\xA9");
    // FF cannot occur in UTF-8, so U+FFFD (EF BF BD) replaces it and the x stays. C3 alone is the
    // start of a character that never ends.
    EXPECT_EQ(percent_decode("%FFx"), "\xEF\xBF\xBDx");
    EXPECT_EQ(percent_decode("%C3"), "\xEF\xBF\xBD");
    // Escapes that are not two hex digits are kept as they are.
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}

TEST(ContentType, FollowsTheExtension) {
    EXPECT_EQ(content_type_for("/index.html"), "text/html");
    EXPECT_EQ(content_type_for("/assets/index-1.js"), "text/javascript");
    EXPECT_EQ(content_type_for("/assets/index-1.css"), "text/css");
    EXPECT_EQ(content_type_for("/favicon.svg"), "image/svg+xml");
    EXPECT_EQ(content_type_for("/fonts/r.woff2"), "font/woff2");
    EXPECT_EQ(content_type_for("/blob"), "application/octet-stream");
}

TEST(ScriptHashes, GoIntoTheScriptDirective) {
    EXPECT_EQ(add_script_hashes("default-src 'self'; script-src 'self'; style-src 'self'", {"'sha256-a'", "'sha256-b'"}),
              "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'; style-src 'self'");
    // script-src-elem begins with the same letters but is another directive, so a new script-src
    // is appended.
    EXPECT_EQ(add_script_hashes("default-src 'self'; script-src-elem 'self'", {"'sha256-a'"}),
              "default-src 'self'; script-src-elem 'self'; script-src 'sha256-a'");
    EXPECT_EQ(add_script_hashes("script-src 'self'", {}), "script-src 'self'");
}

TEST(ServeAsset, DecompressesAndSendsThePolicyWithPagesOnly) {
    const TableFixture files = page_files();
    const AssetTable table = files.table({"'sha256-bundle'"});
    // The request falls back to /index.html, and the page hashes are looked up under that key, not
    // under /patients. Global hashes come first.
    const ServeResult page = serve_asset(table, "/patients", "script-src 'self'; style-src 'self'");
    ASSERT_TRUE(page.asset) << page.error;
    EXPECT_EQ(page.asset->body, "<!doctype html><title>Corvanta</title>");
    EXPECT_EQ(page.asset->content_type, "text/html");
    EXPECT_EQ(page.asset->policy, "script-src 'self' 'sha256-bundle' 'sha256-inline'; style-src 'self'");

    const ServeResult sheet = serve_asset(table, "/assets/app.css", "script-src 'self'");
    ASSERT_TRUE(sheet.asset);
    EXPECT_EQ(sheet.asset->body, "body{}");
    EXPECT_FALSE(sheet.asset->policy);
}

TEST(ServeAsset, ADamagedStreamIsAnErrorNotAPage) {
    TableFixture files;
    files.add("/index.html", "x");
    // add_raw stores the bytes without compressing them, so the decoder meets a stream it cannot
    // read.
    files.add_raw("/broken.js", {0x1b, 0xff, 0x00, 0x12});
    const AssetTable table = files.table();
    const ServeResult served = serve_asset(table, "/broken.js", "");
    EXPECT_FALSE(served.asset);
    EXPECT_NE(served.error.find("/broken.js"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::shell
