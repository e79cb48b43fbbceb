/*
 * Fetches the managed database state for a command; when none is registered, the ArgumentError
 * ends the request before its body runs.
 */
#include "commands/arguments.h"

#include "db/database.h"

namespace corvanta::commands {

std::shared_ptr<db::Db> Arguments::db() {
    auto state = app_.state().try_get<db::Db>();
    if (!state) {
        throw ArgumentError("state not managed for field `db` on command `" + std::string(command()) +
                            "`");
    }
    return state;
}

}  // namespace corvanta::commands
