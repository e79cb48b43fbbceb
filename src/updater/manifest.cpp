/*
 * Turns the update list's JSON into an Update for this program, or into nothing when the listed
 * version is no newer. read_manifest parses the text, compares the versions and only then looks up
 * the package under config.target. The helpers before it tell an absent field from one of the
 * wrong type, and a list that cannot be used ends in UpdateError.
 */
#include "updater/manifest.h"

#include <nlohmann/json.hpp>

#include "updater/config.h"
#include "updater/error.h"
#include "updater/version.h"

namespace corvanta::updater {

namespace {

using Json = nlohmann::ordered_json;

const Json* member(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// An absent field and a JSON null both come back as nullopt; a value of another type, such as 7
// for "notes", throws.
std::optional<std::string> optional_text(const Json& object, const char* name) {
    const Json* value = member(object, name);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw UpdateError(std::string("the update list's \"") + name + "\" is not a text");
    return value->get<std::string>();
}

std::string required_text(const Json& object, const char* name, const std::string& what) {
    auto value = optional_text(object, name);
    if (!value || value->empty()) throw UpdateError(what);
    return *value;
}

}  // namespace

std::optional<Update> read_manifest(std::string_view text, const Config& config) {
    // The false turns parse exceptions off, so broken JSON comes back as a discarded value, which
    // the next line reports as UpdateError.
    const Json manifest = Json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) throw UpdateError("the update list is not readable");

    const std::string version = required_text(manifest, "version", "the update list names no version");
    const auto offered = parse_version(version);
    if (!offered) throw UpdateError("the update list's version \"" + version + "\" is not a version number");
    const auto current = parse_version(config.current_version);
    if (!current) throw UpdateError("this program's version is not a version number");
    // Decided before the platforms are read, so a program that is up to date gets no error about a
    // missing package.
    if (*offered <= *current) return std::nullopt;

    const Json* platforms = member(manifest, "platforms");
    const Json* package = platforms && platforms->is_object() ? member(*platforms, config.target.c_str()) : nullptr;
    const std::string no_package = "the update names no package for " + config.target;
    if (!package || !package->is_object()) throw UpdateError(no_package);

    Update update;
    update.current_version = config.current_version;
    update.version = version;
    update.notes = optional_text(manifest, "notes");
    update.pub_date = optional_text(manifest, "pub_date");
    update.url = required_text(*package, "url", no_package);
    update.signature = required_text(*package, "signature", "the update's package is not signed");
    update.raw_json = manifest.dump();
    return update;
}

}  // namespace corvanta::updater
