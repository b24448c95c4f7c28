/*
 * Checks how the JSON records of AI tasks and catalogue models are read into typed structs. Both
 * readers accept incomplete or odd input and fill in defaults, so the tables set good values
 * beside missing keys, nulls and other types. Small predicates that take raw JSON or a repository
 * name are tested along with them, partly against the same input, so that they agree with the
 * structs.
 */
#include "models/ai_task_record.h"

#include <limits>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace ai_task_record_test {

// A job is active when its phase is a non-empty text other than "idle". An error does not make it
// active: the record of a failed download is idle again.
TEST(AITaskRecord, PhaseIsIdleUnlessANonEmptyTextNamesAJob) {
    struct Case {
        const char* record;
        const char* phase;
        bool active;
    };
    const Case cases[] = {
        {"null", "idle", false},
        {"{}", "idle", false},
        {R"({"phase":""})", "idle", false},
        {R"({"phase":null})", "idle", false},
        {R"({"phase":3})", "idle", false},
        {R"({"phase":"idle","error":"Download failed"})", "idle", false},
        {R"({"phase":"chat_generate"})", "chat_generate", true},
        {R"({"phase":"download","repo_id":"a/b"})", "download", true},
        {R"({"phase":"rag_ingest"})", "rag_ingest", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const KessalJson json = kessal_json::parse(c.record);
        // The free function and the struct must agree, since callers may use either for the same
        // record.
        EXPECT_EQ(aiTaskPhase(json), c.phase);
        const AITaskRecord record = AITaskRecord::fromJson(json);
        EXPECT_EQ(record.phase, c.phase);
        EXPECT_EQ(record.isActive(), c.active);
    }
}

TEST(AITaskRecord, ErrorCountsWhenPresentAndNotNull) {
    struct Case {
        const char* record;
        // Kept apart from the text, because an error can be present without a readable one: 42 and
        // "" both give true with an empty text, while null counts as no error.
        bool hasError;
        const char* error;
    };
    const Case cases[] = {
        {R"({"phase":"idle"})", false, ""},
        {R"({"phase":"idle","error":null})", false, ""},
        {R"({"phase":"idle","error":""})", true, ""},
        {R"({"phase":"idle","error":"no entity file"})", true, "no entity file"},
        {R"({"phase":"idle","error":42})", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const AITaskRecord record = AITaskRecord::fromJson(kessal_json::parse(c.record));
        EXPECT_EQ(record.hasError, c.hasError);
        EXPECT_EQ(record.error, c.error);
    }
}

TEST(AITaskRecord, ReadsEveryKeyAndGivesDefaultsForOtherKinds) {
    const AITaskRecord full = AITaskRecord::fromJson(kessal_json::parse(
        R"({"phase":"download","repo_id":"HuggingFaceTB/SmolLM2-135M-Instruct","result":"{\"response\":\"hi\"}",
            "detail":"model.safetensors","progress":0.25,"file_index":2,"file_total":6,"file_name":"config.json",
            "bytes_done":1048576,"bytes_total":8589934592})"));
    EXPECT_EQ(full.repoId, "HuggingFaceTB/SmolLM2-135M-Instruct");
    // The result is itself JSON packed in a text. It is handed on as text with one level of
    // escaping removed, and is not parsed further.
    EXPECT_EQ(full.result, R"({"response":"hi"})");
    EXPECT_EQ(full.detail, "model.safetensors");
    EXPECT_DOUBLE_EQ(full.progress, 0.25);
    EXPECT_EQ(full.fileIndex, 2);
    EXPECT_EQ(full.fileTotal, 6);
    EXPECT_EQ(full.fileName, "config.json");
    EXPECT_EQ(full.bytesDone, 1048576);
    // 8589934592 is 2 to the power of 33, so a 32-bit count would lose it.
    EXPECT_EQ(full.bytesTotal, 8589934592LL);

    // A result that is no text, numbers given as texts, and counts beyond the integer range.
    const AITaskRecord odd = AITaskRecord::fromJson(kessal_json::parse(
        R"({"phase":"download","repo_id":7,"result":{"metrics":{}},"progress":"0.5","file_index":2.9,
            "file_total":1e12,"bytes_done":-5,"bytes_total":1e30})"));
    EXPECT_EQ(odd.repoId, "");
    EXPECT_EQ(odd.result, "");
    EXPECT_EQ(odd.progress, 0.0);
    // Fractions are cut and not rounded: 2.9 becomes 2.
    EXPECT_EQ(odd.fileIndex, 2);
    // 1e12 stops at the largest int. Converting an out-of-range double directly would be
    // undefined, so the reader has to limit it first; bytesTotal does the same for long long.
    EXPECT_EQ(odd.fileTotal, std::numeric_limits<int>::max());
    // Only the range is limited, not the sign, so a negative count passes through.
    EXPECT_EQ(odd.bytesDone, -5);
    EXPECT_EQ(odd.bytesTotal, std::numeric_limits<long long>::max());
}

TEST(ModelCatalogEntry, FlagsCountOnlyWhenJsonTrue) {
    struct Case {
        const char* value;
        bool set;
    };
    const Case cases[] = {
        {"true", true}, {"false", false}, {R"("true")", false}, {"1", false}, {"null", false}, {"[true]", false},
    };
    // All five flags get the same value in a row, so one reader that accepts 1 or "true" is enough
    // to fail it.
    const char* flags[] = {"hf_installed", "entity_convertible", "entity_exists", "standalone_entity", "bundle_ready"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KessalJson json = KessalJson::object();
        for (const char* flag : flags) {
            json[flag] = kessal_json::parse(c.value);
        }
        const ModelCatalogEntry entry = ModelCatalogEntry::fromJson(json);
        EXPECT_EQ(entry.hfInstalled, c.set);
        EXPECT_EQ(entry.entityConvertible, c.set);
        EXPECT_EQ(entry.entityExists, c.set);
        EXPECT_EQ(entry.standaloneEntity, c.set);
        EXPECT_EQ(entry.bundleReady, c.set);
        // Reads the raw JSON and not the entry, and must apply the same strict rule to its flags.
        EXPECT_EQ(isEntityModel(json), c.set);
    }
}

TEST(ModelCatalogEntry, MissingKeysTakeTheReaderDefaults) {
    // With only the repository given, the title falls back to its name. The file count becomes -1,
    // which keeps "not reported" distinct from a real count of 0.
    const ModelCatalogEntry bare = ModelCatalogEntry::fromJson(kessal_json::parse(R"({"repo_id":"Qwen/Qwen3-0.6B"})"));
    EXPECT_EQ(bare.title, "Qwen/Qwen3-0.6B");
    EXPECT_EQ(bare.entityDtype, "Q4");
    EXPECT_EQ(bare.requiredFileCount, -1);
    EXPECT_EQ(bare.entityBytes, 0);
    EXPECT_EQ(bare.approxSize, "");

    const ModelCatalogEntry full = ModelCatalogEntry::fromJson(kessal_json::parse(
        R"({"repo_id":"microsoft/bitnet-b1.58-2B-4T","title":"BitNet 2B","entity_dtype":"BitNet",
            "entity_bytes":4096,"hf_bytes":123456789012,"required_file_count":6,"approx_size":"1.2 GB"})"));
    EXPECT_EQ(full.title, "BitNet 2B");
    EXPECT_EQ(full.entityDtype, "BitNet");
    EXPECT_EQ(full.entityBytes, 4096);
    EXPECT_EQ(full.hfBytes, 123456789012LL);
    EXPECT_EQ(full.requiredFileCount, 6);
    EXPECT_EQ(full.approxSize, "1.2 GB");

    // An array in place of an object yields an entry of defaults.
    EXPECT_EQ(ModelCatalogEntry::fromJson(kessal_json::parse("[1]")).repoId, "");
}

TEST(ModelCatalogEntry, EntityModelAndBitNetPredicates) {
    struct EntityCase {
        const char* entry;
        bool entity;
    };
    // Either of standalone_entity and entity_exists is enough. Being installed or having a bundle
    // ready does not make a model an entity model.
    const EntityCase entities[] = {
        {R"({"standalone_entity":true,"entity_exists":false})", true},
        {R"({"standalone_entity":false,"entity_exists":true})", true},
        {R"({"hf_installed":true,"bundle_ready":true})", false},
        {"{}", false},
        {"null", false},
    };
    for (const EntityCase& c : entities) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(isEntityModel(kessal_json::parse(c.entry)), c.entity);
    }

    struct BitNetCase {
        const char* repoId;
        bool bitnet;
    };
    // The name may stand anywhere in the repository id and in any case, so "My-BITNET-port"
    // matches. It must be unbroken: "bit-net" does not match.
    const BitNetCase repos[] = {
        {"microsoft/bitnet-b1.58-2B-4T", true},
        {"someone/My-BITNET-port", true},
        {"HuggingFaceTB/SmolLM2-135M-Instruct", false},
        {"someone/bit-net", false},
        {"", false},
    };
    for (const BitNetCase& c : repos) {
        SCOPED_TRACE(c.repoId);
        EXPECT_EQ(isBitNetRepo(c.repoId), c.bitnet);
    }
}

}  // namespace ai_task_record_test
