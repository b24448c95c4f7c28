// The chat hub's readers of what peers and the engine's LAN services send, on the reply and on every value nested
// in it: the mesh status with the Zarnik Link sheet's texts, the mesh events (join and leave notices, relayed
// texts joining the turns), the library summary and the model-sync status, peer and catalog; the input as text
// through a catalog fetch's result and a voter's answer.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <QString>

#include "app/safe_file_name.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_mesh.h"
#include "chat/ai_chat_records.h"
#include "chat/chat_turn.h"
#include "fuzz_check.h"
#include "lan/entity_share_rules.h"
#include "lan/zarnik_link_rules.h"
#include "lan/zarnik_mesh_status.h"
#include "swarm/swarm_reply_rules.h"

namespace {

using zz_fuzz::Json;

constexpr qsizetype kName = shown_text::kMaxNameChars + 1;  // the cut name with its "…"
constexpr qsizetype kLabel = shown_text::kMaxLabelChars + 1;

// Whatever a peer names, the sheet shows it within a name's or a label's length.
void checkMeshStatus(const Json& value) {
    const ZarnikMeshStatus status = ZarnikMeshStatus::fromJson(value);
    if (!value.is_object()) {
        ZZ_FUZZ_CHECK(!status.hosting && !status.connected && status.peers.empty() && status.scanPeers.empty());
    }
    ZZ_FUZZ_CHECK(zarnik_link::deviceNameText(status).size() <= kName);
    ZZ_FUZZ_CHECK(zarnik_link::scanDetailText(status).size() <= kLabel);
    ZZ_FUZZ_CHECK(zarnik_link::localIpsText(status).value_or(QString()).size() <= kLabel);
    for (const ZarnikScanPeer& peer : status.scanPeers) {
        ZZ_FUZZ_CHECK(zarnik_link::scanPeerTitle(peer).size() <= kName);
        ZZ_FUZZ_CHECK(zarnik_link::scanPeerAddress(peer, status).size() <= kLabel);
    }
    for (const ZarnikLinkedPeer& peer : status.peers) {
        ZZ_FUZZ_CHECK(zarnik_link::linkedPeerTitle(peer).size() <= kName);
        ZZ_FUZZ_CHECK(zarnik_link::linkedPeerDetail(peer, status).size() <= 4 * kName + 7);
    }
}

// A notice only for a join or a leave; a relay's text and names within their lengths; the relay adds one turn or
// completes the last.
void checkMeshEvent(const Json& value) {
    const std::optional<QString> notice = chat_mesh::notice(value);
    const std::string type = value.is_object() && value.contains("type") && value["type"].is_string()
                                 ? value["type"].get<std::string>()
                                 : std::string();
    ZZ_FUZZ_CHECK(notice.has_value() == (type == "join" || type == "leave"));
    ZZ_FUZZ_CHECK(notice.value_or(QString()).size() <= kName + 19);

    const MeshRelay relay = chat_mesh::relayOf(value);
    ZZ_FUZZ_CHECK(relay.text.size() <= shown_text::kMaxRelayChars + 7);
    ZZ_FUZZ_CHECK(!relay.device.isEmpty() && relay.device.size() <= kName);
    ZZ_FUZZ_CHECK(relay.personaName.value_or(QString()).size() <= kName);
    ZZ_FUZZ_CHECK(!relay.personaFile || isSafeFileName(*relay.personaFile));
    const Json prompt = chat_mesh::withRelay(Json::array(), relay);
    ZZ_FUZZ_CHECK(prompt.size() == 1 && prompt[0].value("remote", false));
    const bool completes =
        relay.role == QStringLiteral("assistant") && ChatTurn::fromJson(prompt[0]).assistant().isEmpty();
    ZZ_FUZZ_CHECK(chat_mesh::withRelay(prompt, relay).size() == (completes ? 1U : 2U));
}

// A summary read without an error reads back the same from its own fields.
void checkProjectSummary(const Json& value) {
    try {
        const AIProjectSummary summary = AIProjectSummary::fromJson(value);
        const AIProjectSummary again = AIProjectSummary::fromJson(Json{{"id", summary.id.toStdString()},
                                                                       {"name", summary.name.toStdString()},
                                                                       {"doc_count", summary.docCount},
                                                                       {"chunk_count", summary.chunkCount}});
        ZZ_FUZZ_CHECK(again.id == summary.id && again.name == summary.name && again.docCount == summary.docCount &&
                      again.chunkCount == summary.chunkCount);
    } catch (const std::runtime_error&) {
    }
}

// The offer lists only local models that have an id; a found peer has a port.
void checkShareStatus(const Json& value) {
    const entity_share::ShareStatus status = entity_share::shareStatusFromJson(value);
    const QStringList ids = entity_share::localIds(status);
    ZZ_FUZZ_CHECK(static_cast<std::size_t>(ids.size()) <= status.localModels.size());
    for (const QString& id : ids) {
        ZZ_FUZZ_CHECK(!id.isEmpty());
    }
    const entity_share::SharePeer peer = entity_share::sharePeerFromJson(value);
    ZZ_FUZZ_CHECK(!entity_share::peerAddress(peer).isEmpty());
    entity_share::modelSubtitle(entity_share::shareModelFromJson(value));
}

void checkRecords(const Json& value) {
    checkMeshStatus(value);
    checkMeshEvent(value);
    checkProjectSummary(value);
    checkShareStatus(value);
}

// A catalog fetch keeps only models whose ids are safe; a voter's answer counts as one word or none.
void checkTexts(const std::string& bytes) {
    try {
        for (const entity_share::ShareModel& model : entity_share::readConnectResult(bytes, 17482).catalog) {
            ZZ_FUZZ_CHECK(entity_share::isSafeModelId(model.repoId));
        }
    } catch (const std::runtime_error&) {
    }
    const QString word = swarm_reply::parseVoteWord(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    ZZ_FUZZ_CHECK(word.isEmpty() || word == "yes" || word == "no" || word == "maybe");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = zz_fuzz::parse(data, size);
    if (!document.is_discarded()) {
        zz_fuzz::forEachNested(document, 4, checkRecords);
    }
    checkTexts(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
