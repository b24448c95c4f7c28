// The longest stall of the UI thread while a status poll reads a hostile reply of the engine: each reply is forced
// through the stand-in's control export outside the timed part, then one poll of each reader is timed whole (the
// engine call, the decode, the parse and the record the poll keeps), as the poll's timer runs it on the UI thread.
// The chat's poll reads the mesh and multiplex status as the sheets do. "unbounded" is the read as it was before
// statuses were bounded (the whole reply decoded and parsed), for comparison. The task record is read as the chat's
// poll reads it, the telemetry status as its page's poll does, with the error cut as the page shows it.
//
//   status_poll_stall_bench [polls per reply = 3] [only the replies whose description holds this text]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_exports.h"
#include "engine/kessal_library.h"
#include "engine/kessal_reply.h"
#include "infer_report/telemetry_status.h"
#include "lan/plex_host_state.h"
#include "lan/zarnik_link_sheet_state.h"
#include "multiverse/patch_claim_poll.h"
#include "standin_control.h"

namespace {

void forceReply(const char* exportName, const KessalJson& reply) {
    standinControl({{"reply", {{exportName, reply.is_null() ? reply : KessalJson(reply.dump())}}}});
}

std::string name(std::size_t bytes, char fill) {
    return std::string(bytes, fill);
}

KessalJson meshWithPeers(std::size_t peers) {
    KessalJson list = KessalJson::array();
    for (std::size_t i = 0; i < peers; ++i) {
        list.push_back({{"device", "desk-" + std::to_string(i)}, {"ip", "10.0.0.1"}, {"lane", "spark"}});
    }
    return {{"connected", true}, {"auto_relay", true}, {"peers", std::move(list)}};
}

KessalJson meshWithNames(std::size_t bytes) {
    const std::string big = name(bytes, 'n');
    KessalJson peers = KessalJson::array();
    for (int i = 0; i < 2; ++i) {
        peers.push_back({{"device", big}, {"emoji_name", big}, {"remote_host", big}});
    }
    return {{"connected", true}, {"device", big}, {"scan_detail", big}, {"local_ips", {big, big}}, {"peers", peers}};
}

KessalJson plexWithHits(std::size_t hits) {
    KessalJson list = KessalJson::array();
    for (std::size_t i = 0; i < hits; ++i) {
        list.push_back({{"ip", "10.0.0.2"}, {"device", "box-" + std::to_string(i)}, {"repo_id", "a/b"}});
    }
    return {{"scanning", true}, {"scan_hits", std::move(list)}};
}

// The statuses read whole, as before they were bounded.
class UnboundedReads : public KessalEngine {
public:
    explicit UnboundedReads(const KessalEngine& over) : KessalEngine(KessalLibrary::shared(), over.handle()) {}

    KessalJson meshStatus() const {
        return kessal_reply::objectReply(takeOwned<KessalExport::KessalZarnikMeshStatusJSON>());
    }
    KessalJson plexStatus() const { return kessal_reply::objectReply(takeOwned<KessalExport::KessalPlexStatusJSON>()); }
    KessalJson patchClaimPoll() const {
        return kessal_reply::pollReply(takeOwned<KessalExport::KessalPatchClaimPollJSON>(handle()));
    }
    KessalJson aiTask() const { return kessal_reply::objectReply(takeOwned<KessalExport::KessalAIGetTaskJSON>()); }
    KessalJson inferReportStatus() const {
        return kessal_reply::objectReply(takeOwned<KessalExport::KessalInferReportStatusJSON>());
    }
};

// An unreadable reply is skipped, as the chat's and the world's polls do.
void skipUnreadable(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

struct Reader {
    const char* name;
    std::function<void()> poll;
};

qint64 longestPoll(const Reader& reader, int polls) {
    qint64 longest = 0;
    for (int i = 0; i < polls; ++i) {
        QElapsedTimer timer;
        timer.start();
        reader.poll();
        longest = std::max(longest, timer.elapsed());
    }
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    KessalEngine& engine = KessalEngine::instance();
    const std::shared_ptr<KessalEngine> world = KessalEngine::create();
    ZarnikLinkSheetState meshSheet(
        engine, [] { return KessalJson::object(); }, 0);
    PlexHostState hostTab(engine, AIInferenceBackend::gpu, 0);
    const UnboundedReads unbounded(engine);
    const UnboundedReads unboundedWorld(*world);
    const Reader meshReaders[] = {
        {"unbounded", [&] { (void)ZarnikMeshStatus::fromJson(unbounded.meshStatus()).connected; }},
        {"Zarnik Link sheet", [&] { meshSheet.refresh(); }},
        {"chat poll", [&] { skipUnreadable([&] { (void)ZarnikMeshStatus::fromJson(engine.zarnikMeshStatus()); }); }},
    };
    const Reader plexReaders[] = {
        {"unbounded", [&] { (void)PlexStatus::fromJson(unbounded.plexStatus()).streamText.size(); }},
        {"host tab", [&] { hostTab.refresh(); }},
        {"chat poll", [&] { skipUnreadable([&] { (void)PlexStatus::fromJson(engine.plexStatus()); }); }},
    };
    const Reader worldReaders[] = {
        {"unbounded", [&] { (void)PatchClaimPoll::fromJson(unboundedWorld.patchClaimPoll()).sceneTitle.size(); }},
        {"world poll", [&] { skipUnreadable([&] { (void)PatchClaimPoll::fromJson(world->patchClaimPoll()); }); }},
    };
    const Reader taskReaders[] = {
        {"unbounded", [&] { (void)json_member::stringAt(unbounded.aiTask(), "phase"); }},
        {"chat poll", [&] { skipUnreadable([&] { (void)json_member::stringAt(engine.aiTask(), "phase"); }); }},
    };
    // The page's poll: the status read and its error cut as the page shows it.
    const auto shownError = [](const KessalJson& status) {
        (void)shown_text::label(telemetry_status::statusFromJson(status).error.value_or(QString()));
    };
    const Reader telemetryReaders[] = {
        {"unbounded", [&] { shownError(unbounded.inferReportStatus()); }},
        {"telemetry poll", [&] { skipUnreadable([&] { shownError(engine.inferReportStatus()); }); }},
    };
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto run = [&](const char* reply, const char* exportName, const KessalJson& value, const auto& readers) {
        if (!QString::fromUtf8(reply).contains(only)) {
            return;
        }
        forceReply(exportName, value);
        for (const Reader& reader : readers) {
            std::printf("%-44s %-18s longest stall %lld ms\n", reply, reader.name,
                        static_cast<long long>(longestPoll(reader, polls)));
            std::fflush(stdout);
        }
        forceReply(exportName, nullptr);
    };
    run("mesh status, 1,000,000 peers", "KessalZarnikMeshStatusJSON", meshWithPeers(1'000'000), meshReaders);
    run("mesh status, 4 MB names in ten fields", "KessalZarnikMeshStatusJSON", meshWithNames(4 << 20), meshReaders);
    run("mesh status, 16,000 peers (under the bound)", "KessalZarnikMeshStatusJSON", meshWithPeers(16'000),
        meshReaders);
    run("multiplex status, 1,000,000 scan hits", "KessalPlexStatusJSON", plexWithHits(1'000'000), plexReaders);
    run("multiplex status, 4 MB stream_text", "KessalPlexStatusJSON",
        {{"connected", true}, {"stream_seq", 1}, {"stream_text", name(4 << 20, 'w')}}, plexReaders);
    run("world poll, 4 MB names", "KessalPatchClaimPollJSON", {{"on_patch", true}, {"scene_title", name(4 << 20, 't')}},
        worldReaders);
    run("task record, 38 MB result", "KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", name(38'000'000, 'r')}},
        taskReaders);
    run("task record, 0.9 MB result (under the bound)", "KessalAIGetTaskJSON",
        {{"phase", "idle"}, {"result", name(900'000, 'r')}}, taskReaders);
    run("telemetry status, 30 MB error", "KessalInferReportStatusJSON", {{"error", name(30'000'000, 'e')}},
        telemetryReaders);
    run("telemetry status, 0.9 MB error (under the bound)", "KessalInferReportStatusJSON",
        {{"error", name(900'000, 'e')}}, telemetryReaders);
    return 0;
}
