// The chat hub's readers of engine replies and stored turns, on the reply and on every value nested in it: task
// record, catalog entry, backend choice, persona meta, thinking split, the multiplex status and the host tab's
// model choice, the model pipeline's busy rules, banner and steps; and the reply's text through the sentence cut,
// the emoji choice, the pipeline's result display and the head a bubble shows of a Qwen reply.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <QString>

#include "base/kessal_json.h"
#include "chat/qwen_thinking.h"
#include "chat/sentence_reactions.h"
#include "fuzz_check.h"
#include "lan/plex_host_rules.h"
#include "lan/plex_status.h"
#include "models/ai_inference_backend.h"
#include "models/ai_task_record.h"
#include "models/model_pipeline_rules.h"
#include "persona/emoji_catalog.h"

namespace {

using zz_fuzz::Json;

const EmojiPersonaList& personas() {
    static const EmojiPersonaList list = {
        std::make_shared<const EmojiPersona>(EmojiPersona{1, "Sunny", "smiling_face_3d.png", "Be warm."}),
        std::make_shared<const EmojiPersona>(EmojiPersona{2, "Bot", "robot_3d.png", "Be literal."}),
    };
    return list;
}

bool isBackend(AIInferenceBackend backend) {
    return backend == AIInferenceBackend::cpuTiled || backend == AIInferenceBackend::gpu ||
           backend == AIInferenceBackend::cpuSimd;
}

void checkRecords(const Json& value) {
    const AITaskRecord task = AITaskRecord::fromJson(value);
    ZZ_FUZZ_CHECK(task.phase == aiTaskPhase(value));
    ZZ_FUZZ_CHECK(!task.phase.empty() && task.isActive() == (task.phase != "idle"));

    const ModelCatalogEntry entry = ModelCatalogEntry::fromJson(value);
    ZZ_FUZZ_CHECK(isEntityModel(value) == (entry.standaloneEntity || entry.entityExists));

    ZZ_FUZZ_CHECK(isBackend(ai_backend::fromStatus(value)));
    ZZ_FUZZ_CHECK(isBackend(ai_backend::fromChoice(value)));

    // A persona found from a meta is found again from its own meta.
    if (const EmojiPersonaRef persona = emoji_persona::fromMeta(value, personas())) {
        ZZ_FUZZ_CHECK(emoji_persona::fromMeta(persona->toMeta(), personas()) == persona);
    }

    const Json turn = QwenThinkingParser::applyToTurn(value);
    ZZ_FUZZ_CHECK(turn.is_object() == value.is_object());
    // The split is final: splitting the split turn again changes nothing but a raw text it had to keep.
    if (turn.is_object()) {
        const Json again = QwenThinkingParser::applyToTurn(turn);
        ZZ_FUZZ_CHECK(again.value("thinking", Json()) == turn.value("thinking", Json()));
    }
    assistantDisplayForTurn(value, "Qwen/Qwen3-0.6B", true);
    assistantDisplayForTurn(value, "Qwen/Qwen3-0.6B", false);

    // Anything but an object reads as the idle record; lists keep only what they can hold.
    const PlexStatus plex = PlexStatus::fromJson(value);
    ZZ_FUZZ_CHECK(value.is_object() || plex == PlexStatus{});
    if (value.is_object()) {
        const auto hits = value.find("scan_hits");
        ZZ_FUZZ_CHECK(plex.scanHits.empty() || (hits != value.end() && plex.scanHits.size() <= hits->size()));
        const auto ips = value.find("local_ips");
        ZZ_FUZZ_CHECK(plex.localIps.isEmpty() ||
                      (ips != value.end() && static_cast<std::size_t>(plex.localIps.size()) <= ips->size()));
    }

    // The host tab's choice is always one of the entity models it would list.
    const KessalJson models = plex_host::entityModels(value);
    if (const auto chosen = plex_host::ensureSelectedRepo(value, QStringLiteral("a/b"))) {
        bool listed = false;
        for (const KessalJson& model : models) {
            listed = listed || (model.value("repo_id", Json()).is_string() &&
                                QString::fromStdString(model["repo_id"].get<std::string>()) == *chosen);
        }
        ZZ_FUZZ_CHECK(listed);
    }
    for (const plex_host::ModelItem& item : plex_host::modelItems(value)) {
        ZZ_FUZZ_CHECK(!item.repoId.isEmpty() && !item.text.isEmpty());
    }

    // A job is this model's or another's, never both; the optimistic start is always this model's.
    const model_pipeline::Busy busy = model_pipeline::busyFor(value, "a/b");
    ZZ_FUZZ_CHECK(!(busy.thisModel && busy.other));
    ZZ_FUZZ_CHECK(model_pipeline::busyFor(model_pipeline::startingTask(value, "a/b"), "a/b").thisModel);
    const model_pipeline::Banner banner = model_pipeline::banner(value);
    const int percent = banner.percent.chopped(1).toInt();
    ZZ_FUZZ_CHECK(banner.percent.endsWith('%') && percent >= 0 && percent <= 100);
    ZZ_FUZZ_CHECK(!banner.barValue || (*banner.barValue > 0.0 && *banner.barValue <= 1.0));
    model_pipeline::steps(entry, value, busy.thisModel, true);
}

// A result that is not JSON is shown as it came.
void checkResultDisplay(const QString& text) {
    const QString shown = model_pipeline::prettyJson(text);
    if (kessal_json::parseOrDiscarded(text.toStdString()).is_discarded()) {
        ZZ_FUZZ_CHECK(shown == text);
    }
}

// Every sentence is long enough and ends on its mark; after the tail the whole text is consumed.
void checkSentences(const QString& text) {
    SentenceStreamReactions cut;
    const QStringList sentences = cut.drainNewSentences(text);
    for (const QString& sentence : sentences) {
        ZZ_FUZZ_CHECK(sentence.size() >= 7 && sentence == sentence.trimmed());
        ZZ_FUZZ_CHECK(reactionFaces().contains(pickEmojiForSentence(sentence)));
    }
    ZZ_FUZZ_CHECK(cut.consumed() <= text.size());
    ZZ_FUZZ_CHECK(cut.drainNewSentences(text).isEmpty());
    for (const QString& tail : cut.flushTail()) {
        ZZ_FUZZ_CHECK(tail.size() >= 7);
    }
    ZZ_FUZZ_CHECK(cut.consumed() == text.size());
    ZZ_FUZZ_CHECK(reactionFaces().contains(pickEmojiForSentence(text)));
}

// The head a bubble shows of a Qwen reply, found in its bytes, is the head of what the whole reply shows.
void checkQwenHead(std::string_view raw) {
    for (const bool streaming : {false, true}) {
        const QString display = assistantDisplayForReply(
            QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), "Qwen/Qwen3-0.6B", streaming);
        const shown_text::ShownHead head = qwenDisplayHeadOfUtf8(raw, streaming);
        ZZ_FUZZ_CHECK(head.text == shown_text::replyHead(display));
        ZZ_FUZZ_CHECK(head.cut == shown_text::isReplyCut(display));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = zz_fuzz::parse(data, size);
    if (!document.is_discarded()) {
        zz_fuzz::forEachNested(document, 4, checkRecords);
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkSentences(text);
    checkResultDisplay(text);
    checkQwenHead(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
