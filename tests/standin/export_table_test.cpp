// The library exports every name of the binding's export table.

#include <gtest/gtest.h>

#include "engine/kessal_exports.h"
#include "engine/kessal_library.h"

namespace {

TEST(StandinExportTable, EveryExportResolvesThroughTheLoader) {
    const auto library = KessalLibrary::shared();
    for (const char* name : kKessalExportNames) {
        EXPECT_NO_THROW(library->resolve(name)) << name;
    }
}

}  // namespace
