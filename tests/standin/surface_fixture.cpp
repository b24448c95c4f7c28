/*
 * Sets up an engine in the multiverse view for surface tests, and turns owned replies into JSON
 * values.
 */
#include "standin/surface_fixture.h"

#include "support/standin_control.h"

uint64_t SurfaceTest::surfaceEngine() {
    const uint64_t handle = runningEngine(96, 64);
    EXPECT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1);
    EXPECT_EQ(call<KessalExport::KessalConstructGetViewMode>(handle), 1);
    return handle;
}

nlohmann::json SurfaceTest::owned(char* reply) {
    // A null reply becomes JSON null. Otherwise the text is parsed before it is freed, since the
    // value must outlive it.
    if (reply == nullptr) {
        return nullptr;
    }
    nlohmann::json value = nlohmann::json::parse(reply);
    call<KessalExport::KessalAIFreeString>(reply);
    return value;
}

void SurfaceTest::teleport(const std::string& where) {
    ASSERT_EQ(standin::control(nlohmann::json{{"teleport", where}}.dump()), 0);
}
