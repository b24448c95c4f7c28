// JSON arguments the binding cannot encode: its own error, and nothing reaches the engine.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_json_argument.h"
#include "support/standin_control.h"

namespace {

// C3 opens a two-byte character whose second byte is absent, so the text breaks off inside a
// character.
const std::string kNotUtf8 = "caf\xC3";

TEST(KessalJsonArgument, EncodesCompactlyAndRefusesTextThatIsNotUtf8) {
    // Members keep the order of insertion, b before a, there are no spaces, and é goes out as its
    // two bytes and not as an escape.
    EXPECT_EQ(encodeJsonArgument(KessalJson{{"b", 1}, {"a", "\xC3\xA9"}}), "{\"b\":1,\"a\":\"\xC3\xA9\"}");
    EXPECT_THROW(encodeJsonArgument(KessalJson{{"name", kNotUtf8}}), KessalEncodeError);
    // Expects the base type, so a caller that catches KessalError gets encoding failures too, here
    // from an element inside an array.
    EXPECT_THROW(encodeJsonArgument(KessalJson::array({"ok", kNotUtf8})), KessalError);
}

TEST(KessalJsonArgument, EveryJsonWrapperRaisesTheBindingErrorWithoutACall) {
    standin::reset();
    // An object over the stand-in's library without a native call; none of these calls may reach the engine.
    const std::shared_ptr<KessalEngine> engine = KessalEngine::fromHandle(0);
    // One good id and one bad: a single bad element must refuse the whole list.
    const std::vector<std::string> ids{"HuggingFaceTB/SmolLM2-135M-Instruct", kNotUtf8};
    const KessalJson notUtf8Object{{"text", kNotUtf8}};
    using Wrapper = std::function<void(KessalEngine&)>;
    const std::vector<std::pair<const char*, Wrapper>> wrappers{
        {"aiChatSetGenConfig", [&](KessalEngine& e) { e.aiChatSetGenConfig(notUtf8Object); }},
        {"aiChatSetHistory", [&](KessalEngine& e) { e.aiChatSetHistory(KessalJson::array({notUtf8Object})); }},
        {"zarnikMeshSetProfile", [&](KessalEngine& e) { e.zarnikMeshSetProfile(notUtf8Object); }},
        {"patchClaimSync", [&](KessalEngine& e) { e.patchClaimSync(notUtf8Object); }},
        {"aiEntityShareSetOffered", [&](KessalEngine& e) { e.aiEntityShareSetOffered(ids); }},
        {"aiEntityShareDownload", [&](KessalEngine& e) { e.aiEntityShareDownload("192.0.2.42", ids, 17482); }},
    };
    for (const auto& [name, wrapper] : wrappers) {
        EXPECT_THROW(wrapper(*engine), KessalEncodeError) << name;
    }
    // Holds only if a wrapper encodes its argument before it calls the export; otherwise the call
    // would be listed here although the wrapper raised.
    EXPECT_TRUE(standin::calledExports().empty());
}

}  // namespace
