// Name lookups in these tests must fail fast also on a machine whose name
// server is configured but unreachable: the resolver makes one attempt of at
// most one second per query. Set before main, so before the first lookup.

#include <cstdlib>

namespace {

const bool resolverBounded = [] {
    ::setenv("RES_OPTIONS", "timeout:1 attempts:1", 1);
    return true;
}();

} // namespace
