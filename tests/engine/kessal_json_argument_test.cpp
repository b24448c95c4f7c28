// JSON arguments the binding cannot encode: its own error, and nothing reaches the engine.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "engine/kessal_error.h"
#include "engine/kessal_json_argument.h"
#include "support/standin_control.h"

namespace {

const std::string kNotUtf8 = "caf\xC3";

TEST(KessalJsonArgument, EncodesCompactlyAndRefusesTextThatIsNotUtf8) {
    EXPECT_EQ(encodeJsonArgument(KessalJson{{"b", 1}, {"a", "\xC3\xA9"}}), "{\"b\":1,\"a\":\"\xC3\xA9\"}");
    EXPECT_THROW(encodeJsonArgument(KessalJson{{"name", kNotUtf8}}), KessalEncodeError);
    EXPECT_THROW(encodeJsonArgument(KessalJson::array({"ok", kNotUtf8})), KessalError);
}

TEST(KessalJsonArgument, EveryJsonWrapperRaisesTheBindingErrorWithoutACall) {
    KessalEngine& engine = KessalEngine::instance();
    standin::reset();
    const std::vector<std::string> badIds{"HuggingFaceTB/SmolLM2-135M-Instruct", kNotUtf8};
    const std::vector<std::pair<const char*, std::function<void()>>> wrappers{
        {"aiChatSetGenConfig",
         [&] {
             engine.aiChatSetGenConfig({{"system", kNotUtf8}});
         }},
        {"aiChatSetHistory",
         [&] {
             engine.aiChatSetHistory(KessalJson::array({{{"user", kNotUtf8}}}));
         }},
        {"zarnikMeshSetProfile",
         [&] {
             engine.zarnikMeshSetProfile({{"emoji_name", kNotUtf8}});
         }},
        {"patchClaimSync",
         [&] {
             engine.patchClaimSync(KessalJson{{"claimed", KessalJson::array({kNotUtf8})}});
         }},
        {"aiEntityShareSetOffered", [&] { engine.aiEntityShareSetOffered(badIds); }},
        {"aiEntityShareDownload", [&] { engine.aiEntityShareDownload("192.0.2.42", badIds, 17482); }},
    };
    for (const auto& [name, wrapper] : wrappers) {
        EXPECT_THROW(wrapper(), KessalEncodeError) << name;
    }
    EXPECT_TRUE(standin::calledExports().empty());
}

}  // namespace
